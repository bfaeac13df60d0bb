// The end of a native screen's frame, in a source of its own so that a test of a screen's frame loop can
// count the frames in its place.
#include "src/gpu/graphics.h"

#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "src/core/game_loop.h"

void kesh_native_gpu_present() {
    if (Psrt_LegacyVSyncReplayProfileActive()) {
        VSync(0);
    } else {
        Psrt_VideoVSync(0);
    }
    kesh_native_frame_done();
}
