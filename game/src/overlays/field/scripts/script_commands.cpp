// The script commands and the calculation operators, each a table of handlers by number.
#include "game/src/overlays/field/scripts/script_commands.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/hits.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scripts/actor_events.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "src/core/random.h"
#include "src/field/quick_rooms.h"

#include <algorithm>
#include <cstring>
#include <iterator>

using namespace field_script;

namespace {

// The parameter block: word 9's two halves, then the words from 10 on.
struct Block {
    // Points at runtime word 9 and is not a copy; a Block passed by value still writes to the
    // script's own words.
    int32_t *words;

    // The halves are sign-extended, so 0xFFFF reads as -1. Commands that treat the upper half as
    // bits use `uhigh` instead.
    int32_t low() const { return static_cast<int16_t>(words[0] & 0xFFFF); }
    int32_t high() const { return static_cast<int16_t>(static_cast<uint32_t>(words[0]) >> 16); }
    uint32_t ulow() const { return static_cast<uint32_t>(words[0]) & 0xFFFF; }
    uint32_t uhigh() const { return static_cast<uint32_t>(words[0]) >> 16; }
    // Keeps the upper half, which holds the operation: 0x00020005 with -1 becomes 0x0002FFFF.
    void set_low(int32_t v) {
        words[0] = static_cast<int32_t>((static_cast<uint32_t>(words[0]) & 0xFFFF0000) | (static_cast<uint32_t>(v) & 0xFFFF));
    }
    int32_t &operator[](int i) const { return words[1 + i]; }  // runtime word 10 + i
};

constexpr int32_t kOwnerKey = 255;
constexpr int32_t kCommands = 17;
constexpr int32_t kParamWords = 8;
constexpr int32_t kInteractionEndEvent = 13;
constexpr int32_t kInteractionEndArgument = 0x82;

// Resolves 255 to the script's owner; other numbers pass unchanged.
int32_t key(int32_t actor) { return actor == kOwnerKey ? owner() : actor; }
// The map actors' lookups answer an all-ones pointer for a key no actor holds.
template <typename T>
bool found(const T *p) {
    return p != nullptr && p != reinterpret_cast<const T *>(UINTPTR_MAX);
}
// Scripts write 255 for "none", while the operations called here take -1.
int32_t none_or(int32_t v) { return v == 255 ? -1 : v; }

// Clears runtime words 10 to 17 and leaves word 9, the two halves, as it was.
void clear_params(int32_t, Block b) { std::fill(b.words + 1, b.words + 1 + kParamWords, 0); }

// The lower half names the actor and the upper half the operation. The operations either write the
// object state from the parameter words or copy parts of it back into them. If the actor has no
// state, the block stays as it was, so a script reading it finds its own old values.
void actor_status(int32_t, Block b) {
    constexpr uint32_t kShowTechniqueGaugeBit = 0x1;
    FieldObjectState *state = field_find_object_state(key(b.low()));
    if (!found(state)) {
        return;
    }
    const auto u = [&](int i) { return static_cast<uint32_t>(b[i]); };
    switch (b.high()) {
    case 0:
        state->target_x = b[0];
        state->target_y = b[1];
        state->target_z = b[2];
        break;
    case 1:
        // Replaces just the value bits of the current HP word; the other bits of that word are
        // kept, whereas the maximum is a whole word.
        state->current_hp.word = with_word_field(state->current_hp.word, FieldValueWord::kValueMask, u(0));
        state->maximum_hp = u(1);
        break;
    case 2:
        state->flags |= u(0);
        state->enabled_events |= static_cast<uint16_t>(u(1));
        break;
    // The reverse of case 2, but the operand is the mask of bits to keep: to clear bit 2 the
    // script passes 0xFFFFFFFB, not 4.
    case 3:
        state->flags &= u(0);
        state->enabled_events &= static_cast<uint16_t>(u(1));
        break;
    case 4:
        b[0] = state->technique_gauge;
        b[1] = state->action_charge;
        b[2] = static_cast<int32_t>(static_cast<uint32_t>(state->hud.word) & kShowTechniqueGaugeBit);
        break;
    case 5: {
        const uint32_t current = state->current_hp.value();
        b[0] = static_cast<int32_t>(current);
        b[1] = static_cast<int32_t>(state->maximum_hp);
        // Gives the HP in eighths, rounded down: 50 of 120 is 400 / 120 = 3. A maximum of 0 would
        // divide by zero and answers 0 instead.
        b[2] = state->maximum_hp == 0 ? 0 : static_cast<int32_t>(current * 8 / state->maximum_hp);
        break;
    }
    case 6:
        // The four counters come from parameter words 3 to 6, not from the start of the block.
        for (int i = 0; i < 4; ++i) {
            state->signal.reward_counters[i] = static_cast<uint8_t>(b[3 + i]);
        }
        break;
    case 7:
        state->technique_gauge = static_cast<uint16_t>(b[0]);
        break;
    default:
        break;
    }
}

void script_party(int32_t, Block) { field_begin_party_script_control(1); }
void script_pad_party(int32_t, Block) { field_begin_party_script_control(2); }

// Undoes the party commands: control goes back to the party, the actors in use are told through a
// queued event, and the party mode and the interaction flag are cleared.
void end_interaction(int32_t, Block) {
    field_end_party_script_control();
    FieldRuntimeContext &rt = g_field_runtime_context;
    // The count is capped at the size of the record array, so the loop can't run past its end.
    const uint32_t used = std::min<uint32_t>(rt.actor_count(), FieldRuntimeContext::kActorRecords);
    for (uint32_t i = 0; i < used; ++i) {
        field_queue_actor_event(rt.actors[i].id, kInteractionEndEvent, kInteractionEndArgument);
    }
    rt.state = with_word_field(rt.state, FieldRuntimeContext::kPartyModeMask, 0);
    g_field_interaction_active = 0;
}

void set_fade(int32_t, Block b) {
    const auto red = static_cast<int16_t>(b[0]);
    const auto green = static_cast<int16_t>(b[1]);
    const auto blue = static_cast<int16_t>(b[2]);
    // The last argument isn't the script's number itself but what the quick-rooms hook makes of
    // it, given the target colour.
    field_set_fade_target(red, green, blue, static_cast<int16_t>(kesh_quick_rooms_entry_fade(red, green, blue, b.low())));
}

// Tests a point against a box in x and z, edges included, and answers 1 or 0 in the lower half.
// The upper half says how the box is given. In mode 0 it is a corner and a size: left 10 and size
// 20 take in 10 to 30. The point comes with 8 fraction bits, which are dropped before the
// comparison with whole units.
void test_area(int32_t, Block b) {
    const auto u = [&](int i) { return static_cast<uint32_t>(b[i]); };
    uint32_t px = u(0) >> 8;
    uint32_t pz = u(2) >> 8;
    uint32_t left = u(3);
    uint32_t top = u(4);
    uint32_t right = 0;
    uint32_t bottom = 0;
    switch (b.high()) {
    case 0:
        right = left + u(5);
        bottom = top + u(6);
        break;
    // Centre and reach on either side: centre 100 with reach 20 covers 80 to 120.
    case 1:
        left = u(3) - u(5);
        right = u(3) + u(5);
        top = u(4) - u(6);
        bottom = u(4) + u(6);
        break;
    // The point is an actor's current position, and words 5 and 6 are the far edges themselves,
    // not sizes; left and top keep the values read above.
    case 2: {
        Vec3i position{};
        field_get_actor_position(key(b[0]), &position);
        px = static_cast<uint32_t>(position.x >> 8);
        pz = static_cast<uint32_t>(position.z >> 8);
        right = u(5);
        bottom = u(6);
        break;
    }
    default:
        // An unknown mode answers "inside".
        b.set_low(1);
        return;
    }
    b.set_low(left <= px && px <= right && top <= pz && pz <= bottom ? 1 : 0);
}

// Reads one byte of a grid with 48 cells to a row, numbered from row 2, and splits it into two
// nibbles. Row 3, column 5 is offset 48 * 1 + 5 = 53, so byte 57 of the resource; a cell of 0xA3
// gives 3 and then 10. Without the resource the words stay unchanged.
void read_nibble_table(int32_t, Block b) {
    constexpr int32_t kNibbleTableResource = 19;
    constexpr int64_t kRowBytes = 48;
    constexpr int64_t kFirstRow = 2;
    constexpr size_t kCellsAt = 4;  // after the resource id and a spare half
    const auto *table = static_cast<const uint8_t *>(field_find_resource(kNibbleTableResource));
    if (table == nullptr) {
        return;
    }
    // Signed, so that a row below 2 gives a negative offset. That has to be refused before the
    // cast to unsigned below, and the size is tested first so that bytes - kCellsAt can't wrap.
    const int64_t at = kRowBytes * (b.high() - kFirstRow) + b.low();
    const size_t bytes = scene_resource_bytes(table);
    // A cell outside the resource reads as 0 for both nibbles.
    const uint8_t cell = at >= 0 && bytes > kCellsAt && static_cast<uint64_t>(at) < bytes - kCellsAt ? table[kCellsAt + at] : 0;
    b[0] = cell & 0xF;
    b[1] = cell >> 4;
}

// The inputs lie behind the outputs, so words 0 to 2 can be overwritten. The object number isn't
// resolved, so 255 isn't the owner here, and y keeps its sign, unlike in get_actor_position.
void get_part_position(int32_t, Block b) {
    FieldPos position{};
    field_get_object_position(b[3], none_or(b[4]), &position);
    b[0] = position.x;
    b[1] = position.y;
    b[2] = position.z;
}

// Declared ahead because the command table names both before their definitions further down.
void items(int32_t, Block b);
void query_records(int32_t, Block b);

// Chooses a scroll target by mode: the present camera, which is also remembered, a given point, an
// actor, or the remembered point. The modes meet at the end, where target and frames are published
// together; an unknown mode returns earlier and leaves a running scroll alone.
void scroll_camera(int32_t, Block b) {
    constexpr int32_t kLeftEdge = 0xA100;
    constexpr int32_t kHalfScreenX = 160;
    constexpr int32_t kScreenX = 320;
    constexpr int32_t kNearEdge = 57600;
    constexpr int32_t kHalfScreenZ = 224;
    constexpr int32_t kScreenZ = 448;
    FieldRuntimeContext &words = g_field_runtime_context;
    int32_t x = 0;
    int32_t z = 0;
    int32_t frames = b[2];
    switch (b.high()) {
    case 0: {
        const SceneState &scene = field_scene_state();
        // The minus applies before the shift. z is shifted by one bit more than x because scroll
        // targets count depth in halves: camera values of -25600 in both give x 100 and z 50.
        x = -scene.camera_x >> 8;
        z = -scene.camera_z >> 9;
        words.saved_scroll_x = x;
        words.saved_scroll_z = z;
        frames = 0;
        break;
    }
    case 1:
        x = b[0];
        z = b[1];
        break;
    case 2: {
        Vec3i position{};
        field_get_actor_position(key(b.low()), &position);
        const FieldMapBounds &bounds = field_map_bounds();
        // Centres the actor on a 320-wide screen, held within the map. 0xA100 is 161 * 256, so
        // below 161 the target is the left edge; at 300 it is 300 - 160 = 140, unless the map's
        // width less 320 is smaller.
        x = position.x < kLeftEdge ? 0 : std::min(position.x / 256 - kHalfScreenX, bounds.width - kScreenX);
        const int32_t d = position.z - position.y;
        // The same for depth, with height taken into account and the result halved to match the z
        // of mode 0. A difference of 300 * 256 gives (300 - 224) / 2 = 38 on a map deep enough.
        z = d < kNearEdge ? 0 : std::min(d / 256 - kHalfScreenZ, static_cast<int32_t>(bounds.depth) - kScreenZ) / 2;
        break;
    }
    case 3:
        x = words.saved_scroll_x;
        z = words.saved_scroll_z;
        break;
    default:
        return;
    }
    g_field_scripted_scroll_target_x = x;
    // A target of 0, 0 is published as 0, 1, so the pair of zeros isn't handed on as a target.
    g_field_scripted_scroll_target_z = x == 0 && z == 0 ? 1 : z;
    g_field_scripted_scroll_frames = frames;
}

void award_land_artifacts(int32_t, Block b) { b.set_low(field_award_land_artifacts(b[0], b[1], &b[3])); }

// The script's height is negated, the mirror of get_actor_position. The scales differ, though:
// that command returns positions with 8 fraction bits, and the setter takes whole units, as the
// shifts in op_4d show.
void set_actor_position(int32_t, Block b) { field_set_actor_position(key(b.low()), b[0], -b[1], b[2]); }

// The upper half packs two things: bit 7 is the colour flag and the rest is the mode, so 0x83
// means flag 1 and mode 3.
void set_render_state(int32_t, Block b) {
    constexpr uint32_t kColorFlagBit = 0x80;
    const uint32_t mode = b.uhigh();
    field_set_actor_render_state(b[0], b[1], b[2], (mode & kColorFlagBit) ? 1 : 0, static_cast<int32_t>(mode & ~kColorFlagBit),
                                 key(b.low()));
}

// Needs an actor other than 0 whose record is script-only, and a free status record; otherwise it
// returns before anything is changed. The height is passed without the sign change of
// set_actor_position.
void spawn_monster(int32_t, Block b) {
    const int32_t actor = key(b.low());
    FieldActorRecord *record = actor == 0 ? nullptr : field_find_actor_record(actor);
    if (record == nullptr || !record->script_only()) {
        return;
    }
    FieldStatusRecord *status = field_find_free_status_record();
    if (status == nullptr) {
        return;
    }
    field_set_actor_position(actor, b[0], b[1], b[2]);
    record->set_trigger_group(word_field(g_field_runtime_context.state, FieldRuntimeContext::kTriggerGroupMask));
    // The status record is cleared before it is initialised, so nothing of an earlier user
    // remains, and the actor is revived last, when its record is filled.
    std::memset(static_cast<void *>(status), 0, sizeof *status);
    FieldObjectState *state = field_find_object_state(actor);
    // The lookup may answer the all-ones pointer, which is turned into null here so that it isn't
    // passed on as a real state.
    field_init_monster_record(actor, status, found(state) ? state : nullptr);
    field_revive_actor(actor, none_or(b[3]), none_or(b[4]), none_or(b[5]));
}

void get_actor_position(int32_t, Block b) {
    Vec3i position{};
    field_get_actor_position(key(b.low()), &position);
    b[0] = position.x;
    b[1] = -position.y;
    b[2] = position.z;
}

using Command = void (*)(int32_t command, Block block);
// The position in the table is the command number, so the order is fixed: spawn_monster is 15. A
// new command goes at the end together with a higher kCommands.
constexpr Command kCommands_[kCommands] = {
    clear_params,  actor_status,         script_party,       end_interaction,  set_fade,         test_area,
    read_nibble_table, get_part_position, items,             query_records,    scroll_camera,    award_land_artifacts,
    set_actor_position, set_render_state, script_pad_party,  spawn_monster,    get_actor_position,
};

// The workshop's item operations.
constexpr int32_t kNoFreeRecord = 250;
// These answers share the lower half of word 9 with the item index given on success, so an index
// must stay below them.
constexpr int32_t kNoSuchItem = 251;
constexpr int32_t kNoMaterialLeft = 253;
constexpr int32_t kMaterialOutOfRange = 254;
constexpr int32_t kRefused = 255;
constexpr uint32_t kLockedItemBits = 0xC2;  // of the item's `info` second byte
constexpr int32_t kLevelSlots = FieldItemStaging::kLevels;
constexpr int32_t kMostSteps = 15;
constexpr int32_t kLevelCeiling = 16;

// Forging and tempering answer in the lower half, with an item index or one of the codes above.
// The level steps write there just when refused, and operations 5 and 6 answer through the
// condition and the result word.
void items(int32_t, Block b) {
    SavedGameLayout &saved = *g_field_game_state;
    FieldItemStaging &staging = *field_item_staging();
    const int32_t operation = b.high();
    switch (operation) {
    case 0:
        field_reset_item_staging();
        return;
    case 1: {
        const int32_t kind = b[0];
        const int32_t type = b[1];
        const int32_t material = b[2];
        // The material is only tested here: forging takes the one it uses.
        if (kind < 0 || kind > 1 || type < 0 || type > 15) {
            b.set_low(kRefused);
        } else if (material < 0 || material > 63) {
            b.set_low(kMaterialOutOfRange);
        } else if (saved.item_counts[material] == 0) {
            b.set_low(kNoMaterialLeft);
        } else if (FieldItemRecord *record = field_find_free_inventory_record(); record == nullptr) {
            b.set_low(kNoFreeRecord);
        } else {
            field_create_equipment_item(record, kind, type, material);
            b.set_low(static_cast<int32_t>(record - saved.items));
        }
        return;
    }
    case 2: {
        const int32_t index = b[0];
        const int32_t material = b[1];
        // The index is checked first, since the later parts of the condition read the item. An
        // empty record and a locked item give the same answer.
        if (index < 0 || index >= static_cast<int32_t>(SavedGameLayout::kItems) || !saved.items[index].present() ||
            (saved.items[index].info.word >> 8 & kLockedItemBits)) {
            b.set_low(kNoSuchItem);
        } else if (material < 64 || material > 255) {
            b.set_low(kMaterialOutOfRange);
        } else if (saved.item_counts[material] == 0) {
            b.set_low(kNoMaterialLeft);
        } else {
            field_temper_item(&saved.items[index], material);
            b.set_low(index);
        }
        return;
    }
    case 3:
    case 4: {
        const int32_t slot = b[0];
        const int32_t steps = b[1];
        if (slot < 0 || slot >= kLevelSlots || steps < 0 || staging.levels[slot].level >= kLevelCeiling) {
            b.set_low(kRefused);
            return;
        }
        // At most 15 steps are made however many are asked for; 0 steps is accepted and changes
        // nothing.
        for (int32_t i = 0; i < std::min(steps, kMostSteps); ++i) {
            (operation == 3 ? field_lower_staged_level : field_raise_staged_level)(slot);
        }
        return;
    }
    case 5:
        frame().set_condition(field_can_pay_staged_cost(b[0]) != 0);
        return;
    case 6:
        set_result(field_replace_slot_value(b[0], b[1], b[2]));
        return;
    default:
        b.set_low(kRefused);
        return;
    }
}

using RecordQuery = void (*)(const FieldStatusRecord *source, uint32_t side_mask, FieldKeyedList *list);
constexpr RecordQuery kRecordQueries[] = {field_query_records_by_side};

// The upper half holds the query's number in 15 bits, and bit 15 asks for the last entry of the
// sorted list instead of the first: 0x8000 is query 0, last entry. An empty list answers 0xFFFF
// and an unknown query 0.
void query_records(int32_t, Block b) {
    constexpr uint32_t kLastEntryBit = 0x8000;
    constexpr uint32_t kQueryMask = 0x7FFF;
    constexpr int32_t kNoRecord = 0xFFFF;
    const uint32_t query = b.uhigh() & kQueryMask;
    if (query >= std::size(kRecordQueries)) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_OUT_OF_TABLE, static_cast<int32_t>(query), 0);
        b.set_low(0);
        return;
    }
    FieldKeyedList list{};
    kRecordQueries[query](field_find_status_record(key(b.low())), static_cast<uint32_t>(b[0]), &list);
    field_sort_keyed_list(&list);
    // The count is used as an index below, so it is held to the list's size first.
    const int32_t count = std::clamp(list.count, 0, FieldKeyedList::kEntries);
    if (count == 0) {
        b.set_low(kNoRecord);
    } else {
        b.set_low(list.entries[(b.uhigh() & kLastEntryBit) ? count - 1 : 0].id);
    }
}

// The calculation operators.
using Calc = int32_t (*)(int32_t left, int32_t right);
constexpr int32_t kCalcOps = 12;
constexpr int32_t kCalcSlots = 16;
// The operators go through unsigned values, so overflow wraps (0x7FFFFFFF + 1 gives 0x80000000)
// where signed arithmetic would be undefined.
uint32_t u(int32_t v) { return static_cast<uint32_t>(v); }
int32_t s(uint32_t v) { return static_cast<int32_t>(v); }
// Indexed by operator number. Division, remainder, maximum and minimum compare or divide as
// unsigned, so -1 is the largest value. Division by 0 gives -1 and its remainder 0. The random
// operator gives 0 to left, both included; -1 has its own case because left + 1 would be a modulus
// of 0.
constexpr Calc kCalc[kCalcOps] = {
    [](int32_t l, int32_t r) { return s(u(l) + u(r)); },
    [](int32_t l, int32_t r) { return s(u(l) - u(r)); },
    [](int32_t l, int32_t r) { return s(u(l) * u(r)); },
    [](int32_t l, int32_t r) { return r == 0 ? -1 : s(u(l) / u(r)); },
    [](int32_t l, int32_t r) { return r == 0 ? 0 : s(u(l) % u(r)); },
    [](int32_t l, int32_t r) { return l & r; },
    [](int32_t l, int32_t r) { return l | r; },
    [](int32_t l, int32_t r) { return l ^ r; },
    [](int32_t l, int32_t) { return l == -1 ? kesh_native_rand() : s(u(kesh_native_rand()) % (u(l) + 1)); },
    [](int32_t l, int32_t r) { return s(std::max(u(l), u(r))); },
    [](int32_t l, int32_t r) { return s(std::min(u(l), u(r))); },
    // Computes nothing: the destination receives 0.
    [](int32_t, int32_t) { return 0; },
};

}  // namespace

void field_script_command(int32_t command, int32_t *block) {
    // The cast turns a negative number into a large one, so a single test covers both ends.
    if (static_cast<uint32_t>(command) >= kCommands) {
        record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_OUT_OF_TABLE, command, 0);
        return;
    }
    kCommands_[command](command, Block{block});
}

// Numbers 0 to 11 are calculated; 12 to 15 record a diagnostic and give 0, and anything beyond
// gives 0 without one.
int32_t field_script_calc(int32_t op, int32_t left, int32_t right) {
    if (static_cast<uint32_t>(op) >= kCalcOps) {
        if (static_cast<uint32_t>(op) < kCalcSlots) {
            record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_OUT_OF_TABLE, op, 0);
        }
        return 0;
    }
    return kCalc[op](left, right);
}

// Lists the living battle records of the wanted sides with their distance from the source. The
// count is reset first, so a missing battle or source leaves a valid empty list.
void field_query_records_by_side(const FieldStatusRecord *source, uint32_t side_mask, FieldKeyedList *list) {
    list->count = 0;
    FieldBattleContext *battle = g_field_battle;
    if (battle == nullptr || source == nullptr) {
        return;
    }
    const FieldActor *from = field_lookup_actor(static_cast<int32_t>(source->meta.id()));
    // Ends at the last record or when the list is full, whichever comes first; matches beyond that
    // point are left out.
    for (int32_t i = 0; i < FieldBattleContext::kRecords && list->count < FieldKeyedList::kEntries; ++i) {
        const FieldStatusRecord &record = battle->records[i];
        const FieldObjectState *state = record.state;
        if (!(record.side & side_mask) || state == nullptr || state->current_hp.value() == 0) {
            continue;
        }
        const auto id = static_cast<int32_t>(record.meta.id());
        const FieldActor *to = field_lookup_actor(id);
        // If either actor can't be found the record is still listed, with distance 0.
        list->entries[list->count++] = {id, found(from) && found(to) ? field_distance_xz(to, from) : 0};
    }
}
