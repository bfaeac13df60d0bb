#!/usr/bin/env python3
"""A model of the conversion of translated strings into the game's text encoding, for languages without a
remaster font (English to Spanish, or Japanese when no font can be had).

Argument: "nfkc" (the normalised forms of U+FF01 to U+FF5E), or "LANGUAGE WORD HEX..." where WORD is the saved game's word-choice bit and each HEX the UTF-8 bytes
of one string. Prints, for each string, the number of bytes converted and the bytes, or -1 alone."""
import sys

FLOW = {0x25A0, 0x25B2, 0x25BC, 0x25BD, 0x25C6, 0x2193}
SYMBOLS = {0x25A0: 4, 0x25B2: 3, 0x25BD: 2, 0x25C6: 6, 0x25CE: 7, 0x25CF: 5, 0x2193: 1, 0x2200: 19, 0x2605: 12}
JP_BUTTONS = {0x25CB: 225, 0xD7: 224, 0x25B3: 227}
BUTTONS = [("<btn_decide>", [225]), ("<btn_attack>", [225]), ("<btn_cancel>", [224]), ("<btn_artifact>", [226]),
           ("<btn_menu>", b"START"), ("<btn_pause>", b"START"), ("<btn_help>", b"START"), ("<btn_l1>", b"L1"),
           ("<btn_l2>", b"L2"), ("<btn_r1>", b"R1"), ("<btn_r2>", b"R2"), ("<btn_p_attack>", [227]),
           ("<btn_skill_1>", b"L1"), ("<btn_skill_2>", b"L2"), ("<btn_skill_3>", b"R1"), ("<btn_skill_4>", b"R2")]
PLACEHOLDERS = [("【名前０】", [14, 0]), ("【名前１】", [14, 1]), ("【名前２】", [14, 2]), ("【名前３】", [14, 3]),
                ("【名前４】", [14, 4]), ("【名字０】", [14, 0]), ("【主人公】", [14, 15]), ("【ＮＰＣ】", [14, 14]),
                ("【曜日】", [14, 12]), ("【数字】", [15])]
CHARACTERS = {0x201C: [127], 0x201E: [127], 0x201D: [34], 0x2018: [39], 0x2019: [39], 0x266A: [229],
              0x25CB: [224], 0xD7: [225], 0x25B3: [226], 0x25A1: [227], 0x2665: [228], 0x2013: [45], 0x2010: [45],
              0x5F: [32], 0xA9: [40, 99, 41], 0x2014: [45, 45], 0x2026: [46, 46, 46], 0x3000: [32]}
LETTERS = [0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE9, 0xE8, 0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF3, 0xF2, 0xF4, 0xF6,
           0xF5, 0xFA, 0xF9, 0xFB, 0xFC, 0xF1, 0xE7, 0xFF, 0xC1, 0xC0, 0xC2, 0xC4, 0xC9, 0xC8, 0xCA, 0xCB, 0xCD,
           0xCC, 0xCE, 0xCF, 0xD3, 0xD2, 0xD4, 0xD6, 0xDA, 0xD9, 0xDB, 0xDC, 0xD1, 0xC7, 0xDF, 0x153, 0x152, 0xE6,
           0xC6, 0xA1, 0xBF, 0xAA, 0xBA, 0xAB, 0xBB, 0xB0, 0x2192, 0x2190, 0x2191]
PLATFORMS = [b"[ps4]", b"[switch]", b"[pc]"]


class Fail(Exception):
    pass


def decode(data):
    """UTF-8 of one to three bytes a character; anything else one U+FFFD a byte. (code point, bytes)."""
    out, i = [], 0
    while i < len(data):
        b = data[i]
        cont = lambda k: i + k < len(data) and data[i + k] & 0xC0 == 0x80
        if b < 0x80:
            out.append((b, data[i:i + 1]))
            i += 1
        elif b & 0xE0 == 0xC0 and cont(1):
            out.append(((b & 0x1F) << 6 | data[i + 1] & 0x3F, data[i:i + 2]))
            i += 2
        elif b & 0xF0 == 0xE0 and cont(1) and cont(2):
            out.append(((b & 0x0F) << 12 | (data[i + 1] & 0x3F) << 6 | data[i + 2] & 0x3F, data[i:i + 3]))
            i += 3
        else:
            out.append((0xFFFD, data[i:i + 1]))
            i += 1
    return out


def one_platform(data):
    if not any(t in data for t in PLATFORMS):
        return data
    out, i = b"", 0
    while i < len(data):
        tag = next((t for t in PLATFORMS if data.startswith(t, i)), None)
        if tag is None:
            out += data[i:i + 1]
            i += 1
            continue
        start = end = i + len(tag)
        while end < len(data) and not any(data.startswith(t, end) for t in PLATFORMS) and data[end] != 10:
            end += 1
        if end < len(data) and data[end] == 10:
            end += 1
        if tag == b"[ps4]":
            out += data[start:end]
        i = end
    return out


def put_char(cp):
    if 32 <= cp <= 126 and chr(cp) not in "_{}":
        return [cp]
    if cp in CHARACTERS:
        return CHARACTERS[cp]
    if 0xFF01 <= cp <= 0xFF5E:
        return put_char(cp - 0xFEE0)
    if cp in LETTERS:
        return [25, LETTERS.index(cp)]
    raise Fail()


def put_chars(data):
    return [b for cp, _ in decode(data) for b in put_char(cp)]


def number(text, largest):
    if not text or len(text) > 9 or not text.isdigit() or int(text) > largest:
        raise Fail()
    return int(text)


def tag_bytes(tag, word):
    if tag.startswith(b"<WIDE"):
        return []
    if tag == b"<color_clear>":
        return [17]
    inner = tag[1:-1]
    if inner.startswith(b"color_"):
        return [16, number(inner[6:], 255)]
    if inner.startswith(b"SPACE_H_"):
        n = number(inner[8:], 255)
        return [19] if n == 3 else [11, n]
    if inner.startswith(b"SPACE_Z_"):
        n = number(inner[8:], 99)
        if n < 1:
            raise Fail()
        return [11, 2 * n]
    for name, written in BUTTONS:
        if tag.startswith(name.encode()):
            return list(written)
    if tag.startswith(b"<MFN_") or (len(tag) > 4 and tag.startswith(b"<SP") and tag[3:4].isdigit() and tag[4:5] == b"_"):
        slash = tag.find(b"/")
        if slash < 0:
            raise Fail()
        after = tag[slash + 1:-1]
        if tag.startswith(b"<MFN_"):
            return put_chars(after if word else tag[5:slash])
        return put_chars(after)
    raise Fail()


def convert(data, language, word):
    data = one_platform(data)
    out, finished, prev, at = [], False, 0, 0
    chars = decode(data)
    offsets, pos = [], 0
    for cp, raw in chars:
        offsets.append(pos)
        pos += len(raw)

    def put(bytes_, is_code=False):
        nonlocal finished
        out.extend(bytes_)
        finished = is_code and bytes_ == [6]  # an operand byte of 6 does not finish

    i = 0
    while i < len(chars):
        cp, raw = chars[i]
        here = offsets[i]
        rest = data[here:]
        if cp == 10:
            j = i
            while j < len(chars) and chars[j][0] == 10:
                j += 1
            after = chars[j][0] if j < len(chars) else 0x25BC
            if prev not in FLOW and after not in FLOW:
                put([1], True)
            prev, i = 10, j
            continue
        if cp == 0x25BC:
            break
        if cp == ord("<"):
            close = data.find(b">", here)
            if close < 0:
                raise Fail()
            tag = data[here:close + 1]
            written = tag_bytes(tag, word)
            put(written)
            while i < len(chars) and offsets[i] <= close:
                i += 1
            prev = cp
            continue
        if cp == 0x2606:
            if i + 1 >= len(chars) or not (ord("1") <= chars[i + 1][0] <= ord("9")):
                raise Fail()
            put([13, 25 * (chars[i + 1][0] - ord("0"))])
            prev, i = cp, i + 2
            continue
        if rest.startswith("【".encode()):
            found = next((p for p in PLACEHOLDERS if rest.startswith(p[0].encode())), None)
            if found is None:
                raise Fail()
            put(list(found[1]))
            end = here + len(found[0].encode())
            while i < len(chars) and offsets[i] < end:
                i += 1
            prev = cp
            continue
        if cp == ord("~") and i + 1 < len(chars) and chars[i + 1][0] == 0x25CE:
            put([19], True)
        elif cp in SYMBOLS:
            put([SYMBOLS[cp]], True)
        elif cp in JP_BUTTONS and language == 5 and (
                data[:here].endswith("はい".encode()) or data[:here].endswith("いいえ".encode()) or
                data[here + len(raw):].startswith("ボタン".encode())):
            put([JP_BUTTONS[cp]])
        else:
            put(put_char(cp))
        prev = cp
        i += 1
    if not finished:
        out.append(0)
    return out


def main():
    words = sys.argv[1].split()
    if words[0] == "nfkc":
        # The ASCII that each full-width form normalises to.
        import unicodedata
        print(*(ord(unicodedata.normalize("NFKC", chr(cp))) for cp in range(0xFF01, 0xFF5F)))
        return
    language, word = int(words[0]), words[1] == "1"
    for text in words[2:]:
        try:
            out = convert(bytes.fromhex(text), language, word)
            print(len(out), *out)
        except Fail:
            print(-1)


main()
