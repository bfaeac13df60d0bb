#pragma once
// The product's members that have both a data file and an expected-frames file, as the build lists them.

#include "tests/support/wmap_effect_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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

// The listed member of that prefix; one that is not built stops the program, failing the test that asked.
inline const kesh::test::WmapEffectMember &wmap_effect_required_member(std::string_view prefix) {
    if (const kesh::test::WmapEffectMember *m = wmap_effect_member(prefix)) {
        return *m;
    }
    std::fprintf(stderr, "%s has no data file or no frames file\n", std::string(prefix).c_str());
    std::exit(1);
}
