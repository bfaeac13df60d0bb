// Typesetting a dialog window: two glyphs a frame, line breaks, control codes, macros, the inline text and
// its numbers.
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "tests/field_text/text_fixture.h"

#include <gtest/gtest.h>

// Opens window 0 over a given string, runs frames until typing stops and judges the result from
// the window's own state: pixels used on the line, flow code, line and choice counts. Most texts
// end in {02}, whose flow code shows that the main text was read to its end. Macros are placed
// straight into the global table, which the fixture's SetUp clears, and the inline text is written
// by field_text_format_number. The letters used are 12 pixels wide, so widths are given as
// multiples of 12.
extern FieldTextMacro g_field_text_macros[kFieldTextMacroSlots];

namespace kesh::test {
namespace {

FieldTextState &window0() { return field_workspace().windows[0]; }

class Typesetting : public TextWindowsTest {
protected:
    // Window 0 of layout 0 (`width` × `height`) with the text, past its opening frames.
    void open(const Bytes &string, uint16_t width = 208, uint16_t height = 48, uint8_t options = 0) {
        layouts.set(0, 0, 16, 16, width, height).install();
        string_ = string;
        // Lets one test open window 0 again for each case in its table, without state left from
        // the case before.
        field_text_reset_windows();
        field_open_text_window(0, 0, 0, -1);
        field_text_set_string(0, string_.data(), options);
        // The window turns active in the fourth frame and has typed nothing yet, so the first
        // frame() after open() types the first glyphs.
        for (int i = 0; i < 4; ++i) {
            frame();
        }
        // A failed ASSERT here leaves open() but not the test that called it.
        ASSERT_EQ(FIELD_TEXT_ACTIVE, window0().flags.state());
    }
    // Pixels typed on the current line.
    int typed() const { return window0().width - window0().remaining_width; }

    // A member, so that the pointer given to field_text_set_string stays valid after open()
    // returns.
    Bytes string_;
};

// Letters A to Z over and over, with no terminator; the caller joins on the code that ends the
// text.
Bytes glyphs(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) {
        out.push_back(static_cast<uint8_t>('A' + i % 26));
    }
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST_F(Typesetting, TwoGlyphsAFrameWithLeadingSpacesFree) {
    struct Case {
        const char *name;
        Bytes string;
        int frames;
    };
    // 30 glyphs at two a frame take 15 frames, and the closing {02} takes one more. Spaces that
    // begin a line add nothing to that, while spaces after the first four glyphs use up typing
    // turns and cost a 17th frame.
    const Case cases[] = {
        {"30 glyphs", join({glyphs(30), text("{02}")}), 16},
        {"four leading spaces", join({text("{0A}"), glyphs(30), text("{02}")}), 16},
        {"spaces that begin the second line", join({glyphs(17), text("{01}{0B}{05}"), glyphs(13), text("{02}")}), 16},
        {"spaces inside a line count", join({glyphs(4), text("{08}"), glyphs(26), text("{02}")}), 17},
    };
    for (const Case &c : cases) {
        open(c.string);
        EXPECT_EQ(c.frames, frames_while(0, 1)) << c.name;
        EXPECT_EQ(FIELD_TEXT_FLOW_NEWLINE, window0().flow_code) << c.name;
    }
}

TEST_F(Typesetting, ATwoByteGlyphMovesWholeToTheNextLine) {
    // A and B use 24 of the 30 pixels and the 6 left cannot hold the next glyph. Taken byte by
    // byte, 0x41 would show up as an A of its own. The second line starts at u 30, right after the
    // first line's width in the texture.
    open(text("AB{19}{41}{02}"), 30);
    frames_while(0, 1);
    EXPECT_EQ(1, window0().line_count);
    EXPECT_EQ(12, typed()) << "the two-byte glyph alone on the second line";
    EXPECT_EQ(30, window0().cursor_u);
}

TEST_F(Typesetting, MacrosEndAtTheirLimitOrTerminator) {
    const Bytes three_wide = text("{19}{41}{19}{42}{19}{43}{00}");
    const Bytes nested = text("{0E}{02}{0F}AB{00}");
    const Bytes name = text("CD{00}");
    // The table keeps bare pointers to the local strings above, so these have to live until the
    // last frame of the test. The first number limits the bytes read: 4 covers two glyphs of two
    // bytes.
    g_field_text_macros[2] = {4, {}, three_wide.data()};
    g_field_text_macros[3] = {255, {}, nested.data()};
    g_field_text_macros[4] = {255, {}, name.data()};
    struct Case {
        const char *name;
        Bytes string;
        int width;
    };
    const Case cases[] = {
        {"a limit of 4 shows two of three two-byte glyphs", text("{0E}{02}Z{02}"), 3 * 12},
        {"a name to its terminator", text("{0E}{04}Z{02}"), 3 * 12},
        {"a slot above 15 is an empty macro", text("{0E}{10}Z{02}"), 12},
        {"a macro and the inline text inside a macro are skipped", text("{0E}{03}Z{02}"), 3 * 12},
    };
    for (const Case &c : cases) {
        open(c.string);
        frames_while(0, 1);
        EXPECT_EQ(c.width, typed()) << c.name;
        EXPECT_EQ(FIELD_TEXT_FLOW_NEWLINE, window0().flow_code) << c.name << ": the main text went on";
    }
}

TEST_F(Typesetting, AClearAfterAGlyphWaitsForTheNextFrame) {
    open(text("A{04}B{02}"));
    frame();
    EXPECT_EQ(12, typed()) << "A is seen before the clear";
    // The clear takes this frame for itself: B is typed in the one after it, although no glyph
    // came before the clear here.
    frame();
    EXPECT_EQ(0, typed()) << "the clear at the start of the next frame";
    frame();
    EXPECT_EQ(12, typed());
}

TEST_F(Typesetting, ChoicesAndTheEndsOfTheText) {
    struct Case {
        const char *name;
        const char *string;
        uint8_t options;
        uint8_t flow;
        uint8_t choices, start_line;
        uint32_t state;
    };
    const Case cases[] = {
        {"two choices", "{07}ONE{01}{07}TWO{00}", 0, FIELD_TEXT_FLOW_CHOICE, 2, 0, FIELD_TEXT_ACTIVE},
        {"choices from the second line", "Q{01}{07}ONE{01}{07}TWO{00}", 0, FIELD_TEXT_FLOW_CHOICE, 2, 1,
         FIELD_TEXT_ACTIVE},
        {"an end without choices is a page prompt", "ONE{00}", 0, FIELD_TEXT_FLOW_END, 0, 0, FIELD_TEXT_ACTIVE},
        {"finish: no prompt", "ONE{06}", 0, FIELD_TEXT_FLOW_NONE, 0, 0, FIELD_TEXT_ACTIVE},
        {"finish closes at once when asked", "ONE{06}", 1, FIELD_TEXT_FLOW_NONE, 0, 0, FIELD_TEXT_CLOSING},
    };
    for (const Case &c : cases) {
        open(text(c.string), 208, 48, c.options);
        frames_while(0, 1);
        EXPECT_EQ(c.flow, window0().flow_code) << c.name;
        EXPECT_EQ(c.choices, window0().choice_count) << c.name;
        if (c.choices != 0) {
            EXPECT_EQ(c.start_line, window0().choice_start_line) << c.name;
        }
        EXPECT_EQ(c.state, window0().flags.state()) << c.name;
    }
}

TEST_F(Typesetting, SkippedBytesColoursAndDelays) {
    // The first frame types A and B, since skipped bytes and the colour code use up no glyph. The
    // second reads only the delay, three more count it down, and C follows in the next.
    open(text("A{14}{15}{16}{17}{18}{10}{03}B{0D}{03}C{02}"));
    frame();
    EXPECT_EQ(24, typed()) << "20 to 24 draw nothing";
    EXPECT_EQ(3, window0().text_color);
    frame();
    EXPECT_EQ(3, window0().char_delay);
    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(24, typed()) << "delayed, frame " << i;
    }
    frame();
    EXPECT_EQ(36, typed());
}

TEST_F(Typesetting, NumbersOfTheInlineText) {
    struct Case {
        uint32_t value;
        uint8_t digits;
        Bytes expected;
    };
    // Each digit is the pair 1D and its value, padded on the left with spaces. With three places,
    // 12345 has 123 left for the first one, which is held at 9, then 4 and 5. A single place is
    // not held: 300 gives its low byte, 0x2C. Twelve places for a ten-digit value give ten digits
    // and no spaces.
    const Case cases[] = {
        {42, 4, text("  {1D}{04}{1D}{02}")},
        {12345, 3, text("{1D}{09}{1D}{04}{1D}{05}")},
        {7, 1, text("{1D}{07}")},
        {300, 1, text("{1D}{2C}")},  // one place: the whole value's byte
        {0, 3, text("  {1D}{00}")},
        {5, 0, text("{1D}{05}")},  // no places reads as one
        {4294967295u, 12, text("{1D}{04}{1D}{02}{1D}{09}{1D}{04}{1D}{09}{1D}{06}{1D}{07}{1D}{02}{1D}{09}{1D}{05}")},
    };
    for (const Case &c : cases) {
        field_text_format_number(2, c.value, c.digits);
        const uint8_t *inline_text = field_workspace().windows[2].inline_text;
        EXPECT_EQ(c.expected, Bytes(inline_text, inline_text + c.expected.size())) << c.value << ", " << int(c.digits);
        EXPECT_EQ(0, inline_text[c.expected.size()]) << c.value;
    }
    // Written before open(), so it also shows that resetting the windows leaves the inline text in
    // place.
    field_text_format_number(0, 42, 4);
    open(text("{0F}!{02}"));
    frames_while(0, 1);
    EXPECT_EQ(4 * 12 + 12, typed()) << "two spaces, two digits, then the main text";
}

}  // namespace
}  // namespace kesh::test
