/*
 * Moves the shown colour towards the target once a frame and covers the screen with the result.
 * Setting a target changes nothing on screen until the next update, and a restore is just a new
 * target taken from the remembered colour. An even darkening is first offered to kesh_draw_fade as
 * a sprite; a tint, a brightening or a declined sprite is drawn as a semi-transparent rectangle
 * with its own draw mode.
 */
#include "game/src/overlays/field/runtime/screen_fade.h"

#include "game/src/main/field_loop.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/widescreen.h"

namespace {

struct Target {
    int16_t red;
    int16_t green;
    int16_t blue;
    int16_t duration;
};
constexpr Target kCdErrorTarget = {208, 256, 256, 5};
constexpr Target kDefaultTarget = {192, 192, 192, 5};
constexpr int16_t kRestoreDuration = 5;

// Both fade primitives go to this entry of the half's ordering table.
constexpr int kFadeEntry = 16;
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;

// The remaster's fade: a neutral textured sprite at the darkening's brightness.
constexpr uint8_t kNeutralTexel = 0x80;
constexpr size_t kSpriteBytes = 32;

// The classic fade: a semi-transparent rectangle, then its draw mode 32 bytes on; both take 56 bytes.
constexpr size_t kModeOffset = 32;
constexpr size_t kClassicBytes = 56;
// Draw-mode words: semi-transparency 1 (add) or 2 (subtract), texture page x 5.
constexpr int kAddPage = 0x25;
constexpr int kSubtractPage = 0x45;

// The shown colour isn't touched, so a new fade starts from whatever is on screen, even halfway
// through another one.
void set_target(int16_t red, int16_t green, int16_t blue, int16_t duration) {
    g_field_fade_target = {red, green, blue, duration};
}

// Each step covers the remaining distance divided by the steps left, so rounding never builds up
// and the last step, dividing by 1, lands exactly on the target. From 0 to 256 in 5 steps a
// channel shows 51, 102, 153, 204 and 256.
void step() {
    ScreenFade &target = g_field_fade_target;
    ScreenFade &current = g_field_fade_current;
    // With no steps left the target is taken over as it is. A duration of 0 therefore jumps at the
    // next update, and a finished fade stays put.
    if (target.steps_remaining == 0) {
        current.red = target.red;
        current.green = target.green;
        current.blue = target.blue;
        return;
    }
    const int steps = target.steps_remaining;
    current.red = static_cast<int16_t>(current.red + (target.red - current.red) / steps);
    current.green = static_cast<int16_t>(current.green + (target.green - current.green) / steps);
    current.blue = static_cast<int16_t>(current.blue + (target.blue - current.blue) / steps);
    --target.steps_remaining;
}

// The byte a channel adds (brightening, chosen by red alone) or subtracts (darkening; neutral subtracts 0).
uint8_t classic_colour(int16_t channel, bool brighten) {
    // Only the low byte survives the cast: 257 adds 0, 384 adds 127 and 512 adds 255.
    if (brighten) {
        return static_cast<uint8_t>(channel - 1);
    }
    // 192 subtracts 63 and 0 subtracts 255. Neutral needs its own case, since 255 - 256 would wrap
    // to 255 and turn the channel black.
    return channel == ScreenFade::kNeutral ? 0 : static_cast<uint8_t>(255 - channel);
}

}  // namespace

// The remembered colour is left alone, so a restore after the reset still returns to the last one
// set.
void field_reset_fade_state() {
    g_field_fade_current.red = g_field_fade_current.green = g_field_fade_current.blue = 0;
    set_target(0, 0, 0, 0);
}

void field_set_fade_target(int16_t red, int16_t green, int16_t blue, int16_t duration) {
    set_target(red, green, blue, duration);
    g_field_fade_restore_color = {red, green, blue};
}

void field_set_fade_target_only(int16_t red, int16_t green, int16_t blue, int16_t duration) {
    set_target(red, green, blue, duration);
}

void field_set_cd_error_fade_target() {
    set_target(kCdErrorTarget.red, kCdErrorTarget.green, kCdErrorTarget.blue, kCdErrorTarget.duration);
}

void field_set_default_fade_target() {
    set_target(kDefaultTarget.red, kDefaultTarget.green, kDefaultTarget.blue, kDefaultTarget.duration);
}

void field_restore_fade_target() { field_restore_fade_target_with_duration(kRestoreDuration); }

void field_restore_fade_target_with_duration(int16_t duration) {
    const FieldFadeColor &colour = g_field_fade_restore_color;
    set_target(colour.red, colour.green, colour.blue, duration);
}

void field_update_and_render_fade(FieldRenderHalf *render) {
    // The step comes before the neutral test, so the frame in which the fade reaches neutral
    // already draws nothing.
    step();
    const ScreenFade &current = g_field_fade_current;
    if (current.red == ScreenFade::kNeutral && current.green == ScreenFade::kNeutral &&
        current.blue == ScreenFade::kNeutral) {
        return;
    }
    // The margin is added on both sides to cover a widened picture: a margin of 53 gives x -53 and
    // a width of 426.
    const int margin = kesh_native_widescreen_margin();
    const auto x = static_cast<int16_t>(-margin);
    const auto width = static_cast<int16_t>(kScreenWidth + 2 * margin);
    OT_TYPE *entry = &render->ordering_table[kFadeEntry];
    uint8_t *cursor = render->primitive_cursor;

    // One brightness can stand for the colour only when the three channels are equal and darken.
    if (current.red == current.green && current.green == current.blue && current.red < ScreenFade::kNeutral) {
        auto *sprite = reinterpret_cast<SPRT *>(cursor);
        SetSprt(sprite);
        sprite->r0 = sprite->g0 = sprite->b0 = kNeutralTexel;
        sprite->x0 = x;
        sprite->y0 = 0;
        sprite->u0 = sprite->v0 = 0;
        sprite->clut = 0;
        sprite->w = width;
        sprite->h = kScreenHeight;
        // The sprite is built at the cursor, but it is linked and its room claimed only if the
        // call accepts it. On 0 the cursor hasn't moved, and the rectangle below is written over
        // the same bytes.
        if (kesh_draw_fade(reinterpret_cast<uint32_t *>(&sprite->r0), current.red, x, 0, width, kScreenHeight) != 0) {
            AddPrim(entry, sprite);
            render->primitive_cursor = cursor + kSpriteBytes;
            return;
        }
    }

    const bool brighten = current.red > ScreenFade::kNeutral;
    auto *shade = reinterpret_cast<TILE *>(cursor);
    SetTile(shade);
    SetSemiTrans(shade, 1);
    shade->r0 = classic_colour(current.red, brighten);
    shade->g0 = classic_colour(current.green, brighten);
    shade->b0 = classic_colour(current.blue, brighten);
    shade->x0 = x;
    shade->y0 = 0;
    shade->w = width;
    shade->h = kScreenHeight;
    // The mode goes at a fixed distance behind the rectangle, inside the 56 bytes claimed at the
    // end.
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor + kModeOffset);
    SetDrawTPage(mode, 0, 0, brighten ? kAddPage : kSubtractPage);
    // Linked last, processed first: the mode comes before the rectangle.
    AddPrim(entry, shade);
    AddPrim(entry, mode);
    render->primitive_cursor = cursor + kClassicBytes;
}
