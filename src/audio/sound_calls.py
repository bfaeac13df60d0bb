#!/usr/bin/env python3
"""Writes the sound boundary's calls from their table.

usage: sound_calls.py --root SOURCE_ROOT TABLE OUT_HEADER OUT_SOURCE

The table's rows are "code | name | parameters | a | b | notice | driver | result" (see the table's own
comment); a row of a code and a name only is a code without a call. Errors name the file and line, and
nothing is written.
"""

import argparse
import os
import re
import sys

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
PARAMETER = re.compile(r"^(?P<type>.*?[\s*])(?P<name>[A-Za-z_][A-Za-z0-9_]*)$")
NOTICE = re.compile(r"^(?P<call>[A-Za-z_][A-Za-z0-9_]*)\((?P<args>[^()]*)\)$")
RESULTS = ("int32_t", "uintptr_t", "void")
HEADER_PATH = re.compile(r"^[A-Za-z0-9_./]+\.h$")


class TableError(Exception):
    pass


def parse_parameters(text, where):
    if text == "-":
        return []
    parameters = []
    for part in text.split(","):
        m = PARAMETER.match(part.strip())
        if not m or not m.group("type").strip():
            raise TableError(f"{where}: '{part.strip()}' is not a parameter (a type and a name)")
        name = m.group("name")
        if name in (p[1] for p in parameters):
            raise TableError(f"{where}: parameter '{name}' appears twice")
        parameters.append((m.group("type").strip(), name))
    return parameters


def parse_value(text, names, where):
    if text != "0" and text not in names:
        raise TableError(f"{where}: a reported value is 0 or a parameter's name, not '{text}'")
    return text


def parse_notice(text, names, where):
    if text == "-":
        return None
    m = NOTICE.match(text)
    if not m:
        raise TableError(f"{where}: a notice is a call like name(parameter, ...) or '-', not '{text}'")
    args = [a.strip() for a in m.group("args").split(",") if a.strip()]
    for a in args:
        if a not in names:
            raise TableError(f"{where}: the notice passes '{a}', which is no parameter")
    return m.group("call"), args


def read_table(path, shown):
    includes, rows = [], []
    codes, calls = set(), set()
    with open(path, encoding="ascii") as f:
        for line_number, line in enumerate(f, 1):
            where = f"{shown}:{line_number}"
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            if text.startswith("include "):
                header = text[len("include "):].strip()
                if not HEADER_PATH.match(header):
                    raise TableError(f"{where}: '{header}' is not a header path")
                includes.append(header)
                continue
            cells = [c.strip() for c in text.split("|")]
            if len(cells) not in (2, 8):
                raise TableError(f"{where}: a row has 2 or 8 columns, not {len(cells)}")
            if not cells[0].isdigit() or not 1 <= int(cells[0]) <= 0xFFFF:
                raise TableError(f"{where}: the code '{cells[0]}' is not a number from 1 to 65535")
            code, name = int(cells[0]), cells[1]
            if not IDENT.match(name):
                raise TableError(f"{where}: '{name}' is not a name")
            if code in codes or name in calls:
                raise TableError(f"{where}: code {code} or name '{name}' is listed twice")
            if rows and code < rows[-1]["code"]:
                raise TableError(f"{where}: codes are listed in ascending order")
            codes.add(code)
            calls.add(name)
            row = {"code": code, "name": name, "call": None}
            if len(cells) == 8:
                parameters = parse_parameters(cells[2], where)
                names = [p[1] for p in parameters]
                if not IDENT.match(cells[6]):
                    raise TableError(f"{where}: the driver call '{cells[6]}' is not a name")
                if cells[7] not in RESULTS:
                    raise TableError(f"{where}: the result is one of {', '.join(RESULTS)}, not '{cells[7]}'")
                row["call"] = {
                    "parameters": parameters,
                    "a": parse_value(cells[3], names, where),
                    "b": parse_value(cells[4], names, where),
                    "notice": parse_notice(cells[5], names, where),
                    "driver": cells[6],
                    "result": cells[7],
                }
            rows.append(row)
    if not any(r["call"] for r in rows):
        raise TableError(f"{shown}: the table has no call")
    return includes, rows


def code_name(row):
    return "KESH_SOUND_" + row["name"].upper()


def declaration(row):
    call = row["call"]
    parameters = ", ".join(f"{t} {n}" if not t.endswith("*") else f"{t}{n}" for t, n in call["parameters"])
    return f"{call['result']} kesh_sound_{row['name']}({parameters})"


def reported(value):
    return "0" if value == "0" else f"static_cast<uint32_t>({value})"


def write_header(rows, banner):
    out = [banner, "#pragma once", "", "#include <cstdint>", "",
           "// The sound boundary's operation codes: the kind of its boundary events.",
           "enum KeshSoundCall : uint32_t {"]
    out += [f"    {code_name(r)} = {r['code']}," for r in rows]
    out += ["};", "", "// Each reports itself, then makes its driver call and returns the driver's result."]
    out += [declaration(r) + ";" for r in rows if r["call"]]
    return "\n".join(out) + "\n"


def write_source(includes, rows, banner):
    out = [banner, '#include "src/audio/sound_calls.h"', ""]
    out += [f'#include "{h}"' for h in sorted(set(includes + ["src/core/boundary.h"]))]
    for r in rows:
        call = r["call"]
        if not call:
            continue
        args = ", ".join(n for _, n in call["parameters"])
        out += ["", declaration(r) + " {",
                f"    kesh_native_boundary_event(KESH_BOUNDARY_SOUND, {code_name(r)}, {reported(call['a'])}, "
                f"{reported(call['b'])});"]
        if call["notice"]:
            notice, notice_args = call["notice"]
            out.append(f"    {notice}({', '.join(notice_args)});")
        driver = f"{call['driver']}({args});"
        out.append(f"    {driver}" if call["result"] == "void" else f"    return {driver}")
        out.append("}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("table")
    parser.add_argument("header")
    parser.add_argument("source")
    a = parser.parse_args()
    shown = os.path.relpath(a.table, a.root)
    try:
        includes, rows = read_table(a.table, shown)
    except TableError as e:
        sys.stderr.write(f"sound_calls: {e}\n")
        return 1
    banner = (f"// Generated by {os.path.relpath(__file__, a.root)} from {shown}; edit the table, not this file.")
    for path, text in ((a.header, write_header(rows, banner)), (a.source, write_source(includes, rows, banner))):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="ascii") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
