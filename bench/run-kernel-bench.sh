#!/usr/bin/env bash
# Configures an optimised build with the benchmarks into build/bench, runs
# the sharpening-kernel benchmarks and prints Mpixel/s by radius (1, 2, 5,
# 10) for one thread and for all cores, then the whole-operator and command
# rows. Extra arguments go to the benchmark program, for example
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
# The command keeps its settings under the platform root: a fresh one.
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
export ORBRYN_PLATFORM_ROOT="$root"
out="$root/bench.txt"
build/bench/bench/bench_focusing "$@" | tee "$out"
echo
echo "Mpixel/s (6000 x 4000 plane for the kernel; 4740 x 3540 RGB8 for the command):"
awk '
  /^BM_/ {
    split($1, part, "/"); name = part[1]; sub(/^BM_/, "", name)
    radius = ""; threads = ""
    for (i = 2; i in part; i++) {
      if (part[i] ~ /^radius:/) { radius = part[i]; sub(/radius:/, "", radius) }
      if (part[i] ~ /^threads:/) { threads = part[i]; sub(/threads:/, "", threads) }
    }
    rate = ""; used = ""
    for (i = 2; i <= NF; i++) {
      if ($i ~ /^Mpixel=/) { rate = $i; sub(/^Mpixel=/, "", rate); sub(/\/s$/, "", rate) }
      if ($i ~ /^threads=/) { used = $i; sub(/^threads=/, "", used) }
    }
    if (rate ~ /k$/) { sub(/k$/, "", rate); rate *= 1000 }
    key = name " radius " radius
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    if (threads == "1") one[key] = rate; else { all[key] = rate; cores[key] = used }
  }
  END {
    printf "%-28s %12s %12s %8s %8s\n", "benchmark", "1 thread", "all cores", "cores", "speed-up"
    for (i = 1; i <= n; i++) {
      k = order[i]
      printf "%-28s %12.1f %12.1f %8s %8.2f\n", k, one[k], all[k], cores[k], (one[k] > 0 ? all[k] / one[k] : 0)
    }
  }' "$out"
