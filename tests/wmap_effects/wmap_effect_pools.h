#pragma once
// The pools of a played effect's frames, as the member tests read them: a motion record, how many records
// of a range are live, and the frames on which records of a range went from free to live.

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "tests/support/wmap_effect_harness.h"

#include <cstring>
#include <vector>

namespace wmap_effect_pools {

inline WmapMotion motion_in(const kesh::test::WmapEffectFrame &f, int i) {
    WmapMotion m;
    std::memcpy(&m, f.motions.data() + size_t(i) * sizeof m, sizeof m);
    return m;
}

inline int live(const kesh::test::WmapEffectFrame &f, int first, int end) {
    int n = 0;
    for (int i = first; i < end; ++i) {
        n += motion_in(f, i).state != 0;
    }
    return n;
}

// The frames (from 1) on which a motion of the range went from free to live, one entry a record.
inline std::vector<int> births(const kesh::test::WmapEffectTrace &trace, int first, int end) {
    std::vector<int> out;
    for (size_t i = 1; i < trace.frames.size(); ++i) {
        for (int m = first; m < end; ++m) {
            if (motion_in(trace.frames[i - 1], m).state == 0 && motion_in(trace.frames[i], m).state != 0) {
                out.push_back(static_cast<int>(i) + 1);
            }
        }
    }
    return out;
}

}  // namespace wmap_effect_pools
