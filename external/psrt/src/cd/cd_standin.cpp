// Stand-in for the console disc library until its drive and disc-audio input are built: the mixing
// matrix is kept, and no disc audio plays in this program.
#include "psrt/cd.h"

namespace {

CdlATV s_mix = {0x80, 0, 0x80, 0};

}  // namespace

int CdMix(CdlATV *vol) {
    if (vol != nullptr) {
        s_mix = *vol;
    }
    return 1;
}

// The drive is never opened, so the disc-audio input is silent.
size_t Psrt_CdPullSamples(int16_t *, size_t) { return 0; }
