#!/usr/bin/env python3
"""A model of the command history's matcher.

The history is read from its oldest entry. A direction that may start a pattern (1, 2, 3, 4, 6, 8, 9, 12)
looks ahead for the first button code (an entry above 15); none gives 255. When that code is 80 the six
patterns are tried in order, each at its last possible start first and down to the direction: the first
match gives the pattern's id and, unless peeking, consumes the history up to the code. Otherwise scanning
goes on at the code. Codes 16, 32, 48, 64, 112 and 128 give 8 minus their high nibble and empty the
history; 80 gives 3 and 96 gives 2, consuming the history up to them. Anything else is skipped.

Input (argument 1, JSON): {"patterns": [[nibbles], ...], "ids": [six ids], "cases": [[peek, entries...], ...]}.
Output, one number a line: for every case the command, then the count and entries of the history after it.
"""

import json
import sys

PATTERN_DIRECTIONS = {1, 2, 3, 4, 6, 8, 9, 12}
PLAIN = {16: 7, 32: 6, 48: 5, 64: 4, 112: 1, 128: 0}


def match(history, patterns, ids, peek):
    s = 0
    while s < len(history):
        e = history[s]
        if e in PATTERN_DIRECTIONS:
            v = next((i for i in range(s, len(history)) if history[i] > 15), None)
            if v is None:
                return 255, history
            if history[v] == 80:
                for k, p in enumerate(patterns):
                    n = len(p)
                    if n == 0 or v - s < n:
                        continue
                    if any(history[i:i + n] == p for i in range(v - n, s - 1, -1)):
                        return ids[k], history if peek else history[v + 1:]
            s = v
            continue
        if e in PLAIN:
            return PLAIN[e], history if peek else []
        if e in (80, 96):
            return (3 if e == 80 else 2), history if peek else history[s + 1:]
        s += 1
    return 255, history


def main():
    spec = json.loads(sys.argv[1])
    patterns = spec["patterns"]
    for case in spec["cases"]:
        result, after = match(case[1:], patterns, spec["ids"], case[0])
        print(result)
        print(len(after))
        for e in after:
            print(e)


if __name__ == "__main__":
    main()
