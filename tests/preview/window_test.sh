#!/usr/bin/env bash
# The live window under a virtual X server (CTest runs this through xvfb-run): first a few frames
# on its own, then keys pressed through the X test extension, as a person would press them.
set -euo pipefail
preview=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
blob() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# A few frames without a person: the window closes by itself and the settings are saved.
timeout 60 "$preview" --window --seed 3 --size 320x240 --frames 10 --color '#FF8000' --save-settings run.bin \
  || fail "a ten-frame window run did not end cleanly"
[ "$(blob run.bin)" = 010000000080ff0006000000 ] || fail "saved settings were $(blob run.bin)"

# Keys: the window runs until Q.
"$preview" --window --seed 3 --size 320x240 --fps 30 2>keys.log &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^vek-preview' | head -n 1) || fail "no window appeared"
xdotool windowfocus --sync "$window"

title_has() {
  for _ in $(seq 1 100); do
    xdotool getwindowname "$window" | grep -q -- "$1" && return 0
    sleep 0.05
  done
  fail "the title '$(xdotool getwindowname "$window")' never showed '$1'"
}

title_has 'seed 3  speed 6  #FFFFFF'
xdotool key Up Up
title_has 'speed 8'
xdotool key Down
title_has 'speed 7'
xdotool key c
title_has '#FF8000'
xdotool key space
title_has 'paused'
xdotool key period
title_has 'paused'
xdotool key f
title_has 'fade'
xdotool key e
title_has 'speed 7  #FF8000  off  fade'
xdotool key e
title_has 'speed 7  #FF8000  fade'
xdotool key r
title_has 'seed 4  speed 7  #FF8000'
xdotool key s
for _ in $(seq 1 100); do [ -s vek-settings-1.bin ] && break; sleep 0.05; done
[ "$(blob vek-settings-1.bin)" = 010000000080ff0007000000 ] || fail "the S key saved $(blob vek-settings-1.bin)"
xdotool key q
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "Q did not close the window"
wait "$pid" || fail "the window run exited with status $?"
grep -q "settings saved to 'vek-settings-1.bin'" keys.log || fail "no word of the saved settings: $(cat keys.log)"
echo "window: frames, title and keys as expected"
