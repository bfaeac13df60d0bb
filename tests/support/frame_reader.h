#pragma once
// The frame reader: draws a frame half's ordering table through DrawOTag into the recording renderer and
// decodes the primitives it was handed: code, position, size, texture page, palette and colour.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "psrt/gpu_types.h"

namespace kesh::test {

struct DrawnPrimitive {
    uint8_t code = 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    uint16_t texture_page = 0, palette = 0;
    uint8_t r = 0, g = 0, b = 0;
    std::vector<uint32_t> words;
};

// Draws the table whose head is `head` and returns what reached the renderer, in drawing order. With
// KESH_TEST_KEEP set, the frame is also written there as a psrt-gpu-replay scene
// (KESH_TEST_KEEP/<suite>.<test>/frame.scene), as the recorder's call lists are.
std::vector<DrawnPrimitive> read_frame(const OT_TYPE *head);
// The lines the recording renderer is given while the table whose head is `head` is drawn.
std::vector<std::string> draw_calls(const OT_TYPE *head);
// Writes the primitives as a psrt-gpu-replay scene: their words a line each, then a sync.
void write_scene(const std::filesystem::path &path, const std::vector<DrawnPrimitive> &primitives);
// The primitives of one code.
std::vector<DrawnPrimitive> with_code(const std::vector<DrawnPrimitive> &primitives, uint8_t code);

}  // namespace kesh::test
