#!/usr/bin/env bash
# Source coverage that a fuzzing corpus reaches in the engine, the plug-in and the panel actions:
# builds the fuzzer once more with clang's coverage mapping, runs every input of the corpora once
# and prints llvm-cov's report.
#   fuzz/coverage.sh [CORPUS_DIR...]   (default: the checked-in seed corpus and build/fuzz's finds)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/fuzz-coverage
corpora=("$@")
[ ${#corpora[@]} -gt 0 ] || corpora=(fuzz/corpus build/fuzz/fuzz/corpus)
existing=()
for corpus in "${corpora[@]}"; do [ -d "$corpus" ] && existing+=("$corpus"); done

cmake --preset fuzz -B "$build" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" >/dev/null
cmake --build "$build" -j "$(nproc)" --target effect_fuzzer >/dev/null
rm -f "$build"/*.profraw
LLVM_PROFILE_FILE="$build/run-%p.profraw" ASAN_OPTIONS=detect_leaks=1 \
  "$build/fuzz/effect_fuzzer" -runs=0 -rss_limit_mb=4096 "${existing[@]}" 2>&1 | grep -E 'INITED|DONE' || true
llvm-profdata-14 merge -sparse "$build"/*.profraw -o "$build/fuzz.profdata"
llvm-cov-14 report "$build/fuzz/effect_fuzzer" -instr-profile="$build/fuzz.profdata" engine plugin ui
