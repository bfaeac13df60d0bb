// Any bytes as the actor sequences and the pads: the input's head gives the weapon type, the sequence, the
// collected targets, the command tables and the character's button actions; then comes a sequence table
// (a whole weapon's 24 sequences, repeated over the 11 weapon types when short) and a stream of pad
// samples. For 600 frames both pads are recorded and matched, and object 0 runs its technique step (started
// again whenever it finishes), the instrument step, the combo continuation and the follow-ups; the
// technique's slots, targets and positions are checked to stay within their tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "src/input/published_state.h"

namespace {

constexpr size_t kHead = 48;
constexpr size_t kWeaponBytes = kFieldSequencesPerWeapon * kFieldSequenceBytes;
constexpr size_t kSampleBytes = 7;
constexpr int kFrames = 600;

FieldAnimationDef s_defs[3];
FieldObjectPart s_parts[1];

// Globals outlive a call of the fuzz entry, so each input first puts actors, slots, bindings and
// player records back to fresh values; otherwise a failure could depend on the inputs run before
// it.
void set_up(const uint8_t *head) {
    for (int i = 0; i < kFieldActors; ++i) {
        FieldActor &a = g_field_actors[i];
        a = FieldActor{};
        a.object_index = static_cast<uint8_t>(i);
        a.resource_index = static_cast<uint8_t>(i);
        a.presence = i < 4 ? 0 : FieldActor::kAbsent;
        a.control.set_mode(i < 2 ? FIELD_ACTOR_MODE_PAD : FIELD_ACTOR_MODE_COMMAND);
        a.x = (100 + 10 * i) * 256;
        a.z = 60 * 512;
        FieldObjectState &o = g_field_object_states[i];
        o = FieldObjectState{};
        o.current_hp.word = 40;
        g_field_object_parts[i] = FieldObjectPart{};
        g_field_object_parts[i].scale_xz = g_field_object_parts[i].scale_y = FieldObjectPart::kFullSize;
        g_field_object_parts[i].motion_flags = FieldObjectPart::kNoMapCollisionBit;
    }
    for (FieldActorSlot &slot : g_field_actor_slots) {
        slot = FieldActorSlot{};
    }
    for (FieldActorBinding &b : g_field_actor_bindings) {
        b = FieldActorBinding{};
    }
    // The party members' records all point at this one part, which is why their part_count is 1.
    s_parts[0] = FieldObjectPart{};
    s_parts[0].effect_kind = FieldObjectPart::kSpawnsNothing;
    s_parts[0].start_frame = FieldObjectPart::kDisabled;
    for (int i = 0; i < kFieldPartyMembers; ++i) {
        g_field_player_records[i] = FieldPlayerRecord{};
        g_field_player_records[i].head.weapon_type = head[0];
        g_field_player_records[i].actor.animations = s_defs;
        g_field_player_records[i].actor.parts = s_parts;
        g_field_player_records[i].actor.part_count = 1;
    }
    std::memcpy(g_field_action_command_codes, head + 2, 8);
    std::memcpy(g_field_hint_button_map, head + 10, 8);
    std::memcpy(g_field_command_patterns, head + 18, 24);  // the first three patterns; the others empty
    std::memset(reinterpret_cast<uint8_t *>(g_field_command_patterns) + 24, 0, 24);
    std::memcpy(g_field_command_pattern_ids, head + 42, 6);
    for (int c = 0; c < 2; ++c) {
        // Character 0 takes head bytes 10..17, the same as the hint map, and character 1 takes
        // 18..25, the same as the first command pattern, so changing one of these input bytes
        // changes two tables.
        std::memcpy(g_field_game_state->characters[c].button_actions, head + 10 + 8 * c, 8);
    }
    field_command_history_reset();
}

// The frame number picks the head bytes, wrapped at 48, so starts on different frames vary while
// an input still replays identically: at frame 50 the position comes from head[57 % 48], which is
// head[9].
void start_technique(FieldActor &actor, FieldObjectState &object, const uint8_t *head, int f) {
    actor.command = FIELD_ACTOR_COMMAND_TECHNIQUE;
    actor.animation_state = static_cast<uint16_t>(head[f % kHead] & 1);
    object.sequence = static_cast<uint16_t>(head[1] + f % 3);  // sometimes past the weapon's 24
    object.sequence_position = head[(f + 7) % kHead] & 0x3F;   // sometimes past the sequence's 32
    object.sequence_id = static_cast<int32_t>(head[(f + 3) % kHead] << 8 | head[(f + 5) % kHead]);
    // Bit 15 is set either way: the value is 0xFFFF or lies in 0x8000..0x80FF.
    object.action_parameter = head[(f + 9) % kHead] & 1 ? 0xFFFF : 0x8000 | head[(f + 11) % kHead];
    object.contact.set_target_count(head[(f + 13) % kHead] % 14);
    // All 13 targets are filled whatever the count (0 to 13), so none is left from an earlier
    // start.
    for (int t = 0; t < 13; ++t) {
        object.targets[t] = static_cast<uint8_t>(head[(f + t) % kHead] % 16);
    }
}

void check(const FieldObjectState &object) {
    const uint32_t s = object.contact.animation_actor_index();
    if (s != 255 && s >= kFieldActorSlots) {
        std::abort();
    }
    for (const FieldActorSlot &slot : g_field_actor_slots) {
        if (slot.target_count > FieldActorSlot::kTracks) {
            std::abort();
        }
    }
    for (int p = 0; p < kFieldCommandPlayers; ++p) {
        // A full history is allowed, so the count may equal the number of entries.
        if (g_field_command_history_count[p] < 0 || g_field_command_history_count[p] > kFieldCommandHistoryEntries) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kHead + kSampleBytes) {
        return 0;
    }
    // The static initialiser makes the binding run once per process, before set_up first writes
    // through g_field_game_state.
    static bool bound = [] {
        field_bind_saved_game_context();
        return true;
    }();
    (void)bound;
    const uint8_t *head = input;
    // The table takes at most half of what follows the head. An input of 55 bytes passes the check
    // above but splits into 3 table bytes and 4 for samples, less than one sample, and ends below;
    // 61 bytes (6 and 7) is the shortest that runs.
    const size_t table_bytes = std::min(kWeaponBytes, (size - kHead) / 2);
    const uint8_t *table = input + kHead;
    for (size_t i = 0; i < sizeof g_field_actor_sequence_data; ++i) {
        g_field_actor_sequence_data[i] = table_bytes != 0 ? table[i % table_bytes] : FIELD_SEQUENCE_END;
    }
    const uint8_t *samples = table + table_bytes;
    const size_t sample_count = (size - kHead - table_bytes) / kSampleBytes;
    if (sample_count == 0) {
        return 0;
    }
    set_up(head);

    FieldActor &actor = g_field_actors[0];
    FieldObjectState &object = g_field_object_states[0];
    for (int f = 0; f < kFrames; ++f) {
        for (int p = 0; p < 2; ++p) {
            // Pad 0 takes the even steps of the stream and pad 1 the odd ones, wrapping at its
            // end: with 5 samples, frame 2 gives pad 0 sample 4 and pad 1 sample 0.
            const uint8_t *s = samples + kSampleBytes * ((static_cast<size_t>(f) * 2 + p) % sample_count);
            ControllerSample sample{};
            // The first test wins: 7 is a disconnected pad although 7 % 3 is 1, while 6 gives
            // device type 0.
            sample.device_type = s[0] % 4 == 3 ? CONTROLLER_DEVICE_DISCONNECTED : s[0] % 3;
            sample.held_buttons = static_cast<uint16_t>(s[1] | s[2] << 8);
            sample.left_stick_x = static_cast<int8_t>(s[3]);
            sample.left_stick_y = static_cast<int8_t>(s[4]);
            kesh_input_ports()[p].published_sample = sample;
            field_command_history_record(p, s[5] & 1);
            // Bit 2 still varies among the multiples of 4, so the flag takes both values: 4 passes
            // it set, 8 passes it clear.
            if (s[6] % 4 == 0) {
                field_command_history_match(p, 0, s[6] & 4);
            }
        }
        if (actor.command != FIELD_ACTOR_COMMAND_TECHNIQUE) {
            start_technique(actor, object, head, f);
        }
        // Placed after the start, so on a frame that does both, such as frame 0, this zero
        // replaces the state bit taken from the head.
        if (f % 11 == 0) {
            actor.animation_state = 0;
        }
        field_update_technique_command(&actor, object.sequence);
        field_update_actor_animations();
        if (f % 13 == 0) {
            object.action = head[f % kHead] % 12;
            field_update_pending_action(&actor);
            field_update_actor_action_chain(&actor);
            field_update_instrument_command(&actor);
            // Dropping the command here forces a new technique on the next frame, so one started
            // at frame 1 gets at most 13 steps, through frame 13, before frame 14 starts another.
            actor.command = FIELD_ACTOR_COMMAND_NONE;
        }
        // Checked every frame, so the run stops on the frame where a value first leaves its range.
        check(object);
    }
    return 0;
}
