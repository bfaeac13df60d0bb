#!/usr/bin/env python3
"""A second reading of the mods' fixture scene file, written from the file layouts alone: the lines the test
mod logs for its chests, doors, monsters and shops. It decodes only straight-line event scripts of the
instructions the fixture uses (pair and extended instructions by their descriptor nibbles, read_record_bits,
return), which is all the fixture holds.

    scene_tables_model.py SCENE_FILE"""
import struct
import sys

PAIR = {0x40: 2, 0x44: 2, 0x4F: 2}      # fields of the pair instructions used
EXTENDED = {0x85: 4}
NIBBLE_BYTES = {0: 1, 1: 2, 2: 4, 3: 2, 4: 2, 5: 2}


def u16(b, at):
    return struct.unpack_from("<H", b, at)[0]


def u32(b, at):
    return struct.unpack_from("<I", b, at)[0]


def decode(b, at):
    """(size, opcode, operands as (kind, value)) of the instruction at file offset `at`."""
    op = b[at]
    if op == 0x00:
        return 1, op, []
    if op == 0x0C:  # read_record_bits: descriptor, record kind, record index (selector a), field spec, destination
        sel = b[at + 1] & 3
        width = {0: 2, 1: 1, 2: 2, 3: 4}[sel]
        return 2 + 1 + width + 4 + 2, op, []
    n = PAIR.get(op) or EXTENDED.get(op)
    desc_bytes = 1 if n <= 3 else 2
    kinds = []
    for i in range(desc_bytes):
        kinds += [b[at + 1 + i] & 15, b[at + 1 + i] >> 4]
    pos = at + 1 + desc_bytes
    operands = []
    for kind in kinds[:n]:
        width = NIBBLE_BYTES.get(kind, 0)
        value = int.from_bytes(b[pos:pos + width], "little")
        operands.append((kind, value))
        pos += width
    return pos - at, op, operands


def walk(b, start):
    """The instructions from `start` until a return or a scene change, as (offset, opcode, operands)."""
    out = []
    at = start
    while True:
        size, op, operands = decode(b, at)
        out.append((at, op, operands))
        if op in (0x00, 0x85):
            return out
        at += size


def main():
    b = open(sys.argv[1], "rb").read()
    offsets = struct.unpack_from("<10I", b, 0)
    layout, events, records = offsets[0], offsets[1], offsets[4]
    entries = [events + u16(b, events + 2 * i) for i in range(u16(b, events) // 2)]
    walks = [walk(b, e) for e in entries]
    lines = []

    count = u32(b, layout)
    for r in range(count):
        at = layout + 4 + 48 * r
        control, source, enabled = u32(b, at), u16(b, at + 12), u16(b, at + 14)
        scripts = [u16(b, at + 16 + 2 * k) for k in range(16)]
        if (control >> 4) & 15 not in (0, 7) or source & 7 != 5 or not scripts[15] & 0x8000:
            continue
        givers, money, item = set(), False, False
        for k, s in enumerate(scripts):
            if k in (4, 5) or s == 0xFFFF or not (s & 0x8000 or k in (0, 2, 3, 8, 13, 14, 15)):
                continue
            if k == 0 and not s & 0x8000:
                continue
            if not enabled & (3 if k == 0 else 1 << k):
                continue
            for off, op, operands in walks[s & 0x7FFF]:
                if op == 0x44 and operands[0][1] in (0x13, 0x39) and operands[1] == (3, 0xE040):
                    givers.add(off)
                    money |= operands[0][1] == 0x39
                    item |= operands[0][1] == 0x13
        reward = {(False, False): "nil", (True, False): "item", (False, True): "money", (True, True): "mixed"}[(item, money)]
        kind = "loot" if givers else "quest"
        lines.append(f"chest {r} {kind} {reward} {scripts[4]} " + ",".join(str(g) for g in sorted(givers)))

    for e, instructions in enumerate(walks):
        for off, op, operands in instructions:
            if op == 0x85:
                scene = operands[0][1]
                reached = [str(i) for i, w in enumerate(walks) if any(o == off for o, _, _ in w)]
                lines.append(f"door {off} {scene & 0x7FFF} {'true' if scene & 0x8000 else 'false'} {operands[3][1]} "
                             + ",".join(reached))

    table = u32(b, records)
    resources = {}
    for j in range(table // 4):
        start = records + u32(b, records + 4 * j)
        resources.setdefault(u16(b, start), start)
    battle = resources[1]
    t, r = battle + u32(b, battle + 4), battle + u32(b, battle + 8)
    rewards = {u32(b, r + 4 + 68 * k): b[r + 8 + 68 * k:r + 28 + 68 * k].split(b"\0")[0].decode()
               for k in range(u16(b, r + 2))}
    for i in range(u32(b, t)):
        template = t + u32(b, t + 4 + 4 * i)
        name, monster = b[template:template + 21].split(b"\0")[0].decode(), b[template + 24]
        for slot in range(8):
            handler, value = b[template + 64 + 2 * slot], b[template + 65 + 2 * slot]
            key = monster * 16 + value
            if handler == 3 and key in rewards:
                lines.append(f"monster {name} {monster} {slot} template_item {key} {rewards[key]}")

    shops = resources[10]
    first = u32(b, shops + 4)
    for index in range(first // 4 - 1):
        at = shops + u32(b, shops + 4 + 4 * index)
        word = u32(b, at + 4)
        for instructions in walks:
            for off, op, operands in instructions:
                if op == 0x4F and operands[0] == (0, index):
                    lines.append(f"shop {index} {word & 255} {word >> 9} {off} {operands[1][1]}")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
