// The sub-commands of the misc command (pair opcode 0x44): the operand decoded, 255 resolved to the owner for
// the rows that take a key; most hand it to the operation they name, some store what it gives in the result
// word.
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_records.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_load.h"
#include "game/src/overlays/field/scripts/gosub_items.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "game/src/overlays/field/scripts/lands.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Set by misc sub-command 0x49 and read by nothing.
int32_t g_script_unused_value;
// Declared here by hand rather than through a header; sub-command 0x44 at the end of this file
// stores its operand in it.
extern int32_t g_field_duel_mode;

using namespace field_script;

namespace {

using Step = FieldScriptStep;

// A signed copy of the array size, so the range test below compares signed with signed; against an
// unsigned bound a negative land would be converted to a huge number first.
constexpr int32_t kLands = static_cast<int32_t>(SavedGameLayout::kLands);
constexpr int32_t kMiscDiagArg = 44;  // the misc command's pair opcode, as its refusals name it

}  // namespace

// Turns a script's land number into a pointer into the saved game itself, so a write through it
// changes the save at once. Both ends are tested because the number comes from script data and is
// then used directly as an index: -1 is refused just as 64 is. Callers test for null and let the
// script carry on.
FieldLandRecord *field_script_land(int32_t land) {
    if (land < 0 || land >= kLands) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_BAD_OPCODE, kMiscDiagArg, land);
        return nullptr;
    }
    return &g_field_game_state->lands[land];
}

// Dispatches in two stages: args.v[0] picks the row, and args.v[1], the real operand, is moved
// down to v[0], which is where the handlers below read it. A wait of 30 thus arrives as {0x4A, 30}
// and its handler sees v[0] = 30. A number without a row is skipped and the script goes on.
FieldScriptStep field_script_misc_command(const FieldScriptArgs &args) {
    const FieldScriptRow *row = field_script_row(FieldScriptFamily::misc, static_cast<uint32_t>(args.v[0]));
    if (row == nullptr) {
        return Step::next;
    }
    // Value-initialised, so the slots not filled below are 0 for the handler and don't carry over
    // the outer command's arguments.
    FieldScriptArgs operand{};
    // The row decides whether 255 is a key. For a row not marked `owner` it stays the plain number
    // 255, so an item or an amount of 255 isn't replaced by the owner's key.
    operand.v[0] = row->operands[0].resolve == FieldScriptResolve::owner ? owner_or(args.v[1]) : args.v[1];
    operand.length = args.length;
    // The handler's step is passed through unchanged; the wait's `end_run` and the card scene's
    // `moved` depend on that to reach the machine.
    return row->handler(operand);
}

// A refused land changes nothing: field_script_land has already recorded the diagnostic, and the
// script continues with its next command.
FieldScriptStep field_script_misc_06(const FieldScriptArgs &a) {  // set_land_cleared
    if (FieldLandRecord *land = field_script_land(a.v[0])) {
        land->flags.set_cleared(true);
    }
    return Step::next;
}

// The operand isn't the sequence but the index of a runtime word. The word's value is looked up
// with field_gosub_sequence_at, and what that gives is opened.
FieldScriptStep field_script_misc_0c(const FieldScriptArgs &a) {  // screen_sequence
    // Has to come before the word is read, since the operand indexes runtime_words() directly.
    if (a.v[0] < 0 || a.v[0] >= kRuntimeWords) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_BAD_OPCODE, kMiscDiagArg, a.v[0]);
        return Step::next;
    }
    // The word holds the console address of the sequence.
    field_open_gosub_screen_sequence(field_gosub_sequence_at(runtime_words()[a.v[0]]));
    return Step::next;
}

// Besides starting the song, this marks it in `scene_entry` with bit 15 and keeps the other bits:
// 0x0012 becomes 0x8012. Code that compares `scene_entry` with a plain entry number has to allow
// for the bit. Handler 0x09, which stops the song, doesn't clear it itself.
FieldScriptStep field_script_misc_0e(const FieldScriptArgs &) {  // play_second_song
    constexpr uint32_t kSecondSongBit = 0x8000;
    FieldRuntimeContext &words = g_field_runtime_context;
    words.scene_entry = static_cast<int32_t>(static_cast<uint32_t>(words.scene_entry) | kSecondSongBit);
    field_play_second_song();
    return Step::next;
}

// The operand is the variable's number, not its value: the value written is fixed at 1. The first
// argument 0 takes the place where op_52 passes the script's owner.
FieldScriptStep field_script_misc_2b(const FieldScriptArgs &a) {  // set_variable
    field_write_script_var(0, static_cast<uint32_t>(a.v[0]), 1);
    return Step::next;
}

// The lookup serves as a range test here and its pointer is dropped. It has to precede the
// narrowing to 16 bits: 65539 is refused, where a bare cast would have made it land 3.
FieldScriptStep field_script_misc_3b(const FieldScriptArgs &a) {  // set_current_land
    if (field_script_land(a.v[0]) != nullptr) {
        g_current_land = static_cast<uint16_t>(a.v[0]);
    }
    return Step::next;
}

// Steps the weekday through 0 to 5 and back to 0: from 5, (5 + 1) & 0x7F is 6, and 6 % 6 is 0. The
// mask holds the sum to seven bits before the remainder is taken.
FieldScriptStep field_script_misc_3c(const FieldScriptArgs &) {  // advance_weekday
    constexpr uint32_t kWeekdayBits = 0x7F;
    constexpr uint32_t kWeekdays = 6;
    SavedControl &control = g_field_game_state->control;
    control.set_weekday(((control.weekday() + 1) & kWeekdayBits) % kWeekdays);
    return Step::next;
}

// The frame's wait word holds the count shifted up by one, next to the resume bit, which is
// carried over from the old word. An operand of 30 stores 60 plus that bit. Writing the count
// unshifted, or without the old bit, would corrupt the resume state.
FieldScriptStep field_script_misc_4a(const FieldScriptArgs &a) {  // wait
    FieldScriptFrame &f = frame();
    f.wait = (static_cast<uint32_t>(a.v[0]) << 1) | (f.wait & FieldScriptFrame::kResumeBit);
    // Ends this run of the script; with `next`, the commands behind the wait would be carried out
    // at once.
    return Step::end_run;
}

// Replaces the gosub result by a list of one value. Count and value are set together, so values
// left by an earlier, longer result drop out of the counted part.
FieldScriptStep field_script_misc_4b(const FieldScriptArgs &a) {  // set_gosub_result
    g_gosub_result_count = 1;
    g_gosub_result_values[0] = a.v[0];
    return Step::next;
}

// Overwrites the balance whatever it was and stores no result, where 0x39 and 0x3A go through the
// receive and spend operations and keep their answer in the result word.
FieldScriptStep field_script_misc_4c(const FieldScriptArgs &a) {  // set_money
    g_field_game_state->money = static_cast<uint32_t>(a.v[0]);
    return Step::next;
}

// Opens the card with argument 0, as 0x2A can, but also resets the current land and asks for a
// change to the card scene. It therefore returns `moved` where 0x2A returns `next` and lets the
// script run on.
FieldScriptStep field_script_misc_4d(const FieldScriptArgs &) {  // open_carda_scene
    constexpr int32_t kCardScene = 0xFFFE;
    g_current_land = 0;
    field_open_carda(0);
    field_script_request_scene_change(kCardScene, 0, 0, 0);
    return Step::moved;
}

// Rebuilds the progress part of the saved game in two passes: first the words, the control word,
// the flags and the lands are cleared, then the starting values are put in. The order matters,
// because a clear moved further down would wipe the values set before it. Items, item counts and
// money aren't touched here.
FieldScriptStep field_script_misc_4e(const FieldScriptArgs &) {  // new_game
    constexpr uint32_t kNewGameOptions = SavedOptions::kGameClearedBit | SavedOptions::kWorldSelectPendingBit;
    constexpr uint32_t kFirstFlag = 1u << 28;
    constexpr uint32_t kUnplaced = 15;
    constexpr int32_t kFirstClearedLands = 7;
    constexpr int32_t kClearedLand = 32;
    SavedGameLayout &saved = *g_field_game_state;
    // Added with OR, so option bits that are already set survive the new game, unlike the fields
    // below, which are cleared outright.
    saved.options.word |= kNewGameOptions;
    std::fill(std::begin(saved.words), std::end(saved.words), 0);
    saved.control.word = 0;
    std::fill(std::begin(saved.flag_bits), std::end(saved.flag_bits), 0u);
    // `lands` is an array member, so its sizeof covers the whole table. The cast to void * tells
    // the compiler that the raw clear of a class type is intended.
    std::memset(static_cast<void *>(saved.lands), 0, sizeof saved.lands);
    // Goes with land 0 below, which is marked as having its artifact and gets order 1; the three
    // values have to agree. It must follow the clearing of the control word, where the count is
    // kept.
    saved.control.set_artifact_count(1);
    saved.flag_bits[0] |= kFirstFlag;
    // After the clear a cell would read as x 0, z 0, which looks like a position; 15 in both marks
    // the land as not placed.
    for (FieldLandRecord &land : saved.lands) {
        land.cell.set_x(kUnplaced);
        land.cell.set_z(kUnplaced);
    }
    saved.lands[0].flags.set_artifact_obtained(true);
    saved.lands[0].artifact_order = 1;
    // Lands 0 to 6 start out cleared, and land 32 is added separately behind the loop.
    for (int32_t land = 0; land < kFirstClearedLands; ++land) {
        saved.lands[land].flags.set_cleared(true);
    }
    saved.lands[kClearedLand].flags.set_cleared(true);
    return Step::next;
}

FieldScriptStep field_script_misc_0d(const FieldScriptArgs &a) {  // create_item
    field_create_item_from_gosub(a.v[0]);
    return Step::next;
}

// Files a request and returns `next`, so the commands that follow in this run are still carried
// out.
FieldScriptStep field_script_misc_00(const FieldScriptArgs &a) {  // return_to_title
    field_request_return_to_title(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_01(const FieldScriptArgs &a) {  // start_timed_panel
    field_start_timed_panel(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_02(const FieldScriptArgs &a) {  // set_game_flag
    field_set_game_flag(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_03(const FieldScriptArgs &a) {  // stop_actor
    field_stop_actor(a.v[0]);
    return Step::next;
}

// Differs from 0x05 just in the second argument, 1 here and 0 there; the operand names the
// animation in both.
FieldScriptStep field_script_misc_04(const FieldScriptArgs &a) {  // effect_animation_1
    field_play_effect_animation(a.v[0], 1);
    return Step::next;
}

FieldScriptStep field_script_misc_05(const FieldScriptArgs &a) {  // effect_animation_0
    field_play_effect_animation(a.v[0], 0);
    return Step::next;
}

// The first argument of field_control_animation picks the set: 0 for tiles, 1 for palettes (0x1C,
// 0x1D), 2 for tints (0x1E, 0x1F). The last one is the action, and the three restart commands pass
// 2 with a third argument of 0.
FieldScriptStep field_script_misc_07(const FieldScriptArgs &a) {  // restart_tile_animation
    field_control_animation(0, a.v[0], 0, 2);
    return Step::next;
}

// Uses action 4, where the palette and tint stops use action 1; the three share the third argument
// -1. Finishing a tile animation is thus a different request from stopping one.
FieldScriptStep field_script_misc_08(const FieldScriptArgs &a) {  // finish_tile_animation
    field_control_animation(0, a.v[0], -1, 4);
    return Step::next;
}

FieldScriptStep field_script_misc_09(const FieldScriptArgs &) {  // stop_second_song
    field_stop_second_song();
    return Step::next;
}

FieldScriptStep field_script_misc_0a(const FieldScriptArgs &a) {  // open_encyclopedia
    field_run_zukan(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_0b(const FieldScriptArgs &a) {  // menu
    field_run_menu_op(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_0f(const FieldScriptArgs &a) {  // make_land_available
    field_unlock_land_artifact(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_10(const FieldScriptArgs &a) {  // leave_party
    field_leave_party(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_11(const FieldScriptArgs &a) {  // stop_actor_script
    field_stop_actor_script(a.v[0], 0);
    return Step::next;
}

// The count goes to the script's result word, where a later command can read it; the handlers for
// land state, companions, template items and money answer in the same way.
FieldScriptStep field_script_misc_12(const FieldScriptArgs &a) {  // get_item_count
    set_result(field_get_item_count(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_13(const FieldScriptArgs &a) {  // receive_item
    field_receive_item(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_14(const FieldScriptArgs &a) {  // consume_item
    field_consume_item(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_15(const FieldScriptArgs &a) {  // get_land_state
    set_result(field_get_land_state(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_16(const FieldScriptArgs &a) {  // toggle_actor_hidden
    field_toggle_actor_hidden(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_17(const FieldScriptArgs &a) {  // turn_actor
    field_start_actor_turn(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_18(const FieldScriptArgs &a) {  // add_companion
    set_result(field_add_stored_companion(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_19(const FieldScriptArgs &) {  // release_companion
    set_result(field_release_stored_companion());
    return Step::next;
}

// Counterpart of 0x2C. The spawn_monster command of the script commands depends on this state: it
// does nothing for an actor whose record doesn't answer script_only().
FieldScriptStep field_script_misc_1a(const FieldScriptArgs &a) {  // set_script_only
    field_set_actor_record_script_only(a.v[0], 2);
    return Step::next;
}

FieldScriptStep field_script_misc_1b(const FieldScriptArgs &a) {  // start_interaction
    field_start_interaction(128, a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_1c(const FieldScriptArgs &a) {  // restart_palette_animation
    field_control_animation(1, a.v[0], 0, 2);
    return Step::next;
}

FieldScriptStep field_script_misc_1d(const FieldScriptArgs &a) {  // stop_palette_animation
    field_control_animation(1, a.v[0], -1, 1);
    return Step::next;
}

FieldScriptStep field_script_misc_1e(const FieldScriptArgs &a) {  // restart_tint_animation
    field_control_animation(2, a.v[0], 0, 2);
    return Step::next;
}

FieldScriptStep field_script_misc_1f(const FieldScriptArgs &a) {  // stop_tint_animation
    field_control_animation(2, a.v[0], -1, 1);
    return Step::next;
}

// Shares its operation with 0x21; the second argument, 1 or 0, tells enabling from disabling.
FieldScriptStep field_script_misc_20(const FieldScriptArgs &a) {  // enable_node
    field_set_node_enabled(a.v[0], 1);
    return Step::next;
}

FieldScriptStep field_script_misc_21(const FieldScriptArgs &a) {  // disable_node
    field_set_node_enabled(a.v[0], 0);
    return Step::next;
}

FieldScriptStep field_script_misc_22(const FieldScriptArgs &a) {  // add_template_item
    set_result(field_add_template_item(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_23(const FieldScriptArgs &a) {  // select_golem_cell
    field_golem_select_logic_cell(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_24(const FieldScriptArgs &a) {  // publish_golem_cell
    field_golem_publish_logic_cell(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_25(const FieldScriptArgs &a) {  // raise_companion_intensity
    field_raise_companion_intensity(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_26(const FieldScriptArgs &a) {  // discard_item
    field_discard_item(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_27(const FieldScriptArgs &) {  // stop_non_script_actors
    field_stop_non_script_actors();
    return Step::next;
}

FieldScriptStep field_script_misc_28(const FieldScriptArgs &) {  // actor_loop_stub
    field_actor_loop_stub();
    return Step::next;
}

FieldScriptStep field_script_misc_29(const FieldScriptArgs &a) {  // unlock_encyclopedia
    field_unlock_encyclopedia_entry(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_2a(const FieldScriptArgs &a) {  // open_carda
    field_open_carda(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_2c(const FieldScriptArgs &a) {  // clear_script_only
    field_clear_actor_record_script_only(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_2d(const FieldScriptArgs &a) {  // get_companion_status
    set_result(field_get_stored_companion_status(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_2e(const FieldScriptArgs &a) {  // rename_companion
    field_rename_stored_companion(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_2f(const FieldScriptArgs &a) {  // pixel_lookup_2f
    field_set_pixel_lookup(static_cast<uint32_t>(a.v[0]));
    return Step::next;
}

// Stores the operand as it is, without reducing it to 0 or 1, in the global for item drops.
FieldScriptStep field_script_misc_32(const FieldScriptArgs &a) {  // unknown_32
    g_field_item_drop_enabled = a.v[0];
    return Step::next;
}

// The global has the inverse sense of the one in 0x32: a non-zero operand switches the indicators
// off, and 0 allows them again.
FieldScriptStep field_script_misc_33(const FieldScriptArgs &a) {  // disable_pair_indicators
    g_field_pair_indicators_disabled = a.v[0];
    return Step::next;
}

FieldScriptStep field_script_misc_34(const FieldScriptArgs &) {  // find_faced_item
    set_result(field_find_nearest_faced_item());
    return Step::next;
}

FieldScriptStep field_script_misc_35(const FieldScriptArgs &a) {  // sequence_0
    field_control_sequence(a.v[0], 0);
    return Step::next;
}

FieldScriptStep field_script_misc_36(const FieldScriptArgs &a) {  // sequence_1
    field_control_sequence(a.v[0], 1);
    return Step::next;
}

FieldScriptStep field_script_misc_37(const FieldScriptArgs &a) {  // show_timed_text
    field_show_timed_text(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_38(const FieldScriptArgs &a) {  // defeat_actor
    field_battle_defeat_record(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_39(const FieldScriptArgs &a) {  // receive_money
    set_result(field_receive_money(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_3a(const FieldScriptArgs &a) {  // spend_money
    set_result(field_spend_money(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_3d(const FieldScriptArgs &a) {  // hide_actor_panels
    g_field_hide_actor_panels = a.v[0];
    return Step::next;
}

FieldScriptStep field_script_misc_3e(const FieldScriptArgs &a) {  // open_shop
    field_open_shop_mode_0(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_3f(const FieldScriptArgs &) {  // cache_inventory_values
    field_cache_inventory_values();
    return Step::next;
}

// Makes the same call as 0x03. What can tell the two apart is their table rows, which decide
// whether an operand of 255 is turned into the owner before it gets here.
FieldScriptStep field_script_misc_40(const FieldScriptArgs &a) {  // stop_owner_actor
    field_stop_actor(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_41(const FieldScriptArgs &) {  // apply_region_effects
    field_apply_pending_region_effects();
    return Step::next;
}

// Starts the fade and returns at once; a script that needs the screen dark before its next step
// has to wait for that itself, for instance with 0x4A.
FieldScriptStep field_script_misc_42(const FieldScriptArgs &) {  // fade_out
    field_begin_scene_fade_out();
    return Step::next;
}

// The body is the same as that of 0x2F, so a change to one of them has to be weighed for the
// other.
FieldScriptStep field_script_misc_43(const FieldScriptArgs &a) {  // pixel_lookup_43
    field_set_pixel_lookup(static_cast<uint32_t>(a.v[0]));
    return Step::next;
}

FieldScriptStep field_script_misc_44(const FieldScriptArgs &a) {  // set_duel_mode
    g_field_duel_mode = a.v[0];
    return Step::next;
}

FieldScriptStep field_script_misc_45(const FieldScriptArgs &) {  // stop_song
    field_stop_song();
    return Step::next;
}

// Calls the sound layer directly, while the song commands around it go through the field's own
// audio functions.
FieldScriptStep field_script_misc_46(const FieldScriptArgs &) {  // audio_f1
    kesh_sound_release_all_effects();
    return Step::next;
}

FieldScriptStep field_script_misc_47(const FieldScriptArgs &a) {  // reset_party_level
    field_reset_party_to_level(a.v[0]);
    return Step::next;
}

// The operand is handed to the level-ups of pets; 0x47 next to it is the one that acts on the
// party.
FieldScriptStep field_script_misc_48(const FieldScriptArgs &a) {  // apply_region_level_ups
    field_apply_pet_level_ups(a.v[0]);
    return Step::next;
}

FieldScriptStep field_script_misc_49(const FieldScriptArgs &a) {  // unknown_49
    g_script_unused_value = a.v[0];
    return Step::next;
}
