// Stand-in for the vertical-blank wait until the video clock is built here: every wait is one blank
// that has already passed, with no pacing.
#include "psrt/vsync.h"

namespace {
int s_blanks = 0;
}  // namespace

int VSync(int mode) {
    if (mode < 0) {
        return s_blanks;
    }
    if (mode != 1) {
        s_blanks += mode > 1 ? mode : 1;
    }
    return 0;
}

int Psrt_LegacyVSyncReplayProfileActive() { return 0; }
