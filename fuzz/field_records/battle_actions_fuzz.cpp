// Random action banks, battle resources, saved characters, status records and party script pages, then a
// run of random actions through the set-up, the binding, the resolution, the actors' entry points, the boss
// test and the place labels: whatever the data says, nothing is read or written outside the field's objects
// and the scene's data. A neighbour's fake may stop the field; that stop ends the one action.
#include "fuzz/field_records/fuzz_input.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/battle_entry.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "fuzz/field_records/battle_input.h"
#include "src/field/field_failure.h"
#include "tests/support/battle_fixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

// A run goes from broad state to single actions: the field is cleared, tables, saved characters
// and objects are filled from the front of the input, the set-up runs, and then the battle's
// records are filled and actions are played until fewer than eight bytes remain. Nothing is reset
// between actions except one flag bit, so each action meets the state its predecessors left. A
// stop at any point jumps back through one shared jump buffer, which is armed again before each
// action.
extern int32_t g_field_duel_mode;

namespace {

using fuzz::Input;

std::jmp_buf s_stopped;

constexpr size_t kResourceBytes = battle_fuzz::kResourceBytes;
constexpr size_t kBankBytes = 256;      // the bank's header and its first descriptors; the rest stays zero
constexpr size_t kCharacterBytes = 144;  // a character's head and its weapon
constexpr size_t kPageBytes = 256;
// The raw bytes stop just before the state pointer, so input bytes never become that address;
// fill_record chooses it from real objects instead.
constexpr size_t kRecordHead = offsetof(FieldStatusRecord, state);
constexpr size_t kRecordTail = 32;  // power to the first base stats
constexpr size_t kActionBytes = 8;

using battle_fuzz::clear_field;
using battle_fuzz::fill_runtime_actors;
using battle_fuzz::place_resources;
using battle_fuzz::take_status_tables;

// Raw bytes go in first, then the id is cut to 0 to 15, the same range as the objects' keys and
// the actions' first field, so that lookups can match. One choice byte decides both pointers: 0x80
// clears the state, 0x40 grants a template. With 0xC0 a record has a template but no state.
void fill_record(Input &in, FieldStatusRecord &record, const uint8_t *resource) {
    in.take(&record, kRecordHead);
    in.take(&record.power, kRecordTail);
    record.meta.set_id(record.meta.id() % 16);
    const uint8_t choice = in.byte();
    record.state = (choice & 0x80) ? nullptr : &g_field_object_states[choice % kFieldActors];
    // A template anywhere in the battle resource, or none.
    const uint16_t at = in.half();
    // The offset is any byte of the resource, aligned or not: 517 gives 517 % 512 = 5. A template
    // starting near the end runs on into the second resource, which place_resources puts directly
    // behind the first.
    record.template_ = (choice & 0x40) ? reinterpret_cast<const FieldActorTemplate *>(resource + at % kResourceBytes) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, size};
    clear_field();
    in.take(g_field_script_var_widths, sizeof g_field_script_var_widths);
    std::memset(g_field_default_action_bank, 0, sizeof g_field_default_action_bank);
    in.take(g_field_default_action_bank, kBankBytes);
    take_status_tables(in);
    in.take(g_field_element_resist_slots, sizeof g_field_element_resist_slots);
    in.take(g_field_on_hit_statuses, sizeof g_field_on_hit_statuses);
    in.take(g_field_element_level_by_land_level, sizeof g_field_element_level_by_land_level);
    const uint8_t refused = in.byte();  // handler entries the unit refused
    // Bit h of the byte empties entry h: 0x05 leaves handlers 0 and 2 null and the others set.
    for (size_t h = 0; h < std::size(kesh::test::kActionHandlers); ++h) {
        g_field_action_handlers[h] = (refused >> h & 1) ? nullptr : kesh::test::kActionHandlers[h];
    }
    for (FieldCharacterRecord &character : g_field_game_state->characters) {
        in.take(&character, kCharacterBytes);
    }
    in.take(&g_field_game_state->joined_pet, sizeof g_field_game_state->joined_pet);
    in.take(g_field_game_state->golem_grid, sizeof g_field_game_state->golem_grid);
    g_current_land = in.half();
    g_field_duel_mode = in.byte() & 1;
    std::memset(g_field_party_script_pages[2], 0, kFieldPartyScriptPageBytes);
    in.take(g_field_party_script_pages[2], kPageBytes);
    uint8_t targets[sizeof g_field_object_states[0].targets];
    in.take(targets, sizeof targets);
    for (int object = 0; object < kFieldActors; ++object) {
        FieldObjectState &state = g_field_object_states[object];
        // Small keys, so that actions find their records; an all-ones byte is 255.
        state.key = in.byte() % 16;
        // The two values are drawn independently, so current hit points may exceed the maximum or
        // be zero.
        state.current_hp.word = in.half();
        state.maximum_hp = in.half();
        in.take(&state.flags, sizeof state.flags);
        state.group.flags = in.half();
        state.action = in.byte();
        in.take(&state.contact.word, sizeof state.contact.word);
        std::memcpy(state.targets, targets, sizeof targets);
        g_field_actors[object].object_index = static_cast<uint8_t>(object);
        g_field_actors[object].animation = in.byte();
        // Bit 7 is forced on, so the command lies between 128 and 255: a byte of 0x03 becomes
        // 0x83, or 131.
        g_field_actors[object].command = static_cast<int16_t>(in.byte() | 0x80);
    }
    fill_runtime_actors(in);
    const uint8_t *resource = place_resources(in);

    kesh_native_field_set_failure_unwind([] { std::longjmp(s_stopped, 1); });
    // A stop here abandons only the rest of the set-up. The battle and bank pointers are assigned
    // below in either case, and the records are filled afterwards so that the input has the last
    // word on them.
    if (setjmp(s_stopped) == 0) {
        field_battle_setup(in.byte() % 4);
    }
    g_field_battle = &g_field_battle_context;
    g_field_action_bank = g_field_default_action_bank;
    for (FieldStatusRecord &record : g_field_battle_context.records) {
        fill_record(in, record, resource);
    }
    // The rest: one action a step, by one of the entry points.
    while (in.size >= kActionBytes) {
        uint8_t a[kActionBytes];
        // The eight bytes are consumed before the jump point is armed, so a stopped action is not
        // replayed and the loop moves on to the next one.
        in.take(a, sizeof a);
        // Clears the top flag bit, so that one action's setting of it cannot carry into the next.
        g_field_battle_context.state.flags &= 0x7FFFFFFF;
        const FieldBattleAction action{a[1] % 16, static_cast<int8_t>(a[2]), static_cast<int8_t>(a[3]), a[4] % 16,
                                       static_cast<int8_t>(a[5])};
        if (setjmp(s_stopped) != 0) {
            continue;
        }
        FieldActor &source = g_field_actors[a[6] % kFieldActors];
        FieldActor &target = g_field_actors[a[7] % kFieldActors];
        // Three of the ten cases resolve a full action, which gives that path 78 of the 256 byte
        // values. Source and target are picked separately and may be the same actor.
        switch (a[0] % 10) {
        case 0:
        case 1:
        case 2:
            field_battle_resolve_action(&action);
            break;
        case 3:
            field_resolve_contact_hit(&source, &target);
            break;
        case 4:
            field_resolve_object_hit(&source, &target, action.action_id);
            break;
        case 5:
            field_resolve_collected_hits(a[6] % kFieldActors);
            break;
        case 6:
            field_roll_object_evasion(a[6] % kFieldActors, a[7] % kFieldActors);
            field_battle_bind_action(&action, 1);
            // Takes no argument, so the action has to be bound first.
            field_action_target_applies();
            break;
        case 7:
            field_battle_defeat_record(action.attacker_id);
            break;
        case 8:
            field_group_has_boss(a[1] & 0xF);
            field_select_coordinate_labels();
            break;
        default:
            field_golem_select_logic_cell(action.target_id);
            field_golem_publish_logic_cell(action.action_id);
            field_raise_companion_intensity(action.param);
            // The same byte picks the attacker and this record with different divisors: 27 gives
            // attacker 11 but record 5.
            field_scale_status_stat(&g_field_battle_context.records[a[1] % 11], action.action_id, action.param, 1);
            break;
        }
    }
    // Once this function returns, its jump point is dead, so the handler must be removed before
    // then.
    kesh_native_field_set_failure_unwind(nullptr);
    g_field_battle = nullptr;
    return 0;
}
