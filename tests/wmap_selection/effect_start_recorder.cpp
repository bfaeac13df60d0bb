/*
 * Defines wmap_start_land_effect so that each call logs its frame and selection, then starts a
 * small countdown sequence in place of a land's effect.
 */
#include "tests/wmap_selection/effect_start_recorder.h"

#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "tests/support/wmap_fakes.h"

namespace wmap_selection_test {

namespace {

int s_frames_left = 0;
int s_frames_run = 0;

int32_t run_stand_in_effect(int32_t reset) {
    ++s_frames_run;
    if (reset != 0) {
        s_frames_left = kEffectFrames;
        return 1;
    }
    // The reset call loads 5; later calls leave 4, 3, 2 and 1, and the fifth reaches 0 and reports
    // the end.
    return --s_frames_left > 0 ? 1 : 0;
}

}  // namespace

std::vector<EffectStart> &effect_starts() {
    static std::vector<EffectStart> starts;
    return starts;
}

void reset_effect_starts() {
    effect_starts().clear();
    s_frames_run = 0;
}

int effect_frames_run() { return s_frames_run; }

}  // namespace wmap_selection_test

void wmap_start_land_effect(uint32_t selection) {
    using namespace wmap_selection_test;
    effect_starts().push_back({wmap_test::fakes().frames_drawn + 1, selection});
    wmap_start_sequence(run_stand_in_effect);
}
