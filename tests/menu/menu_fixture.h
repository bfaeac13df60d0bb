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
#include "tests/support/frame_reader.h"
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

// The sounds the field was asked to play, in order.
std::vector<int> played_sounds();
// An encoded text as a string; "(null)" for none.
std::string text_of(const uint8_t *text);

// A sprite's texture coordinates as the frame reader hands it over.
inline int sprite_u(const kesh::test::DrawnPrimitive &p) { return static_cast<int>(p.words[2] & 0xFF); }
inline int sprite_v(const kesh::test::DrawnPrimitive &p) { return static_cast<int>((p.words[2] >> 8) & 0xFF); }
// The sprites of a frame, opaque and half-transparent.
std::vector<kesh::test::DrawnPrimitive> sprites_of(const std::vector<kesh::test::DrawnPrimitive> &drawn);
inline constexpr uint8_t kSpriteCode = 0x64;
inline constexpr uint8_t kSemiTransparentSpriteCode = 0x66;

// A menu set up as its run sets it up, drawing into a frame that the test begins as the run loop does.
class MenuFrameTest : public MenuTest {
protected:
    void SetUp() override;
    // A fresh frame in buffer `b`, as the run loop starts one.
    void begin(int b);
    const OT_TYPE *head() const { return &frame_->ot[RenderContext::kOrderingTableEntries - 1]; }
    OT_TYPE *entry(size_t e) { return &frame_->ot[e]; }
    size_t used() const { return static_cast<size_t>(frame_->prim_cursor - frame_->packets_begin()); }

    RenderContext *frame_ = nullptr;
};

}  // namespace menu_test
