#!/usr/bin/env python3
"""Decodes a recorded session's inputs.bin, one record a line, for the tests.

usage: inputs_reader.py INPUTS.bin

The first line is "version N"; then each record as its byte offset, its tag and its fields:
  V/E frames, R/C value (signed 32-bit), P port1-hex port2-hex, S number value, M index value, Q, A value.
A byte that is no tag, a cut record or a bad header is an error (exit status 1).
"""

import struct
import sys

MAGIC = b"KSHSESS1"
REPLY = 34


def word(payload):
    return [str(struct.unpack("<i", payload)[0])]


def pads(payload):
    return [payload[:REPLY].hex(), payload[REPLY:].hex()]


def pair(payload):
    return [str(payload[0]), str(payload[1])]


# tag: (payload bytes, how the payload reads)
RECORDS = {
    b"V": (4, word),
    b"E": (4, word),
    b"R": (4, word),
    b"C": (4, word),
    b"P": (2 * REPLY, pads),
    b"S": (2, pair),
    b"M": (2, pair),
    b"Q": (0, lambda payload: []),
    b"A": (1, lambda payload: [str(payload[0])]),
}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as f:
        data = f.read()
    if len(data) < 12 or data[:8] != MAGIC:
        sys.stderr.write("inputs_reader: no session header\n")
        return 1
    lines = ["version %d" % struct.unpack("<I", data[8:12])[0]]
    at = 12
    while at < len(data):
        tag = data[at:at + 1]
        if tag not in RECORDS:
            sys.stderr.write("inputs_reader: byte 0x%02x at %d is no tag\n" % (tag[0], at))
            return 1
        size, read = RECORDS[tag]
        payload = data[at + 1:at + 1 + size]
        if len(payload) != size:
            sys.stderr.write("inputs_reader: the %s record at %d is cut off\n" % (tag.decode(), at))
            return 1
        lines.append(" ".join([str(at), tag.decode()] + read(payload)))
        at += 1 + size
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
