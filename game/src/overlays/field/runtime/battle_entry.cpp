// The battle phase of the map: start, entry, the party's sheet reloads, suspension, the automatic win, the
// post-battle wait and the end.
#include "game/src/overlays/field/runtime/battle_entry.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/command_history.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_routes.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/actors/status_visuals.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "game/src/overlays/field/ui/battle_results.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"
#include "src/mods/mod_hooks.h"
#include "src/mods/switches.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kFirstSceneRecord = 3;
constexpr int32_t kBattleEvent = FIELD_EVENT_BATTLE;  // event 13: the battle's start, end and suspension
constexpr int32_t kBattleStarted = 0;
constexpr int32_t kBattleEnded = FIELD_EVENT_BATTLE_END;
constexpr int32_t kBattleSuspended = 3;
constexpr int32_t kMemberLogicEvent = 15;
constexpr uint16_t kAllEvents = 0xFFFF;
// Both the start and the end of a battle clear these bits together, so a group number from an
// earlier battle can't mix with the next one.
constexpr uint32_t kRuntimeBattleBits = FieldRuntimeContext::kBattleActiveBit | FieldRuntimeContext::kTriggerGroupMask;
constexpr uint32_t kTriggerGroupShift = 24;

constexpr uint16_t kNoRoute = 0xFFFF;  // `variant` of a follower that finds its own way
// The leader's current animation index is reduced modulo this when the phase begins: index 7
// becomes 2, while 0 to 4 stay as they are.
constexpr uint8_t kStandingAnimations = 5;
constexpr uint8_t kBattleStanceAnimation = 17;
constexpr uint8_t kFieldStanceAnimation = 19;
constexpr uint8_t kDuelDefeatAnimation = 49;
constexpr uint8_t kChangeFacesRight = 0x80;  // `direction` of a changed actor whose animation faces left
constexpr uint8_t kEntryChangeBuiltinAnimation = 10;
constexpr uint16_t kEntryScriptStep = 3;
constexpr uint8_t kInvulnerableTint = 60;
constexpr int32_t kAlternateLayout = 1;
constexpr int32_t kBattleSheets = 1;

constexpr int32_t kEntrySound = 121;
constexpr int32_t kResultsSound = 36;
constexpr int32_t kCentrePan = 128;
constexpr int32_t kNeutralScale = 256;
constexpr int32_t kAllSceneObjects = -1;

constexpr uint32_t kKeptObjectFlags = 0x200;     // what leaving the phase keeps of an object's flags
constexpr uint32_t kStatusVisualByte = 0xFF00;  // byte 1 of a status-visual slot's status word
constexpr uint32_t kMovementSequenceBits = FieldMovementWord::kSequenceMask;
constexpr uint32_t kAfterBattleContactBits =
    FieldContactWord::kAnimationHiddenBit | FieldContactWord::kLinkedBit | FieldContactWord::kNoHitTestBit;
constexpr int32_t kNoActionParameter = 0xFFFF;
// Below this maximum the quarter is not taken: 3 >> 2 would be 0 and leave the member at no HP, so
// such a member gets 1 instead.
constexpr uint32_t kQuarterHpFloor = 8;
// Added to the actor index in field_find_defeating_actor, so that actor 0 gives 256 and can be
// told from the 0 that means no actor.
constexpr int32_t kDefeatingActorBase = 256;

// The songs whose volume drops back when a battle ends.
constexpr int32_t kBattleSongs[] = {3, 34, 35, 37, 43, 45, 46, 47};
constexpr int32_t kSongFadeTicks = 64;

constexpr FieldActorCommand kDefeatCommands[] = {
    FIELD_ACTOR_COMMAND_DEFEATED, FIELD_ACTOR_COMMAND_DEFEAT_BOUND, FIELD_ACTOR_COMMAND_DEFEAT_WAIT,
    FIELD_ACTOR_COMMAND_DEFEAT_END, FIELD_ACTOR_COMMAND_DEFEAT_DELAY,
};
// The defeat commands plus KNOCKED_DOWN, which field_find_defeating_actor does not count as a
// defeat.
constexpr FieldActorCommand kDuelDownCommands[] = {
    FIELD_ACTOR_COMMAND_KNOCKED_DOWN, FIELD_ACTOR_COMMAND_DEFEATED,   FIELD_ACTOR_COMMAND_DEFEAT_BOUND,
    FIELD_ACTOR_COMMAND_DEFEAT_WAIT,  FIELD_ACTOR_COMMAND_DEFEAT_END, FIELD_ACTOR_COMMAND_DEFEAT_DELAY,
};

FieldRuntimeContext &rt() { return g_field_runtime_context; }

template <typename List>
bool holds(const List &list, int16_t command) {
    return std::find(std::begin(list), std::end(list), command) != std::end(list);
}

bool present(const FieldActor &actor) { return actor.presence != FieldActor::kAbsent; }

bool member_active(int k) { return g_field_player_records[k].head.active(); }

// Without a loaded game state no member counts as pad controlled, so the callers treat the member
// as one driven by scripts or following.
bool pad_controlled(int k) {
    return g_field_game_state != nullptr && g_field_game_state->characters[k].info.pad_controlled();
}

// The scene's actor records in use: the runtime's count, never past its 16 records.
int32_t runtime_records() {
    return static_cast<int32_t>(std::min<uint32_t>(rt().actor_count(), FieldRuntimeContext::kActorRecords));
}

void run_battle_event(const FieldActorRecord &record, int32_t argument) {
    field_run_actor_event(record.id, kBattleEvent, argument);
}

// Starts an animation from frame 0 and keeps the actor's mirrored bit, so a figure facing the
// other way doesn't turn round. The play-once mark is cleared before the restart, so one left by
// the previous animation does not carry over.
void restart_animation(FieldActor &actor, uint8_t animation) {
    actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | animation);
    actor.animation_state = 1;
    actor.animation_active = 1;
    actor.animation_frame = 0;
    actor.control.set_play_once(false);
    field_restart_actor_animation(&actor);
}

void set_no_map_collision(int k, bool on) {
    uint16_t &flags = g_field_object_parts[k].motion_flags;
    flags = static_cast<uint16_t>(on ? flags | FieldObjectPart::kNoMapCollisionBit
                                     : flags & ~FieldObjectPart::kNoMapCollisionBit);
}

// Begins the phase for a nonzero group. Experience and money are recorded here, before the fight
// can change them, and the entry state machine is set to its first state. The rest of the entry
// runs over later calls of field_update_battle_entry, which ends in finish_entry.
void enter_phase(int32_t group) {
    field_clear_actor_texts();
    if (g_field_duel_mode != 0) {
        field_begin_duel_intro();
    }
    g_field_active_group = group;
    field_camera_select_scroll_limits();
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (g_field_game_state != nullptr) {
            g_field_experience_snapshot[k] = g_field_game_state->characters[k].progress.experience();
        }
        std::fill(std::begin(g_field_player_records[k].pickup_counts), std::end(g_field_player_records[k].pickup_counts), 0);
    }
    g_field_menu_locked = 1;
    if (g_field_game_state != nullptr) {
        g_field_money_snapshot = g_field_game_state->money;
    }
    field_begin_battle_entry();

    FieldActor &leader = g_field_actors[0];
    restart_animation(leader, static_cast<uint8_t>(leader.animation_index() % kStandingAnimations));

    // In a duel no member is sent to the leader, so the commands and the collision bits of members
    // 1 and up stay untouched here.
    if (g_field_duel_mode != 0) {
        return;
    }
    for (int k = 1; k < kFieldPartyMembers; ++k) {
        if (!member_active(k)) {
            continue;
        }
        FieldActor &actor = g_field_actors[k];
        // This reads the mode from before the battle: field_battle_start sets the battle modes
        // after this call. A member not on a pad walks to the leader without a route, while a pad
        // member is routed to object 0.
        if (actor.control.mode() != FIELD_ACTOR_MODE_PAD) {
            actor.command = FIELD_ACTOR_COMMAND_FOLLOW_LEADER;
            actor.variant = kNoRoute;
        } else {
            field_route_actor_to_object(&actor, 0, 1);
            // entry_settled waits for FOLLOW_LEADER and RUN_PATH but not for LEAVE_PATH. Without
            // this change the entry could finish while the member is still on its way.
            if (actor.command == FIELD_ACTOR_COMMAND_LEAVE_PATH) {
                actor.command = FIELD_ACTOR_COMMAND_RUN_PATH;
            }
        }
        // Members may pass through map obstacles while they gather, so none gets stuck and holds
        // up the entry. finish_entry clears the bit again.
        set_no_map_collision(k, true);
    }
}

// Ends the phase but doesn't open the results. It sets g_field_actions_limited to 1, which lets
// field_update_battle_end start counting quiet frames, and it strips the battle's effects from the
// party. The runtime's battle bits stay set until field_battle_end.
void leave_phase() {
    field_clear_actor_texts();
    // This has an effect only while the scene is fading; otherwise running bindings are left to
    // finish.
    field_cancel_animation_bindings();
    g_field_restore_group = 0;
    field_battle_setup(0);
    g_field_actions_limited = 1;
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        FieldObjectState &object = g_field_object_states[k];
        object.tint_timer = 0;
        // A mask, not a reset: flags of 0x0205 become 0x0200. return_party_after_battle later
        // clears the remaining bit too.
        object.flags &= kKeptObjectFlags;
        object.movement.set_invulnerable(false);
        object.contact.set_no_hit_test(false);
        object.contact.set_targeted(false);
        FieldActorSlot &visuals = g_field_actor_slots[kFieldObjectStatusSlot + k];
        // Clears byte 1 alone, so 0x1234AB56 becomes 0x12340056 and the other status bytes
        // survive.
        visuals.status.word &= ~kStatusVisualByte;
        field_stop_actor_slot(&g_field_actors[k], &visuals, 1);
        object.retry_count = 0;
        g_field_actors[k].variant = 0;
        field_command_history_clear(k);
        field_update_object_effects(k);
    }
    // The wait for quiet frames starts from zero for this battle, whatever an earlier one left in
    // the counter.
    g_field_battle_idle_checks = 0;
}

void clear_entry_changes() {
    g_field_battle_entry_change_count = 0;
    for (FieldBattleEntryChange &change : g_field_battle_entry_changes) {
        change = {FieldBattleEntryChange::kNone, FieldBattleEntryChange::kNone, FieldBattleEntryChange::kNone,
                  FieldBattleEntryChange::kNone};
    }
}

// The queued changes in use: the count, never past the 8 the queue holds.
int32_t entry_changes() { return std::clamp(g_field_battle_entry_change_count, 0, kFieldBattleEntryChanges); }

bool valid_object(int32_t object) { return object >= 0 && object < kFieldActors; }

// The animation, the built-in animation and the sound are independent: a field holding kNone skips
// its own part and the others still run. An animation of 0 is not kNone and is applied.
void apply_entry_change(const FieldBattleEntryChange &change) {
    if (!valid_object(change.object)) {
        return;
    }
    FieldActor &actor = g_field_actors[change.object];
    if (change.animation != FieldBattleEntryChange::kNone) {
        // entry_settled holds the entry until no present scene actor is left in this command, so
        // something has to move the actor out of it before the battle can begin.
        actor.command = FIELD_ACTOR_COMMAND_SEQUENCE_STEP;
        actor.animation = static_cast<uint8_t>((actor.animation & FieldActor::kMirroredBit) | change.animation);
        // The direction follows the mirrored bit kept on the line above: a clear bit gives 0x80, a
        // set bit gives 0.
        actor.direction = (actor.animation & FieldActor::kMirroredBit) == 0 ? kChangeFacesRight : 0;
        actor.animation_state = 1;
        actor.animation_active = 1;
        actor.presence = 0;
        actor.control.set_play_once(false);
        // Moves the actor's script on by 3. The queue keeps one change per object, so a pass over
        // it advances an actor once even if its change was queued several times.
        actor.script_offset = static_cast<uint16_t>(actor.script_offset + kEntryScriptStep);
        field_restart_actor_animation(&actor);
    }
    if (change.builtin_animation != FieldBattleEntryChange::kNone) {
        const int32_t slot = field_find_free_actor_slot(change.object, 0);
        // With no free slot, or when the animation can't be started, the object goes without it
        // and is not linked to a slot. The entry carries on and the sound below is still played.
        if (slot >= 0 && field_start_builtin_animation(change.object, slot, change.builtin_animation) != 0) {
            const int32_t target = change.object;
            field_start_actor_animation(slot, 1, &target);
            g_field_object_states[change.object].contact.set_animation_actor_index(static_cast<uint32_t>(slot));
        }
    }
    if (change.sound != FieldBattleEntryChange::kNone) {
        field_play_sound(change.sound, kCentrePan);
        kesh_time_wait(0);
    }
}

// An id of 0 means that nothing was requested for this member, or that its sheet is already
// installed. It counts as read, so an inactive member or a failed request can't block the entry.
bool reload_read(int s) {
    const int32_t id = g_field_party_reload_resource_ids[s];
    return id == 0 || cdrom_can_queue_resource(id) != 0;
}

// The entry may finish once four things are over: the sheet reads, the tracks of the queued
// objects, the sequence steps of the scene's actors and the walk of the active members to the
// leader. One that is still running makes the caller ask again on its next call.
bool entry_settled() {
    for (int s = 0; s < kFieldPartyReloads; ++s) {
        if (!reload_read(s)) {
            return false;
        }
    }
    for (int i = 0; i < entry_changes(); ++i) {
        const int32_t object = g_field_battle_entry_changes[i].object;
        if (valid_object(object) && field_object_has_active_actor_tracks(object) != 0) {
            return false;
        }
    }
    for (int i = kFirstSceneRecord; i < kFieldActors; ++i) {
        if (present(g_field_actors[i]) && g_field_actors[i].command == FIELD_ACTOR_COMMAND_SEQUENCE_STEP) {
            return false;
        }
    }
    // Starts at 1 because the leader is the one the others walk to and gets no walking command in
    // enter_phase.
    for (int k = 1; k < kFieldPartyMembers; ++k) {
        const int16_t command = g_field_actors[k].command;
        if (member_active(k) &&
            (command == FIELD_ACTOR_COMMAND_FOLLOW_LEADER || command == FIELD_ACTOR_COMMAND_RUN_PATH)) {
            return false;
        }
    }
    return true;
}

// Turns the gathered party into combatants. The commands are reset before the sheets are
// installed, since a reloaded member gets its own command afterwards and a later reset would wipe
// it.
void finish_entry() {
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        set_no_map_collision(k, false);
        g_field_actors[k].command = FIELD_ACTOR_COMMAND_NONE;
    }
    field_play_sound(kEntrySound, kCentrePan);
    for (int s = 0; s < kFieldPartyReloads; ++s) {
        // This test has to come before the install, which sets the id back to 0. A member without
        // a reload keeps its current animation and is not put into the battle stance here.
        if (g_field_party_reload_resource_ids[s] == 0) {
            continue;
        }
        field_install_party_reload(kAlternateLayout, s);
        FieldActor &actor = g_field_actors[s];
        actor.command = FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION;
        g_field_object_states[s].movement.word &= ~kMovementSequenceBits;
        restart_animation(actor, kBattleStanceAnimation);
    }
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (member_active(k)) {
            g_field_object_states[k].tint_timer = kInvulnerableTint;
            g_field_object_states[k].movement.set_invulnerable(true);
        }
    }
    kesh_graphics_wait(0);
    field_reset_actor_resources();
    field_restore_default_action_animation_mappings();
    // The battle is set up for the group only now, with the sheets installed and the members in
    // place. leave_phase makes the same call with 0.
    field_battle_setup(g_field_active_group);
    // From here on field_update_battle_entry does nothing until the next field_begin_battle_entry.
    g_field_battle_entry_state = FIELD_BATTLE_ENTRY_IDLE;
}

// Whether any combatant is a standing enemy boss.
bool boss_standing(const FieldBattleContext &battle) {
    for (const FieldStatusRecord &record : battle.records) {
        if ((record.side & FieldStatusRecord::kSideMonster) != 0 && record.meta.active() && !record.meta.ally() &&
            record.state != nullptr && record.state->hp_display.boss()) {
            return true;
        }
    }
    return false;
}

// The scene record of the object an enemy's status record stands for, or null.
const FieldActorRecord *runtime_record_of(const FieldStatusRecord &record) {
    return field_find_actor_record(static_cast<int32_t>(record.meta.id()));
}

// With natural healing each present member gets full HP. With the switch on, only a member at 0 HP
// is changed, to the value of field_get_up_value, and one with HP left keeps it. Example: with
// maximum 40 and the quarter switch also on, a fallen member gets 10, while one at 3 stays at 3.
void heal_or_get_up_party() {
    const bool natural_healing = kesh_native_switch(KESH_SWITCH_NO_NATURAL_HEALING) == 0;
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (!present(g_field_actors[k])) {
            continue;
        }
        FieldObjectState &object = g_field_object_states[k];
        if (natural_healing) {
            object.current_hp.word = object.maximum_hp;
        } else if (object.current_hp.word == 0) {
            const uint32_t value = field_get_up_value(object.maximum_hp);
            object.current_hp.word = value;
            // Only the value bits of the displayed HP are replaced; the other bits of the word,
            // such as its marks, are kept.
            object.hp_display.word = (object.hp_display.word & ~FieldValueWord::kValueMask) | (value & FieldValueWord::kValueMask);
        }
    }
}

void return_party_after_battle() {
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (!member_active(k)) {
            continue;
        }
        FieldActor &actor = g_field_actors[k];
        FieldObjectState &object = g_field_object_states[k];
        // Read before the command is reset below, because the choice of the final animation
        // depends on it: a knocked-down duellist stays down instead of taking the field stance.
        const bool duel_knocked_down = g_field_duel_mode != 0 && actor.command == FIELD_ACTOR_COMMAND_KNOCKED_DOWN;
        object.flags = 0;
        actor.y = 0;
        object.action_parameter = kNoActionParameter;
        actor.presence = 0;
        actor.command = FIELD_ACTOR_COMMAND_NONE;
        object.movement.word &= ~kMovementSequenceBits;
        object.contact.word &= ~kAfterBattleContactBits;
        object.contact.set_target_count(0);
        restart_animation(actor, duel_knocked_down ? kDuelDefeatAnimation : kFieldStanceAnimation);
    }
}

// Clears the battle's slots, drawing and camera offsets before the results are shown, and puts the
// party back afterwards. Duel mode must still be set at this point, since
// return_party_after_battle reads it; field_battle_end is what clears it.
void open_results() {
    field_initialize_actor_slots();
    field_clear_actor_slots();
    field_reset_draw_state();
    field_reset_actor_resources();
    g_field_camera_offset_x = g_field_camera_offset_y = g_field_camera_offset_z = 0;
    // leave_phase set the restore group to 0, so the field returns to no active group unless
    // something changed it in between.
    g_field_active_group = g_field_restore_group;
    field_show_battle_results();
    kesh_sound_release_all_effects();
    field_reset_global_color_scale();
    field_set_color_scale(kAllSceneObjects, kNeutralScale, kNeutralScale, kNeutralScale);
    field_clear_actor_texts();
    field_play_sound(kResultsSound, kCentrePan);
    return_party_after_battle();
    // Takes the value away from 1, so field_update_battle_end returns at once and does not open
    // the results a second time.
    g_field_actions_limited = 0;
}

void stop_slot_of_binding(FieldActorSlot &slot, FieldActor &owner) {
    // The index needs no check here: the caller passes only slots whose owner equals a binding
    // owner that it has already found valid.
    FieldObjectState &owner_object = g_field_object_states[slot.owner_object_index];
    slot.duration = 0;
    const int16_t command = owner.command;
    owner.command = FIELD_ACTOR_COMMAND_NONE;
    field_release_sfx_group(slot.owner_object_index);
    field_clear_actor_effects(&slot);
    slot.active = 0;
    slot.track_mask = 0;
    const bool stays_down = (command == FIELD_ACTOR_COMMAND_DEFEATED || command == FIELD_ACTOR_COMMAND_DEFEAT_END) &&
                            (owner_object.flags & FIELD_OBJECT_NO_HIT_REACTION) == 0;
    if (!stays_down) {
        owner.presence = 0;
    }
    owner_object.contact.set_animation_hidden(false);
    // The count is capped at the size of the target list, so a larger count in the slot can't read
    // past its end.
    const int targets = std::min<int>(slot.target_count, FieldActorSlot::kTracks);
    for (int t = 0; t < targets; ++t) {
        const uint8_t target = slot.targets[t];
        // Entries that name no target or lie outside the actor table are skipped; the others
        // become visible again and lose the hidden mark.
        if (target != kFieldNoTarget && valid_object(target)) {
            g_field_actors[target].presence = 0;
            g_field_object_states[target].contact.set_animation_hidden(false);
        }
    }
}

}  // namespace

// Starts a battle with the scene records of one trigger group. These get their group and their
// start event first, then the runtime state and the phase are set, then each member gets its
// control mode. The first event record and the mod hook come last, so they find the battle already
// in place.
void field_battle_start(int32_t group) {
    FieldRuntimeContext &r = rt();
    for (int32_t i = kFirstSceneRecord; i < runtime_records(); ++i) {
        const FieldActorRecord &record = r.actors[i];
        if (static_cast<int32_t>(record.trigger_group()) == group) {
            field_set_actor_group(record.id, group);
            run_battle_event(record, kBattleStarted);
        }
    }
    // The old group and battle bit are removed before the new ones go in. For group 2 the shift
    // gives 0x02000000, and the mask keeps a large group number from spilling into other state
    // bits.
    r.state = (r.state & ~kRuntimeBattleBits) | FieldRuntimeContext::kBattleActiveBit |
              (static_cast<uint32_t>(group) << kTriggerGroupShift & FieldRuntimeContext::kTriggerGroupMask);
    field_set_battle_group(group, nullptr);
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (pad_controlled(k)) {
            g_field_actors[k].control.set_mode(FIELD_ACTOR_MODE_PAD);
        } else {
            // A member without a pad is driven by its scripts during the battle. field_battle_end
            // takes its events and scripts away again and makes it a follower.
            r.actors[k].enabled_events = kAllEvents;
            g_field_actors[k].control.set_mode(FIELD_ACTOR_MODE_COMMAND);
            field_run_actor_event(r.actors[k].id, kMemberLogicEvent, 0);
        }
    }
    field_run_actor_event(FIELD_FIRST_EVENT_RECORD, kBattleEvent, kBattleStarted);
    kesh_native_mods_hook(KESH_MOD_HOOK_BATTLE_START, 0);
}

// Group 0 means leaving the phase; other values enter it.
void field_set_battle_group(int32_t group, const void *) {
    if (group != 0) {
        enter_phase(group);
    } else {
        leave_phase();
    }
}

void field_reset_battle_entry() {
    g_field_battle_entry_state = FIELD_BATTLE_ENTRY_IDLE;
    clear_entry_changes();
    std::fill(std::begin(g_field_party_reload_resource_ids), std::end(g_field_party_reload_resource_ids), 0);
    std::fill(std::begin(g_field_party_reload_sizes), std::end(g_field_party_reload_sizes), 0);
}

void field_begin_battle_entry() { g_field_battle_entry_state = FIELD_BATTLE_ENTRY_WAIT_BINDINGS; }

// Handles one state per call and falls through to none, so an entry takes at least four calls. The
// sheet reads are requested before the queued changes are applied, and both run on together until
// entry_settled accepts them.
void field_update_battle_entry() {
    switch (g_field_battle_entry_state) {
    case FIELD_BATTLE_ENTRY_WAIT_BINDINGS:
        // A single binding still in use holds the entry here, so no sheet is requested while a
        // bound animation is running.
        if (std::none_of(std::begin(g_field_actor_bindings), std::end(g_field_actor_bindings),
                         [](const FieldActorBinding &b) { return b.state != FieldActorBinding::kFree; })) {
            g_field_battle_entry_state = FIELD_BATTLE_ENTRY_REQUEST_RESOURCES;
        }
        break;
    case FIELD_BATTLE_ENTRY_REQUEST_RESOURCES:
        field_request_party_reload(kBattleSheets);
        g_field_battle_entry_state = FIELD_BATTLE_ENTRY_APPLY_CHANGES;
        break;
    case FIELD_BATTLE_ENTRY_APPLY_CHANGES:
        for (int i = 0; i < entry_changes(); ++i) {
            apply_entry_change(g_field_battle_entry_changes[i]);
        }
        g_field_battle_entry_state = FIELD_BATTLE_ENTRY_WAIT_SETTLED;
        break;
    case FIELD_BATTLE_ENTRY_WAIT_SETTLED:
        if (entry_settled()) {
            finish_entry();
        }
        break;
    default:
        break;
    }
}

// Returns 0 when the change is queued and -1 when it is refused. A full queue refuses even an
// object that already has an entry, because the count is tested before the search.
int32_t field_queue_battle_entry_change(int32_t actor, int32_t animation, int32_t builtin_animation, int32_t sound) {
    const FieldKeyedActor keyed = field_find_keyed_actor(actor);
    if (entry_changes() >= kFieldBattleEntryChanges || !keyed || !present(*keyed.actor)) {
        return -1;
    }
    const bool builtin = builtin_animation != FieldBattleEntryChange::kNone;
    FieldBattleEntryChange *change = nullptr;
    for (int i = 0; i < entry_changes(); ++i) {
        // A second change for the same object overwrites the whole entry, so a sound queued
        // earlier is lost if the new call brings none. With a built-in animation, say 12, the
        // entry becomes animation 0 and built-in 12, where a first entry would get animation 10
        // and built-in 12.
        if (g_field_battle_entry_changes[i].object == keyed.index) {
            change = &g_field_battle_entry_changes[i];
            if (builtin) {
                animation = 0;
            }
            break;
        }
    }
    if (change == nullptr) {
        change = &g_field_battle_entry_changes[g_field_battle_entry_change_count++];
        if (builtin) {
            animation = kEntryChangeBuiltinAnimation;
        }
    }
    *change = {static_cast<int16_t>(keyed.index), static_cast<int16_t>(animation),
               static_cast<int16_t>(builtin_animation), static_cast<int16_t>(sound)};
    return 0;
}

void field_request_party_reload(int32_t weapon_set) {
    for (int s = 0; s < kFieldPartyReloads; ++s) {
        // Cleared before the member is checked, so an inactive member or a failed read leaves 0
        // and the later steps pass over it.
        g_field_party_reload_resource_ids[s] = 0;
        g_field_party_reload_sizes[s] = 0;
        FieldPlayerRecord &record = g_field_player_records[s];
        if (!record.head.active()) {
            continue;
        }
        const int32_t id = field_get_actor_resource_id(0, &record, weapon_set);
        // Each member reads into its own part of the shared buffer, limited to the room of that
        // part. The data must stay there until field_install_party_reload unpacks it.
        const int32_t size = cdrom_queue_read_room(id, g_field_cd_buffer + kFieldPartyReloadOffsets[s],
                                                   kFieldPartyReloadRooms[s]);
        if (size <= 0) {
            // The member keeps the sheet it has; the read counts as done, so the entry goes on.
            record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_READ, id, s);
            continue;
        }
        g_field_party_reload_resource_ids[s] = id;
        g_field_party_reload_sizes[s] = size;
        record.resource_id = static_cast<uint16_t>(id);
    }
}

int32_t field_party_reload_reading() {
    for (int s = 0; s < kFieldPartyReloads; ++s) {
        if (!reload_read(s)) {
            return 1;
        }
    }
    return 0;
}

// Nonzero while at least one sheet still has to be installed, even if its read is done. The two
// ids are merged bit by bit, so the result is a yes or no and not a usable resource id.
int32_t field_party_reload_pending() {
    return g_field_party_reload_resource_ids[0] | g_field_party_reload_resource_ids[1];
}

// Unpacks a member's sheet from the buffer into its resource entry. The caller must make sure that
// the read is complete, as this checks only that an id is set. The id is cleared at the end, so a
// repeated call does nothing.
void field_install_party_reload(int32_t alternate, int32_t slot) {
    if (slot < 0 || slot >= kFieldPartyReloads || g_field_party_reload_resource_ids[slot] == 0) {
        return;
    }
    const int32_t size = std::clamp<int32_t>(g_field_party_reload_sizes[slot], 0,
                                             static_cast<int32_t>(kFieldPartyReloadRooms[slot]));
    FieldResourceEntry &entry = g_field_resource_entries[slot];
    // The old contents are released before the entry is filled in again, so the new fields are not
    // written over a sheet that is still held.
    field_release_resource_entry(slot);
    entry.multi_image = 0;
    entry.slot_index = static_cast<uint8_t>(slot);
    field_set_party_palettes();
    entry.bound_animation_flags = kFieldSlotAnimationFlags;
    entry.flags = (entry.flags & ~FieldResourceEntry::kHasActionsBit) |
                  (static_cast<uint32_t>(alternate) & FieldResourceEntry::kHasActionsBit);
    // The cursor before and after the unpacking marks the range that belongs to this entry, so
    // nothing else may move it in between.
    entry.start = g_field_resource_cursor;
    field_unpack_resource_package(g_field_cd_buffer + kFieldPartyReloadOffsets[slot], size, slot, slot);
    entry.end = g_field_resource_cursor;
    entry.flags |= FieldResourceEntry::kLoadedBit;
    g_field_party_reload_resource_ids[slot] = 0;
}

// Breaks a battle off without defeating the enemies. The phase is left first, then the events run,
// and HP is restored last, so the scripts of the suspension still see the HP the fight ended with.
void field_battle_suspend() {
    if (g_field_battle != nullptr) {
        g_field_battle->state.set_over();
    }
    field_set_battle_group(0, nullptr);
    FieldRuntimeContext &r = rt();
    field_run_actor_event(FIELD_FIRST_EVENT_RECORD, kBattleEvent, kBattleSuspended);
    // The group can still be read after the phase was left, because leave_phase doesn't touch the
    // runtime state.
    const uint32_t group = word_field(r.state, FieldRuntimeContext::kTriggerGroupMask);
    for (int32_t i = kFirstSceneRecord; i < runtime_records(); ++i) {
        if (r.actors[i].trigger_group() == group) {
            run_battle_event(r.actors[i], kBattleSuspended);
        }
    }
    heal_or_get_up_party();
}

uint32_t field_get_up_value(uint32_t maximum_hp) {
    if (kesh_native_switch(KESH_SWITCH_GET_UP_WITH_QUARTER_HP) == 0 || maximum_hp < kQuarterHpFloor) {
        return 1;
    }
    // The shift rounds down: 8 gives 2 and 30 gives 7.
    return maximum_hp >> 2;
}

void field_get_up_without_healing(FieldObjectState *object) {
    if (object != nullptr) {
        // Sets the current HP alone; the displayed value is left as it is, unlike in
        // heal_or_get_up_party.
        object->current_hp.word = field_get_up_value(object->maximum_hp);
    }
}

// Defeats the enemies through the usual defeat call when a switch asks for it. The general skip
// switch covers any battle; without it, one active enemy boss makes the whole battle a boss battle
// and selects the boss switch.
void field_skip_battle() {
    FieldBattleContext *battle = g_field_battle;
    if (!rt().battle_active() || battle == nullptr) {
        return;
    }
    if (kesh_native_switch(KESH_SWITCH_SKIP_BATTLES) == 0) {
        const KeshSwitch wins = boss_standing(*battle) ? KESH_SWITCH_WIN_BOSS_BATTLES : KESH_SWITCH_WIN_REGULAR_BATTLES;
        if (kesh_native_switch(wins) == 0) {
            return;
        }
    }
    for (FieldStatusRecord &record : battle->records) {
        // Tested again before each record, so no further enemy is defeated once the battle is
        // over.
        if (battle->state.over()) {
            return;
        }
        // Records already at 0 HP are passed over, so repeated calls don't defeat the same enemy
        // twice.
        if ((record.side & FieldStatusRecord::kSideMonster) == 0 || !record.meta.active() || record.meta.ally() ||
            record.state == nullptr || record.state->current_hp.word == 0) {
            continue;
        }
        const FieldActorRecord *scene_record = runtime_record_of(record);
        // Enemies whose scene record is left to scripts keep their HP, so the battle can go on
        // after this call.
        if (scene_record != nullptr && scene_record->script_only()) {
            continue;
        }
        record.state->current_hp.word = 0;
        field_battle_defeat_record(static_cast<int32_t>(record.meta.id()));
    }
}

int32_t field_find_defeating_actor() {
    for (int i = 0; i < kFieldActors; ++i) {
        if (present(g_field_actors[i]) && holds(kDefeatCommands, g_field_actors[i].command)) {
            return kDefeatingActorBase + i;
        }
    }
    return 0;
}

// Matters only in a duel, where actors 0 and 1 fight each other. It also covers a knocked-down
// fighter, which field_find_defeating_actor misses, and holds the results back while that
// fighter's status slot still has running tracks.
int32_t field_defeat_animation_playing() {
    if (g_field_duel_mode == 0) {
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        const FieldActor &actor = g_field_actors[i];
        if (present(actor) && holds(kDuelDownCommands, actor.command) &&
            g_field_actor_slots[kFieldObjectStatusSlot + i].track_mask != 0) {
            return 1;
        }
    }
    return 0;
}

// Opens the results after a run of quiet frames. A special attack, a defeat, a text, a fade or a
// duel's fall sets the count back to 0, so the quiet calls have to follow one another without a
// break.
void field_update_battle_end() {
    if (g_field_actions_limited != 1) {
        return;
    }
    if (field_find_active_special_attack_actor() != 0 || field_find_defeating_actor() != 0 ||
        g_field_text_session_active != 0 || field_is_scene_fading() != 0 || field_defeat_animation_playing() != 0) {
        g_field_battle_idle_checks = 0;
        return;
    }
    if (++g_field_battle_idle_checks >= kFieldBattleQuietFrames) {
        open_results();
    }
}

// Closes the battle for the runtime. The context pointer and the battle bits go first, so scripts
// run from here no longer find an active battle.
void field_battle_end() {
    g_field_battle = nullptr;
    FieldRuntimeContext &r = rt();
    r.state &= ~kRuntimeBattleBits;
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        if (pad_controlled(k)) {
            g_field_actors[k].control.set_mode(FIELD_ACTOR_MODE_PAD);
            continue;
        }
        FieldActorRecord &record = r.actors[k];
        record.enabled_events = 0;
        std::fill(std::begin(record.scripts), std::end(record.scripts), FieldActorRecord::kNoScript);
        g_field_actors[k].control.set_mode(FIELD_ACTOR_MODE_FOLLOWER);
        field_stop_actor_script(k, 0);
    }
    // Starts at record 0 and doesn't compare trigger groups, so records that took no part in the
    // battle are told of its end as well.
    for (int32_t i = 0; i < runtime_records(); ++i) {
        run_battle_event(r.actors[i], kBattleEnded);
    }
    // Duel mode is dropped only here because the results and the final stance depend on it. A duel
    // leaves the song's volume alone, and so does a song outside the list.
    if (g_field_duel_mode != 0) {
        g_field_duel_mode = 0;
    } else if (holds(kBattleSongs, static_cast<int16_t>(g_field_music_id))) {
        kesh_sound_fade_song_volume(0, kSongFadeTicks, 0);
    }
    kesh_native_mods_hook(KESH_MOD_HOOK_BATTLE_END, 0);
}

// During a scene fade, frees the bound animations and stops the slots of their owners. Outside a
// fade it returns without touching anything, the camera and colours included.
void field_cancel_animation_bindings() {
    if (field_is_scene_fading() == 0) {
        return;
    }
    for (FieldActorBinding &binding : g_field_actor_bindings) {
        if (binding.state == FieldActorBinding::kFree) {
            continue;
        }
        // Freed before the owner is checked, so a binding with an invalid owner can't stay in use
        // and block the next battle entry.
        binding.state = FieldActorBinding::kFree;
        if (!valid_object(binding.owner)) {
            continue;
        }
        FieldActor &bound = g_field_actors[binding.owner];
        bound.presence = 0;
        bound.command = FIELD_ACTOR_COMMAND_NONE;
        // The search doesn't stop at the first match, as one owner can hold several active slots.
        for (FieldActorSlot &slot : g_field_actor_slots) {
            if (slot.active != 0 && slot.owner_object_index == binding.owner) {
                stop_slot_of_binding(slot, bound);
            }
        }
        // Repeated outside the slot loop so that an owner without an active slot becomes visible
        // too.
        g_field_object_states[binding.owner].contact.set_animation_hidden(false);
    }
    g_field_camera_offset_x = g_field_camera_offset_y = g_field_camera_offset_z = 0;
    field_set_global_color_scale(kNeutralScale, kNeutralScale, kNeutralScale);
    kesh_input_stop_vibration();
}
