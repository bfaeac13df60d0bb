// The name entry's help line, label, grid and name drawn by the field's own text routine: each text the
// screen draws becomes sprites of the field font at its place in the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/gname/gname.h"
#include "psrt/gpu.h"
#include "tests/field_text/text_fixture.h"
#include "tests/support/gname_tables.h"
#include "tests/support/tim.h"

extern int32_t g_pad_input;

namespace kesh::test {
namespace {

class NameEntryDrawing : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        GnamePanelTables t;
        for (char c = 'A'; c <= 'L'; ++c) {
            t.panel.push_back(std::string(1, c));
        }
        t.panel.push_back("a");
        t.panel.push_back("1");
        for (int c = 0; c < 50; ++c) {
            t.panel.push_back("C" + std::to_string(c));
        }
        t.kanji = {"\x19\x01"};
        t.history = {"Golem"};
        for (int r = 0; r < 256; ++r) {
            t.random.push_back("R");
        }
        GnamePanelLayout at{};
        const Bytes block = gname_panel_block(t, kGnameDataBytes, &at);
        ASSERT_EQ(kGnameDataBytes, block.size());
        std::memcpy(g_panel_data_base, block.data(), block.size());
        const uint32_t panel_words[5] = {0, 12, 13, 14, 64};
        std::memcpy(g_panel_char_offsets, panel_words, sizeof panel_words);
        for (uint32_t &e : g_kanji_cat_entries) {
            e = 255;
        }
        std::memset(g_kanji_entry_offsets, 0, sizeof g_kanji_entry_offsets);
        for (size_t i = 0; i < kGnameGlyphs; ++i) {
            g_glyph_table[i] = {static_cast<uint8_t>(i), 0, 8, 8, static_cast<uint32_t>(i)};
        }
        for (size_t i = 0; i < kGnameTabEntries; ++i) {
            g_tab_cursor_pos[i] = {static_cast<uint16_t>((20 + 10 * i) | (12 + i % 3) << TabCursorEntry::kSpriteShift),
                                   30, static_cast<uint8_t>(4 + i)};
        }
        TimImage image;
        image.flags = 1 | TimImage::kHasPalette;
        image.palette = tim_block(0, 0, 256, 1);
        image.pixels = tim_block(0, 0, 8, 4);
        const Bytes tim = tim_bytes(image);
        std::memset(g_name_entry_tim, 0, sizeof g_name_entry_tim);
        std::memcpy(g_name_entry_tim, tim.data(), tim.size());
        std::memset(name_, 0, sizeof name_);
        std::memset(g_initial_name, 0, sizeof g_initial_name);
        std::memcpy(g_initial_name, "Ab", 2);
        g_active_name = name_;
        g_overlay_result = GNAME_RESULT_PENDING;
        render_.frame_parity = 0;
        gname_init();
    }
    // One frame as the screen's loop runs it: the scratch line reset before the texts, their glyphs sent after.
    void tick() {
        ClearOTagR(render_.ot, RenderContext::kOrderingTableEntries);
        render_.prim_cursor = render_.packets_begin();
        g_pad_input = 0;
        field_text_reset_scratch();
        gname_tick(&render_);
        field_text_upload_immediate_cache();
    }
    // The font's sprites that start at (x, y), in any layer: they take their texels from the text texture's
    // rows (v 128 and on), where the screen's own glyphs lie in its picture's.
    int sprites_at(int32_t x, int32_t y) const {
        int found = 0;
        for (const OT_TYPE &entry : render_.ot) {
            for (uint64_t p = entry.tag; reinterpret_cast<const P_TAG *>(p)->addr != PSRT_PACKET_END;
                 p = reinterpret_cast<const P_TAG *>(p)->addr) {
                const auto *s = reinterpret_cast<const SPRT *>(p);
                if ((s->code & 0xFC) == 0x64 && s->x0 == x && s->y0 == y && s->w > 0 && s->v0 >= 128) {
                    ++found;
                }
            }
        }
        return found;
    }

    uint8_t name_[32]{};
    RenderContext render_{};
};

TEST_F(NameEntryDrawing, TheHelpLineLabelGridAndNameAreSpritesOfTheFieldFont) {
    for (int i = 0; i < 41; ++i) {
        tick();
    }
    EXPECT_EQ("Ab", std::string(reinterpret_cast<const char *>(name_)));
    EXPECT_GE(sprites_at(176, 200), 1) << "the help line";
    EXPECT_GE(sprites_at(35, 71), 1) << "the panel's label";
    EXPECT_GE(sprites_at(0, 0), 1) << "the grid's first cell, in the grid's own area";
    EXPECT_GE(sprites_at(16, 8), 1) << "the name in its strip";
}

}  // namespace
}  // namespace kesh::test
