// Drawing the windows: the opening and closing frames, the transition rectangle, the frame's tiles, the text
// lines and the prompts, read back from the chain linked at ordering-table entry 1.
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kesh::test {
namespace {

// Opens window 0 at 40, 60 and checks which packets each frame links and where, telling the parts
// apart by primitive code and texture position. The first four frames of a framed window are
// single polygons, so its tiles, text lines and prompt can be read from the fifth frame on. The
// transition tests also call field_text_build_transition_quad directly, to have expected shapes to
// compare with. Sizes given to open() are those of the text area; the frame adds 8 pixels on each
// side.
FieldTextState &window0() { return field_workspace().windows[0]; }

class WindowDrawing : public TextWindowsTest {
protected:
    void open(uint16_t width, uint16_t height, int layout = 0, const char *string = "A{02}") {
        layouts.set(layout, 0, 40, 60, width, height).install();
        strings({text(string)});
        field_open_text_window_with_string(0, 0, layout, 0, -1);
    }
    // The sprites of the frame tiles of the given texture row (v 240 top, 248 bottom), left to right.
    std::vector<Packet> row(int v) const {
        std::vector<Packet> out;
        // Keeps the order of the chain, so the left-to-right order is the one in which the frame
        // linked its tiles.
        std::copy_if(packets.begin(), packets.end(), std::back_inserter(out),
                     [&](const Packet &p) { return p.code == 0x65 && p.v == v; });
        return out;
    }
};

TEST_F(WindowDrawing, OpeningAndClosingShowFourFramesEach) {
    open(100, 32);
    std::vector<int> widths;
    std::vector<uint32_t> states;
    for (int i = 0; i < 5; ++i) {
        frame();
        const Packet &first = packets.front();
        // Despite the vector's name these are primitive codes: 0x2D is the transition polygon,
        // 0xE1 the draw mode that comes ahead of the sprites.
        widths.push_back(first.code);
        states.push_back(window0().flags.state());
    }
    EXPECT_EQ((std::vector<uint32_t>{FIELD_TEXT_OPENING, FIELD_TEXT_OPENING, FIELD_TEXT_OPENING, FIELD_TEXT_ACTIVE,
                                     FIELD_TEXT_ACTIVE}),
              states);
    EXPECT_EQ((std::vector<int>{0x2D, 0x2D, 0x2D, 0x2D, 0xE1}), widths)
        << "frames 0 to 3 as polygons, then the window's own sprites after its draw mode";

    std::vector<int> heights;
    FieldTextQuad quad{};
    // The full height is 32 + 16 = 48, which is 4 plus 22 on either side. Frame f shows 22 × f / 4
    // of that, rounded down: 0, 5, 11, 16, 22.
    for (int f = 0; f <= 4; ++f) {
        field_text_build_transition_quad(&window0(), &quad, f);
        heights.push_back(quad.y2 - quad.y0);
    }
    EXPECT_EQ((std::vector<int>{4, 4 + 2 * 5, 4 + 2 * 11, 4 + 2 * 16, 4 + 2 * 22}), heights);
    field_text_close_window(0);
    std::vector<int> shown;
    while (window0().flags.state() == FIELD_TEXT_CLOSING) {
        frame();
        // The quad shrinks towards its centre, so the top edge alone tells which frame was shown.
        // The last one is still drawn in the update that ends the closing state.
        shown.push_back(packets.front().y);
    }
    std::vector<int> expected;
    for (int f : {3, 2, 1, 0}) {
        field_text_build_transition_quad(&window0(), &quad, f);
        expected.push_back(quad.y0);
    }
    EXPECT_EQ(expected, shown) << "closing shows frames 3, 2, 1, 0";
}

TEST_F(WindowDrawing, AnAnchoredOpeningGrowsFromTheAnchor) {
    open(100, 32);
    // Bit 16 turns the anchor on. An anchor y of 24 is 224 − 24 = 200 from the top, and by frame 4
    // the quad has moved to the window's own centre at 98, 84.
    window0().flags.word |= 1u << 16;
    window0().transition_anchor_x = 30;
    window0().transition_anchor_y = 24;
    FieldTextQuad quad{};
    field_text_build_transition_quad(&window0(), &quad, 0);
    EXPECT_EQ(30, (quad.x0 + quad.x1) / 2);
    EXPECT_EQ(200, (quad.y0 + quad.y2) / 2) << "the anchor's y is measured up from the screen's bottom";
    field_text_build_transition_quad(&window0(), &quad, 4);
    EXPECT_EQ(40 + 50 + 8, (quad.x0 + quad.x1) / 2);
    EXPECT_EQ(60 + 16 + 8, (quad.y0 + quad.y2) / 2);
    EXPECT_EQ(40, quad.x0);
    EXPECT_EQ(40 + 116, quad.x1) << "frame 4 is the full frame";
}

TEST_F(WindowDrawing, EdgesInPiecesOf64AndTheMiddleInBandsOf32) {
    open(100, 40);
    for (int i = 0; i < 5; ++i) {
        frame();
    }
    const std::vector<Packet> top = row(240);
    ASSERT_EQ(4u, top.size());
    // The 100 pixels between the corners are one piece of 64 and one of 36, and the 40 pixels of
    // the left edge are 32 and 8.
    EXPECT_EQ((std::vector<int>{8, 64, 36, 8}), (std::vector<int>{top[0].w, top[1].w, top[2].w, top[3].w}));
    EXPECT_EQ(40 + 8 + 100, top[3].x);
    EXPECT_EQ(4u, row(248).size());
    std::vector<int> left_edge;
    for (const Packet &p : packets) {
        if (p.code == 0x65 && p.u == 224 && p.v == 224) {
            left_edge.push_back(p.h);
        }
    }
    EXPECT_EQ((std::vector<int>{32, 8}), left_edge);
    std::vector<int> lines;
    for (const Packet &p : packets) {
        // Rows 128 to 223 hold the typed text, so these sprites are text lines and not frame
        // tiles. Lines are 16 pixels apart, which leaves room for two in a height of 40.
        if (p.code == 0x65 && p.v >= 128 && p.v < 224) {
            lines.push_back(p.y);
        }
    }
    EXPECT_EQ((std::vector<int>{60 + 8, 60 + 24}), lines) << "two text lines";
    const auto prompt = std::find_if(packets.begin(), packets.end(), [](const Packet &p) { return p.u == 240; });
    ASSERT_NE(packets.end(), prompt) << "a page prompt";
    EXPECT_EQ(40 + 50, prompt->x);
    EXPECT_EQ(60 + 40 + 6, prompt->y);
}

TEST_F(WindowDrawing, AFramelessWindowDrawsItsChoiceCursorButNoPrompt) {
    struct Case {
        const char *string;
        bool cursor;
    };
    for (const Case &c : {Case{"A{02}", false}, Case{"{07}A{01}{07}B{00}", true}}) {
        field_text_reset_windows();
        open(100, 32, 6, c.string);
        EXPECT_EQ(FIELD_TEXT_ACTIVE, window0().flags.state()) << "no opening animation";
        for (int i = 0; i < 4; ++i) {
            frame();
        }
        // A prompt or cursor appears once typing has stopped, so without this check the expected
        // absences could pass merely because the text was still being typed.
        ASSERT_EQ(2, field_text_get_status(0)) << c.string;
        const bool frame_drawn = !row(240).empty();
        const bool prompt = std::any_of(packets.begin(), packets.end(), [](const Packet &p) { return p.u == 240; });
        const bool cursor = std::any_of(packets.begin(), packets.end(), [](const Packet &p) { return p.code == 0x7D; });
        EXPECT_FALSE(frame_drawn) << c.string;
        EXPECT_FALSE(prompt) << c.string;
        EXPECT_EQ(c.cursor, cursor) << c.string;
    }
}

TEST_F(WindowDrawing, AWindowTooLargeForTheFrameHalfIsLeftOut) {
    // 4,000 × 2,000 pixels from the layout table would take some 4,000 tiles; the half holds 15,360 bytes.
    open(4000, 2000);
    // At 64 × 32 a tile, the middle alone is 63 × 63 = 3,969 tiles, under 4 bytes of the half for
    // each. The six frames cover the opening as well, whose polygons are left out too, while the
    // state still moves on to active.
    for (int i = 0; i < 6; ++i) {
        frame();
        EXPECT_TRUE(packets.empty()) << "frame " << i;
    }
    EXPECT_EQ(FIELD_TEXT_ACTIVE, window0().flags.state()) << "the window goes on, undrawn";
}

}  // namespace
}  // namespace kesh::test
