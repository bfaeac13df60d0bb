#pragma once
// The save and load screen's card step machine: its step table over the card library's step engine, and the
// directory work its steps and windows share (ranking, placeholders, format, switching cards).
//
// Two steps differ from the programs' first form. The hardware-event poll (step 4) tests the events once a
// call and answers WAIT, since the host fires an event only when a request is made. And the save write
// (steps 11 to 13) never writes a marker title nor rewrites the title sector: the file is written whole with
// its real title under the temporary name, renamed, and only then is the replaced save erased.

#include <cstdint>

enum CardaCardStep : uint8_t {
    CARDA_STEP_SKIP = 10,
    CARDA_STEP_CREATE_TEMP_SAVE = 11,
    CARDA_STEP_WRITE_TEMP_SAVE = 12,
    CARDA_STEP_POLL_TEMP_SAVE_WRITE = 13,
    CARDA_STEP_CREATE_POCKETSTATION_SAVE = 21,
    CARDA_STEP_WRITE_POCKETSTATION_SAVE = 22,
    CARDA_STEP_POLL_POCKETSTATION_SAVE_WRITE = 23,
    CARDA_STEP_POLL_CARD_PRESENT = 25,
    CARDA_STEP_WRITE_TEMP_POCKETSTATION_SAVE = 26,
    CARDA_STEP_POLL_TEMP_POCKETSTATION_SAVE_WRITE = 27,
    CARDA_STEP_READ_SAVE_PREFIX = 28,
    CARDA_STEP_POLL_SAVE_PREFIX_READ = 29,
};

// One step of the program under the pointer (a CardSequenceResult).
int32_t carda_advance_card_sequence();
// Starts reading the selected row's file head, or says why not in the selection status.
void carda_commit_selected_entry();
// Orders and numbers the directory; the row of the newest save.
int32_t carda_rank_entries();
void carda_reset_entry_ranks();
void carda_erase_placeholder_files();
// Formats the card (up to 20 attempts) and makes row 0 the new-save row: true when the service reported
// success.
bool carda_format_card();
void carda_switch_card();
void carda_init_card_events();
int32_t carda_card_lacks_free_blocks();
