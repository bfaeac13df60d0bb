/*
 * Builds the shop's test data in two forms from the same generators: as an overlay image and
 * directly in the linked tables. shop_text_archive and shop_sell_price feed both
 * shop_overlay_image and install_shop_tables, so a test sees equal texts and prices either way.
 * The text tables hold 16-bit offsets followed by zero-terminated strings, and building them
 * throws when the strings outgrow their space. The inventory filler writes to the global saved
 * game, so its effect lasts until something else changes those records. The trade cases are read
 * from a text file whose path comes from a build macro.
 */
#include "tests/support/shop_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/shop/shop_state.h"
#include "generated/units/shop_globals.h"
#include "tests/support/overlay_image.h"

namespace kesh::test {

namespace {

constexpr uint32_t kShopId = 7;
constexpr int32_t kSections = 4;
constexpr size_t kUiStart = 224;
constexpr int32_t kUiEntries = 33;

// Stores the low 16 bits, low byte first; a larger value loses its upper bits without notice.
void put_u16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::string shop_archive_text(int32_t section, int32_t entry) {
    return "A" + std::to_string(section) + ":" + std::to_string(entry);
}

std::string shop_ui_text(int32_t entry) {
    // The shop's part of the UI table is 88 bytes: only the money label, the notices and the empty row's
    // text are told apart; every other entry shares one text.
    for (const int32_t named : {0, 6, 14, 29}) {
        if (entry == named) {
            return "U" + std::to_string(entry);
        }
    }
    return "U";
}

// The largest stackable id, 255, gives 766, so the cast loses nothing.
uint16_t shop_sell_price(int32_t id) { return static_cast<uint16_t>(id * 3 + 1); }

std::vector<uint8_t> shop_text_archive() {
    std::vector<uint8_t> b(kShopTextArchiveBytes, 0);
    // Bytes 0-1 hold the count, 2-3 stay zero and 4-19 hold four 4-byte section offsets, which is
    // why section 0 starts at byte 20.
    put_u16(b, 0, kSections);
    // Each section: the offsets, then the texts; the four sections share the archive in equal parts.
    const size_t part = (kShopTextArchiveBytes - 20) / kSections;
    for (int32_t s = 0; s < kSections; ++s) {
        const size_t start = 20 + part * static_cast<size_t>(s);
        // Section offsets count from the start of the archive. Two of the four bytes are written
        // and the others keep the vector's zeros.
        b[4 + 4 * s] = static_cast<uint8_t>(start);
        b[5 + 4 * s] = static_cast<uint8_t>(start >> 8);
        // Text offsets count from the start of their section. The table of 160 halfwords takes 320
        // bytes, so the first text lies at offset 320.
        size_t at = 2 * kShopArchiveEntries;
        for (int32_t e = 0; e < kShopArchiveEntries; ++e) {
            const std::string t = shop_archive_text(s, e);
            // The + 1 is the terminator. Without this check a long section would run into the next
            // one's offsets, or past the archive's end.
            if (at + t.size() + 1 > part) {
                throw std::logic_error("the shop archive's texts do not fit");
            }
            put_u16(b, start + 2 * e, static_cast<uint32_t>(at));
            std::memcpy(&b[start + at], t.c_str(), t.size() + 1);
            at += t.size() + 1;
        }
    }
    return b;
}

UnitImage shop_overlay_image() {
    UnitImage image = overlay_image(kesh_unit_shop, kShopId);
    const std::vector<uint8_t> archive = shop_text_archive();
    image.bytes(unit_row(kesh_unit_shop, "g_shop_text_archive").address, archive.data(), archive.size());
    const uint32_t prices = unit_row(kesh_unit_shop, "g_shop_item_sell_prices").address;
    for (int32_t id = 0; id < kShopStackableItems; ++id) {
        image.u16(prices + 2 * static_cast<uint32_t>(id), shop_sell_price(id));
    }
    return image;
}

// Writes the global tables in place, so call it before code that reads shop texts or prices.
void install_shop_tables() {
    const std::vector<uint8_t> archive = shop_text_archive();
    std::memcpy(g_shop_text_archive, archive.data(), archive.size());
    for (int32_t id = 0; id < kShopStackableItems; ++id) {
        g_shop_item_sell_prices[id] = shop_sell_price(id);
    }
    std::vector<uint8_t> ui(kFieldUiTextTableBytes - kUiStart, 0);
    // Offsets here count from byte 224 of the field's table. The 33 halfwords take 66 bytes, which
    // leaves 22 of the 88 for texts; the five distinct strings need 16.
    size_t at = 2 * kUiEntries;
    size_t shared = 0;
    for (int32_t k = 0; k < kUiEntries; ++k) {
        const std::string t = shop_ui_text(k);
        // Zero can mean "not stored yet" because real text offsets start at 66. Later plain
        // entries then point at the first stored "U" and take no more text space.
        if (t == "U" && shared != 0) {
            put_u16(ui, 2 * static_cast<size_t>(k), static_cast<uint32_t>(shared));
            continue;
        }
        if (at + t.size() + 1 > ui.size()) {
            throw std::logic_error("the shop's UI texts do not fit");
        }
        if (t == "U") {
            shared = at;
        }
        put_u16(ui, 2 * static_cast<size_t>(k), static_cast<uint32_t>(at));
        std::memcpy(&ui[at], t.c_str(), t.size() + 1);
        at += t.size() + 1;
    }
    std::memcpy(g_field_ui_text_table + kUiStart, ui.data(), ui.size());
}

std::vector<ShopEntry> shop_buy_list() {
    return {{7, 0, 100}, {8, 3, 20}, {ShopEntry::kEmpty, 0, 40}, {0x8000, 0, 500}, {0x8001, 2, 700}};
}

void shop_fill_inventory(int32_t present) {
    SavedGameLayout &save = kesh_saved_game_record();
    for (int32_t i = 0; i < static_cast<int32_t>(SavedGameLayout::kItems); ++i) {
        FieldItemRecord &r = save.items[i];
        // Each slot is cleared first, so nothing from an earlier test survives. A count of 0
        // leaves the inventory empty, and one above the capacity fills it.
        r = {};
        if (i < present) {
            const std::string name = "W" + std::to_string(i);
            std::memcpy(r.name, name.c_str(), name.size() + 1);
            r.value = 100 + i;
            r.derived.weapon.power = static_cast<uint16_t>(10 + i);
        }
    }
}

std::vector<ShopTradeCase> shop_trade_cases() {
    std::ifstream in(KESH_SHOP_TRADE_CASES);
    if (!in) {
        throw std::runtime_error("tests/support/shop_trade_cases.tsv is missing");
    }
    std::vector<ShopTradeCase> cases;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first line that is neither blank nor a # comment holds the column names and is
        // skipped.
        if (header) {
            header = false;
            continue;
        }
        std::istringstream row(line);
        ShopTradeCase c;
        // Fields are split at white space, so none may be empty or contain a space. A missing or
        // non-numeric field fails the stream and throws below; extra text at the end is ignored.
        row >> c.name >> c.mode >> c.kind >> c.money >> c.price >> c.quantity >> c.stock >> c.owned >>
            c.free_records >> c.traded >> c.money_after >> c.notice >> c.sound;
        if (!row) {
            throw std::runtime_error("tests/support/shop_trade_cases.tsv: bad row " + line);
        }
        cases.push_back(c);
    }
    return cases;
}

}  // namespace kesh::test
