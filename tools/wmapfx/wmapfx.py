#!/usr/bin/env python3
"""Land effect generator: turns the members table and the members' data files into the effects' descriptors
and their named entry points.

    wmapfx.py --out DIR MEMBERS.tsv [FX...]     write wmap_effect_members.cpp and wmap_effect_entry_points.h
    wmapfx.py --check DIR MEMBERS.tsv [FX...]   exit 1, naming each file, when DIR differs from what would be written

Every error names the file and line it comes from, and nothing is written.
"""

import argparse
import os
import re
import sys

IDENT = re.compile(r"^[a-z_][a-z0-9_]*$")
TOP_LEVELS = {"common": ("kCommon", 6), "linger": ("kLinger", 8), "nobusy": ("kNoBusy", 6)}
FINISHES = {"record": "kRecordLand", "clear": "kClearOnly"}
# The timeline's actions and the number of values each takes.
ACTIONS = {"event_active": ("kEventActive", 1), "tint": ("kTint", 1), "backdrop": ("kBackdrop", 1),
           "sound": ("kSound", 2), "start": ("kStartSequence", 1), "overlay_hidden": ("kOverlayHidden", 1)}
# The top level's entry names after the reset, by form.
TOP_NAMES = {"common": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "end"],
             "nobusy": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "end"],
             "linger": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "step_05", "wait_06", "end"]}


class DataError(Exception):
    pass


def number(text, where):
    try:
        return int(text, 0)
    except ValueError:
        raise DataError(f"{where}: '{text}' is not a number")


def words_of(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                yield f"{path}:{n}", words


class Member:
    def __init__(self, where, row):
        if len(row) != 7:
            raise DataError(f"{where}: a member is: id prefix name top finish timeline sequences")
        self.id, self.prefix, name, self.top, self.finish, timeline, sequences = row
        self.name = name.replace("_", " ")
        if not IDENT.match(self.prefix):
            raise DataError(f"{where}: '{self.prefix}' is no name")
        if self.top not in TOP_LEVELS:
            raise DataError(f"{where}: top level '{self.top}' is none of {', '.join(TOP_LEVELS)}")
        if self.finish not in FINISHES:
            raise DataError(f"{where}: finish '{self.finish}' is none of {', '.join(FINISHES)}")
        self.timeline = number(timeline, where)
        self.sequences = [number(s, where) for s in sequences.split(",")] if sequences != "-" else []
        for length in [self.timeline] + self.sequences:
            if length < 4 or length % 2 != 0:
                raise DataError(f"{where}: a machine of {length} entries is not reset, steps in pairs and an end")
        self.where = where
        self.steps = None       # timeline steps: (wait, [(action, values)])
        self.phases = None      # sequence K -> [(kind, length, params)]
        self.variants = set()


def read_members(path):
    members = []
    for where, words in words_of(path):
        if words[0] == "id":
            continue  # the header row
        members.append(Member(where, words))
    ids = [m.id for m in members]
    for m in members:
        if ids.count(m.id) > 1:
            raise DataError(f"{m.where}: member {m.id} is listed twice")
    return members


def read_fx(path, members):
    member = None
    sequence = None
    for where, words in words_of(path):
        head, rest = words[0], words[1:]
        if head == "member":
            found = [m for m in members if m.prefix == (rest[0] if rest else "")]
            if len(rest) != 1 or not found:
                raise DataError(f"{where}: 'member PREFIX' names a member of the members table")
            member = found[0]
            if member.steps is not None:
                raise DataError(f"{where}: {member.prefix} has a data file already")
            member.steps, member.phases = [], {k: [] for k in range(1, len(member.sequences) + 1)}
            continue
        if member is None:
            raise DataError(f"{where}: the file starts with 'member PREFIX'")
        if head == "step":
            if len(rest) < 2 or rest[-2] != "wait":
                raise DataError(f"{where}: a timeline step is: step ACTION VALUES... wait FRAMES")
            wait = number(rest[-1], where)
            if wait < 1:
                raise DataError(f"{where}: a wait lasts at least 1 frame")
            actions, words = [], rest[:-2]
            while words:
                action = words[0]
                if action not in ACTIONS:
                    raise DataError(f"{where}: '{action}' is none of {', '.join(ACTIONS)}")
                count = ACTIONS[action][1]
                if len(words) < 1 + count:
                    raise DataError(f"{where}: {action} takes {count} value(s)")
                values = [number(v, where) for v in words[1:1 + count]]
                if action == "start" and not 1 <= values[0] <= len(member.sequences):
                    raise DataError(f"{where}: {member.prefix} has no sequence {values[0]}")
                actions.append((action, values))
                words = words[1 + count:]
            member.steps.append((wait, actions))
        elif head == "sequence":
            if len(rest) not in (1, 2) or (len(rest) == 2 and rest[1] != "first_step"):
                raise DataError(f"{where}: a sequence is: sequence K [first_step]")
            sequence = number(rest[0], where)
            if sequence not in member.phases:
                raise DataError(f"{where}: {member.prefix} has no sequence {sequence}")
            if len(rest) == 2:
                member.variants.add(sequence)
        elif head == "phase":
            if sequence is None or len(rest) < 2 or not IDENT.match(rest[0]):
                raise DataError(f"{where}: a phase is: phase KIND FRAMES PARAMS..., after a sequence line")
            length = number(rest[1], where)
            if length < 1:
                raise DataError(f"{where}: a phase lasts at least 1 frame")
            member.phases[sequence].append((rest[0], length, [number(v, where) for v in rest[2:]]))
        elif head == "ranges":
            pass  # the pool indices the member writes: read by the tests, not the engine
        else:
            raise DataError(f"{where}: '{head}' is none of member, step, sequence, phase, ranges")
    if member is None:
        raise DataError(f"{path}: the file names no member")
    if len(member.steps) != member.timeline // 2 - 1:
        raise DataError(f"{path}: {member.prefix} has {len(member.steps)} timeline steps; its timeline of "
                        f"{member.timeline} entries takes {member.timeline // 2 - 1}")
    for k, length in enumerate(member.sequences, 1):
        if len(member.phases[k]) != length // 2 - 1:
            raise DataError(f"{path}: {member.prefix} sequence {k} has {len(member.phases[k])} phases; "
                            f"its {length} entries take {length // 2 - 1}")


def machines(m):
    """(machine suffix of run, of globals, of steps, entry names) for each machine of a member, in order."""
    out = [("run", "", "", ["reset"] + TOP_NAMES[m.top])]
    names = ["reset"]
    for i in range(1, m.timeline - 1):
        names.append(f"step_{i:02d}" if i % 2 else f"wait_{i:02d}")
    out.append(("run_timeline", "_timeline", "_timeline", names + ["finish"]))
    for k, length in enumerate(m.sequences, 1):
        names = ["reset"] + [f"step_{i:02d}" for i in range(1, length - 1)] + ["end"]
        out.append((f"run_sequence_{k}", f"_sequence_{k}", f"_sequence_{k}", names))
    return out


def generate(members, bind="wmap_fx_bind_tables_in_place"):
    h = ["// Generated by tools/wmapfx from game/src/overlays/wmap/effects/members.tsv and the members' data files;",
         "// edit those, not this file.", "#pragma once", "", "#include <cstdint>", "",
         "// Fills every built member's step tables with its own step functions, entry by entry, as loading the",
         "// image does.", f"void {bind}();", ""]
    c = ["// Generated by tools/wmapfx from game/src/overlays/wmap/effects/members.tsv and the members' data files;",
         "// edit those, not this file.", '#include "generated/effects/wmap_effect_entry_points.h"', "",
         '#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"', ""]
    kinds = sorted({p[0] for m in members if m.phases for ps in m.phases.values() for p in ps})
    for kind in kinds:
        c.append(f"void wmap_fx_phase_{kind}_setup(const WmapFxPhase &phase);")
        c.append(f"void wmap_fx_phase_{kind}_draw(const WmapFxPhase &phase);")
    if kinds:
        c.append("")
    binds = []
    for m in members:
        ms = machines(m)
        h.append(f"// {m.name}")
        for run, _, steps, names in ms:
            h.append(f"int32_t {m.prefix}_{run}(int32_t reset);")
            if m.steps is not None:
                for name in names:
                    h.append(f"void {m.prefix}{steps}_{name}();")
        h.append("")
        if m.steps is None:
            for run, _, _, _ in ms:
                c.append(f"int32_t {m.prefix}_{run}(int32_t reset) {{ return wmap_fx_run_unbuilt(\"{m.name}\", reset); }}")
            c.append("")
            continue
        ident = "k" + "".join(w.capitalize() for w in m.prefix.split("_"))
        for _, glob, _, names in ms:
            c.append(f"extern WmapSequenceStep g_{m.prefix}{glob}_steps[{len(names)}];")
            c.append(f"extern uint32_t g_{m.prefix}{glob}_step;")
            c.append(f"extern int32_t g_{m.prefix}{glob}_timer;")
        c.append("")
        c.append("namespace {")
        c.append("")
        actions, steps = [], []
        for wait, acts in m.steps:
            steps.append(f"{{{len(actions)}, {len(acts)}, {wait}}}")
            for action, values in acts:
                pan = values[1] if len(values) > 1 else 0
                actions.append(f"{{WmapFxAction::{ACTIONS[action][0]}, {values[0]}, {pan}}}")
        c.append(f"const WmapFxTimelineStep {ident}Timeline[] = {{{', '.join(steps)}}};")
        c.append(f"const WmapFxActionRow {ident}Actions[] = {{")
        c.extend(f"    {a}," for a in actions)
        c.append("};")
        for k in sorted(m.phases):
            for i, (kind, length, params) in enumerate(m.phases[k]):
                if params:
                    c.append(f"const int32_t {ident}Sequence{k}Params{i + 1}[] = {{{', '.join(map(str, params))}}};")
            rows = []
            for i, (kind, length, params) in enumerate(m.phases[k]):
                p = f"{ident}Sequence{k}Params{i + 1}" if params else "nullptr"
                rows.append(f"    {{wmap_fx_phase_{kind}_setup, wmap_fx_phase_{kind}_draw, {p}, {len(params)}, {length}}},")
            c.append(f"const WmapFxPhase {ident}Sequence{k}[] = {{")
            c.extend(rows)
            c.append("};")
        c.append(f"const WmapFxMachine {ident}Machines[] = {{")
        for i, (run, glob, _, names) in enumerate(ms):
            label = m.name + (glob.replace("_", " ") if glob else " top level")
            k = i - 1
            first = "true" if k in m.variants else "false"
            phases = f"{ident}Sequence{k}" if i >= 2 else "nullptr"
            c.append(f"    {{\"{label}\", {m.prefix}_{run}, g_{m.prefix}{glob}_steps, {len(names)}, "
                     f"&g_{m.prefix}{glob}_step, &g_{m.prefix}{glob}_timer, {first}, {phases}}},")
        c.append("};")
        c.append(f"const WmapFxMember {ident} = {{\"{m.name}\", WmapFxTopLevel::{TOP_LEVELS[m.top][0]}, "
                 f"WmapFxFinish::{FINISHES[m.finish]}, {ident}Machines, {len(ms)}, {ident}Timeline, "
                 f"{ident}Actions, {len(actions)}}};")
        c.append("")
        c.append("}  // namespace")
        c.append("")
        for i, (run, glob, steps, names) in enumerate(ms):
            c.append(f"int32_t {m.prefix}_{run}(int32_t reset) {{ return wmap_fx_run({ident}, {i}, reset); }}")
            for e, name in enumerate(names):
                c.append(f"void {m.prefix}{steps}_{name}() {{ wmap_fx_step({ident}, {i}, {e}); }}")
            entries = ", ".join(f"{m.prefix}{steps}_{name}" for name in names)
            binds.append(f"    {{ const WmapSequenceStep t[] = {{{entries}}};")
            binds.append(f"      std::copy(std::begin(t), std::end(t), g_{m.prefix}{glob}_steps); }}")
        c.append("")
    c.append(f"void {bind}() {{")
    c.extend(binds)
    c.append("}")
    if binds:
        c[5:5] = ["", "#include <algorithm>", "#include <iterator>"]
    return {"wmap_effect_members.cpp": "\n".join(c) + "\n", "wmap_effect_entry_points.h": "\n".join(h)}


def main(argv):
    parser = argparse.ArgumentParser(description="Generate the land effects' descriptors and entry points.")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", help="folder to write")
    mode.add_argument("--check", help="folder whose generated files must match")
    parser.add_argument("--bind", default="wmap_fx_bind_tables_in_place",
                        help="name of the function that fills the step tables (a test's own members)")
    parser.add_argument("members")
    parser.add_argument("fx", nargs="*")
    args = parser.parse_args(argv)
    try:
        members = read_members(args.members)
        for path in args.fx:
            read_fx(path, members)
    except (DataError, OSError) as e:
        print(f"wmapfx: {e}", file=sys.stderr)
        return 1
    files = generate(members, args.bind)
    if args.check:
        stale = []
        for name, text in files.items():
            path = os.path.join(args.check, name)
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() == text:
                        continue
            except OSError:
                pass
            stale.append(path)
        for path in stale:
            print(f"wmapfx: {path} is not what the data generates", file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(args.out, exist_ok=True)
    for name, text in files.items():
        path = os.path.join(args.out, name)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue  # unchanged: leave its time alone so nothing rebuilds
        except OSError:
            pass
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
