// The home placement's start (frames, pictures, scroll) and its frame loop over the two buffers.
#include <cstring>

#include "game/src/main/controllers.h"
#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/wsel/wsel_unit.h"
#include "psrt/libgte.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"

namespace {

constexpr int32_t kFadeSteps = 20;
constexpr uint32_t kFrameBlanks = 2;
// Bit 3 of a TIM's flag word: a colour table block comes before the pixel block.
constexpr uint32_t kHasClut = 0x8;
constexpr size_t kPrefix = 8;
// A block's length word, then x, y, width and height in 16 bits each. The length counts these 12
// bytes too.
constexpr size_t kBlockHeader = 12;

const PadRepeatWords kWselPadWords = {&g_wsel_last_input_state, &g_wsel_input_repeat_timer, &g_wsel_debounced_input};

struct SpriteImage {
    uint8_t *tim;
    size_t bytes;
};

void set_frame(ScreenFrame &f, RECT shown, RECT drawn, RECT clear) {
    kesh_graphics_default_display(&f.display, shown.x, shown.y, shown.w, shown.h);
    // This fills in the drawing environment, so the dithering flag is cleared after it, not
    // before.
    kesh_graphics_default_drawing(&f.draw, drawn.x, drawn.y, drawn.w, drawn.h);
    f.draw.dtd = 0;
    f.clear = clear;
}

// Edges may touch the limit: x 960 with w 64 passes, w 65 does not. Empty areas pass.
bool inside_vram(int x, int y, int w, int h) { return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= 1024 && y + h <= 512; }

// Reads the block at `at` of an image of `bytes` bytes; false when it does not lie in the image.
bool read_block(const uint8_t *tim, size_t bytes, size_t &at, uint16_t &w, uint16_t &h, const uint8_t *&data) {
    // Testing `at` first keeps the unsigned subtraction from wrapping.
    if (at > bytes || bytes - at < kBlockHeader) {
        return false;
    }
    const uint32_t length = kesh::le::read_u32(tim + at);
    w = kesh::le::read_u16(tim + at + 8);
    h = kesh::le::read_u16(tim + at + 10);
    // The size is worked out in 64 bits, since two 16-bit factors can overflow an int. A 16 by 1
    // block needs 32 bytes of data, so a length of at least 44. The block's own x and y are
    // ignored; the sprite table gives the place.
    if (length < kBlockHeader || length > bytes - at || 2ull * w * h > length - kBlockHeader) {
        return false;
    }
    data = tim + at + kBlockHeader;
    // Only success moves `at`, to the start of the next block.
    at += length;
    return true;
}

// Sprite i's image: its colour table in one row at (clut_x, clut_y), its pixels at (tpage_x, tpage_y).
void upload_sprite_image(int32_t i, const SpriteImage &image) {
    const WselSprite &s = g_wsel_sprites[i];
    size_t at = kPrefix;
    uint16_t w = 0, h = 0;
    const uint8_t *data = nullptr;
    const uint32_t flags = kesh::le::read_u32(image.tim + 4);
    if (flags & kHasClut) {
        // A table of several rows is laid out as one: 16 by 4 becomes 64 by 1. read_block must
        // come first, as it sets w and h; the width check then keeps w * h within the int16_t cast
        // below.
        if (!read_block(image.tim, image.bytes, at, w, h, data) || !inside_vram(s.clut_x, s.clut_y, w * h, 1)) {
            kesh_native_diag("Home-placement picture %d isn't uploaded: its colour table doesn't lie in its image or "
                             "in video memory.", i);
            return;
        }
        const RECT area{s.clut_x, s.clut_y, static_cast<int16_t>(w * h), 1};
        kesh_graphics_upload(&area, data);
    }
    // `at` is past the colour table, or still 8 without one. A failure here leaves a colour table
    // already uploaded.
    if (!read_block(image.tim, image.bytes, at, w, h, data) || !inside_vram(s.tpage_x, s.tpage_y, w, h)) {
        kesh_native_diag("Home-placement picture %d isn't uploaded: its pixels don't lie in its image or in video "
                         "memory.", i);
        return;
    }
    const RECT area{s.tpage_x, s.tpage_y, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    kesh_graphics_upload(&area, data);
}

void wsel_init(WselRenderBuffer *buffers) {
    g_wsel_buffer_index = 0;
    SetGeomScreen(1500);
    SetGeomOffset(160, 120);
    // Each buffer shows one half and draws in the other. Buffer 0 draws rows 240 to 463, which
    // buffer 1 shows from row 232, leaving 8 blank rows above and below.
    set_frame(buffers[0].frame, {0, 0, 320, 240}, {0, 240, 320, 224}, {0, 0, 320, 240});
    set_frame(buffers[1].frame, {0, 232, 320, 240}, {0, 8, 320, 224}, {0, 232, 320, 240});
    kesh_graphics_wait(0);
    RECT all = {0, 0, 1024, 512};
    // Clears all of video memory, so it must precede the picture uploads.
    kesh_graphics_fill(&all, 0, 0, 0);
    // The transition before the screen leaves the display off: its frames are shown from the black start.
    kesh_graphics_show(1);
    g_fade_current.red = g_fade_current.green = g_fade_current.blue = 0;
    screen_set_fade_target(kFadeUnchanged, kFadeUnchanged, kFadeUnchanged, kFadeSteps);
    g_wsel_state = WSEL_STATE_WORLD_MAP;
    wsel_reset_scroll();
    wsel_init_pad_repeat();
    // Entry i goes to the place given by g_wsel_sprites[i], so the order here must match that
    // table.
    const SpriteImage images[WSEL_SPRITES] = {
        {g_wsel_land_map_tim, sizeof g_wsel_land_map_tim},
        {g_wsel_world_map_tim, sizeof g_wsel_world_map_tim},
        {g_wsel_cursor_tim, sizeof g_wsel_cursor_tim},
        {g_wsel_world_overlay_tim, sizeof g_wsel_world_overlay_tim},
        {g_wsel_hero_tim_default, sizeof g_wsel_hero_tim_default},
        {g_wsel_hero_tim_alternate, sizeof g_wsel_hero_tim_alternate},
        {g_wsel_hero_shadow_tim, sizeof g_wsel_hero_shadow_tim},
        {g_wsel_prompt_tim, sizeof g_wsel_prompt_tim},
    };
    for (int32_t i = 0; i < WSEL_SPRITES; ++i) {
        upload_sprite_image(i, images[i]);
    }
    kesh_draw_wsel_loaded();
    // The loop in wsel_main runs only while this value stands; a leftover exit state would end the
    // screen before its first frame.
    g_wsel_exit_state = WSEL_EXIT_NONE;
    SceneState &scene = field_scene_state();
    scene.map_id = 0;
    scene.object_index = 0;
    scene.camera_x = scene.camera_y = scene.camera_z = 0;
}

}  // namespace

bool wsel_load_song_from_disc(int32_t song_index) { return screen_load_song(song_index, g_overlay_song_buffer); }

void wsel_play_loaded_song() { screen_play_song(g_overlay_song_buffer); }

void wsel_init_pad_repeat() { screen_init_pad_repeat(kWselPadWords); }

int32_t wsel_main(WselRenderBuffer *buffers) {
    g_wsel_render_context = buffers;
    wsel_init(buffers);
    for (int b = 0; g_wsel_exit_state == WSEL_EXIT_NONE; b ^= 1) {
        ScreenFrame &frame = buffers[b].frame;
        ScreenFrame &other = buffers[b ^ 1].frame;
        // The table and cursor are reset before anything is added, or the last use's primitives
        // would remain linked.
        kesh_native_wsel_ClearOTagR(frame.ot, ScreenFrame::kOrderingTableEntries);
        frame.prim_cursor = reinterpret_cast<uint8_t *>(frame.packets);
        kesh_time_wait(1);
        // The fade goes in entry 0, drawn last because drawing starts at the highest entry, so it
        // covers the picture. wsel_draw_frame carries on from the returned cursor.
        frame.prim_cursor = screen_fade_step(&frame.ot[0], frame.prim_cursor,
                                             reinterpret_cast<const uint8_t *>(frame.packets + ScreenFrame::kPacketWords));
        wsel_draw_frame(frame);
        kesh_native_draw_label_part("WSEL", 0, frame.packets, frame.prim_cursor);
        g_wsel_buttons_held = static_cast<int32_t>(screen_read_pad_buttons());
        screen_pad_repeat_step(kWselPadWords);
        // The frame is already built, so input shows in the next pass; an exit state set here
        // still lets this pass finish.
        wsel_update_input();
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait(static_cast<int>(kFrameBlanks));
        kesh_graphics_fill(&frame.clear, 0, 0, 0);
        g_wsel_buffer_index = b == 0 ? 1 : 0;
        // The list is drawn with the other buffer's environments. For b = 0, rows 0 to 239 are
        // cleared, rows 232 to 471 go on display and drawing lands in rows 8 to 231, out of sight
        // until the next pass.
        kesh_graphics_set_display(&other.display);
        kesh_graphics_set_drawing(&other.draw);
        kesh_native_wsel_DrawOTag(&frame.ot[ScreenFrame::kOrderingTableEntries - 1]);
        update_controllers();
        cdrom_process_state();
    }
    reset_controller_vsync_state();
    kesh_time_wait(0);
    // Moves the play-time origin to the current frame count, stored as little-endian bytes.
    kesh::le::write_u32(g_playtime_vsync_origin, static_cast<uint32_t>(kesh_time_frames()));
    return g_wsel_exit_state;
}
