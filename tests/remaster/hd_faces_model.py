#!/usr/bin/env python3
"""A model of the face hash and of the item names' key: 64-bit FNV-1a over the bytes given in hex.

    hd_faces_model.py HEX

Prints the hash as four 16-bit numbers, the highest first.
"""

import sys

OFFSET = 0xCBF29CE484222325
PRIME = 0x100000001B3


def fnv1a(data):
    h = OFFSET
    for byte in data:
        h = ((h ^ byte) * PRIME) & 0xFFFFFFFFFFFFFFFF
    return h


def main(argv):
    h = fnv1a(bytes.fromhex(argv[1]))
    print(" ".join(str((h >> shift) & 0xFFFF) for shift in (48, 32, 16, 0)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
