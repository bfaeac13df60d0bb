#!/usr/bin/env python3
"""Writes the card listing's left-out rules from their row file.

usage: left_out_saves.py OUTPUT.cpp RULES.tsv

Each row is a name prefix and either "-" or OFFSET:HEX pairs, separated by blanks; "#" starts a comment.
"""

import re
import sys

PREFIX = re.compile(r"^[\x21-\x7E]{1,20}$")
MATCH = re.compile(r"^(\d+):((?:[0-9A-Fa-f]{2})+)$")
MAX_HEAD = 8192  # a match must lie inside the save's first block


def fail(where, message):
    sys.stderr.write(f"left_out_saves: {where}: {message}\n")
    sys.exit(1)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    output, table = argv[1:]
    rules = []
    with open(table, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{table}:{line_number}"
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            prefix, matches = fields[0], fields[1:]
            if not PREFIX.match(prefix) or any(c in prefix for c in '*/:?\\') or prefix.startswith("."):
                fail(where, f"prefix {prefix!r} is no start of a save name")
            if matches == ["-"]:
                matches = []
            elif not matches:
                fail(where, "a row gives its first bytes or '-'")
            parsed = []
            for m in matches:
                found = MATCH.match(m)
                if not found:
                    fail(where, f"{m!r} is not OFFSET:HEX")
                offset, data = int(found.group(1)), bytes.fromhex(found.group(2))
                if offset + len(data) > MAX_HEAD:
                    fail(where, f"{m!r} reaches past the save's first {MAX_HEAD} bytes")
                parsed.append((offset, data))
            rules.append((prefix, parsed))
    if not rules:
        fail(table, "no rows")
    lines = [
        f"// Made by left_out_saves.py from {table.rsplit('/', 1)[-1]}; edit that, not this.",
        '#include "src/card/left_out_saves.h"',
        "",
        "namespace kesh::card {",
        "namespace {",
        "",
    ]
    for i, (_, parsed) in enumerate(rules):
        for j, (offset, data) in enumerate(parsed):
            body = ", ".join(f"0x{b:02X}" for b in data)
            lines.append(f"const uint8_t rule{i}_bytes{j}[] = {{{body}}};")
        if parsed:
            entries = ", ".join(f"{{{offset}, rule{i}_bytes{j}}}" for j, (offset, _) in enumerate(parsed))
            lines.append(f"const HeadMatch rule{i}_matches[] = {{{entries}}};")
    lines += ["", "const LeftOutRule rules[] = {"]
    for i, (prefix, parsed) in enumerate(rules):
        matches = f"rule{i}_matches" if parsed else "{}"
        lines.append(f'    {{"{prefix}", {matches}}},')
    lines += ["};", "", "}  // namespace", "", "const std::span<const LeftOutRule> kLeftOutRules(rules);", "",
              "}  // namespace kesh::card", ""]
    # The build runs this only when an input changed, so the output is simply written.
    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
