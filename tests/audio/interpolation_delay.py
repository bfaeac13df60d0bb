#!/usr/bin/env python3
"""How far the sound processor's interpolation alone delays a voice played at pitch 0x1000, for the tests.

  interpolation_delay.py GAUSS_TABLE PCM   prints the lag, in frames, at which the interpolated voice best
                                           matches its decoded samples (raw s16le, one channel)

At pitch 0x1000 the pitch counter's fraction stays 0, so every output frame weighs the four newest decoded
samples, oldest first, by row 0 of the interpolation table: entries 255, 511, 256 and 0 of the published
512-entry table (one weight a line in GAUSS_TABLE).
"""
import math
import struct
import sys

MAX_LAG = 10


def main():
    with open(sys.argv[1]) as f:
        table = [int(line) for line in f if line.strip()]
    weights = [table[255], table[511], table[256], table[0]]
    with open(sys.argv[2], "rb") as f:
        data = f.read()
    x = list(struct.unpack("<%dh" % (len(data) // 2), data))
    window = lambda n, j: x[n - 3 + j] if 0 <= n - 3 + j < len(x) else 0
    y = [sum(w * window(n, j) for j, w in enumerate(weights)) / 32768 for n in range(len(x) + MAX_LAG)]

    def ncc(lag):
        n = len(x) - MAX_LAG
        num = sum(y[i + lag] * x[i] for i in range(n))
        den = math.sqrt(sum(y[i + lag] ** 2 for i in range(n)) * sum(x[i] ** 2 for i in range(n)))
        return num / den

    print(max(range(MAX_LAG + 1), key=ncc))


if __name__ == "__main__":
    main()
