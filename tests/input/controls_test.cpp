// The binding rules, the defaults, the reading of keys and gamepads through the preferences, and what
// counts as an input still held.
#include "src/input/controls.h"

#include "src/settings/settings_service.h"
#include "tests/support/bytes.h"
#include "tests/support/held_keys.h"
#include "tests/support/platform_pads_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_gamepad.h"

#include <string>
#include <utility>

namespace kesh::test {
namespace {

using settings::BindingPresence;
using settings::ControlBindings;

constexpr uint32_t Bit(PsrtPadButton button) { return 1u << button; }

TEST(Bindings, TheRulesReserveTheHostsKeysAndTheGuideButton) {
    // F3 (60) and F8 (65) are free; Escape, F1, F2 and F4 to F7 are the host's; 1 is a scancode SDL leaves
    // unnamed.
    const std::pair<int32_t, bool> keys[] = {{0, true},   {4, true},   {60, true},  {65, true},  {41, false},
                                             {58, false}, {59, false}, {61, false}, {62, false}, {63, false},
                                             {64, false}, {1, false},  {-1, false}, {512, false}};
    for (const auto &[key, valid] : keys) {
        EXPECT_EQ(valid, settings::valid_key(key)) << "key " << key;
    }
    const std::pair<int32_t, bool> pads[] = {{-1, true}, {0, true},  {25, true},  {26, true},
                                             {27, true}, {5, false}, {28, false}, {-2, false}};
    for (const auto &[pad, valid] : pads) {
        EXPECT_EQ(valid, settings::valid_pad(pad)) << "pad " << pad;
    }
}

TEST(Bindings, DefaultsAreThePlatformKeysAndOneGamepadLayoutForBothPlayers) {
    const ControlBindings defaults = settings::default_bindings();
    const std::array<int32_t, 16> pads = {26, 27, 9, 10, 3, 1, 0, 2, 4, 7, 8, 6, 11, 14, 12, 13};
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(pads, defaults.pads[port]) << port;
        for (int button = 0; button < 16; ++button) {
            EXPECT_EQ(kesh_native_controls_default_key(port, button), defaults.keys[port][button]) << port;
        }
    }
}

TEST(Bindings, NormalisationKeepsWhatTheFileSaysAndPortZeroOverPortOne) {
    struct Case {
        const char *name;
        bool present0;  // whether port 0's entry was in the file
        bool present1;
        int32_t kept0;
        int32_t kept1;
    };
    // Both players' Cross hold key 4 (A), and port 1's Cross and Square gamepad button 0.
    const Case cases[] = {
        {"port 0 in the file", true, false, 4, 0},
        {"port 1 in the file", false, true, 0, 4},
        {"both in the file", true, true, 4, 0},
        {"neither", false, false, 4, 0},
    };
    for (const Case &c : cases) {
        ControlBindings bindings = settings::default_bindings();
        BindingPresence keys{};
        BindingPresence pads{};
        bindings.keys[0][PSRT_PAD_CROSS] = 4;
        bindings.keys[1][PSRT_PAD_CROSS] = 4;
        keys[0][PSRT_PAD_CROSS] = c.present0;
        keys[1][PSRT_PAD_CROSS] = c.present1;
        // Within a player the entry from the file wins over an earlier button.
        bindings.pads[1][PSRT_PAD_SQUARE] = 0;
        pads[1][PSRT_PAD_SQUARE] = c.present1;
        settings::normalize_bindings(bindings, keys, pads);
        EXPECT_EQ(c.kept0, bindings.keys[0][PSRT_PAD_CROSS]) << c.name;
        EXPECT_EQ(c.kept1, bindings.keys[1][PSRT_PAD_CROSS]) << c.name;
        EXPECT_EQ(0, bindings.pads[0][PSRT_PAD_CROSS]) << c.name << ": the other player's gamepad is its own";
        EXPECT_EQ(c.present1 ? -1 : 0, bindings.pads[1][PSRT_PAD_CROSS]) << c.name;
        EXPECT_EQ(c.present1 ? 0 : -1, bindings.pads[1][PSRT_PAD_SQUARE]) << c.name;
    }
}

TEST_F(PlatformPadsTest, AStickCountsAsHeldBeyondTheThresholdAndSoDoKeysButtonsAndTriggers) {
    HeldKeys keys;
    VirtualGamepad pad;
    MyPadInit();
    EXPECT_FALSE(settings::physical_inputs_held());
    struct Case {
        SDL_GamepadAxis axis;
        int16_t value;
        bool held;
    };
    for (const Case &c : {Case{SDL_GAMEPAD_AXIS_LEFTX, 9000, true}, Case{SDL_GAMEPAD_AXIS_LEFTX, 7000, false},
                          Case{SDL_GAMEPAD_AXIS_RIGHTY, -9000, true}, Case{SDL_GAMEPAD_AXIS_RIGHTY, -8000, false},
                          Case{SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 8001, true},
                          Case{SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 8000, false}}) {
        pad.set_axis(c.axis, c.value);
        EXPECT_EQ(c.held, settings::physical_inputs_held()) << "axis " << c.axis << " at " << c.value;
        pad.set_axis(c.axis, 0);
    }
    pad.press(SDL_GAMEPAD_BUTTON_MISC6);
    EXPECT_TRUE(settings::physical_inputs_held());
    pad.press(SDL_GAMEPAD_BUTTON_MISC6, false);
    keys.hold(SDL_SCANCODE_F12);
    EXPECT_TRUE(settings::physical_inputs_held());
}

// The settings service is one for the process and cannot be switched off again: this test alone enables it.
TEST_F(PlatformPadsTest, ThePadsReadThePreferencesOnceTheSettingsServiceIsEnabled) {
    VirtualGamepad pad;
    MyPadInit();
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID(pad.id());
    ASSERT_NE(nullptr, gamepad);
    pad.press(SDL_GAMEPAD_BUTTON_SOUTH);
    uint32_t buttons = 0xDEAD;
    EXPECT_EQ(27, kesh_native_controls_key(0, PSRT_PAD_CROSS));
    EXPECT_EQ(88, kesh_native_controls_key(1, PSRT_PAD_START));
    EXPECT_FALSE(kesh_native_controls_read_gamepad(0, gamepad, &buttons));
    EXPECT_EQ(0xDEADu, buttons);

    TempDir dir;
    // Port 0's Cross on A, and its Circle on the south button, which Cross loses.
    write_file(dir / "preferences.ini", std::string("key1_6=4\npad1_5=1\n"));
    settings::settings().enable((dir / "preferences.ini").c_str());
    ASSERT_TRUE(settings::settings().enabled());
    EXPECT_EQ(4, kesh_native_controls_key(0, PSRT_PAD_CROSS));
    EXPECT_EQ(88, kesh_native_controls_key(1, PSRT_PAD_START));
    ASSERT_TRUE(kesh_native_controls_read_gamepad(0, gamepad, &buttons));
    EXPECT_EQ(Bit(PSRT_PAD_CIRCLE), buttons);
    ASSERT_TRUE(kesh_native_controls_read_gamepad(1, nullptr, &buttons));
    EXPECT_EQ(0u, buttons);
    EXPECT_FALSE(kesh_native_controls_read_gamepad(2, gamepad, &buttons));
    EXPECT_FALSE(kesh_native_controls_read_gamepad(0, gamepad, nullptr));
    for (const auto &[port, button] : {std::pair{2, 0}, std::pair{0, 16}, std::pair{-1, 0}, std::pair{0, -1}}) {
        EXPECT_EQ(0, kesh_native_controls_key(port, button)) << port << "/" << button;
    }

    // Through the host table the pads' replies follow the preferences.
    const PsrtHostHooks hooks{.controls_key = kesh_native_controls_key,
                              .controls_read_gamepad = kesh_native_controls_read_gamepad};
    Psrt_SetHostHooks(&hooks);
    HeldKeys keys;
    keys.hold(SDL_SCANCODE_A);
    keys.hold(SDL_SCANCODE_X);
    EXPECT_EQ(Bit(PSRT_PAD_CROSS) | Bit(PSRT_PAD_CIRCLE), Pressed(Poll()[0]));
}

}  // namespace
}  // namespace kesh::test
