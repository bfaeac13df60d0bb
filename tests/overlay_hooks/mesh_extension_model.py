#!/usr/bin/env python3
"""A model of how the world map's transition mesh is widened into the margins of a wide frame.

Reads a fixture: a first line "margin frame_count", then one line a mesh point:
"rest_x rest_y" followed by the point's corner in copy 0 and in copy 1 ("x y r g b" each).
Prints the primitives that end up at the ordering-table entry, in the order they are drawn:
"G4 code x0 y0 x1 y1 x2 y2 x3 y3 r0 g0 b0 r1 g1 b1 r2 g2 b2 r3 g3 b3" and "FT3 code x0 y0 x1 y1 x2 y2 tpage".
"""

import sys

SIDE_POINTS = 8
SIDES = [("left", lambda x: x <= 8, -1), ("right", lambda x: x >= 312, +1)]


def side_points(points, copy, takes):
    taken = []
    for p in points:
        if len(taken) == SIDE_POINTS:
            break
        if not takes(p["rest"][0]):
            continue
        if any(t["rest_y"] == p["rest"][1] for t in taken):
            continue
        x, y, r, g, b = p["copies"][copy]
        taken.append({"rest_y": p["rest"][1], "x": x, "y": y, "rgb": (r, g, b)})
    return sorted(taken, key=lambda t: t["rest_y"])  # stable, as an insertion sort is


def main():
    with open(sys.argv[1]) as f:
        lines = [line.split() for line in f if line.strip()]
    margin, frame_count = (int(v) for v in lines[0])
    points = []
    for words in lines[1:]:
        v = [int(w) for w in words]
        points.append({"rest": (v[0], v[1]), "copies": [tuple(v[2:7]), tuple(v[7:12])]})
    copy = 0 if frame_count % 2 == 1 else 1

    linked = []
    for _, takes, sign in SIDES:
        d = sign * (margin + 16)
        taken = side_points(points, copy, takes)
        for a, b in zip(taken, taken[1:]):
            corners = [(a["x"] + d, a["y"]), (a["x"], a["y"]), (b["x"] + d, b["y"]), (b["x"], b["y"])]
            colours = [a["rgb"], a["rgb"], b["rgb"], b["rgb"]]
            words = ["G4", str(0x3A)] + [str(c) for xy in corners for c in xy]
            words += [str(c) for rgb in colours for c in rgb]
            linked.append(" ".join(words))
    linked.append(" ".join(["FT3", str(0x24)] + ["400", "0"] * 3 + [str(0x7B54)]))
    # Each primitive is linked at the entry's head, so the last linked is drawn first.
    for line in reversed(linked):
        print(line)


if __name__ == "__main__":
    main()
