#!/usr/bin/env python3
"""A model of the battle's standard attack against the standard defense: attack, armour and defense, the
element modifiers, the damage formula and the abilities' multipliers, as the console computes them in 32-bit
words.

    damage_model.py "SEED COUNT"
    damage_model.py fields

Prints COUNT random attacks of one monster on another with a plain status-handler action, one line each:
the inputs in the order FIELDS names them, then the damage dealt (-1 when the hit points do not fall) and the
target's hit points afterwards; or the names of those columns.
"""

import random
import sys

FIELDS = (
    "attack_stat defense_stat kind damage_type power element_mask damage_scale animation no_armour "
    "attacker_power attacker_race target_race doubles weak resist "
    "a0 a1 a2 a3 a4 a5 a6 a7 t0 t1 t2 t3 t4 t5 t6 t7 "
    "ea0 ea1 ea2 ea3 ea4 ea5 ea6 ea7 ed0 ed1 ed2 ed3 ed4 ed5 ed6 ed7 "
    "slot0 slot1 slot2 slot3 slot4 slot5 slot6 slot7 "
    "armour0 armour1 armour2 armour3 guard0 guard1 guard2 guard3 "
    "as0 as1 as2 ts0 ts1 ts2 hp"
).split()

HEAVY_BLOWS = 4
RESIST_ALL = 8
UNHURT = 11


def wrap(v):
    """The console's signed 32-bit result."""
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def tdiv(a, b):
    """Integer division truncating toward zero, as the console's."""
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def stat(stats, index):
    return 1 if index > 7 else max(stats[index], 1)


def bits(mask):
    return [e for e in range(8) if mask >> e & 1]


def damage(c):
    kind = c["kind"]
    damage_type = c["damage_type"]
    power = c["attacker_power"]
    attacker_slots = [c["as0"], c["as1"], c["as2"]]
    target_slots = [c["ts0"], c["ts1"], c["ts2"]]
    attacker = [c[f"a{i}"] for i in range(8)]
    target = [c[f"t{i}"] for i in range(8)]
    if HEAVY_BLOWS in attacker_slots and kind <= 1:
        damage_type = 3
        power = (power + (power >> 1)) & 0xFFFF

    attack = (stat(attacker, c["attack_stat"]) + 20) * power // 20
    animation = c["animation"]
    guarded = False
    if c["no_armour"] or animation == 49:
        armour = 0
    elif animation in (10, 11):
        guarded = True
        armour = c[f"armour{damage_type}"] + c[f"guard{damage_type}"]
    else:
        armour = c[f"armour{damage_type}"]
    defense = (stat(target, c["defense_stat"]) + 20) * armour // 20

    mask = c["element_mask"]
    weak = c["weak"] & mask
    if weak:
        levels = sum(c[f"ea{e}"] for e in bits(weak))
        attack = wrap((levels + 4) * attack) >> 2
    resisted = mask if RESIST_ALL in target_slots else c["resist"] & mask
    if resisted:
        total = sum(c[f"ed{c[f'slot{e}']}"] for e in bits(resisted) if c[f"slot{e}"] <= 7)
        attack >>= 2 if total >= 9 else 1

    if UNHURT in target_slots or c["power"] == 0:
        return 0
    if defense >= attack and not guarded:
        half = (attack >> 1) & 0xFFFF
        base = wrap(half * half // max(1, defense >> 1))
    else:
        base = max(0, wrap(attack - (defense >> 1)))
    d = wrap(wrap(c["power"]) * base) >> 4
    d = wrap(d * c["damage_scale"])
    steps = [
        (attacker_slots, 0x40 + damage_type, True),
        (attacker_slots, 0x38 + kind, True),
        (target_slots, 0x30 + kind, False),
        (attacker_slots, 0x10 + c["target_race"], True),
        (target_slots, 0x20 + c["attacker_race"], False),
    ]
    for slots, code, raises in steps:
        for _ in range(slots.count(code)):
            d = tdiv(wrap(d * 3), 2) if raises else tdiv(d, 2)
    if c["doubles"]:
        d = wrap(d * 2)
    return d if guarded else max(d, 1)


def random_case(rng):
    def pick_stat():
        return rng.choice([0, 1, rng.randrange(256), rng.randrange(100)])

    c = {
        "attack_stat": rng.randrange(16),
        "defense_stat": rng.randrange(16),
        "kind": rng.randrange(4),
        "damage_type": rng.randrange(4),
        "power": rng.choice([0, 1, 16, rng.randrange(256), 255]),
        "element_mask": rng.randrange(256),
        "damage_scale": rng.choice([1, 1, 2, 4, rng.randrange(1, 8)]),
        "animation": rng.choice([0, 0, 10, 11, 49, 3]),
        "no_armour": rng.choice([0, 0, 0, 1]),
        "attacker_power": rng.choice([rng.randrange(200), rng.randrange(65536), 65535, 60000]),
        "attacker_race": rng.randrange(16),
        "target_race": rng.randrange(16),
        "doubles": rng.choice([0, 0, 1]),
        "weak": rng.randrange(256),
        "resist": rng.randrange(256),
        "hp": rng.choice([0xFFFFFF, rng.randrange(1, 5000), rng.randrange(1, 0x1000000)]),
    }
    for i in range(8):
        c[f"a{i}"] = pick_stat()
        c[f"t{i}"] = pick_stat()
        c[f"ea{i}"] = rng.randrange(256)
        c[f"ed{i}"] = rng.randrange(16)
        c[f"slot{i}"] = rng.choice([i, rng.randrange(8), rng.randrange(12)])
    for t in range(4):
        c[f"armour{t}"] = rng.choice([0, rng.randrange(100), rng.randrange(65536)])
        c[f"guard{t}"] = rng.randrange(256)
    codes_attacker = [0, 0, HEAVY_BLOWS, 0x40 + c["damage_type"], 0x40 + 3, 0x38 + c["kind"], 0x10 + c["target_race"]]
    codes_target = [0, 0, RESIST_ALL, UNHURT, 0x30 + c["kind"], 0x20 + c["attacker_race"]]
    for s in range(3):
        c[f"as{s}"] = rng.choice(codes_attacker)
        c[f"ts{s}"] = rng.choice(codes_target) if rng.random() < 0.6 else 0
    return c


def main():
    if sys.argv[1] == "fields":
        print(" ".join(FIELDS + ["dealt", "after"]))
        return
    seed, count = (int(v) for v in sys.argv[1].split())
    rng = random.Random(seed)
    for _ in range(count):
        c = random_case(rng)
        dealt = damage(c)
        hp = c["hp"]
        after = hp if dealt <= 0 else max(0, hp - dealt)
        print(" ".join(str(c[f]) for f in FIELDS), dealt if after < hp else -1, after)


if __name__ == "__main__":
    main()
