#pragma once
// The continue screen: loading a saved game from a memory card at the game's start. It runs its own frame
// loop (no field frame surrounds it) over its own two frame halves and primitive buffers.

#include <cstddef>
#include <cstdint>
#include <span>

#include "game/src/main/field_loop.h"

inline constexpr size_t kCloadPrimitiveBufferBytes = 49152;

// The screen's own frame halves and primitive arenas: its unit's objects, zero in the image.
extern FieldRenderHalf g_cload_render_buffers[2];
extern uint8_t g_cload_primitive_buffers[2][kCloadPrimitiveBufferBytes];

// 0 when a save was loaded into g_saved_game, 1 when the player left. The loaded overlay must be the
// continue screen's image; the caller sets the game's compatibility tag first.
int32_t cload_main();

// The parts of the entry and of one frame, as cload_main runs them.
// Reads disc resource 1508 and takes it as the icon set; false when the resource is not usable.
bool cload_load_icon_resources();
// Uploads the icon set's three backdrop images (the pixels at x 512, 576 and 640 of row 0, the palettes on
// rows 500 to 502) and keeps its icon table; an image or table that does not lie inside the bytes is left
// out. False when the bytes hold no header.
bool cload_take_icon_set(std::span<const uint8_t> bytes);
// The first backdrop image's palette row; image i's is row 500 + i, at x 0.
inline constexpr int32_t kCloadBackdropPaletteRow = 500;
void cload_init_display();
// Enters the screen's copy of the card library, opens its card events and resets the screen's state.
void cload_init_card_events();
void cload_build_ui_elements();
// One frame's update of the screen on a half: 1 once it has ended.
int32_t cload_update_frame(FieldRenderHalf *render);
void cload_run_menu_loop();

// The icon of the resource-1508 icon table: its 32-byte palette and the pixels after it, or null when the
// icon does not lie inside the resource.
const uint8_t *cload_icon(int32_t icon, size_t pixel_bytes);
