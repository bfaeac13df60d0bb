// Action commands: an action of the actor's action row is prepared, charged while its button is held,
// aimed at the targets its filter keeps and started as an animation, an instrument or a technique; the
// recovery that follows runs the animation, a combined move of two buttons or a follow-up, and the landing.
#include "game/src/overlays/field/actors/action_commands.h"

#include "game/src/overlays/field/actors/action_targets.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/ground_effects.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/pad_movement.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/actor_movement.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_menus.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The field image's tables of the actions: a combined ability's effect animation and request parameter,
// and the sound a party member's action animation plays.
inline constexpr int kFieldCombinedAbilities = 82;
inline constexpr int kFieldActionSounds = 84;
struct FieldCombinedAnimation {
    uint8_t animation;
    uint8_t parameter;
};
extern FieldCombinedAnimation g_field_action_animation_parameters[kFieldCombinedAbilities];
extern uint8_t g_field_action_sound_ids[kFieldActionSounds];

namespace {

constexpr uint8_t kActionCommandLow = 0x85;
constexpr uint8_t kForwardingSlot = 11;  // its command's low byte names the action
constexpr uint8_t kLastPadSlot = 11;
constexpr uint8_t kFirstUnheldAction = 12;
constexpr uint16_t kTechniqueBit = 0x8000;
constexpr uint16_t kTechniqueMask = 0x7FFF;
constexpr uint16_t kStreamedParameterBit = 0x8000;
constexpr uint16_t kStreamedPackageMask = 0x03FF;
constexpr uint16_t kSeveralTargetsBit = 0x0800;
constexpr uint16_t kNoTargets = 0xFF;
constexpr uint16_t kNoAnimation = 0;
constexpr uint16_t kNoAnimationEither = 0xFFFF;
constexpr int32_t kTechniquePackages = 136;  // + 24 a weapon type
constexpr int32_t kTechniquesPerWeapon = 24;
constexpr uint16_t kFullTechniqueGauge = 255;
constexpr uint16_t kCheerGaugeRise = 32;
constexpr int32_t kInstrumentFreeSlots = 3;
constexpr int32_t kTechniqueFreeSlots = 3;  // more than 2
constexpr uint16_t kChargedAt = 65;
constexpr uint16_t kCommandHeldUpTo = 254;
constexpr int32_t kRefusedSound = 120;
constexpr int32_t kCentrePan = 128;
constexpr uint8_t kComboTimer = 10;
constexpr int32_t kMaxTargets = FieldActorSlot::kTracks;
constexpr uint32_t kNoSlot = 255;
constexpr uint8_t kNoSound = 255;
constexpr uint32_t kInstrumentTextBit = 0x80000000u;
constexpr uint32_t kInstrumentTextBase = 0x7FFFFFFCu;
constexpr int32_t kNoActionParameter = 0xFFFF;
constexpr int32_t kLastTechniqueObject = kFieldPartyMembers - 1;
constexpr uint32_t kUnhittableFlags = 0x2280;
constexpr uint32_t kEvasiveFlag = FIELD_OBJECT_EVASIVE_MOVE;
constexpr uint8_t kFirstCombinedButtons[] = {0, 1};  // the two actions held together

// The instrument's own animations.
constexpr uint8_t kInstrumentHoldAnimation = 14;
constexpr uint8_t kInstrumentEndAnimation = 15;
constexpr uint8_t kInstrumentStartAnimation = 16;
constexpr uint8_t kComboAnimation = 31;  // + variant: the combo's swings
constexpr uint8_t kJumpFallAnimation = 9;
constexpr int32_t kLandingDust = 26;

constexpr uint8_t kEvasiveAbilities[] = {FIELD_ABILITY_LUNGE, FIELD_ABILITY_RETREAT, FIELD_ABILITY_DEFENSIVE_LUNGE,
                                         FIELD_ABILITY_SLIDE};
constexpr uint8_t kHeldPoseAbilities[] = {FIELD_ABILITY_JUMP, FIELD_ABILITY_DEFEND, FIELD_ABILITY_BACK_ROLL,
                                          FIELD_ABILITY_DOUBLE_JUMP};
constexpr uint8_t kActingCombinedAbilities[] = {FIELD_ABILITY_SPIN,         FIELD_ABILITY_TACKLE,
                                                FIELD_ABILITY_SLIDE,        FIELD_ABILITY_FOLLOW_UP_4E,
                                                FIELD_ABILITY_FLIP_KICK,    FIELD_ABILITY_FOLLOW_UP_50,
                                                FIELD_ABILITY_FOLLOW_UP_51};
constexpr uint8_t kDustLandings[] = {9, 58, 59, 60, 70, 71, 78, 79};
constexpr uint8_t kSideLandings[] = {72, 73};

// Heights of the landings, in record units.
constexpr int32_t kAirborne = -3073;
constexpr int32_t kFallStep = 3072;
constexpr int32_t kSideStep = 512;
constexpr int32_t kNearGround = -11;
constexpr int32_t kLastHover = -10;

template <typename T, size_t N>
bool is_in(const T (&values)[N], int32_t v) {
    return std::find(std::begin(values), std::end(values), v) != std::end(values);
}

bool has_own_animation(uint16_t animation) { return animation != kNoAnimation && animation != kNoAnimationEither; }
uint8_t mirror_of(const FieldActor &actor) { return actor.animation & FieldActor::kMirroredBit; }
bool pad_controlled(const FieldActor &actor) { return actor.control.mode() == FIELD_ACTOR_MODE_PAD; }
bool party_member(int32_t index) { return index < kFieldPartyMembers; }

// Shows the actor's animation `index` from its first frame, once, with the movement's sequence bits cleared.
void show(FieldActor &actor, FieldObjectState &object, uint8_t index) {
    actor.animation = static_cast<uint8_t>(mirror_of(actor) + index);
    actor.animation_state = 1;
    actor.animation_active = 1;
    actor.animation_frame = 0;
    object.movement.clear_sequence();
    field_restart_actor_animation(&actor);
}

// The action slot `action` of the actor's row, or null when the row or the slot lies past the tables.
FieldActionSlot *action_slot(const FieldActor &actor, int32_t action) {
    if (actor.resource_index >= kFieldResourceEntries || action < 0 || action >= FieldActionRow::kSlots) {
        return nullptr;
    }
    return &field_resource_action_row(actor.resource_index).slots[action];
}

bool is_technique(const FieldActionSlot &s) {
    return (s.flags & FieldActionSlot::kInstrumentBit) == 0 && (s.command & kTechniqueBit) != 0;
}
bool is_instrument(const FieldActionSlot &s) { return (s.flags & FieldActionSlot::kInstrumentBit) != 0; }

int32_t weapon_type(int32_t index) {
    return party_member(index) ? g_field_player_records[index].head.weapon_type : 0;
}

// A built-in animation of the object in a free slot, with no targets; its slot goes to the contact word.
void start_own_animation(int32_t index, FieldObjectState &object, int32_t animation) {
    const int32_t slot = field_start_builtin_in_free_slot(index, index, animation, 0, nullptr);
    if (slot >= 0) {
        object.contact.set_animation_actor_index(static_cast<uint32_t>(slot));
    }
}

// Switches off the slot of the object's binding and lets the binding go.
void drop_binding(int32_t index) {
    const FieldActorBinding &binding = field_actor_binding(index);
    if (binding.owner == index && binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        g_field_actor_slots[binding.slot].active = 0;
    }
    field_release_actor_binding(index);
}

void refuse(FieldActor &actor, bool with_sound) {
    if (with_sound) {
        field_play_sound(kRefusedSound, kCentrePan);
    }
    actor.command = FIELD_ACTOR_COMMAND_NONE;
}

// The technique's refusals and its streamed package; false when refused.
bool prepare_technique(FieldActor &actor, int32_t index, FieldObjectState &object, const FieldActionSlot &s) {
    // Only the party members have the weapon a technique's package is chosen by.
    if (index > kLastTechniqueObject || field_object_has_active_actor_tracks(index) != 0 ||
        g_field_scroll_ease_timer != 0 || field_count_free_actor_slots(index) < kTechniqueFreeSlots) {
        refuse(actor, false);
        return false;
    }
    if (object.technique_gauge != kFullTechniqueGauge) {
        refuse(actor, true);
        return false;
    }
    const int32_t package =
        (s.command & kTechniqueMask) + kTechniquesPerWeapon * weapon_type(index) + kTechniquePackages;
    if (field_start_streamed_animation(index, package) == 0) {
        refuse(actor, false);
        return false;
    }
    object.movement.set_invulnerable(true);
    return true;
}

// The action's finish: the instrument plays, the technique starts its sequence, a plain action its animation.
void finish_action(FieldActor &actor, int32_t index, FieldObjectState &object, FieldActionSlot &s) {
    if (is_instrument(s)) {
        actor.command = FIELD_ACTOR_COMMAND_INSTRUMENT;
        show(actor, object, kInstrumentEndAnimation);
        return;
    }
    if (s.command & kTechniqueBit) {
        if (index > kLastTechniqueObject) {
            actor.command = FIELD_ACTOR_COMMAND_NONE;
            return;
        }
        const int32_t technique = s.command & kTechniqueMask;
        const int32_t weapon = weapon_type(index);
        object.technique_gauge = 0;
        object.sequence_position = 0;
        object.action_parameter = s.animation;
        object.sequence_id = (kTechniqueBit | (technique + kTechniquePackages)) + kTechniquesPerWeapon * weapon;
        object.movement.clear_sequence();
        field_start_actor_text(index, static_cast<uint32_t>(technique + kTechniquesPerWeapon * weapon));
        field_execute_actor_sequence(&actor, technique);
        object.sequence = static_cast<uint16_t>(technique);
        actor.command = FIELD_ACTOR_COMMAND_TECHNIQUE;
        field_restart_actor_animation(&actor);
        actor.control.set_play_once(true);
        return;
    }
    if (party_member(index) && (object.action == 0 || object.action == 1)) {
        g_field_player_records[index].combo_timer = kComboTimer;
    }
    field_apply_action_animation(&actor, &object, &s);
}

int32_t filter_list(int32_t count, uint8_t *indices);

// Released after a full charge: the targets the filter keeps are marked and the action's animation starts;
// false while a bound animation is not ready (the step waits for the next frame).
bool release_charged(int32_t index, FieldObjectState &object, const FieldActionSlot &s, int32_t collected,
                     uint8_t *list) {
    object.contact.set_action_pending(false);
    const int32_t n = filter_list(collected, list);
    const FieldActorBinding &binding = field_actor_binding(index);
    if (binding.slot >= 0 && binding.slot < kFieldActorSlots) {
        FieldActorSlotStatus &status = g_field_actor_slots[binding.slot].status;
        status.set_flags((status.flags() & ~FieldActorSlotStatus::kStartedBits) | ((s.flags & 0xF) << 1));
    }
    const int32_t request = s.parameter;
    if ((request & kSeveralTargetsBit) == 0) {
        if (field_start_action_animation(index, 0, nullptr, request) == 0) {
            object.contact.set_action_pending(true);
            return false;
        }
        return true;
    }
    if (n <= 0) {
        drop_binding(index);
        object.contact.set_animation_actor_index(kNoSlot);
        return true;
    }
    const int32_t count = std::min(n, kMaxTargets);
    if (field_start_action_animation(index, count, list, request) == 0) {
        object.contact.set_action_pending(true);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        g_field_object_states[list[i]].contact.set_targeted(true);
        const uint32_t k = object.contact.target_count();
        if (k < std::size(object.targets)) {
            object.targets[k] = list[i];
            object.contact.set_target_count(k + 1);
        }
    }
    return true;
}

// A combined move of the two held buttons; true when one started.
bool try_combined_move(FieldActor &actor, int32_t index, FieldObjectState &object) {
    for (uint8_t action : kFirstCombinedButtons) {
        if (field_get_held_action_buttons(index, action, &actor) == 0) {
            return false;
        }
    }
    const FieldActionSlot *first = action_slot(actor, 0);
    const FieldActionSlot *second = action_slot(actor, 1);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    const int32_t c = field_find_combined_ability(first->command, second->command);
    // The table of the moves' animations holds 82 abilities: another ability from the rules has no move.
    if (c < 0 || c >= kFieldCombinedAbilities) {
        return false;
    }
    const FieldCombinedAnimation &animation = g_field_action_animation_parameters[c];
    FieldActionSlot move = {static_cast<uint16_t>(c), 0, animation.animation, animation.parameter};
    if (is_in(kActingCombinedAbilities, c)) {
        object.action = static_cast<uint8_t>(c);
    }
    if (move.animation != 0) {
        start_own_animation(index, object, move.animation);
    }
    field_apply_action_animation(&actor, &object, &move);
    g_field_player_records[index].combo_timer = 0;
    field_command_history_clear(index);
    field_release_object_link(&actor);
    const uint32_t n = std::min<uint32_t>(object.contact.target_count(), std::size(object.targets));
    for (uint32_t i = 0; i < n; ++i) {
        if (object.targets[i] < kFieldActors) {
            g_field_object_states[object.targets[i]].contact.set_targeted(false);
        }
    }
    object.contact.set_target_count(0);
    return true;
}

// While a guard or a crouch is held the pose stays.
bool holds_pose(FieldActor &actor, int32_t index, const FieldObjectState &object) {
    const uint8_t a = actor.animation_index();
    return (a == FIELD_ABILITY_DEFEND || a == FIELD_ABILITY_CROUCH) && party_member(index) && pad_controlled(actor) &&
           object.action < kFirstUnheldAction && field_get_held_action_buttons(index, object.action, &actor) != 0;
}

void move_sideways(FieldActor &actor, int32_t step) {
    Vec3i d = {actor.mirrored() ? step : -step, 0, 0};
    field_resolve_actor_movement(&actor, &d, 1);
}

}  // namespace

void field_prepare_actor_action(FieldActor *actor) {
    if ((actor->command & 0xFF) != kActionCommandLow) {
        return;
    }
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    const int32_t index = actor->object_index;
    object->contact.set_damage_scale(0);
    if (!field_actor_has_actions(*actor)) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    object->action = static_cast<uint8_t>((actor->command >> 8) & 0xFF);
    actor->command = FIELD_ACTOR_COMMAND_ACTION;
    FieldActionSlot *found = action_slot(*actor, object->action);
    if (found == nullptr) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    FieldActionSlot &s = *found;
    if (object->action == kForwardingSlot) {
        object->action = static_cast<uint8_t>(s.command & 0xFF);
    }
    if (is_instrument(s)) {
        if (field_object_has_active_actor_tracks(index) != 0 ||
            field_count_free_actor_slots(index) < kInstrumentFreeSlots || actor->variant != 0) {
            refuse(*actor, false);
            return;
        }
    } else if (s.command == 0 && s.animation == 0) {
        refuse(*actor, true);
        return;
    }
    object->contact.set_linked(false);
    if (is_technique(s)) {
        if (!prepare_technique(*actor, index, *object, s)) {
            return;
        }
    } else if ((s.parameter & kStreamedParameterBit) != 0 &&
               field_start_streamed_animation(index, s.parameter & kStreamedPackageMask) == 0) {
        refuse(*actor, false);
        return;
    }
    if (is_instrument(s)) {
        object->hud.set_show_technique_gauge(false);
        object->contact.set_action_pending(true);
        show(*actor, *object, kInstrumentStartAnimation);
        if (s.animation != 0) {
            object->action_parameter = s.animation;
        }
        object->movement.set_charged(false);
    } else if (!is_technique(s) && has_own_animation(s.animation)) {
        start_own_animation(index, *object, s.animation);
    }
    field_start_object_ground_effect(actor, s.flags & 0xFF);
}

void field_update_action_command(FieldActor *actor) {
    FieldObjectState *found_object = field_actor_object_state(*actor);
    if (found_object == nullptr) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    FieldObjectState &object = *found_object;
    const int32_t index = actor->object_index;
    object.contact.set_target_count(0);
    if (party_member(index)) {
        g_field_player_records[index].combo_timer = 0;
    }
    const bool pad = pad_controlled(*actor);
    const int32_t entry = pad && object.action > kLastPadSlot ? kLastPadSlot : object.action;
    FieldActionSlot *found = action_slot(*actor, entry);
    if (found == nullptr) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        return;
    }
    FieldActionSlot &s = *found;
    if ((s.flags & FieldActionSlot::kTargetFilterMask) == kNoTargets) {
        finish_action(*actor, index, object, s);
        return;
    }
    uint8_t list[kFieldActors] = {};
    const int32_t group = (s.flags & FieldActionSlot::kTargetGroupMask) >> 8;
    const int32_t collected =
        field_collect_action_targets(index, &s, group, static_cast<int32_t>(object.movement.scale()), list);
    bool held = false;
    if (g_field_actions_limited == 0) {
        if (!pad) {
            held = object.action_charge <= kCommandHeldUpTo;
        } else if (object.action < kFirstUnheldAction) {
            held = field_get_held_action_buttons(index, object.action, actor) != 0;
        }
    }
    if (held) {
        object.contact.set_action_pending(true);
        field_draw_object_ground_effect(actor, s.flags & 0xFF);
        if (is_instrument(s) && actor->animation_state == 0) {
            show(*actor, object, kInstrumentHoldAnimation);
        }
        if (!object.movement.charged() && object.action_charge >= kChargedAt && has_own_animation(s.animation)) {
            object.movement.set_charged(true);
            start_own_animation(index, object, s.animation);
            const uint32_t text = kInstrumentTextBit | (static_cast<uint32_t>(index) << 16) |
                                  (static_cast<uint32_t>(object.action) + kInstrumentTextBase);
            field_start_actor_text(index, text);
        }
        return;
    }
    if (!object.movement.charged()) {
        object.contact.set_action_pending(false);
        drop_binding(index);
        show(*actor, object, kInstrumentEndAnimation);
        actor->command = FIELD_ACTOR_COMMAND_INSTRUMENT_END;
        return;
    }
    if (!release_charged(index, object, s, collected, list)) {
        return;
    }
    finish_action(*actor, index, object, s);
}

void field_apply_action_animation(FieldActor *actor, FieldObjectState *state, FieldActionSlot *action) {
    const int32_t index = actor->object_index;
    state->action_parameter = action->parameter;
    const uint8_t ability = static_cast<uint8_t>(action->command & 0xFF);
    if (is_in(kEvasiveAbilities, ability)) {
        state->flags |= kEvasiveFlag;
    }
    uint8_t animation = ability;
    const bool bow_member = index <= 1 && weapon_type(index) == FIELD_WEAPON_BOW;
    if (ability == kComboAnimation && actor->variant != 0 && !bow_member) {
        animation = static_cast<uint8_t>(kComboAnimation + actor->variant);
    }
    actor->animation = static_cast<uint8_t>(mirror_of(*actor) + animation);
    actor->animation_state = 1;
    actor->animation_frame = 0;
    actor->animation_active = 1;
    state->movement.clear_sequence();
    field_restart_actor_animation(actor);
    actor->command = FIELD_ACTOR_COMMAND_RECOVER;
    const uint8_t shown = actor->animation_index();
    if (is_in(kHeldPoseAbilities, shown)) {
        actor->control.set_play_once(true);
    } else if (shown == FIELD_ABILITY_CHEER) {
        state->technique_gauge = static_cast<uint16_t>(std::min<int32_t>(state->technique_gauge + kCheerGaugeRise,
                                                                          kFullTechniqueGauge));
    } else if (shown == FIELD_ABILITY_TAUNT) {
        field_battle_set_watched_record(state->key);
    }
    // The sound table holds 84 animations; a later one plays nothing.
    if (index <= 1 && shown < kFieldActionSounds && g_field_action_sound_ids[shown] != kNoSound) {
        field_play_sound(g_field_action_sound_ids[shown], field_get_actor_sound_pan(index));
    }
}

void field_update_recover_command(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    const int32_t index = actor->object_index;
    if (object != nullptr && index <= 1 && g_field_player_records[index].character_kind == 0 &&
        g_field_player_records[index].combo_timer != 0) {
        if (try_combined_move(*actor, index, *object)) {
            return;
        }
        --g_field_player_records[index].combo_timer;
    }
    field_update_actor_action(actor, 1);
}

void field_update_actor_action(FieldActor *actor, int32_t update_action) {
    FieldObjectState *found = field_actor_object_state(*actor);
    if (found == nullptr) {
        return;
    }
    FieldObjectState &object = *found;
    const int32_t index = actor->object_index;
    if (update_action != 0 && (actor->animation_state != 0 || actor->animation_index() == FIELD_ABILITY_GRAPPLE)) {
        field_update_actor_action_chain(actor);
    }
    if (actor->animation_state != 0) {
        int32_t step = 0;
        if (actor->frame_timer != 0) {
            step = actor->speed_accumulator / actor->frame_timer;
            actor->speed_accumulator = static_cast<int8_t>(actor->speed_accumulator - step);
        }
        const FieldObjectPart *part = field_actor_object_part(*actor);
        const int32_t scale = part != nullptr ? part->scale_xz : FieldObjectPart::kFullSize;
        const int32_t dx = step * 256 * scale / 64;
        Vec3i d = {actor->mirrored() ? dx : -dx, 0, 0};
        field_resolve_actor_movement(actor, &d, 1);
        if (actor->resource_index < kFieldResourceEntries &&
            g_field_resource_entries[actor->resource_index].multi_image == 0) {
            object.movement.word &= ~FieldMovementWord::kOverlappingBit;
        }
        return;
    }
    if (holds_pose(*actor, index, object)) {
        return;
    }
    if (object.contact.linked()) {
        if (field_object_has_active_actor_tracks(index) != 0) {
            return;
        }
        if (object.linked_object_index < kFieldActors) {
            g_field_object_states[object.linked_object_index].flags &= ~FIELD_OBJECT_FRAME_HELD;
        }
    }
    object.flags &= ~kEvasiveFlag;
    field_update_sequence_actor_binding(actor, 1);
    object.movement.clear_sequence();
    const uint8_t a = actor->animation_index();
    if (a == FIELD_ABILITY_BASH || a == FIELD_ABILITY_MOONSAULT) {
        actor->animation ^= FieldActor::kMirroredBit;
    }
    if (index <= 1 && field_update_pending_action(actor) != 0) {
        return;
    }
    if (field_update_actor_landing(actor) != 0) {
        actor->command = FIELD_ACTOR_COMMAND_NONE;
        actor->animation = mirror_of(*actor);
        field_restart_sequence_animation(actor);
    }
    if (actor->command == FIELD_ACTOR_COMMAND_NONE) {
        object.action_parameter = kNoActionParameter;
        field_release_object_link(actor);
    }
}

int32_t field_update_actor_landing(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    const uint8_t a = actor->animation_index();
    auto fall_to_feet = [&] {
        actor->animation = static_cast<uint8_t>(mirror_of(*actor) + kJumpFallAnimation);
        field_restart_actor_animation(actor);
        return 0;
    };
    auto dust = [&] {
        if (object != nullptr) {
            start_own_animation(actor->object_index, *object, kLandingDust);
        }
    };
    if (a == FIELD_ABILITY_JUMP) {
        return fall_to_feet();
    }
    if (is_in(kDustLandings, a)) {
        dust();
        return 1;
    }
    if (a == FIELD_ABILITY_DOUBLE_JUMP) {
        if (actor->y <= kAirborne) {
            actor->y += kFallStep;
            return 0;
        }
        actor->y = 0;
        return fall_to_feet();
    }
    if (is_in(kSideLandings, a)) {
        if (actor->y <= kAirborne) {
            move_sideways(*actor, kSideStep);
            actor->y += kFallStep;
            return 0;
        }
        if (actor->y == 0) {
            return 1;
        }
        if (actor->y <= kNearGround) {
            actor->y = kLastHover;
            dust();
            return 0;
        }
        actor->y += 1;
        return 0;
    }
    return 1;
}

int32_t field_filter_action_targets(int32_t count, int32_t *indices) {
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t o = indices[i];
        if (o < 0 || o >= kFieldActors) {
            continue;
        }
        const FieldActor &actor = g_field_actors[o];
        const FieldObjectState &object = g_field_object_states[o];
        const FieldActorBinding &binding = field_actor_binding(o);
        const bool unhittable =
            actor.presence == FieldActor::kAbsent || object.current_hp.value() == 0 ||
            object.contact.animation_hidden() ||
            (i >= 3 && object.group.group() != static_cast<uint32_t>(g_field_active_group)) ||
            actor.command == FIELD_ACTOR_COMMAND_INSTRUMENT || actor.command == FIELD_ACTOR_COMMAND_TECHNIQUE ||
            actor.command == FIELD_ACTOR_COMMAND_DEFEAT_DELAY ||
            (!object.contact.action_pending() && binding.owner == o && binding.state != FieldActorBinding::kFree) ||
            (object.collision.center_offset == 0 && object.collision.extent == 0) ||
            (object.flags & kUnhittableFlags) != 0 ||
            object.contact.no_hit_test() || object.contact.targeted() || object.movement.invulnerable();
        if (!unhittable) {
            indices[kept++] = o;
        }
    }
    return kept;
}

namespace {

// The filter on a list of object bytes.
int32_t filter_list(int32_t count, uint8_t *indices) {
    int32_t wide[kFieldActors] = {};
    const int32_t n = std::clamp(count, 0, kFieldActors);
    for (int32_t i = 0; i < n; ++i) {
        wide[i] = indices[i];
    }
    const int32_t kept = field_filter_action_targets(n, wide);
    for (int32_t i = 0; i < kept; ++i) {
        indices[i] = static_cast<uint8_t>(wide[i]);
    }
    return kept;
}

}  // namespace

int32_t field_start_action_animation(int32_t object_index, int32_t target_count, uint8_t *targets, int32_t request) {
    if (request >= 0x8000) {
        return field_start_bound_action_animation(object_index, target_count, targets, request);
    }
    if (object_index < 0 || object_index >= kFieldActors) {
        return 1;
    }
    FieldObjectState &object = g_field_object_states[object_index];
    int32_t wide[kMaxTargets] = {};
    const int32_t n = std::clamp(target_count, 0, kMaxTargets);
    for (int32_t i = 0; i < n && targets != nullptr; ++i) {
        wide[i] = targets[i];
    }
    const int32_t slot =
        field_start_builtin_in_free_slot(object_index, object_index, request & kStreamedPackageMask, n, wide);
    if (slot >= 0) {
        object.contact.set_animation_actor_index(static_cast<uint32_t>(slot));
    }
    return 1;
}

int32_t field_start_bound_action_animation(int32_t object_index, int32_t target_count, uint8_t *targets,
                                           int32_t request) {
    if (object_index < 0 || object_index >= kFieldActors) {
        return 0;
    }
    const FieldActorBinding &binding = field_actor_binding(object_index);
    if (binding.owner != object_index || binding.state != FieldActorBinding::kLoaded || binding.slot < 0 ||
        binding.slot >= kFieldActorSlots) {
        return 0;
    }
    FieldActorSlot &b = g_field_actor_slots[binding.slot];
    auto *layers = static_cast<FieldAnimationDef *>(b.animations);
    if (layers == nullptr) {
        return 0;
    }
    int32_t wide[kMaxTargets] = {};
    const int32_t n = targets != nullptr ? std::clamp(target_count, 0, kMaxTargets) : 0;
    for (int32_t i = 0; i < n; ++i) {
        wide[i] = targets[i];
    }
    // A bound package holds its first definition and the two of a sequence: a layer past them starts the
    // first.
    constexpr int32_t kLastLayer = 2;
    const int32_t named = (request >> 12) & 3;
    int32_t layer = 0;
    if ((request & 0x4000) != 0 && (request & 0x0400) != 0) {
        b.animation_index = 0;
        b.duration = layers[0].duration;
        b.sequence_active = 1;
        for (int32_t i = 0; i < named && i + 1 <= kLastLayer; ++i) {
            const int32_t k = field_find_free_actor_slot(object_index, 0);
            if (k < 0) {
                continue;
            }
            FieldActorSlot &copy = g_field_actor_slots[k];
            std::memcpy(static_cast<void *>(&copy), &b, sizeof copy);
            copy.slot_index = static_cast<uint8_t>(k);
            copy.animation_index = static_cast<uint8_t>(i + 1);
            copy.duration = layers[0].duration;
            copy.track_interval = 0;
            copy.animation = &layers[i + 1];
            copy.sequence_active = 1;
            copy.active = 1;
            field_start_actor_animation(k, n, wide);
        }
    } else if ((request & 0x4000) != 0) {
        layer = named <= kLastLayer ? named : 0;
        b.animation_index = static_cast<uint8_t>(layer);
        b.duration = layers[layer].duration;
    } else {
        b.animation_index = 0;
        b.duration = layers[0].duration;
    }
    b.track_interval = layers[layer].track_interval;
    b.animation = &layers[layer];
    b.active = 1;
    field_start_actor_animation(binding.slot, n, wide);
    g_field_object_states[object_index].contact.set_animation_actor_index(static_cast<uint32_t>(binding.slot));
    return 1;
}
