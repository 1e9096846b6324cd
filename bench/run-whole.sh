#!/usr/bin/env bash
# Whole-run benchmark: times filterhost with the plug-in against other
# sharpening programs on the same large pictures, in one run, and reports
# each program's wall time, its ratio to `vips sharpen` in the same run, the
# cores it kept busy (user + system time over wall time) and its peak memory
# (GNU time's maximum resident set).
#
#   bash bench/run-whole.sh [REPEATS] [LAYOUT:WIDTHxHEIGHT ...]
#
# Defaults: best of 3 runs of each program on a 4740 x 3540 (16.8 Mpixel)
# and a 9240 x 6930 (64 Mpixel) RGB 8-bit photograph, and on 16.8 Mpixel
# RGB 16-bit and gray 8-bit ones (layouts rgb8, rgb16, gray8). The pictures
# are the bundled sample enlarged with a little noise added, so they are
# soft and worth sharpening. Every program reads and writes PNG, so file
# handling is in every time; a run of filterhost with the tests' probe
# plug-in, which only inverts the picture, shows the host's and the PNG
# files' share. All programs run with all their threads (filterhost's
# worker pool takes ORBRYN_THREADS when it is set). Missing programs
# (ImageMagick, vips, GNU time) are installed with apt-get. Nothing here
# gates CI.
set -euo pipefail
cd "$(dirname "$0")/.."
repeats=3
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  repeats="$1"
  shift
fi
cases=("$@")
((${#cases[@]})) || cases=(rgb8:4740x3540 rgb8:9240x6930 rgb16:4740x3540 gray8:4740x3540)
for c in "${cases[@]}"; do
  if ! [[ "$c" =~ ^(rgb8|rgb16|gray8):[0-9]+x[0-9]+$ ]]; then
    echo "run-whole.sh: a case is rgb8, rgb16 or gray8, a colon and WIDTHxHEIGHT, not $c" >&2
    exit 2
  fi
done

# The real ImageMagick: another program called convert may come first on
# the path, so the versioned binary is preferred and every candidate must
# say it is ImageMagick.
imagemagick() {
  local c
  for c in /usr/bin/convert-im6.q16 /usr/bin/convert-im6 /usr/bin/magick /usr/bin/convert \
           "$(command -v magick 2>/dev/null || true)" "$(command -v convert 2>/dev/null || true)"; do
    [ -n "$c" ] && [ -x "$c" ] && "$c" -version 2>/dev/null | grep -q ImageMagick && { echo "$c"; return 0; }
  done
  return 1
}
need=()
imagemagick >/dev/null || need+=(imagemagick)
command -v vips >/dev/null 2>&1 || need+=(libvips-tools)
[ -x /usr/bin/time ] || need+=(time)
if ((${#need[@]})); then
  echo "installing: ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${need[@]}" >/dev/null
fi
convert="$(imagemagick)"

bash scripts/deps.sh
bash scripts/build.sh release >/dev/null

work="$PWD/build/bench-whole"
rm -rf "$work"
mkdir -p "$work/root"
# The plug-in keeps its settings under the platform root: a fresh one, so
# every run starts from the defaults.
export ORBRYN_PLATFORM_ROOT="$work/root"
host=build/release/filterhost
probe=build/release/tests/e2e/probe/HostProbe.8bf

# run NAME OUTPUT COMMAND...: the best wall time of the repeats, with that
# run's cores and peak memory, as "seconds cores MiB".
run() {
  local name="$1" output="$2"
  shift 2
  local best="" line="" i
  for ((i = 0; i < repeats; i++)); do
    rm -f "$output"
    if ! /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >"$work/run.log" 2>&1; then
      echo "$name failed:" >&2
      cat "$work/run.log" >&2
      return 1
    fi
    [ -s "$output" ] || { echo "$name wrote no $output" >&2; return 1; }
    local wall user sys rss
    read -r wall user sys rss < <(tail -n 1 "$work/time.txt")
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best="$wall"
      line=$(awk -v t="$wall" -v u="$user" -v s="$sys" -v r="$rss" \
        'BEGIN { printf "%.2f %.1f %.1f", t, (t > 0 ? (u + s) / t : 0), r / 1024 }')
    fi
  done
  echo "$line"
}

for c in "${cases[@]}"; do
  layout="${c%%:*}"
  size="${c#*:}"
  width="${size%x*}"
  height="${size#*x}"
  mpixels=$(awk -v w="$width" -v h="$height" 'BEGIN { printf "%.1f", w * h / 1e6 }')
  image="$work/input-${layout}-${size}.png"
  echo "Making the ${layout} ${size} test picture..."
  case "$layout" in
    rgb8) format=(-depth 8 "PNG24:$image") ;;
    rgb16) format=(-depth 16 "PNG48:$image") ;;
    gray8) format=(-colorspace Gray -depth 8 -define png:color-type=0 "PNG:$image") ;;
  esac
  "$convert" samples/sample.png -filter Lanczos -resize "${size}!" -seed 7 -attenuate 0.4 +noise Gaussian \
    "${format[@]}"
  decoded=$(awk -v w="$width" -v h="$height" -v l="$layout" \
    'BEGIN { b = (l == "rgb8" ? 3 : (l == "rgb16" ? 6 : 1)); printf "%.1f", w * h * b / 1048576 }')

  names=() lines=()
  # A program that fails (the probe takes at most 5000 x 4000 pixels) is
  # listed as such; the others still run.
  add() {
    local result
    if result="$(run "$@")"; then
      names+=("$1")
      lines+=("$result")
    else
      names+=("$1: failed")
      lines+=("0 0 0")
    fi
  }
  add "vips sharpen" "$work/vips.png" vips sharpen "$image" "$work/vips.png"
  add "filterhost + plug-in (defaults, radius 2)" "$work/fh.png" "$host" "$image" "$work/fh.png"
  add "filterhost + plug-in, radius 10" "$work/fh10.png" "$host" --radius 10 "$image" "$work/fh10.png"
  if [ -f "$probe" ]; then
    add "filterhost + probe (host and PNG only)" "$work/probe.png" "$host" --plugin "$probe" "$image" "$work/probe.png"
  fi
  add "ImageMagick convert -unsharp 0x2" "$work/im.png" "$convert" "$image" -unsharp 0x2 "$work/im.png"

  vips_time="${lines[0]%% *}"
  echo
  echo "${layout} ${size} (${mpixels} Mpixel, ${decoded} MiB decoded), PNG in and out, best of ${repeats}:"
  printf "%-44s %8s %9s %6s %9s %10s\n" "program" "seconds" "vs vips" "cores" "peak MiB" "x decoded"
  for i in "${!names[@]}"; do
    read -r t cores mib <<<"${lines[$i]}"
    awk -v n="${names[$i]}" -v t="$t" -v v="$vips_time" -v c="$cores" -v m="$mib" -v d="$decoded" \
      'BEGIN { printf "%-44s %8.2f %9.2f %6.1f %9.1f %10.2f\n", n, t, (v > 0 ? t / v : 0), c, m, (d > 0 ? m / d : 0) }'
  done
  echo
done
echo "Outputs are in $work."
