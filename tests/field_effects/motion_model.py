#!/usr/bin/env python3
"""Models of two rules of the effect records' free flight, for the motion tests.

argv[1]: JSON with the console's tables ("ratan": the arctangent table, "sin_cos": sine and cosine pairs of
the 4096 angles) and one scenario:
  {"rule": "homing", "heading": H, "pitch": P, "turn_end_age": A, "frames": [[age, dx, dy, dz, ux, uy, uz], ...]}
    with D = (record - target) >> 8 and U = (target - record) >> 8 after each frame's move; prints
    "HEADING PITCH KIND" a frame. Once the turns end (motion kind 0) the record faces its target straight.
  {"rule": "arc", "pitch": P, "speed": S, "pull": G, "frames": N}
    prints "PITCH SPEED" after each of N frames of the arc rule (then the speed factor of 256).
  {"rule": "flight", "x": X, "y": Y, "z": Z, "heading": H, "pitch": P, "speed": S, "pull": G, "frames": N}
    a free flight on the arc that bounces off the ground, its speed factor 256; prints "X Y Z MOVED_Y"
    after each of N frames, MOVED_Y the height after the move and before the bounce.
"""
import json
import math
import sys

sys.dont_write_bytecode = True  # the source tree stays as it is
from spawn_model import apply, rot_matrix  # noqa: E402

TURN = 4096


class Tables:
    def __init__(self, data):
        self.ratan = data["ratan"]
        self.sin_cos = data["sin_cos"]

    def ratan2(self, a, b):
        ya, xb = abs(a), abs(b)
        if ya == 0 and xb == 0:
            return 0
        high = 0x7FE00000
        if ya < xb:
            if ya & high:
                xb >>= 10
            else:
                ya <<= 10
            r = self.ratan[ya // xb]
        else:
            if xb & high:
                ya >>= 10
            else:
                xb <<= 10
            r = 1024 - self.ratan[xb // ya]
        if b < 0:
            r = 2048 - r
        if a < 0:
            r = -r
        return r

    def rsin(self, a):
        return self.sin_cos[abs(a) & 4095][0] * (1 if a >= 0 else -1)

    def rcos(self, a):
        return self.sin_cos[abs(a) & 4095][1]


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def plus_turn(angle):
    return angle + TURN if angle < 0 else angle


def homing(t, s):
    heading, pitch, kind = s["heading"], s["pitch"], 1
    for age, dx, dy, dz, ux, uy, uz in s["frames"]:
        if kind == 0:
            heading = plus_turn(t.ratan2(-uz, ux))
            pitch = plus_turn(t.ratan2(math.isqrt(ux * ux + uz * uz), -uy)) if uy != 0 else 1024
        else:
            g = plus_turn(t.ratan2(dz, -dx))
            level = math.isqrt(dx * dx + dz * dz)
            if age == s["turn_end_age"]:
                kind = 0
                heading = g
                pitch = plus_turn(t.ratan2(level, dy)) if dz != 0 else 1024
            else:
                w = (g - heading) & 4095
                if w <= 7 or w >= 4089:
                    heading = g
                elif w <= 511:
                    heading += w // 4
                elif w <= 2048:
                    heading += 128
                elif w <= 3584:
                    heading -= 128
                else:
                    heading -= (4096 - w) // 4
                heading = plus_turn(heading)
                a = t.ratan2(level, dy)
                if a - pitch > 511:
                    pitch += 128
                elif a - pitch < -511:
                    pitch -= 128
                else:
                    pitch += trunc_div(a - pitch, 4)
                pitch = plus_turn(pitch)
        print(heading, pitch, kind)


def bend(t, pitch, speed, pull):
    pitch = t.ratan2(t.rsin(pitch), t.rcos(pitch) - 8 * pull)
    if pitch > 1023:
        return pitch, trunc_div(speed * 32, 30) + 1
    speed = ((15 * speed) >> 4) - 1
    if speed < 20:
        return 2048 - pitch, 20
    return pitch, speed


def arc(t, s):
    pitch, speed = s["pitch"], s["speed"]
    for _ in range(s["frames"]):
        pitch, speed = bend(t, pitch, speed, s["pull"])
        print(pitch, speed)


def short(v):
    return (v + 0x8000) % 0x10000 - 0x8000


def flight(t, s):
    x, y, z, heading, pitch, speed = s["x"], s["y"], s["z"], s["heading"], s["pitch"], s["speed"]
    for _ in range(s["frames"]):
        v = [short(c) for c in apply(rot_matrix(0, heading, pitch), [0, short(-4 * speed), 0])]
        pitch, speed = bend(t, pitch, speed, s["pull"])
        x, y, z = x + v[0], y + v[1], z + v[2]
        moved_y = y
        if y > 0:
            y, pitch, speed = -y, 2048 - pitch, trunc_div(speed, 2)
        print(x, y, z, moved_y)


def main():
    data = json.loads(sys.argv[1])
    tables = Tables(data)
    {"homing": homing, "arc": arc, "flight": flight}[data["rule"]](tables, data)


if __name__ == "__main__":
    main()
