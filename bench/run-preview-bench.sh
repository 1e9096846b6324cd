#!/usr/bin/env bash
# Configures an optimised build with the benchmarks into build/bench and
# times how soon the dialog's preview shows a slider change on a 4000 x 3000
# RGB picture at 100 % (headless, the step driver as the user): the 200 ms
# change delay plus the real time until the restarted job's result is
# painted. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
      -DORBRYN_BUILD_BENCH=ON -DORBRYN_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target bench_preview -j 8
# The dialog keeps its settings under the platform root: a fresh one.
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export ORBRYN_PLATFORM_ROOT="$root"
build/bench/bench/bench_preview "$@"
echo
echo "Time: last slider move to the repaint (the 200 ms delay included);"
echo "after_delay_ms: the delay's end to the repaint (job_ms the job, repaint_ms the painting)."
