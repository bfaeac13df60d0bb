#pragma once
// Fixtures of the field battle: action descriptors and the action bank, monster templates and reward tables
// in a scene's battle resource (over the scene-resource writer of event_scripts.h), and saved characters with
// their equipment, written into a save image by the saved game's documented layout.

#include "game/src/overlays/field/records/battle_actions.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "tests/support/bytes.h"
#include "tests/support/save_image.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesh::test {

// The handler table as the field unit binds it, for tests that set the table in place.
inline constexpr FieldActionHandler kActionHandlers[FieldActionDescriptor::kHandlers] = {
    field_action_damage_status,  field_action_damage_drain,       field_action_damage_stat_change,
    field_action_damage_from_hp, field_action_damage_conditional, field_action_damage_modify,
    field_action_scale_target_hp, field_action_none,
};

// The drop handlers' table as the field unit binds it.
inline constexpr FieldDropHandler kDropHandlers[kFieldDropHandlers] = {
    field_drop_pickups, field_drop_restore, field_drop_counter, field_drop_template_item,
};

// One action descriptor's eight bytes.
struct ActionDescriptorSpec {
    uint8_t kind = 0;             // 0 to 15
    uint8_t target_selector = 0;  // 0 to 3
    uint8_t damage_type = 0;      // 0 to 3
    uint8_t intensity_shift = 0;
    uint8_t power = 16;
    uint8_t handler = 0;
    uint32_t params = 0;

    Bytes bytes() const;
};

// Parameter words by the handlers' views.
uint32_t status_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t element_mask, uint32_t chance = 0,
                       uint32_t effect = 15, uint32_t duration = 0);
// The roll view's base and spread over the status view's low 16 bits.
uint32_t roll_params(uint32_t low_half, uint32_t base, uint32_t spread);
uint32_t stat_change_params(uint32_t low_half, uint32_t attacker_scale, uint32_t attacker_stat, uint32_t target_scale,
                            uint32_t target_stat);
uint32_t conditional_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t match, uint32_t doubled,
                            uint32_t chance, uint32_t effect, uint32_t duration);
uint32_t modify_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t operation, uint32_t value);

// The 4,648-byte action bank: four s32 offsets, then the four tables (weapon, weapon type, item, command) in
// order, each a run of descriptors; an offset given here replaces the one the tables make.
struct ActionBank {
    static constexpr size_t kBytes = 4648;

    std::array<std::vector<ActionDescriptorSpec>, 4> tables;
    std::array<std::optional<int32_t>, 4> offsets;

    Bytes bytes() const;
    // Where the writer put table t.
    size_t table_offset(size_t t) const;
};

// A monster template: 84 bytes and its action descriptors.
struct MonsterTemplate {
    struct Growth {
        uint8_t base = 0;
        uint8_t growth = 0;
    };
    struct Drop {
        uint8_t handler = 0xFF;
        uint8_t value = 0;
    };

    uint8_t raise_mask = 0;
    uint8_t lower_mask = 0;
    uint8_t id = 0;
    uint8_t evasion = 0;
    uint8_t race = 0;
    uint8_t counter_reset = 5;
    uint16_t hp_base = 100;
    uint16_t hp_growth = 0;
    uint16_t power_base = 10;
    uint16_t power_growth = 0;
    std::array<Growth, 4> equipment_stats{};
    std::array<Growth, 8> stats{};
    uint8_t immunity_flags = 0;
    uint8_t weak_elements = 0;
    uint8_t resist_elements = 0;
    uint8_t flags = 0;
    std::array<Drop, 8> drops{};
    std::vector<ActionDescriptorSpec> actions;
    std::optional<uint32_t> action_count;  // in place of the number of actions

    Bytes bytes() const;
};

// A reward table entry: the key and the item record's 64 bytes.
struct RewardEntry {
    int32_t key = 0;
    Bytes item = Bytes(64, 0);
};

// The scene's battle resource (resource number 1): the two table offsets, the template table (a count and
// offsets from its start, then the templates), then the reward table (a marker, a count, the entries).
struct BattleResource {
    static constexpr uint16_t kId = 1;

    std::vector<MonsterTemplate> templates;
    std::vector<RewardEntry> rewards;
    uint16_t reward_marker = 0;
    std::optional<int32_t> templates_offset;  // in place of the written tables' offsets
    std::optional<int32_t> rewards_offset;
    std::vector<std::optional<uint32_t>> template_offsets;  // in place of single entries of the table

    Bytes bytes() const;  // a whole scene resource, id included
    // Where the writer put the template table and template n, from the resource's start.
    size_t templates_at() const;
    size_t template_at(size_t n) const;
};

// An item record of a saved character.
struct SavedItem {
    std::string name;  // empty: the slot holds nothing
    uint32_t category = 0;
    uint32_t item_type = 0;
    std::array<uint8_t, 8> derived{};  // the weapon's power and bytes, an instrument's spirit, spell and power
    std::array<uint8_t, 8> bonus_nibbles{};
    std::array<uint8_t, 4> special_ids{0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t status_flags = 0;
    uint8_t element_flags = 0;
    uint16_t effect_index = 0;
    std::array<uint8_t, 4> attributes{};

    // A weapon of `power` whose derived bytes 2 to 7 are `bytes`.
    static SavedItem weapon(std::string name, uint16_t power, uint32_t item_type, std::array<uint8_t, 6> bytes = {});
    // Armour with its four armour values.
    static SavedItem armour(std::string name, std::array<uint16_t, 4> values);
    static SavedItem instrument(std::string name, uint8_t spirit, uint8_t spell, uint8_t power);
};

// A saved character: its slot's record with every item written (an empty one zeroed).
struct SavedMember {
    std::string name;  // empty: the slot holds nobody
    uint32_t type = 0;
    uint8_t variant = 0;
    std::array<uint8_t, 2> commands{0x32, 0x36};
    std::array<uint8_t, 4> skills{};
    uint16_t hp = 100;
    std::array<uint8_t, 8> stats{};  // bare stats, written as stat points × 4
    uint8_t companion_ability = 0;
    std::array<SavedItem, 4> equipment;  // [0] the weapon, [1..3] armour
    std::array<SavedItem, 4> instruments;
};

void write_member(SaveImage &image, int slot, const SavedMember &member);

// The random battles of the monsters' Python model (tests/field_records/monster_model.py): its base level
// table, and each battle's inputs and results by the model's column names.
using ModelBattle = std::map<std::string, int32_t>;
struct ModelBattles {
    std::array<uint8_t, 64> level_by_rank{};
    std::vector<ModelBattle> battles;
};

// The model's `count` battles from `seed` (the test fails when the model does not run).
ModelBattles run_monster_model(const std::filesystem::path &python, uint32_t seed, int count);
// The battle's two templates, ids 0 and 1, in a battle resource.
BattleResource model_battle_resource(const ModelBattle &battle);
// The battle's field: the base level table, element levels 0 to 7 as the land's levels give them, the
// current land `land` with its levels and distance (its placement order, the land and the home on one cell),
// the placed lands and the level variables.
void apply_model_battle(const ModelBattles &model, const ModelBattle &battle, uint16_t land);

}  // namespace kesh::test
