// The overlay entries' stops: a movie the disc here does not hold stops the game with the error status, and
// a field stop with no field running ends the program.
#include "game/src/overlays/shop/shop.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"
#include "src/field/field_run.h"
#include "src/gpu/graphics.h"
#include "tests/overlays/stops.h"
#include "tests/units/unit_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

// Graphics is not started here; no quit is ever asked for.
int kesh_native_gpu_quit_requested() { return 0; }

// The field's run is built; the entries here only need one that runs them.
int kesh_native_field_run_entry(int (*enter)(), int32_t *next_state) {
    *next_state = enter();
    return 0;
}

namespace {

using overlay_test::Stop;
using overlay_test::stop_of;

uint8_t *const kSubScreen = kesh_native_arena_place(0x80140000);

void place_id(uint8_t *place, uint32_t id) { std::memcpy(place, &id, sizeof id); }

class EntryStops : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::empty_unit_slots();
        kesh_native_overlay_set_title_entry(kesh_native_run_title);
        kesh_native_overlay_set_wsel_entry(kesh_native_run_wsel);
        kesh_native_overlay_set_gname_entry(kesh_native_run_gname);
    }
    void TearDown() override {
        kesh_native_overlay_set_title_entry(nullptr);
        kesh_native_overlay_set_wsel_entry(nullptr);
        kesh_native_overlay_set_gname_entry(nullptr);
    }
};

TEST_F(EntryStops, AMovieTheDiscLacksStopsTheGame) {
    testing::internal::CaptureStderr();
    const Stop stop = stop_of([] { kesh_overlay_play_movie(2); });
    EXPECT_EQ("[kesh-native] CD resource 16A2 is not mapped\n[kesh-native] Movie resource 0x16A2 is not mapped.\n"
              "[kesh-native] Movie 2 playback failed.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(Stop::kGame, stop.kind);
    EXPECT_EQ(-1, stop.status);
}

TEST_F(EntryStops, AFieldStopWithNoFieldRunningEndsTheProgram) {
    place_id(kSubScreen, 7);
    EXPECT_EXIT(secondary_overlay_entry(nullptr, 1, 0, 0, 0, 0, 0), testing::ExitedWithCode(3),
                "\\[kesh-native\\] FIELD stopped: SHOP work missing");
}

}  // namespace
