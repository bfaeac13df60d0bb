#!/usr/bin/env python3
"""An independent model of how "preferences.ini" is read and written, for the tests.

  preferences_model.py FOLDER COUNT SEED NAMED
      writes COUNT generated files FOLDER/in/NNNN.ini and, for each, FOLDER/out/NNNN.ini: the file that
      reading it over the defaults and writing the result gives. NAMED is a file of the scancodes that
      SDL names, one decimal number a line (the key rule needs SDL's names; everything else is here).
"""
import os
import random
import sys

HEADING = b"# Selvane native preferences"

# key, exclusive limit, record field, default
FIELDS = [
    (b"filter=", 4, "filter", 0),
    (b"resolution=", 3, "resolution", 0),
    (b"fullscreen=", 2, "fullscreen", 0),
    (b"widescreen=", 2, "widescreen", 0),
    (b"pause_unfocused=", 2, "pause_unfocused", 0),
    (b"remaster=", 2, "remaster", 1),
    (b"hd_backgrounds=", 2, "hd_backgrounds", 1),
    (b"hd_faces=", 2, "hd_faces", 1),
    (b"hd_encyclopedia=", 2, "hd_encyclopedia", 1),
    (b"hd_title=", 2, "hd_title", 1),
    (b"hd_name_entry=", 2, "hd_name_entry", 1),
    (b"hd_world_select=", 2, "hd_world_select", 1),
    (b"hd_world_map=", 2, "hd_world_map", 1),
    (b"hd_menu=", 2, "hd_menu", 1),
    (b"hd_saves=", 2, "hd_saves", 1),
    (b"hd_hero_select=", 2, "hd_hero_select", 1),
    (b"hd_dialog=", 2, "hd_dialog", 1),
    (b"hd_shop=", 2, "hd_shop", 1),
    (b"hd_movies=", 2, "hd_movies", 1),
    (b"remaster_music=", 2, "remaster_music", 1),
    (b"arranged_music=", 2, "arranged_music", 0),
    (b"remaster_sound_effects=", 2, "remaster_effects", 1),
    (b"remaster_text=", 2, "remaster_text", 1),
    (b"text_language=", 9, "text_language", 1),
    (b"master_volume=", 101, "master_volume", 100),
    (b"mute=", 2, "mute", 0),
    (b"music_volume=", 101, "music_volume", 100),
    (b"music_mute=", 2, "music_mute", 0),
    (b"sfx_volume=", 101, "sfx_volume", 100),
    (b"sfx_mute=", 2, "sfx_mute", 0),
]
PICTURES = ["hd_faces", "hd_encyclopedia", "hd_title", "hd_name_entry", "hd_world_select", "hd_world_map",
            "hd_menu", "hd_saves", "hd_hero_select", "hd_dialog", "hd_shop"]
OLD_FIELDS = [(b"hd_pictures=", 2), (b"soundtrack=", 3), (b"remaster_effects=", 2), (b"text=", 9)]

DEFAULT_KEYS = [[26, 8, 20, 21, 22, 7, 27, 29, 42, 30, 31, 40, 82, 79, 81, 80],
                [77, 78, 74, 75, 95, 97, 91, 89, 98, 93, 99, 88, 96, 94, 90, 92]]
DEFAULT_PADS = [26, 27, 9, 10, 3, 1, 0, 2, 4, 7, 8, 6, 11, 14, 12, 13]
RESERVED_KEYS = {41, 58, 59, 61, 62, 63, 64}
LONG_MAX = 2 ** 63 - 1


def defaults():
    record = {name: value for _, _, name, value in FIELDS}
    record["mod_options"] = {}
    record["keys"] = [list(port) for port in DEFAULT_KEYS]
    record["pads"] = [list(DEFAULT_PADS), list(DEFAULT_PADS)]
    return record


def number(text, limit):
    """The number rule: white space, a sign, digits, then only spaces, tabs and carriage returns."""
    i = 0
    while i < len(text) and text[i] in b" \t\n\v\f\r":
        i += 1
    sign = 1
    if i < len(text) and text[i] in b"+-":
        sign = -1 if text[i] == ord("-") else 1
        i += 1
    start = i
    while i < len(text) and 0x30 <= text[i] <= 0x39:
        i += 1
    if i == start:
        return None
    value = sign * int(text[start:i])
    if value > LONG_MAX or value < -LONG_MAX - 1:
        return None
    if any(c not in b" \t\r" for c in text[i:]):
        return None
    if value < 0 or value >= limit:
        return None
    return value


def valid_key(key, named):
    return key == 0 or (0 < key < 512 and key not in RESERVED_KEYS and key in named)


def valid_pad(button):
    return button == -1 or (0 <= button <= 27 and button != 5)


def read(data, named):
    record = defaults()
    present = {"keys": [[False] * 16 for _ in range(2)], "pads": [[False] * 16 for _ in range(2)]}
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    for line in lines:
        for key, limit, name, _ in FIELDS:
            if line.startswith(key):
                v = number(line[len(key):], limit)
                if v is not None and not (name == "text_language" and v == 0):
                    record[name] = v
        for key, limit in OLD_FIELDS:
            if not line.startswith(key):
                continue
            v = number(line[len(key):], limit)
            if v is None:
                continue
            if key == b"hd_pictures=":
                for name in PICTURES:
                    record[name] = v
            elif key == b"soundtrack=" and v != 0:
                record["remaster_music"] = 1
                record["arranged_music"] = 1 if v == 2 else 0
            elif key == b"remaster_effects=" and v == 1:
                record["remaster_effects"] = 1
            elif key == b"text=" and v != 0:
                record["remaster_text"] = 1
                record["text_language"] = v
        prefix = b"mod_option:"
        if line.startswith(prefix):
            rest = line[len(prefix):]
            eq, colon = rest.find(b"="), rest.find(b":")
            if eq >= 0 and colon >= 0 and eq > colon and colon != 0 and eq != colon + 1:
                value = rest[eq + 1:].rstrip(b" \r")
                if value:
                    record["mod_options"][rest[:eq]] = value
        for p in range(2):
            for n in range(16):
                for kind, limit in (("keys", 512), ("pads", 29)):
                    key = (b"key" if kind == "keys" else b"pad") + b"%d_%d=" % (p + 1, n)
                    if not line.startswith(key):
                        continue
                    v = number(line[len(key):], limit)
                    if v is None:
                        continue
                    if kind == "keys" and valid_key(v, named):
                        record["keys"][p][n] = v
                        present["keys"][p][n] = True
                    if kind == "pads" and valid_pad(v - 1):
                        record["pads"][p][n] = v - 1
                        present["pads"][p][n] = True
    normalize(record, present)
    return record


def normalize(record, present):
    seen = set()
    for marked in (True, False):
        for p in range(2):
            for n in range(16):
                if present["keys"][p][n] != marked or record["keys"][p][n] == 0:
                    continue
                if record["keys"][p][n] in seen:
                    record["keys"][p][n] = 0
                else:
                    seen.add(record["keys"][p][n])
    for p in range(2):
        seen = set()
        for marked in (True, False):
            for n in range(16):
                if present["pads"][p][n] != marked or record["pads"][p][n] < 0:
                    continue
                if record["pads"][p][n] in seen:
                    record["pads"][p][n] = -1
                else:
                    seen.add(record["pads"][p][n])


def write(record):
    lines = [HEADING]
    lines += [key + b"%d" % record[name] for key, _, name, _ in FIELDS]
    lines += [b"mod_option:" + key + b"=" + value for key, value in sorted(record["mod_options"].items())]
    for p in range(2):
        for n in range(16):
            lines.append(b"key%d_%d=%d" % (p + 1, n, record["keys"][p][n]))
            lines.append(b"pad%d_%d=%d" % (p + 1, n, record["pads"][p][n] + 1))
    return b"".join(line + b"\n" for line in lines)


# Generated files: lines near every rule, a few cases at a time, and noise.

def pick_number(rng, limit):
    choice = rng.random()
    if choice < 0.6:
        return b"%d" % rng.randrange(0, limit)
    if choice < 0.7:
        return b"%d" % rng.randrange(limit, limit + 3)
    if choice < 0.75:
        return b"-%d" % rng.randrange(0, 3)
    if choice < 0.8:
        return b"9" * rng.randrange(18, 22)
    if choice < 0.85:
        return b"0" * rng.randrange(1, 25) + b"%d" % rng.randrange(0, limit)
    return rng.choice([b"", b"+", b"x", b"+%d" % rng.randrange(0, limit), b"1.5", b"0x1"])


def decorate(rng, key, value):
    before = rng.choice([b"", b"", b"", b" ", b"\t", b" \r", b"\v"])
    after = rng.choice([b"", b"", b"", b" ", b"\t", b"\r", b" \t\r", b"x", b"\v", b"\0"])
    line = key + before + value + after
    roll = rng.random()
    if roll < 0.03:
        line = b" " + line
    elif roll < 0.05:
        line = line.upper()
    elif roll < 0.07:
        line = line.replace(b"=", b" =", 1)
    return line


def text_piece(rng):
    alphabet = b"abz09._-:= \r\t"
    return bytes(rng.choice(alphabet) for _ in range(rng.randrange(0, 6)))


def generate_line(rng):
    kind = rng.random()
    if kind < 0.3:
        key, limit, _, _ = rng.choice(FIELDS)
        return decorate(rng, key, pick_number(rng, limit))
    if kind < 0.4:
        key, limit = rng.choice(OLD_FIELDS)
        return decorate(rng, key, pick_number(rng, limit))
    if kind < 0.55:
        mod = rng.choice([b"m", b"a.mod", b"", text_piece(rng)])
        option = rng.choice([b"o", b"speed", b"", text_piece(rng)])
        value = rng.choice([b"fast", b"slow", b"", text_piece(rng)])
        return b"mod_option:" + mod + rng.choice([b":", b":", b"="]) + option + rng.choice([b"=", b"=", b":"]) + value
    if kind < 0.85:
        pad = rng.random() < 0.5
        p = rng.choice([1, 1, 2, 2, 0, 3])
        n = rng.choice([rng.randrange(0, 16), 16, 17])
        slot = b"%d" % n if rng.random() < 0.95 else b"0%d" % n
        key = (b"pad" if pad else b"key") + b"%d_" % p + slot + b"="
        if pad:
            value = b"%d" % rng.choice([rng.randrange(0, 29), 0, 6, 29, 27, 28, 1])
        else:
            value = b"%d" % rng.choice([rng.randrange(0, 512), 0, 41, 58, 60, 64, 400, 512] +
                                       [k for port in DEFAULT_KEYS for k in port])
        return decorate(rng, key, value)
    noise = rng.random()
    if noise < 0.3:
        return rng.choice([HEADING, b"", b"# a comment", b"unknown=1", b"\r", b"filter"])
    return bytes(rng.choice([rng.randrange(0, 256), 0x3D, 0x3A, 0x0D]) for _ in range(rng.randrange(1, 40)))


def generate_file(rng):
    lines = [generate_line(rng).replace(b"\n", b"") for _ in range(rng.randrange(0, 40))]
    if rng.random() < 0.2:
        lines = [line + b"\r" for line in lines]
    data = b"\n".join(lines)
    if lines and rng.random() < 0.8:
        data += b"\n"
    return data


def main():
    folder, count, seed, named_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    with open(named_file) as f:
        named = {int(line) for line in f if line.strip()}
    rng = random.Random(seed)
    os.makedirs(os.path.join(folder, "in"), exist_ok=True)
    os.makedirs(os.path.join(folder, "out"), exist_ok=True)
    for i in range(count):
        data = generate_file(rng)
        with open(os.path.join(folder, "in", "%04d.ini" % i), "wb") as f:
            f.write(data)
        with open(os.path.join(folder, "out", "%04d.ini" % i), "wb") as f:
            f.write(write(read(data, named)))


if __name__ == "__main__":
    main()
