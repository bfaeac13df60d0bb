/*
 * Gives each in-process session test its own folders and clears the session, clock, mod toggles
 * and quit events that tests in one process share, both before and after the test. SDL's event
 * subsystem comes up before the queue is first drained and goes down only after the last drain.
 */
#include "tests/session/session_case.h"

#include <SDL3/SDL_init.h>

#include "src/card/card.h"
#include "src/core/session_record.h"
#include "src/mods/mod_registries.h"
#include "src/mods/switches.h"
#include "tests/support/session_clock.h"

namespace kesh::test {

void SessionCase::SetUp() {
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
    take_quit_events();
    record_env_.emplace("KESH_RECORD", "1");
    base_env_.emplace("KESH_SESSION_DIR", base().c_str());
    std::filesystem::create_directories(cards() / "slot0");
    ASSERT_EQ(0, kesh_native_card_set_root(cards().c_str()));
    reset_session_clock();
    kesh_native_session_reset_for_test();
    kesh_native_mod_toggles_reset();
    for (uint32_t i = 0; i < KESH_SWITCH_COUNT; ++i) {
        kesh_native_switch_set_setting(static_cast<KeshSwitch>(i), 0);
    }
}

void SessionCase::TearDown() {
    kesh_native_session_reset_for_test();
    kesh_native_mod_toggles_reset();
    reset_session_clock();
    kesh_native_card_set_root(nullptr);
    take_quit_events();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::filesystem::path SessionCase::only_session() const {
    const std::vector<std::filesystem::path> folders = session_folders(base());
    EXPECT_EQ(1u, folders.size());
    // The expectation above records a failure but does not return, so the empty path keeps a wrong
    // count from indexing a missing element.
    return folders.size() == 1 ? folders[0] : std::filesystem::path();
}

std::filesystem::path SessionCase::record() {
    EXPECT_EQ(0, kesh_native_session_record_start(nullptr));
    const char *folder = kesh_native_session_folder();
    EXPECT_NE(nullptr, folder);
    // A null folder has already failed the expectation; it must not reach the path constructor,
    // which would read through it.
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

}  // namespace kesh::test
