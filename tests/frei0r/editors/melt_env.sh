# Sourced by the editor tests: the built frei0r modules for melt and ffmpeg, and the frames of a
# render as one checksum a line. Set MODULES (the modules' folder) and PRELOAD (the sanitizer
# runtime, or "") before sourcing.
export FREI0R_PATH=$MODULES
# The tests need no LADSPA plugin, and Debian's deadlock MLT's LADSPA module under the sanitizer
# runtime.
export LADSPA_PATH=

# A program that loads the modules: with the sanitizer build, the runtime they expect comes first.
with_modules() {
  if [ -n "$PRELOAD" ]; then
    env LD_PRELOAD="$PRELOAD" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "$@"
  else
    "$@"
  fi
}

# melt rendering its arguments into a framemd5 file of RGBA frames; its output lands beside it.
melt_frames() {
  local out=$1
  shift
  if ! with_modules timeout 300 melt -silent "$@" -consumer "avformat:$out" f=framemd5 pix_fmt=rgba real_time=-1 \
      >"$out.log" 2>&1; then
    cat "$out.log"
    echo "FAIL: melt $* failed" >&2
    exit 1
  fi
}

# The checksums of a framemd5 file's video frames, one a line.
frame_sums() { grep '^0,' "$1" | awk -F', *' '{ print $6 }'; }

# A folder of PNG frames as the checksums of their RGBA pixels, one a line.
png_sums() {
  local folder=$1 out
  out=$(mktemp)
  ffmpeg -nostdin -v error -i "$folder/%04d.png" -vf format=rgba -f framemd5 -y "$out"
  frame_sums "$out"
  rm -f "$out"
}
