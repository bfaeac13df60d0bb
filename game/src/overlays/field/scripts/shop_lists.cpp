// The script shops: entries built from a scene shop list against the scene's item records.
#include "game/src/overlays/field/scripts/shop_lists.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/scripts/handler_support.h"
#include "src/core/little_endian.h"

namespace {

// Builds up to 32 shop entries from one scene shop list and opens the shop on them. An offset
// table leads to the list, which is a count followed by 32-bit entries, and each read is checked
// against the size of its resource first. A refusal records a diagnostic and returns before the
// shop opens, though entries already built stay in the shared array.
constexpr int32_t kShopListsResource = 10;
constexpr int32_t kItemRecordsResource = 5;
constexpr size_t kResourceHead = 4;  // the resource's id and a spare half
constexpr uint32_t kItemEntryBit = 0x100;
constexpr uint32_t kItemIdBit = 0x8000;
constexpr uint32_t kIdMask = 0xFF;
constexpr uint32_t kPriceShift = 9;
constexpr int32_t kShopMode = 2;

FieldShopEntry s_entries[kFieldShopEntries];

void refuse() {
    const uint8_t *pc = g_field_script->active().pc;
    record_game_diagnostic(FIELD_SCRIPT_DIAG_STATUS, FIELD_SCRIPT_DIAG_BAD_OPCODE, field_script::owner(), pc == nullptr ? 0 : *pc);
}

}  // namespace

void field_open_shop_list(int32_t list, int32_t scale, FieldShopPricing pricing) {
    auto *lists = static_cast<uint8_t *>(field_find_resource(kShopListsResource));
    auto *items = static_cast<uint8_t *>(field_find_resource(kItemRecordsResource));
    const size_t list_bytes = field_script::scene_resource_bytes(lists);
    const size_t item_bytes = field_script::scene_resource_bytes(items);
    // The offset table starts after a 4-byte head, so list 0 has its offset at byte 4 and list 2
    // at byte 12.
    const size_t slot = 4 * (size_t{static_cast<uint32_t>(list)} + 1);
    if (list < 0 || items == nullptr || item_bytes < kResourceHead || slot + 4 > list_bytes) {
        refuse();
        return;
    }
    const uint32_t offset = kesh::le::read_u32(lists + slot);
    if (size_t{offset} + 4 > list_bytes) {
        refuse();
        return;
    }
    const uint32_t count = kesh::le::read_u32(lists + offset);
    const uint32_t shown = count < kFieldShopEntries ? count : kFieldShopEntries;
    // The size test uses the capped number, so a list that claims 40 entries needs only the 4 +
    // 128 bytes that are read.
    if (size_t{offset} + 4 + 4 * size_t{shown} > list_bytes) {
        refuse();
        return;
    }
    auto *records = reinterpret_cast<FieldItemRecord *>(items + kResourceHead);
    const size_t record_count = (item_bytes - kResourceHead) / sizeof(FieldItemRecord);
    const int32_t shift = pricing == FieldShopPricing::by_entry ? 4 : 3;
    for (uint32_t i = 0; i < shown; ++i) {
        const uint32_t entry = kesh::le::read_u32(lists + offset + 4 + 4 * size_t{i});
        const bool item = entry & kItemEntryBit;
        if (item && (entry & kIdMask) >= record_count) {
            refuse();
            return;
        }
        FieldShopEntry &e = s_entries[i];
        // Entry 0x1905 has bit 8 set, so it is an item: its id becomes 0x8005 and its own price is
        // 0x1905 >> 9 = 12.
        e.id = static_cast<uint16_t>((entry & kIdMask) | (item ? kItemIdBit : 0));
        e.count = 0;
        int64_t base = entry >> kPriceShift;
        if (item && pricing == FieldShopPricing::by_item_value) {
            FieldItemRecord &record = records[entry & kIdMask];
            // The value is written back because the shop receives these same records below.
            record.value = field_get_item_value(&record);
            base = record.value;
        }
        // The product is taken in 64 bits before the shift. By entry, a scale of 16 leaves the
        // price as it is and 8 halves it; by item value, 8 leaves it.
        e.price = static_cast<int32_t>((scale * base) >> shift);
    }
    field_open_shop_mode_1(static_cast<int32_t>(shown), s_entries, records, kShopMode, 0, 0, 0);
}
