#!/usr/bin/env python3
"""Writes a synthetic unit the size of the world map: its description, function map, the native functions
the map names and a matching image.

    make_bench_unit.py OUT_DIR TYPES

The unit has the world map's load address, image size and row counts (1,786 globals of every kind, 3,780
functions, about 2,400 code-table entries), with deterministic content. Each function returns its own
number, so that no two share an address.
"""

import os
import random
import struct
import sys

VRAM = 0x8004FDD8
IMAGE_SIZE = 0x1635C8
FUNCTIONS = 3780
FUNCTION_SPACING = 0x60
FIRST_GLOBAL = VRAM + 0x60000


def main(out, types):
    rng = random.Random(1786)
    functions = [VRAM + 0x100 + FUNCTION_SPACING * i for i in range(FUNCTIONS)]

    # (name, kind, size, options, writer) in table order; kinds interleave as they do in the real unit.
    rows = [("plain", 262144), ("plain", 66560)]
    rows += [("plain", rng.choice([4, 8, 16, 32, 64, 128, 256, 512, 1024])) for _ in range(1252)]
    rows += [("code", 4 * (5 + (i % 4 == 0))) for i in range(455)]
    rows += [("sprites", 8 * 20)] * 18 + [("quads", 4 * 40)] * 18
    rows += [("pointer", 4)] * 19 + [("pointers", 63 * 4), ("pointers", 3 * 4)]
    rows += [("actors", 13 * 84)] * 4
    rows += [("vector", 16)] * 13
    rows += [("zero", 32768), ("zero", 32768), ("frames", 2 * 12)]
    assert len(rows) == 1786
    body = rows[2:]
    rng.shuffle(body)
    rows = rows[:2] + body

    image = bytearray(IMAGE_SIZE)
    address = FIRST_GLOBAL
    placed = []
    for index, (kind, size) in enumerate(rows):
        placed.append((f"g_bench_{kind}_{index:04d}", kind, address, size))
        address += (size + 3) & ~3
    assert address <= VRAM + IMAGE_SIZE
    plain = [(a, s) for _, k, a, s in placed if k == "plain"]

    def put(at, word):
        struct.pack_into("<I", image, at - VRAM, word)

    def plain_address():
        a, s = rng.choice(plain)
        return a + rng.randrange(0, s, 4) if s >= 4 else a

    lines = [
        "# A synthetic unit the size of the world map, for the load benchmark.",
        "unit bench_wmap",
        f"vram 0x{VRAM:08X}",
        f"image_size 0x{IMAGE_SIZE:X}",
        f"use {os.path.abspath(types)}",
        "functions bench_wmap.functions",
        f"provider bench ready {os.path.abspath(os.path.join(out, 'bench_wmap_functions.h'))}",
    ]
    code_entries = 0
    for name, kind, at, size in placed:
        if kind == "plain":
            image[at - VRAM:at - VRAM + size] = rng.randbytes(size)
            lines.append(f"global {name} 0x{at:08X} {size} copy")
        elif kind == "code":
            for i in range(size // 4):
                put(at + 4 * i, rng.choice(functions) if rng.random() < 0.9 else 0)
            code_entries += size // 4
            lines.append(f"global {name} 0x{at:08X} {size} code")
        elif kind in ("sprites", "quads"):
            element = 20 if kind == "sprites" else 40
            count = size // element
            for i in range(count):
                next_address = at + element * (i + 1) if i + 1 < count else 0xFFFFFF
                put(at + element * i, (element // 4 - 1) << 24 | (next_address & 0xFFFFFF))
                image[at - VRAM + element * i + 4:at - VRAM + element * (i + 1)] = rng.randbytes(element - 4)
            record = "BenchSprite" if kind == "sprites" else "BenchQuad"
            lines.append(f"global {name} 0x{at:08X} {size} prim type={record} count={count}")
        elif kind == "pointer":
            put(at, plain_address())
            lines.append(f"global {name} 0x{at:08X} {size} pointer")
        elif kind == "pointers":
            for i in range(size // 4):
                put(at + 4 * i, plain_address())
            lines.append(f"global {name} 0x{at:08X} {size} pointers")
        elif kind == "actors":
            for i in range(size // 84):
                element = at - VRAM + 84 * i
                image[element:element + 84] = rng.randbytes(84)
                put(at + 84 * i + 64, plain_address())
            lines.append(f"global {name} 0x{at:08X} {size} record type=BenchActor count={size // 84}")
        elif kind == "vector":
            image[at - VRAM:at - VRAM + 16] = rng.randbytes(16)
            lines.append(f"global {name} 0x{at:08X} {size} memberwise type=BenchVector")
        elif kind == "zero":
            lines.append(f"global {name} 0x{at:08X} {size} zero native={2 * size}")
        elif kind == "frames":
            lines.append(f"global {name} 0x{at:08X} {size} zero layout=record type=BenchFrame count=2")
    assert 2300 <= code_entries <= 2500

    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "bench_wmap.unit"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "bench_wmap.functions"), "w") as f:
        for i, a in enumerate(functions):
            f.write(f"0x{a:08X} bench_fn_{i:04d} bench\n")
    with open(os.path.join(out, "bench_wmap_functions.h"), "w") as f:
        f.write("#pragma once\n" + "".join(f"int bench_fn_{i:04d}();\n" for i in range(FUNCTIONS)))
    with open(os.path.join(out, "bench_wmap_functions.cpp"), "w") as f:
        f.write('#include "bench_wmap_functions.h"\n' +
                "".join(f"int bench_fn_{i:04d}() {{ return {i}; }}\n" for i in range(FUNCTIONS)))
    with open(os.path.join(out, "bench_wmap.image"), "wb") as f:
        f.write(image)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
