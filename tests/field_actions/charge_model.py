#!/usr/bin/env python3
"""A model of a ground effect's charge while its action is held.

Each kind starts at its start radius and grows by its growth a frame while below its maximum. Every draw
first reports the charge of the radius it finds: (radius - minimum) * 256 // (maximum - minimum), 255 when
that is 256 or more, then grows the radius.

Input (argument 1, JSON): {"kind": k, "frames": n}. Output: the charge each draw reports, one a line.
"""

import json
import sys

# minimum, maximum, start, growth by kind
KINDS = [(30, 96, 30, 2), (64, 128, 64, 2), (16, 64, 16, 1), (30, 200, 30, 2), (30, 64, 30, 2), (0, 100, 0, 2),
         (30, 64, 30, 1)]


def main():
    spec = json.loads(sys.argv[1])
    minimum, maximum, radius, growth = KINDS[spec["kind"]]
    for _ in range(spec["frames"]):
        charge = (radius - minimum) * 256 // (maximum - minimum)
        print(255 if charge >= 256 else charge)
        if radius < maximum:
            radius += growth


if __name__ == "__main__":
    main()
