/*
 * Packs coordinates, colours and texture positions into 32-bit GP0 words and strings them together
 * in the order the GPU reads a packet. The small packers feed the primitive builders: what page()
 * and clut() return is passed on as the tpage and palette arguments, and page() also feeds
 * texpage(). Flags are OR-ed into the command byte of the first word. Nothing is sent or
 * range-checked here, so callers must pass values that fit their fields.
 */
#pragma once
// GPU command words of primitives and drawing-state commands, for the renderer's tests.

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

namespace psrt_raster_test {

using Words = std::vector<uint32_t>;

// Also holds a texel position (u, v) in the uvs lists.
struct Pt {
    int x;
    int y;

    bool operator==(const Pt &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, Pt p) { return os << "(" << p.x << ", " << p.y << ")"; }

struct Rgb {
    uint8_t r, g, b;
};

// The masks keep a negative x out of the y half: xy(-5, 10) is 0x000AFFFB.
inline uint32_t xy(int x, int y) {
    return (static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
}
inline uint32_t rgb(uint32_t code, Rgb c) { return code << 24 | uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | c.r; }
// u and v are not masked, so they must lie in 0..255.
inline uint32_t uv(int u, int v, uint32_t high = 0) {
    return static_cast<uint32_t>(u) | static_cast<uint32_t>(v) << 8 | high << 16;
}

// A texture-page half-word and a palette word.
inline uint32_t page(int x, int y, int depth, int semi = 0) {
    // page(640, 256, 2, 1) is 10 | 0x10 | 0x20 | 0x100 = 0x13A. x is rounded down to a multiple of
    // 64.
    return static_cast<uint32_t>(x / 64 | (y / 256) << 4 | semi << 5 | depth << 7);
}
// clut(320, 480) is 20 | 0x7800 = 0x7814; x is rounded down to a multiple of 16.
inline uint32_t clut(int x, int y) { return static_cast<uint32_t>(x / 16 | y << 6); }

inline uint32_t texpage(uint32_t p, bool dither = false) { return 0xE100'0000 | p | (dither ? 0x200 : 0); }
// Unmasked, unlike offset(): a negative x or one above 1023 would spill into the y field.
inline uint32_t area_start(int x, int y) { return 0xE300'0000 | static_cast<uint32_t>(x | y << 10); }
inline uint32_t area_end(int x, int y) { return 0xE400'0000 | static_cast<uint32_t>(x | y << 10); }
// Each field is 11 bits of two's complement, so offset(-1024, 0) is 0xE5000400.
inline uint32_t offset(int x, int y) {
    return 0xE500'0000 | (static_cast<uint32_t>(x) & 0x7FF) | (static_cast<uint32_t>(y) & 0x7FF) << 11;
}

// Bits of the command byte: kSemi turns 0x2C into 0x2E, and kRaw turns it into 0x2D, which draws
// texels without modulating them by the colour.
inline constexpr uint32_t kSemi = 0x02;
inline constexpr uint32_t kRaw = 0x01;

// Four points select the quad code; any other count gets the triangle code, so pass three or four.
inline Words poly_f(Rgb c, std::initializer_list<Pt> points, uint32_t flags = 0) {
    Words w = {rgb((points.size() == 4 ? 0x28 : 0x20) | flags, c)};
    for (Pt p : points) {
        w.push_back(xy(p.x, p.y));
    }
    return w;
}

inline Words poly_g(std::initializer_list<Rgb> colours, std::initializer_list<Pt> points, uint32_t flags = 0) {
    Words w;
    auto c = colours.begin();
    for (Pt p : points) {
        // Only the first colour word carries the command byte; later ones have 0 there. There must
        // be a colour for each point.
        w.push_back(rgb(w.empty() ? (points.size() == 4 ? 0x38 : 0x30) | flags : 0, *c++));
        w.push_back(xy(p.x, p.y));
    }
    return w;
}

// Textured polygons: vertex k takes texture word uvs[k]; the palette and page ride on vertices 0 and 1.
inline Words poly_ft(Rgb c, std::initializer_list<Pt> points, std::initializer_list<Pt> uvs, uint32_t palette,
                     uint32_t tpage, uint32_t flags = 0) {
    Words w = {rgb((points.size() == 4 ? 0x2C : 0x24) | flags, c)};
    auto t = uvs.begin();
    int k = 0;
    for (Pt p : points) {
        w.push_back(xy(p.x, p.y));
        w.push_back(uv(t->x, t->y, k == 0 ? palette : k == 1 ? tpage : 0));
        ++t;
        ++k;
    }
    return w;
}

inline Words poly_gt(std::initializer_list<Rgb> colours, std::initializer_list<Pt> points,
                     std::initializer_list<Pt> uvs, uint32_t palette, uint32_t tpage, uint32_t flags = 0) {
    Words w;
    auto c = colours.begin();
    auto t = uvs.begin();
    int k = 0;
    for (Pt p : points) {
        w.push_back(rgb(k == 0 ? (points.size() == 4 ? 0x3C : 0x34) | flags : 0, *c++));
        w.push_back(xy(p.x, p.y));
        w.push_back(uv(t->x, t->y, k == 0 ? palette : k == 1 ? tpage : 0));
        ++t;
        ++k;
    }
    return w;
}

inline Words line_f(Rgb c, std::initializer_list<Pt> points, uint32_t flags = 0) {
    // Two, three and four points give codes 0x40, 0x48 and 0x4C.
    const uint32_t bits = points.size() == 2 ? 0 : points.size() == 3 ? 2 : 3;
    Words w = {rgb(0x40 | bits << 2 | flags, c)};
    for (Pt p : points) {
        w.push_back(xy(p.x, p.y));
    }
    if (bits != 0) {
        // A line of more than two points ends with this terminator word; a two-point line has a
        // fixed length and takes none.
        w.push_back(0x5555'5555);
    }
    return w;
}

inline Words line_g(std::initializer_list<Rgb> colours, std::initializer_list<Pt> points) {
    const uint32_t bits = points.size() == 2 ? 0 : points.size() == 3 ? 2 : 3;
    Words w;
    auto c = colours.begin();
    for (Pt p : points) {
        w.push_back(rgb(w.empty() ? 0x50 | bits << 2 : 0, *c++));
        w.push_back(xy(p.x, p.y));
    }
    if (bits != 0) {
        w.push_back(0x5555'5555);
    }
    return w;
}

inline Words tile(Rgb c, int x, int y, int w, int h, uint32_t flags = 0) {
    return {rgb(0x60 | flags, c), xy(x, y), xy(w, h)};
}
// The code itself fixes the size at 16 x 16, so no size word follows.
inline Words tile16(Rgb c, int x, int y) { return {rgb(0x78, c), xy(x, y)}; }

// The packet has no room for a texture page: the sprite samples the page set by the last texpage()
// word.
inline Words sprite(Rgb c, int x, int y, int u, int v, uint32_t palette, int w, int h, uint32_t flags = 0) {
    return {rgb(0x64 | flags, c), xy(x, y), uv(u, v, palette), xy(w, h)};
}

}  // namespace psrt_raster_test
