#!/usr/bin/env python3
"""Writes the bundled example setup: a frame and the word PELMORA in a 5x7 font."""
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    on = picture(128, 64, "PELMORA", 2)
    with open(os.path.join(here, "welcome-730.gsu"), "wb") as f:
        f.write(struct.pack("<iBi", 1, 1, 0) + packed(128, 64, on))


if __name__ == "__main__":
    main()
