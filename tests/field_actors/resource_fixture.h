#pragma once
// A fresh field with its actor resources in place, a synthetic disc folder for their packages, and a
// recording renderer that catches every upload to video memory.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "src/core/little_endian.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/field_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kesh::test {

// A heap's blocks along its walk: "size:tag" for blocks in use, "size" for free ones, up to the end marker.
inline std::vector<std::string> heap_blocks(const uint8_t *pool) {
    std::vector<std::string> out;
    for (const uint8_t *at = pool;;) {
        const FieldBlockHeader h{kesh::le::read_u32(at)};
        if (h.end()) {
            return out;
        }
        out.push_back(h.in_use() ? std::to_string(h.size()) + ":" + std::to_string(h.tag()) : std::to_string(h.size()));
        at += 4 + h.size();
    }
}

// The uploads the graphics boundary reported, each as x | y << 16 and w | h << 16.
inline std::vector<std::pair<uint32_t, uint32_t>> s_boundary_uploads;

class ActorResources : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        renderer_.keep_loads(true);
        s_boundary_uploads.clear();
        kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
            if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
                s_boundary_uploads.emplace_back(a, b);
            }
        });
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override {
        cdrom_stop();
        kesh_native_boundary_set_observer(nullptr);
    }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    RecordingRenderer renderer_;
};

}  // namespace kesh::test
