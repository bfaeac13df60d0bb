// Linked into the playthrough's replay driver: frames are presented as fast as the game makes them and into a
// small window, as in the recorded run, instead of at the display's refresh into the game's own window. The
// virtual clock makes one blank a present whatever the pacing, and the window's size changes nothing in video
// memory, so the replay's hashes are the same; it only no longer waits between frames nor scales each one up.
#include <SDL3/SDL_video.h>

#include "psrt/platform.h"
#include "psrt/video_clock.h"

namespace {

void shrink(SDL_Window *window, SDL_GPUDevice *) { SDL_SetWindowSize(window, 320, 240); }

[[maybe_unused]] const int s_unpaced = Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
[[maybe_unused]] const auto s_small = Psrt_OverlayInit_SDL3GPU(shrink);

}  // namespace
