#!/usr/bin/env python3
"""Writes the compiled-in table of the encyclopedia's HD pictures from one or more row files.

usage: encyclopedia_pictures.py OUTPUT.cpp TABLE...

Each row is the disc picture's name (6 upper-case letters or digits), the HD archive's name, the screen
rectangle (x0 y0 x1 y1) and the picture's four corners (eight numbers), separated by blanks; "#" starts a
comment. The rows of all tables are joined and sorted byte-wise by disc name; a name may appear only once.
"""

import re
import sys

from row_tables import Tables, table_names

DISC = re.compile(r"^[A-Z0-9]{6}$")
HD = re.compile(r"^[a-z0-9_]{1,32}$")
NUMBER = re.compile(r"^-?[0-9]{1,5}$")
TABLES = Tables("encyclopedia_pictures")


def read_rows(paths):
    rows = []
    for fields, where in TABLES.rows(
            paths, 14, "a row is a disc name, an HD name, four screen numbers and eight picture numbers"):
        disc, hd, numbers = fields[0], fields[1], fields[2:]
        if not DISC.match(disc):
            TABLES.fail(where, f"disc name {disc!r} is not 6 upper-case letters or digits")
        if not HD.match(hd):
            TABLES.fail(where, f"HD name {hd!r} is not lower-case letters, digits and '_'")
        for n in numbers:
            if not NUMBER.match(n):
                TABLES.fail(where, f"{n!r} is not a whole number")
        rows.append((disc, hd, [int(n) for n in numbers], where))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = read_rows(tables)
    rows.sort(key=lambda r: r[0].encode("ascii"))
    for before, after in zip(rows, rows[1:]):
        if before[0] == after[0]:
            TABLES.fail(after[3], f"{after[0]} is already given at {before[3]}")
    if not rows:
        TABLES.fail(tables[0], "no rows")
    names = table_names(tables)
    lines = [
        f"// Made by encyclopedia_pictures.py from {names}; edit those, not this.",
        '#include "src/remaster/encyclopedia_pictures.h"',
        "",
        "const EncyclopediaPicture g_encyclopedia_pictures[] = {",
    ]
    for disc, hd, n, _ in rows:
        dst = ", ".join(map(str, n[:4]))
        uv = ", ".join(map(str, n[4:]))
        lines.append(f'    {{"{disc}", "{hd}", {{{dst}}}, {{{uv}}}}},')
    lines += ["};", "", f"const size_t g_encyclopedia_picture_count = {len(rows)};", ""]
    TABLES.write(output, "\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
