#pragma once
// The emulated video memory read back for fixtures that run the game's drawing.

#include <cstdint>
#include <vector>

namespace kesh::test {

// The 16-bit words under the rectangle, rows top first, once drawing has finished.
std::vector<uint16_t> video_memory(int16_t x, int16_t y, int16_t w, int16_t h);

}  // namespace kesh::test
