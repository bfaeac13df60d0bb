#pragma once
// What the field's set-up, frame driver and screens call of the effects and the HUD: the party's, the boss's
// and the enemies' panels during a battle, the party portraits, the field's fading primitives (fade_prims.h)
// and the image loaders that put a TIM resource into video memory.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/render/fade_prims.h"
#include "psrt/gpu_types.h"

struct FieldRenderHalf;

// The HUD's ordering-table entries: the panels, and the HP change markers drawn over them.
inline constexpr int kFieldHudEntry = 3;
inline constexpr int kFieldHudMarkerEntry = 2;
// HP per bar of a party or enemy panel, and of the boss panel.
inline constexpr int32_t kFieldHudHpPerBar = 100;
inline constexpr int32_t kFieldHudBossHpPerBar = 400;
// The diagnostic of an image resource the loaders refuse (status FIELD_DIAG_STATUS): arg0 the resource (-1
// for an image in memory), arg1 the fault.
inline constexpr int32_t FIELD_DIAG_IMAGE_RESOURCE = 632;

// The HUD tables of the field image (colour words 0x00BBGGRR; two words a gauge: colour A and mask colour B)
// and its state.
extern uint32_t g_field_hud_hp_colors[5];
extern uint32_t g_field_hud_status_colors[2];
extern uint32_t g_field_hud_full_status_colors[2];
extern uint32_t g_field_hud_effect_colors[2];
extern uint32_t g_field_hud_companion_status_colors[2];
extern int32_t g_field_party_hud_order[3];
extern int16_t g_field_hud_shake_offsets[8];
extern uint8_t g_field_pair_indicator_list[8];  // object numbers, 255 ends the list
extern int32_t g_field_hud_blink_frames[3];
extern int32_t g_field_hud_bar_offset_x;
extern int32_t g_field_hud_bar_offset_y;
extern int32_t g_field_hud_bar_width;
extern int32_t g_field_hud_bar_height;

// The panels of a running battle, into the render half.
void field_draw_actor_hud(FieldRenderHalf *render);
// One panel at (x, y) for object `slot`, with `hp_per_bar` hit points a bar.
void field_draw_actor_hud_panel(int32_t x, int32_t y, int32_t slot, FieldRenderHalf *render, int32_t hp_per_bar);
// Party member `member`'s portrait at (x, y) into `entry`: a sprite and its texture page; the cursor after
// them (the cursor itself when they do not fit).
uint8_t *field_emit_actor_portrait(uint8_t *cursor, OT_TYPE *entry, int32_t member, int32_t x, int32_t y);

// Reads TIM resource `resource` into the disc buffer and uploads it as field_upload_image_resource does.
uint32_t field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode);
// Uploads the TIM of `size` bytes: its pixels to (rect x, y), its CLUT to (rect w, h), as one row of colours
// when `mode` is not 0, else as the CLUT's own block. Afterwards rect x and y hold the pixel width and
// height. The result is the word at byte 500 of the image (0 when the image is shorter). A CLUT or pixel
// block that runs past the image, or a place outside video memory, uploads nothing: 0, with a diagnostic.
uint32_t field_upload_image_resource(RECT *rect, const uint8_t *image, size_t size, int32_t mode);
