// The PocketStation's services in the whole game program on a synthetic disc, with the cards of the host
// reported as PocketStations: the field's entry reaches the sync through the card clock, and so does the save
// screen's PocketStation check. Each ends the field with its fatal status and the unported service's line on
// the error stream, and a recording of the run names the service as its stop reason. Cards of type 0 end the
// check in its status dialog.
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_steps.h"
#include "src/card/card.h"
#include "src/core/exit_status.h"
#include "src/core/game.h"
#include "src/core/overlay_hooks.h"
#include "src/core/resident_loader.h"
#include "src/core/session_record.h"
#include "src/field/field_math.h"
#include "src/core/game_loop.h"
#include "src/field/field_run.h"
#include "tests/support/instant_time.h"
#include "tests/support/bytes.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<int32_t> s_clock_ports;
std::vector<int32_t> s_channels;
int32_t s_channel_type = 1;

constexpr const char *kLine = "[kesh-native] FIELD script reached unported service PocketStation sync\n";

class PocketStationGame : public testing::Test {
protected:
    void SetUp() override {
        kesh::test::use_instant_time();  // the blanks the save screen's check waits for pass at once
        fs::create_directories(folder.path() / "cards" / "slot0");
        ASSERT_EQ(0, kesh_native_card_set_root((folder.path() / "cards").c_str()));
        disc.boot_set(kesh::test::resident_image(), kesh::test::random_bytes(3000, 178));
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    }
    void TearDown() override {
        kesh_native_session_reset_for_test();
        kesh_native_card_set_root(nullptr);
    }

    // Records what `run` does under KESH_RECORD into a base folder of its own: the session's error stream and
    // its end file.
    template <typename Run>
    std::pair<std::string, std::string> recorded(const char *base_name, Run run) {
        const fs::path base = folder.path() / base_name;
        kesh::test::ScopedEnv record("KESH_RECORD", "1");
        kesh::test::ScopedEnv sessions("KESH_SESSION_DIR", base.c_str());
        EXPECT_EQ(0, kesh_native_session_record_start(folder.str().c_str()));
        const fs::path session = kesh_native_session_folder();
        run();
        kesh_native_session_finish(kesh_native_exit_for_status(KESH_NATIVE_GAME_UNSUPPORTED_STATE).reason);
        return {kesh::test::read_text(session / "log.txt"), kesh::test::read_text(session / "end")};
    }

    kesh::test::TempDir folder;
    kesh::test::SyntheticDisc disc{folder.path()};
    kesh::test::ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
};

// The save screen's PocketStation check as its step machine runs it, inside a field run.
int run_pocketstation_check() {
    carda_enter_card_library();
    g_carda_card_slot = 1;
    g_carda_card_programs[0] = CARD_MENU_STEP_CHECK_POCKETSTATION;
    g_carda_card_step = g_carda_card_programs;
    carda_advance_card_sequence();
    return 0;
}

// One test: the game program starts once a process.
TEST_F(PocketStationGame, TheFieldEntryAndTheSaveScreensCheckStopAtTheSync) {
    const auto [entry_log, entry_end] = recorded("entry", [this] {
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
        g_game_state = 0;
        int status = KESH_NATIVE_GAME_RUNNING;
        for (int i = 0; i < 50 && status == KESH_NATIVE_GAME_RUNNING; ++i) {
            status = kesh_native_game_step();
        }
        EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status);
        EXPECT_EQ(3, kesh_native_exit_for_status(status).exit_status);
    });
    EXPECT_EQ(std::vector<int32_t>{0}, s_clock_ports);
    EXPECT_NE(std::string::npos, entry_log.find(kLine)) << entry_log;
    EXPECT_EQ("field-stop: PocketStation sync\n", entry_end);

    // Cards that answer type 0, as the host's folders do: the check asks 20 times, a frame apart, and ends in
    // its failed state with no program.
    s_channel_type = 0;
    const int before = kesh_time_frames();
    run_pocketstation_check();
    EXPECT_EQ(19, kesh_time_frames() - before);
    EXPECT_EQ(std::vector<int32_t>(20, 16), s_channels);  // slot 1's channel
    EXPECT_EQ(kCardaPetCheckFailed, carda().list.entry_state);
    EXPECT_EQ(nullptr, g_carda_card_step);

    s_channel_type = 1;
    s_channels.clear();
    kesh_native_session_reset_for_test();
    const auto [check_log, check_end] = recorded("check", [] {
        int32_t next_state = 7;
        EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, kesh_native_field_run_entry(run_pocketstation_check, &next_state));
        EXPECT_EQ(7, next_state);
    });
    EXPECT_EQ(std::vector<int32_t>{16}, s_channels);  // the first answer is a PocketStation
    EXPECT_NE(std::string::npos, check_log.find(kLine)) << check_log;
    EXPECT_EQ("field-stop: PocketStation sync\n", check_end);
    kesh_native_game_shutdown();
}

}  // namespace

// The host's cards, as PocketStations (the save screen's also as the host's own folders).
int32_t kesh_native_field_clock_card_type(int32_t port) {
    s_clock_ports.push_back(port);
    return 1;
}

int32_t kesh_native_niki_card_type(int32_t channel) {
    s_channels.push_back(channel);
    return s_channel_type;
}
