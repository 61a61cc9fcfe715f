#!/usr/bin/env bash
# The real OBS Studio, under the X display the test runs in, loads vek-obs.so: its log lists the
# module among the loaded ones, and names no failure of it.
# - With MODULE and DATA_DIR: the build's module and data, from the per-user plugin folder OBS
#   reads (~/.config/obs-studio/plugins/vek-obs/bin/64bit and .../data).
# - Without them: the installed package's, from where Debian's OBS plugins are.
#
# Usage: obs_studio_test.sh WORK_DIR [MODULE DATA_DIR]
set -euo pipefail
work=$1
home=$work/home
logs=$home/.config/obs-studio/logs

rm -rf "$work"
mkdir -p "$home" "$work/runtime"
chmod 700 "$work/runtime"
if [ $# -eq 3 ]; then
  plugin=$home/.config/obs-studio/plugins/vek-obs
  mkdir -p "$plugin/bin/64bit"
  ln -s "$(readlink -f "$2")" "$plugin/bin/64bit/vek-obs.so"
  ln -s "$(readlink -f "$3")" "$plugin/data"
fi

# A fresh home (OBS opens its first-run wizard and logs as usual), no LADSPA plugins.
env HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LADSPA_PATH= obs --multi --disable-shutdown-check \
  >"$work/obs.out" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
trap stop EXIT

# OBS writes the list of loaded modules once it has loaded them all.
for _ in $(seq 1 240); do
  grep -qs 'Loaded Modules:' "$logs"/*.txt && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
log=$(ls "$logs"/*.txt 2>/dev/null | head -n 1 || true)
if [ -z "$log" ] || ! grep -q 'Loaded Modules:' "$log"; then
  tail -n 40 "$work/obs.out"
  echo "FAIL: OBS Studio wrote no list of loaded modules"
  exit 1
fi
# The list: one module a line after the heading, each line's time and the file name.
modules=$(awk '/Loaded Modules:/ { listed = 1; next }
               listed && /^[0-9:.]+: +[^ ]+\.so$/ { print $2; next }
               listed { exit }' "$log")
echo "Loaded modules: $(echo $modules)"
if ! grep -qx 'vek-obs.so' <<<"$modules"; then
  grep -i 'vek' "$log" || true
  echo "FAIL: OBS Studio did not load vek-obs.so"
  exit 1
fi
if grep -i 'vek' "$log" | grep -qi 'fail\|error'; then
  grep -i 'vek' "$log"
  echo "FAIL: OBS Studio reports a failure of vek-obs.so"
  exit 1
fi
echo PASS
