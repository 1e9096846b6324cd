#!/usr/bin/env bash
# Sets everything up and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release
echo "Orbryn is built in build/release."
echo "The stand-in host (filterhost) that sharpens image files is not built yet;"
echo "so far the imaging core and the platform layer are in place and tested."
