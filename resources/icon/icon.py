#!/usr/bin/python3
"""Draws the Zavir2 program icon on a 32 x 32 pixel grid, and its small
theme sizes pixel by pixel.

The word "zavir" in black blocky lower-case letters runs along the top;
a large green "2" stands at the lower right; the rest is transparent.

The theme's 16, 24 and 48 pixel icons are drawn on their own grids, with
letters made for each size rather than the 32 x 32 picture scaled (which
blurs the word into grey at 16 and 24). They keep on any panel: the black
letters have a white halo, the green "2" a black outline. At 16 pixels
there is room for "z" and "2" only.

Writes, next to this script:
  zavir2.svg     the same pixels as squares of a 32 x 32 viewBox, the
                 source for the larger sizes (see make-icons.sh);
  zavir2-32.png  the 32 x 32 picture as a 16-colour (4-bit palette) PNG;
  hicolor/NxN/zavir2.png for N = 16, 24, 48, in the same format.

Uses only the Python standard library.
"""

import os
import struct
import zlib

# One character per pixel: "." transparent, "k" black, "g" green.
GRID = """
................................
......................kk........
......................kk........
................................
.kkkkkk.kkkkk..kk..kk.kk.kk.kkk.
.kkkkkk.kkkkkk.kk..kk.kk.kkkkkk.
....kk......kk.kk..kk.kk.kkk....
...kk...kkkkkk.kk..kk.kk.kk.....
..kk...kk...kk..kkkk..kk.kk.....
.kkkkkkkkkkkkk..kkkk..kk.kk.....
.kkkkkk.kkkkkk...kk...kk.kk.....
................................
................................
.....................gggggg.....
...................gggggggggg...
..................gggggggggggg..
.................ggggg....ggggg.
................gggg........gggg
................gggg........gggg
............................gggg
...........................ggggg
..........................ggggg.
.........................ggggg..
.......................gggggg...
.....................gggggg.....
....................ggggg.......
...................ggggg........
..................ggggg.........
.................gggg...........
................gggggggggggggggg
................gggggggggggggggg
................gggggggggggggggg
"""

COLOURS = {"k": (0x00, 0x00, 0x00), "g": (0x00, 0xFF, 0x00), "w": (0xFF, 0xFF, 0xFF)}
SIZE = 32

# The small sizes' letters, "#" drawn: lower case on a common baseline, the
# dot of the "i" above the others.
GLYPHS = {
    24: {
        "z": ["...", "...", "###", "..#", ".#.", "#..", "###"],
        "a": ["...", "...", "##.", "..#", ".##", "#.#", ".##"],
        "v": ["...", "...", "#.#", "#.#", "#.#", ".#.", ".#."],
        "i": ["#", ".", "#", "#", "#", "#", "#"],
        "r": ["...", "...", "#.#", "##.", "#..", "#..", "#.."],
        "2": ["..######..",
              ".########.",
              "###....###",
              "##......##",
              "........##",
              ".......###",
              ".....####.",
              "...####...",
              ".####.....",
              "###.......",
              "##........",
              "##########",
              "##########"],
    },
    16: {
        "z": ["####", "..#.", ".#..", "####"],
        "2": [".######.",
              "########",
              "##....##",
              ".....###",
              "...####.",
              ".####...",
              "###.....",
              "########",
              "########"],
    },
    48: {
        "z": ["........", "........", "........",
              "########",
              "########",
              ".....##.",
              "....##..",
              "...##...",
              "..##....",
              ".##.....",
              "########",
              "########"],
        "a": ["........", "........", "........",
              ".######.",
              "########",
              "......##",
              ".#######",
              "########",
              "##....##",
              "##....##",
              "########",
              ".#######"],
        "v": ["........", "........", "........",
              "##....##",
              "##....##",
              "##....##",
              "##....##",
              ".##..##.",
              ".##..##.",
              "..####..",
              "..####..",
              "...##..."],
        "i": ["##", "##", "..", "##", "##", "##", "##", "##", "##", "##", "##", "##"],
        "r": [".......", ".......", ".......",
              "##.####",
              "#######",
              "###....",
              "##.....",
              "##.....",
              "##.....",
              "##.....",
              "##.....",
              "##....."],
    },
}

# Where each size puts its word (left, top, letters, gap between letters),
# its "2" (left, top) and the width of the "2"'s outline.
LAYOUTS = {
    16: {"word": (1, 1, "z", 1), "two": (7, 6), "outline": 1},
    24: {"word": (1, 1, "zavir", 1), "two": (13, 10), "outline": 1},
    48: {"word": (3, 2, "zavir", 2), "two": (21, 17), "outline": 2},
}


def load_grid():
    rows = GRID.strip("\n").split("\n")
    if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
        raise SystemExit("icon.py: the grid must be 32 x 32")
    if set("".join(rows)) - set(COLOURS) - {"."}:
        raise SystemExit("icon.py: unknown colour letter in the grid")
    return rows


def rectangles(rows, colour):
    """Covers the pixels of one colour with few rectangles: each run of a
    row is stretched down over the following rows with the same run."""
    used = set()
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < SIZE:
            if row[x] != colour or (x, y) in used:
                x += 1
                continue
            x1 = x
            while x1 < SIZE and row[x1] == colour and (x1, y) not in used:
                x1 += 1
            y1 = y + 1
            while y1 < SIZE and all(rows[y1][i] == colour and (i, y1) not in used
                                    for i in range(x, x1)):
                y1 += 1
            for yy in range(y, y1):
                for xx in range(x, x1):
                    used.add((xx, yy))
            rects.append((x, y, x1 - x, y1 - y))
            x = x1
    return rects


def svg(rows):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Zavir2 icon: "zavir" in black along the top, a green "2" at the',
           '     lower right, on a transparent 32 x 32 grid.  Generated by icon.py. -->',
           '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">']
    for letter, name in (("k", "zavir"), ("g", "two")):
        r, g, b = COLOURS[letter]
        d = "".join(f"M{x} {y}h{w}v{h}h-{w}z" for x, y, w, h in rectangles(rows, letter))
        out.append(f'  <path id="{name}" fill="#{r:02x}{g:02x}{b:02x}" d="{d}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def two_for_48(rows):
    """The 32 x 32 picture's "2" (16 x 19 pixels at its lower right) taken
    up to 24 x 28: each pixel becomes one or two, alternately."""
    source = [row[16:] for row in rows[13:]]
    return ["".join("#" if source[y * 19 // 28][x * 16 // 24] == "g" else "."
                    for x in range(24)) for y in range(28)]


def small(size, rows32):
    """The icon at a small size, drawn from its own letters and layout."""
    glyphs = dict(GLYPHS[size])
    if "2" not in glyphs:
        glyphs["2"] = two_for_48(rows32)
    layout = LAYOUTS[size]
    grid = [["."] * size for _ in range(size)]

    def stamp(glyph, left, top, colour):
        for y, line in enumerate(glyph):
            for x, c in enumerate(line):
                if c == "#":
                    grid[top + y][left + x] = colour

    left, top, word, gap = layout["word"]
    for letter in word:
        stamp(glyphs[letter], left, top, "k")
        left += len(glyphs[letter][0]) + gap
    stamp(glyphs["2"], *layout["two"], "g")

    def surround(colour, around, reach):
        near = set()
        for y in range(size):
            for x in range(size):
                if grid[y][x] == around:
                    near.update((x + dx, y + dy) for dx in range(-reach, reach + 1)
                                for dy in range(-reach, reach + 1))
        for x, y in near:
            if 0 <= x < size and 0 <= y < size and grid[y][x] == ".":
                grid[y][x] = colour

    # The outline of the "2" is black too, but gets no halo of its own: it is
    # marked "o" until the letters have theirs.
    surround("o", "g", layout["outline"])
    surround("w", "k", 1)
    return ["".join(row).replace("o", "k") for row in grid]


def png(rows):
    """A 4-bit palette PNG: entry 0 transparent, then the colours used."""
    size = len(rows)
    used = set("".join(rows))
    letters = ["."] + [c for c in COLOURS if c in used]
    palette = [(0, 0, 0)] + [COLOURS[c] for c in letters[1:]]
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        idx = [letters.index(c) for c in row]
        raw.extend((idx[i] << 4) | idx[i + 1] for i in range(0, size, 2))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data)))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + chunk(b"tRNS", b"\x00")
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = load_grid()
    with open(os.path.join(here, "zavir2.svg"), "w", encoding="utf-8") as f:
        f.write(svg(rows))
    with open(os.path.join(here, "zavir2-32.png"), "wb") as f:
        f.write(png(rows))
    for size in sorted(LAYOUTS):
        folder = os.path.join(here, "hicolor", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "zavir2.png"), "wb") as f:
            f.write(png(small(size, rows)))


if __name__ == "__main__":
    main()
