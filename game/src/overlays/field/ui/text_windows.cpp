// The text windows: opening, queued openings, strings, the timed window, closing, status, and the per-frame
// update with the player's input, prompts and scrolling; the script-facing operations over scene strings.
#include "game/src/overlays/field/ui/text_windows.h"

#include "game/src/main/controllers.h"
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/ui/text_internal.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "psrt/gpu.h"
#include "src/audio/sound_boundary.h"
#include "src/field/quick_rooms.h"
#include "src/input/published_state.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

using namespace kesh::field_text;


// Portrait slot s uses the palette row 506 + s and the pixel rows from 272 + 48 * s, so the pixels
// of slot 1 start at row 320.
constexpr int16_t kPortraitPaletteX = 304;
constexpr int16_t kPortraitPaletteY = 506;
constexpr int16_t kPortraitPixelsX = 1012;
constexpr int16_t kPortraitPixelsY = 272;
// Upload rectangles measure width in 16-bit VRAM words: 48 pixels of 4 bits are 24 bytes, or 12
// words.
constexpr int16_t kPortraitWords = FieldPortrait::kRowBytes / 2;

constexpr int kFixedLayouts = 5;  // layouts 0-4 open fixed windows, 5-15 packed ones
constexpr int kTimedLayout = 4;
constexpr int kFramelessLayout = 6;
constexpr int kFixedLowerAreaV = 48;  // windows 1-3 of the fixed layouts
constexpr uint16_t kPortraitHeight = 48;
constexpr int kFramelessLineExtra = 4;
constexpr uint16_t kFramelessLineHeight = 13;
constexpr uint16_t kLineHeight = 12;
constexpr uint16_t kTimedFrames = 50;
constexpr uint8_t kScrollStep = 4;
constexpr int kPartyPortraits = 3;

// The player's input, in the pad's own bit order.
constexpr uint16_t kConfirmButtons = 0x2002;
constexpr uint8_t kChoiceUp = 0x10;
constexpr uint8_t kChoiceDown = 0x40;
constexpr uint8_t kLastPadDevice = 2;  // device types 0, 1 and 2 are pads
constexpr int32_t kSoundMove = 125;
constexpr int32_t kSoundChoose = 126;
// In a text prompt, prompt_frame also tells whether the player has answered: 0 and 1 alternate
// while waiting, 2 means confirmed and counting down.
constexpr uint8_t kConfirmedFrame = 2;
constexpr uint8_t kConfirmedTimer = 3;
constexpr uint8_t kChoiceFrameTimer = 4;
constexpr uint8_t kPromptFrameTimer = 8;

// Portrait selector: -1 none; bit 7 a party portrait, else a scene one (the low six bits); bit 6 as stored.
constexpr int32_t kNoPortrait = -1;
constexpr uint32_t kPartySelector = 0x80;
constexpr uint32_t kAsStoredSelector = 0x40;
constexpr uint32_t kPortraitNumberMask = 0x3F;

constexpr int32_t kFieldDiagnostic = 0x8001;

FieldTextState &window_at(int slot) { return field_workspace().windows[slot]; }

// Changes nothing in the flag word but the state, so a queued bit survives and the queued request
// can still be applied afterwards.
void close_at_once(FieldTextState &w) {
    free_portrait_slot(w);
    w.flags.set_state(FIELD_TEXT_CLOSED);
}

// The table is stored row by row, four windows to a layout: layout 5, slot 2 is entry 5 * 4 + 2 =
// 22.
const FieldTextLayout &layout_of(int layout, int slot) {
    return reinterpret_cast<const FieldTextLayout *>(g_field_text_window_layouts)[layout * kFieldTextWindows + slot];
}

// Rounds up, so a height that ends partway through a line still gets texture room for that whole
// line.
uint32_t lines_of(uint16_t height) { return (height + kLinePixels - 1) / kLinePixels; }

// Reserves the window's stretch of the texture stream and marks all of it dirty. It reads the
// height, line advance and line height, so field_text_apply_config must have run before it.
void set_area(FieldTextState &w, StreamPlace start) {
    w.cursor_u = w.region_start_u = w.dirty_start_u = static_cast<uint16_t>(start.u);
    w.cursor_v = w.region_start_v = w.dirty_start_v = static_cast<uint16_t>(start.v);
    const StreamPlace end = advance(start, static_cast<int32_t>(w.line_advance * lines_of(w.height)), w.line_height);
    w.region_end_u = w.dirty_end_u = static_cast<uint16_t>(end.u);
    w.region_end_v = w.dirty_end_v = static_cast<uint16_t>(end.v);
}

// Relies on the order of the state values: opening, active, closing and timed are 1 to 4. These
// are the windows whose texture area a packed opening must not overlap.
bool is_open(const FieldTextState &w) {
    const uint32_t state = w.flags.state();
    return state >= FIELD_TEXT_OPENING && state <= FIELD_TEXT_TIMED;
}

// Opens from the pending request, or keeps a copy of it for apply_queued when the window is still
// opening or closing. An active window is not queued: it is closed on the spot and reopened with
// the new request.
void open_window(uint16_t slot, bool packed) {
    FieldWorkspace &ws = field_workspace();
    FieldTextState &w = ws.windows[slot];
    // Done whichever slot is being opened, because the timed text is laid out from the start of
    // the texture and would share its area with the new window.
    if (ws.windows[0].flags.state() == FIELD_TEXT_TIMED) {
        close_at_once(ws.windows[0]);
    }
    if (w.flags.state() == FIELD_TEXT_ACTIVE) {
        close_at_once(w);
    }
    if (w.flags.state() != FIELD_TEXT_CLOSED) {
        // Both queue bits are cleared before one is set, so a second request made while waiting
        // replaces the first along with its fixed or packed kind.
        w.flags.word = (w.flags.word & ~FieldTextFlags::kQueuedMask) |
                       (packed ? FieldTextFlags::kQueuedPackedBit : FieldTextFlags::kQueuedFixedBit);
        ws.text_configs[slot] = field_text_request();
        // The text left in the pending request does not belong to this opening. Null stands for no
        // string until field_text_set_string fills it in.
        ws.text_configs[slot].text = nullptr;
        return;
    }
    field_text_apply_config(&w);
    if (w.portrait != nullptr) {
        // A packed window takes portrait slot 1 if slot 0 is in use, else slot 0. A fixed layout
        // ties slot 0 to window 0 and slot 1 to the other windows. The bit is written after
        // field_text_apply_config, which clears it.
        const uint32_t portrait_slot = packed ? ((ws.portrait_slots & 1) != 0 ? 1 : 0) : (slot != 0 ? 1 : 0);
        w.flags.word = with_word_flag(w.flags.word, FieldTextFlags::kPortraitSlotBit, portrait_slot != 0);
        ws.portrait_slots = static_cast<uint16_t>(ws.portrait_slots | 1u << portrait_slot);
    }
    StreamPlace start{0, 0};
    if (!packed) {
        start.v = slot == 0 ? 0 : kFixedLowerAreaV;
    } else {
        // Follows the nearest lower window that is open: window 2 starts where window 1 ends, or
        // where window 0 ends if window 1 is closed. With none open below, it starts at the
        // origin.
        for (int lower = slot - 1; lower >= 0; --lower) {
            if (is_open(ws.windows[lower])) {
                start = {ws.windows[lower].region_end_u, ws.windows[lower].region_end_v};
                break;
            }
        }
    }
    set_area(w, start);
}

// Sets the text as a string request does; options bit 0 closes the window at the text's end.
void give_text(FieldTextState &w, const uint8_t *text, uint8_t options) {
    w.text_cursor = text;
    w.macro_cursor = nullptr;
    w.pending_spaces = 0;
    w.flow_code = 0;
    w.flags.word = (w.flags.word & ~(FieldTextFlags::kCloseAtEndBit | FieldTextFlags::kQueuedMask)) |
                   ((options & 1) != 0 ? FieldTextFlags::kCloseAtEndBit : 0);
}

// The uploads of a portrait newly shown: its palette, and its pixels as stored or mirrored.
void queue_portrait(FieldTextState &w, uint8_t *&cursor) {
    const FieldPortrait &portrait = *w.portrait;
    // The room asked for includes the mirrored copy even when the portrait goes out as stored, so
    // this one check covers both cases below. Without room nothing is queued and the cursor stays
    // put.
    if (!fits(cursor, 2 * sizeof(FieldImageReq) + sizeof portrait.pixels)) {
        return;
    }
    const auto ps = static_cast<int16_t>(w.flags.portrait_slot());
    auto *palette = new (cursor) FieldImageReq{nullptr, {kPortraitPaletteX, static_cast<int16_t>(kPortraitPaletteY + ps), 16, 1},
                                               portrait.clut};
    auto *pixels = new (cursor + sizeof(FieldImageReq))
        FieldImageReq{nullptr,
                      {kPortraitPixelsX, static_cast<int16_t>(kPortraitPixelsY + FieldPortrait::kSize * ps), kPortraitWords,
                       FieldPortrait::kSize},
                      portrait.pixels};
    cursor += 2 * sizeof(FieldImageReq);
    // The mirrored copy must stay in the packet buffer because the request points at it, hence the
    // cursor moves past it.
    if (w.flags.portrait_mode() != FieldTextFlags::kPortraitAsStored) {
        uint8_t *mirrored = cursor;
        for (int r = 0; r < FieldPortrait::kSize; ++r) {
            for (int b = 0; b < FieldPortrait::kRowBytes; ++b) {
                const uint8_t byte = portrait.pixels[r][FieldPortrait::kRowBytes - 1 - b];
                // Reversing the bytes of a row is not enough, since each holds two pixels: the
                // halves are swapped too. A row ending in 0xAB starts with 0xBA in the mirrored
                // copy.
                mirrored[FieldPortrait::kRowBytes * r + b] = static_cast<uint8_t>(byte << 4 | byte >> 4);
            }
        }
        pixels->data = mirrored;
        cursor += sizeof portrait.pixels;
    }
    field_queue_vram_upload(palette);
    field_queue_vram_upload(pixels);
}

// Handles a choice completely, but for other prompts only notes the confirmation. step_prompt
// carries it out once the countdown ends.
void take_input(FieldTextState &w, const ControllerSample &pad) {
    if (w.flow_code == FIELD_TEXT_FLOW_CHOICE) {
        // The stick takes the place of the direction buttons only while it is off centre and the
        // device type is not 0. Otherwise the auto-repeating buttons move the choice.
        const bool stick = pad.device_type != 0 && (pad.left_stick_x != 0 || pad.left_stick_y != 0);
        const uint32_t directions = stick ? pad.analog_direction_bits : pad.repeat_buttons;
        if (w.choice_count != 0 && (directions & kChoiceUp) != 0) {
            // The index wraps at both ends: with three choices, up from 0 gives 2 and down from 2
            // gives 0. The count is tested first, as a count of 0 would make this wrap to 255.
            w.choice_index = static_cast<uint8_t>(w.choice_index == 0 ? w.choice_count - 1 : w.choice_index - 1);
            kesh_sound_play_effect(kSoundMove, 0, 128, 127);
        }
        if (w.choice_count != 0 && (directions & kChoiceDown) != 0) {
            w.choice_index = static_cast<uint8_t>(w.choice_index + 1 >= w.choice_count ? 0 : w.choice_index + 1);
            kesh_sound_play_effect(kSoundMove, 0, 128, 127);
        }
        // The choice count is cleared but choice_index is kept, so field_text_get_choice can still
        // report the answer after the prompt, and perhaps the window, has gone.
        if ((pad.pressed_buttons & kConfirmButtons) != 0) {
            w.flow_code = FIELD_TEXT_FLOW_NONE;
            w.choice_count = 0;
            end_text(w);
            kesh_sound_play_effect(kSoundChoose, 0, 128, 127);
        }
        return;
    }
    // Testing the frame keeps a second press from restarting the countdown. The timer of 3 is
    // already stepped in the same update, so the prompt is carried out two updates after the
    // press.
    if ((pad.pressed_buttons & kConfirmButtons) != 0 && w.prompt_frame != kConfirmedFrame) {
        w.prompt_frame = kConfirmedFrame;
        w.prompt_timer = kConfirmedTimer;
    }
}

// One frame less of the prompt's animation frame; true when it ran out.
bool prompt_ran_out(FieldTextState &w) {
    w.prompt_timer = static_cast<uint8_t>(w.prompt_timer > 0 ? w.prompt_timer - 1 : 0);
    return w.prompt_timer == 0;
}

// Animates the waiting prompt and, once a confirmed one has counted down, does what the flow code
// asks for and lets typing resume.
void step_prompt(FieldTextState &w, uint8_t *&cursor) {
    if (w.flow_code == FIELD_TEXT_FLOW_CHOICE) {
        if (prompt_ran_out(w)) {
            // The choice prompt runs through frames 0 to 3 at four updates each, a cycle of 16
            // updates.
            w.prompt_frame = static_cast<uint8_t>((w.prompt_frame + 1) & 3);
            w.prompt_timer = kChoiceFrameTimer;
        }
        return;
    }
    if (!prompt_ran_out(w)) {
        return;
    }
    if (w.prompt_frame != kConfirmedFrame) {
        // While unanswered, a text prompt swaps between frames 0 and 1 every eight updates.
        w.prompt_frame = w.prompt_frame == 0 ? 1 : 0;
        w.prompt_timer = kPromptFrameTimer;
        return;
    }
    switch (w.flow_code) {
    case FIELD_TEXT_FLOW_NEWLINE:
        break_line(w);
        break;
    case FIELD_TEXT_FLOW_CLEAR:
        field_text_clear_window(&w);
        field_text_queue_uploads(&w, &cursor);
        break;
    case FIELD_TEXT_FLOW_END:
        end_text(w);
        break;
    // FIELD_TEXT_FLOW_WAIT arrives here: it needs no change to the texture, and clearing the flow
    // code below is enough for the text to go on.
    default:
        break;
    }
    w.flow_code = FIELD_TEXT_FLOW_NONE;
}

// Does one thing a frame, in this order: wait out the character delay, run the scroll timer, or
// set more text. No glyph is therefore set while a scroll is still running.
void type(FieldTextState &w, uint8_t *&cursor) {
    if (w.char_delay != 0) {
        --w.char_delay;
    } else if (w.scroll_timer != 0) {
        // A timer of 12 goes 8, 4, 0 over three frames. The lines in the texture are moved only
        // when it reaches 0.
        w.scroll_timer = static_cast<uint8_t>(w.scroll_timer > kScrollStep ? w.scroll_timer - kScrollStep : 0);
        if (w.scroll_timer == 0) {
            scroll_lines(w);
            field_text_queue_uploads(&w, &cursor);
        }
    } else if (w.text_cursor != nullptr) {
        field_text_typeset(&w, 2);
        field_text_queue_uploads(&w, &cursor);
    }
}

void update_timed(FieldTextState &w, uint8_t **cursor, FieldOrderingTags *tags) {
    if (w.needs_init != 0) {
        // The window is drawn before the count goes down, so a start of 50 gives 50 drawn frames,
        // the first one included.
        w.transition_frame = kTimedFrames;
        w.needs_init = 0;
    }
    // Runs once per text: the whole string is set without a glyph limit, then the cursor is nulled
    // so later frames only draw. A flow code left by typesetting is cleared because a timed window
    // takes no input.
    if (w.text_cursor != nullptr) {
        field_text_clear_window(&w);
        field_text_typeset(&w, 0);
        w.text_cursor = nullptr;
        w.flow_code = FIELD_TEXT_FLOW_NONE;
        // The whole region is marked dirty again, so the upload covers the cleared background as
        // well as the glyphs.
        w.dirty_start_u = w.region_start_u;
        w.dirty_start_v = w.region_start_v;
        w.dirty_end_u = w.region_end_u;
        w.dirty_end_v = w.region_end_v;
        field_text_queue_uploads(&w, cursor);
    }
    field_text_build_window_packets(&w, cursor, tags);
    if (w.transition_frame > 0) {
        --w.transition_frame;
    }
    if (w.transition_frame == 0) {
        close_at_once(w);
    }
}

// Reopens a window that has reached the closed state with a request waiting, then hands over the
// string that was queued with it, if one was.
void apply_queued(uint16_t slot) {
    FieldWorkspace &ws = field_workspace();
    FieldTextState &w = ws.windows[slot];
    if (w.flags.state() != FIELD_TEXT_CLOSED || (w.flags.word & FieldTextFlags::kQueuedMask) == 0) {
        return;
    }
    // Must be read before open_window, since applying the request clears both queue bits.
    const bool packed = (w.flags.word & FieldTextFlags::kQueuedPackedBit) != 0;
    const FieldTextConfig queued = ws.text_configs[slot];
    // open_window reads the shared pending request, so the queued copy is put there first and
    // replaces what it held.
    field_text_request() = queued;
    open_window(slot, packed);
    if (queued.text != nullptr) {
        kesh_quick_rooms_not_a_room_change();
        give_text(w, queued.text, static_cast<uint8_t>(word_field(queued.flags.word, FieldTextConfigFlags::kTextOptionsMask)));
    }
}

bool slot_valid(int32_t slot) {
    if (slot >= 0 && slot < kFieldTextWindows) {
        return true;
    }
    record_game_diagnostic(kFieldDiagnostic, kFieldTextBadSlot, slot, 0);
    return false;
}

// The scene's string of that index, or null (with a diagnostic) past the string table, which ends where
// the first string begins.
const uint8_t *scene_string(int32_t index) {
    const auto *block = static_cast<const uint8_t *>(g_field_scene_strings);
    uint16_t first = 0;
    if (block != nullptr) {
        std::memcpy(&first, block, sizeof first);
    }
    // The first offset is also the size of the table in bytes: a first offset of 8 means four
    // entries, indices 0 to 3. A missing block is reported like a bad index.
    if (block == nullptr || index < 0 || index >= first / 2) {
        record_game_diagnostic(kFieldDiagnostic, kFieldTextBadString, index, 0);
        return nullptr;
    }
    uint16_t offset = 0;
    std::memcpy(&offset, block + 2 * index, sizeof offset);
    return block + offset;
}

const FieldPortrait *portrait_of(int32_t selector) {
    // Tested first because -1 has all bits set and would otherwise read as party portrait 63.
    if (selector == kNoPortrait) {
        return nullptr;
    }
    // For example, 0x81 is party portrait 1, and 0x45 is scene portrait 5 shown as stored.
    const uint32_t number = static_cast<uint32_t>(selector) & kPortraitNumberMask;
    if ((static_cast<uint32_t>(selector) & kPartySelector) != 0) {
        // The party has three portraits; a larger number shows none.
        if (number >= kPartyPortraits) {
            record_game_diagnostic(kFieldDiagnostic, kFieldTextBadPortrait, selector, 0);
            return nullptr;
        }
        return reinterpret_cast<const FieldPortrait *>(g_field_party_portraits) + number;
    }
    const auto *scene = static_cast<const FieldPortrait *>(g_field_scene_portraits);
    return scene != nullptr ? scene + number : nullptr;
}

// The pending request of a layout's window with the selector's portrait.
bool build_request(int32_t slot, int32_t layout, int32_t selector) {
    if (!slot_valid(slot)) {
        return false;
    }
    if (layout < 0 || layout >= kFieldTextLayouts) {
        record_game_diagnostic(kFieldDiagnostic, kFieldTextBadLayout, layout, 0);
        return false;
    }
    FieldTextConfig &request = field_text_request();
    const FieldTextLayout &place = layout_of(layout, slot);
    request.x = place.x;
    request.y = place.y;
    request.width = place.width;
    request.height = place.height;
    request.anchor.word = 0;
    // Layouts 2, 3 and 4 have no portrait, whatever the selector says.
    const bool shows_portrait = layout < 2 || layout > kTimedLayout;
    request.portrait = shows_portrait ? portrait_of(selector) : nullptr;
    // Style 1 in the request becomes 0x40 in the window's flags, which is kFrameless. Mode 1
    // likewise becomes 0x10, kPortraitAsStored.
    const uint32_t style = layout == kFramelessLayout ? 1 : 0;
    const uint32_t mode = selector != kNoPortrait && (static_cast<uint32_t>(selector) & kAsStoredSelector) != 0 ? 1 : 0;
    // With the low and layout bits cleared here and the anchor zeroed above, windows opened
    // through this path are never anchored. The text options are left alone.
    uint32_t word = request.flags.word & ~(FieldTextConfigFlags::kLowMask | FieldTextConfigFlags::kStyleMask |
                                           FieldTextConfigFlags::kPortraitModeMask | FieldTextConfigFlags::kLayoutBitsMask);
    word = with_word_field(word, FieldTextConfigFlags::kStyleMask, style);
    word = with_word_field(word, FieldTextConfigFlags::kPortraitModeMask, mode);
    request.flags.word = word;
    return true;
}

void open_layout(int32_t slot, int32_t layout) {
    if (layout < kFixedLayouts) {
        field_text_open_fixed_window(static_cast<uint16_t>(slot));
    } else {
        field_text_open_packed_window(static_cast<uint16_t>(slot));
    }
}

}  // namespace

namespace kesh::field_text {

// The portrait test matters: a window without one has a slot bit of 0, and freeing on that alone
// would release slot 0 under another window.
void free_portrait_slot(FieldTextState &window) {
    if (window.portrait != nullptr) {
        FieldWorkspace &ws = field_workspace();
        ws.portrait_slots = static_cast<uint16_t>(ws.portrait_slots & ~(1u << window.flags.portrait_slot()));
    }
}

void close_window(FieldTextState &window) {
    free_portrait_slot(window);
    // A frameless window has no closing transition and is closed immediately. The others enter the
    // closing state with the transition counted from 0, and field_text_update keeps drawing them.
    if (window.flags.style() == FieldTextFlags::kFrameless) {
        window.flags.word &= ~(FieldTextFlags::kStateMask | FieldTextFlags::kStyleBit7);
        return;
    }
    window.transition_frame = 0;
    window.flags.set_state(FIELD_TEXT_CLOSING);
}

// Dropping the cursor discards whatever text is left, which is also how a confirmed choice ends
// its string.
void end_text(FieldTextState &window) {
    window.text_cursor = nullptr;
    if (window.flags.close_at_end()) {
        close_window(window);
    }
}

void scroll_lines(FieldTextState &window) {
    FieldTextState &w = window;
    const int lines = static_cast<int>(lines_of(w.height));
    const StreamPlace start{w.region_start_u, w.region_start_v};
    for (int line = 0; line < lines; ++line) {
        const StreamPlace to = advance(start, w.line_advance * line, w.line_height);
        const bool last = line == lines - 1;
        const StreamPlace from = advance(to, w.line_advance, w.line_height);
        for (int p = 0; p < w.line_advance; ++p) {
            // Each pixel column is placed through advance on its own, because a line can cross
            // from one texture band into the next partway along.
            const StreamPlace t = advance(to, p, w.line_height);
            const StreamPlace f = advance(from, p, w.line_height);
            for (int row = 0; row < w.line_height; ++row) {
                // The source of the last line would lie beyond the window's region, in texture
                // another window may own, so it is not read.
                set_texture_pixel(t.u, t.v + row, last ? 0 : texture_pixel(f.u, f.v + row));
            }
        }
    }
    w.dirty_start_u = w.region_start_u;
    w.dirty_start_v = w.region_start_v;
    w.dirty_end_u = w.region_end_u;
    w.dirty_end_v = w.region_end_v;
    // The freed bottom line is empty, so the full width is available again.
    w.remaining_width = w.width;
    hd_scroll(hd_window_number(w));
}

}  // namespace kesh::field_text

void field_text_reset_windows() {
    FieldWorkspace &ws = field_workspace();
    ws.portrait_slots = 0;
    for (FieldTextState &w : ws.windows) {
        w.flags.set_state(FIELD_TEXT_CLOSED);
    }
}

void field_text_open_fixed_window(uint16_t slot) {
    if (slot_valid(slot)) {
        open_window(slot, false);
    }
}

void field_text_open_packed_window(uint16_t slot) {
    if (slot_valid(slot)) {
        open_window(slot, true);
    }
}

// Also resets the typing state, but not the texture area: the caller must follow with set_area,
// which depends on the sizes worked out here.
void field_text_apply_config(FieldTextState *window) {
    FieldTextState &w = *window;
    const FieldTextConfig &request = field_text_request();
    w.portrait = request.portrait;
    w.x = request.x;
    w.y = request.y;
    w.transition_anchor_x = request.anchor.x();
    w.transition_anchor_y = request.anchor.y();
    const uint32_t requested_mode = request.flags.portrait_mode();
    // The window flags know three portrait modes, so a requested 3 is treated as 0.
    const uint32_t mode = requested_mode == 3 ? 0 : requested_mode;
    const uint32_t style = request.flags.style();
    const bool anchored = request.anchor.word != 0 || (request.flags.word & FieldTextConfigFlags::kAnchoringMask) != 0;
    // Together these masks cover every bit but bit 15. The instant, close-at-end and queued bits
    // are not set again below and so start clear.
    uint32_t word = w.flags.word & ~(FieldTextFlags::kStateMask | FieldTextFlags::kPortraitSlotBit |
                                     FieldTextFlags::kPortraitModeMask | FieldTextFlags::kStyleMask |
                                     FieldTextFlags::kLayoutBitsMask | FieldTextFlags::kInstantBit |
                                     FieldTextFlags::kCloseAtEndBit | FieldTextFlags::kQueuedMask |
                                     FieldTextFlags::kAnchoredMask | FieldTextFlags::kConfigLowMask);
    word = with_word_field(word, FieldTextFlags::kConfigLowMask, request.flags.low());
    word = with_word_field(word, FieldTextFlags::kStyleMask, style);
    word = with_word_field(word, FieldTextFlags::kPortraitModeMask, mode);
    word = with_word_field(word, FieldTextFlags::kLayoutBitsMask, request.flags.layout_bits());
    word = with_word_field(word, FieldTextFlags::kAnchoredMask, anchored ? 1 : 0);
    w.flags.word = word;
    w.width = w.remaining_width = request.width;
    w.height = request.height;
    if (w.portrait != nullptr && w.flags.portrait_mode() != FieldTextFlags::kPortraitNarrow) {
        // A text area of height 36 becomes 48 to make room for the portrait, which also enlarges
        // the texture area reserved by set_area.
        w.height = std::max(w.height, kPortraitHeight);
    }
    if (w.flags.style() == FieldTextFlags::kFrameless) {
        // With no frame to grow, the window is active from the start and can type as soon as its
        // first update has prepared the texture.
        w.flags.set_state(FIELD_TEXT_ACTIVE);
        w.line_advance = static_cast<uint16_t>(w.width + kFramelessLineExtra);
        w.line_height = kFramelessLineHeight;
    } else {
        w.flags.set_state(FIELD_TEXT_OPENING);
        w.line_advance = w.width;
        w.line_height = kLineHeight;
    }
    w.text_cursor = w.macro_cursor = nullptr;
    w.flow_code = w.line_count = 0;
    w.transition_frame = 0;
    w.choice_count = w.pending_spaces = w.char_delay = w.text_color = w.scroll_timer = w.prompt_frame = 0;
    // Leaves the portrait upload and the clearing of the texture to the next field_text_update,
    // where a packet buffer is at hand.
    w.needs_init = 1;
    w.prompt_timer = 1;
}

void field_text_set_string(uint16_t slot, const uint8_t *text, uint8_t options) {
    if (!slot_valid(slot)) {
        return;
    }
    kesh_quick_rooms_not_a_room_change();
    FieldWorkspace &ws = field_workspace();
    FieldTextState &w = ws.windows[slot];
    // While a request is queued, the string belongs to the coming window, not to the one still on
    // screen. It is stored with its options in bits 16 to 23, so option 1 becomes 0x00010000.
    if ((w.flags.word & FieldTextFlags::kQueuedMask) != 0) {
        FieldTextConfig &queued = ws.text_configs[slot];
        queued.text = text;
        queued.flags.word = with_word_field(queued.flags.word, FieldTextConfigFlags::kTextOptionsMask, options);
        return;
    }
    give_text(w, text, options);
}

// Does not go through open_window: window 0 is taken over at once, and a request queued for it is
// dropped when the flags are rewritten.
void field_text_start_timed_window(const uint8_t *text) {
    FieldTextConfig &request = field_text_request();
    const FieldTextLayout &place = layout_of(kTimedLayout, 0);
    request.portrait = nullptr;
    request.anchor.word = 0;
    request.flags.word &= ~(FieldTextConfigFlags::kLowMask | (FieldTextConfigFlags::kLayoutMask & ~FieldTextConfigFlags::kLayoutBit7));
    request.x = place.x;
    request.y = place.y;
    request.width = place.width;
    request.height = place.height;
    FieldTextState &w = window_at(0);
    // The text and the timed state are set after this call because it nulls the text cursor and
    // sets the state itself.
    field_text_apply_config(&w);
    w.text_cursor = text;
    field_workspace().timed_text = text;
    set_area(w, {0, 0});
    w.flags.set_state(FIELD_TEXT_TIMED);
    w.flags.word = (w.flags.word | FieldTextFlags::kInstantBit) & ~FieldTextFlags::kCloseAtEndBit;
}

// Moves the window on screen without touching its texture area. A queued request brings its own
// position, which replaces this one when it is applied.
void field_text_set_position(uint16_t slot, uint16_t x, uint16_t y) {
    if (slot_valid(slot)) {
        window_at(slot).x = x;
        window_at(slot).y = y;
    }
}

void field_text_close_window(uint16_t slot) {
    if (slot_valid(slot)) {
        close_window(window_at(slot));
    }
}

// A bad slot gives -1 without a diagnostic, the same answer as a closed window.
int32_t field_text_get_status(int32_t slot) {
    if (slot < 0 || slot >= kFieldTextWindows) {
        return -1;
    }
    const FieldTextState &w = window_at(slot);
    const uint32_t state = w.flags.state();
    if (state == FIELD_TEXT_CLOSED || (state & FieldTextFlags::kStateHighBit) != 0) {
        return -1;
    }
    // Tested before the text, so a window stopped at a prompt with text still to come reports 2,
    // not 1.
    if (w.flow_code != FIELD_TEXT_FLOW_NONE) {
        return 2;
    }
    return w.text_cursor != nullptr ? 1 : 0;
}

uint8_t field_text_get_choice(uint16_t slot) { return slot < kFieldTextWindows ? window_at(slot).choice_index : 0; }

void field_text_update(uint8_t **packet_cursor, FieldOrderingTags *tags, int32_t update_mode) {
    // The sample is copied once, so all four windows see the same input in a frame.
    const ControllerSample pad = *kesh_input_sample(0);
    for (uint16_t slot = 0; slot < kFieldTextWindows; ++slot) {
        FieldTextState &w = window_at(slot);
        const uint32_t state = w.flags.state();
        // Handled before update_mode is looked at, so a timed window goes on counting down while
        // the others are only drawn.
        if (state == FIELD_TEXT_TIMED) {
            update_timed(w, packet_cursor, tags);
            continue;
        }
        if (state < FIELD_TEXT_OPENING || state > FIELD_TEXT_CLOSING) {
            continue;
        }
        // The first update prepares the texture and draws, but takes no input and types nothing.
        // It comes before the update_mode test, so a window opened in draw-only mode is still set
        // up.
        if (w.needs_init != 0) {
            if (w.portrait != nullptr) {
                queue_portrait(w, *packet_cursor);
            }
            field_text_clear_window(&w);
            field_text_queue_uploads(&w, packet_cursor);
            w.needs_init = 0;
        } else if (update_mode == 1) {
            field_text_render_window(&w, packet_cursor, tags);
            continue;
        } else {
            if (w.flow_code != FIELD_TEXT_FLOW_NONE && pad.device_type <= kLastPadDevice) {
                take_input(w, pad);
            }
            // The state is read afresh, since take_input may just have closed the window. Opening
            // and closing windows do not type, even with text waiting.
            if (w.flow_code == FIELD_TEXT_FLOW_NONE && w.flags.state() == FIELD_TEXT_ACTIVE) {
                type(w, *packet_cursor);
            }
        }
        field_text_render_window(&w, packet_cursor, tags);
        // Stepped after drawing, so the frame on screen is the one from before this step. Typing
        // may have raised the flow code only just now.
        if (w.flow_code != FIELD_TEXT_FLOW_NONE) {
            step_prompt(w, *packet_cursor);
        }
        // Looked at last, so a window that has closed by this point reopens in the same update and
        // is first drawn in the next.
        apply_queued(slot);
    }
}

void field_open_text_window(int32_t slot, int32_t layout, int32_t, int32_t portrait) {
    if (build_request(slot, layout, portrait)) {
        open_layout(slot, layout);
    }
}

void field_set_text_window_string(int32_t slot, int32_t string_index, int32_t options) {
    // Checked on the full 32-bit value before the cast: 65536 would otherwise narrow to slot 0.
    if (!slot_valid(slot)) {
        return;
    }
    if (const uint8_t *text = scene_string(string_index)) {
        field_text_set_string(static_cast<uint16_t>(slot), text, static_cast<uint8_t>(options));
    }
}

void field_open_text_window_with_string(int32_t string_index, int32_t slot, int32_t layout, int32_t,
                                        int32_t portrait) {
    // The string is looked up first, so a bad index opens no window at all.
    const uint8_t *text = scene_string(string_index);
    if (text != nullptr && build_request(slot, layout, portrait)) {
        open_layout(slot, layout);
        // Option 1 closes the window when the text ends. If the opening was queued, the string
        // joins the queued request.
        field_text_set_string(static_cast<uint16_t>(slot), text, 1);
    }
}

void field_close_text_window(int32_t slot) {
    if (slot_valid(slot)) {
        field_text_close_window(static_cast<uint16_t>(slot));
    }
}

void field_show_timed_text(int32_t string_index) {
    if (const uint8_t *text = scene_string(string_index)) {
        field_text_start_timed_window(text);
    }
}
