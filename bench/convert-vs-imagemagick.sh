#!/usr/bin/env bash
# convert-vs-imagemagick.sh [PELMORA_CLI] [RUNS]
# Converts a 4000x3000 JPEG and a 4000x3000 24-bit BMP to a 128x64 setup
# with pelmora-cli, and the same pictures with ImageMagick, and prints the
# median wall time of each and the ratio ours/theirs (target: at most 0.5).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CLI="${1:-$ROOT/build/bin/pelmora-cli}"
RUNS="${2:-7}"
# Debian's binary itself, not a wrapper that may stand in front of it.
MAGICK="$(command -v convert-im6.q16 || command -v convert)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$MAGICK" -size 4000x3000 gradient:navy-orange -swirl 200 -quality 90 "$WORK/photo.jpg"
"$MAGICK" "$WORK/photo.jpg" -type TrueColor BMP3:"$WORK/photo.bmp"

seconds() { # command... -> elapsed seconds of one run; a failed run stops the benchmark
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>"$WORK/err" || { echo "failed: $* ($(head -1 "$WORK/err"))" >&2; exit 1; }
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN {print b - a}'
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

for picture in photo.jpg photo.bmp; do
    ours=(); theirs=()
    for ((i = 0; i < RUNS; i++)); do
        rm -f "$WORK/out.gsu"
        ours+=("$(seconds "$CLI" convert "$WORK/$picture" -o "$WORK/out.gsu" --quiet)")
        [ -s "$WORK/out.gsu" ] || { echo "pelmora-cli wrote no setup" >&2; exit 1; }
        theirs+=("$(seconds "$MAGICK" "$WORK/$picture" -resize 128x64 -dither FloydSteinberg -monochrome "$WORK/out.bmp")")
    done
    o=$(printf '%s\n' "${ours[@]}" | median); t=$(printf '%s\n' "${theirs[@]}" | median)
    printf '%-10s ours %.3f s  ImageMagick %.3f s  ratio %.2f  (median of %d)\n' \
        "$picture" "$o" "$t" "$(awk -v a="$o" -v b="$t" 'BEGIN {print a / b}')" "$RUNS"
done
