#!/usr/bin/env bash
# Times the photo processor against vipsthumbnail and ImageMagick doing the same job on the same
# photos: a 12-megapixel JPEG as a phone takes it (Display P3 profile, stored sideways with an
# orientation tag, GPS and dates) and the same photo as HEIC. Every tool must turn it upright, fit
# it in 2048 x 2048, convert it to sRGB, strip all metadata and write a baseline JPEG at quality 82.
# Whole processes are timed with hyperfine (start-up included for all three). "ours" is the whole
# path: a composer process (photo_bench --process) that starts the sandboxed tolvane-photo-worker,
# hands it the photo and takes back the JPEG and the bitmap. Peak memory is the larger of the two
# processes' maximum resident sets. The timings of Google Benchmark within one composer process
# follow, with what the worker's start-up and a round trip cost on their own.
#
#   bench/photo_bench.sh [build-dir]      (default: build/release, built here if needed)
# RUNS=15 and WARMUP=3 set hyperfine's counts.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-15}
warmup=${WARMUP:-3}

for t in hyperfine vipsthumbnail vips convert exiftool; do
  command -v "$t" >/dev/null || { echo "photo_bench: $t is missing (scripts/bootstrap-test installs it)" >&2; exit 1; }
done
if [[ $build == build/release && ! -d $build ]]; then cmake --preset release >/dev/null; fi
cmake --build "$build" -j "${JOBS:-4}" --target photo_bench tolvane-photo-worker >/dev/null
bench=$build/bench/photo_bench
export TOLVANE_PHOTO_WORKER=$(realpath "$build")/src/tolvane-photo-worker

work=$(mktemp -d "${TMPDIR:-/tmp}/photo-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== fixtures in $work"
# Colour profiles, taken from libvips' built-in ones.
convert -size 8x8 xc:"rgb(100,120,140)" -type TrueColor "PNG24:$work/tiny.png"
vips icc_transform "$work/tiny.png" "$work/tiny-p3.png" p3
vips icc_transform "$work/tiny.png" "$work/tiny-srgb.png" srgb
exiftool -q -b -icc_profile "$work/tiny-p3.png" >"$work/p3.icc"
exiftool -q -b -icc_profile "$work/tiny-srgb.png" >"$work/srgb.icc"
# A photo-like 4032 x 3024 picture with sensor grain, tagged Display P3, orientation 6 (portrait
# held sideways), GPS and dates.
convert -seed 7 -size 4032x3024 plasma:fractal -attenuate 0.15 +noise Gaussian -quality 90 "$work/photo.jpg"
exiftool -q -overwrite_original "-icc_profile<=$work/p3.icc" -Orientation#=6 \
  "-DateTimeOriginal=2024:06:01 12:00:00" -GPSLatitude=35.6586 -GPSLatitudeRef=N \
  -GPSLongitude=139.7454 -GPSLongitudeRef=E "$work/photo.jpg"
# The HEIC as a phone writes it: upright pixels (HEIC turns by its own transform boxes), P3.
vips autorot "$work/photo.jpg" "$work/upright.v"
vips copy "$work/upright.v" "$work/photo.heic[Q=50]"
rm -f "$work/upright.v"
for f in photo.jpg photo.heic; do
  printf '   %-10s %s, %s bytes\n' "$f" "$(vipsheader "$work/$f" | cut -d' ' -f2-)" "$(stat -c %s "$work/$f")"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mean_of() { awk -F, -v name="$2" '$1 == name { print $2 }' "$1"; }

summary=()
for f in photo.jpg photo.heic; do
  in=$work/$f
  ours=("$bench" --process "$in" "$work/ours.jpg")
  vipst=(vipsthumbnail "$in" --size 2048x2048 --export-profile srgb -o "$work/vips.jpg[Q=82,strip]")
  magick=(convert "$in" -auto-orient -resize '2048x2048>' -profile "$work/srgb.icc" -strip -interlace none \
    -quality 82 "$work/magick.jpg")

  echo
  echo "== $f"
  hyperfine -N --style basic --warmup "$warmup" --runs "$runs" --export-csv "$work/times.csv" \
    -n ours "${ours[*]}" -n vipsthumbnail "${vipst[*]}" -n convert "${magick[*]}"
  for o in ours vips magick; do
    printf '   %-7s output %s\n' "$o" "$(vipsheader "$work/$o.jpg" | cut -d' ' -f2-)"
  done

  peak() {
    local best=0 kib
    for _ in 1 2 3; do
      kib=$("$bench" --peak-rss "$@" | tail -n1)
      ((kib > best)) && best=$kib
    done
    echo "$best"
  }
  rss_ours=$(peak "${ours[@]}")
  rss_vips=$(peak "${vipst[@]}")
  rss_magick=$(peak "${magick[@]}")
  printf '   peak memory: ours %d MiB, vipsthumbnail %d MiB, convert %d MiB\n' \
    $((rss_ours / 1024)) $((rss_vips / 1024)) $((rss_magick / 1024))

  t_ours=$(mean_of "$work/times.csv" ours)
  t_vips=$(mean_of "$work/times.csv" vipsthumbnail)
  t_magick=$(mean_of "$work/times.csv" convert)
  summary+=("$(printf '%-10s ours (composer + worker) %6.1f ms | ours/vipsthumbnail %s (goal <= 1.15) | convert/ours %s (goal >= 1.5) | peak %d MiB (goal < 150)' \
    "$f" "$(awk -v t="$t_ours" 'BEGIN { print t * 1000 }')" "$(ratio "$t_ours" "$t_vips")" \
    "$(ratio "$t_magick" "$t_ours")" $((rss_ours / 1024)))")
done

echo
echo "== within one composer process, through the worker (Google Benchmark)"
TOLVANE_BENCH_JPEG=$work/photo.jpg TOLVANE_BENCH_HEIC=$work/photo.heic "$bench" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true

echo
echo "== summary ($(nproc) cores)"
printf '%s\n' "${summary[@]}"
