// The ring menu's scene: the status, equipment, abilities, item-status, options and key-configuration views
// of the shown node, drawn every frame from its content list. An item's kind and selector pick a rule of the
// tables below; a rule says what it shows (a text of a table, a number, a sign label, an icon) and what it
// reads, and one drawing routine draws what the rule gives. After the items come the scene's title and, on
// the item-status scenes, their counter. The texts of items and records, which saves and the disc give, are
// all read through the bounded lookups, so an index past a table draws nothing.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/gpu/draw_hooks.h"
#include "src/remaster/translations.h"

namespace {

using kesh::menu::Clut;
using kesh::menu::kColourNormal;
using kesh::menu::link_mode;
using kesh::menu::link_sprite;

constexpr int32_t kColourStaged = 2;
// Leaves a 32-bit value as it is. Since number() takes 64-bit values, it also keeps a larger one
// within the range of the int32_t it is stored in.
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
constexpr int32_t kNumberLimit = 99;
constexpr int32_t kMoneyLimit = 10'000'000;
constexpr size_t kTypeNameBytes = 64;
constexpr int32_t kWeaponAttacks = 4;  // a weapon's attack ids start at this byte of its derived values
constexpr uint32_t kArmorSlots[] = {1, 2, 3};
constexpr int32_t kCompanionSlot = 2;
constexpr int32_t kGuestSlot = 1;

// The title and the item-status counter, with and without the HD columns.
struct Place {
    int16_t x, y;
};
constexpr Place kTitle = {172, 12}, kColumnTitle = {212, 12};
constexpr Place kCounter = {136, 40}, kColumnCounter = {280, 14};
// Scenes that draw the position counter and in which prompt selectors 77 to 79 may become texts. A
// new item-status scene must be added here to get both.
constexpr int32_t kItemStatusScenes[] = {MENU_NODE_WEAPON_STATUS,     MENU_NODE_WEAPON_ITEM_STATUS,
                                         MENU_NODE_ARMOR_STATUS,      MENU_NODE_ARMOR_ITEM_STATUS,
                                         MENU_NODE_INSTRUMENT_STATUS, MENU_NODE_INSTRUMENT_ITEM_STATUS};

// ---- What an item shows.

struct Shown {
    // The kind decides which members count: text for Text, value for Number and Sign, neither for
    // Nothing. A Text may still carry a null pointer, which the drawing skips.
    enum Kind : uint8_t { Nothing, Text, Number, Sign } kind = Nothing;
    const uint8_t *text = nullptr;
    int32_t value = 0;
    int32_t colour = kColourNormal;
};

Shown nothing() { return {}; }
Shown text(const uint8_t *t, int32_t colour = kColourNormal) { return {Shown::Text, t, 0, colour}; }
// An index the lookup does not know must come back as null or an empty text, both of which
// menu_draw_content_text passes over.
Shown table_text(int32_t table, int32_t index) { return text(menu_text(table, index)); }
// Caps the value from above only, so 120 with a limit of 99 shows 99 while a negative value goes
// through. The 64-bit parameter lets callers subtract or pass unsigned amounts without wrapping
// first.
Shown number(int64_t value, int32_t limit) {
    return {Shown::Number, nullptr, static_cast<int32_t>(std::min<int64_t>(value, limit)), kColourNormal};
}
// The sign label of the value: minus when it is negative.
Shown sign(int32_t value) { return {Shown::Sign, nullptr, value, kColourNormal}; }

// The records a frame's scene reads, and the names it copies out of them for this frame.
struct Scene {
    // Null when g_menu_char_slot is outside the saved characters. Party fields are then not drawn,
    // and worn() gives null.
    FieldCharacterRecord *character = nullptr;
    MenuSceneRecords records{};
    // One buffer serves the names of the whole scene. A Shown that points here holds good only
    // until the next name_of call, so it has to be drawn before another name is read.
    MenuName name{};
    uint8_t type_name[kTypeNameBytes] = {};
};

bool present(const FieldItemRecord *r) { return r != nullptr && r->present(); }
bool staged(uint32_t slot) { return slot < std::size(g_item_slot_flags) && g_item_slot_flags[slot] != 0; }
// Value i of a record; 0 for an empty one.
int32_t value_of(const FieldItemRecord *r, uint32_t i) { return present(r) ? r->derived.values[i] : 0; }
// A staged slot's candidate, bare hands standing in for a null or empty one.
const FieldItemRecord *candidate_or_bare_hands(uint32_t slot) {
    // The slot is used as an index without a test, so callers ask staged(slot) first, which also
    // checks its range.
    const FieldItemRecord *c = g_item_slot_data[slot];
    return present(c) ? c : &field_bare_hands_item();
}

// Gives the record in the slot even when it is empty; only a missing character gives null. Callers
// that need a real item test it with present() or read it through value_of().
const FieldItemRecord *worn(const Scene &s, uint32_t slot) {
    return s.character != nullptr ? &s.character->equipment[slot] : nullptr;
}

// The change of armor value i over the staged armor slots; none while no armor slot is staged.
std::optional<int32_t> armor_change(const Scene &s, uint32_t i) {
    // An empty optional means no armor slot is staged, which differs from a change of 0. With
    // slots 1 and 2 staged, worn values 5 and 3 and candidates 7 and 3, the result is (5 - 7) + (3
    // - 3) = -2.
    std::optional<int32_t> change;
    for (uint32_t slot : kArmorSlots) {
        if (staged(slot)) {
            // The difference is worn minus candidate. A null or empty candidate counts as 0, so
            // staging an armor slot with nothing yields the full worn value.
            change = change.value_or(0) + value_of(worn(s, slot), i) - value_of(g_item_slot_data[slot], i);
        }
    }
    return change;
}

// The worn armor's value i, a staged slot counting its candidate.
int32_t armor_total(const Scene &s, uint32_t i) {
    // Worn values 5, 3 and 4 with a candidate of 7 staged in the first armor slot give 7 + 3 + 4 =
    // 14.
    int32_t total = 0;
    for (uint32_t slot : kArmorSlots) {
        total += staged(slot) ? value_of(g_item_slot_data[slot], i) : value_of(worn(s, slot), i);
    }
    return total;
}

// The weapon power the scene compares: the shown weapon's, and the staged candidate's.
int32_t worn_power(const Scene &s) { return value_of(worn(s, 0), 0); }
int32_t candidate_power() { return candidate_or_bare_hands(0)->derived.values[0]; }

// Copies a record's name into the scene's buffer through the bounded reader, because a name field
// from a save need not end in a zero. The returned pointer is overwritten by the next call.
const uint8_t *name_of(Scene &s, const uint8_t *field, size_t size) {
    s.name = menu_bounded_name(field, size);
    return s.name.text;
}

// ---- Icons (kind 2).

enum class IconShows : uint8_t {
    FlagOrEmpty,       // the icon while a flag bit is set, else the empty-slot icon
    ButtonAction,      // the key configuration's action by its position
    WornCategory,      // a worn record's category icon
    SelectedCategory,  // the selected item's category icon
    ActionTable,       // an icon of the image's action icons
    OptionMark,        // the mark while an option is as the selector asks
};
// Names a flag byte and where it comes from: the scene's armor or weapon record, or the three worn
// armor records combined.
enum class Flags : uint8_t { ArmorStatus, ArmorElement, WornStatus, WornElement, WeaponStatus };
enum class Option : uint8_t { Stereo, Vibration, GuestPad };

struct IconRule {
    // Both ends belong to the range. The distance of a selector from first is the bit, slot,
    // action or table index that the rule works with, so moving first shifts the meaning of the
    // whole row.
    uint8_t first, last;
    IconShows shows;
    Flags flags;
    int16_t offset;         // the flag's icon is the selector + this
    const uint8_t *table;   // or this table's entry for the selector
    Option option;
};

// The ranges do not overlap, and a selector outside them, such as 0 or 91, gives no icon. The flag
// rows span eight selectors, one for each bit of a flag byte.
const IconRule kIconRules[] = {
    {2, 9, IconShows::FlagOrEmpty, Flags::ArmorStatus, 59, nullptr, {}},
    {10, 17, IconShows::FlagOrEmpty, Flags::ArmorElement, 43, nullptr, {}},
    {18, 25, IconShows::FlagOrEmpty, Flags::WornStatus, 43, nullptr, {}},
    {26, 33, IconShows::FlagOrEmpty, Flags::WornElement, 0, g_menu_element_icon_ids, {}},
    {34, 41, IconShows::FlagOrEmpty, Flags::WeaponStatus, 19, nullptr, {}},
    {42, 49, IconShows::ButtonAction, {}, 0, g_menu_button_icon_ids, {}},
    {50, 53, IconShows::WornCategory, {}, 0, nullptr, {}},
    {54, 54, IconShows::SelectedCategory, {}, 0, nullptr, {}},
    {55, 84, IconShows::ActionTable, {}, 0, g_menu_action_icon_ids, {}},
    {85, 86, IconShows::OptionMark, {}, 0, nullptr, Option::Stereo},
    {87, 88, IconShows::OptionMark, {}, 0, nullptr, Option::Vibration},
    {89, 90, IconShows::OptionMark, {}, 0, nullptr, Option::GuestPad},
};
// Means that nothing is drawn. It is distinct from kMenuEmptySlotIcon, which is an icon of its own
// and does get drawn.
constexpr int32_t kNoIcon = -1;
constexpr int32_t kMarkIcon = 106;
// Category icons: 69, 80 or 92 + the record's type for weapons, armor and instruments.
constexpr int32_t kCategoryIcons[] = {69, 80, 92};
// The HD prompt texts asked for in place of the prompt icons, and the scenes where 77 to 79 ask.
constexpr uint8_t kPromptIconFirst = 76, kPromptIconLast = 79;

// An armor record of type 3 gives 80 + 3 = 83. A category past the three listed ones gives no icon
// instead of reading beyond the table.
int32_t category_icon(const FieldItemRecord &r) {
    const uint32_t category = r.info.category();
    return category < std::size(kCategoryIcons) ? kCategoryIcons[category] + static_cast<int32_t>(r.info.item_type())
                                                : kNoIcon;
}

uint8_t flags_of(const Scene &s, Flags flags) {
    const FieldItemRecord *armor = s.records.armor;
    const FieldItemRecord *weapon = s.records.weapon;
    switch (flags) {
    case Flags::ArmorStatus:
        return present(armor) ? armor->status_flags : 0;
    case Flags::ArmorElement:
        return present(armor) ? armor->element_flags : 0;
    case Flags::WeaponStatus:
        return weapon != nullptr ? weapon->status_flags : 0;
    case Flags::WornStatus:
    case Flags::WornElement: {
        // A bit is set when at least one worn armor piece has it: 0x01 on one piece and 0x04 on
        // another give 0x05. Empty slots add nothing.
        uint8_t bits = 0;
        for (uint32_t slot : kArmorSlots) {
            const FieldItemRecord *r = worn(s, slot);
            if (present(r)) {
                bits |= flags == Flags::WornStatus ? r->status_flags : r->element_flags;
            }
        }
        return bits;
    }
    }
    return 0;
}

bool option_on(Option option) {
    const SavedGameLayout &save = kesh_saved_game_record();
    switch (option) {
    case Option::Stereo:
        return save.options.stereo();
    case Option::Vibration:
        return save.options.vibration();
    case Option::GuestPad:
        return save.characters[kGuestSlot].info.pad_controlled();
    }
    return false;
}

// Finds the rule whose range holds the selector and turns the selector into an icon number. The
// result may be kNoIcon, which draw_icon must test before it emits a sprite.
int32_t icon_for(const Scene &s, uint8_t selector) {
    const IconRule *rule = std::find_if(std::begin(kIconRules), std::end(kIconRules), [&](const IconRule &r) {
        return selector >= r.first && selector <= r.last;
    });
    if (rule == std::end(kIconRules)) {
        return kNoIcon;
    }
    const int32_t k = selector - rule->first;
    switch (rule->shows) {
    case IconShows::FlagOrEmpty:
        // Selector 12 falls in the row from 10 to 17, so k is 2 and bit 2 of the armor's element
        // flags is tested. When set, the icon is 12 + 43 = 55; when clear, the empty-slot icon
        // stands there.
        if ((flags_of(s, rule->flags) >> k & 1) == 0) {
            return kMenuEmptySlotIcon;
        }
        return rule->table != nullptr ? rule->table[k] : selector + rule->offset;
    case IconShows::ButtonAction: {
        if (s.character == nullptr) {
            return kNoIcon;
        }
        // Looks for the button that holds action k, then takes the icon by that button's position.
        // For selector 44, k is 2; if button_actions[5] is 2, the icon is the table's entry 5.
        const uint8_t *actions = s.character->button_actions;
        const size_t p = static_cast<size_t>(
            std::find(actions, actions + std::size(s.character->button_actions), k) - actions);
        return rule->table[p];
    }
    case IconShows::WornCategory:
        // The companion's slot gets no worn icons at all, not even the empty-slot icon that other
        // characters show for an empty equipment slot.
        if (s.character == nullptr || g_menu_char_slot == kCompanionSlot) {
            return kNoIcon;
        }
        return present(worn(s, static_cast<uint32_t>(k))) ? category_icon(*worn(s, static_cast<uint32_t>(k)))
                                                           : kMenuEmptySlotIcon;
    case IconShows::SelectedCategory:
        return present(s.records.item) ? category_icon(*s.records.item) : kNoIcon;
    case IconShows::ActionTable:
        return rule->table[k];
    case IconShows::OptionMark:
        // Each option has two selectors, the first for on and the second for off. With stereo on,
        // 85 gets the mark and 86 nothing; with it off, the reverse, so one of the pair is marked
        // at a time.
        return option_on(rule->option) == (k == 0) ? kMarkIcon : kNoIcon;
    }
    return kNoIcon;
}

bool shows_item_status() {
    return std::find(std::begin(kItemStatusScenes), std::end(kItemStatusScenes), g_menu_scene_type) !=
           std::end(kItemStatusScenes);
}

// With the HD columns the remaster may put a prompt text where a prompt icon stands.
const uint8_t *hd_prompt(uint8_t selector) {
    // A null result makes draw_icon go on to the ordinary icon. Selector 76 may become a text in
    // any scene with the columns, while 77 to 79 do so only on the item-status scenes.
    if (!menu_hd_columns() || selector < kPromptIconFirst || selector > kPromptIconLast) {
        return nullptr;
    }
    const int which = selector - kPromptIconFirst;
    if (which != 0 && !shows_item_status()) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t *>(kesh_draw_menu_prompt(which));
}

// ---- Item fields (kind 3).

enum class ItemShows : uint8_t {
    Name,
    TypeName,
    BonusNibble,
    SpecialName,
    AttackName,
    Value,
    SpellName,
    SpiritName,
    ShapeName,
    InstrumentPower,
    StagedDifference,
    StagedSign,
    ModifierSign,
    ModifierMagnitude,
    ModifierComparison,
    Zero,
    ArmorChangeSign,
    ArmorChangeMagnitude,
};
// Staging stands for rules that read the staged slots or a constant and have no record. item_field
// leaves out its null test for them, so a rule that dereferences the record must name one of the
// others.
enum class Reads : uint8_t { Item, Weapon, Armor, Instrument, Staging };

struct ItemRule {
    // The table matters only to rules that look up a name, and the limit only to those that show a
    // number. The other rules carry 0 and kNoLimit as fillers.
    uint8_t first, last;
    ItemShows shows;
    Reads reads;
    int32_t table;
    int32_t limit;
};

// Selectors 1 to 74 are covered without gaps or overlaps; 0 and anything above 74 draw nothing.
// The width of a range is the number of values, slots or nibbles its rule can index, so it also
// bounds k in item_field.
constexpr ItemRule kItemRules[] = {
    {1, 1, ItemShows::Name, Reads::Item, 0, kNoLimit},
    {2, 2, ItemShows::TypeName, Reads::Item, 0, kNoLimit},
    {3, 10, ItemShows::BonusNibble, Reads::Item, 0, kNoLimit},
    {11, 13, ItemShows::SpecialName, Reads::Item, MENU_TEXT_ITEM_SPECIAL_NAMES, kNoLimit},
    {14, 16, ItemShows::AttackName, Reads::Weapon, MENU_TEXT_WEAPON_ATTACK_NAMES, kNoLimit},
    {17, 17, ItemShows::Value, Reads::Weapon, 0, kNoLimit},
    {18, 18, ItemShows::Value, Reads::Armor, 0, kNumberLimit},
    {19, 19, ItemShows::SpellName, Reads::Instrument, MENU_TEXT_MAGIC_NAMES, kNoLimit},
    {20, 20, ItemShows::SpiritName, Reads::Instrument, MENU_TEXT_SPIRIT_NAMES, kNoLimit},
    {21, 21, ItemShows::ShapeName, Reads::Instrument, MENU_TEXT_MAGIC_SHAPE_NAMES, kNoLimit},
    {22, 22, ItemShows::InstrumentPower, Reads::Instrument, 0, kNoLimit},
    {23, 26, ItemShows::StagedDifference, Reads::Staging, 0, kNoLimit},
    {27, 30, ItemShows::StagedSign, Reads::Staging, 0, kNoLimit},
    {31, 38, ItemShows::ModifierSign, Reads::Item, 0, kNoLimit},
    {39, 46, ItemShows::ModifierMagnitude, Reads::Item, 0, kNumberLimit},
    {47, 54, ItemShows::ModifierComparison, Reads::Item, 0, kNoLimit},
    {55, 62, ItemShows::Zero, Reads::Staging, 0, kNoLimit},
    {63, 66, ItemShows::Value, Reads::Armor, 0, kNumberLimit},
    {67, 70, ItemShows::ArmorChangeSign, Reads::Staging, 0, kNoLimit},
    {71, 74, ItemShows::ArmorChangeMagnitude, Reads::Staging, 0, kNoLimit},
};

const FieldItemRecord *record_read(const Scene &s, Reads reads) {
    switch (reads) {
    case Reads::Item:
        return s.records.item;
    case Reads::Weapon:
        return s.records.weapon;
    case Reads::Armor:
        return s.records.armor;
    case Reads::Instrument:
        return s.records.instrument;
    case Reads::Staging:
        break;
    }
    return nullptr;
}

// Turns a selector into what is to be shown without drawing it. Names go through the scene's
// buffers, which is why the scene is not const here.
Shown item_field(Scene &s, uint8_t selector) {
    const ItemRule *rule = std::find_if(std::begin(kItemRules), std::end(kItemRules), [&](const ItemRule &r) {
        return selector >= r.first && selector <= r.last;
    });
    if (rule == std::end(kItemRules)) {
        return nothing();
    }
    const uint32_t k = selector - rule->first;
    const FieldItemRecord *r = record_read(s, rule->reads);
    // This single test covers the dereferences of r in the cases below. It asks only for a record,
    // not for a filled one, so an empty record shows the values it holds.
    if (rule->reads != Reads::Staging && r == nullptr) {
        return nothing();
    }
    switch (rule->shows) {
    case ItemShows::Name:
        return text(name_of(s, r->name, sizeof r->name));
    case ItemShows::TypeName:
        menu_item_type_name(s.type_name, sizeof s.type_name, *r);
        return text(s.type_name);
    case ItemShows::BonusNibble:
        return number(r->bonus_nibbles.nibble(k), rule->limit);
    case ItemShows::SpecialName:
        return table_text(rule->table, r->special_ids[k]);
    case ItemShows::AttackName:
        // Selectors 14, 15 and 16 read bytes 4, 5 and 6 of the weapon's derived values, each an
        // index into the attack names.
        return table_text(rule->table, menu_derived_byte(*r, kWeaponAttacks + static_cast<int32_t>(k)));
    case ItemShows::Value:
        // Selectors 63 to 66 read the armor's values 0 to 3, while 17 and 18 are single selectors
        // and read value 0 of the weapon and the armor.
        return number(r->derived.values[k], rule->limit);
    case ItemShows::SpellName:
        return table_text(rule->table, menu_instrument_spell(*r));
    case ItemShows::SpiritName:
        return table_text(rule->table, r->derived.instrument.spirit);
    case ItemShows::ShapeName:
        return table_text(rule->table, r->derived.instrument.spell);
    case ItemShows::InstrumentPower:
        return number(r->derived.instrument.power, rule->limit);
    case ItemShows::StagedDifference:
    case ItemShows::StagedSign: {
        if (!staged(k) || s.character == nullptr) {
            return nothing();
        }
        // Both rules share one difference, worn minus candidate, so sign and size cannot disagree.
        // A worn value of 20 against a candidate of 26 gives -6: the sign rule passes -6 to the
        // label and the other shows 6.
        const int32_t change = value_of(worn(s, k), 0) - candidate_or_bare_hands(k)->derived.values[0];
        return rule->shows == ItemShows::StagedSign ? sign(change) : number(std::abs(change), rule->limit);
    }
    case ItemShows::ModifierSign:
        return sign(menu_lookup_item_nibble(r, static_cast<int32_t>(k)));
    case ItemShows::ModifierMagnitude:
        return number(std::abs(menu_lookup_item_nibble(r, static_cast<int32_t>(k))), rule->limit);
    case ItemShows::ModifierComparison:
        // The sign is that of the shown item's modifier minus the one of
        // g_menu_active_equipped_item: 3 against 5 gives -2.
        return sign(menu_lookup_item_nibble(r, static_cast<int32_t>(k)) -
                    menu_lookup_item_nibble(g_menu_active_equipped_item, static_cast<int32_t>(k)));
    case ItemShows::Zero:
        return number(0, rule->limit);
    case ItemShows::ArmorChangeSign:
    case ItemShows::ArmorChangeMagnitude: {
        const std::optional<int32_t> change = armor_change(s, k);
        if (!change) {
            return nothing();
        }
        return rule->shows == ItemShows::ArmorChangeSign ? sign(*change) : number(std::abs(*change), rule->limit);
    }
    }
    return nothing();
}

// ---- Party fields (kind 4).

enum class PartyShows : uint8_t {
    Portrait,
    Name,
    Level,
    CurrentHp,
    MaxHp,
    Experience,
    Stat,
    WeaponName,
    WornAttackName,
    WeaponPower,
    ArmorName,
    CommandName,
    ExperienceNeeded,
    SkillName,
    VariantName,
    ArmorTotal,
    WeaponPowerSign,
    ArmorChangeSign,
    WeaponPowerChange,
    ArmorChangeMagnitude,
    CompanionAbilityName,
    GolemClass,
    GolemGrid,
    GolemFailureRate,
    GolemPalette,
    WeaponBonus,
};

struct PartyRule {
    uint8_t first, last;
    PartyShows shows;
    int32_t table;
    int32_t limit;
};

// Selectors 26 and 36 to 62 belong to no row and draw nothing, as do 0 and those above 85. Row
// order does not matter while the ranges stay apart, since the search takes the first match.
constexpr PartyRule kPartyRules[] = {
    {1, 1, PartyShows::Portrait, 0, kNoLimit},
    {2, 2, PartyShows::Name, 0, kNoLimit},
    {3, 3, PartyShows::Level, 0, kNumberLimit},
    {4, 4, PartyShows::CurrentHp, 0, kNoLimit},
    {5, 5, PartyShows::MaxHp, 0, kNoLimit},
    {6, 6, PartyShows::Experience, 0, kNoLimit},
    {7, 14, PartyShows::Stat, 0, kNumberLimit},
    {15, 15, PartyShows::WeaponName, 0, kNoLimit},
    {16, 18, PartyShows::WornAttackName, MENU_TEXT_WEAPON_ATTACK_NAMES, kNoLimit},
    {19, 19, PartyShows::WeaponPower, 0, kNoLimit},
    {20, 22, PartyShows::ArmorName, 0, kNoLimit},
    {23, 24, PartyShows::CommandName, MENU_TEXT_ABILITY_NAMES, kNoLimit},
    {25, 25, PartyShows::ExperienceNeeded, 0, kNoLimit},
    {27, 30, PartyShows::SkillName, MENU_TEXT_TECHNIQUE_NAMES, kNoLimit},
    {31, 31, PartyShows::VariantName, MENU_TEXT_MONSTER_NAMES, kNoLimit},
    {32, 35, PartyShows::ArmorTotal, 0, kNumberLimit},
    {63, 63, PartyShows::WeaponPowerSign, 0, kNoLimit},
    {64, 67, PartyShows::ArmorChangeSign, 0, kNoLimit},
    {68, 68, PartyShows::WeaponPowerChange, 0, kNoLimit},
    {69, 72, PartyShows::ArmorChangeMagnitude, 0, kNumberLimit},
    {73, 73, PartyShows::CompanionAbilityName, MENU_TEXT_COMPANION_ABILITY_NAMES, kNoLimit},
    {74, 74, PartyShows::GolemClass, MENU_TEXT_GOLEM_CLASS_NAMES, kNoLimit},
    {75, 75, PartyShows::GolemGrid, MENU_TEXT_GOLEM_GRID_SIZES, kNoLimit},
    {76, 76, PartyShows::GolemFailureRate, 0, kNoLimit},
    {77, 77, PartyShows::GolemPalette, MENU_TEXT_GOLEM_PALETTE_NAMES, kNoLimit},
    {78, 85, PartyShows::WeaponBonus, 0, kNoLimit},
};

// The portraits in the field's texture page: one 48 x 48 picture a party slot.
constexpr int32_t kPortraitPixels = 48;
// Texture coordinates inside the page at (960, 256), indexed by party slot. They must follow the
// places where menu_upload_party_portraits puts the pictures: x 1000 becomes (1000 - 960) * 4 =
// 160.
constexpr uint8_t kPortraitU[] = {208, 208, 160}, kPortraitV[] = {32, 80, 80};
constexpr Clut kPortraitClut = {272, 472};
constexpr int32_t kPortraitPageX = 960, kPortraitPageY = 256;

// The joined golem's record; null when none is joined (a save may hold any byte there).
const GolemRecord *joined_golem() {
    const SavedGameLayout &save = kesh_saved_game_record();
    const int32_t j = save.joined_golem;
    // The range test makes the saved number usable as an index: a negative one or one past the
    // records gives null, and the four golem fields then draw nothing.
    return j >= 0 && static_cast<size_t>(j) < std::size(save.golem_records) ? &save.golem_records[j] : nullptr;
}

uint8_t *draw_portrait(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y) {
    const int32_t slot = g_menu_char_slot;
    if (slot < 0 || static_cast<size_t>(slot) >= std::size(kPortraitU)) {
        return prim;
    }
    // The colour tables lie in consecutive rows, one for each slot, so slot 2 uses row 474, the
    // row written by the upload.
    const Clut clut = {kPortraitClut.x, kPortraitClut.y + slot};
    prim = link_sprite(prim, entry, x, y, kPortraitPixels, kPortraitPixels, kPortraitU[slot], kPortraitV[slot], clut);
    // The shadow repeats the picture, shifted by the drop in both directions. It is linked after
    // the picture, and within one entry later packets are drawn first, so it ends up beneath; the
    // mode linked last sets the texture page for both.
    prim = link_sprite(prim, entry, x + kesh::menu::kShadowDrop, y + kesh::menu::kShadowDrop, kPortraitPixels, kPortraitPixels, kPortraitU[slot],
                       kPortraitV[slot], clut, kesh::menu::kShadow);
    return link_mode(prim, entry, GetTPage(0, 0, kPortraitPageX, kPortraitPageY));
}

// Needs a character: the first line dereferences it, and draw_item has tested it before the call.
// As in item_field, k is the selector's place within its rule.
Shown party_field(Scene &s, const PartyRule &rule, uint8_t selector) {
    FieldCharacterRecord &c = *s.character;
    const uint32_t k = selector - rule.first;
    const FieldItemRecord &weapon = c.equipment[0];
    const GolemRecord *golem = joined_golem();
    switch (rule.shows) {
    // The portrait is no Shown. draw_item sends it to draw_portrait before it gets here, and this
    // case only completes the switch.
    case PartyShows::Portrait:
        return nothing();
    case PartyShows::Name:
        return text(name_of(s, c.name, sizeof c.name));
    case PartyShows::Level:
        return number(c.progress.level(), rule.limit);
    case PartyShows::CurrentHp:
        // The current hit points come from the field's state of the shown slot, whereas the
        // maximum two lines below comes from the character record.
        return number(g_field_object_states[g_menu_char_slot].current_hp.value(), rule.limit);
    case PartyShows::MaxHp:
        return number(c.hp, rule.limit);
    case PartyShows::Experience:
        return number(c.progress.experience(), rule.limit);
    case PartyShows::Stat:
        return number(c.stats[k].effective(), rule.limit);
    case PartyShows::WeaponName:
        if (!weapon.present()) {
            return nothing();
        }
        // While a weapon is staged the name is still that of the worn one; only the colour
        // changes. The power field, by contrast, switches to the candidate.
        return text(name_of(s, weapon.name, sizeof weapon.name), staged(0) ? kColourStaged : kColourNormal);
    case PartyShows::WornAttackName:
        return weapon.present() ? table_text(rule.table, menu_derived_byte(weapon, kWeaponAttacks + static_cast<int32_t>(k)))
                                : nothing();
    case PartyShows::WeaponPower:
        return number(staged(0) ? candidate_power() : worn_power(s), rule.limit);
    case PartyShows::ArmorName: {
        // Slot 0 is the weapon, so the three armor selectors 20 to 22 map to equipment 1 to 3, and
        // the staged test uses the same shifted index.
        const FieldItemRecord &armor = c.equipment[1 + k];
        return text(name_of(s, armor.name, sizeof armor.name), staged(1 + k) ? kColourStaged : kColourNormal);
    }
    case PartyShows::CommandName:
        return table_text(rule.table, c.info.actions.commands[k]);
    case PartyShows::ExperienceNeeded:
        // Both operands are widened before the subtraction, so experience above the threshold
        // gives a negative number instead of a huge unsigned one. A threshold of 1000 with 850
        // gained shows 150.
        return number(static_cast<int64_t>(field_get_next_level_experience(g_menu_char_slot)) -
                          static_cast<int64_t>(c.progress.experience()),
                      rule.limit);
    case PartyShows::SkillName: {
        const uint8_t skill = c.info.actions.skills[k];
        // The empty mark is tested before the comparison with kMenuSpellSkill. What remains is
        // either a spell entry, shown by its instrument's name, or a technique, whose table index
        // also depends on the type of the worn weapon.
        if (skill == kMenuNoSkill) {
            return nothing();
        }
        if (skill >= kMenuSpellSkill) {
            const FieldItemRecord *instrument = menu_skill_instrument(c, skill);
            return instrument != nullptr ? text(name_of(s, instrument->name, sizeof instrument->name)) : nothing();
        }
        return table_text(rule.table, menu_skill_technique(c, skill));
    }
    case PartyShows::VariantName:
        return table_text(rule.table, c.info.actions.variant);
    case PartyShows::ArmorTotal:
        return number(armor_total(s, k), rule.limit);
    case PartyShows::WeaponPowerSign:
    case PartyShows::WeaponPowerChange: {
        if (!staged(0)) {
            return nothing();
        }
        // Worn minus candidate, the same direction as armor_change. With nothing staged both
        // fields stay blank, while a staged weapon of equal power gives a change of 0 and is
        // shown.
        const int32_t change = worn_power(s) - candidate_power();
        return rule.shows == PartyShows::WeaponPowerSign ? sign(change) : number(std::abs(change), rule.limit);
    }
    case PartyShows::ArmorChangeSign:
    case PartyShows::ArmorChangeMagnitude: {
        const std::optional<int32_t> change = armor_change(s, k);
        if (!change) {
            return nothing();
        }
        return rule.shows == PartyShows::ArmorChangeSign ? sign(*change) : number(std::abs(*change), rule.limit);
    }
    case PartyShows::CompanionAbilityName:
        return table_text(rule.table, c.companion_ability);
    case PartyShows::GolemClass:
        return golem != nullptr ? table_text(rule.table, static_cast<int32_t>(golem->logic_layout.logic_class())) : nothing();
    case PartyShows::GolemGrid:
        return golem != nullptr ? table_text(rule.table, static_cast<int32_t>(golem->logic_layout.grid_bound())) : nothing();
    case PartyShows::GolemFailureRate:
        return golem != nullptr ? number(golem->failure_rate, rule.limit) : nothing();
    case PartyShows::GolemPalette:
        return golem != nullptr ? table_text(rule.table, golem->palette) : nothing();
    case PartyShows::WeaponBonus:
        return number(weapon.bonus_nibbles.nibble(k), rule.limit);
    }
    return nothing();
}

// ---- Game fields (kind 6) and attack labels (kind 7).

enum MenuGameField : uint8_t { MENU_GAME_FIELD_MONEY = 1, MENU_GAME_FIELD_PLAY_TIME = 2 };
enum MenuAttackLabel : uint8_t { MENU_ATTACK_LABEL_QUICK = 1, MENU_ATTACK_LABEL_POWER = 2 };

// At 60 frames a second an hour is 60 * 60 * 60 = 216,000 frames and a minute 60 * 60 = 3,600.
constexpr int32_t kFramesPerHour = 216'000;
constexpr int32_t kFramesPerMinute = 3'600;
constexpr int32_t kMinutesPerHour = 60;
constexpr int32_t kCommaBlinkFrames = 15;
// The play time's parts from the item's place: the hours end 20 pixels in, the minutes 28 after them.
constexpr int32_t kClockShift[] = {0, 50, 25};  // by the item's alignment
constexpr int32_t kHoursEnd = 20, kLeadingZeroDx = 8, kMinutesDx = 28;
constexpr uint8_t kComma[] = {',', 0};
constexpr uint8_t kLeadingZero[] = {'0', 0};
// The guests whose attacks are not split into quick and power attacks.
constexpr uint32_t kGuestType = 2;
constexpr uint8_t kUnsplitGuests[] = {5, 8};

int32_t play_time_frames() {
    // Adds the frames since the stored origin to the saved time. The sum is made in 64 bits and
    // then held between 0 and the largest int32_t, so an origin ahead of the present cannot give a
    // negative time.
    const int64_t since = static_cast<int64_t>(kesh_time_frames()) - kesh::le::read_s32(g_playtime_vsync_origin);
    const int64_t frames = static_cast<int64_t>(kesh_saved_game_record().play_time) + since;
    return static_cast<int32_t>(std::clamp<int64_t>(frames, 0, std::numeric_limits<int32_t>::max()));
}

// Draws hours, a blinking comma and two-digit minutes. 450,000 frames give 450,000 / 216,000 = 2
// hours and 125 % 60 = 5 minutes, drawn as 2,05.
uint8_t *draw_play_time(uint8_t *prim, OT_TYPE *entry, const MenuContentItem &item) {
    const uint8_t *end = menu_packets_end();
    const int32_t frames = play_time_frames();
    const int32_t align = item.align();
    // From here x is the right edge of the hours, not the item's place. For an item at 100,
    // alignment 0 gives 120, alignment 1 gives 100 - 50 + 20 = 70 and alignment 2 gives 95. An
    // alignment past the table gets no shift.
    const int32_t x = item.x() - (align < static_cast<int32_t>(std::size(kClockShift)) ? kClockShift[align] : 0) + kHoursEnd;
    const int32_t y = item.y - kMenuItemRaise;
    const int32_t minutes = frames / kFramesPerMinute % kMinutesPerHour;
    prim = hd_text_number(entry, prim, end, frames / kFramesPerHour, kColourNormal, x, y, kFieldTextRight);
    // The comma is shown for 15 counts of g_frame_counter and hidden for the next 15. Its place
    // stays reserved, so the digits do not move.
    if ((g_frame_counter / kCommaBlinkFrames) % 2 != 0) {
        prim = hd_text_draw(prim, end, entry, kComma, kColourNormal, x, y, kFieldTextLeft);
    }
    // The number routine is given a bare value such as 5, so the tens digit is drawn separately as
    // a zero in front of it.
    if (minutes < 10) {
        prim = hd_text_draw(prim, end, entry, kLeadingZero, kColourNormal, x + kLeadingZeroDx, y, kFieldTextLeft);
    }
    return hd_text_number(entry, prim, end, minutes, kColourNormal, x + kMinutesDx, y, kFieldTextRight);
}

bool attacks_split(const Scene &s) {
    if (s.character == nullptr) {
        return false;
    }
    const FieldCharacterInfo &info = s.character->info;
    // Both conditions must hold for the labels to go away: the character is of type 2 and its
    // variant is 5 or 8. The same variant numbers on another type leave the labels in place.
    return !(info.type() == kGuestType && std::find(std::begin(kUnsplitGuests), std::end(kUnsplitGuests),
                                                    info.actions.variant) != std::end(kUnsplitGuests));
}

// ---- Drawing an item.

uint8_t *draw_shown(uint8_t *prim, OT_TYPE *entry, const MenuContentItem &item, const Shown &shown) {
    const int32_t x = item.x();
    // The raise is applied here for numbers and signs only. A text is passed on with the item
    // itself, and menu_draw_content_text subtracts the raise, so doing it before that call would
    // count it twice.
    const int32_t y = item.y - kMenuItemRaise;
    switch (shown.kind) {
    case Shown::Text:
        return menu_draw_content_text(prim, entry, shown.text, shown.colour, item);
    case Shown::Number:
        return hd_text_number(entry, prim, menu_packets_end(), shown.value, shown.colour, x, y, item.align());
    case Shown::Sign:
        return menu_draw_label(entry, prim, x, y, shown.value);
    case Shown::Nothing:
        break;
    }
    return prim;
}

uint8_t *draw_icon(uint8_t *prim, OT_TYPE *entry, const MenuContentItem &item, Scene &s) {
    // A prompt text takes the place of the icon, so the function returns without looking up the
    // icon's rule.
    if (const uint8_t *prompt = hd_prompt(item.action_type)) {
        return menu_draw_content_text(prim, entry, prompt, kColourNormal, item);
    }
    const int32_t icon = icon_for(s, item.action_type);
    if (icon == kNoIcon) {
        return prim;
    }
    prim = menu_emit_icon_sprite(prim, entry, icon, item.x(), item.y - kMenuItemRaise, 0, 0, 0);
    // The mode packet follows the icon's sprite into the same entry, where it is drawn before it
    // and so sets the state the sprite is drawn with.
    return menu_emit_draw_mode_primitive(prim, entry);
}

// Sends an item to the routine for its kind. A kind or selector that is not known returns the
// cursor unchanged, so the remaining items of the list are still drawn.
uint8_t *draw_item(uint8_t *prim, OT_TYPE *entry, const MenuContentItem &item, Scene &s) {
    const uint8_t selector = item.action_type;
    switch (item.kind()) {
    case MENU_CONTENT_KIND_MESSAGE:
        return menu_draw_content_text(prim, entry, menu_text(MENU_TEXT_MESSAGES, selector), kColourNormal, item);
    case MENU_CONTENT_KIND_ICON:
        return draw_icon(prim, entry, item, s);
    case MENU_CONTENT_KIND_ITEM_FIELD:
        return draw_shown(prim, entry, item, item_field(s, selector));
    case MENU_CONTENT_KIND_PARTY_FIELD: {
        const PartyRule *rule = std::find_if(std::begin(kPartyRules), std::end(kPartyRules), [&](const PartyRule &r) {
            return selector >= r.first && selector <= r.last;
        });
        if (rule == std::end(kPartyRules) || s.character == nullptr) {
            return prim;
        }
        if (rule->shows == PartyShows::Portrait) {
            return draw_portrait(prim, entry, item.x(), item.y - kMenuItemRaise);
        }
        return draw_shown(prim, entry, item, party_field(s, *rule, selector));
    }
    case MENU_CONTENT_KIND_GAME_FIELD:
        if (selector == MENU_GAME_FIELD_MONEY) {
            return draw_shown(prim, entry, item, number(kesh_saved_game_record().money, kMoneyLimit));
        }
        return selector == MENU_GAME_FIELD_PLAY_TIME ? draw_play_time(prim, entry, item) : prim;
    case MENU_CONTENT_KIND_ATTACK_LABEL:
        // The labels are dropped as a pair for characters whose attacks are not split, and a
        // selector other than the two known ones draws nothing.
        if (!attacks_split(s) || (selector != MENU_ATTACK_LABEL_QUICK && selector != MENU_ATTACK_LABEL_POWER)) {
            return prim;
        }
        return draw_shown(prim, entry, item,
                          table_text(MENU_TEXT_MESSAGES, selector == MENU_ATTACK_LABEL_QUICK ? MENU_MESSAGE_QUICK_ATTACKS
                                                                                              : MENU_MESSAGE_POWER_ATTACKS));
    default:
        return prim;
    }
}

// ---- The title and the counter.

uint8_t *draw_title(uint8_t *prim, OT_TYPE *entry, Scene &s) {
    if (g_menu_scene_type < 0 || static_cast<size_t>(g_menu_scene_type) >= kMenuNodes) {
        return prim;
    }
    const MenuNode &node = g_menu_nodes[g_menu_scene_type];
    const uint8_t *title = nullptr;
    // On nodes with this label the title is the name of the shown item, and there is no title when
    // the item is empty. Other nodes use their own message, apart from the backfield node, which
    // always takes the event list's.
    if (node.label_id == MENU_MESSAGE_TITLE_ITEMS_STATUS) {
        const FieldItemRecord *item = s.records.item;
        title = present(item) ? name_of(s, item->name, sizeof item->name) : nullptr;
    } else {
        title = menu_text(MENU_TEXT_MESSAGES,
                          g_menu_scene_type == MENU_NODE_BACKFIELD ? static_cast<int32_t>(MENU_MESSAGE_EVENT_LIST)
                                                                   : node.label_id);
    }
    if (title == nullptr || title[0] == 0) {
        return prim;
    }
    const Place at = menu_hd_columns() ? kColumnTitle : kTitle;
    return hd_text_draw(prim, menu_packets_end(), entry, title, kColourNormal, at.x, at.y, kFieldTextCentred);
}

uint8_t *draw_item_status_counter(uint8_t *prim, OT_TYPE *entry) {
    if (!shows_item_status()) {
        return prim;
    }
    const Place at = menu_hd_columns() ? kColumnCounter : kCounter;
    // g_script_repeat_last counts from 0 and the display from 1, so 4 is shown as position 5. With
    // an empty list the position is 0 instead of 1.
    const int32_t position = g_menu_page_count == 0 ? 0 : g_script_repeat_last + 1;
    return kesh::menu::draw_counter(prim, entry, {at.x, at.y},
                                    {position, g_menu_page_count, menu_count_inventory_items()});
}

}  // namespace

// ---- The records the scene shows.

FieldCharacterRecord *menu_shown_character() {
    SavedGameLayout &save = kesh_saved_game_record();
    const int32_t slot = g_menu_char_slot;
    // The slot is signed and is tested on both sides before it becomes an index. The pointer leads
    // into the saved game, so a write through it changes the save.
    return slot >= 0 && static_cast<size_t>(slot) < std::size(save.characters) ? &save.characters[slot] : nullptr;
}

MenuSceneRecords menu_scene_records() {
    MenuSceneRecords r = {g_menu_item_ptr, g_menu_weapon_item, g_menu_armor_item, g_menu_instrument_item};
    FieldCharacterRecord *shown = menu_shown_character();
    // The golem's attributes show its own parts: its weapon and, as armor and instrument, its body.
    if (g_menu_scene_type == MENU_NODE_GOLEM_ATTRIBUTES && shown != nullptr) {
        // On this scene the pointers replace the menu's selected weapon, armor and instrument,
        // while the selected item stays. They are set even for empty slots, so readers still have
        // to ask present() where it matters.
        r.weapon = &shown->equipment[0];
        r.armor = r.instrument = &shown->equipment[1];
    }
    return r;
}

// ---- The scene.

uint8_t *menu_draw_scene_content(uint8_t *prim, OT_TYPE *entry, int32_t) {
    // A node whose content entry is the closing mark draws nothing and sets g_menu_load_request,
    // which ends the frame loop after this tick. Both the scene number and the node's own index
    // are checked before they are used.
    if (g_menu_scene_type >= 0 && static_cast<size_t>(g_menu_scene_type) < kMenuNodes) {
        const uint8_t index = g_menu_nodes[g_menu_scene_type].self_idx;
        if (index < kMenuNodes && g_menu_content_table[index] == kMenuContentClosesMenu) {
            g_menu_load_request = 1;
            return prim;
        }
    }
    Scene s;
    s.character = menu_shown_character();
    FieldItemRecord *shown = s.character != nullptr ? &s.character->equipment[0] : nullptr;
    // The four pointers are set together, every frame, to the first equipment record of the shown
    // character, or to null without one. They must not keep the previous character's record after
    // the slot changes.
    g_menu_equipment_base = g_menu_shown_equipment = g_menu_shown_armor = g_menu_shown_equipment_copy = shown;
    s.records = menu_scene_records();
    int32_t count = 0;
    const MenuContentItem *items = menu_scene_items(&count);
    // Without a content list the title and the counter are left out as well, not just the items.
    if (items == nullptr) {
        return prim;
    }
    // Each item gets the cursor the previous one returned, so the packets lie one behind another,
    // and dropping a returned cursor would let the next item overwrite them. The scene lives for
    // this call only, with its name buffers.
    for (int32_t i = 0; i < count; ++i) {
        prim = draw_item(prim, entry, items[i], s);
    }
    prim = draw_title(prim, entry, s);
    return draw_item_status_counter(prim, entry);
}

uint8_t *menu_draw_content_text(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t colour,
                                const MenuContentItem &item) {
    if (text == nullptr || text[0] == 0) {
        return prim;
    }
    return hd_text_draw(prim, menu_packets_end(), entry, text, colour, item.x(), item.y - kMenuItemRaise, item.align());
}

// Limits the number to 99 from above; values below that, negative ones included, are passed on as
// they are.
uint8_t *menu_draw_clamped_number(OT_TYPE *entry, uint8_t *prim, int32_t value, int32_t colour, int32_t x, int32_t y,
                                  int32_t flags) {
    return hd_text_number(entry, prim, menu_packets_end(), std::min(value, kNumberLimit), colour, x, y, flags);
}

// ---- Texts.

void menu_join_item_kind(uint8_t *out, size_t size, const uint8_t *material, const uint8_t *joiner,
                         const uint8_t *type) {
    // With no room for even the closing zero nothing may be written. Otherwise the output starts
    // as an empty text, since the parts are appended to what is already there.
    if (size == 0) {
        return;
    }
    out[0] = 0;
    const bool type_first = kesh_native_text_type_first() != 0;
    // The language decides whether the type or the material leads; the joiner stays in the middle
    // either way. Null parts are skipped, so a call with only a type writes just the type.
    const uint8_t *parts[] = {type_first ? type : material, joiner, type_first ? material : type};
    for (const uint8_t *part : parts) {
        if (part != nullptr) {
            encoded_text_append(out, size, part);
        }
    }
}

int32_t menu_encoded_length(const uint8_t *text) { return encoded_text_byte_length(text); }

void menu_copy_encoded_pair(uint8_t *out, size_t size, const uint8_t *first, const uint8_t *second) {
    menu_concat_encoded_text(out, size, first, second);
}

MenuName menu_bounded_name(const uint8_t *field, size_t size) {
    // Room behind the field for the operands of a character begun on its last byte, all zero.
    constexpr size_t kOperandRoom = 2;
    uint8_t padded[kMenuNameBytes + kOperandRoom] = {};
    // At most kMenuNameBytes - 1 bytes are taken, whatever the field's size, which leaves room for
    // the closing zero. The buffer is zeroed beforehand, so a field filled to its last byte still
    // ends after the copy.
    const size_t n = std::min(size, kMenuNameBytes - 1);
    std::memcpy(padded, field, n);
    MenuName name{};
    encoded_text_copy(name.text, n + 1, padded);
    return name;
}

namespace {

// A record's type name, led by its material and `joiner` unless it is the bare-hands record.
void join_item_kind(uint8_t *out, size_t size, const FieldItemRecord &record, const uint8_t *joiner) {
    // Each category's types follow the weapons' eleven and the armor's twelve in one table.
    constexpr int32_t kTypeOffsets[] = {0, 11, 23, 0};
    // The table runs through all three categories: an armor of type 4 is entry 4 + 11 = 15, and an
    // instrument of type 2 is entry 2 + 23 = 25.
    const int32_t type = static_cast<int32_t>(record.info.item_type()) + kTypeOffsets[record.info.category()];
    const uint8_t *type_name = menu_text(MENU_TEXT_EQUIPMENT_TYPE_NAMES, type);
    // The bare-hands record has no material worth naming, so only its type is written, without a
    // joiner.
    if (!menu_item_differs_from_bare_hands(record)) {
        menu_join_item_kind(out, size, nullptr, nullptr, type_name);
        return;
    }
    menu_join_item_kind(out, size, menu_text(MENU_TEXT_ITEM_NAMES, static_cast<int32_t>(record.info.material())), joiner,
                        type_name);
}

}  // namespace

void menu_item_type_name(uint8_t *out, size_t size, const FieldItemRecord &record) {
    join_item_kind(out, size, record, menu_text(MENU_TEXT_MESSAGES, MENU_MESSAGE_KIND_JOINER));
}

void menu_item_help_name(uint8_t *out, size_t size, const FieldItemRecord &record) {
    // The lists' help line joins with a text of the general table.
    constexpr int32_t kHelpJoiner = 109;
    join_item_kind(out, size, record, menu_text(MENU_TEXT_GENERAL, kHelpJoiner));
}

const FieldItemRecord *menu_skill_instrument(const FieldCharacterRecord &character, uint8_t skill) {
    // For a skill below kMenuSpellSkill the unsigned subtraction wraps to a large number, and the
    // test in the return refuses it. The range test also refuses entries past the character's
    // instruments.
    const uint32_t record = static_cast<uint32_t>(skill) - kMenuSpellSkill;
    return skill >= kMenuSpellSkill && skill != kMenuNoSkill && record < std::size(character.instruments)
               ? &character.instruments[record]
               : nullptr;
}

int32_t menu_skill_technique(const FieldCharacterRecord &character, uint8_t skill) {
    constexpr int32_t kTechniquesPerWeaponType = 24;
    // The technique names are laid out in blocks of 24 for each weapon type, so type 2 with skill
    // 5 is entry 2 * 24 + 5 = 53. Changing the weapon therefore changes the name shown for the
    // same skill.
    return static_cast<int32_t>(character.equipment[0].info.item_type()) * kTechniquesPerWeaponType + skill;
}

int32_t menu_instrument_spell(const FieldItemRecord &instrument) {
    constexpr int32_t kShapesPerSpirit = 14;
    // The spell names are laid out in blocks of 14 for each spirit: spirit 3 with shape 4 is entry
    // 3 * 14 + 4 = 46.
    return instrument.derived.instrument.spirit * kShapesPerSpirit + instrument.derived.instrument.spell;
}

bool menu_item_differs_from_bare_hands(const FieldItemRecord &record) {
    // Compares the whole record byte for byte, so a difference in any field, the name included,
    // makes it an ordinary item whose material is written.
    return std::memcmp(&record, g_field_bare_hands_item, sizeof record) != 0;
}
