#pragma once
// A fresh field with its actor resources in place, a synthetic disc folder for their packages, and a
// recording renderer that catches every upload to video memory.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "src/core/little_endian.h"
#include "src/cd/cdrom.h"
#include "tests/support/field_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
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

class ActorResources : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        renderer_.keep_loads(true);
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override { cdrom_stop(); }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    RecordingRenderer renderer_;
};

}  // namespace kesh::test
