#pragma once
// The field's screen fade: the whole screen tinted towards a target colour over a number of frames, one
// full-screen primitive a frame unless the colour is neutral.

#include <cstddef>
#include <cstdint>

struct FieldRenderHalf;

// A fade colour and the frames left to reach it. Per channel 256 is neutral, 0..255 darken (0 black),
// 257..512 brighten.
struct ScreenFade {
    static constexpr int16_t kNeutral = 256;

    int16_t red;
    int16_t green;
    int16_t blue;
    int16_t steps_remaining;
};
static_assert(sizeof(ScreenFade) == 8 && offsetof(ScreenFade, steps_remaining) == 6);

struct FieldFadeColor {
    int16_t red;
    int16_t green;
    int16_t blue;
};
static_assert(sizeof(FieldFadeColor) == 6);

// The colour to reach, the colour shown (its steps unused) and the colour the restores return to.
extern ScreenFade g_field_fade_target;
extern ScreenFade g_field_fade_current;
extern FieldFadeColor g_field_fade_restore_color;

// Black now and as the target, with no steps.
void field_reset_fade_state();
// The target and its duration; the colour is remembered for the restores.
void field_set_fade_target(int16_t red, int16_t green, int16_t blue, int16_t duration);
// The target and its duration, leaving the remembered colour.
void field_set_fade_target_only(int16_t red, int16_t green, int16_t blue, int16_t duration);
// The red tint of the disc-error indicator.
void field_set_cd_error_fade_target();
// The dimmed backdrop of the sub-screens.
void field_set_default_fade_target();
// Back to the remembered colour over 5 frames, or over `duration` frames.
void field_restore_fade_target();
void field_restore_fade_target_with_duration(int16_t duration);
// Steps the fade once and draws it into the half at ordering-table entry 16 unless it is neutral.
void field_update_and_render_fade(FieldRenderHalf *render);
