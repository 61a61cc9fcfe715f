#!/usr/bin/env bash
# The live window under a virtual X server (CTest runs this through xvfb-run): first a few frames
# on its own, then keys pressed through the X test extension, as a person would press them, and
# what the window shows read back from the X server (ImageMagick's import). Waits are generous (a
# loaded machine, a sanitizer build): they only matter when something is wrong. On failure the
# tool's own output is printed and the work folder kept.
set -euo pipefail
preview=$1
work=$(mktemp -d)
cd "$work"

# The tool's standard error, printed with any failure, and the folder kept for a look.
finish() {
  status=$?
  if [ "$status" -eq 0 ]; then
    rm -rf "$work"
  else
    for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log:"; cat "$log"; }; done >&2
    echo "the work folder is kept: $work" >&2
  fi
}
trap finish EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# Retries a check every 50 ms for up to 30 s.
eventually() {
  for _ in $(seq 1 600); do "$@" && return 0; sleep 0.05; done
  return 1
}
blob() { od -An -v -tx1 "$1" | tr -d ' \n'; }

# A few frames without a person: the window closes by itself and the settings are saved.
timeout 60 "$preview" --window --seed 3 --size 320x240 --frames 10 --color '#FF8000' --save-settings run.bin \
  2>frames.log || fail "a ten-frame window run did not end cleanly"
[ "$(blob run.bin)" = 010000000080ff0006000000 ] || fail "saved settings were $(blob run.bin)"

# Keys: the window runs until Q.
"$preview" --window --seed 3 --size 320x240 --fps 30 2>keys.log &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^vek-preview' | head -n 1) || fail "no window appeared"
xdotool windowfocus --sync "$window"

shows() { xdotool getwindowname "$window" | grep -q -- "$1"; }
title_has() { eventually shows "$1" || fail "the title '$(xdotool getwindowname "$window")' never showed '$1'"; }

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
eventually test -s vek-settings-1.bin || fail "the S key saved nothing"
[ "$(blob vek-settings-1.bin)" = 010000000080ff0007000000 ] || fail "the S key saved $(blob vek-settings-1.bin)"
xdotool key q
gone() { ! kill -0 "$pid" 2>/dev/null; }
eventually gone || fail "Q did not close the window"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the window run exited with status $status"
grep -q "settings saved to 'vek-settings-1.bin'" keys.log || fail "no word of the saved settings: $(cat keys.log)"

# P, a resize, H and F11 on a paused picture over a coloured background, so that the bars beside a
# picture that keeps its aspect (black) stand out from it.
"$preview" --window --seed 3 --size 320x240 --background '#204060' 2>view.log &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^vek-preview' | head -n 1) || fail "no second window appeared"
xdotool windowfocus --sync "$window"
xdotool key space
title_has 'paused'
xdotool key p
eventually test -s vek-frame-1.png || fail "the P key saved nothing"
[ "$(identify -format '%m %wx%h' vek-frame-1.png)" = 'PNG 320x240' ] || fail "P saved $(identify vek-frame-1.png)"
grep -q "frame saved to 'vek-frame-1.png'" view.log || fail "no word of the saved frame: $(cat view.log)"

# A paused window redraws every few dozen milliseconds; on a loaded machine that may take longer,
# so each look is repeated (for up to ten seconds) until the window shows what is expected.
picture_area() { convert "$1" -trim -format '%wx%h%X%Y' info:; }
pixels_apart() { compare -metric AE "$1" "$2" null: 2>&1 || true; }
until_shown() {  # FILE CHECK WHAT: takes shots into FILE until CHECK succeeds, else fails with WHAT
  local file=$1 check=$2 what=$3
  for _ in $(seq 1 50); do
    sleep 0.2
    import -window "$window" "$file"
    "$check" && return 0
  done
  fail "$what"
}
xdotool windowsize --sync "$window" 800 300
fills_with_bars() { [ "$(picture_area wide.png)" = '400x300+200+0' ]; }
until_shown wide.png fills_with_bars "in an 800x300 window the 4:3 picture did not fill 400x300+200+0"
xdotool key h
shows_keys() { [ "$(pixels_apart wide.png keys.png)" -gt 0 ]; }
until_shown keys.png shows_keys "H drew no keys over the picture"
xdotool key h
keys_gone() { [ "$(pixels_apart wide.png nokeys.png)" -eq 0 ]; }
until_shown nokeys.png keys_gone "H again left pixels of the keys behind"
# Xvfb has no window manager to make the window cover the screen; SDL's own state shows in the title.
xdotool key F11
title_has 'paused  full screen'
xdotool key F11
windowed() { ! shows 'full screen'; }
eventually windowed || fail "F11 again did not leave full screen"
xdotool key q
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the second window run exited with status $status"

echo "window: frames, title and keys as expected"
