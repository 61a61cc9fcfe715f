#!/usr/bin/env bash
# Fuzzes every target of the fuzz preset (or the TARGETs named) for MINUTES minutes each, one after
# the other, with one worker per core (default: all of them), and prints each target's executions,
# executions per second and findings. Inputs that reach new code go to build/fuzz/fuzz/corpus-TARGET (kept for
# the next run); findings to build/fuzz/fuzz/findings, with the workers' logs in
# build/fuzz/fuzz/logs-TARGET.
#   scripts/fuzz.sh MINUTES [WORKERS [TARGET...]]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: scripts/fuzz.sh MINUTES [WORKERS [TARGET...]]}
workers=${2:-$(nproc)}
targets=("${@:3}")
[ ${#targets[@]} -gt 0 ] || targets=(settings_fuzzer frame_cycle_fuzzer control_fuzzer huge_frame_fuzzer frei0r_fuzzer
  command_line_fuzzer frame_name_fuzzer gif_fuzzer png_fuzzer y4m_fuzzer page_exports_fuzzer)
root=$(pwd)
build=$root/build/fuzz/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$workers" >/dev/null
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

printf '%-20s %14s %12s %9s\n' target executions exec/s findings
total=0
for target in "${targets[@]}"; do
  logs=$build/logs-$target
  rm -rf "$logs"
  mkdir -p "$logs" "$build/corpus-$target" "$build/findings"
  # The effect's targets share the seed corpus; the others have seeds of their own (fuzz/CMakeLists.txt).
  seeds=$root/fuzz/seeds/$target
  [ -d "$seeds" ] || seeds=$root/fuzz/corpus
  # Each worker fuzzes for the whole time on the shared corpus; a finding ends only its worker.
  (cd "$logs" && "$build/$target" -jobs="$workers" -workers="$workers" -max_total_time=$((minutes * 60)) \
    -max_len=1024 -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$build/corpus-$target" "$seeds" >/dev/null 2>&1) || true
  executions=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  findings=$(cat "$logs"/fuzz-*.log | grep -c '^SUMMARY: ' || true)
  printf '%-20s %14s %12s %9s\n' "$target" "$executions" $((executions / (minutes * 60))) "$findings"
  total=$((total + executions))
done
echo "all targets: $total executions in $((minutes * ${#targets[@]})) minutes on $workers workers"
