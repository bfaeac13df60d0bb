#!/usr/bin/env python3
"""HD quads in every semi-transparency mode, as a replay scene and as the video memory the output rule gives.

    hd_blend.py OUTDIR

writes OUTDIR/hd_blend.scene and OUTDIR/hd_blend.vram (1024 x 512 16-bit little-endian words). Each case
draws one HD picture quad of one colour over a band of varied console pixels. The model follows the rule
for HD art: premultiplied B, G, R, A art, colour = min(art x 2 x vertex colour, art alpha), semi-transparent
below vertex alpha 0.75 with the mode's source terms, blended as premultiplied alpha; alpha exactly 128 in
mode 2 subtracts. It shares no code with the renderer.
"""

import os
import struct
import sys

W, H = 1024, 512
BAND_W, BAND_H = 32, 4
MASK = 0x8000

# (art r, g, b, alpha before premultiplication), vertex r, g, b, a, semi-transparency mode
CASES = [
    ((200, 100, 50, 255), (128, 128, 128, 100), 0),
    ((120, 60, 200, 255), (128, 128, 128, 100), 1),
    ((100, 200, 50, 255), (128, 128, 128, 128), 2),
    ((255, 128, 64, 255), (255, 128, 64, 100), 3),
    ((100, 200, 50, 255), (128, 128, 128, 100), 2),  # not 128: adds
    ((90, 180, 250, 128), (128, 128, 128, 255), 0),  # opaque, half-covering art
    ((250, 90, 30, 200), (128, 128, 128, 191), 1),  # 191 is still below 0.75
    ((250, 90, 30, 200), (128, 128, 128, 192), 1),  # 192 is opaque
    ((40, 220, 140, 100), (200, 128, 60, 100), 0),
    ((60, 60, 255, 150), (128, 128, 128, 128), 2),
]


def expand(v5):
    return (255 * v5 + 15) // 31


def reduce(c8):
    return (31 * c8 + 127) // 255


def premultiplied(c, a):
    return (c * a + 127) // 255


def background(x):
    """The console pixel under column x of a band."""
    return (x % 32) | ((31 - x % 32) << 5) | (((x * 7) % 32) << 10) | (MASK if x % 2 else 0)


def output(dst, art, vertex, mode):
    d = [expand((dst >> (5 * k)) & 31) / 255 for k in range(3)]
    da = 1.0 if dst & MASK else 0.0
    r, g, b, a = art
    texel = [premultiplied(r, a) / 255, premultiplied(g, a) / 255, premultiplied(b, a) / 255]
    ta = a / 255
    vc = [vertex[k] / 255 * 2 for k in range(3)]
    va = vertex[3]
    if ta <= 0:
        src, sa = [0.0, 0.0, 0.0], 0.0
    else:
        colour = [min(texel[k] * vc[k], ta) for k in range(3)]
        if va / 255 < 0.75:
            if mode == 0:
                src, sa = [c * 0.5 for c in colour], 0.5 * ta
            elif mode == 3:
                src, sa = [c * 0.25 for c in colour], 0.0
            else:
                src, sa = colour, 0.0
        else:
            src, sa = colour, ta
    if va == 128 and mode == 2:
        out = [d[k] - src[k] * (1 - sa) for k in range(3)]
        oa = da
    else:
        out = [src[k] + d[k] * (1 - sa) for k in range(3)]
        oa = sa + da * (1 - sa)
    c8 = [round(min(max(c, 0.0), 1.0) * 255) for c in out]
    word = reduce(c8[0]) | reduce(c8[1]) << 5 | reduce(c8[2]) << 10
    return word | (MASK if round(oa * 255) >= 128 else 0)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: hd_blend.py OUTDIR")
    out_dir = sys.argv[1]
    vram = [0] * (W * H)
    lines = ["# HD quads in each semi-transparency mode over bands of varied pixels"]
    lines.append("hd-create 1 %d 8 1" % len(CASES))
    for layer, (art, _, _) in enumerate(CASES):
        r, g, b, a = art
        texel = "%02x%02x%02x%02x" % (premultiplied(b, a), premultiplied(g, a), premultiplied(r, a), a)
        lines.append("hd-upload 1 %d 0 0 8 8 %s" % (layer, " ".join([texel] * 64)))
    for n, (art, vertex, mode) in enumerate(CASES):
        x0, y0 = 16, 16 + 8 * n
        band = [background(x) for x in range(BAND_W)] * BAND_H
        lines.append("load %d %d %d %d %s" % (x0, y0, BAND_W, BAND_H, " ".join("%04x" % p for p in band)))
        rgba = vertex[0] << 24 | vertex[1] << 16 | vertex[2] << 8 | vertex[3]
        x1, y1 = x0 + BAND_W, y0 + BAND_H
        lines.append("hd-quad %d %d %d %d %d %d %d %d 0 0 8 0 0 8 8 8 %08x %d 1800 %x"
                     % (x0, y0, x1, y0, x0, y1, x1, y1, rgba, mode << 5, n))
        for y in range(BAND_H):
            for x in range(BAND_W):
                vram[(y0 + y) * W + x0 + x] = output(background(x), art, vertex, mode)
    with open(os.path.join(out_dir, "hd_blend.scene"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out_dir, "hd_blend.vram"), "wb") as f:
        f.write(struct.pack("<%dH" % len(vram), *vram))


if __name__ == "__main__":
    main()
