#pragma once
// The recording neighbours of the field's pad handling (input_neighbours.cpp).

#include <cstdint>

namespace kesh::test {

// What field_is_scene_fading answers.
extern int32_t g_scene_fading;

}  // namespace kesh::test
