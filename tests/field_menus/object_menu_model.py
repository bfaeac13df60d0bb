#!/usr/bin/env python3
"""Models of two menu operations over cases given as JSON (argument 1): a list of {"op": ..., ...}.

"ease": one easing step of an object at (x, y, z) toward (tx, -h, tz), whole map units: a coordinate p moves
to t + trunc(2 (p - t) / 3) while two or more from its target t, else onto it; x and z move while the object
is at or above the target height, y while it is at or below it or once x and z arrived.
Prints x, y, z.

"affinity": two values a and b scaled by element and tier matches: factors 3 (the element itself), 1 (its
paired element) or 2 (flat: both 2), and 10, 1 or 2 for the tiers; each value becomes
clamp((v / (k + 6) + mult * f * m) * (k + 7), 0, 32767) with divisions truncated toward zero.
Prints the two values.
"""

import json
import sys


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def step(p, t):
    d = p - t
    return t + trunc_div(2 * d, 3) if abs(d) >= 2 else t


def ease(c):
    x, y, z, tx, tz, ty = c["x"], c["y"], c["z"], c["tx"], c["tz"], -c["h"]
    if y <= ty:
        x, z = step(x, tx), step(z, tz)
    if (x == tx and z == tz) or y >= ty:
        y = step(y, ty)
    return [x, y, z]


def affinity(c):
    pairs = c["pairs"]

    def element(e, wanted):
        if e == wanted:
            return 3
        return 1 if e < len(pairs) and pairs[e] == wanted else 2

    def tier(p, wanted):
        if p & 3 == wanted:
            return 10
        return 1 if (p >> 2) & 3 == wanted else 2

    f1 = 2 if c["flat"] else element(c["pair"] & 15, c["el"])
    f2 = 2 if c["flat"] else element(c["pair"] >> 4, c["el"])
    m1 = tier(c["packed"] & 15, c["tier"])
    m2 = tier(c["packed"] >> 4, c["tier"])
    k = c["k"]

    def scaled(v, f, m):
        return min(max((trunc_div(v, k + 6) + c["mult"] * f * m) * (k + 7), 0), 32767)

    return [scaled(c["a"], f1, m1), scaled(c["b"], f2, m2)]


def main():
    for case in json.loads(sys.argv[1]):
        values = ease(case) if case["op"] == "ease" else affinity(case)
        print(" ".join(str(v) for v in values))


if __name__ == "__main__":
    main()
