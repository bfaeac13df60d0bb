// The return-to-title prompt, the snapshots a continue restores, the game-over hand-over and the party icons.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/return_to_title.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/mods/switches.h"
#include "tests/field_results/results_fixture.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/sub_screen_fakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace results_test {
namespace {

using kesh::test::DrawnPrimitive;

// GPU command bytes as the drawn primitives carry them. 0x62 is an untextured rectangle with the
// semi-transparency bit set, 0x2C a textured four-point polygon, and 0x2E that polygon with
// semi-transparency added.
constexpr uint8_t kTile = 0x62;
constexpr uint8_t kTexturedQuad = 0x2C;
constexpr uint8_t kShadowQuad = 0x2E;

// Starts from a party with slots 0 and 1 present and slot 2 empty, so one run covers active and
// inactive members. The revive delays of 40 and the locked menu are not the values the prompt
// leaves behind, so a test can see it change them to 0.
class ReturnToTitle : public ResultsTest {
protected:
    void SetUp() override {
        ResultsTest::SetUp();
        for (int k = 0; k < 3; ++k) member(k);
        g_field_player_records[2].head.flags = 0;
        saved().characters[2].name[0] = 0;  // the party's rebuild leaves slot 2 empty
        for (FieldPlayerRecord &p : g_field_player_records) p.revive_delay = 40;
        g_field_menu_locked = 1;
    }
    // Frames until the prompt takes input: the delay, then the windows growing; the last frame drawn.
    std::vector<DrawnPrimitive> until_open() {
        // The first 60 frames use up the delay that the request sets, and seven more grow the
        // windows. A press belongs in the frame after this returns; the first test shows earlier
        // ones being ignored.
        for (int f = 0; f < 60; ++f) prompt_frame();
        std::vector<DrawnPrimitive> last;
        for (int f = 0; f < 7; ++f) last = prompt_frame();
        return last;
    }
    // Draws the choice texts alone into a one-entry ordering table, outside the prompt's frames.
    // With the origin at 0, 0 the expected coordinates are relative to the choices window, whose
    // height of 34 is passed in.
    std::vector<DrawnPrimitive> drawn_choices() {
        OT_TYPE entry{};
        ClearOTagR(&entry, 1);
        field_text_reset_scratch();
        kesh_native_return_choices(&entry, scratch(), 0, 0, 34, nullptr);
        return read_unclipped(&entry);
    }
    // Confirms, then runs the frames of the windows shrinking and the three after them.
    void confirm_and_leave() {
        // The confirming frame is itself the first of the eight shrinking frames, so the outcome
        // falls on the tenth frame after it. The loop runs eleven, one more than needed.
        prompt_frame(PAD_BTN_CROSS);
        for (int f = 0; f < 8 + 3; ++f) prompt_frame();
    }
};

TEST_F(ReturnToTitle, ThePromptWaitsTogglesWithTheDirectionsAndConfirmingTheTitleLeavesTheField) {
    field_request_return_to_title(1);
    EXPECT_EQ(0, g_field_return_to_title_prompt_state) << "only 0 opens it";
    field_request_return_to_title(0);
    EXPECT_EQ(3, g_field_return_to_title_prompt_state);
    EXPECT_EQ(60, g_field_return_to_title_prompt_delay);
    EXPECT_EQ(kFieldReturnChoiceContinue, g_field_return_to_title_choice);
    EXPECT_EQ((std::vector<int>{185}), sounds);
    EXPECT_EQ(0, g_field_player_records[0].revive_delay) << "nobody gets up alone meanwhile";
    const FieldMenuElement &panel = g_field_menu_elements[0], &choices = g_field_menu_elements[1];
    EXPECT_EQ((std::vector<int>{32, 48, 256, 48}),
              (std::vector<int>{panel.x(), panel.y(), panel.width(), panel.height()}));
    EXPECT_EQ((std::vector<int>{80, 128, 160, 34}),
              (std::vector<int>{choices.x(), choices.y(), choices.width(), choices.height()}));

    // Cross is sent through the delay to show that it cannot confirm a prompt that is not drawn
    // yet. The 60th frame, run separately below, brings the tint but still draws nothing.
    for (int f = 0; f < 59; ++f) EXPECT_TRUE(prompt_frame(PAD_BTN_CROSS).empty()) << "frame " << f << " of the delay";
    EXPECT_NE(192, g_field_fade_target.red);
    EXPECT_TRUE(prompt_frame().empty());
    EXPECT_EQ(192, g_field_fade_target.red) << "the tint comes at the delay's end";
    EXPECT_EQ(5, g_field_fade_target.steps_remaining);

    // The first growing frame; with the six below it makes the seven that until_open runs. Down is
    // dropped here, while Right straight after them changes the choice.
    prompt_frame(PAD_BTN_DOWN);
    EXPECT_EQ(kFieldReturnChoiceContinue, g_field_return_to_title_choice) << "the windows still grow";
    std::vector<DrawnPrimitive> open;
    for (int f = 0; f < 6; ++f) open = prompt_frame();
    EXPECT_EQ(2u, kesh::test::with_code(open, kTile).size());
    prompt_frame(PAD_BTN_RIGHT);
    EXPECT_EQ(kFieldReturnChoiceTitle, g_field_return_to_title_choice);
    EXPECT_EQ(125, sounds.back());
    const std::vector<DrawnPrimitive> choice = drawn_choices();
    // x 80 is the middle of the 160-wide choices window, and the two lines stand 16 apart, at y 1
    // and 17.
    EXPECT_TRUE(shows(choice, text_sprites(ui(19), 5, 80, 1, kFieldTextCentred)));
    EXPECT_TRUE(shows(choice, text_sprites(ui(20), 4, 80, 17, kFieldTextCentred)));

    prompt_frame(PAD_BTN_CROSS);
    EXPECT_EQ(126, sounds.back());
    EXPECT_EQ(0, g_field_fade_restore_color.red);
    EXPECT_EQ(0, g_field_fade_target.red);
    EXPECT_EQ(8, g_field_fade_target.steps_remaining);
    EXPECT_EQ(0, g_field_menu_locked);
    // The windows shrink through this frame and seven more; the outcome comes three frames after.
    for (int f = 0; f < 7 + 2; ++f) prompt_frame();
    EXPECT_EQ(0, g_pending_game_state);
    prompt_frame();
    EXPECT_EQ(2, g_pending_game_state);
    // Cleared by hand, so the 2 seen after the next frame can only come from a new request.
    g_pending_game_state = 0;
    prompt_frame();
    EXPECT_EQ(2, g_pending_game_state) << "asked again until the field is left";
}

TEST_F(ReturnToTitle, WithNoContinueOnlyTheTitleIsOfferedAndChosen) {
    // The switch is set before the request because the request itself picks the first choice:
    // Title here, Continue in the test above.
    kesh_native_switch_set_setting(KESH_SWITCH_NO_CONTINUE, 1);
    field_request_return_to_title(0);
    EXPECT_EQ(kFieldReturnChoiceTitle, g_field_return_to_title_choice);
    const std::vector<DrawnPrimitive> choice = drawn_choices();
    // The single line sits at y 9, halfway between the 1 and 17 of the two-line form.
    EXPECT_TRUE(shows(choice, text_sprites(ui(20), 4, 80, 9, kFieldTextCentred)));
    // 0x64 is a textured rectangle of free size, the primitive of the text sprites. Equal counts
    // rule out a second text drawn somewhere else.
    EXPECT_EQ(text_sprites(ui(20), 4, 80, 9, kFieldTextCentred).size(), kesh::test::with_code(choice, 0x64).size());
    until_open();
    g_field_return_to_title_choice = kFieldReturnChoiceContinue;
    prompt_frame(PAD_BTN_UP);
    EXPECT_EQ(kFieldReturnChoiceTitle, g_field_return_to_title_choice);
    confirm_and_leave();
    EXPECT_EQ(2, g_pending_game_state);
}

class Continue : public ReturnToTitle {
protected:
    uint8_t *carried() { return reinterpret_cast<uint8_t *>(&kesh_saved_game_block().carried); }
    std::vector<uint8_t> save_bytes() { return {carried(), carried() + KESH_SAVED_GAME_CARRIED_BYTES}; }
    // Marks the money, an item far down the list and a word after the layout with values taken
    // from fill, for instance money 1002 for 2. A restore that missed one of the three would fail
    // the byte comparison.
    void change_save(uint8_t fill) {
        saved().money = 1000 + fill;
        kesh_saved_game_block().carried.words_after_layout[1] = fill;
        saved().items[99].name[0] = fill;
    }
    // The display word carries the hit points below its top byte. The 0x55 placed there lets a
    // test see that byte survive a restore.
    void hp(int k, uint32_t current) {
        g_field_object_states[k].current_hp.word = current;
        g_field_object_states[k].hp_display.word = 0x55000000 | current;
    }
    // Relies on the request preselecting Continue, so Cross confirms it without a direction first.
    // The no-continue switch must be off.
    void continue_now() {
        field_request_return_to_title(0);
        until_open();
        confirm_and_leave();
    }
};

TEST_F(Continue, FromTheRetrySnapshotTheSaveComesBackByteForByteAndTheSceneEntryIsAskedAgain) {
    change_save(1);
    saved().retry_count = 0;
    saved().location.set_current_land(0x2ABCD);
    hp(0, 30);
    hp(1, 0);
    field_save_retry_snapshot();
    std::vector<uint8_t> taken = save_bytes();
    // From here on the state moves away from the snapshot. The save's changes and the 10 hit
    // points must be undone, while the pending ids must stay as set, because this path asks for
    // the same entry again.
    change_save(2);
    g_field_pending_scene_id = 41;
    g_field_pending_object_id = 3;
    g_field_pending_spawn_id = 0x1234567;
    g_field_pending_music_id = 9;
    g_field_pending_sound_bank_id = 11;
    g_field_pending_secondary_music_id = -1;
    g_field_scene_request_pending = 0;
    hp(0, 10);
    // With this switch on, a retry gives back the remembered 30 hit points. Member 1's remembered
    // 0 is the exception and becomes the full 100.
    kesh_native_switch_set_setting(KESH_SWITCH_CONTINUE_WITHOUT_HEALING, 1);

    continue_now();
    EXPECT_EQ(0, g_pending_game_state);
    EXPECT_EQ(0, g_field_return_to_title_prompt_state);
    EXPECT_EQ(1, saved().retry_count);
    // The restored save already counts the retry, so the count goes back to the snapshot's 0
    // before the bytes are compared.
    saved().retry_count = 0;
    EXPECT_TRUE(save_bytes() == taken) << "the 12,904 bytes, the two words after the layout included";
    EXPECT_EQ(1, g_field_scene_request_pending);
    EXPECT_EQ(41, g_field_pending_scene_id) << "the current scene's entry again";
    EXPECT_EQ(0x1234567, g_field_pending_spawn_id);
    EXPECT_EQ(30u, g_field_object_states[0].current_hp.word) << "the entry's 30 of 100";
    EXPECT_EQ(100u, g_field_object_states[1].current_hp.word) << "a remembered 0 heals";
    EXPECT_EQ(0x55000000u | 30, g_field_object_states[0].hp_display.word) << "the display's top byte stays";
    EXPECT_EQ(255, g_field_object_states[0].technique_gauge);
    EXPECT_EQ(0, g_field_object_states[2].technique_gauge) << "an inactive member's gauge stays";
    EXPECT_EQ(100u, g_field_object_states[2].current_hp.word);
}

TEST_F(Continue, FromTheEntranceTheFirstSnapshotComesBackWithItsSceneAndFullHitPoints) {
    // The mark has to come before the first snapshot, which then also serves as the entrance one.
    // The later snapshot, taken with scene 78, does not replace it.
    field_mark_entrance();
    change_save(1);
    // The entrance path takes the scene, object, spawn, music and sound ids from the restored
    // save, whereas the retry path above keeps the pending ids already set.
    saved().scene_id = 77;
    saved().object_id = 2;
    saved().spawn.set_id(0x1ABCDEF);
    saved().music_id = 5;
    saved().sound_bank_id = 6;
    saved().secondary_music_id = 7;
    saved().location.set_current_land(0x2ABCD);
    hp(0, 30);
    field_save_retry_snapshot();
    std::vector<uint8_t> entrance = save_bytes();
    change_save(2);
    saved().scene_id = 78;
    field_save_retry_snapshot();
    change_save(3);
    g_field_player_records[0].resource_id = 12;
    g_field_player_records[0].portrait_index = 1;
    kesh_native_switch_set_setting(KESH_SWITCH_CONTINUE_FROM_ENTRANCE, 1);
    kesh_native_switch_set_setting(KESH_SWITCH_CONTINUE_WITHOUT_HEALING, 1);

    continue_now();
    saved().retry_count = 0;
    EXPECT_TRUE(save_bytes() == entrance);
    EXPECT_EQ(77, g_field_pending_scene_id);
    EXPECT_EQ(2, g_field_pending_object_id);
    EXPECT_EQ(0x1ABCDEF, g_field_pending_spawn_id);
    EXPECT_EQ(5, g_field_pending_music_id);
    EXPECT_EQ(6, g_field_pending_sound_bank_id);
    EXPECT_EQ(7, g_field_pending_secondary_music_id);
    EXPECT_EQ(0xABCD, g_current_land) << "the location's low 16 bits";
    EXPECT_EQ(0, g_field_player_records[0].resource_id);
    EXPECT_EQ(255, g_field_player_records[0].portrait_index);
    EXPECT_EQ(100u, g_field_object_states[0].current_hp.word) << "full, the switch notwithstanding";
}

// The count is raised after the restore, since the snapshot holds the value from before it: 0
// becomes 1 and 7 becomes 8, while -1 stays -1.
TEST_F(Continue, ARetryCountOfMinusOneIsNotCounted) {
    for (const int32_t before : {-1, 0, 7}) {
        // Repeats the fixture's setup so that a pass does not start from the state the previous
        // continue left.
        SetUp();
        saved().retry_count = before;
        field_save_retry_snapshot();
        continue_now();
        EXPECT_EQ(before == -1 ? -1 : before + 1, saved().retry_count) << before;
    }
}

TEST_F(ReturnToTitle, TheGameOverHandOverWaitsSixtyFramesThenEntersTheScreenWithTheStoredIds) {
    field_begin_gover_transition(5, 6, 7);
    field_begin_gover_transition(8, 9, 10);
    EXPECT_EQ(60, g_field_gover_load_countdown);
    EXPECT_EQ(0, g_field_fade_target.red);
    EXPECT_EQ(60, g_field_fade_target.steps_remaining);
    // 59 updates leave the countdown one short of its end; the next one loads the overlay and
    // enters the screen in the same call.
    for (int f = 0; f < 59; ++f) field_update_gover_load();
    EXPECT_TRUE(kesh::test::g_sub_screens.named("kesh_native_gover_entry").empty());
    field_update_gover_load();
    const std::vector<kesh::test::SubScreenCall> calls = kesh::test::g_sub_screens.named("kesh_native_gover_entry");
    ASSERT_EQ(1u, calls.size()) << "the second request was ignored";
    EXPECT_EQ((std::vector<int64_t>{reinterpret_cast<intptr_t>(kesh_native_arena_place(0x80160000)), 5, 6, 7}),
              calls[0].args);
    EXPECT_EQ(10u, calls[0].overlay) << "the game-over overlay was streamed in first";
    field_update_gover_load();
    EXPECT_EQ(1u, kesh::test::g_sub_screens.named("kesh_native_gover_entry").size());
}

TEST_F(ReturnToTitle, AnIconIsItsQuadItsShadowAndItsPageAndFlippingMirrorsIt) {
    // u0 belongs to the icon's left edge and u1 to its right, so a mirrored icon has u0 greater
    // than u1 while its screen corners stay put.
    struct Case {
        int32_t selector, flip;
        int u0, u1, v0;
    };
    const Case cases[] = {{0, 0, 208, 255, 32}, {1, 0, 208, 255, 80}, {2, 0, 160, 207, 80}, {2, 1, 207, 160, 80}};
    for (const Case &c : cases) {
        OT_TYPE entry{};
        ClearOTagR(&entry, 1);
        uint8_t *end = field_draw_player_icon(scratch(), &entry, c.selector, 100, 50, c.flip);
        EXPECT_EQ(scratch() + 2 * sizeof(POLY_FT4) + sizeof(DR_TPAGE), end);
        // The entry's tag leads to the packet processed first, and each packet's tag to the next:
        // page, shadow, icon. The shadow has to precede the icon or it would be drawn over it.
        const auto *page = reinterpret_cast<const DR_TPAGE *>(entry.tag);
        // The mask keeps the command byte and the nine low bits, which hold the page position,
        // blending mode and colour depth. The drawing flags above them are left out of the
        // comparison.
        EXPECT_EQ(0xE1000000u | GetTPage(0, 0, 960, 256), page->code[0] & 0xFF0001FFu) << "processed first";
        const auto *shadow = reinterpret_cast<const POLY_FT4 *>(page->tag);
        const auto *icon = reinterpret_cast<const POLY_FT4 *>(shadow->tag);
        EXPECT_EQ(kShadowQuad, shadow->code);
        EXPECT_EQ(0, shadow->r0);
        EXPECT_EQ(102, shadow->x0);
        EXPECT_EQ(52, shadow->y0);
        EXPECT_EQ(kTexturedQuad, icon->code);
        // 128 is the neutral brightness for a texture, while the shadow's 0 turns its texels
        // black.
        EXPECT_EQ(128, icon->r0);
        EXPECT_EQ((std::vector<int>{100, 147, 50, 97}), (std::vector<int>{icon->x0, icon->x1, icon->y0, icon->y2}));
        EXPECT_EQ((std::vector<int>{c.u0, c.u1, c.v0, c.v0 + 47}),
                  (std::vector<int>{icon->u0, icon->u1, icon->v0, icon->v2}))
            << c.selector << (c.flip ? " flipped" : "");
        EXPECT_EQ(GetClut(272, 472 + c.selector), icon->clut);
    }
}

TEST_F(ReturnToTitle, TheIconsGoUpAsPalettesAndPictures) {
    // One icon's data is a 32-byte palette and a 1152-byte picture, 1184 in all. That is no
    // multiple of the pattern's 256-byte period, so bytes taken from the wrong icon do not match.
    for (size_t i = 0; i < sizeof g_field_party_portraits; ++i) {
        g_field_party_portraits[i] = static_cast<uint8_t>(i * 3);
    }
    kesh::test::RecordingRenderer renderer;
    renderer.keep_loads(true);
    field_upload_player_icons();
    DrawSync(0);
    ASSERT_EQ(6u, renderer.loads().size());
    // Palettes and pictures alternate. A picture 12 words wide holds 48 texels at 4 bits each. On
    // the page at 960, 256, x 1012 is u (1012 - 960) * 4 = 208 and y 288 is v 32, the corner the
    // icon test expects for selector 0.
    const RECT expected[] = {{272, 472, 16, 1}, {1012, 288, 12, 48}, {272, 473, 16, 1},
                             {1012, 336, 12, 48}, {272, 474, 16, 1}, {1000, 336, 12, 48}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(kesh::test::same_rect(expected[i], renderer.loads()[i].rect)) << i;
    }
    // Load 3 is the second icon's picture, so the comparison skips one whole icon and a palette,
    // then covers 12 * 48 * 2 = 1152 bytes.
    EXPECT_EQ(0, std::memcmp(renderer.loads()[3].words.data(), g_field_party_portraits + 1184 + 32, 1152));
}

}  // namespace
}  // namespace results_test
