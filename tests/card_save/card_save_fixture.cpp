/*
 * Builds a fresh card environment before each test and takes it down afterwards. SetUp points the
 * host at the test's own card root, makes slot 0, fills the tables and globals, and only then
 * opens the card events. Tests work on the shared game globals and read their results back as
 * files from the card root. That state belongs to the whole process, so TearDown closes the
 * handles and gives up the root.
 */
#include "tests/card_save/card_save_fixture.h"

#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_events.h"
#include "src/card/card.h"
#include "src/core/user_folder.h"
#include "tests/support/faulty_card.h"
#include "tests/support/kept_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace card_save_test {

kesh::test::Bytes bytes_of(const SaveFile &file) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&file);
    return kesh::test::Bytes(bytes, bytes + sizeof file);
}

void CardSaveTest::SetUp() {
    kesh_native_user_folder_reset_for_test((dir_ / "bin" / "kesh-native").c_str());
    ASSERT_EQ(0, kesh_native_card_set_root(cards_.root().c_str()));
    cards_.slot(0);
    install_card_tables();
    carda_enter_card_library();
    g_carda_screen.list.mode = 0;
    g_carda_card_slot = 0;
    g_saved_game_ctx = &kesh_saved_game_record();
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    kesh::test::FaultyCard::get().reset();
    card_menu_init_card_events();
}

void CardSaveTest::TearDown() {
    // The root is kept while it still exists: the fixture's members, dir_ among them, are
    // destroyed after TearDown.
    kesh::test::keep_for_inspection(cards_.root());
    shutdown_card_events();
    // Whatever a test left open, the handles of a loaded image's globals included.
    for (int handle = 1; handle <= 8; ++handle) {
        kesh_native_card_close(handle);
        kesh_native_card_close_event(handle);
    }
    kesh_native_card_set_root(nullptr);
    kesh_native_user_folder_reset_for_test(nullptr);
}

SavedGameLayout &CardSaveTest::game() { return *g_saved_game_ctx; }

std::vector<std::string> CardSaveTest::files(int slot) const { return cards_.names(slot); }

kesh::test::Bytes CardSaveTest::file(const std::string &name, int slot) const {
    return kesh::test::read_file(cards_.path(slot, name));
}

}  // namespace card_save_test
