#pragma once
// The contents of the list screens' windows: the text routine through which every card-screen text goes (so
// that the remastered presentation can draw it in high definition), the slot labels, the mode title, the
// list of files, the cannot-hold-more line and the party portraits; and the partner exchange screen's HD
// frame and its four HD rows with their cached save summaries. The callbacks have the element signature and
// draw in element coordinates.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

// Styles of the HD text hook, and the HD pictures.
enum CardTextStyle : int32_t {
    KESH_CARDS_TEXT_ROW = 0,
    KESH_CARDS_TEXT_TITLE = 1,
    KESH_CARDS_TEXT_DIM = 2,
    KESH_CARDS_TEXT_FAINT = 3,
};
enum CardPicture : int32_t {
    KESH_CARDS_ROW_DARK = 0,
    KESH_CARDS_ROW_SELECTED = 1,
    KESH_CARDS_FACE_HERO = 2,
    KESH_CARDS_FACE_HEROINE = 3,
    KESH_CARDS_ARROW_UP = 4,
    KESH_CARDS_ARROW_DOWN = 5,
    KESH_CARDS_WINDOW = 6,
};

inline constexpr int32_t kCardLandNames = 190;
inline constexpr int32_t kCardEmptyPartyIcon = 127;
inline constexpr int32_t kCardFirstGolemIcon = 79;
inline constexpr int32_t kCardHdRowsShown = 4;

// Entry n of the field's UI texts and of the running card screen's texts, each table passed through the
// remaster's text tables first.
const uint8_t *field_ui_text(int32_t entry);
const uint8_t *card_text(int32_t entry);

// The HD card drawing is on for the running screen.
bool card_menu_draws_hd();

uint8_t *card_menu_field_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                              int32_t flags);

uint8_t *card_menu_draw_card_slot0_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_menu_draw_card_slot1_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_menu_draw_mode_title(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_menu_draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_menu_draw_cant_hold_more(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// One portrait quad of a party member (`index` 0 to 2); nothing for the empty place or a portrait that does
// not lie inside the screen's portrait block.
uint8_t *card_menu_draw_icon_highlight(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t icon,
                                       int32_t index, int32_t row);
// The same quad from a portrait the screen found itself: its 32-byte colour table and its 48 × 48 4-bit pixels
// (`kCardPortraitBytes`), or null for none.
inline constexpr size_t kCardPortraitBytes = 32 + 48 * 48 / 2;
uint8_t *card_menu_draw_portrait(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width,
                                 const uint8_t *image, int32_t icon, int32_t index, int32_t row);

// How a list screen's details window draws a save's summary: its text routine and colour, and its portraits.
struct CardSaveSummaryStyle {
    uint8_t *(*text)(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                     int32_t flags);
    int32_t colour;
    uint8_t *(*portrait)(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t icon, int32_t index,
                         int32_t row);
};
// A save's summary in the details window: the party member of the moment (one at a time, each for a slice of
// the icon phase; the golem palette taken from the save), the play time in hours and minutes, the player's
// name and the land.
uint8_t *card_menu_draw_save_summary(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset,
                                     const struct SavedGameLayout &game, const CardSaveSummaryStyle &style);

// Another program's file in the details window: the two 32-byte halves of the title in the head read from it
// (`head`, at least a card file's 128-byte head), centred on `centre_x` at y 8 and 26, through the glyph cache.
uint8_t *card_menu_draw_file_title(uint8_t *cursor, OT_TYPE *ot, const uint8_t *head, int32_t centre_x,
                                   int32_t x_inset, int32_t y_inset);

// The partner exchange screen's frame: the HD frame while the HD card drawing shows the entry list.
uint8_t *niki_draw_element_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t lower_half, int32_t modal);
// The HD frame itself: the drawing area inside it, and the window picture for a modal one.
uint8_t *card_menu_draw_hd_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t lower_half, int32_t modal);
// The four HD rows, their arrows and the HD background, after the elements.
uint8_t *card_menu_draw_hd_rows(OT_TYPE *ot, uint8_t *cursor);
// The first HD row shown.
int32_t card_menu_hd_rows_top();
// Forgets the cached row summaries (a screen's entry).
void card_menu_reset_hd_rows();
