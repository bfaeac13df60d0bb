// The land tour's own drawing (the scene of map events 4 to 8) and the phase kinds that call it. Sums wrap
// as 32-bit words and a 16-bit field keeps the low half, as on the console.
#include "game/src/overlays/wmap/effects/wmap_land_tour.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/libgte.h"

#include <algorithm>

extern uint8_t g_wmap_load_buffer[262144];

namespace {

// Model A: the load buffer's first model, coming down from 5,000 to 48,000 in front of the camera.
constexpr int32_t kStartDepth = 5000;
constexpr int32_t kDepthStep = 2000;
constexpr int32_t kEndDepth = 48000;
constexpr int32_t kFadeStep = 2;
constexpr int32_t kFadeBelow = 65;             // the fade climbs while the next value is below this
constexpr int32_t kStoredColours = 0x10080;    // then the model keeps the colours it stores
constexpr int32_t kModelOt = 4;
constexpr int32_t kModelTpage = 182;
constexpr int32_t kModelClut = 30848;
constexpr int32_t kModelBlend = 1;
constexpr int32_t kOwnDepths = -1;
constexpr int32_t kOffsetShift = 4;            // the sinking offset is drawn shifted right by this

// The sliding sprite: actor 5 on bank 1, drawn at screen position a.
constexpr int32_t kSlider = 5;
constexpr int32_t kSliderBank = 1;
constexpr int32_t kSliderSequence = 1;
constexpr int32_t kSliderShade = 128;
constexpr int32_t kSlideTexture = 8;
constexpr int32_t kSlideOt = 8;
constexpr int32_t kSlideX = 230;        // position a's x, before position b's share
constexpr int32_t kSlideStartX = 222;   // where the slide starts
constexpr int32_t kSlideStartY = 22;
constexpr int32_t kSlideStepX = -128;   // position b's step a frame, in sixteenths
constexpr int32_t kSlideStepY = 360;
constexpr int32_t kSlideLastY = 119;    // the slide goes on while position a's y is at most this
constexpr int32_t kSixteenths = 16;

constexpr int32_t kCellPixels = 48;
constexpr int32_t kScrolling = 2;

int32_t packed(int32_t x, int32_t y) {
    return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFFu));
}
int32_t packed_x(int32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
int32_t packed_y(int32_t p) { return static_cast<int16_t>(static_cast<uint32_t>(p) >> 16); }

void draw_model_a(int32_t color_scale, int32_t y_offset) {
    PushMatrix();
    wmap_special_effect_34_set_model_transform(&g_wmap_effect_model_a_position, &g_wmap_effect_model_a_rotation);
    wmap_draw_model(g_wmap_load_buffer, 0, kModelOt, kModelTpage, kModelClut, kModelBlend, color_scale, 0, y_offset,
                    kOwnDepths);
    PopMatrix();
}

// One frame of the slide: position b moves on while position a has not come down past its last row.
void slide() {
    if (packed_y(g_wmap_effect_sprite_position_a) <= kSlideLastY) {
        const int32_t bx = wmap_wrap_add(packed_x(g_wmap_effect_sprite_position_b), kSlideStepX);
        const int32_t by = wmap_wrap_add(packed_y(g_wmap_effect_sprite_position_b), kSlideStepY);
        g_wmap_effect_sprite_position_b = packed(bx, by);
        g_wmap_effect_sprite_position_a = packed(kSlideX + packed_x(g_wmap_effect_sprite_position_b) / kSixteenths,
                                                 packed_y(g_wmap_effect_sprite_position_b) / kSixteenths);
    }
    wmap_fx_draw_actor(kSlider, g_wmap_effect_sprite_position_a, kSlideTexture, kSlideOt);
}

}  // namespace

void wmap_special_effect_34_set_model_transform(VECTOR *translation, SVECTOR *rotation) {
    MATRIX m = {};
    RotMatrix(rotation, &m);
    TransMatrix(&m, translation);
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

void wmap_fx_phase_land_tour_descent_setup(const WmapFxPhase &) {
    g_wmap_effect_model_a_rotation = {};
    g_wmap_effect_model_a_position = {};
    g_wmap_effect_model_a_position.vz = kStartDepth;
    g_wmap_effect_fade_a = 0;
    g_wmap_particle_lifetime_min = 0;   // the spin speed
    g_wmap_particle_velocity_range = 0; // the sinking offset
}
void wmap_fx_phase_land_tour_descent_draw(const WmapFxPhase &) {
    g_wmap_effect_model_a_position.vz = std::min(wmap_wrap_add(g_wmap_effect_model_a_position.vz, kDepthStep), kEndDepth);
    draw_model_a(g_wmap_effect_fade_a, 0);
    const int32_t next = wmap_wrap_add(g_wmap_effect_fade_a, kFadeStep);
    g_wmap_effect_fade_a = next < kFadeBelow ? next : kStoredColours;
}

void wmap_fx_phase_land_tour_spin_setup(const WmapFxPhase &) {}
void wmap_fx_phase_land_tour_spin_draw(const WmapFxPhase &phase) {
    g_wmap_effect_model_a_rotation.vy = static_cast<int16_t>(g_wmap_effect_model_a_rotation.vy + g_wmap_particle_lifetime_min);
    g_wmap_particle_lifetime_min =
        std::min(wmap_wrap_add(g_wmap_particle_lifetime_min, wmap_fx_param(phase, 0)), wmap_fx_param(phase, 1));
    g_wmap_particle_velocity_range = wmap_wrap_add(g_wmap_particle_velocity_range, wmap_fx_param(phase, 2));
    draw_model_a(kStoredColours, g_wmap_particle_velocity_range >> kOffsetShift);
}

void wmap_fx_phase_land_tour_visit_setup(const WmapFxPhase &phase) {
    int32_t x = 0, y = 0;
    if (wmap_find_land_cell(wmap_fx_listed_land(wmap_fx_param(phase, 0)), &x, &y) == 0) {
        return;  // not on the grid: passed over without a scroll
    }
    g_wmap_view_scroll_mode = kScrolling;
    g_wmap_scroll_remaining_x = wmap_wrap_sub(wmap_wrap_sub(wmap_wrap_mul(kCellPixels, x), g_wmap_view.x), kCellPixels);
    g_wmap_scroll_remaining_y = wmap_wrap_sub(wmap_wrap_sub(wmap_wrap_mul(kCellPixels, y), g_wmap_view.y), kCellPixels);
}
void wmap_fx_phase_land_tour_visit_draw(const WmapFxPhase &) {
    if (g_wmap_view_scroll_mode != kScrolling) {
        wmap_fx_end_phase();
    }
}

void wmap_fx_phase_land_tour_slide_setup(const WmapFxPhase &) {
    wmap_fx_set_up_actor(kSlider, wmap_fx_bank(kSliderBank), kSliderSequence, kSliderShade, kSliderShade, 0);
    g_wmap_effect_sprite_position_b = 0;
    if (packed_y(g_wmap_effect_sprite_position_a) <= kSlideLastY) {
        g_wmap_effect_sprite_position_b = packed(kSlideStepX, kSlideStepY);
        g_wmap_effect_sprite_position_a = packed(kSlideStartX, kSlideStartY);
    } else {
        g_wmap_effect_sprite_position_a = packed(kSlideX, 0);
    }
}
void wmap_fx_phase_land_tour_slide_draw(const WmapFxPhase &) { slide(); }

void wmap_fx_phase_land_tour_clear_setup(const WmapFxPhase &phase) {
    if (int32_t *setting = wmap_fx_setting(wmap_fx_param(phase, 0)); setting != nullptr) {
        *setting = 0;
    }
}
void wmap_fx_phase_land_tour_clear_draw(const WmapFxPhase &) {}
