#!/usr/bin/env python3
"""A model of an HD field page as it is uploaded: the fixtures' pattern recoloured through the room's
lookup colours (when given) and premultiplied.

    hd_maps_model.py JSON

The description is {"seed": S, "lookup": [32 console colours] or null}; the page is the fixtures' pattern of
seed S, 1024 x 1024 (tests/support/hd_archives.cpp, picture_pattern). Prints the zlib CRC-32 of the page as
two 16-bit halves.
"""

import json
import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hd_pictures_model import picture_pattern  # noqa: E402

SIZE = 1024


def recoloured(lookup):
    """The three bytes (B, G, R) each brightest-channel value becomes."""
    table = []
    for v in range(256):
        f = v * 31 // 255
        g = v * 31 - f * 255
        n = 31 if v == 255 else f + 1
        out = []
        for j in range(3):
            shift = 10 - 5 * j
            a = ((lookup[f] >> shift) & 31) * (255 - g) + ((lookup[n] >> shift) & 31) * g
            out.append(a // 255 * 255 // 31)
        table.append(bytes(out))
    return table


def main(argv):
    d = json.loads(argv[1])
    page = picture_pattern(SIZE, SIZE, d["seed"])
    table = recoloured(d["lookup"]) if d.get("lookup") is not None else None
    for i in range(0, len(page), 4):
        if table is not None:
            page[i:i + 3] = table[max(page[i], page[i + 1], page[i + 2])]
        a = page[i + 3]
        if a != 255:
            for j in range(3):
                page[i + j] = (page[i + j] * a + 127) // 255
    crc = zlib.crc32(bytes(page))
    print(crc >> 16, crc & 0xFFFF)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
