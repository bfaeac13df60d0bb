/*
 * Picks one manifest, from the environment if that names an existing path and otherwise from a
 * fixed place, and clones it under numbered names.
 */
#include "tests/support/vulkan_drivers.h"

#include <cstdlib>

namespace kesh::test {

std::filesystem::path lavapipe_manifest() {
    const char *named = std::getenv("VK_ICD_FILENAMES");
    // The whole value is tested as a single path, not split at ':'.
    if (named != nullptr && named[0] != '\0' && std::filesystem::exists(named)) {
        return named;
    }
    return "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
}

std::string lavapipe_copies(const std::filesystem::path &folder, int count) {
    const std::filesystem::path manifest = lavapipe_manifest();
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::filesystem::path copy = folder / ("lavapipe-" + std::to_string(i) + ".json");
        // Overwriting lets a folder be used again.
        std::filesystem::copy_file(manifest, copy, std::filesystem::copy_options::overwrite_existing);
        list += (i > 0 ? ":" : "") + copy.string();
    }
    return list;
}

}  // namespace kesh::test
