#!/usr/bin/env bash
# Configures an optimised build with the benchmarks into build/bench and runs
# the sharpening-kernel benchmark (the "Mpixel=N/s" column is the throughput).
#   bash bench/run-kernel-bench.sh --benchmark_min_time=0.1
# Debian's benchmark library itself is built without NDEBUG, so it prints a
# warning that the library was built as DEBUG; the code timed here is
# optimised.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
      -DORBRYN_BUILD_BENCH=ON -DORBRYN_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench --target bench_focusing -j 8
exec build/bench/bench/bench_focusing "$@"
