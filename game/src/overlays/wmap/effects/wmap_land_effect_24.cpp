// Land effect 24's own drawing and the phase kinds that call it. A 16-bit field keeps the low half of what
// is stored in it, as on the console; every record lies inside the map's 256-record pools.
#include "game/src/overlays/wmap/effects/wmap_land_effect_24.h"

#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"
#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"


namespace {

// Two independent pieces of drawing share this code, each a setup that prepares state and a draw
// that advances it a frame at a time. The trail draws one sprite on the focused cell, then lets
// the update routine draw, darken and recruit copies of it while a countdown is above 0. The
// rising sprite keeps its screen position and height in two globals, so a phase that only changes
// its shade carries on from where the starting phase left it.
constexpr int16_t kInUse = 0;  // a trail record's resource index while it holds a copy
constexpr int16_t kFree = -1;
constexpr int32_t kTrailTexture = 11;
constexpr int32_t kTrailOt = 2;
constexpr int16_t kTrailDarkening = 5;  // a frame, besides the shade step the drawing takes
constexpr int32_t kHeightDivisor = 16;

enum : uint32_t { kBank, kSequence, kTarget, kShade, kStep, kTexture, kOt, kFrames };
enum : uint32_t { kRiseActor, kRiseTexture, kRiseOt, kRiseFloor, kRiseFall, kRiseFirstStart };
// These overlap the start values from index 5 on; the parameter count decides which meaning holds,
// 7 for a fade and 11 for a start.
enum : uint32_t { kFadeTarget = kRiseFirstStart, kFadeStep };
enum : uint32_t {
    kStartBank = kRiseFirstStart, kStartSequence, kStartTarget, kStartShade, kStartStep, kStartHeight, kStartEnd,
};

int32_t param(const WmapFxPhase &phase, uint32_t i) { return wmap_fx_param(phase, i); }

bool in_pool(int32_t i) { return i >= 0 && i < 256; }

}  // namespace

void wmap_land_effect_24_update_focus_sprites() {
    constexpr int32_t end = kWmapLandEffect24TrailFirst + kWmapLandEffect24TrailCount;
    for (int32_t i = kWmapLandEffect24TrailFirst; i < end; ++i) {
        WmapSpriteActor &copy = g_wmap_sprite_actors[i];
        if (copy.resource_index != kInUse) {
            continue;
        }
        // Copies are drawn at the cell's present position, not where they were made, so they
        // differ from the sprite only in shade and animation.
        wmap_draw_actor_sprite(&copy, g_wmap_focus_screen_position, kTrailTexture, kTrailOt, 0);
        // If the drawing left the shade alone, a copy at 12 would go to 7, 2 and -3, and be freed
        // after its third drawing.
        copy.shade = static_cast<int16_t>(copy.shade - kTrailDarkening);
        if (copy.shade <= 0) {
            copy.resource_index = kFree;
        }
    }
    if (g_wmap_frame_count % 2 != 0) {
        return;
    }
    // Feeding comes after the drawing pass, so a new copy first appears in the next frame.
    for (int32_t i = kWmapLandEffect24TrailFirst; i < end; ++i) {
        if (g_wmap_sprite_actors[i].resource_index == kInUse) {
            continue;
        }
        // The resource index is copied too, so the record counts as in use only while the sprite's
        // own index is 0.
        g_wmap_sprite_actors[i] = g_wmap_sprite_actors[kWmapLandEffect24TrailSprite];
        g_wmap_actor_animations[i] = g_wmap_actor_animations[kWmapLandEffect24TrailSprite];
        g_wmap_sprite_actors[i].target_shade = 0;
        return;
    }
}

void wmap_fx_phase_land_effect_24_trail_setup(const WmapFxPhase &phase) {
    g_wmap_particle_texture_index = param(phase, kFrames);
    if (uint8_t *data = wmap_fx_bank(param(phase, kBank))) {
        wmap_fx_set_up_actor(kWmapLandEffect24TrailSprite, data, param(phase, kSequence), param(phase, kTarget),
                             param(phase, kShade), param(phase, kStep));
    }
    // A record left at index 0 by earlier work would otherwise be drawn as a copy.
    for (int32_t i = 0; i < kWmapLandEffect24TrailCount; ++i) {
        g_wmap_sprite_actors[kWmapLandEffect24TrailFirst + i].resource_index = kFree;
    }
}

void wmap_fx_phase_land_effect_24_trail_draw(const WmapFxPhase &phase) {
    wmap_fx_draw_actor(kWmapLandEffect24TrailSprite, g_wmap_focus_screen_position, param(phase, kTexture),
                       param(phase, kOt));
    // Once the count reaches 0 the remaining copies are no longer drawn, even if still bright.
    // FRAMES 3 gives updates at 3, 2 and 1.
    if (g_wmap_particle_texture_index > 0) {
        wmap_land_effect_24_update_focus_sprites();
    }
    g_wmap_particle_texture_index = wmap_wrap_sub(g_wmap_particle_texture_index, 1);
}

void wmap_fx_phase_land_effect_24_rise_setup(const WmapFxPhase &phase) {
    const int32_t i = param(phase, kRiseActor);
    if (!in_pool(i)) {
        return;
    }
    WmapSpriteActor &a = g_wmap_sprite_actors[i];
    if (phase.param_count < kStartEnd) {
        a.target_shade = static_cast<int16_t>(param(phase, kFadeTarget));
        a.shade_step = static_cast<int16_t>(param(phase, kFadeStep));
        return;
    }
    // A bank outside the animation area leaves the slot as it was.
    if (uint8_t *data = wmap_fx_bank(param(phase, kStartBank))) {
        wmap_fx_set_up_actor(i, data, param(phase, kStartSequence), param(phase, kStartTarget),
                             param(phase, kStartShade), param(phase, kStartStep));
    }
    g_wmap_particle_spawn_interval = param(phase, kStartHeight);
    g_wmap_effect_sprite_position_a = g_wmap_focus_screen_position;
}

void wmap_fx_phase_land_effect_24_rise_draw(const WmapFxPhase &phase) {
    // Drawn before y is replaced, so a newly started sprite shows once at the cell's own y.
    wmap_fx_draw_actor(param(phase, kRiseActor), g_wmap_effect_sprite_position_a, param(phase, kRiseTexture),
                       param(phase, kRiseOt));
    int32_t &height = g_wmap_particle_spawn_interval;
    // A height of 1600 gives y 100; -32 gives -2, kept as 0xFFFE in the high half without touching
    // x.
    const auto y = static_cast<uint32_t>(static_cast<uint16_t>(height / kHeightDivisor));
    g_wmap_effect_sprite_position_a =
        static_cast<int32_t>((y << 16) | (static_cast<uint32_t>(g_wmap_effect_sprite_position_a) & 0xFFFFu));
    // The test precedes the fall, so the height can end below the floor: with floor 100 and fall
    // 30, 110 becomes 80 and stays.
    if (height > param(phase, kRiseFloor)) {
        height = wmap_wrap_sub(height, param(phase, kRiseFall));
    }
}
