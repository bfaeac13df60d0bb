#!/usr/bin/env python3
"""Drafts the land effects' timelines from their design text, and the frames the tests expect of them.

    extract.py DESIGN.md [--members TSV] [--drafts DIR] [--frames DIR] [--only PREFIX]...

DESIGN.md is the effects' design text in Markdown: each member's timeline is a table whose header names an
entry (or step) column, a column of what the step does and a wait column, with or without a frame column.
For every member found:
  --drafts DIR  writes DIR/PREFIX.fx: the `member` line and one `step` line per timeline step, its actions
                mapped into the data files' closed set; anything else stays a `# review:` comment above it.
  --frames DIR  writes DIR/PREFIX.frames: the frame of each timeline step, of the finish and of the
                timeline's end, the cell the timeline leaves (and the frame a step records it on, when the
                finish does not) and, given the members table, the frame the top level ends.
Without either, the drafts go to standard output. Waits that disagree with a frame column are reported on
standard error; the frame column is taken. The drafts are for review: the reviewed data files are the
source afterwards.
"""

import argparse
import os
import re
import sys

from output import write_file

NAME = re.compile(r"^(land effect|land event|special effect) (\w+)$", re.I)
HEADING = re.compile(r"^#+ .*?:\s*(.+?)\s*$")
TIMELINE_OF = re.compile(r"timeline of (land effect|land event|special effect) (\w+)", re.I)
PREFIX = re.compile(r"prefix `(wmap_\w+)`")
NUMBER = r"(0x[0-9a-fA-F]+|-?\d+)"
# A vector written (x, y, z) in the text, which the asides' removal would take away: read as <x y z> first.
VECTOR3 = "<" + NUMBER + " " + NUMBER + " " + NUMBER + ">"
VECTOR_TEXT = re.compile(r"\((-?\d+), (-?\d+), (-?\d+)\)")
FADES = {"WMAP_FADE_HOLD": 0, "WMAP_FADE_INCREASE": 1, "WMAP_FADE_DECREASE": 2, "WMAP_FADE_DISABLED": 3}

# The frames of a top level after the timeline's finish, by its form, with the top level in the slot before
# the timeline's: it sees the flag clear on the frame after the finish and ends the frame after that; the
# longer form counts 5 frames and takes its end step first. The form without the busy flag ends on the frame
# after it started the timeline, which is the timeline's frame 1.
TOP_AFTER_FINISH = {"common": 2, "locked": 2, "linger": 8}
TOP_NOBUSY_END = 2


class Member:
    def __init__(self, prefix, number):
        self.prefix = prefix
        self.number = number  # the artifact the member's land records, when it has one
        self.rows = []        # (entry, frame or None, does, wait or None)


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def column(header, *names):
    for i, h in enumerate(header):
        if h.lower() in names:
            return i
    return None


def prefix_of(kind, ident):
    return "wmap_" + f"{kind} {ident}".lower().replace(" ", "_")


def read_design(path):
    """The members' timelines, in the order the text gives them."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    members, title, section_prefix, named = [], None, None, None
    i = 0
    while i < len(lines):
        line = lines[i]
        heading = HEADING.match(line) if line.startswith("#") else None
        if heading:
            title, section_prefix, named = heading.group(1), None, None
            for later in lines[i + 1:]:
                if later.startswith("# "):
                    break
                found = PREFIX.search(later)
                if found:
                    section_prefix = found.group(1)
                    break
        found = TIMELINE_OF.search(line)
        if found:
            named = prefix_of(found.group(1), found.group(2)), found.group(2)
        if line.startswith("|") and i + 1 < len(lines) and set(lines[i + 1].replace("|", "").strip()) <= set("-: "):
            header = cells(line)
            entry = column(header, "entry", "step")
            does = column(header, "does", "what it does")
            wait = column(header, "then waits", "wait")
            frame = column(header, "frame")
            i += 2
            body = []
            while i < len(lines) and lines[i].startswith("|"):
                body.append(cells(lines[i]))
                i += 1
            if entry != 0 or does is None or wait is None:
                continue
            if named:
                prefix, ident = named
            else:
                match = NAME.match(title or "")
                if not match:
                    continue
                prefix, ident = section_prefix or prefix_of(match.group(1), match.group(2)), match.group(2)
            member = Member(prefix, int(ident) if ident.isdigit() else None)
            for row in body:
                if len(row) != len(header):
                    continue
                member.rows.append((row[entry], int(row[frame]) if frame is not None and row[frame].isdigit() else None,
                                    row[does], int(row[wait]) if row[wait].isdigit() else None))
            members.append(member)
            named = None
            continue
        i += 1
    return members


def without_asides(text):
    """The text without its parenthesised asides, which never carry an action."""
    out, depth = [], 0
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


ACTION_FORMS = [
    (re.compile(r"^`g_wmap_event_active` :?= " + NUMBER + "$"), lambda m: [f"event_active {m[1]}"]),
    (re.compile(r"^`g_wmap_placement_overlay_hidden` :?= " + NUMBER + "$"), lambda m: [f"overlay_hidden {m[1]}"]),
    (re.compile(r"^map tint " + NUMBER + "$"), lambda m: [f"tint {m[1]}"]),
    (re.compile(r"^(?:backdrop (?:target )?level|`g_wmap_backdrop_target_level` :?=) " + NUMBER + "$"),
     lambda m: [f"backdrop {m[1]}"]),
    (re.compile(r"^sound " + NUMBER + r",? (?:at )?pan " + NUMBER + "$"), lambda m: [f"sound {m[1]} {m[2]}"]),
    (re.compile(r"^`g_wmap_transition_mesh_hidden` :?= " + NUMBER + "$"), lambda m: [f"mesh_hidden {m[1]}"]),
    (re.compile(r"^`g_wmap_sequence_busy` :?= " + NUMBER + "$"), lambda m: [f"busy {m[1]}"]),
    (re.compile(r"^(?:the )?focused cell's `land_id` :?= `g_wmap_selected_artifact` with bit 0x100$"),
     lambda m: ["record_land"]),
    (re.compile(r"^the (?:focus cell's `land_id` in `g_wmap_cells`|`land_id` of the focused cell) :?= "
                r"`g_wmap_selected_artifact` (?:OR 0x100|with bit 0x100 set)$"), lambda m: ["record_land"]),
    (re.compile(r"^`g_wmap_effect_camera_move_active` :?= " + NUMBER + "$"), lambda m: [f"camera_move_active {m[1]}"]),
    (re.compile(r"^`g_wmap_view_mode` :?= " + NUMBER + "$"), lambda m: [f"view_mode {m[1]}"]),
    (re.compile(r"^`g_wmap_screen_fade_mode` :?= `(WMAP_FADE_\w+)`$"), lambda m: [f"screen_fade {FADES[m[1]]}"]),
    (re.compile(r"^`g_wmap_backdrop_gradient` :?= `g_wmap_backdrop_gradient_template`$"), lambda m: ["gradient_reset"]),
    (re.compile(r"^backdrop (?:target )?level " + NUMBER + " again$"), lambda m: [f"backdrop {m[1]}"]),
    (re.compile(r"^backdrop colours 0 to 3 each `r` " + NUMBER + ", `g` " + NUMBER + ", `b` " + NUMBER + "$"),
     lambda m: [f"backdrop_colors {m[1]} {m[2]} {m[3]}"]),
    (re.compile(r"^all four colours <" + NUMBER + " " + NUMBER + " " + NUMBER + ">$"),
     lambda m: [f"backdrop_colors {m[1]} {m[2]} {m[3]}"]),
    (re.compile(r"^backdrop colours 0 and 1 `r` " + NUMBER + ", `g` " + NUMBER + ", `b` " + NUMBER +
                ", colours 2 and 3 all 0$"), lambda m: [f"backdrop_pair 0 {m[1]} {m[2]} {m[3]}", "backdrop_pair 1 0 0 0"]),
    (re.compile(r"^install the callback `wmap_run_effect_camera_move` with rotation step " + VECTOR3 +
                ", translation step " + VECTOR3 + ", rotation target " + VECTOR3 + " and translation target " +
                VECTOR3 + "$"), lambda m: ["camera_install", "camera_targets " + " ".join(m.groups())]),
    (re.compile(r"^camera targets back to zero with rotation step " + VECTOR3 + " and translation step " + VECTOR3 +
                r"(?:,.*)?$"), lambda m: ["camera_targets " + " ".join(m.groups()) + " 0 0 0 0 0 0"]),
]
STARTS = re.compile(r"^starts? sequences? ([\d, and]+?)(?:,? in (?:that|this) order)?(?: again)?$")
FINISH = re.compile(r"^finish\b|timeline finish|common form", re.I)


def actions_of(does):
    """The mapped actions of one step, and the parts that map to none."""
    mapped, unmapped = [], []
    does = VECTOR_TEXT.sub(lambda m: f"<{m[1]} {m[2]} {m[3]}>", does)
    for part in (p.strip() for p in without_asides(does).split(";")):
        if not part:
            continue
        part = re.sub(r"\s+", " ", part)
        # "starts sequence 6, then sequence 1"
        pieces = [p.strip() for p in re.split(r",? then ", part)]
        pieces = [pieces[0]] + [("starts " + p if p.startswith("sequence") else p) for p in pieces[1:]]
        for piece in pieces:
            words = None
            for form, write in ACTION_FORMS:
                m = form.match(piece)
                if m:
                    words = write(m)
                    break
            m = STARTS.match(piece)
            if words is None and m:
                words = [f"start {k}" for k in re.findall(r"\d+", m.group(1))]
            if words is None:
                unmapped.append(piece)
            else:
                mapped.extend(words)
    return mapped, unmapped


def draft(member):
    out = [f"member {member.prefix}"]
    for entry, _, does, wait in member.rows:
        if FINISH.search(does) or entry.lower() == "finish":
            out.append(f"# finish: {does}")
            continue
        if not (entry.isdigit() and int(entry) % 2 == 1):
            out.append(f"# review: entry {entry}: {does}")
            continue
        mapped, unmapped = actions_of(does)
        out.extend(f"# review: entry {entry}: {u}" for u in unmapped)
        out.append(" ".join(["step"] + mapped + ["wait", str(wait) if wait is not None else "?"]))
    return "\n".join(out) + "\n"


CELL_VALUE = re.compile(r"`land_id`[^;]*?(?::?=|writes) " + NUMBER)
CELL_ARTIFACT = re.compile(r"`land_id`[^;]*?(?::?=) (?:the )?(?:placed )?(?:`g_wmap_selected_artifact`|artifact)")
COMMON_FINISH = re.compile(r"common form|timeline finish")
CELL_NONE = re.compile(r"not written|no cell write|clears the busy flag only|only clears", re.I)


def frames(member, top=None):
    """The frames file's lines, or None with the reason when the table does not give them."""
    lines, frame, finish, cell, recorded = [], 1, None, None, None
    for entry, given, does, wait in member.rows:
        if given is not None and given != frame and lines:
            print(f"extract: {member.prefix} entry {entry}: the waits give frame {frame}, the table {given}",
                  file=sys.stderr)
        frame = given if given is not None else frame
        is_finish = entry.lower() == "finish" or FINISH.search(does)
        common = COMMON_FINISH.search(does)
        text = does if common else without_asides(does)
        if is_finish and common:
            cell, recorded = ("record", None), None
        elif CELL_VALUE.search(text):
            cell, recorded = ("value", int(CELL_VALUE.search(text).group(1), 0)), None if is_finish else frame
        elif CELL_ARTIFACT.search(text):
            cell, recorded = ("record", None), None if is_finish else frame
        if is_finish:
            if cell is None and not (CELL_NONE.search(text) or re.search(r"busy flag :?= 0", text)):
                return None, "the finish does not say whether it writes the cell"
            finish = frame
            break
        if not (entry.isdigit() and int(entry) % 2 == 1) or wait is None:
            return None, f"entry {entry} is no plain timeline step"
        lines.append(f"step {entry} {frame}")
        frame += wait + 1
    if finish is None:
        return None, "the table has no finish"
    lines.append(f"finish {finish}")
    lines.append(f"end {finish + 1}")
    if cell is None:
        lines.append("cell none")
    elif cell[0] == "value":
        lines.append(f"cell {cell[1]:#x}")
    elif member.number is not None:
        lines.append(f"cell {0x100 | member.number:#x}")
    else:
        return None, "the finish records a land but the member has no artifact number"
    if recorded is not None:
        lines.append(f"recorded {recorded}")
    if top == "nobusy":
        lines.append(f"top_end {TOP_NOBUSY_END}")
    elif top in TOP_AFTER_FINISH:
        lines.append(f"top_end {finish + TOP_AFTER_FINISH[top]}")
    return lines, None


def top_levels(path):
    """prefix -> top-level form, from the members table."""
    forms = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            # Member rows only: `names` and `inert` lines share the file.
            if len(words) == 7 and words[0] not in ("id", "names", "inert"):
                forms[words[1]] = words[3]
    return forms


def main(argv):
    parser = argparse.ArgumentParser(description="Draft the land effects' timelines and expected frames.")
    parser.add_argument("design")
    parser.add_argument("--members", help="the members table, for the frame the top level ends")
    parser.add_argument("--drafts", help="folder for the draft data files")
    parser.add_argument("--frames", help="folder for the expected frames files")
    parser.add_argument("--only", action="append", default=[], help="this member only (repeatable)")
    args = parser.parse_args(argv)
    try:
        members = read_design(args.design)
        tops = top_levels(args.members) if args.members else {}
    except OSError as e:
        print(f"extract: {e}", file=sys.stderr)
        return 1
    if args.only:
        missing = set(args.only) - {m.prefix for m in members}
        if missing:
            print(f"extract: no timeline found for {', '.join(sorted(missing))}", file=sys.stderr)
            return 1
        members = [m for m in members if m.prefix in args.only]
    status = 0
    for folder in (args.drafts, args.frames):
        if folder:
            os.makedirs(folder, exist_ok=True)
    for m in members:
        text = draft(m)
        if args.drafts:
            write_file(os.path.join(args.drafts, m.prefix + ".fx"), text)
        elif not args.frames:
            sys.stdout.write(text + "\n")
        if args.frames:
            lines, why = frames(m, tops.get(m.prefix))
            if lines is None:
                print(f"extract: {m.prefix}: no frames: {why}", file=sys.stderr)
                status = 1 if args.only else status
                continue
            header = [f"# {m.prefix}: frame 1 is the timeline's first step."]
            write_file(os.path.join(args.frames, m.prefix + ".frames"), "\n".join(header + lines) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
