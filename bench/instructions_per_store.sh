#!/usr/bin/env bash
# Instructions per stored pixel of RenderFrame and of both references, per style and frame size,
# counted by valgrind's callgrind (exact and free of machine noise, unlike a timer).
#   bench/instructions_per_store.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
build=${1:-build/native}
frames=${2:-100}
program="$build/bench/frame_instructions"
[ -x "$program" ] || { echo "build $program first (cmake --workflow --preset native)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the instructions per store of one mode, style and size.
per_store() {
  local out="$work/callgrind.out" stores instructions
  stores=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
             --toggle-collect='*MeasuredFrames*' "$program" "$@" "$frames" 2>/dev/null | sed -n 's/^stores //p')
  instructions=$(sed -n 's/^totals: *//p' "$out")
  awk -v i="$instructions" -v s="$stores" 'BEGIN { printf "%10.1f", i / s }'
}

printf '%-6s %-10s %10s %10s %10s %8s\n' style size render store-only double 'render/store-only'
for size in "640 480" "1920 1080"; do
  for style in 0 1 2 3; do
    render=$(per_store render $style $size)
    list=$(per_store store-only $style $size)
    plain=$(per_store double $style $size)
    ratio=$(awk -v r="$render" -v l="$list" 'BEGIN { printf "%8.1f", r / l }')
    printf '%-6s %-10s %s %s %s %s\n' "$style" "${size/ /x}" "$render" "$list" "$plain" "$ratio"
  done
done
echo "instructions per stored pixel, $frames frames after the build; style 0..3 = 2..5 transforms"
