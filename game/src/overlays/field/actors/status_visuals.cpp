// The objects' status visuals: each frame an object's status flags are set against those whose visual was
// last applied; the highest flag with a visual starts its looping animation in the object's status slot
// (again each time it ends, while the flag stays) or runs its native handler, a cleared flag first stops
// the animation it showed, and the actor's tint follows its part or flashes red for a frame.
#include "game/src/overlays/field/actors/status_visuals.h"

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"

#include <bit>
#include <iterator>

namespace {

constexpr uint32_t kClearsDashFlags = 0x23E4;  // these statuses end the two dash-like flags 14 and 15
constexpr uint32_t kDashFlags = 0xC000;
constexpr uint32_t kHighFlag = 0x8000;
constexpr uint32_t kSecondFlag = 0x4000;
constexpr uint32_t kStatusFlags = 0xFFFF;
constexpr uint32_t kFlashFlag = 0x10000000;  // a hit's one-frame red flash
constexpr uint8_t kFlashTint = 32;
constexpr int kStatusFlagBits = 16;
// The status bits of the built-in status animations 5 to 12; any other animation belongs to no bit.
constexpr int32_t kFirstStatusAnimation = 5;
constexpr int32_t kStatusBitOfAnimation[] = {0, 1, 2, 3, 6, 5, 4, 7};

// The handlers' animations.
constexpr int32_t kParalysisAnimation = 7;
constexpr int32_t kHypnosisAnimation = 10;
constexpr int32_t kSleepAnimation = 9;
constexpr uint8_t kSleepPose = 27;
constexpr uint8_t kPetrifiedPose = 20;
constexpr int32_t kPetrificationEndAnimation = 145;
constexpr int32_t kFreezeAnimation = 12;
constexpr int32_t kThawAnimation = 13;
constexpr int32_t kChainingAnimation = 14;
constexpr int32_t kDashAnimation = 25;
constexpr uint8_t kHalfSize = 32;
constexpr uint8_t kFrozenPresence = FieldActor::kHidden;
constexpr uint8_t kShownPresence = 0;

int32_t status_slot_of(int32_t object_index) { return kFieldObjectStatusSlot + object_index; }

void stop_slot(FieldActorSlot &slot) {
    slot.active = 0;
    slot.track_mask = 0;
    field_clear_actor_effects(&slot);
}

bool belongs_to(uint32_t animation_id, int bit) {
    const int64_t at = int64_t{animation_id} - kFirstStatusAnimation;
    return at >= 0 && at < static_cast<int64_t>(std::size(kStatusBitOfAnimation)) && kStatusBitOfAnimation[at] == bit;
}

// Built-in animation `animation` in the object's status slot.
void start_status_animation(int32_t object_index, int32_t animation) {
    const int32_t slot = status_slot_of(object_index);
    field_start_builtin_animation(object_index, slot, animation);
    field_start_actor_animation(slot, 0, nullptr);
}

// The actor's animation set to `pose` (its facing kept) and played again from its first frame.
void reset_animation(FieldActor &actor, uint8_t pose) {
    actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | (pose & FieldActor::kAnimationIndexMask));
    field_restart_actor_standing(&actor);
}

// The object an actor stands for, or -1 when its index lies past the objects.
int32_t object_of(const FieldActor *actor) { return actor->object_index < kFieldActors ? actor->object_index : -1; }

void stop_status_slot(const FieldActor *actor) {
    if (const int32_t object = object_of(actor); object >= 0) {
        FieldActorSlot &slot = g_field_actor_slots[status_slot_of(object)];
        slot.active = 0;
        slot.track_mask = 0;
    }
}

void start_for(const FieldActor *actor, int32_t animation) {
    if (const int32_t object = object_of(actor); object >= 0) {
        start_status_animation(object, animation);
    }
}

}  // namespace

void field_update_object_effects(int32_t object_index) {
    if (object_index < 0 || object_index >= kFieldActors) {
        return;
    }
    FieldObjectState &object = g_field_object_states[object_index];
    FieldActor &actor = g_field_actors[object_index];
    FieldActorSlot &slot = g_field_actor_slots[status_slot_of(object_index)];
    if (object.flags & kClearsDashFlags) {
        object.flags &= ~kDashFlags;
    }
    const uint32_t flags = object.flags;
    auto previous = static_cast<uint32_t>(object.previous_flags);
    if ((flags | previous) != 0) {
        if (slot.active) {
            if (!(flags & kHighFlag) && (previous & kHighFlag)) {
                stop_slot(slot);
                previous &= ~kHighFlag;
            } else if (!(flags & kSecondFlag) && (previous & kSecondFlag)) {
                stop_slot(slot);
                previous &= ~kSecondFlag;
            } else if (const uint32_t cleared = previous & ~flags; cleared != 0) {
                // The cleared flag's entry runs in a later frame, once the slot is idle.
                const int bit = std::bit_width(cleared) - 1;
                if (belongs_to(slot.status.animation_id(), bit)) {
                    stop_slot(slot);
                    if (object.contact.animation_hidden() &&
                        word_field(object.contact.word, FieldContactWord::kControllerIndexMask) ==
                            static_cast<uint32_t>(status_slot_of(object_index))) {
                        actor.presence = 0;
                        object.contact.word &= ~FieldContactWord::kAnimationHiddenBit;
                    }
                }
            }
        } else {
            const uint32_t pending = (flags | previous) & kStatusFlags;
            for (int bit = kStatusFlagBits - 1; bit >= 0; --bit) {
                const uint32_t mask = uint32_t{1} << bit;
                const FieldObjectFlagHandler entry = g_field_object_flag_handlers[bit];
                if (!(pending & mask) || (entry.is_number() && entry.animation == FieldObjectFlagHandler::kNoVisual)) {
                    continue;
                }
                const int32_t is_set = (flags & mask) ? 1 : 0;
                if (!entry.is_number()) {
                    entry.function(&actor, is_set);
                } else if (is_set) {
                    start_status_animation(object_index, entry.animation);
                }
                previous = (previous & ~mask) | (flags & mask);
                break;
            }
        }
        object.previous_flags = static_cast<int32_t>(previous);
    }
    if (object.flags & kFlashFlag) {
        object.flags &= ~kFlashFlag;
        actor.tint_green = kFlashTint;
        actor.tint_blue = kFlashTint;
    } else {
        const FieldObjectPart &part = g_field_object_parts[object_index];
        actor.tint_red = part.tint_red;
        actor.tint_green = part.tint_green;
        actor.tint_blue = part.tint_blue;
    }
}

void field_handle_object_paralysis(FieldActor *actor, int32_t is_set) {
    if (is_set) {
        reset_animation(*actor, 0);
        start_for(actor, kParalysisAnimation);
    }
}

void field_handle_object_hypnosis(FieldActor *actor, int32_t is_set) {
    if (is_set) {
        reset_animation(*actor, 0);
        start_for(actor, kHypnosisAnimation);
    }
}

void field_handle_object_mini(FieldActor *actor, int32_t is_set) {
    if (const int32_t object = object_of(actor); object >= 0) {
        FieldObjectPart &part = g_field_object_parts[object];
        part.scale_xz = part.scale_y = is_set ? kHalfSize : FieldObjectPart::kFullSize;
    }
}

void field_handle_object_sleep(FieldActor *actor, int32_t is_set) {
    if (!is_set) {
        return;
    }
    start_for(actor, kSleepAnimation);
    if (actor->animation_index() != kSleepPose) {
        reset_animation(*actor, kSleepPose);
        actor->control.set_play_once(true);
    }
}

void field_handle_object_petrification(FieldActor *actor, int32_t is_set) {
    if (is_set) {
        reset_animation(*actor, kPetrifiedPose);
        actor->control.set_play_once(true);
        actor->control.word |= FieldActorControl::kPetrifiedBit;
        return;
    }
    reset_animation(*actor, 0);
    start_for(actor, kPetrificationEndAnimation);
    actor->control.word &= ~FieldActorControl::kPetrifiedBit;
}

void field_handle_object_freeze(FieldActor *actor, int32_t is_set) {
    start_for(actor, is_set ? kFreezeAnimation : kThawAnimation);
    actor->presence = is_set ? kFrozenPresence : kShownPresence;
}

void field_handle_object_knocked_out(FieldActor *, int32_t) {}

void field_handle_object_chaining(FieldActor *actor, int32_t is_set) {
    if (is_set) {
        start_for(actor, kChainingAnimation);
    } else {
        stop_status_slot(actor);
    }
}

void field_handle_object_dash(FieldActor *actor, int32_t is_set) {
    if (is_set) {
        start_for(actor, kDashAnimation);
    } else {
        stop_status_slot(actor);
    }
}
