#!/usr/bin/env python3
"""The timed panel's spinning quad, as the game computes it: one line of "x y w h e cos sin" (cos and sin the
console's 4096-for-one values of the angle 50 e) gives the eight corner numbers x0 y0 x1 y1 x2 y2 x3 y3."""
import sys


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def widen(v, e):
    return v + trunc_div(v * e, 128)


def corners(x, y, w, h, e, cos, sin):
    d = 8192
    p = widen(trunc_div(w * cos, d) + trunc_div(h * sin, d), e)
    q = widen(trunc_div(w * sin, d) - trunc_div(h * cos, d), e)
    r = widen(trunc_div(-w * cos, d) + trunc_div(h * sin, d), e)
    s = widen(trunc_div(-w * sin, d) - trunc_div(h * cos, d), e)
    cx, cy = x + w // 2, y + h // 2
    return [cx - p, cy + q, cx - r, cy + s, cx + r, cy - s, cx + p, cy - q]


def main():
    for line in sys.argv[1].split(";"):
        if line.strip():
            print(" ".join(str(n) for n in corners(*(int(v) for v in line.split()))))


if __name__ == "__main__":
    main()
