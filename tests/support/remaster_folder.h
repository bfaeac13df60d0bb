#pragma once
// A remastered edition's folder for tests, which KESH_REMASTER_ROOT (or kesh_remaster_set_found) can point
// at: an "hdmap" folder, so that discovery takes it, one picture archive for every picture the HD screens
// name (menu, card screens, world select, world map) at the sizes they check, and the US and JP fonts with
// the printable ASCII letters for HD text lines. Each picture is transparent but for a patterned corner
// tile, so that the archives stay small whatever the picture's size.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

// The picture archive of one picture per label, each w x h with a 16 x 16 patterned tile at its top-left.
struct RemasterPicture {
    std::string label;
    int w = 0, h = 0;
};
Bytes remaster_pictures(const std::vector<RemasterPicture> &pictures, uint32_t seed = 1);

// A font archive with the printable ASCII letters, each an 8 x 12 box of full coverage advancing 9 pixels.
Bytes remaster_ascii_font();

void write_remaster_folder(const std::filesystem::path &root);

}  // namespace kesh::test
