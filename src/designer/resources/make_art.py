#!/usr/bin/env python3
"""Writes Tessolin's own pictures as SVG next to this script: the 32x32
tool-bar icons (import, save, clear, text and the drawing tools) and the
427x243 About picture.
Run it again after changing a shape; the SVG files are kept in the repo."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}</svg>\n')


def import_icon():
    # A picture with a mountain and sun, an arrow coming into it.
    return svg(32, 32, """
<rect x="9" y="7" width="21" height="20" rx="1" fill="#ffffff" stroke="#2a4d7a" stroke-width="1.5"/>
<polygon points="11,25 17,16 21,21 24,18 28,25" fill="#4b8b3b"/>
<circle cx="24" cy="12" r="2.5" fill="#f2b705"/>
<path d="M2 17 H10" stroke="#c0392b" stroke-width="3" stroke-linecap="round"/>
<polygon points="9,12 15,17 9,22" fill="#c0392b"/>
""")


def save_icon():
    # A floppy disk.
    return svg(32, 32, """
<path d="M4 4 H24 L28 8 V28 H4 Z" fill="#2f5d9a" stroke="#1b3558" stroke-width="1.5" stroke-linejoin="round"/>
<rect x="9" y="4.75" width="13" height="8" fill="#dfe6ee"/>
<rect x="18" y="6" width="3" height="5.5" fill="#2f5d9a"/>
<rect x="8" y="17" width="16" height="10" fill="#ffffff"/>
<path d="M10 20 H22 M10 23 H22" stroke="#9aa7b5" stroke-width="1"/>
""")


def clear_icon():
    # A pixel grid being wiped by an eraser.
    cells = "".join(
        f'<rect x="{3 + 5 * c}" y="{3 + 5 * r}" width="4" height="4" fill="#222"/>'
        for r in range(3) for c in range(3) if (r + c) % 2 == 0)
    return svg(32, 32, cells + """
<rect x="2" y="2" width="15" height="15" fill="none" stroke="#777" stroke-width="1"/>
<g transform="rotate(-35 20 21)">
<rect x="11" y="16" width="18" height="10" rx="2" fill="#e86a7a" stroke="#7a2d38" stroke-width="1.5"/>
<rect x="11" y="16" width="6" height="10" rx="1" fill="#f5f5f5" stroke="#7a2d38" stroke-width="1.5"/>
</g>
""")


def text_icon():
    # A capital A with a text cursor.
    return svg(32, 32, """
<path d="M4 27 L12.5 5 H15.5 L24 27 H20 L18 21.5 H10 L8 27 Z M11.2 18.2 H16.8 L14 10.5 Z"
      fill="#1b3558"/>
<path d="M27 6 V28 M24.5 6 H29.5 M24.5 28 H29.5" stroke="#c0392b" stroke-width="1.5"/>
""")


def pixel_cells(cells, colour="#1b3558"):
    # Cells of a 10 x 10 grid of 3-pixel squares from (1, 1): a tool's own shape in pixels.
    return "".join(f'<rect x="{1 + 3 * c}" y="{1 + 3 * r}" width="3" height="3" fill="{colour}"/>'
                   for c, r in cells)


def pencil_icon():
    # A pencil over a few set pixels.
    return svg(32, 32, pixel_cells([(1, 8), (2, 8), (3, 7)]) + """
<g transform="rotate(45 18 14)">
<rect x="8" y="10" width="20" height="8" fill="#f2b705" stroke="#6e520a" stroke-width="1.2"/>
<rect x="25" y="10" width="4" height="8" fill="#e86a7a" stroke="#7a2d38" stroke-width="1.2"/>
<polygon points="8,10 2,14 8,18" fill="#f3d9a4" stroke="#6e520a" stroke-width="1.2"/>
<polygon points="4,12.7 2,14 4,15.3" fill="#222"/>
</g>
""")


def line_icon():
    # A stepped line of pixels from corner to corner.
    cells = [(c, 9 - (c * 9 + 4) // 9) for c in range(10)]
    return svg(32, 32, pixel_cells([(c, min(9, max(0, r))) for c, r in cells]))


def rectangle_icon():
    cells = [(c, r) for c in range(1, 9) for r in range(2, 8) if c in (1, 8) or r in (2, 7)]
    return svg(32, 32, pixel_cells(cells))


def select_icon():
    # A dashed frame of pixels around a small filled block.
    frame = [(c, r) for c in range(0, 10) for r in range(1, 9)
             if (c in (0, 9) or r in (1, 8)) and (c + r) % 2 == 0]
    block = [(c, r) for c in range(3, 7) for r in range(4, 6)]
    return svg(32, 32, pixel_cells(frame) + pixel_cells(block, "#2f5d9a"))


def ellipse_icon():
    rows = ["...####...", ".##....##.", "#........#", "#........#", ".##....##.", "...####..."]
    cells = [(c, r + 2) for r, line in enumerate(rows) for c, ch in enumerate(line) if ch == "#"]
    return svg(32, 32, pixel_cells(cells))


def fill_icon():
    # A tipped paint can pouring into a region of pixels.
    cells = [(c, r) for c in range(1, 10) for r in range(7, 10) if not (r == 7 and c < 3)]
    return svg(32, 32, pixel_cells(cells, "#2f5d9a") + """
<g transform="rotate(-30 12 10)">
<path d="M5 5 H19 V17 Q19 19 17 19 H7 Q5 19 5 17 Z" fill="#dfe6ee" stroke="#1b3558" stroke-width="1.5"/>
<rect x="5" y="5" width="14" height="3" fill="#2f5d9a"/>
</g>
<path d="M22 9 Q26 12 25 20" stroke="#2f5d9a" stroke-width="2.5" fill="none" stroke-linecap="round"/>
""")


def about_picture():
    # A handheld gauge lit from the left on a dark background, with its small
    # screen showing a pixel pattern; the right part stays dark for the labels.
    pixels = []
    pattern = ["0111111111111110", "1000000000000001", "1011011101101101",
               "1010010001001001", "1011010001101101", "1000000000000001",
               "0111111111111110"]
    for r, line in enumerate(pattern):
        for c, bit in enumerate(line):
            if bit == "1":
                pixels.append(f'<rect x="{62 + 3.2 * c:.1f}" y="{70 + 3.2 * r:.1f}" width="2.8" height="2.8" fill="#1c2a14"/>')
    return svg(427, 243, """
<defs>
<radialGradient id="light" cx="80" cy="120" r="260" gradientUnits="userSpaceOnUse">
<stop offset="0" stop-color="#3a4350"/><stop offset="0.45" stop-color="#10141a"/><stop offset="1" stop-color="#000000"/>
</radialGradient>
<linearGradient id="body" x1="0" y1="0" x2="1" y2="0">
<stop offset="0" stop-color="#f1c232"/><stop offset="0.6" stop-color="#c99712"/><stop offset="1" stop-color="#6e520a"/>
</linearGradient>
<linearGradient id="lcd" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="#b7c99a"/><stop offset="1" stop-color="#94a878"/>
</linearGradient>
</defs>
<rect width="427" height="243" fill="url(#light)"/>
<g transform="rotate(-8 100 130)">
<rect x="40" y="30" width="110" height="200" rx="18" fill="url(#body)" stroke="#3d2e05" stroke-width="2"/>
<rect x="52" y="58" width="72" height="44" rx="3" fill="#22262b"/>
<rect x="57" y="63" width="62" height="34" fill="url(#lcd)"/>
""" + "\n".join(pixels) + """
<circle cx="65" cy="128" r="8" fill="#2b2b2b"/><circle cx="95" cy="128" r="8" fill="#2b2b2b"/>
<circle cx="125" cy="128" r="8" fill="#2b2b2b"/>
<rect x="56" y="150" width="80" height="14" rx="7" fill="#8a1d1d"/>
<rect x="78" y="12" width="16" height="22" rx="3" fill="#3b3b3b"/>
<path d="M86 12 C86 -10 150 -10 160 -40" stroke="#222" stroke-width="5" fill="none"/>
</g>
<rect x="0" y="0" width="427" height="243" fill="none" stroke="#000" stroke-width="2"/>
""")


def main():
    outputs = {
        "import.svg": import_icon(), "save.svg": save_icon(), "clear.svg": clear_icon(),
        "text.svg": text_icon(), "about.svg": about_picture(),
        "pencil.svg": pencil_icon(), "line.svg": line_icon(), "rectangle.svg": rectangle_icon(),
        "ellipse.svg": ellipse_icon(), "fill.svg": fill_icon(), "select.svg": select_icon(),
    }
    for name, text in outputs.items():
        with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
