#pragma once
// The console graphics library's records as the game builds them in memory.
//
// Every ordering-table entry, primitive and command packet begins with one native header: `tag`, the
// address of the next packet or the end marker, and `len`, the number of payload entries after the
// header. Primitives (polygons, lines, sprites, tiles) carry 32-bit GPU words; their first word holds
// r0 g0 b0 and the command code in byte 19 of the record. The environment and command records carry
// 64-bit entries, each one GPU word in its low half, because their console form was an array of
// `u_long`. Which form a packet has follows from its command code.

#include <cstddef>
#include <cstdint>

// The end of a chain. Compared as a whole 64-bit value: a null tag is not an end.
inline constexpr uint64_t PSRT_PACKET_END = 0xFFFFFF;

// An ordering-table entry: an empty packet.
struct OT_TYPE {
    uint64_t tag;
    uint64_t len;
};

// The header with the colour and code of a primitive's first word.
struct P_TAG {
    uint64_t addr;
    uint64_t len;
    uint8_t r0, g0, b0, code;
};

struct RECT {
    int16_t x, y, w, h;
};

// ---------------------------------------------------------------------------------------------------
// Environment and command records: 64-bit entries.

struct DR_ENV {
    uint64_t tag;
    uint64_t len;
    uint64_t code[15];
};

struct DR_TWIN {
    uint64_t tag;
    uint64_t len;
    uint64_t code[2];
};

struct DR_AREA {
    uint64_t tag;
    uint64_t len;
    uint64_t code[2];
};

struct DR_OFFSET {
    uint64_t tag;
    uint64_t len;
    uint64_t code[2];
};

struct DR_MODE {
    uint64_t tag;
    uint64_t len;
    uint64_t code[2];
};

struct DR_PRIO {
    uint64_t tag;
    uint64_t len;
    uint64_t code[2];
};

struct DR_TPAGE {
    uint64_t tag;
    uint64_t len;
    uint64_t code[1];
};

struct DR_MOVE {
    uint64_t tag;
    uint64_t len;
    uint64_t code[5];
};

// An image load: the command, its two rectangle words, then pixel words; the entry after the last
// pixel word is a no-op command. `code` and `p` are counted as one run of entries.
struct DR_LOAD {
    uint64_t tag;
    uint64_t len;
    uint64_t code[3];
    uint64_t p[13];
};

struct DRAWENV {
    RECT clip;      // drawing area
    int16_t ofs[2];  // drawing offset
    RECT tw;        // texture window
    uint16_t tpage;
    uint8_t dtd;   // dither on
    uint8_t dfe;   // drawing to the displayed area allowed
    uint8_t isbg;  // clear the drawing area when put
    uint8_t r0, g0, b0;  // clear colour
    DR_ENV dr_env;  // the encoded packet, filled when the environment is put
};

struct DISPENV {
    RECT disp;    // video-memory area shown
    RECT screen;  // position and size on the monitor
    uint8_t isinter;
    uint8_t isrgb24;
    uint8_t pad0;  // receives the video mode when put
    uint8_t pad1;
};

// ---------------------------------------------------------------------------------------------------
// Primitives: 32-bit words after the header. Code bit 1 marks semi-transparency, bit 0 a raw texture.

struct POLY_F3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t x1, y1;
    int16_t x2, y2;
};

struct POLY_FT3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    int16_t x1, y1;
    uint8_t u1, v1;
    uint16_t tpage;
    int16_t x2, y2;
    uint8_t u2, v2;
    uint16_t pad1;
};

struct POLY_G3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t r1, g1, b1, pad1;
    int16_t x1, y1;
    uint8_t r2, g2, b2, pad2;
    int16_t x2, y2;
};

struct POLY_GT3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    uint8_t r1, g1, b1, p1;
    int16_t x1, y1;
    uint8_t u1, v1;
    uint16_t tpage;
    uint8_t r2, g2, b2, p2;
    int16_t x2, y2;
    uint8_t u2, v2;
    uint16_t pad2;
};

struct POLY_F4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t x1, y1;
    int16_t x2, y2;
    int16_t x3, y3;
};

struct POLY_FT4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    int16_t x1, y1;
    uint8_t u1, v1;
    uint16_t tpage;
    int16_t x2, y2;
    uint8_t u2, v2;
    uint16_t pad1;
    int16_t x3, y3;
    uint8_t u3, v3;
    uint16_t pad2;
};

struct POLY_G4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t r1, g1, b1, pad1;
    int16_t x1, y1;
    uint8_t r2, g2, b2, pad2;
    int16_t x2, y2;
    uint8_t r3, g3, b3, pad3;
    int16_t x3, y3;
};

struct POLY_GT4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    uint8_t r1, g1, b1, p1;
    int16_t x1, y1;
    uint8_t u1, v1;
    uint16_t tpage;
    uint8_t r2, g2, b2, p2;
    int16_t x2, y2;
    uint8_t u2, v2;
    uint16_t pad2;
    uint8_t r3, g3, b3, p3;
    int16_t x3, y3;
    uint8_t u3, v3;
    uint16_t pad3;
};

struct SPRT_8 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
};

struct SPRT_16 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
};

struct SPRT {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t u0, v0;
    uint16_t clut;
    int16_t w, h;
};

struct TILE_1 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
};

struct TILE_8 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
};

struct TILE_16 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
};

struct TILE {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t w, h;
};

struct LINE_F2 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t x1, y1;
};

struct LINE_G2 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t r1, g1, b1, p1;
    int16_t x1, y1;
};

// The 3- and 4-point lines end with `pad`, the word 0x55555555 that ends the line. It was a `u_long` on
// the console, of which only the low word belongs to the line; it is held as that word so that it sits
// where the word count puts it (an aligned 64-bit field would leave LINE_F4's end word in a gap).
struct LINE_F3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t x1, y1;
    int16_t x2, y2;
    uint32_t pad;
};

struct LINE_G3 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t r1, g1, b1, p1;
    int16_t x1, y1;
    uint8_t r2, g2, b2, p2;
    int16_t x2, y2;
    uint32_t pad;
};

struct LINE_F4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    int16_t x1, y1;
    int16_t x2, y2;
    int16_t x3, y3;
    uint32_t pad;
};

struct LINE_G4 {
    uint64_t tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    int16_t x0, y0;
    uint8_t r1, g1, b1, p1;
    int16_t x1, y1;
    uint8_t r2, g2, b2, p2;
    int16_t x2, y2;
    uint8_t r3, g3, b3, p3;
    int16_t x3, y3;
    uint32_t pad;
};

// The first payload word of every record sits right after the header.
inline constexpr size_t PSRT_PACKET_HEADER_BYTES = 16;
static_assert(sizeof(OT_TYPE) == PSRT_PACKET_HEADER_BYTES && offsetof(P_TAG, code) == 19);
static_assert(sizeof(RECT) == 8 && sizeof(DISPENV) == 20);
static_assert(offsetof(DRAWENV, dr_env) % 8 == 0);
