#!/usr/bin/env python3
"""A model of the movie decoder's block decode: run-length codes in, 8 x 8 samples out.

Argument: the codes of one block as hexadecimal halfwords separated by commas. The default tables are built
from their rules (the MPEG-1 intra matrix with DC 2, the scaled cosine table). Prints the 64 samples, row by
row.
"""
import math
import sys

ZIGZAG = []
for s in range(15):
    cells = [(r, s - r) for r in range(8) if 0 <= s - r < 8]
    if s % 2 == 0:
        cells.reverse()
    ZIGZAG += [r * 8 + c for r, c in cells]

MPEG1_INTRA = [
    8, 16, 19, 22, 26, 27, 29, 34,
    16, 16, 22, 24, 27, 29, 34, 37,
    19, 22, 26, 27, 29, 34, 34, 38,
    22, 22, 26, 27, 29, 34, 37, 40,
    22, 26, 27, 29, 32, 35, 40, 48,
    26, 27, 29, 32, 35, 40, 48, 58,
    26, 27, 29, 34, 38, 46, 56, 69,
    27, 29, 35, 38, 46, 56, 69, 83,
]
QUANT = [MPEG1_INTRA[ZIGZAG[k]] for k in range(64)]
QUANT[0] = 2


def scale_entry(k, n):
    w = 1 / math.sqrt(2) if k == 0 else 1.0
    return math.floor(32768 * w * math.cos((2 * n + 1) * k * math.pi / 16))


SCALE = [[scale_entry(k, n) for n in range(8)] for k in range(8)]
V = [[v >> 3 for v in row] for row in SCALE]
H = [[v >> 4 for v in row] for row in SCALE]


def signed(value, bits):
    value &= (1 << bits) - 1
    return value - (1 << bits) if value >> (bits - 1) else value


def coefficients(codes):
    pos = 0
    while codes[pos] == 0xFE00:
        pos += 1
    first = codes[pos]
    pos += 1
    scale, dc = first >> 10, signed(first, 10)
    coef = [0] * 64
    if scale == 0:
        coef[0] = dc * 4
    else:
        t = QUANT[0] * abs(dc)
        if t == 0:
            coef[0] = 0
        elif t > 1024:
            coef[0] = 2047 if dc > 0 else -2047
        else:
            coef[0] = 2 * t - 1 if dc > 0 else 1 - 2 * t
    k = 0
    while True:
        code = codes[pos]
        k += (code >> 10) + 1
        if k > 63:
            return coef
        pos += 1
        level = signed(code, 10)
        if scale == 0:
            coef[k] = level * 4
            continue
        t = QUANT[k] * scale * abs(level) + 4 + (3 if level < 0 else 0)
        u = t >> 3
        if u == 0:
            value = 0
        elif t >= 0x2008:
            value = 2047 if level > 0 else -2047
        else:
            value = 2 * u - 1 if level > 0 else 1 - 2 * u
        coef[ZIGZAG[k]] = value


def idct(coef):
    a = [[0] * 8 for _ in range(8)]  # [column][row]
    for pos, v in enumerate(coef):
        if v:
            r, c = divmod(pos, 8)
            for n in range(8):
                a[c][n] += (v * V[r][n]) >> 7
    for c in range(8):
        a[c] = [signed(x, 17) >> 4 for x in a[c]]
    out = []
    for i in range(8):
        for n in range(8):
            x = sum((a[c][i] * H[c][n]) >> 7 for c in range(8))
            out.append(max(-128, min(127, (signed(x, 17) + 128) >> 8)))
    return out


def main():
    codes = [int(t, 16) for t in sys.argv[1].split(",")]
    print(" ".join(str(s) for s in idct(coefficients(codes))))


if __name__ == "__main__":
    main()
