// The inventory. Kinds, record indexes and pickup words come from scripts and saves, and the price and
// template tables from the disc: each is bounded by the table it indexes, a price read past resource 17
// counting as 0.
#include "game/src/overlays/field/records/inventory.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/battle_services.h"
#include "game/src/overlays/field/records/actor_records.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// These four identify the refusing operation in a 0x8001 diagnostic. The two after them go in its
// last argument and tell a missing template table from an index without a template.
constexpr int32_t kCountRefused = 112;
constexpr int32_t kReceiveRefused = 113;
constexpr int32_t kConsumeRefused = 114;
constexpr int32_t kTemplateRefused = 108;
constexpr int32_t kNoTable = 0;
constexpr int32_t kPastTable = 1;
constexpr int32_t kAdded = 0;
constexpr int32_t kNotAdded = -1;

constexpr int32_t kKindNameMacro = 0;
constexpr uint8_t kKindNameLimit = 10;
constexpr uint8_t kItemNameLimit = sizeof(FieldItemRecord::name);

// Resource 17: base prices by category and type, material factors, special ids' values.
constexpr size_t kBasePrices = 4;
constexpr size_t kTypesPerCategory = 16;
// Byte offsets into the resource, whose values are two bytes each. The 128 bytes from 76 up to 204
// leave room for 64 material factors.
constexpr size_t kMaterialFactors = 76;
constexpr size_t kSpecialValues = 204;
constexpr uint8_t kNoSpecial = 255;

// Resource 5: the templates after the 4-byte head.
constexpr size_t kTemplates = 4;
// The battle's reward table: a marker and a count, then the entries (a key and an item record).
constexpr size_t kRewardEntries = 4;
constexpr size_t kRewardEntryBytes = 4 + sizeof(FieldItemRecord);

constexpr int32_t kUniqueQuantity = 0;
// A real empty text, so that field_item_kind_name never returns null and its callers need no test.
const uint8_t kNoName[] = {0};

SavedGameLayout &saved() { return *g_field_game_state; }

bool valid_kind(int32_t kind) { return kind >= 0 && kind < kFieldItemKinds; }

// The count operations call this only after the kind has been checked, so a refused kind leaves
// the macro as it was.
void name_kind(int32_t kind) { field_set_text_macro(kKindNameMacro, field_item_kind_name(kind), kKindNameLimit); }

}  // namespace

const uint8_t *field_item_kind_name(int32_t kind) {
    if (!valid_kind(kind)) {
        return kNoName;
    }
    // The table starts with one two-byte offset per kind: kind 3 reads bytes 6 and 7. The offset
    // counts from the table's start, not from the end of the offsets, and is checked before it
    // becomes a pointer.
    const size_t offset = kesh::le::read_u16(g_field_item_name_table + 2 * static_cast<size_t>(kind));
    return offset < kFieldItemNameTableBytes ? g_field_item_name_table + offset : kNoName;
}

int32_t field_get_item_count(int32_t kind) {
    if (!valid_kind(kind)) {
        record_game_diagnostic(0x8001, kCountRefused, kind, 0);
        return 0;
    }
    name_kind(kind);
    return saved().item_counts[kind];
}

void field_receive_item(int32_t kind) {
    if (!valid_kind(kind)) {
        record_game_diagnostic(0x8001, kReceiveRefused, kind, 0);
        return;
    }
    name_kind(kind);
    uint8_t &count = saved().item_counts[kind];
    // The addition is done in int, so it can't wrap at 255. At 99 a further item is dropped
    // without a diagnostic, and a stored count above 99 comes down to 99.
    count = static_cast<uint8_t>(std::min(count + 1, kFieldStackLimit));
}

void field_consume_item(int32_t kind) {
    if (!valid_kind(kind)) {
        record_game_diagnostic(0x8001, kConsumeRefused, kind, 0);
        return;
    }
    name_kind(kind);
    uint8_t &count = saved().item_counts[kind];
    // Without this test an empty count would wrap from 0 to 255.
    if (count != 0) {
        --count;
    }
}

int32_t field_get_item_value(const FieldItemRecord *item) {
    const FieldSceneTable prices = field_scene_table(kFieldPriceResource);
    // Each category takes a row of 16 types: category 1, type 3 reads the value at byte 4 + 2 × 19
    // = 42. The item must not be null.
    const uint32_t base =
        prices.u16(kBasePrices + 2 * (kTypesPerCategory * item->info.category() + item->info.item_type()));
    const uint32_t factor = prices.u16(kMaterialFactors + 2 * size_t{item->info.material()});
    // The console's 32-bit arithmetic: a product past 2^31 reads negative, as the saved price would.
    uint32_t value = base * factor;
    // Special values are added after the multiplication, so the material doesn't scale them. A
    // base of 120, a factor of 10 and one special worth 50 make 1,250.
    for (const uint8_t special : item->special_ids) {
        if (special != kNoSpecial) {
            value += prices.u16(kSpecialValues + 2 * size_t{special});
        }
    }
    return static_cast<int32_t>(value);
}

void field_cache_inventory_values() {
    for (FieldItemRecord &record : saved().items) {
        // A value of 0 means not yet priced, so a record whose price works out at 0 is computed
        // again on each call. A nonzero value is kept even if the record has changed since; it has
        // to be set to 0 to be priced anew.
        if (record.present() && record.value == 0) {
            record.value = field_get_item_value(&record);
        }
    }
}

int32_t field_add_template_item(int32_t index) {
    const FieldSceneTable templates = field_scene_table(kFieldItemTemplateResource);
    if (!templates.present()) {
        record_game_diagnostic(0x8001, kTemplateRefused, index, kNoTable);
        return kNotAdded;
    }
    // The count and the scene data both bound the templates.
    const uint8_t *entry = index >= 0 && index < templates.count()
                               ? templates.at(kTemplates + sizeof(FieldItemRecord) * size_t(index), sizeof(FieldItemRecord))
                               : nullptr;
    if (entry == nullptr) {
        record_game_diagnostic(0x8001, kTemplateRefused, index, kPastTable);
        return kNotAdded;
    }
    FieldItemRecord *free_record = field_find_free_inventory_record();
    // Set before the test for a free record, so the macro names the item even when the inventory
    // is full and -1 is returned. The text is read from the start of the template entry.
    field_set_text_macro(kKindNameMacro, entry, kItemNameLimit);
    if (free_record == nullptr) {
        return kNotAdded;
    }
    std::memcpy(free_record, entry, sizeof *free_record);
    return kAdded;
}

void field_discard_item(int32_t index) {
    FieldItemRecord (&items)[SavedGameLayout::kItems] = saved().items;
    if (index < 0) {
        return;  // neither a record nor the whole inventory
    }
    if (static_cast<size_t>(index) < SavedGameLayout::kItems) {
        // An empty name is what marks a record as free; its other bytes aren't cleared here.
        items[index].name[0] = 0;
    } else {
        for (FieldItemRecord &record : items) {
            record.name[0] = 0;
        }
    }
    // Packing moves later records forward, so an index or pointer taken before this call may refer
    // to a different item afterwards.
    field_compact_inventory();
}

void field_grant_actor_pickup(int32_t, int32_t owner_id) {
    const uint16_t word = field_find_actor_record_or_default(owner_id)->pickup;
    // The word 0x8005 gives one item of kind 5, while 0x0005 looks for the reward whose key is 5.
    if (word & kFieldPickupStackableBit) {
        const int32_t kind = word & 0xFF;
        field_receive_item(kind);  // kind 255 is refused, and listed as nothing
        // The item is listed with quantity 1 even when the count was already at 99 and didn't
        // change.
        if (valid_kind(kind)) {
            field_append_dialog_item(field_item_kind_name(kind), 1);
        }
        return;
    }
    const FieldRewardTable *rewards = g_field_battle != nullptr ? g_field_battle->rewards : nullptr;
    const FieldSceneTable table = field_scene_table_at(rewards);
    for (size_t e = 0; e < table.count(); ++e) {
        const uint8_t *entry = table.at(kRewardEntries + kRewardEntryBytes * e, kRewardEntryBytes);
        // Reached when the count promises more entries than the data holds; the search then ends
        // with nothing given.
        if (entry == nullptr) {
            return;
        }
        // The stackable bit is clear by now, so the word lies between 0 and 0x7FFF, and a key
        // outside that range never matches.
        if (kesh::le::read_s32(entry) != word) {
            continue;
        }
        FieldItemRecord *free_record = field_find_free_inventory_record();
        // With no free record the reward is neither stored nor listed. The copy skips the
        // four-byte key and must come before the listing, which takes the name from the inventory
        // record.
        if (free_record != nullptr) {
            std::memcpy(free_record, entry + 4, sizeof *free_record);
            field_append_dialog_item(free_record->name, kUniqueQuantity);
        }
        // The first entry with the key settles the search, so a later entry with the same key is
        // never reached.
        return;
    }
}

