// The battle results' and the return-to-title prompt's fixture.
#include "tests/field_results/results_fixture.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/battle_entry.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/return_to_title.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/mods/switches.h"
#include "tests/support/card_screen_tables.h"
#include "tests/support/game_texts.h"
#include "tests/support/sub_screen_fakes.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/tesk_driver_recorder.h"

#include <algorithm>
#include <cstring>

using kesh::test::Bytes;
using kesh::test::DrawnPrimitive;

namespace results_test {

namespace {

// Puts the field's globals into a known state before each test, then runs single frames of a
// screen and reads back what was drawn. SetUp clears the save, rules, prompt and menu state, and
// points the field's primitive buffers at a new frame half; TearDown takes the recorder and the
// switches back. Tests add members with member(), step a screen with results_frame or
// prompt_frame, and compare with text_sprites through shows. SetUp may run again within one test,
// so everything it fills is cleared or replaced first.
constexpr KeshSwitch kSwitches[] = {KESH_SWITCH_SKIP_BATTLE_RESULTS, KESH_SWITCH_NO_CONTINUE,
                                    KESH_SWITCH_CONTINUE_FROM_ENTRANCE, KESH_SWITCH_CONTINUE_WITHOUT_HEALING};
constexpr uint32_t kGoverId = 10;

// The running test's sound list, for the recorder, which captures nothing and so cannot reach the
// fixture itself. Null outside a test.
std::vector<int> *s_sounds = nullptr;

Bytes ascii(const std::string &s) { return Bytes(s.begin(), s.end()); }

}  // namespace

std::string ui_text(int entry) { return "U" + std::to_string(entry); }

// The ability table comes first and the technique table second, both with the same count.
Bytes unlock_names(int count) {
    std::vector<Bytes> abilities, techniques;
    for (int i = 0; i < count; ++i) {
        abilities.push_back(ascii("A" + std::to_string(i)));
        techniques.push_back(ascii("T" + std::to_string(i)));
    }
    return kesh::test::text_resource({kesh::test::text_table(abilities), kesh::test::text_table(techniques)});
}

// The base class goes first, since the disc root and the globals set below must replace whatever
// it leaves.
void ResultsTest::SetUp() {
    TextWindowsTest::SetUp();
    names_on_disc(unlock_names(300));

    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i) {
        texts.push_back(ui_text(i));
    }
    const Bytes table = kesh::test::overlay_text_table(texts);
    // The copy below has no bound of its own, so a table larger than the game's buffer stops the
    // setup here.
    ASSERT_LE(table.size(), kFieldUiTextTableBytes);
    std::memset(g_field_ui_text_table, 0, kFieldUiTextTableBytes);
    std::copy(table.begin(), table.end(), g_field_ui_text_table);

    std::memset(static_cast<void *>(g_field_actors), 0, sizeof g_field_actors);
    std::memset(static_cast<void *>(g_field_object_states), 0, sizeof g_field_object_states);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    std::memset(g_field_retry_snapshot, 0, sizeof g_field_retry_snapshot);
    std::memset(static_cast<void *>(g_field_ability_unlock_rules), 0, sizeof g_field_ability_unlock_rules);
    std::memset(static_cast<void *>(g_field_technique_unlock_rules), 0, sizeof g_field_technique_unlock_rules);
    // Rules that name no real ability never hold: the tables start out as rules nothing satisfies.
    for (FieldAbilityUnlockRule &rule : g_field_ability_unlock_rules) rule = {{{0, 200}, {0, 200}}, 0};
    // Growth stops at 100, so a first prerequisite that asks for 200 is never met, and one failing
    // prerequisite is enough to refuse the rule. All zeros would instead ask for ability 0 at
    // proficiency 0, which a test could meet by accident.
    for (FieldTechniqueUnlockRule &rule : g_field_technique_unlock_rules) {
        rule = {{{0, 200}, {255, 0}, {255, 0}, {255, 0}}, 0, 0, 0};
    }
    field_bind_saved_game_context();
    // The pad word is among these, so a button event from an earlier test is not seen by the next
    // one.
    for (int32_t *word : {&g_field_dialog_screen_mode, &g_field_return_to_title_prompt_state,
                          &g_field_return_to_title_prompt_delay, &g_field_return_to_title_choice, &g_frame_counter,
                          &g_field_dialog_item_count, &g_field_duel_mode, &g_field_gover_load_countdown,
                          &g_pending_game_state, &g_field_last_actor_multi_image, &g_pad_input}) {
        *word = 0;
    }
    g_field_progression_unlock_count = 0;
    field_reset_fade_state();
    g_field_party_reload_resource_ids[0] = g_field_party_reload_resource_ids[1] = 0;
    g_field_cd_buffer = kesh_native_arena_place(0x80140000);
    g_field_actor_heap = kesh_native_arena_place(0x80158000);
    g_game_diagnostic_status = g_game_diagnostic_code = g_game_diagnostic_arg0 = g_game_diagnostic_arg1 = 0;
    // Wiped before the reset, so that the values field_reset_menu_elements writes are the ones
    // that stay.
    for (FieldMenuElement &e : g_field_menu_elements) e = {};
    field_reset_menu_elements();
    for (KeshSwitch sw : kSwitches) kesh_native_switch_set_setting(sw, 0);
    kesh::test::reset_sub_screens();

    // A new half has a new address, so the workspace pointers below must be set again each time;
    // old ones would point into freed memory.
    half_ = std::make_unique<FieldRenderHalf>();
    field_workspace().primitive_buffers[0] = half_->primitive_arena;
    // This is the first buffer's start plus the full arena size, not a second block of memory.
    field_workspace().primitive_buffers[1] = half_->primitive_arena + FieldRenderHalf::kPrimitiveArenaBytes;
    field_workspace().top = nullptr;
    half_->draw_env.clip.y = 8;

    sounds.clear();
    s_sounds = &sounds;
    // Only tesk_play_sfx calls are kept, each by its first argument, the effect's number; other
    // driver calls are ignored.
    tesk_recording_set_recorder([](const TeskRecordedCall &call) {
        if (std::string(call.name) == "tesk_play_sfx" && s_sounds != nullptr) {
            s_sounds->push_back(static_cast<int>(call.args[0]));
        }
    });
}

void ResultsTest::TearDown() {
    // The recorder goes before the list pointer is cleared, and both before the fixture dies,
    // because the list is one of its members.
    tesk_recording_set_recorder(nullptr);
    s_sounds = nullptr;
    for (KeshSwitch sw : kSwitches) kesh_native_switch_set_setting(sw, 0);
    TextWindowsTest::TearDown();
}

// Builds the disc anew, so a test can call it again to change or drop the names. Removing the old
// tree takes the game-over overlay with it, which is why that is written each time. Setting the
// root and starting the drive again come last, once the files are in place.
void ResultsTest::names_on_disc(const Bytes &resource) {
    std::filesystem::remove_all(disc_.path() / "TEST");
    kesh::test::SyntheticDisc disc(disc_.path());
    disc.tagged_overlay(CD_RES_GOVER_BIN, kGoverId);
    if (!resource.empty()) {
        disc.whole(CD_RES_FIELD_UNLOCK_NAMES, resource);
    }
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
    cdrom_init();
}

// Index k must mean the same person in three tables: the player record with the active flag, the
// saved character, and the object state with the maximum HP. The member starts at full health, 100
// of 100. Weapon numbers are not checked, so a test can pass one outside the real types. Commands
// are left as they were, zero after SetUp.
void ResultsTest::member(int k, uint32_t type, uint32_t weapon) {
    g_field_player_records[k].head.flags |= FieldPlayerHead::kActiveBit;
    FieldCharacterRecord &c = saved().characters[k];
    c.name[0] = static_cast<uint8_t>('a' + k);
    c.info.set_type(type);
    c.equipment[0].name[0] = 'w';
    c.equipment[0].info.set_item_type(weapon);
    c.hp = 100;
    g_field_object_states[k].maximum_hp = 100;
}

// The pad word must be set and the table and cursor reset before the update, or the frame would
// miss its input or draw on top of the last one. The counter moves on afterwards, so the first
// frame after SetUp runs at 0.
std::vector<DrawnPrimitive> ResultsTest::frame_with(void (*update)(FieldRenderHalf *), uint32_t pad) {
    g_pad_input = static_cast<int32_t>(pad);
    ClearOTagR(half_->ordering_table, FieldRenderHalf::kOrderingTableEntries);
    half_->primitive_cursor = half_->primitive_arena;
    update(half_.get());
    ++g_frame_counter;
    // ClearOTagR links the table backwards, from the last entry down to entry 0, so reading starts
    // at the last one.
    return kesh::test::read_frame(&half_->ordering_table[FieldRenderHalf::kOrderingTableEntries - 1]);
}

std::vector<DrawnPrimitive> ResultsTest::results_frame(uint32_t pad) {
    return frame_with(field_update_dialog_runtime, pad);
}

std::vector<DrawnPrimitive> ResultsTest::prompt_frame(uint32_t pad) {
    return frame_with(field_update_return_to_title_prompt, pad);
}

Bytes ResultsTest::ui(int entry) { return ascii(ui_text(entry)); }

// Gets the expected sprites from the game's own text drawing rather than from fixed numbers, so
// they follow the font. It draws into the arena's second half, which leaves a frame's primitives
// intact as long as they fit in the first half.
std::vector<DrawnPrimitive> ResultsTest::text_sprites(const Bytes &text, int32_t colour, int32_t x, int32_t y,
                                                      int32_t flags) {
    uint8_t *area = scratch();
    field_text_reset_scratch();
    // The copy adds the closing zero that the callers' bytes lack.
    Bytes terminated = text;
    terminated.push_back(0);
    OT_TYPE entry{};
    ClearOTagR(&entry, 1);
    field_draw_text(area, &entry, terminated.data(), colour, x, y, flags);
    return kesh::test::with_code(read_unclipped(&entry), 0x64);
}

// AddPrim links at the front of the entry, so the full 1024 by 512 drawing area takes effect
// before the primitives already there. The packet is static because the entry still points to it
// after the return. Pass an entry only once after each ClearOTagR: a second time would link the
// packet to itself.
std::vector<DrawnPrimitive> ResultsTest::read_unclipped(OT_TYPE *entry) {
    static DR_ENV screen;
    DRAWENV whole;
    SetDefDrawEnv(&whole, 0, 0, 1024, 512);
    SetDrawEnv(&screen, &whole);
    AddPrim(entry, &screen);
    return kesh::test::read_frame(entry);
}

bool shows(const std::vector<DrawnPrimitive> &frame, const std::vector<DrawnPrimitive> &expected) {
    // std::search finds an empty pattern at the very start, so without this line a text that drew
    // nothing would count as shown.
    if (expected.empty()) return false;
    const auto same = [](const DrawnPrimitive &a, const DrawnPrimitive &b) {
        // Only code, position and size are compared, so colour does not matter here. The match
        // must be one unbroken run: a primitive drawn between two of the sprites makes it fail.
        return a.code == b.code && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return std::search(frame.begin(), frame.end(), expected.begin(), expected.end(), same) != frame.end();
}

}  // namespace results_test
