#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, optimised and under the
# address and undefined-behaviour sanitizers.
#
# What it prints: per preset, the build's warnings and errors, the failing
# tests with their output, and ctest's summary. The full build and test
# output is kept in build/<preset>/build.log and build/<preset>/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
status=0
for preset in release asan; do
  echo "== $preset =="
  mkdir -p "build/$preset"
  build_log="build/$preset/build.log"
  test_log="build/$preset/test.log"
  if ! bash scripts/build.sh "$preset" > "$build_log" 2>&1; then
    grep -E "warning:|error:|FAILED:" "$build_log" || tail -n 50 "$build_log"
    echo "the $preset build failed; its output: $build_log"
    status=1
    continue
  fi
  grep -E "warning:" "$build_log" || true
  ctest_status=0
  ctest --preset "$preset" > "$test_log" 2>&1 || ctest_status=$?
  # Everything but the lines of tests that started or passed: the failures
  # with their output, then the summary that ctest closes with.
  grep -vE '^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$test_log" || true
  ((ctest_status == 0)) || status=1
done
exit $status
