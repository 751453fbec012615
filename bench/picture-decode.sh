#!/usr/bin/env bash
# picture-decode.sh [PELMORA_CLI] [RUNS]
# Side by side on this machine: pelmora-cli converting large pictures to a
# 128x64 setup against vipsthumbnail and ImageMagick making a 128x64
# picture of the same, as ratios of median CPU time (user + system), and
# pelmora-cli's peak memory (maximum resident set) against its targets.
# Targets: 12- and 24-MP JPEG <= 0.8x vipsthumbnail; 4000x4000 PNG <= 0.5x
# ImageMagick and <= 1.0x vipsthumbnail; peak memory <= 50 MB for a 24-MP
# baseline JPEG and <= 300 MB for a baseline JPEG, a non-interlaced PNG
# and BMPs of each kind read row by row (24-bit, 8-bit with a palette,
# RLE8, 16-bit, 32-bit bit fields with alpha) at the pixel limit
# (16384x16384; the 32-bit one a row short, as a whole one would pass the
# 1 GiB file limit). The PNGs (8 and 16 bits a channel) are also set
# against a plain inflate of the same file's image data (zlib, its Adler
# check included, streamed in pieces as a decoder does): target
# <= 1.1x. Needs imagemagick, libvips-tools and python3.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CLI="${1:-$ROOT/build/bin/pelmora-cli}"
RUNS="${2:-11}"
MAGICK="$(command -v convert-im6.q16 || command -v convert)"
VIPS="$(command -v vipsthumbnail)"
VIPS_TOOL="$(command -v vips)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

make_pictures() {
    "$MAGICK" -size 4000x3000 plasma:fractal -seed 7 -quality 90 "$WORK/photo-12mp.jpg"
    "$MAGICK" -size 6000x4000 plasma:fractal -seed 7 -quality 90 "$WORK/photo-24mp.jpg"
    # Grain as a camera leaves it: far more entropy-coded data to check.
    "$MAGICK" -size 4000x3000 plasma:fractal -seed 9 -attenuate 1.5 +noise Gaussian -quality 92 \
        "$WORK/grainy-12mp.jpg"
    "$MAGICK" -size 4000x4000 plasma:fractal -seed 7 png24:"$WORK/plane-4000.png"
    "$MAGICK" -size 4000x4000 plasma:fractal -seed 7 -depth 16 png48:"$WORK/plane-4000-16.png"
    # At the pixel limit, past what ImageMagick's policy lets it make: flat
    # pictures from vips, quick to make and small on disk, and a BMP by hand.
    "$VIPS_TOOL" black "$WORK/limit.jpg[Q=80]" 16384 16384 --bands 3
    "$VIPS_TOOL" black "$WORK/limit8.v" 16384 16384 --bands 3
    "$VIPS_TOOL" cast "$WORK/limit8.v" "$WORK/limit16.png[compression=1]" ushort
    rm -f "$WORK/limit8.v"
    python3 - "$WORK" <<'PY'
import struct, sys
work, side = sys.argv[1], 16384

def bmp(name, width, height, bits, compression, rows, colours=0, masks=None):
    """rows yields each stored row's bytes; masks (r, g, b, a) make a 124-byte header."""
    info = 124 if masks else 40
    palette = b''.join(struct.pack('<BBBB', i, 255 - i, (i * 7) & 255, 0) for i in range(colours))
    offset = 14 + info + len(palette)
    with open(f'{work}/{name}', 'wb') as out:
        out.write(b'\0' * offset)
        size = sum(out.write(row) for row in rows)
        header = struct.pack('<IiiHHIIiiII', info, width, height, 1, bits, compression, size, 2835, 2835,
                             colours, 0)
        if masks:
            header += struct.pack('<IIII', *masks) + b'BGRs' + bytes(36 + 12 + 16)
        out.seek(0)
        out.write(b'BM' + struct.pack('<IHHI', offset + size, 0, 0, offset) + header + palette)

bmp('limit.bmp', side, side, 24, 0, (bytes(side * 3) for _ in range(side)))
# Rows that differ, so that a wrong row would show.
pattern = bytes(range(256)) * (side // 64 + 1)
bmp('limit8.bmp', side, side, 8, 0, (pattern[y % 256:y % 256 + side] for y in range(side)), colours=256)
def rle8_row(y):
    runs = b''.join(bytes((255, (y + k) & 255)) for k in range(side // 255))
    return runs + bytes((side % 255, y & 255)) + (b'\0\1' if y == side - 1 else b'\0\0')
bmp('limit-rle8.bmp', side, side, 8, 1, (rle8_row(y) for y in range(side)), colours=256)
bmp('limit16.bmp', side, side, 16, 0, (pattern[y % 256:y % 256 + side * 2] for y in range(side)))
bmp('limit32a.bmp', side, side - 1, 32, 3, (pattern[y % 256:y % 256 + side * 4] for y in range(side - 1)),
    masks=(0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000))
PY
}

# runs "$@" once; prints "cpu_seconds peak_kb" (user + system of the
# program and what it waited for, to the microsecond: GNU time's 10 ms
# steps are a seventh of a 70 ms convert); a failed run stops the benchmark
measure() {
    python3 - "$WORK/err" "$@" <<'PY' || { echo "failed: $* ($(head -1 "$WORK/err"))" >&2; exit 1; }
import os, subprocess, sys
with open(sys.argv[1], 'wb') as err:
    child = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=err)
    _, status, usage = os.wait4(child.pid, 0)
if os.waitstatus_to_exitcode(status) != 0:
    sys.exit(1)
print('%.4f %d' % (usage.ru_utime + usage.ru_stime, usage.ru_maxrss))
PY
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

ours() { measure "$CLI" convert "$WORK/$1" -o "$WORK/out.gsu" --quiet; }
vips() { measure "$VIPS" "$WORK/$1" -s 128x64 -o "$WORK/thumb.png"; }
magick() { measure "$MAGICK" "$WORK/$1" -resize 128x64 -dither FloydSteinberg -monochrome "$WORK/out.bmp"; }

# compare PICTURE TOOL...: median CPU of ours and of each other tool, the
# runs taken in turn so that a drift of the machine meets them alike
compare() {
    local picture=$1; shift
    local o t
    : >"$WORK/ours.times"
    for tool in "$@"; do : >"$WORK/$tool.times"; done
    for ((i = 0; i < RUNS; i++)); do
        ours "$picture" | cut -d' ' -f1 >>"$WORK/ours.times"
        for tool in "$@"; do "$tool" "$picture" | cut -d' ' -f1 >>"$WORK/$tool.times"; done
    done
    o=$(median <"$WORK/ours.times")
    for tool in "$@"; do
        t=$(median <"$WORK/$tool.times")
        printf '%-16s ours %7.4f s  %-12s %7.4f s  ratio %.2f  (median CPU of %d)\n' \
            "$picture" "$o" "$tool" "$t" "$(awk -v a="$o" -v b="$t" 'BEGIN {print a / b}')" "$RUNS"
    done
}

# against_inflate PICTURE: median CPU of ours against the median CPU of
# inflating the PNG's joined IDAT data alone, in this process
against_inflate() {
    local o z
    : >"$WORK/ours.times"
    for ((i = 0; i < RUNS; i++)); do ours "$1" | cut -d' ' -f1 >>"$WORK/ours.times"; done
    o=$(median <"$WORK/ours.times")
    z=$(python3 - "$WORK/$1" "$RUNS" <<'PY'
import struct, sys, time, zlib
data = open(sys.argv[1], 'rb').read()
at, parts = 8, []
while at + 8 <= len(data):
    length, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind == b'IDAT':
        parts.append(data[at + 8:at + 8 + length])
    at += 12 + length
idat = b''.join(parts)
times = []
for _ in range(int(sys.argv[2])):
    start = time.process_time()
    inflate, view = zlib.decompressobj(), memoryview(idat)
    # 64 KiB in, at most 1 MiB out at a time: no piece is copied twice.
    for at in range(0, len(idat), 1 << 16):
        left = view[at:at + (1 << 16)]
        while left:
            inflate.decompress(left, 1 << 20)
            left = inflate.unconsumed_tail
    inflate.flush()
    if not inflate.eof:
        sys.exit('the image data does not end')
    times.append(time.process_time() - start)
times.sort()
print('%.4f' % times[len(times) // 2])
PY
)
    printf '%-16s ours %7.4f s  inflate      %7.4f s  ratio %.2f  (target 1.10, median CPU of %d)\n' \
        "$1" "$o" "$z" "$(awk -v a="$o" -v b="$z" 'BEGIN {print a / b}')" "$RUNS"
}

peak() { # PICTURE LIMIT_MB
    local kb
    kb=$(ours "$1" | cut -d' ' -f2)
    printf '%-16s peak %6.1f MB  (target %d MB)\n' "$1" "$(awk -v k="$kb" 'BEGIN {print k / 1024}')" "$2"
}

make_pictures
compare photo-12mp.jpg vips
compare photo-24mp.jpg vips
compare grainy-12mp.jpg vips
compare plane-4000.png magick vips
against_inflate plane-4000.png
against_inflate plane-4000-16.png
peak photo-24mp.jpg 50
peak limit.jpg 300
peak limit16.png 300
peak limit.bmp 300
peak limit8.bmp 300
peak limit-rle8.bmp 300
peak limit16.bmp 300
peak limit32a.bmp 300
