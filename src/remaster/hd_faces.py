#!/usr/bin/env python3
"""Writes the compiled-in table of the known 48 x 48 faces from one or more row files.

usage: hd_faces.py OUTPUT.cpp TABLE...

Each row is the console picture's hash (16 hex digits), the HD portrait's archive, its label and the
mirrored flag (0 or 1), separated by blanks; "#" starts a comment. The rows of all tables are joined and
sorted by hash; a hash may appear only once.
"""

import re
import sys

HASH = re.compile(r"^[0-9a-f]{16}$")
FILE = re.compile(r"^[a-z0-9_./]{1,63}$")
LABEL = re.compile(r"^[A-Za-z0-9_]{1,63}$")


def fail(where, message):
    sys.stderr.write(f"hd_faces: {where}: {message}\n")
    sys.exit(1)


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{path}:{line_number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if len(fields) != 4:
                fail(where, "a row is a hash, an archive, a label and the mirrored flag")
            hash_text, file, label, mirrored = fields
            if not HASH.match(hash_text):
                fail(where, f"hash {hash_text!r} is not 16 lower-case hex digits")
            if not FILE.match(file) or ".." in file:
                fail(where, f"archive {file!r} is not a plain relative path")
            if not LABEL.match(label):
                fail(where, f"label {label!r} is not letters, digits and '_'")
            if mirrored not in ("0", "1"):
                fail(where, f"mirrored {mirrored!r} is not 0 or 1")
            rows.append((int(hash_text, 16), file, label, int(mirrored), where))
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
            fail(after[4], f"{after[0]:016x} is already given at {before[4]}")
    if not rows:
        fail(tables[0], "no rows")
    names = ", ".join(t.rsplit("/", 1)[-1] for t in tables)
    with open(output, "w", encoding="ascii") as out:
        out.write(f"// Made by src/remaster/hd_faces.py from {names}; do not edit.\n")
        out.write('#include "src/remaster/hd_faces.h"\n\n')
        out.write("namespace kesh::remaster {\n\n")
        out.write("const Face s_faces[] = {\n")
        for hash_value, file, label, mirrored, _ in rows:
            out.write(f'    {{0x{hash_value:016x}ull, "{file}", "{label}", {mirrored}}},\n')
        out.write("};\n\n")
        out.write(f"const size_t s_face_count = {len(rows)};\n\n")
        out.write("}  // namespace kesh::remaster\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
