#pragma once
// The encyclopedia's globals that its unit's bindings fill from the overlay image, in their console layout.
// The screen's code is not built yet, so the bindings hold them; its fade words are its own, apart from the
// golem editor's.

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/runtime/screen_fade.h"

#include <cstdint>

// Category c holds the entry indexes range[c] to range[c + 1] - 1; the six groups of category 8 likewise.
extern int32_t g_zukan_category_ranges[13];
extern int32_t g_zukan_group_ranges[7];
// The page value of each entry index (0: no page), and the indexes in the order the list shows them, ended
// by 1024.
extern int16_t g_zukan_entry_values[1018];
extern uint16_t g_zukan_display_order[719];
extern RenderContext *g_zukan_render_buffers;
extern ScreenFade g_zukan_screen_fade_target;
extern ScreenFade g_zukan_screen_fade_current;
