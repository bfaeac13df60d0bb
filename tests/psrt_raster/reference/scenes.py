#!/usr/bin/env python3
"""The table of drawing cases, each written as a replay scene.

    scenes.py OUTDIR

writes OUTDIR/NAME.scene for every case. Most scenes draw into the area (0, 0)-(511, 255) and keep their
textures and palettes outside it, at x 512 and up or y 256 and down, as games do.
"""

import os
import sys

# --- GPU words ---------------------------------------------------------------------------------------------


def xy(x, y):
    return ((y & 0xFFFF) << 16) | (x & 0xFFFF)


def rgb(code, r, g, b):
    return code << 24 | (b & 0xFF) << 16 | (g & 0xFF) << 8 | (r & 0xFF)


def page(x, y, depth, semi=0):
    """A texture-page half-word: base x / 64, base y / 256, semi-transparency mode, colour depth."""
    return (x // 64) | (y // 256) << 4 | semi << 5 | depth << 7


def clut(x, y):
    return (x // 16) | y << 6


def uv(u, v, high=0):
    return u | v << 8 | high << 16


def texpage(p, dither=False):
    return 0xE100_0000 | p | (0x200 if dither else 0)


def window(mask_x, mask_y, off_x, off_y):
    return 0xE200_0000 | mask_x | mask_y << 5 | off_x << 10 | off_y << 15


def area(x0, y0, x1, y1):
    return [0xE300_0000 | x0 | y0 << 10, 0xE400_0000 | x1 | y1 << 10]


def offset(x, y):
    return 0xE500_0000 | (x & 0x7FF) | (y & 0x7FF) << 11


def fill(x, y, w, h, r, g, b):
    return [rgb(0x02, r, g, b), xy(x, y), xy(w, h)]


def copy(sx, sy, dx, dy, w, h):
    return [0x8000_0000, xy(sx, sy), xy(dx, dy), xy(w, h)]


SEMI = 0x02
RAW = 0x01


def poly_f(colour, points, flags=0):
    code = (0x28 if len(points) == 4 else 0x20) | flags
    return [rgb(code, *colour)] + [xy(*p) for p in points]


def poly_g(colours, points, flags=0):
    code = (0x38 if len(points) == 4 else 0x30) | flags
    words = [rgb(code, *colours[0]), xy(*points[0])]
    for c, p in zip(colours[1:], points[1:]):
        words += [rgb(0, *c), xy(*p)]
    return words


def poly_ft(colour, points, uvs, palette, tpage, flags=0):
    code = (0x2C if len(points) == 4 else 0x24) | flags
    highs = [palette, tpage] + [0] * (len(points) - 2)
    words = [rgb(code, *colour)]
    for p, t, hi in zip(points, uvs, highs):
        words += [xy(*p), uv(t[0], t[1], hi)]
    return words


def poly_gt(colours, points, uvs, palette, tpage, flags=0):
    code = (0x3C if len(points) == 4 else 0x34) | flags
    highs = [palette, tpage] + [0] * (len(points) - 2)
    words = [rgb(code, *colours[0])]
    for k, (p, t, hi) in enumerate(zip(points, uvs, highs)):
        if k > 0:
            words.append(rgb(0, *colours[k]))
        words += [xy(*p), uv(t[0], t[1], hi)]
    return words


def line_f(colour, points, flags=0):
    bits = {2: 0, 3: 2, 4: 3}[len(points)]
    words = [rgb(0x40 | bits << 2 | flags, *colour)] + [xy(*p) for p in points]
    return words + ([0x5555_5555] if bits else [])


def line_g(colours, points, flags=0):
    bits = {2: 0, 3: 2, 4: 3}[len(points)]
    words = [rgb(0x50 | bits << 2 | flags, *colours[0]), xy(*points[0])]
    for c, p in zip(colours[1:], points[1:]):
        words += [rgb(0, *c), xy(*p)]
    return words + ([0x5555_5555] if bits else [])


def tile(colour, x, y, w=None, h=None, size=None, flags=0):
    code = {None: 0x60, 1: 0x68, 8: 0x70, 16: 0x78}[size] | flags
    words = [rgb(code, *colour), xy(x, y)]
    return words + ([xy(w, h)] if size is None else [])


def sprite(colour, x, y, u, v, palette, w=None, h=None, size=None, flags=0):
    code = {None: 0x64, 8: 0x74, 16: 0x7C}[size] | flags
    words = [rgb(code, *colour), xy(x, y), uv(u, v, palette)]
    return words + ([xy(w, h)] if size is None else [])


def pixel(r, g, b, mask=0):
    return r | g << 5 | b << 10 | mask << 15


# --- textures ----------------------------------------------------------------------------------------------


class Scene:
    def __init__(self):
        self.lines = []

    def packet(self, words):
        self.lines.append(" ".join("%08x" % w for w in words))

    def packets(self, *groups):
        for words in groups:
            self.packet(words)

    def commands(self, words):
        for w in words:
            self.packet([w])

    def load(self, x, y, w, h, pixels):
        assert len(pixels) == w * h
        self.lines.append("load %d %d %d %d " % (x, y, w, h) + " ".join("%04x" % p for p in pixels))

    def sync(self):
        self.lines.append("sync")

    def text(self):
        return "\n".join(self.lines) + "\n"


def standard_start(s):
    s.commands(area(0, 0, 511, 255))


# Texture pages used by the scenes: 4-bit at (512, 256), 8-bit at (640, 256), 15-bit at (768, 256).
P4 = (512, 256)
P8 = (640, 256)
P15 = (768, 256)
CLUT4 = (512, 496)
CLUT8 = (512, 500)

# 16 palette entries: 0 transparent, 1 black with the mask bit (opaque), then colours, some semi-transparent.
PALETTE16 = [0x0000, 0x8000] + [pixel((3 * i) % 32, (7 * i + 5) % 32, (11 * i + 9) % 32, i % 3 == 0)
                                 for i in range(2, 16)]
PALETTE256 = [0x0000] + [pixel(i % 32, (i // 8) % 32, (31 - i) % 32, (i // 5) % 2) for i in range(1, 256)]


def load_texture4(s, w=64, h=32):
    """Indices (3u + 5v) mod 16 packed four to a word, u = 0 the lowest nibble."""
    words = []
    for v in range(h):
        for wu in range(w // 4):
            word = 0
            for k in range(4):
                u = 4 * wu + k
                word |= ((3 * u + 5 * v) % 16) << (4 * k)
            words.append(word)
    s.load(P4[0], P4[1], w // 4, h, words)
    s.load(CLUT4[0], CLUT4[1], 16, 1, PALETTE16)


def load_texture8(s, w=64, h=32):
    words = []
    for v in range(h):
        for wu in range(w // 2):
            lo = (7 * (2 * wu) + 13 * v) % 256
            hi = (7 * (2 * wu + 1) + 13 * v) % 256
            words.append(lo | hi << 8)
    s.load(P8[0], P8[1], w // 2, h, words)
    s.load(CLUT8[0], CLUT8[1], 256, 1, PALETTE256)


def load_texture15(s, w=64, h=32):
    words = []
    for v in range(h):
        for u in range(w):
            if (u + v) % 11 == 0:
                words.append(0)  # transparent
            else:
                words.append(pixel(u % 32, v % 32, (u + v) % 32, (u // 4 + v) % 2))
    s.load(P15[0], P15[1], w, h, words)


def background(s, colour_word_fn=None):
    """A striped background of opaque and mask-bit stripes under 0..255 x 0..127."""
    pixels = []
    for y in range(128):
        for x in range(256):
            pixels.append(pixel((x // 8) % 32, (y // 4) % 32, (x + y) // 16 % 32, (x // 16) % 2))
    s.load(0, 0, 256, 128, pixels)


# --- the cases ---------------------------------------------------------------------------------------------


def flat_polygons(s):
    standard_start(s)
    s.packets(
        poly_f((255, 0, 0), [(10, 10), (60, 12), (20, 50)]),
        poly_f((0, 255, 0), [(60, 12), (20, 50), (70, 55)]),  # shares an edge with the first
        poly_f((0, 0, 255), [(100, 10), (90, 40), (140, 35), (120, 70)]),
        poly_f((200, 100, 50), [(200, 80), (150, 20), (180, 100)]),  # wound the other way
        poly_f((40, 80, 120), [(10, 100), (11, 100), (10, 140)]),  # a thin sliver
        poly_f((90, 90, 0), [(300, 10), (300, 10), (340, 40)]),  # no area
        poly_f((255, 255, 255), [(250, 150), (300, 150), (250, 200), (300, 200)]),
    )


def shaded_polygons(s):
    standard_start(s)
    s.packets(
        poly_g([(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(10, 10), (73, 18), (25, 61)]),
        poly_g([(9, 25, 33), (200, 208, 223), (86, 28, 253), (255, 252, 0)],
               [(100, 10), (163, 13), (97, 58), (170, 66)]),
        poly_g([(0, 0, 0), (250, 10, 100), (33, 66, 99)], [(200, 100), (221, 140), (180, 131)]),
    )


def dithered_gradients(s):
    standard_start(s)
    load_texture15(s)
    s.packets(
        [texpage(0, dither=True)],
        poly_g([(0, 0, 0), (255, 255, 255), (0, 0, 0), (255, 255, 255)], [(10, 10), (137, 10), (10, 40), (137, 40)]),
        poly_g([(250, 3, 0), (0, 251, 5), (7, 0, 249)], [(10, 50), (70, 61), (27, 100)]),
        # Flat untextured polygons do not dither; lines always do while the bit is set.
        poly_f((101, 53, 77), [(150, 10), (200, 10), (150, 60), (200, 60)]),
        line_f((101, 53, 77), [(150, 70), (230, 90)]),
        poly_ft((100, 90, 80), [(120, 120), (184, 120), (120, 152), (184, 152)],
                [(0, 0), (64, 0), (0, 32), (64, 32)], 0, page(*P15, 2)),
        [texpage(0, dither=False)],
        poly_g([(0, 0, 0), (255, 255, 255), (0, 0, 0), (255, 255, 255)],
               [(10, 160), (137, 160), (10, 190), (137, 190)]),
    )


def sprites_4bit(s):
    standard_start(s)
    load_texture4(s)
    s.packets(
        [texpage(page(*P4, 0))],
        sprite((128, 128, 128), 10, 10, 0, 0, clut(*CLUT4), 40, 24),
        sprite((128, 128, 128), 60, 10, 5, 3, clut(*CLUT4), size=8),
        sprite((128, 128, 128), 80, 10, 16, 9, clut(*CLUT4), size=16),
        sprite((200, 64, 128), 100, 10, 0, 0, clut(*CLUT4), 33, 17),  # modulated
        sprite((50, 60, 70), 10, 50, 0, 0, clut(*CLUT4), 40, 24, flags=RAW),
    )


def sprites_8bit(s):
    standard_start(s)
    load_texture8(s)
    s.packets(
        [texpage(page(*P8, 1))],
        sprite((128, 128, 128), 10, 10, 0, 0, clut(*CLUT8), 48, 30),
        sprite((255, 255, 255), 70, 10, 3, 1, clut(*CLUT8), size=16),
        sprite((64, 32, 16), 100, 10, 7, 7, clut(*CLUT8), 29, 21),
    )


def sprites_15bit(s):
    standard_start(s)
    load_texture15(s)
    s.packets(
        [texpage(page(*P15, 2))],
        sprite((128, 128, 128), 10, 10, 0, 0, 0, 64, 32),
        sprite((128, 128, 128), 90, 10, 4, 4, 0, size=8),
        sprite((180, 90, 255), 110, 10, 0, 0, 0, 50, 30),
        [texpage(page(*P15, 3))],  # depth 3 reads like 15-bit
        sprite((128, 128, 128), 170, 10, 20, 2, 0, 30, 20),
    )


def textured_polygons(s):
    standard_start(s)
    load_texture4(s)
    load_texture8(s)
    load_texture15(s)
    s.packets(
        poly_ft((128, 128, 128), [(10, 10), (74, 10), (10, 42), (74, 42)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                clut(*CLUT4), page(*P4, 0)),
        poly_ft((128, 128, 128), [(90, 10), (140, 20), (100, 50)], [(0, 0), (40, 5), (10, 30)],
                clut(*CLUT8), page(*P8, 1)),
        poly_ft((128, 128, 128), [(150, 10), (214, 10), (150, 42), (214, 42)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                0, page(*P15, 2)),
        poly_gt([(249, 5, 0), (3, 247, 9), (0, 11, 253), (128, 128, 128)],
                [(10, 60), (75, 60), (10, 93), (75, 93)], [(0, 0), (64, 0), (0, 32), (64, 32)], 0, page(*P15, 2)),
        poly_gt([(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(90, 60), (150, 67), (95, 100)],
                [(2, 1), (50, 8), (6, 30)], clut(*CLUT4), page(*P4, 0)),
        # A raw Gouraud quad keeps 128 on every vertex.
        poly_gt([(255, 0, 0), (0, 255, 0), (0, 0, 255), (10, 10, 10)],
                [(160, 60), (224, 60), (160, 92), (224, 92)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                clut(*CLUT8), page(*P8, 1), flags=RAW),
        # Minified and magnified.
        poly_ft((128, 128, 128), [(10, 110), (42, 110), (10, 126), (42, 126)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                0, page(*P15, 2)),
        poly_ft((128, 128, 128), [(60, 110), (188, 110), (60, 174), (188, 174)], [(0, 0), (32, 0), (0, 16), (32, 16)],
                clut(*CLUT4), page(*P4, 0)),
    )


def texture_windows(s):
    standard_start(s)
    load_texture4(s)
    load_texture15(s)
    s.packets(
        [texpage(page(*P15, 2))],
        [window(0x1E, 0x1E, 0x02, 0x01)],  # 16 x 16 repeats at (16, 8)
        sprite((128, 128, 128), 10, 10, 0, 0, 0, 64, 48),
        [window(0x1F, 0x00, 0x05, 0x00)],  # 8 texels wide at 40
        sprite((128, 128, 128), 80, 10, 3, 0, 0, 40, 20),
        [window(0x18, 0x1C, 0x1F, 0x1F)],
        poly_ft((128, 128, 128), [(130, 10), (194, 10), (130, 50), (194, 50)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                clut(*CLUT4), page(*P4, 0)),
        [window(0, 0, 0, 0)],
        # Without a window the rectangle clamps at texel 255.
        [texpage(page(*P4, 0))],
        sprite((128, 128, 128), 10, 70, 250, 0, clut(*CLUT4), 16, 8),
    )


def semi_untextured(s):
    standard_start(s)
    background(s)
    for mode in range(4):
        y = 4 + 30 * mode
        s.packets(
            [texpage(page(0, 0, 0, mode))],
            tile((255, 128, 64), 4, y, 100, 12, flags=SEMI),
            tile((30, 200, 250), 50, y + 6, 100, 12, flags=SEMI),  # over the first
            poly_f((200, 50, 200), [(160, y), (250, y), (160, y + 25)], flags=SEMI),
            poly_g([(255, 255, 255), (0, 0, 0), (90, 180, 30)], [(180, y + 2), (251, y + 2), (250, y + 27)],
                   flags=SEMI),
            line_f((255, 255, 0), [(4, y + 22), (140, y + 26)], flags=SEMI),
        )


def semi_textured(s):
    standard_start(s)
    background(s)
    load_texture4(s)
    load_texture15(s)
    for mode in range(4):
        y = 4 + 30 * mode
        s.packets(
            [texpage(page(*P15, 2, mode))],
            sprite((128, 128, 128), 4, y, 0, 0, 0, 64, 24, flags=SEMI),
            sprite((200, 100, 50), 40, y + 4, 8, 2, 0, 40, 20, flags=SEMI),  # overlaps the first
            poly_ft((128, 128, 128), [(120, y), (184, y), (120, y + 24), (184, y + 24)],
                    [(0, 0), (64, 0), (0, 24), (64, 24)], clut(*CLUT4), page(*P4, 0, mode), flags=SEMI),
            poly_gt([(255, 0, 0), (0, 255, 0), (0, 0, 255)], [(190, y), (250, y + 4), (200, y + 26)],
                    [(0, 0), (60, 4), (10, 26)], 0, page(*P15, 2, mode), flags=SEMI | RAW),
        )


def subtract_groups(s):
    standard_start(s)
    background(s)
    load_texture15(s)
    s.packets(
        [texpage(page(*P15, 2, 2))],
        # Two overlapping subtractive sprites share no vertex: two groups, drawn in order.
        sprite((128, 128, 128), 10, 10, 0, 0, 0, 48, 30, flags=SEMI),
        sprite((128, 128, 128), 30, 20, 5, 3, 0, 48, 30, flags=SEMI),
        # An opaque sprite between subtractive ones ends the run.
        sprite((128, 128, 128), 50, 40, 0, 0, 0, 30, 20),
        sprite((128, 128, 128), 60, 45, 1, 1, 0, 30, 20, flags=SEMI),
        # Subtractive untextured triangles in one run with textured ones.
        tile((255, 255, 255), 100, 10, 40, 40, flags=SEMI),
        tile((64, 64, 64), 120, 30, 40, 40, flags=SEMI),
        poly_ft((128, 128, 128), [(130, 20), (194, 20), (130, 60), (194, 60)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                0, page(*P15, 2, 2), flags=SEMI),
        poly_ft((128, 128, 128), [(150, 40), (214, 40), (150, 80), (214, 80)], [(0, 0), (64, 0), (0, 32), (64, 32)],
                0, page(*P15, 2, 2), flags=SEMI),
    )


def mask_bits(s):
    standard_start(s)
    s.packets(
        fill(0, 0, 200, 100, 255, 255, 255),
        [0xE600_0003],  # set and check: not applied
        tile((255, 0, 0), 10, 10, 20, 20),
        tile((0, 255, 0), 20, 20, 20, 20),  # over the first, mask or not
    )
    pixels = [pixel(10, 10, 10, (x + y) % 2) for y in range(20) for x in range(100)]
    s.load(0, 50, 100, 20, pixels)
    for mode in range(4):
        s.packets([texpage(page(0, 0, 0, mode))], tile((100, 100, 100), 20 * mode, 50, 20, 20, flags=SEMI))
    s.packets([0xE600_0000], fill(150, 10, 20, 20, 10, 20, 30))


def lines(s):
    standard_start(s)
    s.packets(
        line_f((255, 255, 255), [(0, 0), (3, 1)]),
        line_f((255, 0, 0), [(10, 10), (60, 20)]),
        line_f((0, 255, 0), [(60, 30), (10, 40)]),
        line_f((0, 0, 255), [(70, 10), (80, 60)]),
        line_f((255, 255, 0), [(90, 60), (85, 10)]),
        line_f((0, 255, 255), [(100, 10), (130, 40)]),  # as steep as wide
        line_f((255, 0, 255), [(140, 40), (110, 10)]),
        line_f((200, 200, 200), [(150, 15), (150, 15)]),  # one point
        line_f((128, 64, 32), [(150, 30), (200, 30)]),  # horizontal
        line_f((32, 64, 128), [(160, 40), (160, 90)]),  # vertical
        line_g([(254, 0, 0), (0, 0, 254)], [(10, 70), (90, 95)]),
        line_f((250, 150, 50), [(10, 110), (50, 100), (90, 130)]),
        line_f((50, 150, 250), [(100, 110), (140, 100), (180, 130), (100, 140)]),
        line_g([(254, 0, 0), (0, 254, 0), (0, 0, 254)], [(10, 150), (60, 140), (100, 170)]),
        line_g([(254, 254, 254), (0, 0, 0), (254, 0, 0), (0, 254, 0)], [(110, 150), (150, 145), (190, 175),
                                                                         (120, 190)]),
        [texpage(0, dither=True)],
        line_g([(0, 0, 0), (254, 254, 254)], [(200, 150), (330, 160)]),
    )


def fills(s):
    s.packets(
        fill(0, 0, 1023, 511, 40, 80, 120),
        fill(10, 10, 50, 30, 255, 7, 8),  # quantised to (255, 0, 8)
        fill(1000, 500, 100, 100, 200, 0, 0),  # past the edge
        fill(-5, 100, 20, 10, 0, 200, 0),
        fill(100, 100, 0, 10, 255, 255, 255),  # nothing
        fill(200, 200, 17, 3, 1, 2, 3),
    )
    # Drawing before a fill lands before it.
    s.packets(tile((255, 0, 255), 300, 300, 40, 40), fill(310, 310, 20, 20, 0, 0, 0))


def copies(s):
    pixels = [pixel(x % 32, y % 32, (x ^ y) % 32, (x + y) % 3 == 0) for y in range(64) for x in range(64)]
    s.load(0, 0, 64, 64, pixels)
    s.load(200, 0, 64, 64, pixels)
    s.load(400, 0, 64, 64, pixels)
    s.load(600, 0, 64, 64, pixels)
    s.load(800, 0, 64, 64, pixels)
    s.packets(
        copy(0, 0, 100, 100, 64, 64),        # apart: through the sampled copy
        copy(200, 0, 204, 4, 16, 16),        # overlapping, down and right: rows read again
        copy(404, 4, 400, 0, 32, 32),        # overlapping, up and left
        copy(600, 0, 610, 0, 40, 8),         # overlapping within the same rows
        copy(820, 10, 810, 10, 30, 8),       # same rows, to the left
        copy(0, 0, 1000, 500, 64, 64),       # clamped at the edge
        copy(-10, -10, 700, 300, 30, 30),    # source clamped
        copy(0, 0, 0, 0, 64, 64),            # onto itself: nothing
    )
    # Drawing before a copy lands before it.
    s.packets(tile((255, 255, 255), 0, 200, 16, 16), copy(0, 200, 100, 200, 16, 16))


def edge_cases(s):
    s.packets(
        # Extent 1024 is dropped, 1023 drawn.
        poly_f((255, 0, 0), [(-512, 300), (511, 300), (0, 310)]),
        poly_f((0, 255, 0), [(-512, 320), (512, 320), (0, 330)]),
        # The first triangle of this quad is too large; the second still draws.
        poly_f((0, 0, 255), [(-600, 340), (10, 340), (500, 380), (40, 380)]),
        tile((255, 255, 255), 10, 20, size=16),
        line_f((255, 255, 0), [(0, 0), (3, 1)]),
    )
    # An offset of -1024 stores 0; 511 stays.
    s.packets([offset(-1024, 0)], tile((0, 255, 255), 100, 100, 4, 4))
    s.packets([offset(0, 0)])
    # An area end before its start leaves the scissor as it was.
    s.commands(area(0, 0, 300, 200) + [0xE300_0000 | 250 | 150 << 10, 0xE400_0000 | 100 | 100 << 10])
    s.packets(tile((255, 128, 0), 280, 180, 40, 40))


def offsets_and_areas(s):
    s.commands(area(20, 20, 120, 90))
    s.packets([offset(30, 25)], poly_f((255, 0, 0), [(-20, -20), (50, -10), (10, 80)]))
    s.commands(area(200, 20, 300, 80))
    s.packets([offset(250, 50)], tile((0, 255, 0), -60, -40, 200, 200))
    s.packets([offset(-5, 511)], tile((0, 0, 255), 400, -400, 10, 10))
    s.packets([offset(0, 0)])


def texture_hazard(s):
    load_texture15(s)
    s.commands(area(0, 0, 1023, 511))
    s.packets(
        # Drawing into the page, then sampling it in the same batch: the batch goes out first.
        tile((255, 0, 0), 768, 256, 16, 16),
        [texpage(page(*P15, 2))],
        sprite((128, 128, 128), 10, 10, 0, 0, 0, 32, 32),
    )
    s.sync()
    s.packets(
        # Sampled on an empty batch, the tile drawn after it in the same batch is not seen by it.
        sprite((128, 128, 128), 60, 10, 16, 0, 0, 32, 32),
        tile((0, 255, 0), 784, 256, 16, 16),
    )
    s.sync()
    s.packets(sprite((128, 128, 128), 110, 10, 16, 0, 0, 32, 32))


def many_primitives(s):
    """More than one batch holds: the room check flushes along the way."""
    standard_start(s)
    load_texture4(s)
    for k in range(1100):
        x, y = (k * 7) % 480, (k * 13) % 230
        if k % 3 == 0:
            s.packet(poly_f(((k * 5) % 256, (k * 11) % 256, (k * 17) % 256), [(x, y), (x + 9, y + 2), (x + 3, y + 8)]))
        elif k % 3 == 1:
            s.packet(tile(((k * 3) % 256, 90, 200), x, y, 6, 5))
        else:
            s.packets([texpage(page(*P4, 0))], sprite((128, 128, 128), x, y, k % 48, k % 20, clut(*CLUT4), 8, 6))


CASES = [
    flat_polygons, shaded_polygons, dithered_gradients, sprites_4bit, sprites_8bit, sprites_15bit,
    textured_polygons, texture_windows, semi_untextured, semi_textured, subtract_groups, mask_bits, lines,
    fills, copies, edge_cases, offsets_and_areas, texture_hazard, many_primitives,
]


def main(argv):
    if len(argv) != 2:
        print("usage: scenes.py OUTDIR", file=sys.stderr)
        return 2
    for case in CASES:
        s = Scene()
        case(s)
        with open(os.path.join(argv[1], case.__name__ + ".scene"), "w") as f:
            f.write(s.text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
