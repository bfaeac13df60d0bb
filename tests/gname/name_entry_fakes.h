#pragma once
// What the name entry's tests put in place of its unit and its neighbours.

#include <cstdint>
#include <vector>

#include "psrt/gpu_types.h"

namespace gname_test {

struct Upload {
    RECT area;
    std::vector<uint16_t> first_words;  // up to 4
};

extern std::vector<int32_t> g_sounds;
extern std::vector<Upload> g_uploads;
extern int g_high_definition;

}  // namespace gname_test
