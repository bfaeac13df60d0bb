#!/usr/bin/env python3
"""A model of the six target filters of the actions, in exact arithmetic.

Each filter looks at whole map units: the record-unit differences shifted right by 8. The distance filters
compare the exact distance with the radius (the ring from 64 up to the radius + 64, the ground-effect points
from each point placed 256 record units a pixel from the source), the box compares the record-unit
differences with 8,192 in depth and 256 × radius across, and the facing filter compares the angle of the
candidate, seen from the source in its facing direction, with the angle whose tangent is radius / 100
(4,096 to the turn). A result within the margin of its limit prints 2: the build's square roots and arc
tangents come from tables, so near an edge the model does not say.

Input (argument 1, JSON): {"source": [x, y, z, mirrored], "radius": r, "points": [[x, z] * 3],
"candidates": [[x, y, z], ...]}. Output: for each filter in table order (distance, ring, facing, box,
points, first point), one number a candidate.
"""

import json
import math
import sys

DISTANCE_MARGIN = 2.0
ANGLE_MARGIN = 24.0


def compare_below(value, limit):
    if abs(value - limit) < DISTANCE_MARGIN:
        return 2
    return 1 if value < limit else 0


def distance(dx, dy, dz):
    return math.sqrt((dx >> 8) ** 2 + (dy >> 8) ** 2 + (dz >> 8) ** 2)


def main():
    spec = json.loads(sys.argv[1])
    sx, sy, sz, mirrored = spec["source"]
    r = spec["radius"]
    points = spec["points"]
    rows = [[] for _ in range(6)]
    for cx, cy, cz in spec["candidates"]:
        d = distance(cx - sx, cy - sy, cz - sz)
        rows[0].append(compare_below(d, r))
        inner = compare_below(64, d)
        outer = compare_below(d, r + 64)
        rows[1].append(2 if 2 in (inner, outer) else inner & outer)
        limit = math.atan2(r, 100) * 4096 / (2 * math.pi)
        if mirrored:
            a = math.atan2((cz - sz) >> 8, (cx - sx) >> 8)
        else:
            a = math.atan2((sz - cz) >> 8, (sx - cx) >> 8)
        a = a * 4096 / (2 * math.pi)
        rows[2].append(2 if abs(abs(a) - limit) < ANGLE_MARGIN else int(abs(a) < limit))
        rows[3].append(int(abs(cz - sz) <= 8192 and abs(cx - sx) <= r * 256))
        near = [compare_below(distance(cx - (sx + 256 * px), cy - sy, cz - (sz + 256 * pz)), r) for px, pz in points]
        rows[4].append(1 if 1 in near else (2 if 2 in near else 0))
        rows[5].append(near[0])
    for row in rows:
        for v in row:
            print(v)


if __name__ == "__main__":
    main()
