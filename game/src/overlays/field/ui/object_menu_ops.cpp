// The menu operations on map objects, the inventory, the scene's objects and the lands. Positions are read in
// 1/256 map units and written in whole units.
#include "game/src/overlays/field/ui/object_menu_ops.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/lands.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/field/ui/object_menu_texts.h"
#include "game/src/main/resident_globals.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <optional>

namespace {

constexpr int32_t kItems = static_cast<int32_t>(SavedGameLayout::kItems);
constexpr int32_t kSceneObjectValues = 258;
constexpr int32_t kSceneObjectTexts = 257;
constexpr int32_t kItemTexts = 259;
constexpr int32_t kItemTierTexts = 260;
constexpr int32_t kTextsPerItemValue = 14;
constexpr int32_t kNoObject = 255;
constexpr uint8_t kNoCard = 255;
constexpr int32_t kMostDescribedValue = 99;
constexpr uint8_t kGolemsCreatedStep = 9;
constexpr int32_t kSecondActor = 12;
constexpr int32_t kPlacedLift = 12;

SavedGameLayout &saved() { return *g_field_game_state; }

// The first row of the item's type in the name table: weapons from 0, armor from 11, instruments from 23.
int32_t item_name_row(const FieldItemRecord &item) {
    constexpr int32_t kFirstRows[4] = {0, 11, 23, 23};
    return static_cast<int32_t>(item.info.item_type()) + kFirstRows[item.info.category()];
}

// Inventory record `index`, refused outside 0..99.
std::optional<int32_t> inventory_index(int32_t operation, int32_t index) {
    if (index < 0 || index >= kItems) {
        field_menu_refuse(operation, index, 0);
        return std::nullopt;
    }
    return index;
}

// A record counts as free when it is not present, wherever it stands, so gaps between items are
// counted too.
int32_t count_free_inventory() {
    return static_cast<int32_t>(std::count_if(std::begin(saved().items), std::end(saved().items),
                                              [](const FieldItemRecord &r) { return !r.present(); }));
}

// The key of the actor at `index`, or -1 when its object is out of place.
int32_t key_of(int32_t index) {
    const uint32_t object = g_field_actors[index].object_index;
    // The index is compared as unsigned, so a negative one becomes a large number and also gives
    // -1.
    return object < static_cast<uint32_t>(kFieldActors) ? g_field_object_states[object].key : -1;
}

// One easing step of p toward t: two thirds of the way while two or more apart, else all of it.
int32_t ease(int32_t p, int32_t t) {
    const int32_t d = p - t;
    // From p = 100 to t = 70 the distance 30 shrinks to 20, giving 90. The division truncates
    // toward zero, so a distance of 2 becomes 1 and the next step lands on the target; without the
    // special case for short distances the rule would still need this truncation to end.
    return d >= 2 || d <= -2 ? t + 2 * d / 3 : t;
}

struct Offset {
    int32_t dx, dz;
};

// The offset beside actor 0 by its facing, for a diagonal step of `diagonal`, a straight one of `straight`
// across and `depth` in depth.
Offset beside(int32_t facing, int32_t straight, int32_t diagonal, int32_t depth) {
    if (facing == 0) return {straight, 0};
    if (facing < 64) return {diagonal, -diagonal};
    if (facing == 64) return {0, -depth};
    if (facing < 128) return {-diagonal, -diagonal};
    if (facing == 128) return {-straight, 0};
    if (facing < 192) return {-diagonal, diagonal};
    if (facing == 192) return {0, depth};
    if (facing < 256) return {diagonal, diagonal};
    return {0, 0};
}

void place_beside_actor0(int32_t key, int32_t straight, int32_t diagonal, int32_t depth, int32_t lift) {
    const FieldActor &leader = g_field_actors[0];
    // The leader's facing is looked up by object key, while its position is read from the actor
    // itself. Dividing by 256 turns the position into whole units before the offset is added. The
    // lift is subtracted, as smaller y is higher.
    const Offset o = beside(field_get_actor_facing(key_of(0)), straight, diagonal, depth);
    field_set_actor_position(key, leader.x / 256 + o.dx, leader.y / 256 - lift, leader.z / 256 + o.dz);
}

// The weight of an element level: nothing below 0, lv^4 up to 3, 81 above.
int32_t element_weight(int32_t level) {
    constexpr int32_t kWeights[4] = {0, 1, 16, 81};
    // The bounds are tested before the array is indexed, so large levels in either direction are
    // accepted.
    return level < 0 ? 0 : level > 3 ? kWeights[3] : kWeights[level];
}

// The affinity factors: 3 for a match, 1 for a paired element, else 2.
int32_t element_factor(uint32_t element, uint32_t wanted) {
    if (element == wanted) return 3;
    // An element past the end of the pair table counts as unpaired and gets 2.
    return element < std::size(g_field_element_pairs) && static_cast<uint32_t>(g_field_element_pairs[element]) == wanted ? 1 : 2;
}
// Holds two tiers of two bits each: the lower one gives 10 on a match, the upper one 1. With
// packed = 6 the lower is 2 and the upper 1, so tier 2 gives 10, tier 1 gives 1 and tier 0 gives
// 2. When both match, the lower one wins.
int32_t tier_factor(uint32_t packed, uint32_t tier) {
    if ((packed & 3) == tier) return 10;
    return ((packed >> 2) & 3) == tier ? 1 : 2;
}

}  // namespace

ObjectMenuText field_menu_scene_text(int32_t resource, int32_t entry) {
    // The table has four bytes ahead of its halfword offsets, and the offsets count from behind
    // those four bytes. Entry 3 is read at byte 10; if it holds 40, the text starts at byte 44. A
    // negative entry, or an offset outside the table, gives an empty text that callers test for.
    const FieldSceneTable table = field_scene_table(resource);
    if (entry < 0 || !table.holds(4 + 2 * static_cast<size_t>(entry), 2)) {
        return {};
    }
    const size_t at = 4 + size_t{table.u16(4 + 2 * static_cast<size_t>(entry))};
    if (!table.holds(at)) {
        return {};
    }
    // The size reaches to the end of the table, not to the end of this text; it is a limit for the
    // reader.
    return {table.bytes.data() + at, table.bytes.size() - at};
}

// ---- Objects on the map.

void field_menu_reset_object() {
    const FieldMenuObjectVars &v = field_menu_view<FieldMenuObjectVars>();
    field_reset_actor_at(v.object_id, v.variant, v.variant, 0, 0, 0);
}

void field_menu_lower_object() {
    const FieldMenuObjectVars &v = field_menu_view<FieldMenuObjectVars>();
    Vec3i p{};
    if (field_get_actor_position(v.object_id, &p) < 0) {
        return;
    }
    // The offset is taken from y, so a positive one raises the object and a negative one lowers
    // it. An object whose position cannot be read is left alone.
    field_set_actor_position(v.object_id, p.x / 256, p.y / 256 - v.height_offset, p.z / 256);
}

// One step of a three-part movement, to be called repeatedly: rise to the target height, cross to
// the target x and z, then settle on the height. All progress is kept in the object's position
// itself.
void field_menu_ease_object() {
    const FieldMenuObjectVars &v = field_menu_view<FieldMenuObjectVars>();
    Vec3i p{};
    if (field_get_actor_position(v.object_id, &p) < 0) {
        return;
    }
    int32_t x = p.x / 256;
    int32_t y = p.y / 256;
    int32_t z = p.z / 256;
    const int32_t tx = v.target_x;
    const int32_t tz = v.target_z;
    // Heights count upward and y downward, so a target height of 40 is y = -40.
    const int32_t ty = -v.target_height;
    // Crossing waits until the object is at or above the target height. From y = 0 toward -40 only
    // y moves, to -40 + 26 = -14.
    if (y <= ty) {
        x = ease(x, tx);
        z = ease(z, tz);
    }
    // Tested with the x and z just computed. An object above the target height therefore keeps its
    // height until the crossing is complete, and can begin to settle in the same call.
    if ((x == tx && z == tz) || y >= ty) {
        y = ease(y, ty);
    }
    field_set_actor_position(v.object_id, x, y, z);
}

void field_place_actor_beside_actor0() {
    place_beside_actor0(field_menu_local<uint8_t, 13>(), 20, 10, 12, kPlacedLift);
}

// Actor 12 stands closer than the one above and at the leader's own height, since its lift is 0.
void field_place_actor_0c_beside_actor0() { place_beside_actor0(key_of(kSecondActor), 10, 8, 10, 0); }

// ---- Inventory and items.

void field_menu_publish_inventory_item() {
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_PUBLISH_INVENTORY_ITEM, field_menu_local<int16_t, 16>());
    if (i) {
        field_menu_publish(0, saved().items[*i].name, sizeof saved().items[*i].name);
    }
}

void field_menu_count_inventory_kind() {
    int16_t &kind = field_menu_local<int16_t, 16>();
    // The variable is both the wanted category and the result. The count reads it for each record
    // and it is overwritten only after the count is complete.
    kind = static_cast<int16_t>(std::count_if(std::begin(saved().items), std::end(saved().items), [&](const FieldItemRecord &r) {
        return r.present() && static_cast<int32_t>(r.info.category()) == kind;
    }));
}

void field_menu_count_missing_inventory_space() {
    int16_t &wanted = field_menu_local<int16_t, 16>();
    // Wanting 5 with 3 free records leaves 2 missing; with enough room the result is 0, not a
    // negative number.
    wanted = static_cast<int16_t>(std::max(0, wanted - count_free_inventory()));
}

void field_menu_count_free_inventory() { field_menu_local<uint8_t, 31>() = static_cast<uint8_t>(count_free_inventory()); }

void field_menu_fill_free_inventory() {
    // Each copy occupies the record it was given, so the next search finds another one and the
    // loop ends when none is free.
    while (FieldItemRecord *free = field_find_free_inventory_record()) {
        if (!saved().items[0].present()) {
            break;  // copying an empty first record would never fill anything
        }
        field_copy_inventory_record(free, &saved().items[0]);
    }
    // Added once per call, however many records were filled. The counter is a byte and wraps: 250
    // becomes 3.
    saved().golems_created = static_cast<uint8_t>(saved().golems_created + kGolemsCreatedStep);
}

void field_menu_item_name_row() {
    // The variable holds the record index on entry and the name row on return; a refused index
    // stays in it unchanged.
    int16_t &index = field_menu_local<int16_t, 16>();
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_ITEM_NAME_ROW, index);
    if (i) {
        index = static_cast<int16_t>(item_name_row(saved().items[*i]));
    }
}

void field_menu_describe_selected_item() {
    uint8_t &index = field_menu_local<uint8_t, 1>();
    uint8_t &type = field_menu_local<uint8_t, 2>();
    uint8_t &first = field_menu_local<uint8_t, 3>();
    uint8_t &third = field_menu_local<uint8_t, 4>();
    // No result means nothing was chosen, and the script sees 255 in the first three bytes. An
    // index that is refused below leaves all four as they were.
    if (g_gosub_result_count <= 0) {
        index = type = first = 255;
        third = 0;
        return;
    }
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_DESCRIBE_SELECTED_ITEM, g_gosub_result_values[0]);
    if (!i) {
        return;
    }
    const FieldItemRecord &item = saved().items[*i];
    const auto *derived = reinterpret_cast<const uint8_t *>(&item.derived);
    index = static_cast<uint8_t>(*i);
    type = static_cast<uint8_t>(item.info.item_type());
    first = derived[0];
    // Only this value is capped: 120 is shown as 99.
    third = static_cast<uint8_t>(std::min<int32_t>(derived[2], kMostDescribedValue));
}

// Scales two values in place. The low half of the element pair and of the packed tiers belongs to
// the first value, the high half to the second; the multiplier, the wanted element and tier and k
// are shared.
void field_menu_apply_affinity() {
    int16_t &a = field_menu_local<int16_t, 16>();
    int16_t &b = field_menu_local<int16_t, 18>();
    const int32_t mult = field_menu_local<uint8_t, 4>();
    const uint32_t element = field_menu_local<uint8_t, 3>();
    const uint32_t pair = field_menu_local<uint8_t, 5>();
    const uint32_t packed = field_menu_local<uint8_t, 6>();
    const uint32_t tier = field_menu_local<uint8_t, 7>();
    const int32_t k = field_menu_local<uint8_t, 8>();
    const bool flat = field_menu_local<uint8_t, 10>() != 0;
    // The flat switch replaces only the element factors by the neutral 2; the tier factors still
    // apply.
    const int32_t f1 = flat ? 2 : element_factor(pair & 15, element);
    const int32_t f2 = flat ? 2 : element_factor(pair >> 4, element);
    const int32_t m1 = tier_factor(packed & 15, tier);
    const int32_t m2 = tier_factor(packed >> 4, tier);
    const auto scaled = [&](int32_t value, int32_t f, int32_t m) {
        // With value 130, k 7, multiplier 1, element factor 3 and tier factor 10: 130 / 13 = 10,
        // plus 30 is 40, times 14 is 560. The division comes first and drops the remainder. As k
        // is a byte, the divisor is at least 6, and the clamp keeps the result within the 16-bit
        // variable.
        return static_cast<int16_t>(std::clamp((value / (k + 6) + mult * f * m) * (k + 7), 0, 32767));
    };
    const int32_t a0 = a;
    const int32_t b0 = b;
    a = scaled(a0, f1, m1);
    b = scaled(b0, f2, m2);
}

void field_menu_copy_resource_item() {
    // The free record is looked for first: with a full inventory the operation ends without a
    // refusal and publishes no name.
    FieldItemRecord *free = field_find_free_inventory_record();
    if (free == nullptr) {
        return;
    }
    const FieldSceneTable table = field_scene_table(kFieldItemTemplateResource);
    // Templates lie one after another behind a four-byte header. The bounds check covers a whole
    // record, so one cut off by the table's end is refused.
    const size_t at = 4 + sizeof(FieldItemRecord) * field_menu_local<uint8_t, 0>();
    const uint8_t *record = table.at(at, sizeof(FieldItemRecord));
    if (record == nullptr) {
        field_menu_refuse(FIELD_MENU_OP_COPY_RESOURCE_ITEM, field_menu_local<uint8_t, 0>(), 0);
        return;
    }
    field_copy_inventory_record(free, reinterpret_cast<const FieldItemRecord *>(record));
    field_menu_publish(0, free->name, sizeof free->name);
}

void field_menu_publish_item_texts() {
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_PUBLISH_ITEM_TEXTS, field_menu_local<int16_t, 16>());
    if (!i) {
        return;
    }
    const FieldItemRecord &item = saved().items[*i];
    const auto *derived = reinterpret_cast<const uint8_t *>(&item.derived);
    const int32_t a = derived[0];
    const int32_t b = derived[1];
    // Texts come in groups of 14 per first value: a = 2 and b = 5 select entry 33. The tier text
    // depends on b alone.
    const ObjectMenuText value = field_menu_scene_text(kItemTexts, kTextsPerItemValue * a + b);
    const ObjectMenuText tier = field_menu_scene_text(kItemTierTexts, b);
    // Both texts are looked up before anything is published, so a refusal leaves no half-updated
    // set of three.
    if (!value || !tier) {
        field_menu_refuse(FIELD_MENU_OP_PUBLISH_ITEM_TEXTS, a, b);
        return;
    }
    field_menu_publish(0, item.name, sizeof item.name);
    field_menu_publish(1, value.text, value.bytes);
    field_menu_publish(2, tier.text, tier.bytes);
}

// Strikes the three given cards from a copy of the record's card ids and hands back what remains;
// the inventory record itself is not changed. With ids 5, 5, 9 and cards 5, 255, 7 the rest is
// 255, 5, 9, and the card variables become 255, 255, 7. A struck id leaves 255 in its place, with
// no closing up.
void field_menu_remove_record_cards() {
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_REMOVE_RECORD_CARDS, field_menu_local<int16_t, 16>());
    if (!i) {
        return;
    }
    std::array<uint8_t, 3> ids = {saved().items[*i].special_ids[0], saved().items[*i].special_ids[1],
                                  saved().items[*i].special_ids[2]};
    int16_t *cards[3] = {&field_menu_local<int16_t, 0>(), &field_menu_local<int16_t, 2>(), &field_menu_local<int16_t, 4>()};
    for (int16_t *card : cards) {
        if (*card == kNoCard) {
            continue;
        }
        for (uint8_t &id : ids) {
            if (id == *card) {
                id = kNoCard;
                *card = kNoCard;
                // One card strikes one id, so a card held twice has to be given twice to remove
                // both.
                break;
            }
        }
    }
    field_menu_local<int16_t, 6>() = ids[0];
    field_menu_local<int16_t, 8>() = ids[1];
    field_menu_local<int16_t, 10>() = ids[2];
}

void field_menu_load_record_cards() {
    // The record is the one chosen in the lists, taken from their first result, where the
    // operation above takes its index from a menu variable.
    const std::optional<int32_t> i = inventory_index(FIELD_MENU_OP_LOAD_RECORD_CARDS, g_gosub_result_values[0]);
    if (!i) {
        return;
    }
    FieldMenuCardVars &cards = field_menu_vars().cards;
    for (int k = 0; k < 3; ++k) {
        cards.card_ids[k] = saved().items[*i].special_ids[k];
    }
}

// These operations only open the lists and return. The choice is made over the following frames
// and reaches the script through the shared results, so it cannot be used right after the call.
void field_menu_choose_equipment() { field_open_gosub_screen_sequence(&g_field_gosub_equipment_sequence); }
void field_menu_choose_pending_equipment() { field_open_gosub_screen_sequence(&g_field_gosub_equipment_sequence); }
void field_menu_choose_instrument() { field_open_gosub_screen_sequence(&g_field_gosub_instrument_sequence); }
void field_menu_choose_produce() { field_open_gosub_screen_sequence(&g_field_gosub_produce_sequence); }

// ---- Scene objects.

void field_menu_lookup_object_value() {
    FieldMenuObjectVars &v = field_menu_view<FieldMenuObjectVars>();
    // Number 255 stands for no object and answers -1 without a look at the table.
    if (v.object_id == kNoObject) {
        v.variant = -1;
        return;
    }
    const FieldSceneTable table = field_scene_table(kSceneObjectValues);
    // Each object has two halfwords: object 10 with variant 0 reads byte 44, with any other
    // variant byte 46. The variant is thus the selector on entry and the value on return. The
    // negative test comes first in the condition, before the position is converted to unsigned.
    const int64_t at = 4 + 4 * int64_t{v.object_id} + (v.variant == 0 ? 0 : 2);
    if (v.object_id < 0 || !table.holds(static_cast<size_t>(at), 2)) {
        field_menu_refuse(FIELD_MENU_OP_LOOKUP_OBJECT_VALUE, v.object_id, 0);
        return;
    }
    v.variant = static_cast<int16_t>(table.u16(static_cast<size_t>(at)));
}

void field_menu_publish_object_text() {
    const int16_t object = field_menu_view<FieldMenuObjectVars>().object_id;
    const ObjectMenuText text = field_menu_scene_text(kSceneObjectTexts, object);
    if (!text) {
        field_menu_refuse(FIELD_MENU_OP_PUBLISH_OBJECT_TEXT, object, 0);
        return;
    }
    field_menu_publish(0, text.text, text.bytes);
}

// ---- Lands.

void field_reset_default_lands() {
    constexpr int32_t kDefaultLands[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16,
                                         17, 18, 19, 21, 22, 24, 25, 26, 27, 30, 31, 32, 32, 23};
    field_reset_lands();
    // The awards start from the reset lands and follow the order of the list.
    for (int32_t land : kDefaultLands) {
        field_award_land_artifact(land);
    }
}

void field_reset_current_land() { g_current_land = 0; }

void field_menu_draw_land_element() {
    constexpr int32_t kElements = 8;
    constexpr int32_t kRange = 81;
    const uint8_t mode = field_menu_local<uint8_t, 0>();
    const uint32_t weekday = saved().control.weekday() & 127;
    // A weekday outside the table gives -1, which equals no element, so no level is raised.
    const int32_t favoured = weekday < std::size(g_field_weekday_favored_elements) ? g_field_weekday_favored_elements[weekday] : -1;
    const uint32_t land = g_current_land;
    std::array<int32_t, kElements> weights{};
    int32_t sum = 0;
    for (int32_t e = 0; e < kElements; ++e) {
        const int32_t level = land < SavedGameLayout::kLands ? saved().lands[land].levels[e] : 0;
        // Levels up to 3 weigh nothing, then 4, 5 and 6 weigh 1, 16 and 81, with nothing heavier
        // above. The favoured element counts one level higher: at 3 it weighs 1. A land outside
        // the table has level 0 throughout and so no weight at all.
        weights[e] = element_weight(level + (e == favoured ? 1 : 0) - 3);
        sum += weights[e];
    }
    // Mode 1 draws from a fixed 8 * 81 = 648, so weak lands often yield nothing; the other modes
    // draw from the sum, so some element comes out whenever one has weight.
    const int32_t total = mode == 1 ? kElements * kRange : sum;
    const int32_t draw = static_cast<int32_t>(int64_t{kesh_native_rand()} * total / 32768);
    uint8_t result = 255;
    if (mode == 1) {
        for (int32_t e = 0; e < kElements; ++e) {
            // Each element owns a stretch of 81 numbers and wins only in the first part of it, as
            // long as its weight. Element 2 with weight 16 wins on 162..177; 178..242 leave the
            // result at 255.
            if (draw >= kRange * e && draw < kRange * e + weights[e]) {
                result = static_cast<uint8_t>(e);
                break;
            }
        }
        field_menu_local<uint8_t, 6>() = result;
        return;
    }
    // Here the stretches follow each other without gaps: weights 16 and 81 cover 0..15 and 16..96.
    // With a sum of 0 the draw is 0 and no stretch holds it, so the result stays 255. It goes to a
    // different variable than in mode 1.
    int32_t start = 0;
    for (int32_t e = 0; e < kElements; ++e) {
        if (draw >= start && draw < start + weights[e]) {
            result = static_cast<uint8_t>(e);
            break;
        }
        start += weights[e];
    }
    field_menu_local<uint8_t, 5>() = result;
}
