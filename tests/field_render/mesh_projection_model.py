#!/usr/bin/env python3
"""A model of the effect meshes' oblique projection, for the mesh tests.

Each corner is turned about one of the mesh's own axes (4.12 fixed point, the geometry layer's shift of 12,
no translation), put on the screen at x = 2X, y = 2Y + Z from the record's screen origin, and a face is
drawn when the signed area of its screen triangle is above zero.

argv[1]: JSON {"origin": [OX, OY], "cases": [{"axis": A, "sin": S, "cos": C, "faces": [[[x, y, z] x 3], ...]}]}
with A the mesh's axis (0 turns about y, 1 about z, 2 about x) and S, C the angle's sine and cosine in 4096ths.
Prints "CASE FACE x0 y0 x1 y1 x2 y2" for every face drawn, in face order.
"""
import json
import sys

ONE = 4096


def rotation(axis, s, c):
    if axis == 0:
        return [[c, 0, s], [0, ONE, 0], [-s, 0, c]]
    if axis == 1:
        return [[c, -s, 0], [s, c, 0], [0, 0, ONE]]
    return [[ONE, 0, 0], [0, c, -s], [0, s, c]]


def turn(m, v):
    return [(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2]) >> 12 for r in range(3)]


def signed_area(p):
    (x0, y0), (x1, y1), (x2, y2) = p
    return (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)


def main():
    scenario = json.loads(sys.argv[1])
    ox, oy = scenario["origin"]
    for index, case in enumerate(scenario["cases"]):
        m = rotation(case["axis"], case["sin"], case["cos"])
        for k, face in enumerate(case["faces"]):
            screen = []
            for corner in face:
                x, y, z = turn(m, corner)
                screen.append((2 * x, 2 * y + z))
            if signed_area(screen) > 0:
                points = " ".join(f"{x + ox} {y + oy}" for x, y in screen)
                print(f"{index} {k} {points}")


if __name__ == "__main__":
    main()
