#!/usr/bin/env python3
"""xBR level 2 at any scale, one output pixel at a time, as a check of the presentation's shader.

    xbr_model.py IN OUT SW SH OW OH

IN holds SW x SH pixels of 8-bit RGB (3 bytes each, rows top to bottom); OUT gets OW x OH pixels the same
way. The arithmetic is rounded to 32-bit floats after each operation, as the GPU computes it.
"""

import struct
import sys


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


LUMA = (f32(14.352), f32(28.176), f32(5.472))
SIMILAR = 15.0


def luma(rgb):
    return f32(f32(f32(rgb[0] * LUMA[0]) + f32(rgb[1] * LUMA[1])) + f32(rgb[2] * LUMA[2]))


def upscale(src, sw, sh, ow, oh):
    texels = [[tuple(f32(src[3 * (y * sw + x) + k] / 255.0) for k in range(3)) for x in range(sw)]
              for y in range(sh)]
    lumas = [[luma(texels[y][x]) for x in range(sw)] for y in range(sh)]
    sx = f32(sw / ow)
    sy = f32(sh / oh)
    scale = max(1.0, min(f32(ow / sw), f32(oh / sh)))
    out = bytearray()
    for oy in range(oh):
        for ox in range(ow):
            qx = f32((ox + 0.5) * sx)
            qy = f32((oy + 0.5) * sy)
            cx, cy = int(qx // 1), int(qy // 1)
            fx, fy = f32(qx - cx), f32(qy - cy)

            def at(dx, dy):
                x = min(max(cx + dx, 0), sw - 1)
                y = min(max(cy + dy, 0), sh - 1)
                return x, y

            def P(dx, dy):
                x, y = at(dx, dy)
                return texels[y][x]

            def L(dx, dy):
                x, y = at(dx, dy)
                return lumas[y][x]

            out += bytes(pixel(P, L, fx, fy, scale))
    return out


# The four corners as lists of four; the offsets of each neighbour for corners 0..3.
B = ((0, -1), (-1, 0), (0, 1), (1, 0))
C = ((1, -1), (-1, -1), (-1, 1), (1, 1))
D = ((-1, 0), (0, 1), (1, 0), (0, -1))
R = ((1, 0), (0, -1), (-1, 0), (0, 1))
G = ((-1, 1), (1, 1), (1, -1), (-1, -1))
H = ((0, 1), (1, 0), (0, -1), (-1, 0))
I = ((1, 1), (1, -1), (-1, -1), (-1, 1))
H5 = ((0, 2), (2, 0), (0, -2), (-2, 0))
F4 = ((2, 0), (0, -2), (-2, 0), (0, 2))
I4 = ((2, 1), (1, -2), (-2, -1), (-1, 2))
I5 = ((1, 2), (2, -1), (-1, -2), (-2, 1))

AO = (1.0, -1.0, -1.0, 1.0)
BO = (1.0, 1.0, -1.0, -1.0)
CO = (1.5, 0.5, -0.5, 0.5)
BX = (0.5, 2.0, -0.5, -2.0)
CX = (1.0, 1.0, -0.5, 0.0)
BY = (2.0, 0.5, -2.0, -0.5)
CY = (2.0, 0.0, -1.0, 0.5)
CI = 0.25
DELTA_LEFT = (0.5, 1.0, 0.5, 1.0)
DELTA_UP = (1.0, 0.5, 1.0, 0.5)


def clamp01(x):
    return min(max(x, 0.0), 1.0)


def ramp(value, width, *offsets):
    """clamp((value + width - offsets...) / (2 width), 0, 1) in 32-bit steps, left to right."""
    x = f32(value + width)
    for offset in offsets:
        x = f32(x - offset)
    return clamp01(f32(x / f32(2.0 * width)))


def pixel(P, L, fx, fy, scale):
    e = L(0, 0)
    m = []
    px = []
    for k in range(4):
        b, c, d, r = L(*B[k]), L(*C[k]), L(*D[k]), L(*R[k])
        g, h, i = L(*G[k]), L(*H[k]), L(*I[k])
        h5, f4, i4, i5 = L(*H5[k]), L(*F4[k]), L(*I4[k]), L(*I5[k])

        def eq(a, z):
            return abs(f32(a - z)) <= SIMILAR

        def neq(a, z):
            return not eq(a, z)

        lv0 = e != r and e != h
        lv1 = lv0 and ((neq(r, b) and neq(r, c)) or (neq(h, d) and neq(h, g)) or
                       (eq(e, i) and ((neq(r, f4) and neq(r, i4)) or (neq(h, h5) and neq(h, i5)))) or eq(e, g) or
                       eq(e, c))
        lv2_left = e != g and d != g
        lv2_up = e != c and b != c

        def ad(a, z):
            return abs(f32(a - z))

        wd1 = f32(f32(f32(f32(ad(e, c) + ad(e, g)) + ad(i, h5)) + ad(i, f4)) + f32(4.0 * ad(h, r)))
        wd2 = f32(f32(f32(f32(ad(h, d) + ad(h, i5)) + ad(r, i4)) + ad(r, b)) + f32(4.0 * ad(e, i)))
        edri = wd1 <= wd2 and lv0
        edr = f32(wd1 + f32(0.1)) <= wd2 and lv1
        edr_left = f32(2.0 * ad(r, g)) <= ad(h, c) and lv2_left and edr
        edr_up = f32(2.0 * ad(h, c)) <= ad(r, g) and lv2_up and edr

        line = f32(f32(AO[k] * fy) + f32(BO[k] * fx))
        line_left = f32(f32(AO[k] * fy) + f32(BX[k] * fx))
        line_up = f32(f32(AO[k] * fy) + f32(BY[k] * fx))
        delta = f32(1.0 / scale)
        delta_left = f32(DELTA_LEFT[k] / scale)
        delta_up = f32(DELTA_UP[k] / scale)
        fx45i = ramp(line, delta, CO[k], CI) if edri else 0.0
        fx45 = ramp(line, delta, CO[k]) if edr else 0.0
        fx30 = ramp(line_left, delta_left, CX[k]) if edr_left else 0.0
        fx60 = ramp(line_up, delta_up, CY[k]) if edr_up else 0.0
        m.append(max(max(fx30, fx60), max(fx45, fx45i)))
        px.append(1.0 if ad(e, r) <= ad(e, h) else 0.0)

    def mix(a, z, t):
        return tuple(f32(a[n] + f32(f32(z[n] - a[n]) * t)) for n in range(3))

    centre = P(0, 0)
    res1 = mix(centre, mix(P(0, 1), P(1, 0), px[0]), m[0])
    res1 = mix(res1, mix(P(0, -1), P(-1, 0), px[2]), m[2])
    res2 = mix(centre, mix(P(1, 0), P(0, -1), px[1]), m[1])
    res2 = mix(res2, mix(P(-1, 0), P(0, 1), px[3]), m[3])
    d1 = sum(abs(centre[n] - res1[n]) for n in range(3))
    d2 = sum(abs(centre[n] - res2[n]) for n in range(3))
    res = res2 if d1 <= d2 else res1
    return [int(clamp01(v) * 255.0 + 0.5) for v in res]


def main():
    if len(sys.argv) != 7:
        sys.exit("usage: xbr_model.py IN OUT SW SH OW OH")
    sw, sh, ow, oh = (int(v) for v in sys.argv[3:7])
    with open(sys.argv[1], "rb") as f:
        src = f.read()
    if len(src) != 3 * sw * sh:
        sys.exit("xbr_model.py: %s holds %d bytes, not %d" % (sys.argv[1], len(src), 3 * sw * sh))
    with open(sys.argv[2], "wb") as f:
        f.write(upscale(src, sw, sh, ow, oh))


if __name__ == "__main__":
    main()
