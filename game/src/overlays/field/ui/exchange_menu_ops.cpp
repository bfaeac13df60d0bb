// The menu operations on the pending items (held outside the inventory), the items shared with a partner's
// save and the guest. A pending or shared record with an empty name but a value is set aside: its first name
// byte waits in special_ids[0].
#include "game/src/overlays/field/ui/object_menu_ops.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/script_vars.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>

namespace {

// Moves items between the inventory, the pending items and the items shared with a partner's save,
// and describes them and the guest to a menu. The operations run as separate calls and hand their
// results on through the menu's variables, so a choice left in the select or info view by one call
// is read by a later one. Operations that work on a chosen record check the index first and change
// no item when it is refused. An item can stay set aside across several calls: its name byte and
// amount are parked inside the record itself until the restore or the sync puts them back.
constexpr int32_t kRecords = 4;  // pending and shared items alike
constexpr int32_t kItems = static_cast<int32_t>(SavedGameLayout::kItems);
constexpr uint32_t kGuestVariable = 0x2F08;
constexpr int32_t kGuestPresent = 128;
constexpr int32_t kGuestAbsent = 255;
// A choice byte of this value makes the sync leave the set-aside shared item as it is.
constexpr uint8_t kKeepChoice = 250;
// Lies outside the record indices 0..3, so a restore that finds nothing cannot be taken for a
// record.
constexpr uint8_t kNoneSetAside = 255;
constexpr int32_t kRichNibbles = 41;
constexpr size_t kChoiceBytes = 25;  // L25 onward: a choice byte per shared item

SavedGameLayout &saved() { return *g_field_game_state; }
FieldMenuRecordSelectVars &select() { return field_menu_view<FieldMenuRecordSelectVars>(); }
FieldMenuItemInfoVars &info() { return field_menu_view<FieldMenuItemInfoVars>(); }

// An empty record has neither name nor value; the value is the only thing that tells a set-aside
// record from it.
bool set_aside(const FieldItemRecord &r) { return !r.present() && r.value != 0; }
bool same_key(const FieldItemRecord &a, const FieldItemRecord &b) {
    return a.key.first == b.key.first && a.key.second == b.key.second;
}
// Only present records count, so a key left behind in an emptied or set-aside record never makes
// an item look owned.
bool holds_key(std::span<const FieldItemRecord> records, const FieldItemRecord &item) {
    return std::any_of(records.begin(), records.end(),
                       [&](const FieldItemRecord &r) { return r.present() && same_key(r, item); });
}

// An index outside 0..3 is reported under the calling operation and gives nullopt, on which the
// callers return before they touch a record.
std::optional<int32_t> record_index(int32_t operation, int32_t index) {
    if (index < 0 || index >= kRecords) {
        field_menu_refuse(operation, index, 0);
        return std::nullopt;
    }
    return index;
}

// Both fields have to go: with the name alone cleared, a record that still had a value would read
// as set aside. The other fields keep their old contents.
void empty(FieldItemRecord &r) {
    r.name[0] = 0;
    r.value = 0;
}

// Zero still takes one digit; 250 goes 250, 25, 2 and gives 3.
uint8_t decimal_digits(uint32_t value) {
    uint8_t digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Describes `item` as the shared and pending items' descriptions do: owned (held by a record of
// `owners`), or its category, row and material; the whole description with `full`.
void describe(const FieldItemRecord &item, std::span<const std::span<const FieldItemRecord>> owners, bool full) {
    // Status 0 stands for a full or partial description, 1 for an empty record and 2 for an item
    // already owned.
    select().status = 0;
    if (!item.present()) {
        select().status = 1;
        return;
    }
    // Published before the owned test, so an owned item still shows its name although nothing else
    // is described.
    field_menu_publish(0, item.name, sizeof item.name);
    if (std::any_of(owners.begin(), owners.end(), [&](std::span<const FieldItemRecord> r) { return holds_key(r, item); })) {
        select().status = 2;
        return;
    }
    const uint32_t category = item.info.category();
    // The item type counts from 0 within its category, and the category's first row is added to
    // it: type 2 of category 1 gives row 13. The category indexes this table and must be 0..3.
    constexpr int32_t kFirstRows[4] = {0, 11, 23, 0};
    info().kind = static_cast<uint8_t>(category);
    info().category = static_cast<uint8_t>(static_cast<int32_t>(item.info.item_type()) + kFirstRows[category]);
    field_menu_publish(1, field_item_kind_name(static_cast<int32_t>(item.info.material())), kFieldMenuPublishedBytes);
    if (!full) {
        return;
    }
    const auto *derived = reinterpret_cast<const uint8_t *>(&item.derived);
    uint32_t values = 0;
    for (uint16_t v : item.derived.values) values += v;
    uint32_t nibbles = 0;
    for (uint32_t n = 0; n < FieldNibbles::kNibbles; ++n) nibbles += item.stat_nibbles.nibble(n) + item.bonus_nibbles.nibble(n);
    // A weapon shows the first byte of its derived block, armour the sum of its derived values cut
    // to a byte, and other categories the third byte.
    info().value = category == FIELD_ITEM_CATEGORY_WEAPON ? derived[0]
                   : category == FIELD_ITEM_CATEGORY_ARMOR ? static_cast<uint8_t>(values)
                                                           : derived[2];
    // For an instrument this is the first derived byte; for the rest it is a flag, set once the
    // stat and bonus nibbles together reach 41.
    info().special = category == FIELD_ITEM_CATEGORY_INSTRUMENT ? derived[0] : nibbles >= kRichNibbles ? 1 : 0;
    info().amount = static_cast<uint32_t>(item.value);
    info().digits = decimal_digits(static_cast<uint32_t>(item.value));
}

const FieldCharacterRecord &hero() { return saved().characters[0]; }

}  // namespace

// ---- Pending items.

void field_menu_add_pending_record() {
    // Moves the chosen inventory item to the first pending record without a name. The status tells
    // the menu how it went: 1 moved, 2 the item has no key, 3 an item with that key is already
    // pending, 0 nothing chosen or no room.
    uint8_t &status = field_menu_local<uint8_t, 31>();
    status = 0;
    if (g_gosub_result_count == 0) {
        return;
    }
    const int32_t v = g_gosub_result_values[0];
    if (v < 0 || v >= kItems) {
        field_menu_refuse(FIELD_MENU_OP_ADD_PENDING_RECORD, v, 0);
        return;
    }
    const FieldItemRecord &item = saved().items[v];
    if (item.key.first == 0 && item.key.second == 0) {
        status = 2;
        return;
    }
    if (holds_key(saved().pending_items, item)) {
        status = 3;
        return;
    }
    auto *free = std::find_if(std::begin(saved().pending_items), std::end(saved().pending_items),
                              [](const FieldItemRecord &r) { return !r.present(); });
    if (free == std::end(saved().pending_items)) {
        return;
    }
    // The copy has to come first, since the item refers to inventory slot v itself, the very slot
    // the next call discards.
    field_copy_inventory_record(free, &item);
    field_discard_item(v);
    // A present record with value 0 would be dropped by the next compaction, so a pending item is
    // given at least 1.
    if (free->value == 0) {
        free->value = 1;
    }
    status = 1;
}

// A record counts as free by its empty name alone, whatever its value.
void field_menu_count_free_pending_items() {
    field_menu_local<uint8_t, 31>() = static_cast<uint8_t>(std::count_if(
        std::begin(saved().pending_items), std::end(saved().pending_items), [](const FieldItemRecord &r) { return !r.present(); }));
}

void field_menu_take_pending_item() {
    const std::optional<int32_t> k = record_index(FIELD_MENU_OP_TAKE_PENDING_ITEM, select().index);
    if (!k) {
        return;
    }
    // Room is looked for before anything changes, so with a full inventory the item stays pending
    // and the menu gets a refusal.
    FieldItemRecord *free = field_find_free_inventory_record();
    if (free == nullptr) {
        field_menu_refuse(FIELD_MENU_OP_TAKE_PENDING_ITEM, *k, 1);
        return;
    }
    field_copy_inventory_record(free, &saved().pending_items[*k]);
    empty(saved().pending_items[*k]);
    field_menu_compact_pending_items();
}

// Brings back the first set-aside record only, with its index in the select view and its amount in
// the info view. When none is left the index is 255, the amount 0, and the records are compacted.
void field_menu_restore_pending_item() {
    select().index = kNoneSetAside;
    for (int32_t k = 0; k < kRecords; ++k) {
        FieldItemRecord &r = saved().pending_items[k];
        if (set_aside(r)) {
            r.name[0] = r.special_ids[0];
            field_menu_publish(0, r.name, sizeof r.name);
            info().amount = static_cast<uint32_t>(r.value);
            r.value = 0;
            select().index = static_cast<uint8_t>(k);
            // No compaction here: the restored record now has a name and value 0, which is just
            // what the compaction throws away.
            return;
        }
    }
    info().amount = 0;
    field_menu_compact_pending_items();
}

// Drops the present records whose value is 0, then closes the gaps in order. Set-aside records
// keep their place, as they are neither filled nor moved: empty, A, set aside, B becomes A, B, set
// aside, empty.
void field_menu_compact_pending_items() {
    FieldItemRecord *records = saved().pending_items;
    for (int32_t k = 0; k < kRecords; ++k) {
        if (records[k].present() && records[k].value == 0) {
            records[k].name[0] = 0;
        }
    }
    for (int32_t k = 0; k + 1 < kRecords; ++k) {
        // A nameless record with a value is set aside, and filling it would overwrite the parked
        // item.
        if (records[k].present() || records[k].value != 0) {
            continue;
        }
        for (int32_t from = k + 1; from < kRecords; ++from) {
            if (records[from].present()) {
                field_copy_inventory_record(&records[k], &records[from]);
                empty(records[from]);
                break;
            }
        }
    }
}

void field_menu_describe_pending_item() {
    // The count of pending items is stored before the index is checked, so it is up to date even
    // when the index is refused.
    field_menu_local<uint8_t, 6>() = static_cast<uint8_t>(std::count_if(
        std::begin(saved().pending_items), std::end(saved().pending_items), [](const FieldItemRecord &r) { return r.present(); }));
    const std::optional<int32_t> k = record_index(FIELD_MENU_OP_DESCRIBE_PENDING_ITEM, select().index);
    if (!k) {
        return;
    }
    const std::span<const FieldItemRecord> owners[] = {saved().items, hero().equipment, hero().instruments};
    describe(saved().pending_items[*k], owners, false);
}

// ---- Items shared with a partner's save, and the guest.

void field_menu_describe_shared_item() {
    const std::optional<int32_t> k = record_index(FIELD_MENU_OP_DESCRIBE_SHARED_ITEM, select().index);
    if (!k) {
        return;
    }
    // Pending items count as owned here too, so a shared item already waiting among them gets
    // status 2.
    const std::span<const FieldItemRecord> owners[] = {saved().items, hero().equipment, hero().instruments,
                                                       saved().pending_items};
    describe(g_field_shared_items[*k], owners, true);
}

void field_menu_clear_shared_items() {
    for (FieldItemRecord &r : g_field_shared_items) {
        empty(r);
    }
}

void field_menu_set_aside_shared_item() {
    const std::optional<int32_t> k = record_index(FIELD_MENU_OP_SET_ASIDE_SHARED_ITEM, select().index);
    if (!k) {
        return;
    }
    FieldItemRecord &r = g_field_shared_items[*k];
    // The special id gives up its place to the name byte, so it is kept in the record's choice
    // byte first. With name byte 65, special id 7 and amount 50, the choice byte becomes 7, the
    // special id 65, the name byte 0 and the value 50.
    g_field_runtime_context.locals()[kChoiceBytes + static_cast<size_t>(*k)] = r.special_ids[0];
    r.special_ids[0] = r.name[0];
    r.name[0] = 0;
    r.value = static_cast<int32_t>(info().amount);
}

// Acts only when the partner state differs from the one L30 remembers. On 1 to 0 the set-aside
// shared items are rebuilt and copied to the inventory; on 0 to 1 present items without a value
// get 1.
void field_menu_sync_shared_items() {
    uint8_t &mode = field_menu_local<uint8_t, 30>();
    const int32_t partner = g_field_niki_state;
    if (mode == 1 && partner == 0) {
        for (int32_t k = 0; k < kRecords; ++k) {
            FieldItemRecord &r = g_field_shared_items[k];
            const uint8_t choice = g_field_runtime_context.locals()[kChoiceBytes + static_cast<size_t>(k)];
            if (!set_aside(r) || choice == kKeepChoice) {
                continue;
            }
            // Undoes the set-aside in reverse: the name byte must leave the special id before the
            // choice byte overwrites it.
            r.name[0] = r.special_ids[0];
            r.special_ids[0] = choice;
            // Without a free inventory record the item is not copied, but it stays rebuilt among
            // the shared items.
            if (FieldItemRecord *free = field_find_free_inventory_record()) {
                field_copy_inventory_record(free, &r);
            }
        }
    } else if (mode == 0 && partner == 1) {
        for (FieldItemRecord &r : g_field_shared_items) {
            if (r.present() && r.value == 0) {
                r.value = 1;
            }
        }
    }
    // Remembering the state makes each change take effect once, not on every call.
    mode = static_cast<uint8_t>(partner);
}

void field_menu_publish_guest_presence() {
    field_set_script_var(0, kGuestVariable, saved().characters[1].occupied() ? kGuestPresent : kGuestAbsent);
}

void field_menu_publish_guest_name() {
    const FieldCharacterRecord &guest = saved().characters[1];
    // The first name byte is stored even when there is no guest; the name itself is published only
    // for an occupied record.
    field_menu_local<uint8_t, 0>() = guest.name[0];
    if (guest.occupied()) {
        field_menu_publish(0, guest.name, sizeof guest.name);
    }
}

// Reads the variable that the guest presence operation sets, so that one has to run first; a value
// other than 128 or 255 opens nothing.
void field_menu_open_addhero() {
    const int32_t presence = field_get_script_var(0, kGuestVariable);
    if (presence == kGuestPresent) {
        field_open_addhero(1);
    } else if (presence == kGuestAbsent) {
        field_open_addhero(0);
    }
}
