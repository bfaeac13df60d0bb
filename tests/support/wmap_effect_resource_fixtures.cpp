/*
 * Builds the bytes of one resource set's files and the point and velocity tables of the backdrop
 * mesh, all by formula.
 */
#include "tests/support/wmap_effect_resource_fixtures.h"

#include "tests/support/tim.h"

namespace kesh::test {

// The bytes left over after the last whole word get the number's low byte: 10 bytes of file 0x123
// are two words and then 0x23 twice.
Bytes wmap_effect_file(int32_t resource, size_t bytes) {
    ByteWriter w;
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        w.u32le(static_cast<uint32_t>(resource));
    }
    w.fill(bytes % 4, static_cast<uint8_t>(resource));
    return w.take();
}

std::map<int32_t, Bytes> wmap_effect_resource_files(const WmapEffectResourceSet &set) {
    std::map<int32_t, Bytes> files;
    for (size_t i = 0; i < set.read_count; ++i) {
        files[set.reads[i].resource] = wmap_effect_file(set.reads[i].resource, set.reads[i].bytes);
    }
    // A negative palette means the set has none.
    if (set.palette >= 0) {
        files[set.palette] = tim_bytes(indexed_tim(4, 4, 4, 16, static_cast<uint16_t>(set.palette)));
    }
    return files;
}

WmapMeshFixture wmap_transition_mesh() {
    WmapMeshFixture mesh;
    // 176 triangles: 11 columns of 16 rows, each triangle's corners a cell's three corners.
    constexpr int kColumns = 11;
    constexpr int16_t kCell = 30;
    for (size_t t = 0; t < 176; ++t) {
        // Triangle 12 is column 1, row 1, so its first corner is (22, 11), stored at point 36.
        // Rows lie 15 apart while triangles are 30 high, so neighbouring rows overlap.
        const auto x = static_cast<int16_t>((t % kColumns) * kCell - 8);
        const auto y = static_cast<int16_t>((t / kColumns) * (kCell / 2) - 4);
        mesh.points[3 * t] = {x, y};
        mesh.points[3 * t + 1] = {static_cast<int16_t>(x + kCell), y};
        mesh.points[3 * t + 2] = {x, static_cast<int16_t>(y + kCell)};
    }
    for (size_t i = 0; i < mesh.points.size(); ++i) {
        const auto k = static_cast<int32_t>(i);
        mesh.velocities_0[i] = {(k % 7 - 3) * 0x14000 + 0x2A3, (k % 5 - 2) * 0x9000 - 0x51};
        mesh.velocities_1[i] = {-(k % 3 + 1) * 0x23000, (k % 4 + 1) * 0x1C80};
    }
    return mesh;
}

}  // namespace kesh::test
