#!/usr/bin/env python3
"""Writes the compiled-in table of the known 48 x 48 faces from one or more row files.

usage: hd_faces.py OUTPUT.cpp TABLE...

Each row is the console picture's hash (16 hex digits), the HD portrait's archive, its label and the
mirrored flag (0 or 1), separated by blanks; "#" starts a comment. The rows of all tables are joined and
sorted by hash; a hash may appear only once.
"""

import re
import sys

from row_tables import Tables, table_names

HASH = re.compile(r"^[0-9a-f]{16}$")
FILE = re.compile(r"^[a-z0-9_./]{1,63}$")
LABEL = re.compile(r"^[A-Za-z0-9_]{1,63}$")
TABLES = Tables("hd_faces")


def read_rows(paths):
    rows = []
    for (hash_text, file, label, mirrored), where in TABLES.rows(
            paths, 4, "a row is a hash, an archive, a label and the mirrored flag"):
        if not HASH.match(hash_text):
            TABLES.fail(where, f"hash {hash_text!r} is not 16 lower-case hex digits")
        if not FILE.match(file) or ".." in file:
            TABLES.fail(where, f"archive {file!r} is not a plain relative path")
        if not LABEL.match(label):
            TABLES.fail(where, f"label {label!r} is not letters, digits and '_'")
        if mirrored not in ("0", "1"):
            TABLES.fail(where, f"mirrored {mirrored!r} is not 0 or 1")
        rows.append((int(hash_text, 16), file, label, int(mirrored), where))
    return rows


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, tables = argv[1], argv[2:]
    rows = read_rows(tables)
    rows.sort(key=lambda r: r[0])
    for before, after in zip(rows, rows[1:]):
        if before[0] == after[0]:
            TABLES.fail(after[4], f"{after[0]:016x} is already given at {before[4]}")
    if not rows:
        TABLES.fail(tables[0], "no rows")
    names = table_names(tables)
    text = f"// Made by src/remaster/hd_faces.py from {names}; do not edit.\n"
    text += '#include "src/remaster/hd_faces.h"\n\n'
    text += "namespace kesh::remaster {\n\n"
    text += "const Face s_faces[] = {\n"
    for hash_value, file, label, mirrored, _ in rows:
        text += f'    {{0x{hash_value:016x}ull, "{file}", "{label}", {mirrored}}},\n'
    text += "};\n\n"
    text += f"const size_t s_face_count = {len(rows)};\n\n"
    text += "}  // namespace kesh::remaster\n"
    TABLES.write(output, text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
