// The resolution of battle actions: the actors' and effects' entry points, the choice of the action's
// descriptor, the binding of the action to the context, the target's guards and parries, the handler's run
// and what a hit, a miss or a fall leads to.
#include "game/src/overlays/field/records/battle_actions.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "src/core/little_endian.h"
#include "src/core/unit.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

// The action being resolved and its descriptor, which the context points at. The descriptor is a copy, so
// what a binding changes in it (an ability's damage type) stays with this action.
FieldBattleAction s_action;
// State shared by the whole path of a hit. An entry point turns two objects into an action made of
// their keys, the bind step copies it and its descriptor into these statics and points the battle
// context at them, the guards may end it early, and otherwise the handler reads everything from
// the context and events report the outcome. There is room for one action at a time: the next bind
// overwrites the action, and the next successful selection the descriptor, so pointers to them
// must not be kept.
FieldActionDescriptor s_descriptor;

constexpr int32_t kNoDiagnostic = 0;
constexpr int32_t kLastPartyKey = 2;
constexpr int32_t kPetPage = 2;  // the party script page that holds the pets' and golems' actions
constexpr int32_t kLastOwnSlot = 10;
constexpr int32_t kUnlistedMonsterSlots[] = {23, 24};  // slots a monster may lack without a diagnostic
constexpr size_t kBankHeaderBytes = 16;
constexpr int32_t kWeaponTypeEntries = 24;
constexpr int32_t kItemEntries = 14;
constexpr uint8_t kItemSkillBit = 0x80;
constexpr int32_t kItemRecordFrom = 4;  // a skill's item record number is (code + 4) & 0x7F
constexpr int32_t kCommandSlotOffset = 7;
constexpr int32_t kWeaponSlotOffset = 4;  // slots 8 to 10 read the weapon's derived bytes 4 to 6
constexpr int32_t kParryActor = 144;
constexpr int32_t kStunDuration = 300;
constexpr int32_t kGuardApplyFlags = FIELD_STATUS_APPLY_IGNORE_IMMUNITY | FIELD_STATUS_APPLY_ALLOW_ACTIVE;

// Target animations the resolution tests.
constexpr int32_t kGuardingAnimations[] = {10, 11};
constexpr int32_t kEvadingAnimation = 59;
constexpr int32_t kDeflectingAnimation = 34;
constexpr uint32_t kDeflectingWeaponTypes[] = {FIELD_WEAPON_SPEAR, FIELD_WEAPON_STAFF};

// Drop modifiers a defeating attacker gives the monster.
constexpr uint32_t kDropRareBit = 1u << 29;
constexpr uint32_t kDropBonusBit = 1u << 25;
// Bits 26 and 27. Bit 27 is also kDropLuckBit, so a lucky roll adds nothing to a monster that
// already has both of these.
constexpr uint32_t kDropMoreBits = 3u << 26;
constexpr uint32_t kDropLuckBit = 1u << 27;
constexpr uint32_t kDropMarkHighBit = 1u << 28;
constexpr uint32_t kDropMarkLowBit = 1u << 24;
constexpr uint32_t kKeepsActionModifiersFlag = 0x8000;  // of the attacker object's flags

// The two command buttons: what each command code selects from the command table, and what comes first.
enum class CommandFirst : uint8_t { nothing, party_event, count_down };
struct CommandCode {
    uint8_t code;
    int8_t entry;  // -1: no descriptor, no diagnostic
    CommandFirst first;
};
constexpr CommandCode kCommandCodes[] = {
    {0x32, 0, CommandFirst::nothing},      {0x33, 16, CommandFirst::party_event}, {0x34, 15, CommandFirst::count_down},
    {0x36, 1, CommandFirst::nothing},      {0x37, -1, CommandFirst::nothing},     {0x3E, 2, CommandFirst::nothing},
    {0x43, 3, CommandFirst::nothing},      {0x45, 4, CommandFirst::nothing},      {0x4F, 14, CommandFirst::nothing},
};

// Does not test the pointer. Its callers are reached only after field_select_action_descriptor or
// field_battle_resolve_action has found the context present.
FieldBattleContext &battle() { return *g_field_battle; }

template <typename T, size_t N>
bool one_of(T value, const T (&values)[N]) {
    return std::ranges::find(values, value) != std::end(values);
}

void send_event(int32_t key, FieldActionEvent event) { field_run_actor_event(key, FIELD_EVENT_HIT, event); }

void clear_low_modifiers(FieldStatusRecord &attacker) { attacker.modifier_flags &= ~FieldStatusRecord::kLowModifiers; }

bool holds(const FieldStatusRecord &record, int32_t code) { return field_count_status_slots(&record, code) != 0; }

int32_t key_of(const FieldStatusRecord &record) { return static_cast<int32_t>(record.meta.id()); }

// Descriptor `index` of a table of the action bank in use. A table runs from its offset to the next table's
// or the bank's end; an index outside it, or a table outside the bank, gives none.
const uint8_t *bank_entry(FieldActionTable table, int64_t index) {
    const uint8_t *bank = g_field_action_bank;
    if (bank == nullptr || index < 0) {
        return nullptr;
    }
    // The default bank has a known size; for another bank the bytes left in the unit that holds it
    // set the limit.
    const size_t size = bank == g_field_default_action_bank ? kFieldActionBankBytes : kesh_unit_host_bytes_left(bank);
    // The four offsets must be readable before any of them is used.
    if (size < kBankHeaderBytes) {
        return nullptr;
    }
    int64_t offsets[4];
    for (size_t t = 0; t < std::size(offsets); ++t) {
        offsets[t] = kesh::le::read_s32(bank + 4 * t);
    }
    const int64_t start = offsets[table];
    int64_t end = static_cast<int64_t>(size);
    // The end is the smallest offset above this table's start, so the tables may be stored in any
    // order. If no offset is larger, the bank's end stands.
    for (const int64_t other : offsets) {
        if (other > start && other < end) {
            end = other;
        }
    }
    // Worked in 64 bits, so a large index cannot wrap back into range. With a table at 16 and the
    // next one at 400, index 47 gives 392 and its 8 bytes just fit; index 48 gives 400 and is
    // refused.
    const int64_t at = start + int64_t{FieldActionDescriptor::kBytes} * index;
    if (start < 0 || at + static_cast<int64_t>(FieldActionDescriptor::kBytes) > end) {
        return nullptr;
    }
    return bank + at;
}

// A slot beyond the template's own count and a slot whose bytes run past the scene data are
// treated alike: null, with a diagnostic unless the slot is 23 or 24.
const uint8_t *monster_action(const FieldStatusRecord &attacker, int32_t slot) {
    const FieldActorTemplate *monster = attacker.template_;
    if (monster != nullptr && slot >= 0 && static_cast<uint32_t>(slot) < monster->action_count()) {
        // The template lies in the scene's data, which bounds its actions.
        const size_t needed = sizeof(FieldActorTemplate) + FieldActorTemplate::kActionBytes * (size_t{uint32_t(slot)} + 1);
        // The whole entry has to fit, hence the + 1 above: slot 2 needs the template's header and
        // three actions.
        if (field_scene_data_from(monster).size() >= needed) {
            return monster->action_bytes(static_cast<uint32_t>(slot));
        }
    }
    if (!one_of(slot, kUnlistedMonsterSlots)) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_MONSTER_SLOT, key_of(attacker), slot);
    }
    return nullptr;
}

// Choosing a command also has effects: code 0x34 lowers the attacker's counter and then reads
// entry 15, and code 0x33 runs the party event before entry 16. They happen even if the bank then
// yields no descriptor, and a second selection for the same hit would repeat them.
const uint8_t *command_action(FieldStatusRecord &attacker, uint8_t code) {
    const auto *found = std::ranges::find(kCommandCodes, code, &CommandCode::code);
    if (found == std::end(kCommandCodes)) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_COMMAND_CODE, code, -1);
        return nullptr;
    }
    if (found->first == CommandFirst::party_event) {
        field_battle_run_party_event();
    } else if (found->first == CommandFirst::count_down) {
        attacker.counter = static_cast<int8_t>(attacker.counter - 1);
    }
    return found->entry < 0 ? nullptr : bank_entry(ACTION_TABLE_COMMAND, found->entry);
}

// A party member's action: its command buttons, its weapon's actions, its skills (weapon techniques or an
// instrument's spell) and the command table beyond.
const uint8_t *member_action(FieldStatusRecord &attacker, int32_t slot) {
    const int32_t key = key_of(attacker);
    // The key indexes the character array below, which is read here only for party keys up to 2.
    if (key > kLastPartyKey || g_field_game_state == nullptr) {
        return nullptr;
    }
    FieldBattleContext &b = battle();
    const FieldCharacterRecord &member = g_field_game_state->characters[key];
    const FieldItemRecord &weapon = member.equipment[0];
    const uint8_t *derived = reinterpret_cast<const uint8_t *>(&weapon.derived);
    // Holds for the command and weapon slots and the weapon techniques; an instrument's spell
    // replaces it further down.
    b.power_flags = weapon.status_flags;
    if (slot == ACTION_COMMAND_0 || slot == ACTION_COMMAND_1) {
        return command_action(attacker, member.info.actions.commands[slot]);
    }
    if (slot == ACTION_WEAPON_2) {
        // The action's parameter is an offset from the weapon's base entry: a derived byte of 5
        // with parameter 2 reads entry 7.
        return bank_entry(ACTION_TABLE_WEAPON, int64_t{derived[2]} + s_action.param);
    }
    if (slot == ACTION_WEAPON_3) {
        return bank_entry(ACTION_TABLE_WEAPON, derived[3]);
    }
    if (slot >= ACTION_SKILL_0 && slot <= ACTION_SKILL_3) {
        const uint8_t skill = member.info.actions.skills[slot - ACTION_SKILL_0];
        if (!(skill & kItemSkillBit)) {
            // Each weapon type owns a run of 24 entries, so type 3 with skill 5 reads entry 3 * 24
            // + 5 = 77.
            return bank_entry(ACTION_TABLE_WEAPON_TYPE, int64_t{weapon.info.item_type()} * kWeaponTypeEntries + skill);
        }
        // Codes 0x80 to 0x83 name the four instruments; the others would name records past the member's
        // eight.
        const uint32_t item_number = (skill + kItemRecordFrom) & 0x7F;
        // Code 0x80 gives item 4 and 0x83 gives 7, the last that fits; 0x84 gives 8 and is refused
        // before it can index the member's items.
        if (item_number >= FieldCharacterRecord::kItemSlots) {
            return nullptr;
        }
        const FieldItemRecord &item = member.slot(item_number);
        // A spell uses the instrument's power in place of the attacker's, and none of the weapon's
        // status flags.
        b.power_flags = 0;
        b.power = item.derived.instrument.power;
        // Each spirit owns 14 entries: spirit 2 with spell 3 reads entry 31.
        return bank_entry(ACTION_TABLE_ITEM,
                          int64_t{item.derived.instrument.spirit} * kItemEntries + item.derived.instrument.spell);
    }
    if (slot >= ACTION_WEAPON_8 && slot <= ACTION_WEAPON_10) {
        return bank_entry(ACTION_TABLE_WEAPON, derived[slot - kWeaponSlotOffset]);
    }
    // Slots 0 to 10 have all returned by now, so slot 11 is the first to arrive and reads command
    // entry 4.
    if (slot > kLastOwnSlot) {
        return bank_entry(ACTION_TABLE_COMMAND, int64_t{slot} - kCommandSlotOffset);
    }
    // Only a negative slot gets this far.
    return nullptr;
}

// What the target's guard flags and parries make of the action before any damage, if anything.
std::optional<FieldGuardResult> guard_result(FieldStatusRecord &attacker, FieldStatusRecord &target) {
    FieldBattleContext &b = battle();
    const FieldActionDescriptor &d = *b.descriptor;
    const uint32_t guard = target.meta.guard_flags();
    const uint32_t kind = d.kind();
    // The tests run in order and the first match decides. This one comes first, so an unhittable
    // target reports a miss whatever its other guard bits say.
    if (guard & FieldStatusRecordMeta::kGuardUnhittableBit) {
        send_event(s_action.target_id, FIELD_ACTION_EVENT_MISS);
        clear_low_modifiers(attacker);
        return FIELD_GUARD_IGNORED;
    }
    if (guard & FieldStatusRecordMeta::kGuardBlocksAllBit) {
        clear_low_modifiers(attacker);
        return FIELD_GUARD_BLOCKED;
    }
    // Answers kind 0 only; an action of another kind goes on to the tests below.
    if ((guard & FieldStatusRecordMeta::kGuardAnswersBlowsBit) && kind == 0) {
        field_apply_status_effect(&target, &attacker, kGuardApplyFlags, FIELD_STATUS_STUN, FIELD_STATUS_ALWAYS,
                                  kStunDuration);
        field_clear_status_effect(&target, FIELD_STATUS_SLEEP);
        clear_low_modifiers(attacker);
        return FIELD_GUARD_BLOCKED;
    }
    if ((guard & FieldStatusRecordMeta::kGuardBlocksSpellsBit) && (kind == 2 || kind == 3)) {
        field_spawn_shared_animation_actor(key_of(target), kParryActor);
        clear_low_modifiers(attacker);
        return FIELD_GUARD_BLOCKED;
    }
    const int32_t animation = field_get_actor_animation(key_of(target));
    // A parry marks the action as followed up and shows the shared animation. Unlike the other
    // outcomes in this function, it leaves the attacker's low modifiers set.
    const auto parried = [&] {
        b.action_flags.set_follow_up(true);
        field_spawn_shared_animation_actor(s_action.target_id, kParryActor);
        return FIELD_GUARD_IGNORED;
    };
    if (kind == 5 && holds(target, FIELD_ABILITY_PARRY_KIND_5)) {
        return parried();
    }
    if (kind == 4) {
        // The side flag was set at binding from where the two actors stand. It is tested before
        // the parry, so in that case kind 4 is blocked and no parry animation appears.
        if (b.action_flags.side()) {
            clear_low_modifiers(attacker);
            return FIELD_GUARD_BLOCKED;
        }
        // The status flag counts only while the target is in one of the guarding animations; the
        // ability parries in any animation.
        if (((target.status_flags & FieldStatusRecord::kGuardBreakProof) && one_of(animation, kGuardingAnimations)) ||
            holds(target, FIELD_ABILITY_PARRY_KIND_4)) {
            return parried();
        }
    }
    if (kind == 1) {
        if (animation == kEvadingAnimation) {
            clear_low_modifiers(attacker);
            return FIELD_GUARD_BLOCKED;
        }
        const uint32_t target_kind = target.meta.kind();
        const int32_t target_key = key_of(target);
        // The key test has to come before the character lookup, as it keeps the index within the
        // party. A party target in this animation with any other weapon type is not covered, and
        // the action goes on to its handler.
        if (animation == kDeflectingAnimation && target_kind <= 1 && target_key <= kLastPartyKey &&
            g_field_game_state != nullptr &&
            one_of(g_field_game_state->characters[target_key].equipment[0].info.item_type(), kDeflectingWeaponTypes)) {
            clear_low_modifiers(attacker);
            return FIELD_GUARD_IGNORED;
        }
    }
    // No guard applied, so the caller goes on to run the handler.
    return std::nullopt;
}

// The drop modifiers a monster gets from the record that defeated it.
void mark_drops(const FieldStatusRecord &attacker, FieldStatusRecord &target) {
    // Bits are only added here. Modifiers left by earlier hits are cleared by the resolver
    // whenever the target survives or is missed.
    uint32_t &drops = target.modifier_flags;
    if (holds(attacker, FIELD_ABILITY_DROP_RARE)) drops |= kDropRareBit;
    if (holds(attacker, FIELD_ABILITY_DROP_BONUS)) drops |= kDropBonusBit;
    if (holds(attacker, FIELD_ABILITY_DROP_MORE)) drops |= kDropMoreBits;
    if (field_roll_last_stat(&attacker)) drops |= kDropLuckBit;
    if (attacker.status_flags & FieldStatusRecord::kDropMarkHigh) drops |= kDropMarkHighBit;
    if (attacker.status_flags & FieldStatusRecord::kDropMarkLow) drops |= kDropMarkLowBit;
}

// Starts resolving one hit of the source on the target, as the actors and effects report it.
int32_t resolve_hit(FieldActor *source, FieldActor *target, int32_t slot, int32_t param, int32_t scale) {
    // A source that is performing an instrument or technique command gets no hit through this
    // path.
    if (source == nullptr || target == nullptr || source->command == FIELD_ACTOR_COMMAND_INSTRUMENT ||
        source->command == FIELD_ACTOR_COMMAND_TECHNIQUE) {
        return 0;
    }
    FieldObjectState *from = field_actor_object_state(*source);
    FieldObjectState *to = field_actor_object_state(*target);
    if (from == nullptr || to == nullptr) {
        return 0;
    }
    // Done before the hit point test, so a target that has already fallen is released as well.
    to->contact.set_targeted(false);
    if (to->current_hp.value() == 0) {
        return 0;
    }
    const FieldBattleAction action{from->key, slot, param, to->key, scale};
    // Counted before the action is resolved, so hits that are then guarded, parried or missed
    // count too.
    field_count_chain_hit(source->object_index);
    return field_battle_resolve_action(&action);
}

}  // namespace

// Fills the context for one action. With select 0 only the action, the two records and the side
// flag are bound and the descriptor is null; otherwise the descriptor is chosen too, along with
// the power it works with.
void field_battle_bind_action(const FieldBattleAction *action, int32_t select) {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr) {
        return;
    }
    // Only the action pointer is cleared; the attacker, target and descriptor keep the values of
    // the previous action, so a caller that can pass null must test the action itself.
    if (action == nullptr) {
        b->action = nullptr;
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, kNoDiagnostic, 0, 0);
        return;
    }
    // Copied because the entry points build their actions in local variables, which are gone once
    // they return.
    s_action = *action;
    b->action = &s_action;
    // The records must be bound before the selection below, which reads the attacker from the
    // context. Either can be null, and field_battle_resolve_action tests for that.
    b->attacker = field_find_status_record(action->attacker_id);
    b->target = field_find_status_record(action->target_id);
    // Clears what the previous action left, such as its follow-up mark, before the side flag is
    // set.
    b->action_flags.word = 0;
    b->action_flags.set_side(field_is_actor_in_front(action->attacker_id, action->target_id) != 0);
    if (!select) {
        b->descriptor = nullptr;
        return;
    }
    b->descriptor = field_select_action_descriptor();
    FieldActionDescriptor *d = b->descriptor;
    // A descriptor exists only if the attacker does, so testing it first makes the dereference
    // valid. Kinds 0 and 1 get damage type 3 and half as much power again, rounded down: 21
    // becomes 21 + 10 = 31.
    if (d != nullptr && holds(*b->attacker, FIELD_ABILITY_HEAVY_BLOWS) && d->kind() <= 1) {
        d->set_damage_type(3);
        b->power = static_cast<uint16_t>(b->power + (b->power >> 1));
    }
}

FieldActionDescriptor *field_select_action_descriptor() {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr || b->action == nullptr || b->attacker == nullptr) {
        return nullptr;
    }
    FieldStatusRecord &attacker = *b->attacker;
    // Defaults, set before the switch because a party member's action may replace both of them.
    b->power = attacker.power;
    b->power_flags = 0;
    const int32_t slot = b->action->action_id;
    const uint8_t *bytes = nullptr;
    switch (attacker.meta.kind()) {
    case FieldStatusRecordMeta::kKindPet:
    case FieldStatusRecordMeta::kKindGolem:
        // Pets and golems look up their script page with the low 16 bits of the slot.
        bytes = field_get_party_action(kPetPage, slot & 0xFFFF);
        break;
    case FieldStatusRecordMeta::kKindMonster:
        bytes = monster_action(attacker, slot);
        break;
    default:
        bytes = member_action(attacker, slot);
        break;
    }
    if (bytes == nullptr) {
        return nullptr;
    }
    // Copied byte by byte because the source may have any alignment. The pointer returned stays
    // the same from action to action, and its contents last until the next successful selection.
    std::memcpy(&s_descriptor, bytes, sizeof s_descriptor);
    return &s_descriptor;
}

int32_t field_run_action_handler() {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr || b->descriptor == nullptr) {
        return 0;
    }
    // An entry the unit refused (a function of another family) is no handler, as an index past the table.
    const uint8_t index = b->descriptor->handler;
    // The index is a raw byte of the action data, so it is checked against the eight handlers
    // before the table is read.
    const FieldActionHandler handler = index < FieldActionDescriptor::kHandlers ? g_field_action_handlers[index] : nullptr;
    // Returns 0, which the resolver cannot tell from a miss; the diagnostic is what sets the two
    // apart.
    if (handler == nullptr) {
        record_game_diagnostic(FIELD_BATTLE_DIAG_STATUS, FIELD_BATTLE_DIAG_HANDLER, index,
                               b->action != nullptr ? b->action->action_id : 0);
        return 0;
    }
    return handler();
}

int32_t field_battle_resolve_action(const FieldBattleAction *action) {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr || b->state.over()) {
        return FIELD_GUARD_IGNORED;
    }
    // Bound before the checks because it supplies what they test, and a null action still passes
    // through it to leave its diagnostic.
    field_battle_bind_action(action, 1);
    if (action == nullptr || b->descriptor == nullptr || b->attacker == nullptr || b->target == nullptr ||
        b->attacker->state == nullptr || b->target->state == nullptr) {
        return FIELD_GUARD_IGNORED;
    }
    FieldStatusRecord &attacker = *b->attacker;
    FieldStatusRecord &target = *b->target;
    // A guarded action ends here: no handler, no counters run down and no hit event to the
    // attacker.
    if (const std::optional<FieldGuardResult> guarded = guard_result(attacker, target)) {
        return *guarded;
    }
    // Happens after the guards and before the handler, so the handler sees these modifiers only if
    // the attacker's object has the flag that keeps them.
    if (!(attacker.state->flags & kKeepsActionModifiersFlag)) {
        attacker.modifier_flags &= ~FieldStatusRecord::kActionModifiers;
    }
    // Zero damage is a miss: the target is told, but the result is still FIELD_GUARD_NONE, so the
    // return value does not tell a hit from a miss.
    if (field_run_action_handler() == 0) {
        field_battle_run_down_counters(0);
        send_event(s_action.target_id, FIELD_ACTION_EVENT_MISS);
        target.modifier_flags &= ~FieldStatusRecord::kDropModifiers;
        clear_low_modifiers(attacker);
        return FIELD_GUARD_NONE;
    }
    field_battle_raise_attacker_intensity();
    // Read after the handler has run, so it shows whether this hit brought the target down.
    if (target.state->current_hp.value() != 0) {
        field_battle_run_down_counters(1);
        send_event(s_action.attacker_id, FIELD_ACTION_EVENT_HIT);
        send_event(s_action.target_id, FIELD_ACTION_EVENT_HURT);
        // Drop modifiers belong to the defeating hit alone, so a target that survives loses any it
        // had.
        target.modifier_flags &= ~FieldStatusRecord::kDropModifiers;
        field_register_actor_hit(s_action.target_id, 0);
    } else {
        // A follow-up mark set since the binding holds back the attacker's kill event; the target
        // still hears of its defeat.
        if (!b->action_flags.follow_up()) {
            send_event(s_action.attacker_id, FIELD_ACTION_EVENT_KILL);
        }
        send_event(s_action.target_id, FIELD_ACTION_EVENT_DEFEATED);
        // Marked first, so that the modifiers are in place when the defeat is handled.
        mark_drops(attacker, target);
        // A result of 0 lets the battle go on; 1 or 2 names the side wiped out and ends it.
        if (const int32_t result = field_battle_handle_defeat(&target)) {
            field_battle_finish(result);
        }
    }
    clear_low_modifiers(attacker);
    return FIELD_GUARD_NONE;
}

// Reads the bound action, so it gives a useful answer only after a bind that selected a
// descriptor.
int32_t field_action_target_applies() {
    FieldBattleContext *b = g_field_battle;
    if (b == nullptr || b->descriptor == nullptr || b->attacker == nullptr || b->target == nullptr) {
        return 0;
    }
    if (b->target->meta.guard_flags() & FieldStatusRecordMeta::kGuardBlocksAllBit) {
        return 0;
    }
    const uint32_t selector = b->descriptor->target_selector();
    // Selectors 2 and 3 apply to either side, while 0 and 1 need attacker and target on opposite
    // sides.
    if (selector >= 2) {
        return -1;
    }
    return b->attacker->meta.ally() != b->target->meta.ally() ? -1 : 0;
}

int32_t field_resolve_contact_hit(FieldActor *attacker, FieldActor *target) {
    if (attacker == nullptr) {
        return 0;
    }
    const FieldObjectState *from = field_actor_object_state(*attacker);
    if (from == nullptr) {
        return 0;
    }
    // An action above 10 falls back to slot 0 here, whereas field_resolve_collected_hits caps it
    // at 10: action 12 becomes 0 in one and 10 in the other.
    const int32_t slot = from->action > kLastOwnSlot ? 0 : from->action;
    // Only objects 0 and 1 pass their variant on, which the resolution can use as the offset into
    // the weapon table.
    const int32_t param = attacker->object_index <= 1 ? attacker->variant : 0;
    const auto scale = static_cast<int32_t>(from->contact.damage_scale());
    // A scale of 0 means none was set and is passed as 1.
    return resolve_hit(attacker, target, slot, param, scale == 0 ? 1 : scale);
}

// The reaction number serves directly as the action slot, with no parameter and a scale of 1.
int32_t field_resolve_object_hit(FieldActor *attacker, FieldActor *target, int32_t reaction) {
    return resolve_hit(attacker, target, reaction, 0, 1);
}

void field_resolve_collected_hits(int32_t object_index) {
    if (object_index < 0 || object_index >= kFieldActors) {
        return;
    }
    FieldObjectState &source = g_field_object_states[object_index];
    // The stored count is capped at the size of the list, so the loop cannot read past it.
    const uint32_t count = std::min<uint32_t>(source.contact.target_count(), std::size(source.targets));
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t index = source.targets[i];
        if (index >= kFieldActors) {
            continue;
        }
        FieldObjectState &target = g_field_object_states[index];
        // Cleared before the skip below, so targets that take no hit are released too.
        target.contact.set_targeted(false);
        if (target.contact.no_hit_test() || target.current_hp.value() == 0) {
            continue;
        }
        // Resolved directly and not through resolve_hit, so these hits do not add to the chain
        // count.
        const FieldBattleAction action{source.key, std::min<int32_t>(source.action, kLastOwnSlot), 0, target.key, 1};
        field_battle_resolve_action(&action);
    }
    // Emptied once all targets are done, so the next call does not hit the same ones again.
    source.contact.set_target_count(0);
}

// Builds an action in slot 0 from the two objects' keys just for the roll. An index out of range
// returns 0, the same answer as no evasion.
int32_t field_roll_object_evasion(int32_t source_object, int32_t target_object) {
    if (source_object < 0 || source_object >= kFieldActors || target_object < 0 || target_object >= kFieldActors) {
        return 0;
    }
    const FieldBattleAction action{g_field_object_states[source_object].key, 0, 0,
                                   g_field_object_states[target_object].key, 1};
    return field_battle_roll_evasion(&action);
}
