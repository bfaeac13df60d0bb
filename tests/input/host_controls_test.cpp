// The controls page's editor: the phases of a capture, what a captured key or gamepad input does to the
// bindings and which message it leaves, and restoring a player's defaults.
#include "src/input/host_controls.h"

#include "src/input/controls.h"
#include "tests/support/held_keys.h"
#include "tests/support/platform_pads_fixture.h"
#include "tests/support/sdl_events.h"
#include "tests/support/virtual_gamepad.h"

#include <functional>
#include <string>

namespace kesh::test {
namespace {

using settings::BindingCapture;
using settings::ControlBindings;
using settings::HostControls;

// The tests compare these messages in full, so a change of wording has to be made here too. This
// one follows a plain binding, a swap and an unbinding alike.
constexpr char kUpdated[] = "Binding updated. Existing bindings within a player swap when needed.";
constexpr char kReserved[] = "That key is reserved for port shortcuts or cannot be mapped.";
constexpr char kOtherPlayers[] = "That key belongs to the other player. Clear its binding first.";
constexpr char kChanged[] = "Controller assignment changed. Select the binding again.";

// Gives each test an editor over its own default bindings. A capture goes from waiting, while
// inputs may still be held from the press that began it, to listening, and then ends. The tests
// play the menu: they pass events in and call update() as a frame would.
class HostControlsTest : public PlatformPadsTest {
protected:
    // A capture of the port's button that has passed its release and listens.
    void Listen(int port, int button, bool pad) {
        // begin() leaves the capture waiting and update() lets it listen once nothing is held, so
        // a caller must hold no key or button here. When the assertion fails it leaves this helper
        // alone, not the test.
        controls_.begin(port, button, pad);
        controls_.update();
        ASSERT_TRUE(controls_.capture().listening()) << controls_.message();
    }
    // Checks the state after a capture has ended or a player was restored: port and button are
    // back at -1. It also consumes the input reset, so a second call needs a new ending in
    // between.
    void ExpectEnded(const std::string &message, bool navigation_blocked) {
        EXPECT_FALSE(controls_.capture().active());
        EXPECT_EQ(-1, controls_.capture().port);
        EXPECT_EQ(-1, controls_.capture().button);
        EXPECT_EQ(message, controls_.message());
        EXPECT_EQ(navigation_blocked, controls_.navigation_blocked());
        EXPECT_TRUE(controls_.take_input_reset());
    }

    HeldKeys keys_;
    ControlBindings bindings_ = settings::default_bindings();
    // Edits bindings_ in place, so a test can reset or read bindings_ directly between calls.
    // Members are built in the order they are declared, so this one must stay below bindings_.
    HostControls controls_{bindings_};
};

TEST_F(HostControlsTest, ACaptureNeverTakesThePressThatBeganItNorLetsTheMenuActOnTheOneThatEndedIt) {
    // Return plays the key that chose the entry in the menu, and it is still down when the capture
    // begins.
    keys_.hold(SDL_SCANCODE_RETURN);
    controls_.begin(0, PSRT_PAD_CROSS, false);
    EXPECT_TRUE(controls_.capture().waiting());
    // The reset is handed out once: taking it clears it, so the second call returns false.
    EXPECT_TRUE(controls_.take_input_reset());
    EXPECT_FALSE(controls_.take_input_reset());
    // While the capture waits, a key event is dropped, and update() does not move on as long as
    // Return is held. Cross therefore keeps its default, X.
    controls_.handle_capture_event(KeyDownEvent(SDL_SCANCODE_RETURN));
    controls_.update();
    EXPECT_TRUE(controls_.capture().waiting());
    EXPECT_EQ(SDL_SCANCODE_X, bindings_.keys[0][PSRT_PAD_CROSS]);

    keys_.release_all();
    controls_.update();
    ASSERT_TRUE(controls_.capture().listening());
    // The event does the binding, while the held state keeps the menu blocked afterwards. Both are
    // needed to play a real press.
    keys_.hold(SDL_SCANCODE_A);
    controls_.handle_capture_event(KeyDownEvent(SDL_SCANCODE_A));
    EXPECT_EQ(SDL_SCANCODE_A, bindings_.keys[0][PSRT_PAD_CROSS]);
    ExpectEnded(kUpdated, true);
    controls_.update();
    EXPECT_TRUE(controls_.navigation_blocked()) << "A is still held";
    keys_.release_all();
    controls_.update();
    EXPECT_FALSE(controls_.navigation_blocked());
}

// Port 0 starts with Cross on X and Circle on D. Capturing D for Cross gives Cross D and hands X
// to Circle, so neither is left unbound. A key of the other player is refused instead of swapped,
// and a refusal keeps the capture listening so that another key can be tried.
TEST_F(HostControlsTest, ACapturedKeyIsBoundSwappedUnboundOrRefused) {
    struct Case {
        const char *name;
        SDL_Event event;
        int32_t cross;   // port 0's Cross afterwards
        int32_t circle;  // port 0's Circle afterwards
        const char *message;
        bool listening;  // the capture goes on
    };
    const Case cases[] = {
        {"F3 binds", KeyDownEvent(SDL_SCANCODE_F3), SDL_SCANCODE_F3, SDL_SCANCODE_D, kUpdated, false},
        {"Circle's key swaps", KeyDownEvent(SDL_SCANCODE_D), SDL_SCANCODE_D, SDL_SCANCODE_X, kUpdated, false},
        {"F2 unbinds", KeyDownEvent(SDL_SCANCODE_F2), 0, SDL_SCANCODE_D, kUpdated, false},
        {"the other player's key", KeyDownEvent(SDL_SCANCODE_KP_3), SDL_SCANCODE_X, SDL_SCANCODE_D, kOtherPlayers,
         true},
        {"Escape", KeyDownEvent(SDL_SCANCODE_ESCAPE), SDL_SCANCODE_X, SDL_SCANCODE_D, kReserved, true},
        {"F1", KeyDownEvent(SDL_SCANCODE_F1), SDL_SCANCODE_X, SDL_SCANCODE_D, kReserved, true},
        {"F4", KeyDownEvent(SDL_SCANCODE_F4), SDL_SCANCODE_X, SDL_SCANCODE_D, kReserved, true},
        {"F7", KeyDownEvent(SDL_SCANCODE_F7), SDL_SCANCODE_X, SDL_SCANCODE_D, kReserved, true},
        {"an unknown key", KeyDownEvent(SDL_SCANCODE_UNKNOWN), SDL_SCANCODE_X, SDL_SCANCODE_D, kReserved, true},
        {"a key repeat", KeyDownEvent(SDL_SCANCODE_A, true), SDL_SCANCODE_X, SDL_SCANCODE_D, "", true},
        {"a gamepad button", GamepadButtonDownEvent(1, SDL_GAMEPAD_BUTTON_SOUTH), SDL_SCANCODE_X, SDL_SCANCODE_D, "",
         true},
    };
    for (const Case &c : cases) {
        // The editor works on this same object, so the binding made by the case before would
        // otherwise carry over.
        bindings_ = settings::default_bindings();
        Listen(0, PSRT_PAD_CROSS, false);
        controls_.handle_capture_event(c.event);
        EXPECT_EQ(c.cross, bindings_.keys[0][PSRT_PAD_CROSS]) << c.name;
        EXPECT_EQ(c.circle, bindings_.keys[0][PSRT_PAD_CIRCLE]) << c.name;
        // Port 1 must stay untouched, above all in the case that presses its own key, keypad 3.
        EXPECT_EQ(settings::default_bindings().keys[1], bindings_.keys[1]) << c.name;
        EXPECT_EQ(c.message, controls_.message()) << c.name;
        EXPECT_EQ(c.listening, controls_.capture().listening()) << c.name;
        // Navigation is blocked as soon as a capture ends, even though these cases send events
        // without holding a key, and is not blocked while it still listens.
        EXPECT_EQ(!c.listening, controls_.navigation_blocked()) << c.name;
        // Ends the capture that a refused or ignored event left listening, and clears its message
        // before the next case.
        controls_.reset_session();
    }
}

TEST_F(HostControlsTest, AGamepadCaptureTakesTheCapturedPadsButtonsAndTriggers) {
    // With no gamepad on the port, begin() starts nothing: it leaves a message, no active capture
    // and no input reset.
    controls_.begin(1, PSRT_PAD_CIRCLE, true);
    EXPECT_FALSE(controls_.capture().active());
    EXPECT_EQ("Connect a controller for this player before remapping its buttons.", controls_.message());
    EXPECT_FALSE(controls_.take_input_reset());

    VirtualGamepad first;
    VirtualGamepad second;
    MyPadInit();
    // Gamepads take ports in the order they were connected, so the second belongs to port 1.
    const SDL_JoystickID port1 = second.id();
    struct Case {
        const char *name;
        SDL_Event event;
        int32_t circle;  // port 1's Circle afterwards
        int32_t moved;   // what the button that held the value has then (Cross or R2)
        bool listening;
    };
    // A trigger counts above 8000, so 8001 is taken and 8000 is not, while a stick is ignored even
    // at full travel. Circle starts on 1: the south button, 0, leaves Cross with 1, and the right
    // trigger, 27, leaves R2 with 1. F2 unbinds from the keyboard even in a gamepad capture, but
    // other keys are ignored.
    const Case cases[] = {
        {"south swaps with Cross", GamepadButtonDownEvent(port1, SDL_GAMEPAD_BUTTON_SOUTH), 0, 1, false},
        {"the right trigger swaps with R2", GamepadAxisEvent(port1, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 8001), 27, 1,
         false},
        {"F2 unbinds", KeyDownEvent(SDL_SCANCODE_F2), -1, -1, false},
        {"the guide button", GamepadButtonDownEvent(port1, SDL_GAMEPAD_BUTTON_GUIDE), 1, -1, true},
        {"a trigger at the threshold", GamepadAxisEvent(port1, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8000), 1, -1, true},
        {"a stick", GamepadAxisEvent(port1, SDL_GAMEPAD_AXIS_LEFTX, 32767), 1, -1, true},
        {"port 0's gamepad", GamepadButtonDownEvent(first.id(), SDL_GAMEPAD_BUTTON_NORTH), 1, -1, true},
        {"a key", KeyDownEvent(SDL_SCANCODE_A), 1, -1, true},
    };
    for (const Case &c : cases) {
        bindings_ = settings::default_bindings();
        Listen(1, PSRT_PAD_CIRCLE, true);
        // The capture remembers the device it began with, which is how the other player's gamepad
        // can be told apart.
        EXPECT_EQ(port1, controls_.capture().device);
        controls_.handle_capture_event(c.event);
        EXPECT_EQ(c.circle, bindings_.pads[1][PSRT_PAD_CIRCLE]) << c.name;
        // Here -1 means that no other button changes hands, so there is nothing to compare.
        if (c.moved != -1) {
            const int other = c.circle == 27 ? PSRT_PAD_R2 : PSRT_PAD_CROSS;
            EXPECT_EQ(c.moved, bindings_.pads[1][other]) << c.name;
        }
        EXPECT_EQ(settings::default_bindings().pads[0], bindings_.pads[0]) << c.name;
        EXPECT_EQ(c.listening, controls_.capture().listening()) << c.name;
        controls_.reset_session();
    }
}

TEST_F(HostControlsTest, UnbindingSwapsNothingAndAssigningNeedsACaptureAndAValueThatPassesItsRule) {
    EXPECT_FALSE(controls_.assign(SDL_SCANCODE_A));
    VirtualGamepad pad;
    MyPadInit();
    // Two buttons are already unbound. If -1 were treated as a value to swap, one of them would be
    // found as its holder and receive Start's old button.
    bindings_.pads[0][PSRT_PAD_L3] = -1;
    bindings_.pads[0][PSRT_PAD_R3] = -1;
    Listen(0, PSRT_PAD_START, true);
    // 5 is the guide button and 28 lies one past the highest gamepad value, 27. Both are refused
    // without ending the capture.
    EXPECT_FALSE(controls_.assign(SDL_GAMEPAD_BUTTON_GUIDE));
    EXPECT_FALSE(controls_.assign(28));
    EXPECT_TRUE(controls_.capture().listening());
    EXPECT_TRUE(controls_.assign(-1));
    EXPECT_EQ(-1, bindings_.pads[0][PSRT_PAD_START]);
    EXPECT_EQ(-1, bindings_.pads[0][PSRT_PAD_L3]);
    EXPECT_EQ(-1, bindings_.pads[0][PSRT_PAD_R3]);

    Listen(0, PSRT_PAD_START, false);
    // A key capture applies the key rule: F5 is reserved and 0 unbinds. In a gamepad capture 0
    // would be the south button, and -1 unbinds.
    EXPECT_FALSE(controls_.assign(SDL_SCANCODE_F5));
    EXPECT_TRUE(controls_.assign(0));
    EXPECT_EQ(0, bindings_.keys[0][PSRT_PAD_START]);
}

TEST_F(HostControlsTest, UnpluggingTheCapturedGamepadEndsTheCapture) {
    const std::function<void(VirtualGamepad &)> unplugs[] = {
        [&](VirtualGamepad &pad) {
            // The first way sends the editor no event: update() has to notice by itself that the
            // device is gone.
            pad.detach();
            controls_.update();
        },
        // The removal reaches the menu before the pads have seen it.
        [&](VirtualGamepad &pad) { controls_.handle_capture_event(GamepadRemovedEvent(pad.id())); },
    };
    for (const auto &unplug : unplugs) {
        VirtualGamepad pad;
        MyPadInit();
        controls_.begin(0, PSRT_PAD_CROSS, true);
        ASSERT_TRUE(controls_.capture().waiting());
        // Takes the reset that begin() raised, so the one ExpectEnded() finds can only come from
        // the unplugging.
        controls_.take_input_reset();
        // A key is down while the gamepad goes, so the menu stays blocked until the release and
        // the update() below.
        keys_.hold(SDL_SCANCODE_LSHIFT);
        unplug(pad);
        ExpectEnded(kChanged, true);
        keys_.release_all();
        controls_.update();
        EXPECT_FALSE(controls_.navigation_blocked());
        EXPECT_EQ(settings::default_bindings(), bindings_);
        RemoveGamepad(pad.id());
    }
}

TEST_F(HostControlsTest, CancellingKeepsTheMessageAndClosingTheMenuClearsIt) {
    // Ports run from 0 to 1 and buttons from 0 to 15. Anything outside starts no capture.
    controls_.begin(2, 0, false);
    controls_.begin(0, 16, false);
    EXPECT_FALSE(controls_.capture().active());
    Listen(0, PSRT_PAD_CROSS, false);
    // F6 is reserved, so it leaves its message and the capture goes on, which gives cancel() a
    // message to keep.
    controls_.handle_capture_event(KeyDownEvent(SDL_SCANCODE_F6));
    controls_.cancel();
    ExpectEnded(kReserved, true);
    Listen(0, PSRT_PAD_CROSS, false);
    // Unlike cancel(), this also clears the message and leaves navigation free, though both raise
    // an input reset.
    controls_.reset_session();
    ExpectEnded("", false);
}

TEST_F(HostControlsTest, RestoringAPlayerTakesItsDefaultKeysBackFromTheOtherPlayer) {
    bindings_.keys[0][PSRT_PAD_L2] = 0;
    // W is among player 0's default keys. A key may belong to one player only, so restoring player
    // 0 must clear it here, leaving 0, instead of swapping.
    bindings_.keys[1][PSRT_PAD_CROSS] = SDL_SCANCODE_W;
    bindings_.keys[0][PSRT_PAD_CROSS] = SDL_SCANCODE_A;
    bindings_.pads[0][PSRT_PAD_CROSS] = 5;
    controls_.restore(0);
    EXPECT_EQ(settings::default_bindings().keys[0], bindings_.keys[0]);
    EXPECT_EQ(settings::default_bindings().pads[0], bindings_.pads[0]);
    EXPECT_EQ(0, bindings_.keys[1][PSRT_PAD_CROSS]);
    // No press ended a capture here, so navigation stays free; the input reset is raised all the
    // same.
    ExpectEnded("Player defaults restored. Shared keys were cleared from the other player.", false);

    // Player 1's Cross was the one binding still off its default. No key has to be taken from
    // player 0 this time, so the message is the shorter one.
    controls_.restore(1);
    EXPECT_EQ(settings::default_bindings(), bindings_);
    ExpectEnded("Player defaults restored.", false);
    controls_.restore(2);
    EXPECT_EQ("Player defaults restored.", controls_.message());
}

}  // namespace
}  // namespace kesh::test
