#pragma once
// The golems' logic blocks: making one from two equipment items by the 64 pair rules, the saved list of
// blocks, the current golem's 6 × 6 logic grid (fit, overlap, placing, removing, owners, the drawing details
// and edges), and the ability pairs that share the same style of lookup.

#include "game/src/overlays/field/records/saved_game.h"
#include "src/core/unit.h"

#include <cstddef>
#include <cstdint>

struct GolemShapePoint {
    int8_t x;
    int8_t y;
    int16_t glyph_id;
};

struct GolemShapeRotation {
    GolemShapePoint origin;
    GolemShapePoint parts[4];
};

struct GolemShape {
    static constexpr int32_t kMostCells = 4;

    uint8_t count;  // cells covered, 0..4
    uint8_t reserved;
    uint8_t grid_width;
    uint8_t grid_height;
    int16_t origin_x;
    int16_t origin_y;
    GolemShapeRotation rotations[4];
};

struct GolemShapeTable {
    static constexpr int32_t kShapes = 11;

    GolemShape shapes[kShapes];
};

static_assert(sizeof(GolemShapePoint) == 4 && sizeof(GolemShapeRotation) == 20);
static_assert(offsetof(GolemShape, origin_x) == 4 && offsetof(GolemShape, rotations) == 8 && sizeof(GolemShape) == 88);
static_assert(sizeof(GolemShapeTable) == 968);

// Filled for the screens, one per logic block.
struct GolemLogicBlockStatus {
    uint16_t is_unavailable;
    uint16_t clut;
};

struct FieldAbilityPrerequisite {
    uint8_t ability;
    uint8_t proficiency;
};

struct FieldAbilityUnlockRule {
    FieldAbilityPrerequisite prerequisites[2];
    uint8_t result;
};

static_assert(sizeof(GolemLogicBlockStatus) == 4 && sizeof(FieldAbilityUnlockRule) == 5);

// The golem view of the workshop's menu variables, the first 32 bytes of the field runtime's script words.
struct FieldGolemMenuVars {
    int32_t slot;  // the workshop position whose golem the screens work on
    int16_t state;
    int16_t slot_status[3];
    int16_t unused_12[2];
    int16_t result;
    int16_t unused_18[4];
    int16_t joined_group;
    int16_t order_position;
    int16_t detail;
};

static_assert(offsetof(FieldGolemMenuVars, slot_status) == 6 && offsetof(FieldGolemMenuVars, result) == 16 &&
              offsetof(FieldGolemMenuVars, joined_group) == 26 && sizeof(FieldGolemMenuVars) == 32);

FieldGolemMenuVars &field_golem_menu_vars();

inline constexpr int32_t kGolemRecipeRules = 64;
inline constexpr int32_t kGolemMostLogicBlocks = 40;
inline constexpr int32_t kGolemGridSide = 6;
inline constexpr int32_t kGolemGridCells = kGolemGridSide * kGolemGridSide;
inline constexpr int32_t kGolemGridMarkers = 60;
inline constexpr int32_t kFieldAbilityUnlockRules = 18;

// A rule predicate of the recipe table: nonzero when the two inventory items' kinds form one of its pairs.
using GolemRecipeRule = int32_t (*)(const int32_t *record_indices);

// Tables of the field image.
extern GolemShapeTable g_golem_shape_table;
extern GolemShapeTable g_field_golem_stamp_shapes;
extern GolemRecipeRule g_golem_logic_block_recipe_table[kGolemRecipeRules];
extern uint8_t g_golem_logic_block_level_scale[120];
extern uint8_t g_golem_logic_block_class[232];  // one u32 per block id: 0 any golem, else its logic class
extern uint8_t g_golem_logic_block_icons[236];  // one word per block id, its low half the icon palette
extern FieldAbilityUnlockRule g_field_ability_unlock_rules[kFieldAbilityUnlockRules];

// The item kind the rules compare: the weapon types 0..10, the armor types from 11, the instruments from 23;
// -1 for an index outside the inventory.
int32_t golem_item_kind(int32_t record_index);
// Whether the two items' kinds form one of rule `rule`'s pairs (0..63), in either order.
// The 64 predicates that call it, equipment_combination_rule_00 ... _63, are generated from the rules' table
// (combination_rule_predicates.h).
bool golem_combination_rule_matches(int32_t rule, const int32_t *record_indices);

// The recipe table position of the first rule the two items match (0: none, `level` and `shape` left as
// they are), with the block's level and shape.
int32_t golem_find_logic_block_recipe(const int32_t *record_indices, int32_t *level, int32_t *shape);

// Appends an unplaced block held by no golem; refused (-1) when the list holds 40 already, else the new count.
int32_t golem_logic_block_append(int32_t id, int32_t level, int32_t shape);
void golem_place_logic_block(int32_t index, int32_t rotation, int32_t x, int32_t y);
void golem_remove_logic_block(int32_t index);
int32_t golem_can_place_logic_block(int32_t index, int32_t rotation, int32_t x, int32_t y);
int32_t golem_logic_block_fits_grid(int32_t index, int32_t rotation, int32_t x, int32_t y);
// The current golem's grid owners rebuilt from its placed blocks; its `grid_bound`.
int32_t golem_rebuild_grid_owners();
int32_t golem_fill_logic_block_status(GolemLogicBlockStatus *results);
void golem_build_grid_markers(int32_t *markers);
// The details and edges of the grid of the golem in the companion slot.
void field_golem_rebuild_current_grid();
int32_t field_find_combined_ability(int32_t first, int32_t second);
