// What follows a blow: the struck actor's hit, a combatant's defeat with the party's revive item and
// revival, the end of the battle when a side is wiped out; the watched record, the party event and the
// place panel's labels.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kLastPartyKey = 2;
constexpr uint32_t kDefeatClearedFlags = 0x000007FF;  // of the object's flags: its status effects and holds
constexpr uint32_t kStaysDownFlag = 0x00000200;
constexpr uint32_t kStruckFlag = 0x10000000;
constexpr uint32_t kAlwaysReactsFlag = 0x00000040;
constexpr int32_t kReviveActor = 44;  // the revive item's and the revival's effect
constexpr int32_t kReviveAnimation = 30;
constexpr int32_t kNoSound = -1;
constexpr int32_t kReviveDelay = 900;
constexpr int32_t kShortReviveDelay = 450;
constexpr int32_t kQuickReviveDelay = 15;
constexpr uint8_t kReviveItemEffect = 0x2;  // of an item's effect index
constexpr uint8_t kReviveItemSpecial = 0x58;
constexpr uint8_t kNoSpecial = 0xFF;
constexpr int32_t kHitStateStruck = 5;
constexpr int32_t kBossShakeFrames = 5;
constexpr int32_t kNoCount = -1;
constexpr int32_t kNoWatchedRecord = -1;
// Actions during which a struck actor in the ACTION or RECOVER command still reacts.
constexpr uint8_t kReactingActions[] = {0, 1, 2, 3, 8, 9, 10};

// The place panel's labels: field resource 9, a 4-byte header, then groups of three u16 offsets counted from
// byte 4; group 0 for the party without a guest, group g + 1 for guest g.
constexpr int32_t kLabelResource = 9;
constexpr size_t kLabelHeaderBytes = 4;
constexpr int32_t kGuestType = 2;
constexpr int32_t kGuestSlot = 1;

int32_t key_of(const FieldStatusRecord &record) { return static_cast<int32_t>(record.meta.id()); }

bool holds(const FieldStatusRecord &record, int32_t code) { return field_count_status_slots(&record, code) != 0; }

int32_t get_var(uint32_t reference) { return field_get_script_var(0, reference); }
void set_var(uint32_t reference, int32_t value) { field_set_script_var(0, reference, value); }
// A side counter one lower, as the console's word wraps.
int32_t one_less(int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count) - 1u); }

// The side follows the record's ally bit, whereas field_battle_handle_defeat chooses between the
// two defeat paths by key.
uint32_t side_counter(const FieldStatusRecord &record) {
    return record.meta.ally() ? FIELD_BATTLE_VAR_PARTY_STANDING : FIELD_BATTLE_VAR_MONSTERS_STANDING;
}

void defeat_monster(FieldStatusRecord &record) {
    const int32_t key = key_of(record);
    FieldObjectState &state = *record.state;
    // The stays-down bit lies inside the cleared range, so it has to be set again after this line
    // and not before it.
    state.flags &= ~kDefeatClearedFlags;
    const bool stays = (record.meta.guard_flags() & FieldStatusRecordMeta::kGuardKeepsDefeatedBit) ||
                       (record.template_ != nullptr && (record.template_->flags & FieldActorTemplate::kDefeatKeepsObjectBit));
    if (stays) {
        state.flags |= kStaysDownFlag;
    }
    field_set_actor_record_script_only(key, 0);
    record.meta.set_active(false);
    // The drop is rolled while the argument is formed, so its handler has already filled the
    // reward counters or the pickup entry when the defeat starts.
    field_start_actor_defeat_by_key(key, field_roll_defeat_drop(&record));
    set_var(FIELD_BATTLE_VAR_MONSTERS_STANDING, one_less(get_var(FIELD_BATTLE_VAR_MONSTERS_STANDING)));
}

int32_t revive_delay(const FieldStatusRecord &record) {
    const FieldActionDescriptor *descriptor = g_field_battle->descriptor;
    // The ability shortens the wait to 15 only when the bound action is of kind 0 or 1, and then
    // it wins over the record's short-delay flag. Otherwise the wait is 450 with that flag and 900
    // without it.
    if (holds(record, FIELD_ABILITY_QUICK_REVIVE) && descriptor != nullptr && descriptor->kind() <= 1) {
        return kQuickReviveDelay;
    }
    return (record.status_flags & FieldStatusRecord::kShortReviveDelay) ? kShortReviveDelay : kReviveDelay;
}

void defeat_member(FieldStatusRecord &record) {
    const int32_t key = key_of(record);
    FieldObjectState &state = *record.state;
    // The watch is dropped first, so it ends even for a member whom the revive item saves a few
    // lines down.
    if (get_var(FIELD_BATTLE_VAR_WATCHED_RECORD) == key) {
        set_var(FIELD_BATTLE_VAR_WATCHED_RECORD, kNoWatchedRecord);
    }
    const uint32_t counter = side_counter(record);
    const int32_t standing = get_var(counter);
    // The item is spent only when nobody else on the side stands: with two members standing, the
    // one who falls keeps it and goes down as usual.
    if (standing == 1 && (record.status_flags & FieldStatusRecord::kReviveItem)) {
        // The last member standing is saved by a revive item.
        field_spawn_shared_animation_actor(key, kReviveActor);
        // The HP goes back to the maximum and the return below skips the counter, so the side
        // still counts one standing and field_battle_side_defeated reports 0.
        state.current_hp.word = with_word_field(state.current_hp.word, FieldValueWord::kValueMask, state.maximum_hp);
        field_consume_revive_item(&record);
        return;
    }
    // Clears and sets in one step, since the stays-down bit is itself part of the cleared range.
    state.flags = (state.flags & ~kDefeatClearedFlags) | kStaysDownFlag;
    field_start_actor_defeat_by_key(key, -1);
    const int32_t delay = revive_delay(record);
    // The revival is scheduled for the last member too; it does not keep the counter below from
    // reaching 0 and the side from counting as defeated.
    if (!(record.status_flags & FieldStatusRecord::kNoAutomaticRevive)) {
        field_schedule_actor_revive(key, kReviveAnimation, kReviveActor, kNoSound, delay);
    }
    set_var(counter, one_less(standing));
}

}  // namespace

// Looks only at the record's own side: 1 means the party is wiped out, 2 the monsters, and 0 that
// someone on that side still stands.
int32_t field_battle_side_defeated(const FieldStatusRecord *record) {
    if (record->meta.ally()) {
        return get_var(FIELD_BATTLE_VAR_PARTY_STANDING) == 0 ? 1 : 0;
    }
    return get_var(FIELD_BATTLE_VAR_MONSTERS_STANDING) == 0 ? 2 : 0;
}

// Carries out the defeat and reports the outcome but does not end the battle. The caller must pass
// a nonzero result to field_battle_finish, as field_battle_defeat_record does.
int32_t field_battle_handle_defeat(FieldStatusRecord *record) {
    if (record == nullptr || record->state == nullptr) {
        return 0;
    }
    if (key_of(*record) > kLastPartyKey) {
        defeat_monster(*record);
    } else {
        defeat_member(*record);
    }
    return field_battle_side_defeated(record);
}

void field_consume_revive_item(FieldStatusRecord *record) {
    const int32_t key = key_of(*record);
    // The key indexes the saved characters below, so a key beyond the party must not get past this
    // line.
    if (key > kLastPartyKey || g_field_game_state == nullptr) {
        return;
    }
    for (FieldItemRecord &item : g_field_game_state->characters[key].equipment) {
        // An item qualifies only with both marks, the effect bit tested here and the special id
        // searched for below.
        if (!item.present() || !(item.effect_index & kReviveItemEffect)) {
            continue;
        }
        uint8_t *special = std::ranges::find(item.special_ids, kReviveItemSpecial);
        if (special == std::end(item.special_ids)) {
            continue;
        }
        *special = kNoSpecial;
        item.effect_index = 0;
        // The record's flags come from its equipment, so they are rebuilt once the item has lost
        // its effect; otherwise defeat_member could find the kReviveItem flag still set. The
        // return then leaves a second such item for another time.
        field_rebuild_equipment_status_flags(record);
        return;
    }
}

void field_battle_finish(int32_t result) {
    if (FieldBattleContext *battle = g_field_battle) {
        // The result and the over state are set before the event runs, so its script already finds
        // both in place.
        set_var(FIELD_BATTLE_VAR_RESULT, result);
        battle->state.set_over();
        field_run_actor_event(FIELD_FIRST_EVENT_RECORD, FIELD_EVENT_BATTLE, FIELD_EVENT_BATTLE_END);
    }
}

void field_battle_defeat_record(int32_t record_id) {
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr) {
        return;
    }
    FieldStatusRecord *record = field_find_status_record(record_id);
    if (record == nullptr) {
        return;
    }
    const FieldBattleAction action{record_id, 0, 0, record_id, 1};
    // Bound before the defeat is handled, because revive_delay reads the descriptor from the
    // battle context.
    field_battle_bind_action(&action, 0);
    if (const int32_t result = field_battle_handle_defeat(record)) {
        field_battle_finish(result);
    }
}

// Returns -1 only when the key has no actor. A struck actor gives 0 whether or not it shows a
// reaction, so the result does not tell the two apart.
int32_t field_register_actor_hit(int32_t key, int32_t guard) {
    FieldObjectState *state = field_find_object_state(key);
    if (field_is_no_actor(state)) {
        return -1;
    }
    const auto object = static_cast<int32_t>(state - g_field_object_states);
    FieldActor &actor = g_field_actors[object];
    // A count of -1 means hits are not being counted; adding to it would make it 0 and start the
    // count.
    if (object == 0 && g_field_game_state != nullptr && g_field_game_state->hero_hits_taken != kNoCount) {
        ++g_field_game_state->hero_hits_taken;
    }
    // The struck flag, the party member's hit state and the boss panel's shake are set before the
    // command is looked at, so they happen even if the actor does not react.
    state->flags |= kStruckFlag;
    if (object < kFieldPartyMembers) {
        g_field_player_records[object].hit_state = kHitStateStruck;
    } else if (state->hp_display.boss()) {
        g_field_boss_hud_shake_frame = kBossShakeFrames;
    }
    switch (actor.command) {
    case FIELD_ACTOR_COMMAND_INSTRUMENT:
    case FIELD_ACTOR_COMMAND_TECHNIQUE:
        return 0;
    case FIELD_ACTOR_COMMAND_ACTION:
    case FIELD_ACTOR_COMMAND_RECOVER:
        // An action outside the list holds through the blow unless the object's always-reacts flag
        // is set: action 4 carries on, action 3 is interrupted.
        if (std::ranges::find(kReactingActions, state->action) == std::end(kReactingActions) &&
            !(state->flags & kAlwaysReactsFlag)) {
            return 0;
        }
        break;
    default:
        break;
    }
    field_start_actor_hit_reaction(&actor, guard);
    return 0;
}

void field_battle_set_watched_record(int32_t key) { set_var(FIELD_BATTLE_VAR_WATCHED_RECORD, key); }

void field_battle_run_party_event() {
    for (int32_t key = 0; key <= kLastPartyKey; ++key) {
        field_run_actor_event(key, FIELD_EVENT_HIT, FIELD_ACTION_EVENT_PARTY);
    }
}

void field_select_coordinate_labels() {
    g_field_party_has_guest = 0;
    size_t group = 0;
    if (g_field_game_state != nullptr) {
        const FieldCharacterRecord &guest = g_field_game_state->characters[kGuestSlot];
        if (guest.occupied() && static_cast<int32_t>(guest.info.type()) == kGuestType) {
            g_field_party_has_guest = 1;
            // A group is three 2-byte offsets, so this is a byte position: 0 without a guest, 6
            // for variant 0 and 18 for variant 2. It counts from behind the header, where the span
            // below begins.
            group = 6 * size_t{guest.info.actions.variant} + 6;
        }
    }
    // Emptied first, so a label that fails the checks below stays null instead of keeping a
    // pointer from an earlier call.
    std::ranges::fill(g_field_coordinate_labels, nullptr);
    const auto *resource = static_cast<const uint8_t *>(field_find_resource(kLabelResource));
    // The group and the labels it leads to must lie in the scene's data; those that do not are no labels.
    const std::span<const uint8_t> labels = field_scene_data_at(resource, kLabelHeaderBytes);
    for (size_t i = 0; i < std::size(g_field_coordinate_labels); ++i) {
        // A read past the end yields no offset, and an offset must also start inside the span.
        // Only the label's first byte is checked, not its length.
        if (const std::optional<uint16_t> offset = kesh::le::read_u16(labels, group + 2 * i);
            offset && *offset < labels.size()) {
            g_field_coordinate_labels[i] = labels.data() + *offset;
        }
    }
}
