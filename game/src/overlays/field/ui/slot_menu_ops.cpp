// The menu operations on the four slot groups and their action items (the stackable kinds 88..95). g = L31
// names the group (0..3) and p = L13 a slot position (4..11: slot p - 4; positions 0..3 are the group's item
// positions).
#include "game/src/overlays/field/ui/object_menu_ops.h"

#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/slot_groups.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "src/core/random.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

// Lets the player spend action items on a group's free slots. Preparing copies the saved counts
// into the menu variables and empties the group's item positions. Each added item then moves from
// that local copy to a position, and filling rolls effects into free slots, takes the placed items
// off the saved counts and empties the positions again. The other operations load, release or
// reset slots or age their counters. Those that take a group or slot from the menu check it
// through group() or slot() and return once it is refused.
constexpr int32_t kGroups = 4;
constexpr int32_t kSlots = 8;
constexpr int32_t kItemPositions = 4;
constexpr int32_t kFirstSlotPosition = 4;
constexpr int32_t kActionItems = 8;
constexpr int32_t kFirstActionItem = 88;
constexpr int32_t kNoActionItemName = 96;
constexpr uint8_t kNoItem = 255;
constexpr uint16_t kAllItemsMask = 0x1FFF;
constexpr int32_t kChosenItemMacro = 4;
constexpr int32_t kMostDraws = 1000;
constexpr uint8_t kMostCount = 99;
constexpr uint8_t kCounterStep = 9;
constexpr uint8_t kLastAdvancingCounter = 239;

SavedGameLayout &saved() { return *g_field_game_state; }
FieldMenuActionVars &vars() { return field_menu_vars().actions; }

// An empty result means the refusal has already been reported, so callers just return.
std::optional<int32_t> group(int32_t operation) {
    const int32_t g = field_menu_view<FieldMenuActionSlotVars>().group;
    if (g >= kGroups) {
        field_menu_refuse(operation, g, 0);
        return std::nullopt;
    }
    return g;
}

// The slot that L13 names in group L31, refused unless L13 lies in 4..11 and L31 in 0..3.
FieldMenuSlot *slot(int32_t operation) {
    const std::optional<int32_t> g = group(operation);
    if (!g) {
        return nullptr;
    }
    const int32_t p = field_menu_view<FieldMenuActionSlotVars>().action_slot;
    if (p < kFirstSlotPosition || p >= kFirstSlotPosition + kSlots) {
        field_menu_refuse(operation, p, *g);
        return nullptr;
    }
    // Position 4 is slots[0] and position 11 is slots[7].
    return &saved().menu_slots[*g].slots[p - kFirstSlotPosition];
}

// A slot counts as used by its index alone; its handle and counters are not looked at.
int32_t used_slots(const FieldMenuSlotGroup &g) {
    return static_cast<int32_t>(std::count_if(std::begin(g.slots), std::end(g.slots),
                                              [](const FieldMenuSlot &s) { return s.index() != FieldMenuSlot::kEmpty; }));
}

// Measured against the group's capacity, not the eight slots stored: capacity 6 with 2 used gives
// 4. The result is signed, so callers test for more than 0.
int32_t free_slots(const FieldMenuSlotGroup &g) { return static_cast<int32_t>(g.capacity()) - used_slots(g); }

// Capped at four so that loops over the positions stop at position 3 even if the group reports
// more.
int32_t item_positions(const FieldMenuSlotGroup &g) {
    return std::min(static_cast<int32_t>(g.item_slot_count()), kItemPositions);
}

void empty_items(FieldMenuSlotGroup &g) {
    std::fill(std::begin(g.items), std::end(g.items), kNoItem);
    g.set_item_count(0);
}

// L8: every item bit set but those of the kinds whose local count is not 0; the number of those.
int32_t publish_mask() {
    // Kinds 88..95 own bits 0..7; bits 8..12 stay set. With kinds 88 and 90 in stock the mask
    // becomes 0x1FFA and the result is 2.
    uint16_t mask = kAllItemsMask;
    int32_t owned = 0;
    for (int32_t k = 0; k < kActionItems; ++k) {
        if (vars().item_counts[k] != 0) {
            mask = static_cast<uint16_t>(mask & ~(1u << k));
            ++owned;
        }
    }
    vars().item_mask = mask;
    return owned;
}

void publish_kind_name(int32_t slot, int32_t kind) { field_menu_publish(slot, field_item_kind_name(kind), kFieldMenuPublishedBytes); }

}  // namespace

void field_menu_prepare_action_items() {
    const std::optional<int32_t> g = group(FIELD_MENU_OP_PREPARE_ACTION_ITEMS);
    if (!g) {
        return;
    }
    FieldMenuSlotGroup &grp = saved().menu_slots[*g];
    for (int32_t k = 0; k < kActionItems; ++k) {
        vars().item_counts[k] = saved().item_counts[kFirstActionItem + k];
    }
    // The local counts must be copied before this, since publish_mask reads them. One is added to
    // the number of kinds here, so three kinds in stock give 4; adding an item later stores the
    // plain number.
    vars().owned_count = static_cast<uint8_t>(publish_mask() + 1);
    // A group with no free slot reports 255 in place of its number of item positions.
    field_menu_local<uint8_t, 15>() = static_cast<int32_t>(grp.capacity()) > used_slots(grp)
                                          ? static_cast<uint8_t>(grp.item_slot_count())
                                          : kNoItem;
    // The first kind in stock is the one named at the start: if only local counts 3 and 5 are
    // above 0, that is kind 91. With nothing in stock, name 96 is shown.
    const auto first = std::find_if(std::begin(vars().item_counts), std::end(vars().item_counts), [](uint8_t c) { return c != 0; });
    publish_kind_name(kChosenItemMacro, first == std::end(vars().item_counts)
                                            ? kNoActionItemName
                                            : kFirstActionItem + static_cast<int32_t>(first - std::begin(vars().item_counts)));
    // Items left from an earlier choice are dropped without touching the saved counts.
    empty_items(grp);
}

void field_menu_add_action_item() {
    const std::optional<int32_t> g = group(FIELD_MENU_OP_ADD_ACTION_ITEM);
    if (!g) {
        return;
    }
    FieldMenuSlotGroup &grp = saved().menu_slots[*g];
    const int32_t positions = item_positions(grp);
    int32_t h = static_cast<int32_t>(grp.item_slot_count());
    // The first empty position is taken, so items fill the group from position 0 upwards.
    for (int32_t i = 0; i < positions; ++i) {
        if (grp.items[i] == kNoItem) {
            h = i;
            break;
        }
    }
    const int32_t k = vars().selected_item;
    // h indexes the group's items and k the local counts, so both are checked before anything is
    // written.
    if (h >= kItemPositions || k < 0 || k >= kActionItems) {
        field_menu_refuse(FIELD_MENU_OP_ADD_ACTION_ITEM, h, k);
        return;
    }
    vars().used_slots = static_cast<uint8_t>(h + 1);
    grp.set_item_count(static_cast<uint32_t>(h + 1));
    // The group will hold h + 1 items, and filling wants two slots more than that. With h = 1 it
    // wants 4, so 3 free slots set the flag.
    if (free_slots(grp) < h + 3) {
        vars().group_full = 1;
    }
    // Only the menu's copy goes down here; the saved count follows in
    // field_menu_fill_action_slots.
    --vars().item_counts[k];
    grp.items[h] = static_cast<uint8_t>(kFirstActionItem + k);
    publish_kind_name(0, kFirstActionItem + k);
    // The mask is rebuilt after the decrement, so a kind whose last item was just placed gets its
    // bit back.
    vars().owned_count = static_cast<uint8_t>(publish_mask());
}

void field_menu_fill_action_slots() {
    const std::optional<int32_t> g = group(FIELD_MENU_OP_FILL_ACTION_SLOTS);
    if (!g) {
        return;
    }
    FieldMenuSlotGroup &grp = saved().menu_slots[*g];
    const int32_t free = free_slots(grp);
    if (free > 0) {
        // One item gives three passes and three items give five, as far as free slots allow.
        const int32_t passes = std::min(free, static_cast<int32_t>(grp.item_count()) + 2);
        for (int32_t pass = 0; pass < passes; ++pass) {
            int32_t chosen = 0;
            // The draws are bounded so that a nearly full group cannot hold the loop for long.
            for (int32_t draw = 0; draw < kMostDraws; ++draw) {
                // Values of 0 to 32767 give slots 0 to 7. The group's capacity limits the number
                // of passes, not which slot is drawn.
                chosen = kesh_native_rand() / 4096;
                if (grp.slots[chosen].index() == FieldMenuSlot::kEmpty) {
                    break;
                }
            }
            // If all draws hit used slots, the first empty one is taken instead.
            if (grp.slots[chosen].index() != FieldMenuSlot::kEmpty) {
                const auto empty = std::find_if(std::begin(grp.slots), std::end(grp.slots),
                                                [](const FieldMenuSlot &s) { return s.index() == FieldMenuSlot::kEmpty; });
                if (empty == std::end(grp.slots)) {
                    continue;
                }
                chosen = static_cast<int32_t>(empty - std::begin(grp.slots));
            }
            field_roll_menu_slot_effect(*g, chosen);
        }
    }
    for (int32_t i = 0; i < item_positions(grp); ++i) {
        uint8_t &count = saved().item_counts[grp.items[i]];
        // Each position costs one item, so a kind placed twice costs two. A count already at 0
        // stays there instead of wrapping to 255.
        if (grp.items[i] != kNoItem && count > 0) {
            --count;
        }
    }
    // Must follow the loop above, which still reads the items.
    empty_items(grp);
}

void field_menu_clear_item_slots() {
    if (const std::optional<int32_t> g = group(FIELD_MENU_OP_CLEAR_ITEM_SLOTS)) {
        empty_items(saved().menu_slots[*g]);
    }
}

// Clears handles, indices and the item count of group 0; counters and the item positions keep
// their values.
void field_menu_reset_group0_slots() {
    FieldMenuSlotGroup &grp = saved().menu_slots[0];
    for (FieldMenuSlot &s : grp.slots) {
        s.handle = 0;
        s.set_index(FieldMenuSlot::kEmpty);
    }
    grp.set_item_count(0);
}

void field_menu_publish_chosen_action_item() { publish_kind_name(kChosenItemMacro, kFirstActionItem + vars().selected_item); }

void field_menu_load_action_slot() {
    const FieldMenuSlot *s = slot(FIELD_MENU_OP_LOAD_ACTION_SLOT);
    if (s == nullptr) {
        return;
    }
    FieldMenuActionSlotVars &v = field_menu_view<FieldMenuActionSlotVars>();
    v.handle = static_cast<uint8_t>(s->handle);
    v.item_index = static_cast<uint8_t>(s->index());
    publish_kind_name(0, static_cast<int32_t>(s->index()));
}

void field_menu_release_action_slot() {
    FieldMenuSlot *s = slot(FIELD_MENU_OP_RELEASE_ACTION_SLOT);
    if (s == nullptr) {
        return;
    }
    uint8_t &count = saved().item_counts[s->index()];
    // Clamping before adding keeps the stock at 99 at most: 5 becomes 6, while 98 and 99 both give
    // 99. The slot's index is needed here, so it is emptied afterwards.
    count = static_cast<uint8_t>(std::min<uint8_t>(count, kMostCount - 1) + 1);
    s->handle = 0;
    s->set_index(FieldMenuSlot::kEmpty);
    std::fill(std::begin(s->counters), std::end(s->counters), uint8_t{0});
}

// Unlike a release, this returns no item to the stock, and it overwrites the slot's whole entry
// word rather than just its index.
void field_reset_menu_action_slot() {
    FieldMenuSlot *s = slot(FIELD_MENU_OP_RESET_MENU_ACTION_SLOT);
    if (s == nullptr) {
        return;
    }
    s->handle = 0;
    s->entry = 0xFFFFFFFF;
    std::fill(std::begin(s->counters), std::end(s->counters), uint8_t{0});
}

void field_menu_advance_action_counters() {
    for (FieldMenuSlotGroup &grp : saved().menu_slots) {
        for (FieldMenuSlot &s : grp.slots) {
            if (s.index() == FieldMenuSlot::kEmpty) {
                continue;
            }
            // The first counter steers all of them. It goes from 0 to 1 alone, then all rise by 9
            // together: 1, 10, 19 and so on up to 235 and 244, where it passes 239 and they stop.
            // The limit keeps the first counter within its byte.
            if (s.counters[0] == 0) {
                s.counters[0] = 1;
            } else if (s.counters[0] <= kLastAdvancingCounter) {
                for (uint8_t &c : s.counters) {
                    c = static_cast<uint8_t>(c + kCounterStep);
                }
            }
        }
    }
}
