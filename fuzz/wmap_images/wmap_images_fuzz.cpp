// Any bytes as a TIM image in the world map's load buffer: the upload reads nothing past the bytes read
// (the input sits at the end of a buffer of its own size, the sanitizer's guard behind it) and sends
// nothing outside video memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"

namespace {

void check_upload(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD &&
        ((a & 0xFFFF) + (b & 0xFFFF) > 1024 || (a >> 16) + (b >> 16) > 512)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    kesh_native_boundary_set_observer(check_upload);
    const std::vector<uint8_t> image(input, input + size);
    wmap_upload_image(image.data(), image.size());
    return 0;
}
