// The settings menu's runtime driven by SDL events made by hand: its modes and the answer to each event,
// the release gate after the menu closes, the pause while the window is unfocused, and the quit event it
// pushes itself, refused or let through.
#include "src/settings/menu_runtime.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_init.h>

#include <filesystem>
#include <functional>
#include <string>

#include "src/settings/settings_service.h"
#include "tests/support/held_keys.h"
#include "tests/support/log_capture.h"
#include "tests/support/sdl_events.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using settings::MenuRuntime;
using Mode = settings::MenuMode;

// No SDL window is created for these tests. The id only has to match the one put into the events
// made by hand, and the other id stands for any window the runtime is not attached to.
constexpr SDL_WindowID kWindow = 7;
constexpr SDL_WindowID kOtherWindow = 8;
constexpr int kCross = 6;

// Every field not set here stays zero. A quit or mouse event made without a window therefore
// carries window id 0, which matches neither 7 nor 8.
SDL_Event event_of(SDL_EventType type, SDL_WindowID window = 0) {
    SDL_Event event{};
    event.type = type;
    event.window.windowID = window;
    return event;
}

// Made from the down event so both carry the same key fields. SDL states the direction twice, in
// the type and in the down flag, so both are changed.
SDL_Event key_up(SDL_Scancode key) {
    SDL_Event event = KeyDownEvent(key);
    event.type = SDL_EVENT_KEY_UP;
    event.key.down = false;
    return event;
}

// The quit question is looked at first, so the answer is ConfirmQuit whatever open() reports while
// the question is up.
Mode mode_of(const MenuRuntime &runtime) {
    return runtime.confirming_quit() ? Mode::ConfirmQuit : runtime.open() ? Mode::Open : Mode::Closed;
}

class MenuRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        // The event subsystem must run before a test pushes to or reads the SDL queue. A failed
        // assertion here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_EVENTS)) << SDL_GetError();
        service_.enable(file().c_str());
        runtime_.attach_window(kWindow);
    }
    void TearDown() override {
        // The filter and the queue belong to SDL, not to the fixture. A test that stops at an
        // ASSERT could leave a filter that refuses quit events, or a queued quit, for the next
        // test to meet.
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_FlushEvent(SDL_EVENT_QUIT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    std::filesystem::path file() const { return dir_ / "preferences.ini"; }

    // Key down and up as a tap: the key is held only while its down event is handled.
    MenuRuntime::EventResult tap(SDL_Scancode key) {
        // The key state is set before the event is handled, so code that asks which keys are held
        // sees this key as down, as it would with a real press.
        keys_.hold(key);
        const MenuRuntime::EventResult result = runtime_.handle_event(KeyDownEvent(key));
        // The release comes before update(), so the release gate finds nothing held and can open
        // in the same tap. The result returned is that of the down event; the up event's result is
        // dropped.
        keys_.release(key);
        runtime_.handle_event(key_up(key));
        runtime_.update();
        return result;
    }

    TempDir dir_;
    HeldKeys keys_;
    // Declared before runtime_, which is built from it. Members are destroyed in reverse order, so
    // the service outlives the runtime that uses it.
    settings::SettingsService service_;
    MenuRuntime runtime_{service_};
};

// Every row expects the event to be consumed and kept from the view, even a held repeat that
// changes no mode. For example, a repeated F1 while closed leaves the menu closed but still does
// not reach the game.
TEST_F(MenuRuntimeTest, EachModeAnswersTheMenuKeysAndTheQuitEventsAsItsTableSays) {
    struct Case {
        const char *name;
        std::function<void(MenuRuntime &)> before;
        SDL_Event event;
        Mode after;
        // No row sets this to true, so a capture begun by a row must be over after its event,
        // whether Escape or a quit event ended it.
        bool capture_after = false;
    };
    const auto open = [](MenuRuntime &r) { r.set_open(true); };
    const auto ask = [](MenuRuntime &r) { r.request_quit(); };
    // The menu is opened first, then a binding capture is started. Escape then has two things it
    // could end, and the row expects the capture to go and the menu to stay.
    const auto capture = [](MenuRuntime &r) {
        r.set_open(true);
        r.controls().begin(0, kCross, false);
    };
    const auto closed = [](MenuRuntime &) {};
    const Case cases[] = {
        {"closed, F1", closed, KeyDownEvent(SDL_SCANCODE_F1), Mode::Open},
        {"closed, guide", closed, GamepadButtonDownEvent(3, SDL_GAMEPAD_BUTTON_GUIDE), Mode::Open},
        {"closed, Escape asks at once", closed, KeyDownEvent(SDL_SCANCODE_ESCAPE), Mode::ConfirmQuit},
        {"closed, a quit event", closed, event_of(SDL_EVENT_QUIT), Mode::ConfirmQuit},
        {"closed, the window's close request", closed, event_of(SDL_EVENT_WINDOW_CLOSE_REQUESTED, kWindow),
         Mode::ConfirmQuit},
        {"open, F1", open, KeyDownEvent(SDL_SCANCODE_F1), Mode::Closed},
        {"open, guide", open, GamepadButtonDownEvent(3, SDL_GAMEPAD_BUTTON_GUIDE), Mode::Closed},
        {"open, Escape", open, KeyDownEvent(SDL_SCANCODE_ESCAPE), Mode::Closed},
        {"open, Escape ends a capture and stays", capture, KeyDownEvent(SDL_SCANCODE_ESCAPE), Mode::Open},
        {"open, a quit event ends a capture", capture, event_of(SDL_EVENT_QUIT), Mode::ConfirmQuit},
        {"quit question, F1", ask, KeyDownEvent(SDL_SCANCODE_F1), Mode::Open},
        {"quit question, guide", ask, GamepadButtonDownEvent(3, SDL_GAMEPAD_BUTTON_GUIDE), Mode::Open},
        {"quit question, Escape goes back to the menu", ask, KeyDownEvent(SDL_SCANCODE_ESCAPE), Mode::Open},
        {"a held F1 repeats nothing", closed, KeyDownEvent(SDL_SCANCODE_F1, true), Mode::Closed},
        {"a held Escape repeats nothing", open, KeyDownEvent(SDL_SCANCODE_ESCAPE, true), Mode::Open},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lost focus can pause the game as well. With that setting off, the paused() check at the
        // end of the loop follows from the mode alone.
        service_.values().pause_unfocused = false;
        // Detaching closes the menu and leaves no gate, so one runtime serves all rows and each
        // starts closed, whatever mode the row before ended in.
        runtime_.detach_window();
        runtime_.attach_window(kWindow);
        c.before(runtime_);
        const MenuRuntime::EventResult result = runtime_.handle_event(c.event);
        EXPECT_TRUE(result.consumed);
        EXPECT_FALSE(result.forward_to_view);
        EXPECT_EQ(c.after, mode_of(runtime_));
        EXPECT_EQ(c.capture_after, runtime_.controls().capture().active());
        EXPECT_EQ(c.after != Mode::Closed, runtime_.paused());
    }
}

// The two flags are independent. Consumed keeps an event from the game and forwarded sends it to
// the view: a resize gives false and true, so both see it, while a key during a capture gives true
// and false, so neither does.
TEST_F(MenuRuntimeTest, WhatTheGameAndTheViewSeeOfAnEventFollowsTheMode) {
    struct Case {
        const char *name;
        std::function<void(MenuRuntime &)> before;
        SDL_Event event;
        bool consumed;
        bool forwarded;
    };
    const auto open = [](MenuRuntime &r) { r.set_open(true); };
    const auto capture = [](MenuRuntime &r) {
        r.set_open(true);
        r.controls().begin(0, kCross, false);
    };
    // update() is left out on purpose of the row: the gate opens there, so without it the menu is
    // closed while input is still held back, even with no key down.
    const auto just_closed = [](MenuRuntime &r) {
        r.set_open(true);
        r.set_open(false);
    };
    // Closed with the gate open again: nothing held since the menu closed.
    const auto playing = [](MenuRuntime &r) {
        r.set_open(true);
        r.set_open(false);
        r.update();
    };
    const SDL_Event mouse = event_of(SDL_EVENT_MOUSE_MOTION);
    const SDL_Event resized = event_of(SDL_EVENT_WINDOW_RESIZED, kWindow);
    const Case cases[] = {
        {"open: a key goes to the view only", open, KeyDownEvent(SDL_SCANCODE_X), true, true},
        {"open: a pad button goes to the view only", open, GamepadButtonDownEvent(3, SDL_GAMEPAD_BUTTON_SOUTH),
         true, true},
        {"open: a window event goes to both", open, resized, false, true},
        {"capturing: a key goes to neither", capture, KeyDownEvent(SDL_SCANCODE_X), true, false},
        {"capturing: a stick goes to neither", capture, GamepadAxisEvent(3, SDL_GAMEPAD_AXIS_LEFTX, 9000), true,
         false},
        {"capturing: the mouse still reaches the view", capture, mouse, true, true},
        {"just closed: input waits for the gate", just_closed, KeyDownEvent(SDL_SCANCODE_X), true, false},
        {"playing: a key reaches the game", playing, KeyDownEvent(SDL_SCANCODE_X), false, false},
        {"playing: a window event reaches both", playing, resized, false, true},
        {"playing: another window's close request is not the game's", playing,
         event_of(SDL_EVENT_WINDOW_CLOSE_REQUESTED, kOtherWindow), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh attachment per row, so neither a capture nor a shut gate from the row before can
        // change what happens to this event.
        runtime_.detach_window();
        runtime_.attach_window(kWindow);
        c.before(runtime_);
        const MenuRuntime::EventResult result = runtime_.handle_event(c.event);
        EXPECT_EQ(c.consumed, result.consumed);
        EXPECT_EQ(c.forwarded, result.forward_to_view);
        EXPECT_FALSE(runtime_.confirming_quit());
    }
}

TEST_F(MenuRuntimeTest, TheKeyThatClosedTheMenuNeverReachesTheGame) {
    tap(SDL_SCANCODE_F1);
    ASSERT_TRUE(runtime_.open());
    EXPECT_TRUE(runtime_.blocks_input());
    // Opening the menu raises a reset that can be taken once. Reading it clears it, which is why
    // the same call gives false right after.
    EXPECT_TRUE(runtime_.take_input_reset());
    EXPECT_FALSE(runtime_.take_input_reset());

    // Escape closes the menu and stays held; Cross is pressed meanwhile.
    keys_.hold(SDL_SCANCODE_ESCAPE);
    runtime_.handle_event(KeyDownEvent(SDL_SCANCODE_ESCAPE));
    keys_.hold(SDL_SCANCODE_X);
    // Both keys are down at this update. The gate waits for everything held, not just the key that
    // closed the menu, so X pressed after the closing is held back too.
    runtime_.update();
    EXPECT_FALSE(runtime_.open());
    EXPECT_FALSE(runtime_.paused());
    EXPECT_TRUE(runtime_.blocks_input()) << "held since the menu closed";
    EXPECT_TRUE(runtime_.handle_event(KeyDownEvent(SDL_SCANCODE_X)).consumed);
    // A second Escape while the first is held does not ask to quit.
    runtime_.handle_event(KeyDownEvent(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(runtime_.confirming_quit());

    // Letting go of Escape alone is not enough: X is still down, so this update must leave the
    // gate shut.
    keys_.release(SDL_SCANCODE_ESCAPE);
    runtime_.update();
    EXPECT_TRUE(runtime_.blocks_input()) << "Cross is still held";
    keys_.release_all();
    runtime_.update();
    EXPECT_FALSE(runtime_.blocks_input());
    EXPECT_FALSE(runtime_.handle_event(KeyDownEvent(SDL_SCANCODE_X)).consumed);

    // With everything let go, Escape asks whether to quit, and Escape again goes back to the menu.
    tap(SDL_SCANCODE_ESCAPE);
    // The same key asked nothing a few lines above, with the menu closed too. The difference is
    // the gate, which is open by now.
    EXPECT_TRUE(runtime_.confirming_quit());
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(runtime_.open());
    EXPECT_FALSE(runtime_.confirming_quit());
}

TEST_F(MenuRuntimeTest, AnUnfocusedWindowPausesTheGameAndHoldsItsInputWhenTheSettingSaysSo) {
    const SDL_Event lost = event_of(SDL_EVENT_WINDOW_FOCUS_LOST, kWindow);
    const SDL_Event gained = event_of(SDL_EVENT_WINDOW_FOCUS_GAINED, kWindow);

    runtime_.handle_event(lost);
    runtime_.update();
    EXPECT_FALSE(runtime_.paused()) << "pausing when unfocused is off";
    // Focus is given back before the setting is switched on, so the check on the other window
    // starts from a focused one.
    runtime_.handle_event(gained);
    runtime_.update();

    // The setter must write through to the service's values, where the preference is kept, and not
    // just change the runtime.
    runtime_.set_pause_unfocused(true);
    EXPECT_TRUE(service_.values().pause_unfocused);
    // Another window's focus changes are not the game's.
    runtime_.handle_event(event_of(SDL_EVENT_WINDOW_FOCUS_LOST, kOtherWindow));
    EXPECT_FALSE(runtime_.paused());

    const MenuRuntime::EventResult lost_result = runtime_.handle_event(lost);
    EXPECT_FALSE(lost_result.consumed) << "window events still reach the game";
    runtime_.update();
    EXPECT_TRUE(runtime_.paused());
    EXPECT_TRUE(runtime_.blocks_input());
    // While paused for lost focus, key and mouse input is consumed but window events are not. The
    // game must still learn of a resize or of the focus coming back.
    EXPECT_TRUE(runtime_.handle_event(KeyDownEvent(SDL_SCANCODE_X)).consumed);
    EXPECT_TRUE(runtime_.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN)).consumed);
    EXPECT_FALSE(runtime_.handle_event(event_of(SDL_EVENT_WINDOW_RESIZED, kWindow)).consumed);
    runtime_.handle_event(event_of(SDL_EVENT_WINDOW_FOCUS_GAINED, kOtherWindow));
    EXPECT_TRUE(runtime_.paused());

    // Focus back with a key held from the other window: the game resumes but reads nothing until it is let go.
    keys_.hold(SDL_SCANCODE_X);
    runtime_.handle_event(gained);
    runtime_.update();
    EXPECT_FALSE(runtime_.paused());
    EXPECT_TRUE(runtime_.blocks_input());
    keys_.release_all();
    runtime_.update();
    EXPECT_FALSE(runtime_.blocks_input());

    // Losing focus ends a binding capture.
    runtime_.set_open(true);
    runtime_.controls().begin(0, kCross, false);
    // The open menu pauses the game by itself, so the check that matters after this event is the
    // one on the capture.
    runtime_.handle_event(lost);
    EXPECT_FALSE(runtime_.controls().capture().active());
    EXPECT_TRUE(runtime_.paused());
}

TEST_F(MenuRuntimeTest, AConfirmedQuitLetsItsOwnEventThroughAndARefusedOneSaysSo) {
    runtime_.handle_event(event_of(SDL_EVENT_WINDOW_CLOSE_REQUESTED, kWindow));
    ASSERT_TRUE(runtime_.confirming_quit());

    // SDL refuses the event: the question stays with its message, and the log says why.
    SDL_SetEventFilter([](void *, SDL_Event *event) { return event->type != SDL_EVENT_QUIT; }, nullptr);
    {
        // The capture lives in its own block, so it covers the one refused attempt and ends before
        // the later steps log anything.
        SdlLogCapture log;
        EXPECT_FALSE(runtime_.confirm_quit());
        EXPECT_EQ(1u, log.lines_with("Could not request quit: ").size());
    }
    EXPECT_TRUE(runtime_.confirming_quit());
    EXPECT_EQ("Could not quit. Please try again.", runtime_.quit_error());
    // A quit event from elsewhere is still answered with the question. The failed confirmation
    // must not have left an approval behind that would let this one through.
    EXPECT_TRUE(runtime_.handle_event(event_of(SDL_EVENT_QUIT)).consumed) << "not approved";
    runtime_.cancel_quit();
    EXPECT_EQ("", runtime_.quit_error());

    // With the filter gone, the next push reaches the queue. The question is asked anew because
    // cancel_quit() ended the first one.
    SDL_SetEventFilter(nullptr, nullptr);
    runtime_.request_quit();
    ASSERT_TRUE(runtime_.confirm_quit());
    EXPECT_TRUE(runtime_.open()) << "the menu stays up while the game shuts down";
    EXPECT_FALSE(runtime_.confirming_quit());
    SDL_Event pushed{};
    // The type range is quit to quit, so other queued events are passed over. SDL_GETEVENT takes
    // the event off the queue, and the 1 returned proves that confirm_quit() pushed it.
    ASSERT_EQ(1, SDL_PeepEvents(&pushed, 1, SDL_GETEVENT, SDL_EVENT_QUIT, SDL_EVENT_QUIT));
    // The pushed event is handed back as an event loop would do it. It must pass unconsumed and
    // not raise the question again, or a confirmed quit could not end the game.
    const MenuRuntime::EventResult result = runtime_.handle_event(pushed);
    EXPECT_FALSE(result.consumed);
    EXPECT_FALSE(result.forward_to_view);
    EXPECT_FALSE(runtime_.confirming_quit());
}

TEST_F(MenuRuntimeTest, ClosingTheMenuWritesThePreferencesAtOnceAndDetachingDoesNot) {
    runtime_.set_open(true);
    service_.values().pause_unfocused = true;
    runtime_.set_open(false);
    ASSERT_TRUE(std::filesystem::exists(file()));
    // Removed so that a file found at the end could come only from a second write.
    std::filesystem::remove(file());

    runtime_.set_open(true);
    // The value differs from the one just written. There is something unsaved when the window is
    // detached, so a missing file shows that detaching skipped the write.
    service_.values().pause_unfocused = false;
    runtime_.detach_window();
    EXPECT_FALSE(runtime_.open());
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(runtime_.paused());
    EXPECT_FALSE(runtime_.blocks_input()) << "no gate without a window";
}

}  // namespace
}  // namespace kesh::test
