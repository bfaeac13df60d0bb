#pragma once
// The field camera: it aims at the hero (or midway between hero and partner), follows that aim at a bounded
// speed, holds the view still inside a dead zone, clamps it to the room and the active group's scroll
// limits, adds the animation-driven offsets, yields to a scripted scroll and reports the frame's screen
// movement. Positions are negated world positions (map units × 256, depth × 512).

#include <cstdint>

// The horizontal extent of an actor group, in pixels; group n's at index n - 1.
struct FieldGroupBounds {
    uint16_t left;
    uint16_t width;
};

inline constexpr int kFieldGroupBounds = 16;

extern int32_t g_field_camera_target_x;
extern int32_t g_field_camera_target_z;
extern int32_t g_field_camera_follow_x;
extern int32_t g_field_camera_follow_z;
// Horizontal scroll limits (pixels), the limits eased toward and the frames of easing left.
extern int32_t g_field_scroll_limit_left;
extern int32_t g_field_scroll_limit_right;
extern int32_t g_field_scroll_limit_left_target;
extern int32_t g_field_scroll_limit_right_target;
extern int32_t g_field_scroll_ease_timer;
// A scripted scroll (pixels), its target and the frames left; a nonzero position overrides the limits.
extern int32_t g_field_scripted_scroll_x;
extern int32_t g_field_scripted_scroll_z;
extern int32_t g_field_scripted_scroll_target_x;
extern int32_t g_field_scripted_scroll_target_z;
extern int32_t g_field_scripted_scroll_frames;
// This frame's screen movement in pixels: x in the low 16 bits, y in the high.
extern uint32_t g_field_screen_scroll;
extern FieldGroupBounds g_field_group_bounds[kFieldGroupBounds];
extern int32_t g_field_group_bounds_count;

// The aim from the party, and the followed point one step toward it.
void field_camera_track_party();
// The per-frame update, after the actors have moved.
void field_camera_update();
// The limit targets for the active group.
void field_camera_select_scroll_limits();
// The limits ease back to the whole room over 32 frames.
void field_camera_release_scroll_limits();
// At scene change: the limits at the room's edges at once, the scripted scroll cleared.
void field_camera_reset();
