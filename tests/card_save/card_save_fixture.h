#pragma once
// The save and load screen's card library over a card host in a card root of its own for each test: the
// field's save names and the screen's tables from the fixtures, the screen's globals entered, its eight card
// events open, a cleared running game, and the card calls through the faulty layer with no fault chosen.
// With KESH_TEST_KEEP set, each test's card root is kept there.

#include "game/src/overlays/common/save_file.h"
#include "tests/card_save/card_tables.h"
#include "tests/support/bytes.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace card_save_test {

// The bytes of a file as the card root holds it.
kesh::test::Bytes bytes_of(const SaveFile &file);

class CardSaveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The running game.
    static SavedGameLayout &game();
    // The slot's file names, sorted.
    std::vector<std::string> files(int slot = 0) const;
    kesh::test::Bytes file(const std::string &name, int slot = 0) const;

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
    kesh::test::CardSaves saves_{cards_};
};

}  // namespace card_save_test
