#!/usr/bin/env python3
"""Writes the compiled-in resource table from one or more row files.

usage: resource_table.py OUTPUT.cpp TABLE...

Each row is "number path size" separated by blanks; "#" starts a comment. The rows of all tables are
joined and sorted by number; a number may appear only once. A size of "-" is not known and becomes 0.
"""

import re
import sys

PATH_PART = re.compile(r"^[A-Za-z0-9_.\-]+$")
MAX_NUMBER = 0xFFFE  # 0xFFFF is the game's "no resource"
MAX_SIZE = 0x7FFFFFFF
MAX_PATH = 4095


def fail(where, message):
    sys.stderr.write(f"resource_table: {where}: {message}\n")
    sys.exit(1)


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{path}:{line_number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 3:
                fail(where, "a row is a number, a path and a size")
            number, rel, size = fields
            if not number.isdigit() or int(number) > MAX_NUMBER:
                fail(where, f"number {number!r} is not 0 to {MAX_NUMBER}")
            parts = rel.split("/")
            if len(rel) > MAX_PATH or any(p in ("", ".", "..") or not PATH_PART.match(p) for p in parts):
                fail(where, f"path {rel!r} is not a plain relative path")
            if size == "-":
                size_value = 0
            elif size.isdigit() and int(size) <= MAX_SIZE:
                size_value = int(size)
            else:
                fail(where, f"size {size!r} is not '-' or 0 to {MAX_SIZE}")
            rows.append((int(number), rel, size_value, where))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = []
    for table in tables:
        rows.extend(read_rows(table))
    rows.sort(key=lambda r: r[0])
    for before, after in zip(rows, rows[1:]):
        if before[0] == after[0]:
            fail(after[3], f"number {after[0]} is already given at {before[3]}")
    if not rows:
        fail(tables[0], "no rows")
    names = ", ".join(t.rsplit("/", 1)[-1] for t in tables)
    lines = [
        f"// Made by resource_table.py from {names}; edit those, not this.",
        '#include "src/cd/resource_table.h"',
        "",
        "const KeshNativeCdResourcePath g_resource_paths[] = {",
    ]
    lines += [f'    {{{number}, "{rel}", {size}}},' for number, rel, size, _ in rows]
    lines += ["};", "", f"const size_t g_resource_path_count = {len(rows)};", ""]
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
