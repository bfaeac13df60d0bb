#pragma once
// The game's 48 x 48 faces that have a remastered portrait. The rows are data (src/remaster/hd_faces.tsv),
// turned into the table by the build, sorted by ascending hash.
#include <cstddef>
#include <cstdint>

namespace kesh::remaster {

struct Face {
    uint64_t hash;     // of the console picture's texels and palette in video memory
    const char *file;  // the archive holding the portrait, below the remaster's data folder
    const char *name;  // the portrait's label in it
    int mirrored;      // 1: the console picture is the portrait mirrored left to right
};

extern const Face s_faces[];
extern const size_t s_face_count;

}  // namespace kesh::remaster
