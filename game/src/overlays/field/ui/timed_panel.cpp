// The timed picture panel: one picture of the disc shown over the scene for a few seconds, zooming, sliding,
// spinning or flashing in and out, started by a script.
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/fade_prims.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/timed_panel.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <cstring>

// Runs one timed panel at a time through shared globals. Starting it loads the picture, sets a
// 150-frame countdown and raises the active flag; the per-frame update then derives everything
// from that countdown. The countdown gives a brightness of 0 to 128, and the draw helpers use 128
// minus that brightness as the distance from rest, so size, offset and angle settle as the picture
// reaches full brightness and move away again as it darkens. The panel's mode byte chooses between
// the whole picture and a set of up to four quads, and also chooses the sounds.
extern int32_t g_field_timed_panel_index;
extern uint16_t g_field_timed_panel_timer;
extern uint16_t g_field_timed_panel_brightness;
extern uint16_t g_field_timed_panel_width;
extern uint16_t g_field_timed_panel_height;
extern uint8_t g_field_timed_panel_modes[kFieldTimedPanels];
extern uint8_t g_field_timed_panel_quads[kFieldTimedPanelQuadBytes];

namespace {

constexpr int32_t kFirstResource = 4192;
constexpr int16_t kPictureX = 320, kPictureY = 0;
constexpr int16_t kPaletteX = 0, kPaletteY = 498;
constexpr int32_t kOneRowPalette = 1;
constexpr int16_t kFadeGrey = 128;
constexpr int16_t kFadeFrames = 20;
constexpr uint16_t kFrames = 150;
// Equal to kFadeFrames, so the fade back is asked for with as many frames as the panel has left.
constexpr int32_t kFadeBackAt = 20;
constexpr int32_t kDarkeningFrom = 31;
// The ramps meet the plateau without a jump: 600 - 4 * 118 = 128 at the end of the rise, and 4 *
// 31 = 124 on the first darkening frame. Changing one of these numbers means changing the others.
constexpr int32_t kBrighteningTo = 118;
constexpr int32_t kBrighteningBase = 600;
constexpr int32_t kFullGrey = 128;
constexpr int32_t kSkippableFrom = 102, kSkippableTo = 33;
// One above kDarkeningFrom: the next update decrements to exactly 31, the only value that plays
// the end sound.
constexpr uint16_t kSkippedTimer = 32;
constexpr uint32_t kConfirmButtons = PAD_BTN_CROSS | PAD_BTN_L3;
constexpr int32_t kPanCentre = 128;
constexpr int32_t kAfterimageGrey = 123;

constexpr uint8_t kAltSoundsBit = 0x80;
constexpr uint8_t kQuadSetMask = 0x7F;
constexpr int32_t kStartSound = 280, kEndSound = 281;
// The alternative start sounds of quad sets 0, 1, 2; each end sound is the one after it.
constexpr int32_t kAltStartSounds[kFieldTimedPanelQuadSets] = {284, 282, 286};

constexpr int32_t kCentreX = 160, kCentreY = 112;
constexpr uint16_t kPicturePage = 37;  // (320, 0), 4-bit, additive

enum Motion : uint32_t { kZoom = 0, kSlide = 1, kSpin = 2, kFlash = 3, kWideZoom = 4 };
constexpr int32_t kSlideTurn = 36;
constexpr int32_t kSpinStep = 50;
constexpr int32_t kTrigHalf = 8192;  // rcos and rsin give 4096 for 1; half of it for the half extents
constexpr int32_t kFlashDark = 64;
constexpr uint32_t kFlashXor = 0x7F;

// The set's quad k, read from the table as the console stores it.
FieldTransitionQuad quad_of(int32_t set, int32_t k) {
    // Copied out bytewise because the table is a plain byte array with no alignment promised for
    // 16-bit fields. Quad 3 of set 2 is entry 11, bytes 132 to 143; the caller must keep set below
    // 3.
    FieldTransitionQuad quad{};
    const size_t at = sizeof(FieldTransitionQuad) * static_cast<size_t>(kFieldTimedPanelQuadsPerSet * set + k);
    std::memcpy(&quad, g_field_timed_panel_quads + at, sizeof quad);
    return quad;
}

int32_t start_sound(uint8_t mode) {
    if ((mode & kAltSoundsBit) == 0) {
        return kStartSound;
    }
    const int32_t set = mode & kQuadSetMask;
    // Mode 0x81 is set 1 with sound 282. A set beyond the table gives 0, which play() treats as
    // silence.
    return set < kFieldTimedPanelQuadSets ? kAltStartSounds[set] : 0;
}

void play(int32_t sound) {
    if (sound != 0) {
        field_play_sound(sound, kPanCentre);
    }
}

// Takes the quad from the frame's primitive buffer and moves the cursor past it; null means the
// buffer is full and the caller draws nothing. The packet is zeroed before SetPolyFT4, since
// zeroing afterwards would wipe the header that call writes.
POLY_FT4 *take_quad(FieldRenderHalf *render) {
    if (!field_primitive_fits(render->primitive_cursor, sizeof(POLY_FT4))) {
        return nullptr;
    }
    auto *quad = reinterpret_cast<POLY_FT4 *>(render->primitive_cursor);
    render->primitive_cursor += sizeof(POLY_FT4);
    *quad = POLY_FT4{};
    SetPolyFT4(quad);
    return quad;
}

// Corners run top left, top right, bottom left, bottom right. Callers pass right and bottom
// already reduced by 1.
void set_box(POLY_FT4 *quad, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    quad->x0 = quad->x2 = static_cast<int16_t>(left);
    quad->x1 = quad->x3 = static_cast<int16_t>(right);
    quad->y0 = quad->y1 = static_cast<int16_t>(top);
    quad->y2 = quad->y3 = static_cast<int16_t>(bottom);
}

void set_grey(POLY_FT4 *quad, int32_t grey) { quad->r0 = quad->g0 = quad->b0 = static_cast<uint8_t>(grey); }

void finish(FieldRenderHalf *render, POLY_FT4 *quad, bool afterimage) {
    field_link_primitive(&render->ordering_table[0], quad);
    // Near full brightness nothing is added: 124 and 128 are above the limit, so 120 is the
    // highest ramp value that gets the extra primitive.
    if (afterimage && g_field_timed_panel_brightness <= kAfterimageGrey) {
        field_add_fade_prim(quad, 0);
    }
}

void draw_picture(FieldRenderHalf *render, int32_t e) {
    POLY_FT4 *quad = take_quad(render);
    if (quad == nullptr) {
        return;
    }
    const int32_t w = g_field_timed_panel_width, h = g_field_timed_panel_height;
    // b is the half width: w counts 16-bit video memory words of four 4-bit texels, so 2 * w is
    // half of the 4 * w pixels. At e = 64, b is 4 * w and c is h / 2, which doubles the picture in
    // both directions; at e = 0 it has its own size.
    const int32_t b = e * w / 32 + 2 * w;
    const int32_t c = e * h / 128;
    SetSemiTrans(quad, 1);
    set_grey(quad, g_field_timed_panel_brightness);
    set_box(quad, kCentreX - b, kCentreX - 1 + b, kCentreY - c - h / 2, kCentreY - 1 + h + c - h / 2);
    quad->u0 = quad->u2 = 0;
    // Texture coordinates are bytes, so w may be at most 64 words: 4 * 64 - 1 = 255.
    quad->u1 = quad->u3 = static_cast<uint8_t>(4 * w - 1);
    quad->v0 = quad->v1 = 0;
    quad->v2 = quad->v3 = static_cast<uint8_t>(h - 1);
    quad->clut = GetClut(kPaletteX, kPaletteY);
    quad->tpage = kPicturePage;
    finish(render, quad, true);
}

// Scales v by 1 + e / 128: 100 at e = 64 becomes 150.
int32_t widen(int32_t v, int32_t e) { return v + v * e / 128; }

void spin_corners(POLY_FT4 *quad, int32_t x, int32_t y, int32_t w, int32_t h, int32_t e) {
    // A full turn is 4096, so e = 124 gives 6200, about one and a half turns, and e = 0 stands
    // upright.
    const int32_t t = kSpinStep * e;
    const int32_t cs = rcos(t), sn = rsin(t);
    // (p, q) and (r, s) are the two rotated half diagonals; opposite corners mirror each other
    // about the centre. With e = 0, p = w / 2, q = -h / 2, r = -w / 2 and s = -h / 2, which gives
    // the plain rectangle.
    const int32_t p = widen(w * cs / kTrigHalf + h * sn / kTrigHalf, e);
    const int32_t q = widen(w * sn / kTrigHalf - h * cs / kTrigHalf, e);
    const int32_t r = widen(-w * cs / kTrigHalf + h * sn / kTrigHalf, e);
    const int32_t s = widen(-w * sn / kTrigHalf - h * cs / kTrigHalf, e);
    const int32_t cx = x + w / 2, cy = y + h / 2;
    quad->x0 = static_cast<int16_t>(cx - p), quad->y0 = static_cast<int16_t>(cy + q);
    quad->x3 = static_cast<int16_t>(cx + p), quad->y3 = static_cast<int16_t>(cy - q);
    quad->x1 = static_cast<int16_t>(cx - r), quad->y1 = static_cast<int16_t>(cy + s);
    quad->x2 = static_cast<int16_t>(cx + r), quad->y2 = static_cast<int16_t>(cy - s);
}

void draw_quad(FieldRenderHalf *render, const FieldTransitionQuad &set_quad, int32_t e) {
    const int32_t brightness = g_field_timed_panel_brightness;
    const uint16_t flags = set_quad.flags;
    const auto motion = static_cast<Motion>(word_field(flags, FieldTransitionQuad::kMotionMask));
    // The field has four bits, so 5 to 15 are possible; they leave before any buffer space is
    // taken.
    if (motion > kWideZoom) {
        return;
    }
    POLY_FT4 *quad = take_quad(render);
    if (quad == nullptr) {
        return;
    }
    // Stored unsigned, but the corners are cut to 16 signed bits at the end, so a stored 0xFFF6
    // lands at -10.
    const int32_t x = set_quad.x, y = set_quad.y;
    // The mask covers the depth bits too, so a non-zero depth also halves the width. The halved
    // value serves both the screen box and the texture span.
    const int32_t w = word_field(flags, FieldTransitionQuad::kHalfWidthMask) != 0 ? set_quad.width / 2 : set_quad.width;
    const int32_t h = set_quad.height;
    // While the panel brightens or darkens, the quad is semi-transparent whatever its flag says;
    // at 128 the flag alone decides.
    if (brightness != kFullGrey || (flags & FieldTransitionQuad::kSemiTransparentBit) != 0) {
        SetSemiTrans(quad, 1);
    }
    set_grey(quad, brightness);
    switch (motion) {
        case kZoom:
        case kWideZoom: {
            // Growth on each side: a 64-wide quad at e = 64 gains 32 pixels left and right, or 64
            // with the wide zoom. The height grows alike in both.
            const int32_t g = e * w / (motion == kWideZoom ? 64 : 128);
            set_box(quad, x - g, x + w + g - 1, y - h * e / 128, y + h + e * h / 128 - 1);
            break;
        }
        case kSlide: {
            const int32_t g = e * w / 128;
            // Comes in from the right and leaves to the left. The switch at 36 can't be seen,
            // because e is 0 from timer 118 down to 32.
            if (g_field_timed_panel_timer > kSlideTurn) {
                set_box(quad, x + g, x + w + g - 1, y, y + h - 1);
            } else {
                set_box(quad, x - g, x + w - g - 1, y, y + h - 1);
            }
            break;
        }
        case kFlash:
            set_box(quad, x, x + w - 1, y, y + h - 1);
            // Replaces the grey set above. It climbs to 240 at brightness 60, peaks at 255 for 64
            // (128 ^ 127), then falls to 191 at 96 and 127 at 128, where 256 ^ 127 is cut to a
            // byte.
            set_grey(quad, brightness < kFlashDark ? 4 * brightness
                                                   : static_cast<int32_t>((2u * static_cast<uint32_t>(brightness)) ^
                                                                          kFlashXor));
            break;
        case kSpin:
            spin_corners(quad, x, y, w, h, e);
            break;
    }
    quad->u0 = quad->u2 = set_quad.u;
    quad->u1 = quad->u3 = static_cast<uint8_t>(set_quad.u + w - 1);
    quad->v0 = quad->v1 = set_quad.v;
    quad->v2 = quad->v3 = static_cast<uint8_t>(set_quad.v + h - 1);
    quad->clut = GetClut(16 * static_cast<int32_t>(word_field(flags, FieldTransitionQuad::kPaletteMask)), kPaletteY);
    quad->tpage = GetTPage(static_cast<int>(word_field(flags, FieldTransitionQuad::kDepthMask)),
                           static_cast<int>(word_field(flags, FieldTransitionQuad::kBlendMask)), kPictureX, kPictureY);
    finish(render, quad, motion == kSlide || motion == kSpin);
}

}  // namespace

void field_start_timed_panel(int32_t index) {
    // The modes' table holds 100 panels; a script's index beyond it starts nothing.
    if (g_field_timed_panel_active != 0 || index < 0 || index >= kFieldTimedPanels) {
        return;
    }
    // The rectangle carries the picture's position in x, y and the palette's in the other two
    // fields. After the load, x and y are read as the picture's width and height, so the load must
    // come first.
    RECT place{kPictureX, kPictureY, kPaletteX, kPaletteY};
    field_load_vram_resource(kFirstResource + index, &place, kOneRowPalette);
    g_field_timed_panel_width = static_cast<uint16_t>(place.x);
    g_field_timed_panel_height = static_cast<uint16_t>(place.y);
    field_set_fade_target_only(kFadeGrey, kFadeGrey, kFadeGrey, kFadeFrames);
    g_field_timed_panel_index = index;
    g_field_timed_panel_timer = kFrames;
    g_field_timed_panel_brightness = 0;
    g_field_timed_panel_active = 1;
    play(start_sound(g_field_timed_panel_modes[index]));
}

void field_update_timed_panel(FieldRenderHalf *render) {
    if (g_field_timed_panel_active == 0) {
        return;
    }
    const int32_t index = g_field_timed_panel_index;
    const uint8_t mode = index >= 0 && index < kFieldTimedPanels ? g_field_timed_panel_modes[index] : 0;
    // The timer is unsigned, so it ends at exactly 0; the active flag cleared there keeps a later
    // call from wrapping it to 65535. The first drawn frame has timer 149 and brightness 4.
    const int32_t timer = --g_field_timed_panel_timer;
    if (timer == kFadeBackAt) {
        field_restore_fade_target_with_duration(kFadeFrames);
    }
    if (timer <= 0) {
        g_field_timed_panel_active = 0;
        return;
    }
    if (timer <= kDarkeningFrom) {
        g_field_timed_panel_brightness = static_cast<uint16_t>(4 * timer);
        if (timer == kDarkeningFrom) {
            // The end sound follows its start sound, 280 then 281; a silent 0 must stay 0 rather
            // than become sound 1.
            const int32_t start = start_sound(mode);
            play(start != 0 ? start + 1 : 0);
        }
    } else if (timer >= kBrighteningTo) {
        g_field_timed_panel_brightness = static_cast<uint16_t>(kBrighteningBase - 4 * timer);
    } else {
        g_field_timed_panel_brightness = kFullGrey;
        // Presses count only from 102 down to 33. The current frame is still drawn at full
        // brightness, and darkening begins on the next.
        if ((static_cast<uint32_t>(g_pad_input) & kConfirmButtons) != 0 && timer >= kSkippableTo &&
            timer <= kSkippableFrom) {
            g_field_timed_panel_timer = kSkippedTimer;
        }
    }
    g_field_screen_scroll = 0;
    const int32_t e = kFullGrey - g_field_timed_panel_brightness;
    // Only a mode of exactly 0 shows the whole picture; 0x80 has set number 0 too, but draws quad
    // set 0 with the alternative sounds.
    if (mode == 0) {
        draw_picture(render, e);
        return;
    }
    // Only three sets lie in the table.
    const int32_t set = mode & kQuadSetMask;
    if (set >= kFieldTimedPanelQuadSets) {
        return;
    }
    for (int32_t k = 0; k < kFieldTimedPanelQuadsPerSet; ++k) {
        const FieldTransitionQuad quad = quad_of(set, k);
        if (quad.x != FieldTransitionQuad::kEmpty) {
            draw_quad(render, quad, e);
        }
    }
}
