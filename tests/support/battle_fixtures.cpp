/*
 * Builds the binary records and game state that battle tests feed to the field code. Specs are
 * packed into little-endian descriptors, which go into an action bank or, inside monster
 * templates, into a scene's battle resource. Saved characters take another path, written field by
 * field into a save image by path name. The last three functions tie these to the Python monster
 * model: run it once, build a resource from one of its battles, then set the globals to that
 * battle's inputs.
 */
#include "tests/support/battle_fixtures.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "tests/support/event_scripts.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace kesh::test {

namespace {

// Four offsets of 4 bytes each, one per table.
constexpr size_t kBankHeaderBytes = 16;
constexpr size_t kTemplateBytes = 84;
constexpr size_t kResourceHead = 12;  // id, spare half, the two offsets

// Writes the item's fields even when it is empty, so earlier contents of the slot do not show
// through.
void write_item(SaveImage &image, const std::string &path, const SavedItem &item) {
    image.text(path + ".name", item.name);
    image.set(path + ".info.halves[0]", 0).set(path + ".info.halves[1]", 0);
    image.set(path + ".info.category", item.category);
    image.set(path + ".info.item_type", item.item_type);
    for (int i = 0; i < 4; ++i) {
        // Joins two bytes, low one first: 0x2C and 0x01 become 0x012C, which is 300.
        image.set(path + ".derived.values[" + std::to_string(i) + "]",
                  item.derived[2 * i] | item.derived[2 * i + 1] << 8);
        image.set(path + ".special_ids[" + std::to_string(i) + "]", item.special_ids[i]);
        image.set(path + ".attributes[" + std::to_string(i) + "]", item.attributes[i]);
    }
    for (int n = 0; n < 8; ++n) {
        image.set(path + ".bonus_nibbles.n" + std::to_string(n), item.bonus_nibbles[n]);
        image.set(path + ".stat_nibbles.n" + std::to_string(n), 0);
    }
    image.set(path + ".status_flags", item.status_flags);
    image.set(path + ".element_flags", item.element_flags);
    image.set(path + ".effect_index", item.effect_index);
}

}  // namespace

// The first byte packs three fields, masked so that an oversized value cannot spill into its
// neighbour. Kind 3, selector 2 and damage type 1 give 0x03 | 0x20 | 0x40 = 0x63.
Bytes ActionDescriptorSpec::bytes() const {
    ByteWriter w;
    w.u8(static_cast<uint8_t>((kind & 0x0F) | (target_selector & 3) << 4 | (damage_type & 3) << 6));
    w.u8(intensity_shift).u8(power).u8(handler).u32le(params);
    return w.take();
}

// Stats 1 and 2, element mask 4, chance 8 and the default effect 15 and duration 0 give
// 0x00F80421.
uint32_t status_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t element_mask, uint32_t chance,
                       uint32_t effect, uint32_t duration) {
    return (attack_stat & 0xF) | (defense_stat & 0xF) << 4 | (element_mask & 0xFF) << 8 | (chance & 0xF) << 16 |
           (effect & 0xF) << 20 | (duration & 0xFF) << 24;
}

// Takes a whole status word as low_half and drops its upper half, where the base and spread go:
// 0x00F80421 with base 5 and spread 3 becomes 0x03050421.
uint32_t roll_params(uint32_t low_half, uint32_t base, uint32_t spread) {
    return (low_half & 0xFFFF) | (base & 0xFF) << 16 | (spread & 0xFF) << 24;
}

// The upper half is four nibbles, the attacker's pair lowest: low half 0x0421 with 1, 2, 3, 4
// gives 0x43210421.
uint32_t stat_change_params(uint32_t low_half, uint32_t attacker_scale, uint32_t attacker_stat, uint32_t target_scale,
                            uint32_t target_stat) {
    return (low_half & 0xFFFF) | (attacker_scale & 0xF) << 16 | (attacker_stat & 0xF) << 20 |
           (target_scale & 0xF) << 24 | (target_stat & 0xF) << 28;
}

// Same layout as the status word, except that bits 8 to 15 hold two nibbles instead of one element
// mask: match 2 and doubled 1 give 0x1200 there.
uint32_t conditional_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t match, uint32_t doubled,
                            uint32_t chance, uint32_t effect, uint32_t duration) {
    return (attack_stat & 0xF) | (defense_stat & 0xF) << 4 | (match & 0xF) << 8 | (doubled & 0xF) << 12 |
           (chance & 0xF) << 16 | (effect & 0xF) << 20 | (duration & 0xFF) << 24;
}

// The value keeps its low 16 bits, so -2 is stored as 0xFFFE.
uint32_t modify_params(uint32_t attack_stat, uint32_t defense_stat, uint32_t operation, uint32_t value) {
    return (attack_stat & 0xF) | (defense_stat & 0xF) << 4 | (operation & 0xFF) << 8 | (value & 0xFFFF) << 16;
}

// Each descriptor takes 8 bytes: after tables of 3 and 2 descriptors, table 2 starts at 16 + 24 +
// 16 = 56. Overrides in `offsets` are ignored here.
size_t ActionBank::table_offset(size_t t) const {
    size_t at = kBankHeaderBytes;
    for (size_t i = 0; i < t; ++i) {
        at += 8 * tables[i].size();
    }
    return at;
}

Bytes ActionBank::bytes() const {
    ByteWriter w;
    for (size_t t = 0; t < tables.size(); ++t) {
        w.u32le(static_cast<uint32_t>(offsets[t].value_or(static_cast<int32_t>(table_offset(t)))));
    }
    for (const auto &table : tables) {
        for (const ActionDescriptorSpec &d : table) {
            w.bytes(d.bytes());
        }
    }
    // Must come before the fill, whose unsigned size would wrap round. The limit is (4648 - 16) /
    // 8 = 579 descriptors over all four tables.
    if (w.size() > kBytes) {
        throw std::invalid_argument("action bank: more descriptors than its 4,648 bytes hold");
    }
    w.fill(kBytes - w.size());
    return w.take();
}

// The fields up to and including the action count make up 84 bytes, and each action adds 8, so two
// actions give 100. Field order is the format; moving a write shifts everything after it.
Bytes MonsterTemplate::bytes() const {
    ByteWriter w;
    w.fill(21).u8(raise_mask).u8(lower_mask).u8(0).u8(id).u8(evasion).u8(race).u8(counter_reset);
    w.u16le(hp_base).u16le(hp_growth).u16le(power_base).u16le(power_growth);
    for (const Growth &g : equipment_stats) {
        w.u8(g.base).u8(g.growth);
    }
    for (const Growth &g : stats) {
        w.u8(g.base).u8(g.growth);
    }
    w.u8(immunity_flags).u8(weak_elements).u8(resist_elements).u8(flags);
    for (const Drop &d : drops) {
        w.u8(d.handler).u8(d.value);
    }
    // A given count changes this word alone; the actions in the list are all still written.
    w.u32le(action_count.value_or(static_cast<uint32_t>(actions.size())));
    for (const ActionDescriptorSpec &a : actions) {
        w.bytes(a.bytes());
    }
    return w.take();
}

size_t BattleResource::templates_at() const { return kResourceHead; }

// Skips the head, the count, the offset list and the templates before n. With two templates, the
// first holding one action (92 bytes), template 1 is at 12 + 4 + 8 + 92 = 116.
size_t BattleResource::template_at(size_t n) const {
    size_t at = templates_at() + 4 + 4 * templates.size();
    for (size_t i = 0; i < n; ++i) {
        at += templates[i].bytes().size();
    }
    return at;
}

Bytes BattleResource::bytes() const {
    ByteWriter table;
    table.u32le(static_cast<uint32_t>(templates.size()));
    // Offsets in this table count from the table's own start, unlike the two in the resource head:
    // template 1 of the example above is listed as 104, not 116.
    size_t at = 4 + 4 * templates.size();
    for (size_t i = 0; i < templates.size(); ++i) {
        // The override list may be shorter than the templates; those beyond its end get their real
        // offset.
        const std::optional<uint32_t> given = i < template_offsets.size() ? template_offsets[i] : std::nullopt;
        table.u32le(given.value_or(static_cast<uint32_t>(at)));
        at += templates[i].bytes().size();
    }
    for (const MonsterTemplate &t : templates) {
        table.bytes(t.bytes());
    }
    ByteWriter rewards_table;
    rewards_table.u16le(reward_marker).u16le(static_cast<uint16_t>(rewards.size()));
    for (const RewardEntry &r : rewards) {
        rewards_table.u32le(static_cast<uint32_t>(r.key)).bytes(r.item);
    }
    // Counted from the resource's start, so the 12 includes the id and spare half that `body` does
    // not hold.
    const size_t rewards_at = kResourceHead + table.size();
    ByteWriter body;
    body.u32le(static_cast<uint32_t>(templates_offset.value_or(static_cast<int32_t>(templates_at()))));
    body.u32le(static_cast<uint32_t>(rewards_offset.value_or(static_cast<int32_t>(rewards_at))));
    body.bytes(table.data()).bytes(rewards_table.data());
    return scene_resource(kId, body.data());
}

// Category stays 0. The power is split low byte first, so write_item joins it back into the first
// derived value.
SavedItem SavedItem::weapon(std::string name, uint16_t power, uint32_t item_type, std::array<uint8_t, 6> bytes) {
    SavedItem item;
    item.name = std::move(name);
    item.item_type = item_type;
    item.derived[0] = static_cast<uint8_t>(power);
    item.derived[1] = static_cast<uint8_t>(power >> 8);
    std::copy(bytes.begin(), bytes.end(), item.derived.begin() + 2);
    return item;
}

SavedItem SavedItem::armour(std::string name, std::array<uint16_t, 4> values) {
    SavedItem item;
    item.name = std::move(name);
    item.category = 1;
    for (size_t i = 0; i < values.size(); ++i) {
        item.derived[2 * i] = static_cast<uint8_t>(values[i]);
        item.derived[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
    }
    return item;
}

// The three bytes are packed in pairs when saved: spirit 5 and spell 2 become the value 0x0205,
// and the power sits alone in the next one.
SavedItem SavedItem::instrument(std::string name, uint8_t spirit, uint8_t spell, uint8_t power) {
    SavedItem item;
    item.name = std::move(name);
    item.category = 2;
    item.derived[0] = spirit;
    item.derived[1] = spell;
    item.derived[2] = power;
    return item;
}

void write_member(SaveImage &image, int slot, const SavedMember &member) {
    const std::string path = "characters[" + std::to_string(slot) + "]";
    image.text(path + ".name", member.name);
    image.set(path + ".info.actions.type", member.type);
    image.set(path + ".info.actions.variant", member.variant);
    for (int i = 0; i < 2; ++i) {
        image.set(path + ".info.actions.commands[" + std::to_string(i) + "]", member.commands[i]);
    }
    for (int i = 0; i < 4; ++i) {
        image.set(path + ".info.actions.skills[" + std::to_string(i) + "]", member.skills[i]);
    }
    image.set(path + ".hp", member.hp);
    for (int s = 0; s < 8; ++s) {
        // A bare stat of 10 is stored as 40 points.
        image.set(path + ".stats[" + std::to_string(s) + "].points", 4 * member.stats[s]);
    }
    image.set(path + ".companion_ability", member.companion_ability);
    for (int i = 0; i < 4; ++i) {
        write_item(image, path + ".equipment[" + std::to_string(i) + "]", member.equipment[i]);
        write_item(image, path + ".instruments[" + std::to_string(i) + "]", member.instruments[i]);
    }
}

// Runs the script twice: "fields" prints the column names, then the seed and count give the
// numbers, 64 levels followed by one row per battle in column order.
ModelBattles run_monster_model(const std::filesystem::path &python, uint32_t seed, int count) {
    constexpr size_t kRanks = 64;
    const char *model = "tests/field_records/monster_model.py";
    const ProgramResult columns = run_python_tool(python, model, {"fields"});
    EXPECT_TRUE(columns.exited && columns.exit_status == 0) << columns.err;
    std::vector<std::string> names;
    std::istringstream words(columns.out);
    for (std::string w; words >> w;) {
        names.push_back(w);
    }
    const std::vector<int32_t> numbers = model_numbers(python, model, std::to_string(seed) + " " + std::to_string(count));
    ModelBattles out;
    // Any other amount would shift values into the wrong columns, so the result stays empty, with
    // zero levels and no battles, and the test is marked failed.
    if (names.empty() || numbers.size() != kRanks + names.size() * static_cast<size_t>(count)) {
        ADD_FAILURE() << model << " printed " << numbers.size() << " numbers";
        return out;
    }
    std::copy_n(numbers.begin(), kRanks, out.level_by_rank.begin());
    for (int n = 0; n < count; ++n) {
        ModelBattle &battle = out.battles.emplace_back();
        for (size_t f = 0; f < names.size(); ++f) {
            // With 10 columns, column 3 of battle 2 is number 64 + 20 + 3 = 87.
            battle[names[f]] = numbers[kRanks + n * names.size() + f];
        }
    }
    return out;
}

BattleResource model_battle_resource(const ModelBattle &battle) {
    BattleResource resource;
    for (int m = 0; m < 2; ++m) {
        const std::string p = "m" + std::to_string(m) + "_";
        // at() throws when the model has no such column, for example "m0_raise", rather than
        // yielding a zero.
        const auto u8 = [&](const std::string &name) { return static_cast<uint8_t>(battle.at(p + name)); };
        const auto u16 = [&](const std::string &name) { return static_cast<uint16_t>(battle.at(p + name)); };
        MonsterTemplate t;
        t.id = static_cast<uint8_t>(m);
        t.raise_mask = u8("raise");
        t.lower_mask = u8("lower");
        t.flags = u8("flags");
        t.hp_base = u16("hp_base");
        t.hp_growth = u16("hp_growth");
        // Only stat 4 comes from the model; the other stats keep their zero defaults.
        t.stats[4] = {u8("s4_base"), u8("s4_growth")};
        t.power_base = u16("power_base");
        t.power_growth = u16("power_growth");
        resource.templates.push_back(t);
    }
    return resource;
}

// Needs g_field_game_state to point at a save already. The globals keep these values afterwards,
// and a later call with another `land` leaves the earlier land's levels in place.
void apply_model_battle(const ModelBattles &model, const ModelBattle &battle, uint16_t land) {
    std::copy(model.level_by_rank.begin(), model.level_by_rank.end(), g_field_monster_level_by_rank);
    SavedGameLayout &save = *g_field_game_state;
    g_current_land = land;
    for (int e = 0; e < 8; ++e) {
        // An identity table, so a land level from 0 to 7 comes out as the same element level.
        g_field_element_level_by_land_level[e] = static_cast<uint8_t>(e);
        save.lands[land].levels[e] = static_cast<uint8_t>(battle.at("e" + std::to_string(e)));
    }
    save.lands[land].cell = save.lands[FIELD_LAND_HOME].cell;
    save.lands[land].placement_order = static_cast<uint8_t>(battle.at("distance"));
    save.control.set_placed_land_count(static_cast<uint32_t>(battle.at("land_count")));
    field_set_script_var(0, FIELD_BATTLE_VAR_DIFFICULTY, battle.at("difficulty"));
    // Any nonzero by_lands is written as 0x80.
    field_set_script_var(0, FIELD_BATTLE_VAR_LEVEL_BY_LANDS, battle.at("by_lands") ? 0x80 : 0);
    field_set_script_var(0, FIELD_BATTLE_VAR_LEVEL_MIN, battle.at("least"));
    field_set_script_var(0, FIELD_BATTLE_VAR_LEVEL_MAX, battle.at("most"));
}

}  // namespace kesh::test
