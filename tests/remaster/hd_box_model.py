#!/usr/bin/env python3
"""A model of the HD dialog frames' nine-slice rows and of the panel a text window asks for.

    hd_box_model.py slices:CASES
    hd_box_model.py panels:W0,W1,H0,H1

slices: CASES is a comma-separated list of groups of 11 numbers (box area x, y, w, h, corner, HD corner,
screen x, y, w, h, row); for each prints the piece count and, for three pieces, the picture area (x, y, w,
h) and screen corners (x0, y0, x1, y1) of each (zeros past the count).
panels: for every window width W0..W1 and height H0..H1 (width outer), prints the kind (0 narrow, 1 wide,
2 exlarge) and the line count.
"""

import sys


def slices(ax, ay, aw, ah, corner, hd_corner, x, y, w, h, row):
    c = min(w // 2, h // 2, corner)
    hc = c * hd_corner // corner if corner > 0 else 0
    screen = [y, y + c, y + h - c, y + h]
    picture = [ay, ay + hc, ay + ah - hc, ay + ah]
    top, bottom = screen[row], screen[row + 1]
    if top >= bottom:
        return []
    v, rows = picture[row], picture[row + 1] - picture[row]
    pieces = []
    if c > 0:
        pieces.append((ax, v, hc, rows, x, top, x + c, bottom))
    if x + c < x + w - c:
        pieces.append((ax + hc, v, aw - 2 * hc, rows, x + c, top, x + w - c, bottom))
    if c > 0:
        pieces.append((ax + aw - hc, v, hc, rows, x + w - c, top, x + w, bottom))
    return pieces


def panel(window_w, window_h):
    w9 = 9 * window_w
    kind = 1 if abs(w9 - 2 * 1384) < abs(w9 - 2 * 1240) else 0
    width = (1240, 1384)[kind]
    if window_h < 40 and abs(w9 - 2 * 1532) < abs(2 * width - w9):
        kind = 2
    lines = next((n + 1 for n, limit in enumerate((40, 56, 72, 88)) if window_h < limit), 5)
    return kind, lines


what, numbers = sys.argv[1].split(":")
numbers = [int(n) for n in numbers.split(",")]
if what == "slices":
    for at in range(0, len(numbers), 11):
        pieces = slices(*numbers[at:at + 11])
        out = [len(pieces)]
        for p in pieces + [(0,) * 8] * (3 - len(pieces)):
            out.extend(p)
        print(*out)
else:
    w0, w1, h0, h1 = numbers
    for window_w in range(w0, w1 + 1):
        for window_h in range(h0, h1 + 1):
            print(*panel(window_w, window_h))
