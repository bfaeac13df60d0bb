// The quick room change's five flags, moved along by the room change's four questions.
#include "src/field/quick_rooms.h"

#include "game/src/overlays/field/runtime/screen_fade.h"
#include "src/gpu/room_crossfade.h"
#include "src/mods/switches.h"

namespace {

constexpr int32_t kQuickFadeFrames = 2;
constexpr int32_t kCrossfadeGameFadeFrames = 1;
// Exit and entry fades shorter than this are left as they are.
constexpr int32_t kShortestCutFade = 3;

int32_t s_walked_in = 0;  // the player walked into a room exit
int32_t s_quick_exit = 0; // the current exit fade is a quick one
int32_t s_crossfade = 0;  // the presentation holds the old picture
int32_t s_loading = 0;    // a quick exit's scene load is in progress
int32_t s_arriving = 0;   // the scene just loaded was reached by a quick exit

}  // namespace

void kesh_quick_rooms_walked_in() { s_walked_in = 1; }

void kesh_quick_rooms_not_a_room_change() {
    s_walked_in = 0;
    // A load already under way keeps its hold: the interaction came after the exit was taken.
    if (s_loading == 0) {
        s_arriving = 0;
        s_crossfade = 0;
        kesh_crossfade_release();
    }
}

int32_t kesh_quick_rooms_exit_fade(int32_t frames) {
    if (s_walked_in != 0 && kesh_native_switch(KESH_SWITCH_QUICK_ROOM_CHANGES) != 0) {
        s_walked_in = 0;
        s_quick_exit = frames >= kShortestCutFade ? 1 : 0;
        if (s_quick_exit == 0) {
            s_crossfade = 0;
            s_loading = 0;
            return frames;
        }
        s_crossfade = kesh_crossfade_hold() != 0 ? 1 : 0;
        s_loading = 1;
        return s_crossfade != 0 ? kCrossfadeGameFadeFrames : kQuickFadeFrames;
    }
    s_quick_exit = 0;
    s_walked_in = 0;
    s_crossfade = 0;
    s_loading = 0;
    return frames;
}

int32_t kesh_quick_rooms_exit_countdown(int32_t timer) {
    if (s_quick_exit == 0) {
        return timer;
    }
    return s_crossfade != 0 ? 0 : 1;
}

int32_t kesh_quick_rooms_leave_now() { return s_crossfade; }

void kesh_quick_rooms_scene_loaded() {
    if (s_quick_exit != 0 && s_crossfade != 0) {
        field_set_fade_target(ScreenFade::kNeutral, ScreenFade::kNeutral, ScreenFade::kNeutral, 1);
        kesh_crossfade_release();
        s_crossfade = 0;
    }
    s_arriving = s_quick_exit;
    s_quick_exit = 0;
    s_walked_in = 0;
    s_loading = 0;
}

int32_t kesh_quick_rooms_entry_fade(int32_t red, int32_t green, int32_t blue, int32_t frames) {
    int32_t result = frames;
    const bool neutral = red == ScreenFade::kNeutral && green == ScreenFade::kNeutral && blue == ScreenFade::kNeutral;
    if (neutral && s_arriving != 0 && frames >= kShortestCutFade) {
        result = s_crossfade != 0 ? kCrossfadeGameFadeFrames : kQuickFadeFrames;
    }
    s_arriving = 0;
    s_crossfade = 0;
    kesh_crossfade_release();
    return result;
}
