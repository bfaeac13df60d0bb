// The field camera, once a frame from the actor update.
#include "game/src/overlays/field/actors/camera.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_data.h"

#include <cstdlib>

namespace {

// An object whose state has one of these bits (hidden, held, taken out of play) is not aimed at.
constexpr uint32_t kNotAimedFlags = 0x23E4;
// Per update, 2048 is 8 pixels across (256 to a pixel) but 4 along the depth (512 to a pixel); the
// dead zone below likewise reaches 32 pixels sideways and 16 in depth.
constexpr int32_t kFollowStep = 2048;
constexpr int32_t kDeadZone = 8192;
// Where the visible area's origin lies from the view position.
constexpr int32_t kCameraOriginX = 40960;
// Both origins are half a screen, 160 × 256 and 112 × 512, so adding them turns a view position at
// the screen's centre into a camera position at its corner.
constexpr int32_t kCameraOriginZ = 57344;
constexpr int32_t kScreenSpanX = 81920;   // 320 pixels × 256
constexpr int32_t kScreenSpanZ = 114688;  // 224 pixels × 512
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kWholeRoomEaseFrames = 32;
constexpr int32_t kFrozenEaseFrames = 16;

struct Aim {
    int32_t x;
    int32_t z;
};

// An absent actor or one with an excluded state bit has no say in the aim.
bool counts(int object) {
    return g_field_actors[object].presence != FieldActor::kAbsent &&
           (g_field_object_states[object].flags & kNotAimedFlags) == 0;
}

// Both axes are negated against the actor's position, and the movement height shifts the depth aim
// by 512 a unit, so a height of 10 adds 5120.
Aim aim_of(int object) {
    const FieldActor &actor = g_field_actors[object];
    return {-actor.x, g_field_object_states[object].movement.height() * 512 - actor.z};
}

// Lands exactly on the aim once it is within a step, so the point can't swing around it: from 0
// toward 5000 it goes 2048, 4096, 5000.
int32_t follow(int32_t followed, int32_t aim) {
    if (std::abs(aim - followed) < kFollowStep) {
        return aim;
    }
    return followed + (aim > followed ? kFollowStep : -kFollowStep);
}

// The view moves just enough to bring the followed point back to the zone's edge: with view 0, a
// point at 10000 gives 1808, and one at 8192 or nearer leaves the view alone.
int32_t hold_in_dead_zone(int32_t view, int32_t followed) {
    if (followed < view - kDeadZone) {
        return followed + kDeadZone;
    }
    if (followed > view + kDeadZone) {
        return followed - kDeadZone;
    }
    return view;
}

int32_t room_width() { return field_map_bounds().width; }
int32_t room_depth() { return field_map_bounds().depth; }

// Sets targets only; field_camera_update moves the limits. A new call during an ease starts from
// wherever the limits stand. `frames` must be above 0, or the limits stay put.
void ease_limits_to(int32_t left, int32_t right, int32_t frames) {
    g_field_scroll_limit_left_target = left;
    g_field_scroll_limit_right_target = right;
    g_field_scroll_ease_timer = frames;
}

}  // namespace

// With neither of the two countable, the target keeps its last value and the followed point still
// closes in on it.
void field_camera_track_party() {
    const bool partner = counts(1);
    if (counts(0)) {
        const Aim hero = aim_of(0);
        if (partner) {
            const Aim other = aim_of(1);
            g_field_camera_target_x = (hero.x + other.x) / 2;
            g_field_camera_target_z = (hero.z + other.z) / 2;
        } else {
            g_field_camera_target_x = hero.x;
            g_field_camera_target_z = hero.z;
        }
    } else if (partner) {
        const Aim other = aim_of(1);
        g_field_camera_target_x = other.x;
        g_field_camera_target_z = other.z;
    }
    g_field_camera_follow_x = follow(g_field_camera_follow_x, g_field_camera_target_x);
    g_field_camera_follow_z = follow(g_field_camera_follow_z, g_field_camera_target_z);
}

void field_camera_update() {
    // The old view is kept before anything moves it, because the scroll report at the end is the
    // difference between the two.
    const int32_t old_x = g_field_view_offset_x;
    const int32_t old_y = g_field_view_offset_y;
    const int32_t old_z = g_field_view_offset_z;
    field_camera_track_party();

    // Dividing the remaining distance by the remaining frames gives even steps and an exact
    // arrival, as the last division is by 1: 100 over 4 frames moves 25 each time. At 0 the
    // position is copied from the target every frame, so ending a scroll means clearing the target
    // too; a negative count freezes the position.
    if (int32_t &n = g_field_scripted_scroll_frames; n > 0) {
        g_field_scripted_scroll_x += (g_field_scripted_scroll_target_x - g_field_scripted_scroll_x) / n;
        g_field_scripted_scroll_z += (g_field_scripted_scroll_target_z - g_field_scripted_scroll_z) / n;
        --n;
    } else if (n == 0) {
        g_field_scripted_scroll_x = g_field_scripted_scroll_target_x;
        g_field_scripted_scroll_z = g_field_scripted_scroll_target_z;
    }
    if (int32_t &t = g_field_scroll_ease_timer; t > 0) {
        g_field_scroll_limit_left += (g_field_scroll_limit_left_target - g_field_scroll_limit_left) / t;
        g_field_scroll_limit_right += (g_field_scroll_limit_right_target - g_field_scroll_limit_right) / t;
        --t;
    }

    g_field_view_offset_x = hold_in_dead_zone(g_field_view_offset_x, g_field_camera_follow_x);
    g_field_view_offset_z = hold_in_dead_zone(g_field_view_offset_z, g_field_camera_follow_z);

    SceneState &scene = field_scene_state();
    scene.camera_x = g_field_view_offset_x + 256 * g_field_camera_offset_x + kCameraOriginX;
    scene.camera_y = 256 * g_field_camera_offset_y;
    g_field_view_offset_y = scene.camera_y;
    scene.camera_z = g_field_view_offset_z + 512 * g_field_camera_offset_z + kCameraOriginZ;

    const int32_t left = g_field_scroll_limit_left;
    const int32_t right = g_field_scroll_limit_right;
    bool clamped = false;
    // Positions are negated, so the left limit is an upper bound and the right one a lower bound.
    // With no offset, limits 0 and 640 keep camera_x between 0 and -81920, which puts the screen's
    // right edge at pixel 640 at most. The right test comes last and wins when the limits are less
    // than a screen apart.
    if (scene.camera_x > -256 * left) {
        scene.camera_x = -256 * (left + g_field_camera_offset_x);
        clamped = true;
    }
    if (scene.camera_x < kScreenSpanX - 256 * right) {
        scene.camera_x = kScreenSpanX - 256 * (right + g_field_camera_offset_x);
        clamped = true;
    }
    // The held position goes back into the view, so the next frame's dead zone starts from what is
    // shown and not from a point beyond the limit.
    if (clamped) {
        g_field_view_offset_x = scene.camera_x - 256 * g_field_camera_offset_x - kCameraOriginX;
    }
    clamped = false;
    if (scene.camera_z > 0) {
        scene.camera_z = -512 * g_field_camera_offset_z;
        clamped = true;
    }
    // Room depth counts 256 a unit against 512 a pixel, so a depth of 448 just fills the 224 lines
    // and gives 0, while 600 gives -38912, or 76 pixels of travel.
    if (const int32_t far = kScreenSpanZ - 256 * room_depth(); scene.camera_z < far) {
        scene.camera_z = far - 512 * g_field_camera_offset_z;
        clamped = true;
    }
    if (clamped) {
        g_field_view_offset_z = scene.camera_z - 512 * g_field_camera_offset_z - kCameraOriginZ;
    }

    // Either axis being nonzero takes over both, after the clamps and without them. A scroll back
    // to 0, 0 therefore returns the camera to the party.
    if (g_field_scripted_scroll_x != 0 || g_field_scripted_scroll_z != 0) {
        scene.camera_x = -256 * g_field_scripted_scroll_x;
        g_field_view_offset_x = -256 * g_field_scripted_scroll_x - kCameraOriginX;
        scene.camera_z = -512 * g_field_scripted_scroll_z;
        g_field_view_offset_z = -512 * g_field_scripted_scroll_z - kCameraOriginZ;
    }

    // Each position is cut to whole pixels before subtracting, so fractions add up over frames
    // instead of being lost. Negative movement wraps into 16 bits: -1 is 0xFFFF. Depth is
    // subtracted the other way round from height.
    const auto dx = static_cast<uint16_t>(g_field_view_offset_x / 256 - old_x / 256);
    const auto dy = static_cast<uint16_t>((g_field_view_offset_y / 256 - old_y / 256) + (old_z / 512 - g_field_view_offset_z / 512));
    g_field_screen_scroll = dx | static_cast<uint32_t>(dy) << 16;
}

void field_camera_select_scroll_limits() {
    if (g_field_active_group == 0) {
        field_camera_release_scroll_limits();
        return;
    }
    const int32_t group = g_field_active_group;
    // Groups count from 1, and the range tests must come before the table read. A group narrower
    // than the screen can't meet both limits, so it is handled like one without bounds.
    if (group > g_field_group_bounds_count || group > kFieldGroupBounds || group < 0 ||
        g_field_group_bounds[group - 1].width < kScreenWidth) {
        // The limits close in on the screen as it stands: camera_x -25600 gives c = -100 and
        // limits 100 and 420, exactly one screen wide, which leaves no room to scroll.
        const int32_t c = field_scene_state().camera_x >> 8;
        ease_limits_to(-c, kScreenWidth - c, kFrozenEaseFrames);
        return;
    }
    const FieldGroupBounds &bounds = g_field_group_bounds[group - 1];
    ease_limits_to(bounds.left, bounds.left + bounds.width, kWholeRoomEaseFrames);
}

void field_camera_release_scroll_limits() { ease_limits_to(0, room_width(), kWholeRoomEaseFrames); }

// The map bounds must already be those of the scene being entered, since its width is read here.
// The aim, the followed point and the view keep their values.
void field_camera_reset() {
    g_field_scroll_limit_left = g_field_scroll_limit_left_target = 0;
    g_field_scroll_limit_right = g_field_scroll_limit_right_target = room_width();
    g_field_scroll_ease_timer = 0;
    g_field_scripted_scroll_x = g_field_scripted_scroll_z = 0;
    // Without this the next update, finding 0 frames left, would copy an old target back into the
    // position.
    g_field_scripted_scroll_target_x = g_field_scripted_scroll_target_z = 0;
    g_field_scripted_scroll_frames = 0;
}
