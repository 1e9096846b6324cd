#!/usr/bin/env bash
# Configures and builds one preset (default: release): every target, or
# only the targets named after the preset.
#
#   bash scripts/build.sh [PRESET [TARGET...]]
#
# ORBRYN_JOBS sets the number of parallel compile jobs (default: one per
# processor).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
jobs="${ORBRYN_JOBS:-$(nproc)}"
shift || true
cmake --preset "$preset" >/dev/null
if (($#)); then
  cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
  cmake --build --preset "$preset" -j "$jobs"
fi
