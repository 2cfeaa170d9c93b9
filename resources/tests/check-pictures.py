#!/usr/bin/python3
"""Checks the window's pictures as committed: each a baseline JPEG of its size.

Usage: check-pictures.py PICTURE_DIR

The window shows bottle.jpg at 213 x 198 and, on a screen twice as dense,
bottle@2x.jpg at 426 x 396. Both must be baseline JPEG (a single SOF0 frame),
which every decoder reads, not progressive or any other kind. Exits 0 when all
hold, 1 with a line for each that does not.
"""
import os
import struct
import sys

PICTURES = {"bottle.jpg": (213, 198), "bottle@2x.jpg": (426, 396)}

# Start-of-frame markers other than SOF0: extended, progressive, lossless,
# arithmetic-coded. (0xC4, 0xC8 and 0xCC are tables, not frames.)
OTHER_FRAMES = {0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF}


def frames(data):
    """The (marker, width, height) of each frame header before the first scan."""
    if not data.startswith(b"\xff\xd8"):
        raise ValueError("does not start with a JPEG start-of-image marker")
    found = []
    at = 2
    while True:
        if at + 4 > len(data) or data[at] != 0xFF:
            raise ValueError(f"no marker at byte {at}")
        marker = data[at + 1]
        if marker == 0xFF:  # fill byte
            at += 1
            continue
        (length,) = struct.unpack(">H", data[at + 2:at + 4])
        if marker == 0xC0 or marker in OTHER_FRAMES:
            height, width = struct.unpack(">HH", data[at + 5:at + 9])
            found.append((marker, width, height))
        if marker == 0xDA:  # start of scan: the headers are over
            return found
        at += 2 + length


def problems(path, size):
    with open(path, "rb") as file:
        data = file.read()
    try:
        found = frames(data)
    except ValueError as error:
        return [f"{path}: {error}"]
    if [marker for marker, _, _ in found] != [0xC0]:
        kinds = ", ".join(f"SOF{marker - 0xC0}" for marker, _, _ in found) or "none"
        return [f"{path}: frames {kinds}, not one baseline (SOF0) frame"]
    _, width, height = found[0]
    if (width, height) != size:
        return [f"{path}: {width} x {height}, not {size[0]} x {size[1]}"]
    return []


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failures = []
    for name, size in PICTURES.items():
        failures += problems(os.path.join(sys.argv[1], name), size)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
