// The game program started on a synthetic disc: the boot routine streams the field font and starts at the
// intro movie, and the host steps that follow run the intro movie's state and the title's, each screen behind
// a transition of 16 frames that ends with the display off.
#include "game/src/main/main_game.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/overlay.h"
#include "src/core/unit.h"
#include "src/gpu/graphics_boundary.h"
#include "src/mods/switches.h"
#include "tests/support/bytes.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kesh::test::Bytes;

constexpr int32_t kTitleResult = 11;  // a state the game has no screen for, so the run ends there

// What one host step showed.
struct Step {
    uint32_t state, previous;
    int publications;  // of the pads, both ports each
    int display_offs;
};
std::vector<Step> s_steps;

// What the title found when it was entered.
struct AtTitle {
    bool title_loaded = false;
    uint32_t load_base_id = 0;
    Bytes movie_area;
    size_t display_offs = 0;
};
AtTitle s_at_title;

void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (s_steps.empty()) return;
    if (boundary == KESH_BOUNDARY_INPUT && what == 0) ++s_steps.back().publications;
    if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_SHOW && a == 0) ++s_steps.back().display_offs;
}

int32_t title(intptr_t) {
    s_at_title.title_loaded = kesh_unit_is_loaded("title");
    s_at_title.load_base_id = kesh::test::read_u32le(get_overlay_load_base());
    const uint8_t *movie = kesh_native_arena_place(0x80140000);
    s_at_title.movie_area.assign(movie, movie + kesh::test::movie_player_image().size());
    for (const Step &step : s_steps) s_at_title.display_offs += static_cast<size_t>(step.display_offs);
    return kTitleResult;
}

TEST(Boot, TheGameBootsIntoTheIntroMovieAndThenTheTitle) {
    kesh::test::TempDir folder;
    const kesh::test::SyntheticDisc disc(folder.path());
    const Bytes font = kesh::test::random_bytes(3000, 178);
    disc.boot_set(kesh::test::resident_image(), font);
    const kesh::test::ScopedEnv no_dialog("KESH_NO_ERROR_DIALOG", "1");

    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    // The synthetic disc holds no movies: the intro movie is skipped as the user's switch skips it.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 1);
    const uint8_t *font_place = kesh_native_arena_place(0x801E1200);
    EXPECT_EQ(font, Bytes(font_place, font_place + font.size()));
    EXPECT_EQ(8u, g_game_state);
    EXPECT_EQ(255u, g_previous_game_state);
    EXPECT_EQ(7, g_save_compatibility_tag);

    kesh_native_overlay_set_title_entry(title);
    kesh_native_boundary_set_observer(observe);
    int status = KESH_NATIVE_GAME_RUNNING;
    for (int i = 0; i < 200 && status == KESH_NATIVE_GAME_RUNNING; ++i) {
        s_steps.push_back({});
        status = kesh_native_game_step();
        s_steps.back().state = g_game_state;
        s_steps.back().previous = g_previous_game_state;
    }
    kesh_native_boundary_set_observer(nullptr);
    EXPECT_EQ(KESH_NATIVE_GAME_UNSUPPORTED_STATE, status);
    kesh_native_game_shutdown();

    // The states in the order they were seen, and what they found as the previous state.
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (const Step &step : s_steps) {
        if (seen.empty() || seen.back() != std::pair{step.state, step.previous}) seen.emplace_back(step.state, step.previous);
    }
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{8, 255}, {2, 255}, {2, 8}, {11, 8}, {11, 2}}), seen);

    // Before each screen: 16 frames, each publishing the pads in a host step of its own, then the display off.
    std::vector<int> frames_before_display_off;
    int frames = 0;
    for (const Step &step : s_steps) {
        EXPECT_LE(step.publications, 1);
        frames += step.publications;
        if (step.display_offs > 0) {
            frames_before_display_off.push_back(frames);
            frames = 0;
        }
    }
    EXPECT_EQ((std::vector<int>{16, 16}), frames_before_display_off);

    // The movie player went to the sub-screen area, then the title to the overlay load base.
    EXPECT_TRUE(s_at_title.title_loaded);
    EXPECT_EQ(kesh::test::kTitleOverlayId, s_at_title.load_base_id);
    EXPECT_EQ(kesh::test::movie_player_image(), s_at_title.movie_area);
    EXPECT_EQ(2u, s_at_title.display_offs);
}

}  // namespace
