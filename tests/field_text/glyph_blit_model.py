#!/usr/bin/env python3
"""A model of the field's glyph blit, written from the game's rules and not from our code: typesets the first
page of a text (glyphs, newlines, up to the first page prompt) into the 256 x 96 4-bit text texture and
writes the texture as a PGM of the palette indices.

usage: glyph_blit_model.py FONT TEXT_HEX WIDTH LINE_ADVANCE LINE_HEIGHT START_U START_V OUT.pgm
"""
import sys

NARROW = {45, 512} | set(range(48, 58))


def main():
    font = open(sys.argv[1], "rb").read()
    text = bytes.fromhex(sys.argv[2])
    width, advance, height, start_u, start_v = (int(a) for a in sys.argv[3:8])
    tex = [[0] * 256 for _ in range(96)]

    def place(n, u, v):
        along = u + n
        return along % 256, v + height * (along // 256)

    def rows_of(code):
        if code < 32 or code > 2047:
            return [0] * 12
        at = (code - 32) * 24
        return [font[at + 2 * r] << 8 | font[at + 2 * r + 1] for r in range(12)]

    line_u, line_v, remaining = start_u, start_v, width

    def blit(code, w):
        nonlocal remaining
        u, v = place(width - remaining, line_u, line_v)
        first = u % 4
        g = rows_of(code)
        words = -(-(min(remaining, w + 1) + first) // 4)
        for r in range(height):
            ink = g[r] if r < 12 else 0
            above = g[r - 1] if 0 < r <= 12 else 0
            shadow = ink >> 1 | above | above >> 1
            wu, wv = u - first, v
            for k in range(4 * words):
                if k % 4 == 0 and k:
                    wu, wv = place(4, wu, wv)
                pu = wu + k % 4
                c = k - first  # the glyph's column
                kept = tex[wv + r][pu] if (k < 4 and remaining != width) else 0
                pixel = kept
                if 0 <= c < w + 1:
                    bit = 15 - c
                    if ink >> bit & 1:
                        pixel = 2
                    elif shadow >> bit & 1:
                        pixel = 3
                if wv + r < 96:
                    tex[wv + r][pu] = pixel
        remaining -= w

    def newline():
        nonlocal line_u, line_v, remaining
        line_u, line_v = place(advance, line_u, line_v)
        remaining = width

    i = 0
    while i < len(text):
        b = text[i]
        if b in (0, 2, 3, 5):
            break
        if b == 1:
            newline()
            i += 1
            continue
        if 25 <= b <= 31:
            code, i = (b - 24) * 256 + text[i + 1], i + 2
        else:
            code, i = b, i + 1
        w = 8 if code in NARROW else 12
        if remaining < w:
            newline()
        blit(code, w)

    with open(sys.argv[8], "wb") as out:
        out.write(b"P5\n256 96\n15\n")
        for row in tex:
            out.write(bytes(row))


main()
