#pragma once
// The shops that scripts open from the scene's shop lists (resource 10) and item records (resource 5).

#include <cstdint>

enum class FieldShopPricing : uint8_t {
    by_entry,       // every price from the entry's high bits, scaled by sixteenths
    by_item_value,  // item entries priced from the item's value, the others from the entry; eighths
};

inline constexpr int32_t kFieldShopEntries = 32;

// Opens the shop of list `list` with prices scaled by `scale`. A list or an item record outside its resource
// opens nothing and records (0x8001, 1, owner, opcode); a list of more than 32 entries shows its first 32.
void field_open_shop_list(int32_t list, int32_t scale, FieldShopPricing pricing);
