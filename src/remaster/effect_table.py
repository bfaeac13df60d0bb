#!/usr/bin/env python3
"""Writes the compiled-in table of remastered effect recordings from one or more row files.

usage: effect_table.py OUTPUT.cpp TABLE...

Each row is "file table entry recording" separated by blanks; "#" starts a comment. The rows of all tables
are joined in the order given; a file, table and entry may appear more than once (the first one whose
recording an archive holds wins).
"""

import re
import sys

from row_tables import Tables, table_names

FILE_NAME = re.compile(r"^[A-Z0-9_]{1,11}\.EFF$")
MAX_INDEX = 255
MAX_RECORDING = 999999
TABLES = Tables("effect_table")


def read_rows(paths):
    rows = []
    for (name, table, entry, recording), where in TABLES.rows(
            paths, 4, "a row is a file, a table, an entry and a recording"):
        if not FILE_NAME.match(name):
            TABLES.fail(where, f"file {name!r} is not an effect file's name")
        rows.append((name, TABLES.number(where, table, MAX_INDEX, "table"),
                     TABLES.number(where, entry, MAX_INDEX, "entry"),
                     TABLES.number(where, recording, MAX_RECORDING, "recording")))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = read_rows(tables)
    if not rows:
        TABLES.fail(tables[0], "no rows")
    names = table_names(tables)
    lines = [
        f"// Made by effect_table.py from {names}; edit those, not this.",
        '#include "src/remaster/effect_table.h"',
        "",
        "const TableEffect g_table_effects[] = {",
    ]
    lines += [f'    {{"{name}", {table}, {entry}, {recording}}},' for name, table, entry, recording in rows]
    lines += ["};", "", f"const size_t g_table_effect_count = {len(rows)};", ""]
    TABLES.write(output, "\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
