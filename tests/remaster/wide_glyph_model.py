#!/usr/bin/env python3
"""A model of a wide glyph's reduction from a remaster font page to the game's 12-row cell.

Argument: "THRESHOLD ADVANCE X Y W H A PAGE_WIDTH PAGE_HEIGHT SEED". The page's coverage byte i is
((i * 2654435761 + SEED) mod 2^32) >> 13 & 0xFF, as the test writes it. Prints the glyph's width and its 12
rows (bit 15 the leftmost column)."""
import sys


def main():
    threshold, advance, x, y, w, h, a, page_w, page_h, seed = (int(v) for v in sys.argv[1].split())
    page = [(((i * 2654435761 + seed) % 2**32) >> 13) & 0xFF for i in range(page_w * page_h)]
    n = min(max((advance * 12 + 26) // 52, 1), 16)
    rows = []
    for v in range(12):
        r0, r1 = 52 * v // 12, -(-52 * (v + 1) // 12) - 1
        row = 0
        for u in range(n):
            c0 = u * advance // n
            c1 = max(c0 + 1, -(-(u + 1) * advance // n)) - 1
            count = (r1 - r0 + 1) * (c1 - c0 + 1)
            total = 0
            for r in range(r0, r1 + 1):
                ink = r + a
                if not 0 <= ink < h:
                    continue
                for c in range(c0, c1 + 1):
                    if c < w:
                        total += page[(y + ink) * page_w + x + c]
            if total > count * threshold:
                row |= 0x8000 >> u
        rows.append(row)
    print(n, *rows)


main()
