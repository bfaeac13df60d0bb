// Hits, knock-downs, jumps, defeat and revival: what puts an actor into the HIT, KNOCKED_DOWN, JUMP or
// DEFEAT_DELAY command, the HIT and KNOCKED_DOWN steps, the links objects hold, chain hits and the depth test.
#include "game/src/overlays/field/actors/hits.h"

#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/sequences.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/core/random.h"
#include "src/mods/switches.h"

#include <algorithm>
#include <iterator>

// Zero keeps the party side and the other side from hitting their own in the depth test; another
// value lifts that rule.
extern int32_t g_field_duel_mode;

namespace {

constexpr uint8_t kPartyHitState = 5;
constexpr int32_t kBossShakeFrames = 5;
constexpr uint8_t kHitImmuneAnimation = 68;
constexpr uint8_t kGuardAnimation = 11;
constexpr uint8_t kHitAnimation = 20;  // or 21, by a random bit
constexpr uint8_t kKnockedDownAnimation = 29;
constexpr uint8_t kComboBreakAnimation = 19;
constexpr uint8_t kComboBreakWait = 30;
constexpr int32_t kComboBreakActor = 33;
constexpr uint8_t kDefeatDelay = 10;
constexpr int32_t kRiseStep = 2048;  // a struck actor in the air comes down by this each frame
constexpr int32_t kNone = -1;        // no revival animation, effect or sound
constexpr int32_t kCentrePan = 128;
constexpr uint8_t kReviveBlinkFrames = 60;
// The one flag that outlives the start of a defeat; the collapse reads it later to decide which
// command the actor ends in.
constexpr uint32_t kDefeatKeptFlags = FIELD_OBJECT_NO_HIT_REACTION;
constexpr uint32_t kComboFlags = FIELD_OBJECT_EVASIVE_MOVE | FIELD_OBJECT_COMBO_CHAIN;
// The display word holds more than the HP value, so a revival replaces the value bits and keeps
// the rest.
constexpr uint32_t kHpDisplayKeptBits = ~FieldValueWord::kValueMask;

// Commands during which a hit changes nothing: the defeated actor is on its way out.
constexpr int16_t kPastHitCommands[] = {FIELD_ACTOR_COMMAND_DEFEATED, FIELD_ACTOR_COMMAND_DEFEAT_WAIT,
                                        FIELD_ACTOR_COMMAND_DEFEAT_END};

bool party_member(int32_t index) { return index >= 0 && index < kFieldPartyMembers; }
// Only the first two objects have a pad and so an input history to clear.
bool has_own_history(int32_t index) { return index == 0 || index == 1; }

// Has to be read before the animation byte is overwritten: adding it to a new animation number is
// what keeps the actor facing the same way.
uint8_t mirror_of(const FieldActor &actor) { return actor.animation & FieldActor::kMirroredBit; }

bool owns_busy_binding(int32_t index) {
    const FieldActorBinding &binding = field_actor_binding(index);
    return binding.state != FieldActorBinding::kFree && binding.owner == index;
}

// The animation from its first frame, as a fresh command shows it.
void show(FieldActor &actor, uint8_t animation) {
    // The nonzero state marks the animation as running; the hit reaction waits for it to return to
    // 0. Callers restart the animation afterwards, once this data is in place.
    actor.animation_state = 1;
    actor.animation_frame = 0;
    actor.animation_active = 1;
    actor.animation = animation;
}

void clear_history(FieldActor &actor, FieldObjectState &object) {
    if (has_own_history(actor.object_index)) {
        field_command_history_clear(actor.object_index);
        object.retry_count = 0;
        actor.variant = 0;
    }
}

// The object that `linked_object_index` names lets go of the frame it was held in.
void release_held(FieldObjectState &holder) {
    // Only the link flag is dropped and the index stays behind, so `linked_object_index` means
    // something only while the flag is set. The index is checked before use because it may lie
    // outside the object table.
    holder.contact.set_linked(false);
    if (holder.linked_object_index < kFieldActors) {
        g_field_object_states[holder.linked_object_index].flags &= ~FIELD_OBJECT_FRAME_HELD;
    }
}

// Has no lower bound, unlike party_member, so it is for indices already known to be valid.
bool on_party_side(int32_t index) { return index < kFieldPartyMembers; }

// The first other party member that is there and standing, or -1.
int32_t living_party_member_besides(int32_t index) {
    for (int32_t i = 0; i < kFieldPartyMembers; ++i) {
        if (i != index && g_field_actors[i].presence != FieldActor::kAbsent && g_field_object_states[i].current_hp.value() != 0) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void field_start_actor_hit_reaction(FieldActor *actor, int32_t guard) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const int32_t index = actor->object_index;
    // Comes before the tests that can end the reaction, so the player record and the boss display
    // respond to the hit even when the actor does not.
    if (party_member(index)) {
        g_field_player_records[index].hit_state = kPartyHitState;
    } else if (object->hp_display.boss()) {
        g_field_boss_hud_shake_frame = kBossShakeFrames;
    }
    // Three cases leave the actor as it is: it owns its busy binding with no action pending, it is
    // already on its way out, or its flags rule out a reaction.
    if ((!object->contact.action_pending() && owns_busy_binding(index)) ||
        std::ranges::find(kPastHitCommands, actor->command) != std::end(kPastHitCommands) ||
        (object->flags & FIELD_OBJECT_NO_HIT_REACTION)) {
        return;
    }
    // A held object, or one its animation hides, only flinches.
    if ((object->flags & FIELD_OBJECT_HELD) || object->contact.animation_hidden()) {
        // Animation 0 with the facing kept. The links, the sequence, the height above the ground
        // and the combo flags are left alone, unlike in the full reaction below.
        show(*actor, mirror_of(*actor));
        field_restart_actor_animation(actor);
        actor->command = FIELD_ACTOR_COMMAND_HIT;
        return;
    }
    if (actor->animation_index() == kHitImmuneAnimation) {
        return;
    }
    object->contact.set_action_pending(false);
    field_update_sequence_actor_binding(actor, 0);
    actor->command = FIELD_ACTOR_COMMAND_HIT;
    // Lifts the actor by its height before the animation changes; the height is added back after
    // the restart. If the restart changes the height, the difference stays in y: from the ground,
    // 40 before and 30 after leave it at -2560, 10 pixels up.
    actor->y -= actor->height * 256;
    // Reset here for every actor, as clear_history does so only for the two with a pad.
    object->retry_count = 0;
    actor->variant = 0;
    const uint8_t reaction = guard != 0 ? kGuardAnimation : static_cast<uint8_t>(kHitAnimation + (kesh_native_rand() & 1));
    actor->animation = static_cast<uint8_t>(mirror_of(*actor) + reaction);
    // A struck holder drops what it was holding, or the held object would keep its flag with
    // nobody left to release it.
    if (object->contact.linked()) {
        release_held(*object);
    }
    show(*actor, actor->animation);
    object->movement.clear_sequence();
    field_restart_actor_animation(actor);
    // Zero is the ground and negative is above it, so the minimum keeps the actor from sinking
    // below.
    actor->y = std::min(actor->y + actor->height * 256, 0);
    // The hit ends a combo in progress, so later hits no longer count towards its chain.
    object->flags &= ~kComboFlags;
    field_stop_actor_animations_for_object(actor, 0);
    clear_history(*actor, *object);
}

void field_update_hit_reaction(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    if (actor->y < 0) {
        // 8 pixels a frame, stopping at the ground: from -5000 the actor goes to -2952, -904 and
        // 0.
        actor->y = std::min(actor->y + kRiseStep, 0);
    }
    // The command lasts as long as the animation, whether or not the actor has landed; one still
    // in the air when it ends is set on the ground below.
    if (actor->animation_state != 0) {
        return;
    }
    actor->y = 0;
    actor->command = FIELD_ACTOR_COMMAND_NONE;
    // Counterpart of the call with 0 that began the reaction.
    field_update_sequence_actor_binding(actor, 1);
    object->movement.clear_sequence();
    field_restart_sequence_animation(actor);
    // Cleared a second time, so that buttons pressed during the reaction do not form a command as
    // it ends.
    clear_history(*actor, *object);
}

void field_release_object_link(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object != nullptr && object->contact.linked()) {
        release_held(*object);
    }
}

int32_t field_stop_actor(int32_t key) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    FieldActor &actor = *k.actor;
    actor.script_index = FieldActor::kNoScript;
    actor.script_busy = 0;
    ++actor.script_offset;
    field_update_sequence_actor_binding(&actor, 0);
    field_stop_actor_animations_for_object(&actor, 1);
    field_release_actor_binding(k.index);
    return 0;
}

// Cuts the object out of everything it takes part in: links in both directions, its sequence and
// script, its running animations, its status slot and its binding. Only then is it free to lie
// there.
void field_knock_down_actor(FieldActor *actor, int32_t clear_recovery) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const int32_t index = actor->object_index;
    field_release_object_link(actor);
    // Whoever holds this object lets go of it.
    for (FieldObjectState &holder : g_field_object_states) {
        // The flag must be tested with the index, since a released link leaves its old index
        // behind.
        if (holder.contact.linked() && holder.linked_object_index == index) {
            holder.contact.set_linked(false);
            object->flags &= ~FIELD_OBJECT_FRAME_HELD;
        }
    }
    actor->command = FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
    // The defeat path passes 0 here, so a revival scheduled between the start of the defeat and
    // the collapse survives the fall.
    if (clear_recovery != 0 && party_member(index)) {
        g_field_player_records[index].revive_delay = 0;
    }
    show(*actor, static_cast<uint8_t>(mirror_of(*actor) + kKnockedDownAnimation));
    actor->y = 0;
    actor->script_index = FieldActor::kNoScript;
    object->movement.clear_sequence();
    field_restart_actor_animation(actor);
    field_stop_actor_animations_for_object(actor, 1);
    field_stop_actor_slot(actor, &g_field_actor_slots[kFieldObjectStatusSlot + index], 1);
    actor->control.set_play_once(true);
    field_update_sequence_actor_binding(actor, 0);
    field_release_actor_binding(index);
}

void field_update_get_up_countdown(FieldActor *actor) {
    const int32_t index = actor->object_index;
    if (!party_member(index)) {
        return;
    }
    FieldPlayerRecord &player = g_field_player_records[index];
    // A delay of 0 means that no revival is scheduled.
    if (player.revive_delay == 0) {
        return;
    }
    // With a delay of 3 the first two calls only count and the third revives the actor. A negative
    // delay fails the test at once and revives on the first call.
    if (player.revive_time < player.revive_delay) {
        ++player.revive_time;
        if (player.revive_time < player.revive_delay) {
            return;
        }
    }
    // Both are cleared so that the revival happens once; the animation, effect and sound stay in
    // the record for the call that follows.
    player.revive_delay = 0;
    player.revive_time = 0;
    field_revive_actor(index, player.revive_animation, player.revive_effect, player.revive_sound);
    // Must come after the revival, which fills the HP up to the maximum.
    if (kesh_native_switch(KESH_SWITCH_NO_NATURAL_HEALING)) {
        field_get_up_without_healing(&g_field_object_states[index]);
    }
}

void field_start_actor_jump(FieldActor *actor, int32_t direction, int32_t animation, int32_t command_param) {
    FieldObjectState *object = field_actor_object_state(*actor);
    actor->command = FIELD_ACTOR_COMMAND_JUMP;
    actor->direction = static_cast<uint8_t>(direction);
    show(*actor, static_cast<uint8_t>(mirror_of(*actor) + animation));
    // An actor without an object state can still jump; it just has no sequence to clear.
    if (object != nullptr) {
        object->movement.clear_sequence();
    }
    field_restart_actor_animation(actor);
    actor->command_param = static_cast<uint8_t>(command_param);
}

void field_start_actor_defeat(FieldActor *actor, int32_t value) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    if (party_member(actor->object_index)) {
        // Cancels a revival left from earlier, so it cannot go off during this defeat.
        g_field_player_records[actor->object_index].revive_delay = 0;
    }
    object->flags &= kDefeatKeptFlags;
    // Stays set until a revival clears it.
    object->contact.set_no_hit_test(true);
    object->idle_animation = static_cast<uint8_t>(value);
    actor->command = FIELD_ACTOR_COMMAND_DEFEAT_DELAY;
    actor->command_param = kDefeatDelay;
}

void field_collapse_defeated_actor(FieldActor *actor) {
    FieldObjectState *object = field_actor_object_state(*actor);
    if (object == nullptr) {
        return;
    }
    const int32_t index = actor->object_index;
    // Also sets the KNOCKED_DOWN command and empties the status slot. The code below relies on
    // both: it replaces the command and may start an animation in that slot.
    field_knock_down_actor(actor, 0);
    if (!object->contact.animation_hidden()) {
        const uint16_t defeat = actor->resource_index < kFieldResourceEntries
                                    ? g_field_resource_entries[actor->resource_index].bound_animation_flags
                                    : 0;
        // The top bit selects the bound form of the defeat: 0x8001 reads as negative. Otherwise
        // the value is passed on as the animation to start, and it is 0 when the resource index is
        // out of range.
        if (static_cast<int16_t>(defeat) < 0) {
            actor->command = FIELD_ACTOR_COMMAND_DEFEAT_BOUND;
        } else {
            const int32_t slot = kFieldObjectStatusSlot + index;
            if (field_start_builtin_animation(index, slot, defeat) != 0) {
                field_start_actor_animation(slot, 0, nullptr);
            }
        }
    }
    // An object without hit reactions keeps the command it has by now, KNOCKED_DOWN or
    // DEFEAT_BOUND, and does not move on to one of the final defeat commands.
    if ((object->flags & FIELD_OBJECT_NO_HIT_REACTION) == 0) {
        actor->command = actor->command == FIELD_ACTOR_COMMAND_DEFEAT_BOUND ? FIELD_ACTOR_COMMAND_DEFEAT_WAIT
                                                                            : FIELD_ACTOR_COMMAND_DEFEATED;
    }
}

void field_count_chain_hit(int32_t object_index) {
    if (object_index < 0 || object_index >= kFieldActors) {
        return;
    }
    FieldObjectState &object = g_field_object_states[object_index];
    if ((object.flags & FIELD_OBJECT_COMBO_CHAIN) == 0) {
        return;
    }
    // Counted for each object in a chain, but only the two with a pad can be broken off by the
    // weapon's limit below.
    ++object.retry_count;
    if (!has_own_history(object_index)) {
        return;
    }
    // The weapon type is the save's 6-bit item type, the table holds the first twelve: the others are
    // never broken off.
    const uint8_t weapon = g_field_player_records[object_index].head.weapon_type;
    // The size test has to come first, as it protects the table lookup. The count rises by one a
    // hit, so equality catches the limit on the very hit that reaches it.
    if (weapon >= std::size(g_field_weapon_chain_limits) || object.retry_count != g_field_weapon_chain_limits[weapon]) {
        return;
    }
    const FieldKeyedActor own = field_find_keyed_actor(object.key);
    if (own) {
        field_start_builtin_in_free_slot(0, own.index, kComboBreakActor, 0, nullptr);
    }
    FieldActor &actor = g_field_actors[object_index];
    object.retry_count = 0;
    // Without the chain flag further hits return at the top, so the break happens once a combo.
    object.flags &= ~kComboFlags;
    actor.command = FIELD_ACTOR_COMMAND_WAIT;
    actor.command_param = kComboBreakWait;
    show(actor, static_cast<uint8_t>(mirror_of(actor) + kComboBreakAnimation));
    actor.variant = 0;
    actor.y = 0;
    object.movement.clear_sequence();
    field_restart_actor_animation_reverse(&actor);
}

int32_t field_test_actor_depth_overlap(int32_t first_key, int32_t second_key) {
    const FieldKeyedActor first = field_find_keyed_actor(first_key);
    const FieldKeyedActor second = field_find_keyed_actor(second_key);
    // -1 says that the test could not be made, 0 that there is no hit and 1 that the depths
    // overlap. Callers must not take a nonzero result for a hit.
    if (!first || !second || second.actor->presence == FieldActor::kAbsent) {
        return -1;
    }
    // The target must belong to the active group unless it is on the party side, have HP left and
    // be another object than the first; outside a duel it must also be on the other side.
    if ((!on_party_side(second.index) && second.object->group.group() != static_cast<uint32_t>(g_field_active_group)) ||
        second.object->current_hp.value() == 0 || first.index == second.index ||
        (g_field_duel_mode == 0 && on_party_side(first.index) == on_party_side(second.index))) {
        return 0;
    }
    const int64_t e1 = static_cast<int16_t>(first.object->collision.extent);
    const int64_t e2 = static_cast<int16_t>(second.object->collision.extent);
    // Half of each extent, in units of 1/256 pixel, with the first extent rounded down to even.
    // Two extents of 33 give 4096 + 4224 = 8320, or 32.5 pixels.
    const int64_t h = (e1 & ~int64_t{1}) * 128 + e2 * 128;
    const int64_t z = second.actor->z;
    // Both ends count, so actors exactly that far apart still overlap.
    return first.actor->z - h <= z && z <= first.actor->z + h ? 1 : 0;
}

int32_t field_schedule_actor_revive(int32_t key, int32_t animation, int32_t effect, int32_t sound, int32_t delay) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k || !party_member(k.index)) {
        return -1;
    }
    FieldPlayerRecord &player = g_field_player_records[k.index];
    // Replaces a revival already scheduled, and a delay of 0 cancels it. The count starts again
    // from 0.
    player.revive_delay = static_cast<int16_t>(delay);
    player.revive_time = 0;
    // The value -1 for none survives the narrowing to 16 bits, so the revival still recognises it
    // later.
    player.revive_animation = static_cast<int16_t>(animation);
    player.revive_effect = static_cast<int16_t>(effect);
    player.revive_sound = static_cast<int16_t>(sound);
    return 0;
}

int32_t field_revive_actor(int32_t key, int32_t animation, int32_t effect, int32_t sound) {
    const FieldKeyedActor k = field_find_keyed_actor(key);
    if (!k) {
        return -1;
    }
    FieldActor &actor = *k.actor;
    FieldObjectState &object = *k.object;
    actor.command = FIELD_ACTOR_COMMAND_NONE;
    actor.script_busy = 0;
    show(actor, static_cast<uint8_t>(mirror_of(actor) + (animation == kNone ? 0 : animation)));
    actor.presence = 0;
    field_restart_actor_animation(&actor);
    if (effect != kNone) {
        const int32_t slot = field_start_builtin_in_free_slot(k.index, k.index, effect, 0, nullptr);
        // With no free slot the actor revives without the effect, and the slot index it had stays.
        if (slot >= 0) {
            object.contact.set_animation_actor_index(static_cast<uint32_t>(slot));
        }
    }
    if (sound != kNone) {
        field_play_sound(sound, kCentrePan);
    }
    field_count_revived_record(object.key);
    object.contact.set_no_hit_test(false);
    object.movement.set_invulnerable(true);
    // Drops every flag, including the one that a defeat keeps, so a revived object reacts to hits
    // again.
    object.flags = 0;
    // The whole current HP word is replaced here, while in the display word only the value
    // changes.
    object.current_hp.word = object.maximum_hp & FieldValueWord::kValueMask;
    object.hp_display.word = (object.hp_display.word & kHpDisplayKeptBits) | (object.maximum_hp & FieldValueWord::kValueMask);
    object.tint_timer = kReviveBlinkFrames;
    // A member that gets up off the screen walks back to the others.
    if (party_member(k.index) && !field_actor_on_screen(actor)) {
        // With nobody else standing there is no one to walk to, and the member stays where it is.
        const int32_t target = living_party_member_besides(k.index);
        if (target >= 0) {
            field_route_actor_to_object(&actor, target, 1);
        }
    }
    return 0;
}
