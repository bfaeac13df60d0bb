// The name entry's set-up, its frame (drawing, then input) and its cursor navigation over the actions, the
// panel tabs and the character grid.
#include <algorithm>
#include <cstring>

#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/gname/name_text.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/core/little_endian.h"
#include "src/core/diag.h"
#include "src/core/random.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/draw_hooks.h"
#include "game/src/overlays/field/ui/field_input.h"

// Runs the name-entry screen: gname_init uploads the picture and puts the cursor, name strip and
// first panel in place, then gname_tick draws a frame and handles the pad. Drawing comes before
// input, so a press shows in the next tick's picture. handle_navigation_input routes presses by
// mode to the action buttons, the panel tabs or the character grid, whose handlers edit
// g_active_name and set targets for the cursor, scroll and strip. Those values then ease towards
// their targets tick by tick. The outcome is left in g_overlay_result. Texts come from the data
// block through gname_record, which bounds-checks every lookup.
int32_t g_overlay_result;
int32_t g_name_source_mode;
int32_t g_history_name_idx;
int32_t g_allow_empty_cancel;
// Points at the name being edited, which set_name, the glyph edits and the strip's drawing work on
// in place. It must point at a writable name buffer before gname_init runs, since that copies the
// initial name into it.
uint8_t *g_active_name;
uint8_t g_initial_name[48];
uint8_t g_custom_name_buf[48];
// Glyphs cut from the name's end with L2, in reading order. L2 puts a glyph at the front and R2
// takes one from the front: ABC after two cuts is A with BC here, and one R2 gives AB with C left.
uint8_t g_name_clipboard[48];
// One number covers the action buttons, the panel tabs and the grid. The handlers return the next
// mode, and for the buttons it is also the index into g_tab_cursor_pos once kButtonEntryBase is
// added.
int32_t g_navigation_mode;
int32_t g_char_panel;
int32_t g_kanji_cat;
const uint8_t *g_kanji_cat_name;
int32_t g_char_cursor;
// Row and column of the current grid's last record, kept by update_last_cell. They limit downward
// moves and activation, and decide whether the scroll-down arrow shows.
int32_t g_char_last_row;
int32_t g_char_last_col;
// The g_tab_cursor_pos entry pressed in the latest edit_input call, or kNoEntry. draw_buttons
// shows that button pushed in, and the next edit_input clears it, so the pressed look lasts one
// frame per press.
int32_t g_activated_entry;
int32_t g_startup_delay;
// Current position, target and remaining steps. Code that moves the cursor sets the targets and
// the step count, and gname_tick does the moving.
int32_t g_cursor_x, g_cursor_y, g_cursor_x_target, g_cursor_y_target, g_cursor_lerp_steps;
int32_t g_scroll_pos, g_scroll_target, g_scroll_steps;
int32_t g_strip_width, g_strip_width_target, g_strip_width_steps;
// The timer counts down the ticks left for the current frame; at 0 the animation rests. Setting
// frame 0 and timer 2 starts it again.
int32_t g_glyph_append_anim_frame, g_glyph_append_anim_timer;

namespace {

constexpr int32_t kPan = 128;
constexpr int32_t kStartupDelay = 40;
constexpr int32_t kNoEntry = 255;
// Entries 0 and 1 are the scroll arrows, which the cursor can't stand on.
constexpr int32_t kButtonEntryBase = 2;  // button m is entry m + 2 of the tab table
constexpr int32_t kScrollUpEntry = 0;
constexpr int32_t kScrollDownEntry = 1;
constexpr int32_t kButtons = 11;
constexpr int32_t kStripSteps = 5;
constexpr int32_t kButtonSteps = 5;
constexpr int32_t kGridSteps = 4;
constexpr int32_t kGridColumns = 10;
// Index of the lowest visible row relative to the top one, so five rows are in view.
constexpr int32_t kVisibleRows = 4;
constexpr int32_t kGridLeft = 84;
constexpr int32_t kGridTop = 104;
// Cursor y on the lowest visible row: 104 + 4 * 16 = 168.
constexpr int32_t kGridBottom = 168;
constexpr int32_t kCellPixels = 16;
constexpr int32_t kPanelCategoryWord = 3;
constexpr uint32_t kEmptyCategory = 255;
constexpr int32_t kLastAnimFrame = 6;
constexpr int32_t kHistoryLimit = 128;
// Size of each half of the random names: records 0 to 127 serve one random source and 128 to 255
// the other.
constexpr int32_t kRandomHalf = 128;

// The ordering-table layers; entry 15 is drawn first.
enum GnameLayer : size_t {
    // Drawn last, so the cursor, the scroll arrows and the help line lie over everything else.
    GNAME_OT_FRONT = 0,
    GNAME_OT_TEXT_CURSOR = 8,
    GNAME_OT_PANEL_LABEL = 9,
    // Takes the grid's records and their drawing areas, while the tab and action buttons are
    // linked to the next entry, GNAME_OT_CHAR_GRID.
    GNAME_OT_CHAR_PANEL = 10,
    GNAME_OT_CHAR_GRID = 11,
    GNAME_OT_GLYPH_APPEND_ANIM = 12,
    GNAME_OT_GLYPH_APPEND = 13,
    GNAME_OT_NAME_STRIP = 14,
    GNAME_OT_LAYOUT_BACKGROUND = 15,
};

// The screen's picture: 8-bit pixels at (320, 0), colour tables along row 498.
constexpr int kEightBit = 1;
constexpr int32_t kImageX = 320;
constexpr int32_t kImageY = 0;
constexpr int32_t kClutY = 498;
constexpr int32_t kClutStride = 16;
constexpr uint32_t kClutColumnMask = 0x3F;
constexpr uint8_t kNeutral = 128;
constexpr uint32_t kGlyphCursor = 20;
constexpr uint32_t kGlyphAppendMarker = 3;
constexpr uint32_t kGlyphCaret = 2;
constexpr int32_t kMarkerX = 232;
constexpr int32_t kMarkerY = 4;
constexpr int32_t kButtonRaise = 8;

// The grid's and the strip's drawing areas, for frames of the first and the second record.
constexpr RECT kGridArea[2] = {{96, 104, 160, 80}, {96, 336, 160, 80}};
// Lowest and highest y, relative to the grid's area, at which a row is still drawn. A row up to 11
// pixels above the area is kept so that it slides out smoothly while scrolling.
constexpr int32_t kGridDrawTop = -11;
constexpr int32_t kGridDrawBottom = 79;
// The strip's right edge stays here and the strip grows to the left. With three glyphs it is 60
// wide and starts at 180; its caret, at 16 + 36 = 52 inside it, then stands at 232, the same x as
// for any other settled length.
constexpr int32_t kStripRight = 240;
constexpr int16_t kStripY[2] = {24, 256};
constexpr int16_t kStripHeight = 32;
constexpr int32_t kNameX = 16;
constexpr int32_t kNameY = 8;
constexpr int32_t kGlyphAdvance = 12;
// Where a frame of each record is drawn, and the help line, the panel label and the colour of the texts.
constexpr RECT kFrameArea[2] = {{0, 8, 320, 224}, {0, 240, 320, 224}};
constexpr int32_t kHelpX = 176;
constexpr int32_t kHelpY = 200;
constexpr uint32_t kHelpStandard = 12;
constexpr uint32_t kHelpCategories = 13;
constexpr uint32_t kHelpKanji = 14;
constexpr int32_t kLabelX = 35;
constexpr int32_t kLabelY = 71;
constexpr int32_t kTextColour = 0;

constexpr uint32_t kActivate = SCREEN_BUTTON_CIRCLE | SCREEN_BUTTON_L3;
constexpr uint32_t kNavigation = kScreenDirections | kActivate;

void sound(int32_t id) { field_play_sound(id, kPan); }

const GnameDataHeader &data_header() { return *reinterpret_cast<const GnameDataHeader *>(g_panel_data_base); }

bool is_kanji_panel() { return g_char_panel == CHAR_PANEL_KANJI; }

// An index past the end reads as 0, and so does a negative one, because the callers' cast to
// size_t makes it huge.
uint32_t word_at(const uint32_t *words, size_t count, size_t i) { return i < count ? words[i] : 0; }

// The kanji table's record of cell `cell` of category `category`, or null.
const uint8_t *kanji_record(int32_t category, int32_t cell) {
    const uint32_t first = word_at(g_kanji_cat_entries, kGnameCategories, static_cast<size_t>(category));
    if (first == kEmptyCategory || first >= kGnameKanjiOffsets) {
        return nullptr;
    }
    // The category's word gives an index into g_kanji_entry_offsets, whose value is the record
    // number of the category's first cell.
    return gname_record(data_header().kanji_records_offset, g_kanji_entry_offsets[first] + cell);
}

// The records the current grid shows: the first's index in its table and how many.
struct GridRange {
    // Byte offset of the record table inside the data block, in the form gname_record takes.
    uint32_t table;
    uint32_t first;
    int32_t count;
};

// A table's records for cells a to b - 1: none when b does not follow a, and never more than a record
// table in the block can hold, whatever the words say.
GridRange cells(uint32_t table, uint32_t a, uint32_t b) {
    // An entry of a record table takes two bytes, so the block's size halved bounds the count.
    // Testing b > a first keeps the unsigned difference from wrapping.
    constexpr uint32_t kMostRecords = kGnameDataBytes / 2;
    return {table, a, b > a ? static_cast<int32_t>(std::min(b - a, kMostRecords)) : 0};
}

GridRange grid_range() {
    if (is_kanji_panel()) {
        const uint32_t c = word_at(g_kanji_cat_entries, kGnameCategories, static_cast<size_t>(g_kanji_cat));
        // The category's end is the next word's start, so the word after this one must exist as
        // well; otherwise the grid is empty.
        if (c == kEmptyCategory || c + 1 >= kGnameKanjiOffsets) {
            return {data_header().kanji_records_offset, 0, 0};
        }
        return cells(data_header().kanji_records_offset, g_kanji_entry_offsets[c], g_kanji_entry_offsets[c + 1]);
    }
    // The clamp keeps both reads inside the offsets: panel p runs from word p to word p + 1.
    const size_t p = static_cast<size_t>(std::clamp<int32_t>(g_char_panel, 0, CHAR_PANEL_KANJI_CATEGORY));
    return cells(data_header().panel_records_offset, g_panel_char_offsets[p], g_panel_char_offsets[p + 1]);
}

void update_last_cell() {
    const GridRange range = grid_range();
    // An empty grid is treated as having its last cell at 0, so row and column never go negative.
    // With 23 records the last cell is 22, which is row 2, column 2.
    const int32_t last = std::max(range.count - 1, 0);
    g_char_last_row = last / kGridColumns;
    g_char_last_col = last % kGridColumns;
}

void set_strip_target() {
    // Must follow every change to g_active_name, or the strip keeps the width of the old text.
    g_strip_width_target = recalc_name_width(g_active_name);
    g_strip_width_steps = kStripSteps;
}

void set_name(const uint8_t *text, size_t available) {
    name_copy_bounded(g_active_name, text, available);
    // The clipboard holds glyphs cut from the name that was just replaced, so it is emptied with
    // it.
    g_name_clipboard[0] = 0;
    set_strip_target();
}

void set_name_from_block(const uint8_t *record) {
    if (record == nullptr) {
        set_name(g_initial_name, sizeof g_initial_name);
        return;
    }
    // The rest of the data block after the record is the most that may be read.
    set_name(record, static_cast<size_t>(g_panel_data_base + kGnameDataBytes - record));
}

void delete_last_glyph() {
    uint8_t taken[kNameBufferBytes];
    // The removed glyph is discarded here rather than put on the clipboard, unlike the L2 cut. An
    // empty name stays empty.
    name_pop_last_glyph(g_active_name, taken);
    set_strip_target();
}

void append_record(const uint8_t *record) {
    if (record == nullptr) {
        return;
    }
    // A refusal, by glyph count or by name_append, leaves the name unchanged and gives the error
    // sound. A missing record has already returned without any sound.
    if (name_glyph_count(g_active_name) >= static_cast<int32_t>(kNameMaxGlyphs) ||
        !name_append(g_active_name, record)) {
        sound(GNAME_SFX_ERROR);
        return;
    }
    g_glyph_append_anim_frame = 0;
    g_glyph_append_anim_timer = 2;
    set_strip_target();
    sound(GNAME_SFX_MOVE);
}

void try_confirm() {
    // An empty name or one made of spaces alone can't be confirmed; the result is left as it was
    // and the screen goes on.
    if (name_is_blank(g_active_name)) {
        sound(GNAME_SFX_ERROR);
        return;
    }
    sound(GNAME_SFX_CONFIRM);
    g_overlay_result = GNAME_RESULT_CONFIRM;
}

void place_on_button(int32_t mode) {
    sound(GNAME_SFX_MOVE);
    const TabCursorEntry &button = g_tab_cursor_pos[mode + kButtonEntryBase];
    int x = button.x() - 8;
    int y = button.y;
    // Takes the position by address and may move it, so the targets are read from x and y only
    // afterwards.
    kesh_draw_gname_cursor(mode + kButtonEntryBase, &x, &y);
    g_cursor_x_target = x;
    g_cursor_y_target = y;
    g_cursor_lerp_steps = kButtonSteps;
}

// The cursor onto the grid cell, scrolling the grid when the cell's row is out of view.
int32_t place_in_grid() {
    sound(GNAME_SFX_MOVE);
    const int32_t row = g_char_cursor / kGridColumns;
    // Measured from the scroll target, not the current scroll, so a move made while the grid is
    // still scrolling aims at where the row will end up.
    int32_t y = kGridTop + kCellPixels * row - g_scroll_target;
    if (y < kGridTop) {
        y = kGridTop;
        g_scroll_target = kCellPixels * row;
        g_scroll_steps = kGridSteps;
    } else if (y > kGridBottom) {
        y = kGridBottom;
        // Scrolls just far enough to make the row the lowest visible one. Cell 57 is row 5, column
        // 7: from scroll 0 its y would be 184, so y becomes 168, the scroll target 80 - 64 = 16
        // and the cursor's x 84 + 112 = 196.
        g_scroll_target = kCellPixels * row - (kGridBottom - kGridTop);
        g_scroll_steps = kGridSteps;
    }
    g_cursor_x_target = kGridLeft + kCellPixels * (g_char_cursor % kGridColumns);
    g_cursor_y_target = y;
    g_cursor_lerp_steps = kGridSteps;
    return GNAME_MODE_GRID;
}

void show_panel(int32_t panel) {
    g_char_panel = panel;
    // Position and target are both reset, so the new panel appears at its top at once. Scroll
    // steps left over from the old panel then add nothing, as there is no distance left to cover.
    g_scroll_pos = g_scroll_target = 0;
    g_char_cursor = 0;
    update_last_cell();
}

void open_category(int32_t category) {
    // Set before show_panel, which measures the last cell from the category's records.
    g_kanji_cat = category;
    show_panel(CHAR_PANEL_KANJI);
    g_cursor_x_target = kGridLeft;
    g_cursor_y_target = kGridTop;
    g_cursor_lerp_steps = kGridSteps;
    // Category names follow one another in the panel table from the record given by offset word 3.
    // The lookup can yield null, and draw_panel_label then draws no label.
    g_kanji_cat_name = gname_record(data_header().panel_records_offset, g_panel_char_offsets[kPanelCategoryWord] + category);
}

int32_t action_input(int32_t mode, uint32_t b, bool hd) {
    // Activation is tested before the directions, so a press of both acts on the button and
    // doesn't move the cursor.
    if (b & kActivate) {
        g_activated_entry = mode + kButtonEntryBase;
        switch (mode) {
        case GNAME_MODE_ACTION_OK:
            try_confirm();
            break;
        case GNAME_MODE_ACTION_DELETE:
            sound(GNAME_SFX_CONFIRM);
            delete_last_glyph();
            break;
        case GNAME_MODE_ACTION_RANDOM: {
            sound(GNAME_SFX_CONFIRM);
            const GnameDataHeader &h = data_header();
            if (g_name_source_mode == GNAME_SRC_CUSTOM) {
                set_name(g_custom_name_buf, sizeof g_custom_name_buf);
            } else if (g_name_source_mode == GNAME_SRC_HISTORY) {
                // An index outside 0 to 128, like a record that can't be read, falls back to the
                // initial name through the null case of set_name_from_block.
                set_name_from_block(g_history_name_idx >= 0 && g_history_name_idx <= kHistoryLimit
                                        ? gname_record(h.history_names_offset, static_cast<uint32_t>(g_history_name_idx))
                                        : nullptr);
            } else if (g_name_source_mode == GNAME_SRC_RAND_PRIMARY || g_name_source_mode == GNAME_SRC_RAND_ALT) {
                const uint32_t r = static_cast<uint32_t>(kesh_native_rand()) % kRandomHalf;
                // A random number of 300 gives 300 % 128 = 44, which is record 44 for the primary
                // source and 172 for the alternative one.
                const uint32_t base = g_name_source_mode == GNAME_SRC_RAND_ALT ? kRandomHalf : 0;
                set_name_from_block(gname_record(h.random_names_offset, base + r));
            } else {
                set_name(g_initial_name, sizeof g_initial_name);
            }
            break;
        }
        default:
            sound(GNAME_SFX_CONFIRM);
            set_name(g_initial_name, sizeof g_initial_name);
            break;
        }
        return mode;
    }
    // Places the cursor on the mode's button without changing the mode. gname_init relies on this
    // to get the first cursor target.
    if (b == 0) {
        place_on_button(mode);
        return mode;
    }
    int32_t next = mode;
    // The flag selects the layout. Without it the actions form a row: left and right step through
    // them with wrap-around and down enters the grid. With it they form a column: up and down
    // step, right enters the grid and left goes to the first tab.
    if (!hd) {
        if (b & SCREEN_BUTTON_DOWN) {
            return place_in_grid();
        }
        if (b & SCREEN_BUTTON_LEFT) {
            next = mode == GNAME_MODE_ACTION_OK ? GNAME_MODE_ACTION_DEFAULT : mode - 1;
        } else if (b & SCREEN_BUTTON_RIGHT) {
            next = mode == GNAME_MODE_ACTION_DEFAULT ? GNAME_MODE_ACTION_OK : mode + 1;
        }
    } else {
        if (b & SCREEN_BUTTON_RIGHT) {
            return place_in_grid();
        }
        if (b & SCREEN_BUTTON_LEFT) {
            next = GNAME_MODE_PANEL_BASE;
        } else if (b & SCREEN_BUTTON_UP) {
            next = mode == GNAME_MODE_ACTION_OK ? GNAME_MODE_ACTION_DEFAULT : mode - 1;
        } else if (b & SCREEN_BUTTON_DOWN) {
            next = mode == GNAME_MODE_ACTION_DEFAULT ? GNAME_MODE_ACTION_OK : mode + 1;
        }
    }
    place_on_button(next);
    return next;
}

int32_t tab_input(int32_t mode, uint32_t b, bool hd) {
    if (b & kActivate) {
        g_activated_entry = mode + kButtonEntryBase;
        // Activating the tab of the panel already shown doesn't reset the grid; it goes on to the
        // direction tests below.
        if (mode - GNAME_MODE_PANEL_BASE != g_char_panel) {
            show_panel(mode - GNAME_MODE_PANEL_BASE);
            sound(GNAME_SFX_CONFIRM);
            return place_in_grid();
        }
    }
    int32_t next = mode;
    if (b & SCREEN_BUTTON_UP) {
        next = mode == GNAME_MODE_PANEL_BASE ? GNAME_MODE_PANEL_LAST : mode - 1;
    } else if (b & SCREEN_BUTTON_DOWN) {
        next = mode == GNAME_MODE_PANEL_LAST ? GNAME_MODE_PANEL_BASE : mode + 1;
    } else if (b & SCREEN_BUTTON_RIGHT) {
        // In the column layout the actions lie between the tabs and the grid, so right reaches
        // them first.
        if (!hd) {
            return place_in_grid();
        }
        next = GNAME_MODE_ACTION_OK;
    }
    place_on_button(next);
    return next;
}

int32_t grid_input(uint32_t b, bool hd) {
    const int32_t row = g_char_cursor / kGridColumns;
    const int32_t column = g_char_cursor % kGridColumns;
    if (b & kActivate) {
        // The cursor may stand on empty cells after the last record, and activating one does
        // nothing. With 23 records, down from cell 15 lands on cell 25, past the last cell 22.
        if (g_char_cursor > g_char_last_row * kGridColumns + g_char_last_col) {
            return GNAME_MODE_GRID;
        }
        const GridRange range = grid_range();
        if (g_char_panel == CHAR_PANEL_KANJI_CATEGORY) {
            const uint32_t entry = word_at(g_kanji_cat_entries, kGnameCategories, static_cast<size_t>(g_char_cursor));
            if (entry != kEmptyCategory) {
                // The cell's number is the category. It is passed by value, so the reset of
                // g_char_cursor inside doesn't alter it.
                open_category(g_char_cursor);
                sound(GNAME_SFX_CONFIRM);
            }
        } else if (is_kanji_panel()) {
            append_record(kanji_record(g_kanji_cat, g_char_cursor));
        } else {
            append_record(gname_record(range.table, range.first + static_cast<uint32_t>(g_char_cursor)));
        }
        return GNAME_MODE_GRID;
    }
    // The two exits from the grid come before the ordinary moves, so the subtractions below can't
    // take the cursor under 0 or from column 0 into the row above.
    if ((b & SCREEN_BUTTON_UP) && row == 0) {
        place_on_button(GNAME_MODE_ACTION_OK);
        return GNAME_MODE_ACTION_OK;
    }
    if ((b & SCREEN_BUTTON_LEFT) && column == 0) {
        const int32_t mode = hd ? GNAME_MODE_ACTION_OK : GNAME_MODE_PANEL_BASE;
        place_on_button(mode);
        return mode;
    }
    if (b & SCREEN_BUTTON_UP) {
        g_char_cursor -= kGridColumns;
    } else if ((b & SCREEN_BUTTON_DOWN) && row < g_char_last_row) {
        g_char_cursor += kGridColumns;
    } else if (b & SCREEN_BUTTON_LEFT) {
        g_char_cursor -= 1;
    } else if ((b & SCREEN_BUTTON_RIGHT) && column != kGridColumns - 1) {
        g_char_cursor += 1;
    } else {
        // A move blocked by the grid's edge leaves the cursor alone and makes no sound.
        return GNAME_MODE_GRID;
    }
    return place_in_grid();
}

// One step of an animated value towards its target.
void animate(int32_t &value, int32_t target, int32_t &steps) {
    if (steps > 0) {
        // Dividing by the steps left spreads the integer remainder, and the last step, dividing by
        // 1, lands exactly on the target. From 0 to 48 in five steps the value goes 9, 18, 28, 38,
        // 48.
        value += (target - value) / steps;
        --steps;
    }
}

// Pages the kanji categories by ten, skipping empty ones; one round of the categories finds none, and the
// category stays as it is.
void page_categories(bool back) {
    sound(GNAME_SFX_MOVE);
    int32_t c = g_kanji_cat;
    for (size_t tries = 0; tries < kGnameCategories; ++tries) {
        const int32_t old = c;
        if (back) {
            c -= 10;
            if (c == -1) {
                c = 0;
            } else if (c < 0) {
                // Running off the top continues at the bottom one column further on, and the
                // forward direction mirrors it: back from 5 gives -5 and so 46, while forward from
                // 46 gives 56 and so 5.
                c = old + 41;
            }
        } else {
            c += 10;
            if (c == 50) {
                c = 9;
            } else if (c > 50) {
                c = old - 41;
            }
        }
        if (word_at(g_kanji_cat_entries, kGnameCategories, static_cast<size_t>(c)) != kEmptyCategory) {
            g_scroll_pos = g_scroll_target = 0;
            g_char_cursor = 0;
            open_category(c);
            return;
        }
    }
}

void edit_input(uint32_t input) {
    g_activated_entry = kNoEntry;
    // The tests form one chain, so a direction or activation held together with L2, R2 or cross is
    // the one that counts.
    if (input & kNavigation) {
        g_navigation_mode = handle_navigation_input(g_navigation_mode, input & kNavigation);
    } else if (input & SCREEN_BUTTON_L2) {
        uint8_t taken[kNameBufferBytes];
        if (name_pop_last_glyph(g_active_name, taken)) {
            uint8_t dropped[kNameBufferBytes];
            // Drops glyphs from the clipboard's far end until it is within the glyph limit, which
            // makes room for the one being put in front.
            while (name_glyph_count(g_name_clipboard, sizeof g_name_clipboard) > static_cast<int32_t>(kNameMaxGlyphs)) {
                name_pop_last_glyph(g_name_clipboard, dropped, sizeof g_name_clipboard);
            }
            name_prepend_glyph(g_name_clipboard, taken, sizeof g_name_clipboard);
        }
        set_strip_target();
        sound(GNAME_SFX_MOVE);
    } else if (input & SCREEN_BUTTON_R2) {
        // Checked before anything is taken from the clipboard, so a full name doesn't cost the
        // clipboard a glyph.
        if (name_glyph_count(g_active_name) >= static_cast<int32_t>(kNameMaxGlyphs)) {
            sound(GNAME_SFX_ERROR);
        } else {
            uint8_t taken[kNameBufferBytes];
            if (name_pop_first_glyph(g_name_clipboard, taken, sizeof g_name_clipboard)) {
                name_append(g_active_name, taken);
                set_strip_target();
            }
            sound(GNAME_SFX_MOVE);
        }
    } else if (input & SCREEN_BUTTON_CROSS) {
        // Cross on an empty name leaves the screen only when the caller allowed it; otherwise it
        // acts as a delete.
        if (g_allow_empty_cancel != 0 && g_active_name[0] == 0) {
            g_overlay_result = GNAME_RESULT_CANCEL;
            sound(GNAME_SFX_CANCEL);
        } else {
            sound(GNAME_SFX_CANCEL);
            delete_last_glyph();
        }
    }
    // Outside the chain above, so it sees the mode and panel that this tick's navigation has just
    // set. L1 wins when both buttons are held.
    if (is_kanji_panel() && g_navigation_mode == GNAME_MODE_GRID &&
        (input & (SCREEN_BUTTON_L1 | SCREEN_BUTTON_R1))) {
        page_categories((input & SCREEN_BUTTON_L1) != 0);
    }
}

// ---- Drawing.

struct Packets {
    // Next free byte of the frame's packet memory. The drawing helpers share one Packets by
    // reference, so each goes on where the last stopped.
    uint8_t *cursor;
    const uint8_t *end;
};

uint16_t image_page() { return GetTPage(kEightBit, 0, kImageX, kImageY); }

SPRT *glyph_sprite(Packets &p, uint32_t glyph, int32_t x, int32_t y) {
    // A glyph number outside the table takes no packet, so the packets of the valid glyphs stay
    // next to each other.
    if (glyph >= kGnameGlyphs) {
        return nullptr;
    }
    SPRT *s = screen_take_packet<SPRT>(p.cursor, p.end);
    if (s == nullptr) {
        return nullptr;
    }
    const GlyphInfo &g = g_glyph_table[glyph];
    SetSprt(s);
    // At 128 the texture's colours are shown unchanged.
    s->r0 = s->g0 = s->b0 = kNeutral;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    s->u0 = g.u;
    s->v0 = g.v;
    s->w = g.width;
    s->h = g.height;
    // The low six bits of the column choose a 16-pixel step along row 498, so column 3 gives x =
    // 48.
    s->clut = GetClut(kClutStride * static_cast<int>(g.clut_column & kClutColumnMask), kClutY);
    return s;
}

void link_glyph(Packets &p, OT_TYPE *ot, size_t entry, uint32_t glyph, int32_t x, int32_t y) {
    if (SPRT *s = glyph_sprite(p, glyph, x, y)) {
        AddPrim(&ot[entry], s);
    }
}

void link_page(Packets &p, OT_TYPE *ot, size_t entry) {
    if (DR_MODE *m = screen_take_packet<DR_MODE>(p.cursor, p.end)) {
        SetDrawMode(m, 0, 0, image_page(), nullptr);
        AddPrim(&ot[entry], m);
    }
}

void draw_background(Packets &p, OT_TYPE *ot) {
    // Packets linked later to the same entry are drawn earlier. This one therefore takes effect
    // after the background sprites, and the one linked at the end before them.
    if (DR_TWIN *w = screen_take_packet<DR_TWIN>(p.cursor, p.end)) {
        SetTexWindow(w, nullptr);
        AddPrim(&ot[GNAME_OT_LAYOUT_BACKGROUND], w);
    }
    // Start of an unbroken run of sprites. Nothing else may take a packet until the loop is done,
    // because the run is passed on as a start, a stride of sizeof(SPRT) and a count.
    uint8_t *first = p.cursor;
    int count = 0;
    for (const GlyphSeqEntry &e : g_layout_sprite_sequence) {
        const int32_t x = static_cast<int16_t>(e.packed_xy & 0xFFFF);
        const int32_t y = static_cast<int16_t>(e.packed_xy >> 16);
        if (SPRT *s = glyph_sprite(p, e.glyph_id, x, y)) {
            AddPrim(&ot[GNAME_OT_LAYOUT_BACKGROUND], s);
            ++count;
        }
    }
    // A SPRT carries no texture page of its own. Linked after the sprites, this packet is drawn
    // before them and selects the picture's page.
    link_page(p, ot, GNAME_OT_LAYOUT_BACKGROUND);
    if (DR_TWIN *w = screen_take_packet<DR_TWIN>(p.cursor, p.end)) {
        SetTexWindow(w, nullptr);
        AddPrim(&ot[GNAME_OT_LAYOUT_BACKGROUND], w);
    }
    if (count > 0) {
        kesh_draw_gname_background(reinterpret_cast<uint32_t *>(first + PSRT_PACKET_HEADER_BYTES),
                                   sizeof(SPRT), count);
    }
}

void draw_buttons(Packets &p, OT_TYPE *ot) {
    for (int32_t k = 0; k < kButtons; ++k) {
        const int32_t entry = k + kButtonEntryBase;
        const TabCursorEntry &b = g_tab_cursor_pos[entry];
        // 1 for a raised button, whose face moves one pixel up and left and whose shadow moves two
        // down and right. 0 for the pressed one, where face and shadow coincide.
        const int32_t f = entry == g_activated_entry ? 0 : 1;
        SPRT *face = glyph_sprite(p, b.glyph, b.x() - f, b.y - f - kButtonRaise);
        if (face == nullptr) {
            continue;
        }
        // Taken directly after the face so that the pair is adjacent in memory for the call below.
        // It is linked after the face and therefore drawn behind it.
        SPRT *shadow = glyph_sprite(p, b.glyph, b.x() + 2 * f, b.y + 2 * f - kButtonRaise);
        AddPrim(&ot[GNAME_OT_CHAR_GRID], face);
        if (shadow != nullptr) {
            shadow->r0 = shadow->g0 = shadow->b0 = 0;
            SetSemiTrans(shadow, 1);
            AddPrim(&ot[GNAME_OT_CHAR_GRID], shadow);
        }
        kesh_draw_gname_glyph(reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(face) + PSRT_PACKET_HEADER_BYTES),
                              shadow != nullptr ? 2 : 1, sizeof(SPRT), static_cast<int>(b.glyph));
    }
}

void draw_flourish(Packets &p, OT_TYPE *ot) {
    link_glyph(p, ot, GNAME_OT_GLYPH_APPEND, kGlyphAppendMarker, kMarkerX, kMarkerY);
    const int32_t frame = std::clamp<int32_t>(g_glyph_append_anim_frame, 0, kLastAnimFrame);
    for (const GlyphAppendAnimSlot &slot : g_glyph_append_anim_frames[frame]) {
        if (slot.glyph != 0) {
            link_glyph(p, ot, GNAME_OT_GLYPH_APPEND_ANIM, slot.glyph, kMarkerX + slot.x, kMarkerY + slot.y);
        }
    }
    // Frame 0 starts with the timer its starter gave it, and later frames take theirs from their
    // first slot. After frame 6 the frame returns to 0 with the timer at 0, which stops the
    // animation until the next glyph is added.
    if (g_glyph_append_anim_timer > 0 && --g_glyph_append_anim_timer == 0) {
        if (g_glyph_append_anim_frame < kLastAnimFrame) {
            ++g_glyph_append_anim_frame;
            g_glyph_append_anim_timer = g_glyph_append_anim_frames[g_glyph_append_anim_frame][0].duration;
        } else {
            g_glyph_append_anim_frame = 0;
        }
    }
}

void draw_cursor(Packets &p, OT_TYPE *ot) {
    link_glyph(p, ot, GNAME_OT_FRONT, kGlyphCursor, g_cursor_x, g_cursor_y);
    if (g_scroll_pos != 0) {
        const TabCursorEntry &up = g_tab_cursor_pos[kScrollUpEntry];
        link_glyph(p, ot, GNAME_OT_FRONT, up.glyph, up.x(), up.y);
    }
    // With the last row at 7, the lowest scroll is 48, and 48 / 16 + 4 = 7 hides the arrow. A grid
    // of five rows or fewer never shows it.
    if (g_char_last_row > kVisibleRows && g_char_last_row != g_scroll_pos / kCellPixels + kVisibleRows) {
        const TabCursorEntry &down = g_tab_cursor_pos[kScrollDownEntry];
        link_glyph(p, ot, GNAME_OT_FRONT, down.glyph, down.x(), down.y);
    }
}

// A drawing environment of the frame's own with its area and offset at `area`, so a layer draws in coordinates
// of its own and is clipped to it.
void link_environment(Packets &p, OT_TYPE *ot, size_t entry, const DRAWENV &own, const RECT &area) {
    DR_ENV *e = screen_take_packet<DR_ENV>(p.cursor, p.end);
    if (e == nullptr) {
        return;
    }
    DRAWENV env = own;
    env.clip = area;
    env.ofs[0] = area.x;
    env.ofs[1] = area.y;
    // Without this the environment could clear its area and wipe what earlier layers drew there.
    env.isbg = 0;
    SetDrawEnv(e, &env);
    AddPrim(&ot[entry], e);
}

// An encoded text drawn with the field's text routine; a missing record draws nothing.
void link_text(Packets &p, OT_TYPE *ot, size_t entry, const uint8_t *text, int32_t x, int32_t y) {
    if (text != nullptr && text[0] != 0) {
        // The routine returns the packet cursor after its own packets, and it must be stored or
        // the next packet would overwrite the text.
        p.cursor = field_draw_text(p.cursor, &ot[entry], text, kTextColour, x, y, kFieldTextLeft);
    }
}

const uint8_t *panel_record(uint32_t index) { return gname_record(data_header().panel_records_offset, index); }

void draw_help_line(Packets &p, OT_TYPE *ot) {
    uint32_t record = kHelpStandard;
    if (g_navigation_mode >= GNAME_MODE_ACTION_OK && g_navigation_mode <= GNAME_MODE_PANEL_LAST) {
        // For a button, the help record's number is kept in the button's own table entry.
        record = static_cast<uint32_t>(g_tab_cursor_pos[g_navigation_mode + kButtonEntryBase].sprite_idx());
    } else if (g_char_panel == CHAR_PANEL_KANJI_CATEGORY) {
        record = kHelpCategories;
    } else if (is_kanji_panel()) {
        record = kHelpKanji;
    }
    link_text(p, ot, GNAME_OT_FRONT, panel_record(record), kHelpX, kHelpY);
}

void draw_panel_label(Packets &p, OT_TYPE *ot) {
    // In the kanji panel the label is the open category's name; for the other panels the panel
    // number is also its record number.
    const uint8_t *label = is_kanji_panel() ? g_kanji_cat_name : panel_record(static_cast<uint32_t>(g_char_panel));
    link_text(p, ot, GNAME_OT_PANEL_LABEL, label, kLabelX + kesh_draw_gname_tab_shift(), kLabelY);
}

// The grid's records and the name strip, each in a drawing area of its own in the frame's half of video
// memory; each layer ends by restoring the frame's own environment, and the packet linked last is drawn first.
void draw_areas(RenderContext *render, Packets &p, OT_TYPE *ot) {
    const size_t parity = render->frame_parity != 0 ? 1 : 0;
    // The scroll arrow test in draw_cursor has already run in this frame, so a change found here
    // reaches the arrow in the next one.
    update_last_cell();
    DRAWENV own = render->draw;
    own.clip = kFrameArea[parity];
    own.ofs[0] = kFrameArea[parity].x;
    own.ofs[1] = kFrameArea[parity].y;

    // Linked first and so executed last in its layer, which gives the layers drawn afterwards the
    // frame's own area again.
    link_environment(p, ot, GNAME_OT_CHAR_PANEL, own, kFrameArea[parity]);
    const GridRange range = grid_range();
    // Only the rows in view: their y from -11 to 79 in the grid's area.
    const int32_t first_row = std::max(0, (g_scroll_pos + kGridDrawTop + kCellPixels - 1) / kCellPixels);
    const int32_t last_row = (g_scroll_pos + kGridDrawBottom) / kCellPixels;
    for (int32_t i = first_row * kGridColumns; i < range.count && i < (last_row + 1) * kGridColumns; ++i) {
        const int32_t y = kCellPixels * (i / kGridColumns) - g_scroll_pos;
        if (y >= kGridDrawTop && y <= kGridDrawBottom) {
            link_text(p, ot, GNAME_OT_CHAR_PANEL, gname_record(range.table, range.first + static_cast<uint32_t>(i)),
                      kCellPixels * (i % kGridColumns), y);
        }
    }
    // Linked after the records so that it takes effect before them. Swapping it with the
    // environment above would draw the records in frame coordinates.
    link_environment(p, ot, GNAME_OT_CHAR_PANEL, own, kGridArea[parity]);

    const int16_t width = static_cast<int16_t>(std::max(g_strip_width, 0));
    link_environment(p, ot, GNAME_OT_NAME_STRIP, own, kFrameArea[parity]);
    // The caret stands after the name's last glyph.
    link_glyph(p, ot, GNAME_OT_NAME_STRIP, kGlyphCaret, kNameX + kGlyphAdvance * name_glyph_count(g_active_name),
               kNameY);
    link_text(p, ot, GNAME_OT_NAME_STRIP, g_active_name, kNameX, kNameY);
    // The area's offset moves with its left edge, so the name slides left as the strip widens
    // although its x inside the strip stays 16.
    link_environment(p, ot, GNAME_OT_NAME_STRIP, own,
                     RECT{static_cast<int16_t>(kStripRight - width), kStripY[parity], width, kStripHeight});
}

// The screen's image: a TIM with a 256-colour table. Every non-zero colour gets bit 15, so only black stays
// fully transparent; the table goes to (0, 498), the pixels to (320, 0). An image whose blocks do not lie in
// the unit's copy is not uploaded.
void upload_image() {
    constexpr size_t kPrefix = 8;
    constexpr size_t kBlockHeader = 12;
    constexpr uint32_t kHasClut = 0x8;
    constexpr size_t kColours = 256;
    constexpr uint16_t kOpaqueBit = 0x8000;
    uint8_t *tim = g_name_entry_tim;
    const uint32_t clut_length = kesh::le::read_u32(tim + kPrefix);
    // The length counts the block's own 12-byte header, so a full table needs at least 12 + 512 =
    // 524. The upper limit also keeps the subtraction for room below from wrapping.
    if ((kesh::le::read_u32(tim + 4) & kHasClut) == 0 || clut_length < kBlockHeader + 2 * kColours ||
        clut_length > kGnameTimBytes - kPrefix - kBlockHeader) {
        kesh_native_diag("The name entry's picture isn't uploaded: its colour table doesn't lie in the %zu-byte "
                         "image.", kGnameTimBytes);
        return;
    }
    uint8_t *colours = tim + kPrefix + kBlockHeader;
    for (size_t i = 0; i < kColours; ++i) {
        const uint16_t c = kesh::le::read_u16(colours + 2 * i);
        if (c != 0) {
            // Bit 15 also lets the semi-transparent button shadows blend, since textured pixels
            // without it are drawn opaque. The table is changed in place, and doing it again gives
            // the same values.
            kesh::le::write_u16(colours + 2 * i, static_cast<uint16_t>(c | kOpaqueBit));
        }
    }
    const RECT clut_area{0, static_cast<int16_t>(kClutY), static_cast<int16_t>(kColours), 1};
    kesh_graphics_upload(&clut_area, colours);
    // The pixel block follows the colour table's block: with a length of 524 it begins at byte
    // 532.
    const uint8_t *block = tim + kPrefix + clut_length;
    const size_t room = kGnameTimBytes - kPrefix - clut_length - kBlockHeader;
    const uint16_t w = kesh::le::read_u16(block + 8);
    const uint16_t h = kesh::le::read_u16(block + 10);
    // The width counts 16-bit units of video memory, hence two bytes each, and at most 1024 - 320
    // = 704 of them fit to the right of the picture's x.
    if (2ull * w * h > room || w > 1024 - kImageX || h > 512) {
        kesh_native_diag("The name entry's picture isn't uploaded: its %u x %u pixel block doesn't lie in the "
                         "%zu-byte image.", w, h, kGnameTimBytes);
        return;
    }
    const RECT pixel_area{kImageX, kImageY, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    kesh_graphics_upload(&pixel_area, block + kBlockHeader);
}

}  // namespace

const uint8_t *gname_record(uint32_t table_offset, uint32_t index) {
    // A table starts with 16-bit offsets, one per record and measured from the table's own start,
    // followed by the texts.
    const size_t entry_at = static_cast<size_t>(table_offset) + 2 * static_cast<size_t>(index);
    if (table_offset >= kGnameDataBytes || entry_at + 2 > kGnameDataBytes) {
        return nullptr;
    }
    // The entries come before the texts: an index past the first text is not in the table.
    const uint32_t first_text = kesh::le::read_u16(g_panel_data_base + table_offset);
    // The first entry points at the first text and so tells where the entries end. If it is 20,
    // indices 0 to 9 are valid and index 10 is refused.
    if (2 * static_cast<size_t>(index) + 2 > first_text) {
        return nullptr;
    }
    const size_t text = static_cast<size_t>(table_offset) + kesh::le::read_u16(g_panel_data_base + entry_at);
    // A zero byte must follow within the block, so callers can read the returned text up to its
    // terminator without leaving the block.
    if (text >= kGnameDataBytes ||
        std::find(g_panel_data_base + text, g_panel_data_base + kGnameDataBytes, 0) == g_panel_data_base + kGnameDataBytes) {
        return nullptr;
    }
    return g_panel_data_base + text;
}

void gname_init() {
    upload_image();
    field_reset_input_repeat();
    g_startup_delay = kStartupDelay;
    g_activated_entry = kNoEntry;
    // With no buttons this sets the cursor's target on the OK button, so it has to come before the
    // targets are copied into the current position.
    g_navigation_mode = handle_navigation_input(GNAME_MODE_ACTION_OK, 0);
    // Cancels the glide that the placement asked for; the cursor starts on the button instead of
    // travelling to it.
    g_cursor_lerp_steps = 0;
    g_scroll_pos = g_scroll_target = g_scroll_steps = 0;
    g_char_cursor = 0;
    g_name_clipboard[0] = 0;
    g_cursor_x = g_cursor_x_target;
    g_cursor_y = g_cursor_y_target;

    name_copy_bounded(g_active_name, g_initial_name, sizeof g_initial_name);
    // Starts at 0 with a target already set, so the strip opens out over the first ticks.
    g_strip_width = 0;
    set_strip_target();
    g_glyph_append_anim_frame = 0;
    g_glyph_append_anim_timer = 2;
    // Also computes the last cell, which the first frame's scroll arrow test reads before
    // draw_areas refreshes it.
    show_panel(CHAR_PANEL_STANDARD_FIRST);
}

void gname_tick(RenderContext *render) {
    Packets p{render->prim_cursor, reinterpret_cast<const uint8_t *>(render->packets + RenderContext::kPacketWords)};
    OT_TYPE *ot = render->ot;
    draw_background(p, ot);
    draw_buttons(p, ot);
    draw_flourish(p, ot);
    draw_help_line(p, ot);
    draw_cursor(p, ot);
    draw_panel_label(p, ot);
    draw_areas(render, p, ot);
    // Hands back the advanced cursor, so packets taken later in the frame don't overwrite those
    // already linked.
    render->prim_cursor = p.cursor;

    const uint32_t input = static_cast<uint32_t>(g_pad_input) & 0xFFFF;
    // During the first 40 ticks presses other than START are ignored and the cursor and scroll
    // stand still, while drawing and the strip's opening go on.
    if (g_startup_delay > 0) {
        --g_startup_delay;
    } else {
        edit_input(input);
        // Both axes share one step count, so they reach the target in the same tick.
        if (g_cursor_lerp_steps > 0) {
            g_cursor_x += (g_cursor_x_target - g_cursor_x) / g_cursor_lerp_steps;
            g_cursor_y += (g_cursor_y_target - g_cursor_y) / g_cursor_lerp_steps;
            --g_cursor_lerp_steps;
        }
        animate(g_scroll_pos, g_scroll_target, g_scroll_steps);
    }
    animate(g_strip_width, g_strip_width_target, g_strip_width_steps);
    // Compared for equality, so START confirms only when nothing else is reported with it. It lies
    // outside the delay and works from the first tick.
    if (input == SCREEN_BUTTON_START) {
        try_confirm();
    }
}

int32_t handle_navigation_input(int32_t mode, uint32_t buttons) {
    // Asked for on each call, so the direction rules follow the layout in force at that moment.
    const bool hd = kesh_draw_gname_column() != 0;
    if (mode >= GNAME_MODE_ACTION_OK && mode <= GNAME_MODE_ACTION_DEFAULT) {
        return action_input(mode, buttons, hd);
    }
    if (mode >= GNAME_MODE_PANEL_BASE && mode <= GNAME_MODE_PANEL_LAST) {
        return tab_input(mode, buttons, hd);
    }
    // Any mode that is neither an action nor a tab is handled as the grid.
    return grid_input(buttons, hd);
}
