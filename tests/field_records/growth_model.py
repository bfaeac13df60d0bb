#!/usr/bin/env python3
"""A model of a party member's level-ups: the experience each level needs, the stat points a level adds by
the carried weapon's growth nibbles (or, for a pet companion, by the pet's growth bytes with their power and
equipment totals), and the hit points it adds by the bare stat 4.

    growth_model.py "SEED weapon"
    growth_model.py "SEED pet"
    growth_model.py "0 need"

Prints whole numbers. need: the experience levels 1 to 98 need. weapon: the growth word, the eight starting stat points, the starting hit points and
the number of awards; then for each award its amount and the levels it gives, and for each level the level,
the eight stat points and the hit points. pet: the eight stat growth bytes, the four total growth bytes, the
extra growth byte, the starting power and four equipment totals, the eight stat points, the hit points and the
number of awards; then for each award its amount and the levels, and for each level the level, the eight
stat points, the hit points, the power and the four totals.
"""

import random
import sys

LEVEL_LIMIT = 99
EXPERIENCE_LIMIT = 9_999_999
POINT_LIMIT = 396
HP_LIMIT = 999


def need(level):
    return level * (25 * level - 10)


def hp_gain(points4):
    s = points4 // 4
    return s if s < 6 else 5 + (s - 5) // 2


def carry(byte):
    """A growth byte (rate low nibble, accumulator high): whether it adds one, and the byte afterwards."""
    rate, acc = byte & 15, byte >> 4
    return acc >= 8, rate | (((acc % 8 + rate) % 16) << 4)


def main():
    seed, mode = sys.argv[1].split()
    if mode == "need":
        print(" ".join(str(need(level)) for level in range(1, 99)))
        return
    rng = random.Random(int(seed))
    out = []
    points = [rng.randrange(0, 397) for _ in range(8)]
    hp = rng.randrange(1, 200)
    if mode == "weapon":
        growth = rng.getrandbits(32)
        out += [growth] if growth < 2**31 else [growth - 2**32]
    else:
        stat_growth = [rng.randrange(256) for _ in range(8)]
        total_growth = [rng.randrange(256) for _ in range(4)]
        extra = rng.randrange(256)
        power = rng.randrange(0, 300)
        totals = [rng.randrange(0, 300) for _ in range(4)]
        out += stat_growth + total_growth + [extra, power] + totals
    out += points + [hp]
    awards = []
    level, experience = 1, 0
    while level < LEVEL_LIMIT:
        amount = rng.choice([rng.randrange(1, need(level) + 2), rng.randrange(1, 4 * need(level) + 2), 1])
        experience = min(experience + amount, EXPERIENCE_LIMIT)
        levels = []
        while experience >= need(level):
            if level + 1 >= 100:
                level = 99
                break
            level += 1
            if mode == "weapon":
                for k in range(8):
                    points[k] = min(points[k] + (growth >> (4 * k) & 15), POINT_LIMIT)
            else:
                for k in range(8):
                    points[k] = min(points[k] + (stat_growth[k] >> 4), POINT_LIMIT)
                    stat_growth[k] = (stat_growth[k] & 15) * 17
                adds, extra = carry(extra)
                power += 1 if adds else 0
                for k in range(4):
                    adds, total_growth[k] = carry(total_growth[k])
                    totals[k] += 1 if adds else 0
            hp = min(hp + hp_gain(points[4]), HP_LIMIT)
            levels.append([level] + points + [hp] + ([] if mode == "weapon" else [power] + totals))
        awards.append((amount, levels))
    print(" ".join(str(v) for v in out + [len(awards)]))
    for amount, levels in awards:
        print(amount, len(levels))
        for row in levels:
            print(" ".join(str(v) for v in row))


if __name__ == "__main__":
    main()
