#!/usr/bin/env python3
"""A model of the slots' parameter curves, checked against the values the game computed.

Reads the case file the test wrote: a first line "seed S", then one line a case:
"start end random segments... | frame result", segments as length:level. Evaluates each case with the
game's random sequence from S (drawn only by random curves inside a segment) and prints every case that
differs. Exit status 0 when all agree.
"""
import sys


class Rand:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF


def divide(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def low_signed32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def evaluate(start, end, random, segments, t, rand):
    rng = end - start
    segment_start = 0
    previous = 0
    for length, level in segments:
        stop = segment_start + length
        if t < stop:
            base = (previous * rng) >> 5
            delta = ((level * rng) >> 5) - base
            step = divide((t - segment_start) * delta, length) if length else 0
            if random:
                return start + (low_signed32(rand.next() * (base + step)) >> 15)
            return start + base + step
        previous = level
        segment_start = stop
    return start


def main(path):
    with open(path) as f:
        lines = f.read().splitlines()
    rand = Rand(int(lines[0].split()[1]))
    bad = 0
    for number, line in enumerate(lines[1:], 2):
        curve, _, tail = line.partition("|")
        words = curve.split()
        start, end, random = int(words[0]), int(words[1]), words[2] == "1"
        segments = [tuple(int(x) for x in w.split(":")) for w in words[3:]]
        frame, result = (int(x) for x in tail.split())
        expected = evaluate(start, end, random, segments, frame, rand)
        if expected != result:
            bad += 1
            if bad <= 10:
                print(f"line {number}: model {expected}, game {result}: {line}")
    print(f"{len(lines) - 1} cases, {bad} differ")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
