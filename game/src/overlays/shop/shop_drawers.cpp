// What the shop's windows draw: the money, the title, the list, the selected row's detail, the notices and
// the prompts, with the shop's texts read through the bounded lookup.
#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/shop/shop_state.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/core/little_endian.h"
#include "src/remaster/translations.h"

using namespace kesh::shop;

namespace {

// Colour numbers handed to the text drawer.
constexpr int32_t kColourNormal = 4;
constexpr int32_t kColourShort = 5;  // what cannot be afforded, and the answer not selected
constexpr int32_t kColourNotice = 6;

// The shop's UI texts begin this far into the field's UI table.
constexpr size_t kUiTextsStart = 224;

// Entries count from the shop's own part of the UI table, since ui_text adds kUiTextsStart, a byte
// offset, before looking one up.
enum UiText : int32_t {
    kUiMoney = 0,
    kUiNoRoom = 6,
    kUiPlusSign = 11,
    kUiTimes = 12,
    kUiEmptyRow = 14,
    kUiJoiner = 15,
    kUiWeaponValue = 21,
    kUiArmorValue = 22,
    kUiInstrumentValue = 23,
    kUiOwned = 24,
    kUiQuestion = 26,
    kUiYes = 27,
    kUiNo = 28,
    kUiReduced = 29,
    kUiDifferenceBefore = 31,
    kUiDifferenceAfter = 32,
};

// Where the equipment type names of each category begin in their section.
constexpr int32_t kArmorTypes = 11;
// Weapon types start at 0, so the three categories share one section: armour type 2 is entry 13,
// instrument type 2 is entry 25.
constexpr int32_t kInstrumentTypes = 23;
// Spell names are stored spirit by spirit: spirit 2, spell 3 is entry 14 * 2 + 3 = 31.
constexpr int32_t kSpellsPerSpirit = 14;

// Size of the buffer for composed lines, passed to each copy and append as their bound.
constexpr size_t kLineBytes = 48;
// Section offsets start at byte 4 of the archive; the section count is the 16-bit value at byte 0.
constexpr size_t kArchiveHead = 4;
constexpr size_t kArchiveSections = 4;

// The list's rows: the first at 17 below the top, shown while inside the window.
constexpr int32_t kRowTop = 17;
// Compared with a row's position before kRowTextRise is taken off, so the lowest text drawn sits
// at 130 - 15 = 115.
constexpr int32_t kRowLowest = 130;
constexpr int32_t kRowTextRise = 15;
constexpr int32_t kCursorWidth = 294;
constexpr int32_t kCursorHeight = 14;

// Adds the packet buffer's end to each text drawn, so callers need not pass it. Throughout these
// drawers, callers subtract the window's inset from their coordinates and carry on with the
// returned cursor.
uint8_t *text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *t, int32_t colour, int32_t x, int32_t y, int32_t flags) {
    return hd_text_draw(cursor, packets_end(), ot, t, colour, x, y, flags);
}

// Takes 64 bits because totals can exceed what the drawer accepts; a total of 3,000,000,000 is
// shown as 2,147,483,647 rather than wrapping to a negative number.
uint8_t *number(uint8_t *cursor, OT_TYPE *ot, int64_t value, int32_t colour, int32_t x, int32_t y, int32_t flags) {
    const auto shown = static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return hd_text_number(ot, cursor, packets_end(), shown, colour, x, y, flags);
}

// A record's name, which need not be terminated inside its 20 bytes.
struct RecordName {
    uint8_t bytes[sizeof(FieldItemRecord::name) + 1] = {};
    explicit RecordName(const FieldItemRecord &r) {
        // One byte longer than the name and zero-filled, so a name using all 20 bytes still ends
        // in a zero before encoded_text_copy reads it.
        uint8_t raw[sizeof(bytes)] = {};
        std::memcpy(raw, r.name, sizeof(r.name));
        encoded_text_copy(bytes, sizeof(bytes), raw);
    }
};

// The quantity is widened before multiplying, so the product is worked out in 64 bits.
int64_t total_of(const ShopEntry &e, int32_t quantity) { return int64_t{quantity} * e.price; }

// Draws one list row at y. The empty id is tested first and gets a placeholder with no price; then
// a row with an item record uses the record's own name, and a stackable one looks its name up by
// id.
uint8_t *row(uint8_t *cursor, OT_TYPE *ot, int32_t i, int32_t y, int32_t xi, int32_t yi) {
    const ShopEntry &e = g_shop_entries[i];
    if (e.id == ShopEntry::kEmpty) {
        return text(cursor, ot, ui_text(kUiEmptyRow), kColourNormal, 80 - xi, y - yi, kFieldTextCentred);
    }
    if (const FieldItemRecord *r = row_record(e)) {
        const RecordName name(*r);
        cursor = text(cursor, ot, name.bytes, kColourNormal, 80 - xi, y - yi, kFieldTextCentred);
    } else if (is_stackable(e)) {
        cursor = text(cursor, ot, archive_text(SHOP_TEXT_ITEM_NAMES, e.id), kColourNormal, 80 - xi, y - yi,
                      kFieldTextCentred);
    } else {
        return cursor;  // names nothing the shop has
    }
    const bool buying = g_shop_is_buying != 0;
    // The selected row shows the quantity and the total, the others the price of one. At price 120
    // and quantity 3 it reads 360, and the colour follows the total: with 200 money, quantity 1 is
    // normal and quantity 2 (240) is short. When selling, the colour stays normal.
    if (i == g_shop_cursor) {
        const int64_t total = total_of(e, g_shop_quantity);
        const int32_t colour = buying && money() < total ? kColourShort : kColourNormal;
        cursor = number(cursor, ot, total, colour, 208 - xi, y - yi, kFieldTextLeft);
        cursor = text(cursor, ot, ui_text(kUiTimes), kColourNormal, 172 - xi, y - yi, kFieldTextLeft);
        return number(cursor, ot, g_shop_quantity, kColourNormal, 184 - xi, y - yi, kFieldTextLeft);
    }
    const int32_t colour = buying && money() < total_of(e, 1) ? kColourShort : kColourNormal;
    return number(cursor, ot, e.price, colour, 208 - xi, y - yi, kFieldTextLeft);
}

// Starts one pixel above the selected row's text: that text is at 17 - 15 = 2 plus the row offset,
// the bar at 1 plus the same offset. If no packet can be taken, the bar is skipped.
uint8_t *cursor_bar(uint8_t *cursor, OT_TYPE *ot, int32_t xi, int32_t yi) {
    if (TILE *t = screen_take_packet<TILE>(cursor, packets_end())) {
        SetTile(t);
        // Must follow SetTile, which writes the packet's code byte and would clear the
        // semi-transparency bit.
        SetSemiTrans(t, 1);
        t->r0 = 240;
        t->g0 = 128;
        t->b0 = 240;
        t->x0 = static_cast<int16_t>(-xi);
        t->y0 = static_cast<int16_t>(kRowHeight * g_shop_cursor - g_shop_scroll_y + 1 - yi);
        t->w = kCursorWidth;
        t->h = kCursorHeight;
        // AddPrim links at the front of the ordering-table entry, so what is added last is drawn
        // first. Adding the bar after the rows keeps it beneath packets already linked to the same
        // entry.
        AddPrim(ot, t);
    }
    return cursor;
}

const uint8_t *type_name(const FieldItemRecord &r) {
    const auto type = static_cast<int32_t>(r.info.item_type());
    switch (r.info.category()) {
    case FIELD_ITEM_CATEGORY_WEAPON:
        return archive_text(SHOP_TEXT_EQUIPMENT_TYPES, type);
    case FIELD_ITEM_CATEGORY_ARMOR:
        return archive_text(SHOP_TEXT_EQUIPMENT_TYPES, kArmorTypes + type);
    // Every category other than weapon and armour is named as an instrument, matching the default
    // case in equipment_detail.
    default:
        return archive_text(SHOP_TEXT_EQUIPMENT_TYPES, kInstrumentTypes + type);
    }
}

uint8_t *equipment_detail(uint8_t *cursor, OT_TYPE *ot, const FieldItemRecord &r, int32_t xi, int32_t yi) {
    uint8_t line[kLineBytes];
    // Builds the heading as material, joiner, type. Materials share the item-name section, so the
    // material number is used there directly as an entry.
    encoded_text_copy(line, sizeof(line), archive_text(SHOP_TEXT_ITEM_NAMES, static_cast<int32_t>(r.info.material())));
    encoded_text_append(line, sizeof(line), ui_text(kUiJoiner));
    encoded_text_append(line, sizeof(line), type_name(r));
    cursor = text(cursor, ot, line, kColourNormal, 150 - xi, 2 - yi, kFieldTextCentred);
    const int32_t y = 18 - yi;
    switch (r.info.category()) {
    case FIELD_ITEM_CATEGORY_ARMOR: {
        // Armour is shown as one figure, the sum of all its derived values.
        int32_t sum = 0;
        for (uint16_t v : r.derived.values) {
            sum += v;
        }
        cursor = text(cursor, ot, ui_text(kUiArmorValue), kColourNormal, 16 - xi, y, kFieldTextLeft);
        return number(cursor, ot, sum, kColourNormal, 96 - xi, y, kFieldTextLeft);
    }
    case FIELD_ITEM_CATEGORY_WEAPON: {
        cursor = text(cursor, ot, ui_text(kUiWeaponValue), kColourNormal, 16 - xi, y, kFieldTextLeft);
        const int32_t power = r.derived.weapon.power;
        cursor = number(cursor, ot, power, kColourNormal, 96 - xi, y, kFieldTextRight);
        // The comparison is with the first character's first equipment slot, whichever row is
        // selected.
        const int32_t held = kesh_saved_game_record().characters[0].equipment[0].derived.weapon.power;
        const int32_t difference = power - held;
        uint8_t digits[16];
        field_format_number(digits, difference, 0);
        encoded_text_copy(line, sizeof(line), ui_text(kUiDifferenceBefore));
        // Zero counts as a gain: power 30 against 25 shows plus 5, 30 against 30 shows plus 0, and
        // a lower power gets no plus sign. The text before and after the figure is added in each
        // case.
        if (difference >= 0) {
            encoded_text_append(line, sizeof(line), ui_text(kUiPlusSign));
        }
        encoded_text_append(line, sizeof(line), digits);
        encoded_text_append(line, sizeof(line), ui_text(kUiDifferenceAfter));
        return text(cursor, ot, line, kColourNormal, 112 - xi, y, kFieldTextLeft);
    }
    default: {
        cursor = text(cursor, ot, ui_text(kUiInstrumentValue), kColourNormal, 16 - xi, y, kFieldTextLeft);
        cursor = number(cursor, ot, r.derived.instrument.power, kColourNormal, 48 - xi, y, kFieldTextLeft);
        // The spell number is relative to its spirit, so the spirit's block has to be added to
        // reach the name.
        const int32_t spell = kSpellsPerSpirit * r.derived.instrument.spirit + r.derived.instrument.spell;
        return text(cursor, ot, archive_text(SHOP_TEXT_INSTRUMENT_SPELLS, spell), kColourNormal, 284 - xi, y,
                    kFieldTextRight);
    }
    }
}

// Shared by the buy and sell prompts, and handles input as well as drawing. Input is taken only in
// the fully open state, so presses during the opening or closing animation do not answer. It runs
// before the choice is read, so the colours show this frame's answer.
uint8_t *prompt(uint8_t *cursor, OT_TYPE *ot, int32_t yes_x, int32_t xi, int32_t yi) {
    if (g_shop_windows[kPromptWindow].state() == SHOP_WINDOW_OPEN) {
        prompt_input();
    }
    cursor = text(cursor, ot, ui_text(kUiQuestion), kColourNormal, 96 - xi, 0 - yi, kFieldTextCentred);
    // Choice 0 is Yes and any other value highlights No.
    const bool yes = g_shop_confirm_choice == 0;
    cursor = text(cursor, ot, ui_text(kUiYes), yes ? kColourNormal : kColourShort, yes_x - xi, 16 - yi, kFieldTextRight);
    return text(cursor, ot, ui_text(kUiNo), yes ? kColourShort : kColourNormal, 104 - xi, 16 - yi, kFieldTextLeft);
}

}  // namespace

namespace kesh::shop {

// Looks up an entry in one section of the shop archive, preferring the native text when there is
// one and otherwise reading the loaded archive. A section or offset out of range yields an empty
// string with static lifetime, so callers can draw the result without a null check.
const uint8_t *archive_text(int32_t section, int32_t entry) {
    static const uint8_t kEmpty[1] = {0};
    const uint8_t *archive = kesh_native_text_shop(g_shop_text_archive);
    if (archive == nullptr) {
        archive = g_shop_text_archive;
    }
    const uint32_t sections = kesh::le::read_u16(archive);
    // The negative test comes before the cast, which would turn -1 into a huge number. The
    // archive's own count is capped at four: if it claims six, section 4 is still refused.
    if (section < 0 || static_cast<uint32_t>(section) >= std::min<uint32_t>(sections, kArchiveSections)) {
        return kEmpty;
    }
    // Offsets are 32-bit and measured from the start of the archive; the one for section 2 is at
    // byte 4 + 4 * 2 = 12.
    const uint32_t offset = kesh::le::read_u32(archive + kArchiveHead + 4 * static_cast<size_t>(section));
    if (offset >= kShopTextArchiveBytes) {
        return kEmpty;
    }
    // The span ends where the archive does, so the lookup is bounded by what remains after the
    // section's start.
    return overlay_text({archive + offset, kShopTextArchiveBytes - offset}, entry);
}

// Same fallback as archive_text, but with a single table: the lookup is bounded by the bytes left
// after the shop's starting point.
const uint8_t *ui_text(int32_t entry) {
    const auto *table = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
    if (table == nullptr) {
        table = g_field_ui_text_table;
    }
    return overlay_text({table + kUiTextsStart, kFieldUiTextTableBytes - kUiTextsStart}, entry);
}

uint8_t *shop_draw_money_window(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) {
    cursor = text(cursor, ot, ui_text(kUiMoney), kColourNormal, 96 - xi, 2 - yi, kFieldTextLeft);
    // The limit applies to the figure shown; the rows compare prices with money() itself.
    return number(cursor, ot, std::min(money(), kMoneyLimit), kColourNormal, 48 - xi, 2 - yi, kFieldTextCentred);
}

uint8_t *shop_draw_title_window(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) {
    // The title is an entry number in the shop's UI texts, not a string.
    return text(cursor, ot, ui_text(g_shop_title_text_id), kColourNormal, 56 - xi, 2 - yi, kFieldTextCentred);
}

uint8_t *shop_draw_notice_window(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) {
    // Notice ids are not text entries, so they are mapped here; any id but these two gives -1 and
    // leaves the window blank.
    const int32_t entry = g_shop_notice_id == kNoticeNoRoom ? kUiNoRoom : g_shop_notice_id == kNoticeReduced ? kUiReduced : -1;
    if (entry < 0) {
        return cursor;
    }
    return text(cursor, ot, ui_text(entry), kColourNotice, 128 - xi, 0 - yi, kFieldTextCentred);
}

uint8_t *shop_draw_list_window(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) {
    // Returning here also skips the cursor bar, which would otherwise mark a row in an empty list.
    if (g_shop_entries == nullptr || g_shop_entry_count <= 0) {
        return cursor;
    }
    for (int32_t i = 0; i < g_shop_entry_count; ++i) {
        // Positions are worked out for every entry and those outside the window are skipped.
        // Scrolled by 40, entry 0 is at 17 - 40 = -23 and is not drawn. A row at 0 still is, with
        // its text at -15, so rows can slide past the top edge.
        const int32_t r = kRowTop + kRowHeight * i - g_shop_scroll_y;
        if (r >= 0 && r <= kRowLowest) {
            cursor = row(cursor, ot, i, r - kRowTextRise, xi, yi);
        }
    }
    return cursor_bar(cursor, ot, xi, yi);
}

// Describes the row under the cursor, or nothing when tradeable gives no entry. Rows with an item
// record go to equipment_detail; the rest show a description and the number owned.
uint8_t *shop_draw_detail_window(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) {
    const ShopEntry *e = tradeable(g_shop_cursor);
    if (e == nullptr) {
        return cursor;
    }
    if (const FieldItemRecord *r = row_record(*e)) {
        return equipment_detail(cursor, ot, *r, xi, yi);
    }
    cursor = text(cursor, ot, archive_text(SHOP_TEXT_ITEM_DESCRIPTIONS, e->id), kColourNormal, 150 - xi, 2 - yi,
                  kFieldTextCentred);
    cursor = text(cursor, ot, ui_text(kUiOwned), kColourNormal, 16 - xi, 18 - yi, kFieldTextLeft);
    // The same id picks the name, the description and the count, so a row without a record must
    // carry an item id by this point.
    return number(cursor, ot, kesh_saved_game_record().item_counts[e->id], kColourNormal, 112 - xi, 18 - yi,
                  kFieldTextLeft);
}

// The two prompts differ only in where Yes ends: it is right-aligned at 72 here and at 88 for
// selling, leaving 32 or 16 pixels before No at 104.
uint8_t *shop_draw_buy_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) { return prompt(cursor, ot, 72, xi, yi); }
uint8_t *shop_draw_sell_prompt(OT_TYPE *ot, uint8_t *cursor, int32_t xi, int32_t yi) { return prompt(cursor, ot, 88, xi, yi); }

}  // namespace kesh::shop
