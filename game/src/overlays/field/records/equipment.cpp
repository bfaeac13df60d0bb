// Equipment and stats. Saves come from memory cards and imported images, and every rule here reads the
// record in place, so the item types and stat indices taken from it are bounded by the tables they index.
#include "game/src/overlays/field/records/equipment.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

constexpr uint32_t kWeaponSlot = 0;
constexpr uint32_t kFirstArmorSlot = 1;
constexpr uint32_t kLastArmorSlot = 3;
constexpr uint32_t kFirstInstrumentSlot = 4;
constexpr int32_t kEquipped = -1;
constexpr int32_t kRefused = 0;
constexpr int32_t kLowestStat = 1;
constexpr int32_t kHighestStat = 99;
constexpr uint32_t kEffectiveStats = 128;  // the effective stat's seven bits

// The item type is six bits wide but the tables hold twelve entries: the types past them conflict with
// nothing.
uint32_t conflict_entry(const uint8_t (&table)[kFieldConflictTypes], uint32_t item_type) {
    return item_type < kFieldConflictTypes ? table[item_type] : 0;
}

// A worn record's conflict classes, whether or not the slot is occupied.
uint32_t conflict_set(const FieldItemRecord &worn) {
    switch (worn.info.category()) {
    case FIELD_ITEM_CATEGORY_WEAPON:
        return conflict_entry(g_field_weapon_type_conflicts, worn.info.item_type());
    case FIELD_ITEM_CATEGORY_ARMOR:
        return conflict_entry(g_field_armor_type_conflicts, worn.info.item_type());
    default:
        return 0;
    }
}

bool slot_accepts(const FieldCharacterRecord &character, uint32_t slot, const FieldItemRecord &item) {
    const uint32_t type = item.info.item_type();
    switch (item.info.category()) {
    case FIELD_ITEM_CATEGORY_WEAPON: {
        if (slot != kWeaponSlot) {
            return false;
        }
        uint32_t worn = 0;
        for (uint32_t s = kFirstArmorSlot; s <= kLastArmorSlot; ++s) {
            worn |= conflict_set(character.equipment[s]);
        }
        return (worn & conflict_entry(g_field_weapon_type_conflicts, type)) == 0;
    }
    case FIELD_ITEM_CATEGORY_ARMOR: {
        if (slot < kFirstArmorSlot || slot > kLastArmorSlot) {
            return false;
        }
        // What the target slot holds now leaves with the exchange, so its conflicts do not count.
        uint32_t worn = conflict_set(character.equipment[kWeaponSlot]);
        for (uint32_t s = kFirstArmorSlot; s <= kLastArmorSlot; ++s) {
            if (s != slot) {
                worn |= conflict_set(character.equipment[s]);
            }
        }
        return (worn & conflict_entry(g_field_armor_type_conflicts, type)) == 0;
    }
    case FIELD_ITEM_CATEGORY_INSTRUMENT:
        return slot >= kFirstInstrumentSlot && slot < FieldCharacterRecord::kItemSlots;
    default:
        return false;
    }
}

int32_t stat_modifier(const FieldItemRecord &item, uint32_t stat) {
    return g_field_stat_modifier_values[item.stat_nibbles.nibble(stat)];
}

}  // namespace

int32_t field_equip_item(FieldCharacterRecord *character, int32_t slot, FieldItemRecord *item) {
    const auto s = static_cast<uint32_t>(slot);
    if (!slot_accepts(*character, s, *item)) {
        return kRefused;
    }
    // Through a zeroed copy: `item` may be the slot itself.
    FieldItemRecord held{};
    FieldItemRecord &worn = character->slot(s);
    std::memcpy(&held, &worn, sizeof held);
    std::memcpy(&worn, item, sizeof worn);
    std::memcpy(item, &held, sizeof held);
    field_refresh_equipment_stats(character);
    return kEquipped;
}

void field_refresh_equipment_stats(FieldCharacterRecord *character) {
    for (FieldStat &stat : character->stats) {
        stat.set_effective(stat.bare());
    }
    // The weapon slot's power counts even when the slot is empty.
    character->power = character->equipment[kWeaponSlot].derived.weapon.power;
    std::fill(std::begin(character->equipment_totals), std::end(character->equipment_totals), uint16_t{0});
    for (uint32_t s = kFirstArmorSlot; s <= kLastArmorSlot; ++s) {
        const FieldItemRecord &armor = character->equipment[s];
        if (!armor.present()) {
            continue;
        }
        for (size_t k = 0; k < std::size(character->equipment_totals); ++k) {
            uint16_t &total = character->equipment_totals[k];
            total = static_cast<uint16_t>(total + armor.derived.values[k]);
        }
    }
}

FieldObjectState *field_refresh_party_member(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= SavedGameLayout::kCharacters) {
        return nullptr;
    }
    FieldCharacterRecord &member = g_field_game_state->characters[index];
    field_refresh_equipment_stats(&member);
    FieldObjectState &object = g_field_object_states[index];
    object.maximum_hp = member.hp != 0 ? member.hp : 1;
    object.current_hp.word = member.hp;
    // The display keeps its panel timer and boss bit.
    object.hp_display.word = with_word_field(object.hp_display.word, FieldValueWord::kValueMask, member.hp);
    object.flags = 0;
    return &object;
}

void field_add_item_stat_modifiers(const FieldItemRecord *item, FieldCharacterRecord *character) {
    for (uint32_t k = 0; k < FieldCharacterRecord::kStats; ++k) {
        FieldStat &stat = character->stats[k];
        const int32_t sum = static_cast<int32_t>(stat.effective()) + stat_modifier(*item, k);
        stat.set_effective(static_cast<uint32_t>(sum) % kEffectiveStats);
    }
}

int32_t field_get_equipped_stat(const FieldCharacterRecord *character, int32_t stat) {
    const auto k = static_cast<uint32_t>(stat);
    if (k >= FieldCharacterRecord::kStats) {
        return kLowestStat;
    }
    int32_t v = static_cast<int32_t>(character->stats[k].bare());
    for (uint32_t s = kWeaponSlot; s <= kLastArmorSlot; ++s) {
        const FieldItemRecord &worn = character->equipment[s];
        if (worn.present()) {
            v += stat_modifier(worn, k);
        }
    }
    return std::clamp(v, kLowestStat, kHighestStat);
}
