#pragma once
// What the name entry's tests and fuzz target put in place of its unit and its neighbours.

#include <cstdint>
#include <string>
#include <vector>

#include "psrt/gpu_types.h"

namespace gname_test {

struct Upload {
    RECT area;
    std::vector<uint16_t> first_words;  // up to 4
};

// A text the screen drew with the field's text routine.
struct Text {
    std::string text;
    int32_t x, y;
    const OT_TYPE *entry;
};

extern std::vector<int32_t> g_sounds;
extern std::vector<Text> g_texts;
extern std::vector<Upload> g_uploads;
extern int g_high_definition;

}  // namespace gname_test
