#!/usr/bin/env python3
"""Writes the compiled-in table of remastered effect recordings from one or more row files.

usage: effect_table.py OUTPUT.cpp TABLE...

Each row is "file table entry recording" separated by blanks; "#" starts a comment. The rows of all tables
are joined in the order given; a file, table and entry may appear more than once (the first one whose
recording an archive holds wins).
"""

import re
import sys

FILE_NAME = re.compile(r"^[A-Z0-9_]{1,11}\.EFF$")
MAX_INDEX = 255
MAX_RECORDING = 999999


def fail(where, message):
    sys.stderr.write(f"effect_table: {where}: {message}\n")
    sys.exit(1)


def number(where, text, largest, what):
    if not text.isdigit() or int(text) > largest:
        fail(where, f"{what} {text!r} is not 0 to {largest}")
    return int(text)


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{path}:{line_number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 4:
                fail(where, "a row is a file, a table, an entry and a recording")
            name, table, entry, recording = fields
            if not FILE_NAME.match(name):
                fail(where, f"file {name!r} is not an effect file's name")
            rows.append((name, number(where, table, MAX_INDEX, "table"), number(where, entry, MAX_INDEX, "entry"),
                         number(where, recording, MAX_RECORDING, "recording")))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = []
    for table in tables:
        rows.extend(read_rows(table))
    if not rows:
        fail(tables[0], "no rows")
    names = ", ".join(t.rsplit("/", 1)[-1] for t in tables)
    lines = [
        f"// Made by effect_table.py from {names}; edit those, not this.",
        '#include "src/remaster/effect_table.h"',
        "",
        "const TableEffect g_table_effects[] = {",
    ]
    lines += [f'    {{"{name}", {table}, {entry}, {recording}}},' for name, table, entry, recording in rows]
    lines += ["};", "", f"const size_t g_table_effect_count = {len(rows)};", ""]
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
