// Stand-in for the field's portrait colour tables until they are built: every colour is black, so the heroes'
// and golems' portraits show as dark squares.
#include "game/src/overlays/field/ui/portrait_palettes.h"

#include <cstring>

void field_copy_portrait_palette(uint8_t *table, int32_t) { std::memset(table, 0, 32); }

void field_copy_golem_portrait_palette(uint8_t *table, int32_t) { std::memset(table, 0, 32); }
