#pragma once
// A list screen over a card host in a card root of its own for each test, the card calls through the faulty
// layer with no fault chosen and the field services recorded. With KESH_TEST_KEEP set, each test's card root
// is kept there.

#include "tests/support/card_field_services.h"
#include "tests/support/card_list_screen.h"
#include "tests/support/card_root.h"
#include "tests/support/card_saves.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace card_common_test {

class CardListTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Enters a fresh screen in the mode.
    void start(int32_t mode);
    // One run of the card sequence driver; runs until the step pointer rests or `frames` have passed.
    void drive(int frames);
    // The slot's file names, sorted.
    std::vector<std::string> files(int slot = 0) const;

    kesh::test::FieldServices &field() { return kesh::test::FieldServices::get(); }
    CardScreen &screen() { return list_->screen; }

    kesh::test::TempDir dir_;
    kesh::test::ScopedEnv data_home_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
    kesh::test::ScopedEnv chosen_root_{"KESH_CARD_ROOT", nullptr};
    kesh::test::CardRoot cards_{dir_ / "cards"};
    kesh::test::CardSaves saves_{cards_};
    std::unique_ptr<kesh::test::CardListScreen> list_;
};

}  // namespace card_common_test
