// The records' layouts and set-up: code and length of every primitive, where its words lie, and the
// geometry coprocessor's primitive stores on them.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "gpu_fixture.h"
#include "psrt/gte.h"

namespace psrt_gpu_test {
namespace {

// Runs the set-up functions on zeroed records and checks what they leave behind: the code, the
// length in words and the place of the last field, against a table and against the decoder's own
// word count. Further tests watch single fields, such as the end words of polylines and the low
// bits of the code. The coprocessor test packs positions and colours into registers once, then
// stores them into one record type after another, so the load must come before the helper
// templates run. The last test computes page and palette words and checks their printed form.
uint32_t pack(int x, int y) { return (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF); }

// Holds what a set-up left in a record without the record's type, so that one table can cover
// every primitive.
struct Form {
    const char *name;
    unsigned code;
    uint64_t len;
    size_t last_field;  // offset of the record's last field
};

// Record is deduced from the set-up's parameter, which ties each set-up to its own record type.
// The caller passes the offset because offsetof needs the concrete field name.
template <class Record>
Form form_of(const char *name, void (*set_up)(Record *), size_t last_field) {
    // Zeroed first, so a code or length the set-up fails to write reads as 0 and misses the
    // table's value.
    Record r{};
    set_up(&r);
    return {name, r.code, r.len, last_field};
}

TEST(GpuRecords, SetUpWritesEachPrimitivesCodeAndLength) {
    struct Case {
        Form form;
        unsigned code;
        uint64_t len;
    };
    const Case cases[] = {
        {form_of("POLY_F3", SetPolyF3, offsetof(POLY_F3, y2)), 0x20, 4},
        {form_of("POLY_FT3", SetPolyFT3, offsetof(POLY_FT3, pad1)), 0x24, 7},
        {form_of("POLY_G3", SetPolyG3, offsetof(POLY_G3, y2)), 0x30, 6},
        {form_of("POLY_GT3", SetPolyGT3, offsetof(POLY_GT3, pad2)), 0x34, 9},
        {form_of("POLY_F4", SetPolyF4, offsetof(POLY_F4, y3)), 0x28, 5},
        {form_of("POLY_FT4", SetPolyFT4, offsetof(POLY_FT4, pad2)), 0x2C, 9},
        {form_of("POLY_G4", SetPolyG4, offsetof(POLY_G4, y3)), 0x38, 8},
        {form_of("POLY_GT4", SetPolyGT4, offsetof(POLY_GT4, pad3)), 0x3C, 12},
        {form_of("SPRT_8", SetSprt8, offsetof(SPRT_8, clut)), 0x74, 3},
        {form_of("SPRT_16", SetSprt16, offsetof(SPRT_16, clut)), 0x7C, 3},
        {form_of("SPRT", SetSprt, offsetof(SPRT, h)), 0x64, 4},
        {form_of("TILE_1", SetTile1, offsetof(TILE_1, y0)), 0x68, 2},
        {form_of("TILE_8", SetTile8, offsetof(TILE_8, y0)), 0x70, 2},
        {form_of("TILE_16", SetTile16, offsetof(TILE_16, y0)), 0x78, 2},
        {form_of("TILE", SetTile, offsetof(TILE, h)), 0x60, 3},
        {form_of("LINE_F2", SetLineF2, offsetof(LINE_F2, y1)), 0x40, 3},
        {form_of("LINE_G2", SetLineG2, offsetof(LINE_G2, y1)), 0x50, 4},
        {form_of("LINE_F3", SetLineF3, offsetof(LINE_F3, pad)), 0x48, 5},
        {form_of("LINE_G3", SetLineG3, offsetof(LINE_G3, pad)), 0x58, 7},
        {form_of("LINE_F4", SetLineF4, offsetof(LINE_F4, pad)), 0x4C, 6},
        {form_of("LINE_G4", SetLineG4, offsetof(LINE_G4, pad)), 0x5C, 9},
    };
    // The decoder is given the code in bits 24 to 31, the top byte of a primitive's first word.
    for (const Case &c : cases) {
        EXPECT_EQ(c.code, c.form.code) << c.form.name;
        EXPECT_EQ(c.len, c.form.len) << c.form.name;
        // The decoder takes exactly the words the record holds, and the last field is the last word.
        EXPECT_EQ(c.len, static_cast<uint64_t>(Psrt_GpuPrimitiveEntries(c.code << 24))) << c.form.name;
        // A record of 4 words has its last word 12 bytes after the header. The mask rounds a field
        // in the upper half of a word down to that word's start.
        EXPECT_EQ(PSRT_PACKET_HEADER_BYTES + 4 * (c.len - 1), c.form.last_field & ~size_t{3}) << c.form.name;
    }
}

TEST(GpuRecords, PolylinesEndWithTheirEndWordAndClearTheirColourPads) {
    LINE_G3 g3{};
    // A non-zero value beforehand proves that the set-up clears the pad; in a zeroed record the
    // check below would pass anyway.
    g3.p2 = 7;
    SetLineG3(&g3);
    EXPECT_EQ(0x55555555u, g3.pad);
    EXPECT_EQ(0, g3.p2);
    LINE_G4 g4{};
    g4.p2 = g4.p3 = 7;
    SetLineG4(&g4);
    EXPECT_EQ(0x55555555u, g4.pad);
    EXPECT_EQ(0, g4.p2);
    EXPECT_EQ(0, g4.p3);
    LINE_F4 f4{};
    SetLineF4(&f4);
    EXPECT_EQ(0x55555555u, f4.pad);
}

TEST(GpuRecords, SemiTransparencyAndRawTextureAreCodeBits) {
    POLY_FT4 p{};
    SetPolyFT4(&p);
    // Starting from 0x2C, semi-transparency adds 2 and raw texture adds 1. Each call must leave
    // the other's bit alone, hence 0x2F with both on and 0x2C again with both off.
    SetSemiTrans(&p, 1);
    EXPECT_EQ(0x2E, p.code);
    SetShadeTex(&p, 1);
    EXPECT_EQ(0x2F, p.code);
    SetSemiTrans(&p, 0);
    SetShadeTex(&p, 0);
    EXPECT_EQ(0x2C, p.code);
}

// The coprocessor's stores write screen positions and the colour FIFO into any polygon record.
template <class Poly>
void expect_stored_positions(const char *name) {
    Poly p{};
    // Stores whatever the position registers hold, so the values expected below are those loaded
    // by CoprocessorStoresFitEveryPolygon.
    Psrt_GteStsxy3F3(&p);
    EXPECT_EQ(-5, p.x0) << name;
    EXPECT_EQ(6, p.y0) << name;
    EXPECT_EQ(300, p.x1) << name;
    EXPECT_EQ(-200, p.y1) << name;
    EXPECT_EQ(1023, p.x2) << name;
    EXPECT_EQ(511, p.y2) << name;
}

// Checks red and blue of three vertices, plus the first vertex's code byte, against the colour
// words written by the calling test.
template <class Poly>
void expect_stored_colours(const char *name) {
    Poly p{};
    Psrt_GteStRgb3G3(&p);
    EXPECT_EQ(0x11, p.r0) << name;
    EXPECT_EQ(0x33, p.b0) << name;
    EXPECT_EQ(0x38, p.code) << name;  // the FIFO's code byte lands in the primitive's code
    EXPECT_EQ(0x44, p.r1) << name;
    EXPECT_EQ(0x66, p.b1) << name;
    EXPECT_EQ(0x77, p.r2) << name;
    EXPECT_EQ(0x99, p.b2) << name;
}

TEST(GpuRecords, CoprocessorStoresFitEveryPolygon) {
    // Each word has y in the upper half and x in the lower: (-5, 6) packs to 0x0006FFFB. Without
    // pack's mask, the sign bits of -5 would overwrite y.
    Psrt_GteLdsxy3(static_cast<int32_t>(pack(-5, 6)), static_cast<int32_t>(pack(300, -200)),
                   static_cast<int32_t>(pack(1023, 511)));
    // Red is the lowest byte: 0x38332211 is red 0x11, green 0x22, blue 0x33 and code 0x38.
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::RGB0), 0x38332211);
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::RGB1), 0x38665544);
    Psrt_GteDataWrite(static_cast<uint32_t>(GteData::RGB2), 0x38998877);
    expect_stored_positions<POLY_F3>("POLY_F3");
    expect_stored_positions<POLY_FT3>("POLY_FT3");
    expect_stored_positions<POLY_G3>("POLY_G3");
    expect_stored_positions<POLY_GT3>("POLY_GT3");
    expect_stored_positions<POLY_F4>("POLY_F4");
    expect_stored_positions<POLY_FT4>("POLY_FT4");
    expect_stored_positions<POLY_G4>("POLY_G4");
    expect_stored_positions<POLY_GT4>("POLY_GT4");
    // Only the gouraud records are checked for colours, as the helper needs a separate colour for
    // each vertex.
    expect_stored_colours<POLY_G3>("POLY_G3");
    expect_stored_colours<POLY_GT3>("POLY_GT3");
    expect_stored_colours<POLY_G4>("POLY_G4");
    expect_stored_colours<POLY_GT4>("POLY_GT4");
}

TEST(GpuRecords, PageAndPaletteWords) {
    // 640 / 64 = 10 gives 0xA, y = 256 adds 0x10, the second argument 1 << 5 adds 0x20 and the
    // first 2 << 7 adds 0x100.
    EXPECT_EQ(0x13A, GetTPage(2, 1, 640, 256));
    EXPECT_EQ(0x8F, GetTPage(1, 0, 960, 0));
    EXPECT_EQ(0x80F, GetTPage(0, 0, 960, 512));  // the second half of a 2 MiB video memory
    // The palette word is y << 6 with x / 16 below it: 1008 / 16 = 63, or 0x3F.
    EXPECT_EQ(0x7FC0 | 0x3F, GetClut(1008, 511));
    EXPECT_EQ((480 << 6) | 20, GetClut(320, 480));

    testing::internal::CaptureStdout();
    DumpTPage(0x13A);
    DumpClut(GetClut(320, 480));
    EXPECT_EQ("tpage: (2,1,1664,256)\nclut: (320,480)\n", testing::internal::GetCapturedStdout());
}

}  // namespace
}  // namespace psrt_gpu_test
