#!/usr/bin/env python3
"""A model of the effect records' spawn and retirement, for parts without position sources, curves or
random numbers in their results: the free search, the self-placement guard, the counters, the heading fan,
the offset along the spawn direction, sibling placement (one record on every live record of the sibling
part, in index order), the global spawn point and follow-ups on retirement.

Reads a scenario as JSON (argv[1]) and prints the live records and the counters in the test's format:
  record INDEX part OWNER_PART reference REF heading H pos X Y Z
  counters PART active A spawned T
"""
import json
import math
import sys

POOL = 256
FREE = 255
HIDDEN = 254
PLACEMENT_NONE = 38
PLACEMENT_GLOBAL_POINT = 53


def sine_table():
    return [(round(4096 * math.sin(2 * math.pi * i / 4096)), round(4096 * math.cos(2 * math.pi * i / 4096)))
            for i in range(4096)]


SIN_COS = sine_table()


def mul(a, b):
    return (a * b) >> 12


def rot_matrix(ax, ay, az):
    """The rotation M = Rx(ax) Ry(ay) Rz(az) in 4.12 fixed point."""
    sx, cx = SIN_COS[ax & 4095]
    sy, cy = SIN_COS[ay & 4095]
    sz, cz = SIN_COS[az & 4095]
    return [
        [mul(cy, cz), -mul(cy, sz), sy],
        [mul(cz, mul(sx, sy)) + mul(cx, sz), mul(cx, cz) - mul(sz, mul(sx, sy)), -mul(sx, cy)],
        [mul(sz, sx) - mul(cz, mul(cx, sy)), mul(sz, mul(cx, sy)) + mul(sx, cz), mul(cx, cy)],
    ]


def apply(m, v):
    return [(m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2]) >> 12 for r in range(3)]


class Model:
    def __init__(self, parts, slot):
        self.parts = parts
        self.slot = slot
        self.records = [dict(state=FREE) for _ in range(259)]
        self.active = [0] * 16
        self.spawned = [0] * 16
        self.spawn_point = [0, 0, 0]

    def sibling_of(self, q):
        if 20 <= q <= 27:
            return q - 20
        if 42 <= q <= 49:
            return q - 34
        if 55 <= q <= 62:
            return q - 55
        return None

    def spawn(self, p, start=0):
        if p >= len(self.parts):
            return -1
        part = self.parts[p]
        free = [i for i in range(POOL) if self.records[i]["state"] == FREE]
        if not free:
            return -1
        index = free[0]
        q = part["placement"]
        if self.sibling_of(q) == p:
            return -1
        e = self.records[index]
        e.update(state=part.get("kind", HIDDEN), part=p, slot=self.slot, track=0, reference=None)
        self.active[p] += 1
        divisions = part["divisions"]
        if divisions:
            step = (4096 // divisions) & 0xFFFF
            heading = (((self.spawned[p] * step) & 0xFFFF) + 1024) & 4095
        else:
            raise ValueError("the model has no random heading")
        self.spawned[p] += 1
        pitch = 0
        direction = apply(rot_matrix(0, heading, pitch), [0, -4096, 0])
        extent = part["extent"]
        e["heading"] = heading
        e["pos"] = [(extent * d) >> 4 for d in direction]
        if not self.place(index, part, p, start):
            e["state"] = FREE
            self.active[p] -= 1
            self.spawned[p] -= 1
            return -1
        return index

    def place(self, index, part, p, start):
        e = self.records[index]
        q = part["placement"]
        k = self.sibling_of(q)
        if k is not None:
            for j in range(start, POOL):
                r = self.records[j]
                if r["state"] != FREE and r["slot"] == self.slot and r["part"] == k and r["track"] == 0:
                    e["pos"] = [a + b for a, b in zip(e["pos"], r["pos"])]
                    e["reference"] = j
                    self.spawn(p, j + 1)
                    return True
            return False
        if q == PLACEMENT_GLOBAL_POINT:
            e["pos"] = [a + b for a, b in zip(e["pos"], self.spawn_point)]
            return True
        if q == PLACEMENT_NONE:
            return True
        raise ValueError(f"the model has no placement {q}")

    def retire(self, index, last_position):
        e = self.records[index]
        e["pos"] = list(last_position)
        part = self.parts[e["part"]]
        self.active[e["part"]] = max(0, self.active[e["part"]] - 1)
        mask = part.get("follow_ups", 0)
        if mask:
            e["state"] = HIDDEN
            for i in range(4):
                if mask & (1 << i):
                    self.spawn_point = list(e["pos"])
                    f = (part.get("selectors", 0) >> (4 * i)) & 15
                    n = 1
                    if f < len(self.parts) and self.parts[f]["placement"] == PLACEMENT_GLOBAL_POINT:
                        n = self.parts[f].get("count", 0) or 1
                    for _ in range(n):
                        self.spawn(f)
        e["state"] = FREE

    def report(self):
        lines = []
        for i, r in enumerate(self.records):
            if r["state"] != FREE:
                ref = r["reference"] if r["reference"] is not None else -1
                x, y, z = r["pos"]
                lines.append(f"record {i} part {r['part']} reference {ref} heading {r['heading']} pos {x} {y} {z}")
        for p in range(len(self.parts)):
            lines.append(f"counters {p} active {self.active[p]} spawned {self.spawned[p]}")
        return "\n".join(lines) + "\n"


def main():
    scenario = json.loads(sys.argv[1])
    model = Model(scenario["parts"], scenario["slot"])
    for step in scenario["steps"]:
        if step[0] == "spawn":
            model.spawn(step[1])
        elif step[0] == "retire":
            model.retire(step[1], step[2])
    sys.stdout.write(model.report())


if __name__ == "__main__":
    main()
