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

# P, H in a small window, a resize, H and F11 on a paused picture over a coloured background, so
# that the bars beside a picture that keeps its aspect (black) stand out from it.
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
until_shown() {  # FILE CHECK WHAT [OF]: shots of the window (or OF, say root) into FILE until CHECK succeeds, else fails with WHAT
  local file=$1 check=$2 what=$3 of=${4:-$window}
  for _ in $(seq 1 50); do
    sleep 0.2
    import -window "$of" "$file"
    "$check" && return 0
  done
  fail "$what"
}
# H in the window's first 320x240: the keys wrap to fit inside it, a margin from its edges, on a
# translucent box (a pixel of the box before the text is neither black nor the picture's own).
import -window "$window" small.png
xdotool key h
changed_area() { convert "$1" "$2" -compose difference -composite -threshold 0 -trim -format '%wx%h%X%Y' info:; }
keys_inside() {
  [[ "$(changed_area small.png small-keys.png)" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} left=${BASH_REMATCH[3]} top=${BASH_REMATCH[4]}
  [ "$left" -ge 8 ] && [ "$top" -ge 8 ] && [ $((left + width)) -le 312 ] && [ $((top + height)) -le 232 ]
}
until_shown small-keys.png keys_inside "the keys did not fit inside the 320x240 window: $(changed_area small.png small-keys.png)"
rgb_at() { convert "$1" -format "%[fx:int(255*p{$2}.r+0.5)],%[fx:int(255*p{$2}.g+0.5)],%[fx:int(255*p{$2}.b+0.5)]" info:; }
[ "$(rgb_at small.png 10,10)" = 32,64,96 ] || fail "the picture at 10,10 was $(rgb_at small.png 10,10), not the background"
backing=$(rgb_at small-keys.png 10,10)
IFS=, read -r red green blue <<<"$backing"
[ "$red" -lt 32 ] && [ "$green" -lt 64 ] && [ "$blue" -lt 96 ] && [ "$blue" -gt 0 ] ||
  fail "the keys' box over #204060 was $backing: not a translucent dark backing"
xdotool key h
small_again() { [ "$(pixels_apart small.png small-nokeys.png)" -eq 0 ]; }
until_shown small-nokeys.png small_again "H again left pixels of the keys in the small window"

xdotool windowsize --sync "$window" 800 300
fills_with_bars() { [ "$(picture_area wide.png)" = '400x300+200+0' ]; }
until_shown wide.png fills_with_bars "in an 800x300 window the 4:3 picture did not fill 400x300+200+0"
xdotool key h
shows_keys() { [ "$(pixels_apart wide.png keys.png)" -gt 0 ]; }
until_shown keys.png shows_keys "H drew no keys over the picture"
xdotool key h
keys_gone() { [ "$(pixels_apart wide.png nokeys.png)" -eq 0 ]; }
until_shown nokeys.png keys_gone "H again left pixels of the keys behind"
# F11 with no window manager: the window covers the 1280x1024 screen, the 4:3 picture filling
# 1280x960 between bars; F11 again puts it back at its size and place, the picture as before.
geometry() { xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
covers_screen() { [ "$(geometry)" = 'X=0 Y=0 WIDTH=1280 HEIGHT=1024 ' ]; }
windowed=$(geometry)
xdotool key F11
title_has 'paused  full screen'
eventually covers_screen || fail "F11 left the window at $(geometry), not over the screen"
fills_screen() { [ "$(picture_area full.png)" = '1280x960+0+32' ]; }
until_shown full.png fills_screen "in full screen the picture was $(picture_area full.png), not 1280x960+0+32" root
xdotool key F11
windowed() { ! shows 'full screen'; }
eventually windowed || fail "F11 again did not leave full screen"
back_in_place() { [ "$(geometry)" = "$windowed" ]; }
eventually back_in_place || fail "F11 again left the window at $(geometry), not at $windowed"
until_shown back.png fills_with_bars "after full screen the picture was $(picture_area back.png), not 400x300+200+0"
xdotool key q
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the second window run exited with status $status"

# F11 under a window manager (IceWM): its own full screen, and back to the window it was.
icewm >icewm.log 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; finish' EXIT
wm_running() { xdotool search --classname icewm >/dev/null; }
eventually wm_running || fail "IceWM did not start: $(cat icewm.log)"
"$preview" --window --seed 3 --size 320x240 --background '#204060' 2>managed.log &
pid=$!
window=$(timeout 30 xdotool search --sync --name '^vek-preview' | head -n 1) || fail "no window appeared under IceWM"
xdotool windowfocus --sync "$window"
xdotool key space
title_has 'paused'
windowed=$(geometry)
xdotool key F11
title_has 'paused  full screen'
eventually covers_screen || fail "under IceWM F11 left the window at $(geometry), not over the screen"
rm -f full.png
until_shown full.png fills_screen \
  "under IceWM the full-screen picture was $(picture_area full.png), not 1280x960+0+32" root
xdotool key F11
eventually windowed || fail "under IceWM F11 again did not leave full screen"
eventually back_in_place || fail "under IceWM F11 again left the window at $(geometry), not at $windowed"
xdotool key q
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the window run under IceWM exited with status $status"

echo "window: frames, title and keys as expected"
