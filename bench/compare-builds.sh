#!/usr/bin/env bash
# Runs two builds of filterhost and the plug-in on the same pictures and
# settings and compares the outputs byte for byte: the check that a change
# meant to make things faster changed no pixel.
#
#   bash bench/compare-builds.sh OLD_DIR NEW_DIR [WIDTHxHEIGHT]
#
# Each folder holds filterhost, Orbryn2Zent.8bf and Languages_x64/ (a copy
# of build/release). The pictures (gray, gray with alpha, RGB, RGBA, 16-bit
# RGB, a selection mask) are made with ImageMagick from the bundled sample
# with noise; every one runs at radii 1, 2 and 10, with and without the
# JPEG pass, with the mask, and with ORBRYN_THREADS=1 as well as all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
old="$1"
new="$2"
size="${3:-1200x900}"
convert=/usr/bin/convert
[ -x "$convert" ] && "$convert" -version 2>/dev/null | grep -q ImageMagick || convert="$(command -v convert-im6.q16 || command -v convert)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ORBRYN_PLATFORM_ROOT="$work/root"
mkdir -p "$work/root"
base="$work/base.png"
"$convert" samples/sample.png -filter Lanczos -resize "${size}!" -seed 3 -attenuate 0.6 +noise Gaussian "$base"
png() { "$convert" "$1" "${@:3}" "$2"; }
png "$base" "$work/gray.png" -colorspace Gray -define png:color-type=0 -define png:bit-depth=8
png "$base" "$work/graya.png" -colorspace Gray \( +clone -fx 'i/w' \) -alpha off -compose CopyOpacity -composite \
  -define png:color-type=4 -define png:bit-depth=8
png "$base" "$work/rgb.png" -define png:color-type=2 -define png:bit-depth=8
png "$base" "$work/rgba.png" \( +clone -fx 'j/h' \) -alpha off -compose CopyOpacity -composite \
  -define png:color-type=6 -define png:bit-depth=8
png "$base" "$work/rgb16.png" -define png:color-type=2 -define png:bit-depth=16
png "$base" "$work/mask.png" -fx 'hypot(i/w-0.5,j/h-0.5) < 0.35 ? 1 : 0' -colorspace Gray -define png:color-type=0 \
  -define png:bit-depth=8
# The decoded samples' digest, layout included.
pixels() { "$convert" "$1" -format '%wx%h %[channels] %z ' -write info:- -depth 16 RGBA:- | md5sum; }
status=0
runs=0
for picture in gray graya rgb rgba rgb16; do
  for radius in 1 2 10; do
    for extra in "--no-remove-jpeg" "--remove-jpeg" "--no-remove-jpeg --mask $work/mask.png" "--remove-jpeg --mask $work/mask.png"; do
      # shellcheck disable=SC2086
      "$old/filterhost" --plugin "$old/Orbryn2Zent.8bf" --radius "$radius" $extra "$work/$picture.png" "$work/old.png" >/dev/null 2>&1
      for threads in 1 ""; do
        # shellcheck disable=SC2086
        ORBRYN_THREADS="$threads" "$new/filterhost" --plugin "$new/Orbryn2Zent.8bf" --radius "$radius" $extra \
          "$work/$picture.png" "$work/new.png" >/dev/null 2>&1
        runs=$((runs + 1))
        # The same file, or the same samples once decoded (another writer).
        if ! cmp -s "$work/old.png" "$work/new.png" &&
           [ "$(pixels "$work/old.png")" != "$(pixels "$work/new.png")" ]; then
          echo "DIFFERENT: $picture radius $radius ${extra} threads ${threads:-all}"
          status=1
        fi
      done
    done
  done
done
echo "$runs runs compared; $([ $status -eq 0 ] && echo "all identical" || echo "differences found")"
exit $status
