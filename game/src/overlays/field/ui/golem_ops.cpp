// The menu operations on golems and logic blocks. s is the workshop's order slot (L0), r the golem record its
// order entry names, j the joined golem; an order entry or j of 3 names no golem. The golem's display order
// packs three roles of two bits each, role x in bits 2x..2x+1 naming an order position.
#include "game/src/overlays/field/ui/menu_ops.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/records/golem_records.h"
#include "game/src/overlays/field/records/shared_lookups.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_vars.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <span>

namespace {

// Creates, dismisses, orders and equips the party's golems for the workshop menu, and keeps the
// list of logic blocks they use. The script passes its choices in the menu variables and the gosub
// results, and each operation writes its answer back there or into the saved game. A golem is
// reached in two steps, from the chosen slot through the order entry to its record, and the
// helpers refuse whatever falls out of range on the way. The display order is separate from the
// golem order: the refresh repairs it into a permutation, which the swap then relies on.
constexpr uint8_t kNoGolem = 3;
constexpr int32_t kGolems = static_cast<int32_t>(SavedGameLayout::kGolems);
constexpr int32_t kSourceItems = static_cast<int32_t>(std::size(GolemRecord{}.source_items));
constexpr int32_t kItems = static_cast<int32_t>(SavedGameLayout::kItems);
// The count of golems ever created stops here instead of wrapping round its byte.
constexpr uint8_t kMostGolemsCreated = 200;
constexpr uint32_t kMostGolemCount = 3;
constexpr uint32_t kGolemCompanionType = 3;  // the third member's character type that is a golem in the making
constexpr int32_t kFirstColourMaterial = 96;
constexpr int32_t kLastColourMaterial = 132;
constexpr uint8_t kPaletteSlots = 32;  // palette entries above this name no palette
constexpr int32_t kLogicBlockIds = 58;  // the class table's entries
constexpr int32_t kEmptyBlockList = 255;
constexpr uint32_t kRoleBits = 2;
constexpr uint32_t kRoleMask = 3;
constexpr int32_t kRoles = 3;
constexpr int32_t kFirstOpenStatus = 4;  // an open order slot's status: 4 + the role at its position

SavedGameLayout &saved() { return *g_field_game_state; }
FieldGolemMenuVars &vars() { return field_menu_vars().golem; }

int32_t joined() { return saved().joined_golem; }

// The workshop's order slot, refused outside 0..2.
std::optional<int32_t> order_slot(int32_t operation) {
    const int32_t s = vars().slot;
    if (s < 0 || s >= kGolems) {
        field_menu_refuse(operation, s, 0);
        return std::nullopt;
    }
    return s;
}

// The golem record of the workshop's order slot, refused unless both lie in 0..2.
std::optional<int32_t> slot_golem(int32_t operation) {
    const std::optional<int32_t> s = order_slot(operation);
    if (!s) {
        return std::nullopt;
    }
    // The entry is an unsigned byte, so only the upper bound needs a test; an empty entry (3) is
    // refused as well.
    const int32_t r = saved().golem_order[*s];
    if (r >= kGolems) {
        field_menu_refuse(operation, *s, r);
        return std::nullopt;
    }
    return r;
}

// The joined golem, refused outside 0..2.
std::optional<int32_t> joined_golem(int32_t operation) {
    // The joined golem is kept as a signed byte, so a negative value is possible and is refused
    // along with 3.
    const int32_t j = joined();
    if (j < 0 || j >= kGolems) {
        field_menu_refuse(operation, j, 0);
        return std::nullopt;
    }
    return j;
}

// For display order 36 (binary 10 01 00) role 0 has position 0, role 1 position 1 and role 2
// position 2.
uint32_t role_position(uint8_t display_order, int32_t role) {
    return (display_order >> (kRoleBits * static_cast<uint32_t>(role))) & kRoleMask;
}

// The inverse of reading the three fields: positions 2, 0, 1 pack to 2 + 0 + 16 = 18. Each
// position must be below 4, and the top two bits come out as 0.
uint8_t pack_roles(const std::array<uint32_t, kRoles> &positions) {
    return static_cast<uint8_t>(positions[0] | positions[1] << kRoleBits | positions[2] << (2 * kRoleBits));
}

// Each role claims the position it wants (its field, at most 2) in role order while it is free; the roles left
// over take the lowest free positions, in role order. Always a permutation of 0, 1, 2.
std::array<uint32_t, kRoles> normalised_roles(uint8_t display_order) {
    std::array<int32_t, kRoles> position = {-1, -1, -1};
    std::array<bool, kRoles> taken = {};
    for (int32_t role = 0; role < kRoles; ++role) {
        // A field of 3 is treated as a wish for position 2. With all three fields at 3, role 0
        // gets 2, and roles 1 and 2 are left with 0 and 1.
        const uint32_t wanted = std::min<uint32_t>(role_position(display_order, role), kRoles - 1);
        if (!taken[wanted]) {
            taken[wanted] = true;
            position[role] = static_cast<int32_t>(wanted);
        }
    }
    // Needs a pass of its own, so that a role left over cannot take a position a later role asks
    // for. With wishes 1, 1, 0, role 2 still gets 0 and role 1 ends at 2.
    for (int32_t role = 0; role < kRoles; ++role) {
        if (position[role] < 0) {
            const auto free = static_cast<int32_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
            taken[free] = true;
            position[role] = free;
        }
    }
    return {static_cast<uint32_t>(position[0]), static_cast<uint32_t>(position[1]), static_cast<uint32_t>(position[2])};
}

// False when a role names position 3 or two roles share one; the top two bits are not looked at.
bool is_permutation(uint8_t display_order) {
    std::array<bool, kRoles> seen = {};
    for (int32_t role = 0; role < kRoles; ++role) {
        const uint32_t position = role_position(display_order, role);
        if (position >= kRoles || seen[position]) {
            return false;
        }
        seen[position] = true;
    }
    return true;
}

// Reads the id's 32-bit word in the class table, 0 when it lies beyond the table's end. Class 0
// ties a block to no golem class.
int32_t block_class(uint32_t id) {
    return static_cast<int32_t>(
        kesh::le::read_u32(std::span<const uint8_t>(g_field_logic_block_classes), 4 * size_t{id}).value_or(0));
}

// Cuts a larger saved count down, so the loops over the blocks never run past the most the list
// may hold.
int32_t block_count() { return std::min<int32_t>(saved().logic_block_count, kGolemMostLogicBlocks); }

// The block's logic type names the golem record that holds it, so 3 leaves it with no owner.
void take_off_grid(LogicBlock &block) {
    block.set_logic_type(kNoGolem);
    block.set_placed(false);
}

// An item is absent once its name is empty; its other fields stay behind.
void empty(FieldItemRecord &item) { item.name[0] = 0; }

}  // namespace

// ---- Golems.

void field_menu_classify_golem_slot() {
    const std::optional<int32_t> s = order_slot(FIELD_MENU_OP_CLASSIFY_GOLEM_SLOT);
    if (!s) {
        return;
    }
    const uint8_t r = saved().golem_order[*s];
    const auto j = static_cast<uint8_t>(joined());
    // State 4 is a golem that has not joined, 3 the joined one, 2 an empty entry while some golem
    // has joined, and 1 an empty entry with none joined.
    int16_t state = 4;
    // The empty entry is tested first, because with no golem joined both numbers are 3 and would
    // otherwise match as the joined golem.
    if (r == kNoGolem) {
        state = j >= kNoGolem ? 1 : 2;
    } else if (r == j) {
        state = 3;
    }
    vars().state = state;
}

void field_menu_create_golem() {
    const std::optional<int32_t> s = order_slot(FIELD_MENU_OP_CREATE_GOLEM);
    if (!s) {
        return;
    }
    // The golem keeps four of the chosen items; an index outside the inventory refuses the whole creation.
    const int32_t chosen = std::clamp<int32_t>(g_gosub_result_count, 0, kSourceItems);
    // All chosen indices are checked before the first change, so a refusal leaves the records and
    // the inventory as they were.
    for (int32_t i = 0; i < chosen; ++i) {
        if (g_gosub_result_values[i] < 0 || g_gosub_result_values[i] >= kItems) {
            field_menu_refuse(FIELD_MENU_OP_CREATE_GOLEM, g_gosub_result_values[i], i);
            return;
        }
    }
    SavedGameLayout &game = saved();
    uint8_t *order = game.golem_order;
    uint8_t *const order_end = order + kGolems;
    int32_t record = -1;
    // Takes the highest record that no order entry names: with entries 2, 3, 3 the new golem goes
    // into record 1. When all three are named, nothing is created.
    for (int32_t candidate = kGolems - 1; candidate >= 0; --candidate) {
        if (std::find(order, order_end, candidate) == order_end) {
            record = candidate;
            break;
        }
    }
    if (record < 0) {
        return;
    }
    // The chosen items are still in the inventory at this point; they are moved only after the
    // record has been built.
    field_golem_build_group_record(record);
    game.golems_created = static_cast<uint8_t>(std::min<int32_t>(game.golems_created + 1, kMostGolemsCreated));
    // A golem already in the chosen slot moves to the first empty entry, so that its record stays
    // reachable: entries 0, 3, 3 with slot 0 and new record 2 become 2, 0, 3.
    if (order[*s] < kGolems) {
        uint8_t *const open = std::find(order, order_end, kNoGolem);
        if (open != order_end) {
            *open = order[*s];
        }
    }
    order[*s] = static_cast<uint8_t>(record);
    game.golem_count.set_count(std::min(game.golem_count.count() + 1, kMostGolemCount));
    GolemRecord &golem = game.golem_records[record];
    for (int32_t i = 0; i < chosen; ++i) {
        FieldItemRecord &item = game.items[g_gosub_result_values[i]];
        // The item is copied before its inventory slot is emptied, as it refers to that slot.
        golem.source_items[i] = item;
        empty(item);
    }
    // Compacting waits until all items are taken, since moving the inventory's records would make
    // the remaining chosen indices point at other items.
    field_compact_inventory();
    // Clears what an earlier golem may have left in this record; a dismissal hands every present
    // source item back to the inventory.
    for (int32_t i = chosen; i < kSourceItems; ++i) {
        empty(golem.source_items[i]);
    }
    field_upload_golem_palettes();
}

void field_menu_load_golem_class() {
    if (const std::optional<int32_t> r = slot_golem(FIELD_MENU_OP_LOAD_GOLEM_CLASS)) {
        // The record number goes where the operation that sets the active golem picks it up.
        vars().slot_status[0] = static_cast<int16_t>(*r);
        vars().detail = static_cast<int16_t>(saved().golem_records[*r].logic_layout.logic_class());
    }
}

void field_menu_check_golem_creation() {
    SavedGameLayout &game = saved();
    // Read as unsigned, a negative byte is above 3 too, so every value outside 0..3 becomes "no
    // golem" and is stored that way.
    if (static_cast<uint8_t>(game.joined_golem) > kNoGolem) {
        game.joined_golem = kNoGolem;
    }
    // Result 2 means the third member is a golem in the making, 1 that a golem has already joined,
    // and 0 neither; the first takes precedence.
    int16_t result = 0;
    if (game.characters[2].info.type() == kGolemCompanionType) {
        result = 2;
    } else if (static_cast<uint8_t>(game.joined_golem) < kNoGolem) {
        result = 1;
    }
    vars().result = result;
}

// Frees the golem's logic blocks, returns its materials to the inventory, and only then gives up
// the record by clearing its name and its order entry.
void field_menu_dismiss_golem() {
    const std::optional<int32_t> r = slot_golem(FIELD_MENU_OP_DISMISS_GOLEM);
    if (!r) {
        return;
    }
    // The helper above has already checked the slot, so it can index the order directly.
    const int32_t s = vars().slot;
    SavedGameLayout &game = saved();
    for (int32_t i = 0; i < block_count(); ++i) {
        if (static_cast<int32_t>(game.logic_blocks[i].logic_type()) == *r) {
            take_off_grid(game.logic_blocks[i]);
        }
    }
    GolemRecord &golem = game.golem_records[*r];
    for (const FieldItemRecord &material : golem.source_items) {
        if (!material.present()) {
            continue;
        }
        FieldItemRecord *free = field_find_free_inventory_record();
        if (free == nullptr) {
            break;  // a full inventory is no error: the rest of the materials are lost with the golem
        }
        *free = material;
    }
    golem.name[0] = 0;
    game.golem_order[s] = kNoGolem;
    // Keeps a count that is already 0 from wrapping below it.
    if (game.golem_count.count() != 0) {
        game.golem_count.set_count(game.golem_count.count() - 1);
    }
}

void field_menu_publish_golem_name() {
    if (const std::optional<int32_t> r = slot_golem(FIELD_MENU_OP_PUBLISH_GOLEM_NAME)) {
        const GolemRecord &golem = saved().golem_records[*r];
        field_menu_publish(0, golem.name, sizeof golem.name);
    }
}

// Only an empty gosub result clears the variable; after a choice the earlier result stands.
void field_menu_clear_golem_result() {
    if (g_gosub_result_count == 0) {
        vars().result = 0;
    }
}

// Sets each order slot's status: 0..2 a golem that has not joined, 3 the joined golem, 4 to 6 an
// empty entry with its role added to 4. With order 1, 3, 0, joined golem 0 and display order 36,
// the statuses are 1, 5, 3.
void field_menu_refresh_golem_order() {
    SavedGameLayout &game = saved();
    FieldGolemMenuVars &v = vars();
    const int32_t j = joined();
    std::array<bool, kGolems> open = {};
    for (int32_t k = 0; k < kGolems; ++k) {
        const int32_t golem = game.golem_order[k];
        v.slot_status[k] = static_cast<int16_t>(golem != j ? golem : kNoGolem);
        open[k] = golem == j || golem == kNoGolem;
    }
    const std::array<uint32_t, kRoles> positions = normalised_roles(game.golem_display_order);
    // Writing the repaired order back lets a later swap pass its permutation check.
    game.golem_display_order = pack_roles(positions);
    // Looks up the role at a position; the positions are a permutation here, so 0..2 always finds
    // one.
    auto role_at = [&](uint32_t position) {
        return static_cast<int32_t>(std::find(positions.begin(), positions.end(), position) - positions.begin());
    };
    for (int32_t k = 0; k < kGolems; ++k) {
        if (open[k]) {
            v.slot_status[k] = static_cast<int16_t>(kFirstOpenStatus + role_at(static_cast<uint32_t>(k)));
        }
        // The joined golem's slot was counted as open above and got a role status, which this puts
        // back to 3. Without a joined golem the empty entries match too, and the test on j lets
        // them keep theirs.
        if (j <= 2 && game.golem_order[k] == j) {
            v.slot_status[k] = kNoGolem;
        }
    }
    // With no valid slot chosen the order position keeps its old value.
    if (v.slot >= 0 && v.slot < kGolems) {
        v.order_position = static_cast<int16_t>(role_at(static_cast<uint32_t>(v.slot)));
    }
    v.detail = static_cast<int16_t>(j);
}

void field_menu_publish_golem_items() {
    const std::optional<int32_t> r = slot_golem(FIELD_MENU_OP_PUBLISH_GOLEM_ITEMS);
    if (!r) {
        return;
    }
    int32_t published = 0;
    for (const FieldItemRecord &item : saved().golem_records[*r].source_items) {
        if (item.present()) {
            // Absent items leave no gap: with items in places 0 and 2 they are published as 0 and
            // 1, and the result is 2.
            field_menu_publish(published++, item.name, sizeof item.name);
        }
    }
    vars().result = static_cast<int16_t>(published);
}

void field_menu_commit_golem_group_edit() { field_golem_commit_group_edit(kFieldGolemReorderCommand); }

void field_menu_set_golem_palette() {
    const int32_t v = g_gosub_result_values[0];
    // The range must hold before the table is read, since the material minus 96 is the index: 100
    // reads entry 4, and 132 the last one allowed, 36.
    if (v < kFirstColourMaterial || v > kLastColourMaterial) {
        field_menu_refuse(FIELD_MENU_OP_SET_GOLEM_PALETTE, v, 0);
        return;
    }
    const std::optional<int32_t> r = slot_golem(FIELD_MENU_OP_SET_GOLEM_PALETTE);
    if (!r) {
        return;
    }
    // Set only once both the material and the golem are accepted, so a refusal leaves the old
    // value.
    field_menu_local<int16_t, 8>() = static_cast<int16_t>(v);
    const uint8_t palette = g_field_golem_palette_slots[v - kFirstColourMaterial];
    saved().golem_records[*r].palette = palette < kPaletteSlots ? palette : 0;
    field_upload_golem_palettes();
}

// Expects a golem number in the first slot status, as loading the golem class leaves it; the order
// refresh writes its own statuses to the same place.
void field_menu_set_active_golem() { saved().joined_golem = static_cast<int8_t>(vars().slot_status[0] & 0xFF); }

// Exchanges the roles at the chosen slot and at the joined golem's slot. Only the display order
// changes; the golem order stays.
void field_menu_swap_golem_order() {
    const std::optional<int32_t> s = order_slot(FIELD_MENU_OP_SWAP_GOLEM_ORDER);
    if (!s) {
        return;
    }
    SavedGameLayout &game = saved();
    FieldMenuSwapVars &swap = field_menu_view<FieldMenuSwapVars>();
    const int32_t j = joined();
    // Choosing the joined golem's own slot leaves nothing to exchange, and both answers are 3.
    if (game.golem_order[*s] == j) {
        swap.selected_position = kNoGolem;
        swap.active_slot = kNoGolem;
        return;
    }
    int32_t c = -1;
    for (int32_t k = 0; k < kGolems; ++k) {
        if (game.golem_order[k] == j) {
            c = k;
        }
    }
    // The swap moves the joined golem's position: it needs the golem in an order slot and the roles as the
    // refresh leaves them.
    if (c < 0 || !is_permutation(game.golem_display_order)) {
        field_menu_refuse(FIELD_MENU_OP_SWAP_GOLEM_ORDER, j, game.golem_display_order);
        return;
    }
    std::array<uint32_t, kRoles> positions = {};
    for (int32_t role = 0; role < kRoles; ++role) {
        positions[role] = role_position(game.golem_display_order, role);
    }
    auto role_at = [&](int32_t position) {
        return static_cast<int32_t>(std::find(positions.begin(), positions.end(), static_cast<uint32_t>(position)) -
                                    positions.begin());
    };
    // Both roles are looked up before either position is overwritten. With display order 36, slot
    // 0 and the joined golem in slot 2, roles 0 and 2 trade places, which gives positions 2, 1, 0
    // and display order 6.
    const int32_t a = role_at(*s);
    const int32_t b = role_at(c);
    positions[b] = static_cast<uint32_t>(*s);
    positions[a] = static_cast<uint32_t>(c);
    game.golem_display_order = pack_roles(positions);
    swap.selected_position = static_cast<int16_t>(a);
    swap.active_slot = static_cast<int16_t>(c);
}

// Gives the joined golem the class held in the order position variable and takes off its grid each
// block tied to another class. Having no golem joined is accepted quietly, whereas a negative
// number is refused.
void field_menu_set_golem_class() {
    SavedGameLayout &game = saved();
    const int32_t j = joined();
    if (j >= kGolems) {
        return;  // no golem joined
    }
    const std::optional<int32_t> golem = joined_golem(FIELD_MENU_OP_SET_GOLEM_CLASS);
    if (!golem) {
        return;
    }
    auto held = [&](const LogicBlock &block) {
        return block.placed() && static_cast<int32_t>(block.logic_type()) == *golem;
    };
    // Looks at every held block before anything is stored, so an id beyond the class table refuses
    // the change as a whole.
    for (int32_t i = 0; i < block_count(); ++i) {
        const LogicBlock &block = game.logic_blocks[i];
        if (held(block) && static_cast<int32_t>(block.id()) >= kLogicBlockIds) {
            field_menu_refuse(FIELD_MENU_OP_SET_GOLEM_CLASS, static_cast<int32_t>(block.id()), i);
            return;
        }
    }
    const int16_t c = vars().order_position;
    game.characters[2].info.actions.variant = static_cast<uint8_t>(c & 0xFF);
    game.golem_records[*golem].logic_layout.set_logic_class(static_cast<uint32_t>(c) & 15);
    for (int32_t i = 0; i < block_count(); ++i) {
        LogicBlock &block = game.logic_blocks[i];
        // Blocks of other golems and unplaced ones count as 0 and are left alone. For class 2,
        // held blocks of class 0 and 2 stay and one of class 1 comes off.
        const int32_t needed = held(block) ? block_class(block.id()) : 0;
        if (needed != 0 && needed != c) {
            take_off_grid(block);
        }
    }
    // Comes last, so that the grid is rebuilt without the blocks just taken off.
    field_golem_rebuild_current_grid();
}

void field_menu_clear_golem_failure_rate() {
    if (const std::optional<int32_t> j = joined_golem(FIELD_MENU_OP_CLEAR_GOLEM_FAILURE_RATE)) {
        // The rate is held both in the third member's first instrument and in the golem's record;
        // clearing just one would leave them in disagreement.
        saved().characters[2].instruments[0].derived.golem.failure_rate = 0;
        saved().golem_records[*j].failure_rate = 0;
    }
}

void field_menu_load_golem_saved_group() {
    field_menu_local<uint8_t, 18>() = static_cast<uint8_t>(saved().golem_count.last_left());
}

// ---- Logic blocks.

void field_menu_check_logic_blocks_full() {
    // Lets the script test for room beforehand, as adding to a full list does nothing and reports
    // nothing.
    vars().result = saved().logic_block_count >= kGolemMostLogicBlocks ? 1 : 0;
}

void field_menu_add_logic_block() {
    SavedGameLayout &game = saved();
    const uint16_t id = field_menu_local<uint16_t, 28>();
    // Has to be tested on the whole value: masked to six bits, 255 would become 63 and be refused
    // as a block id.
    if (id == kEmptyBlockList) {
        game.logic_block_count = 0;
        return;
    }
    // Only the low six bits name the block, so 70 means block 6; 58 to 63 fit the mask but have no
    // entry in the class table.
    const uint32_t block_id = id & 63u;
    if (block_id >= kLogicBlockIds) {
        field_menu_refuse(FIELD_MENU_OP_ADD_LOGIC_BLOCK, static_cast<int32_t>(block_id), 0);
        return;
    }
    if (game.logic_block_count >= kGolemMostLogicBlocks) {
        return;
    }
    // The count is also the index of the first unused record; it is raised only after the block is
    // filled in.
    LogicBlock &block = game.logic_blocks[game.logic_block_count];
    block.set_logic_type(kNoGolem);
    block.set_id(block_id);
    block.set_level(field_menu_local<uint16_t, 26>() & 15u);
    block.set_shape(field_menu_local<uint16_t, 24>() & 15u);
    block.set_placed(false);
    game.logic_block_count += 1;
}

// Reads L28 as a signed word, where adding a block takes the same local as unsigned.
void field_menu_select_distance_bucket() { field_select_distance_bucket(field_menu_local<int16_t, 28>()); }
