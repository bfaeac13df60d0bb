#!/usr/bin/env python3
"""A model of the leader's input step while RIGHT is held on a digital pad, over its sprite's frame tables.

The scene set-up leaves the leader with no animation running and nothing to spend, so the first frame with
RIGHT only switches to the walk (its frame 0: the frame's duration, 0 counting as 1, and its speed). From
then on each frame the sprite advances one tick (a frame ends when its ticks run out, and the walk loops),
then the step spends the tick's share of the frame's speed, s = speed left / ticks left (truncated toward
zero), moving (s * 4096) >> 4 along x: RIGHT normalised to 4096. Frames without RIGHT spend nothing.

Input (argument 1, JSON): {"walk": [[duration, speed], ...], "x": start, "right": frames, "idle": frames}.
Output: the leader's x after each frame, one a line.
"""

import json
import sys


def truncated(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def main():
    spec = json.loads(sys.argv[1])
    walk = spec["walk"]
    x = spec["x"]
    walking = False
    frame = ticks_left = speed = 0

    for n in range(spec["right"] + spec["idle"]):
        right = n < spec["right"]
        if walking:
            ticks_left -= 1
            if ticks_left == 0:
                frame = (frame + 1) % len(walk)
                ticks_left = max(walk[frame][0], 1)
                speed = walk[frame][1]
            s = truncated(speed, ticks_left)
            speed -= s
            if right:
                x += (s * 4096) >> 4
        elif right:
            walking = True
            frame = 0
            ticks_left = max(walk[0][0], 1)
            speed = walk[0][1]
        print(x)


main()
