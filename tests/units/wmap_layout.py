#!/usr/bin/env python3
"""Copies the unit descriptions and gives the world map, and every other unit with function rows that wait
for the edition, a test-only address map for the rows that only the edition's own layout places.

    wmap_layout.py DESCRIPTION_DIR OUT_DIR

Every file of DESCRIPTION_DIR is copied into OUT_DIR; the copy of wmap.unit also names wmap_layout.addresses,
written beside it. The map puts every unplaced global into the image bytes from 0x800D7270 (where the rows
from table position 444 on begin) to the image's end that no placed row holds: each step machine's words at
ascending addresses after its first word, then the other rows largest first, each where it first fits. The
unplaced functions, those with native code as well as those without, get addresses of their own after the
map's first row. The other units' unplaced functions are placed the same way, in <unit>_layout.addresses.
It exits with status 1 when a row finds no room.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "unitgen"))
import unitgen  # noqa: E402

REGION_START = 0x800D7270
# A step machine's first word ends in one of these; its other words share the name before it.
FIRST_WORDS = ("_timeline_step", "_step")
FUNCTION_SPACING = 0x40


def alignment(size):
    return 4 if size % 4 == 0 else 2 if size % 2 == 0 else 1


class Space:
    """The free console ranges [start, end) of the region, in address order."""

    def __init__(self, unit):
        end = unit.vram + unit.image_size
        self.free = []
        cursor = REGION_START
        for g in sorted(unit.table, key=lambda g: g.address):
            if g.end <= REGION_START:
                continue
            if g.address > cursor:
                self.free.append([cursor, g.address])
            cursor = max(cursor, g.end)
        if cursor < end:
            self.free.append([cursor, end])

    def take(self, size, lowest):
        step = alignment(size)
        for i, (start, end) in enumerate(self.free):
            at = -(-max(start, lowest) // step) * step
            if at + size <= end:
                pieces = [p for p in ([start, at], [at + size, end]) if p[0] < p[1]]
                self.free[i:i + 1] = pieces
                return at
        return None


def machines(unit):
    """Each step machine's name and the end of its first word, from the placed first words."""
    found = {}
    for g in unit.table:
        if g.address >= REGION_START and g.kind == "copy":
            for suffix in FIRST_WORDS:
                if g.name.endswith(suffix):
                    found[g.name[:-len(suffix)]] = g.end
                    break
    return found


def machine_of(name, found):
    owners = [m for m in found if name.startswith(m + "_")]
    return max(owners, key=len) if owners else None


def layout(unit):
    space = Space(unit)
    found = machines(unit)
    cursors = dict(found)
    lines = []
    unplaced = [g for g in unit.globals if not g.placed]
    words = [g for g in unplaced if machine_of(g.name, found)]
    others = sorted((g for g in unplaced if not machine_of(g.name, found)), key=lambda g: -g.size)
    for g in words + others:
        owner = machine_of(g.name, found)
        at = space.take(g.size, cursors[owner] if owner else REGION_START)
        if at is None:
            raise SystemExit(f"wmap_layout: no room for {g.name} ({g.size} bytes)")
        if owner:
            cursors[owner] = at + g.size
        lines.append(f"global {g.name} 0x{at:08X}")
    return lines + function_layout(unit)


def function_layout(unit):
    """The unplaced functions, each at an address of its own after the map's first row."""
    first = unit.function_table[0].address
    return [f"function {f.name} 0x{first + FUNCTION_SPACING * (k + 1):08X}"
            for k, f in enumerate(f for f in unit.functions if f.address is None)]


def add_addresses(out, unit, lines):
    with open(os.path.join(out, f"{unit}.unit"), "a", encoding="utf-8") as f:
        f.write(f"addresses {unit}_layout.addresses\n")
    with open(os.path.join(out, f"{unit}_layout.addresses"), "w", encoding="utf-8") as f:
        f.write("# A test-only layout of the rows whose addresses only the edition fixes.\n")
        f.write("\n".join(lines) + "\n")


def main(source, out):
    os.makedirs(out, exist_ok=True)
    names = sorted(os.listdir(source))
    model = unitgen.load([os.path.join(source, n) for n in names if n.endswith(".unit")])
    maps = {}
    for unit in model.units:
        if unit.name == "wmap":
            maps[unit.name] = layout(unit)
        elif any(f.address is None for f in unit.functions):
            maps[unit.name] = function_layout(unit)
    for name in names:
        shutil.copyfile(os.path.join(source, name), os.path.join(out, name))
    for unit, lines in sorted(maps.items()):
        add_addresses(out, unit, lines)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2])
    except unitgen.DescriptionError as e:
        raise SystemExit(f"wmap_layout: {e}")
