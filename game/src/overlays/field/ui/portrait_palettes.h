#pragma once
// The colour tables of the party's portraits that the field builds at run time: the two heroes' from their
// current looks, a golem's from its saved palette.

#include <cstdint>

// Each writes 16 colours (32 bytes) into `table`.
void field_copy_portrait_palette(uint8_t *table, int32_t hero);
void field_copy_golem_portrait_palette(uint8_t *table, int32_t palette);
