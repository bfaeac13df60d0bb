#!/usr/bin/env python3
"""Effect loader generator: turns the effects' resource table into the resource sets and the named loaders
that the world map's loader table binds.

    loaders.py --out DIR TABLE.tsv     write wmap_effect_loaders.cpp and wmap_effect_loaders.h
    loaders.py --check DIR TABLE.tsv   exit 1, naming each file, when DIR differs from what would be written

Every error names the file and line it comes from, and nothing is written.
"""

import argparse
import sys

from output import write_or_check

LOADERS = 36                      # entries of the loader table, one an effect number
TEXTURE_ROOMS = [33792, 33792, 39936]
BANKS = 6
BANK_BYTES = 8192
LOAD_BUFFER_BYTES = 262144
MODEL_POINTERS = 9
ORDERS = {"tbl": ("textures", "banks", "load"), "tlb": ("textures", "load", "banks")}
COLUMNS = ["effect", "palette", "order", "textures", "banks", "load", "models", "empty"]
TABLE = "game/src/overlays/wmap/effects/wmap_effect_resources.tsv"


class DataError(Exception):
    pass


def number(text, where, base=10):
    try:
        value = int(text, base)
    except ValueError:
        raise DataError(f"{where}: '{text}' is not a {'hexadecimal ' if base == 16 else ''}number")
    if value < 0:
        raise DataError(f"{where}: '{text}' is negative")
    return value


def span(text, where, base=10):
    """'A' or 'A-B' as the list of numbers from A to B."""
    first, _, last = text.partition("-")
    a = number(first, where, base)
    b = number(last, where, base) if last else a
    if b < a:
        raise DataError(f"{where}: the range '{text}' runs backwards")
    return list(range(a, b + 1))


def pairs(text, where, base):
    """'K:R,K-L:R-S' as [(K, R), ...]; each range pairs one place with one file."""
    out = []
    for item in text.split(","):
        place, sep, files = item.partition(":")
        if not sep:
            raise DataError(f"{where}: '{item}' is not PLACE:FILE")
        places, resources = span(place, where, base), span(files, where)
        if len(places) != len(resources):
            raise DataError(f"{where}: '{item}' pairs {len(places)} places with {len(resources)} files")
        out.extend(zip(places, resources))
    return out


class Row:
    def __init__(self, where, words):
        if len(words) != len(COLUMNS):
            raise DataError(f"{where}: a row is: {' '.join(COLUMNS)}")
        effect, palette, order, textures, banks, load, models, empty = words
        self.where = where
        self.effect = number(effect, where)
        if self.effect >= LOADERS:
            raise DataError(f"{where}: effect {self.effect} is past the {LOADERS} loaders")
        self.palette = None if palette == "-" else number(palette, where)
        if order not in ORDERS:
            raise DataError(f"{where}: order '{order}' is none of {', '.join(ORDERS)}")
        self.order = ORDERS[order]
        self.textures = [] if textures == "-" else [number(t, where) for t in textures.split(",")]
        if len(self.textures) > len(TEXTURE_ROOMS):
            raise DataError(f"{where}: {len(self.textures)} textures for {len(TEXTURE_ROOMS)} texture buffers")
        self.banks = [] if banks == "-" else pairs(banks, where, 10)
        for bank, _ in self.banks:
            if bank >= BANKS:
                raise DataError(f"{where}: bank {bank} is past the {BANKS} banks")
        self.load = [] if load == "-" else pairs(load, where, 16)
        offsets = sorted(offset for offset, _ in self.load)
        if len(set(offsets)) != len(offsets):
            raise DataError(f"{where}: two files read to one load-buffer offset")
        if offsets and offsets[-1] >= LOAD_BUFFER_BYTES:
            raise DataError(f"{where}: offset {offsets[-1]:X} is past the load buffer")
        ends = dict(zip(offsets, offsets[1:] + [LOAD_BUFFER_BYTES]))
        self.load_rooms = [ends[offset] - offset for offset, _ in self.load]
        self.models = [] if models == "-" else [number(m, where, 16) for m in models.split(",")]
        if len(self.models) > MODEL_POINTERS:
            raise DataError(f"{where}: {len(self.models)} model pointers for {MODEL_POINTERS}")
        self.empty = None if empty == "-" else number(empty, where, 16)
        for offset in self.models + ([self.empty] if self.empty is not None else []):
            if offset >= LOAD_BUFFER_BYTES:
                raise DataError(f"{where}: model offset {offset:X} is past the load buffer")

    def reads(self):
        """(room kind, place, bytes, file) in queue order."""
        groups = {
            "textures": [("Texture", k, TEXTURE_ROOMS[k], r) for k, r in enumerate(self.textures)],
            "banks": [("Bank", k, BANK_BYTES, r) for k, r in self.banks],
            "load": [("LoadBuffer", x, room, r) for (x, r), room in zip(self.load, self.load_rooms)],
        }
        return [read for group in self.order for read in groups[group]]


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words or words[0] == COLUMNS[0]:
                continue
            row = Row(f"{path}:{n}", words)
            if row.effect in rows:
                raise DataError(f"{row.where}: effect {row.effect} is listed twice")
            rows[row.effect] = row
    if 0 not in rows:
        raise DataError(f"{path}: effect 0, the shared set, has no row")
    return rows


def loader_name(effect):
    return "wmap_queue_shared_land_effect_resources" if effect == 0 else f"wmap_queue_effect_{effect:02d}_resources"


def set_source(row, ident, images=(), qualify="WmapEffectRoom::"):
    """The lines that define the resource set `ident` of a row (and its reads and model offsets)."""
    c = []
    reads = "nullptr"
    if row.reads():
        c.append(f"constexpr WmapEffectRead {ident}Reads[] = {{")
        c += [f"    {{{qualify}{kind}, {f'0x{place:X}' if kind == 'LoadBuffer' else place}, {room}, {r}}},"
              for kind, place, room, r in row.reads()]
        c.append("};")
        reads = f"{ident}Reads"
    models = "nullptr"
    if row.models:
        c.append(f"constexpr uint32_t {ident}Models[] = {{{', '.join(f'0x{m:X}' for m in row.models)}}};")
        models = f"{ident}Models"
    palette = row.palette if row.palette is not None else -1
    empty = f"0x{row.empty:X}" if row.empty is not None else "-1"
    more = ""
    if images:
        c.append(f"constexpr int32_t {ident}Images[] = {{{', '.join(map(str, images))}}};")
        more = f", {ident}Images, {len(images)}"
    c.append(f"constexpr WmapEffectResourceSet {ident} = {{{palette}, {reads}, "
             f"{len(row.reads())}, {models}, {len(row.models)}, {empty}{more}}};")
    return c


def generate(rows):
    banner = f"// Generated by tools/wmapfx/loaders.py from {TABLE}; edit that, not this file."
    h = [
        "#pragma once",
        banner,
        "",
        '#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"',
        "",
        "// The resource set of each effect number; null for a number without a set of its own.",
        f"extern const WmapEffectResourceSet *const kWmapEffectResourceSets[{LOADERS}];",
        "",
        "// The loaders, one a set, by the names the loader table binds.",
    ]
    h += [f"void {loader_name(e)}();" for e in sorted(rows)]
    h += [
        "",
        "// The loader table as the overlay image fills it; the numbers without a set keep an empty entry.",
        "void wmap_bind_effect_loaders_in_place();",
        "",
    ]
    c = [
        banner,
        '#include "generated/effects/wmap_effect_loaders.h"',
        "",
        "namespace {",
        "",
        "using enum WmapEffectRoom;",
        "",
    ]
    for e in sorted(rows):
        c += set_source(rows[e], f"kEffect{e:02d}", qualify="")
        c.append("")
    c += ["}  // namespace", ""]
    c.append(f"const WmapEffectResourceSet *const kWmapEffectResourceSets[{LOADERS}] = {{")
    c += [f"    {'&kEffect%02d' % e if e in rows else 'nullptr'}," for e in range(LOADERS)]
    c += ["};", ""]
    c += [f"void {loader_name(e)}() {{ wmap_queue_effect_resource_set(kEffect{e:02d}); }}" for e in sorted(rows)]
    c += ["", "void wmap_bind_effect_loaders_in_place() {"]
    c += [f"    g_wmap_effect_resource_loaders[{e}] = {loader_name(e) if e in rows else 'nullptr'};"
          for e in range(LOADERS)]
    c.append("}")
    return {"wmap_effect_loaders.cpp": "\n".join(c) + "\n", "wmap_effect_loaders.h": "\n".join(h)}


def main(argv):
    parser = argparse.ArgumentParser(description="Generate the effects' resource sets and named loaders.")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", help="folder to write")
    mode.add_argument("--check", help="folder whose generated files must match")
    parser.add_argument("table")
    args = parser.parse_args(argv)
    try:
        files = generate(read_table(args.table))
    except (DataError, OSError) as e:
        print(f"loaders: {e}", file=sys.stderr)
        return 1
    return write_or_check(files, args.out, args.check, "loaders", "table")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
