// Typesetting: a window's string read from its cursor, its control codes obeyed, its glyphs placed on lines
// and drawn, until the text asks to wait or the frame's glyphs are typed; and the numbers of the inline text.
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_internal.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"

#include <algorithm>
#include <array>

// Types a window's text a little at a time. field_text_typeset resets the window's changed area
// and runs a Typesetter, which takes one decoded unit after another, obeys it or draws its glyph,
// and returns when a code stops it, the area is full or the budget is spent. What must outlast the
// call (cursors, pending spaces, delay, flow code, line count) is kept in FieldTextState, so the
// next call resumes where this one left off. field_text_format_number fills the window's inline
// text, so it has to run before the typesetter reaches the inline text code.
extern FieldTextMacro g_field_text_macros[kFieldTextMacroSlots];

namespace {

using namespace kesh::field_text;

constexpr int32_t kSpaceWidth = 12;
constexpr int32_t kNarrowSpaceWidth = 8;
constexpr uint8_t kShortDelay = 4;
constexpr int16_t kNoLimit = -1;
constexpr uint8_t kChoicePromptTimer = 4;
constexpr uint8_t kPagePromptTimer = 8;

// The spaces codes 8 to 10 stand for.
constexpr std::array<uint8_t, 3> kSpaceRuns = {2, 3, 4};

// Holds what matters for one call only. `budget` counts glyphs still to be typed, 0 meaning no
// limit; `line_start` stays true while the line holds nothing but spaces; `typed` is set only by
// glyphs that cost budget.
struct Typesetter {
    FieldTextState &w;
    int32_t budget;
    bool line_start;
    bool typed = false;

    bool in_macro() const { return w.macro_cursor != nullptr; }
    // Returns a reference to the pointer being read, so an assignment moves the right one. It
    // switches target as soon as macro_cursor is set or cleared, so don't keep the reference
    // across command().
    const uint8_t *&cursor() { return in_macro() ? w.macro_cursor : w.text_cursor; }

    // Stops typing until the player confirms.
    void stop_for(FieldTextFlow flow) {
        // run() has already moved the cursor past the code, so a later call continues with the
        // text after it.
        w.flow_code = flow;
        w.prompt_frame = 0;
        if (flow == FIELD_TEXT_FLOW_CHOICE) {
            w.prompt_timer = kChoicePromptTimer;
            w.choice_index = 0;
        } else {
            w.prompt_timer = kPagePromptTimer;
        }
    }

    enum class Step { Continue, Stop };

    // A control code, its bytes already consumed unless it says otherwise.
    Step command(const FieldTextUnit &unit, const uint8_t *code_at, uint32_t &glyph, int32_t &width, int &bytes) {
        // A code that draws hands back glyph, width and byte count. A width left at 0 tells run()
        // there is nothing to draw.
        switch (unit.command) {
        case FIELD_TEXT_CMD_END:
        case FIELD_TEXT_CMD_FINISH:
            // In a macro or the inline text, an end code only drops back to the main text, whose
            // cursor was moved past the entering code before enter() ran.
            if (in_macro()) {
                w.macro_cursor = nullptr;
                return Step::Continue;
            }
            if (unit.command == FIELD_TEXT_CMD_FINISH) {
                end_text(w);
            } else {
                stop_for(w.choice_count > 0 ? FIELD_TEXT_FLOW_CHOICE : FIELD_TEXT_FLOW_END);
            }
            return Step::Stop;
        case FIELD_TEXT_CMD_NEWLINE:
            // The newline's bytes are already consumed, so when the area is full it is not read
            // again after the scroll.
            if (!break_line(w)) {
                return Step::Stop;
            }
            line_start = true;
            return Step::Continue;
        case FIELD_TEXT_CMD_WAIT_NEWLINE:
            stop_for(FIELD_TEXT_FLOW_NEWLINE);
            return Step::Stop;
        case FIELD_TEXT_CMD_WAIT_CLEAR:
            stop_for(FIELD_TEXT_FLOW_CLEAR);
            return Step::Stop;
        case FIELD_TEXT_CMD_WAIT:
            stop_for(FIELD_TEXT_FLOW_WAIT);
            return Step::Stop;
        case FIELD_TEXT_CMD_CLEAR:
            // After a glyph of this call the clear waits for the next call, so the glyph is seen first.
            if (typed) {
                cursor() = code_at;
                return Step::Stop;
            }
            field_text_clear_window(&w);
            return Step::Stop;
        case FIELD_TEXT_CMD_CHOICE:
            // The first choice fixes the line from which the choice cursor is placed; each further
            // code only raises the count, which turns the final end into a choice prompt.
            if (w.choice_count == 0) {
                w.choice_start_line = w.line_count;
            }
            ++w.choice_count;
            return Step::Continue;
        case FIELD_TEXT_CMD_TWO_SPACES:
        case FIELD_TEXT_CMD_THREE_SPACES:
        case FIELD_TEXT_CMD_FOUR_SPACES:
            // The subtraction indexes kSpaceRuns, so the three codes must keep consecutive values
            // in this order.
            w.pending_spaces = kSpaceRuns[unit.command - FIELD_TEXT_CMD_TWO_SPACES];
            return Step::Continue;
        case FIELD_TEXT_CMD_SPACES:
            w.pending_spaces = unit.operand;
            return Step::Continue;
        case FIELD_TEXT_CMD_SHORT_DELAY:
            w.char_delay = kShortDelay;
            return Step::Stop;
        case FIELD_TEXT_CMD_DELAY:
            w.char_delay = unit.operand;
            return Step::Stop;
        case FIELD_TEXT_CMD_MACRO:
        case FIELD_TEXT_CMD_INLINE_TEXT:
            // Inside a macro or the inline text they would lose the main text's place: skipped.
            if (!in_macro()) {
                enter(unit);
            }
            return Step::Continue;
        case FIELD_TEXT_CMD_COLOR:
            w.text_color = unit.operand;
            return Step::Continue;
        case FIELD_TEXT_CMD_DEFAULT_COLOR:
            w.text_color = 0;
            return Step::Continue;
        case FIELD_TEXT_CMD_PREFIXED_GLYPH_RUN:
            // Only operand 0 draws: a space of 8 pixels instead of 12, counted as 2 bytes against
            // a macro's limit.
            if (unit.operand == 0) {
                glyph = kFieldTextSpaceGlyph;
                width = kNarrowSpaceWidth;
                bytes = 2;
            }
            return Step::Continue;
        case FIELD_TEXT_CMD_INDENT:
            // Indents by 24 pixels, or by 12 beside a portrait of mode 0. The extra space is drawn
            // here, outside run()'s width check, and so needs its own. Away from the line start
            // the code does nothing.
            if (line_start) {
                const bool extra = w.portrait == nullptr || w.flags.portrait_mode() != 0;
                if (extra && w.remaining_width >= kSpaceWidth) {
                    field_text_blit_glyph(&w, kFieldTextSpaceGlyph, kSpaceWidth);
                }
                glyph = kFieldTextSpaceGlyph;
                width = kSpaceWidth;
                bytes = 1;
            }
            return Step::Continue;
        default:
            return Step::Continue;
        }
    }

    // Reading goes on in a macro slot or the inline text; the main text resumes after the code.
    void enter(const FieldTextUnit &unit) {
        if (unit.command == FIELD_TEXT_CMD_INLINE_TEXT) {
            w.macro_cursor = w.inline_text;
            w.macro_remaining = kNoLimit;
            return;
        }
        // A slot above 15 reads as an empty macro.
        if (unit.operand < kFieldTextMacroSlots && g_field_text_macros[unit.operand].text != nullptr) {
            w.macro_cursor = g_field_text_macros[unit.operand].text;
            w.macro_remaining = g_field_text_macros[unit.operand].character_limit;
        }
    }

    void run() {
        for (;;) {
            if (cursor() == nullptr) {
                return;
            }
            uint32_t glyph = 0;
            int32_t width = 0;
            int bytes = 0;  // what the glyph counts against a macro's limit
            size_t consumed = 0;
            const bool from_macro = in_macro();
            // Pending spaces come out before the next unit is read. They consume no text and leave
            // `bytes` at 0, so they don't use up a macro's limit.
            if (w.pending_spaces != 0) {
                --w.pending_spaces;
                glyph = kFieldTextSpaceGlyph;
                width = kSpaceWidth;
            } else {
                const uint8_t *at = cursor();
                const FieldTextUnit unit = field_text_decode(at);
                consumed = unit.bytes;
                if (unit.kind == FieldTextUnitKind::Glyph) {
                    glyph = unit.glyph;
                    width = field_text_glyph_width(glyph);
                    bytes = unit.bytes;
                } else {
                    // The cursor moves before the code is obeyed: enter() leaves the main text at
                    // its resume point, and the clear code can still put the cursor back on
                    // itself.
                    cursor() = at + unit.bytes;
                    if (unit.kind == FieldTextUnitKind::Skipped) {
                        continue;
                    }
                    if (command(unit, at, glyph, width, bytes) == Step::Stop) {
                        return;
                    }
                    if (width == 0) {
                        continue;
                    }
                    consumed = 0;  // the code's bytes are gone already
                }
            }
            if (w.remaining_width < width) {
                // A glyph that finds the area full waits for the scroll; a pending space is dropped.
                if (!break_line(w)) {
                    return;
                }
                line_start = true;
            }
            cursor() += consumed;
            // The limit counts text bytes, not glyphs: with a limit of 4, two glyphs of two bytes
            // take it to 2 and then 0. The macro is left at 0, but the glyph that reached it is
            // still drawn below.
            if (from_macro && w.macro_remaining != kNoLimit) {
                w.macro_remaining = static_cast<int16_t>(w.macro_remaining - bytes);
                if (w.macro_remaining <= 0) {
                    w.macro_cursor = nullptr;
                }
            }
            field_text_blit_glyph(&w, glyph, width);
            const bool space = glyph == kFieldTextSpaceGlyph;
            // Without a limit the loop runs until a code or a full area stops it. `typed` stays
            // false here, so a clear code takes effect at once.
            if (budget == 0 || w.flags.instant()) {
                line_start = line_start && space;
                continue;
            }
            // Spaces leading a line cost no budget, so an indent doesn't delay the first visible
            // glyph.
            if (space && line_start) {
                continue;
            }
            line_start = false;
            typed = true;
            if (--budget == 0) {
                return;
            }
        }
    }
};

}  // namespace

namespace kesh::field_text {

// Moves the typing position one line on. If that is the end of the region, the position stays
// where it is, the scroll timer starts and false tells the caller to stop; the window drawing
// turns the timer into the lines' upward shift.
bool break_line(FieldTextState &window) {
    const StreamPlace next = advance({window.cursor_u, window.cursor_v}, window.line_advance, window.line_height);
    if (next.u == window.region_end_u && next.v == window.region_end_v) {
        window.scroll_timer = 16;
        return false;
    }
    window.cursor_u = static_cast<uint16_t>(next.u);
    window.cursor_v = static_cast<uint16_t>(next.v);
    window.remaining_width = window.width;
    ++window.line_count;
    return true;
}

}  // namespace kesh::field_text

// Starts with an empty changed area at the typing position, u rounded down to a whole video-memory
// word; the mask needs kPixelsPerWord to be a power of two. A full remaining width means nothing
// is on the line yet. The result is always 0.
int32_t field_text_typeset(FieldTextState *window, int32_t budget) {
    FieldTextState &w = *window;
    const StreamPlace at = typing_place(w);
    w.dirty_start_u = w.dirty_end_u = static_cast<uint16_t>(at.u & ~(kPixelsPerWord - 1));
    w.dirty_start_v = w.dirty_end_v = static_cast<uint16_t>(at.v);
    Typesetter typesetter{w, budget, w.remaining_width == w.width};
    typesetter.run();
    return 0;
}

// Writes the value right-aligned, a plain space for each leading empty place and a page byte plus
// digit for the others. 42 in 4 places becomes two spaces, 0x1D 4, 0x1D 2 and the closing 0. Ten
// places need at most 21 bytes.
void field_text_format_number(uint16_t slot, uint32_t value, uint8_t digits) {
    if (slot >= kFieldTextWindows) {
        return;
    }
    constexpr uint8_t kDigitPage = 0x1D;
    constexpr uint8_t kMostDigits = 10;
    uint8_t *out = field_workspace().windows[slot].inline_text;
    // More than ten places overflow the divisor and the inline text: the places are held to 1..10.
    const uint8_t places = std::clamp<uint8_t>(digits, 1, kMostDigits);
    uint64_t divisor = 1;
    for (uint8_t i = 1; i < places; ++i) {
        divisor *= 10;
    }
    bool started = false;
    uint64_t rest = value;
    // Stops before the units, which are written after the loop without the blank test, so 0 still
    // shows one digit.
    for (; divisor >= 10; divisor /= 10) {
        if (!started && rest < divisor) {
            *out++ = ' ';
        } else {
            // From the first digit on, zeros are written as digits: 105 keeps its middle 0. The
            // min holds the leading place to one digit: 12345 in 3 places gives 9, 4, 5.
            started = true;
            *out++ = kDigitPage;
            *out++ = static_cast<uint8_t>(std::min<uint64_t>(rest / divisor, 9));
        }
        rest %= divisor;
    }
    *out++ = kDigitPage;
    *out++ = static_cast<uint8_t>(rest);
    *out = 0;
}
