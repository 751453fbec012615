#!/usr/bin/env python3
"""Writes the bundled examples: a setup with a frame and the word PELMORA in a
5x7 font, and a grey-level picture (a dial beside the word) to convert."""
import math
import os
import struct

FONT = {
    "P": ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
    "L": ["1....", "1....", "1....", "1....", "1....", "1....", "11111"],
    "M": ["1...1", "11.11", "1.1.1", "1.1.1", "1...1", "1...1", "1...1"],
    "O": [".111.", "1...1", "1...1", "1...1", "1...1", "1...1", ".111."],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "A": [".111.", "1...1", "1...1", "11111", "1...1", "1...1", "1...1"],
}


def picture(width, height, word, scale):
    on = set()
    for x in range(width):
        on.add((x, 0)); on.add((x, height - 1))
    for y in range(height):
        on.add((0, y)); on.add((width - 1, y))
    text_w = len(word) * 6 * scale - scale
    left, top = (width - text_w) // 2, (height - 7 * scale) // 2
    for i, ch in enumerate(word):
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            on.add((left + (i * 6 + col) * scale + dx, top + row * scale + dy))
    return on


def packed(width, height, on):
    out = bytearray()
    for band in range(height // 8):
        for x in range(width):
            byte = 0
            for j in range(8):
                if (x, band * 8 + j) in on:
                    byte |= 1 << j
            out.append(byte)
    return bytes(out)


def dial_picture(width, height):
    """Grey levels 0-255: a shaded dial with ticks and a needle, then the word."""
    grey = [[255] * width for _ in range(height)]
    cx, cy, r = height // 2, height // 2, height // 2 - 6
    for y in range(height):
        for x in range(width):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                grey[y][x] = int(150 + 100 * (y / height))  # shaded face
            if r - 3 <= d <= r:
                grey[y][x] = 0  # rim
    for i in range(7):  # ticks over 270 degrees
        a = math.radians(225 - i * 45)
        for t in range(r - 16, r - 3):
            for w in range(-2, 3):
                grey[int(cy - t * math.sin(a) + w * math.cos(a))][int(cx + t * math.cos(a) + w * math.sin(a))] = 0
    a = math.radians(60)
    for t in range(-6, r - 20):  # the needle
        for w in range(-3, 4):
            grey[int(cy - t * math.sin(a) + w * math.cos(a))][int(cx + t * math.cos(a) + w * math.sin(a))] = 0
    for (x, y) in picture(width - height + 8, height, "PELMORA", 3):
        if 0 < x < width - height + 7 and 0 < y < height - 1:  # the word, not its frame
            grey[y][x + height - 8] = 0
    for x in range(height + 4, width - 8):  # a grey underline to show the dithering
        for y in range(height - 24, height - 16):
            grey[y][x] = 96 + (x * 128) // width
    return grey


def write_bmp(path, grey):
    """An uncompressed 24-bit BMP, bottom-up, rows padded to 4 bytes."""
    height, width = len(grey), len(grey[0])
    row_size = (3 * width + 3) & ~3
    pixels = bytearray()
    for row in reversed(grey):
        line = bytearray()
        for g in row:
            line += bytes((g, g, g))
        pixels += line + bytes(row_size - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "welcome-picture.bmp"), dial_picture(256, 128))
    on = picture(128, 64, "PELMORA", 2)
    with open(os.path.join(here, "welcome-730.gsu"), "wb") as f:
        f.write(struct.pack("<iBi", 1, 1, 0) + packed(128, 64, on))


if __name__ == "__main__":
    main()
