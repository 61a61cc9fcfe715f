#!/usr/bin/env bash
# The project's main job on a fresh machine: installs what is missing, builds vek-preview and
# renders five seconds of the effect into vek.gif in the current folder, seed 10, orange on
# black with old frames fading. Given options, it runs vek-preview with those instead, e.g.
#   bash scripts/run.sh --window
#   bash scripts/run.sh --seed 7 --size 1920x1080 --out - | ffmpeg -i - vek.mp4
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Only what building and running vek-preview needs; the test command installs the rest.
"$here/scripts/install-deps.sh" run >&2
(cd "$here" && cmake --preset preview >/dev/null && cmake --build --preset preview -j "$(nproc)" >/dev/null)
preview="$here/build/preview/tools/preview/vek-preview"

if [ $# -gt 0 ]; then
  exec "$preview" "$@"
fi
# --force: this command's job is to (re)write vek.gif.
"$preview" --seed 10 --size 640x480 --seconds 5 --color '#FF8000' --fade --out vek.gif --force
echo "wrote $(pwd)/vek.gif" >&2
