// The pads' event words: first press, the repeat after 16 frames and then every 3, buttons joining a hold,
// the modal screens' direction-only repeat, the analog stick's dead zone, and the reset at a screen change.
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/modal_runtime.h"
#include "tests/support/field_fakes.h"
#include "tests/support/party_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kesh::test {
namespace {

constexpr ControllerSample kIdle{};

class InputRepeatTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        reset_field();
        g_field_modal_state = FIELD_MODAL_NONE;
        publish_pad(0, kIdle);
        publish_pad(1, kIdle);
        field_reset_input_repeat();
    }
    void TearDown() override { g_field_modal_state = FIELD_MODAL_NONE; }

    int port() const { return GetParam(); }
    static int32_t event(int port) { return port == 0 ? g_pad_input : g_pad_input_inject; }

    // Runs one frame a sample on this test's port (the other pad idle): the frames that gave an event, each
    // with the event word.
    std::vector<std::pair<int, int32_t>> run(const std::vector<ControllerSample> &samples) const {
        std::vector<std::pair<int, int32_t>> events;
        for (size_t frame = 0; frame < samples.size(); ++frame) {
            publish_pad(port(), samples[frame]);
            publish_pad(1 - port(), kIdle);
            field_update_input_repeat();
            EXPECT_EQ(0, event(1 - port())) << "frame " << frame;
            EXPECT_EQ(g_pad_input, g_field_buffered_input) << "frame " << frame;
            if (event(port()) != 0) {
                events.emplace_back(static_cast<int>(frame), event(port()));
            }
        }
        return events;
    }
};

constexpr int32_t kDown = PAD_BTN_DOWN;
constexpr int32_t kUp = PAD_BTN_UP;
constexpr int32_t kUpCross = PAD_BTN_UP | PAD_BTN_CROSS;

TEST_P(InputRepeatTest, AHeldButtonRepeatsAfterSixteenFramesThenEveryThirdAndAReleaseStartsAgain) {
    const auto events = run(pad_sequence({{kDown, 26}, {0, 2}, {kDown, 1}}));
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{0, kDown}, {16, kDown}, {19, kDown}, {22, kDown}, {25, kDown},
                                                    {28, kDown}}),
              events);
}

TEST_P(InputRepeatTest, AButtonJoiningAHoldComesWithTheNextRepeatAndAnUnrelatedOneIsANewPress) {
    // Cross joins the held Up: no event at once, the next repeat carries both.
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{0, kUp}, {16, kUpCross}, {19, kUpCross}}),
              run(pad_sequence({{kUp, 5}, {kUpCross, 15}})));
    SetUp();
    // Square is not one of the joining buttons: going from Up to Square alone shares nothing and is a press
    // at once.
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{0, kUp}, {3, static_cast<int32_t>(PAD_BTN_SQUARE)}}),
              run(pad_sequence({{kUp, 3}, {PAD_BTN_SQUARE, 2}})));
}

TEST_P(InputRepeatTest, DuringAModalScreenAHeldDirectionWithAButtonRepeatsOnlyTheDirection) {
    g_field_modal_state = FIELD_MODAL_SHOP;
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{0, kUpCross}, {16, kUp}, {19, kUp}}),
              run(pad_sequence({{kUpCross, 20}})));
    SetUp();
    // Without a direction the whole word repeats.
    g_field_modal_state = FIELD_MODAL_SHOP;
    const int32_t cross = PAD_BTN_CROSS;
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{0, cross}, {16, cross}}), run(pad_sequence({{cross, 17}})));
}

TEST_P(InputRepeatTest, ResetTakesTheHeldButtonsAsHeld) {
    publish_pad(port(), pad_sample(kDown));
    field_reset_input_repeat();
    EXPECT_EQ(0, g_pad_input);
    EXPECT_EQ(0, g_field_buffered_input);
    // Still held: the first event is the repeat 16 frames on.
    EXPECT_EQ((std::vector<std::pair<int, int32_t>>{{15, kDown}}), run(pad_sequence({{kDown, 17}})));
}

INSTANTIATE_TEST_SUITE_P(BothPads, InputRepeatTest, ::testing::Values(0, 1));

TEST(FieldButtonWord, TheStickAddsDirectionsPastItsDeadZoneOnAnalogPadsOnly) {
    struct Case {
        uint8_t type;
        int16_t x, y;
        uint32_t held;
        uint16_t expected;
    };
    const Case cases[] = {
        {CONTROLLER_DEVICE_ANALOG, -1, 1, 0, 0},
        {CONTROLLER_DEVICE_ANALOG, 1, -1, 0, 0},
        {CONTROLLER_DEVICE_ANALOG, -2, 0, 0, PAD_BTN_LEFT},
        {CONTROLLER_DEVICE_ANALOG, 2, 0, 0, PAD_BTN_RIGHT},
        {CONTROLLER_DEVICE_ANALOG_JOYSTICK, 0, -2, PAD_BTN_CROSS, PAD_BTN_UP | PAD_BTN_CROSS},
        {CONTROLLER_DEVICE_ANALOG, 100, 100, 0, PAD_BTN_RIGHT | PAD_BTN_DOWN},
        {CONTROLLER_DEVICE_DIGITAL, -100, 100, PAD_BTN_L2 | PAD_BTN_START, PAD_BTN_L2 | PAD_BTN_START},
        {CONTROLLER_DEVICE_CONFIGURING, 0, 0, PAD_BTN_START, 0},
        {CONTROLLER_DEVICE_DISCONNECTED, -100, 0, PAD_BTN_START, 0},
    };
    for (const Case &c : cases) {
        for (int port = 0; port < 2; ++port) {
            publish_pad(port, pad_sample(c.held, c.type, c.x, c.y));
            EXPECT_EQ(c.expected, field_read_controller_buttons(port))
                << "type " << int(c.type) << " stick " << c.x << "," << c.y << " port " << port;
            publish_pad(port, kIdle);
        }
    }
}

}  // namespace
}  // namespace kesh::test
