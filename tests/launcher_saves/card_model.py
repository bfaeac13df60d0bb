#!/usr/bin/env python3
"""Memory cards and save files made from the public raw layout, and what a strict reader makes of them.

  card_model.py cards FOLDER COUNT SEED   writes card-N.mcr and prints the model's listing of each
  card_model.py saves FOLDER COUNT SEED   writes save-N.bin and prints the model's verdict on each

A card is 16 blocks of 8,192 bytes. Block 0 holds 64 frames of 128 bytes: frame 0 is the header ("MC"),
frames 1-15 the directory of data blocks 1-15. Byte 127 of a frame is the exclusive-or of bytes 0-126.
A directory frame holds the block state (0x51 first, 0x52 middle, 0x53 last), the file size (u32 at 4),
the next block's index (u16 at 8, 0xFFFF for none) and the name (from 10, zero-terminated, 20 at most).
Everything is little-endian.
"""

import hashlib
import os
import random
import struct
import sys

CARD = 131072
BLOCK = 8192
FRAME = 128
ENTRIES = 15
FIRST, MIDDLE, LAST, FREE = 0x51, 0x52, 0x53, 0xA0
NONE = 0xFFFF
WRAPPERS = [
    (b"123-456-STD", "a DexDrive (.gme) card"),
    (b"VgsM", "a VGS (.mem/.vgs) card"),
    (b"\x00VSP", "a PS3 single-save export (.psv)"),
    (b"Sony PS", "a Smart Link card (.psm)"),
]


def seal(card, frame):
    at = frame * FRAME
    x = 0
    for b in card[at:at + 127]:
        x ^= b
    card[at + 127] = x


def sealed(card, frame):
    at = frame * FRAME
    x = 0
    for b in card[at:at + 127]:
        x ^= b
    return x == card[at + 127]


def put(card, entry, offset, fmt, value):
    struct.pack_into(fmt, card, (entry + 1) * FRAME + offset, value)


def get(card, entry, offset, fmt):
    return struct.unpack_from(fmt, card, (entry + 1) * FRAME + offset)[0]


# ---- building ----------------------------------------------------------------------------------

def blank_card():
    card = bytearray(CARD)
    card[0:2] = b"MC"
    for entry in range(ENTRIES):
        card[(entry + 1) * FRAME] = FREE
        put(card, entry, 8, "<H", NONE)
    return card


def place_file(card, name, chain, rng):
    for i, entry in enumerate(chain):
        last = i + 1 == len(chain)
        card[(entry + 1) * FRAME] = FIRST if i == 0 else (LAST if last else MIDDLE)
        put(card, entry, 8, "<H", NONE if last else chain[i + 1])
        card[(entry + 1) * BLOCK:(entry + 2) * BLOCK] = rng.randbytes(BLOCK)
    put(card, chain[0], 4, "<I", len(chain) * BLOCK)
    field = (chain[0] + 1) * FRAME + 10
    card[field:field + 20] = name.ljust(20, b"\x00")[:20]


def spoil(card, files, rng):
    """One fault of the kinds real cards show, at a random place."""
    name, chain = rng.choice(files)
    entry = rng.choice(chain)
    kind = rng.randrange(10)
    if kind == 0:    # a next pointer back into its own chain
        put(card, entry, 8, "<H", rng.choice(chain[:chain.index(entry) + 1]))
    elif kind == 1:  # the chain runs on into another file's blocks
        others = [c for _, c in files if c is not chain]
        if others:
            target = rng.choice(others)
            put(card, chain[-1], 8, "<H", rng.choice(target[1:] or target))
            card[(chain[-1] + 1) * FRAME] = MIDDLE if len(chain) > 1 else FIRST
    elif kind == 2:  # a next pointer past the last entry
        put(card, entry, 8, "<H", rng.randrange(ENTRIES, NONE))
    elif kind == 3:  # a frame whose checksum no longer matches
        card[(entry + 1) * FRAME + 127] ^= 1 << rng.randrange(8)
        return
    elif kind == 4:  # a name filling its field, with no zero byte
        field = (chain[0] + 1) * FRAME + 10
        card[field:field + 24] = bytes(rng.randrange(0x41, 0x5B) for _ in range(24))
    elif kind == 5:  # a name a card cannot hold
        field = (chain[0] + 1) * FRAME + 10
        card[field + rng.randrange(3)] = rng.choice(b"/*:?\\\x7f\x01\xe9")
        if rng.randrange(4) == 0:
            card[field] = ord(".")
    elif kind == 6:  # a size field that disagrees with the chain
        put(card, chain[0], 4, "<I", (get(card, chain[0], 4, "<I") + rng.choice([-BLOCK, 1, BLOCK])) % 2**32)
    elif kind == 7:  # a chain cut short
        put(card, entry, 8, "<H", NONE)
    elif kind == 8:  # a frame freed in the middle of a chain
        card[(entry + 1) * FRAME] = rng.choice([FREE, FIRST, 0x00])
    else:            # a header that is no longer a card's
        card[rng.randrange(2)] ^= 0x20
        seal(card, 0)
        return
    seal(card, entry + 1)
    seal(card, chain[0] + 1)
    seal(card, chain[-1] + 1)


def random_card(rng):
    card = blank_card()
    free = list(range(ENTRIES))
    rng.shuffle(free)
    files = []
    for n in range(rng.randrange(7)):
        length = min(len(free), rng.randrange(1, 5))
        if length == 0:
            break
        chain = [free.pop() for _ in range(length)]
        name = b"BISLPS-03382" + ("GAME%02d" % n).encode()
        place_file(card, name, chain, rng)
        files.append((name, chain))
    for frame in range(ENTRIES + 1):
        seal(card, frame)
    for _ in range(rng.randrange(3) if files else 0):
        spoil(card, files, rng)
    return card


# ---- reading -----------------------------------------------------------------------------------

def usable_name(raw):
    return (len(raw) > 0 and raw[0] != ord(".") and
            all(0x20 <= b <= 0x7E and b not in b"*/:?\\" for b in raw))


def walk(card, first):
    chain, problem, h = [], "", first
    while True:
        if not sealed(card, h + 1):
            return chain, "damaged directory entry"
        if h in chain:
            return chain, "block chain loops"
        state = card[(h + 1) * FRAME]
        if state != FIRST if not chain else state not in (MIDDLE, LAST):
            return chain, "broken block chain"
        chain.append(h)
        nxt = get(card, h, 8, "<H")
        if nxt == NONE:
            return chain, "" if len(chain) == 1 or state == LAST else "block chain ends early"
        if nxt > 14 or len(chain) == 15:
            return chain, "block chain points outside the card"
        h = nxt


def read_card(image):
    """(status, message, [(name, first, blocks, problem, bytes)])"""
    for signature, description in WRAPPERS:
        if image.startswith(signature):
            return "UnsupportedWrapper", "this is %s, which is not supported yet" % description, []
    if len(image) != CARD:
        return "WrongSize", "a raw memory card must be exactly 131072 bytes", []
    if image[0:2] != b"MC" or not sealed(image, 0):
        return "BadHeader", "the card header is missing or damaged", []
    uses = [0] * ENTRIES
    files = []
    for f in range(ENTRIES):
        if image[(f + 1) * FRAME] != FIRST:
            continue
        field = (f + 1) * FRAME + 10
        raw = image[field:field + 20].split(b"\x00")[0]
        if usable_name(raw):
            name, problem = raw.decode("ascii"), ""
        else:
            name, problem = "(block %d)" % (f + 1), "invalid file name"
        chain, chain_problem = walk(image, f)
        problem = chain_problem or problem
        for h in chain:
            uses[h] += 1
        if not problem and get(image, f, 4, "<I") != len(chain) * BLOCK:
            problem = "file size does not match its blocks"
        files.append([name, f, chain, problem])
    listed = []
    for name, f, chain, problem in files:
        if not problem and any(uses[h] > 1 for h in chain):
            problem = "blocks are shared with another file"
        data = b"" if problem else b"".join(image[(h + 1) * BLOCK:(h + 2) * BLOCK] for h in chain)
        listed.append((name, f, len(chain), problem, data))
    return "Ok", "", listed


# ---- save files --------------------------------------------------------------------------------

SAVE = 16384
CHECKED = 13280
MAGIC = 0x004B5345


def make_save(rng):
    body = bytearray(rng.randbytes(SAVE))
    body[0:2] = b"SC"
    struct.pack_into("<i", body, CHECKED, 2 * sum(body[:CHECKED]) + 0x4B53450)
    struct.pack_into("<I", body, CHECKED + 4, MAGIC)
    kind = rng.randrange(8)
    if kind == 1:
        body = body[:SAVE + rng.choice([-1, 1, -SAVE // 2])] if rng.randrange(2) else body + b"\x00"
    elif kind == 2:
        body[rng.randrange(2)] ^= rng.choice([0x20, 0x01])
    elif kind == 3:
        body[rng.randrange(2, CHECKED)] ^= 1 << rng.randrange(8)
    elif kind == 4:
        body[CHECKED + rng.randrange(4)] ^= 1 << rng.randrange(8)
    elif kind == 5:
        body[CHECKED + 4 + rng.randrange(4)] ^= 1 << rng.randrange(8)
    elif kind == 6:
        body[rng.randrange(CHECKED + 8, SAVE)] ^= 0xFF
    return bytes(body)


def judge_save(data):
    if len(data) != SAVE:
        return "WrongSize"
    if data[0:2] != b"SC":
        return "BadHeader"
    if struct.unpack_from("<i", data, CHECKED)[0] != 2 * sum(data[:CHECKED]) + 0x4B53450:
        return "BadChecksum"
    if struct.unpack_from("<I", data, CHECKED + 4)[0] != MAGIC:
        return "BadMagic"
    return "Valid"


def main():
    what, folder, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    for n in range(count):
        if what == "cards":
            card = bytes(random_card(rng))
            with open(os.path.join(folder, "card-%d.mcr" % n), "wb") as out:
                out.write(card)
            status, message, listed = read_card(card)
            print(("card %d %s %s" % (n, status, message)).rstrip())
            for name, first, blocks, problem, data in listed:
                digest = hashlib.sha256(data).hexdigest() if data else "-"
                print("  %s|%d|%d|%s|%s" % (name, first, blocks, problem, digest))
        else:
            save = make_save(rng)
            with open(os.path.join(folder, "save-%d.bin" % n), "wb") as out:
                out.write(save)
            print("save %d %s" % (n, judge_save(save)))


if __name__ == "__main__":
    main()
