#!/usr/bin/env bash
# Whole-run benchmark: times filterhost with the plug-in against other
# sharpening programs on the same large picture, in one run, and reports
# wall time, Mpixel/s and peak memory (GNU time's maximum resident set).
#
#   bash bench/run-whole.sh [WIDTHxHEIGHT] [REPEATS]
#
# Defaults: 4000x3000 (12 Mpixel, RGB, 8 bits), best of 3 runs. The picture
# is the bundled sample enlarged with a little noise added, so it is soft and
# worth sharpening. Every program reads and writes PNG, so file handling is
# in every time (a run of filterhost with the tests' probe plug-in, which
# only inverts the picture, shows the host's and the PNG files' share).
# ImageMagick and vips run with all their threads and with one; filterhost's
# filter runs on one thread. Missing programs (ImageMagick,
# vips, GNU time) are installed with apt-get. Nothing here gates CI.
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-4000x3000}"
repeats="${2:-3}"
if ! [[ "$size" =~ ^([0-9]+)x([0-9]+)$ ]]; then
  echo "run-whole.sh: the size is WIDTHxHEIGHT, not $size" >&2
  exit 2
fi
width="${BASH_REMATCH[1]}"
height="${BASH_REMATCH[2]}"

# Tools: the real ImageMagick (not a stand-in of the same name), vips and
# GNU time.
need=()
convert -version 2>/dev/null | grep -q ImageMagick || need+=(imagemagick)
command -v vips >/dev/null 2>&1 || need+=(libvips-tools)
[ -x /usr/bin/time ] || need+=(time)
if ((${#need[@]})); then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}" >/dev/null
fi
convert=/usr/bin/convert
[ -x "$convert" ] || convert="$(command -v convert)"

bash scripts/deps.sh
bash scripts/build.sh release >/dev/null

work="$PWD/build/bench-whole"
rm -rf "$work"
mkdir -p "$work/root"
# The plug-in keeps its settings under the platform root: a fresh one, so
# every run starts from the defaults.
export ORBRYN_PLATFORM_ROOT="$work/root"

image="$work/input-${size}.png"
echo "Making the ${size} test picture..."
"$convert" samples/sample.png -filter Lanczos -resize "${size}!" -seed 7 -attenuate 0.4 +noise Gaussian \
  -depth 8 "PNG24:$image"
mpixels=$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.3f", w * h / 1e6 }')

# run NAME OUTPUT COMMAND...: the best wall time and its peak memory.
results=()
run() {
  local name="$1" output="$2"
  shift 2
  local best="" peak="" i
  for ((i = 0; i < repeats; i++)); do
    rm -f "$output"
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" >"$work/run.log" 2>&1; then
      echo "$name failed:" >&2
      cat "$work/run.log" >&2
      return 1
    fi
    [ -s "$output" ] || { echo "$name wrote no $output" >&2; return 1; }
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0;
             for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$work/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best="$wall"
      peak="$rss"
    fi
  done
  results+=("$(awk -v n="$name" -v t="$best" -v m="$mpixels" -v r="$peak" \
    'BEGIN { printf "%-44s %8.2f %10.2f %10.1f", n, t, (t > 0 ? m / t : 0), r / 1024 }')")
}

host=build/release/filterhost
run "filterhost + plug-in (defaults, radius 2)" "$work/filterhost-r2.png" "$host" "$image" "$work/filterhost-r2.png"
run "filterhost + plug-in (radius 5)" "$work/filterhost-r5.png" "$host" --radius 5 "$image" "$work/filterhost-r5.png"
# The host's own share: the tests' probe plug-in only inverts the picture.
probe=build/release/tests/e2e/probe/HostProbe.8bf
if [ -f "$probe" ]; then
  run "filterhost + probe plug-in (host and PNG only)" "$work/probe.png" \
    "$host" --plugin "$probe" "$image" "$work/probe.png"
fi
run "ImageMagick convert -unsharp 0x2+1+0" "$work/im.png" "$convert" "$image" -unsharp 0x2+1+0 "$work/im.png"
run "ImageMagick convert -unsharp, 1 thread" "$work/im1.png" \
  "$convert" -limit thread 1 "$image" -unsharp 0x2+1+0 "$work/im1.png"
run "vips sharpen --sigma 1.5" "$work/vips.png" vips sharpen "$image" "$work/vips.png" --sigma 1.5
run "vips sharpen --sigma 1.5, 1 thread" "$work/vips1.png" \
  vips sharpen "$image" "$work/vips1.png" --sigma 1.5 --vips-concurrency=1

echo
echo "Whole runs on ${size} RGB 8-bit (${mpixels} Mpixel), PNG in and out, best of ${repeats}:"
printf "%-44s %8s %10s %10s\n" "program" "seconds" "Mpixel/s" "peak MiB"
for line in "${results[@]}"; do
  echo "$line"
done
echo "Outputs are in $work."
