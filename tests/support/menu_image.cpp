/*
 * Builds the menu unit's image from a test's description, loads it, and fills the saved game and
 * player records with known values. `write_menu_image` has `menu_unit_image` pack the texts,
 * picture, content lists and scripts at the addresses of the unit's rows, then loads the result.
 * The other writers go straight to the game's globals and mostly clear what they fill, so order
 * matters: `write_menu_party` and `write_full_menu_character` wipe equipment and button settings
 * written earlier, and `write_menu_hero_gear` copies the bare-hands item that
 * `write_menu_bare_hands` sets.
 */
#include "tests/support/menu_image.h"

#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/equipment.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "generated/units/menu_globals.h"
#include "src/core/arena.h"
#include "src/core/unit.h"
#include "tests/support/unit_image.h"

#include <stdexcept>

namespace kesh::test {

namespace {

constexpr uint32_t kOverlayAddress = 0x80140000;
// Where the content lists go: image bytes of no row (the overlay's code, which the tests have no use for).
constexpr uint32_t kContentLists = 0x80141000;
constexpr uint32_t kContentListsEnd = 0x8014FBE8;
// This word stands in the content table where a list's address would be; lists start at
// kContentLists, so no address can equal it.
constexpr uint32_t kContentClosesMenu = 1;
// The loaded image: the unit's window, which the content lists are read from in place.
UnitImage s_image(0, 0);

// Each content index is its own group while there are groups enough; the rest share the last.
size_t menu_content_group(size_t index) { return std::min(index, kMenuContentGroups - 1); }

// Copies values to the row of that name, which gives the address and the size limit. Fewer values
// than the row holds are accepted, and the rest of the row is not written.
template <typename T>
void put(UnitImage &image, const char *row, const T *values, size_t count) {
    const KeshUnitGlobal &g = unit_row(kesh_unit_menu, row);
    if (sizeof(T) * count > g.size) {
        throw std::length_error(std::string("a menu table is larger than its row ") + row);
    }
    // An empty vector may give a null pointer, so nothing is copied for it.
    if (count != 0) {
        image.bytes(g.address, values, sizeof(T) * count);
    }
}

}  // namespace

// Packs x, alignment and kind into one 16-bit word. x is masked so that a large one cannot run
// into the alignment bits; alignment and kind are shifted in as given and have to fit their
// places.
MenuContentItem menu_item(uint16_t x, uint8_t y, uint16_t kind, uint16_t align, uint8_t action) {
    MenuContentItem item{};
    item.packed_x = static_cast<uint16_t>((x & MenuContentItem::kXMask) | align << MenuContentItem::kAlignShift |
                                          kind << MenuContentItem::kKindShift);
    item.y = y;
    item.action_type = action;
    return item;
}

// Table 2, index 5 gives "T2:5", so the text itself tells which entry was looked up.
std::string menu_text_name(int32_t table, int32_t index) {
    return "T" + std::to_string(table) + ":" + std::to_string(index);
}

std::vector<MenuText> menu_named_texts(std::initializer_list<std::pair<int32_t, int32_t>> tables_and_counts) {
    std::vector<MenuText> texts;
    for (const auto &[table, count] : tables_and_counts) {
        for (int32_t index = 0; index < count; ++index) {
            texts.push_back({table, index, menu_text_name(table, index)});
        }
    }
    return texts;
}

// Sixteen places to a row, 18 pixels apart, with rows 16 pixels apart: place 17 is at x 34, y 36.
// y has to fit a byte, which holds up to place 239.
MenuPlace menu_selector_place(size_t i) {
    return {static_cast<uint16_t>(16 + i % 16 * 18), static_cast<uint8_t>(20 + i / 16 * 16)};
}

void add_menu_selectors(std::vector<MenuContentItem> &list, uint16_t kind, uint8_t first, uint8_t last,
                        uint16_t align) {
    // The counter is an int because a byte could not pass a `last` of 255, and the loop would not
    // end.
    for (int s = first; s <= last; ++s) {
        // The place follows from the list's length, so selectors added to a list that already has
        // items carry on after them.
        const MenuPlace at = menu_selector_place(list.size());
        list.push_back(menu_item(at.x, at.y, kind, align, static_cast<uint8_t>(s)));
    }
}

// The defaults follow from the index, so that neighbouring entries differ and a read from the
// wrong one shows.
MenuImage::MenuImage() : picture(indexed_tim(8, 64, 32, kMenuClutEntries, 7)) {
    for (size_t i = 0; i < kMenuClutEntries; ++i) {
        second_clut[i] = static_cast<uint16_t>(i * 3);
    }
    for (size_t i = 0; i < kMenuGridSprites; ++i) {
        MenuGridSpriteDef &d = grid[i];
        // Two coordinates share each word, the first in the low half. Sprite 3 gets 24 and 12
        // here, then 33 and 21 as its position, and a size of 16 by 16.
        d.uv = static_cast<uint16_t>(i * 8 | (i * 4) << 8);
        d.packed_xy = static_cast<uint32_t>(i * 11) | static_cast<uint32_t>(i * 7) << 16;
        d.packed_wh = 16u | 16u << 16;
    }
    // The scripts start empty, which `menu_unit_image` turns into nothing but end words.
    scripts.resize(kMenuScripts);
    for (size_t k = 0; k < action_icons.size(); ++k) {
        action_icons[k] = static_cast<uint8_t>(70 + k);
    }
    for (size_t k = 0; k < element_icons.size(); ++k) {
        element_icons[k] = static_cast<uint8_t>(40 + k);
    }
    for (size_t k = 0; k < button_icons.size(); ++k) {
        button_icons[k] = static_cast<uint8_t>(100 + k);
    }
}

Bytes menu_text_block(const std::vector<MenuText> &texts) {
    // Each table: 16-bit offsets for its entries up to the highest, then the texts.
    std::array<std::vector<const MenuText *>, kMenuTextTables> tables;
    for (const MenuText &t : texts) {
        // A table number out of range throws here, a negative one too, as it turns into a huge
        // index.
        tables.at(static_cast<size_t>(t.table)).push_back(&t);
    }
    ByteWriter w;
    w.u32le(kMenuTextTables);
    const size_t offsets_at = w.size();
    // Room for the tables' offsets, which are filled in below once the start of each table is
    // known.
    w.fill(4 * kMenuTextTables);
    for (size_t t = 0; t < kMenuTextTables; ++t) {
        w.align(2);
        const size_t start = w.size();
        w.put_u32le(offsets_at + 4 * t, static_cast<uint32_t>(start));
        // A table without texts still gets one entry, so that index 0 leads to an empty string.
        int32_t entries = 1;
        for (const MenuText *text : tables[t]) {
            entries = std::max(entries, text->index + 1);
        }
        w.fill(2 * static_cast<size_t>(entries));
        // Entries without a text share this one empty string. With only "AB" at index 2, the three
        // offsets take 6 bytes and come out as 6, 6 and 7, counted from the table's start.
        const size_t empty = w.size();
        w.u8(0);
        for (int32_t e = 0; e < entries; ++e) {
            w.put_u16le(start + 2 * static_cast<size_t>(e), static_cast<uint16_t>(empty - start));
        }
        for (const MenuText *text : tables[t]) {
            // Replaces the offset to the empty string. If an index is given twice, the later text
            // is the one found.
            w.put_u16le(start + 2 * static_cast<size_t>(text->index), static_cast<uint16_t>(w.size() - start));
            w.text(text->text).u8(0);
        }
    }
    Bytes block = w.take();
    // Brings the block to its fixed size: a shorter one is padded with zeros, a longer one loses
    // its end.
    block.resize(kMenuTextBlockBytes);
    return block;
}

Bytes menu_tim_asset(const TimImage &picture, const std::array<uint16_t, kMenuClutEntries> &second_clut) {
    const Bytes tim = tim_bytes(picture);
    ByteWriter w;
    // The second and third words are offsets from the asset's start: the picture follows the
    // header, and the second palette follows the picture.
    w.u32le(1).u32le(sizeof(MenuTimHeader)).u32le(static_cast<uint32_t>(sizeof(MenuTimHeader) + tim.size()));
    w.bytes(tim);
    for (uint16_t c : second_clut) {
        w.u16le(c);
    }
    Bytes asset = w.take();
    asset.resize(kMenuTimAssetBytes);
    return asset;
}

// Writes the tables in an order that matters in one place: the content table comes before the
// scripts, because the two overlap. The texts and the picture are packed into blocks first and
// then copied to their rows like the plain tables.
UnitImage menu_unit_image(const MenuImage &image) {
    UnitImage unit(kesh_unit_menu.vram, kesh_unit_menu.image_size);
    unit.u32(kOverlayAddress, kMenuOverlayId);
    const Bytes block = menu_text_block(image.texts);
    put(unit, "g_menu_state_data", block.data(), block.size());
    const Bytes asset = menu_tim_asset(image.picture, image.second_clut);
    put(unit, "g_menu_tim", asset.data(), asset.size());
    put(unit, "g_menu_glyph_src", image.grid.data(), image.grid.size());
    std::array<MenuIconSpriteInfo, kMenuIcons> icons{};
    for (size_t i = 0; i < kMenuIcons; ++i) {
        icons[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 2), 16, 16};
    }
    put(unit, "g_menu_icon_sprite_defs", icons.data(), icons.size());
    std::array<uint8_t, kMenuIconClutCodes> cluts{};
    for (size_t i = 0; i < kMenuIconClutCodes; ++i) {
        // The codes repeat after 32 entries: entry 33 gets 1 again.
        cluts[i] = static_cast<uint8_t>(i & 0x1F);
    }
    put(unit, "g_menu_icon_clut_codes", cluts.data(), cluts.size());
    put(unit, "g_menu_cursor_icon_ids", "\x60\x61\x62\0\0\0\0\0", 8);

    // The content lists in the image, the table's words naming them (or 0, or the closing marker). Its last
    // twelve words are the first script's bytes.
    std::array<uint8_t, kMenuContentGroups> counts{};
    const uint32_t table = unit_row(kesh_unit_menu, "g_menu_content_table").address;
    // The next free address; lists are laid end to end from here, in node order.
    uint32_t at = kContentLists;
    for (size_t i = 0; i < kMenuNodes; ++i) {
        const std::vector<MenuContentItem> &list = image.lists[i];
        const size_t group = menu_content_group(i);
        uint32_t word = 0;
        // The closing marker wins over a list given for the same node, and that list is not
        // written.
        if (image.closes_menu[i]) {
            word = kContentClosesMenu;
        } else if (!list.empty()) {
            // Checked before the write, so that a list cannot run past the space set aside for
            // lists.
            if (at + sizeof(MenuContentItem) * list.size() > kContentListsEnd) {
                throw std::length_error("the menu's content lists do not fit the image");
            }
            unit.bytes(at, list.data(), sizeof(MenuContentItem) * list.size());
            word = at;
            at += static_cast<uint32_t>(sizeof(MenuContentItem) * list.size());
            // The count belongs to the group, not the node. Nodes that share the last group also
            // share its count, and the last list written there sets it, so such lists should have
            // equal lengths.
            counts[group] = static_cast<uint8_t>(list.size());
        }
        unit.u32(table + 4 * static_cast<uint32_t>(i), word);
    }
    put(unit, "g_menu_content_item_counts", counts.data(), counts.size());
    put(unit, "g_menu_default_content_items", image.default_items.data(), image.default_items.size());
    // Five items are stored as 4. An empty list is stored as 0, the same as a single item, since 0
    // - 1 would wrap round to 255 in the byte.
    const uint8_t count_minus_one = static_cast<uint8_t>(image.default_items.empty() ? 0 : image.default_items.size() - 1);
    put(unit, "g_menu_default_content_count_minus_one", &count_minus_one, 1);

    const uint32_t scripts = unit_row(kesh_unit_menu, "g_script_table").address;
    // Starts at 1 because script 0 lies in the last twelve words of the content table: writing it
    // would replace the words just stored for those nodes. What a test puts in `scripts[0]` is
    // therefore not used.
    for (size_t s = 1; s < kMenuScripts; ++s) {
        MenuScript script{};
        for (size_t k = 0; k < kMenuScriptWords; ++k) {
            const std::vector<uint16_t> &words = image.scripts[s];
            // A short script is filled up with end words. A script as long as the row or longer is
            // cut to the row and has no end word of its own.
            script.inputs[k] = k < words.size() ? words[k] : kMenuScriptEnd;
        }
        unit.bytes(scripts + static_cast<uint32_t>(sizeof(MenuScript) * s), &script, sizeof script);
    }
    const int16_t view[2] = {200, 40};
    put(unit, "g_menu_default_view_pos", view, 2);
    // One flat array of zeros, in which group g starts at g * kMenuActionCodesPerGroup.
    std::vector<uint8_t> codes(kMenuContentGroups * kMenuActionCodesPerGroup);
    for (size_t g = 0; g < kMenuContentGroups; ++g) {
        std::copy(image.action_codes[g].begin(), image.action_codes[g].end(), codes.begin() + g * kMenuActionCodesPerGroup);
    }
    put(unit, "g_menu_content_action_codes", codes.data(), codes.size());
    put(unit, "g_menu_action_icon_ids", image.action_icons.data(), image.action_icons.size());
    return unit;
}

void write_menu_image(const MenuImage &image) {
    const uint32_t id = kMenuOverlayId;
    std::memcpy(kesh_native_arena_place(kOverlayAddress), &id, sizeof id);
    for (size_t i = 0; i < kMenuNodes; ++i) {
        // Uses the same grouping as the item counts in the image; if the two differed, a node
        // would be given another list's length.
        g_menu_content_group_ids[i] = static_cast<uint8_t>(menu_content_group(i));
    }
    // Kept in the static object before the load: a local image would be gone when the function
    // returns, while the menu still reads its content lists in place. The next call replaces it.
    s_image = menu_unit_image(image);
    kesh_unit_load(&kesh_unit_menu, s_image.data(), s_image.data());
    // The menu's own tables, which the unit does not describe.
    std::copy(image.element_icons.begin(), image.element_icons.end(), g_menu_element_icon_ids);
    std::copy(image.button_icons.begin(), image.button_icons.end(), g_menu_button_icon_ids);
}

// Clears the character and player records whole, so an absent character leaves nothing behind from
// an earlier test. The first character is always there, and the other two come as the test asks.
void write_menu_party(const MenuParty &party) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(save.characters, 0, sizeof save.characters);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::strcpy(reinterpret_cast<char *>(save.characters[0].name), "HERO");
    g_field_player_records[0].head.flags = FieldPlayerHead::kActiveBit;
    if (party.second) {
        std::strcpy(reinterpret_cast<char *>(save.characters[1].name), "GUEST");
        // The second character's type is fixed at 2, while the third's comes from the test; what
        // varies for the second is the kind in the player record.
        save.characters[1].info.set_type(2);
        save.characters[1].info.set_pad_controlled(party.second_pad_controlled);
        g_field_player_records[1].head.flags = FieldPlayerHead::kActiveBit;
        g_field_player_records[1].character_kind = party.second_kind;
    }
    if (party.third) {
        std::strcpy(reinterpret_cast<char *>(save.characters[2].name), "THIRD");
        save.characters[2].info.set_type(party.third_type);
        g_field_player_records[2].head.flags = FieldPlayerHead::kActiveBit;
    }
    // Runs after the active bits are set and adds to them. The alternate bit is set for a
    // character that is not in the party too, if the test asks for it.
    for (size_t k = 0; k < 3; ++k) {
        if (party.alternate[k]) {
            g_field_player_records[k].head.flags |= FieldPlayerHead::kAltAppearanceBit;
        }
    }
}

void write_menu_inventory(const std::vector<uint32_t> &categories) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(static_cast<void *>(save.items), 0, sizeof save.items);
    // Categories beyond the inventory's size are dropped, and slots without a category stay zero.
    for (size_t i = 0; i < categories.size() && i < SavedGameLayout::kItems; ++i) {
        // One-letter names that start again after Z: items 0 and 26 are both "A". The cleared
        // bytes after the letter end the name.
        save.items[i].name[0] = static_cast<uint8_t>('A' + i % 26);
        save.items[i].info.set_category(categories[i]);
    }
}

}  // namespace kesh::test

namespace kesh::test {

namespace {

// Cuts a name that is too long so that the field's last byte stays zero and ends the text.
void name_record(FieldItemRecord &r, const std::string &name) {
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
}

}  // namespace

// Fills one character with values that differ from field to field, so that a screen showing the
// wrong field can be told from its number. The whole record is cleared first, including gear and
// button settings.
void write_full_menu_character(uint32_t slot) {
    FieldCharacterRecord &c = kesh_saved_game_record().characters[slot];
    std::memset(static_cast<void *>(&c), 0, sizeof c);
    const std::string name = "CHAR" + std::to_string(slot);
    // Copied without an end byte; the cleared record supplies it.
    std::memcpy(c.name, name.data(), name.size());
    c.info.actions.type = static_cast<uint8_t>(slot);
    c.info.actions.variant = 3;
    c.info.actions.commands[0] = 5;
    c.info.actions.commands[1] = 9;
    const uint8_t skills[4] = {255, 0x81, 0x84, 7};
    std::copy(std::begin(skills), std::end(skills), c.info.actions.skills);
    c.progress.set_level(120);
    c.progress.set_experience(5000);
    c.hp = 345;
    for (uint32_t i = 0; i < FieldCharacterRecord::kStats; ++i) {
        // The stat's value sits above the low nine bits: stat 3 is 13 * 512 = 6656. Stat 0 also
        // has a 1 in those low bits, which a correct shift has to drop to get 99.
        c.stats[i].word = static_cast<uint16_t>(i == 0 ? 99 * 512 + 1 : (10 + i) * 512);
    }
    c.companion_ability = 4;
    // An order that holds each of 0 to 7 once.
    const uint8_t keys[8] = {3, 1, 4, 0, 5, 2, 7, 6};
    std::copy(std::begin(keys), std::end(keys), c.button_actions);

    // The weapon: type 2, material 5, power 77, attacks 11 to 13, statuses 0 and 2, bonus nibble n = n + 1.
    FieldItemRecord &weapon = c.equipment[0];
    name_record(weapon, "WEAPON");
    weapon.info.set_category(FIELD_ITEM_CATEGORY_WEAPON);
    weapon.info.set_item_type(2);
    weapon.info.set_material(5);
    weapon.derived.weapon.power = 77;
    weapon.derived.weapon.stats[2] = 11;
    weapon.derived.weapon.stats[3] = 12;
    weapon.derived.weapon.stats[4] = 13;
    weapon.status_flags = 0x05;
    weapon.bonus_nibbles.word = 0x87654321;
    // Armor k: type k, material 5 + k, values 10k + 1 to 10k + 4, status bit k and element bit k + 4.
    for (uint32_t k = 1; k <= 3; ++k) {
        // Slot 0 holds the weapon, so armor k goes straight into slot k.
        FieldItemRecord &armor = c.equipment[k];
        name_record(armor, "ARMOR" + std::to_string(k));
        armor.info.set_category(FIELD_ITEM_CATEGORY_ARMOR);
        armor.info.set_item_type(k);
        armor.info.set_material(5 + k);
        for (uint32_t i = 0; i < 4; ++i) {
            armor.derived.values[i] = static_cast<uint16_t>(10 * k + i + 1);
        }
        armor.status_flags = static_cast<uint8_t>(1u << k);
        // With k up to 3 the highest bit set is bit 7, the last one the byte has.
        armor.element_flags = static_cast<uint8_t>(1u << (k + 4));
    }
    // Instrument k: type k, spirit 1 + k, shape 2 + k, power 30 + k.
    for (uint32_t k = 0; k < 4; ++k) {
        FieldItemRecord &instrument = c.instruments[k];
        name_record(instrument, "INSTRUMENT" + std::to_string(k));
        instrument.info.set_category(FIELD_ITEM_CATEGORY_INSTRUMENT);
        instrument.info.set_item_type(k);
        instrument.derived.instrument.spirit = static_cast<uint8_t>(1 + k);
        instrument.derived.instrument.spell = static_cast<uint8_t>(2 + k);
        instrument.derived.instrument.power = static_cast<uint8_t>(30 + k);
    }
}

// Writes a text table with 17 offsets at its front, 34 bytes, and sets two of them. With "+" as
// the first label its text starts at 34 and the second at 36, after the end byte.
void write_field_sign_labels(const std::string &plus, const std::string &minus) {
    constexpr size_t kPlusText = 11, kMinusText = 16;
    ByteWriter table;
    table.fill(2 * (kMinusText + 1));
    // The size is read before the label is appended, so the offset names the label's first byte.
    table.put_u16le(2 * kPlusText, static_cast<uint16_t>(table.size())).text(plus).u8(0);
    table.put_u16le(2 * kMinusText, static_cast<uint16_t>(table.size())).text(minus).u8(0);
    Bytes bytes = table.take();
    bytes.resize(kFieldUiTextTableBytes);
    // Replaces the whole table, so texts that were there before are gone.
    std::memcpy(g_field_ui_text_table, bytes.data(), bytes.size());
}

// Packs eight events into a word, four bits for each, from word 8 on: event 10 at stage 3 puts
// 0x300 into word 9. The sixteen words hold events 0 to 127, and other saved words keep their
// values.
void write_menu_event_stages(const std::vector<std::pair<int, uint32_t>> &stages) {
    constexpr size_t kFirstWord = 8, kWords = 16;
    SavedGameLayout &save = kesh_saved_game_record();
    std::fill(save.words + kFirstWord, save.words + kFirstWord + kWords, 0);
    for (const auto &[event, stage] : stages) {
        auto &word = save.words[kFirstWord + static_cast<size_t>(event) / 8];
        // The bits are merged as unsigned, because event 7 of a word reaches the sign bit. A stage
        // is cut to four bits, and an event listed twice gets the bits of both stages.
        word = static_cast<int32_t>(static_cast<uint32_t>(word) | (stage & 0xF) << (4 * (event % 8)));
    }
}

// Counts not listed become zero, and of two counts for one id the later stays. The ids are used as
// indexes without a check, so they have to be in range.
void write_menu_item_counts(const std::vector<std::pair<int, uint8_t>> &counts) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(save.item_counts, 0, sizeof save.item_counts);
    for (const auto &[id, count] : counts) {
        save.item_counts[id] = count;
    }
}

void write_menu_land_flags(const std::vector<std::pair<int, uint8_t>> &flags) {
    SavedGameLayout &save = kesh_saved_game_record();
    // Clears the whole land records, not just the flag bytes set below.
    std::memset(save.lands, 0, sizeof save.lands);
    for (const auto &[land, byte] : flags) {
        save.lands[land].flags.byte = byte;
    }
}

// Changes nothing else in the character. It has to come after `write_full_menu_character`, which
// puts in a button order of its own.
void write_menu_button_actions(uint32_t slot, const std::array<uint8_t, 8> &actions) {
    std::copy(actions.begin(), actions.end(), kesh_saved_game_record().characters[slot].button_actions);
}

// A page is the window's rows less one: 96 / 16 - 1 = 5, and none for a window 16 high. Going
// down, the scroll is row * 16 + 32 - height if that is more than the current one: row 5 gives 80
// + 32 - 96 = 16, and row 39 gives 560. Going up, it falls to the row's own top if that lies above
// the window, so row 2 gives 32.
const std::vector<MenuScrollCase> &menu_scroll_cases() {
    // A case lists the number of rows, the window's height, the row and scroll before, the buttons
    // pressed, then the row and scroll expected and whether a sound is made.
    constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kLeft = 0x8000, kL1 = 0x4, kR1 = 0x8;
    // Rows are 16 pixels apart; the scroll keeps the selected row 32 pixels above the window's bottom.
    static const std::vector<MenuScrollCase> cases = {
        {"one row: Down stays on it", 1, 96, 0, 0, kDown, 0, 0, true},
        {"one row: R1 sounds and stays", 1, 96, 0, 0, kR1, 0, 0, true},
        {"one row: L1 sounds and stays", 1, 96, 0, 0, kL1, 0, 0, true},
        {"Up from the first row goes round to the last", 3, 96, 0, 0, kUp, 2, 0, true},
        {"Down from the last row goes round to the first", 3, 96, 2, 0, kDown, 0, 0, true},
        {"Down past the window's bottom scrolls one row", 10, 96, 4, 0, kDown, 5, 16, true},
        {"Up above the window's top scrolls to the row", 10, 96, 3, 48, kUp, 2, 32, true},
        {"R1 on 40 rows in a 96-high window moves five rows", 40, 96, 0, 0, kR1, 5, 16, true},
        {"R1 near the end stops on the last row", 40, 96, 37, 528, kR1, 39, 560, true},
        {"R1 from the last row goes round to the first and stops", 40, 96, 39, 560, kR1, 0, 0, true},
        {"L1 from row 10 moves five rows", 40, 96, 10, 96, kL1, 5, 80, true},
        {"L1 near the start stops on the first row", 40, 96, 3, 0, kL1, 0, 0, true},
        {"L1 from the first row goes round to the last and stops", 40, 96, 0, 0, kL1, 39, 560, true},
        {"a window 16 high pages no row, and sounds", 40, 16, 3, 0, kR1, 3, 0, true},
        {"Left moves nothing and makes no sound", 5, 96, 2, 0, kLeft, 2, 0, false},
        {"nothing pressed", 5, 96, 2, 0, 0, 2, 0, false},
    };
    return cases;
}

}  // namespace kesh::test

namespace kesh::test {

// Builds a record from zeros, so that fields the gear does not name are the same for each item.
// The one value goes where the category keeps its strength; a category that is neither armor nor
// weapon is treated as an instrument.
FieldItemRecord menu_gear_record(const MenuGear &gear) {
    FieldItemRecord r{};
    name_record(r, gear.name);
    r.info.set_category(gear.category);
    r.info.set_item_type(gear.type);
    if (gear.category == FIELD_ITEM_CATEGORY_ARMOR) {
        // Armor gets the value in all its fields, so a comparison comes out the same whichever of
        // them is used.
        std::fill(std::begin(r.derived.values), std::end(r.derived.values), gear.value);
    } else if (gear.category == FIELD_ITEM_CATEGORY_WEAPON) {
        r.derived.weapon.power = gear.value;
    } else {
        // An instrument's power is one byte, so a value of 256 or more loses its upper part.
        r.derived.instrument.power = static_cast<uint8_t>(gear.value);
    }
    return r;
}

// Holds pairs of one type with different strengths (DAGGER 8, KNIFE 12) and items of different
// types with equal ones (LONGSWORD and AXE, 20; HELM and HOOD, 4), for tests of better, worse and
// tied gear. The list is static, so pointers to its items stay valid for `write_menu_hero_gear`.
const std::vector<MenuGear> &menu_gear_catalogue() {
    static const std::vector<MenuGear> catalogue = {
        {"DAGGER", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_KNIFE, 8},
        {"KNIFE", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_KNIFE, 12},
        {"SHORTSWORD", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_SWORD, 12},
        {"LONGSWORD", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_SWORD, 20},
        {"AXE", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_AXE, 20},
        {"CLAYMORE", FIELD_ITEM_CATEGORY_WEAPON, kMenuTwoHandedSword, 30},
        {"LONGBOW", FIELD_ITEM_CATEGORY_WEAPON, kMenuBow, 25},
        {"SPEAR", FIELD_ITEM_CATEGORY_WEAPON, FIELD_WEAPON_SPEAR, 16},
        {"GAUNTLET", FIELD_ITEM_CATEGORY_WEAPON, kMenuBareHandsType, 9},
        {"BUCKLER", FIELD_ITEM_CATEGORY_ARMOR, FIELD_ARMOR_SHIELD, 3},
        {"TOWER", FIELD_ITEM_CATEGORY_ARMOR, FIELD_ARMOR_SHIELD, 6},
        {"HELM", FIELD_ITEM_CATEGORY_ARMOR, kMenuHelmet, 4},
        {"HOOD", FIELD_ITEM_CATEGORY_ARMOR, kMenuHood, 4},
        {"ROBE", FIELD_ITEM_CATEGORY_ARMOR, kMenuRobe, 5},
        {"MAIL", FIELD_ITEM_CATEGORY_ARMOR, kMenuRobe, 9},
        {"PENDANT", FIELD_ITEM_CATEGORY_ARMOR, FIELD_ARMOR_PENDANT, 2},
        {"FLUTE", FIELD_ITEM_CATEGORY_INSTRUMENT, 0, 3},
        {"HARP", FIELD_ITEM_CATEGORY_INSTRUMENT, 1, 5},
        {"DRUM", FIELD_ITEM_CATEGORY_INSTRUMENT, 2, 7},
    };
    return catalogue;
}

void write_menu_gear_inventory(const std::vector<MenuGear> &gear) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(static_cast<void *>(save.items), 0, sizeof save.items);
    // Item i of the list goes to slot i; items beyond the inventory's size are dropped and the
    // slots left over stay empty.
    for (size_t i = 0; i < gear.size() && i < SavedGameLayout::kItems; ++i) {
        save.items[i] = menu_gear_record(gear[i]);
    }
}

// Sets the first character's four equipment slots and nothing else of the record. A null entry
// empties its slot, except for the weapon.
void write_menu_hero_gear(const std::array<const MenuGear *, 4> &worn) {
    FieldCharacterRecord &hero = kesh_saved_game_record().characters[0];
    for (size_t s = 0; s < worn.size(); ++s) {
        if (worn[s] != nullptr) {
            hero.equipment[s] = menu_gear_record(*worn[s]);
        } else if (s == 0) {
            // An empty weapon slot holds the bare-hands item, not a blank record. The item is
            // copied as it stands now, so `write_menu_bare_hands` has to run first.
            std::memcpy(static_cast<void *>(&hero.equipment[0]), g_field_bare_hands_item, sizeof hero.equipment[0]);
        } else {
            hero.equipment[s] = FieldItemRecord{};
        }
    }
}

// Gives types that exclude each other the same class: the two-handed weapons and the bow share the
// shield's, and helmet and hood share another. Types not named here keep 0.
void write_menu_conflict_tables() {
    std::fill(std::begin(g_field_weapon_type_conflicts), std::end(g_field_weapon_type_conflicts), 0);
    std::fill(std::begin(g_field_armor_type_conflicts), std::end(g_field_armor_type_conflicts), 0);
    // The conversion gives the braced list a single element type, without which the loop would not
    // compile.
    for (uint32_t t : {kMenuTwoHandedSword, uint32_t{FIELD_WEAPON_TWO_HANDED_AXE}, kMenuBow}) {
        g_field_weapon_type_conflicts[t] = kMenuShieldArmClass;
    }
    g_field_armor_type_conflicts[FIELD_ARMOR_SHIELD] = kMenuShieldArmClass;
    g_field_armor_type_conflicts[kMenuHelmet] = g_field_armor_type_conflicts[kMenuHood] = kMenuHeadClass;
}

// Power 1 is below that of the catalogue's weapons, whose weakest has 8, so a change from bare
// hands to one of them is a gain.
void write_menu_bare_hands() {
    const FieldItemRecord fist = menu_gear_record({"FIST", FIELD_ITEM_CATEGORY_WEAPON, kMenuBareHandsType, 1});
    std::memcpy(g_field_bare_hands_item, &fist, sizeof fist);
}

// Overwrites the words of all weapon types and the three ability words, so bits set earlier do not
// stay on.
void write_menu_skill_bits(const std::array<uint32_t, kFieldWeaponTypes> &techniques,
                           const std::array<uint32_t, 3> &abilities) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::copy(techniques.begin(), techniques.end(), save.technique_bits);
    std::copy(abilities.begin(), abilities.end(), save.ability_bits);
}

}  // namespace kesh::test
