#!/usr/bin/env bash
# Sets everything up and runs the main job: sharpens the bundled sample
# picture (samples/sample.png), or the PNG files given, through the stand-in
# host filterhost and the plug-in, and says where the results are.
#
#   bash scripts/run.sh [filterhost options] [FILE.png ...]
#
# Options (--radius 3, --mask M.png, ...; see build/release/filterhost
# --help) are passed to every run. Each FILE.png gives
# build/results/FILE-sharpened.png.
set -euo pipefail

# Paths given relative to the caller's folder, before moving to the project.
options=()
files=()
while (($#)); do
  case "$1" in
    --mask | --plugin | --action | --record | --radius | --edge-sharpness | --line-contrast | \
      --noise-level | --noise-factor)
      if (($# < 2)); then
        echo "run.sh: $1 needs a value" >&2
        exit 2
      fi
      value="$2"
      case "$1" in --mask | --plugin | --action | --record) value="$(realpath -m -- "$value")" ;; esac
      options+=("$1" "$value")
      shift 2
      ;;
    -*) options+=("$1"); shift ;;
    *) files+=("$(realpath -m -- "$1")"); shift ;;
  esac
done

cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh release

host=build/release/filterhost
# Options that run no filter are passed on as they are.
for option in "${options[@]}"; do
  case "$option" in
    --help | -h | --about) exec "$host" "${options[@]}" ;;
  esac
done
if ((${#files[@]} == 0)); then
  files=("$PWD/samples/sample.png")
fi
results="$PWD/build/results"
mkdir -p "$results"

status=0
for file in "${files[@]}"; do
  name="$(basename -- "$file")"
  out="$results/${name%.*}-sharpened.png"
  echo "== $file"
  if "$host" "${options[@]}" "$file" "$out"; then
    echo "Result: $out"
  else
    status=1
  fi
done
exit $status
