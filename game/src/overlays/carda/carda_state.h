#pragma once
// The save and load screen's state that its modules share: the card library's list state (directory, flags,
// windows), the places of the screen's fourteen card programs in the image's block, and what only this
// screen keeps (the format prompt's flags, the work buffer, the save write under way). All of it is reset
// when the screen opens.

#include "game/src/overlays/carda/carda_save_write.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/field/records/saved_game.h"

#include <cstddef>
#include <cstdint>
#include <span>

// The programs in the order and sizes they lie in the block; the one-byte programs run on into the next.
enum CardaProgram : size_t {
    CARDA_PROGRAM_INITIAL_SCAN,
    CARDA_PROGRAM_IDLE,
    CARDA_PROGRAM_RESCAN,
    CARDA_PROGRAM_CARD_INFO,
    CARDA_PROGRAM_WRITE_SAVE,
    CARDA_PROGRAM_WRITE_SAVE_KEEP_HANDLES,
    CARDA_PROGRAM_SCAN_AND_WRITE_ALT_SAVE,
    CARDA_PROGRAM_WRITE_ALT_SAVE,
    CARDA_PROGRAM_READ_SELECTED_HEADER,
    CARDA_PROGRAM_LOAD_SELECTED_SAVE,
    CARDA_PROGRAM_CARD_CHECK,
    CARDA_PROGRAM_INITIAL_SCAN_CHECK_TYPE,
    CARDA_PROGRAM_READ_SAVE_PREFIX,
    CARDA_PROGRAM_OVERWRITE_ALT_SAVE,
    CARDA_PROGRAMS,
};
inline constexpr size_t kCardaProgramBytes[CARDA_PROGRAMS] = {8, 4, 8, 4, 1, 7, 1, 15, 4, 4, 4, 12, 5, 7};

// Entry states of this screen beyond the library's.
inline constexpr int32_t kCardaPetFlowStart = 241;   // modes 2 and 3 open here
inline constexpr int32_t kCardaNoPetRoom = 247;      // no room and no PocketStation file
inline constexpr int32_t kCardaPetCheckFailed = 246;
inline constexpr int32_t kCardaUnformatted = 249;
inline constexpr int32_t kCardaLastRowState = 17;    // up to here the state counts directory rows

// Selection status of the card-full row.
inline constexpr int32_t kCardaSelectionCardFull = 4;

struct CardaScreen {
    CardScreen list;
    uint8_t *programs[CARDA_PROGRAMS];
    int32_t format_declined;
    int32_t format_frames;
    bool format_failed;       // the last format's service never reported success
    FieldItemRecord *items;   // the saved game's item records
    uint8_t *save_blob;       // the work buffer: the file built for a save, the file read for a load
    CardaSaveWrite write;
    uint8_t *write_start;     // the create step of the write under way, where a failed step starts over
    bool pet_file_in_place;   // the pet transfer's write goes over the file already on the card
};

// The screen's state: its unit's object (the unit fills the list state's rows and the screen's own words
// from the image), reset when the screen opens.
extern CardaScreen g_carda_screen;
CardaScreen &carda();
// The block of the programs in the screen's image.
std::span<const uint8_t> carda_program_block();
// Points the card program at one of the screen's programs (null: none).
void carda_set_program(CardaProgram program);
void carda_clear_program();
// The result word the field reads: mode + 1 on entry, 3 when the player leaves.
void carda_set_result(int32_t value);
int32_t carda_result();
// The mode the screen was opened in.
int32_t carda_mode();
