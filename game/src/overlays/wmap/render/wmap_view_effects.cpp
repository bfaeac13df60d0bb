// The map view's zoom between the close view and the whole map, the ground's tint, the full-screen fades,
// the two exit panels that carry the last picture away, the burst of sprites from the screen centre, and the
// land focus's steps that aim the view at a cell.
#include "game/src/overlays/wmap/render/wmap_view_effects.h"

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_input.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/cd/cdrom.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/core/random.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

#include <algorithm>

// The world-map globals of the view and its effects; the unit's bindings hold them.
struct WmapPoint {
    int16_t x, y;
};
// Both hold the view in 256ths of its units, so a step can move it by a fraction. The zoom out
// sets them and the zoom in takes the same steps back, so neither may change in between.
extern WmapView g_wmap_zoom_view, g_wmap_zoom_step;
extern int32_t g_wmap_selection_phase, g_wmap_selected_artifact;
extern int32_t g_wmap_carousel_mode;
extern uint32_t g_wmap_tint_target;
extern int32_t g_wmap_tint_started;
extern POLY_F4 g_wmap_fill_quad_template;
extern WmapPoint g_wmap_cell_focus_offsets[17][3];
extern int32_t g_wmap_view_sequence_timer;
extern uint32_t g_wmap_view_sequence_step;
extern WmapSequenceStep g_wmap_view_sequence_steps[2];
extern uint8_t g_wmap_animation_bank_0[49152];
extern int32_t g_wmap_burst_spawning;

namespace {

// The table is cleared in reverse and drawn from its last entry down to 0, so a lower depth is
// drawn later and lies on top.
constexpr int32_t kOrderingEntries = 179;
constexpr int32_t kScreenDepth = 1;  // the fades and panels are drawn over everything else

void clear_buttons() {
    g_wmap_buttons_held = 0;
    g_wmap_buttons_repeat = 0;
}

// --- Zoom.

constexpr int32_t kZoomFrames = 16;
constexpr int32_t kCloseScale = 0x6000;
constexpr int32_t kWholeMapScale = 0xC000;
constexpr int32_t kZoomButtonMask = 0xA150;  // while zooming out and on the whole map
enum ZoomSound : int32_t { kSoundZoomOut = 1, kSoundZoomIn = 2 };

// Dividing only the copy shown keeps the fraction in `g_wmap_zoom_view`, so no rounding builds up.
// With x at 100 the zoom starts at 25600 and steps by -1600: the first call leaves 24000 and shows
// 93, the sixteenth reaches 0.
void show_zoom_view() {
    g_wmap_view.x = g_wmap_zoom_view.x / 256;
    g_wmap_view.y = g_wmap_zoom_view.y / 256;
    g_wmap_view.projection_scale = g_wmap_zoom_view.projection_scale / 256;
}

// --- Tint.

uint32_t tint_word() {
    // Red goes in the lowest byte and the primitive code in the highest, the layout
    // `wmap_set_map_color` takes apart again.
    return uint32_t{g_wmap_tint.r} | uint32_t{g_wmap_tint.g} << 8 | uint32_t{g_wmap_tint.b} << 16 |
           uint32_t{g_wmap_tint.code} << 24;
}

// One channel towards its target: up by the speed when short of it, then down by the speed when past it,
// so a step over the target is taken back within the frame (8-bit, wrapping).
uint8_t ease_channel(uint8_t value, uint8_t target, uint8_t speed) {
    if (value < target) {
        value = static_cast<uint8_t>(value + speed);
    }
    // This is deliberately no `else`. With speed 5 and target 103, 100 goes to 105 and back to
    // 100; 106 drops to 101 and then stays there, as 101 rises to 106 and falls back.
    if (value > target) {
        value = static_cast<uint8_t>(value - speed);
    }
    return value;
}

// A callback that moves the tint one step a call. It returns 1 while a channel still changes; on
// the first call without change it returns 0 and clears the started flag, so the next
// `wmap_start_map_tint` installs it afresh.
int32_t update_map_tint(int32_t) {
    constexpr uint8_t kCodeOpaque = 0x2C, kCodeBlended = 0x2E;
    constexpr uint32_t kNeutral = 0x808080;
    const WmapColor before = g_wmap_tint;
    const auto speed = static_cast<uint8_t>(g_wmap_tint_speed);
    g_wmap_tint.r = ease_channel(g_wmap_tint.r, static_cast<uint8_t>(g_wmap_tint_target), speed);
    g_wmap_tint.g = ease_channel(g_wmap_tint.g, static_cast<uint8_t>(g_wmap_tint_target >> 8), speed);
    g_wmap_tint.b = ease_channel(g_wmap_tint.b, static_cast<uint8_t>(g_wmap_tint_target >> 16), speed);
    g_wmap_tint.code = kCodeOpaque;
    // While blending is on, the tiles stay semi-transparent until the tint is exactly neutral
    // grey. The target is then pinned to that grey, whatever it was, so the next call finds no
    // change and ends the tint.
    if (g_wmap_tint_blending != 0) {
        if ((tint_word() & 0xFFFFFF) == kNeutral) {
            g_wmap_tint_target = kNeutral;
            g_wmap_tint_blending = 0;
        } else {
            g_wmap_tint.code = kCodeBlended;
        }
    }
    wmap_set_map_color(tint_word());
    // A target the speed cannot reach leaves the channels swinging back to where the frame found them:
    // the tint has gone as far as it goes.
    const bool moved = g_wmap_tint.r != before.r || g_wmap_tint.g != before.g || g_wmap_tint.b != before.b;
    if (!moved) {
        g_wmap_tint_started = 0;
    }
    return moved ? 1 : 0;
}

// --- Fades and panels.

constexpr uint16_t kFadePage = 0x40;        // subtractive
constexpr uint16_t kPanelShadePage = 0x140;  // subtractive, over the panels

// A full-screen grey quad at `depth`, with the subtractive page switched just before it is drawn.
void draw_fill(int32_t grey, int32_t depth, const POLY_F4 &shape, uint16_t page) {
    // The overlay fade passes a depth from a global, so the range is checked here, before a packet
    // is spent on a quad that could not be linked.
    if (depth < 0 || depth >= kOrderingEntries) {
        return;
    }
    POLY_F4 *quad = wmap_packet_alloc<POLY_F4>();
    if (quad == nullptr) {
        return;
    }
    *quad = shape;
    // The order matters: SetPolyF4 writes the whole code byte over the one copied from the shape,
    // so the semi-transparency bit can only be set afterwards.
    SetPolyF4(quad);
    SetSemiTrans(quad, 1);
    // The page subtracts, so a higher grey darkens more and 0 changes nothing.
    quad->r0 = quad->g0 = quad->b0 = static_cast<uint8_t>(grey);
    // The first vertex is the word after the colour, the others one word apart.
    kesh_native_widescreen_stretch(reinterpret_cast<uint32_t *>(&quad->r0), 4, 1);
    // AddPrim links at the head of the entry, so what is added later is drawn earlier. The page is
    // therefore queued after the quad to be in force when the quad is drawn.
    AddPrim(&g_wmap_current_frame->ordering_table[depth], quad);
    wmap_queue_texture_page(page, depth);
}

// The sums wrap at 16 bits, which does no harm to angles: 65536 is sixteen whole turns of 4096.
void add(SVECTOR &to, const SVECTOR &by, int sign) {
    to.vx = static_cast<int16_t>(to.vx + sign * by.vx);
    to.vy = static_cast<int16_t>(to.vy + sign * by.vy);
    to.vz = static_cast<int16_t>(to.vz + sign * by.vz);
}

// The additions run unsigned so that a position passing the 32-bit range wraps instead of being
// undefined signed overflow.
void add(VECTOR &to, const VECTOR &by, int sign) {
    to.vx = static_cast<int32_t>(static_cast<uint32_t>(to.vx) + static_cast<uint32_t>(sign * by.vx));
    to.vy = static_cast<int32_t>(static_cast<uint32_t>(to.vy) + static_cast<uint32_t>(sign * by.vy));
    to.vz = static_cast<int32_t>(static_cast<uint32_t>(to.vz) + static_cast<uint32_t>(sign * by.vz));
}

struct PanelTexture {
    uint8_t right_u;
    uint16_t page;  // 15-bit pixels, semi-transparency mode 1
};

// Links one textured quad whose corners are already transformed. The quad takes them in the order
// top left, top right, bottom left, bottom right; swapping the last two would fold it into a bow
// tie.
void add_panel(const VECTOR &top_left, const VECTOR &top_right, const VECTOR &bottom_left,
               const VECTOR &bottom_right, PanelTexture texture) {
    constexpr uint8_t kPanelBottomV = 240;
    POLY_FT4 *p = wmap_packet_alloc<POLY_FT4>();
    if (p == nullptr) {
        return;
    }
    SetPolyFT4(p);
    const uint32_t color = g_wmap_exit_panel_color;
    p->r0 = static_cast<uint8_t>(color);
    p->g0 = static_cast<uint8_t>(color >> 8);
    p->b0 = static_cast<uint8_t>(color >> 16);
    SetSemiTrans(p, 1);
    const VECTOR *corners[4] = {&top_left, &top_right, &bottom_left, &bottom_right};
    int16_t *xy[4][2] = {{&p->x0, &p->y0}, {&p->x1, &p->y1}, {&p->x2, &p->y2}, {&p->x3, &p->y3}};
    // Only x and y are used, without a perspective divide: the transformed position is the screen
    // position, so moving a panel in z alone changes nothing on screen.
    for (int k = 0; k < 4; ++k) {
        *xy[k][0] = static_cast<int16_t>(corners[k]->vx);
        *xy[k][1] = static_cast<int16_t>(corners[k]->vy);
    }
    p->u0 = p->u2 = 0;
    p->u1 = p->u3 = texture.right_u;
    p->v0 = p->v1 = 0;
    p->v2 = p->v3 = kPanelBottomV;
    // 15-bit pixels carry their own colour, so no palette is looked up.
    p->clut = 0;
    p->tpage = texture.page;
    AddPrim(&g_wmap_current_frame->ordering_table[kScreenDepth], p);
}

// --- Burst.

constexpr int32_t kPool = 256;             // records in each of the actor, slot and motion pools
constexpr int32_t kBurstMotions = 110;     // only these are moved, drawn and freed
constexpr int32_t kBurstFirstActor = 6;    // motion i is drawn with actor and slot i + 6
constexpr int32_t kBurstScanPerIntensity = 70;
constexpr int32_t kBurstSpawnsPerIntensity = 3;
constexpr int32_t kBurstDepth = 4;
constexpr int32_t kBurstCentreX = 160, kBurstCentreY = 120;
constexpr int16_t kBurstShade = 129;
constexpr int8_t kBurstScaleIndex = 15;
constexpr int32_t kBurstBrightTexture = 6, kBurstTexture = 7;
constexpr int16_t kBurstBrightSequence = 3;

// Views a raw motion record as a WmapMotion; the size check keeps both index strides equal. The
// index is not checked here, so callers must keep it inside the pool.
WmapMotion &burst_motion(int32_t index) {
    static_assert(sizeof(WmapMotion) == sizeof g_wmap_actor_motions[0]);
    return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[index]);
}

// One coordinate's distance from the centre: (trig(angle) × radius) >> 24, the product wrapping first.
int32_t burst_offset(int32_t trig, int32_t radius) { return wmap_wrap_mul(trig, radius) >> 24; }

void spawn_burst_particle(int32_t i, int32_t intensity) {
    WmapSpriteActor &actor = g_wmap_sprite_actors[i + kBurstFirstActor];
    actor.resource_index = 0;
    actor.scale_index = kBurstScaleIndex;
    // The draw is scaled by the intensity: for draws of 0 to 32767, intensity 1 gives only
    // sequence 1, and sequence 3 first appears at intensity 3.
    actor.sequence = static_cast<int16_t>(1 + (wmap_wrap_mul(kesh_native_rand(), intensity) >> 15));
    // No spawned sequence is -1, so the change is noticed and the animation restarts even when a
    // reused actor gets the sequence it had before.
    actor.previous_sequence = -1;
    // Equal shade and target switch the fade off. A shade of 129 is drawn at brightness 256 - 129
    // = 127, and as that is not 128 the sprite renderer makes each part semi-transparent.
    actor.target_shade = actor.shade = kBurstShade;
    WmapMotion &m = burst_motion(i);
    m.state = 1;
    // A draw of 0 to 32767 becomes an angle of 0 to 4095, one full turn for `rcos` and `rsin`.
    m.angle = static_cast<int16_t>(kesh_native_rand() >> 3);
    m.radius = 0;
    // Radius and velocity are in 4096ths of a pixel, since the cosine's 4096 for 1.0 and the shift
    // by 24 leave radius / 4096. A draw of 16384 at intensity 1 moves 4 pixels a call.
    m.velocity = wmap_wrap_mul(kesh_native_rand(), intensity);
    // At intensity 1, draws of 0 to 32767 give 5 to 24 calls; 16384 gives 5 + 10 = 15.
    m.lifetime = static_cast<int16_t>(5 + (wmap_wrap_mul(wmap_wrap_mul(kesh_native_rand(), intensity), 20) >> 15));
}

// --- Land focus.

void make_camera_current() { wmap_make_transform_current(g_wmap_camera_rotation, g_wmap_camera_translation); }

}  // namespace

// Builds the matrix and loads it into the GTE, where it stays for later projections until another
// is loaded. The translation comes by value because TransMatrix takes a non-const pointer; the
// caller's vector is left alone.
void wmap_make_transform_current(const SVECTOR &rotation, VECTOR translation) {
    MATRIX m = {};
    RotMatrix(&rotation, &m);
    TransMatrix(&m, &translation);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

// Returns the view position's screen point, x in the low and y in the high 16 bits. The caller
// must have made the camera transform current and made sure the projection scale is not 0, as it
// is divided by.
int32_t wmap_project_view_origin() {
    const int32_t s = g_wmap_view.projection_scale;
    const auto axis = [s](int32_t view) {
        // The scale divides twice, so doubling it roughly quarters the result: a view of 100 gives
        // 333 at scale 0x6000, but 166 and then 83 at 0xC000. The products wrap at 32 bits.
        const auto a = static_cast<int32_t>(static_cast<uint32_t>(view) * 81920u) / s;
        return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(a) * 24576u) / s);
    };
    const SVECTOR origin = {axis(g_wmap_view.x), axis(g_wmap_view.y), 0, 0};
    int32_t sxy = 0, p = 0, flag = 0;
    RotTransPers(&origin, &sxy, &p, &flag);
    return sxy;
}

// Handles one mode a call. Zooming out runs from the current view to the centred whole map, and
// zooming in retraces those steps to the saved view.
void wmap_update_view_zoom() {
    const int32_t mode = g_wmap_view_mode;
    switch (mode) {
    case WMAP_VIEW_CLOSE:
        if ((g_wmap_buttons_repeat & kWmapButtonSquare) != 0 && g_wmap_selection_phase == 0 &&
            g_wmap_selected_artifact == -1) {
            g_wmap_view_mode = WMAP_VIEW_ZOOMING_OUT;
            wmap_set_map_label(-1);
            g_wmap_saved_view = g_wmap_view;
            g_wmap_zoom_view = {g_wmap_view.x * 256, g_wmap_view.y * 256, g_wmap_view.projection_scale * 256, 0};
            // A sixteenth of the way in 256ths is 16 times the distance, with 0, 0 as the goal for
            // x and y. No division means no remainder, so the end is met exactly.
            g_wmap_zoom_step = {-kZoomFrames * g_wmap_view.x, -kZoomFrames * g_wmap_view.y,
                                kWholeMapScale * kZoomFrames - kZoomFrames * g_wmap_view.projection_scale, 0};
            wmap_play_sound(kSoundZoomOut, 128);
            g_wmap_map_button_mask = kZoomButtonMask;
        }
        break;
    case WMAP_VIEW_ZOOMING_OUT:
        g_wmap_zoom_view.x += g_wmap_zoom_step.x;
        g_wmap_zoom_view.y += g_wmap_zoom_step.y;
        g_wmap_zoom_view.projection_scale += g_wmap_zoom_step.projection_scale;
        show_zoom_view();
        // Equality is enough, because sixteen steps of 16 × (goal - start) add exactly 256 × (goal
        // - start). From 0x6000 each call adds 393216, or 1536 in view units.
        if (g_wmap_zoom_view.projection_scale == kWholeMapScale * 256) {
            g_wmap_view = {0, 0, kWholeMapScale, g_wmap_view.pad};
            g_wmap_carousel_mode = 0;
            g_wmap_view_mode = WMAP_VIEW_WHOLE_MAP;
            g_wmap_land_display_limit = 1;
        }
        break;
    case WMAP_VIEW_WHOLE_MAP:
        if ((g_wmap_buttons_repeat & (kWmapButtonSquare | kWmapButtonCircle)) != 0) {
            g_wmap_view_mode = WMAP_VIEW_ZOOMING_IN;
            g_wmap_sprite_actors[0].target_shade = 128;
            wmap_play_sound(kSoundZoomIn, 128);
            // All bits set lifts the restriction that the zoom out put on the map's buttons.
            g_wmap_map_button_mask = -1;
        }
        break;
    case WMAP_VIEW_ZOOMING_IN:
        g_wmap_zoom_view.x -= g_wmap_zoom_step.x;
        g_wmap_zoom_view.y -= g_wmap_zoom_step.y;
        g_wmap_zoom_view.projection_scale -= g_wmap_zoom_step.projection_scale;
        show_zoom_view();
        // This retraces the zoom out, so a zoom that started at 0x6000 is back there on the
        // sixteenth call. The saved view then also restores the position without rounding.
        if (g_wmap_zoom_view.projection_scale == kCloseScale * 256) {
            g_wmap_view = g_wmap_saved_view;
            g_wmap_carousel_mode = 0;
            g_wmap_view_mode = WMAP_VIEW_CLOSE;
            g_wmap_land_display_limit = 2;
        }
        break;
    default:
        break;
    }
    // Any change of mode drops the current input, so the press that caused it is not read again by
    // code that runs later with the new mode.
    if (g_wmap_view_mode != mode) {
        clear_buttons();
    }
}

void wmap_set_map_color(uint32_t color) {
    // Each frame buffer has its own tile packets and the two are drawn in turn; colouring just one
    // would make the map flicker.
    for (WmapFrame &frame : g_wmap_frames) {
        for (int row = 1; row <= 24; ++row) {
            for (int column = 1; column <= 24; ++column) {
                POLY_FT4 &tile = frame.tiles.rows[row][column];
                tile.r0 = static_cast<uint8_t>(color);
                tile.g0 = static_cast<uint8_t>(color >> 8);
                tile.b0 = static_cast<uint8_t>(color >> 16);
                // The top byte replaces the primitive code, so the caller must supply a valid one
                // for a textured quad, such as 0x2C or 0x2E, and not a bare colour.
                tile.code = static_cast<uint8_t>(color >> 24);
            }
        }
    }
}

// Calling this during a running tint only redirects it: the flag keeps a second callback from
// being installed, which would double the speed.
void wmap_start_map_tint(uint32_t color) {
    g_wmap_tint_target = color;
    if (g_wmap_tint_started == 0) {
        g_wmap_tint_started = 1;
        wmap_install_callback(update_map_tint);
    }
}

// Moves the level by 2 a call, so it settles only when level and target differ by an even number.
// It returns 1 on every call, even at level 0, where nothing is drawn.
int32_t wmap_run_overlay_fade(int32_t) {
    constexpr int32_t kFadeStep = 2;
    if (g_wmap_overlay_fade_level < g_wmap_overlay_fade_target) {
        g_wmap_overlay_fade_level += kFadeStep;
    } else if (g_wmap_overlay_fade_level > g_wmap_overlay_fade_target) {
        g_wmap_overlay_fade_level -= kFadeStep;
    }
    if (g_wmap_overlay_fade_level != 0) {
        draw_fill(g_wmap_overlay_fade_level, g_wmap_overlay_fade_depth, g_wmap_fill_quad_template, kFadePage);
    }
    return 1;
}

// Draws the level first and lowers it afterwards: a start at 128 gives sixteen fades, from 128
// down to 8, and the next call finds 0 and draws nothing.
void wmap_draw_entry_fade() {
    constexpr int32_t kLastLevel = 4, kStep = 8;
    if (g_wmap_entry_fade_level < kLastLevel) {
        return;
    }
    draw_fill(g_wmap_entry_fade_level, kScreenDepth, g_wmap_fill_quad_template, kFadePage);
    g_wmap_entry_fade_level -= kStep;
}

void wmap_draw_exit_fade() { draw_fill(8, kScreenDepth, g_wmap_fill_quad_template, kFadePage); }

// Model b holds the change a call: model c adds it and model d subtracts it, so the two copies of
// the picture drift and turn in opposite directions.
void wmap_update_exit_panels() {
    VECTOR corners[6] = {};
    add(g_wmap_effect_model_c_rotation, g_wmap_effect_model_b_rotation, 1);
    add(g_wmap_effect_model_c_position, g_wmap_effect_model_b_position, 1);
    wmap_make_transform_current(g_wmap_effect_model_c_rotation, g_wmap_effect_model_c_position);
    wmap_project_exit_panel_corners(&corners[0], &corners[1], &corners[2], &corners[3], &corners[4], &corners[5]);
    add(g_wmap_effect_model_d_rotation, g_wmap_effect_model_b_rotation, -1);
    add(g_wmap_effect_model_d_position, g_wmap_effect_model_b_position, -1);
    wmap_make_transform_current(g_wmap_effect_model_d_rotation, g_wmap_effect_model_d_position);
    // The corners are only scratch space, overwritten by this second pass. What tells the passes
    // apart is the transform loaded just before each.
    wmap_project_exit_panel_corners(&corners[0], &corners[1], &corners[2], &corners[3], &corners[4], &corners[5]);
    POLY_F4 screen = {};
    screen.x0 = screen.x2 = 0;
    screen.x1 = screen.x3 = 320;
    screen.y0 = screen.y1 = 0;
    screen.y2 = screen.y3 = 240;
    // All of this shares one depth and is linked at its head, so the drawing order is reversed:
    // this shade first, then model d's panels, then model c's.
    draw_fill(16, kScreenDepth, screen, kPanelShadePage);
}

void wmap_project_exit_panel_corners(VECTOR *left_top, VECTOR *centre_top, VECTOR *left_bottom,
                                     VECTOR *centre_bottom, VECTOR *right_top, VECTOR *right_bottom) {
    static constexpr SVECTOR kCorners[6] = {{-160, -120, 0, 0}, {95, -120, 0, 0}, {-160, 120, 0, 0},
                                            {95, 120, 0, 0},    {160, -120, 0, 0}, {160, 120, 0, 0}};
    VECTOR *out[6] = {left_top, centre_top, left_bottom, centre_bottom, right_top, right_bottom};
    for (int k = 0; k < 6; ++k) {
        int32_t flag = 0;
        RotTrans(&kCorners[k], out[k], &flag);
    }
    // One quad cannot span the 320-pixel picture with 8-bit u values, so it is split at x = 95:
    // 255 units on the left and 65 on the right, each with its own page.
    add_panel(*left_top, *centre_top, *left_bottom, *centre_bottom, {248, 0x125});
    add_panel(*centre_top, *right_top, *centre_bottom, *right_bottom, {63, 0x129});
}

// Frees the burst's motions and points their animation slots, 6 to 115, at the shared bank. It has
// to run before the first update, since spawning does not set a slot's data.
void wmap_init_burst_particles() {
    for (int32_t i = 0; i < kBurstMotions; ++i) {
        burst_motion(i).state = 0;
        g_wmap_actor_animations[i + kBurstFirstActor].data = g_wmap_animation_bank_0;
    }
    g_wmap_particle_intensity = 1;
    g_wmap_burst_spawning = 1;
}

// Spawns, then moves, animates and draws each live particle. The result counts the ones drawn,
// including those that expire in this call, so with spawning off it falls to 0 as they run out.
int32_t wmap_update_burst_particles() {
    const int32_t intensity = g_wmap_particle_intensity;
    if (g_wmap_burst_spawning != 0) {
        // The scan widens with the intensity; it stops where motion i's actor i + 6 would leave the pool.
        const int32_t level = std::clamp(intensity, 0, kPool);
        // Level 1 scans 70 motions for up to 3 spawns; level 4 would scan 280 and is held to 250.
        // A level of 0, or a negative intensity, spawns nothing.
        const int32_t scan_end = std::min(kBurstScanPerIntensity * level, kPool - kBurstFirstActor);
        int32_t spawns_left = kBurstSpawnsPerIntensity * level;
        for (int32_t i = 0; i < scan_end && spawns_left > 0; ++i) {
            if (burst_motion(i).state == 0) {
                spawn_burst_particle(i, intensity);
                --spawns_left;
            }
        }
    }
    int32_t drawn = 0;
    for (int32_t i = 0; i < kBurstMotions; ++i) {
        WmapMotion &m = burst_motion(i);
        if (m.state == 0) {
            continue;
        }
        m.radius = static_cast<int32_t>(static_cast<uint32_t>(m.radius) + static_cast<uint32_t>(m.velocity));
        // The offset is the top byte of a wrapped 32-bit product, so it stays within -128 to 127:
        // x lies in 32 to 287 and y in -8 to 247.
        const int32_t x = kBurstCentreX + burst_offset(rcos(m.angle), m.radius);
        const int32_t y = kBurstCentreY + burst_offset(rsin(m.angle), m.radius);
        WmapSpriteActor &actor = g_wmap_sprite_actors[i + kBurstFirstActor];
        // This comes before the draw because spawning leaves `frame_data` alone: a reused actor
        // would otherwise show the frame of its former life.
        wmap_step_actor_animation(&actor, &g_wmap_actor_animations[i + kBurstFirstActor]);
        const int32_t texture = actor.sequence == kBurstBrightSequence ? kBurstBrightTexture : kBurstTexture;
        // The 16-bit casts keep a negative y from being widened with its sign; -8 is packed as
        // 0xFFF8 and the sprite renderer reads it back as -8.
        const auto screen = static_cast<int32_t>(uint32_t{static_cast<uint16_t>(x)} |
                                                 uint32_t{static_cast<uint16_t>(y)} << 16);
        wmap_draw_actor_sprite(&actor, screen, texture, kBurstDepth, 0);
        ++drawn;
        m.lifetime = static_cast<int16_t>(m.lifetime - 1);
        if (m.lifetime == 0) {
            m.state = 0;
        }
    }
    return drawn;
}

void wmap_begin_cell_focus() {
    // Stays set until `wmap_project_focus_position` clears it in a later step.
    g_wmap_sequence_busy = 1;
    wmap_select_mesh_motion(1);
    wmap_start_mesh_transition(1);
    g_wmap_view_scroll_mode = 2;
    // The offsets table has three columns a row; the cursor stays within it.
    const WmapPoint offset =
        g_wmap_cell_focus_offsets[std::clamp(g_wmap_cursor_row, 0, 2)][std::clamp(g_wmap_cursor_column, 0, 2)];
    g_wmap_scroll_remaining_x = offset.x;
    g_wmap_scroll_remaining_y = offset.y;
    make_camera_current();
    // The projection divides by the scale; at 0 it is skipped and the focus origin keeps its
    // former value.
    if (g_wmap_view.projection_scale != 0) {
        const int32_t sxy = wmap_project_view_origin();
        g_wmap_focus_origin_x = static_cast<int16_t>(sxy);
        g_wmap_focus_origin_y = static_cast<int16_t>(sxy >> 16);
    }
    g_wmap_land_display_limit = 1;
    g_wmap_sprite_actors[0].target_shade = 0;
    g_wmap_land_focus_timer = 4;
    ++g_wmap_land_focus_step;
}

void wmap_project_focus_position() {
    make_camera_current();
    wmap_project_focus_cell();
    // Stores the screen point the GTE still holds from the projection just before, so no other
    // projection may come between the two calls.
    Psrt_GteStsxy(&g_wmap_focus_screen_position);
    g_wmap_sequence_busy = 0;
    ++g_wmap_land_focus_step;
}

// Builds and shows one whole frame: it picks the buffer, runs the callbacks that fill it, then
// switches the display and draws.
void wmap_render_callback_frame() {
    const int f = (g_wmap_frame_count & 1) == 0 ? 1 : 0;
    WmapFrame &frame = g_wmap_frames[f];
    uint8_t *start = f == 0 ? g_wmap_packet_buffer_0 : g_wmap_packet_buffer_1;
    // The frame, its packet cursor and its cleared table must be ready before the callbacks run,
    // as they allocate and link through `g_wmap_current_frame`.
    g_wmap_current_frame = &frame;
    frame.packet_cursor = start;
    g_wmap_packet_bytes = 0;
    kesh_native_wmap_ClearOTagR(frame.ordering_table, kOrderingEntries);
    ++g_wmap_frame_count;
    wmap_update_callbacks();
    // Only after the callbacks does the cursor mark the end of the packets, so the label covers
    // exactly what they wrote.
    kesh_native_draw_label_part("WMAP sequence", 0, start, frame.packet_cursor);
    kesh_graphics_wait(0);
    kesh_time_wait(4);
    kesh_graphics_set_display(&frame.disp_env);
    kesh_graphics_set_drawing(&frame.draw_env);
    // The callbacks have already run, so this distance takes effect for projections made from here
    // on, not for theirs.
    SetGeomScreen(g_wmap_projection_distance);
    kesh_native_wmap_DrawOTag(&frame.ordering_table[kOrderingEntries - 1]);
    cdrom_process_state();
    kesh_graphics_wait(0);
}

int32_t wmap_run_view_sequence(int32_t initialize) {
    constexpr uint32_t kSteps = 2;
    // The reset comes before the machine runs, so a nonzero `initialize` restarts the sequence and
    // already takes its first turn in the same call.
    if (initialize != 0) {
        wmap_reset_view_sequence();
    }
    return wmap_run_step_machine(0, g_wmap_view_sequence_steps, kSteps, &g_wmap_view_sequence_step,
                                 &g_wmap_view_sequence_timer, "view sequence");
}

void wmap_reset_view_sequence() {
    g_wmap_view_sequence_step = 1;
    g_wmap_view_sequence_timer = 1;
}

void wmap_advance_view_sequence() { ++g_wmap_view_sequence_step; }
