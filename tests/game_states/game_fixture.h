#pragma once
// The fixture of the tests that load from the disc: a synthetic disc folder with every screen's overlay, the
// disc layer pointed at it, empty unit slots, a zeroed saved-game block and fresh neighbours.

#include <gtest/gtest.h>

#include <cstring>

#include "game/src/main/resident_globals.h"
#include "src/cd/cdrom.h"
#include "src/core/overlay.h"
#include "tests/game_states/neighbours.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/units/unit_fixtures.h"

namespace game_test {

class DiscTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_neighbours();
        kesh::test::empty_unit_slots();
        kesh_native_overlay_reset_for_test();
        disc_.boot_set(kesh::test::resident_image(), kesh::test::Bytes(64, 0x46));
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
        std::memset(g_saved_game, 0, sizeof g_saved_game);
        std::memset(g_land_songs, KESH_NO_SONG, sizeof g_land_songs);
    }
    void TearDown() override {
        cdrom_stop();
        kesh::test::empty_unit_slots();
        clear_neighbours();
    }

    kesh::test::TempDir folder_;
    kesh::test::SyntheticDisc disc_{folder_.path()};
};

}  // namespace game_test
