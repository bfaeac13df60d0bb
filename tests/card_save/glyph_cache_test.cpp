// The glyph cache over the console's Kanji font and the graphics queue, whose upload hook shows what reaches
// video memory: cells, uploads, sprites, the text cursor, numbers from the digit tables, and encoded text
// turned into Shift-JIS.
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "psrt/gpu.h"
#include "psrt/gpu_hooks.h"
#include "src/card/card.h"
#include "tests/card_save/card_save_fixture.h"
#include "tests/support/card_screen_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using card_save_test::CardSaveTest;
using kesh::test::Bytes;

// Runs the glyph cache with an upload hook in place, so that a test can compare three things: the
// cache's own cells, the sprites linked into a one-entry ordering table, and the texels that reach
// a model of video memory. A draw claims a cell and links its sprite at once, but the pixels wait
// until evict_unused_glyphs ends the frame or begin_glyph_cache_frame starts the next one. Tests
// therefore read the sprites before the eviction and the uploads after it. The last test leaves
// the cache aside and checks the conversion of encoded text alone.
constexpr uint16_t kGlyphClut = 0x7FD3;

// Codes the font has a glyph for, from the first kanji on.
std::vector<uint32_t> kanji(size_t count) {
    // The codes come back ascending and distinct, so n of them need n cells. The loop ends only
    // once count glyphs are found, so count must not exceed what the font holds from here on.
    std::vector<uint32_t> codes;
    for (uint32_t code = 0x889F; codes.size() < count; ++code) {
        if (kesh_native_card_krom(code) != -1) {
            codes.push_back(code);
        }
    }
    return codes;
}

// sprites() fills this from a linked packet: the position comes from the packet itself, the code
// from the cache cell that its texture coordinates point at.
struct Sprite {
    int x, y;
    uint32_t code;  // of the cell the sprite shows
};

// Video memory as the uploads leave it, and the uploads' rectangles.
std::vector<uint16_t> s_vram(1024 * 512);
// Grows with each hook call until uploads() takes the list and leaves it empty, so a test sees
// just what came since it last asked.
std::vector<std::string> s_uploads;

// The width counts 16-bit words, so a row is 2 * w bytes. Source rows are packed without gaps,
// while rows in video memory lie 1024 words apart. The rectangle has to fit within 1024 by 512.
void uploaded(int x, int y, int w, int h, const void *pixels) {
    s_uploads.push_back("LoadImage " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                        std::to_string(h));
    for (int row = 0; row < h; ++row) {
        std::memcpy(&s_vram[static_cast<size_t>(1024 * (y + row) + x)], static_cast<const uint16_t *>(pixels) + w * row,
                    2 * static_cast<size_t>(w));
    }
}

class GlyphCache : public CardSaveTest {
protected:
    void SetUp() override {
        CardSaveTest::SetUp();
        ResetGraph(0);
        // The earlier hooks are kept so that TearDown can put them back; otherwise later tests
        // would still call uploaded.
        previous_hooks_ = kesh_native_psrt_set_gpu_hooks({uploaded, nullptr, nullptr});
        ClearOTagR(&ot_, 1);
        reset_glyph_cache();
        begin_glyph_cache_frame();
        // Cleared after the frame has begun, because beginning a frame can itself upload cells
        // that were still pending.
        s_uploads.clear();
        // Every texel starts as 15, which is neither 0 nor an ink the tests expect (8 or 2), so a
        // cell that was never uploaded counts as wrong throughout.
        std::fill(s_vram.begin(), s_vram.end(), 0xFFFF);
    }
    void TearDown() override {
        kesh_native_psrt_set_gpu_hooks(previous_hooks_);
        CardSaveTest::TearDown();
    }

    // The cell's texels in video memory against the glyph's pixels: the ink where the glyph is set, 0 elsewhere.
    static void expect_cell_holds(size_t cell, uint32_t code, int ink) {
        const auto *glyph = reinterpret_cast<const uint8_t *>(kesh_native_card_krom(code));
        // A cell is 16 texels of 4 bits, hence 4 words wide, and takes 16 lines, with 16 cells to
        // a row. Cell 17 lies at x 324, y 16.
        const size_t x = 320 + 4 * (cell % 16);
        const size_t y = 16 * (cell / 16);
        int wrong = 0;
        for (size_t row = 0; row < 15; ++row) {
            for (size_t texel = 0; texel < 16; ++texel) {
                // Glyph rows are two bytes with the leftmost pixel in the highest bit, while a
                // video memory word keeps its leftmost texel in the lowest four bits. Texel 5 is
                // bit 2 of the row's first byte, and bits 4 to 7 of the row's second word.
                const bool set = (glyph[2 * row + texel / 8] >> (7 - texel % 8) & 1) != 0;
                const uint16_t word = s_vram[1024 * (y + row) + x + texel / 4];
                wrong += (word >> (4 * (texel % 4)) & 0xF) != (set ? ink : 0) ? 1 : 0;
            }
        }
        EXPECT_EQ(0, wrong) << "cell " << cell;
    }

    // primitives_ is never resized, so this address holds for the whole test and returned cursors
    // can be compared with it.
    uint8_t *start() { return reinterpret_cast<uint8_t *>(primitives_.data()); }

    // The primitives linked into the entry, in drawing order (the last linked is drawn first).
    std::vector<const P_TAG *> chain() const {
        std::vector<const P_TAG *> packets;
        for (const void *p = NextPrim(&ot_); !IsEndPrim(p); p = NextPrim(p)) {
            packets.push_back(static_cast<const P_TAG *>(p));
        }
        return packets;
    }

    // The sprites in the order they were linked, with what they show.
    std::vector<Sprite> sprites() const {
        std::vector<Sprite> seen;
        for (const P_TAG *p : chain()) {
            // Passes over packets that are not 16 by 16 sprites, such as the page command that
            // draw_cached_text links.
            if (p->code != 0x7C) {
                continue;
            }
            const auto *s = reinterpret_cast<const SPRT_16 *>(p);
            EXPECT_EQ(kGlyphClut, s->clut);
            EXPECT_TRUE(s->r0 == 128 && s->g0 == 128 && s->b0 == 128);
            // v0 is 16 times the cell's row and u0 16 times its column, so v0 already counts the
            // cells of the rows above: u0 = 16 and v0 = 16 give cell 17.
            const size_t cell = s->v0 + s->u0 / 16u;
            // The code is read from the cache now, not when the sprite was linked, so this has to
            // run before an eviction frees the cell.
            seen.push_back({s->x0, s->y0, g_carda_glyph_cache[cell].code()});
        }
        std::reverse(seen.begin(), seen.end());
        return seen;
    }

    std::vector<uint32_t> drawn_codes() const {
        std::vector<uint32_t> codes;
        for (const Sprite &s : sprites()) {
            codes.push_back(s.code);
        }
        return codes;
    }

    static std::vector<std::string> uploads() { return std::exchange(s_uploads, {}); }

    // Returns the address for the next packet, which equals cursor when nothing was drawn.
    uint8_t *draw(uint8_t *cursor, uint32_t code, int32_t palette = 0) {
        return render_cached_glyph(cursor, &ot_, code, palette);
    }

    OT_TYPE ot_{};
    // 32,768 bytes of packet space; the 64-bit elements keep the packets aligned.
    std::vector<uint64_t> primitives_ = std::vector<uint64_t>(4096);
    KeshGpuHooks previous_hooks_{};
};

TEST_F(GlyphCache, ACharacterDrawnTwiceInAFrameTakesOneCellAndOneUpload) {
    const std::vector<uint32_t> codes = kanji(3);
    g_carda_glyph_cursor_x = g_carda_glyph_line_start_x = 100;
    g_carda_glyph_cursor_y = 50;
    uint8_t *cursor = draw(start(), codes[0], 3);
    cursor = draw(cursor, codes[1], 3);
    cursor = draw(cursor, codes[0], 3);
    EXPECT_EQ(start() + 3 * sizeof(SPRT_16), cursor);
    EXPECT_EQ(codes[0] | GlyphCacheEntry::kDrawnBit, g_carda_glyph_cache[0].raw);
    EXPECT_EQ(codes[1] | GlyphCacheEntry::kDrawnBit, g_carda_glyph_cache[1].raw);
    EXPECT_TRUE(g_carda_glyph_cache[2].is_free());
    // Two blocks for three sprites: the repeated character finds its cell and is not rasterised
    // again.
    EXPECT_EQ(g_carda_glyph_raster_buffer + 2 * kGlyphRasterBlockBytes, g_carda_glyph_raster_cursor);
    const std::vector<Sprite> shown = sprites();
    ASSERT_EQ(3u, shown.size());
    EXPECT_TRUE(shown[0].x == 100 && shown[1].x == 116 && shown[2].x == 132 && shown[2].y == 50);
    EXPECT_EQ((std::vector<uint32_t>{codes[0], codes[1], codes[0]}), drawn_codes());

    // The new cells go up together when the frame's drawing ends: palette 3 inks with colour 8.
    EXPECT_TRUE(uploads().empty());
    evict_unused_glyphs();
    // Neighbouring cells share one rectangle, here two cells of 4 words. It is 15 lines high
    // because a glyph has 15 rows, so the cell's last line is never sent.
    EXPECT_EQ((std::vector<std::string>{"LoadImage 320 0 8 15"}), uploads());
    expect_cell_holds(0, codes[0], 8);
    expect_cell_holds(1, codes[1], 8);
    // The position rests on the last cell uploaded, cell 1 at word offset 4, and not on the one
    // after it.
    EXPECT_EQ(4, g_carda_glyph_upload_x);
    EXPECT_EQ(0, g_carda_glyph_upload_y);

    // A frame whose drawing does not end with the eviction has its cells uploaded when the next one begins.
    draw(start(), codes[2], 0);
    begin_glyph_cache_frame();
    EXPECT_EQ((std::vector<std::string>{"LoadImage 328 0 4 15"}), uploads());
    expect_cell_holds(2, codes[2], 2);
}

TEST_F(GlyphCache, ACharacterNotDrawnInAFrameLosesItsCellAtTheFramesEnd) {
    const std::vector<uint32_t> codes = kanji(2);
    draw(start(), codes[0]);
    evict_unused_glyphs();
    EXPECT_EQ((std::vector<std::string>{"LoadImage 320 0 4 15"}), uploads());

    begin_glyph_cache_frame();
    draw(start(), codes[0]);
    evict_unused_glyphs();
    EXPECT_TRUE(uploads().empty());

    begin_glyph_cache_frame();
    draw(start(), codes[1]);
    // The character still holds cell 0 while this frame is drawn, which is why codes[1] goes to
    // cell 1. Without its drawn bit the cell is freed at the frame's end.
    EXPECT_EQ(codes[0], g_carda_glyph_cache[0].raw);  // kept, not drawn
    evict_unused_glyphs();
    EXPECT_TRUE(g_carda_glyph_cache[0].is_free());
    EXPECT_EQ((std::vector<std::string>{"LoadImage 324 0 4 15"}), uploads());

    begin_glyph_cache_frame();
    draw(start(), codes[0]);
    evict_unused_glyphs();
    // Cell 0 was free again and is reused, but its pixels have to be sent a second time.
    EXPECT_EQ((std::vector<std::string>{"LoadImage 320 0 4 15"}), uploads());
    // Just one block is in use after several frames, so the raster buffer starts over between
    // frames instead of filling up.
    EXPECT_EQ(g_carda_glyph_raster_buffer + kGlyphRasterBlockBytes, g_carda_glyph_raster_cursor);
}

TEST_F(GlyphCache, WithEveryCellInUseANewCharacterDrawsNothing) {
    // One more than the 256 cells, so the last code finds no room.
    const std::vector<uint32_t> codes = kanji(257);
    uint8_t *cursor = start();
    for (size_t i = 0; i < 256; ++i) {
        cursor = draw(cursor, codes[i]);
    }
    // The buffer holds exactly one block for each cell, so both run out together.
    EXPECT_EQ(g_carda_glyph_raster_buffer + kGlyphRasterBytes, g_carda_glyph_raster_cursor);
    const int32_t x = g_carda_glyph_cursor_x;
    EXPECT_EQ(cursor, draw(cursor, codes[256]));
    EXPECT_EQ(x, g_carda_glyph_cursor_x);
    // A character that already has a cell still draws when the cache is full, since it needs
    // neither a new cell nor raster space.
    EXPECT_EQ(cursor + sizeof(SPRT_16), draw(cursor, codes[255]));
    // A character the font lacks draws nothing either.
    EXPECT_EQ(cursor, draw(cursor, 0x8540));
    // One upload a row of cells.
    evict_unused_glyphs();
    std::vector<std::string> rows;
    for (int row = 0; row < 16; ++row) {
        rows.push_back("LoadImage 320 " + std::to_string(16 * row) + " 64 15");
    }
    EXPECT_EQ(rows, uploads());
    // Samples the first and last cells and two between them; cell 17 is the second cell of the
    // second row, so a mix-up of rows and columns would show.
    for (size_t cell : {0u, 17u, 130u, 255u}) {
        expect_cell_holds(cell, codes[cell], 2);
    }
    // Cell 255 is column 15 of row 15: 4 * 15 = 60 and 16 * 15 = 240.
    EXPECT_EQ(60, g_carda_glyph_upload_x);
    EXPECT_EQ(240, g_carda_glyph_upload_y);
}

TEST_F(GlyphCache, ARasterCursorOffTheBufferDrawsNothing) {
    // No buffer at all, a place inside the buffer but off a block boundary, and the end, where no
    // block is left.
    for (uint8_t *misplaced : {static_cast<uint8_t *>(nullptr), g_carda_glyph_raster_buffer + 1,
                               g_carda_glyph_raster_buffer + kGlyphRasterBytes}) {
        g_carda_glyph_raster_cursor = misplaced;
        EXPECT_EQ(start(), draw(start(), kanji(1)[0]));
        // A refused draw must not claim the cell, or the character would later count as cached
        // without any pixels.
        EXPECT_TRUE(g_carda_glyph_cache[0].is_free());
    }
    evict_unused_glyphs();
    EXPECT_TRUE(uploads().empty());
}

TEST_F(GlyphCache, TheCursorGoesToTheLineStartAfterACharacterAt608) {
    const std::vector<uint32_t> codes = kanji(4);
    const uint8_t text[] = {static_cast<uint8_t>(codes[0] >> 8), static_cast<uint8_t>(codes[0]),
                            static_cast<uint8_t>(codes[1] >> 8), static_cast<uint8_t>(codes[1]),
                            ' ',
                            static_cast<uint8_t>(codes[2] >> 8), static_cast<uint8_t>(codes[2]),
                            static_cast<uint8_t>(codes[3] >> 8), static_cast<uint8_t>(codes[3]), 0};
    // The space draws no sprite but moves the cursor from 592 to 608. The third character is drawn
    // at 608, and only then does the cursor return to 560, 16 lines down.
    draw_cached_text(start(), &ot_, text, 560, 20, 0, GLYPH_ALIGN_LEFT);
    const std::vector<Sprite> shown = sprites();
    ASSERT_EQ(4u, shown.size());
    const std::pair<int, int> places[] = {{560, 20}, {576, 20}, {608, 20}, {560, 36}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(places[i], std::make_pair(shown[i].x, shown[i].y)) << i;
    }
}

TEST_F(GlyphCache, TextsPlaceTheirCharactersByAlignmentAndDrawSingleBytesFullWidth) {
    // 'A', 'a', '!' (no glyph: counted, not drawn), 'z', '0'.
    const uint8_t text[] = {'A', 'a', '!', 'z', '0', 0};
    // The width counts all five characters, '!' included: 5 * 16 = 80, so right alignment starts
    // 80 to the left and centring 40. An unknown alignment such as 7 acts as left.
    for (const auto &[alignment, first_x] : {std::pair<int32_t, int>{GLYPH_ALIGN_LEFT, 200}, {GLYPH_ALIGN_RIGHT, 200 - 80},
                                             {GLYPH_ALIGN_CENTRE, 200 - 40}, {7, 200}}) {
        SCOPED_TRACE(alignment);
        ClearOTagR(&ot_, 1);
        uint8_t *end = draw_cached_text(start(), &ot_, text, 200, 0, 1, alignment);
        EXPECT_EQ(start() + 4 * sizeof(SPRT_16) + sizeof(DR_TPAGE), end);
        EXPECT_EQ((std::vector<uint32_t>{0x8260, 0x8281, 0x829A, 0x824F}), drawn_codes());
        EXPECT_EQ(first_x, sprites().front().x);
        // The page command is linked last, so it is drawn first.
        const auto *page = reinterpret_cast<const DR_TPAGE *>(chain().front());
        // The low bits select texture page 5, whose left edge is 5 * 64 = 320, the x where the
        // cells begin.
        EXPECT_EQ(0xE1000005u, static_cast<uint32_t>(page->code[0]));
    }
    // A lead byte whose second byte ends the text.
    ClearOTagR(&ot_, 1);
    const uint8_t cut[] = {'A', 0x88, 0};
    draw_cached_text(start(), &ot_, cut, 0, 0, 0, GLYPH_ALIGN_LEFT);
    EXPECT_EQ((std::vector<uint32_t>{0x8260}), drawn_codes());
}

TEST_F(GlyphCache, NumbersComeFromTheScreensDigitTables) {
    constexpr uint32_t kDash = 0x815B;
    constexpr uint32_t kZero = 0x824F;
    constexpr uint32_t kTen = 0x8260;     // the table's entry 10
    constexpr uint32_t kEleven = 0x8261;  // and 11
    struct Case {
        int32_t value;
        std::vector<uint32_t> codes;
    };
    // Five digits at most, without leading zeros. The ten-thousands digit may run past 9 into the
    // table's letters: 100,000 is entry 10 followed by four zeros. Larger magnitudes stop at
    // 119,999, and so does INT_MIN, whose magnitude does not fit in an int32_t.
    const Case cases[] = {
        {-5, {kDash, kZero + 5}},
        {0, {kZero}},
        {10'203, {kZero + 1, kZero, kZero + 2, kZero, kZero + 3}},
        {100'000, {kTen, kZero, kZero, kZero, kZero}},
        {119'999, {kEleven, kZero + 9, kZero + 9, kZero + 9, kZero + 9}},
        {120'000, {kEleven, kZero + 9, kZero + 9, kZero + 9, kZero + 9}},
        {INT_MIN, {kDash, kEleven, kZero + 9, kZero + 9, kZero + 9, kZero + 9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        ClearOTagR(&ot_, 1);
        draw_signed_decimal(start(), &ot_, c.value, 0, 0, 0, GLYPH_ALIGN_LEFT);
        EXPECT_EQ(c.codes, drawn_codes());
    }
    // Only the low byte counts, so 0x1FF shows as FF, and both digits are always drawn, even for
    // 0.
    for (const auto &[value, codes] : {std::pair<int32_t, std::vector<uint32_t>>{0xA5, {kTen, kZero + 5}},
                                       {0x1FF, {kTen + 5, kTen + 5}}, {0, {kZero, kZero}}}) {
        ClearOTagR(&ot_, 1);
        draw_hex_byte(start(), &ot_, value, 0, 0, GLYPH_ALIGN_RIGHT);
        EXPECT_EQ(codes, drawn_codes()) << value;
        // Two characters of 16 aligned right at x 0 begin at -32.
        EXPECT_EQ(-32, sprites().front().x) << value;
    }
}

TEST(GlyphText, EncodedTextBecomesShiftJisThroughTheCharts) {
    // This test has no fixture, so it installs the tables itself before it uses the charts.
    card_save_test::install_card_tables();
    carda_enter_card_library();
    const auto chart = [](std::initializer_list<uint8_t> bytes) {
        Bytes out;
        for (uint8_t b : bytes) {
            const Bytes one = kesh::test::shift_jis({kesh::test::card_chart_code(b)});
            out.insert(out.end(), one.begin(), one.end());
        }
        return out;
    };
    const auto join = [](Bytes a, const Bytes &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Bytes space = chart({' '});
    const Bytes page = kesh::test::shift_jis({kesh::test::card_chart_page_code(31, 0xFF)});
    struct Case {
        const char *name;
        Bytes source;
        // Size of the output in bytes, terminator included.
        size_t room;
        Bytes expected;
    };
    // A character takes two bytes and the terminator one. With room for 6, 'A' and 'B' fill 4 and
    // 'C' would leave no byte for the end, so it is dropped; with room for 2 not even one
    // character fits. Code 16 shows as a space and swallows the 'A' after it. A page byte with
    // nothing behind it yields nothing.
    const Case cases[] = {
        {"letters and signs", {'H', 'i', '-', 0xFF, 0}, 64, chart({'H', 'i', '-', 0xFF})},
        {"a page character", {'A', 31, 0xFF, 0}, 64, join(chart({'A'}), page)},
        {"bytes below 0x21 as the chart's first character", {1, ' ', 0}, 64, join(space, space)},
        {"a code's operand is no character", {16, 'A', 'B', 0}, 64, join(space, chart({'B'}))},
        {"the room's last byte is the terminator's", {'A', 'B', 'C', 0}, 6, chart({'A', 'B'})},
        {"no room for a character", {'A', 0}, 2, {}},
        {"a page byte at the source's end", {'A', 25}, 64, chart({'A'})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is not zero, so the zero at out[written] must come from the call itself.
        Bytes out(c.room, 0xEE);
        const size_t written = expand_text_glyph_codes(out.data(), out.size(), c.source.data(), c.source.size());
        EXPECT_EQ(c.expected.size(), written);
        EXPECT_EQ(c.expected, Bytes(out.begin(), out.begin() + static_cast<ptrdiff_t>(written)));
        EXPECT_EQ(0, out[written]);
    }
}

}  // namespace
