#!/usr/bin/env python3
"""A model of the piece of an HD picture that a console sprite covers, over a grid of sprites.

    hd_art_part_model.py MARGINS

For every world-select region, picture origin, sprite rectangle of the grid and margin of the
comma-separated list, prints one case: the console region (x, y, w, h), the HD region, wide, the origin,
the sprite's rectangle and the margin, then 1 and the HD area (x, y, w, h) and the four screen corners, or
0 and twelve zeros when the sprite misses the region.
"""

import sys

# (console region, HD region, wide) of the world select's pictures.
REGIONS = [
    ((0, 0, 416, 416), (0, 0, 1920, 1920), 0),
    ((0, 0, 320, 224), (240, 36, 1440, 1008), 1),
    ((96, 48, 128, 120), (5, 5, 563, 527), 0),
    ((0, 0, 120, 118), (0, 0, 500, 500), 0),
]
ORIGINS = [(0, 0), (-24, 13)]
SIZES = [(16, 16), (64, 32), (128, 120), (330, 240)]


def div(a, b):
    """Integer division truncating toward zero, as the C code divides."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def art_part(ps1, hd, wide, x, y, rect, margin):
    left, top = rect[0] - x, rect[1] - y
    x0, x1 = max(left, ps1[0]), min(left + rect[2], ps1[0] + ps1[2])
    y0, y1 = max(top, ps1[1]), min(top + rect[3], ps1[1] + ps1[3])
    if x0 >= x1 or y0 >= y1:
        return None
    if wide:
        if left <= ps1[0]:
            x0 -= margin
        if left + rect[2] >= ps1[0] + ps1[2]:
            x1 += margin

    def scale(at, start, hd_size, size):
        return div((at - start) * hd_size + size // 2, size)

    u0, u1 = scale(x0, ps1[0], hd[2], ps1[2]), scale(x1, ps1[0], hd[2], ps1[2])
    v0, v1 = scale(y0, ps1[1], hd[3], ps1[3]), scale(y1, ps1[1], hd[3], ps1[3])
    area = (hd[0] + u0, hd[1] + v0, u1 - u0, v1 - v0)
    xy = (x + x0, y + y0, x + x1, y + y0, x + x0, y + y1, x + x1, y + y1)
    return area + xy


for ps1, hd, wide in REGIONS:
    for x, y in ORIGINS:
        for w, h in SIZES:
            for rx in range(-60, 440, 47):
                for ry in range(-50, 430, 53):
                    for margin in (int(m) for m in sys.argv[1].split(",")):
                        rect = (rx, ry, w, h)
                        out = art_part(ps1, hd, wide, x, y, rect, margin)
                        print(*ps1, *hd, wide, x, y, *rect, margin, *((1,) + out if out else (0,) * 13))
