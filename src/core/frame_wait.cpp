// The frame waits of the game's code: a blank of the console's clock, then the frame boundary.
#include "src/core/game_loop.h"

#include "psrt/vsync.h"

int kesh_time_frames() { return VSync(-1); }

int kesh_time_wait(int mode) {
    const int result = VSync(mode);
    if (mode != 1 && result >= 0) {
        kesh_native_frame_done();
    }
    return result;
}

int kesh_time_wait_menu(int mode) {
    // Recordings replayed under the legacy profile were made while the menus waited for the next
    // blank only; the replay must wait the same way to stay in step.
    const int waited = mode == 2 && Psrt_LegacyVSyncReplayProfileActive() ? 0 : mode;
    const int result = VSync(waited);
    if (mode != 1 && result >= 0) {
        kesh_native_frame_done();
    }
    return result;
}
