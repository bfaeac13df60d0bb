#!/usr/bin/env python3
"""A model of the monsters' levels and hit points: the battle's base level from the current land's distance
or the placed lands, the difficulty and the scripts' limits; each monster's level from the land's element
levels and its template's masks; its power, hit-point stat and maximum hit points at that level, with the
stepped growth whose large steps count half.

    monster_model.py "SEED COUNT"
    monster_model.py fields

Prints the base level table (64 numbers), then COUNT random battles of two monsters, one line each: the
inputs in the order FIELDS names them, then for each monster its level, power, stat 4 and maximum hit
points, and the battle's base level; or the names of those columns.
"""

import random
import sys

MONSTER = "raise lower flags hp_base hp_growth s4_base s4_growth power_base power_growth".split()
OUTPUT = "level power stat4 maximum".split()
FIELDS = (
    "difficulty by_lands land_count distance least most e0 e1 e2 e3 e4 e5 e6 e7".split()
    + [f"m{m}_{f}" for m in range(2) for f in MONSTER]
    + [f"m{m}_{f}" for m in range(2) for f in OUTPUT]
    + ["base"]
)

LEVEL_BY_LANDS = 0x04
STEPPED = 0xFFFF


def base_level(c, table, use_land_count):
    if use_land_count or c["by_lands"]:
        rank = 63 if c["difficulty"] == 2 else c["land_count"] + (20 if c["difficulty"] == 1 else 0)
        rank += rank // 2
    else:
        rank = c["distance"]
        if c["difficulty"] == 2:
            rank = 63
        elif c["difficulty"] == 1:
            rank += 20
    table_level = table[max(0, min(rank, 63))]
    level = c["least"] if c["least"] > table_level else min(c["most"], table_level)
    return max(0, min(level, 99))


def monster_level(c, m, table):
    weight = 8
    for e in range(8):
        if c[m + "raise"] >> e & 1:
            weight += c[f"e{e}"]
        if c[m + "lower"] >> e & 1:
            weight -= c[f"e{e}"]
    weight = 4 if weight < 5 else min(weight, 10)
    product = weight * base_level(c, table, c[m + "flags"] & LEVEL_BY_LANDS)
    if product <= 15:
        return 1
    return product >> 3 if product < 792 else 99


def add_increase(value, increase):
    """The stat increase with its large steps counting half beyond 5, in 32-bit words."""
    return (value + (5 + (increase - 5) // 2 if increase > 5 else increase)) & 0xFFFFFFFF


def maximum(c, m, level):
    if c[m + "hp_growth"] == STEPPED:
        hp = c[m + "hp_base"]
        i = 1
        while True:
            hp = add_increase(hp, (((i * c[m + "s4_growth"]) >> 2) + c[m + "s4_base"]) & 0x3FFFFFFF)
            i += 1
            if i > level:
                break
    else:
        hp = level * c[m + "hp_growth"] + c[m + "hp_base"]
    hp = hp * (3 if c["difficulty"] == 2 else 2 if c["difficulty"] == 1 else 1) & 0xFFFFFFFF
    return hp or 1


def battle(rng, table):
    c = {
        "difficulty": rng.randrange(3),
        "by_lands": rng.randrange(2),
        "land_count": rng.randrange(40),
        "distance": rng.randrange(64),
        "least": rng.choice([0, 0, rng.randrange(100)]),
        "most": rng.choice([255, rng.randrange(100)]),
    }
    for e in range(8):
        c[f"e{e}"] = rng.randrange(8)
    for n in range(2):
        m = f"m{n}_"
        c[m + "raise"] = rng.randrange(256)
        c[m + "lower"] = rng.randrange(256)
        c[m + "flags"] = rng.choice([0, LEVEL_BY_LANDS, 0x80, 0x82])
        c[m + "hp_base"] = rng.randrange(1000)
        c[m + "hp_growth"] = rng.choice([STEPPED, rng.randrange(200), 0])
        c[m + "s4_base"] = rng.randrange(256)
        c[m + "s4_growth"] = rng.randrange(256)
        c[m + "power_base"] = rng.randrange(500)
        c[m + "power_growth"] = rng.randrange(256)
    for n in range(2):
        m = f"m{n}_"
        level = monster_level(c, m, table)
        c[m + "level"] = level
        c[m + "power"] = (((c[m + "power_growth"] * level) >> 4) + c[m + "power_base"]) & 0xFFFF
        c[m + "stat4"] = (c[m + "s4_base"] + ((c[m + "s4_growth"] * level) >> 2)) & 0xFF
        c[m + "maximum"] = maximum(c, m, level)
    c["base"] = base_level(c, table, 0)
    return c


def main():
    if sys.argv[1:] == ["fields"]:
        print(" ".join(FIELDS))
        return
    seed, count = (int(w) for w in sys.argv[1].split())
    rng = random.Random(seed)
    table = [rng.randrange(100) for _ in range(64)]
    print(" ".join(str(v) for v in table))
    for _ in range(count):
        c = battle(rng, table)
        print(" ".join(str(c[f]) for f in FIELDS))


if __name__ == "__main__":
    main()
