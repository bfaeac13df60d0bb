// The ring selection menu: opening, one frame by state, the drawing of its icons with depth scale and
// shade, and the result the scripts read. Angles are 4096 a turn; the ring is an ellipse four times wider
// than high, the front (cosine 4096) at the bottom.
#include "game/src/overlays/field/ui/ring_menu.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/camera.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "game/src/overlays/field/render/fade_prims.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <cstring>

namespace {

// Carries a ring of icons from the opening call to the value the scripts read.
// field_open_ring_menu loads the sheet, lists the usable icons and enters the opening state; each
// field_update_ring_menu call then advances the current state by one frame and draws from the same
// shared words. The states run opening, selecting, closing, closed, and g_field_ring_step counts
// frames within them; while selecting, a step of 0 means the ring rests and reads the pad. Cursor,
// saved selection and cancel index are positions in g_field_ring_entries, not icon numbers, and
// field_get_ring_cursor_entry makes the translation.
constexpr int32_t kTurn = 4096;
constexpr int32_t kMostIcon = 63;  // the palette row holds 64 palettes of 16 colours

// The icon sheet: pixels at video memory (320, 0), one palette row at y 498.
constexpr int16_t kSheetX = 320;
constexpr int16_t kSheetY = 0;
constexpr int16_t kPaletteY = 498;
constexpr int32_t kSheetTexels = 256;  // a sheet row holds 256 / icon width icons

// The sheet's info word.
constexpr uint32_t kInfoWidthMask = 0x0000001F;    // icon width / 8
constexpr uint32_t kInfoHeightMask = 0x000003E0;   // icon height / 8
// Five bits give at most 31 icons, which keeps the entry list within its 32 bytes and the
// exclusion test's shift below 32.
constexpr uint32_t kInfoCountMask = 0x00007C00;    // icons in the sheet
constexpr uint32_t kInfoRadiusMask = 0x001F0000;   // ring radius / 8
constexpr uint32_t kInfoUnit = 8;

// Shifts by the zero bits below the mask, so the mask must not be 0. The word 0x00081C84 gives
// width 4 (32 pixels), height 4 (32 pixels), 7 icons and radius 8 (64 pixels).
uint32_t info_field(uint32_t word, uint32_t mask) { return (word & mask) >> __builtin_ctz(mask); }

// Opening: the radius eases in over 32 steps from 256 while the ring spins two turns and brightens.
constexpr int32_t kStartRadius = 256;
constexpr int32_t kOpeningSteps = 32;
constexpr int32_t kBrightnessStep = 4;
constexpr int32_t kFullBrightness = 128;
// Eight steps of 512, eight of 256 and sixteen of 128 add up to 8192, two whole turns, so the spin
// slows down and ends on the orientation it started from. Changing kOpeningSteps needs new values
// here.
int32_t opening_turn(int32_t step) { return step < 8 ? 512 : step < 16 ? 256 : 128; }

// A rotation by the pad runs over 10 frames; closing shrinks over 16.
constexpr int32_t kRotationSteps = 10;
constexpr int32_t kClosingSteps = 16;
constexpr int32_t kClosingDimming = 8;

constexpr uint32_t kCancelButtons = PAD_BTN_CIRCLE;
constexpr uint32_t kBackwardButtons = PAD_BTN_LEFT | PAD_BTN_UP | PAD_BTN_R1;
constexpr uint32_t kForwardButtons = PAD_BTN_DOWN | PAD_BTN_RIGHT | PAD_BTN_L1;

// The icon under the cursor is enlarged by 9/8 on every eighth frame.
constexpr int32_t kPulseFrames = 8;
constexpr int32_t kFirstDepthEntry = 16;
constexpr int32_t kDepthUnit = 64;
constexpr int32_t kShadeBias = 2093056;  // 511 turns: keeps the shade's product positive
constexpr int32_t kAdditiveBlend = 1;

// draw_icons adds kTurn * i / entries to the ring's angle, so this angle brings the entry's sum to
// 0, the front. With 4 entries, entry 1 gives -1024. Multiplying before dividing keeps the
// rounding below one unit.
int32_t entry_angle(int32_t entry) { return -entry * kTurn / g_field_ring_entry_count; }

bool has_cancel() { return g_field_ring_cancel_index >= 0 && g_field_ring_cancel_index < g_field_ring_entry_count; }

// The step of 1 is what makes update_selecting turn the ring, from the next frame on, instead of
// reading the pad.
void start_rotation(int32_t target) {
    g_field_ring_start_angle = g_field_ring_angle;
    g_field_ring_target_angle = target;
    g_field_ring_step = 1;
}

// Drops the ring that could not open: nothing open, and a result of 0.
void refuse(int32_t menu, int32_t icons) {
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RING_MENU, menu, icons);
    // The state is still closed when this runs, so the zero count alone makes the result 0 and
    // stops field_update_ring_menu from drawing.
    g_field_ring_entry_count = 0;
    g_field_ring_cursor = 0;
}

void update_opening() {
    if (g_field_ring_radius_steps > 0) {
        // The remaining distance is divided by the remaining steps, so the last step divides by 1
        // and lands exactly on the target. From 256 towards 64 the first step is -192 / 32 = -6.
        g_field_ring_radius += (g_field_ring_target_radius - g_field_ring_radius) / g_field_ring_radius_steps;
        --g_field_ring_radius_steps;
    } else {
        g_field_ring_radius = g_field_ring_target_radius;
    }
    g_field_ring_angle += opening_turn(g_field_ring_step);
    g_field_ring_brightness += kBrightnessStep;
    if (++g_field_ring_step >= kOpeningSteps) {
        g_field_ring_semi_trans = 0;
        g_field_ring_brightness = kFullBrightness;
        g_field_ring_step = 0;
        g_field_ring_menu_state = FIELD_RING_SELECTING;
    }
}

void update_selecting() {
    const int32_t entries = g_field_ring_entry_count;
    if (g_field_ring_step != 0) {
        // Interpolates from the fixed start angle rather than adding to the current one, so
        // rounding does not build up over the ten frames. The pad is not read until the turn has
        // ended.
        g_field_ring_angle = g_field_ring_start_angle +
                             (g_field_ring_target_angle - g_field_ring_start_angle) * g_field_ring_step / kRotationSteps;
        if (g_field_ring_step == kRotationSteps) {
            g_field_ring_step = 0;
            // Replaces the reached angle by the cursor's exact one, which drops whole turns and
            // the remainder of kTurn / entries. With 4 entries, going back from entry 0 turns from
            // 0 to 1024 and then becomes -3072, the same orientation.
            g_field_ring_angle = entry_angle(g_field_ring_cursor);
        } else {
            ++g_field_ring_step;
        }
        return;
    }
    const auto pressed = static_cast<uint32_t>(g_pad_input);
    if (pressed & kFieldConfirmButtons) {
        g_field_ring_menu_state = FIELD_RING_CLOSING;
        // A choice of the cancel entry is not remembered: the next opening of this ring starts at
        // entry 0 instead.
        const bool on_cancel = has_cancel() && g_field_ring_cursor == g_field_ring_cancel_index;
        if (g_field_ring_menu_id >= 0 && g_field_ring_menu_id < kFieldRings) {
            g_field_ring_saved_selections[g_field_ring_menu_id] = on_cancel ? 0 : static_cast<uint8_t>(g_field_ring_cursor);
        }
    }
    // Cancel only turns the ring to the cancel entry; closing it still takes a confirm there.
    // Without a valid cancel index the button does nothing.
    if ((pressed & kCancelButtons) && has_cancel()) {
        g_field_ring_cursor = g_field_ring_cancel_index;
        start_rotation(entry_angle(g_field_ring_cancel_index));
    }
    // The angle grows while the cursor falls, because entry angles are negative multiples of the
    // spacing. Both must change together, or the snap at the end of the turn would jump to another
    // icon.
    if (pressed & kBackwardButtons) {
        start_rotation(g_field_ring_angle + kTurn / entries);
        g_field_ring_cursor = g_field_ring_cursor == 0 ? entries - 1 : g_field_ring_cursor - 1;
    }
    if (pressed & kForwardButtons) {
        start_rotation(g_field_ring_angle - kTurn / entries);
        g_field_ring_cursor = (g_field_ring_cursor + 1) % entries;
    }
}

void update_closing() {
    g_field_ring_semi_trans = 1;
    if (g_field_ring_step < kClosingSteps) {
        // The divisor runs from 16 down to 1, so the last step takes away all that is left and the
        // radius ends at 0. Sixteen dimmings of 8 likewise take the full 128 to 0.
        g_field_ring_radius -= g_field_ring_radius / (kClosingSteps - g_field_ring_step);
        g_field_ring_brightness -= kClosingDimming;
        ++g_field_ring_step;
    }
    // The last frame of the shrink still draws the icons.
    if (g_field_ring_step >= kClosingSteps) {
        g_field_ring_menu_state = FIELD_RING_CLOSED;
        g_field_ring_step = 0;
    }
}

// Rounds towards negative infinity where plain division rounds towards zero: -1 over 4096 gives
// -1, not 0. Icon positions thus move in even steps as they cross the centre.
int32_t floor_div(int64_t value, int64_t divisor) {
    int64_t q = value / divisor;
    if ((value % divisor != 0) && ((value < 0) != (divisor < 0))) {
        --q;
    }
    return static_cast<int32_t>(q);
}

void draw_icons(FieldRenderHalf *render) {
    const int32_t entries = g_field_ring_entry_count;
    const int32_t w = g_field_ring_icon_width;
    const int32_t h = g_field_ring_icon_height;
    const int32_t per_row = kSheetTexels / w;
    const int32_t br = g_field_ring_brightness;
    const uint16_t tpage = GetTPage(0, kAdditiveBlend, kSheetX, kSheetY);
    for (int32_t i = 0; i < entries; ++i) {
        // When the primitive buffer is full, the remaining icons are left out for this frame.
        if (!field_primitive_fits(render->primitive_cursor, sizeof(POLY_FT4))) {
            return;
        }
        const int32_t a = g_field_ring_angle + kTurn * i / entries;
        const int32_t c = rcos(a);
        const int32_t s = rsin(a);
        // The bias adds a multiple of 256 to the front icon's product, and the remainder removes
        // it. At brightness 128 the front (c = 4096) gives 128 + 16384, which is 128; the back (c
        // = -4096) gives 128 + 16320, which is 64. The brightness is even, so its half is exact.
        const auto shade = static_cast<uint8_t>(
            (static_cast<uint32_t>(br) + static_cast<uint32_t>(c + kShadeBias) * static_cast<uint32_t>(br / 2) / 8192) % 256);
        // Full size at the front and half at the back: a 32-pixel icon loses (-8192 * 16) >> 13 =
        // -16 and is 16 wide.
        int32_t sw = w + (((c - kTurn) * (w / 2)) >> 13);
        int32_t sh = h + (((c - kTurn) * (h / 2)) >> 13);
        // Enlarging before the position is worked out keeps the icon centred, since half of the
        // new size is subtracted below.
        if (i == g_field_ring_cursor && g_frame_counter % kPulseFrames == 0) {
            sw = 9 * sw / 8;
            sh = 9 * sh / 8;
        }
        const int32_t left = g_field_ring_center_x + floor_div(int64_t{g_field_ring_radius} * s, kTurn) - sw / 2;
        const int32_t top = g_field_ring_center_y + floor_div(int64_t{g_field_ring_radius} * c, 4 * kTurn) - sh / 2;
        const int32_t icon = g_field_ring_entries[i];
        const int32_t u = w * (icon % per_row);
        const int32_t v = h * (icon / per_row);

        auto *quad = reinterpret_cast<POLY_FT4 *>(render->primitive_cursor);
        SetPolyFT4(quad);
        SetSemiTrans(quad, g_field_ring_semi_trans != 0);
        quad->r0 = quad->g0 = quad->b0 = shade;
        quad->x0 = quad->x2 = static_cast<int16_t>(left);
        quad->x1 = quad->x3 = static_cast<int16_t>(left + sw);
        quad->y0 = quad->y1 = static_cast<int16_t>(top);
        quad->y2 = quad->y3 = static_cast<int16_t>(top + sh);
        quad->u0 = quad->u2 = static_cast<uint8_t>(u);
        // Texture coordinates are bytes: the last column of 32-pixel icons starts at 224, and 224
        // + 32 would wrap to 0, so the edge stops at 255.
        quad->u1 = quad->u3 = static_cast<uint8_t>(u + w - 1);
        quad->v0 = quad->v1 = static_cast<uint8_t>(v);
        quad->v2 = quad->v3 = static_cast<uint8_t>(v + h - 1);
        quad->clut = GetClut(16 * (icon & kMostIcon), kPaletteY);
        quad->tpage = tpage;
        // The front icon goes to entry 16 and the back one to 16 + 8192 / 64 = 144, so the
        // ordering table needs at least 145 entries.
        const int32_t entry = kFirstDepthEntry + (kTurn - c) / kDepthUnit;
        field_link_primitive(&render->ordering_table[entry], quad);
        field_add_fade_prim(quad, entry);
        render->primitive_cursor += sizeof(POLY_FT4);
    }
}

}  // namespace

void field_open_ring_menu(int32_t mode, int32_t menu, int32_t excluded_mask, int32_t cancel_index) {
    if (g_field_ring_menu_state != FIELD_RING_CLOSED) {
        return;
    }
    field_reset_input_repeat();
    g_field_ring_cancel_index = cancel_index;
    // The mask keeps 16 bits, so only icons 0 to 15 can be excluded.
    g_field_ring_excluded_mask = static_cast<uint16_t>(excluded_mask);
    if (menu < 0 || menu >= kFieldRings) {
        refuse(menu, 0);
        return;
    }
    g_field_ring_menu_id = menu;
    // The last two members are not a size here: they carry the palette row's place, (0, 498), from
    // which draw_icons takes its palettes.
    RECT place = {kSheetX, kSheetY, 0, kPaletteY};
    const uint32_t info = field_load_vram_resource(kFieldRingSheetFirstResource + menu, &place, 1);
    g_field_ring_icon_width = static_cast<int32_t>(info_field(info, kInfoWidthMask) * kInfoUnit);
    g_field_ring_icon_height = static_cast<int32_t>(info_field(info, kInfoHeightMask) * kInfoUnit);
    g_field_ring_icon_count = static_cast<int32_t>(info_field(info, kInfoCountMask));
    g_field_ring_target_radius = static_cast<int32_t>(info_field(info, kInfoRadiusMask) * kInfoUnit);

    int32_t entries = 0;
    for (int32_t icon = 0; icon < g_field_ring_icon_count; ++icon) {
        if ((g_field_ring_excluded_mask & (1u << icon)) == 0) {
            // Entries are packed without gaps: with icons 0 to 3 and icon 1 excluded the list is
            // 0, 2, 3, and cursor 1 means icon 2.
            g_field_ring_entries[entries++] = static_cast<uint8_t>(icon);
        }
    }
    g_field_ring_entry_count = entries;
    if (entries == 0 || g_field_ring_icon_width == 0 || g_field_ring_icon_height == 0) {
        refuse(menu, g_field_ring_icon_count);
        return;
    }

    g_field_ring_radius = kStartRadius;
    g_field_ring_radius_steps = kOpeningSteps;
    uint8_t &saved = g_field_ring_saved_selections[menu];
    // The list may be shorter than when the selection was saved, for instance under another
    // exclusion mask, so a position past its end falls back to the first entry.
    if (saved >= entries) {
        saved = 0;
    }
    g_field_ring_cursor = saved;
    g_field_ring_angle = g_field_ring_target_angle = -g_field_ring_cursor * (kTurn / entries);

    if (mode == FIELD_RING_AT_SCREEN_CENTER) {
        g_field_ring_center_x = 160;
        g_field_ring_center_y = 112;
    } else if (mode == FIELD_RING_AT_PLAYER) {
        const FieldActor &hero = g_field_actors[0];
        // Positions carry 8 fraction bits, and height counts half as much as x and y. The
        // additions of 160 and 112 move the origin to the screen centre.
        g_field_ring_center_x = static_cast<int16_t>(g_field_view_offset_x / 256 + hero.x / 256 + 160);
        g_field_ring_center_y = static_cast<int16_t>(g_field_view_offset_y / 256 + hero.y / 256 - hero.z / 512 -
                                                     g_field_view_offset_z / 512 + 112);
    }

    g_field_ring_menu_state = FIELD_RING_OPENING;
    g_field_ring_brightness = 0;
    g_field_ring_semi_trans = 1;
    g_field_ring_step = 0;
    g_field_screen_scroll = 0;
}

void field_update_ring_menu(FieldRenderHalf *render) {
    // A ring state without a ring that opened (as the image may hold it) stays as it is and draws nothing.
    if (g_field_ring_entry_count <= 0 || g_field_ring_entry_count > kFieldRingMostEntries ||
        g_field_ring_icon_width <= 0 || g_field_ring_icon_height <= 0) {
        return;
    }
    switch (g_field_ring_menu_state) {
    case FIELD_RING_OPENING:
        update_opening();
        break;
    case FIELD_RING_SELECTING:
        update_selecting();
        break;
    case FIELD_RING_CLOSING:
        update_closing();
        break;
    // A closed ring leaves before the drawing, and its words stay for the scripts to read.
    default:
        return;
    }
    draw_icons(render);
}

int32_t field_get_ring_result() {
    if (g_field_ring_menu_state != FIELD_RING_CLOSED) {
        return -1;
    }
    return field_get_ring_cursor_entry();
}

int32_t field_get_ring_cursor_entry() {
    if (g_field_ring_entry_count <= 0 || g_field_ring_cursor < 0 || g_field_ring_cursor >= g_field_ring_entry_count) {
        return 0;
    }
    return g_field_ring_entries[g_field_ring_cursor];
}
