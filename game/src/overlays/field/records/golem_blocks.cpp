// The golems' logic blocks and grid. Blocks, grids and golems come from the save, and the block tables
// from the field image: a cell outside the 6 × 6 grid is skipped, a shape past the 11 of the tables covers
// nothing, and a block id past its class or icon table reads 0.
#include "game/src/overlays/field/records/golem_blocks.h"

#include "game/src/overlays/field/records/combination_rules.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kWeaponKinds = 0;
constexpr int32_t kArmorKinds = 11;
constexpr int32_t kInstrumentKinds = 23;
constexpr int32_t kKindBits = 32;
constexpr int32_t kShapes = GolemShapeTable::kShapes;
// Each full 17 points of strength are worth one level step, so the cap of 9 steps is reached at a
// strength of 153.
constexpr int32_t kStrengthPerLevel = 17;
constexpr int32_t kMostLevelSteps = 9;
// The logic type of a block that no golem holds. Placing replaces it with the golem's index.
constexpr uint32_t kNoGolem = 3;
constexpr uint8_t kNone = GolemGridCell::kNone;
constexpr int32_t kMarkedEdge = 79;
constexpr uint16_t kUnavailableClut = 15;
constexpr uint8_t kNoAbility = 255;
// What placing a block keeps of its word: id, level, shape and the reserved bits 29..31.
constexpr uint32_t kKeptByPlacing = LogicBlock::kIdMask | LogicBlock::kLevelMask | LogicBlock::kShapeMask | 0xE0000000;

// Goes through the global pointer at each call, so g_field_game_state must be set before anything
// here runs.
SavedGameLayout &saved() { return *g_field_game_state; }

// Caps the saved count at the list's capacity, so that a count from a damaged save can't lead the
// loops past the array.
int32_t block_count() { return std::min<int32_t>(saved().logic_block_count, kGolemMostLogicBlocks); }

// Tests against the capacity of 40, not the number of blocks in use: an index past the saved count
// still passes.
bool valid_block(int32_t index) { return index >= 0 && index < kGolemMostLogicBlocks; }

// The golem record of the workshop's current position, or -1.
int32_t current_golem() {
    const int32_t slot = field_golem_menu_vars().slot;
    if (slot < 0 || slot >= static_cast<int32_t>(SavedGameLayout::kGolems)) {
        return -1;
    }
    // The slot is a position in the workshop's order, not a golem id: with an order of 2, 0, 1,
    // slot 1 is golem 0. The entry comes from the save, so it is bounded again before it serves as
    // an index.
    const uint8_t golem = saved().golem_order[slot];
    return golem < SavedGameLayout::kGolems ? golem : -1;
}

// Only the lower bound is tested, so the argument must be -1 or an index already checked, as
// current_golem gives it.
const GolemRecord *golem_record(int32_t golem) { return golem >= 0 ? &saved().golem_records[golem] : nullptr; }

// Without a golem the side is 0, which leaves no cell for a block to fit on.
int32_t grid_side(const GolemRecord *golem) {
    return golem != nullptr ? std::min<int32_t>(golem->logic_layout.grid_bound(), kGolemGridSide) : 0;
}

// The entries are little-endian words. The class table's 232 bytes hold ids 0..57, and id 58 would
// start at byte 232, so it takes the fallback 0.
uint32_t table_word(const uint8_t *table, size_t bytes, uint32_t id) {
    return kesh::le::read_u32(std::span<const uint8_t>(table, bytes), 4 * size_t{id}).value_or(0);
}

uint32_t block_class(uint32_t id) {
    return table_word(g_golem_logic_block_class, sizeof g_golem_logic_block_class, id);
}

uint16_t block_icon(uint32_t id) {
    return static_cast<uint16_t>(table_word(g_golem_logic_block_icons, sizeof g_golem_logic_block_icons, id));
}

// Class 0 goes with any golem and even with none. Any other class needs a golem of exactly that
// class, so without a golem it is refused.
bool class_allows(uint32_t id, const GolemRecord *golem) {
    const uint32_t needed = block_class(id);
    return needed == 0 || (golem != nullptr && needed == golem->logic_layout.logic_class());
}

// A cell a shape's part covers: its grid coordinates, and whether they lie on the grid.
struct Cell {
    int32_t x;
    int32_t y;

    // Has to hold before index() is used: x = -1, y = 1 would give index 5, which is the last cell
    // of row 0.
    bool on_grid() const { return x >= 0 && x < kGolemGridSide && y >= 0 && y < kGolemGridSide; }
    int32_t index() const { return x + kGolemGridSide * y; }
};

// Calls `visit` with each cell the shape covers at (x, y) in rotation `rotation`.
template <typename Visit>
void for_each_covered(const GolemShapeTable &table, uint32_t shape, uint32_t rotation, int32_t x, int32_t y,
                      Visit visit) {
    // An unknown shape makes no call of `visit` at all, so a caller that starts from "fits" or
    // "free" keeps that answer.
    if (shape >= static_cast<uint32_t>(kShapes)) {
        return;
    }
    const GolemShape &s = table.shapes[shape];
    // The mask keeps any rotation within the four stored ones; 5 reads the same parts as 1.
    const GolemShapeRotation &r = s.rotations[rotation & 3];
    // The count comes from the table and is capped at the four parts a rotation holds.
    const int32_t count = std::min<int32_t>(s.count, GolemShape::kMostCells);
    for (int32_t p = 0; p < count; ++p) {
        // Cells off the grid are handed over too, so each visitor has to test the bounds before it
        // touches the grid.
        visit(Cell{x + r.parts[p].x, y + r.parts[p].y});
    }
}

template <typename Visit>
void for_each_block_cell(const GolemShapeTable &table, const LogicBlock &block, Visit visit) {
    for_each_covered(table, block.shape(), block.rotation(), block.grid_x(), block.grid_y(), visit);
}

// Only writes owners and clears none: a block drawn later takes over shared cells, and cells from
// an earlier position of the same block stay until the caller clears them.
void set_owners(const GolemShapeTable &table, const LogicBlock &block, int32_t index) {
    for_each_block_cell(table, block, [index](Cell c) {
        if (c.on_grid()) {
            saved().golem_grid[c.index()].owner = static_cast<uint8_t>(index);
        }
    });
}

// Calls `mark` with each cell of rows 0..4 whose block and the block of the cell below differ.
template <typename Mark>
void for_each_edge(Mark mark) {
    // Stops at cell 29, because the last row has no row below. Cell i + 6 lies directly under cell
    // i.
    for (int32_t i = 0; i + kGolemGridSide < kGolemGridCells; ++i) {
        const uint8_t above = saved().golem_grid[i].owner;
        const uint8_t below = saved().golem_grid[i + kGolemGridSide].owner;
        // Both cells must be owned, and block indices are compared, not block ids: two blocks with
        // the same id still have an edge between them.
        if (above != kNone && below != kNone && above != below) {
            mark(i);
        }
    }
}

// What an item adds to a block's strength.
int32_t item_strength(const FieldItemRecord &item) {
    // Each category keeps its figures in its own view of `derived`, so the category must be looked
    // at before any of them is read.
    switch (item.info.category()) {
    case FIELD_ITEM_CATEGORY_WEAPON:
        return item.derived.weapon.power;
    case FIELD_ITEM_CATEGORY_ARMOR: {
        int32_t sum = 0;
        for (const uint16_t v : item.derived.values) {
            sum += v;
        }
        return sum;
    }
    case FIELD_ITEM_CATEGORY_INSTRUMENT:
        return item.derived.instrument.power;
    default:
        return 0;
    }
}

// Checks the index alone; an empty inventory slot still gives its record.
const FieldItemRecord *inventory_item(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(SavedGameLayout::kItems) ? &saved().items[index] : nullptr;
}

// A missing item's kind of -1 matches no set. The range test comes first because shifting a 32-bit
// mask by 32 or more is undefined.
bool has_kind(uint32_t mask, int32_t kind) { return kind >= 0 && kind < kKindBits && (mask >> kind & 1); }

}  // namespace

// A view and not a copy: what is written here is seen by the scripts at once, and the other way
// round.
FieldGolemMenuVars &field_golem_menu_vars() {
    return *reinterpret_cast<FieldGolemMenuVars *>(g_field_runtime_context.script_words);
}

int32_t golem_item_kind(int32_t record_index) {
    const FieldItemRecord *item = inventory_item(record_index);
    if (item == nullptr) {
        return -1;
    }
    // Puts the types of the categories on one scale, whose value is the bit number in a term's
    // sets: armor of type 3 is kind 14 and is looked up as bit 14.
    const auto type = static_cast<int32_t>(item->info.item_type());
    switch (item->info.category()) {
    case FIELD_ITEM_CATEGORY_ARMOR:
        return type + kArmorKinds;
    case FIELD_ITEM_CATEGORY_INSTRUMENT:
        return type + kInstrumentKinds;
    default:
        return type + kWeaponKinds;
    }
}

bool golem_combination_rule_matches(int32_t rule, const int32_t *record_indices) {
    // `record_indices` must hold two entries. Both orders are tried within each term, since the
    // sets are not symmetric, and one matching term is enough.
    const int32_t a = golem_item_kind(record_indices[0]);
    const int32_t b = golem_item_kind(record_indices[1]);
    for (const GolemCombinationTerm &term : golem_combination_terms()) {
        if (term.rule == rule && ((has_kind(term.first, a) && has_kind(term.second, b)) ||
                                  (has_kind(term.first, b) && has_kind(term.second, a)))) {
            return true;
        }
    }
    return false;
}

int32_t golem_find_logic_block_recipe(const int32_t *record_indices, int32_t *level, int32_t *shape) {
    int32_t position = -1;
    // The order of the table decides when several rules match: the loop ends at the first hit.
    // Empty table entries are passed over.
    for (int32_t p = 0; p < kGolemRecipeRules && position < 0; ++p) {
        const GolemRecipeRule rule = g_golem_logic_block_recipe_table[p];
        if (rule != nullptr && rule(record_indices) != 0) {
            position = p;
        }
    }
    if (position < 0) {
        return 0;
    }
    // Materials 7 and 9 sum to 16, which modulo 11 gives shape 5. A strength of 100 gives 5 steps,
    // so a level scale of 3 makes level 15; a strength of 200 would give 11 steps and is held at
    // 9.
    int32_t materials = 0;
    int32_t strength = 0;
    for (int32_t i = 0; i < 2; ++i) {
        if (const FieldItemRecord *item = inventory_item(record_indices[i])) {
            materials += static_cast<int32_t>(item->info.material());
            strength += item_strength(*item);
        }
    }
    *shape = materials % kShapes;
    *level = g_golem_logic_block_level_scale[position] * std::min(strength / kStrengthPerLevel, kMostLevelSteps);
    return position;
}

int32_t golem_logic_block_append(int32_t id, int32_t level, int32_t shape) {
    SavedGameLayout &game = saved();
    if (game.logic_block_count >= kGolemMostLogicBlocks) {
        return -1;
    }
    // A new block's word is written whole, as the golem editor makes one: bits 17..31 are 0.
    LogicBlock block{0};
    // With this type and the placed flag at 0, the grid rebuilds pass over the block and every
    // golem of a matching class can take it.
    block.set_logic_type(kNoGolem);
    block.set_id(static_cast<uint32_t>(id));
    block.set_level(static_cast<uint32_t>(level));
    block.set_shape(static_cast<uint32_t>(shape));
    game.logic_blocks[game.logic_block_count] = block;
    game.logic_block_count += 1;
    // The new count is one more than the new block's index.
    return game.logic_block_count;
}

int32_t golem_logic_block_fits_grid(int32_t index, int32_t rotation, int32_t x, int32_t y) {
    if (!valid_block(index)) {
        return 0;
    }
    // Measures against the golem's own side, which can be smaller than the 6 of the grid: on a
    // side of 5 a part at x = 5 is refused. Overlap is golem_can_place_logic_block's question.
    const int32_t side = grid_side(golem_record(current_golem()));
    bool fits = true;
    for_each_covered(g_golem_shape_table, saved().logic_blocks[index].shape(), static_cast<uint32_t>(rotation), x, y,
                     [&](Cell c) { fits = fits && c.x >= 0 && c.x < side && c.y >= 0 && c.y < side; });
    return fits ? 1 : 0;
}

int32_t golem_can_place_logic_block(int32_t index, int32_t rotation, int32_t x, int32_t y) {
    if (!valid_block(index)) {
        return 0;
    }
    const LogicBlock block = saved().logic_blocks[index];
    bool free = true;
    for_each_covered(g_golem_shape_table, block.shape(), static_cast<uint32_t>(rotation), x, y, [&](Cell c) {
        // Cells off the grid are ignored here, so the fit has to be asked separately. The block's
        // own cells count as taken as well, so a placed block must be removed before a new
        // position is tried.
        free = free && (!c.on_grid() || saved().golem_grid[c.index()].owner == kNone);
    });
    return free && class_allows(block.id(), golem_record(current_golem())) ? 1 : 0;
}

void golem_place_logic_block(int32_t index, int32_t rotation, int32_t x, int32_t y) {
    const int32_t golem = current_golem();
    if (!valid_block(index) || golem < 0) {
        return;
    }
    LogicBlock &block = saved().logic_blocks[index];
    // Drops the former golem, rotation, position and placed flag in one step. Neither fit nor
    // overlap is tested here, so the caller asks for both beforehand.
    block.word &= kKeptByPlacing;
    block.set_logic_type(static_cast<uint32_t>(golem));
    block.set_rotation(static_cast<uint32_t>(rotation));
    block.set_grid_x(x);
    block.set_grid_y(y);
    block.set_placed(true);
    // Must follow the setters, because the covered cells are worked out from the block's stored
    // rotation and position.
    set_owners(g_golem_shape_table, block, index);
}

void golem_remove_logic_block(int32_t index) {
    if (!valid_block(index)) {
        return;
    }
    // Only the placed flag goes. The block keeps its golem, so the status list still shows it as
    // unavailable to the others.
    saved().logic_blocks[index].set_placed(false);
    // Goes by the stored owners rather than the shape, so every cell of the block is released
    // wherever it lies.
    for (GolemGridCell &cell : saved().golem_grid) {
        if (cell.owner == index) {
            cell.owner = kNone;
        }
    }
}

int32_t golem_rebuild_grid_owners() {
    // Cleared before the golem is looked up, so without a current golem the grid is left empty.
    for (GolemGridCell &cell : saved().golem_grid) {
        cell.owner = kNone;
    }
    const int32_t golem = current_golem();
    if (golem < 0) {
        return 0;
    }
    for (int32_t i = 0; i < block_count(); ++i) {
        const LogicBlock block = saved().logic_blocks[i];
        // Blocks of all golems share one list, so both the flag and the golem have to match.
        if (block.placed() && block.logic_type() == static_cast<uint32_t>(golem)) {
            set_owners(g_golem_shape_table, block, i);
        }
    }
    return static_cast<int32_t>(saved().golem_records[golem].logic_layout.grid_bound());
}

int32_t golem_fill_logic_block_status(GolemLogicBlockStatus *results) {
    const int32_t golem = current_golem();
    const GolemRecord *record = golem_record(golem);
    // `results` needs room for one entry per block, up to 40. Without a current golem, only unheld
    // blocks of class 0 come out as available.
    for (int32_t i = 0; i < block_count(); ++i) {
        const LogicBlock block = saved().logic_blocks[i];
        const bool held_elsewhere = block.logic_type() != kNoGolem && static_cast<int32_t>(block.logic_type()) != golem;
        if (held_elsewhere || !class_allows(block.id(), record)) {
            results[i] = {1, kUnavailableClut};
        } else {
            results[i] = {0, block_icon(block.id())};
        }
    }
    return saved().logic_block_count;
}

void golem_build_grid_markers(int32_t *markers) {
    // Reads the owners as they stand, so the grid must be rebuilt first. An edge under cell 8 sets
    // marker 38.
    std::fill(markers, markers + kGolemGridMarkers, 0);
    // The second half of the markers, from 30, holds the edges of the cells 0..29.
    for_each_edge([markers](int32_t i) { markers[kGolemGridMarkers / 2 + i] = kMarkedEdge; });
}

void field_golem_rebuild_current_grid() {
    SavedGameLayout &game = saved();
    for (GolemGridCell &cell : game.golem_grid) {
        cell.block_id = 0;
        cell.detail = 0;
    }
    // Works on the golem in the companion slot, not on the workshop's position that current_golem
    // follows.
    const int32_t golem = game.joined_golem;
    if (golem < 0 || golem >= static_cast<int32_t>(SavedGameLayout::kGolems)) {
        return;
    }
    for (int32_t i = 0; i < block_count(); ++i) {
        const LogicBlock block = game.logic_blocks[i];
        if (!block.placed() || block.logic_type() != static_cast<uint32_t>(golem)) {
            continue;
        }
        for_each_block_cell(g_field_golem_stamp_shapes, block, [&](Cell c) {
            if (c.on_grid()) {
                GolemGridCell &cell = game.golem_grid[c.index()];
                cell.owner = static_cast<uint8_t>(i);
                cell.block_id = static_cast<uint8_t>(block.id());
                cell.detail = static_cast<uint8_t>(block.level());
            }
        });
    }
    // Edges come after the stamping, because they compare the owners it has just written.
    for (GolemGridCell &cell : game.golem_grid) {
        cell.edge = kNone;
    }
    // An edge is stored as the index of the cell below: cell 8 gets 14.
    for_each_edge([&game](int32_t i) { game.golem_grid[i].edge = static_cast<uint8_t>(i + kGolemGridSide); });
}

int32_t field_find_combined_ability(int32_t first, int32_t second) {
    // The pair matches in either order and the first matching rule wins. The proficiencies in the
    // rules are not compared here.
    for (const FieldAbilityUnlockRule &rule : g_field_ability_unlock_rules) {
        const int32_t a = rule.prerequisites[0].ability;
        const int32_t b = rule.prerequisites[1].ability;
        if ((a == first && b == second) || (a == second && b == first)) {
            return rule.result;
        }
    }
    return kNoAbility;
}
