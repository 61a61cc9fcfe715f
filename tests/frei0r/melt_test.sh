#!/usr/bin/env bash
# The plugins in MLT's melt, rendering on four threads (real_time=-4, as video editors render)
# and on one (real_time=-1): the source, and the filter over a test video, each three times per
# mode, every run and both modes the same frames; and the source in the real-time preview mode
# (real_time=1), whose frames are those of the same numbers.
#
# melt loads only the MLT modules linked in MLT_MODULE_DIR (core, avformat, frei0r), the frei0r
# plugins of MODULE_DIR and no LADSPA plugin: none of the machine's other plugins. A melt run that
# takes more than a couple of minutes is ended and reported with its command.
#
# Usage: melt_test.sh MODULE_DIR PRELOAD WORK_DIR MLT_MODULE_DIR   (PRELOAD: the sanitizer runtime, or "")
set -euo pipefail
modules=$1
preload=$2
work=$3
mlt_modules=$4
runs=3
frames=60
melt_seconds=120

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
# A lossless test video, made before the plugins are preloaded with anything.
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=s=160x128:r=25" -frames:v "$frames" -c:v ffv1 "$work/video.mkv"

export FREI0R_PATH=$modules MLT_REPOSITORY=$mlt_modules LADSPA_PATH=
if [ -n "$preload" ]; then
  # The modules of the sanitizer build expect its runtime in the program that loads them.
  export LD_PRELOAD=$preload ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
fi

# Seed 42, speed 19 (the most rollovers), and for the source its fade.
source_args=(frei0r.vek_source 2=42 1=1.0 5=1 out=$((frames - 1)))
filter_args=("$work/video.mkv" out=$((frames - 1)) -filter frei0r.vek_filter 2=42 1=1.0 0=0x00ff00)

# The video stream's frames of a framemd5 file: frame number and checksum.
video_frames() { grep '^0,' "$1" | awk -F', *' '{ print $2, $6 }'; }

# run_melt LOG ARGUMENT...: melt with the arguments, its output in LOG; fails with that output
# and the command when melt fails or takes longer than melt_seconds.
run_melt() {
  local log=$1 status=0
  shift
  # TERM when the time is up, KILL a little later if melt hangs on; timeout's status 124 or 137 says so.
  timeout --kill-after=10 "$melt_seconds" melt "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$log"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      fail "timed out after $melt_seconds s: melt $*"
    fi
    fail "failed with status $status: melt $*"
  fi
}

render() {
  local name=$1 mode=$2 run=$3
  shift 3
  local out=$work/${name}_${mode}_$run
  run_melt "$out.log" -silent "$@" -consumer "avformat:$out.framemd5" f=framemd5 real_time="$mode" width=160 height=128
  video_frames "$out.framemd5" >"$out.frames"
}

# What melt finds: the build's two frei0r plugins, and neither another frei0r plugin nor a LADSPA one.
run_melt "$work/filters.log" -query filters
run_melt "$work/producers.log" -query producers
frei0r=$(cat "$work/filters.log" "$work/producers.log" | grep -oE 'frei0r\.[A-Za-z0-9_.-]+' | sort -u | tr '\n' ' ')
[ "$frei0r" = "frei0r.vek_filter frei0r.vek_source " ] || fail "melt finds other frei0r plugins than the build's: $frei0r"
if grep -i ladspa "$work/filters.log"; then fail "melt finds LADSPA plugins"; fi
echo "melt finds the build's frei0r plugins alone: $frei0r"

# Same frames for the same frame number: the frame numbers and checksums both files hold agree.
agree() { [ "$(join <(sort "$1") <(sort "$2") | awk '$2 != $3' | wc -l)" -eq 0 ]; }

for name in source filter; do
  if [ "$name" = source ]; then args=("${source_args[@]}"); else args=("${filter_args[@]}"); fi
  # Rendering without dropping frames, on four threads and on one: every run the same file.
  for mode in -4 -1; do
    for run in $(seq 1 "$runs"); do
      render "$name" "$mode" "$run" "${args[@]}"
      if ! cmp -s "$work/${name}_${mode}_1.frames" "$work/${name}_${mode}_$run.frames"; then
        diff "$work/${name}_${mode}_1.frames" "$work/${name}_${mode}_$run.frames" | head -n 20
        fail "$name, real_time=$mode: run $run wrote other frames than run 1"
      fi
    done
  done
  threaded=$work/${name}_-4_1.frames
  [ "$(wc -l <"$threaded")" -eq "$frames" ] || fail "$name, real_time=-4: $(wc -l <"$threaded") frames, not $frames"
  [ "$(cut -d' ' -f2 "$threaded" | sort -u | wc -l)" -gt $((frames / 2)) ] \
    || fail "$name: the frames hardly change: $(cut -d' ' -f2 "$threaded" | sort -u | wc -l) distinct"
  cmp -s "$threaded" "$work/${name}_-1_1.frames" || fail "$name: real_time=-1 and real_time=-4 differ"
  echo "$name: $runs runs each of real_time=-4 and real_time=-1 agree ($frames frames)"
done

# The real-time preview (real_time=1) keeps to the clock: it drops frames when the machine is busy,
# stops short of the end, and then feeds a filter a repeated input frame. The source's frames it
# does write are the threaded run's frames of those numbers, every run.
for run in $(seq 1 "$runs"); do
  render source 1 "$run" "${source_args[@]}"
  single=$work/source_1_$run.frames
  [ -s "$single" ] || fail "source, real_time=1: run $run wrote no frames"
  if ! agree "$single" "$work/source_-4_1.frames"; then
    join <(sort "$single") <(sort "$work/source_-4_1.frames") | awk '$2 != $3' | head -n 20
    fail "source: real_time=1 run $run and real_time=-4 differ"
  fi
done
echo "source: $runs runs of real_time=1 agree with real_time=-4 on every frame they wrote"
