#pragma once
// The shop's list row, which the field's scripts build and the shop reads.

#include <cstddef>
#include <cstdint>

// One row of the shop's list.
struct ShopEntry {
    static constexpr uint16_t kEquipmentBit = 0x8000;  // else a stackable item id
    static constexpr uint16_t kIndexMask = 0x7FFF;     // of an equipment row: its item record
    static constexpr uint16_t kEmpty = 0xFFFF;         // sold out or sold

    uint16_t id;
    uint16_t count;  // buying: units in stock (0 unlimited); selling: units owned (1 for equipment)
    int32_t price;   // of one unit
};
static_assert(sizeof(ShopEntry) == 8 && offsetof(ShopEntry, price) == 4);
