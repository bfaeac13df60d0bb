// The settings menu drawn in the running game program: a scripted resident program waits for a vertical
// blank every frame under a window, and the test plays the menu with synthetic keys from each present. A
// closed menu with nothing to show adds no render pass and an open one adds one a frame; a key bound on the
// Controls page through the menu is in "preferences.ini" once the menu closes. The pictures: the same run on
// a private X server of 1120 x 720 and of 2240 x 1440, in English and in Japanese, takes the presented
// picture of the Display page, of the Controls page and of the quit question; they are kept in the build
// folder's "screenshots" for a person to look at.
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_video.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/platform.h"
#include "src/card/card.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/input/pad_library.h"
#include "src/settings/menu.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu.h"
#include "tests/support/bytes.h"
#include "tests/support/held_keys.h"
#include "tests/support/run_program.h"
#include "tests/support/sdl_events.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::settings::MenuCategory;

constexpr int kStepPresents = 300;  // presents a step may take before the run gives up
constexpr int kSettle = 3;          // presents of a picture before it is taken

// One thing the player does and what shows it was done: `act` runs at the step's first present, `done` at
// every later one until it holds.
struct Step {
    const char *what;
    void (*act)();
    bool (*done)();
};

struct Run {
    const Step *steps = nullptr;
    size_t count = 0;
    size_t next = 0;
    int presents = 0;  // presents of the current step
    bool acted = false;
    std::string failed;  // the step that never finished
};

Run s_run;
uint8_t s_pads[2][34];

SDL_Window *game_window() {
    int count = 0;
    SDL_Window **windows = SDL_GetWindows(&count);
    SDL_Window *window = windows != nullptr && count > 0 ? windows[0] : nullptr;
    SDL_free(windows);
    return window;
}

void press(SDL_Scancode key) {
    SDL_Event event = kesh::test::KeyDownEvent(key);
    SDL_Window *window = game_window();
    event.key.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

kesh::settings::Menu &view() { return kesh::settings::menu(); }
kesh::settings::MenuModel &model() { return view().model(); }

void on_present() {
    if (s_run.next >= s_run.count) {
        return;
    }
    const Step &step = s_run.steps[s_run.next];
    if (!s_run.acted) {
        s_run.acted = true;
        s_run.presents = 0;
        if (step.act != nullptr) {
            step.act();
        }
        return;
    }
    if (step.done == nullptr || step.done()) {
        ++s_run.next;
        s_run.acted = false;
        if (s_run.next == s_run.count) {
            kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
        }
    } else if (++s_run.presents == kStepPresents) {
        s_run.failed = step.what;
        s_run.next = s_run.count;
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
}

void keep_running() {}

// Plays the steps in the game program over a synthetic disc in `dir`; the game's status.
int play(const kesh::test::TempDir &dir, const Step *steps, size_t count) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
    fs::create_directories(dir.path() / "cards" / "slot0");
    kesh::test::SyntheticDisc(dir.path() / "disc").resident(kesh::test::resident_image());
    EXPECT_EQ(0, kesh_native_card_set_root((dir.path() / "cards").c_str()));
    kesh_native_menu_enable((dir.path() / "preferences.ini").c_str());
    s_run = Run{};
    s_run.steps = steps;
    s_run.count = count;
    kesh::test::HeldKeys keys;
    Psrt_OverlayFrameCB(on_present);
    int status = -1;
    if (kesh_native_game_initialize((dir.path() / "disc").c_str()) == 0) {
        kesh_native_psrt_set_quit_hook(keep_running);
        while ((status = kesh_native_game_step()) == 0) {
        }
    }
    kesh_native_game_shutdown();
    Psrt_OverlayFrameCB(nullptr);
    kesh_native_card_set_root(nullptr);
    return status;
}

// The way to row 1 of the Controls page (the first binding) from a menu just opened.
bool on_controls() { return model().category() == MenuCategory::Controls; }
bool in_rows() { return model().in_rows(); }
bool on_first_binding() { return model().in_rows() && model().row() == 1; }
bool menu_open() { return kesh_native_menu_open(); }
bool menu_closed() { return !kesh_native_menu_open(); }
bool in_categories() { return !model().in_rows(); }

// What the render-pass check saw.
uint64_t s_passes_before = 0;
int s_closed_presents = 0;
uint64_t s_passes_closed = 0;
int s_open_presents = 0;
uint64_t s_passes_open = 0;

}  // namespace

void main_game_start() {
    kesh_native_PadInitDirect(s_pads[0], s_pads[1]);
    kesh_native_PadStartCom();
}

void main_game_run_state() {
    kesh_time_wait(0);
    kesh_native_PadChkVsync();
}

void initialize_controllers(int8_t) {}
void initialize_controller_vsync() {}
void shutdown_controllers() {}
void reset_controller_vsync_state() {}
int main_enter_field() { return 0; }

namespace kesh::test {
namespace {

constexpr int kCountedPresents = 6;

TEST(MenuDrawnInTheGame, AKeyBoundThroughTheMenuIsSavedAndOnlyAnOpenMenuAddsARenderPass) {
    static const Step steps[] = {
        {"the closed menu's presents", [] { s_passes_before = view().render_passes(); },
         [] {
             s_passes_closed = view().render_passes() - s_passes_before;
             return ++s_closed_presents == kCountedPresents;
         }},
        {"F1 opens the menu", [] { press(SDL_SCANCODE_F1); }, menu_open},
        {"the open menu's presents", [] { s_passes_before = view().render_passes(); },
         [] {
             s_passes_open = view().render_passes() - s_passes_before;
             return ++s_open_presents == kCountedPresents;
         }},
        {"down to Audio", [] { press(SDL_SCANCODE_DOWN); }, [] { return model().category() == MenuCategory::Audio; }},
        {"down to Controls", [] { press(SDL_SCANCODE_DOWN); }, on_controls},
        {"into its rows", [] { press(SDL_SCANCODE_RETURN); }, in_rows},
        {"down to the first binding", [] { press(SDL_SCANCODE_DOWN); }, on_first_binding},
        {"Return waits for a key", [] { press(SDL_SCANCODE_RETURN); },
         [] { return model().rows()[1].listening_key; }},
        {"K is the new key", [] { press(SDL_SCANCODE_K); }, [] { return !model().rows()[1].listening_key; }},
        {"Escape back to the categories", [] { press(SDL_SCANCODE_ESCAPE); }, in_categories},
        {"Escape closes the menu", [] { press(SDL_SCANCODE_ESCAPE); }, menu_closed},
    };
    TempDir dir;
    const int status = play(dir, steps, std::size(steps));
    EXPECT_EQ("", s_run.failed);
    EXPECT_EQ(KESH_NATIVE_GAME_QUIT, status);
    EXPECT_EQ(0u, s_passes_closed) << "nothing to draw over the game";
    EXPECT_EQ(static_cast<uint64_t>(kCountedPresents), s_passes_open) << "one pass a present";

    // The first binding is Up; K is scancode 14.
    const std::string saved = read_text(dir.path() / "preferences.ini");
    EXPECT_NE(std::string::npos, saved.find("\nkey1_12=14\n")) << saved;
}

// One run of the pictures, on a private screen (the parent test below): the Display page with its first row
// focused, the Controls page with its first binding focused, then the quit question, each saved where
// KESH_MENU_PICTURES says.
std::string s_picture_folder;
int s_settled = 0;

bool full_screen_window() {
    const kesh::settings::Menu::Layout &l = view().layout();
    SDL_Rect screen{};
    SDL_GetDisplayBounds(SDL_GetPrimaryDisplay(), &screen);
    return l.size.x == static_cast<float>(screen.w) && l.size.y == static_cast<float>(screen.h);
}

bool take(const char *name) {
    if (!full_screen_window() || ++s_settled < kSettle) {
        return false;
    }
    s_settled = 0;
    const ProgramResult r = run_program("/usr/bin/import", {"-window", "root", s_picture_folder + "/" + name + ".png"});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    return true;
}

TEST(MenuPictures, DISABLED_OneRun) {
    const char *folder = std::getenv("KESH_MENU_PICTURES");
    ASSERT_NE(nullptr, folder);
    s_picture_folder = folder;
    static const Step steps[] = {
        {"the window fills the screen",
         [] {
             SDL_Rect screen{};
             SDL_GetDisplayBounds(SDL_GetPrimaryDisplay(), &screen);
             SDL_SetWindowPosition(game_window(), 0, 0);
             SDL_SetWindowSize(game_window(), screen.w, screen.h);
         },
         nullptr},
        {"F1 opens the menu on Display", [] { press(SDL_SCANCODE_F1); },
         [] { return menu_open() && model().category() == MenuCategory::Display; }},
        {"into its rows", [] { press(SDL_SCANCODE_RETURN); }, in_rows},
        {"the Display page's picture", nullptr, [] { return take("display"); }},
        {"Escape back to the categories", [] { press(SDL_SCANCODE_ESCAPE); }, in_categories},
        {"down to Audio", [] { press(SDL_SCANCODE_DOWN); }, [] { return model().category() == MenuCategory::Audio; }},
        {"down to Controls", [] { press(SDL_SCANCODE_DOWN); }, on_controls},
        {"into its rows", [] { press(SDL_SCANCODE_RETURN); }, in_rows},
        {"down to the first binding", [] { press(SDL_SCANCODE_DOWN); }, on_first_binding},
        {"the Controls page's picture", nullptr, [] { return take("controls"); }},
        {"Escape back to the categories", [] { press(SDL_SCANCODE_ESCAPE); }, in_categories},
        {"Escape closes the menu", [] { press(SDL_SCANCODE_ESCAPE); }, menu_closed},
        {"Escape on the game asks", [] { press(SDL_SCANCODE_ESCAPE); }, [] { return model().confirming_quit(); }},
        {"the quit question's picture", nullptr, [] { return take("quit"); }},
        {"Escape keeps playing", [] { press(SDL_SCANCODE_ESCAPE); }, [] { return !model().confirming_quit(); }},
    };
    TempDir dir;
    const int status = play(dir, steps, std::size(steps));
    EXPECT_EQ("", s_run.failed);
    EXPECT_EQ(KESH_NATIVE_GAME_QUIT, status);
}

// The share of the picture's pixels within 2 % of a colour.
double share_of(const fs::path &png, const char *colour) {
    const ProgramResult r = run_program("/usr/local/bin/convert",
                                        {png.string(), "-alpha", "off", "-fuzz", "2%", "-fill", "white", "-opaque", colour,
                                         "-fill", "black", "+opaque", "white", "-format", "%[fx:mean]", "info:"});
    return r.exited && r.exit_status == 0 ? std::atof(r.out.c_str()) : -1.0;
}

TEST(MenuPictures, TheDisplayAndControlsPagesAndTheQuitQuestionInEnglishAndJapaneseAtTwoSizes) {
    const fs::path kept = fs::path(KESH_SCREENSHOT_DIR);
    fs::create_directories(kept);
    const fs::path self = fs::read_symlink("/proc/self/exe");
    struct Case {
        const char *language;
        const char *size;
    };
    const Case cases[] = {{"en", "1120x720"}, {"en", "2240x1440"}, {"ja", "1120x720"}, {"ja", "2240x1440"}};
    double small_gold = 0.0;
    for (const Case &c : cases) {
        const std::string name = std::string("settings-menu-") + c.language + "-" + c.size;
        SCOPED_TRACE(name);
        TempDir dir;
        ProgramOptions options;
        options.env_set = {{"KESH_LANGUAGE", c.language}, {"KESH_MENU_PICTURES", dir.str()}};
        options.timeout = std::chrono::milliseconds(120000);
        const ProgramResult r =
            run_program(source_dir() / "tests/ui/on_private_screen.sh",
                        {c.size, self.string(), "--gtest_also_run_disabled_tests", "--gtest_filter=MenuPictures.DISABLED_OneRun"},
                        options);
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
        for (const char *picture : {"display", "controls", "quit"}) {
            const fs::path png = dir.path() / (std::string(picture) + ".png");
            ASSERT_TRUE(fs::exists(png)) << picture;
            const ProgramResult size = run_program("/usr/bin/identify", {"-format", "%wx%h", png.string()});
            EXPECT_EQ(c.size, size.out) << picture;
            const bool quit = std::string(picture) == "quit";
            // The quit question's panel covers a good part of the display; the menu under it is shaded, so
            // its accent gold (crest, selection bar, focus outline, arrows) shows only on the pages. On the
            // Controls page it is mostly the crest and the selection bar, which grow as much again in each
            // direction at twice the scale; on the Display page mostly the long focus outline of its first
            // row, which stays 1 pixel wide.
            const double panel = share_of(png, "#141E1C");
            EXPECT_EQ(quit, panel > 0.05) << picture << ": panel " << panel;
            if (!quit) {
                const double gold = share_of(png, "#E9C46A");
                EXPECT_GT(gold, 2e-4) << picture;
                const bool controls = std::string(picture) == "controls";
                if (controls && std::string(c.size) == "1120x720") {
                    small_gold = gold;
                } else if (controls) {
                    EXPECT_NEAR(small_gold, gold, small_gold / 3) << "the same share at twice the scale";
                }
            }
            fs::copy_file(png, kept / (name + "-" + picture + ".png"), fs::copy_options::overwrite_existing);
            fs::remove(png);
        }
    }
}

}  // namespace
}  // namespace kesh::test
