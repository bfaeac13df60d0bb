// The frame loop's scene request flag and draw count and the field set-up's scene mode, for programs of the
// field's libraries without the frame loop and the field's runtime, which hold them in the game.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/runtime/frame_commands.h"

int32_t g_field_scene_request_pending = 0;
int32_t g_field_draw_count = 0;
int32_t g_field_scene_mode_bit = 0;
