#pragma once
// The inventory: the counts of the 255 stackable kinds, the prices of unique items from the scene's price
// table and their cache, unique items added from the scene's templates, discarding with the records kept
// packed, the items an actor leaves to be picked up, and the record operations the sub-screens share.

#include "game/src/overlays/field/records/saved_game.h"

#include <cstddef>
#include <cstdint>

// The stackable kinds' names (field image): a u16 offset per kind from the table's start, then the texts.
inline constexpr size_t kFieldItemNameTableBytes = 2480;
extern uint8_t g_field_item_name_table[kFieldItemNameTableBytes];

inline constexpr int32_t kFieldItemKinds = 255;  // kinds 0..254; count 255 is never used
inline constexpr int32_t kFieldStackLimit = 99;
inline constexpr int32_t kFieldItemTemplateResource = 5;
inline constexpr int32_t kFieldPriceResource = 17;
// A pickup word with this bit names a stackable kind in its low byte, else a key of the battle's rewards.
inline constexpr uint16_t kFieldPickupStackableBit = 0x8000;

// The count held of `kind`, 0 for a kind above 254 (diagnostic 0x8001/112). Each of the three count
// operations points text macro 0 at the kind's name.
int32_t field_get_item_count(int32_t kind);
// One more, at most 99; a kind above 254 is refused (diagnostic 0x8001/113).
void field_receive_item(int32_t kind);
// One fewer when any are held; a kind above 254 is refused (diagnostic 0x8001/114).
void field_consume_item(int32_t kind);
// The kind's name text in the name table (an empty text for a kind or offset outside it).
const uint8_t *field_item_kind_name(int32_t kind);

// The price of a unique item from the scene's price table (a value outside it counts as 0).
int32_t field_get_item_value(const FieldItemRecord *item);
// Prices every present inventory record whose `value` is still 0.
void field_cache_inventory_values();
// Adds template `index` of the scene's templates to the inventory: 0 when added, -1 when not.
int32_t field_add_template_item(int32_t index);
// Empties record `index` (0..99), or every record for an index above 99, and packs the inventory.
void field_discard_item(int32_t index);
// Gives the item of the pickup word of actor record `owner_id` (the default event record when none has
// that id), and lists it for the next item dialog.
void field_grant_actor_pickup(int32_t ignored, int32_t owner_id);

void field_copy_inventory_record(FieldItemRecord *destination, const FieldItemRecord *source);
// Moves the present records to the front in their order; the records after them read free.
void field_compact_inventory();
// The first inventory record whose name is empty, or null.
FieldItemRecord *field_find_free_inventory_record();
