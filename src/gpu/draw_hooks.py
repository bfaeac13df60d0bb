#!/usr/bin/env python3
"""Writes the draw hooks' forwarders and the remaster's declarations from one table.

usage: draw_hooks.py {forwarders|declarations} OUTPUT TABLE

The table (src/gpu/draw_hooks.tsv) says for each hook its result, its parameters and the remaster's function
it hands them to; its own comment says how. A row the script cannot read is refused by file and line.
"""

import re
import sys

RESULTS = ("void", "int", "const char *")
# The types a hook hands over; a new one is added here on purpose, not by a typing slip in the table.
PARAMETER_TYPES = ("int", "int *", "uint32_t *", "const void *", "const char *", "const RECT *")
PARAMETER = re.compile(r"^(?P<type>.*?)\s*(?P<name>[A-Za-z_]\w*)$")
DECLARATION = re.compile(r"^(?P<result>void|int|const char \*)\s*(?P<name>kesh_remaster_\w+)\((?P<parameters>.*)\)$")
HOOK_NAME = re.compile(r"^kesh_draw_\w+$")
REMASTER_NAME = re.compile(r"^kesh_remaster_\w+$")


def fail(where, message):
    sys.stderr.write(f"draw_hooks: {where}: {message}\n")
    sys.exit(1)


def parameters_of(text, where):
    if text in ("-", ""):
        return []
    parameters = []
    for part in text.split(","):
        match = PARAMETER.match(part.strip())
        if match is None:
            fail(where, f"parameter {part.strip()!r} is not a type and a name")
        kind = re.sub(r"\s*\*", " *", match["type"]).strip()
        if kind not in PARAMETER_TYPES:
            fail(where, f"parameter {part.strip()!r} has a type outside {', '.join(PARAMETER_TYPES)}")
        if any(name == match["name"] for _, name in parameters):
            fail(where, f"parameter name {match['name']!r} is given twice")
        parameters.append((kind, match["name"]))
    return parameters


class Row:
    def __init__(self, fields, where):
        hook, result, parameters, remaster = fields
        if not HOOK_NAME.match(hook):
            fail(where, f"hook {hook!r} is not named kesh_draw_...")
        if result not in RESULTS:
            fail(where, f"result {result!r} is not one of {', '.join(RESULTS)}")
        self.where = where
        self.hook = hook
        self.result = result
        self.parameters = parameters_of(parameters, where)
        declaration = DECLARATION.match(remaster)
        if declaration is not None:
            self.remaster = declaration["name"]
            self.remaster_result = declaration["result"]
            self.remaster_parameters = parameters_of(declaration["parameters"], where)
        elif REMASTER_NAME.match(remaster):
            self.remaster = remaster
            self.remaster_result = result
            self.remaster_parameters = self.parameters
        else:
            fail(where, f"remaster {remaster!r} is neither a kesh_remaster_ name nor a declaration of one")
        if self.result != "void" and self.remaster_result != self.result:
            fail(where, f"the hook answers {self.result} but {self.remaster} answers {self.remaster_result}")
        # Only a hook that hands every argument on unchanged has a generated forwarder.
        self.forwarded = self.remaster_parameters == self.parameters


def read_rows(path):
    rows = []
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{path}:{line_number}"
            text = line.rstrip("\n")
            if not text.strip() or text.lstrip().startswith("#"):
                continue
            fields = [field.strip() for field in text.split("\t")]
            if len(fields) != 4:
                fail(where, "a row is a hook, a result, the arguments and the remaster's function")
            rows.append(Row(fields, where))
    if not rows:
        fail(path, "no rows")
    for key in ("hook", "remaster"):
        seen = {}
        for row in rows:
            name = getattr(row, key)
            if name in seen:
                fail(row.where, f"{name} is already given at {seen[name]}")
            seen[name] = row.where
    return rows


def typed(kind, name):
    return f"{kind}{name}" if kind.endswith("*") else f"{kind} {name}"


def parameter_list(parameters):
    return ", ".join(typed(kind, name) for kind, name in parameters)


def function_type(result, parameters):
    return f"{result}({', '.join(kind for kind, _ in parameters)})"


def forwarders(rows):
    lines = ['#include "src/gpu/draw_hooks.h"', "", "#include <type_traits>", "", '#include "remaster_draw.h"', ""]
    lines.append("// The header declares every hook as the table gives it.")
    for row in rows:
        lines.append(f"static_assert(std::is_same_v<decltype({row.hook}), {function_type(row.result, row.parameters)}>);")
    lines.append("")
    for row in rows:
        if not row.forwarded:
            continue
        call = f"{row.remaster}({', '.join(name for _, name in row.parameters)})"
        if row.result != "void":
            body = f"return {call};"
        elif row.remaster_result != "void":
            body = f"(void){call};"
        else:
            body = f"{call};"
        lines.append(f"{typed(row.result, row.hook)}({parameter_list(row.parameters)}) {{ {body} }}")
    return lines


def declarations(rows):
    lines = ["#pragma once", "// The remaster's functions behind the draw hooks.", "", "#include <cstdint>", "",
             '#include "psrt/gpu_types.h"', ""]
    for row in rows:
        lines.append(f"{typed(row.remaster_result, row.remaster)}({parameter_list(row.remaster_parameters)});")
    return lines


WRITERS = {"forwarders": forwarders, "declarations": declarations}


def main(argv):
    if len(argv) != 4 or argv[1] not in WRITERS:
        sys.stderr.write(__doc__)
        return 2
    kind, output, table = argv[1:4]
    rows = read_rows(table)
    name = table.rsplit("/", 1)[-1]
    text = "\n".join([f"// Made by draw_hooks.py from {name}; edit that, not this."] + WRITERS[kind](rows)) + "\n"
    with open(output, "w", encoding="ascii") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
