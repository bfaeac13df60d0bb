#pragma once
// The two screens that work on another player's save: the partner exchange (items) and the guest-hero import
// (the save's hero). Both are one list screen of the card library. In the list mode the player picks a save
// of another game on a card; the screen reads and checks the whole save and takes from it. In the give-back
// mode the screen finds the save it took from by its identity, reads and checks it, asks, and writes back
// into that file. What the two screens differ in is a CardExchange: their names, buffers and rules.

#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"

#include "psrt/gpu_types.h"

#include <cstdint>
#include <span>

struct FieldItemRecord;
struct FieldRenderHalf;
struct SaveFile;
struct SavedGameLayout;

struct CardExchange {
    const char *frame_missing;  // the field's stop when a frame comes without a half or cursor
    CardScreen *screen;
    uint8_t *entry_file;  // kCardEntryHeaderBytes: the selected row's file head
    uint8_t *save_file;   // kCardSaveBytes: the whole save read
    std::span<uint8_t> programs;  // the image's card programs, back to back in kCardStepProgramBytes
    std::span<const uint8_t> card_texts;
    std::span<const uint8_t> land_names;
    std::span<const uint8_t> portraits;
    // Fills the card library's globals with the screen's own words (the screen and parameters are set after).
    void (*library_globals)(CardLibraryGlobals &globals);
    // The screen's words for the field's work area and the running game's item records.
    void **work_buffer;
    FieldItemRecord **items;

    bool draws_hd;    // the HD card drawing may show the list mode
    bool guest_hero;  // the guest-hero screen's list rules, step interpreter and results

    // The list mode may take a compatible save of another game (the partner exchange wants pending items).
    bool (*takes)(const SavedGameLayout &head);
    // Takes from the checked save (the screen then ends).
    void (*take)(const SaveFile &save);
    // The give-back mode: the head shows the save taken from; what goes into it before the write; what the
    // finished write leaves in the running game (the screen then ends).
    bool (*wanted)(const SavedGameLayout &head);
    void (*give)(SaveFile &save);
    void (*given)();
    // The player left (cancel): the field's word for it.
    void (*cancelled)();
    // The give-back abandoned, or the write-failure dialog confirmed.
    void (*abandoned)();
    // The result the frame answers when the screen ends (nonzero).
    int32_t (*result)();

    int32_t give_texts[2];  // the question before the write
    int32_t abandon_text;   // the question whether to leave without giving back
};

// Opens the screen over `exchange` in the mode: `work` is the field's work area.
void card_exchange_init(const CardExchange &exchange, void *work, int32_t mode);
// One frame: 0 while the screen runs, the screen's result on the frame it ends.
int32_t card_exchange_frame(FieldRenderHalf *render);

// The screen's callbacks of its windows and the library.
uint8_t *card_menu_draw_transfer_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_exchange_draw_state_page(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *card_exchange_draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
void card_exchange_handle_input();
void card_exchange_switch_card_slot();
// The HD rows' note on a row: the reason the selected save cannot be taken, or null.
const uint8_t *card_exchange_row_note(int32_t row);
// The write-failure dialog: element 1 becomes the dialog, whose confirm ends the screen.
void card_exchange_open_write_failure_dialog(int32_t message);
uint8_t *card_exchange_draw_write_failure_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// The width of each party portrait, left to right, for `members` present members (1 to 3) at the icon phase
// (already reduced modulo the members' cycle); 0 for the places past the members.
void card_exchange_portrait_widths(int32_t members, int32_t phase, int32_t (&widths)[3]);
