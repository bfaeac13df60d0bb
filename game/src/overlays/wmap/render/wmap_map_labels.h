#pragma once
// The map's labels and its status panel.

#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

// The overlay image's tables of the labels and the panel.
extern SPRT g_wmap_land_label_template, g_wmap_artifact_label_template;
extern int32_t g_wmap_land_label_widths[69], g_wmap_label_width_scales[9];
extern uint32_t g_wmap_label_positions[9];  // by window cell, x in the low and y in the high 16 bits
// The first glyph of each auxiliary label mode (the next entry ends it); the glyphs, 6 bytes each (glyph
// number, unused, x 16-bit, y, unused); the glyphs' u, v, width and height.
extern int32_t g_wmap_auxiliary_label_starts[5];
extern uint8_t g_wmap_auxiliary_label_chars[48];
extern uint16_t g_wmap_auxiliary_label_glyphs[4][4];
inline constexpr size_t kWmapAuxiliaryCharBytes = 6;
extern SPRT g_wmap_status_panel_template, g_wmap_day_icon_template, g_wmap_day_name_template;
extern POLY_G3 g_wmap_status_panel_shades[36];

// Resets the label and the panel's day sprites from their templates, at the start of a visit.
void wmap_init_label_sprites();
// Names land `label` (below 64) or the artifact `label` - 64; -1 clears the label. A new name waits while
// the last one still fades out.
void wmap_set_map_label(int32_t label);
// The current and outgoing labels and the auxiliary labels of the view, once a frame.
void wmap_draw_map_labels();
// The panel, the day's icon and name with their cross-fade, the labels and the panel's shading.
void wmap_draw_status_panel();
