#!/usr/bin/env python3
"""A model of the HD picture loaders: a cut (and shrunk) part of a tiled picture, a line of HD text and a
text box, each as the padded, premultiplied buffer the loader hands out.

    hd_pictures_model.py JSON

The description is one JSON object:
  {"kind": "cut", "width": W, "height": H, "seed": S, "cuts": [[x, y, w, h, s], ...]}
      the picture is the fixtures' pattern of seed S (tests/support/hd_archives.cpp, picture_pattern); one
      answer a cut
  {"kind": "line", "pairs": [[fill, shadow], ...], "text": [bytes], "font": FONT}
  {"kind": "box", "text": "ABC", "box": [box_w, box_h, size], "font": FONT}
  FONT: {"stride": N, "rows": R, "seed": S, "glyphs": {key: [x, y, w, h, width, b]}}, its coverage page the
      pattern coverage(i) of seed S over stride x rows bytes.
Prints the picture's width and height and the zlib CRC-32 of the padded buffer as two 16-bit halves.
"""

import json
import sys
import zlib

BORDER = 8


def picture_pattern(w, h, seed):
    out = bytearray(w * h * 4)
    state = (seed * 2654435761 + 1) & 0xFFFFFFFF
    for p in range(w * h):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        i = p * 4
        out[i] = (state >> 8) & 0xFF
        out[i + 1] = (state >> 16) & 0xFF
        out[i + 2] = (state >> 24) & 0xFF
        out[i + 3] = (255, 0, (state >> 4) & 0xFF, 128)[p % 4]
    return out


def coverage(count, seed):
    values = ((i * 37 + seed) % 320 for i in range(count))
    return bytes(v if v < 256 else 0 for v in values)


def padded(w, h):
    return bytearray((w + 2 * BORDER) * (h + 2 * BORDER) * 4)


def at(w, x, y):
    return ((y + BORDER) * (w + 2 * BORDER) + x + BORDER) * 4


def premultiply(buf):
    for i in range(0, len(buf), 4):
        a = buf[i + 3]
        if a != 255:
            buf[i] = buf[i] * a // 255
            buf[i + 1] = buf[i + 1] * a // 255
            buf[i + 2] = buf[i + 2] * a // 255


def cuts(d):
    W, H = d["width"], d["height"]
    pattern = picture_pattern(W, H, d["seed"])
    whole = padded(W, H)
    for row in range(H):
        start = at(W, 0, row)
        whole[start:start + W * 4] = pattern[row * W * 4:(row + 1) * W * 4]
    premultiply(whole)
    return [cut(whole, W, *c) for c in d["cuts"]]


def cut(whole, W, x, y, w, h, s):
    ow, oh = w // s, h // s
    out = padded(ow, oh)
    stride = (W + 2 * BORDER) * 4
    if s == 1:
        for oy in range(oh):
            src = (y + oy + BORDER) * stride + (x + BORDER) * 4
            dst = at(ow, 0, oy)
            out[dst:dst + ow * 4] = whole[src:src + ow * 4]
        return ow, oh, out
    for oy in range(oh):
        for ox in range(ow):
            sums = [0, 0, 0, 0]
            for j in range(s):
                base = (y + oy * s + j + BORDER) * stride + (x + ox * s + BORDER) * 4
                for i in range(s * 4):
                    sums[i % 4] += whole[base + i]
            dst = at(ow, ox, oy)
            for c in range(4):
                out[dst + c] = sums[c] // (s * s)
    return ow, oh, out


def colour_bytes(v):
    return (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)


def font_of(d):
    f = d["font"]
    return f, coverage(f["stride"] * f["rows"], f["seed"])


def blend(buf, i, a, colour):
    o = (255 - a) * buf[i + 3]
    out = a + o // 255
    if out <= 0:
        return
    for c in range(3):
        buf[i + c] = min(255, (a * colour[c] + o * buf[i + c] // 255) // out)
    buf[i + 3] = out


def elements(text):
    """The line's text as ("pair", d), ("pen", n) and ("glyph", key) elements."""
    out = []
    i = 0
    while i < len(text):
        b = text[i]
        if b == 1:
            if i + 1 < len(text) and 48 <= text[i + 1] <= 57:
                out.append(("pair", text[i + 1] - 48))
                i += 2
            else:
                out.append(("pair", 0))
                i += 1
        elif b == 2:
            i += 1
            n = 0
            while i < len(text) and 48 <= text[i] <= 57:
                n = min(n * 10 + text[i] - 48, 2048)
                i += 1
            if i < len(text) and text[i] == 59:
                i += 1
            out.append(("pen", n))
        else:
            n = 1
            while n < 4 and i + n < len(text) and (text[i + n] & 0xC0) == 0x80:
                n += 1
            out.append(("glyph", bytes(text[i:i + n]).decode("utf-8")))
            i += n
    return out


def line(d):
    font, page = font_of(d)
    pairs = [(colour_bytes(f), colour_bytes(s)) for f, s in d["pairs"]]
    parts = elements(d["text"])
    pen = extent = 0
    for kind, v in parts:
        if kind == "pen":
            pen = v if 1 <= v <= 2047 else 0
        elif kind == "glyph":
            pen += font["glyphs"][v][4]
            extent = max(extent, pen)
    w, h = extent + 3, 55
    buf = padded(w, h)
    for offset, baseline, shadow in ((3, 45, True), (0, 42, False)):
        pen = 0
        pair = 0
        for kind, v in parts:
            if kind == "pair":
                pair = v if v < len(pairs) else 0
            elif kind == "pen":
                pen = v if 1 <= v <= 2047 else 0
            else:
                gx, gy, gw, gh, width, b = font["glyphs"][v]
                colour = pairs[pair][1 if shadow else 0]
                for row in range(gh):
                    for col in range(gw):
                        a = page[(gy + row) * font["stride"] + gx + col]
                        if a == 0:
                            continue
                        if shadow:
                            a = a * 5263520 >> 23
                        x, y = pen + offset + col, baseline - b + row
                        if 0 <= x < w and 0 <= y <= 54:
                            blend(buf, at(w, x, y), a, colour)
                pen += width
    premultiply(buf)
    return w, h, buf


def box(d):
    font, page = font_of(d)
    bw, bh, size = d["box"]
    glyphs = [font["glyphs"][c] for c in d["text"]]
    tallest = max(g[3] for g in glyphs)
    half, gap = tallest // 2, (size + 4) // 8
    drawn = [((size * g[2] + half) // tallest, (size * g[3] + half) // tallest) for g in glyphs]
    width = sum(dw for dw, _ in drawn) + gap * (len(drawn) - 1)
    buf = padded(bw, bh)
    x = int((bw - width) / 2)  # C's division, toward zero
    bottom = (size + bh) // 2 - 1
    for g, (dw, dh) in zip(glyphs, drawn):
        top = bottom - dh + 1
        for dy in range(dh):
            for dx in range(dw):
                px, py = x + dx, top + dy
                if 0 <= px < bw and 0 <= py < bh:
                    i = at(bw, px, py)
                    buf[i:i + 3] = bytes((216, 216, 216))
                    buf[i + 3] = page[(g[1] + dy * g[3] // dh) * font["stride"] + g[0] + dx * g[2] // dw]
        x += dw + gap
    premultiply(buf)
    return bw, bh, buf


def main():
    d = json.loads(sys.argv[1])
    pictures = cuts(d) if d["kind"] == "cut" else [{"line": line, "box": box}[d["kind"]](d)]
    for w, h, buf in pictures:
        crc = zlib.crc32(bytes(buf))
        print(w, h, crc >> 16, crc & 0xFFFF)


if __name__ == "__main__":
    main()
