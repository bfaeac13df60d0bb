#include "tests/support/menu_image.h"

#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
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
constexpr uint32_t kContentClosesMenu = 1;
// The loaded image: the unit's window, which the content lists are read from in place.
UnitImage s_image(0, 0);

template <typename T>
void put(UnitImage &image, const char *row, const T *values, size_t count) {
    const KeshUnitGlobal &g = unit_row(kesh_unit_menu, row);
    if (sizeof(T) * count > g.size) {
        throw std::length_error(std::string("a menu table is larger than its row ") + row);
    }
    if (count != 0) {
        image.bytes(g.address, values, sizeof(T) * count);
    }
}

}  // namespace

MenuContentItem menu_item(uint16_t x, uint8_t y, uint16_t kind, uint16_t align, uint8_t action) {
    MenuContentItem item{};
    item.packed_x = static_cast<uint16_t>((x & MenuContentItem::kXMask) | align << MenuContentItem::kAlignShift |
                                          kind << MenuContentItem::kKindShift);
    item.y = y;
    item.action_type = action;
    return item;
}

MenuImage::MenuImage() : picture(indexed_tim(8, 64, 32, kMenuClutEntries, 7)) {
    for (size_t i = 0; i < kMenuClutEntries; ++i) {
        second_clut[i] = static_cast<uint16_t>(i * 3);
    }
    for (size_t i = 0; i < kMenuGridSprites; ++i) {
        MenuGridSpriteDef &d = grid[i];
        d.uv = static_cast<uint16_t>(i * 8 | (i * 4) << 8);
        d.packed_xy = static_cast<uint32_t>(i * 11) | static_cast<uint32_t>(i * 7) << 16;
        d.packed_wh = 16u | 16u << 16;
    }
    scripts.resize(kMenuScripts);
}

Bytes menu_text_block(const std::vector<MenuText> &texts) {
    // Each table: 16-bit offsets for its entries up to the highest, then the texts.
    std::array<std::vector<const MenuText *>, kMenuTextTables> tables;
    for (const MenuText &t : texts) {
        tables.at(static_cast<size_t>(t.table)).push_back(&t);
    }
    ByteWriter w;
    w.u32le(kMenuTextTables);
    const size_t offsets_at = w.size();
    w.fill(4 * kMenuTextTables);
    for (size_t t = 0; t < kMenuTextTables; ++t) {
        w.align(2);
        const size_t start = w.size();
        w.put_u32le(offsets_at + 4 * t, static_cast<uint32_t>(start));
        int32_t entries = 1;
        for (const MenuText *text : tables[t]) {
            entries = std::max(entries, text->index + 1);
        }
        w.fill(2 * static_cast<size_t>(entries));
        const size_t empty = w.size();
        w.u8(0);
        for (int32_t e = 0; e < entries; ++e) {
            w.put_u16le(start + 2 * static_cast<size_t>(e), static_cast<uint16_t>(empty - start));
        }
        for (const MenuText *text : tables[t]) {
            w.put_u16le(start + 2 * static_cast<size_t>(text->index), static_cast<uint16_t>(w.size() - start));
            w.text(text->text).u8(0);
        }
    }
    Bytes block = w.take();
    block.resize(kMenuTextBlockBytes);
    return block;
}

Bytes menu_tim_asset(const TimImage &picture, const std::array<uint16_t, kMenuClutEntries> &second_clut) {
    const Bytes tim = tim_bytes(picture);
    ByteWriter w;
    w.u32le(1).u32le(sizeof(MenuTimHeader)).u32le(static_cast<uint32_t>(sizeof(MenuTimHeader) + tim.size()));
    w.bytes(tim);
    for (uint16_t c : second_clut) {
        w.u16le(c);
    }
    Bytes asset = w.take();
    asset.resize(kMenuTimAssetBytes);
    return asset;
}

void write_menu_image(const MenuImage &image) {
    const uint32_t id = kMenuOverlayId;
    std::memcpy(kesh_native_arena_place(kOverlayAddress), &id, sizeof id);

    UnitImage unit(kesh_unit_menu.vram, kesh_unit_menu.image_size);
    unit.u32(kOverlayAddress, id);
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
        cluts[i] = static_cast<uint8_t>(i & 0x1F);
    }
    put(unit, "g_menu_icon_clut_codes", cluts.data(), cluts.size());
    put(unit, "g_menu_cursor_icon_ids", "\x60\x61\x62\0\0\0\0\0", 8);

    // The content lists in the image, the table's words naming them (or 0, or the closing marker). Its last
    // twelve words are the first script's bytes.
    std::array<uint8_t, kMenuContentGroups> counts{};
    const uint32_t table = unit_row(kesh_unit_menu, "g_menu_content_table").address;
    uint32_t at = kContentLists;
    for (size_t i = 0; i < kMenuNodes; ++i) {
        const std::vector<MenuContentItem> &list = image.lists[i];
        // Each content index is its own group while there are groups enough; the rest share the last.
        const size_t group = std::min(i, kMenuContentGroups - 1);
        g_menu_content_group_ids[i] = static_cast<uint8_t>(group);
        uint32_t word = 0;
        if (image.closes_menu[i]) {
            word = kContentClosesMenu;
        } else if (!list.empty()) {
            if (at + sizeof(MenuContentItem) * list.size() > kContentListsEnd) {
                throw std::length_error("the menu's content lists do not fit the image");
            }
            unit.bytes(at, list.data(), sizeof(MenuContentItem) * list.size());
            word = at;
            at += static_cast<uint32_t>(sizeof(MenuContentItem) * list.size());
            counts[group] = static_cast<uint8_t>(list.size());
        }
        unit.u32(table + 4 * static_cast<uint32_t>(i), word);
    }
    put(unit, "g_menu_content_item_counts", counts.data(), counts.size());
    put(unit, "g_menu_default_content_items", image.default_items.data(), image.default_items.size());
    const uint8_t count_minus_one = static_cast<uint8_t>(image.default_items.empty() ? 0 : image.default_items.size() - 1);
    put(unit, "g_menu_default_content_count_minus_one", &count_minus_one, 1);

    const uint32_t scripts = unit_row(kesh_unit_menu, "g_script_table").address;
    for (size_t s = 1; s < kMenuScripts; ++s) {
        MenuScript script{};
        for (size_t k = 0; k < kMenuScriptWords; ++k) {
            const std::vector<uint16_t> &words = image.scripts[s];
            script.inputs[k] = k < words.size() ? words[k] : kMenuScriptEnd;
        }
        unit.bytes(scripts + static_cast<uint32_t>(sizeof(MenuScript) * s), &script, sizeof script);
    }
    const int16_t view[2] = {200, 40};
    put(unit, "g_menu_default_view_pos", view, 2);

    s_image = unit;
    kesh_unit_load(&kesh_unit_menu, s_image.data(), s_image.data());
}

void write_menu_party(const MenuParty &party) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(save.characters, 0, sizeof save.characters);
    std::memset(static_cast<void *>(g_field_player_records), 0, sizeof g_field_player_records);
    std::strcpy(reinterpret_cast<char *>(save.characters[0].name), "HERO");
    g_field_player_records[0].head.flags = FieldPlayerHead::kActiveBit;
    if (party.second) {
        std::strcpy(reinterpret_cast<char *>(save.characters[1].name), "GUEST");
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
    for (size_t k = 0; k < 3; ++k) {
        if (party.alternate[k]) {
            g_field_player_records[k].head.flags |= FieldPlayerHead::kAltAppearanceBit;
        }
    }
}

void write_menu_inventory(const std::vector<uint32_t> &categories) {
    SavedGameLayout &save = kesh_saved_game_record();
    std::memset(static_cast<void *>(save.items), 0, sizeof save.items);
    for (size_t i = 0; i < categories.size() && i < SavedGameLayout::kItems; ++i) {
        save.items[i].name[0] = static_cast<uint8_t>('A' + i % 26);
        save.items[i].info.set_category(categories[i]);
    }
}

}  // namespace kesh::test
