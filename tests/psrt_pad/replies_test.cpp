// Both ports' replies from the keyboard: the default keys, the controller kinds and the settings menu's
// block.
#include "tests/support/held_keys.h"
#include "tests/support/log_capture.h"
#include "tests/support/platform_pads_fixture.h"

#include <initializer_list>
#include <vector>

namespace kesh::test {
namespace {

// An answering pad's reply with these bytes from byte 1 (the kind) on; the rest stay 0.
PadReplyBytes Answer(std::initializer_list<uint8_t> from_kind) {
    // Byte 0 also stays 0, which sets an answering pad apart from an unplugged one. The tests
    // compare the whole array, so a stray value in an unlisted byte fails too.
    PadReplyBytes reply{};
    std::copy(from_kind.begin(), from_kind.end(), reply.begin() + 1);
    return reply;
}

PadReplyBytes Unplugged() {
    PadReplyBytes reply;
    reply.fill(0xFF);
    return reply;
}

// The value outlives a test, and the last test leaves it true, so a test that installs MenuBlocks
// must set it before it polls.
bool s_blocked = false;
bool MenuBlocks() { return s_blocked; }

TEST_F(PlatformPadsTest, EveryDefaultKeyPressesItsButtonOnItsPortAlone) {
    // Scancodes in console button order, L2 to Left.
    constexpr int kDefaults[2][16] = {
        {26, 8, 20, 21, 22, 7, 27, 29, 42, 30, 31, 40, 82, 79, 81, 80},
        {77, 78, 74, 75, 95, 97, 91, 89, 98, 93, 99, 88, 96, 94, 90, 92},
    };
    HeldKeys keys;
    for (int port = 0; port < 2; ++port) {
        for (int button = 0; button < 16; ++button) {
            const int key = kDefaults[port][button];
            EXPECT_EQ(key, kesh_native_controls_default_key(port, button));
            // One key is down at a time, so a reply with exactly one bit set proves that the key
            // reaches its own button and no other. The column is the bit number: S is scancode 22
            // in column 4 of port 0, so the reply must be 1 << 4.
            keys.hold(static_cast<SDL_Scancode>(key));
            const auto replies = Poll();
            keys.release_all();
            EXPECT_EQ(1u << button, Pressed(replies[port])) << "port " << port << " button " << button;
            EXPECT_EQ(0, Pressed(replies[1 - port])) << "port " << port << " button " << button;
        }
    }
    // Ports and buttons just outside the table yield 0, which is SDL_SCANCODE_UNKNOWN.
    for (const auto &[port, button] : {std::pair{2, 0}, std::pair{0, 16}, std::pair{-1, 0}, std::pair{1, -1}}) {
        EXPECT_EQ(0, kesh_native_controls_default_key(port, button)) << port << "/" << button;
    }
}

TEST_F(PlatformPadsTest, TheReplyFollowsTheKindTheKeysAndTheMenu) {
    struct Case {
        const char *name;
        bool keyboard;
        PsrtControllerKind kind;
        std::vector<SDL_Scancode> held;
        bool blocked;
        PadReplyBytes port0;
        bool warns;
    };
    // Pressed buttons are 0 bits, with buttons 8 to 15 in byte 2 and 0 to 7 in byte 3. S and D are
    // buttons 4 and 5, so byte 3 is 0xFF less 0x30, or 0xCF. Keys 1, 2 and Return are buttons 9,
    // 10 and 11: the analog stick reports Return alone, 0xF7, while the analog pad given 1 and 2
    // reports 0xF9. The four 0x80 bytes are centred sticks.
    const Case cases[] = {
        {"no gamepad and no keyboard", false, PSRT_CTRL_DIGITAL_PAD, {}, false, Unplugged(), false},
        {"Triangle and Circle", true, PSRT_CTRL_DIGITAL_PAD, {SDL_SCANCODE_S, SDL_SCANCODE_D}, false,
         Answer({0x41, 0xFF, 0xCF}), false},
        {"an analog stick has no stick presses", true, PSRT_CTRL_ANALOG_STICK,
         {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_RETURN}, false,
         Answer({0x53, 0xF7, 0xFF, 0x80, 0x80, 0x80, 0x80}), false},
        {"an analog pad keeps them", true, PSRT_CTRL_ANALOG_PAD, {SDL_SCANCODE_1, SDL_SCANCODE_2}, false,
         Answer({0x73, 0xF9, 0xFF, 0x80, 0x80, 0x80, 0x80}), false},
        {"the menu blocks input", true, PSRT_CTRL_ANALOG_PAD, {SDL_SCANCODE_S, SDL_SCANCODE_UP}, true,
         Answer({0x73, 0xFF, 0xFF, 0x80, 0x80, 0x80, 0x80}), false},
        {"a mouse", true, PSRT_CTRL_MOUSE, {SDL_SCANCODE_S}, false, Answer({0x12, 0xFF, 0xFC}), false},
        {"a keyboard", true, PSRT_CTRL_KEYBOARD, {SDL_SCANCODE_S}, false, Answer({0x96}), false},
        {"nothing on the port", true, PSRT_CTRL_DISCONNECTED, {SDL_SCANCODE_S}, false, Unplugged(), false},
        {"an unknown kind", true, static_cast<PsrtControllerKind>(0x23), {SDL_SCANCODE_S}, false, Answer({0x23}),
         true},
    };
    const PsrtHostHooks hooks{.menu_blocks_input = MenuBlocks};
    Psrt_SetHostHooks(&hooks);
    for (const Case &c : cases) {
        HeldKeys keys(c.keyboard);
        for (const SDL_Scancode key : c.held) {
            keys.hold(key);
        }
        s_blocked = c.blocked;
        Psrt_PadsSetKind(0, 0, c.kind);
        // Opened after the kind is set, so the line count covers the poll alone.
        SdlLogCapture log;
        const auto replies = Poll();
        EXPECT_EQ(c.port0, replies[0]) << c.name;
        // Port 1 stays a digital pad with none of its keys held.
        EXPECT_EQ(c.keyboard ? Answer({0x41, 0xFF, 0xFF}) : Unplugged(), replies[1]) << c.name;
        const auto lines = log.lines();
        // Fatal on a mismatch, because lines[0] is read below.
        ASSERT_EQ(c.warns ? 1u : 0u, lines.size()) << c.name;
        if (c.warns) {
            EXPECT_TRUE(lines[0].text.starts_with("[W][external/psrt/src/pad/replies.cpp:")) << lines[0].text;
            EXPECT_TRUE(lines[0].text.ends_with("][BuildPadFrame] unknown controller kind 0x23")) << lines[0].text;
        }
    }
}

TEST_F(PlatformPadsTest, WithoutPadInitNoButtonIsPressedAndThePollSaysSo) {
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_S);
    SdlLogCapture log;
    const auto replies = Poll();
    // The held S does not show: the port answers as an idle digital pad, not as an unplugged one.
    EXPECT_EQ(Answer({0x41, 0xFF, 0xFF}), replies[0]);
    EXPECT_EQ(2u, log.lines_with("][SinglePadRead] PadInit not called").size());
}

TEST_F(PlatformPadsTest, KeysComeFromTheBindingsAndAKeyPastTheKeyboardIsNeverPressed) {
    // The bindings move Cross to A and Circle past the end of this keyboard's state array.
    constexpr int kShortKeyboard = 100;
    // Static storage lets the hook's lambda call this without a capture.
    static const auto key_of = [](int port, int button) {
        if (port == 0 && button == PSRT_PAD_CROSS) {
            return static_cast<int>(SDL_SCANCODE_A);
        }
        if (port == 0 && button == PSRT_PAD_CIRCLE) {
            return kShortKeyboard;
        }
        return kesh_native_controls_default_key(port, button);
    };
    const PsrtHostHooks hooks{.controls_key = [](int port, int button) { return key_of(port, button); }};
    Psrt_SetHostHooks(&hooks);
    HeldKeys keys(true, kShortKeyboard);
    keys.hold(SDL_SCANCODE_A);
    keys.hold(SDL_SCANCODE_X);  // Cross's default key, no longer bound
    // Equality with the single Cross bit also shows that X adds nothing and that Circle, bound to
    // index 100 of an array whose last index is 99, reads as up.
    EXPECT_EQ(1u << PSRT_PAD_CROSS, Pressed(Poll()[0]));
    EXPECT_FALSE(Psrt_KeyPressed(kShortKeyboard));
    EXPECT_FALSE(Psrt_KeyPressed(-1));
}

TEST_F(PlatformPadsTest, TheCaptureIsRefreshedBeforeTheRepliesAreBuilt) {
    // A capture that ends in this refresh leaves the inputs that ended it held: the menu blocks them.
    const PsrtHostHooks hooks{.menu_blocks_input = MenuBlocks, .menu_refresh_capture = [] { s_blocked = true; }};
    Psrt_SetHostHooks(&hooks);
    // Starting unblocked leaves the refresh hook to do the blocking. Were the block read before
    // the refresh, Return would come through as button 11 and the reply would not be 0.
    s_blocked = false;
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_RETURN);
    EXPECT_EQ(0, Pressed(Poll()[0]));
}

}  // namespace
}  // namespace kesh::test
