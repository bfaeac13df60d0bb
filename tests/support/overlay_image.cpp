/*
 * Creates a unit's image, fills eligible globals with seeded noise, then writes the id word over
 * whatever noise reached the start.
 */
#include "tests/support/overlay_image.h"

#include <algorithm>

namespace kesh::test {

UnitImage overlay_image(const KeshUnit &unit, uint32_t id_word, uint64_t seed) {
    UnitImage image(unit.vram, unit.image_size);
    for (size_t i = 0; seed != 0 && i < unit.global_count; ++i) {
        const KeshUnitGlobal &g = unit.globals[i];
        if (g.plain && g.host_size == g.size && g.decode != nullptr && g.address < image.end()) {
            // Clipped at the image's end; adding the row gives each global its own seed.
            image.noise(g.address, std::min<uint32_t>(g.size, image.end() - g.address), seed * 1000003 + i);
        }
    }
    image.u32(unit.vram, id_word);
    return image;
}

}  // namespace kesh::test
