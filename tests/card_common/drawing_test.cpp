// The list screen drawn with the field's own text routine, font and portrait colours: its slot labels, state
// texts and entry rows become sprites of the field font at their places, and the heroes' and golems' portraits
// take the colour tables the field keeps for them.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/field/ui/party_resources.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/field_text/text_fixture.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/faulty_card.h"
#include "tests/support/temp_dir.h"
#include "tests/support/recording_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace kesh::test {
namespace {

// Joins the field's text fixture with a card root and a list screen. The base is set up first and
// taken down last, so the text resources are there for as long as the screen is.
class CardDrawing : public TextWindowsTest {
protected:
    void SetUp() override {
        TextWindowsTest::SetUp();
        kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
        ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
        cards_.slot(0);
        FaultyCard::get().reset();
        CardHdHooks::get().reset();
        list_ = std::make_unique<CardListScreen>(0);
        list_->enter();
        half_ = std::make_unique<FieldRenderHalf>();
        clear();
    }
    void TearDown() override {
        // The screen goes before the card handles are closed and the root is removed.
        list_.reset();
        for (int handle = 1; handle <= 8; ++handle) {
            kesh_native_card_close(handle);
            kesh_native_card_close_event(handle);
        }
        kesh_native_card_set_root(nullptr);
        kesh_native_user_folder_reset_for_test(nullptr);
        TextWindowsTest::TearDown();
    }
    // Empties the picture between draws. The table and the cursor must be reset together: a table
    // still linked to old packets would lead the counters below into memory that new packets
    // overwrite.
    void clear() {
        ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
        half_->primitive_cursor = half_->primitive_arena;
        field_text_reset_scratch();
    }
    OT_TYPE *ot() { return &half_->ordering_table[0]; }
    // The field font's sprites that start at (x, y): they take their texels from the text texture's rows.
    int sprites_at(int32_t x, int32_t y) const {
        int found = 0;
        for (const OT_TYPE &entry : half_->ordering_table) {
            // Follows the links from packet to packet. The packet whose link is PSRT_PACKET_END
            // ends the walk and is not examined itself.
            for (uint64_t p = entry.tag; reinterpret_cast<const P_TAG *>(p)->addr != PSRT_PACKET_END;
                 p = reinterpret_cast<const P_TAG *>(p)->addr) {
                const auto *s = reinterpret_cast<const SPRT *>(p);
                // The mask drops the two lowest bits of the command, which only choose blending
                // and texture shading, so 0x64 and 0x66 both count as a textured sprite of free
                // size. Rows from 128 on are the text texture's, which leaves out other sprites.
                if ((s->code & 0xFC) == 0x64 && s->x0 == x && s->y0 == y && s->w > 0 && s->v0 >= 128) {
                    ++found;
                }
            }
        }
        return found;
    }
    // Applies the test of sprites_at() without the position, for texts whose place does not
    // matter.
    int font_sprites() const {
        int found = 0;
        for (const OT_TYPE &entry : half_->ordering_table) {
            for (uint64_t p = entry.tag; reinterpret_cast<const P_TAG *>(p)->addr != PSRT_PACKET_END;
                 p = reinterpret_cast<const P_TAG *>(p)->addr) {
                const auto *s = reinterpret_cast<const SPRT *>(p);
                found += (s->code & 0xFC) == 0x64 && s->w > 0 && s->v0 >= 128;
            }
        }
        return found;
    }
    CardScreen &screen() { return list_->screen; }

    TempDir dir_;
    ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    CardRoot cards_{dir_ / "cards"};
    CardSaves saves_{cards_};
    std::unique_ptr<CardListScreen> list_;
    std::unique_ptr<FieldRenderHalf> half_;
};

TEST_F(CardDrawing, TheSlotLabelsAndStateTextsAreSpritesOfTheFieldFont) {
    // Each call returns the cursor behind its packets. Without storing it, the second label would
    // be written over the first.
    half_->primitive_cursor = card_menu_draw_card_slot0_label(ot(), half_->primitive_cursor, 0, 0);
    half_->primitive_cursor = card_menu_draw_card_slot1_label(ot(), half_->primitive_cursor, 0, 0);
    EXPECT_GE(font_sprites(), 2) << "both slots' labels";

    // The state is set by hand, without a scan. Clearing before every draw makes sure the sprites
    // counted come from this state's text; the returned cursor can be dropped because the next
    // clear() rewinds it.
    for (const int32_t state : {CARD_ENTRIES_NONE, CARD_ENTRIES_FULL, CARD_ENTRIES_NO_CARD, CARD_ENTRIES_SCAN}) {
        SCOPED_TRACE(state);
        clear();
        screen().entry_state = state;
        card_menu_draw_entry_list(ot(), half_->primitive_cursor, 0, 0);
        EXPECT_GE(font_sprites(), 1);
    }
    clear();
    // The hidden state must draw no text at all, so here the count is exactly zero.
    screen().entry_state = CARD_ENTRIES_HIDDEN;
    card_menu_draw_entry_list(ot(), half_->primitive_cursor, 0, 0);
    EXPECT_EQ(0, font_sprites());
}

TEST_F(CardDrawing, TheEntryRowsShowTheirNamesAndNumbers) {
    for (uint32_t serial = 1; serial <= 3; ++serial) {
        saves_.own(0, serial, static_cast<int>(serial));
    }
    ASSERT_EQ(1, card_menu_begin_entry_scan(0));
    while (card_scan_next_entry(0) != 0) {
    }
    // The places below assume three rows, so a scan that found fewer stops the test here.
    ASSERT_EQ(3, screen().entry_state);
    card_menu_draw_entry_list(ot(), half_->primitive_cursor, 0, 0);
    // Rows are 14 lines apart and their text starts one line down: row 0 at y 1, row 1 at 15 and
    // row 2 at 29. The label starts at x 1 and the file's text at x 112.
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_GE(sprites_at(1, row * 14 + 1), 1) << "the row's label";
        EXPECT_GE(sprites_at(112, row * 14 + 1), 1) << "the file's text";
    }
    // The mark is looked for at y 1, which is row 0, where the oldest of the three saves is
    // listed.
    EXPECT_GE(sprites_at(204, 1), 1) << "the oldest save's mark";
}

// The 16 colours of a 32-byte table.
std::vector<uint16_t> colours_of(const uint8_t *table) {
    std::vector<uint16_t> colours(16);
    // Copying the bytes avoids reading 16-bit values through a pointer that may not be aligned for
    // them.
    std::memcpy(colours.data(), table, 32);
    return colours;
}

TEST_F(CardDrawing, PortraitsTakeTheHeroesAndGolemsColours) {
    // The two fills make the tables tell themselves apart. With 32-byte tables hero 0 starts at
    // 0x21 and hero 1 at 0x41. The golems' bytes run from 0x80 to 0xEF and repeat every 112, so
    // table 5, at byte 160, starts at 0x80 + 48 = 0xB0.
    for (size_t i = 0; i < sizeof g_field_portrait_palettes; ++i) {
        g_field_portrait_palettes[i] = static_cast<uint8_t>(0x21 + i);
    }
    for (size_t i = 0; i < sizeof g_field_golem_portrait_palettes; ++i) {
        g_field_golem_portrait_palettes[i] = static_cast<uint8_t>(0x80 + i % 0x70);
    }
    Bytes block = card_portrait_block(kCardFirstGolemIcon + 1);
    list_->parameters.portraits = block;
    // Selects the golem's colours: the last case expects the golem table of this number.
    screen().icon_palette = 5;
    // The block begins with 4-byte entries, one per icon, whose low three bytes are the offset of
    // the icon's image, low byte first. Entry 2 is at bytes 8 to 10; 0x40, 0x01, 0x00 there would
    // mean offset 320. The image starts with its own colours, and the pointer is valid only while
    // block is left as it is.
    const uint8_t *image = block.data() + (block[4 * 2] | block[4 * 2 + 1] << 8 | block[4 * 2 + 2] << 16);
    // The row decides between the tables: heroes in row 1 take the field's, while icon 2 in row 0
    // takes the colours stored with its image. The index sets where the palette is loaded.
    struct Case {
        const char *what;
        int32_t icon, index, row;
        const uint8_t *colours;
    } cases[] = {
        {"hero 0 in the party row", 0, 0, 1, g_field_portrait_palettes},
        {"hero 1 in the party row", 1, 1, 1, g_field_portrait_palettes + kFieldPaletteBytes},
        {"a member's own colours", 2, 2, 0, image},
        {"a golem", kCardFirstGolemIcon, 0, 0, g_field_golem_portrait_palettes + 5 * kFieldPaletteBytes},
    };
    RecordingRenderer renderer;
    renderer.keep_loads(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        // Hero 0 and the golem both load their palettes at x 0, so a load kept from an earlier
        // case could be mistaken for this one's.
        renderer.clear();
        uint8_t *end = card_menu_draw_icon_highlight(half_->primitive_cursor, ot(), 10, 20, 48, c.icon, c.index, c.row);
        ASSERT_NE(end, half_->primitive_cursor);
        // Waits for the queued drawing to finish, so the palette load has been recorded before the
        // list is searched.
        DrawSync(0);
        // The portrait's palette row as loaded into video memory: the member's colours, not black.
        std::vector<uint16_t> drawn;
        for (const RecordingRenderer::Load &load : renderer.loads()) {
            // A palette is 16 pixels wide and one line high, so index 1 is expected at x 16 and
            // index 2 at x 32. If several loads match, the last one counts; if none does, drawn
            // stays empty and the comparison with 16 colours fails.
            if (load.rect.x == c.index * 16 && load.rect.y == 498 && load.rect.w == 16 && load.rect.h == 1) {
                drawn = load.words;
            }
        }
        EXPECT_EQ(colours_of(c.colours), drawn);
        EXPECT_NE(std::vector<uint16_t>(16), drawn);
    }
}

}  // namespace
}  // namespace kesh::test

// The resident program's controller reset, which the card events call: the tests have no controllers.
void reset_controller_vsync_state() {}
