#pragma once
// The workshop lists' globals that its unit's bindings fill from the overlay image, in their console layout.
// The screens' code is not built yet, so the bindings hold them.

#include "game/src/overlays/golem/golem_unit.h"

#include <cstdint>

// One value a category: weapon, armor, instrument.
struct GosubCategoryTable {
    int32_t weapon;
    int32_t armor;
    int32_t instrument;
};
static_assert(sizeof(GosubCategoryTable) == 12);

// Where each category's first type name stands in the text archive's section 2, and how many it has.
extern GosubCategoryTable g_gosub_equipment_type_firsts;
extern GosubCategoryTable g_gosub_equipment_type_counts;
extern uint8_t g_gosub_text_archive[14836];
extern uint8_t g_gosub_portrait_archive[99816];
extern GolemGlyphMetric g_gosub_glyph_metrics[82];
