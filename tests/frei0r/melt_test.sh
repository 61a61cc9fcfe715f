#!/usr/bin/env bash
# The plugins in MLT's melt, rendering on four threads (real_time=-4, as video editors render)
# and on one (real_time=1): the source, and the filter over a test video, each three times per
# mode. Every run of a mode writes the same frames, and both modes write the same frame for the
# same frame number (MLT's single-threaded mode stops two frames short of the end).
#
# Usage: melt_test.sh MODULE_DIR PRELOAD WORK_DIR   (PRELOAD: the sanitizer runtime, or "")
set -euo pipefail
modules=$1
preload=$2
work=$3
runs=3
frames=60

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
# A lossless test video, made before the plugins are preloaded with anything.
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=160x128:r=25" -frames:v "$frames" -c:v ffv1 "$work/video.mkv"

export FREI0R_PATH=$modules
if [ -n "$preload" ]; then
  # The modules of the sanitizer build expect its runtime in the program that loads them.
  export LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
fi

# Seed 42, speed 19 (the most rollovers), and for the source its fade.
source_args=(frei0r.vek_source 2=42 1=1.0 5=1 out=$((frames - 1)))
filter_args=("$work/video.mkv" out=$((frames - 1)) -filter frei0r.vek_filter 2=42 1=1.0 0=0x00ff00)

# The video stream's frames of a framemd5 file: frame number and checksum.
video_frames() { grep '^0,' "$1" | awk -F', *' '{ print $2, $6 }'; }

render() {
  local name=$1 mode=$2 run=$3
  shift 3
  local out=$work/${name}_${mode}_$run
  if ! timeout 300 melt -silent "$@" -consumer "avformat:$out.framemd5" f=framemd5 real_time="$mode" \
      width=160 height=128 >"$out.log" 2>&1; then
    cat "$out.log"
    fail "melt ($name, real_time=$mode, run $run) failed"
  fi
  video_frames "$out.framemd5" >"$out.frames"
}

for name in source filter; do
  if [ "$name" = source ]; then args=("${source_args[@]}"); else args=("${filter_args[@]}"); fi
  for mode in -4 1; do
    for run in $(seq 1 "$runs"); do
      render "$name" "$mode" "$run" "${args[@]}"
      if ! cmp -s "$work/${name}_${mode}_1.frames" "$work/${name}_${mode}_$run.frames"; then
        diff "$work/${name}_${mode}_1.frames" "$work/${name}_${mode}_$run.frames" | head -n 20
        fail "$name, real_time=$mode: run $run wrote other frames than run 1"
      fi
    done
  done
  threaded=$work/${name}_-4_1.frames
  single=$work/${name}_1_1.frames
  [ "$(wc -l <"$threaded")" -eq "$frames" ] || fail "$name, real_time=-4: $(wc -l <"$threaded") frames, not $frames"
  [ "$(cut -d' ' -f2 "$threaded" | sort -u | wc -l)" -gt $((frames / 2)) ] \
    || fail "$name: the frames hardly change: $(cut -d' ' -f2 "$threaded" | sort -u | wc -l) distinct"
  [ -s "$single" ] || fail "$name, real_time=1: no frames"
  # Every frame the single thread wrote is the threaded run's frame of that number.
  if [ -n "$(join -v 1 <(sort "$single") <(sort "$threaded"))" ] \
      || [ "$(join <(sort "$single") <(sort "$threaded") | awk '$2 != $3' | wc -l)" -ne 0 ]; then
    join -a 1 <(sort "$single") <(sort "$threaded") | awk '$2 != $3' | head -n 20
    fail "$name: real_time=1 and real_time=-4 differ"
  fi
  echo "$name: $runs runs each of real_time=-4 ($(wc -l <"$threaded") frames) and real_time=1 ($(wc -l <"$single") frames) agree"
done
