#!/usr/bin/env python3
"""Writes the two pointer shape files of the sample folder.

A shape file is 66 bytes: hot spot x, hot spot y, then two 16 x 16 one-bit
images of 16 rows of 2 bytes, top row first, leftmost pixel in the high bit:
the AND mask (1 = the screen shows through) and the XOR image (1 = the pixel
is flipped). Outline pixels are black (mask 0, image 0), fill pixels white
(mask 0, image 1).

Larrow.CUR is the pointer with no button held, tip at the top left;
Rarrow.CUR, shown while the left button is held, is its mirror image with the
tip at the top right.

Usage: tools/make_cursors.py [FOLDER]   (default: templates/ beside tools/)
"""
import pathlib
import sys

# "#" outline, "." fill, " " transparent; tip at the top left.
ARROW = [
    "#               ",
    "##              ",
    "#.#             ",
    "#..#            ",
    "#...#           ",
    "#....#          ",
    "#.....#         ",
    "#......#        ",
    "#.......#       ",
    "#........#      ",
    "#.....#####     ",
    "#..#..#         ",
    "#.# #..#        ",
    "##  #..#        ",
    "     #..#       ",
    "     ####       ",
]


def shape_file(rows, hot_x, hot_y):
    mask = bytearray()
    image = bytearray()
    for row in rows:
        m = x = 0
        for col, ch in enumerate(row):
            bit = 1 << (15 - col)
            if ch == " ":
                m |= bit
            elif ch == ".":
                x |= bit
        mask += m.to_bytes(2, "big")
        image += x.to_bytes(2, "big")
    data = bytes([hot_x, hot_y]) + bytes(mask) + bytes(image)
    assert len(data) == 66
    return data


def main():
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else \
        pathlib.Path(__file__).resolve().parent.parent / "templates"
    left = ARROW
    right = [row[::-1] for row in ARROW]
    (folder / "Larrow.CUR").write_bytes(shape_file(left, 0, 0))
    (folder / "Rarrow.CUR").write_bytes(shape_file(right, 15, 0))


if __name__ == "__main__":
    main()
