// The golems' records and the golem companion. The chosen items, the golem ids and the names' resource come
// from the save and the disc: indices are bounded by their records, weapon types past the class table give
// class 0, and a name text outside its resource is empty.
#include "game/src/overlays/field/records/golem_records.h"

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

namespace {

constexpr uint32_t kNoGolem = 3;
constexpr int32_t kGolemsPerPrefix = 50;
// Golems made while the count is 0..199 get a number and a suffix; from 200 on the name is the
// prefix text alone.
constexpr int32_t kLastNumberedGolem = 199;
// Texts 0..9 are picked by decimal digit and text 10 follows the number, which is why the prefixes
// start at 11.
constexpr int32_t kSuffixText = 10;
constexpr int32_t kPrefixTexts = 11;
// The boundary words start at byte 4, and their values are counted from that same byte.
constexpr size_t kNameTextBoundaries = 4;
// Each weapon type takes four bytes, of which weapon_class reads the low half of the first.
constexpr size_t kWeaponClassEntries = sizeof g_field_golem_weapon_classes / 4;
constexpr int32_t kBonusFromVeterans = 2;  // added once 200 golems have been made
constexpr int32_t kVeteranGolems = 200;
constexpr int32_t kMostBonus = 9;
constexpr int32_t kLeastPower = 10;
constexpr int32_t kMostPower = 200;
constexpr int32_t kMostTotal = 99;
constexpr int32_t kBaseStat = 20;
constexpr int32_t kStatPerModifier = 5;
constexpr int32_t kMostStat = 99;
constexpr int32_t kLeastHp = 50;
constexpr int32_t kMostHp = 999;
constexpr uint32_t kCompanionLevel = 99;
constexpr uint8_t kGolemCharacterType = FieldCharacterRecord::kTypeGolem;
constexpr int16_t kNoSlotStatus = 3;

SavedGameLayout &saved() { return *g_field_game_state; }

bool valid_golem(int32_t golem) { return golem >= 0 && golem < static_cast<int32_t>(SavedGameLayout::kGolems); }

// Text k of the golem names: the bytes between boundaries k and k + 1, empty unless both lie in the resource.
std::span<const uint8_t> name_text(std::span<const uint8_t> names, int32_t k) {
    // Text 11 has its boundaries at bytes 26 and 28. Neighbouring texts share a boundary, so the
    // end of one is the start of the next.
    const size_t at = kNameTextBoundaries + 2 * static_cast<size_t>(k);
    const auto start = kesh::le::read_u16(names, at);
    const auto end = kesh::le::read_u16(names, at + 2);
    // The order of the two boundaries is tested before they are subtracted, since a negative
    // length would wrap to a huge one.
    if (!start || !end || *end < *start || kNameTextBoundaries + *end > names.size()) {
        return {};
    }
    return names.subspan(kNameTextBoundaries + *start, *end - *start);
}

// Appends whole characters of `text` while they fit the name's 21 bytes.
void append_name(uint8_t (&name)[21], size_t &length, std::span<const uint8_t> text) {
    // A name may fill all 21 bytes, and then no zero byte follows it.
    size_t at = 0;
    while (at < text.size()) {
        const size_t bytes = encoded_character_bytes(text.data() + at, text.size() - at);
        if (bytes > text.size() - at || length + bytes > sizeof name) {
            // Marks the name as full, so that later calls add nothing: a short digit must not land
            // behind a prefix that was cut off.
            length = sizeof name;  // nothing more fits
            return;
        }
        std::memcpy(name + length, text.data() + at, bytes);
        length += bytes;
        at += bytes;
    }
}

void write_golem_name(GolemRecord &golem) {
    const std::span<const uint8_t> names = field_scene_data_from(field_find_resource(kFieldGolemNameResource));
    const int32_t created = saved().golems_created;
    // With 73 golems made, the prefix is 1 and the number 73 - 50 + 1 = 24, so the name is built
    // from texts 12, 2, 4 and 10. Numbers run from 1 to 50 under each prefix.
    const int32_t prefix = created / kGolemsPerPrefix;
    const int32_t number = created - kGolemsPerPrefix * prefix + 1;
    // Clears the whole field first, so a shorter name leaves no bytes of the old one behind it.
    std::fill(std::begin(golem.name), std::end(golem.name), 0);
    size_t length = 0;
    append_name(golem.name, length, name_text(names, kPrefixTexts + prefix));
    if (created <= kLastNumberedGolem) {
        // Numbers below 10 are written without a leading zero.
        if (number >= 10) {
            append_name(golem.name, length, name_text(names, number / 10));
        }
        append_name(golem.name, length, name_text(names, number % 10));
        append_name(golem.name, length, name_text(names, kSuffixText));
    }
}

uint32_t weapon_class(uint32_t item_type) {
    return item_type < kWeaponClassEntries ? g_field_golem_weapon_classes[4 * item_type] & 0x0F : 0;
}

// The chosen inventory items, those whose index lies in the inventory.
template <typename Visit>
void for_each_chosen(Visit visit) {
    // The count is a word shared with the field, so it is held to the 16 values before it bounds
    // the loop.
    const int32_t count = std::clamp<int32_t>(g_gosub_result_count, 0, static_cast<int32_t>(std::size(g_gosub_result_values)));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t index = g_gosub_result_values[i];
        if (index >= 0 && index < static_cast<int32_t>(SavedGameLayout::kItems)) {
            // Items come in the order they were chosen, and an index listed twice is visited
            // twice.
            visit(saved().items[index]);
        }
    }
}

}  // namespace

void field_golem_build_group_record(int32_t group) {
    // Builds the saved record from the items in g_gosub_result_values. The items and the count of
    // golems made are only read here; the name and the veteran bonus use that count as it stands
    // at the call.
    if (!valid_golem(group)) {
        return;
    }
    GolemRecord &golem = saved().golem_records[group];
    write_golem_name(golem);

    // The sums are kept in signed 32-bit integers and brought into range only when they are
    // stored, so negative modifiers and large totals don't wrap on the way.
    int32_t power = 0;
    int32_t totals[4] = {};
    int32_t weapon_bonus[8] = {};
    int32_t armor_bonus[8] = {};
    int32_t modifiers[8] = {};
    int32_t armor_items = 0;
    uint8_t armor_flags = 0;
    uint8_t weapon_flags = 0;
    uint8_t armor_flags2 = 0;
    uint32_t logic_class = 0;
    for_each_chosen([&](const FieldItemRecord &item) {
        for (uint32_t k = 0; k < 8; ++k) {
            // Counted before the category is looked at, so instruments add their stat modifiers
            // too, though nothing else of them is used.
            modifiers[k] += g_field_stat_modifier_values[item.stat_nibbles.nibble(k)];
        }
        if (item.info.category() == FIELD_ITEM_CATEGORY_WEAPON) {
            power += item.derived.weapon.power;
            for (uint32_t k = 0; k < 8; ++k) {
                weapon_bonus[k] += static_cast<int32_t>(item.bonus_nibbles.nibble(k));
            }
            weapon_flags |= item.status_flags;
            // Replaced and not combined: with several weapons the last one chosen decides the
            // class, and with none it stays 0.
            logic_class = weapon_class(item.info.item_type());
        } else if (item.info.category() == FIELD_ITEM_CATEGORY_ARMOR) {
            for (size_t k = 0; k < 4; ++k) {
                totals[k] += item.derived.values[k];
            }
            for (uint32_t k = 0; k < 8; ++k) {
                armor_bonus[k] += static_cast<int32_t>(item.bonus_nibbles.nibble(k));
            }
            armor_flags |= item.status_flags;
            armor_flags2 |= item.element_flags;
            armor_items += 1;
        }
    });

    // From 200 golems on, each weapon and armor bonus gains 2 before the cap, so 5 becomes 7 while
    // 8 becomes 9.
    const int32_t veteran = saved().golems_created >= kVeteranGolems ? kBonusFromVeterans : 0;
    golem.power = static_cast<uint16_t>(std::clamp(power, kLeastPower, kMostPower));
    // Sums the stored, already limited figures, so the hit points follow what the record shows and
    // not the raw item sums.
    int32_t hp_sum = golem.power;
    for (size_t k = 0; k < 4; ++k) {
        golem.equipment_totals[k] = static_cast<uint16_t>(std::clamp(totals[k], 0, kMostTotal));
        hp_sum += golem.equipment_totals[k];
    }
    for (uint32_t k = 0; k < 8; ++k) {
        golem.weapon_bonus.set_nibble(k, static_cast<uint32_t>(std::clamp(weapon_bonus[k] + veteran, 0, kMostBonus)));
        golem.armor_bonus.set_nibble(k, static_cast<uint32_t>(std::clamp(armor_bonus[k] + veteran, 0, kMostBonus)));
        // A modifier sum of 3 gives 20 + 15 = 35, and from 16 on the stat stays at 99. A negative
        // sum counts as 0 and leaves 20.
        const int32_t s = modifiers[k];
        // Zeroes the whole word first, so nothing but the effective stat remains of what the
        // record held before.
        golem.stats[k].word = 0;
        golem.stats[k].set_effective(static_cast<uint32_t>(s >= 0 ? std::min(kBaseStat + kStatPerModifier * s, kMostStat)
                                                                  : kBaseStat));
    }
    golem.armor_flags = armor_flags;
    golem.weapon_flags = weapon_flags;
    golem.armor_flags2 = armor_flags2;
    golem.companion_ability = 1;
    std::fill(std::begin(golem.reserved_64), std::end(golem.reserved_64), 0);
    golem.logic_layout.set_logic_class(logic_class);
    // The armor count sets the grid's side: three pieces give 6, two give 5, any other number 4.
    golem.logic_layout.set_grid_bound(armor_items == 3 ? 6 : armor_items == 2 ? 5 : 4);
    golem.reserved_69 = 0;
    // Reads back the bound just set, so it has to come after it: sides of 6, 5 and 4 give rates of
    // 15, 25 and 35.
    golem.failure_rate = static_cast<uint8_t>(std::min(75 - 10 * static_cast<int32_t>(golem.logic_layout.grid_bound()), 50));
    golem.reserved_71 = 0;
    golem.palette = 0;
    // Power 80 with totals of 20, 20, 10 and 10 sums to 140 and gives 350 hit points. The smallest
    // sum, 10, would give 25 and is raised to 50.
    golem.hp = static_cast<uint16_t>(std::clamp(5 * hp_sum / 2, kLeastHp, kMostHp));
}

void field_golem_build_companion(int32_t group, FieldCharacterRecord *record) {
    // An invalid golem leaves the character record untouched.
    if (!valid_golem(group) || record == nullptr) {
        return;
    }
    const GolemRecord &golem = saved().golem_records[group];
    FieldCharacterRecord &r = *record;
    // Slots 0 and 1 stand for the golem's weapon and armor. The figures below go into the
    // character and mostly into these two records as well.
    r.equipment[0].name[0] = 1;
    r.equipment[1].name[0] = 1;
    r.equipment[2].name[0] = 0;
    r.equipment[3].name[0] = 0;
    std::copy(std::begin(golem.name), std::end(golem.name), r.name);
    r.info.actions.type = kGolemCharacterType;
    r.info.actions.variant = static_cast<uint8_t>(golem.logic_layout.logic_class());
    std::fill(std::begin(r.info.actions.commands), std::end(r.info.actions.commands), 0);
    std::fill(std::begin(r.info.actions.skills), std::end(r.info.actions.skills), 0);
    r.progress.set_level(kCompanionLevel);
    r.progress.set_experience(0);
    r.hp = golem.hp;
    r.power = golem.power;
    // field_refresh_equipment_stats takes the power from the weapon slot, so without this copy the
    // next refresh would replace the golem's power.
    r.equipment[0].derived.weapon.power = golem.power;
    std::copy(std::begin(golem.equipment_totals), std::end(golem.equipment_totals), r.equipment_totals);
    // The same refresh sums the equipment totals from the armor slots, so the golem's totals are
    // kept in slot 1 too.
    std::copy(std::begin(golem.equipment_totals), std::end(golem.equipment_totals), r.equipment[1].derived.values);
    std::copy(std::begin(golem.stats), std::end(golem.stats), r.stats);
    r.status_immunities = golem.armor_flags;
    r.equipment[1].status_flags = golem.armor_flags;
    r.weapon_flags = golem.weapon_flags;
    r.equipment[0].status_flags = golem.weapon_flags;
    r.element_resistances = golem.armor_flags2;
    r.equipment[1].element_flags = golem.armor_flags2;
    r.companion_ability = golem.companion_ability;
    std::fill(std::begin(r.button_actions), std::end(r.button_actions), 0);
    r.equipment[0].bonus_nibbles = golem.weapon_bonus;
    r.equipment[1].bonus_nibbles = golem.armor_bonus;
    // The first instrument's derived data is used through its golem view, to carry the values that
    // have no field of their own in the character.
    FieldItemDerived &view = r.instruments[0].derived;
    view.golem.logic_layout = golem.logic_layout;
    view.golem.reserved_1 = golem.reserved_69;
    view.golem.failure_rate = golem.failure_rate;
    view.golem.reserved_3 = golem.reserved_71;
    view.golem.palette = golem.palette;
}

void field_golem_select_logic_type(int32_t type) {
    SavedGameLayout &game = saved();
    // Type 3 brings back the golem that last left the companion slot; any other value is taken as
    // the golem's id. A negative type turns into a large unsigned number and so joins none.
    const uint32_t chosen = type == static_cast<int32_t>(kNoGolem) ? game.golem_count.last_left()
                                                                  : static_cast<uint32_t>(type);
    // A golem id past the records (a damaged save's nibble) joins none.
    game.joined_golem = static_cast<int8_t>(chosen < SavedGameLayout::kGolems ? chosen : kNoGolem);
    // Both calls depend on joined_golem being set already. When none joins, the companion builder
    // returns at once and character 2 keeps its contents.
    field_golem_rebuild_current_grid();
    field_golem_build_companion(game.joined_golem, &game.characters[2]);
}

void field_golem_commit_group_edit(int32_t command) {
    const SavedGameLayout &game = saved();
    // The unsigned cast turns negative ids into large ones, so the single comparison below rejects
    // them as well as 3.
    const auto joined = static_cast<uint8_t>(game.joined_golem);
    if (joined > 2) {
        return;
    }
    // The reorder takes position 0 when it doesn't find the golem in the order, so a golem missing
    // from it must be stopped here.
    if (command == kFieldGolemReorderCommand &&
        std::find(std::begin(game.golem_order), std::end(game.golem_order), joined) == std::end(game.golem_order)) {
        return;
    }
    field_golem_commit_group_edit_unchecked(command);
}

void field_golem_commit_group_edit_unchecked(int32_t command) {
    SavedGameLayout &game = saved();
    const int32_t joined = game.joined_golem;
    if (command == kFieldGolemReorderCommand) {
        FieldGolemMenuVars &vars = field_golem_menu_vars();
        const int32_t p = vars.slot;
        if (p < 0 || p > 2) {
            return;
        }
        const auto j = static_cast<uint8_t>(joined);
        uint8_t *order = game.golem_order;
        // The last case is not tested: the caller must make sure that the golem stands somewhere
        // in the order.
        const int32_t k = order[2] == j ? 2 : order[1] == j ? 1 : 0;
        // Swaps the joined golem into position p. With order 0, 1, 2, golem 2 and p = 0, the order
        // becomes 2, 1, 0 and the status gets the displaced golem 0. If the golem already stood at
        // p, nothing moves and the status gets 3.
        order[k] = order[p];
        order[p] = j;
        vars.slot_status[0] = order[k] == j ? kNoSlotStatus : order[k];
        vars.joined_group = static_cast<int16_t>(joined);
        return;
    }
    if (!valid_golem(joined)) {
        return;  // no golem in the companion slot: nothing to write back
    }
    // Of the companion's record only the name goes back to the saved golem; its other fields are
    // not written back.
    std::copy(game.characters[2].name, game.characters[2].name + sizeof(GolemRecord::name),
              game.golem_records[joined].name);
    // Remembers who left, which is what field_golem_select_logic_type looks up when it is called
    // with type 3.
    game.golem_count.set_last_left(static_cast<uint32_t>(joined));
    game.joined_golem = static_cast<int8_t>(kNoGolem);
}
