#!/usr/bin/env python3
"""Builds the PocketStation pet-transfer record from a saved game, independently of the game's code: the
places come from the saved game's documented layout (tests/support/saved_game_layout.tsv).

The record (184 bytes, little-endian): growth delta, reward count and the 50 reward bytes cleared (0-57),
bytes 58-59 left as they were, then the pet's egg species and level, the placed lands with ids 1-6, the
placed lands with ids 1-31, a word with one bit a counted land, 20 spirit masks and the pet's 96 bytes. Land
ids 1-31 are walked in order; 14, 20, 22, 28 and 29 take no bit and no mask; each other id takes the next
bit and, from id 7 on, the next mask. Land 6 is read from record 32; land 24 counts when record 33 has bit 2
of its flags (and is then read from record 33), else when record 24 is placed; every other land is its own
record, placed by bit 1 of its flags. A placed land's mask has bit i for each spirit level i equal to 6.

Input (argument 1, JSON): {"save": hex of the saved game, "pet": pet record index, "record": hex of the
184 bytes before}. Output: the record's 184 bytes, one number each.
"""

import json
import os
import struct
import sys

SKIPPED = {14, 20, 22, 28, 29}


def layout():
    path = os.path.join(os.path.dirname(__file__), "..", "support", "saved_game_layout.tsv")
    sizes, fields = {}, {}
    with open(path) as table:
        for line in table:
            cells = line.rstrip("\n").split("\t")
            if cells[0] == "record":
                sizes[cells[1]] = int(cells[2])
            elif cells[0] == "field":
                record, path_, offset, size, count, kind = cells[1:7]
                extra = [int(c) for c in cells[7:9]]
                fields[(record, path_)] = (int(offset), int(size), int(count), kind, *extra)
    return sizes, fields


def main():
    spec = json.loads(sys.argv[1])
    save = bytes.fromhex(spec["save"])
    record = bytearray.fromhex(spec["record"])
    sizes, fields = layout()

    lands = fields[("SavedGameLayout", "lands")][0]
    land_size = sizes["FieldLandRecord"]
    placed_at, _, _, _, placed_shift, _ = fields[("FieldLandRecord", "flags.placed")]
    cleared_at, _, _, _, cleared_shift, _ = fields[("FieldLandRecord", "flags.cleared")]
    levels_at, _, levels, _ = fields[("FieldLandRecord", "levels")]

    def land(n):
        return save[lands + n * land_size:lands + (n + 1) * land_size]

    def flag(rec, at, shift):
        return (rec[at] >> shift) & 1

    pet_at = fields[("SavedGameLayout", "pets")][0] + spec["pet"] * sizes["PetRecord"]
    pet = save[pet_at:pet_at + sizes["PetRecord"]]
    egg = pet[fields[("PetRecord", "egg_species")][0]]
    level_at, level_size, _, _, level_shift, level_width = fields[("PetRecord", "progress.level")]
    level = (int.from_bytes(pet[level_at:level_at + level_size], "little") >> level_shift) & ((1 << level_width) - 1)

    bit, bits, early, count, masks = 0, 0, 0, 0, []
    for land_id in range(1, 32):
        if land_id in SKIPPED:
            continue
        if land_id == 6:
            examined = land(32)
            placed = flag(examined, placed_at, placed_shift)
        elif land_id == 24:
            if flag(land(33), cleared_at, cleared_shift):
                examined, placed = land(33), 1
            else:
                examined = land(24)
                placed = flag(examined, placed_at, placed_shift)
        else:
            examined = land(land_id)
            placed = flag(examined, placed_at, placed_shift)
        if placed:
            bits |= 1 << bit
            count += 1
            early += land_id <= 6
        bit += 1
        if land_id >= 7:
            mask = 0
            if placed:
                for i in range(levels):
                    if examined[levels_at + i] == 6:
                        mask |= 1 << i
            masks.append(mask)

    record[0:58] = bytes(58)
    record[60] = egg
    record[61] = level
    record[62] = early
    record[63] = count
    record[64:68] = struct.pack("<i", bits - (1 << 32) if bits >= 1 << 31 else bits)
    record[68:88] = bytes(masks)
    record[88:184] = pet
    print("\n".join(str(b) for b in record))


if __name__ == "__main__":
    main()
