// Stand-in for the HD field backgrounds until they are built: every resource keeps its disc bytes and size,
// and the HD cell commands, which nothing emits yet, are consumed whole without drawing.
#include "src/remaster/hd_backgrounds.h"

namespace {
constexpr int kSpriteWords = 3;
constexpr int kQuadWords = 9;
}  // namespace

int32_t replace_map(int32_t, uint8_t *, int32_t size, size_t) { return size; }

int kesh_remaster_cell_sprite(const uint64_t *, int available, void *) {
    return available >= kSpriteWords ? kSpriteWords : 0;
}

int kesh_remaster_cell_quad(const uint64_t *, int available, void *) {
    return available >= kQuadWords ? kQuadWords : 0;
}
