#pragma once
// The product's members that have both a data file and an expected-frames file, as the build lists them.

#include "tests/support/wmap_effect_harness.h"

#include <vector>

const std::vector<kesh::test::WmapEffectMember> &wmap_effect_members_with_frames();
