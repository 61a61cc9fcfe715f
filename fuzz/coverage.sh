#!/usr/bin/env bash
# Source coverage that the fuzzing corpora reach in the engine and the plug-in: builds the fuzz
# targets once more with clang's coverage mapping, runs every input of the corpora once through
# each target and prints llvm-cov's report over all of them.
#   fuzz/coverage.sh [CORPUS_DIR...]   (default: the checked-in seed corpus and build/fuzz's finds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz-coverage
targets=(settings_fuzzer frame_cycle_fuzzer control_fuzzer huge_frame_fuzzer)
corpora=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=(fuzz/corpus build/fuzz/fuzz/corpus-*)
existing=()
for corpus in "${corpora[@]}"; do [ -d "$corpus" ] && existing+=("$corpus"); done

cmake --preset fuzz -B "$build" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null
rm -f "$build"/*.profraw
objects=("$build/fuzz/${targets[0]}")
for target in "${targets[@]}"; do
  LLVM_PROFILE_FILE="$build/run-$target-%p.profraw" ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    "$build/fuzz/$target" -runs=0 -rss_limit_mb=4096 "${existing[@]}" 2>&1 | grep -E 'INITED|DONE' || true
  [ "$target" = "${targets[0]}" ] || objects+=(-object "$build/fuzz/$target")
done
llvm-profdata-14 merge -sparse "$build"/*.profraw -o "$build/fuzz.profdata"
llvm-cov-14 report "${objects[@]}" -instr-profile="$build/fuzz.profdata" engine plugin
