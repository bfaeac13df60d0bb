// Any scene item tables, item and golem names, image tables and saved game run through forging, tempering and
// the gosub's making, the staging's level operations, the golem blocks and grid, and the golems' records.
// The item scripts are played by a runner that writes input bytes into the staging, as a script may leave any
// byte there. Forging writes nothing of the save but the record it makes or tempers and the counts of what it
// takes; the block and grid operations nothing but the blocks, their count and the grid, and appending never
// passes 40 blocks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/combination_rule_predicates.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/golem_records.h"
#include "game/src/overlays/field/records/item_forging.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "tests/support/event_scripts.h"
#include "tests/support/workshop_fixtures.h"

namespace {

// The input, consumed from the front; past its end every read gives 0.
struct Input {
    std::span<const uint8_t> rest;

    uint8_t u8() {
        if (rest.empty()) return 0;
        const uint8_t v = rest.front();
        rest = rest.subspan(1);
        return v;
    }
    int32_t s16() { return static_cast<int16_t>(u8() | u8() << 8); }
    std::span<const uint8_t> take(size_t n) {
        n = std::min(n, rest.size());
        const std::span<const uint8_t> out = rest.first(n);
        rest = rest.subspan(n);
        return out;
    }
    void fill(void *target, size_t n) {
        const std::span<const uint8_t> bytes = take(n);
        std::memset(target, 0, n);
        std::memcpy(target, bytes.data(), bytes.size());
    }
    kesh::test::Bytes resource_body() {
        const size_t n = static_cast<size_t>(u8() | u8() << 8) % 4096;
        const std::span<const uint8_t> bytes = take(n);
        return {bytes.begin(), bytes.end()};
    }
};

// What the item scripts write: each run takes up to three (offset, value) edits of the staging from here.
Input s_edits;

const GolemRecipeRule kRules[] = {equipment_combination_rule_00, equipment_combination_rule_07,
                                  equipment_combination_rule_12, equipment_combination_rule_21,
                                  equipment_combination_rule_51, equipment_combination_rule_63, nullptr};

SavedGameLayout &saved() { return kesh_saved_game_record(); }

// The save as it was, with what an operation may change taken over from the save as it is: anything else
// that differs was written where it must not be.
void check_only_changed(const SavedGameLayout &before, std::initializer_list<std::pair<size_t, size_t>> allowed) {
    static SavedGameLayout expected;
    std::memcpy(&expected, &before, sizeof expected);
    for (const auto &[offset, bytes] : allowed) {
        std::memcpy(reinterpret_cast<uint8_t *>(&expected) + offset, reinterpret_cast<const uint8_t *>(&saved()) + offset,
                    bytes);
    }
    if (std::memcmp(&expected, &saved(), sizeof expected) != 0) std::abort();
}

std::pair<size_t, size_t> record_of(const FieldItemRecord *record) {
    return {static_cast<size_t>(reinterpret_cast<const uint8_t *>(record) - reinterpret_cast<const uint8_t *>(&saved())),
            sizeof *record};
}

// The materials forging takes.
constexpr std::pair<size_t, size_t> kCounts = {offsetof(SavedGameLayout, item_counts), sizeof SavedGameLayout::item_counts};

void forge(Input &in) {
    static SavedGameLayout before;
    const uint8_t choice = in.u8();
    const size_t index = in.u8() % SavedGameLayout::kItems;
    // The direct calls work on the chosen record, the gosub's kinds 0..2 on the first free one (if any).
    FieldItemRecord *record = &saved().items[index];
    if ((choice & 3) > 1 && ((choice >> 2) & 3) != 3) {
        record = field_find_free_inventory_record();
    }
    const bool had_name = record != nullptr && record->present();
    std::memcpy(&before, &saved(), sizeof before);
    switch (choice & 3) {
    case 0:
        field_reset_item_staging();
        field_create_equipment_item(record, (choice >> 2) & 1, in.u8() & 0x3F, in.u8() & 0x3F);
        break;
    case 1:
        field_reset_item_staging();
        field_temper_item(record, in.u8());
        break;
    default: {
        // The gosub's kinds 0..3 with any chosen values.
        g_gosub_result_count = in.u8() % 17;
        for (int32_t &v : g_gosub_result_values) {
            v = in.s16();
        }
        const int32_t kind = (choice >> 2) & 3;
        if (kind == 3 && g_gosub_result_count > 0 && g_gosub_result_values[0] >= 0 &&
            g_gosub_result_values[0] < static_cast<int32_t>(SavedGameLayout::kItems)) {
            FieldItemRecord &tempered = saved().items[g_gosub_result_values[0]];
            field_create_item_from_gosub_unchecked(kind);
            check_only_changed(before, {record_of(&tempered), kCounts});
            return;
        }
        field_create_item_from_gosub_unchecked(kind);
        break;
    }
    }
    if (record == nullptr) {
        check_only_changed(before, {kCounts});
        return;
    }
    check_only_changed(before, {record_of(record), kCounts});
    if (!had_name && record->present() &&
        std::find(std::begin(record->name), std::end(record->name), 0) == std::end(record->name)) {
        std::abort();  // a made name ends inside its 20 bytes
    }
    // The level operations on whatever the pipeline left staged.
    for (int k = 0; k < 4; ++k) {
        const int32_t level = static_cast<int8_t>(in.u8());
        (in.u8() & 1 ? field_raise_staged_level : field_lower_staged_level)(level);
    }
    field_can_pay_staged_cost(in.s16());
    field_replace_slot_value(in.s16(), in.u8(), in.u8());
    field_shift_slot_chain(static_cast<int8_t>(in.u8()));
}

void blocks_and_grid(Input &in) {
    static SavedGameLayout before;
    std::memcpy(&before, &saved(), sizeof before);
    const std::pair<size_t, size_t> grid[] = {
        {offsetof(SavedGameLayout, logic_blocks), sizeof saved().logic_blocks},
        {offsetof(SavedGameLayout, logic_block_count), sizeof saved().logic_block_count},
        {offsetof(SavedGameLayout, golem_grid), sizeof saved().golem_grid},
    };
    for (int step = 0; step < 8; ++step) {
        const uint8_t op = in.u8();
        const int32_t index = static_cast<int8_t>(in.u8());
        const int32_t rotation = static_cast<int8_t>(in.u8());
        const int32_t x = static_cast<int8_t>(in.u8());
        const int32_t y = static_cast<int8_t>(in.u8());
        switch (op % 9) {
        case 0: {
            const auto count = static_cast<int32_t>(saved().logic_block_count);
            const int32_t result = golem_logic_block_append(index, rotation, x);
            if (count >= kGolemMostLogicBlocks ? result != -1
                                                : static_cast<int32_t>(saved().logic_block_count) > kGolemMostLogicBlocks) {
                std::abort();
            }
            break;
        }
        case 1: golem_place_logic_block(index, rotation, x, y); break;
        case 2: golem_remove_logic_block(index); break;
        case 3: golem_can_place_logic_block(index, rotation, x, y); break;
        case 4: golem_logic_block_fits_grid(index, rotation, x, y); break;
        case 5: golem_rebuild_grid_owners(); break;
        case 6: {
            static GolemLogicBlockStatus results[kGolemMostLogicBlocks];
            golem_fill_logic_block_status(results);
            break;
        }
        case 7: {
            int32_t markers[kGolemGridMarkers];
            golem_build_grid_markers(markers);
            for (const int32_t m : markers) {
                if (m != 0 && m != 79) std::abort();
            }
            break;
        }
        default: field_golem_rebuild_current_grid(); break;
        }
    }
    check_only_changed(before, {grid[0], grid[1], grid[2]});
    const int32_t indices[2] = {static_cast<int8_t>(in.u8()), static_cast<int8_t>(in.u8())};
    int32_t level = -1;
    int32_t shape = -1;
    const int32_t position = golem_find_logic_block_recipe(indices, &level, &shape);
    if (position < 0 || position >= kGolemRecipeRules) std::abort();
    if (position != 0 && (shape < 0 || shape > 10)) std::abort();
    field_find_combined_ability(in.u8(), in.u8());
}

void golems(Input &in) {
    g_gosub_result_count = in.u8() % 17;
    for (int32_t &v : g_gosub_result_values) {
        v = static_cast<int8_t>(in.u8());
    }
    field_golem_build_group_record(static_cast<int8_t>(in.u8()));
    field_golem_build_companion(static_cast<int8_t>(in.u8()), &saved().characters[2]);
    field_golem_select_logic_type(static_cast<int8_t>(in.u8()));
    const uint8_t command = in.u8();
    field_golem_commit_group_edit(command & 1 ? kFieldGolemReorderCommand : command);
}

}  // namespace

// The item scripts' runner (the target links no script machine): the script's edits, then its end.
void field_script_run(FieldScriptState *context) {
    const uint8_t edits = s_edits.u8() % 4;
    for (uint8_t k = 0; k < edits; ++k) {
        const size_t at = s_edits.u8() % sizeof(FieldItemStaging);
        reinterpret_cast<uint8_t *>(g_field_item_staging)[at] = s_edits.u8();
    }
    context->active().pc = nullptr;
    if (context->depth > 0) {
        context->depth -= 1;
    }
}

void field_write_script_var(int32_t, uint32_t, int32_t) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool loaded = (kesh::test::load_resident_unit(), true);
    (void)loaded;
    Input in{{data, size}};
    const uint8_t parts = in.u8();
    kesh::test::place_scene_resources({kesh::test::scene_resource(4, in.resource_body()),
                                       kesh::test::scene_resource(8, in.resource_body()),
                                       kesh::test::scene_resource(15, in.resource_body()),
                                       kesh::test::scene_resource(256, in.resource_body())});
    s_edits.rest = in.take(in.u8());
    in.fill(&g_golem_shape_table, sizeof g_golem_shape_table);
    in.fill(&g_field_golem_stamp_shapes, sizeof g_field_golem_stamp_shapes);
    in.fill(g_golem_logic_block_class, sizeof g_golem_logic_block_class);
    in.fill(g_golem_logic_block_icons, sizeof g_golem_logic_block_icons);
    in.fill(g_golem_logic_block_level_scale, sizeof g_golem_logic_block_level_scale);
    in.fill(g_field_ability_unlock_rules, sizeof g_field_ability_unlock_rules);
    in.fill(g_field_golem_weapon_classes, sizeof g_field_golem_weapon_classes);
    in.fill(g_field_stat_modifier_values, sizeof g_field_stat_modifier_values);
    in.fill(g_field_stat_modifier_limits, sizeof g_field_stat_modifier_limits);
    for (GolemRecipeRule &rule : g_golem_logic_block_recipe_table) {
        rule = kRules[in.u8() % std::size(kRules)];
    }
    std::memset(&g_field_runtime_context, 0, sizeof g_field_runtime_context);
    in.fill(g_field_runtime_context.script_words, 32);  // the workshop's menu variables
    g_field_script = &g_field_runtime_context.script;
    in.fill(&saved(), sizeof(SavedGameLayout));
    field_bind_saved_game_context();

    if (parts & 1) forge(in);
    if (parts & 2) blocks_and_grid(in);
    if (parts & 4) golems(in);
    return 0;
}
