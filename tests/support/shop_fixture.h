#pragma once
// A synthetic shop: its overlay image (the id word 7), a four-section text archive and the 256 selling
// prices, the field UI texts it reads from byte 224, buy lists and saved games, and the trade cases.
//
// Archive texts name themselves: section s entry e reads "A<s>:<e>", so that what a frame draws names where
// it came from; the UI texts the shop's 88 bytes have room for are "U<k>" (shop_ui_text).

#include <cstdint>
#include <string>
#include <vector>

#include "game/src/overlays/shop/shop.h"
#include "tests/support/unit_image.h"

namespace kesh::test {

// The archive's entries in each section (ids above it read empty texts).
inline constexpr int32_t kShopArchiveEntries = 160;

std::string shop_archive_text(int32_t section, int32_t entry);
std::string shop_ui_text(int32_t entry);

// The overlay's image as the field streams it.
UnitImage shop_overlay_image();
// The archive's bytes: the section count, a spare half, four section offsets, then each section's offsets
// and texts.
std::vector<uint8_t> shop_text_archive();
// Puts the archive, the selling prices (id × 3 + 1) and the UI texts into the shop's and the field's tables.
void install_shop_tables();
uint16_t shop_sell_price(int32_t id);

// Buy lists: stackable items with a stock of 0 (unlimited), 3, and a sold-out row; and equipment rows that
// index the given records.
std::vector<ShopEntry> shop_buy_list();

// The saved game's inventory: `present` records (weapons named "W<i>", value 100 + i), the rest free.
void shop_fill_inventory(int32_t present);

// One row of the trade table (tests/support/shop_trade_cases.tsv).
struct ShopTradeCase {
    std::string name;
    std::string mode;      // "buy" or "sell"
    std::string kind;      // "item" or "weapon"
    int64_t money = 0;
    int64_t price = 0;
    int32_t quantity = 0;  // asked for
    int32_t stock = 0;     // the row's count
    int32_t owned = 0;     // units of the item owned
    int32_t free_records = 0;
    // Expected:
    int32_t traded = 0;    // units that changed hands
    int64_t money_after = 0;
    int32_t notice = -1;   // -1 none
    int32_t sound = 0;     // the last sound of the trade
};
std::vector<ShopTradeCase> shop_trade_cases();

}  // namespace kesh::test
