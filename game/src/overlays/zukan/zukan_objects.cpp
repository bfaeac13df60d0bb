// The encyclopedia's objects that its unit's bindings fill from the overlay image: its ranges, values and
// order, its render buffers and its own fade words.
#include "game/src/overlays/zukan/zukan_unit.h"

int32_t g_zukan_category_ranges[13];
int32_t g_zukan_group_ranges[7];
int16_t g_zukan_entry_values[1018];
uint16_t g_zukan_display_order[719];
RenderContext *g_zukan_render_buffers;
ScreenFade g_zukan_screen_fade_target;
ScreenFade g_zukan_screen_fade_current;
