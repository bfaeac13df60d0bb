#!/usr/bin/env python3
"""A model of the scene animations' keyframe machine and span timers, checked against the game's.

Reads the case file the test wrote, one case a line:
"kind_flags group last span_count start duration spans control repeat stop | k,state,timer,control ..."
with spans as count:range:duration, then the game's keyframe, state, timer and control after each frame.
Each frame a running animation's timer counts down (16 bits) and advances at 0. Prints every case that
differs. Exit status 0 when all agree.
"""
import sys

PING, STOP, BACK, HOLD, RUN = 0x01, 0x02, 0x04, 0x08, 0x40


def span_of(d, k):
    duration, first, rng = d["duration"], 0, d["start"]
    covered = d["span_count"] & 0x7F
    i = 0
    while k >= covered and covered <= d["last"]:
        count, rng, duration = d["spans"][i]
        first = covered
        covered += count & 0x7F
        i += 1
    return duration, first, rng


def interpolates(d):
    kind = d["kind_flags"] & 7
    return (d["group"] == 0 and kind in (5, 6)) or (d["group"] == 1 and kind == 5)


def advance(d, a):
    c, k, last = a["control"], a["k"], d["last"]
    loop = d["kind_flags"] & 0x10
    interp = interpolates(d)

    def end_rule():
        if a["repeat"] > 0:
            a["repeat"] -= 1
        else:
            a["control"] &= ~RUN

    if c & HOLD:
        a["control"] &= ~HOLD
    elif (c & PING) and (c & BACK):
        if k > 0:
            k -= 1
            if k == 0 and not loop and not interp:
                end_rule()
        else:
            if loop:
                k = 1
            elif interp and a["repeat"] > 0:
                a["repeat"] -= 1
                k = 1
            elif interp:
                a["control"] &= ~(RUN | HOLD)
            a["control"] &= ~BACK
    elif c & PING:
        if k < last:
            k += 1
        elif k > 0 or loop:
            k = max(k - 1, 0)
            a["control"] |= BACK
        else:
            a["control"] &= ~(BACK | HOLD | RUN)
    elif k >= last:
        k = 0
        if not loop and interp:
            if a["repeat"] > 0:
                a["repeat"] -= 1
            else:
                a["control"] &= ~(PING | HOLD | RUN)
    else:
        k += 1
        if k == last and not loop and not interp:
            end_rule()
    a["k"] = k
    if (a["control"] & RUN) and a["repeat"] == 0 and (a["control"] & STOP) and k == a["stop"]:
        a["control"] &= ~(RUN | STOP)
    duration, first, rng = span_of(d, k)
    a["timer"] = duration
    a["state"] = (k + rng - first) & 0xFF if d["kind_flags"] & 0x40 else k


def main():
    bad = 0
    for n, line in enumerate(open(sys.argv[1])):
        head, seen = line.split("|")
        f = head.split()
        d = {"kind_flags": int(f[0]), "group": int(f[1]), "last": int(f[2]), "span_count": int(f[3]),
             "start": int(f[4]), "duration": int(f[5]),
             "spans": [tuple(int(x) for x in s.split(":")) for s in f[6].split(",") if s]}
        a = {"control": int(f[7]), "repeat": int(f[8]), "stop": int(f[9]), "k": 0, "state": 0, "timer": 1}
        for frame, want in enumerate(seen.split()):
            if a["control"] & RUN:
                a["timer"] = (a["timer"] - 1) & 0xFFFF
                if a["timer"] == 0:
                    advance(d, a)
            got = "%d,%d,%d,%d" % (a["k"], a["state"], a["timer"], a["control"])
            if got != want:
                print("case %d frame %d: model %s, game %s" % (n, frame, got, want))
                bad += 1
                break
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
