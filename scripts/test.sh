#!/usr/bin/env bash
# Sets everything up and runs the whole test suite, optimised and under the
# address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
status=0
for preset in release asan; do
  echo "== $preset =="
  bash scripts/build.sh "$preset"
  ctest --preset "$preset" || status=1
done
exit $status
