#!/usr/bin/env python3
"""Writes the Kanji ROM tables and both Kanji fonts as a C++ source.

usage: kanji_fonts.py OUTPUT.cpp RANGES.tsv ROWS.tsv JIS_FONT.pcf[.gz] UNICODE_FONT.hex

RANGES.tsv holds the non-kanji code ranges (first, last), ROWS.tsv the second font's row table (first
code, first glyph); "#" starts a comment. The first font's glyphs come from a 16-dot JIS X 0208 bitmap
font in PCF form, the second font's from a 16-dot font in the .hex form (code point, ":", 32 or 64
hexadecimal digits). Every glyph becomes 15 rows of 16 pixels, 2 bytes a row, the first byte the left
eight pixels, the most significant bit leftmost.
"""

import gzip
import struct
import sys

GLYPH_BYTES = 30
KANJI_FIRST = 0x889F
KANJI_LAST = 0x9872
NON_KANJI_GLYPHS = 524
KANJI_GLYPHS = 2965


def fail(where, message):
    sys.stderr.write(f"kanji_fonts: {where}: {message}\n")
    sys.exit(1)


def read_table(path, bases):
    """Rows of numbers, one base a column (16 or 10)."""
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            where = f"{path}:{line_number}"
            if len(fields) != len(bases):
                fail(where, f"a row has {len(bases)} fields")
            try:
                rows.append((*(int(f, base) for f, base in zip(fields, bases)), where))
            except ValueError:
                fail(where, f"row {fields} is not numbers")
    if not rows:
        fail(path, "no rows")
    return rows


def trail_bytes_valid(code):
    trail = code & 0xFF
    return 0x40 <= trail <= 0xFC and trail != 0x7F


def level1_kanji():
    return [c for c in range(KANJI_FIRST, KANJI_LAST + 1) if trail_bytes_valid(c)]


def sjis_to_jis(code):
    lead, trail = code >> 8, code & 0xFF
    if lead >= 0xE0:
        lead -= 0x40
    row = (lead - 0x81) * 2 + 0x21
    if trail >= 0x9F:
        return (row + 1) << 8 | (trail - 0x9F + 0x21)
    return row << 8 | (trail - 0x40 + 0x21 - (1 if trail >= 0x80 else 0))


def to_15_rows(rows, where):
    """Cuts a 16-row glyph to 15 rows, losing as little as possible: a blank bottom row goes first (the
    baseline stays where the font has it); else a row that repeats the one above it, the one nearest the
    middle (every stroke stays, one pixel shorter); else a blank top row; else the bottom two rows are
    merged."""
    assert len(rows) == 16, where
    if rows[15] == 0:
        return rows[:15]
    repeats = [i for i in range(1, 16) if rows[i] == rows[i - 1]]
    if repeats:
        drop = min(repeats, key=lambda i: (abs(2 * i - 15), i))
        return rows[:drop] + rows[drop + 1:]
    if rows[0] == 0:
        return rows[1:]
    return rows[:14] + [rows[14] | rows[15]]


def glyph_bytes(rows):
    return b"".join(struct.pack(">H", r) for r in rows)


class Pcf:
    """The parts of a PCF bitmap font that give each encoded glyph's 16x16 cell."""

    METRICS, BITMAPS, ENCODINGS, ACCELERATORS, BDF_ACCELERATORS = 1 << 2, 1 << 3, 1 << 5, 1 << 1, 1 << 8

    def __init__(self, path):
        self.path = path
        opener = gzip.open if path.endswith(".gz") else open
        with opener(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            fail(path, "not a PCF font")
        (count,) = struct.unpack_from("<i", self.data, 4)
        self.tables = {}
        for i in range(count):
            kind, fmt, size, offset = struct.unpack_from("<iiii", self.data, 8 + 16 * i)
            # Writers round the last table's size up, so only its start must lie in the file.
            if not 0 <= offset < len(self.data):
                fail(path, f"table {kind} starts past the file's end")
            self.tables[kind] = offset
        for kind in (self.METRICS, self.BITMAPS, self.ENCODINGS):
            if kind not in self.tables:
                fail(path, f"no table {kind}")
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        offset = self.tables[kind]
        (fmt,) = struct.unpack_from("<i", self.data, offset)
        order = ">" if fmt & 4 else "<"
        return offset + 4, fmt, order

    def _read_accelerators(self):
        kind = self.BDF_ACCELERATORS if self.BDF_ACCELERATORS in self.tables else self.ACCELERATORS
        if kind not in self.tables:
            fail(self.path, "no accelerator table")
        at, _, order = self._table(kind)
        self.ascent, self.descent = struct.unpack_from(order + "ii", self.data, at + 8)
        if self.ascent + self.descent != 16:
            fail(self.path, f"cells are {self.ascent + self.descent} rows, not 16")

    def _read_metrics(self):
        at, fmt, order = self._table(self.METRICS)
        self.metrics = []
        if fmt & 0x100:
            (count,) = struct.unpack_from(order + "h", self.data, at)
            at += 2
            for _ in range(count):
                values = [b - 0x80 for b in self.data[at:at + 5]]
                self.metrics.append(values)
                at += 5
        else:
            (count,) = struct.unpack_from(order + "i", self.data, at)
            at += 4
            for _ in range(count):
                self.metrics.append(list(struct.unpack_from(order + "hhhhh", self.data, at)))
                at += 12

    def _read_bitmaps(self):
        at, fmt, order = self._table(self.BITMAPS)
        if not fmt & 8:
            fail(self.path, "bitmaps with the least significant bit first are not read")
        if (fmt >> 4) & 3:
            fail(self.path, "bitmaps in scan units above a byte are not read")
        self.pad = 1 << (fmt & 3)
        (count,) = struct.unpack_from(order + "i", self.data, at)
        self.offsets = struct.unpack_from(order + "%di" % count, self.data, at + 4)
        self.bitmap_base = at + 4 + 4 * count + 16

    def _read_encodings(self):
        at, _, order = self._table(self.ENCODINGS)
        self.min2, self.max2, self.min1, self.max1, _ = struct.unpack_from(order + "hhhhh", self.data, at)
        cells = (self.max2 - self.min2 + 1) * (self.max1 - self.min1 + 1)
        self.indices = struct.unpack_from(order + "%dH" % cells, self.data, at + 10)

    def cell(self, code):
        """The 16 rows of the glyph for a two-byte code, or None when the font has none."""
        b1, b2 = code >> 8, code & 0xFF
        if not (self.min1 <= b1 <= self.max1 and self.min2 <= b2 <= self.max2):
            return None
        index = self.indices[(b1 - self.min1) * (self.max2 - self.min2 + 1) + (b2 - self.min2)]
        if index == 0xFFFF:
            return None
        left, right, _, ascent, descent = self.metrics[index]
        width = right - left
        stride = (width + 7) // 8
        stride = (stride + self.pad - 1) // self.pad * self.pad
        at = self.bitmap_base + self.offsets[index]
        rows = [0] * 16
        for y in range(ascent + descent):
            row = self.ascent - ascent + y
            bits = int.from_bytes(self.data[at + y * stride:at + (y + 1) * stride], "big")
            bits >>= stride * 8 - width
            if 0 <= row < 16:
                shifted = bits << (16 - width - left) if 16 - width - left >= 0 else bits >> (width + left - 16)
                rows[row] = shifted & 0xFFFF
        return rows


def read_hex_font(path):
    glyphs = {}
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            point, _, digits = line.partition(":")
            if len(digits) not in (32, 64):
                fail(f"{path}:{line_number}", "a glyph is 32 or 64 hexadecimal digits")
            glyphs[int(point, 16)] = digits
    return glyphs


def hex_cell(glyphs, code, where):
    try:
        point = ord(bytes([code >> 8, code & 0xFF]).decode("shift_jis"))
    except UnicodeDecodeError:
        fail(where, f"code {code:04X} is no Shift-JIS character")
    digits = glyphs.get(point)
    if digits is None:
        fail(where, f"no glyph for code {code:04X} (U+{point:04X})")
    if len(digits) == 64:
        return [int(digits[i:i + 4], 16) for i in range(0, 64, 4)]
    # A half-width glyph stands in the middle of the full-width cell.
    return [int(digits[i:i + 2], 16) << 4 for i in range(0, 32, 2)]


def glyph_of(rows_table, code):
    chosen = None
    for first, glyph, _ in rows_table:
        if first <= code:
            chosen = glyph + (code - first)
        else:
            break
    return chosen


def c_bytes(name, data, extra=""):
    lines = [f"{extra}const uint8_t {name}[{len(data)}] = {{"]
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join(f"0x{b:02X}" for b in data[i:i + 20]) + ",")
    lines.append("};")
    return lines


def main(argv):
    if len(argv) != 6:
        sys.stderr.write(__doc__)
        return 2
    output, ranges_path, rows_path, pcf_path, hex_path = argv[1:]
    ranges = read_table(ranges_path, (16, 16))
    rows = read_table(rows_path, (16, 10))
    for (a, b, where) in ranges:
        if a > b:
            fail(where, "a range ends before it starts")
    for before, after in zip(rows, rows[1:]):
        if before[0] >= after[0]:
            fail(after[2], "rows are not in rising code order")
    if rows[-1][0] != 0xFFFF:
        fail(rows[-1][2], "the table does not end with FFFF")
    non_kanji = [c for a, b, _ in ranges for c in range(a, b + 1)]
    if len(non_kanji) != NON_KANJI_GLYPHS:
        fail(ranges_path, f"the ranges hold {len(non_kanji)} codes, not {NON_KANJI_GLYPHS}")
    kanji = level1_kanji()
    assert len(kanji) == KANJI_GLYPHS

    pcf = Pcf(pcf_path)
    rom = bytearray()
    for code in non_kanji + kanji:
        cell = pcf.cell(sjis_to_jis(code))
        if cell is None:
            fail(pcf_path, f"no glyph for code {code:04X}")
        rom += glyph_bytes(to_15_rows(cell, code))

    hex_glyphs = read_hex_font(hex_path)
    parts = []
    for codes, count in ((non_kanji, NON_KANJI_GLYPHS), (kanji, KANJI_GLYPHS)):
        slots = [None] * count
        for code in codes:
            index = glyph_of(rows, code)
            if index is None or not 0 <= index < count or slots[index] is not None:
                fail(rows_path, f"code {code:04X} lands on glyph {index}, outside its part or taken")
            slots[index] = glyph_bytes(to_15_rows(hex_cell(hex_glyphs, code, hex_path), code))
        # The console's parts end 2 bytes into their last glyph; kept so, its last slot serves nothing.
        parts.append(b"".join(slots)[:-2])

    names = ", ".join(p.rsplit("/", 1)[-1] for p in (ranges_path, rows_path, pcf_path, hex_path))
    lines = [
        f"// Made by kanji_fonts.py from {names}; edit those, not this.",
        '#include "card/kanji_tables.h"',
        '#include "psrt/card.h"',
        "",
        "namespace psrt::card {",
        "",
        f"const KanjiRange krom_non_kanji_rows[{len(ranges)}] = {{",
    ]
    lines += [f"    {{0x{a:04X}, 0x{b:04X}}}," for a, b, _ in ranges]
    lines += ["};", f"const std::span<const KanjiRange> krom_non_kanji(krom_non_kanji_rows);", ""]
    lines += [f"const KanjiRow newBiosTable_rows[{len(rows)}] = {{"]
    lines += [f"    {{0x{a:04X}, {g}}}," for a, g, _ in rows]
    lines += ["};", "const std::span<const KanjiRow> newBiosTable(newBiosTable_rows);", ""]
    lines += c_bytes("krom_font_bytes", rom)
    lines += ["const std::span<const uint8_t> krom_font(krom_font_bytes);", "", "}  // namespace psrt::card", ""]
    lines += c_bytes("font1", parts[0], "static ")
    lines += c_bytes("font2", parts[1], "static ")
    lines += ["const std::span<const uint8_t> kesh_native_font1_bytes(font1);",
              "const std::span<const uint8_t> kesh_native_font2_bytes(font2);", ""]
    # The build runs this only when an input changed, so the output is simply written.
    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
