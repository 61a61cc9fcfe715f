#!/usr/bin/env bash
# The real Shotcut, under the X display the test runs in, adds the "Fractal (vek)" filter: its log
# says "added filter", which it writes only for a filter whose meta.qml it read and whose MLT service
# (frei0r.vek_filter) it found.
# - With FILTER_DIR and MODULE_DIR: the build's filter folder and modules. Shotcut reads filter
#   folders only from the share/ folder beside its binary, so the test runs a copy of the binary
#   from a folder whose share/shotcut is the system's with the vek folder added.
# - Without them: the installed Shotcut as a user starts it, with the installed package's files.
#
# Usage: shotcut_test.sh WORK_DIR [FILTER_DIR MODULE_DIR]
set -euo pipefail
work=$1
log=$work/shotcut.log
wanted='added filter "Fractal (vek)"'

rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
# A fresh home, and no LADSPA plugins (Debian's stall MLT's LADSPA module).
environment=(env -u FREI0R_PATH HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LADSPA_PATH=)
shotcut=$(readlink -f "$(command -v shotcut)")
if [ $# -eq 3 ]; then
  filter_dir=$(cd "$2" && pwd)
  system_share=$(dirname "$(dirname "$shotcut")")/share/shotcut
  mkdir -p "$work/bin" "$work/share/shotcut/qml/filters"
  cp "$shotcut" "$work/bin/shotcut"
  shotcut=$work/bin/shotcut
  for entry in "$system_share"/*; do
    [ "$(basename "$entry")" = qml ] || ln -s "$entry" "$work/share/shotcut/"
  done
  for entry in "$system_share"/qml/*; do
    [ "$(basename "$entry")" = filters ] || ln -s "$entry" "$work/share/shotcut/qml/"
  done
  for entry in "$system_share"/qml/filters/*; do
    # An installed vek package's folder gives way to the build's.
    [ "$(basename "$entry")" = vek ] || ln -s "$entry" "$work/share/shotcut/qml/filters/"
  done
  ln -s "$filter_dir" "$work/share/shotcut/qml/filters/vek"
  environment+=(FREI0R_PATH="$3")  # vek's modules alone
fi

"${environment[@]}" "$shotcut" >"$log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT

# Shotcut logs each folder it reads and then whether it added the filter; it then goes on running.
read_it='reading filter metadata "vek"'
for _ in $(seq 1 240); do
  grep -qF "$read_it" "$log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
for _ in $(seq 1 20); do
  grep -qF "$wanted" "$log" && break
  sleep 0.5
done
if ! grep -qF "$wanted" "$log"; then
  grep -E 'vek|Error|Warning' "$log" || tail -n 40 "$log"
  echo "FAIL: Shotcut did not add the filter"
  exit 1
fi
grep -F 'vek' "$log"
echo PASS
