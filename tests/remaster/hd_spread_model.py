#!/usr/bin/env python3
"""A model of the HD background spread over the wide-screen margins.

    hd_spread_model.py MARGINS

For each margin of the comma-separated list, prints the first column of the 1920-wide picture and the
width drawn.
"""

import sys


def spread(m):
    a = (m * 1440 + 160) // 320
    b = 240 - a if a < 240 else 0
    return b, min(a, 240) - b + 1680


for margin in sys.argv[1].split(","):
    print(*spread(int(margin)))
