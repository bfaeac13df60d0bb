#pragma once
// The land effect's start as these tests see it: every start is recorded, and a stand-in effect then runs
// for kEffectFrames frames as a sequence, so that the map waits for it before it is given back.

#include <cstdint>
#include <vector>

namespace wmap_selection_test {

struct EffectStart {
    int frame;           // the visit's frame being built (the fakes' drawn frames + 1)
    uint32_t selection;
};

inline constexpr int kEffectFrames = 5;

std::vector<EffectStart> &effect_starts();
// No start recorded and no frame run.
void reset_effect_starts();
// Frames the stand-in effect has run, its start included.
int effect_frames_run();

}  // namespace wmap_selection_test
