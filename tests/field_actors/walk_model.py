#!/usr/bin/env python3
"""A model of a command-driven actor walking along heading 0 over its sprite's frame table.

Each frame the sprite advances one tick first (a frame lasts its duration, 0 counting as 1; when the last
frame ends a play is used up, and once none are left the actor holds its last frame, as the command machine
asks for after every step), then the walk spends the tick's share of the frame's speed: step = the speed
left divided by the ticks left (truncated toward zero), 256 units × step along x at full size. The walk ends
on the first frame that starts with no plays left.

Input (argument 1, JSON): {"frames": [[duration, speed], ...], "plays": n, "x": start, "run": frames}.
Output: the actor's x after each frame, one a line.
"""

import json
import sys


def truncated(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def main():
    spec = json.loads(sys.argv[1])
    frames = spec["frames"]
    plays = spec["plays"]
    x = spec["x"]

    # The scene set-up restarts the animation: frame 0, play-once clear.
    frame = 0
    ticks_left = max(frames[0][0], 1)
    speed = frames[0][1]
    play_once = False
    walking = True

    for _ in range(spec["run"]):
        ticks_left -= 1
        if ticks_left == 0:
            following = frame + 1
            held = False
            if following >= len(frames):
                if plays:
                    plays -= 1
                if plays == 0 and play_once:
                    ticks_left, speed, held = 1, 0, True
                else:
                    following = 0
            if not held:
                frame = following
                ticks_left = max(frames[frame][0], 1)
                speed = frames[frame][1]
        if walking:
            if plays == 0:
                walking = False
            else:
                step = truncated(speed, ticks_left)
                speed -= step
                x += 256 * step
        play_once = True
        print(x)


main()
