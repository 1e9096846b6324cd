#!/usr/bin/env bash
# Sets everything up and runs the main job: sharpens the bundled sample
# picture (samples/sample.png), or the PNG files given, through the stand-in
# host filterhost and the plug-in, and says where the results are.
#
#   bash scripts/run.sh [filterhost options] [FILE.png ...]
#
# Options (--radius 3, --mask M.png or --mask=M.png, ...; see
# build/release/filterhost --help) are passed to every run; paths may be
# relative to the folder the script is called from. Each FILE.png gives
# build/results/FILE-sharpened.png (FILE-2-sharpened.png and so on for
# further files of the same name in one run).
set -euo pipefail

# Paths given relative to the caller's folder, before moving to the project.
# Options take their value as the next word or after '=' (--mask=M.png).
options=()
files=()
while (($#)); do
  case "$1" in
    --mask=* | --plugin=* | --action=* | --record=* | --radius=* | --edge-sharpness=* | \
      --line-contrast=* | --noise-level=* | --noise-factor=*)
      name="${1%%=*}"
      value="${1#*=}"
      shift
      set -- "$name" "$value" "$@"
      ;;
  esac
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
# Only what a run needs: the host, the plug-in and its language library.
bash scripts/build.sh release filterhost orbryn_plugin orbryn_language_en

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
declare -A taken=()
for file in "${files[@]}"; do
  name="$(basename -- "$file")"
  name="${name%.*}"
  # Files of the same name from different folders: the later ones get a
  # number, so that no result replaces another of the same run.
  stem="$name"
  n=1
  while [[ -n "${taken[$stem]+set}" ]]; do
    n=$((n + 1))
    stem="$name-$n"
  done
  taken[$stem]=1
  out="$results/$stem-sharpened.png"
  echo "== $file"
  if "$host" "${options[@]}" "$file" "$out"; then
    echo "Result: $out"
  else
    status=1
  fi
done
exit $status
