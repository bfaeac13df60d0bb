#pragma once
// The card step programs: byte-coded programs of a card screen's overlay image that scan the card, read the
// selected row's header, read a whole save and write one back, one step or more a frame, never blocking.
// One interpreter runs them for every list screen; each screen gives its own CardScreenParameters (its
// buffers, its write-failure dialog, its scan-next operation and the guest-hero screen's differences).

#include <cstddef>
#include <cstdint>
#include <span>

#include "psrt/gpu_types.h"

struct CardMenuElement;
struct CardScreen;
struct FieldRenderHalf;

enum CardStepCode : uint8_t {
    CARD_MENU_STEP_DONE = 0,
    CARD_MENU_STEP_CARD_INFO = 1,
    CARD_MENU_STEP_POLL_CARD_INFO = 2,
    CARD_MENU_STEP_CLEAR_SOFTWARE_EVENTS = 3,
    CARD_MENU_STEP_POLL_HARDWARE_EVENTS = 4,
    CARD_MENU_STEP_CLEAR_HARDWARE_EVENTS = 5,
    CARD_MENU_STEP_SCAN_ENTRIES = 6,
    CARD_MENU_STEP_SCAN_DONE = 7,
    CARD_MENU_STEP_CLEAR_CARD = 8,
    CARD_MENU_STEP_LOAD_CARD = 9,
    CARD_MENU_EXCHANGE_STEP_ERASE_ENTRY = 10,
    CARD_MENU_STEP_WAIT = 14,
    CARD_MENU_STEP_POLL_CARD_LOAD = 15,
    CARD_MENU_STEP_WAIT_HARDWARE_EVENTS = 16,
    CARD_MENU_STEP_READ_ENTRY = 17,
    CARD_MENU_STEP_POLL_ENTRY_READ = 18,
    CARD_MENU_STEP_READ_SAVE = 19,
    CARD_MENU_STEP_POLL_SAVE_READ = 20,
    CARD_MENU_STEP_CHECK_POCKETSTATION = 24,
    CARD_MENU_EXCHANGE_STEP_WRITE_SAVE = 25,
    CARD_MENU_EXCHANGE_STEP_POLL_SAVE_WRITE = 26,
    CARD_MENU_EXCHANGE_STEP_READ_BEFORE_WRITE = 27,
    CARD_MENU_EXCHANGE_STEP_POLL_PREWRITE_READ = 28,
    CARD_MENU_STEP_INIT_RETRIES = 30,
};

enum CardSequenceResult : int32_t {
    CARD_MENU_SEQUENCE_NONE = 0,
    CARD_MENU_SEQUENCE_WAIT = 1,
    CARD_MENU_SEQUENCE_FINISHED = 2,
    CARD_MENU_SEQUENCE_RUN_AGAIN = 3,
    CARD_MENU_SEQUENCE_NO_CARD = 4,
    CARD_MENU_SEQUENCE_UNFORMATTED = 5,
};

// Sizes of the programs in an overlay image, in the order they lie there.
inline constexpr size_t kCardStepProgramBytes[] = {8, 4, 8, 4, 4, 8, 9, 7};
inline constexpr size_t kCardSaveBytes = 16384;

// Open modes of the card files.
inline constexpr int32_t kCardOpenRead = 0x8001;
inline constexpr int32_t kCardOpenWrite = 0x8002;

struct CardScreenParameters {
    uint8_t *entry_file;  // kCardEntryHeaderBytes
    uint8_t *save_file;   // kCardSaveBytes
    void (*open_write_failure_dialog)(int32_t message);  // 0 a failed write, 1 a failed read
    int32_t (*scan_next)(int32_t slot);
    int32_t unformatted_list_state;  // what an unformatted card shows in the list mode
    // The guest-hero interpreter settles a header read on the call after its I/O end.
    bool header_read_settles_next_call;
    int (*wait_frame)(int mode);

    // The windows: the screen's input handling, which elements show the scrolling list, and the partner
    // exchange screen's HD frame and rows (null where the screen has none).
    void (*handle_input)();
    bool (*is_list_element)(size_t index, const CardMenuElement &element);
    bool arrows_without_hd_only;
    uint8_t *(*draw_frame)(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t lower_half, int32_t modal);
    uint8_t *(*draw_after_elements)(OT_TYPE *ot, uint8_t *cursor);

    // Tables of the screen's image: its card texts, the 190 land names, the portrait block (32-bit offsets
    // to portraits, each a 32-byte colour table and 48 × 48 4-bit pixels), and the HD drawing switch.
    std::span<const uint8_t> card_texts;
    std::span<const uint8_t> land_names;
    std::span<const uint8_t> portraits;
    bool draws_hd;
    // The transfer window that the load prompt's yes opens.
    uint8_t *(*transfer_window)(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

    // A screen with a state update of its own (null: the library's), and what it draws before the
    // elements each frame.
    void (*update_state)(FieldRenderHalf *render);
    uint8_t *(*draw_before_elements)(OT_TYPE *ot, uint8_t *cursor);
    // A screen's own status dialogs and list arrows (null: the library's).
    void (*open_status_dialog)(int32_t dialog);
    uint8_t *(*draw_list_arrows)(uint8_t *cursor, OT_TYPE *ot);
    // A screen's own step table, run once a step (null: the library's interpreter).
    int32_t (*advance_sequence)();
    // The partner exchange screen's note on an HD row (null: none, or no text for the row).
    const uint8_t *(*row_note)(int32_t row);
};

// Executes the step at the program position once.
int32_t card_advance_load_sequence();

// A screen with step codes of its own runs them through the same engine: its table names a handler for
// each code it knows (the shared ones below among them), and its programs lie in one block, past which
// nothing is read. A code without a handler, or a position outside the block, idles: WAIT, nothing moves.
struct CardStepRun {
    CardScreen &screen;
    const CardScreenParameters &parameters;
    int32_t slot;
    uint8_t **step;
};
using CardStepHandler = int32_t (*)(CardStepRun &run);
int32_t card_run_step(std::span<const CardStepHandler> handlers, std::span<const uint8_t> block);
// The interpreter's own handlers by step code, for a screen that runs them over its program block.
std::span<const CardStepHandler> card_step_table();

// Steps every screen's programs share.
int32_t card_step_done(CardStepRun &run);
int32_t card_step_card_info(CardStepRun &run);
int32_t card_step_clear_software(CardStepRun &run);
int32_t card_step_clear_hardware(CardStepRun &run);
int32_t card_step_poll_hardware(CardStepRun &run);
int32_t card_step_clear_card(CardStepRun &run);
int32_t card_step_load_card(CardStepRun &run);
int32_t card_step_poll_card_load(CardStepRun &run);
int32_t card_step_read_entry(CardStepRun &run);
int32_t card_step_poll_entry_read(CardStepRun &run);
int32_t card_step_init_retries(CardStepRun &run);
// Once a frame while the main panel is open and still: starts the initial scan when none runs, runs the
// interpreter until it answers something other than RUN_AGAIN, and starts what the answer asks for.
void card_menu_update_card_sequence();

// The parameters of the screen that runs.
const CardScreenParameters &card_screen_parameters();
