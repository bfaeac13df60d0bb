// Any bytes as a TIM image for the field's image loaders, with the pixel and CLUT places and the CLUT mode
// from the input's head. The image is a buffer of exactly its bytes, so AddressSanitizer sees any read past
// it; every upload the loaders make is checked to lie inside video memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/src/overlays/field/render/effects_hud.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"

namespace {

constexpr size_t kControls = 9;  // pixel x, y, CLUT x, y (16 bits each), mode
constexpr uint32_t kVideoMemoryWidth = 1024;
constexpr uint32_t kVideoMemoryHeight = 512;

int16_t word_at(const uint8_t *p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// Aborts on an upload that leaves video memory: a = x | y << 16, b = w | h << 16.
void check_upload(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary != KESH_BOUNDARY_GRAPHICS || what != KESH_GRAPHICS_UPLOAD) {
        return;
    }
    const auto x = static_cast<int16_t>(a & 0xFFFF), y = static_cast<int16_t>(a >> 16);
    const auto w = static_cast<int16_t>(b & 0xFFFF), h = static_cast<int16_t>(b >> 16);
    if (x < 0 || y < 0 || w < 0 || h < 0 || static_cast<uint32_t>(x + w) > kVideoMemoryWidth ||
        static_cast<uint32_t>(y + h) > kVideoMemoryHeight) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    if (size < kControls) {
        return 0;
    }
    kesh_native_boundary_set_observer(check_upload);
    const std::vector<uint8_t> image(input + kControls, input + size);
    RECT rect{word_at(input), word_at(input + 2), word_at(input + 4), word_at(input + 6)};
    field_upload_image_resource(&rect, image.data(), image.size(), input[8] & 1);
    kesh_native_boundary_set_observer(nullptr);
    return 0;
}
