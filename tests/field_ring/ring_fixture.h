#pragma once
// The ring menu's tests: the map actors, the saved game and the ring words cleared, the disc buffer and a
// frame half in place, a synthetic disc with the icon sheets, and a log of the disc reads and uploads.

#include "game/src/main/field_loop.h"
#include "tests/support/bytes.h"
#include "tests/support/frame_reader.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tim.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kesh::test {

// "read N" and "upload x,y wxh", in order.
std::vector<std::string> &ring_log();

class RingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One field frame: the pad's sample (field button order), the input repeat, the ring's frame; what it
    // drew, in drawing order.
    std::vector<DrawnPrimitive> frame(uint32_t held = 0);

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    std::unique_ptr<FieldRenderHalf> half_;
};

}  // namespace kesh::test
