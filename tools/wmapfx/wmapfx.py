#!/usr/bin/env python3
"""Land effect generator: turns the members table and the members' data files into the effects' descriptors
and their named entry points.

    wmapfx.py --out DIR [--unit UNIT] MEMBERS.tsv [FX...]    write wmap_effect_members.cpp, wmap_effect_callbacks.cpp
                                                           and wmap_effect_entry_points.h
    wmapfx.py --check DIR [--unit UNIT] MEMBERS.tsv [FX...]  exit 1, naming each file, when DIR differs from what
                                                           would be written
    wmapfx.py --rows --unit UNIT MEMBERS.tsv                 print the function map rows the members need and lack

With --unit, the unit description's tables, counters, timers and function map must agree with the members.

Every error names the file and line it comes from, and nothing is written.
"""

import argparse
import os
import re
import sys

import loaders
from output import write_or_check

IDENT = re.compile(r"^[a-z_][a-z0-9_]*$")
# The engine's top-level forms and their lengths; a member whose top level is its own work gives its length
# (`own6`, or `callback8` for one installed as a world-map callback), or has none.
TOP_LEVELS = {"common": ("kCommon", 6), "linger": ("kLinger", 8), "nobusy": ("kNoBusy", 6),
              "locked": ("kLocked", 6), "exit": ("kExit", 4)}
OWN_TOP = re.compile(r"^(own|callback)([0-9]+)$")
FINISHES = {"record": "kRecordLand", "clear": "kClearOnly"}
# The timeline's actions and the number of values each takes.
ACTIONS = {"event_active": ("kEventActive", 1), "tint": ("kTint", 1), "backdrop": ("kBackdrop", 1),
           "sound": ("kSound", 2), "start": ("kStartSequence", 1), "overlay_hidden": ("kOverlayHidden", 1),
           "mesh_hidden": ("kMeshHidden", 1), "record_land": ("kRecordLand", 0), "busy": ("kBusy", 1),
           "copy_focus": ("kCopyFocus", 1), "camera_move_active": ("kCameraMoveActive", 1),
           "camera_install": ("kCameraInstall", 0), "camera_targets": ("kCameraTargets", 12),
           "backdrop_colors": ("kBackdropColors", 3), "backdrop_pair": ("kBackdropPair", 4),
           "gradient_reset": ("kGradientReset", 0), "view_mode": ("kViewMode", 1),
           "screen_fade": ("kScreenFade", 1), "models_use_effect_camera": ("kModelsUseEffectCamera", 1),
           "display_limit": ("kDisplayLimit", 1), "forced_land": ("kForcedLand", 1), "focus_at": ("kFocusAt", 1),
           "reset_focus": ("kResetFocus", 0), "cell": ("kCell", 1), "fade_sounds": ("kFadeSounds", 2),
           "resources": ("kResources", 0), "actor_resource": ("kActorResource", 2),
           "scroll_to_land": ("kScrollToLand", 1), "wait_reads": ("kWaitReads", 0),
           "labels_hidden": ("kLabelsHidden", 1), "overlay_fade": ("kOverlayFade", 3),
           "overlay_target": ("kOverlayTarget", 1), "start_timeline": ("kStartTimeline", 0),
           "exit": ("kExit", 1), "spirit_brightness": ("kSpiritBrightness", 1), "map_label": ("kMapLabel", 1),
           "upload_textures": ("kUploadTextures", 0), "upload_texture": ("kUploadTexture", 1),
           "top_timer": ("kTopTimer", 1), "save_view": ("kSaveView", 0),
           "scroll_to_saved_view": ("kScrollToSavedView", 0),
           "reset_after_transition": ("kResetAfterTransition", 0), "setting": ("kSetting", 2),
           "scroll_to_listed_land": ("kScrollToListedLand", 1)}
# What an entry of a member's own top level waits for: `entry K [until WAIT] ACTIONS... [skip N]`.
TOP_WAITS = {"scroll": "kScroll", "idle": "kIdle", "timer": "kTimer"}
# An action of more values than a value and a pan keeps them all in the member's table of action values.
ROW_VALUES = 2
# When the top level runs a data file's own actions: `top WHEN ACTION VALUES...`, just before it starts the
# timeline, just before it starts the land focus, or once it has seen the timeline's busy flag clear.
TOP_HOOKS = ("timeline", "focus", "end")
# The top level's entry names after the reset, by form.
TOP_NAMES = {"common": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "end"],
             "nobusy": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "end"],
             "locked": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "end"],
             "exit": ["step_01", "step_02", "step_03"],
             "linger": ["step_01", "wait_idle_02", "step_03", "wait_idle_04", "step_05", "wait_06", "end"]}
# Renaming rules of a `names` line besides ENTRY=NAME: every entry, or every entry but the reset, named by its
# index (a timeline's finish keeps its name).
NAME_RULES = {"indexed": 0, "steps": 1}
# The endings of a step machine's own functions: what a function map row of a member must be generated for.
ENTRY_FORM = re.compile(r"_(run(_[a-z0-9_]+)?|reset|step_[0-9]+|wait_[0-9]+|wait_idle(_[0-9]+)?|end|finish)$")


class DataError(Exception):
    pass


def number(text, where):
    try:
        return int(text, 0)
    except ValueError:
        raise DataError(f"{where}: '{text}' is not a number")


def word(text, where):
    """A value of a data file as the engine's 32-bit word: a number up to 0xFFFFFFFF is taken as the bit
    pattern it spells (0x938801F4 is the negative word it is on the console)."""
    value = number(text, where)
    if not -2**31 <= value < 2**32:
        raise DataError(f"{where}: '{text}' does not fit in 32 bits")
    return value - 2**32 if value >= 2**31 else value


def words_of(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if words:
                yield f"{path}:{n}", words


class Machine:
    """One step machine: its key in `names` lines, run function, globals' stem and entries' names."""

    def __init__(self, key, label, run, stem, names, number=0):
        self.key, self.label, self.run, self.stem, self.names = key, label, run, stem, names
        self.number = number  # a sub-sequence's number in the members table and the data file (0: none)
        self.inert = False  # nothing starts it: its run function ends at once, its steps do nothing


class Member:
    def __init__(self, where, row):
        if len(row) != 7:
            raise DataError(f"{where}: a member is: id prefix name top finish timeline sequences")
        self.id, self.prefix, name, self.top, self.finish, timeline, sequences = row
        self.name = name.replace("_", " ")
        if not IDENT.match(self.prefix):
            raise DataError(f"{where}: '{self.prefix}' is no name")
        own = OWN_TOP.match(self.top)
        if self.top not in TOP_LEVELS and self.top != "none" and not (own and int(own.group(2)) >= 2):
            raise DataError(f"{where}: top level '{self.top}' is none of {', '.join(TOP_LEVELS)}, ownN, "
                            f"callbackN, none")
        self.top_length = TOP_LEVELS[self.top][1] if self.top in TOP_LEVELS else int(own.group(2)) if own else 0
        self.callback = bool(own and own.group(1) == "callback")
        self.own = bool(own)  # a top level the engine plays from its entries (as a callback or in a slot)
        if self.finish not in FINISHES:
            raise DataError(f"{where}: finish '{self.finish}' is none of {', '.join(FINISHES)}")
        self.timeline = number(timeline, where)
        self.sequences, self.sequence_names = [], []
        for item in sequences.split(",") if sequences != "-" else []:
            label, _, length = item.rpartition(":")
            if label and not IDENT.match(label):
                raise DataError(f"{where}: '{label}' is no sub-sequence name")
            self.sequences.append(number(length, where))
            self.sequence_names.append(label or None)
        for length in [self.timeline] + self.sequences:
            if length < 4 or length % 2 != 0:
                raise DataError(f"{where}: a machine of {length} entries is not reset, steps in pairs and an end")
        self.where = where
        self.steps = None       # timeline steps: (wait, [(action, values)], until or None)
        self.top_actions = {hook: [] for hook in TOP_HOOKS}  # the top level's own actions, by when it runs them
        self.at_finish = []     # the finish's own actions
        self.phases = None      # sequence K -> [(kind, length, params)]
        self.ends = {}          # sequence K -> (kind, params): what its end step does first
        self.variants = set()
        self.top_entries = {}   # own top level: entry K -> (wait, [(action, values)], skip)
        self.resources = None   # the member's own resource set (a loaders.Row), or none
        self.first_sequence = 1  # the data file's first sub-sequence (2 where sequence 1 is the top level)
        self.machines = self.named_machines()

    def named_machines(self):
        """The member's machines in order (top level, timeline, sub-sequences 1, 2, ...) under the naming rule."""
        out = []
        if self.top_length:
            names = TOP_NAMES.get(self.top) or [f"step_{i:02d}" for i in range(1, self.top_length)]
            out.append(Machine("top", self.name + " top level", f"{self.prefix}_run", "", ["reset"] + names))
        names = [f"step_{i:02d}" if i % 2 else f"wait_{i:02d}" for i in range(1, self.timeline - 1)]
        out.append(Machine("timeline", self.name + " timeline", f"{self.prefix}_run_timeline", "_timeline",
                           ["reset"] + names + ["finish"]))
        for k, (length, label) in enumerate(zip(self.sequences, self.sequence_names), 1):
            key = label or f"sequence_{k}"
            names = ["reset"] + [f"step_{i:02d}" for i in range(1, length - 1)] + ["end"]
            out.append(Machine(key, f"{self.name} {key.replace('_', ' ')}", f"{self.prefix}_run_{label or key}",
                               f"_{key}", names, k))
        return out

    def play_sequence_1_as_top(self):
        """A member without a top level of its own form plays its sequence 1 as its own top level: the engine's
        machines become sequence 1, the timeline, then sequences 2, 3, ... as its sub-sequences 1, 2, ..."""
        self.own, self.top_length, self.first_sequence = True, self.sequences[0], 2
        first = self.machines.pop(1)
        first.number = 0
        self.machines.insert(0, first)

    def engine_sequence(self, k):
        """The engine's number of the data file's sub-sequence k."""
        return k - self.first_sequence + 1

    def sequence_number(self, text, where):
        """A sub-sequence named by its number or, where the members table names it, by its name."""
        if text in self.sequence_names:
            return self.sequence_names.index(text) + 1
        return number(text, where)

    def machine(self, key, where):
        found = [m for m in self.machines if m.key == key]
        if not found:
            raise DataError(f"{where}: {self.prefix} has no machine '{key}'")
        return found[0]

    def rename(self, where, keys, rules):
        machines = self.machines if keys == "all" else [self.machine(k, where) for k in keys.split(",")]
        for rule in rules:
            entry, eq, name = rule.partition("=")
            if not eq and rule not in NAME_RULES:
                raise DataError(f"{where}: '{rule}' is none of {', '.join(NAME_RULES)}, ENTRY=NAME")
            if eq and not IDENT.match(name):
                raise DataError(f"{where}: '{name}' is no name")
            for m in machines:
                last = len(m.names) - 1 if m.key == "timeline" else len(m.names)
                if not eq:
                    for i in range(NAME_RULES[rule], last):
                        m.names[i] = f"step_{i:02d}"
                    continue
                i = number(entry, where)
                if not 0 <= i < len(m.names):
                    raise DataError(f"{where}: {self.prefix} {m.key} has no entry {i}")
                m.names[i] = name
        for m in machines:
            if len(set(m.names)) != len(m.names):
                raise DataError(f"{where}: {self.prefix} {m.key} names two entries alike")


def read_members(path):
    members = []
    for where, words in words_of(path):
        if words[0] == "id":
            continue  # the header row
        if words[0] in ("names", "inert"):
            found = [m for m in members if len(words) > 1 and m.prefix == words[1]]
            if len(words) < (4 if words[0] == "names" else 3) or not found:
                raise DataError(f"{where}: '{words[0]} PREFIX MACHINES{' RULE...' if words[0] == 'names' else ''}'"
                                f" names a member listed above")
            if words[0] == "names":
                found[0].rename(where, words[2], words[3:])
            else:
                for key in words[2].split(","):
                    found[0].machine(key, where).inert = True
            continue
        members.append(Member(where, words))
    ids = [m.id for m in members]
    prefixes = [m.prefix for m in members]
    for m in members:
        if ids.count(m.id) > 1 or prefixes.count(m.prefix) > 1:
            raise DataError(f"{m.where}: member {m.id} ({m.prefix}) is listed twice")
    return members


def actions_of(words, member, where):
    """The actions a line lists, each with its values."""
    actions = []
    while words:
        action = words[0]
        if action not in ACTIONS:
            raise DataError(f"{where}: '{action}' is none of {', '.join(ACTIONS)}")
        count = ACTIONS[action][1]
        if len(words) < 1 + count:
            raise DataError(f"{where}: {action} takes {count} value(s)")
        values = [member.sequence_number(words[1], where) if action == "start" else word(v, where)
                  for v in words[1:1 + count]]
        if action == "start" and not member.first_sequence <= values[0] <= len(member.sequences):
            raise DataError(f"{where}: {member.prefix} has no sequence {values[0]}")
        actions.append((action, values))
        words = words[1 + count:]
    return actions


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
            if member.top == "none" and member.sequences and member.steps is None:
                member.play_sequence_1_as_top()
            if (member.top not in TOP_LEVELS and not member.own) or member.finish not in FINISHES:
                raise DataError(f"{where}: the engine plays no top level '{member.top}' or finish "
                                f"'{member.finish}' ({member.prefix})")
            if member.steps is not None:
                raise DataError(f"{where}: {member.prefix} has a data file already")
            member.steps = []
            member.phases = {k: [] for k in range(member.first_sequence, len(member.sequences) + 1)}
            continue
        if member is None:
            raise DataError(f"{where}: the file starts with 'member PREFIX'")
        if head == "step":
            if len(rest) >= 2 and rest[-2:] == ["until", "scroll"]:
                member.steps.append((0, actions_of(rest[:-2], member, where), "kScroll"))
                continue
            if len(rest) >= 3 and rest[-3:-1] == ["until", "clear"]:
                member.steps.append((number(rest[-1], where), actions_of(rest[:-3], member, where),
                                     "kSettingClear"))
                continue
            if len(rest) < 2 or rest[-2] != "wait":
                raise DataError(f"{where}: a timeline step is: step ACTION VALUES... wait FRAMES | until scroll "
                                f"| until clear SETTING")
            wait = number(rest[-1], where)
            if wait < 1:
                raise DataError(f"{where}: a wait lasts at least 1 frame")
            member.steps.append((wait, actions_of(rest[:-2], member, where), None))
        elif head == "top":
            if len(rest) < 2 or rest[0] not in TOP_HOOKS:
                raise DataError(f"{where}: a top level's actions are: top {'|'.join(TOP_HOOKS)} ACTION VALUES...")
            member.top_actions[rest[0]].extend(actions_of(rest[1:], member, where))
        elif head == "finish":
            if not rest:
                raise DataError(f"{where}: a finish's own actions are: finish ACTION VALUES...")
            member.at_finish.extend(actions_of(rest, member, where))
        elif head == "sequence":
            if len(rest) not in (1, 2) or (len(rest) == 2 and rest[1] != "first_step"):
                raise DataError(f"{where}: a sequence is: sequence K [first_step]")
            sequence = member.sequence_number(rest[0], where)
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
            member.phases[sequence].append((rest[0], length, [word(v, where) for v in rest[2:]]))
        elif head == "end":
            if sequence is None or len(rest) < 1 or not IDENT.match(rest[0]):
                raise DataError(f"{where}: an end is: end KIND PARAMS..., after a sequence line")
            if sequence in member.ends:
                raise DataError(f"{where}: {member.prefix} sequence {sequence} has an end already")
            member.ends[sequence] = (rest[0], [word(v, where) for v in rest[1:]])
        elif head == "entry":
            if not member.own or not rest:
                raise DataError(f"{where}: only a member's own top level has entries: entry K [until WAIT] "
                                f"ACTIONS... [skip N]")
            k = number(rest[0], where)
            if not 1 <= k < member.top_length or k in member.top_entries:
                raise DataError(f"{where}: {member.prefix}'s top level has no entry {k}, or has it twice")
            rest = rest[1:]
            wait = None
            if rest[:1] == ["until"]:
                if len(rest) < 2 or rest[1] not in TOP_WAITS:
                    raise DataError(f"{where}: an entry waits until one of {', '.join(TOP_WAITS)}")
                wait, rest = rest[1], rest[2:]
            skip = 0
            if len(rest) >= 2 and rest[-2] == "skip":
                skip = number(rest[-1], where)
                if k + 1 + skip > member.top_length:
                    raise DataError(f"{where}: entry {k} skips past the top level's end")
                rest = rest[:-2]
            member.top_entries[k] = (wait, actions_of(rest, member, where), skip)
        elif head == "resources":
            if len(rest) != 6:
                raise DataError(f"{where}: a member's resources are: resources IMAGES ORDER TEXTURES BANKS LOAD "
                                f"MODELS")
            if member.resources is not None:
                raise DataError(f"{where}: {member.prefix} has its resources already")
            try:
                row = loaders.Row(where, ["0", "-", rest[1], rest[2], rest[3], rest[4], rest[5], "-"])
                row.images = [] if rest[0] == "-" else [loaders.number(i, where) for i in rest[0].split(",")]
            except loaders.DataError as e:
                raise DataError(str(e)) from None
            member.resources = row
        elif head == "ranges":
            pass  # the pool indices the member writes: read by the tests, not the engine
        else:
            raise DataError(f"{where}: '{head}' is none of member, step, top, finish, sequence, phase, end, "
                            f"entry, resources, ranges")
    if member is None:
        raise DataError(f"{path}: the file names no member")
    if len(member.steps) != member.timeline // 2 - 1:
        raise DataError(f"{path}: {member.prefix} has {len(member.steps)} timeline steps; its timeline of "
                        f"{member.timeline} entries takes {member.timeline // 2 - 1}")
    inert = {m.number for m in member.machines if m.inert}
    for k, length in enumerate(member.sequences, 1):
        if k in member.phases and len(member.phases[k]) != length // 2 - 1 and k not in inert:
            raise DataError(f"{path}: {member.prefix} sequence {k} has {len(member.phases[k])} phases; "
                            f"its {length} entries take {length // 2 - 1}")


class Unit:
    """What the unit description says of the members: the sizes of the globals it binds (the bindings define
    them, or fill those that the world map's code defines, `native`) and the function map's rows, each with its
    provider or "none"."""

    def __init__(self, path):
        self.globals, self.rows, self.native = {}, {}, set()
        functions = None
        for where, words in words_of(path):
            if words[0] == "global" and len(words) >= 4:
                self.globals[words[1]] = (number(words[3], where), where)
                if "defined=native" in words[5:]:
                    self.native.add(words[1])
            elif words[0] == "functions" and len(words) == 2:
                functions = os.path.join(os.path.dirname(path), words[1])
        if functions is None:
            raise DataError(f"{path}: the unit names no function map")
        for where, words in words_of(functions):
            if len(words) >= 3:
                self.rows.setdefault(words[1], (words[2], where))


def check_unit(members, unit):
    """The description binds each member's tables, counters and timers at the sizes the members table gives,
    and its function map lists every generated function and generates every row of a machine's form."""
    names = set()
    for m in members:
        for machine in m.machines:
            words = {f"g_{m.prefix}{machine.stem}_steps": 4 * len(machine.names),
                     f"g_{m.prefix}{machine.stem}_step": 4, f"g_{m.prefix}{machine.stem}_timer": 4}
            for name, size in words.items():
                if name in unit.globals and unit.globals[name][0] != size:
                    raise DataError(f"{unit.globals[name][1]}: {name} is {unit.globals[name][0]} bytes; "
                                    f"{m.where} makes it {size}")
            names.add(machine.run)
            names.update(f"{m.prefix}{machine.stem}_{n}" for n in machine.names)
    for name in sorted(names):
        if name not in unit.rows:
            raise DataError(f"the function map has no row {name}")
    prefixes = sorted((m.prefix for m in members), key=len, reverse=True)
    for name, (_, where) in unit.rows.items():
        if name not in names and ENTRY_FORM.search(name) and any(name.startswith(p + "_") for p in prefixes):
            raise DataError(f"{where}: {name} is no entry of the members table")


def generate(members, bind="wmap_fx_bind_tables_in_place", unit=None):
    bound = unit.globals if unit else {}
    native = unit.native if unit else set()
    tables = []
    private = {n for n, (provider, _) in unit.rows.items() if provider == "none"} if unit else set()
    banner = ["// Generated by tools/wmapfx from game/src/overlays/wmap/effects/members.tsv and the members' data "
              "files;", "// edit those, not this file."]
    h = banner + ["#pragma once", "", "#include <cstdint>", "",
                  '#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"', "",
                  "struct WmapFxMember;", "",
                  "// Fills every member's step tables with its own step functions, entry by entry, as "
                  "loading the", "// image does.", f"void {bind}();", ""]
    c = banner + ['#include "generated/effects/wmap_effect_entry_points.h"', "",
                  '#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"', ""]
    cb = banner + ["// The top levels that run as world-map callbacks, apart so that a test can stand in for them.",
                   '#include "generated/effects/wmap_effect_entry_points.h"', "",
                   '#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"', ""]
    kinds = sorted({p[0] for m in members if m.phases for ps in m.phases.values() for p in ps} |
                   {e[0] for m in members for e in m.ends.values()})
    for kind in kinds:
        c.append(f"void wmap_fx_phase_{kind}_setup(const WmapFxPhase &phase);")
        c.append(f"void wmap_fx_phase_{kind}_draw(const WmapFxPhase &phase);")
    if kinds:
        c.append("")

    def linkage(name):
        return "[[maybe_unused]] static " if name in private else ""

    binds = []
    for m in members:
        ms = m.machines
        h.append(f"// {m.name}")
        for machine in ms:
            if machine.run not in private:
                h.append(f"int32_t {machine.run}(int32_t reset);")
            h.extend(f"void {m.prefix}{machine.stem}_{n}();" for n in machine.names
                     if f"{m.prefix}{machine.stem}_{n}" not in private)
        # The unit's words that its description does not bind are the members' own; those it binds the
        # header declares, and the tables it marks as the world map's own are defined apart, data alone, as the
        # bindings that fill them are linked wherever the unit is.
        words = []
        for machine in ms:
            g = f"g_{m.prefix}{machine.stem}"
            for name, decl in ((f"{g}_steps", f"WmapSequenceStep {g}_steps[{len(machine.names)}]"),
                               (f"{g}_step", f"uint32_t {g}_step"), (f"{g}_timer", f"int32_t {g}_timer")):
                if name not in bound:
                    words.append(f"{decl};")
                else:
                    h.append(f"extern {decl};")
                    if name in native:
                        tables.append(f"{decl};")
        c.extend(words)
        if words:
            c.append("")
        h.append("")
        ident = "k" + "".join(w.capitalize() for w in m.prefix.split("_"))
        # Run functions the function map keeps file-private are named by the member's machines before they
        # are defined, and reached from outside only through the member.
        hidden = [machine.run for machine in ms if machine.run in private]
        c.extend(f"static int32_t {run}(int32_t);" for run in hidden)
        if hidden:
            c.append("")
        c.append("namespace {")
        c.append("")
        actions, steps, more = [], [], []

        def rows(acts):
            for action, values in acts:
                if ACTIONS[action][1] > ROW_VALUES:
                    actions.append(f"{{WmapFxAction::{ACTIONS[action][0]}, 0, 0, {ident}ActionValues + {len(more)}}}")
                    more.extend(values)
                    continue
                value = values[0] if values else 0
                if action == "start":
                    value = m.engine_sequence(value)
                pan = values[1] if len(values) > 1 else 0
                actions.append(f"{{WmapFxAction::{ACTIONS[action][0]}, {value}, {pan}}}")

        for wait, acts, until in m.steps:
            steps.append(f"{{{len(actions)}, {len(acts)}, {wait}"
                         f"{', WmapFxTimelineUntil::' + until if until else ''}}}")
            rows(acts)
        top_runs = []
        for hook in TOP_HOOKS:
            top_runs.append(f"{{{len(actions)}, {len(m.top_actions[hook])}}}")
            rows(m.top_actions[hook])
        at_finish = f"{{{len(actions)}, {len(m.at_finish)}}}"
        rows(m.at_finish)
        entries = []
        for k in range(1, m.top_length if m.own else 0):
            wait, acts, skip = m.top_entries.get(k, (None, [], 0))
            entries.append(f"{{WmapFxTopWait::{TOP_WAITS[wait] if wait else 'kNone'}, {len(actions)}, {len(acts)}, "
                           f"{skip}}}")
            rows(acts)
        c.append(f"const WmapFxTimelineStep {ident}Timeline[] = {{{', '.join(steps)}}};")
        if more:
            c.append(f"const int32_t {ident}ActionValues[] = {{{', '.join(map(str, more))}}};")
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
            if rows:
                c.append(f"const WmapFxPhase {ident}Sequence{k}[] = {{")
                c.extend(rows)
                c.append("};")
            if k in m.ends:
                kind, params = m.ends[k]
                p = f"{ident}Sequence{k}EndParams" if params else "nullptr"
                if params:
                    c.append(f"const int32_t {p}[] = {{{', '.join(map(str, params))}}};")
                c.append(f"const WmapFxPhase {ident}Sequence{k}End = "
                         f"{{wmap_fx_phase_{kind}_setup, wmap_fx_phase_{kind}_draw, {p}, {len(params)}, 0}};")
        own = ""
        if m.own or m.resources:
            own = f", {ident}TopEntries" if m.own else ", nullptr"
        if m.own:
            c.append(f"const WmapFxTopEntry {ident}TopEntries[] = {{{', '.join(entries)}}};")
        if m.resources:
            c.extend(loaders.set_source(m.resources, f"{ident}Resources", m.resources.images))
            own += f", &{ident}Resources"
        c.append(f"const WmapFxMachine {ident}Machines[] = {{")
        for i, machine in enumerate(ms):
            k = machine.number
            first = "true" if k in m.variants else "false"
            phases = f"{ident}Sequence{k}" if i >= 2 and m.phases[k] else "nullptr"
            end = f"&{ident}Sequence{k}End" if i >= 2 and k in m.ends else "nullptr"
            g = f"g_{m.prefix}{machine.stem}"
            c.append(f"    {{\"{machine.label}\", {machine.run}, {g}_steps, {len(machine.names)}, "
                     f"&{g}_step, &{g}_timer, {first}, {phases}, {end}}},")
        c.append("};")
        top = "kOwn" if m.own else TOP_LEVELS[m.top][0]
        c.append(f"const WmapFxMember {ident} = {{\"{m.name}\", WmapFxTopLevel::{top}, "
                 f"WmapFxFinish::{FINISHES[m.finish]}, {ident}Machines, {len(ms)}, {ident}Timeline, "
                 f"{ident}Actions, {len(actions)}, {', '.join(top_runs)}, {at_finish}{own}}};")
        c.append("")
        c.append("}  // namespace")
        c.append("")
        if m.callback or hidden:
            h.append(f"// The member its callback plays." if m.callback else
                     f"// The member, whose machines' run functions are its own.")
            h.append(f"const WmapFxMember &{m.prefix}_member();")
            h.append("")
            c.append(f"const WmapFxMember &{m.prefix}_member() {{ return {ident}; }}")
        for i, machine in enumerate(ms):
            entries = [f"{m.prefix}{machine.stem}_{n}" for n in machine.names]
            if machine.inert:
                c.append(f"{linkage(machine.run)}int32_t {machine.run}(int32_t) {{ return 0; }}")
                c.extend(f"{linkage(e)}void {e}() {{}}" for e in entries)
            else:
                if m.callback and machine.key == "top":
                    cb.append(f"int32_t {machine.run}(int32_t reset) {{ return wmap_fx_run({m.prefix}_member(), 0, "
                              f"reset); }}")
                else:
                    c.append(f"{linkage(machine.run)}int32_t {machine.run}(int32_t reset) "
                             f"{{ return wmap_fx_run({ident}, {i}, reset); }}")
                c.extend(f"{linkage(e)}void {e}() {{ wmap_fx_step({ident}, {i}, {j}); }}"
                         for j, e in enumerate(entries))
            binds.append(f"    {{ const WmapSequenceStep t[] = {{{', '.join(entries)}}};")
            binds.append(f"      std::copy(std::begin(t), std::end(t), g_{m.prefix}{machine.stem}_steps); }}")
        c.append("")
    c.append(f"void {bind}() {{")
    c.extend(binds)
    c.append("}")
    if binds:
        c[5:5] = ["", "#include <algorithm>", "#include <iterator>"]
    if any(m.resources for m in members):
        c[5:5] = ['#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"']
    steps = banner + ["// The members' step tables that the world map's code defines and its unit's bindings fill from the",
                      "// image.", '#include "generated/effects/wmap_effect_entry_points.h"', ""] + tables
    return {"wmap_effect_members.cpp": "\n".join(c) + "\n", "wmap_effect_entry_points.h": "\n".join(h),
            "wmap_effect_callbacks.cpp": "\n".join(cb) + "\n", "wmap_effect_steps.cpp": "\n".join(steps) + "\n"}


def missing_rows(members, unit):
    """Function map rows, waiting for the edition's addresses, for the generated functions the map lacks."""
    rows = []
    for m in members:
        for machine in m.machines:
            for name in [machine.run] + [f"{m.prefix}{machine.stem}_{n}" for n in machine.names]:
                if name not in unit.rows:
                    rows.append(f"-           {name:<40} wmap")
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description="Generate the land effects' descriptors and entry points.")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--out", help="folder to write")
    mode.add_argument("--check", help="folder whose generated files must match")
    mode.add_argument("--rows", action="store_true",
                      help="print the function map rows that the members need and the unit's map lacks")
    parser.add_argument("--bind", default="wmap_fx_bind_tables_in_place",
                        help="name of the function that fills the step tables (a test's own members)")
    parser.add_argument("--unit", help="the unit description whose bindings hold the members' tables")
    parser.add_argument("members")
    parser.add_argument("fx", nargs="*")
    args = parser.parse_args(argv)
    try:
        members = read_members(args.members)
        for path in args.fx:
            read_fx(path, members)
        for m in members:
            if m.steps is None:
                raise DataError(f"{m.where}: {m.prefix} has no data file; every member is played from its data")
        unit = Unit(args.unit) if args.unit else None
        if args.rows:
            if unit is None:
                raise DataError("--rows needs --unit")
            print("\n".join(missing_rows(members, unit)))
            return 0
        if unit is not None:
            check_unit(members, unit)
    except (DataError, OSError) as e:
        print(f"wmapfx: {e}", file=sys.stderr)
        return 1
    files = generate(members, args.bind, unit)
    return write_or_check(files, args.out, args.check, "wmapfx", "data")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
