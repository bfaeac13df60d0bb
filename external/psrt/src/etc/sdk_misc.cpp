// The video mode and the SDK's calls with fixed answers.
#include "psrt/sdk_misc.h"

#include "psrt/log.h"

namespace {
long video_mode = PSRT_VIDEO_MODE_NTSC;
}  // namespace

long GetVideoMode() { return video_mode; }

long SetVideoMode(long mode) {
    const long previous = video_mode;
    video_mode = mode;
    return previous;
}

void SystemError(char kind, long number) {
    PSRT_LOG(LOG_LEVEL_E, "SystemError('%c', 0x%lX)", kind, static_cast<unsigned long>(number));
}

void _96_remove() {}

long psrt_undelete(const char *) { return 0; }

long psrt_get_errno() { return 0; }
