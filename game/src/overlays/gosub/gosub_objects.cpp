// The workshop lists' objects that its unit's bindings fill from the overlay image: the category tables,
// the text and portrait archives and the glyph metrics.
#include "game/src/overlays/gosub/gosub_unit.h"

GosubCategoryTable g_gosub_equipment_type_firsts;
GosubCategoryTable g_gosub_equipment_type_counts;
uint8_t g_gosub_text_archive[14836];
uint8_t g_gosub_portrait_archive[99816];
GolemGlyphMetric g_gosub_glyph_metrics[82];
