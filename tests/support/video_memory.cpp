/*
 * Reads a rectangle through StoreImage and waits in DrawSync(0) before handing the words back;
 * width and height must not be negative.
 */
#include "tests/support/video_memory.h"

#include "psrt/gpu.h"

namespace kesh::test {

std::vector<uint16_t> video_memory(int16_t x, int16_t y, int16_t w, int16_t h) {
    std::vector<uint16_t> words(static_cast<size_t>(w) * h);
    RECT area = {x, y, w, h};
    StoreImage(&area, words.data());
    DrawSync(0);
    return words;
}

}  // namespace kesh::test
