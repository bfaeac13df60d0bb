// The shared screen routines: the fade step and what it draws, the pad reader and its key-repeat rule.
#include "game/src/main/controllers.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/title/title_frames.h"
#include "tests/title/title_fixture.h"

#include <map>

namespace title_test {
namespace {

using ScreenRoutines = TitleTest;

// One fade from the reset state: its target, how many frames run and what the last of them leaves.
struct FadeCase {
    const char *name;
    ScreenFadeWords target;
    int frames;
    int32_t level;                       // the current red after the frames
    std::vector<uint8_t> colour;         // of the tile drawn in the last frame; empty: nothing drawn
    uint32_t mode;
};

TEST_F(ScreenRoutines, TheFadeStepsTowardsItsTargetAndShadesTheWholeScreen) {
    // The first of 20 steps from 0 to 256 is 256 / 20 = 12, and the tile subtracts 255 - 12 = 243.
    // Twenty steps of 12 would stop at 240, so the later ones must take up the remainder to land
    // on 256. Past 256 the tile adds instead: 300 - 257 = 43.
    const FadeCase cases[] = {
        {"the target at once draws nothing", {256, 256, 256, 0}, 1, 256, {}, 0},
        {"a fade in from black after one step", {256, 256, 256, 20}, 1, 12, {243, 243, 243}, 0xE1000045},
        {"a fade in from black after its twentieth", {256, 256, 256, 20}, 20, 256, {}, 0},
        {"brightening adds the level less one", {300, 300, 300, 0}, 1, 300, {43, 43, 43}, 0xE1000025},
        {"a channel at 256 subtracts nothing", {256, 100, 0, 0}, 1, 256, {0, 155, 255}, 0xE1000045},
    };
    for (const FadeCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFrame &frame = context()->screen;
        // Puts the current level back to black, or a case would start from where the last one
        // ended.
        reset_fade_state();
        set_fade_target(c.target.red, c.target.green, c.target.blue, c.target.steps_remaining);
        for (int i = 0; i < c.frames; ++i) {
            kesh::title::begin_frame(context(), frame, 1);
            update_and_draw_fade(&frame);
        }
        EXPECT_EQ(c.level, g_fade_current.red);
        const std::vector<Prim> prims = prims_at(frame, 0);
        if (c.colour.empty()) {
            EXPECT_TRUE(prims.empty());
            // Neither may a packet be built and left unlinked: the cursor stands at the start of
            // the packet area.
            EXPECT_EQ(reinterpret_cast<uint8_t *>(frame.packets), frame.prim_cursor);
            continue;
        }
        ASSERT_EQ(2u, prims.size());
        EXPECT_EQ(c.mode, prims[0].word(0));  // the blending, drawn just before the tile
        EXPECT_EQ(0x62, prims[1].code);       // a semi-transparent tile
        EXPECT_EQ(c.colour, std::vector<uint8_t>(prims[1].packet + 16, prims[1].packet + 19));
        EXPECT_EQ(0u, prims[1].word(1));               // at (0, 0)
        EXPECT_EQ(320u | 240u << 16, prims[1].word(2));  // the whole screen
        EXPECT_EQ(56, frame.prim_cursor - reinterpret_cast<uint8_t *>(frame.packets));
    }
}

TEST_F(ScreenRoutines, ThePadWordIsPortZerosButtonsWithTheAnalogStickAsDirections) {
    struct Case {
        const char *name;
        uint8_t device;
        uint16_t held;  // as the sample holds them
        int16_t stick_x, stick_y;
        uint32_t word;
    };
    // A direction needs a deflection of at least 2 and only analog pads give one: the digital
    // case's -8 and 7 add nothing. In the third case the held 0x0010 swaps to 0x1000, the same bit
    // as the stick's up, so the two merge.
    const Case cases[] = {
        {"a digital pad's buttons, byte-swapped", CONTROLLER_DEVICE_DIGITAL, 0x2008, -8, 7, 0x0820},
        {"an analog pad's stick left and down", CONTROLLER_DEVICE_ANALOG, 0, -2, 2, 0x8000 | 0x4000},
        {"an analog pad's stick right and up", CONTROLLER_DEVICE_ANALOG_JOYSTICK, 0x0010, 7, -3, 0x1000 | 0x2000},
        {"within the dead zone", CONTROLLER_DEVICE_ANALOG, 0, 1, -1, 0},
        {"a configuring pad", CONTROLLER_DEVICE_CONFIGURING, 0x2008, 0, 0, 0},
        {"no pad", CONTROLLER_DEVICE_DISCONNECTED, 0x2008, 0, 0, 0},
    };
    for (const Case &c : cases) {
        ControllerSample &s = controller_state().ports[0].published_sample;
        s = {};
        s.device_type = c.device;
        s.held_buttons = c.held;
        s.left_stick_x = c.stick_x;
        s.left_stick_y = c.stick_y;
        EXPECT_EQ(c.word, read_pad_buttons()) << c.name;
    }
}

// What the repeat rule acts on, frame by frame, for a script of held buttons.
std::map<int, int32_t> acted(uint32_t held_at_start, const std::vector<std::pair<int, uint32_t>> &changes, int frames) {
    // The buttons are set before the repeat is initialised, so it takes them as already held and
    // they don't act as a press in frame 1.
    TitleTest::hold(held_at_start);
    init_pad_repeat();
    std::map<int, int32_t> out;
    size_t next = 0;
    for (int f = 1; f <= frames; ++f) {
        // Changes must come in rising frame order with one for each frame: only the next is looked
        // at, so one whose frame has passed blocks those after it.
        if (next < changes.size() && changes[next].first == f) {
            TitleTest::hold(changes[next++].second);
        }
        // The change goes in before the update, so a press scripted for frame f can act in f
        // itself.
        update_menu_input();
        if (g_title_debounced_input != 0) {
            out[f] = g_title_debounced_input;
        }
    }
    return out;
}

TEST_F(ScreenRoutines, APressActsAtOnceAndAHeldOneRepeatsOnlyItsDirections) {
    constexpr uint32_t start = 0x0800, up = 0x1000, circle = 0x0020;
    struct Case {
        const char *name;
        uint32_t held_at_start;
        std::vector<std::pair<int, uint32_t>> changes;
        std::map<int, int32_t> acted;
    };
    // A press in frame f acts at once, then in f + 16 and every third frame: up at 1 acts again at
    // 17 and 20. Circle neither repeats nor acts when added to a held up, hence no entry at 5.
    const Case cases[] = {
        {"start held when the screen starts acts after 16 frames, then every third", start, {}, {{16, start}, {19, start}, {22, start}}},
        {"start released and pressed again acts at once", start, {{3, 0}, {4, start}}, {{4, start}, {20, start}}},
        {"up held repeats every third frame after the first 16", 0, {{1, up}}, {{1, up}, {17, up}, {20, up}}},
        {"up with circle repeats only up", 0, {{1, up | circle}}, {{1, up | circle}, {17, up}, {20, up}}},
        {"circle added to a held up stays in the repeat", 0, {{1, up}, {5, up | circle}}, {{1, up}, {17, up}, {20, up}}},
        {"a new direction after a release acts at once", 0, {{1, up}, {2, 0}, {3, 0x4000}}, {{1, up}, {3, 0x4000}, {19, 0x4000}, {22, 0x4000}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.acted, acted(c.held_at_start, c.changes, 22)) << c.name;
    }
}

}  // namespace
}  // namespace title_test
