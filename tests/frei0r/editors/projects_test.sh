#!/usr/bin/env bash
# Files the editors saved with the vek plugins render with melt, as the editors render them, to the
# frames the same parameters give elsewhere, frame for frame:
# - the clip file Kdenlive saves for Project > Generators > Fractal (vek) (orange on navy, speed
#   19, seed 42, fading, at 30 host frames a second in a 25 fps profile), against ffmpeg's
#   frei0r_src with those parameters;
# - a Kdenlive project with the Fractal (vek) effect on a black colour clip (green, speed 12,
#   seed 7, at 29.97 host frames a second), against ffmpeg's frei0r filter over black;
# - a Shotcut project with the Fractal (vek) filter on a Color clip (#ffd000 on #203040, speed 15,
#   seed 12345, at 25 host frames a second), against vek-preview on that background.
# The projects composite with MLT's Qt module, which needs an X display (the test runs under Xvfb).
#
# Usage: projects_test.sh MODULE_DIR PRELOAD VEK_PREVIEW WORK_DIR   (PRELOAD: the sanitizer runtime, or "")
set -euo pipefail
MODULES=$1
PRELOAD=$2
preview=$3
work=$4
fixtures=$(cd "$(dirname "$0")" && pwd)
. "$fixtures/melt_env.sh"

frames=125  # five seconds of each project's 25 frames a second
size=1920x1080

rm -rf "$work"
mkdir -p "$work"

# The reference frames of each file, as checksums in $work/NAME.expected.
with_modules ffmpeg -nostdin -v error -f lavfi \
  -i "frei0r_src=size=$size:framerate=25:filter_name=vek_source:filter_params=0xff8000|1|42|y|0x000080|y|30" \
  -vf format=rgba -frames:v "$frames" -f framemd5 -y "$work/kdenlive-generator.framemd5"
frame_sums "$work/kdenlive-generator.framemd5" >"$work/kdenlive-generator.expected"

with_modules ffmpeg -nostdin -v error -f lavfi -i "color=c=black:size=$size:rate=25,format=rgba" \
  -vf "frei0r=filter_name=vek_filter:filter_params=0x00ff00|0.611111|7|y|29.97,format=rgba" \
  -frames:v "$frames" -f framemd5 -y "$work/kdenlive-effect.framemd5"
frame_sums "$work/kdenlive-effect.framemd5" >"$work/kdenlive-effect.expected"

"$preview" --seed 12345 --speed 15 --color '#FFD000' --background '#203040' --size "$size" --fps 25 --host-fps 25 \
  --frames "$frames" --out "$work/shotcut-filter/%04d.png" >/dev/null
png_sums "$work/shotcut-filter" >"$work/shotcut-filter.expected"

failed=0
for file in kdenlive-generator.mlt kdenlive-effect.kdenlive shotcut-filter.mlt; do
  name=${file%.*}
  # Kdenlive's project runs as long as its 20-minute background track; the first frames are enough.
  melt_frames "$work/$name.melt.framemd5" "$fixtures/$file" "out=$((frames - 1))"
  frame_sums "$work/$name.melt.framemd5" >"$work/$name.rendered"
  if ! cmp -s "$work/$name.expected" "$work/$name.rendered"; then
    diff "$work/$name.expected" "$work/$name.rendered" | head -n 10
    echo "FAIL: $file renders other frames than expected"
    failed=1
  elif [ "$(sort -u "$work/$name.rendered" | wc -l)" -lt $((frames / 2)) ]; then
    echo "FAIL: $file: the frames hardly change ($(sort -u "$work/$name.rendered" | wc -l) distinct)"
    failed=1
  else
    echo "$file: $frames frames as expected"
  fi
done
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
