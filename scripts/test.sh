#!/usr/bin/env bash
# Every test of the project: installs what is missing, then for each build (native, sanitizers,
# the Windows cross build whose tests run under Wine, the fuzzer, the WebAssembly page whose
# tests run in headless Chromium, and the aarch64 cross build whose engine and plug-in tests run
# under qemu-user) configures, builds and runs its tests, builds once without the presets as a
# packager would, runs scripts/run.sh as the README does, and ends with the total
# "N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test || exit 1

jobs=$(nproc)
passed=0
failed=0

# Runs one configure/build/test preset and adds its results to the totals.
run_preset() {
  local preset=$1 log
  log=$(mktemp)
  echo "== $preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" >/dev/null; } 2>"$log"; then
    cat "$log" >&2
    echo "$preset: build failed"
    failed=$((failed + 1))
    rm -f "$log"
    return
  fi
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log" | grep -v -E '^ *Start |Test +#[0-9]+: .* Passed' || true
  local summary
  summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "$preset: no test summary"
    failed=$((failed + 1))
  else
    local bad total
    bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  rm -f "$log"
}

# A build as a packager makes it, without the presets: Release, warnings left as warnings. It
# must build; its tests are the native preset's.
run_plain_build() {
  local log
  log=$(mktemp)
  echo "== plain Release build, no preset"
  if cmake -S . -B build/plain -DCMAKE_BUILD_TYPE=Release >"$log" 2>&1 && cmake --build build/plain -j "$jobs" >>"$log" 2>&1; then
    grep -E 'warning:' "$log" | sort -u || true
    echo "plain build: built"
    passed=$((passed + 1))
  else
    cat "$log"
    echo "plain build: failed"
    failed=$((failed + 1))
  fi
  rm -f "$log"
}

# The README's main job, as a user runs it: scripts/run.sh builds vek-preview alone (the preview
# preset) and renders vek.gif into the folder it runs in.
run_main_job() {
  local log folder run_sh=$PWD/scripts/run.sh
  log=$(mktemp)
  folder=$(mktemp -d)
  echo "== bash scripts/run.sh"
  if (cd "$folder" && bash "$run_sh") >"$log" 2>&1 && [ -s "$folder/vek.gif" ]; then
    echo "run.sh: wrote vek.gif ($(stat -c %s "$folder/vek.gif") bytes)"
    passed=$((passed + 1))
  else
    cat "$log"
    echo "run.sh: failed"
    failed=$((failed + 1))
  fi
  rm -rf "$log" "$folder"
}

run_preset native
run_plain_build
run_main_job
run_preset sanitize
run_preset tsan
run_preset windows
run_preset fuzz
run_preset web
run_preset aarch64

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
