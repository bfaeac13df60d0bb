#pragma once
// The save and load screen over a card host in a card root of its own for each test: the screen's overlay
// image loaded into its unit, the field's names, a running game, the field's result word set to the mode + 1,
// and one frame half that each frame starts empty. Pads come one word a frame; the field services are
// recorded. With KESH_TEST_KEEP set, each test's card root is kept there.

#include "game/src/main/field_loop.h"
#include "game/src/overlays/carda/carda_pets.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_file.h"
#include "tests/support/card_field_services.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/carda_tables.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace carda_test {

class CardaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the screen in the mode, the result word first set to mode + 1.
    void open(int32_t mode);
    // One field frame: the next pad word, then the screen's frame; its answer.
    int32_t frame(int32_t pad = 0);
    // Frames until `done` holds (checked before each) or `limit` frames have run: the frames run.
    int frames_until(const std::function<bool()> &done, int limit = 200);
    // Frames until the list rests on a directory or a message, with no program scanning.
    void settle();
    // Presses a button on a frame of its own, then lets the screen settle.
    void press(int32_t pad);

    CardScreen &screen();
    int32_t result_word() const;
    static SavedGameLayout &game();
    std::vector<std::string> files(int slot = 0) const { return cards_.names(slot); }
    kesh::test::Bytes file(const std::string &name, int slot = 0) const;
    // The texts drawn since the log was cleared.
    std::vector<std::string> texts() const;
    int sounds(int32_t id) const;
    kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
    kesh::test::CardSaves saves_{cards_};
    kesh::test::UnitImage image_ = kesh::test::carda_overlay_image();
    std::unique_ptr<FieldRenderHalf> half_ = std::make_unique<FieldRenderHalf>();
    std::vector<uint8_t> work_ = std::vector<uint8_t>(kCardaPetFileBytes + 8);  // room for the largest file
};

// Card texts as the recording stand-in sees them.
std::string card_text_name(int n);

}  // namespace carda_test
