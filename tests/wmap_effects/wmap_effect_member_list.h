#pragma once
// The product's members that have both a data file and an expected-frames file, as the build lists them.

#include "tests/support/wmap_effect_harness.h"

#include <string_view>
#include <vector>

const std::vector<kesh::test::WmapEffectMember> &wmap_effect_members_with_frames();

// The listed member of that prefix, or null when it is not built.
inline const kesh::test::WmapEffectMember *wmap_effect_member(std::string_view prefix) {
    for (const kesh::test::WmapEffectMember &m : wmap_effect_members_with_frames()) {
        if (m.prefix == prefix) {
            return &m;
        }
    }
    return nullptr;
}
