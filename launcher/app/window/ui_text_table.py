#!/usr/bin/env python3
"""Writes the launcher's named texts from the text table.

usage: ui_text_table.py OUTPUT_HEADER OUTPUT_SOURCE TABLE

Each row is a key, one tab and the English default; "#" starts a comment line and blank lines are
skipped. The header declares one constant of ui_text per key, the source defines them in the table's
order, which is the order the registry keeps.
"""

import re
import sys

KEY = re.compile(r"^[a-z_]+$")
ESCAPE = re.compile(r"\\(.?)")


def fail(where, message):
    sys.stderr.write(f"ui_text_table: {where}: {message}\n")
    sys.exit(1)


def unescape(where, text):
    def one(match):
        if match.group(1) == "n":
            return "\n"
        if match.group(1) == "\\":
            return "\\"
        fail(where, f"unknown escape {match.group(0)!r}")

    return ESCAPE.sub(one, text)


def read_rows(path):
    rows = []
    seen = {}
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(path, f"not UTF-8 at byte {e.start}")
    for line_number, line in enumerate(text.split("\n"), 1):
        where = f"{path}:{line_number}"
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 2:
            fail(where, "a row is a key, one tab and the English text")
        key, english = fields
        if not KEY.match(key):
            fail(where, f"key {key!r} is not lower-case letters and underscores")
        if key in seen:
            fail(where, f"key {key!r} is already given at line {seen[key]}")
        english = unescape(where, english)
        if not english:
            fail(where, f"{key} has no English text")
        if "\u2026" in english:
            fail(where, f"{key} has an ellipsis character; write three full stops")
        seen[key] = line_number
        rows.append((key, english))
    if not rows:
        fail(path, "no rows")
    return rows


def c_string(text):
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch == "\\" or ch == '"':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    header, source, table = argv[1:]
    rows = read_rows(table)
    made = f"// Made by ui_text_table.py from {table.rsplit('/', 1)[-1]}; edit that, not this."
    head = [
        made,
        "#pragma once",
        '#include "launcher/app/window/ui_text.h"',
        "",
        "namespace kesh::launcher::ui_text {",
        "",
    ]
    head += [f"extern const Text {key};" for key, _ in rows]
    head += ["", "}  // namespace kesh::launcher::ui_text", ""]
    body = [
        made,
        '#include "launcher/app/window/ui_text_keys.h"',
        "",
        "namespace kesh::launcher::ui_text {",
        "",
        "// One translation unit, so the entries register in this order.",
    ]
    body += [f'const Text {key}{{"{key}", {c_string(english)}}};' for key, english in rows]
    body += ["", "}  // namespace kesh::launcher::ui_text", ""]
    write_if_changed(header, "\n".join(head))
    write_if_changed(source, "\n".join(body))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
