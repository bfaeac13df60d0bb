// The simple opcodes below 0x40 that the machine's own steps do not cover: tests, the switch and the indexed
// jump, the waits, texts, party and battle operations, and the shop.
#include "game/src/overlays/field/actors/actor_queries.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_commands.h"
#include "game/src/overlays/field/scripts/script_handlers.h"
#include "game/src/overlays/field/scripts/shop_lists.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/field/field_math.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <iterator>

using namespace field_script;

namespace {

using Step = FieldScriptStep;

// Carries out single opcodes on operands that are already decoded and tells the machine how to go
// on. A handler gives next when it is done, yield while a wait's condition does not hold, and
// moved when it has set the program counter itself or the run has ended. The handlers keep no
// state of their own between calls: a wait tests its condition afresh each time, and what a script
// learns comes back through the result word, the frame's condition or a script variable.
constexpr int32_t kCommandParamsWord = 9;
constexpr size_t kSwitchCaseBytes = 3;  // key, delta
constexpr uint8_t kSwitchDefaultKey = 255;
constexpr int32_t kTextWindows = 4;
constexpr int32_t kWindowClosed = -1;
constexpr uint32_t kAllWindowsBit = 0x80;
// Clears bit 7 and everything above bit 15, which leaves a plain window number.
constexpr uint32_t kWindowSlotMask = 0xFF7F;
constexpr int32_t kEventRecord = 128;
constexpr int32_t kRingOpenedArgument = 15;
constexpr int32_t kRingClosedArgument = 16;
constexpr int32_t kPartyMembers = 3;
constexpr uint32_t kNoPartyType = 127;
// The reference is built by adding to its bit shift. Variant 0 is bit 7 of word 124, variant 3 is
// bit 31, and variant 4 (0x0FA7) carries into the word index and becomes bit 7 of word 125.
constexpr int32_t kGuestVariableBase = 0x0F87;  // kind 0, a guest variant's word bit
constexpr uint32_t kGuestVariantStride = 8;

// Statuses the wait conditions compare with.
constexpr int32_t kAnimationFinished = 2;
constexpr int32_t kAnimationHeld = 3;

int32_t talk_plane() {
    return static_cast<int32_t>(g_field_runtime_context.talk_window.plane());
}

// The wait opcodes end in this: the script goes on only in a call that finds the condition true.
Step wait_until(bool done) { return done ? Step::next : Step::yield; }

// Decimal digits of a value, as the number format counts them.
int32_t decimal_digits(uint32_t value) {
    // Starts at 1 so that 0 still takes one digit; 1234 is divided three times and gives 4.
    int32_t digits = 1;
    for (; value >= 10; value /= 10) {
        ++digits;
    }
    return digits;
}

}  // namespace

// The command gets a pointer to the live runtime words from word 9 on, not a copy of them.
FieldScriptStep field_script_op_03(const FieldScriptArgs &args) {
    field_script_command(args.v[0], runtime_words() + kCommandParamsWord);
    return Step::next;
}

FieldScriptStep field_script_op_07(const FieldScriptArgs &) {
    frame().set_condition(frame().flags & FieldScriptFrame::kSecondFlagBit);
    return Step::next;
}

// Both bounds are inclusive and the comparison is unsigned. With bounds 3 and 5 the value 5
// passes, while a variable holding -1 counts as 0xFFFFFFFF and fails. If the first bound is above
// the second, nothing passes.
FieldScriptStep field_script_test_range(const FieldScriptArgs &args) {
    const auto value = static_cast<uint32_t>(field_get_script_var(owner(), static_cast<uint32_t>(args.v[0])));
    frame().set_condition(static_cast<uint32_t>(args.v[1]) <= value && value <= static_cast<uint32_t>(args.v[2]));
    return Step::next;
}

// Searches the cases that follow the operands, one key byte and a 16-bit delta each, and branches
// by the first that matches. Key 255 matches every value, so it has to be the last case: those
// behind it are never reached.
FieldScriptStep field_script_switch(const FieldScriptArgs &args) {
    FieldScriptFrame &f = frame();
    const uint8_t *at = f.pc + args.length;
    for (;;) {
        // Checked for each case, as the table has no count. One without a default runs on until a
        // case no longer fits, and that ends the run instead of reading past the block.
        if (!field_script_fits(at, kSwitchCaseBytes)) {
            return Step::moved;
        }
        if (at[0] == kSwitchDefaultKey || static_cast<int32_t>(at[0]) == args.v[0]) {
            break;
        }
        at += kSwitchCaseBytes;
    }
    // The program counter has to stand on the matching case before the branch. The 1 passes over
    // the key byte to the delta; the indexed jump, whose entries have no key, gives 0.
    f.pc = at;
    field_script_branch(1);
    return Step::moved;
}

// Copies a variable between two owners. Both are named by operands, so neither has to be the owner
// of the running script, and the value passes through at full width before the destination's own
// width applies.
FieldScriptStep field_script_op_0b(const FieldScriptArgs &args) {
    const int32_t value = field_get_script_var(args.v[0], static_cast<uint32_t>(args.v[1]));
    field_write_script_var(args.v[3], static_cast<uint32_t>(args.v[4]), value);
    return Step::next;
}

// Jumps through a table of 16-bit deltas that follows the operands. With operands ending at pc +
// 4, index 3 uses the entry at pc + 10.
FieldScriptStep field_script_op_0e(const FieldScriptArgs &args) {
    FieldScriptFrame &f = frame();
    // Taken as unsigned, so a negative variable becomes a huge index and is stopped by the bound
    // below before it enters the pointer arithmetic.
    const auto index = static_cast<uint32_t>(field_get_script_var(owner(), static_cast<uint32_t>(args.v[0])));
    // An entry beyond any block ends the run as one beyond the current block does.
    if (index >= sizeof g_field_scene_data_buffer / 2) {
        field_script_fail();
        return Step::moved;
    }
    const uint8_t *entry = f.pc + args.length + 2 * size_t{index};
    if (!field_script_fits(entry, 2)) {
        return Step::moved;
    }
    // As in the switch, the branch works from the entry itself, so the program counter moves there
    // first.
    f.pc = entry;
    field_script_branch(0);
    return Step::moved;
}

// Bulk changes to the saved game and the field, chosen by the first operand. A number without a
// case, such as 2, does nothing and the script goes on.
FieldScriptStep field_script_op_0f(const FieldScriptArgs &args) {
    constexpr uint32_t kAllTechniques = 0x00FFFFFF;
    constexpr uint32_t kAllAbilities[] = {0x500, 0xFFFF8000, 0x803F};
    constexpr uint8_t kFullItemCount = 99;
    constexpr int32_t kTriggerTableResource = 6;
    constexpr uint32_t kHatchedBit = 0x80000000;
    SavedGameLayout &saved = *g_field_game_state;
    switch (args.v[0]) {
    case 0:
        std::fill(std::begin(saved.technique_bits), std::end(saved.technique_bits), kAllTechniques);
        std::copy(std::begin(kAllAbilities), std::end(kAllAbilities), saved.ability_bits);
        break;
    case 1:
        field_battle_setup(1);
        break;
    case 3:
        // Looks the table up again and replaces the pointer in the context, so code that kept the
        // earlier pointer does not see the change.
        g_field_runtime_context.trigger_table = static_cast<FieldTriggerTable *>(field_find_resource(kTriggerTableResource));
        break;
    case 4:
        // Script variables of kinds 0-2 live in the saved game's words, so scripts read 0 from
        // them after this.
        std::fill(std::begin(saved.words), std::end(saved.words), 0);
        break;
    case 5:
        for (int32_t pet = 0; pet < static_cast<int32_t>(SavedGameLayout::kPets); ++pet) {
            field_apply_pet_level_ups(pet);
        }
        break;
    case 6:
        for (PetRecord &pet : saved.pets) {
            // The counter is cleared together with the top status bit; the other status bits keep
            // their values.
            pet.hatch_counter = 0;
            pet.status.word &= ~kHatchedBit;
        }
        break;
    case 7:
        std::fill(std::begin(saved.item_counts), std::end(saved.item_counts), kFullItemCount);
        break;
    default:
        break;
    }
    return Step::next;
}

// Settles the portrait first, then opens the window and only then gives it the string. 254 means
// no portrait and 255 the speaker's own, taken from the actor record; layout 7 drops the portrait
// whatever was asked for.
FieldScriptStep field_script_op_11(const FieldScriptArgs &args) {
    constexpr int32_t kNoPortrait = 254;
    constexpr int32_t kSpeakersPortrait = 255;
    constexpr int32_t kNoPortraitLayout = 7;
    constexpr uint32_t kKeepPortraitBit = 0x80;
    constexpr uint32_t kPortraitFlag = 0x40;
    constexpr uint32_t kFlagsWithPortraitFlag = 64;
    const int32_t speaker = args.v[0];
    const int32_t string = args.v[1];
    const auto flags = static_cast<uint32_t>(args.v[3]);
    const int32_t layout = args.v[4];
    int32_t portrait = args.v[2];
    if (portrait == kNoPortrait) {
        portrait = -1;
    } else if (portrait == kSpeakersPortrait) {
        const FieldActorRecord *record = field_find_actor_record(speaker);
        // A missing record and a selector of 255 both end as -1, the same value as no portrait.
        portrait = record == nullptr || record->selector == 255 ? -1 : record->selector;
    }
    if (layout == kNoPortraitLayout) {
        portrait = -1;
    } else if (!(flags & kKeepPortraitBit)) {
        // Sets bit 6 of the portrait from bit 0 of the flags, or for any flags of 64 and above.
        // Portrait 5 with flags 1 becomes 69 and with flags 2 stays 5. A portrait of -1 has every
        // bit set already, so it remains -1.
        portrait |= static_cast<int32_t>(flags >= kFlagsWithPortraitFlag ? kPortraitFlag : (flags & 1) << 6);
    }
    // Opening takes only the window number from the low two bits, while the string call below is
    // given the whole flags operand.
    field_open_text_window(static_cast<int32_t>(flags & 3), layout, speaker, portrait);
    field_set_text_window_string(static_cast<int32_t>(flags), string, 1);
    return Step::next;
}

// Waits on one of seven conditions; an unknown kind does not wait at all, so it cannot hang the
// script.
FieldScriptStep field_script_op_12(const FieldScriptArgs &args) {
    const int32_t argument = args.v[1];
    switch (args.v[0]) {
    case 0:
        return wait_until(field_get_animation_state(0, argument) == kAnimationFinished);
    case 1:
        return wait_until(field_get_animation_state(0, argument) == kAnimationHeld);
    case 2:
        return wait_until(field_read_actor_binding_state(owner_or(argument)) > 1);
    case 3:
        return wait_until(field_read_actor_binding_state(owner_or(argument)) == 1);
    case 4:
        return wait_until(field_read_actor_binding_state(owner_or(argument)) == 0);
    case 5:
        // Only the low two status bits count here. A closed window's status of -1 masks to 3,
        // which meets neither this case nor the next.
        return wait_until((field_text_get_status(argument) & 3) == 1);
    case 6:
        return wait_until((field_text_get_status(argument) & 3) == 0);
    default:
        return Step::next;
    }
}

FieldScriptStep field_script_op_13(const FieldScriptArgs &args) {
    if (args.v[0] != 0) {
        return Step::next;
    }
    // The operand is a reference, read for owner 0 and not for the running script's owner; the
    // owner substitution applies to the value found there.
    const int32_t actor = owner_or(field_get_script_var(0, static_cast<uint32_t>(args.v[1])));
    return wait_until(field_get_actor_binding_state(actor) >= 2);
}

FieldScriptStep field_script_op_14(const FieldScriptArgs &args) {
    constexpr int32_t kGosubDone = 2;
    switch (args.v[0]) {
    case 1:
        return wait_until(!g_field_runtime_context.battle_active());
    case 2:
        return wait_until(g_field_gosub_state == kGosubDone);
    case 3:
    case 4:
        // Kind 3 waits while the state is 1 and kind 4 while it is 0. Any other state ends the
        // wait and is handed to the script as the result.
        if (g_field_niki_state == (args.v[0] == 3 ? 1 : 0)) {
            return Step::yield;
        }
        set_result(g_field_niki_state);
        return Step::next;
    default:
        return Step::next;
    }
}

// Waits until the window is closed and then passes on the choice made in it. Operand 255 also has
// bit 7 set, so it must be told apart as the talk window before that bit is looked at.
FieldScriptStep field_script_wait_text_window(const FieldScriptArgs &args) {
    constexpr int32_t kTalkWindow = 255;
    const int32_t window = args.v[0] == kTalkWindow ? talk_plane() : args.v[0];
    // A wait with bit 7 set would wait for a status the windows never report: it ends, as the others do,
    // once the window is closed, but leaves the result word alone.
    const bool any_choice = args.v[0] != kTalkWindow && (args.v[0] & kAllWindowsBit);
    // 0x82 waits for window 2 and leaves the result word as it was; plain 2 waits for the same
    // window and stores its choice.
    const int32_t slot = any_choice ? window & 3 : window;
    if (field_text_get_status(slot) != kWindowClosed) {
        return Step::yield;
    }
    if (!any_choice) {
        set_result(field_text_get_choice(static_cast<uint16_t>(slot)));
    }
    return Step::next;
}

// Waits for an actor to become idle, with exceptions for the three party slots.
FieldScriptStep field_script_wait_actor_idle(const FieldScriptArgs &args) {
    const int32_t actor = args.v[0];
    if (actor >= 0 && actor < kPartyMembers) {
        const FieldCharacterRecord &member = g_field_game_state->characters[actor];
        // An empty slot has nobody to wait for, and a member under pad control is not waited for
        // unless an interaction is active. Without this the script would depend on what the player
        // does with the pad.
        if (!member.occupied() || (member.info.pad_controlled() && g_field_interaction_active == 0)) {
            return Step::next;
        }
    }
    return wait_until(field_is_actor_idle(actor) != 0);
}

// Bit 15 is dropped from the number, so 0x8005 and 5 seek the same resource.
FieldScriptStep field_script_op_18(const FieldScriptArgs &args) {
    field_seek_scene_resource(args.v[0] & 0x7FFF);
    return Step::next;
}

FieldScriptStep field_script_op_19(const FieldScriptArgs &args) {
    field_play_sound(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_1a(const FieldScriptArgs &args) {
    field_set_actor_control_mode(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_1b(const FieldScriptArgs &args) {
    field_write_script_var(owner(), static_cast<uint32_t>(args.v[0]), args.v[1]);
    return Step::next;
}

// The operation is in the descriptor's bits from 4 up: 0x32 runs operation 3 on the first two
// operands.
FieldScriptStep field_script_calculate(const FieldScriptArgs &args) {
    field_write_script_var(owner(), static_cast<uint32_t>(args.v[2]), field_script_calc(args.descriptor >> 4, args.v[0], args.v[1]));
    return Step::next;
}

// Stores an actor's position in three successive words, keeping the shift and kind of the given
// reference. The height is stored with its sign turned, so an actor at y = -40 gives the script
// 40.
FieldScriptStep field_script_op_1d(const FieldScriptArgs &args) {
    Vec3i position{};
    field_get_actor_position(args.v[0], &position);
    const FieldScriptVarRef destination{static_cast<uint32_t>(args.v[1])};
    const int32_t values[] = {position.x, -position.y, position.z};
    for (uint32_t i = 0; i < std::size(values); ++i) {
        // The index wraps within its seven bits instead of running into the kind: from word 126
        // the three values go to words 126, 127 and 0.
        const uint32_t word = (destination.word_index() + i) & (FieldScriptVarRef::kWordMask >> 5);
        field_write_script_var(owner(), with_word_field(destination.word, FieldScriptVarRef::kWordMask, word), values[i]);
    }
    return Step::next;
}

FieldScriptStep field_script_op_1e(const FieldScriptArgs &args) {
    field_battle_start(args.v[0]);
    return Step::next;
}

FieldScriptStep field_script_op_1f(const FieldScriptArgs &) {
    field_battle_suspend();
    return Step::next;
}

// Takes the guest (operand 0) or the companion (any other) out of the party: the name, the script
// variables, the type and last the actor's resource slot.
FieldScriptStep field_script_op_27(const FieldScriptArgs &args) {
    const int32_t member = args.v[0];
    SavedGameLayout &saved = *g_field_game_state;
    // Character 0 is never touched here; operand 0 means character 1 and anything else character
    // 2.
    FieldCharacterRecord &character = saved.characters[member == 0 ? 1 : 2];
    character.name[0] = 0;
    if (member == 0) {
        // Clears the word bit of this guest's variant. It is read from the info bytes before
        // set_type changes the info below.
        field_write_script_var(0, kGuestVariableBase + kGuestVariantStride * character.info.bytes[1], 0);
        field_write_script_var(0, kFieldScriptGuestVar, 255);
    } else {
        field_write_script_var(0, kFieldScriptCompanionVar, 255);
    }
    character.info.set_type(kNoPartyType);
    field_release_actor_resource_slot(member);
    return Step::next;
}

// Opens the ring menu and queues event argument 15; the opcode that waits for the menu queues 16
// when it ends. A cancel operand of 255 is passed on as -1.
FieldScriptStep field_script_op_28(const FieldScriptArgs &args) {
    const int32_t cancel = args.v[2] == 255 ? -1 : args.v[2];
    field_open_ring_menu(args.descriptor & 3, args.v[0], args.v[1] & 0xFFFF, cancel);
    field_queue_actor_event(kEventRecord, 0, kRingOpenedArgument);
    return Step::next;
}

// A negative result means that nothing is chosen yet, so 0 is a valid choice. Each call that
// yields also queues an event with the entry under the cursor, which lets the event's script
// follow the selection.
FieldScriptStep field_script_op_29(const FieldScriptArgs &) {
    const int32_t chosen = field_get_ring_result();
    if (chosen < 0) {
        field_queue_actor_event(kEventRecord, 0, field_get_ring_cursor_entry());
        return Step::yield;
    }
    set_result(chosen);
    field_queue_actor_event(kEventRecord, 0, kRingClosedArgument);
    return Step::next;
}

FieldScriptStep field_script_op_2b(const FieldScriptArgs &args) {
    const auto value = static_cast<uint32_t>(args.v[1]);
    // A digit count of 0 means as many as the value needs: 250 takes 3. The value is unsigned, so
    // -1 takes 10.
    const int32_t digits = args.v[2] == 0 ? decimal_digits(value) : args.v[2];
    field_text_format_number(static_cast<uint16_t>(args.v[0]), value, static_cast<uint8_t>(digits));
    return Step::next;
}

// Bit 7 closes all four windows and the rest of the operand is then ignored.
FieldScriptStep field_script_op_2c(const FieldScriptArgs &args) {
    const auto window = static_cast<uint32_t>(args.v[0]);
    if (window & kAllWindowsBit) {
        for (uint16_t slot = 0; slot < kTextWindows; ++slot) {
            field_text_close_window(slot);
        }
    } else {
        field_text_close_window(static_cast<uint16_t>(window & kWindowSlotMask));
    }
    return Step::next;
}

FieldScriptStep field_script_op_2d(const FieldScriptArgs &args) {
    field_face_actor(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_2f(const FieldScriptArgs &args) {
    field_set_actor_group(args.v[0], args.v[1]);
    return Step::next;
}

FieldScriptStep field_script_op_31(const FieldScriptArgs &args) {
    field_set_actor_position(args.v[0], args.v[1], args.v[2], args.v[3]);
    return Step::next;
}

// The lookup may change all four values in place, so they are copied out of the constant operands
// first. The two calls also take them in different orders.
FieldScriptStep field_script_open_text_window(const FieldScriptArgs &args) {
    int32_t speaker = args.v[0];
    int32_t plane = args.v[1];
    int32_t portrait = args.v[2];
    int32_t layout = args.v[3];
    field_resolve_talk_window(&speaker, &plane, &portrait, &layout);
    field_open_text_window(plane, layout, speaker, portrait);
    return Step::next;
}

FieldScriptStep field_script_show_text(const FieldScriptArgs &args) {
    const int32_t window = args.v[0] == 255 ? talk_plane() : args.v[0];
    field_set_text_window_string(window, args.v[1], args.v[2]);
    return Step::next;
}

FieldScriptStep field_script_op_34(const FieldScriptArgs &args) {
    field_play_set_sfx_group0(args.v[0], args.v[1], args.v[2]);
    return Step::next;
}

FieldScriptStep field_script_op_35(const FieldScriptArgs &args) {
    const int32_t target = args.v[1];
    // The target list is a single value on the stack, passed with a count of 1, so the pointer
    // holds only for the duration of this call.
    field_spawn_targeted_animation_actor(args.v[0], args.v[2], 1, &target);
    return Step::next;
}

// The script goes on even when the list is refused, as nothing comes back from the call to tell.
FieldScriptStep field_script_op_37(const FieldScriptArgs &args) {
    field_open_shop_list(args.v[0], args.v[1], FieldShopPricing::by_entry);
    return Step::next;
}
