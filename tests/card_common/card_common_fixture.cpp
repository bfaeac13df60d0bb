/*
 * Gives each test a card root of its own and a list screen entered in mode 0. SetUp points the
 * card layer at the root and resets the shared fault, field and hook objects before it builds the
 * screen, so nothing left by an earlier test reaches it. TearDown frees the screen first, then
 * closes handles and events 1 to 8 and takes the root away.
 */
#include "tests/card_common/card_common_fixture.h"

#include "game/src/overlays/common/card_steps.h"
#include "game/src/main/controllers.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/support/card_hd_hooks.h"
#include "tests/support/faulty_card.h"
#include "tests/support/kept_folder.h"

#include <algorithm>
#include <filesystem>

namespace card_common_test {

void CardListTest::SetUp() {
    kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
    ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
    cards_.slot(0);
    kesh::test::FaultyCard::get().reset();
    field().reset();
    kesh::test::CardHdHooks::get().reset();
    start(0);
}

void CardListTest::start(int32_t mode) {
    // Assigning alone would build the new screen while the old one still lived; the reset keeps it
    // to one at a time.
    list_.reset();
    list_ = std::make_unique<kesh::test::CardListScreen>(mode);
    list_->enter();
}

void CardListTest::TearDown() {
    kesh::test::keep_for_inspection(cards_.root());
    list_.reset();
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    kesh_native_card_set_root(nullptr);
    kesh_native_user_folder_reset_for_test(nullptr);
}

void CardListTest::drive(int frames) {
    for (int i = 0; i < frames; ++i) {
        card_menu_update_card_sequence();
    }
}

std::vector<std::string> CardListTest::files(int slot) const { return cards_.names(slot); }

}  // namespace card_common_test

// The resident program's controller reset, which the card events call: the tests have no controllers.
void reset_controller_vsync_state() {}
