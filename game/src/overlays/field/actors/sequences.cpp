// Actor sequences, techniques and action chains.
#include "game/src/overlays/field/actors/sequences.h"

#include "game/src/overlays/field/actors/action_commands.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/actor_movement.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Runs byte-coded action sequences for field actors and turns pad input into combos and follow-up
// moves. field_update_technique_command drives a sequence: while an animation or delay lasts it
// only slides the actor, then it has field_execute_actor_sequence read bytes up to the next
// animation, wait or end. The two share the object's sequence_position, command_timer and
// action_parameter, so a sequence resumes where the last call left it. Effects live in actor slots
// copied from a per-member template, and the actor's binding records which slot is in use. The
// pending-action and action-chain functions act only on pad-controlled actors, apart from a combo
// counter kept for the others.
constexpr int32_t kNoActionParameter = 0xFFFF;
constexpr int32_t kAllocatedBit = 0x8000;   // of action_parameter: a slot left allocated
constexpr int32_t kVariantBit = 0x4000;     // of a request word: bits 12..13 carry the variant
constexpr int32_t kVariantShift = 12;
constexpr int32_t kVariantMask = 3;
constexpr int32_t kLastVariant = 2;         // a streamed package defines three animations
constexpr int32_t kResourceMask = 0x3FF;
// Equals kAllocatedBit | kVariantBit, so a request built with it both marks an allocation and
// makes field_allocate_sequence_actor read the variant bits.
constexpr int32_t kVariantRequest = 0xC000;
constexpr uint32_t kNoSlot = 255;
constexpr uint32_t kDashFlag = FIELD_OBJECT_EVASIVE_MOVE;
constexpr uint32_t kChainFlag = FIELD_OBJECT_COMBO_CHAIN;
constexpr uint32_t kComboBlockedFlag = FIELD_OBJECT_ACTIONS_BLOCKED;
constexpr uint32_t kThrownFlag = FIELD_OBJECT_FRAME_HELD;
constexpr uint8_t kLastTemplateRecord = kFieldPartyMembers - 1;
constexpr uint16_t kActionCommand = FIELD_ACTOR_COMMAND_ACTION;
constexpr int32_t kSlotCommandStep = 0x100;
constexpr uint8_t kComboWaitFrames = 20;
constexpr uint16_t kLastComboStage = 5;
constexpr uint16_t kLongestCombo = 4;
constexpr uint16_t kLongestBowCombo = 3;
constexpr uint8_t kAttackAction = 2;
constexpr uint8_t kStrongAttackAction = 3;
constexpr uint8_t kAirFollowUpAnimation = 73;
constexpr uint8_t kAirFollowUpFrame = 3;
constexpr uint8_t kFollowUpSlot = 11;
constexpr uint8_t kNoTargetFilter = 0xFF;

// Binding codes whose held buttons turn a move into a follow-up.
constexpr int32_t kFollowUpCode = 3;
constexpr int32_t kSecondCode = 1;
constexpr int32_t kFirstCode = 0;
constexpr int32_t kAttackCode = 2;

// The throw's action slots and built-in animations, bare-handed (glove) or armed.
struct ThrowParts {
    int32_t hit_slot;
    int32_t hit_animation;
    int32_t counter_slot;
    int32_t counter_animation;
};
constexpr ThrowParts kArmedThrow = {12, 100, 23, 101};
constexpr ThrowParts kGloveThrow = {13, 97, 24, 99};

bool is_in(std::initializer_list<int32_t> values, int32_t v) { return std::find(values.begin(), values.end(), v) != values.end(); }

// Keeps just the facing bit, so adding an animation number to it changes the animation without
// turning the actor round.
uint8_t mirror_of(const FieldActor &actor) { return actor.animation & FieldActor::kMirroredBit; }

// The index is clamped, so an object past the party reads and writes the last party record instead
// of running off the table.
FieldPlayerRecord &player_record(int32_t object) {
    return g_field_player_records[std::clamp<int32_t>(object, 0, kLastTemplateRecord)];
}

int32_t weapon_type(int32_t object) { return player_record(object).head.weapon_type; }

// The byte at position p of a sequence; past its 32 bytes the sequence has ended.
uint8_t sequence_byte(const uint8_t *sequence, int32_t p) {
    // A negative position also reads as the end, so callers can test any position without their
    // own bounds check.
    return p >= 0 && p < kFieldSequenceBytes ? sequence[p] : FIELD_SEQUENCE_END;
}

// The sequence's bytes, or null for a weapon type or sequence outside the table.
const uint8_t *sequence_bytes(int32_t weapon, int32_t sequence) {
    if (weapon < 0 || weapon >= kFieldSequenceWeaponTypes || sequence < 0 || sequence >= kFieldSequencesPerWeapon) {
        return nullptr;
    }
    // The table is flat: weapon types follow one another, each with its sequences in fixed 32-byte
    // rows. Sequence 3 of weapon 0 therefore begins at byte 96.
    return g_field_actor_sequence_data + weapon * kFieldSequencesPerWeapon * kFieldSequenceBytes +
           sequence * kFieldSequenceBytes;
}

// Sets only the animation number and its state fields. The technique update calls
// field_restart_actor_animation afterwards, when the interpreter returns 0.
void start_animation(FieldActor &actor, uint8_t animation) {
    actor.animation = static_cast<uint8_t>(mirror_of(actor) + animation);
    actor.animation_state = 1;
    actor.animation_frame = 0;
    actor.animation_active = 1;
}

// The actor slides by the frame's share of its movement budget, facing its way.
void slide(FieldActor &actor, FieldObjectState &object) {
    int32_t step = 0;
    if (actor.frame_timer != 0) {
        // Dividing what is left by the timer spreads the budget evenly, and a timer of 1 takes the
        // whole remainder, so rounding loses nothing. A budget of 10 with timers 3, 2, 1 gives
        // steps 3, 3, 4.
        step = actor.speed_accumulator / actor.frame_timer;
        actor.speed_accumulator = static_cast<int8_t>(actor.speed_accumulator - step);
    }
    const FieldObjectPart *part = field_actor_object_part(actor);
    const int32_t scale = part != nullptr ? part->scale_xz : FieldObjectPart::kFullSize;
    const int32_t dx = step * 256 * scale >> 6;
    // Unmirrored actors move towards negative x and mirrored ones towards positive x. With a step
    // of 3 and a scale of 64, dx is 3 * 256 * 64 >> 6 = 768.
    Vec3i d = {actor.mirrored() ? dx : -dx, 0, 0};
    field_resolve_actor_movement(&actor, &d, 1);
    if (actor.resource_index < kFieldResourceEntries && g_field_resource_entries[actor.resource_index].multi_image == 0) {
        object.movement.word &= ~FieldMovementWord::kOverlappingBit;
    }
}

// The collected targets as the slots take them, at most a slot's nine.
int32_t collected_targets(const FieldObjectState &object, int32_t *out) {
    // Three limits apply: the collected count, the object's own target array and the slot's
    // tracks. The output array needs room for kTracks entries.
    const int32_t n = std::min<int32_t>({static_cast<int32_t>(object.contact.target_count()),
                                         static_cast<int32_t>(std::size(object.targets)), FieldActorSlot::kTracks});
    for (int32_t i = 0; i < n; ++i) {
        out[i] = object.targets[i];
    }
    return n;
}

// One allocating operation: the request word it allocates with, and whether it starts the slot and on
// the collected targets.
struct Allocation {
    int32_t request;
    bool start;
    bool targets;
};

Allocation allocation_of(uint8_t op, const FieldObjectState &object) {
    // The id is cut to ten bits so that it can't spill into the variant bits. Variant 2 of
    // sequence 5 gives 0x2000 | 5 | 0xC000 = 0xE005, which the allocator decodes as (0xE005 >> 12)
    // & 3 = 2.
    auto variant = [&](int32_t n) { return (n << kVariantShift) | (object.sequence_id & kResourceMask) | kVariantRequest; };
    switch (op) {
    case FIELD_SEQUENCE_START_TARGETS_0:
    case FIELD_SEQUENCE_START_TARGETS_1:
    // Subtracting the group's first opcode yields the variant, so the three opcodes of a group
    // must stay consecutive and in order.
    case FIELD_SEQUENCE_START_TARGETS_2: return {variant(op - FIELD_SEQUENCE_START_TARGETS_0), true, true};
    // The stored id is passed on untouched, so a variant is chosen only if the id itself has
    // kVariantBit set.
    case FIELD_SEQUENCE_START_CURRENT_TARGETS: return {object.sequence_id, true, true};
    case FIELD_SEQUENCE_START_0:
    case FIELD_SEQUENCE_START_1:
    case FIELD_SEQUENCE_START_2: return {variant(op - FIELD_SEQUENCE_START_0), true, false};
    case FIELD_SEQUENCE_START_CURRENT: return {object.sequence_id, true, false};
    case FIELD_SEQUENCE_ALLOCATE_0:
    case FIELD_SEQUENCE_ALLOCATE_1:
    case FIELD_SEQUENCE_ALLOCATE_2: return {variant(op - FIELD_SEQUENCE_ALLOCATE_0), false, false};
    default: return {object.sequence_id, false, false};  // ALLOCATE_CURRENT
    }
}

// These ranges must cover the same opcodes as the switch in allocation_of, whose default case
// stands for ALLOCATE_CURRENT and would swallow any other opcode let through here.
bool allocates(uint8_t op) {
    return (op >= FIELD_SEQUENCE_START_TARGETS_0 && op <= FIELD_SEQUENCE_START_CURRENT_TARGETS) ||
           (op >= FIELD_SEQUENCE_START_0 && op <= FIELD_SEQUENCE_START_CURRENT) ||
           (op >= FIELD_SEQUENCE_ALLOCATE_0 && op <= FIELD_SEQUENCE_ALLOCATE_CURRENT);
}

void run_allocation(FieldObjectState &object, int32_t o, uint8_t op) {
    const Allocation a = allocation_of(op, object);
    const int32_t slot = field_allocate_sequence_actor(o, a.request);
    if (!a.start) {
        // The request stays in action_parameter so that the next run of the interpreter can
        // recognise the waiting slot by kAllocatedBit and free it.
        object.action_parameter = a.request;
        return;
    }
    // Without a free slot the effect is skipped and the sequence carries on.
    if (slot >= 0) {
        int32_t targets[FieldActorSlot::kTracks] = {};
        const int32_t n = a.targets ? collected_targets(object, targets) : 0;
        field_start_actor_animation(slot, n, targets);
    }
    // A started slot must not look like a waiting one, or free_allocated_slot would switch it off
    // while it plays.
    object.action_parameter = kNoActionParameter;
}

// At the sequence's first position: the member's streamed animation, once loaded, becomes its template.
bool take_streamed_animation(int32_t o) {
    // Returning false makes the interpreter leave sequence_position at 1, so the load is checked
    // again on a later call. A loaded binding without a valid slot still returns true and keeps
    // the template already in the record.
    FieldActorBinding &binding = field_actor_binding(o);
    if (binding.state != FieldActorBinding::kLoaded) {
        return false;
    }
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        FieldActorSlot &bound = g_field_actor_slots[binding.slot];
        bound.sequence_active = 0;
        bound.target_count = 0;
        // The run state is cleared before the copy so that the template carries no targets. The
        // source slot is given up only afterwards, since later allocations work from the template.
        player_record(o).actor = bound;
        bound.active = 0;
    }
    return true;
}

// Frees the slot an ALLOCATE operation left for the object.
void free_allocated_slot(FieldObjectState &object, int32_t o) {
    // kNoActionParameter is 0xFFFF and so has kAllocatedBit set too; it has to be ruled out before
    // the bit means anything.
    if (object.action_parameter != kNoActionParameter && (object.action_parameter & kAllocatedBit) != 0) {
        const uint32_t s = object.contact.animation_actor_index();
        // The active and owner checks keep this from freeing a slot that now belongs to another
        // object.
        if (s < kFieldActorSlots && g_field_actor_slots[s].active != 0 && g_field_actor_slots[s].owner_object_index == o) {
            g_field_actor_slots[s].active = 0;
        }
    }
    object.action_parameter = kNoActionParameter;
}

void clear_history_of(int32_t o) {
    // Only indexes up to 1 reach the command history, so callers can pass any object without
    // checking first.
    if (o <= 1) {
        field_command_history_clear(o);
    }
}

void finish_technique(FieldActor &actor, FieldObjectState &object) {
    actor.command = FIELD_ACTOR_COMMAND_NONE;
    // Releasing here does not cut off an effect: a slot that is still animating is kept and marked
    // by the binding update.
    field_update_sequence_actor_binding(&actor, 1);
    actor.control.set_play_once(false);
    clear_history_of(actor.object_index);
    // Sequences flip these flags with exclusive or, so an odd number of toggles would leave one
    // set. Clearing both here ends every technique in the same state.
    object.flags &= ~(kDashFlag | kChainFlag);
}

// The actor's interpolated height in record units.
int32_t interpolated_height(const FieldActor &actor) {
    // A zero length counts as 1 to avoid dividing by zero. Going from height 10 to 20 at tick 3 of
    // 6 gives 10 + 3 * 10 / 6 = 15, returned as 15 * 256 = 3840.
    const int32_t length = actor.frame_length != 0 ? actor.frame_length : 1;
    return (actor.height + actor.frame_ticks * (actor.next_height - actor.height) / length) * 256;
}

FieldActionSlot *row_slot(const FieldActor &actor, int32_t n) {
    if (actor.resource_index >= kFieldResourceEntries) {
        return nullptr;
    }
    // Points into the action row itself, so a write through it changes the row for later users
    // too. The slot number n is not checked and must be valid for the row.
    return &field_resource_action_row(actor.resource_index).slots[n];
}

bool slot_holds(const FieldActor &actor, int32_t n, std::initializer_list<int32_t> abilities) {
    const FieldActionSlot *s = row_slot(actor, n);
    return s != nullptr && is_in(abilities, s->command);
}

void start_slot(FieldActor &actor, int32_t n) {
    // The slot number sits in the command's high byte: slot 11 adds 0xB00. The command is stored
    // first because the preparation call is handed only the actor.
    actor.command = static_cast<int16_t>(kActionCommand + n * kSlotCommandStep);
    field_prepare_actor_action(&actor);
    clear_history_of(actor.object_index);
}

// Slot 11 serves as a scratch slot: it is rewritten for each follow-up and started at once. Flag
// bits outside the target filter, target group and instrument fields survive the rewrite.
void set_follow_up(FieldActor &actor, uint16_t command, uint16_t animation, uint16_t parameter) {
    if (FieldActionSlot *s = row_slot(actor, kFollowUpSlot)) {
        s->command = command;
        s->animation = animation;
        s->parameter = parameter;
        s->flags = static_cast<uint16_t>((s->flags & ~(FieldActionSlot::kTargetFilterMask | FieldActionSlot::kTargetGroupMask |
                                                       FieldActionSlot::kInstrumentBit)) |
                                         kNoTargetFilter);
    }
    start_slot(actor, kFollowUpSlot);
}

bool code_held(FieldActor &actor, int32_t code) {
    return field_get_held_action_buttons(actor.object_index, code, &actor) != 0;
}

// The grappled object thrown, or throwing back when the roll fails.
void throw_linked(FieldActor &actor, FieldObjectState &object) {
    const int32_t o = actor.object_index;
    if (!object.contact.linked()) {
        return;
    }
    const int32_t linked = object.linked_object_index;
    if (linked >= kFieldActors) {
        return;
    }
    // The held flag is dropped before the search for a slot, so the grappled object is let go even
    // if no slot is free and no hit follows.
    g_field_object_states[linked].flags &= ~kThrownFlag;
    actor.command = FIELD_ACTOR_COMMAND_NONE;
    actor.animation_state = 1;
    actor.animation_frame = 0;
    actor.animation_active = 1;
    object.movement.clear_sequence();
    field_restart_actor_animation(&actor);
    const int32_t slot = field_find_free_actor_slot(o, 0);
    if (slot < 0) {
        return;
    }
    const ThrowParts &parts = weapon_type(o) == FIELD_WEAPON_GLOVE ? kGloveThrow : kArmedThrow;
    int32_t animation = -1;
    const int32_t roll = field_roll_object_evasion(o, linked);
    // A roll of -1 lands the throw. A roll of 0 swaps the roles, so the linked object hits the
    // thrower through the counter slot. Other results resolve no hit and start no effect.
    if (roll == -1) {
        field_resolve_object_hit(&actor, &g_field_actors[linked], parts.hit_slot);
        animation = parts.hit_animation;
    } else if (roll == 0) {
        field_resolve_object_hit(&g_field_actors[linked], &actor, parts.counter_slot);
        animation = parts.counter_animation;
    }
    // Only a return of 1 counts as a started animation; otherwise the slot gets no target and is
    // not run.
    if (animation >= 0 && field_start_builtin_animation(o, slot, animation) == 1) {
        const int32_t target = linked;
        field_start_actor_animation(slot, 1, &target);
    }
    clear_history_of(o);
}

// The combo wait: the swing plays back and the member waits before the next attack.
int32_t start_combo_wait(FieldActor &actor, FieldObjectState &object) {
    clear_history_of(actor.object_index);
    actor.variant = 0;
    object.retry_count = 0;
    object.flags &= ~kChainFlag;
    field_restart_actor_animation_reverse(&actor);
    actor.command = FIELD_ACTOR_COMMAND_SEQUENCE_WAIT;
    actor.command_param = kComboWaitFrames;
    // The constant 1 lets field_update_pending_action pass the result straight on as "a wait has
    // begun".
    return 1;
}

}  // namespace

// Returns the slot number, or -1 for a bad object or when no slot is free. The slot is recorded in
// the object's contact, for freeing, and in the binding, for tracking its playback.
int32_t field_allocate_sequence_actor(int32_t object_index, int32_t request) {
    if (object_index < 0 || object_index >= kFieldActors) {
        return -1;
    }
    FieldObjectState &object = g_field_object_states[object_index];
    const int32_t s = field_find_free_actor_slot(object_index, 0);
    if (s < 0 || s >= kFieldActorSlots) {
        // The old index is wiped on failure so that later code doesn't take an earlier slot for
        // this allocation.
        object.contact.set_animation_actor_index(kNoSlot);
        return -1;
    }
    FieldActorSlot &slot = g_field_actor_slots[s];
    // This copies the whole template, run-state fields included, so active and slot_index have to
    // be set after it.
    slot = player_record(object_index).actor;
    slot.active = 1;
    slot.slot_index = static_cast<uint8_t>(s);
    int32_t v = (request & kVariantBit) != 0 ? (request >> kVariantShift) & kVariantMask : 0;
    // Only three animations follow a package's definitions.
    if (v > kLastVariant) {
        // Two bits can hold 3, one past the last definition. A request of 0xF005 decodes to 3 and
        // falls back to animation 0.
        v = 0;
    }
    slot.animation_index = static_cast<uint8_t>(v);
    if (slot.animations != nullptr) {
        auto *defs = static_cast<FieldAnimationDef *>(slot.animations);
        slot.animation = &defs[v];
        slot.duration = defs[v].duration;
        slot.track_interval = defs[v].track_interval;
    }
    object.contact.set_animation_actor_index(static_cast<uint32_t>(s));
    field_actor_binding(object_index).slot = s;
    return s;
}

// Returns 1 when nothing is left to run, which the technique update takes as the end, and 0 when
// it stopped at an animation, wait or delay. For the bytes A, START_0, B, END the first call
// starts A and stores position 1, the second allocates an effect, starts B and stores 3, and the
// third returns 1.
int32_t field_execute_actor_sequence(FieldActor *actor, int32_t sequence) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr) {
        return 1;
    }
    FieldObjectState &object = *found;
    const int32_t o = actor->object_index;
    object.command_timer = 0;
    // A slot that was allocated but never started lasts only until the next run, so this comes
    // before any byte is read.
    free_allocated_slot(object, o);
    const uint8_t *bytes = sequence_bytes(weapon_type(o), sequence);
    if (bytes == nullptr) {
        return 1;
    }
    int32_t p = object.sequence_position;
    if (sequence_byte(bytes, p) == FIELD_SEQUENCE_END) {
        return 1;
    }
    // Position 1 follows the opening byte. The sequence holds there until the streamed animation
    // is loaded, because the allocations after it copy the template filled here.
    if (p == 1 && !take_streamed_animation(o)) {
        return 0;
    }
    // Each pass returns or moves p forward, and positions past the row read as the end, so the
    // loop cannot run for ever.
    for (;;) {
        const uint8_t op = sequence_byte(bytes, p);
        if (op < kFieldFirstSequenceOperation) {
            start_animation(*actor, op);
            object.sequence_position = p + 1;
            return 0;
        }
        const bool two_bytes =
            op == FIELD_SEQUENCE_DELAY || op == FIELD_SEQUENCE_START_RESOURCE || op == FIELD_SEQUENCE_SET_ANIMATION;
        // An operand past the sequence's last byte ends it there.
        if (op == FIELD_SEQUENCE_END || (two_bytes && p + 1 >= kFieldSequenceBytes)) {
            object.movement.clear_sequence();
            // An end byte met inside the loop still returns 0, with animation 0 started. The
            // position stays on that byte, so the following call sees it on entry and returns 1.
            object.sequence_position = p;
            start_animation(*actor, 0);
            return 0;
        }
        const uint8_t operand = two_bytes ? bytes[p + 1] : 0;
        const bool toggle = op == FIELD_SEQUENCE_TOGGLE_DASH || op == FIELD_SEQUENCE_TOGGLE_CHAINING ||
                            op == FIELD_SEQUENCE_TOGGLE_FACING;
        // The toggles change only flags or facing and leave the movement's sequence state alone;
        // the other operations clear it.
        if (!toggle) {
            object.movement.clear_sequence();
        }
        if (allocates(op)) {
            run_allocation(object, o, op);
            ++p;
            continue;
        }
        switch (op) {
        case FIELD_SEQUENCE_WAIT_REPEAT:
        // The position stays on the wait byte itself, because the technique update looks at that
        // byte to decide when to step past it.
        case FIELD_SEQUENCE_WAIT_ANIMATION: object.sequence_position = p; return 0;
        case FIELD_SEQUENCE_DELAY:
            // The technique update counts this down once per call when no animation is running, so
            // an operand of 10 holds the sequence for ten such calls.
            object.command_timer = operand;
            object.sequence_position = p + 2;
            return 0;
        case FIELD_SEQUENCE_TOGGLE_DASH:
            object.flags ^= kDashFlag;
            field_update_object_effects(o);
            break;
        case FIELD_SEQUENCE_TOGGLE_CHAINING:
            object.flags ^= kChainFlag;
            field_update_object_effects(o);
            break;
        case FIELD_SEQUENCE_TOGGLE_FACING: actor->animation ^= FieldActor::kMirroredBit; break;
        case FIELD_SEQUENCE_START_RESOURCE: {
            const int32_t slot = field_find_free_actor_slot(o, 0);
            if (slot >= 0 && field_start_builtin_animation(o, slot, operand) == 1) {
                // Built-in effects started from a sequence get no targets, even if some have been
                // collected.
                field_start_actor_animation(slot, 0, nullptr);
            }
            break;
        }
        // One byte can't reach kAllocatedBit, so the next run resets this value without freeing a
        // slot.
        case FIELD_SEQUENCE_SET_ANIMATION: object.action_parameter = operand; break;
        default: break;
        }
        p += two_bytes ? 2 : 1;
    }
}

void field_update_technique_command(FieldActor *actor, int32_t sequence) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr) {
        return;
    }
    FieldObjectState &object = *found;
    const int32_t o = actor->object_index;
    // No byte is read while the actor's own animation is running; the calls in between only move
    // it.
    if (actor->animation_state != 0) {
        slide(*actor, object);
        return;
    }
    if (object.command_timer != 0) {
        --object.command_timer;
        slide(*actor, object);
        return;
    }
    const uint8_t *bytes = sequence_bytes(weapon_type(o), sequence);
    // A missing row reads as the end, so a bad weapon type or sequence number finishes the
    // technique once its tracks have stopped.
    auto byte_at = [&](int32_t p) { return bytes != nullptr ? sequence_byte(bytes, p) : FIELD_SEQUENCE_END; };
    const int32_t p = object.sequence_position;
    if (field_object_has_active_actor_tracks(o) != 0) {
        // Running tracks hold the sequence only at these three places; at other bytes it goes on
        // while the effect plays. Waiting at the end byte keeps the technique from finishing
        // before its effects do.
        if (p == 1 || byte_at(p) == FIELD_SEQUENCE_WAIT_ANIMATION || byte_at(p) == FIELD_SEQUENCE_END) {
            slide(*actor, object);
            return;
        }
    } else if (p == 1) {
        object.movement.clear_sequence();
        // Targets left from before are dropped ahead of the first effect, so the count tested at
        // WAIT_REPEAT comes from this sequence.
        object.contact.set_target_count(0);
    }
    if (byte_at(object.sequence_position) == FIELD_SEQUENCE_WAIT_ANIMATION) {
        // Active tracks would have returned above, so reaching this byte means the wait is over. A
        // WAIT_REPEAT right behind it is then handled in the same call.
        ++object.sequence_position;
    }
    if (byte_at(object.sequence_position) == FIELD_SEQUENCE_WAIT_REPEAT) {
        // With targets collected the sequence moves on at the next call. With none the technique
        // ends early, and its remaining bytes are never run.
        if (object.contact.target_count() != 0) {
            ++object.sequence_position;
            return;
        }
        field_resolve_collected_hits(o);
        field_stop_actor_animations_for_object(actor, 1);
        finish_technique(*actor, object);
        return;
    }
    if (field_execute_actor_sequence(actor, sequence) == 0) {
        field_restart_actor_animation(actor);
        // Set again at every step, because each one restarts the animation; finish_technique
        // switches it off.
        actor->control.set_play_once(true);
        slide(*actor, object);
        return;
    }
    field_resolve_collected_hits(o);
    finish_technique(*actor, object);
}

void field_update_instrument_command(FieldActor *actor) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr) {
        return;
    }
    FieldObjectState &object = *found;
    const int32_t o = actor->object_index;
    const uint32_t s = object.contact.animation_actor_index();
    if (actor->animation_state != 0) {
        return;
    }
    // With no slot to wait for, the command ends without resolving hits.
    if (s == kNoSlot || s >= kFieldActorSlots) {
        object.movement.clear_sequence();
        actor->command = FIELD_ACTOR_COMMAND_NONE;
    } else {
        const FieldActorSlot &slot = g_field_actor_slots[s];
        const bool owned = slot.owner_object_index == o;
        // The command lasts while its own slot has tracks running. If another object owns the slot
        // by now there is nothing left to wait for, and the binding is left alone below.
        if (slot.track_mask != 0 && owned) {
            return;
        }
        field_resolve_collected_hits(o);
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        object.movement.clear_sequence();
        if (owned) {
            field_update_sequence_actor_binding(actor, 1);
        }
    }
    actor->control.set_play_once(false);
    object.action_charge = 0;
    clear_history_of(o);
}

// Safe to call repeatedly: a playing slot is only marked and keeps its binding. Once playback
// stops the binding is released whatever the argument; release decides only whether the slot is
// freed as well.
void field_update_sequence_actor_binding(FieldActor *actor, int32_t release) {
    const int32_t o = actor->object_index;
    FieldActorBinding &binding = field_actor_binding(o);
    if (binding.state == FieldActorBinding::kFree || binding.owner != o) {
        return;
    }
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots && field_is_actor_animation_active(binding.slot) != 0) {
        g_field_actor_slots[binding.slot].sequence_active = 1;
        return;
    }
    if (release != 0 && binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        g_field_actor_slots[binding.slot].active = 0;
    }
    field_release_actor_binding(o);
}

void field_restart_sequence_animation(FieldActor *actor) {
    // The animation number and facing stay as they are, and sequence_position is untouched, so
    // only the current animation replays.
    actor->animation_state = 1;
    actor->animation_frame = 0;
    actor->animation_active = 1;
    if (FieldObjectState *object = field_actor_object_state(*actor)) {
        object->movement.clear_sequence();
    }
    field_restart_actor_animation(actor);
}

void field_apply_sequence_displacement(FieldActor *actor, int32_t dx, int32_t vertical_step, int32_t dz) {
    if (actor->animation_state == 0) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    int32_t step = 0;
    if (actor->frame_timer != 0) {
        step = actor->speed_accumulator / actor->frame_timer;
        actor->speed_accumulator = static_cast<int8_t>(actor->speed_accumulator - step);
    }
    const FieldObjectPart *part = field_actor_object_part(*actor);
    const int32_t scale_xz = part != nullptr ? part->scale_xz : FieldObjectPart::kFullSize;
    const int32_t scale_y = part != nullptr ? part->scale_y : FieldObjectPart::kFullSize;
    // The horizontal parts are multiplied by this frame's step but the vertical part is not, so
    // height changes even when the budget is used up. With step 3 and scales of 64, dx 256 gives
    // 768 while a vertical step of 128 stays 128.
    Vec3i d = {dx * step * scale_xz >> 6, vertical_step * scale_y >> 6, step * scale_xz * dz >> 6};
    field_resolve_actor_movement(actor, &d, 0);
}

// Returns 1 only when a combo wait has replaced the current command, and 0 in all other cases.
int32_t field_update_pending_action(FieldActor *actor) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr) {
        return 0;
    }
    FieldObjectState &object = *found;
    const int32_t o = actor->object_index;
    if (actor->control.mode() != FIELD_ACTOR_MODE_PAD) {
        object.flags &= ~kChainFlag;
        ++actor->variant;
        return 0;
    }
    const int32_t m = field_command_history_match(o, 0, 1);
    // A combo goes on only at y == 0. A non-zero count keeps it open even when the current action
    // is no longer the basic attack.
    if ((object.action == kAttackAction || actor->variant != 0) && actor->y == 0) {
        if ((object.flags & kComboBlockedFlag) == 0) {
            object.flags |= kChainFlag;
        }
        if (m == kAttackAction) {
            actor->variant = std::min<uint16_t>(static_cast<uint16_t>(actor->variant + 1), kLastComboStage);
            const bool bow = o <= 1 && weapon_type(o) == FIELD_WEAPON_BOW;
            // The wait begins when no further frames follow or the count hits its limit. Four
            // matches in a row may pass and the fifth forces the wait; with a bow, for objects 0
            // and 1, the third does.
            if (field_get_next_animation_frame_count(actor) == 0 || actor->variant > kLongestCombo ||
                (bow && actor->variant >= kLongestBowCombo)) {
                return start_combo_wait(*actor, object);
            }
        } else {
            object.retry_count = 0;
            actor->variant = 0;
        }
    }
    if (is_in({8, 9, 10}, object.action)) {
        // These matches leave the history and chain flag intact, so the input can still be used;
        // any other result drops the combo.
        if (m >= 4 && m <= 7) {
            return 0;
        }
        clear_history_of(o);
        object.retry_count = 0;
        actor->variant = 0;
        object.flags &= ~kChainFlag;
        return 0;
    }
    if (object.action == kStrongAttackAction) {
        if (m >= 4 && m <= 10) {
            return 0;
        }
        clear_history_of(o);
        object.retry_count = 0;
        actor->variant = 0;
        return start_combo_wait(*actor, object);
    }
    return 0;
}

void field_update_actor_action_chain(FieldActor *actor) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr || actor->control.mode() != FIELD_ACTOR_MODE_PAD) {
        return;
    }
    FieldObjectState &object = *found;
    const int32_t o = actor->object_index;
    const uint8_t a = actor->animation_index();
    if (actor->command == FIELD_ACTOR_COMMAND_RECOVER && a == FIELD_ABILITY_DOUBLE_JUMP) {
        const int32_t asked = field_resolve_action_command(actor, o);
        // The requested command must name the very slot that holds the double jump: the plain
        // action command for slot 0, or 0x100 more for slot 1.
        const bool second = slot_holds(*actor, 1, {FIELD_ABILITY_DOUBLE_JUMP}) && asked == kActionCommand + kSlotCommandStep;
        const bool first = slot_holds(*actor, 0, {FIELD_ABILITY_DOUBLE_JUMP}) && asked == kActionCommand;
        if (second || first) {
            // Moves the height of the current animation frame into y, so the second jump starts
            // where the actor appears. It reads the old frame's fields, so it must come before the
            // new action is prepared.
            actor->y -= interpolated_height(*actor);
            actor->command = static_cast<int16_t>(asked);
            field_prepare_actor_action(actor);
            clear_history_of(o);
            // Preparation needs the slot command, so this replaces it only afterwards. As the
            // command is no longer RECOVER, this branch can't fire again during the second jump.
            actor->command = FIELD_ACTOR_COMMAND_SECOND_JUMP;
            return;
        }
    }
    if (o >= kFieldPartyMembers) {
        return;
    }
    // Held codes are tested in a fixed order, and this one returns even when the current animation
    // has no follow-up, so the codes below are ignored while it is held.
    if (code_held(*actor, kFollowUpCode)) {
        switch (a) {
        case FIELD_ABILITY_JUMP:
        case FIELD_ABILITY_MOONSAULT:
        case FIELD_ABILITY_HIGH_JUMP:
        case FIELD_ABILITY_DOUBLE_JUMP:
            if (actor->animation_frame >= kAirFollowUpFrame) {
                actor->animation = static_cast<uint8_t>(mirror_of(*actor) + kAirFollowUpAnimation);
                // The height has to be read before the restart, which would otherwise replace the
                // frame it is computed from.
                actor->y -= interpolated_height(*actor);
                field_restart_actor_animation(actor);
                clear_history_of(o);
                actor->command = FIELD_ACTOR_COMMAND_AIR_FOLLOW_UP;
                // Written after the restart so that these one-tick values are the ones that
                // remain.
                actor->frame_timer = 1;
                actor->frame_ticks = 1;
                actor->frame_length = 1;
            }
            break;
        case FIELD_ABILITY_LUNGE:
        // Slots 8 and 10 are started with whatever the row holds, unlike the follow-ups that
        // rewrite slot 11 first.
        case FIELD_ABILITY_DEFENSIVE_LUNGE: start_slot(*actor, 8); break;
        case FIELD_ABILITY_SPIN: set_follow_up(*actor, FIELD_ABILITY_FOLLOW_UP_51, 39, 0); break;
        case FIELD_ABILITY_GRAPPLE:
            if (object.contact.linked()) {
                throw_linked(*actor, object);
                // The link goes last because throw_linked needs it to find the object being
                // thrown.
                field_release_object_link(actor);
            }
            break;
        case FIELD_ABILITY_SOMERSAULT:
        case FIELD_ABILITY_TACKLE: start_slot(*actor, 10); break;
        case FIELD_ABILITY_BACK_ROLL:
        case FIELD_ABILITY_BACK_FLIP: set_follow_up(*actor, FIELD_ABILITY_FLIP_KICK, 37, 0); break;
        default: break;
        }
        return;
    }
    const bool second_held = code_held(*actor, kSecondCode);
    if (second_held || code_held(*actor, kFirstCode)) {
        // The second code wins if both are held, and its number doubles as the action slot that
        // must hold the jump.
        const int32_t c = second_held ? 1 : 0;
        if (a == FIELD_ABILITY_CROUCH && slot_holds(*actor, c, {FIELD_ABILITY_JUMP})) {
            set_follow_up(*actor, FIELD_ABILITY_HIGH_JUMP, 0, 1);
        } else if (a == 37 && slot_holds(*actor, c, {FIELD_ABILITY_HIGH_JUMP, FIELD_ABILITY_JUMP})) {
            // Animation 37 is the one given to the flip kick above, so this chains a further move
            // out of that follow-up.
            start_slot(*actor, 9);
        }
        return;
    }
    if (code_held(*actor, kAttackCode)) {
        if (a == FIELD_ABILITY_SPIN) {
            set_follow_up(*actor, FIELD_ABILITY_FOLLOW_UP_50, 38, 0);
        }
        // The animation is read again instead of using a, since the spin follow-up just above may
        // have changed it.
        if (actor->animation_index() == FIELD_ABILITY_GRAPPLE) {
            throw_linked(*actor, object);
            clear_history_of(o);
        }
    }
}
