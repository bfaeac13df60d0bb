// The text texture: glyphs merging through the carried word, lines that wrap into the next band, colours,
// the immediate scratch with its sprites and uploads, and the duel panels' scaled quad.
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace kesh::test {
namespace {

// Draws glyphs into the 4-bit text texture and reads single pixels back: a row is 128 bytes, and
// an even u is the low half of its byte. The TextTexture tests either fill in window 2 by hand and
// blit into it, or go through the immediate builders, whose cursor lives in scratch window 1. The
// DuelText tests build scaled quads in a primitive area of their own, which their SetUp registers
// as the two render halves. Positions along a line follow from how much of remaining_width has
// been used up.
uint8_t pixel(int u, int v) { return field_text_texture()[128 * v + u / 2] >> (4 * (u % 2)) & 0xF; }

class TextTexture : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        // Cleared again after the base SetUp has run field_text_init, so a pixel that is not 0 was
        // drawn by the test.
        std::memset(field_text_texture(), 0, 128 * 96);
    }

    // A window of style `style` whose area starts at `u` of band v 0, one 256-pixel line.
    FieldTextState &line_at(int u, uint32_t style = 0, uint8_t colour = 0) {
        // The same window is wiped and reused at each call, so an earlier reference sees the new
        // line. The full 256 pixels remain whatever u is, which lets a glyph at u 248 fit the line
        // and still cross the band's right edge.
        FieldTextState &w = field_workspace().windows[2];
        w = {};
        w.flags.word = FIELD_TEXT_ACTIVE | style;
        w.width = w.remaining_width = w.line_advance = 256;
        w.line_height = style != 0 ? 13 : 12;
        w.cursor_u = w.region_start_u = static_cast<uint16_t>(u);
        w.region_end_u = static_cast<uint16_t>(u);
        w.region_end_v = w.line_height;
        w.text_color = colour;
        return w;
    }

    // Returns a copy, which later blits leave alone, so it can serve as the picture from before
    // the next glyph.
    Bytes band(int v0, int rows) const {
        const uint8_t *t = field_text_texture();
        return Bytes(t + 128 * v0, t + 128 * (v0 + rows));
    }
};

TEST_F(TextTexture, NeighbouringGlyphsShareTheWordAtTheirJunction) {
    // 'A' ends at column 12 (its shadow at 12); 'B' begins there, in the same 4-pixel word.
    FieldTextState &w = line_at(2);
    field_text_blit_glyph(&w, 'A', 12);
    Bytes a_alone = band(0, 12);
    field_text_blit_glyph(&w, 'B', 12);
    for (int v = 0; v < 12; ++v) {
        for (int u = 2; u < 14; ++u) {
            EXPECT_EQ(a_alone[128 * v + u / 2] >> (4 * (u % 2)) & 0xF, pixel(u, v)) << "A's pixel " << u << ", " << v;
        }
    }
    // Two 12-pixel glyphs leave 256 − 24 = 232. They start at 2 and end at 26, and the dirty end
    // is rounded up to the next 4-pixel word, 28.
    EXPECT_EQ(232, w.remaining_width);
    EXPECT_EQ(28, w.dirty_end_u) << "up to the end of B's last word";
    // Without ink from A in columns 12 and 13, the comparison above would hold there even if B had
    // cleared the word.
    bool shared = false;
    for (int v = 0; v < 12; ++v) {
        shared = shared || pixel(12, v) != 0 || pixel(13, v) != 0;
    }
    EXPECT_TRUE(shared) << "A's pixels in the word B begins in are kept";
}

TEST_F(TextTexture, AGlyphPastTheBandGoesOnInTheNextBand) {
    FieldTextState &w = line_at(248);
    // Eight columns fit in 248 to 255. The other four and the shadow land in columns 0 to 4 of the
    // next band, which touch two 4-pixel words and so give a dirty end of 8.
    field_text_blit_glyph(&w, 'W', 12);
    bool left = false;
    bool wrapped = false;
    for (int v = 0; v < 12; ++v) {
        for (int u = 248; u < 256; ++u) {
            left = left || pixel(u, v) != 0;
        }
        for (int u = 0; u < 5; ++u) {
            wrapped = wrapped || pixel(u, 12 + v) != 0;
        }
        for (int u = 5; u < 256; ++u) {
            ASSERT_EQ(0, pixel(u, 12 + v)) << u << ", " << v;
        }
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(wrapped) << "the glyph's right part is twelve rows lower, at the band's left";
    EXPECT_EQ(8, w.dirty_end_u);
    EXPECT_EQ(12, w.dirty_end_v);
}

TEST_F(TextTexture, InkShadowAndOutlineByColour) {
    struct Case {
        uint32_t style;
        uint8_t colour;
        std::set<uint8_t> indices;
    };
    // In style 0, colour c uses indices 2c + 2 and 2c + 3, so 5 gives 12 and 13, and 7 gives the
    // same pair as 6. In style 0x40, colour 3 gives 6 and 7. The sets are compared whole, so one
    // stray index fails the case.
    const Case cases[] = {
        {0, 0, {0, 2, 3}}, {0, 5, {0, 12, 13}}, {0, 6, {0, 14, 15}}, {0, 7, {0, 14, 15}}, {0x40, 3, {0, 6, 7}},
    };
    // Filled by the colour 6 case and read by the colour 7 case, so 6 has to stay ahead of 7 in
    // the table.
    Bytes six;
    for (const Case &c : cases) {
        std::memset(field_text_texture(), 0, 128 * 96);
        FieldTextState &w = line_at(0, c.style, c.colour);
        field_text_blit_glyph(&w, 'Q', 12);
        std::set<uint8_t> seen;
        for (int v = 0; v < 13; ++v) {
            for (int u = 0; u < 16; ++u) {
                seen.insert(pixel(u, v));
            }
        }
        EXPECT_EQ(c.indices, seen) << "style " << c.style << " colour " << int(c.colour);
        if (c.colour == 6) {
            six = band(0, 12);
        }
        if (c.colour == 7) {
            EXPECT_EQ(six, band(0, 12)) << "colours 6 and 7 draw alike";
        }
    }
}

TEST_F(TextTexture, ImmediateTextsFollowEachOtherOnWordBoundaries) {
    field_text_reset_scratch();
    SPRT sprites[8]{};
    int32_t width = 0;
    EXPECT_EQ(1, field_text_build_measured_sprites(sprites, text("AB{31}{00}").data(), 9, &width));
    EXPECT_EQ(32, width) << "12 + 12 + a digit's 8";
    EXPECT_EQ(0, sprites[0].u0);
    EXPECT_EQ(128, sprites[0].v0);
    EXPECT_EQ(32, sprites[0].w);
    EXPECT_EQ(12, sprites[0].h);
    EXPECT_EQ(0x7F13, sprites[0].clut) << "style 8 and above: the window palette";
    // Glyphs advance by 8 or 12, so only a text that began off a word boundary ends off one: one that
    // ends at 30 + 12 = 42 is cut to 44, where the next begins.
    FieldTextState &scratch = field_workspace().windows[1];
    // The scratch position is 4080 less what remains, so this puts the next text at u 30. Its
    // sprite is 16 wide because the words it touches run from 28 to 44.
    scratch.remaining_width = 4080 - 30;
    EXPECT_EQ(1, field_text_build_measured_sprites(sprites, text("A{00}").data(), 0, &width));
    EXPECT_EQ(12, width);
    EXPECT_EQ(30, sprites[0].u0) << "the sprite starts where the text did";
    EXPECT_EQ(16, sprites[0].w) << "its words, the cut included";
    field_text_build_measured_sprites(sprites, text("A{00}").data(), 0, &width);
    EXPECT_EQ(44, sprites[0].u0);
    EXPECT_EQ(0x7FD3, sprites[0].clut);
}

TEST_F(TextTexture, ATextAcrossABandIsTwoSpritesAndTheFrameGoesUpInTwoUploads) {
    field_text_reset_scratch();
    SPRT sprites[8]{};
    Bytes long_text;
    for (int i = 0; i < 25; ++i) {
        long_text.push_back('M');
    }
    long_text.push_back(0);
    // 25 glyphs of 12 are 300 pixels: 256 fill the first band and 44 go on in the next, twelve
    // rows below 128.
    EXPECT_EQ(2, field_text_build_sprites(sprites, long_text.data(), 0));
    EXPECT_EQ(256, sprites[0].w);
    EXPECT_EQ(0, sprites[1].u0);
    EXPECT_EQ(140, sprites[1].v0);
    EXPECT_EQ(44, sprites[1].w);
}

// The quads are copies, since each draw() starts again at the beginning of area_ and overwrites
// the last result. The pointer next still refers to area_.
struct Drawn {
    std::vector<POLY_FT4> quads;
    POLY_FT4 *next;
};

class DuelText : public TextWindowsTest {
protected:
    Drawn draw(const Bytes &string, int32_t flags, int32_t x_scale, int32_t y_scale = 256, int32_t slant = 0) {
        ClearOTagR(&entry_, 1);
        POLY_FT4 *quads = reinterpret_cast<POLY_FT4 *>(area_.data());
        // The call returns the first free packet, so the distance from quads is the number of
        // quads built, and an unchanged cursor means that nothing was drawn.
        POLY_FT4 *next = field_text_draw_scaled_quad(quads, &entry_, string.data(), 0, 100, 50, flags, 2, x_scale,
                                                     y_scale, slant, 0);
        return {std::vector<POLY_FT4>(quads, next), next};
    }
    void SetUp() override {
        TextWindowsTest::SetUp();
        // The drawing code stops the field when its cursor lies outside a render half, so the
        // halves have to be area_ before the first draw(). The 15360 is the size of one half.
        field_workspace().primitive_buffers[0] = area_.data();
        field_workspace().primitive_buffers[1] = area_.data() + 15360;
        field_workspace().top = area_.data() + 2 * 15360;
    }

    OT_TYPE entry_{};
    std::vector<uint8_t> area_ = std::vector<uint8_t>(2 * 15360);
};

TEST_F(DuelText, ScaledMirroredOutlinedOrNotAtAll) {
    const Bytes name = text("AB{00}");  // 24 pixels, one sprite
    Drawn natural = draw(name, 0, 256);
    ASSERT_EQ(1u, natural.quads.size());
    const POLY_FT4 &q = natural.quads[0];
    EXPECT_EQ(100, q.x0);
    EXPECT_EQ(124, q.x1) << "a scale of 256 is the text's own width";
    EXPECT_EQ(50 + 11, q.y2);
    EXPECT_EQ(0x2C, q.code);
    EXPECT_EQ(37, q.tpage);
    EXPECT_EQ(32, q.v0) << "scratch row 2";
    Drawn mirrored = draw(name, 0, -256);
    EXPECT_EQ(76, mirrored.quads[0].x1) << "a negative scale mirrors the text about x";
    // Flag 2 centres: the scale of 512 doubles 24 pixels to 48, and half of that lies left of x
    // 100.
    Drawn centred = draw(name, 2, 512);
    EXPECT_EQ(100 - 24, centred.quads[0].x0);
    // Flag 1 right-aligns, putting the text at 100 − 24 = 76, and 0x80 adds four copies behind the
    // one quad. The first copy is one pixel to the right, and the copies' black shows in r0 of the
    // last.
    Drawn outlined = draw(name, 0x81, 256);
    ASSERT_EQ(5u, outlined.quads.size());
    EXPECT_EQ(76 + 1, outlined.quads[1].x0) << "right-aligned, then the outline's copies";
    EXPECT_EQ(0, outlined.quads[4].r0);
    // 23 glyphs of 12 make 276 pixels, over the 256 of a band.
    Bytes wide(23, 'M');
    wide.push_back(0);
    EXPECT_TRUE(draw(wide, 0, 256).quads.empty()) << "wider than a band: nothing drawn";
}

TEST_F(DuelText, BadGeometryStopsTheField) {
    const Bytes name = text("AB{00}");
    struct Case {
        const char *message;
        std::function<void()> call;
    };
    OT_TYPE entry{};
    uint8_t *area = area_.data();
    // Each call spoils one thing and keeps the rest valid: scratch row 16, a null string, a scale
    // of 4097, an x of 40000, packets on the stack. The last starts 200 bytes below the top and
    // asks for an outline, whose five quads do not fit.
    const Case cases[] = {
        {"invalid duel text geometry/string",
         [&] { field_text_draw_scaled_quad(reinterpret_cast<POLY_FT4 *>(area), &entry, name.data(), 0, 0, 0, 0, 16, 256, 256, 0, 0); }},
        {"invalid duel text geometry/string",
         [&] { field_text_draw_scaled_quad(reinterpret_cast<POLY_FT4 *>(area), &entry, nullptr, 0, 0, 0, 0, 0, 256, 256, 0, 0); }},
        {"invalid duel text geometry/string",
         [&] { field_text_draw_scaled_quad(reinterpret_cast<POLY_FT4 *>(area), &entry, name.data(), 0, 0, 0, 0, 0, 4097, 256, 0, 0); }},
        {"invalid duel text geometry/string",
         [&] { field_text_draw_scaled_quad(reinterpret_cast<POLY_FT4 *>(area), &entry, name.data(), 0, 40000, 0, 0, 0, 256, 256, 0, 0); }},
        {"duel text cursor/tag outside render half",
         [&] { POLY_FT4 elsewhere[5]; field_text_draw_scaled_quad(elsewhere, &entry, name.data(), 0, 0, 0, 0, 0, 256, 256, 0, 0); }},
        {"duel text primitive arena exhausted",
         [&] { field_text_draw_scaled_quad(reinterpret_cast<POLY_FT4 *>(area + 2 * 15360 - 200), &entry, name.data(), 0, 0, 0, 0x80, 0, 256, 256, 0, 0); }},
    };
    for (const Case &c : cases) {
        // The call runs in a child process that has to exit with code 3 and print the message, so
        // the stopped field does not end the test run.
        EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(3), std::string("FIELD stopped: ") + c.message) << c.message;
    }
}

}  // namespace
}  // namespace kesh::test
