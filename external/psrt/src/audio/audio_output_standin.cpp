// Stand-in for the audio output until its device stream, mixer pull and virtual clock are built here: no
// stream is ever opened, and only the virtual clock's pause flag is kept.
#include "psrt/audio.h"

#include <atomic>

namespace {
std::atomic<int> virtual_clock{0};
std::atomic<int> virtual_paused{0};
}  // namespace

void Psrt_AudioPause() {
    if (virtual_clock.load()) {
        virtual_paused = 1;
    }
}

void Psrt_AudioUnpause() {
    if (virtual_clock.load()) {
        virtual_paused = 0;
    }
}

int Psrt_AudioIsPaused() { return virtual_clock.load() ? virtual_paused.load() : 1; }

void Psrt_AudioSetVirtualClock(int enabled) { virtual_clock = enabled; }

int Psrt_AudioIsVirtualClock() { return virtual_clock.load(); }

void Psrt_AudioAdvanceVirtualBlank() {}
