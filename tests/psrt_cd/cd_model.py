#!/usr/bin/env python3
"""Models of the disc library's arithmetic.

  positions          for sectors 0..449,999: minute << 16 | second << 8 | sector, each as two BCD digits,
                     of the position 150 sectors on
  resample FILE      the 44,100 Hz frames (left, right) of the 37,800 Hz s16le stereo frames in FILE: a
                     16.16 step of 56,173 an output frame, Catmull-Rom interpolation, rounded half away
                     from zero, as long as the input reaches
"""
import math
import struct
import sys


def bcd(v):
    return (v // 10) << 4 | v % 10


def positions():
    out = []
    for i in range(450000):
        s = i + 150
        out.append(str(bcd(s // 4500) << 16 | bcd(s // 75 % 60) << 8 | bcd(s % 75)))
    print("\n".join(out))


def round_half_away(v):
    r = math.floor(abs(v))
    if abs(v) - r >= 0.5:
        r += 1
    return int(r) * (1 if v >= 0 else -1)


def resample(path):
    data = open(path, "rb").read()
    frames = [struct.unpack_from("<hh", data, i) for i in range(0, len(data) - 3, 4)]

    def x(j, c):
        return frames[j][c] if j >= 0 else 0

    out = []
    pos = 0
    while (pos >> 16) + 2 < len(frames):
        i, t = pos >> 16, (pos & 0xFFFF) / 65536.0
        for c in range(2):
            p0, p1, p2, p3 = x(i - 1, c), x(i, c), x(i + 1, c), x(i + 2, c)
            v = 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                       + (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t)
            out.append(str(max(-32768, min(32767, round_half_away(v)))))
        pos += 56173
    print(" ".join(out))


def main():
    args = sys.argv[1].split(" ", 1)
    if args[0] == "positions":
        positions()
    elif args[0] == "resample":
        resample(args[1])
    else:
        sys.exit("unknown model " + args[0])


if __name__ == "__main__":
    main()
