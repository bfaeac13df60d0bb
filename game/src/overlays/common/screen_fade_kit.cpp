#include "game/src/overlays/common/screen_fade_kit.h"

#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

namespace {

constexpr int16_t kNeutral = ScreenFade::kNeutral;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr uint8_t kNeutralTexel = 0x80;
// Draw-mode pages: the page at x 320, additive (1) or subtractive (2) semi-transparency.
constexpr int kAddPage = 0x25;
constexpr int kSubtractPage = 0x45;

// The colour table is uploaded as one row of 256 entries from just after its block's header, whatever the
// block's own size says.
constexpr size_t kClutAt = 20;
constexpr int16_t kClutEntries = 256;
constexpr size_t kClutBytes = 2 * kClutEntries;

void step(ScreenFade &target, ScreenFade &current) {
    if (target.steps_remaining == 0) {
        current.red = target.red;
        current.green = target.green;
        current.blue = target.blue;
        return;
    }
    const int32_t steps = target.steps_remaining;
    current.red = static_cast<int16_t>(current.red + (target.red - current.red) / steps);
    current.green = static_cast<int16_t>(current.green + (target.green - current.green) / steps);
    current.blue = static_cast<int16_t>(current.blue + (target.blue - current.blue) / steps);
    target.steps_remaining = static_cast<int16_t>(steps - 1);
}

// What a channel adds while brightening (chosen by red alone: 257 adds 0, 512 adds 255) or subtracts while
// darkening (neutral subtracts nothing).
uint8_t tile_channel(int16_t level, bool brighten) {
    const auto low = static_cast<uint8_t>(level & 0xFF);
    if (brighten) {
        return static_cast<uint8_t>(low - 1);
    }
    return level == kNeutral ? 0 : static_cast<uint8_t>(255 - low);
}

// The remaster's fade picture over the whole (wide) screen, when it takes a grey darkening.
bool remaster_fade(const ScreenFade &current, uint8_t *&cursor, const uint8_t *end, OT_TYPE *entry) {
    const bool grey = current.red == current.green && current.green == current.blue;
    if (!grey || static_cast<uint16_t>(current.red) >= static_cast<uint16_t>(kNeutral)) {
        return false;
    }
    uint8_t *at = cursor;
    SPRT *sprite = screen_take_packet<SPRT>(at, end);
    if (sprite == nullptr) {
        return false;
    }
    const int32_t margin = kesh_native_widescreen_margin();
    const int32_t width = kScreenWidth + 2 * margin;
    SetSprt(sprite);
    sprite->r0 = sprite->g0 = sprite->b0 = kNeutralTexel;
    sprite->x0 = static_cast<int16_t>(-margin);
    sprite->y0 = 0;
    sprite->u0 = sprite->v0 = 0;
    sprite->clut = 0;
    sprite->w = static_cast<int16_t>(width);
    sprite->h = kScreenHeight;
    if (kesh_draw_fade(reinterpret_cast<uint32_t *>(&sprite->r0), current.red, -margin, 0, width, kScreenHeight) ==
        0) {
        return false;
    }
    AddPrim(entry, sprite);
    cursor = at;
    return true;
}

}  // namespace

void set_screen_fade_target(ScreenFadePair fade, int16_t red, int16_t green, int16_t blue, int16_t steps) {
    *fade.target = {red, green, blue, steps};
}

uint8_t *render_screen_fade(ScreenFadePair fade, uint8_t *cursor, const uint8_t *end, OT_TYPE *entry) {
    step(*fade.target, *fade.current);
    const ScreenFade &current = *fade.current;
    if (current.red == kNeutral && current.green == kNeutral && current.blue == kNeutral) {
        return cursor;
    }
    if (remaster_fade(current, cursor, end, entry)) {
        return cursor;
    }
    if (static_cast<size_t>(end - cursor) < sizeof(TILE) + sizeof(DR_TPAGE)) {
        return cursor;
    }
    const bool brighten = current.red > kNeutral;
    TILE *tile = screen_take_packet<TILE>(cursor, end);
    SetTile(tile);
    SetSemiTrans(tile, 1);
    tile->r0 = tile_channel(current.red, brighten);
    tile->g0 = tile_channel(current.green, brighten);
    tile->b0 = tile_channel(current.blue, brighten);
    // The sub-screens' fade covers the console screen only, wide screen or not.
    tile->x0 = 0;
    tile->y0 = 0;
    tile->w = kScreenWidth;
    tile->h = kScreenHeight;
    AddPrim(entry, tile);
    DR_TPAGE *mode = screen_take_packet<DR_TPAGE>(cursor, end);
    SetDrawTPage(mode, 0, 0, brighten ? kAddPage : kSubtractPage);
    // Linked after the tile, so drawn before it.
    AddPrim(entry, mode);
    return cursor;
}

bool upload_tim_to_vram(const TimUploadDestination &destination, std::span<const uint8_t> bytes) {
    const std::optional<kesh::field_resources::Tim> tim = kesh::field_resources::read_tim(bytes);
    const bool clut_fits = tim && (!tim->has_clut() || kesh::le::fits(bytes, kClutAt, kClutBytes));
    if (!tim || !clut_fits || !tim->holds_pixels(static_cast<size_t>(tim->width) * tim->height)) {
        kesh_native_diag("A TIM image is not uploaded: its colour table or its pixel block does not fit in its "
                         "%zu bytes.",
                         bytes.size());
        return false;
    }
    if (tim->has_clut()) {
        const RECT clut = {destination.clut_x, destination.clut_y, kClutEntries, 1};
        kesh_graphics_upload(&clut, bytes.data() + kClutAt);
    }
    const RECT pixels = {destination.pixel_x, destination.pixel_y, static_cast<int16_t>(tim->width),
                         static_cast<int16_t>(tim->height)};
    kesh_graphics_upload(&pixels, tim->pixels.data());
    return true;
}

uint8_t *emit_panel_outline(uint8_t *cursor, const uint8_t *end, OT_TYPE *entry, int32_t x, int32_t y,
                            int32_t width, int32_t height, uint32_t colour) {
    struct Edge {
        int32_t x0, y0, x1, y1;
    };
    const int32_t right = x + width;
    const int32_t bottom = y + height;
    const Edge edges[4] = {{x, y, right, y}, {right, y, right, bottom}, {right, bottom, x, bottom}, {x, y, x, bottom}};
    for (const Edge &e : edges) {
        LINE_F2 *line = screen_take_packet<LINE_F2>(cursor, end);
        if (line == nullptr) {
            break;
        }
        SetLineF2(line);
        line->r0 = static_cast<uint8_t>(colour);
        line->g0 = static_cast<uint8_t>(colour >> 8);
        line->b0 = static_cast<uint8_t>(colour >> 16);
        line->x0 = static_cast<int16_t>(e.x0);
        line->y0 = static_cast<int16_t>(e.y0);
        line->x1 = static_cast<int16_t>(e.x1);
        line->y1 = static_cast<int16_t>(e.y1);
        AddPrim(entry, line);
    }
    return cursor;
}
