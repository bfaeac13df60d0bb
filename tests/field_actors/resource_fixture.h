#pragma once
// A fresh field with its actor resources in place, a synthetic disc folder for their packages, and a
// recording renderer that catches every upload to video memory.
#include "game/src/main/game_diagnostic.h"
#include "src/cd/cdrom.h"
#include "tests/support/field_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace kesh::test {

class ActorResources : public ::testing::Test {
protected:
    void SetUp() override {
        reset_field();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
    }
    void TearDown() override { cdrom_stop(); }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    RecordingRenderer renderer_;
};

}  // namespace kesh::test
