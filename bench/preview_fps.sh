#!/usr/bin/env bash
# Prints how many frames per second vek-preview renders and encodes, per output kind and frame
# size: GIF, PNG sequence, Y4M file, Y4M to /dev/null (no disk), Y4M piped into ffmpeg (read, not encoded), and the
# window under Xvfb (frames unthrottled with --fps 1000). Each figure is the whole run, start-up included; exports
# encode on one thread per core unless VEK_THREADS says otherwise.
#   bash bench/preview_fps.sh [path/to/vek-preview]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preview=$(realpath "${1:-$here/build/native/tools/preview/vek-preview}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Frames per run: enough for a second or more of work at each size.
declare -A frames=([640x480]=600 [1920x1080]=240)

measure() {  # kind size command...
  local kind=$1 size=$2 start end
  shift 2
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v k="$kind" -v s="$size" -v n="${frames[$size]}" -v a="$start" -v b="$end" \
    'BEGIN { t = b - a; printf "%-22s %-10s %6d frames %7.2f s %8.1f fps\n", k, s, n, t, n / t }'
  rm -rf "$work"/out*
}

for size in 640x480 1920x1080; do
  n=${frames[$size]}
  common=(--seed 10 --size "$size" --frames "$n" --color '#FF8000')
  exports=("${common[@]}" ${VEK_THREADS:+--threads "$VEK_THREADS"})
  measure "gif" "$size" "$preview" "${exports[@]}" --out out.gif
  measure "gif --fade" "$size" "$preview" "${exports[@]}" --fade --out out.gif
  measure "png sequence" "$size" "$preview" "${exports[@]}" --out out/%04d.png
  measure "y4m file" "$size" "$preview" "${exports[@]}" --out out.y4m
  measure "y4m > /dev/null" "$size" "$preview" "${exports[@]}" --out -
  measure "y4m | ffmpeg" "$size" sh -c "'$preview' $(printf "%q " "${exports[@]}") --out - | ffmpeg -v error -i - -f null -"
  measure "window (Xvfb)" "$size" xvfb-run -a -s "-screen 0 2048x1280x24" "$preview" "${common[@]}" --fps 1000 --window
done
