#pragma once
// The battle results' and the return-to-title prompt's fixture: the text windows' font and disc, the UI
// text table ("U<n>" for entry n), a party of three in the saved game, the unlock names (resource 1503) and
// the game-over overlay on the disc, the sound effects and the game-over entry recorded, and a frame half to
// draw into and read back.

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "tests/field_text/text_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/frame_reader.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace results_test {

// "U<n>", the UI text table's entry n.
std::string ui_text(int entry);
// Resource 1503 with ability a named "A<a>" and technique t named "T<t>" for the numbers below `count`.
kesh::test::Bytes unlock_names(int count);

class ResultsTest : public kesh::test::TextWindowsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes resource 1503 to the disc (an empty vector leaves it out).
    void names_on_disc(const kesh::test::Bytes &resource);
    // Party member k present with character type `type`, holding a weapon of `weapon` type.
    void member(int k, uint32_t type = 0, uint32_t weapon = FIELD_WEAPON_SWORD);
    // One field frame of the dialog screen (or of the prompt) with the pad's events; what it drew.
    std::vector<kesh::test::DrawnPrimitive> results_frame(uint32_t pad = 0);
    std::vector<kesh::test::DrawnPrimitive> prompt_frame(uint32_t pad = 0);
    // Room for primitives drawn outside a frame: the second half of the frame half's area.
    uint8_t *scratch() { return half_->primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes / 2; }
    // What the table whose head is `entry` draws on a whole, unclipped screen (a window before may have left
    // its clipping behind).
    static std::vector<kesh::test::DrawnPrimitive> read_unclipped(OT_TYPE *entry);
    // The sprites of a text as field_draw_text draws them at (x, y) with `flags`.
    std::vector<kesh::test::DrawnPrimitive> text_sprites(const kesh::test::Bytes &text, int32_t colour,
                                                                int32_t x, int32_t y, int32_t flags);
    static kesh::test::Bytes ui(int entry);
    SavedGameLayout &saved() { return *g_field_game_state; }

    std::vector<int> sounds;  // the sound effects played, by number

    // One frame of `update` with the pad's events; what it drew.
    std::vector<kesh::test::DrawnPrimitive> frame_with(void (*update)(FieldRenderHalf *), uint32_t pad);
    FieldRenderHalf *half() { return half_.get(); }

private:
    kesh::test::TempDir disc_;
    std::unique_ptr<FieldRenderHalf> half_;
};

// The primitives of `frame` whose sprites spell `expected` (the same sprites, in order, anywhere in it).
bool shows(const std::vector<kesh::test::DrawnPrimitive> &frame,
           const std::vector<kesh::test::DrawnPrimitive> &expected);

}  // namespace results_test
