#!/usr/bin/env bash
# Instructions per stored pixel of RenderFrame with the SSE2 and AVX2 lanes (the widest that
# valgrind runs) and of both references, per style and frame size, counted by valgrind's callgrind
# (exact and free of machine noise, unlike a timer).
#   bench/instructions_per_store.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
build=${1:-build/native}
frames=${2:-100}
program="$build/bench/frame_instructions"
[ -x "$program" ] || { echo "build $program first (cmake --workflow --preset native)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints the instructions per store of one mode, style and size (and instruction set), or "-"
# where the CPU does not run it.
per_store() {
  local out="$work/callgrind.out" stores instructions
  if ! stores=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
                  --toggle-collect='*MeasuredFrames*' "$program" "$1" "$2" "$3" "$4" "$frames" "${@:5}" 2>/dev/null |
                sed -n 's/^stores //p') || [ -z "$stores" ]; then
    printf '%10s' -
    return
  fi
  instructions=$(sed -n 's/^totals: *//p' "$out")
  awk -v i="$instructions" -v s="$stores" 'BEGIN { printf "%10.1f", i / s }'
}

printf '%-6s %-10s %10s %10s %10s %10s %8s\n' style size SSE2 AVX2 store-only double 'AVX2/store-only'
for size in "640 480" "1920 1080"; do
  for style in 0 1 2 3; do
    sse2=$(per_store render $style $size SSE2)
    avx2=$(per_store render $style $size AVX2)
    list=$(per_store store-only $style $size)
    plain=$(per_store double $style $size)
    ratio=$(awk -v r="$avx2" -v l="$list" 'BEGIN { if (r == "-") printf "%8s", "-"; else printf "%8.1f", r / l }')
    printf '%-6s %-10s %s %s %s %s %s\n' "$style" "${size/ /x}" "$sse2" "$avx2" "$list" "$plain" "$ratio"
  done
done
echo "instructions per stored pixel, $frames frames after the build; style 0..3 = 2..5 transforms"
