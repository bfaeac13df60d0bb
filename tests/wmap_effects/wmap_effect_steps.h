#pragma once
// What the member tests read of an effect frame by frame: values with the timeline's frame they were read on,
// the slot a machine holds, a slot parked up to a frame (to choose which slots a later start finds free), and
// a sequence's values after each of its steps.

#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "tests/support/wmap_effect_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace wmap_effect_steps {

// Something the test reads after each frame, with the timeline's frame it was read on (1 for its first step).
template <typename T>
struct Record {
    std::function<T()> read;
    std::vector<T> values;
    std::function<void(int)> recorder() {
        return [this](int) { values.push_back(read()); };
    }
    T at(const kesh::test::WmapEffectTrace &trace, int timeline_frame) const {
        return values[size_t(kesh::test::wmap_effect_entry_frame(trace, 1) + timeline_frame - 2)];
    }
};

// The timeline's frame of a harness frame.
inline int timeline_frame(const kesh::test::WmapEffectTrace &trace, int frame) {
    return frame - kesh::test::wmap_effect_entry_frame(trace, 1) + 1;
}

// The slot that holds the run function now, or -1.
inline int slot_of(WmapSequenceCallback run) {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] != 0 && g_wmap_sequences[slot] == run) {
            return slot;
        }
    }
    return -1;
}

inline int32_t s_park_until = 0;
// Holds a slot until the frame count reaches s_park_until; it is freed in that frame's pass, before any later
// slot runs.
inline int32_t park(int32_t reset) { return reset != 0 || g_wmap_frame_count < s_park_until ? 1 : 0; }
// Parks the first free slot up to frame `until`; false when none was free.
inline bool park_until(int32_t until) {
    s_park_until = until;
    return wmap_start_sequence(park);
}

// A sequence whose start call takes its first step takes a second one in the same frame when its slot comes
// after the timeline's: after each frame it shows its values after each of its steps, its first step's
// skipped then, and it holds its slot a frame less. The values after each frame it holds a slot (its steps,
// then its end step), against those after each step.
template <typename T>
void expect_steps(const std::vector<T> &frames, const std::vector<T> &steps) {
    ASSERT_TRUE(frames.size() == steps.size() + 1 || frames.size() == steps.size()) << frames.size();
    const size_t skipped = steps.size() + 1 - frames.size();
    for (size_t k = 0; k + skipped < steps.size(); ++k) {
        ASSERT_LT(k, frames.size());
        EXPECT_EQ(steps[k + skipped], frames[k]) << "step " << k + skipped + 1;
    }
}

}  // namespace wmap_effect_steps
