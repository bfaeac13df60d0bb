#!/usr/bin/env python3
"""The remastered music's conversion to 44,100 Hz, written from its rule, for the tests to hold the
program against: output frame j takes the source position p = j * rate; i = p // 44100, r = p % 44100, the
next frame i + 1 where there is one (else i again), and each side is s(i) + r * (s(i2) - s(i)) / 44100
rounded toward zero. A 24-bit sample gives its upper 16 bits.

usage: music_model.py "FILE RATE BYTES" -- prints the converted samples, left and right of each frame.
"""

import struct
import sys

OUT = 44100


def samples(data, width):
    out = []
    for at in range(0, len(data) - len(data) % width, width):
        out.append(struct.unpack_from("<h", data, at + width - 2)[0])
    return out


def main(argv):
    path, rate, width = argv[1].split()
    rate, width = int(rate), int(width)
    with open(path, "rb") as f:
        s = samples(f.read(), width)
    frames = len(s) // 2
    count = frames * OUT // rate
    values = []
    for j in range(count):
        p = j * rate
        i, r = divmod(p, OUT)
        i2 = i + 1 if i + 1 < frames else i
        for side in range(2):
            a, b = s[2 * i + side], s[2 * i2 + side]
            d = r * (b - a)
            values.append(a + (abs(d) // OUT) * (1 if d >= 0 else -1))
    print(" ".join(map(str, values)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
