// The settings menu in the running game program: a scripted resident
// program reads its pads every frame under a window, keys held by the test. F1 opens the menu, which
// pauses the game while the pads read nothing; Escape closes it, and neither it nor a key held through it
// reaches the game until everything is let go. Losing the window's focus pauses the game when the
// preferences say so, and focus back resumes it. Escape on the running game asks, and the answer quits it.
#include <gtest/gtest.h>

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_video.h>

#include <filesystem>
#include <vector>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/pad_buffers.h"
#include "psrt/platform.h"
#include "psrt/platform_pads.h"
#include "src/card/card.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/input/pad_library.h"
#include "src/settings/menu.h"
#include "src/settings/settings_service.h"
#include "tests/support/held_keys.h"
#include "tests/support/sdl_events.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kFrames = 16;
constexpr int kQuitFrames = 10;     // frames the quit may take before the test gives up on it
constexpr int kPausedPresents = 2;  // presents of a pause before the test ends it
constexpr int kRunawayPause = 300;  // a pause the test could not end
constexpr int kQuitAnswer = 5;      // presents of the quit question before the test answers it

enum class Pause { None, Menu, Focus };

struct Frame {
    bool cross = false;    // the game read Cross pressed
    bool blocked = false;  // the menu blocked the game's input
};

struct GameRun {
    std::vector<Frame> frames;
    int frame = 0;
    Pause expected = Pause::None;  // what the next pause is for
    int menu_presents = 0;         // presents while the open menu paused the game
    int focus_presents = 0;        // presents while the unfocused window paused it
    int frame_in_pause = -1;       // the game's frame count during this pause
    bool frame_moved_in_pause = false;
    bool pads_read_in_pause = false;
    int runaway = 0;
    bool quitting = false;  // the menu stays up while the game shuts down
    int quit_presents = 0;  // presents of the quit question
};

GameRun s_run;
uint8_t s_pads[2][34];
kesh::test::HeldKeys *s_keys = nullptr;

uint16_t pressed_buttons(const uint8_t *reply) {
    return static_cast<uint16_t>(~(reply[PadReply::kButtonsHighByte] << 8 | reply[PadReply::kButtonsLowByte]));
}

SDL_WindowID game_window() {
    int count = 0;
    SDL_Window **windows = SDL_GetWindows(&count);
    const SDL_WindowID id = windows != nullptr && count > 0 ? SDL_GetWindowID(windows[0]) : 0;
    SDL_free(windows);
    return id;
}

void push(const SDL_Event &event) {
    SDL_Event copy = event;
    SDL_PushEvent(&copy);
}

SDL_Event key_down(SDL_Scancode key) {
    SDL_Event event{};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.scancode = key;
    event.key.down = true;
    event.key.windowID = game_window();
    return event;
}

// The test's own focus changes; HeldKeys keeps the X server's from the game, so that only the test decides
// when focus is lost.
SDL_Event focus_event(bool gained) { return kesh::test::FocusEvent(game_window(), gained); }

// Every present; while the game stands still, the pause's own presents. The test ends each pause from
// here, as the player would: Escape for the menu, focus back for the window.
void on_present() {
    if (s_run.quitting && kesh_native_menu_paused()) {
        // The quit question: Right picks "Quit game" and Return answers; a question never answered ends
        // the run as an error.
        // The menu acts on no key while one is still held, so the held keys are let go first.
        if (s_run.quit_presents++ == 0) {
            s_keys->release_all();
        } else if (s_run.quit_presents == kQuitAnswer) {
            push(key_down(SDL_SCANCODE_RIGHT));
            push(key_down(SDL_SCANCODE_RETURN));
        } else if (s_run.quit_presents == kRunawayPause) {
            kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
        }
        return;
    }
    if (!kesh_native_menu_paused() || s_run.quitting) {
        return;
    }
    if (s_run.frame_in_pause >= 0 && s_run.frame_in_pause != s_run.frame) {
        s_run.frame_moved_in_pause = true;
    }
    s_run.frame_in_pause = s_run.frame;
    Psrt_PadsPoll();
    uint8_t reply[PSRT_PAD_REPLY_BYTES] = {};
    Psrt_PadsGet(0, reply, PSRT_PAD_REPLY_BYTES);
    if (pressed_buttons(reply) != 0) {
        s_run.pads_read_in_pause = true;
    }
    int &presents = kesh_native_menu_open() ? s_run.menu_presents : s_run.focus_presents;
    if (++presents % kPausedPresents == 0) {
        if (s_run.expected == Pause::Menu) {
            s_keys->hold(SDL_SCANCODE_ESCAPE);
            push(key_down(SDL_SCANCODE_ESCAPE));
        } else {
            push(focus_event(true));
        }
    }
    if (++s_run.runaway >= kRunawayPause) {
        // Nothing ended it: let the game go, and fail below.
        push(key_down(SDL_SCANCODE_F1));
        push(focus_event(true));
    }
}

void keep_running() {}

}  // namespace

void main_game_start() {
    s_run = GameRun{};
    kesh_native_PadInitDirect(s_pads[0], s_pads[1]);
    kesh_native_PadStartCom();
}

void main_game_run_state() {
    kesh_time_wait(0);
    kesh_native_PadChkVsync();
    s_run.frames.push_back({(pressed_buttons(s_pads[0]) & (1u << PSRT_PAD_CROSS)) != 0,
                            kesh_native_menu_blocks_input()});
    // What the player does after frame k; it shows from the next frame on.
    switch (s_run.frame) {
    case 0:
        s_keys->hold(SDL_SCANCODE_X);
        break;
    case 2:
        s_run.expected = Pause::Menu;
        s_run.frame_in_pause = -1;
        push(key_down(SDL_SCANCODE_F1));
        break;
    case 4:
        s_keys->release(SDL_SCANCODE_ESCAPE);
        break;
    case 6:
        s_keys->release(SDL_SCANCODE_X);
        break;
    case 8:
        s_keys->hold(SDL_SCANCODE_X);
        break;
    case 10:
        s_run.expected = Pause::Focus;
        s_run.frame_in_pause = -1;
        kesh::settings::settings().values().pause_unfocused = true;
        push(focus_event(false));
        break;
    case 12:
        s_keys->release(SDL_SCANCODE_X);
        break;
    case 13:
        s_keys->hold(SDL_SCANCODE_X);
        break;
    default:
        break;
    }
    // Escape on the running game asks whether to quit; Right picks "Quit game" and Return answers.
    if (++s_run.frame == kFrames) {
        s_run.quitting = true;
        push(key_down(SDL_SCANCODE_ESCAPE));
    } else if (s_run.frame == kFrames + kQuitFrames) {
        kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
    }
}

void initialize_controllers(int8_t) {}
void initialize_controller_vsync() {}
void shutdown_controllers() {}
void reset_controller_vsync_state() {}
int main_enter_field() { return 0; }

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

TEST(MenuInTheGame, TheMenuAndTheUnfocusedWindowPauseTheGameAndHoldItsInputUntilReleased) {
    TempDir dir;
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, (dir.path() / "audio.raw").c_str(), SDL_HINT_OVERRIDE);
    fs::create_directories(dir.path() / "cards" / "slot0");
    SyntheticDisc(dir.path() / "disc").resident(resident_image());
    ASSERT_EQ(0, kesh_native_card_set_root((dir.path() / "cards").c_str()));
    kesh_native_menu_enable((dir.path() / "preferences.ini").c_str());

    HeldKeys keys;
    s_keys = &keys;
    Psrt_OverlayFrameCB(on_present);
    ASSERT_EQ(0, kesh_native_game_initialize((dir.path() / "disc").c_str()));
    kesh_native_psrt_set_quit_hook(keep_running);
    int status = 0;
    while ((status = kesh_native_game_step()) == 0) {
    }
    kesh_native_game_shutdown();
    Psrt_OverlayFrameCB(nullptr);
    s_keys = nullptr;
    kesh_native_card_set_root(nullptr);

    EXPECT_EQ(KESH_NATIVE_GAME_QUIT, status);
    ASSERT_GE(s_run.frames.size(), size_t{kFrames});
    EXPECT_LT(s_run.frames.size(), size_t{kFrames + kQuitFrames}) << "Escape ended the game";
    EXPECT_LT(s_run.runaway, kRunawayPause) << "a pause did not end";
    EXPECT_EQ(kPausedPresents, s_run.menu_presents) << "F1 opened the menu and paused the game until Escape";
    EXPECT_EQ(kPausedPresents, s_run.focus_presents) << "losing focus paused the game until focus came back";
    EXPECT_FALSE(s_run.frame_moved_in_pause) << "the game stood still while paused";
    EXPECT_FALSE(s_run.pads_read_in_pause) << "Cross was held all through the menu";

    struct Seen {
        int frame;
        bool cross;
        bool blocked;
        const char *why;
    };
    const Seen seen[] = {
        {2, true, false, "Cross held before the menu"},
        {3, false, true, "Escape, which closed the menu, and Cross are still held"},
        {5, false, true, "Cross is still held since the menu closed"},
        {7, false, false, "everything let go"},
        {9, true, false, "Cross pressed again"},
        {11, false, true, "Cross held through the unfocused pause"},
        {13, false, false, "everything let go"},
        {14, true, false, "Cross pressed again after focus came back"},
    };
    for (const Seen &s : seen) {
        EXPECT_EQ(s.cross, s_run.frames[s.frame].cross) << "frame " << s.frame << ": " << s.why;
        EXPECT_EQ(s.blocked, s_run.frames[s.frame].blocked) << "frame " << s.frame << ": " << s.why;
    }
}

}  // namespace
}  // namespace kesh::test
