#pragma once
// The resident executable of a synthetic disc folder: the PS-X EXE that start-up reads from the disc root.

#include <cstdint>
#include <filesystem>

#include "src/core/unit.h"
#include "tests/support/psx_exe.h"

namespace kesh::test {

// Loads at the resident unit's address with an image of the unit's size, shaped by the unit as
// overlay_image shapes it (seed 0: every copied global is zero).
PsxExe resident_exe(const KeshUnit &unit, uint64_t seed = 0);
// Writes it as the disc root's "SLPS_033.82".
void write_resident_exe(const std::filesystem::path &disc_root, const KeshUnit &unit, uint64_t seed = 0);

}  // namespace kesh::test
