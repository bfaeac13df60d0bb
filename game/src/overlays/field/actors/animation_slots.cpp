/*
 * Fills, starts, advances and ends the animation slots. A slot is filled from the built-in blob or
 * by a streamed read, then field_start_actor_animation gives it targets, and the next advance
 * turns its pending mask into running tracks. A track stands for one target and has its own frame
 * count; g_field_track_index tells the curve readers and effect spawners which one is meant, so it
 * must be set before they are called. Streamed packages also hold a binding for their owner, which
 * can be released only once its slot is inactive.
 */
#include "game/src/overlays/field/actors/animation_slots.h"

#include "game/src/main/controllers.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slot_parts.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <iterator>

namespace kesh::field_slots {

namespace {

// Stands in for a missing definition so that readers need no null test. All slots without an
// animation share it.
const FieldAnimationDef s_no_definition{};

}  // namespace

const FieldAnimationDef &definition_of(const FieldActorSlot &slot) {
    return slot.animation != nullptr ? *static_cast<const FieldAnimationDef *>(slot.animation) : s_no_definition;
}

FieldActor *object_actor(int32_t index) { return index >= 0 && index < kFieldActors ? &g_field_actors[index] : nullptr; }

FieldObjectState *object_state(int32_t index) {
    return index >= 0 && index < kFieldActors ? &g_field_object_states[index] : nullptr;
}

void show_owner(int32_t object_index) {
    FieldActor *actor = object_actor(object_index);
    if (actor == nullptr) {
        return;
    }
    const bool lies_defeated =
        actor->command == FIELD_ACTOR_COMMAND_DEFEATED || actor->command == FIELD_ACTOR_COMMAND_DEFEAT_END;
    // The state needs no null test, because object_actor has already accepted the same index.
    if (!lies_defeated || (object_state(object_index)->flags & FIELD_OBJECT_NO_HIT_REACTION) != 0) {
        actor->presence = 0;
    }
}

// Changes the contact bit only; the actor's presence is set separately by the callers.
void set_animation_hidden(FieldObjectState &state, bool hidden) {
    state.contact.word = with_word_flag(state.contact.word, FieldContactWord::kAnimationHiddenBit, hidden);
}

uint32_t controller_index(const FieldObjectState &state) {
    return word_field(state.contact.word, FieldContactWord::kControllerIndexMask);
}

void set_controller_index(FieldObjectState &state, uint32_t slot_index) {
    state.contact.word = with_word_field(state.contact.word, FieldContactWord::kControllerIndexMask, slot_index);
}

}  // namespace kesh::field_slots

using namespace kesh::field_slots;

namespace {

constexpr int kTracks = FieldActorSlot::kTracks;
constexpr int kParts = FieldActorSlot::kParts;
// Tracks past the eighth get no mask bit, so their frames do not advance and they spawn no
// effects.
constexpr int kMaskTracks = 8;  // the track mask's width
constexpr int kPartMasks = 3;   // a sequence package's part masks
constexpr int32_t kAudioEventStart = 1;
constexpr int32_t kAudioEventRepeatable = 5;
constexpr uint8_t kSoundPlayedBit = 0x01;
constexpr uint8_t kSoundPlayedByRepeatableBit = 0x80;
constexpr uint32_t kKeepsEffectsAnimation = 12;  // a built-in that leaves its records when it ends
constexpr uint32_t kUnstoppableAnimation = 33;   // a built-in that a stop without force leaves running
constexpr uint32_t kFirstSpecialAttack = 31;
constexpr uint32_t kLastSpecialAttack = 35;
constexpr int32_t kSpecialAttackOwnerBase = 512;
constexpr uint16_t kScaleTintMask = 0x04F0;  // a colour-scale tint on a tint curve <= 15
constexpr uint16_t kScaleTint = 0x0400;
constexpr uint8_t kNoVibrationCurve = 255;

// The pan of a sound at screen column a: 96 at the left edge to 159 at the right.
constexpr int32_t kPanLeft = 96;
constexpr int32_t kPanRight = 159;
constexpr int32_t kPanFrom = 16;
constexpr int32_t kPanTo = 304;

// The built-in blob: its header words, the entries, the index bytes and the definitions.
constexpr size_t kTrackDataOffsetAt = 4;
constexpr size_t kAnimationAreaAt = 8;
constexpr size_t kEntryBytes = 16;
constexpr int64_t kIndexBytesBefore = 2;     // the index byte of animation n lies at A - 2 + n
constexpr int64_t kDefinitionsAfter = 254;   // definition k lies at A + 254 + 28k
constexpr size_t kDefinitionBytes = sizeof(FieldAnimationDef);
constexpr size_t kPartBytes = sizeof(FieldObjectPart);
constexpr size_t kCurveBytes = sizeof(FieldParameterCurve);
constexpr size_t kSegmentBytes = 2;

// The numbers are printed and recorded, so a new fault belongs at the end to leave the present
// ones unchanged.
enum class BuiltinFault : int32_t { Id = 1, Parts, Curves, Segments, Definition };

bool s_builtin_fault_said = false;  // one line a blob binding; every fault is recorded

void note_builtin_fault(int32_t id, BuiltinFault fault) {
    if (!s_builtin_fault_said) {
        kesh_native_diag("animation slots: built-in animation %d lies outside the field's animation data (fault %d); "
                         "it does not play",
                         id, static_cast<int32_t>(fault));
        s_builtin_fault_said = true;
    }
    record_game_diagnostic(FIELD_DIAG_STATUS, kFieldDiagBuiltinAnimation, id, static_cast<int32_t>(fault));
}

// Whether [offset, offset + size) lies in the blob at an offset the data's members can be read at.
bool in_blob(int64_t offset, size_t size, size_t alignment) {
    // The sign is tested first because a negative offset would turn into a huge unsigned one. A
    // size of 0 only checks that the start lies in the blob, its very end included.
    return offset >= 0 && static_cast<uint64_t>(offset) + size <= kFieldResourceBlobBytes &&
           static_cast<uint64_t>(offset) % alignment == 0;
}

// The definition lies in the animation data and not in the slot, so a write through this is seen
// by later plays of the same definition. Null when the slot has no animation.
FieldAnimationDef *definition_for_write(FieldActorSlot &slot) { return static_cast<FieldAnimationDef *>(slot.animation); }

// A binding that is loading or loaded keeps its slot taken even while the slot itself is inactive.
bool reserved_by_binding(int32_t slot_index) {
    return std::ranges::any_of(g_field_actor_bindings, [&](const FieldActorBinding &b) {
        return b.state != FieldActorBinding::kFree && b.slot == slot_index;
    });
}

// Searches the pool slots only, which are the first in the array; -1 when each is active or
// reserved.
int32_t first_free_pool_slot() {
    for (int32_t i = 0; i < kFieldPoolSlots; ++i) {
        if (g_field_actor_slots[i].active == 0 && !reserved_by_binding(i)) {
            return i;
        }
    }
    return -1;
}

int track_count(const FieldActorSlot &slot) { return std::min<int>(slot.target_count, kTracks); }
// A slot without parts counts as having none, which lets the part loops run without a null test.
int part_count(const FieldActorSlot &slot) { return slot.parts != nullptr ? std::min<int>(slot.part_count, kParts) : 0; }

// Numbers the parts by position and zeroes the effect counts of each track, which limit how many
// effects a part may still spawn.
void reset_part_counters(FieldActorSlot &slot) {
    for (int i = 0; i < part_count(slot); ++i) {
        slot.parts[i].part_index = static_cast<uint8_t>(i);
    }
    for (int t = 0; t < kTracks; ++t) {
        std::fill(std::begin(slot.active_counts[t]), std::end(slot.active_counts[t]), uint8_t{0});
        std::fill(std::begin(slot.track_counters[t]), std::end(slot.track_counters[t]), uint16_t{0});
    }
    std::fill(std::begin(slot.mesh_texture_frames), std::end(slot.mesh_texture_frames), uint8_t{0});
}

void set_camera_offsets(int32_t x, int32_t y, int32_t z) {
    g_field_camera_offset_x = x;
    g_field_camera_offset_y = y;
    g_field_camera_offset_z = z;
}

// Shows the owner again (only while the slot is its controller when `own_only`) and the targets it hid.
void show_hidden_objects(FieldActorSlot &slot, bool own_only) {
    const FieldAnimationDef &def = definition_of(slot);
    if ((def.sync_flags & FieldAnimationDef::kHideOwnerBit) != 0) {
        FieldObjectState *owner = object_state(slot.owner_object_index);
        // An object that another slot has hidden since stays hidden with own_only, and that other
        // slot shows it at its own end.
        if (owner != nullptr && (!own_only || controller_index(*owner) == slot.slot_index)) {
            show_owner(slot.owner_object_index);
            set_animation_hidden(*owner, false);
        }
    }
    if ((def.sync_flags & FieldAnimationDef::kHideTargetsBit) != 0) {
        for (int t = 0; t < track_count(slot); ++t) {
            FieldObjectState *target = object_state(slot.targets[t]);
            if (target == nullptr) {
                continue;
            }
            if (own_only && (!target->contact.animation_hidden() || controller_index(*target) != slot.slot_index)) {
                continue;
            }
            // Targets are shown without the test for a defeated actor that show_owner makes.
            g_field_actors[slot.targets[t]].presence = 0;
            set_animation_hidden(*target, false);
        }
    }
}

// The ending slot has to be left out by address, because it is still marked active when
// field_finalize_actor_animation asks.
bool another_slot_scales_colours(const FieldActorSlot &ending) {
    return std::ranges::any_of(g_field_actor_slots, [&](const FieldActorSlot &s) {
        return &s != &ending && s.active != 0 && (definition_of(s).flags & FieldAnimationDef::kColorScaleBit) != 0;
    });
}

void start_tracks(FieldActorSlot &slot) {
    // With an interval only track 0 starts and advance_frames adds the others later. Without one
    // all targets start together: three targets give the mask 7, eight give 255.
    if (slot.track_interval != 0) {
        slot.track_mask = 1;
    } else {
        const int n = std::min<int>(slot.target_count, kMaskTracks);
        slot.track_mask = static_cast<uint8_t>((1u << n) - 1);
    }
    slot.pending_track_mask = 0;
}

// Both ends are open: start 10 and length 5 cover frames 11 to 14.
bool frame_in_window(uint32_t frame, uint32_t start, uint32_t length) { return start < frame && frame < start + length; }

void hit_test_track(FieldActorSlot &slot, FieldObjectPart &part, int track) {
    g_field_track_index = track;
    field_collect_attack_sphere_hits(&slot, &part);
}

void run_hit_test(FieldActorSlot &slot, const FieldAnimationDef &def) {
    // The part index comes from the data, so it is held against the slot's parts before it is
    // used.
    if (def.hit_test_mode != FieldAnimationDef::kSphereHitTest || def.hit_test_part >= part_count(slot)) {
        return;
    }
    FieldObjectPart &part = slot.parts[def.hit_test_part];
    const uint32_t s = part.start_frame;
    const uint32_t a = part.active_frames;
    if ((part.track_flags & FieldObjectPart::kHitEveryTrackBit) != 0) {
        // With this flag each target is tested by the frame of its own track, so staggered targets
        // are hit one after the other.
        for (int i = 0; i < track_count(slot); ++i) {
            if (frame_in_window(slot.track_frames[i], s, a)) {
                hit_test_track(slot, part, i);
            }
        }
    } else if (s == FieldObjectPart::kFromFirstFrame) {
        // A part that is on from the start includes frame 0 and covers frames 0 to a - 1, which
        // the open window could not express.
        for (int i = 0; i < track_count(slot); ++i) {
            if (slot.track_frames[i] < a) {
                hit_test_track(slot, part, i);
            }
        }
    } else if (frame_in_window(slot.track_frames[0], s, a)) {
        // Without either setting track 0 alone decides, and the test runs once for that track.
        hit_test_track(slot, part, 0);
    }
}

void run_part_effects(FieldActorSlot &slot) {
    if (slot.target_count == 0) {
        g_field_track_index = 0;
        field_update_actor_part_effects(&slot);
        return;
    }
    for (int t = 0; t < std::min(track_count(slot), kMaskTracks); ++t) {
        if ((slot.track_mask & (1u << t)) != 0) {
            g_field_track_index = t;
            field_update_actor_part_effects(&slot);
        }
    }
}

// Each running track gains a frame, then a staggered start may add one more. With an interval of
// 10 and three targets, track 1 joins when the counter reaches 10 and track 2 at 20; at 30 the
// quotient 3 is no longer below the target count. The new track begins at frame 0, as its bit is
// set after the increments.
void advance_frames(FieldActorSlot &slot) {
    for (int t = 0; t < kMaskTracks; ++t) {
        if ((slot.track_mask & (1u << t)) != 0) {
            ++slot.track_frames[t];
        }
    }
    ++slot.frame_counter;
    if (slot.track_interval != 0 && slot.frame_counter % slot.track_interval == 0) {
        const uint32_t q = slot.frame_counter / slot.track_interval;
        if (q < slot.target_count && q < kMaskTracks) {
            slot.track_mask = static_cast<uint8_t>(slot.track_mask | (1u << q));
        }
    }
}

void drive_vibration(FieldActorSlot &slot, const FieldAnimationDef &def) {
    ControllerPortState *ports = kesh_input_ports();
    if (def.small_motor_curve() <= FieldAnimationDef::kNoCurve) {
        const auto value = static_cast<uint8_t>(field_evaluate_parameter_track(&slot, static_cast<int32_t>(def.small_motor_curve())));
        // The small motor takes the value of the last slot that drives it, on both ports.
        ports[0].small_motor_command = ports[1].small_motor_command = value;
    }
    if (def.large_motor_curve() <= FieldAnimationDef::kNoCurve) {
        const auto value = static_cast<uint8_t>(field_evaluate_parameter_track(&slot, static_cast<int32_t>(def.large_motor_curve())));
        // The large motor collects the bits of all slots in a frame, so 0x40 and 0x80 give 0xC0.
        // This relies on field_update_actor_animations clearing it before the slots run.
        ports[0].actuator_control.set_large_motor_command(
            static_cast<uint8_t>(ports[0].actuator_control.large_motor_command() | value));
        ports[1].actuator_control.set_large_motor_command(ports[0].actuator_control.large_motor_command());
    }
}

// One frame of a slot whose duration is not 0: the finalize result when it ended, else its frame counter.
int32_t advance_slot(FieldActorSlot &slot) {
    int32_t result = slot.frame_counter;
    // The waiting start becomes active in this same call, so frame 0 is played now and not one
    // frame later.
    if (slot.pending_track_mask != 0) {
        start_tracks(slot);
    }
    if (slot.track_mask != 0) {
        const FieldAnimationDef &def = definition_of(slot);
        // Records already in flight move before new ones are spawned below, so a new effect gets
        // its first advance on the next frame.
        field_advance_actor_effects(&slot);
        run_hit_test(slot, def);
        // The sound follows track 0 only, so staggered targets do not repeat it.
        if ((def.frame_sound & FieldAnimationDef::kFrameSoundBit) != 0 &&
            slot.track_frames[0] == word_field<uint16_t>(def.frame_sound, FieldAnimationDef::kFrameSoundFrameMask)) {
            field_control_sequence(
                static_cast<int32_t>(word_field<uint16_t>(def.frame_sound, FieldAnimationDef::kFrameSoundSequenceMask)), 0);
        }
        run_part_effects(slot);
        result = field_finalize_actor_animation(&slot);
        // A result of 0 means the animation goes on. This includes a loop that has just been reset
        // to frame 0; it is advanced here too, so its next pass begins at frame 1.
        if (result == 0) {
            advance_frames(slot);
            result = slot.frame_counter;
        }
        // The hit tests and part effects leave the index on some other track, while the vibration
        // curves are to be read at track 0's frame. The definition is still valid after an end,
        // since finalizing does not clear the slot's pointer.
        g_field_track_index = 0;
        drive_vibration(slot, def);
    }
    // Done each frame, also when no track runs. The upper bit set by the repeatable event stays,
    // and as the dispatcher plays only with all bits clear, such a sound stays silent until the
    // slot is started or cleared.
    slot.sound_flags[0] &= static_cast<uint8_t>(~kSoundPlayedBit);
    slot.sound_flags[1] &= static_cast<uint8_t>(~kSoundPlayedBit);
    return result;
}

void spawn_burst(FieldActorSlot &slot, int part_index, int t, int32_t count) {
    // A reference, because the spawn call is expected to raise the count and the loop reads it
    // afresh.
    uint8_t &active = slot.active_counts[t][part_index];
    while (active < count) {
        g_field_spawn_ground_point = 0;
        const uint8_t before = active;
        // Ends the loop when a spawn fails or does not raise the count; without the second test it
        // could spin forever.
        if (field_spawn_actor_effect(&slot, part_index, 0) == -1 || active == before) {
            return;
        }
    }
}

void spawn_stream(FieldActorSlot &slot, int part_index, int t, int32_t count, int32_t per_frame) {
    // Adds at most per_frame effects in one call, so the part reaches its count over several spawn
    // frames, unlike a burst.
    for (int32_t k = 0; k < per_frame && slot.active_counts[t][part_index] < count; ++k) {
        if (field_spawn_actor_effect(&slot, part_index, 0) == -1) {
            return;
        }
    }
}

bool part_masked_out(const FieldActorSlot &slot, const FieldAnimationDef &def, int part_index) {
    if ((def.flags & FieldAnimationDef::kSequenceBit) == 0) {
        return false;
    }
    // A sequence without masks, or with an animation index past the three masks, spawns from none
    // of its parts.
    if (slot.part_masks == nullptr || slot.animation_index >= kPartMasks) {
        return true;
    }
    // One bit a part: the mask 5 lets parts 0 and 2 spawn.
    return (slot.part_masks[slot.animation_index] & (1u << part_index)) == 0;
}

void release_binding_of(const FieldActorSlot &slot) { field_release_actor_binding(slot.owner_object_index); }

ControllerPortState *ports() { return kesh_input_ports(); }

// A streamed read the queue dropped: its resource is neither loading nor waiting.
bool read_dropped(int32_t resource) {
    if (resource == field_get_loading_resource()) {
        return false;
    }
    // The count is clamped so that the search cannot leave the queue array.
    const int32_t queued = std::clamp(g_field_resource_queue_count, 0, kFieldResourceQueueSlots);
    return std::find(g_field_resource_queue, g_field_resource_queue + queued, resource) == g_field_resource_queue + queued;
}

void give_up_binding(FieldActorBinding &binding) {
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        // The slot has to be inactive first, as field_release_actor_binding does nothing while the
        // bound slot is active.
        g_field_actor_slots[binding.slot].active = 0;
    }
    binding.load_id = 0;
    field_release_actor_binding(binding.owner);
    binding.state = FieldActorBinding::kFree;  // also for an owner the binding no longer names
}

void finish_streamed_read(FieldActorBinding &binding) {
    binding.load_id = 0;
    if (binding.slot < 0 || binding.slot >= kFieldActorSlots) {
        give_up_binding(binding);
        return;
    }
    FieldActorSlot &slot = g_field_actor_slots[binding.slot];
    // The unpacking fills the slot; a part count of 0 afterwards is taken as failure, and slot and
    // binding are both given back.
    field_unpack_actor_resource(binding.owner, binding.slot);
    if (slot.part_count == 0) {
        give_up_binding(binding);
        return;
    }
    slot.owner_object_index = static_cast<uint8_t>(binding.owner);
    // From here on the slot's end also releases the binding, which field_finalize_actor_animation
    // decides by this bit.
    slot.status.set_flags(slot.status.flags() | FieldActorSlotStatus::kStreamedBit);
    binding.state = FieldActorBinding::kLoaded;
}

uint8_t object_action(int32_t object_index) {
    const FieldObjectState *state = object_state(object_index);
    return state != nullptr ? state->action : 0;
}

}  // namespace

// Gives each slot its fixed number, which the effect records and the hidden objects use to name
// their slot. A duration of 0 keeps field_update_actor_animations from running it.
void field_initialize_actor_slots() {
    for (FieldObjectState &state : g_field_object_states) {
        set_animation_hidden(state, false);
    }
    for (int i = 0; i < kFieldActorSlots; ++i) {
        FieldActorSlot &slot = g_field_actor_slots[i];
        slot.slot_index = static_cast<uint8_t>(i);
        slot.active = 0;
        slot.part_count = 0;
        slot.duration = 0;
        slot.track_interval = 0;
    }
}

// Stops all slots without the clean-up of a normal end: hidden objects, effect records and
// bindings are left alone. The duration may stay set, since with both masks at 0 an advance moves
// no track.
void field_clear_actor_slots() {
    for (FieldActorSlot &slot : g_field_actor_slots) {
        slot.active = 0;
        slot.target_count = 0;
        slot.track_mask = 0;
        slot.pending_track_mask = 0;
        slot.sound_flags[0] = slot.sound_flags[1] = 0;
    }
}

int32_t field_find_free_actor_slot(int32_t owner, int32_t require_idle) {
    // With require_idle an owner that already has a streamed package loading or loaded gets no
    // second slot.
    if (require_idle != 0 && field_actor_binding(owner).state != FieldActorBinding::kFree) {
        return -1;
    }
    return first_free_pool_slot();
}

int32_t field_count_free_actor_slots(int32_t) {
    // Slots reserved by a binding are counted too if they are inactive, so a count above 0 does
    // not promise that field_find_free_actor_slot finds one.
    return static_cast<int32_t>(std::count_if(g_field_actor_slots, g_field_actor_slots + kFieldPoolSlots,
                                              [](const FieldActorSlot &s) { return s.active == 0; }));
}

int32_t field_object_has_active_actor_tracks(int32_t object_index) {
    return std::any_of(g_field_actor_slots, g_field_actor_slots + kFieldPoolSlots, [&](const FieldActorSlot &s) {
        // Counts running tracks only. An animation that was started but not yet advanced is missed
        // here, while field_is_actor_animation_active includes it.
        return s.owner_object_index == object_index && s.track_mask != 0;
    });
}

int32_t field_is_actor_animation_active(int32_t slot_index) {
    if (slot_index < 0 || slot_index >= kFieldActorSlots) {
        return 0;
    }
    const FieldActorSlot &slot = g_field_actor_slots[slot_index];
    return slot.track_mask != 0 || slot.pending_track_mask != 0;
}

int32_t field_find_active_special_attack_actor() {
    for (const FieldActorSlot &slot : g_field_actor_slots) {
        const uint32_t id = slot.status.animation_id();
        // Streamed slots are left out because the id range is meant for built-in animations.
        if (slot.active != 0 && (slot.status.flags() & FieldActorSlotStatus::kStreamedBit) == 0 &&
            id >= kFirstSpecialAttack && id <= kLastSpecialAttack) {
            // The base keeps owner 0 apart from the result 0 for none: owner 3 gives 515.
            return slot.owner_object_index + kSpecialAttackOwnerBase;
        }
    }
    return 0;
}

void field_bind_builtin_animations() {
    // Allows one printed line again for the newly bound blob.
    s_builtin_fault_said = false;
    g_field_builtin_animations = g_field_resource_blob;
    const uint32_t track_at = kesh::le::read_u32(g_field_resource_blob + kTrackDataOffsetAt);
    if (track_at < kFieldResourceBlobBytes) {
        g_field_builtin_track_data = g_field_resource_blob + track_at;
    } else {
        g_field_builtin_track_data = nullptr;
        kesh_native_diag("animation slots: the built-in track data at %u lies past the field's animation data",
                         track_at);
    }
}

// Reads the animation's entry, checks each offset against the blob and only then fills the slot.
// Returns 1 when the slot is filled and 0 otherwise. The targets and tracks are not set here, so
// field_start_actor_animation has to follow.
int32_t field_start_builtin_animation(int32_t object_index, int32_t slot_index, int32_t animation_id) {
    if (slot_index < 0 || slot_index >= kFieldActorSlots) {
        return 0;
    }
    FieldActorSlot &slot = g_field_actor_slots[slot_index];
    // Cleared before any check, so after a failed start field_start_actor_animation finds no parts
    // and leaves the slot alone.
    slot.part_count = 0;
    // Id 0 means no animation and is no fault; the place of its entry holds the blob's header
    // words.
    if (animation_id == 0) {
        return 0;
    }
    if (animation_id < 0 || animation_id >= kFieldBuiltinAnimations) {
        note_builtin_fault(animation_id, BuiltinFault::Id);
        return 0;
    }
    const uint8_t *blob = g_field_resource_blob;
    // Entries are 16 bytes each, so animation 5 has its entry at byte 80.
    const uint8_t *entry = blob + kEntryBytes * static_cast<size_t>(animation_id);
    const uint16_t parts_at = kesh::le::read_u16(entry + offsetof(FieldBuiltinEntry, parts_offset));
    const uint16_t curves_at = kesh::le::read_u16(entry + offsetof(FieldBuiltinEntry, curves_offset));
    const uint16_t segments_at = kesh::le::read_u16(entry + offsetof(FieldBuiltinEntry, segments_offset));
    const uint8_t parts = entry[offsetof(FieldBuiltinEntry, part_count)];
    // An entry without parts is empty and is refused without a diagnostic.
    if (parts == 0) {
        return 0;
    }
    // Parts are read through their words, curves and segments byte by byte.
    if (parts > kParts || !in_blob(parts_at, kPartBytes * parts, alignof(FieldObjectPart))) {
        note_builtin_fault(animation_id, BuiltinFault::Parts);
        return 0;
    }
    // The entry gives no count for curves or segments, so only the start is checked here; the
    // bounds bound further down guard the single reads.
    if (!in_blob(curves_at, 0, 1)) {
        note_builtin_fault(animation_id, BuiltinFault::Curves);
        return 0;
    }
    if (!in_blob(segments_at, 0, 1)) {
        note_builtin_fault(animation_id, BuiltinFault::Segments);
        return 0;
    }
    const int64_t area = kesh::le::read_u32(blob + kAnimationAreaAt);
    // The index byte picks the definition, so several animations can share one. With the area at
    // 1000, animation 5 has its byte at 1003; if that holds 2, the definition lies at 1000 + 254 +
    // 56 = 1310.
    const int64_t index_at = area - kIndexBytesBefore + animation_id;
    if (!in_blob(index_at, 1, 1)) {
        note_builtin_fault(animation_id, BuiltinFault::Definition);
        return 0;
    }
    const int64_t definition_at = area + kDefinitionsAfter + static_cast<int64_t>(kDefinitionBytes) * blob[index_at];
    if (!in_blob(definition_at, kDefinitionBytes, alignof(FieldAnimationDef))) {
        note_builtin_fault(animation_id, BuiltinFault::Definition);
        return 0;
    }

    auto *def = reinterpret_cast<FieldAnimationDef *>(g_field_resource_blob + definition_at);
    slot.part_count = parts;
    slot.status.set_hiding_objects(0);
    slot.active = 1;
    slot.status.set_flags((slot.status.flags() | FieldActorSlotStatus::kStartedBits) & ~FieldActorSlotStatus::kStreamedBit);
    slot.parts = reinterpret_cast<FieldObjectPart *>(g_field_resource_blob + parts_at);
    slot.curves = g_field_resource_blob + curves_at;
    slot.curve_segments = g_field_resource_blob + segments_at;
    // The counts are what fits between each start and the end of the blob, which keeps curve reads
    // inside it whatever index a part names.
    field_bind_slot_curves(slot_index, slot.curves, (kFieldResourceBlobBytes - curves_at) / kCurveBytes, slot.curve_segments,
                           (kFieldResourceBlobBytes - segments_at) / kSegmentBytes);
    slot.status.set_animation_id(static_cast<uint32_t>(animation_id));
    slot.animation = def;
    slot.duration = (def->flags & FieldAnimationDef::kOwnDurationBit) != 0
                        ? def->duration
                        : kesh::le::read_u16(entry + offsetof(FieldBuiltinEntry, duration));
    slot.track_interval = 0;
    // Changes the shared definition in the blob. Built-ins then take the plain path in the part
    // masks and at their end, where no sequence is wound up.
    def->flags = static_cast<uint16_t>(def->flags & ~FieldAnimationDef::kSequenceBit);
    slot.animation_index = 0;
    slot.sequence_active = 0;
    slot.owner_object_index = static_cast<uint8_t>(object_index);
    // Keeps the owner's action as it is at this moment; the object's own value may change while
    // the animation runs.
    slot.hit_reaction = object_action(object_index);
    return 1;
}

// Asks for the package and reserves a slot and the owner's binding for it. Returns 1 once the read
// is requested; 0 means a party reload is pending, the owner's binding is in use, no slot is free
// or the read was refused, and then neither slot nor binding has been changed.
int32_t field_start_streamed_animation(int32_t owner, int32_t package_number) {
    FieldActorBinding &binding = field_actor_binding(owner);
    if (field_party_reload_pending() != 0 || binding.state != FieldActorBinding::kFree) {
        return 0;
    }
    // Looked up before the read is requested, so that no package is read without a slot to unpack
    // it into.
    const int32_t slot_index = first_free_pool_slot();
    if (slot_index < 0) {
        return 0;
    }
    const int32_t resource = package_number + kFieldFirstStreamedPackage;
    if (field_request_resource_read(resource) != 0) {
        return 0;
    }
    binding.load_id = resource;
    FieldActorSlot &slot = g_field_actor_slots[slot_index];
    // Active while still loading, so the pool search passes over it. The empty masks keep it from
    // playing until it is started.
    slot.active = 1;
    slot.status.set_hiding_objects(0);
    slot.target_count = 0;
    slot.track_mask = 0;
    slot.pending_track_mask = 0;
    slot.status.set_flags(slot.status.flags() | FieldActorSlotStatus::kStartedBits);
    slot.hit_reaction = object_action(owner);
    binding.slot = slot_index;
    binding.state = FieldActorBinding::kLoading;
    binding.resource_id = package_number;
    binding.owner = owner;
    return 1;
}

void field_poll_streamed_animations() {
    bool busy = false;
    for (FieldActorBinding &binding : g_field_actor_bindings) {
        if (binding.state != FieldActorBinding::kLoading) {
            continue;
        }
        if (binding.load_id == field_get_loading_resource()) {
            // A nonzero answer for the resource now loading is taken as the read being complete.
            if (cdrom_can_queue_resource(binding.load_id) != 0) {
                finish_streamed_read(binding);
                // One read is finished in a call, and the next one is issued by a later poll.
                return;
            }
            busy = true;
        } else if (read_dropped(binding.load_id)) {
            // Without this the binding would wait for a read that never comes.
            give_up_binding(binding);
        }
    }
    // While a binding still waits for the current read, no other read is issued.
    if (!busy) {
        field_issue_next_resource_read();
    }
}

// Starts a filled slot on its targets, one track each. Expects the slot to be filled by a built-in
// start or a finished streamed read; a slot without parts is left as it is, apart from its sound
// flags.
void field_start_actor_animation(int32_t slot_index, int32_t target_count, const int32_t *targets) {
    if (slot_index < 0 || slot_index >= kFieldActorSlots) {
        return;
    }
    FieldActorSlot &slot = g_field_actor_slots[slot_index];
    slot.sound_flags[0] = slot.sound_flags[1] = 0;
    if (slot.part_count == 0) {
        return;
    }
    // The seen bit lies in the shared definition and would otherwise carry over from an earlier
    // play.
    if (FieldAnimationDef *def = definition_for_write(slot)) {
        def->hit_test_mode = static_cast<uint8_t>(def->hit_test_mode & ~FieldAnimationDef::kHitTestSeenBit);
    }
    slot.track_mask = 0;
    slot.pending_track_mask = 1;
    slot.targets[0] = 0;
    slot.target_count = static_cast<uint8_t>(target_count);
    slot.status.set_hiding_objects(0);
    // A negative count plays nothing. With the running mask at 0, finalizing does not take the
    // slot for one that still runs and goes on to end it.
    if (target_count < 0) {
        field_finalize_actor_animation(&slot);
        return;
    }
    // One track without a target, so an animation that needs none still runs.
    if (target_count == 0) {
        slot.targets[0] = kFieldNoTarget;
        slot.target_count = 1;
    } else {
        // Callers may name more targets than the slot holds tracks.
        const int n = std::min(target_count, kTracks);
        slot.target_count = static_cast<uint8_t>(n);
        for (int i = 0; i < n; ++i) {
            // Without a list the tracks run but have no target.
            slot.targets[i] = targets != nullptr ? static_cast<uint8_t>(targets[i]) : kFieldNoTarget;
        }
    }
    // Records of the slot's last use must go before the counts are zeroed, or they would live on
    // uncounted.
    field_clear_actor_effects(&slot);
    field_reset_actor_track_state(&slot);
    field_dispatch_actor_audio_event(&slot, kAudioEventStart, 0);
    reset_part_counters(slot);
}

void field_update_actor_animations() {
    for (ControllerPortState *port : {&ports()[0], &ports()[1]}) {
        // The slots only add bits to the large motor, so without this it would keep running after
        // the last animation.
        port->actuator_control.set_large_motor_command(0);
    }
    for (FieldActorSlot &slot : g_field_actor_slots) {
        // A duration of 0 marks a slot that has ended or was never filled.
        if (slot.duration != 0) {
            advance_slot(slot);
        }
    }
}

int32_t field_advance_actor_tracks(FieldActorSlot *slot) { return advance_slot(*slot); }

// Puts frames and counts back to the start. The track masks are left alone, so it neither starts
// nor stops the slot.
void field_reset_actor_track_state(FieldActorSlot *slot) {
    std::fill(std::begin(slot->track_frames), std::end(slot->track_frames), uint16_t{0});
    slot->frame_counter = 0;
    reset_part_counters(*slot);
}

// Ends the slot if it is due and returns 1, or returns 0 while it goes on. It is called each frame
// by advance_slot; other callers clear the running mask first to end a slot early.
int32_t field_finalize_actor_animation(FieldActorSlot *slot_pointer) {
    FieldActorSlot &slot = *slot_pointer;
    const FieldAnimationDef &def = definition_of(slot);
    // Track 0 alone decides. With a duration of 60 and an interval of 10, track 2 has played 40
    // frames when all tracks are ended here.
    if (slot.track_frames[0] == slot.duration) {
        if ((def.sync_flags & FieldAnimationDef::kLoopBit) != 0) {
            std::fill(std::begin(slot.track_frames), std::end(slot.track_frames), uint16_t{0});
            return 0;
        }
        slot.track_mask = 0;
    } else if (slot.track_mask != 0) {
        return 0;
    }
    slot.pending_track_mask = 0;
    show_hidden_objects(slot, true);
    if ((def.flags & FieldAnimationDef::kCameraBit) != 0) {
        set_camera_offsets(0, 0, 0);
    }
    // The scale is global, so it stays as it is while another active slot still uses it.
    if ((def.flags & FieldAnimationDef::kColorScaleBit) != 0 && !another_slot_scales_colours(slot)) {
        field_set_global_color_scale(kNeutralScale, kNeutralScale, kNeutralScale);
    }
    const bool builtin = (slot.status.flags() & FieldActorSlotStatus::kStreamedBit) == 0;
    // The built-in exempted here leaves its effect records in flight; they are no longer tied to a
    // running slot.
    if (!(builtin && slot.status.animation_id() == kKeepsEffectsAnimation)) {
        field_clear_actor_effects(&slot);
    }
    // Cleared before the bindings are released below, because a binding is not released while its
    // slot is active.
    slot.duration = 0;
    slot.active = 0;
    if ((def.flags & FieldAnimationDef::kSequenceBit) == 0) {
        if (!builtin) {
            release_binding_of(slot);
        }
        return 1;
    }
    if (slot.sequence_active == 0) {
        return 1;
    }
    release_binding_of(slot);
    // Ends the owner's other streamed slots along with the sequence. The recursion comes to an end
    // because each call either returns early or marks its slot inactive before it searches
    // further, and this slot is already inactive.
    for (FieldActorSlot &other : g_field_actor_slots) {
        if (other.active != 0 && other.owner_object_index == slot.owner_object_index &&
            (other.status.flags() & FieldActorSlotStatus::kStreamedBit) != 0) {
            other.track_mask = 0;
            field_finalize_actor_animation(&other);
        }
    }
    slot.sequence_active = 0;
    return 1;
}

// Goes through the slot's parts for the track in g_field_track_index and spawns what is due on its
// present frame. Must run before the frame is advanced, or effects set for frame 0 would be
// missed.
void field_update_actor_part_effects(FieldActorSlot *slot_pointer) {
    FieldActorSlot &slot = *slot_pointer;
    const FieldAnimationDef &def = definition_of(slot);
    const int t = std::clamp<int>(g_field_track_index, 0, kTracks - 1);
    const uint32_t frame = slot.track_frames[t];
    for (int i = 0; i < part_count(slot); ++i) {
        const FieldObjectPart &part = slot.parts[i];
        const uint8_t s = part.start_frame;
        const bool from_first = s == FieldObjectPart::kFromFirstFrame;
        // A part is passed over if it is disabled, masked out or spawns nothing, if it is for the
        // first track and this is another, if the track lacks a target the part needs, or if its
        // start frame has not come. Parts that run from the first frame need a target too.
        if (s == FieldObjectPart::kDisabled || part_masked_out(slot, def, i) ||
            part.effect_kind == FieldObjectPart::kSpawnsNothing ||
            ((part.orientation_flags & FieldObjectPart::kFirstTrackOnlyBit) != 0 && t != 0) ||
            (slot.targets[t] == kFieldNoTarget && (from_first || (part.motion_flags & FieldObjectPart::kNeedsTargetBit) != 0)) ||
            (!from_first && frame < s)) {
            continue;
        }
        const bool literal = (part.placement_flags & FieldObjectPart::kLiteralCountBit) != 0;
        // The count is either the number itself or the index of a curve, which lets the number of
        // effects change over time.
        const int32_t count = literal ? part.effect_count : field_evaluate_parameter_track(&slot, part.effect_count);
        // Compares the track's running counter, not the effects now alive, so a part with this
        // limit does not refill for ever.
        if ((part.placement_flags & FieldObjectPart::kTotalLimitBit) != 0 && !(slot.track_counters[t][i] < count)) {
            continue;
        }
        // A period field of 0 spawns each frame and 3 spawns on frames 0, 4 and 8. The rhythm
        // counts from the track's first frame, so a part that starts at frame 5 with this period
        // first spawns at 8.
        const uint32_t period = part.spawn_period() + 1;
        if (frame % period != 0 || slot.active_counts[t][i] >= count) {
            continue;
        }
        if ((part.track_flags & FieldObjectPart::kBurstBit) != 0) {
            // A burst with a fixed count waits until its last effect is gone and then refills at
            // once; one driven by a curve is topped up whenever it is below the count.
            if (!literal || slot.active_counts[t][i] == 0) {
                spawn_burst(slot, i, t, count);
            }
        } else {
            spawn_stream(slot, i, t, count, (part.color_track_flags & FieldObjectPart::kExtraSpawnsMask) + 1);
        }
    }
}

// Ends a slot at once, without waiting for its duration. Without force it refuses while the slot
// has hidden targets and for one built-in animation.
void field_stop_actor_slot(FieldActor *, FieldActorSlot *slot_pointer, int32_t force) {
    FieldActorSlot &slot = *slot_pointer;
    const bool builtin = (slot.status.flags() & FieldActorSlotStatus::kStreamedBit) == 0;
    if (force == 0 && (slot.status.hiding_objects() != 0 || (builtin && slot.status.animation_id() == kUnstoppableAnimation))) {
        return;
    }
    slot.track_mask = 0;
    slot.pending_track_mask = 0;
    // Comes before the test for an active slot, so effects left behind by an ended animation are
    // removed as well.
    field_clear_actor_effects(&slot);
    if (slot.active == 0) {
        return;
    }
    const FieldAnimationDef &def = definition_of(slot);
    if ((def.flags & FieldAnimationDef::kCameraBit) != 0) {
        set_camera_offsets(0, 0, 0);
    }
    // Shows the objects even if another slot controls them now; if that slot still hides them, it
    // does so again at the next drawing.
    show_hidden_objects(slot, false);
    // Reset even while another slot scales the colours; that slot sets its scale again when the
    // next frame is drawn.
    if ((def.flags & kScaleTintMask) == kScaleTint) {
        field_set_global_color_scale(kNeutralScale, kNeutralScale, kNeutralScale);
    }
    // The motors are cleared by hand because the stopped slot will no longer drive them; the small
    // one is not cleared by the frame update.
    if (def.large_motor_curve() != kNoVibrationCurve) {
        ports()[0].actuator_control.set_large_motor_command(0);
        ports()[1].actuator_control.set_large_motor_command(0);
    }
    if (def.small_motor_curve() != kNoVibrationCurve) {
        ports()[0].small_motor_command = ports()[1].small_motor_command = 0;
    }
    // Again before the release, which does nothing for an active slot.
    slot.active = 0;
    if ((def.flags & FieldAnimationDef::kSequenceBit) != 0) {
        release_binding_of(slot);
        slot.sequence_active = 0;
    } else if (!builtin) {
        release_binding_of(slot);
    }
}

void field_stop_actor_animations_for_object(FieldActor *actor, int32_t force) {
    for (int i = 0; i < kFieldPoolSlots; ++i) {
        // An ended slot keeps its owner index and is matched too, which removes the effects it
        // left behind.
        if (g_field_actor_slots[i].owner_object_index == actor->object_index) {
            field_stop_actor_slot(actor, &g_field_actor_slots[i], force);
        }
    }
    // The sound group is released even when a slot refused to stop.
    field_release_sfx_group(actor->object_index);
}

void field_release_actor_binding(int32_t owner) {
    FieldActorBinding &binding = field_actor_binding(owner);
    // The binding found may belong to another owner, and that owner's package must not be freed.
    if (binding.owner != owner) {
        return;
    }
    // The slot still reads the package's data, so nothing is freed until it is inactive. Callers
    // therefore clear the active mark first.
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots && g_field_actor_slots[binding.slot].active != 0) {
        return;
    }
    field_release_sfx_group(owner);
    binding.state = FieldActorBinding::kFree;
    g_field_unused_binding_word = 0;
    field_free_owner_resources(static_cast<int32_t>(field_owner_tag(owner)));
}

void field_reset_effect_pool() {
    for (FieldMotionRecord &record : g_field_effect_records) {
        record.state = kFieldEffectFree;
    }
    g_field_next_path_group = 0;
}

// Frees the records that carry this slot's number. The slot's own effect counts are not lowered; a
// new start zeroes them.
void field_clear_actor_effects(FieldActorSlot *slot) {
    for (FieldMotionRecord &record : g_field_effect_records) {
        if (record.owner_slot == slot->slot_index && record.state != kFieldEffectFree) {
            record.state = kFieldEffectFree;
        }
    }
}

void field_dispatch_actor_audio_event(FieldActorSlot *slot_pointer, int32_t event_type, int32_t event_subtype) {
    FieldActorSlot &slot = *slot_pointer;
    const FieldAnimationDef &def = definition_of(slot);
    const int32_t owner = slot.owner_object_index;
    // A definition has two sounds. The first two event words say when each plays, the next two
    // what it plays, and the subtypes are packed a byte each.
    for (int k = 0; k < 2; ++k) {
        const int32_t subtype = (def.sound_subtypes >> (8 * k)) & 0xFF;
        // A flag that is still set keeps a sound from playing twice in a frame. The start event
        // ignores the subtype.
        if (slot.sound_flags[k] != 0 || def.sound_events[k] != event_type ||
            (event_type != kAudioEventStart && subtype != event_subtype)) {
            continue;
        }
        const int32_t pan = field_get_actor_sound_pan(owner);
        const uint16_t code = def.sound_events[2 + k];
        // The low 10 bits are the number and the rest the kind: 0x0405 is kind 1, number 5.
        const int32_t number = code & 0x3FF;
        const int32_t kind = code >> 10;
        const FieldActor *actor = object_actor(owner);
        if (kind == 0) {
            field_play_sound(number, pan);
        } else if (kind == 1 && owner < 2) {
            field_play_weapon_sfx(number, pan, owner);
        } else if (kind == 1 && actor != nullptr && actor->resource_index >= 3 && actor->resource_index <= 5) {
            // Resources 3 to 5 map to variants 0 to 2, unless entry 3 holds several images, which
            // makes it variant 0 for all.
            const int32_t variant = g_field_resource_entries[3].multi_image != 0 ? 0 : actor->resource_index - 3;
            field_play_set_sfx(number, pan, variant, owner);
        } else if (kind == 2 && number < 2 && slot.sound_data[number] != nullptr) {
            field_play_sfx_buffer(slot.sound_data[number], pan, owner);
        }
        // Marked as played even if no branch above had a sound for the code, so the same event is
        // not tried again in this frame.
        slot.sound_flags[k] |= event_type == kAudioEventRepeatable ? kSoundPlayedByRepeatableBit | kSoundPlayedBit
                                                                    : kSoundPlayedBit;
    }
}

int32_t field_get_actor_sound_pan(int32_t actor_index) {
    const FieldActor *actor = object_actor(actor_index);
    if (actor == nullptr) {
        // Without an actor the sound goes to the middle, (96 + 159 + 1) / 2 = 128.
        return (kPanLeft + kPanRight + 1) / 2;
    }
    // The position is in 256ths and column 160 is the middle of the screen.
    const auto a = static_cast<int16_t>(g_field_view_offset_x / 256 + actor->x / 256 + 160);
    if (a < kPanFrom) {
        return kPanLeft;
    }
    if (a > kPanTo) {
        return kPanRight;
    }
    // Multiplied before it is divided to keep the steps even: column 160 gives 96 + 9072 / 288 =
    // 127, and column 304 gives exactly 159.
    return kPanLeft + ((kPanRight - kPanLeft) * a - (kPanRight - kPanLeft) * kPanFrom) / (kPanTo - kPanFrom);
}

void field_update_audio_timer() {
    // 0 means the timer is off. Set to 3, it acts on the third call and is then off again.
    if (g_field_audio_timer == 0) {
        return;
    }
    if (--g_field_audio_timer == 0) {
        // The volume goes to 0 before the song starts and to the music volume afterwards, so the
        // order of these three calls matters.
        field_fade_song(0, 1, 0);
        field_play_song();
        field_fade_song(0, 1, g_tesk_music_volume);
    }
}
