#pragma once
// The golem editor's tests start from the synthetic image and a saved game of three golems, with the
// recording fakes of the screens' neighbours reset; they run the editor inside the game coroutine with the
// host loop stepping it, or drive its frame and input directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/src/overlays/golem/golem.h"
#include "tests/support/card_field_services.h"
#include "tests/support/frame_reader.h"
#include "tests/support/golem_image.h"
#include "tests/support/menu_neighbours.h"

namespace golem_test {

inline kesh::test::MenuNeighbours &fakes() { return kesh::test::menu_neighbours(); }
inline kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }
inline SavedGameLayout &saved() { return kesh_saved_game_record(); }

class GolemTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A saved game of `blocks` blocks with golem `joined` in the companion slot, the script's slot at `slot`.
    void save(int32_t blocks, int32_t joined = 0, int32_t slot = 0);
    // Runs golem_run inside the game coroutine for at most `steps` host steps; whether it returned.
    bool run(int32_t restore_slot, int steps = 400);
    // The editor opened as golem_run opens it, then one frame's input handling per pad word.
    void open(int32_t restore_slot = 0);
    void press(uint32_t buttons);
    // Frames with no input until the list scroll settles.
    void settle();
    // One frame drawn into the first buffer; what reached the renderer.
    std::vector<kesh::test::DrawnPrimitive> draw();

    std::vector<int> sounds() const;

    kesh::test::GolemImage image_;
    // Two frame buffers and the work space after them.
    std::unique_ptr<GolemRenderContext[]> buffers_ = std::make_unique<GolemRenderContext[]>(3);
};

// A sprite's palette number and texture coordinates as the frame reader hands it over.
inline int sprite_u(const kesh::test::DrawnPrimitive &p) { return static_cast<int>(p.words[2] & 0xFF); }
inline int sprite_v(const kesh::test::DrawnPrimitive &p) { return static_cast<int>((p.words[2] >> 8) & 0xFF); }
inline int sprite_palette(const kesh::test::DrawnPrimitive &p) { return static_cast<int>((p.words[2] >> 16) & 63); }
inline bool is_sprite(const kesh::test::DrawnPrimitive &p) { return (p.code & 0xFC) == 0x64; }

}  // namespace golem_test
