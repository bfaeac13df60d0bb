#pragma once
// The menu's tests start from the synthetic image and a party of the hero alone, with the recording fakes
// reset; they run the menu inside the game coroutine with the host loop stepping it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/src/overlays/menu/menu.h"
#include "tests/support/menu_neighbours.h"
#include "tests/support/card_field_services.h"
#include "tests/support/menu_image.h"
#include "tests/support/recording_renderer.h"

namespace menu_test {

inline kesh::test::MenuNeighbours &fakes() { return kesh::test::menu_neighbours(); }
// Fresh fakes, without a renderer to mark frames in.
inline void reset_fakes() { kesh::test::reset_menu_neighbours(); }

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;

    // Writes the image and the party as they stand now.
    void write();
    // Runs menu_run inside the game coroutine, one host step a displayed frame, for at most `steps` steps;
    // the code it returned (-1 when it did not end).
    int32_t run(int steps = 200);
    // The visible roots in index order.
    std::vector<int> roots() const;

    kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }

    kesh::test::MenuImage image_;
    kesh::test::MenuParty party_;
    std::unique_ptr<RenderContext[]> buffers_ = std::make_unique<RenderContext[]>(2);
    kesh::test::RecordingRenderer renderer_;
};

}  // namespace menu_test
