// The menu loop in the whole game program on a synthetic disc: called from a running field frame, or opened
// by START on the field, it streams the menu's overlay, runs the built ring menu until START leaves it, and
// the field's frames go on after it. The soft reset's six buttons fade the song back and leave for the title.
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "game/src/overlays/menu/menu.h"
#include "generated/units/menu_globals.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "tests/support/held_keys.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

// The value of the field's draw count at which the tests act, either calling the menu or pressing
// keys. It must stay below the limit of 12 frames so that field frames are left to run afterwards.
constexpr uint32_t kMenuCallFrame = 3;
constexpr int kStartHeldAt = 4;  // menu publications after the overlay's stream
constexpr int kStartReleasedAt = 8;

// What the observer and the frame hook saw during one test. SetUp replaces it with a fresh one,
// and the script starts at -1 so that the 0 expected later can only come from a menu that
// returned.
struct Run {
    std::vector<int32_t> streams;
    bool in_menu = false;
    int menu_publications = 0;
    int menu_frames_drawn = 0;
    uint32_t field_frames_after = 0;
    uint32_t field_frames_before = 0;
    int32_t menu_result_script = -1;
};
Run s_run;
// Points at the HeldKeys object local to the running test. It is set before the observer is
// attached and cleared only after the observer is detached, because the callbacks use it without a
// check.
kesh::test::HeldKeys *s_keys = nullptr;

// Drives the menu from outside through the program's own boundary events. Streaming the menu's
// overlay switches the counting on, and from then on each input publication is one step of a small
// script: release START at 1, hold it at 4, release it at 8.
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_FILES && what == KESH_BOUNDARY_FILE_STREAM) {
        s_run.streams.push_back(static_cast<int32_t>(a));
        if (static_cast<int32_t>(a) == CD_RES_MENU_BIN) {
            s_run.in_menu = true;
        }
    }
    if (boundary == KESH_BOUNDARY_INPUT && what == 0 && s_run.in_menu) {
        const int n = ++s_run.menu_publications;
        // Without this release, the START that opened the menu would still be down when the script
        // presses it again, and there would be no new press to leave with.
        if (n == 1) {
            s_keys->release(SDL_SCANCODE_RETURN);  // a START that opened the menu from the field
        } else if (n == kStartHeldAt) {
            s_keys->hold(SDL_SCANCODE_RETURN);
        } else if (n == kStartReleasedAt) {
            s_keys->release(SDL_SCANCODE_RETURN);
        }
    }
}

// Frame hook that calls the menu itself, without any key. Frames before the call are left alone
// and those after it are counted, which shows that the field went on.
void field_frame() {
    const uint32_t frame = kesh_native_field_draw_count();
    if (frame == kMenuCallFrame) {
        s_run.field_frames_before = frame;
        // Returns only once the menu has been left, so the whole key script in observe runs inside
        // this call.
        field_run_menu();
        // Ends the counting, so that the field's own input publications after the menu are not
        // taken for the menu's.
        s_run.in_menu = false;
        s_run.menu_frames_drawn = g_menu_frame;
        s_run.menu_result_script = g_active_script;
    } else if (frame > kMenuCallFrame) {
        ++s_run.field_frames_after;
    }
}

// Builds a disc in a temporary folder and starts the game program from it. The disc needs its boot
// set and the menu's overlay before the resident image is loaded, and that load comes before the
// game is initialized. A failed ASSERT here skips the test body, but TearDown still runs.
class MenuEntry : public testing::Test {
protected:
    void SetUp() override {
        s_run = {};
        disc.boot_set(kesh::test::resident_image(), kesh::test::random_bytes(3000, 178));
        disc.overlay(CD_RES_MENU_BIN, kesh_unit_menu, kesh::test::kMenuOverlayId);
        ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
        g_game_state = 0;
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        // The test bodies detach only the observer, so the frame hook is taken off here, before
        // the game shuts down.
        kesh_native_field_set_frame_hook(nullptr);
        kesh_native_game_shutdown();
    }

    kesh::test::TempDir folder;
    // Declared after folder because it is built from the folder's path; members are destroyed in
    // reverse order, so the folder outlives the disc.
    kesh::test::SyntheticDisc disc{folder.path()};
    kesh::test::ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
};

TEST_F(MenuEntry, TheMenuCalledFromAFieldFrameRunsAndGivesTheFieldBack) {
    kesh::test::HeldKeys keys;
    s_keys = &keys;
    kesh_native_boundary_set_observer(observe);
    kesh_native_field_set_frame_hook(field_frame);
    // The condition never holds, so the run ends at its limit of 12 frames and reports that with
    // -1.
    EXPECT_EQ(-1, kesh_native_field_checkpoint_until([] { return 0; }, 12));  // ended by its limit
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;

    EXPECT_EQ(kMenuCallFrame, s_run.field_frames_before);
    // Takes the last stream, or nothing if none was recorded. The min keeps the iterator from
    // stepping before the start of an empty list, so that case fails the comparison instead.
    const std::vector<int32_t> menu_streams(s_run.streams.end() - std::min<size_t>(s_run.streams.size(), 1),
                                            s_run.streams.end());
    EXPECT_EQ(std::vector<int32_t>{CD_RES_MENU_BIN}, menu_streams) << "the menu's overlay is the last stream";
    EXPECT_GE(s_run.menu_publications, kStartHeldAt);
    EXPECT_GT(s_run.menu_frames_drawn, 0);
    EXPECT_EQ(0, s_run.menu_result_script);
    EXPECT_EQ(12u, kesh_native_field_draw_count());
    EXPECT_GT(s_run.field_frames_after, 0u);
}

// START pressed on the field: the field's own input, not the test, opens the menu.
void field_frame_with_start() {
    // Presses START on one frame and leaves the release to observe, which does it at the menu's
    // first input publication.
    if (kesh_native_field_draw_count() == kMenuCallFrame) {
        s_keys->hold(SDL_SCANCODE_RETURN);
    }
}

TEST_F(MenuEntry, StartOnTheFieldOpensTheMenu) {
    kesh::test::HeldKeys keys;
    s_keys = &keys;
    kesh_native_boundary_set_observer(observe);
    kesh_native_field_set_frame_hook(field_frame_with_start);
    EXPECT_EQ(-1, kesh_native_field_checkpoint_until([] { return 0; }, 12));
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;

    // The exact count also shows that the START which left the menu did not open it again from the
    // field.
    EXPECT_EQ(1, std::count(s_run.streams.begin(), s_run.streams.end(), CD_RES_MENU_BIN)) << "the menu ran once";
    EXPECT_GE(s_run.menu_publications, kStartReleasedAt) << "until START left it";
    EXPECT_EQ(12u, kesh_native_field_draw_count());
}

struct SongFade {
    uint32_t handle, volume;
};
std::vector<SongFade> s_fades;
std::vector<uint32_t> s_resumes;

// Keeps the song fades and audio resumes for the soft reset test, then passes every event on so
// that streams are still recorded.
void observe_sound(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
    if (boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_FADE_SONG_VOLUME) {
        s_fades.push_back({a, b});
    } else if (boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_RESUME) {
        s_resumes.push_back(a);
    }
    observe(boundary, what, a, b);
}

TEST_F(MenuEntry, TheSoftResetFadesTheSongBackAndLeavesForTheTitle) {
    kesh::test::HeldKeys keys;
    s_keys = &keys;
    // SetUp renews s_run but not these two lists, so they are emptied here.
    s_fades.clear();
    s_resumes.clear();
    kesh_native_boundary_set_observer(observe_sound);
    kesh_native_field_set_frame_hook([] {
        if (kesh_native_field_draw_count() == kMenuCallFrame) {
            // L2, R2, L1, R1, SELECT and START of the keyboard's pad.
            for (SDL_Scancode key : {SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_Q, SDL_SCANCODE_R,
                                     SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_RETURN}) {
                // All six keys go down in the same hook call. START is among them, so the stream
                // count at the end checks that it did not open the menu as well.
                s_keys->hold(key);
            }
        }
    });
    // Stops as soon as a state change is pending; the limit of 12 only bounds a run in which the
    // reset fails. The draw count below 12 checked afterwards shows which of the two happened.
    kesh_native_field_checkpoint_until([] { return g_pending_game_state != 0 ? 1 : 0; }, 12);
    kesh_native_boundary_set_observer(nullptr);
    s_keys = nullptr;

    EXPECT_EQ(4, g_pending_game_state);
    EXPECT_LT(kesh_native_field_draw_count(), 12u);
    // A fatal check, because calling back() on an empty list is undefined.
    ASSERT_FALSE(s_fades.empty());
    EXPECT_EQ(127u, s_fades.back().volume);
    EXPECT_EQ(std::vector<uint32_t>{0}, s_resumes);
    EXPECT_EQ(0, std::count(s_run.streams.begin(), s_run.streams.end(), CD_RES_MENU_BIN)) << "START opened nothing";
}

}  // namespace
