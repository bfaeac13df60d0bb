#!/usr/bin/env python3
"""Writes the compiled-in table of the encyclopedia's HD pictures from one or more row files.

usage: encyclopedia_pictures.py OUTPUT.cpp TABLE...

Each row is the disc picture's name (6 upper-case letters or digits), the HD archive's name, the screen
rectangle (x0 y0 x1 y1) and the picture's four corners (eight numbers), separated by blanks; "#" starts a
comment. The rows of all tables are joined and sorted byte-wise by disc name; a name may appear only once.
"""

import re
import sys

DISC = re.compile(r"^[A-Z0-9]{6}$")
HD = re.compile(r"^[a-z0-9_]{1,32}$")
NUMBER = re.compile(r"^-?[0-9]{1,5}$")


def fail(where, message):
    sys.stderr.write(f"encyclopedia_pictures: {where}: {message}\n")
    sys.exit(1)


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{path}:{line_number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 14:
                fail(where, "a row is a disc name, an HD name, four screen numbers and eight picture numbers")
            disc, hd, numbers = fields[0], fields[1], fields[2:]
            if not DISC.match(disc):
                fail(where, f"disc name {disc!r} is not 6 upper-case letters or digits")
            if not HD.match(hd):
                fail(where, f"HD name {hd!r} is not lower-case letters, digits and '_'")
            for n in numbers:
                if not NUMBER.match(n):
                    fail(where, f"{n!r} is not a whole number")
            rows.append((disc, hd, [int(n) for n in numbers], where))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = []
    for table in tables:
        rows.extend(read_rows(table))
    rows.sort(key=lambda r: r[0].encode("ascii"))
    for before, after in zip(rows, rows[1:]):
        if before[0] == after[0]:
            fail(after[3], f"{after[0]} is already given at {before[3]}")
    if not rows:
        fail(tables[0], "no rows")
    names = ", ".join(t.rsplit("/", 1)[-1] for t in tables)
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
    text = "\n".join(lines)
    try:
        with open(output, encoding="ascii") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(output, "w", encoding="ascii") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
