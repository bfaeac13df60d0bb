#pragma once
// The workshop lists' tables that its unit's bindings fill from the overlay image, in their console layout.

#include "game/src/overlays/golem/golem_unit.h"

#include <cstddef>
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
inline constexpr size_t kGosubTextArchiveBytes = 14836;
inline constexpr size_t kGosubPortraitArchiveBytes = 99816;
inline constexpr size_t kGosubImageArchiveBytes = 33316;
inline constexpr size_t kGosubFontTextureBytes = 600;
inline constexpr size_t kGosubItemKinds = 256;

extern uint8_t g_gosub_image_archive[kGosubImageArchiveBytes];  // the UI picture, a TIM
extern uint8_t g_gosub_font_texture[kGosubFontTextureBytes];
extern uint8_t g_gosub_text_archive[14836];
extern uint8_t g_gosub_portrait_archive[99816];
extern GolemGlyphMetric g_gosub_glyph_metrics[82];
// The colour-name entry of each item kind (read for the colour materials); the edition's data, held natively
// until the unit names its place.
extern uint8_t g_gosub_item_colors[kGosubItemKinds];
