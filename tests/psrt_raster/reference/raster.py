#!/usr/bin/env python3
"""Reference rasteriser for replay scenes, written from the console's drawing rules as this project states
them, independently of the renderer's code.

    raster.py OUTDIR SCENE...

reads each scene (the replay tool's text format) and writes OUTDIR/NAME.vram: the 1024 x 512 video memory
as 16-bit little-endian words, as the renderer draws it at internal resolution 1.

Video memory is kept as the GPU keeps it, 8 bits a channel with the mask bit as the whole alpha byte, so
that blending sees the same intermediate values. Coverage follows the top-left rule at pixel centres, with
polygons moved half a pixel so that their sample points fall on whole video-memory positions. Arithmetic
is exact (integers and fractions); a pixel whose colour or texel position lies so close to a rounding edge
that single-precision interpolation could go either way is reported, and the scene is refused.
"""

import os
import sys
from fractions import Fraction

W, H = 1024, 512
QUEUE_ENTRIES = 16384
VERTEX_COUNT, INDEX_COUNT = 4096, 6144

DITHER = [[-4, 0, -3, 1], [2, -2, 3, -1], [-3, 1, -4, 0], [3, -1, 2, -2]]
LINE_POINTS = [2, 2, 3, 4]
RECT_SIZES = [0, 1, 8, 16]
# How close to a rounding edge an exact value may come. Single-precision interpolation on the GPU stays
# well within this of the exact value on primitives of the size the scenes draw (measured: no 8-bit colour
# rounded the other way at 1.5e-4 from its edge).
AMBIGUITY = Fraction(1, 7000)


class Ambiguous(Exception):
    pass


MAX_REPORTED = 8


def expand(v5):
    return (255 * v5 + 15) // 31


def reduce(c8):
    return (31 * c8 + 127) // 255


def sext11(v):
    v &= 0x7FF
    return v - 0x800 if v & 0x400 else v


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


class Vram:
    def __init__(self):
        self.r = bytearray(W * H)
        self.g = bytearray(W * H)
        self.b = bytearray(W * H)
        self.a = bytearray(W * H)

    def copy(self):
        other = Vram.__new__(Vram)
        other.r, other.g, other.b, other.a = bytearray(self.r), bytearray(self.g), bytearray(self.b), bytearray(self.a)
        return other

    def word(self, x, y):
        """The 16-bit word a texel read gives: each channel x 31 + 0.5 truncated, alpha + 0.5 into bit 15."""
        x = min(max(x, 0), W - 1)
        y = min(max(y, 0), H - 1)
        i = y * W + x
        r = (self.r[i] * 62 + 255) // 510
        g = (self.g[i] * 62 + 255) // 510
        b = (self.b[i] * 62 + 255) // 510
        return r | g << 5 | b << 10 | (0x8000 if self.a[i] >= 128 else 0)

    def set_word(self, i, word):
        self.r[i] = expand(word & 31)
        self.g[i] = expand((word >> 5) & 31)
        self.b[i] = expand((word >> 10) & 31)
        self.a[i] = 255 if word & 0x8000 else 0

    def dump(self):
        """16-bit little-endian words: the low byte holds red and the low green bits, the high byte the
        rest of green, blue and the mask bit. Each byte is put together from per-channel tables."""

        def part(plane, fn):
            table = bytes(fn(c) for c in range(256))
            return int.from_bytes(plane.translate(table), "little")

        low = part(self.r, reduce) | part(self.g, lambda c: (reduce(c) & 7) << 5)
        high = (part(self.g, lambda c: reduce(c) >> 3) | part(self.b, lambda c: reduce(c) << 2) |
                part(self.a, lambda c: 0x80 if c >= 128 else 0))
        out = bytearray(2 * W * H)
        out[0::2] = low.to_bytes(W * H, "little")
        out[1::2] = high.to_bytes(W * H, "little")
        return bytes(out)


class Vertex:
    __slots__ = ("x", "y", "u", "v", "colour")

    def __init__(self, x, y, u=0, v=0, colour=(0, 0, 0)):
        self.x, self.y, self.u, self.v, self.colour = x, y, u, v, colour


class Prim:
    """One primitive as the batch keeps it: its triangles and how they are coloured."""

    def __init__(self, kind, page, palette, semi, textured, dither, window, raw):
        self.kind = kind  # 'polygon', 'line' or 'rect'
        self.page = page
        self.palette = palette
        self.semi = semi
        self.textured = textured
        self.dither = dither
        self.window = window
        self.raw = raw
        self.triangles = []  # lists of three Vertex


def edge(a, b, px, py):
    return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0])


def top_left(a, b):
    """With the triangle wound so that its area is positive (y down): a top edge runs right along the top,
    a left edge runs upwards."""
    return (a[1] == b[1] and b[0] > a[0]) or b[1] < a[1]


class Renderer:
    def __init__(self):
        self.vram = Vram()
        self.sample = None
        self.tpage = 0
        self.dither = False
        self.window = (0xFF, 0xFF, 0, 0)
        self.area_start = (0, 0)
        self.area_end = (65536, 65536)
        self.scissor = (0, 0, W, H)
        self.offset = (0, 0)
        self.batch = []
        self.n_vertices = 0
        self.n_indices = 0
        self.batch_textured = False
        self.ambiguous = []

    def refuse(self, what):
        self.ambiguous.append(what)

    # --- the batch -----------------------------------------------------------------------------------

    def flush(self):
        if self.n_indices:
            # Texels come from video memory as it was when the batch went out.
            if self.batch_textured:
                self.sample = self.vram.copy()
            for prim in self.batch:
                for tri in prim.triangles:
                    self.draw_triangle(prim, tri)
        self.batch = []
        self.n_vertices = 0
        self.n_indices = 0
        self.batch_textured = False

    def add(self, prim, vertices, indices):
        self.batch.append(prim)
        self.n_vertices += vertices
        self.n_indices += indices
        if prim.textured:
            self.batch_textured = True

    def room_for_quad(self):
        if self.n_vertices > VERTEX_COUNT - 5 or self.n_indices + 6 > INDEX_COUNT:
            self.flush()

    def texture_hazard(self, page, palette):
        if self.n_vertices == 0:
            return
        sx, sy, sw, sh = self.scissor
        depth = (page >> 7) & 3

        def meets(x, y, w, h):
            return x < sx + sw and sx < x + w and y < sy + sh and sy < y + h

        hit = meets((page & 15) * 64, (page & 16) * 16, 64 << min(depth, 2), 256)
        if not hit and depth < 2 and palette is not None:
            hit = meets((palette & 63) * 16, (palette >> 6) & 0x1FF, 16 if depth == 0 else 256, 1)
        if hit:
            self.flush()

    # --- commands ------------------------------------------------------------------------------------

    def command(self, words):
        w = words[0]
        code = w >> 24
        if code in (0x00, 0x01, 0xE6):
            return
        if code == 0x02:
            self.flush()
            self.fill(words)
        elif code == 0x80:
            self.flush()
            self.move(words)
        elif code == 0xE1:
            self.tpage = w & 0x1FF
            self.dither = bool(w & 0x200)
        elif code == 0xE2:
            mx, my, ox, oy = w & 31, (w >> 5) & 31, (w >> 10) & 31, (w >> 15) & 31
            self.window = (~(mx * 8) & 0xFF, ~(my * 8) & 0xFF, ((ox & mx) * 8) & 0xFF, ((oy & my) * 8) & 0xFF)
        elif code == 0xE3:
            self.area_start = (w & 0x3FF, (w >> 10) & 0x3FF)
        elif code == 0xE4:
            self.area_end = (w & 0x3FF, (w >> 10) & 0x3FF)
            (x0, y0), (x1, y1) = self.area_start, self.area_end
            if x1 >= x0 and y1 >= y0:
                self.flush()
                self.scissor = (x0, y0, x1 - x0 + 1, y1 - y0 + 1)
        elif code == 0xE5:
            self.flush()
            x, y = sext11(w), sext11(w >> 11)
            self.offset = (int(x - 1024 * int(x / 1024)), int(y - 512 * int(y / 512)))
        elif 0x20 <= code <= 0x3F:
            self.polygon(words)
        elif 0x40 <= code <= 0x5F:
            self.line(words)
        elif 0x60 <= code <= 0x7F:
            self.rectangle(words)
        else:
            raise ValueError("command %02X" % code)

    def fill(self, words):
        x, y = s16(words[1]), s16(words[1] >> 16)
        w, h = s16(words[2]), s16(words[2] >> 16)
        if w == 0 or h == 0:
            return
        c = words[0]
        r, g, b = expand((c & 0xFF) >> 3), expand(((c >> 8) & 0xFF) >> 3), expand(((c >> 16) & 0xFF) >> 3)
        for yy in range(max(y, 0), min(y + h, H)):
            for xx in range(max(x, 0), min(x + w, W)):
                i = yy * W + xx
                self.vram.r[i], self.vram.g[i], self.vram.b[i], self.vram.a[i] = r, g, b, 0

    def move(self, words):
        sx0, sy0 = s16(words[1]), s16(words[1] >> 16)
        dx0, dy0 = s16(words[2]), s16(words[2] >> 16)
        w0, h0 = s16(words[3]), s16(words[3] >> 16)
        if (sx0, sy0) == (dx0, dy0):
            return
        sx, sy = min(max(sx0, 0), W - 1), min(max(sy0, 0), H - 1)
        sw, sh = min(max(w0, 0), W - sx), min(max(h0, 0), H - sy)
        dx, dy = min(max(dx0, 0), W - 1), min(max(dy0, 0), H - 1)
        w, h = min(sw, W - dx), min(sh, H - dy)
        v = self.vram
        # Row by row from the top whatever the direction; each row is read whole before it is written.
        for row in range(h):
            s = (sy + row) * W + sx
            d = (dy + row) * W + dx
            for plane in (v.r, v.g, v.b, v.a):
                plane[d:d + w] = plane[s:s + w]

    def load(self, x, y, w, h, pixels):
        self.flush()
        for row in range(h):
            for col in range(w):
                xx, yy = x + col, y + row
                if 0 <= xx < W and 0 <= yy < H:
                    self.vram.set_word(yy * W + xx, pixels[row * w + col])

    # --- primitives ----------------------------------------------------------------------------------

    @staticmethod
    def colour(word):
        return (word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF)

    @staticmethod
    def point(word):
        return sext11(word), sext11(word >> 16)

    def polygon(self, words):
        w = words[0]
        points = 4 if w & 0x0800_0000 else 3
        textured = bool(w & 0x0400_0000)
        gouraud = bool(w & 0x1000_0000)
        raw = textured and bool(w & 0x0100_0000)
        semi = bool(w & 0x0200_0000)
        if textured:
            page_entry = 5 if gouraud else 4
            self.texture_hazard((words[page_entry] >> 16) & 0x1FF, words[2] >> 16)
        colours, at, tex = [self.colour(w)], [], []
        i = 1
        for k in range(points):
            if k > 0:
                colours.append(self.colour(words[i]) if gouraud else colours[0])
                if gouraud:
                    i += 1
            at.append(self.point(words[i]))
            i += 1
            if textured:
                tex.append(words[i])
                i += 1

        def fits(a, b, c):
            xs = [at[a][0], at[b][0], at[c][0]]
            ys = [at[a][1], at[b][1], at[c][1]]
            return max(xs) - min(xs) < 1024 and max(ys) - min(ys) < 512

        keep = [t for t in ([(0, 1, 2)] + ([(1, 3, 2)] if points == 4 else [])) if fits(*t)]
        if not keep:
            return
        page = ((tex[1] >> 16) & 0x1FF) if textured else self.tpage
        palette = (tex[0] >> 16) if textured else None
        dither = self.dither and (gouraud or (textured and not raw))
        prim = Prim('polygon', page, palette, semi, textured, dither, self.window, raw)
        vs = []
        for k in range(points):
            if raw:
                colour = (128, 128, 128)
            else:
                colour = colours[k] if gouraud else colours[0]
            u, v = ((tex[k] & 0xFF), (tex[k] >> 8) & 0xFF) if textured else (0, 0)
            vs.append(Vertex(at[k][0], at[k][1], u, v, colour))
        prim.triangles = [[vs[a], vs[b], vs[c]] for a, b, c in keep]
        self.room_for_quad()
        self.add(prim, points, 3 * len(keep))

    def line(self, words):
        w = words[0]
        points = LINE_POINTS[(w >> 26) & 3]
        gouraud = bool(w & 0x1000_0000)
        semi = bool(w & 0x0200_0000)
        colours, at = [self.colour(w)], []
        i = 1
        for k in range(points):
            if k > 0:
                if gouraud:
                    colours.append(self.colour(words[i]))
                    i += 1
                else:
                    colours.append(colours[0])
            at.append(self.point(words[i]))
            i += 1
        segments = points - 1
        if self.n_vertices + 4 * segments > VERTEX_COUNT or self.n_indices + 6 * segments > INDEX_COUNT:
            self.flush()
        prim = Prim('line', self.tpage, None, semi, False, self.dither, self.window, False)
        for k in range(segments):
            (x0, y0), (x1, y1) = at[k], at[k + 1]
            steep = abs(x1 - x0) < abs(y1 - y0)
            if steep:
                end = (x1, y1 + (1 if y1 >= y0 else -1))
                across = (1, 0)
            else:
                end = (x1 + (1 if x1 >= x0 else -1), y1)
                across = (0, 1)
            c0, c1 = colours[k], colours[k + 1]
            q = [Vertex(x0, y0, colour=c0), Vertex(end[0], end[1], colour=c1),
                 Vertex(end[0] + across[0], end[1] + across[1], colour=c1),
                 Vertex(x0 + across[0], y0 + across[1], colour=c0)]
            prim.triangles += [[q[0], q[1], q[2]], [q[0], q[2], q[3]]]
        self.add(prim, 4 * segments, 6 * segments)

    def rectangle(self, words):
        w = words[0]
        textured = bool(w & 0x0400_0000)
        raw = textured and bool(w & 0x0100_0000)
        semi = bool(w & 0x0200_0000)
        size = RECT_SIZES[(w >> 27) & 3]
        if textured:
            self.texture_hazard(self.tpage, words[2] >> 16)
        x, y = self.point(words[1])
        if size:
            rw = rh = size
        else:
            sw = words[3 if textured else 2]
            rw, rh = s16(sw), s16(sw >> 16)
        u = words[2] & 0xFF if textured else 0
        v = (words[2] >> 8) & 0xFF if textured else 0
        colour = (128, 128, 128) if raw else self.colour(w)
        prim = Prim('rect', self.tpage, (words[2] >> 16) if textured else None, semi, textured, False,
                    self.window, raw)
        corners = [Vertex(x + dx, y + dy, u + dx, v + dy, colour) for dy in (0, rh) for dx in (0, rw)]
        prim.triangles = [[corners[0], corners[1], corners[2]], [corners[1], corners[3], corners[2]]]
        self.room_for_quad()
        self.add(prim, 4, 6)

    # --- drawing -------------------------------------------------------------------------------------

    def draw_triangle(self, prim, tri):
        ox, oy = self.offset
        # Sample positions in doubled coordinates: polygons sample whole positions (their vertices move
        # half a pixel), rectangles and lines the pixel centres.
        shifted = prim.kind == 'polygon'
        pts = [(2 * (v.x + ox), 2 * (v.y + oy)) for v in tri]
        area = edge(pts[0], pts[1], pts[2][0], pts[2][1])
        if area == 0:
            return
        order = [0, 1, 2] if area > 0 else [0, 2, 1]
        p = [pts[k] for k in order]
        vs = [tri[k] for k in order]
        area = abs(area)
        edges = [(p[1], p[2]), (p[2], p[0]), (p[0], p[1])]  # edge k is opposite vertex k
        rules = [top_left(a, b) for a, b in edges]
        sx, sy, sw, sh = self.scissor
        xs = [q[0] for q in p]
        ys = [q[1] for q in p]
        lo_x = max(min(xs) // 2 - 1, sx, 0)
        hi_x = min(max(xs) // 2 + 1, sx + sw - 1, W - 1)
        lo_y = max(min(ys) // 2 - 1, sy, 0)
        hi_y = min(max(ys) // 2 + 1, sy + sh - 1, H - 1)
        for py in range(lo_y, hi_y + 1):
            sample_y = 2 * py + (0 if shifted else 1)
            for px in range(lo_x, hi_x + 1):
                sample_x = 2 * px + (0 if shifted else 1)
                weights = []
                inside = True
                for k, (a, b) in enumerate(edges):
                    e = edge(a, b, sample_x, sample_y)
                    if e < 0 or (e == 0 and not rules[k]):
                        inside = False
                        break
                    weights.append(e)
                if inside:
                    self.shade(prim, vs, weights, area, px, py, shifted)

    def shade(self, prim, vs, weights, area, px, py, shifted):
        w0, w1, w2 = weights
        a0, a1, a2 = vs

        # Interpolated 8-bit colours, rounded to whole values as the fragment stage rounds them: the
        # value is num / area, and (2 num + area) / (2 area) is that plus a half.
        c8 = []
        for ch in range(3):
            k0, k1, k2 = a0.colour[ch], a1.colour[ch], a2.colour[ch]
            if k0 == k1 == k2:
                c8.append(k0)
                continue
            num = w0 * k0 + w1 * k1 + w2 * k2
            if num % area and near_edge((2 * num + area) % (2 * area), 2 * area):
                self.refuse("colour %s at (%d, %d)" % (Fraction(num, area), px, py))
            c8.append((2 * num + area) // (2 * area))

        word = 0x8000
        if prim.textured:
            # Rectangles sample half a pixel back from the centre, which lands on whole texel positions;
            # the texel is floor(position + 1/512).
            texel = []
            for k0, k1, k2 in ((a0.u, a1.u, a2.u), (a0.v, a1.v, a2.v)):
                num = w0 * k0 + w1 * k1 + w2 * k2
                whole = 512 * num - (0 if shifted else 256 * area) + area
                if (num % area if shifted else (2 * num - area) % (2 * area)) and near_edge(
                        whole % (512 * area), 512 * area):
                    self.refuse("texel position %s at (%d, %d)" % (Fraction(whole, 512 * area), px, py))
                texel.append(min(max(whole // (512 * area), 0), 255))
            tu = (texel[0] & prim.window[0]) | prim.window[2]
            tv = (texel[1] & prim.window[1]) | prim.window[3]
            page = prim.page
            bx, by = (page & 15) * 64, ((page >> 4) & 1) * 256
            depth = (page >> 7) & 3
            if depth >= 2:
                word = self.sample.word(bx + tu, by + tv)
            else:
                shift, sub, ishift, imask = (2, 3, 4, 15) if depth == 0 else (1, 1, 8, 255)
                packed = self.sample.word(bx + (tu >> shift), by + tv)
                index = (packed >> ((tu & sub) * ishift)) & imask
                pal = prim.palette
                word = self.sample.word((pal % 64) * 16 + index, pal // 64)
            if word == 0:
                return
            t5 = (word & 31, (word >> 5) & 31, (word >> 10) & 31)
            c8 = [min(t5[ch] * min(c8[ch], 255) // 16, 255) for ch in range(3)]
        semi = prim.semi and bool(word & 0x8000)

        if prim.dither:
            offset = DITHER[py & 3][px & 3]
            c5 = [min(max((c + offset) >> 3, 0), 31) for c in c8]
        else:
            c5 = [c >> 3 for c in c8]

        i = py * W + px
        v = self.vram
        if not semi:
            v.r[i], v.g[i], v.b[i], v.a[i] = EXPAND[c5[0]], EXPAND[c5[1]], EXPAND[c5[2]], 255
            return
        mode = (prim.page >> 5) & 3
        planes = (v.r, v.g, v.b)
        for ch in range(3):
            planes[ch][i] = BLENDS[mode](c5[ch], planes[ch][i])
        if mode == 0:
            v.a[i] = blend_average_alpha(v.a[i])


def near_edge(remainder, whole):
    """Whether remainder / whole lies within AMBIGUITY of a whole number."""
    return min(remainder, whole - remainder) * AMBIGUITY.denominator < whole * AMBIGUITY.numerator


EXPAND = [expand(c) for c in range(32)]
# The 50 % source term: 0.5 x c5 / 31 and alpha 0.5, each rounded to 8 bits (alpha 0.5 gives 128).
HALF_ALPHA = 128


def blend_average(c5, d):
    src = (510 * c5 + 62) // 124
    return (2 * (255 * src + d * (255 - HALF_ALPHA)) + 255) // 510


def blend_average_alpha(da):
    return (2 * (255 * HALF_ALPHA + da * (255 - HALF_ALPHA)) + 255) // 510


def blend_add(c5, d):
    return min(255, EXPAND[c5] + d)


def blend_subtract(c5, d):
    return max(0, d - EXPAND[c5])


def blend_add_quarter(c5, d):
    return min(255, (510 * c5 + 124) // 248 + d)


# By semi-transparency mode: the fragment's source term and the blend, in 8 bits; only the average
# writes alpha (half its own plus half the destination's), the others keep the destination's.
BLENDS = [blend_average, blend_add, blend_subtract, blend_add_quarter]


# --- scenes --------------------------------------------------------------------------------------------


def parse_scene(path):
    items = []
    with open(path) as f:
        for raw in f:
            text = raw.split('#', 1)[0].split()
            if not text:
                continue
            if text[0] == 'load':
                x, y, w, h = (int(t) for t in text[1:5])
                pixels = [int(t, 16) for t in text[5:]]
                if len(pixels) != w * h:
                    raise ValueError("%s: a %d x %d load with %d pixels" % (path, w, h, len(pixels)))
                items.append(('load', (x, y, w, h, pixels)))
            elif text[0] == 'sync':
                items.append(('sync', None))
            else:
                items.append(('packet', [int(t, 16) for t in text]))
    return items


def render(path):
    r = Renderer()
    queued = 0
    for kind, data in parse_scene(path):
        if kind == 'packet':
            if queued + len(data) > QUEUE_ENTRIES:
                r.flush()
                queued = 0
            r.command(data)
            queued += len(data)
        elif kind == 'load':
            r.flush()
            r.load(*data)
            queued = 0
        else:
            r.flush()
            queued = 0
    r.flush()
    if r.ambiguous:
        raise Ambiguous("%d pixels, among them %s" % (len(r.ambiguous), "; ".join(r.ambiguous[:MAX_REPORTED])))
    return r.vram.dump()


def main(argv):
    if len(argv) < 3:
        print("usage: raster.py OUTDIR SCENE...", file=sys.stderr)
        return 2
    status = 0
    for path in argv[2:]:
        name = os.path.splitext(os.path.basename(path))[0]
        try:
            dump = render(path)
        except Ambiguous as e:
            print("raster.py: %s: ambiguous: %s" % (path, e), file=sys.stderr)
            status = 1
            continue
        with open(os.path.join(argv[1], name + ".vram"), "wb") as f:
            f.write(dump)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
