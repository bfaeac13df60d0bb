#!/usr/bin/env python3
"""A model of the reward feed, written from its rules: at most 16 rows in arrival order, the first 4 of them
shown. An addition merges into the oldest row of the same kind and the same text object (items only carry a
text, and an item without one is ignored), the amount stopping at 99,999,999, and a merged row that shows and
is older than 6 frames goes back to age 6; otherwise a new row of age 0 is appended, the oldest dropped first
when 16 are held. Once a frame the rows shown at the frame's start age by one, and those that reach 116 go.
A row of age t slides in by (288 - 48 t) / 6 and brightens to (128 t + 128) / 7 while t <= 5, fades to
(14848 - 128 t) / 20 once t > 95, and shows at 0 and 128 in between (divisions truncate toward zero).

Input (argument 1, JSON): a list of frames, each a list of additions [kind, text, amount] (text -1: none),
made before that frame's aging. Output, after each frame's aging: the number of rows shown, then for each
of them its kind, text, amount, brightness and slide.
"""

import json
import sys

ROWS = 16
SHOWN = 4
LIMIT = 99_999_999
INT32_MIN = -(2 ** 31)
ITEM = 2


def div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def capped(amount):
    return max(INT32_MIN, min(LIMIT, amount))


def add(rows, kind, text, amount):
    if kind == ITEM:
        if text < 0:
            return
    else:
        text = -1
    for index, row in enumerate(rows):
        if row["kind"] == kind and row["text"] == text:
            row["amount"] = capped(row["amount"] + amount)
            if index < SHOWN and row["age"] > 6:
                row["age"] = 6
            return
    if len(rows) == ROWS:
        rows.pop(0)
    rows.append({"kind": kind, "text": text, "amount": capped(amount), "age": 0})


def age(rows):
    shown = rows[:SHOWN]
    for row in shown:
        row["age"] += 1
    rows[:] = [row for row in shown if row["age"] < 116] + rows[SHOWN:]


def values(row):
    t = row["age"]
    if t <= 5:
        return div(128 * t + 128, 7), div(288 - 48 * t, 6)
    if t > 95:
        return div(14848 - 128 * t, 20), 0
    return 128, 0


def main():
    frames = json.loads(sys.argv[1])
    rows = []
    out = []
    for additions in frames:
        for kind, text, amount in additions:
            add(rows, kind, text, amount)
        age(rows)
        shown = rows[:SHOWN]
        out.append(str(len(shown)))
        for row in shown:
            brightness, slide = values(row)
            out.append(f"{row['kind']} {row['text']} {row['amount']} {brightness} {slide}")
    print("\n".join(out))


if __name__ == "__main__":
    main()
