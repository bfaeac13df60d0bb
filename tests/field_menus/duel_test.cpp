// The duel panels: sliding in, holding, sliding out and closing, the result that waits for a party reload,
// who wins and whose duels are counted, and what each frame draws.
#include "tests/field_menus/menu_fixture.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "psrt/gpu.h"
#include "tests/field_menus/menu_fakes.h"

#include <cstring>

namespace menu_test {
namespace {

using kesh::test::FieldCall;

// The quads drawn into ordering-table entry 0 (texture-mapped quads, opaque or semi-transparent).
int quads(const FieldRenderHalf &half) {
    int count = 0;
    // Follows the primitive links from ordering-table entry 0 to the end mark, so primitives
    // linked at other entries before the walk starts are not looked for.
    for (const void *p = NextPrim(&half.ordering_table[0]); !IsEndPrim(p); p = NextPrim(p)) {
        const uint8_t code = static_cast<const uint8_t *>(p)[19] & 0xFE;
        count += code == 0x2C ? 1 : 0;
    }
    return count;
}

// Adds two named players to the menus' fixture and gives the hero a record of 3 wins and 1 loss.
// Unequal, nonzero numbers make it visible which counter a result changed: a win gives 4 and 1, a
// loss 3 and 2.
class DuelTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // Only the letters are copied, without a terminator; the bytes after them stay as the base
        // SetUp left them.
        std::memcpy(saved().characters[0].name, "Hero", 4);
        std::memcpy(saved().characters[1].name, "Rival", 5);
        saved().characters[0].duel_wins = 3;
        saved().characters[0].duel_losses = 1;
        g_field_fade_restore_color = {256, 256, 256};
    }
};

TEST_F(DuelTest, AnIntroSlidesInInNineFramesHoldsNinetyAndSlidesOutInSeven) {
    field_begin_duel_intro();
    EXPECT_EQ(FIELD_MODAL_DUEL_INTRO, g_field_modal_state);
    EXPECT_EQ((std::vector<FieldCall>{{"field_upload_player_icons", {}}}), field().named("field_upload_player_icons"));
    EXPECT_EQ(192, g_field_fade_target.red);
    EXPECT_EQ(8, g_field_fade_target.steps_remaining);
    std::vector<int32_t> offsets;
    int frames_to_hold = 0;
    // The phase is read again after each frame, so the frame that reaches offset 0 still belongs
    // to the slide and is counted as the ninth.
    while (g_field_duel_panel_phase == FIELD_DUEL_SLIDE_IN) {
        frame();
        offsets.push_back(g_field_duel_panel_offset);
        ++frames_to_hold;
    }
    // Each offset is half the one before, rounded down: 125 gives 62 and 31 gives 15, until 1
    // gives 0 and the slide ends.
    EXPECT_EQ((std::vector<int32_t>{250, 125, 62, 31, 15, 7, 3, 1, 0}), offsets);
    EXPECT_EQ(9, frames_to_hold);
    int held = 0;
    while (g_field_duel_panel_phase == FIELD_DUEL_HOLD) {
        frame();
        ++held;
    }
    EXPECT_EQ(90, held);
    // The hold ends with the offset at -1 rather than 0, which gives the slide out a value to grow
    // from. Seven doublings of -1 lead to -128, the offset checked below.
    EXPECT_EQ(-1, g_field_duel_panel_offset);
    int sliding = 0;
    while (g_field_duel_panel_phase == FIELD_DUEL_SLIDE_OUT) {
        frame();
        ++sliding;
    }
    EXPECT_EQ(7, sliding);
    EXPECT_EQ(-128, g_field_duel_panel_offset);
    EXPECT_EQ(0, quads(half())) << "a finished panel draws nothing";
    // Reaching the finished phase does not close the screen. The modal state is still set here and
    // is given up one frame later.
    EXPECT_EQ(FIELD_MODAL_DUEL_INTRO, g_field_modal_state);
    frame();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ((std::vector<FieldCall>{{"field_play_sound", {293, 128}}, {"field_play_sound", {295, 128}}}),
              field().named("field_play_sound"));
    EXPECT_EQ((std::vector<FieldCall>{{"field_play_set_sfx", {0, 128, 0, 3}}}), field().named("field_play_set_sfx"));
    EXPECT_EQ(1u, field().named("field_reset_input_repeat").size());
    EXPECT_EQ(5, g_field_fade_target.steps_remaining);
}

TEST_F(DuelTest, AFinishedResultWaitsForThePartysReload) {
    field_begin_duel_result();
    // Jumps straight to the last phase, so the frames below test only the wait and not the
    // animation.
    g_field_duel_panel_phase = FIELD_DUEL_FINISHED;
    g_answers.reload_reading = 1;
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_EQ(FIELD_MODAL_DUEL_RESULT, g_field_modal_state);
    }
    EXPECT_TRUE(field().named("field_close_battle_results").empty());
    g_answers.reload_reading = 0;
    frame();
    EXPECT_EQ(FIELD_MODAL_NONE, g_field_modal_state);
    EXPECT_EQ(1u, field().named("field_close_battle_results").size());
    // The result closes through field_close_battle_results and leaves out the sound that the intro
    // plays when it closes.
    EXPECT_TRUE(field().named("field_play_set_sfx").empty());
}

// The winner is read from the hero's animation: 29 means that the second player won, with or
// without the mirrored bit, and 28 that the hero did. The second player's type decides whether
// that side's counters move: types 0 and 1 are counted, 2 and 0x40 are not, while the hero's
// record changes in every case.
TEST_F(DuelTest, TheResultCountsTheDuelForWhoeverKeepsARecord) {
    struct Case {
        const char *name;
        uint8_t hero_animation;
        uint8_t second_type;
        int32_t winner;
        uint16_t hero_wins, hero_losses, second_wins, second_losses;
    } cases[] = {
        {"the hero wins", 28, 0, 0, 4, 1, 0, 1},
        {"the hero shows animation 29: the second wins", 29, 1, 1, 3, 2, 1, 0},
        {"mirrored, still 29", 29 | FieldActor::kMirroredBit, 0, 1, 3, 2, 1, 0},
        {"a second player without a record", 29, 2, 1, 3, 2, 0, 0},
        {"a guest's bits", 28, 0x40, 0, 4, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same records; without it the wins and losses would add up from
        // case to case.
        SetUp();
        g_field_actors[0].animation = c.hero_animation;
        saved().characters[1].info.actions.type = c.second_type;
        field_begin_duel_result();
        EXPECT_EQ(c.winner, g_field_duel_winner);
        EXPECT_EQ(c.hero_wins, saved().characters[0].duel_wins);
        EXPECT_EQ(c.hero_losses, saved().characters[0].duel_losses);
        EXPECT_EQ(c.second_wins, saved().characters[1].duel_wins);
        EXPECT_EQ(c.second_losses, saved().characters[1].duel_losses);
        EXPECT_EQ((std::vector<FieldCall>{{"field_play_sound", {294, 128}}}), field().named("field_play_sound"));
    }
}

TEST_F(DuelTest, EachFrameDrawsThePlayersWhereThePanelsOffsetPutsThem) {
    field_begin_duel_intro();
    frame();  // offset 250
    // The players come in from opposite sides. At offset 250 the first stands at 50 + 250 = 300
    // and the second at 222 - 250 = -28, so they close in on 50 and 222 as the offset shrinks to
    // 0.
    EXPECT_EQ((std::vector<FieldCall>{{"field_draw_player_icon", {0, 300, 34, 1}},
                                      {"field_draw_player_icon", {1, -28, 134, 0}}}),
              field().named("field_draw_player_icon"));
    const int with_both_records = quads(half());
    // Makes sure that something was drawn at all, as the later comparison for fewer quads needs a
    // count above zero.
    EXPECT_GT(with_both_records, 0);

    SetUp();
    saved().characters[1].info.actions.type = 4;  // a golem keeps no duel record: its stats are not shown
    field_begin_duel_intro();
    frame();
    EXPECT_LT(quads(half()), with_both_records);

    SetUp();
    // Animation 29 makes the second player the winner, so the result draws the icon of player 1
    // and no other.
    g_field_actors[0].animation = 29;
    field_begin_duel_result();
    frame();
    EXPECT_EQ((std::vector<FieldCall>{{"field_draw_player_icon", {1, 300, 84, 1}}}),
              field().named("field_draw_player_icon"));
}

}  // namespace
}  // namespace menu_test
