// The land grid: the layout of the world's terrain, where a land may go, the spirit levels a placement
// gives its cell and its neighbours, their pictures and label codes, the ring of artifacts still to place
// and the daily growth of travel. Every index the saved game or the layout holds is checked against the
// table it reads before it is used.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/overlay_hooks.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

constexpr int32_t kBaseLevel = 3;  // a level that neither raises nor lowers its neighbours
// Levels run from 0 to 6, and the same bound guards both indexes of the spirit picture table.
constexpr int32_t kMaxLevel = 6;
constexpr int32_t kVehicleLand = 24;
constexpr int32_t kReplacementLand = 33;
constexpr int32_t kTerrainDrawnLand = 27;  // counts once more when it stands on terrain bit 2
constexpr uint32_t kFirstLandEvent = 1u << 1;
constexpr uint32_t kPersistentLandEvents = 0x00C0000C;  // 2, 3, 22, 23
constexpr int32_t kLandCountTiers = 9;

// Lands that may stand on closed terrain.
constexpr int32_t kClosedTerrainLands[] = {24, 25, 31};

// The neighbours in the order the placement rule tries them (up, down, left, right) and the order the
// influence changes them (left, right, up, down).
struct Step {
    int32_t dx, dy;
};
constexpr Step kRuleOrder[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
constexpr Step kInfluenceOrder[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// The growth each day adds to one spirit value of every slot group.
constexpr int32_t kDayGrowthSpirit[] = {4, 3, 5, 6, 2, 7};

SavedGameLayout &save() { return kesh_saved_game_record(); }
// No range check here: callers pass a constant, a loop index, or a land that valid_land or the
// lookup has already vouched for.
FieldLandRecord &land_record(int32_t land) { return save().lands[land]; }

bool inside(int32_t x, int32_t y) { return x >= 0 && x < kWmapGridSize && y >= 0 && y < kWmapGridSize; }
bool valid_land(int32_t land) { return land >= 0 && land < kWmapLands; }
int32_t clamp_level(int32_t v) { return std::clamp(v, 0, kMaxLevel); }

// Read straight from the load buffer, so its answers mean something only once a layout has been
// read into it.
const WmapLayout &layout() { return *reinterpret_cast<const WmapLayout *>(g_wmap_layout_buffer); }
// Cells are stored row by row. The index is not checked, so x and y must have passed inside()
// first.
const WmapTerrainCell &terrain(int32_t x, int32_t y) { return layout().cells[x + kWmapGridSize * y]; }

// A cell off the grid reads as empty, which lets the neighbour loops step over the edge without a
// test of their own.
uint8_t lookup(int32_t x, int32_t y) { return inside(x, y) ? g_wmap_land_lookup[x + kWmapGridSize * y] : kWmapNoLand; }

uint32_t placed_count() { return save().control.placed_land_count(); }

// The record's cell, when it lies on the grid.
bool record_cell(const FieldLandRecord &r, int32_t *x, int32_t *y) {
    *x = static_cast<int32_t>(r.cell.x());
    *y = static_cast<int32_t>(r.cell.z());
    // Both coordinates are written even when the answer is false; wmap_rebuild_land_lookup prints
    // them in that case.
    return inside(*x, *y);
}

// True when at least one bit of the mask is set, not when all of them are.
bool event_set(uint32_t mask) { return (save().flag_bits[0] & mask) != 0; }

// Land 33 takes land 24's place once land 24 is cleared.
void replace_vehicle_land() {
    FieldLandRecord &old_land = land_record(kVehicleLand);
    FieldLandRecord &new_land = land_record(kReplacementLand);
    // Setting land 33's cleared bit below makes this test fail from then on, so the exchange
    // happens once.
    if (!old_land.flags.cleared() || new_land.flags.cleared()) {
        return;
    }
    new_land.flags.byte |= FieldLandFlags::kArtifactObtainedBit | FieldLandFlags::kPlacedBit | FieldLandFlags::kClearedBit;
    // Cell and both orders move over unchanged, and the placed land count is left alone because
    // one placed land gives way to another.
    new_land.cell = old_land.cell;
    new_land.placement_order = old_land.placement_order;
    new_land.artifact_order = old_land.artifact_order;
    // At level 3 the new land adds nothing to the saved influence a later neighbour sums up, since
    // that sum takes level - 3.
    std::fill(std::begin(new_land.levels), std::end(new_land.levels), kBaseLevel);
    // The cleared bit stays set on land 24, so queries about it still answer that it was cleared.
    old_land.flags.byte &= static_cast<uint8_t>(~(FieldLandFlags::kArtifactObtainedBit | FieldLandFlags::kPlacedBit));
    old_land.cell.byte = FieldLandCell::kNotPlaced;
    old_land.placement_order = 0;
    old_land.artifact_order = 0;
    std::fill(std::begin(old_land.levels), std::end(old_land.levels), 0);
}

// Every land's saved levels, then the placed land's own base spirits, then what the placement does.
void propose(int32_t land, int32_t x, int32_t y, bool influence) {
    // The whole shared table is rewritten from the saved records on each call, so no earlier
    // proposal leaks into this one. The records themselves are not touched.
    for (int32_t i = 0; i < kWmapLands; ++i) {
        for (int32_t k = 0; k < kWmapSpirits; ++k) {
            g_wmap_proposed_spirits[i][k] = land_record(i).levels[k];
        }
    }
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        g_wmap_proposed_spirits[land][k] = g_wmap_land_attributes[land].spirits[k];
    }
    // Without influence the table differs from the saved levels in the land's own row alone.
    if (influence) {
        wmap_apply_land_influence(land, x, y, g_wmap_proposed_spirits);
    }
}

void append(int32_t *output, int32_t *count, int32_t code) { output[(*count)++] = code; }

// A sign code and a value code for a level that changed, two blanks for one that did not.
void append_change(int32_t *output, int32_t *count, int32_t from, int32_t to, int32_t below, int32_t value_base) {
    // Both branches write exactly two codes, so a reader can find a spirit's pair by its position.
    if (to == from) {
        append(output, count, 0);
        append(output, count, 0);
        return;
    }
    // With below 17 and value_base 13, a level going from 3 to 5 gives 18 and 15, and one going
    // from 5 to 3 gives 17 and 11.
    append(output, count, to < from ? below : below + 1);
    append(output, count, value_base + (to - from));
}

uint8_t saturate_counter(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

// --- The layout and the grid.

int32_t wmap_load_land_layout() {
    g_wmap_event_cursor = -1;
    // The queue is drained before the read and again after it, so earlier requests are out of the
    // way and the buffer is not interpreted while a read is pending.
    cdrom_wait_queue_empty();
    const int32_t resource =
        static_cast<int32_t>(static_cast<uint32_t>(WMAP_LAYOUT_RESOURCE) + static_cast<uint32_t>(save().world_map_cell));
    const int32_t bytes = cdrom_queue_read_room(resource, g_wmap_layout_buffer, sizeof g_wmap_layout_buffer);
    cdrom_wait_queue_empty();
    return wmap_take_land_layout(bytes);
}

// A layout shorter than the structure is reported and goes to fail_checkpoint before any global is
// pointed at it. Otherwise the globals are set, the records brought up to date and the lookup and
// artifact list derived from them.
int32_t wmap_take_land_layout(int32_t bytes_read) {
    if (bytes_read < static_cast<int32_t>(sizeof(WmapLayout))) {
        kesh_native_diag("WMAP the layout file holds %d of its %zu bytes.\n", bytes_read, sizeof(WmapLayout));
        fail_checkpoint("resource read");
    }
    // This points into the load buffer, not at a copy, so reading another layout changes what it
    // shows.
    g_wmap_layout = reinterpret_cast<WmapLayout *>(g_wmap_layout_buffer);
    g_wmap_land_scenes = g_wmap_layout->scenes;
    g_wmap_land_music_ids = g_wmap_layout->music_ids;
    // The first land event is raised when exactly one land stands and the game has not been
    // cleared.
    if (!save().options.game_cleared() && placed_count() == 1) {
        save().flag_bits[0] |= kFirstLandEvent;
    }
    // The exchange of lands 24 and 33 has to come first: the lookup and the artifact list are both
    // built from the placed flags, cells and orders it changes.
    replace_vehicle_land();
    wmap_rebuild_land_lookup();
    wmap_build_artifact_list(0);
    return save().world_map_cell;
}

void wmap_rebuild_land_lookup() {
    std::fill(std::begin(g_wmap_land_lookup), std::end(g_wmap_land_lookup), kWmapNoLand);
    // Land 24 keeps its own cell even when land 33 already stands in for it: a placed land stays where its
    // record says, and land 33, later in the order, shows on a cell the two share.
    for (int32_t i = 0; i < kWmapLands; ++i) {
        const FieldLandRecord &r = land_record(i);
        if (!r.flags.placed()) {
            continue;
        }
        int32_t x, y;
        if (!record_cell(r, &x, &y)) {
            kesh_native_diag("WMAP land %d is placed at cell (%d, %d), off the grid; it is left out.\n", i, x, y);
            continue;
        }
        g_wmap_land_lookup[x + kWmapGridSize * y] = static_cast<uint8_t>(i);
    }
}

int32_t wmap_get_land_at_cell(int32_t column, int32_t row) { return lookup(column, row); }

// Answers 1 when the land may stand on the empty cell. Terrain is tested first; then the very
// first land is free to go, and later ones also need a cleared land directly above, below, left or
// right.
int32_t wmap_can_place_land(int32_t x, int32_t y, int32_t land) {
    if (!inside(x, y) || lookup(x, y) != kWmapNoLand || !valid_land(land)) {
        return 0;
    }
    const uint16_t flags = terrain(x, y).flags;
    const uint32_t attributes = g_wmap_land_attributes[land].attributes;
    // A land that needs terrain bit 400 is tested for that bit alone; the closed terrain rule is
    // applied just to the others.
    if (attributes & WmapLandAttributes::kNeedsTerrain400) {
        if (!(flags & WmapTerrainCell::kNeeds400Bit)) {
            return 0;
        }
    } else if ((flags & WmapTerrainCell::kClosedBit) &&
               std::find(std::begin(kClosedTerrainLands), std::end(kClosedTerrainLands), land) ==
                   std::end(kClosedTerrainLands)) {
        return 0;
    }
    // With nothing placed there can be no cleared neighbour, so the first land skips that rule and
    // the terrain 100 rule as well.
    if (placed_count() == 0) {
        return 1;
    }
    if ((attributes & WmapLandAttributes::kNeedsTerrain100) && !(flags & WmapTerrainCell::kNeeds100Bit)) {
        return 0;
    }
    for (const Step s : kRuleOrder) {
        const uint8_t neighbour = lookup(x + s.dx, y + s.dy);
        if (neighbour != kWmapNoLand && land_record(neighbour).flags.cleared()) {
            return 1;
        }
    }
    return 0;
}

// Makes a placement permanent in the saved game. The placement rule is not enforced here: a cell
// that breaks it still gets the land, which then keeps its base spirits and changes no neighbour.
void wmap_place_land(int32_t x, int32_t y, int32_t index) {
    if (!inside(x, y) || !valid_land(index)) {
        return;
    }
    FieldLandRecord &r = land_record(index);
    // Column in the low four bits, row in the high four: cell (3, 5) is stored as 0x53.
    r.cell.byte = static_cast<uint8_t>(x | y << 4);
    r.flags.set_placed(true);
    // The count is kept to one byte, and the new count doubles as this land's placement order, the
    // first land getting 1.
    const uint32_t count = (placed_count() + 1) & 0xFF;
    save().control.set_placed_land_count(count);
    r.placement_order = static_cast<uint8_t>(count);
    if (count == 1) {
        g_current_land = static_cast<uint16_t>(index);
    }
    // The count has already grown, so the first land finds no cleared neighbour and keeps its base spirits.
    propose(index, x, y, true);
    for (int32_t i = 0; i < kWmapLands; ++i) {
        for (int32_t k = 0; k < kWmapSpirits; ++k) {
            land_record(i).levels[k] = static_cast<uint8_t>(g_wmap_proposed_spirits[i][k]);
        }
    }
    // The lookup must be rebuilt after propose, not before. The influence asks wmap_can_place_land
    // about this cell, which has to read as empty still; otherwise it would be refused and no
    // level would change.
    wmap_rebuild_land_lookup();
}

// --- Spirit levels.

void wmap_apply_land_influence(int32_t land, int32_t x, int32_t y, WmapSpiritTable spirits) {
    // Where the land may not stand, the table is left as the caller filled it.
    if (!inside(x, y) || !wmap_can_place_land(x, y, land)) {
        return;
    }
    // First direction: the new land's base spirits push each neighbour's row in the table up or
    // down.
    for (const Step s : kInfluenceOrder) {
        const uint8_t neighbour = lookup(x + s.dx, y + s.dy);
        if (neighbour != kWmapNoLand) {
            wmap_adjust_neighbor_spirits(land, neighbour, spirits);
        }
    }
    // Second direction: the land's own row takes its cell's terrain in full, then half of what the
    // four neighbouring cells give together.
    int32_t *row = spirits[land];
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        row[k] += terrain(x, y).spirits[k];
    }
    int32_t sums[8] = {};
    for (const Step s : kInfluenceOrder) {
        if (!inside(x + s.dx, y + s.dy)) {
            continue;
        }
        for (int32_t k = 0; k < kWmapSpirits; ++k) {
            sums[k] += terrain(x + s.dx, y + s.dy).spirits[k];
        }
        // The neighbours' levels come from their saved records, not from the table just adjusted,
        // so the land's push on them does not come back to itself.
        wmap_add_saved_land_influence(lookup(x + s.dx, y + s.dy), land, sums);
    }
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        const int16_t sum = static_cast<int16_t>(sums[k]);
        // Clamping waits until everything is added. From 5 with terrain 2 and a sum of -4 the
        // result is 5 + 2 - 2 = 5, while clamping after the terrain would give 4. A sum of -3
        // counts as -1.
        row[k] = clamp_level(row[k] + sum / 2);  // halved toward zero
    }
}

// table_row is the land that exerts the influence and output_row the one that receives it. A base
// spirit of 5 raises a level of 3 to 5, one of 1 lowers it to 1, and 3 changes nothing.
void wmap_adjust_neighbor_spirits(int32_t table_row, int32_t output_row, WmapSpiritTable output) {
    if (!valid_land(table_row) || !valid_land(output_row)) {
        return;
    }
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        output[output_row][k] =
            clamp_level(output[output_row][k] + g_wmap_land_attributes[table_row].spirits[k] - kBaseLevel);
    }
}

void wmap_add_artifact_influence(int32_t table_row, int32_t output_row, WmapSpiritTable output) {
    wmap_adjust_neighbor_spirits(table_row, output_row, output);
}

// Adds to a running sum without clamping, so several neighbours can cancel out: levels 5 and 1 add
// 2 and -2.
void wmap_add_saved_land_influence(int32_t record_index, int32_t other_index, int32_t values[8]) {
    if (record_index == kWmapNoLand || other_index == kWmapNoLand || !valid_land(record_index)) {
        return;
    }
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        values[k] += land_record(record_index).levels[k] - kBaseLevel;
    }
}

// --- Pictures and label codes.

int32_t wmap_get_spirit_sprite(int32_t row, int32_t column) {
    // Row is the level before and column the level after; equal values ask for the picture of an
    // unchanged level. Anything outside 0 to 6 gives picture 0.
    if (row < 0 || row > kMaxLevel || column < 0 || column > kMaxLevel) {
        return 0;
    }
    return g_wmap_spirit_sprites[row][column];
}

// Pictures for cell (x, y) as they would be if the land went to the proposed cell. An invalid land
// or a cell off the grid leaves output untouched. The shared proposal table is overwritten on the
// way.
void wmap_get_proposed_spirit_sprites(int32_t x, int32_t y, int32_t land, int32_t proposed_x, int32_t proposed_y,
                                      int32_t output[8]) {
    if (!valid_land(land) || !inside(x, y)) {
        return;
    }
    if (!inside(proposed_x, proposed_y)) {
        std::fill(output, output + kWmapSpirits, g_wmap_spirit_sprites[0][0]);
        return;
    }
    // If the proposed cell is already taken the influence does nothing, so the other lands show
    // their saved levels unchanged.
    propose(land, proposed_x, proposed_y, true);
    const uint8_t here = lookup(x, y);
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        if (here != kWmapNoLand) {
            const int32_t to = g_wmap_proposed_spirits[here][k];
            output[k] = to < 0 ? 0 : wmap_get_spirit_sprite(land_record(here).levels[k], to);
        } else if (x == proposed_x && y == proposed_y) {
            const int32_t to = g_wmap_proposed_spirits[land][k];
            // The proposed cell itself shows the step from the land's base spirits to what the
            // surroundings would make of them.
            output[k] = to < 0 ? 0 : wmap_get_spirit_sprite(g_wmap_land_attributes[land].spirits[k], to);
        } else {
            const int32_t value = terrain(x, y).spirits[k];
            output[k] = wmap_get_spirit_sprite(value, value);
        }
    }
}

void wmap_get_cell_spirit_sprites(int32_t column, int32_t row, int32_t output[8]) {
    if (!inside(column, row)) {
        // The caller's array keeps its old contents for a cell off the grid.
        return;
    }
    const uint8_t here = lookup(column, row);
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        // An empty cell shows its terrain three levels up.
        const int32_t level = here != kWmapNoLand ? land_record(here).levels[k] : terrain(column, row).spirits[k] + kBaseLevel;
        output[k] = wmap_get_spirit_sprite(level, level);
    }
}

void wmap_get_artifact_spirit_sprites(int32_t table_index, int32_t output[8]) {
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        // An invalid index is shown as a land with every spirit at the base level.
        const int32_t level = valid_land(table_index) ? g_wmap_land_attributes[table_index].spirits[k] : kBaseLevel;
        output[k] = wmap_get_spirit_sprite(level, level);
    }
}

// Appends one block of three codes per spirit: first all the levels as 10 + level, then a sign and
// value pair for each. A nonzero mode blanks the pairs but keeps the block's length. An empty cell
// adds neither codes nor its mask.
void wmap_append_land_spirit_labels(int32_t mode, int32_t x, int32_t y, int32_t mask, int32_t *count,
                                    int32_t *flags, int32_t *output, const WmapSpiritTable comparison) {
    const uint8_t here = lookup(x, y);
    if (here == kWmapNoLand) {
        return;
    }
    *flags |= mask;
    const FieldLandRecord &r = land_record(here);
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        append(output, count, 10 + r.levels[k]);
    }
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        if (mode != 0) {
            append(output, count, 0);
            append(output, count, 0);
        } else {
            append_change(output, count, r.levels[k], comparison[here][k], 17, 13);
        }
    }
}

// Label codes for a three by three window of cells, then for the land being placed. Bits 0 to 8 of
// groups tell which window cells wrote a block and bit 9 stands for the land. The output needs
// room for up to 29 codes per spirit: nine blocks of three and a final two.
int32_t wmap_build_placement_labels(int32_t selected_cell, int32_t x, int32_t y, int32_t *groups, int32_t *output,
                                    int32_t land) {
    *groups = 0;
    int32_t count = 0;
    if (!valid_land(land)) {
        return count;
    }
    // On an occupied cell the land is shown with its base spirits and no influence.
    propose(land, x, y, lookup(x, y) == kWmapNoLand);
    // selected_cell is the place of (x, y) inside the window, counted row by row. For place 5 and
    // cell (4, 7) the window starts at column 4 - 2 = 2 and row 7 - 1 = 6.
    const int32_t left = x - selected_cell % 3;
    const int32_t top = y - selected_cell / 3;
    for (int32_t i = 0; i < 9; ++i) {
        const int32_t cx = left + i % 3;
        const int32_t cy = top + i / 3;
        if (lookup(cx, cy) != kWmapNoLand) {
            wmap_append_land_spirit_labels(0, cx, cy, 1 << i, &count, groups, output, g_wmap_proposed_spirits);
            continue;
        }
        // A window cell off the grid has no terrain and stays blank.
        if (!inside(cx, cy)) {
            continue;
        }
        const uint8_t *spirits = terrain(cx, cy).spirits;
        // Terrain without any spirit writes no block, and its bit stays clear so the reader does
        // not expect one.
        if (std::all_of(spirits, spirits + kWmapSpirits, [](uint8_t v) { return v == 0; })) {
            continue;
        }
        *groups |= 1 << i;
        for (int32_t k = 0; k < kWmapSpirits; ++k) {
            // Code 13 + value is also the code of level value + 3, so bare terrain of 0 reads like
            // a land at the base level.
            append(output, &count, 13 + spirits[k]);
        }
        // Blank pairs bring a terrain block to the same length as a land's.
        for (int32_t k = 0; k < 2 * kWmapSpirits; ++k) {
            append(output, &count, 0);
        }
    }
    *groups |= 1 << 9;
    // The land's own changes use a separate set of codes: from 3 to 5 gives 27 and 24.
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        append_change(output, &count, g_wmap_land_attributes[land].spirits[k], g_wmap_proposed_spirits[land][k], 26, 22);
    }
    return count;
}

// --- The artifact ring.

int32_t wmap_wrap_index(int32_t value, int32_t minimum, int32_t maximum) {
    // Both ends belong to the range, so -1 in 0 to 11 becomes 11 and 12 becomes 0. An empty range
    // gives its minimum. The 64-bit sums keep extreme values from overflowing.
    if (maximum < minimum) {
        return minimum;
    }
    const int64_t length = int64_t{maximum} - minimum + 1;
    const int64_t offset = ((int64_t{value} - minimum) % length + length) % length;
    return static_cast<int32_t>(minimum + offset);
}

// Lists the lands that have an artifact order and are not placed, highest order first, followed by
// twelve blanks of -1. Returns how many lands it found.
int32_t wmap_build_artifact_list(int32_t selection) {
    std::fill(g_wmap_artifact_list, g_wmap_artifact_list + kWmapLands, -1);
    int32_t count = 0;
    for (int32_t land = 0; land < kWmapLands; ++land) {
        const FieldLandRecord &r = land_record(land);
        if (r.artifact_order == 0 || r.flags.placed()) {
            continue;
        }
        int32_t at = count;
        // Insertion from the back; the strict comparison keeps lands of equal order in index
        // order.
        while (at > 0 && land_record(g_wmap_artifact_list[at - 1]).artifact_order < r.artifact_order) {
            g_wmap_artifact_list[at] = g_wmap_artifact_list[at - 1];
            --at;
        }
        g_wmap_artifact_list[at] = land;
        ++count;
    }
    std::fill(g_wmap_artifact_list + count, g_wmap_artifact_list + count + 12, -1);
    g_wmap_artifact_list_end = count + 11;
    g_wmap_artifact_display_head = wmap_wrap_index(selection + 3, 0, 11);
    // The list head starts on the first blank, so the twelve visible places begin empty and
    // artifacts come in as the list is scrolled.
    g_wmap_artifact_list_head = count;
    g_wmap_artifact_display_tail = wmap_wrap_index(g_wmap_artifact_display_head + 11, 0, 11);
    g_wmap_artifact_list_tail = count + 11;
    return count;
}

// Turns the ring by one entry and refills the twelve visible places. List indexes wrap at the
// list's current end, display indexes at 11.
void wmap_scroll_artifact_list(int32_t forward, int32_t visible_entries[12]) {
    constexpr int32_t kLastEntry = static_cast<int32_t>(std::size(g_wmap_artifact_list)) - 1;
    int32_t &end = g_wmap_artifact_list_end;
    // The stored indexes are brought back into the array before anything is read through them.
    end = std::clamp(end, 0, kLastEntry);
    int32_t &head = g_wmap_artifact_list_head;
    head = wmap_wrap_index(head, 0, end);
    g_wmap_artifact_list_tail = wmap_wrap_index(g_wmap_artifact_list_tail, 0, end);
    const int32_t leaving = forward != 0 ? head : g_wmap_artifact_list_tail;
    // A blank that scrolls out of view is dropped by shortening the list, down to the twelve
    // entries the display needs. With 5 artifacts, end 16 and head 5, one step forward gives end
    // 15 and head 5 again, and entry 0 appears in the last place.
    if (g_wmap_artifact_list[end] == -1 && end > 11 && g_wmap_artifact_list[leaving] == -1) {
        --end;
        if (forward != 0) {
            // The later entries close up by one, so the head steps back to make up for it before
            // the move below.
            --head;
        }
    }
    const int32_t step = forward != 0 ? 1 : -1;
    head = wmap_wrap_index(head + step, 0, end);
    g_wmap_artifact_display_head = wmap_wrap_index(g_wmap_artifact_display_head + step, 0, 11);
    g_wmap_artifact_display_tail = wmap_wrap_index(g_wmap_artifact_display_head + 11, 0, 11);
    g_wmap_artifact_list_tail = wmap_wrap_index(head + 11, 0, end);
    // Display head and list head move together, so an entry that stays visible keeps its place in
    // the array and just the place that was left receives a new one.
    for (int32_t i = 0; i < 12; ++i) {
        visible_entries[(g_wmap_artifact_display_head + i) % 12] = g_wmap_artifact_list[wmap_wrap_index(head + i, 0, end)];
    }
}

int32_t wmap_get_selected_artifact() {
    const int32_t end = std::clamp(g_wmap_artifact_list_end, 0, static_cast<int32_t>(std::size(g_wmap_artifact_list)) - 1);
    // The selected artifact is the fifth visible entry; the result is -1 when that place is blank.
    return g_wmap_artifact_list[wmap_wrap_index(g_wmap_artifact_list_head + 4, 0, end)];
}

// --- Growth and queries.

void wmap_update_travel_growth() {
    if (wmap_has_growth_blocking_event() != 0) {
        return;
    }
    SavedGameLayout &s = save();
    // The day runs from 0 to 5 and then starts again at 0.
    const uint32_t day = s.control.weekday() >= 5 ? 0 : s.control.weekday() + 1;
    s.control.set_weekday(day);
    for (PetRecord &pet : s.pets) {
        if (!pet.present()) {
            continue;
        }
        // An egg's counter runs down and stops at 0, while a hatched pet's runs up and stops at
        // 65,535.
        if (pet.status.egg()) {
            pet.hatch_counter = pet.hatch_counter > 0 ? pet.hatch_counter - 1 : 0;
        } else if (pet.hatch_counter < 0xFFFF) {
            ++pet.hatch_counter;
        }
    }
    // One row for each slot group. Groups 0 and 1 also grow by the levels of lands 0 and 32, where
    // a level below 3 takes away; the other rows get the fixed daily growth alone.
    int32_t growth[4][8] = {};
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        growth[0][k] = land_record(0).levels[k] - kBaseLevel;
        growth[1][k] = land_record(32).levels[k] - kBaseLevel;
    }
    for (auto &group : growth) {
        group[0] += 1;
        group[1] += 1;
        // The day has already advanced: going from day 5 to day 0 adds to spirit 4.
        group[day < std::size(kDayGrowthSpirit) ? kDayGrowthSpirit[day] : 0] += 1;
    }
    for (size_t g = 0; g < std::size(s.menu_slots); ++g) {
        for (FieldMenuSlot &slot : s.menu_slots[g].slots) {
            for (int32_t k = 0; k < kWmapSpirits; ++k) {
                // Counters stop at 0 and 255, so a negative growth cannot wrap a small counter
                // round to a large one.
                slot.counters[k] = saturate_counter(slot.counters[k] + growth[g][k]);
            }
        }
    }
}

int32_t wmap_get_day() { return static_cast<int32_t>(save().control.weekday()); }

int32_t wmap_get_land_count_tier() {
    // Counts past the end of the table use its last entry.
    const uint32_t index = std::min<uint32_t>(placed_count(), std::size(g_wmap_land_count_tiers) - 1);
    return std::clamp(g_wmap_land_count_tiers[index], 0, kLandCountTiers);
}

int32_t wmap_is_land_cleared(int32_t record_index) {
    return valid_land(record_index) && land_record(record_index).flags.cleared() ? 1 : 0;
}

int32_t wmap_is_artifact_unplaced(int32_t record_index) {
    if (!valid_land(record_index)) {
        return 0;
    }
    const FieldLandFlags f = land_record(record_index).flags;
    return f.artifact_obtained() && !f.placed() ? 1 : 0;
}

int32_t wmap_is_other_land_cell(int32_t x, int32_t y) {
    if (!inside(x, y) || lookup(x, y) == kWmapNoLand) {
        return 0;
    }
    // The cell held in land 33's record does not count, whichever land the lookup shows there.
    return land_record(kReplacementLand).cell.byte == static_cast<uint8_t>(x | y << 4) ? 0 : 1;
}

int32_t wmap_get_remaining_land_count() {
    int32_t remaining = layout().land_count - static_cast<int32_t>(placed_count());
    const FieldLandRecord &r = land_record(kTerrainDrawnLand);
    int32_t x, y;
    // Land 27 on such terrain does not use up one of the layout's lands: with 20 in the layout and
    // 5 placed, 16 remain instead of 15.
    if (r.flags.placed() && record_cell(r, &x, &y) && (terrain(x, y).flags & WmapTerrainCell::kNeeds400Bit)) {
        ++remaining;
    }
    return remaining;
}

// Gives the current land's cell once land 0 is placed and that cell lies on the grid, otherwise
// the layout's starting cell. The return value is the first character's type, not a sign of
// success.
int32_t wmap_get_starting_cell(int32_t *cell_x, int32_t *cell_y) {
    int32_t x, y;
    if (land_record(0).flags.placed() && valid_land(g_current_land) && record_cell(land_record(g_current_land), &x, &y)) {
        *cell_x = x;
        *cell_y = y;
    } else {
        *cell_x = layout().starting_x;
        *cell_y = layout().starting_y;
    }
    return static_cast<int32_t>(save().characters[0].info.type());
}

int32_t wmap_has_growth_blocking_event() { return event_set(kWmapGrowthBlockingEvents) ? 1 : 0; }

int32_t wmap_has_persistent_land_event() { return event_set(kPersistentLandEvents) ? 1 : 0; }
