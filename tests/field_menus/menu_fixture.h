#pragma once
// The modal runtime's and the menu operations' fixture: a fresh field over the test kit, the sub-screens'
// recording fakes, a disc folder holding every sub-screen's tagged overlay (the disc layer's streams are
// logged), the text windows started over the synthetic font, the UI text table, and a frame half to draw into.

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "tests/support/field_fakes.h"
#include "tests/support/sub_screen_fakes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace menu_test {

// The UI texts the panels show: entry n is "U" and n.
std::string ui_text(int entry);

class MenusTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One field frame of the modal screen, drawn into the half from the start of its primitive area.
    void frame();
    // The resources the disc layer streamed, in order.
    std::vector<int32_t> &streams();
    SavedGameLayout &saved() { return *g_field_game_state; }
    FieldRenderHalf &half();
    kesh::test::FieldFakes &field() { return kesh::test::g_field_fakes; }
    kesh::test::SubScreenFakes &screens() { return kesh::test::g_sub_screens; }
    // Where the field puts the sub-screens' work areas and the render records (console addresses).
    static intptr_t place(uint32_t address);

    kesh::test::TempDir disc_;
};

}  // namespace menu_test
