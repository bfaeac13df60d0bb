/*
 * Builds the start-up executable from a unit's overlay image, with the entry point and load
 * address both at the unit's vram, and writes it under the disc root.
 */
#include "tests/support/resident_exe.h"

#include "tests/support/overlay_image.h"

namespace kesh::test {

PsxExe resident_exe(const KeshUnit &unit, uint64_t seed) {
    PsxExe exe;
    exe.entry = unit.vram;
    exe.load_address = unit.vram;
    exe.image = overlay_image(unit, 0, seed).image();
    return exe;
}

void write_resident_exe(const std::filesystem::path &disc_root, const KeshUnit &unit, uint64_t seed) {
    resident_exe(unit, seed).write(disc_root / "SLPS_033.82");
}

}  // namespace kesh::test
