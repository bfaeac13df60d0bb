// The save and load screen's step table and directory work.
#include "game/src/overlays/carda/carda_steps.h"

#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "src/card/card.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/field/field_run.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int32_t kAttempts = 20;
// One row below the table's size, so append_placeholder has a slot left to write into when the
// card's own files fill the rest.
constexpr int32_t kRowsWithPlaceholder = static_cast<int32_t>(kCardDirectoryRows) - 1;
constexpr int64_t kBlockBytes = 8192;
// Two card blocks: 2 × 8192.
constexpr int64_t kSaveBytes = 16384;
// Six card blocks: 6 × 8192. It is both the size of the pet placeholder row and the length of the
// pet write, so the work buffer must hold this many bytes.
constexpr int32_t kPetSaveBytes = 49152;
// Fewer used blocks than these leave room for this mode's file: two blocks for a save, six for a pet.
constexpr int64_t kRoomBelow = 14;
// A card has 15 blocks for files. With 9 used, six more make 15 and fit; with 10 used they do not.
// The save limit works alike: 13 + 2 = 15 fits, 14 + 2 does not.
constexpr int64_t kPetRoomBelow = 10;
constexpr int32_t kRankReset = 40;
// New saves look for a free number from 1 to this one; kLastNumber is the fallback when all of
// these are taken.
constexpr int32_t kHighestNewNumber = 8;
constexpr int32_t kLastNumber = 9;
constexpr int32_t kWriteFailed = 0, kReadFailed = 1, kPocketStationFailed = 3, kPresenceFailed = 5;
constexpr int32_t kPocketStationType = 1;
constexpr int32_t kPetPrefixBytes = 1024;
// The high half word carries the block count (6) and the low half word the create flag, as the
// card library's open mode expects.
constexpr int32_t kCardCreatePetFile = 0x60200;  // create, six blocks
constexpr int32_t kSectorsPerBlock = 64;

CardaScreen &c() { return carda(); }
CardScreen &list() { return carda().list; }
bool pet_mode() { return carda_mode() >= 2; }

// A program is a run of one-byte step codes, so moving on is one byte. A handler that returns
// without calling this is run again on the next call, which is how the polls wait.
void advance(CardStepRun &run) { ++*run.step; }

// Retries back to back, without giving up a frame, and stops at the first success. The call may
// run up to 20 times, so it must be repeatable after a failure.
template <typename Call>
bool attempted(Call call) {
    for (int32_t i = 0; i < kAttempts; ++i) {
        if (call()) {
            return true;
        }
    }
    return false;
}

// entry_state has two uses: from 0 to kCardDirectoryRows it is the number of rows listed, beyond
// that it is a screen state such as kCardaNoPetRoom (247). Every loop over the directory goes
// through here so that a state code is never taken for a row count.
int32_t rows() {
    const int32_t state = list().entry_state;
    return state >= 0 && state <= static_cast<int32_t>(kCardDirectoryRows) ? state : 0;
}

// Adds whole blocks per row: a 16384-byte file counts 2 and a 49152-byte one 6. Placeholder rows
// count with the size they were given, so scan has to measure the card before it appends one.
int64_t used_blocks(int32_t slot) {
    int64_t blocks = 0;
    for (int32_t i = 0; i < rows(); ++i) {
        blocks += list().entries[slot][i].size / kBlockBytes;
    }
    return blocks;
}

bool is_game_row(const DIRENTRY &row) { return card_entry_is_save(row) || card_entry_is_pocketstation(row); }

// Writes the row just past the last and then raises entry_state, which is the row count. The
// caller must have left a row free. The row is cleared first, so a name shorter than the field is
// followed by zeros.
void append_placeholder(int32_t slot, std::string_view name, int64_t size) {
    DIRENTRY &row = list().entries[slot][rows()];
    row = DIRENTRY{};
    std::memcpy(row.name, name.data(), std::min(name.size(), sizeof row.name));
    row.size = size;
    ++list().entry_state;
}

// Takes the answer to the card info request. A good card moves the program on, a new card sends it
// back to the initial scan, and no event leaves the step in place to be polled again.
int32_t poll_card_info(CardStepRun &run) {
    switch (poll_software_card_events()) {
    case CARD_EVENT_COMPLETE:
        advance(run);
        break;
    case CARD_EVENT_ERROR:
    case CARD_EVENT_TIMEOUT:
        list().selection_status = kCardSelectionNone;
        list().entry_state = CARD_ENTRIES_NO_CARD;
        advance(run);
        card_menu_deactivate_primary_element();
        return CARD_MENU_SEQUENCE_NO_CARD;
    case CARD_EVENT_NEW_CARD:
        // A different card makes the old ranks meaningless. The program is pointed at the initial
        // scan instead of being advanced, so the rest of the current program is dropped.
        carda_reset_entry_ranks();
        list().entry_state = CARD_ENTRIES_SCAN;
        carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
        break;
    default:
        break;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

// The directory of the slot, ranked, with this mode's placeholder row and the newest save selected.
int32_t scan(CardStepRun &run) {
    CardScreen &s = list();
    const int32_t mode = carda_mode();
    int32_t *scanning = card_library().entry_scan_active;
    carda_erase_placeholder_files();
    *scanning = 1;
    const bool first = attempted([&] { return card_menu_begin_entry_scan(run.slot) != 0; });
    // Modes 1 and 3 need an existing file, so a directory without a first row ends the sequence
    // here. Modes 0 and 2 go on, since an empty card is a valid place for a new file.
    if (!first && (mode == 1 || mode == 3)) {
        s.entry_state = CARD_ENTRIES_NONE;
        carda_clear_program();
        *scanning = 0;
        return CARD_MENU_SEQUENCE_FINISHED;
    }
    // The step moves on before the rest of the work because carda_commit_selected_entry may
    // repoint the program below; advancing after that would skip the new program's first code.
    advance(run);
    // The table holds 20 rows; a mode that appends a placeholder row keeps one free for it.
    const int32_t limit = mode == 1 ? static_cast<int32_t>(kCardDirectoryRows) : kRowsWithPlaceholder;
    while (first && card_append_next_row(run.slot, limit) != 0) {
    }
    field_reset_input_repeat();
    DIRENTRY *entries = s.entries[run.slot];
    const bool any_game_row = std::any_of(entries, entries + rows(), is_game_row);
    // Files of other games alone give mode 1 nothing to show, so the row count is replaced by the
    // no-entries state.
    if (mode == 1 && !any_game_row) {
        s.entry_state = CARD_ENTRIES_NONE;
        *scanning = 0;
        return CARD_MENU_SEQUENCE_WAIT;
    }
    // Measured before any placeholder is appended, as the placeholder's own size would be counted
    // too. In mode 0, 13 used blocks still leave room and 14 do not.
    const bool room = used_blocks(run.slot) < (mode == 2 ? kPetRoomBelow : kRoomBelow);
    s.has_free_space = room ? 1 : 0;
    if (room && mode == 0) {
        append_placeholder(run.slot, new_save_entry_prefix(), kSaveBytes);
    } else if (room && mode >= 2) {
        append_placeholder(run.slot, new_save_entry_prefix(), kPetSaveBytes);
    } else if (!room && (mode == 0 || mode == 2)) {
        append_placeholder(run.slot, card_full_entry_name(), 0);
    }
    // Ranking comes after the placeholder is in the table, so that the new-save row is sorted into
    // its place and given its free number.
    const int32_t newest = carda_rank_entries();
    // In mode 2 ordinary saves do not count as something to select; only PocketStation files do.
    const auto wanted = [&](const DIRENTRY &row) {
        return (mode != 2 && card_entry_is_save(row)) || card_entry_is_pocketstation(row);
    };
    if (std::any_of(entries, entries + rows(), wanted)) {
        s.selected_row = newest;
        card_menu_scroll_to_selection();
    } else if (room) {
        // In mode 0 no save or PocketStation file is listed here, and the sort puts placeholders
        // ahead of foreign files, so row 0 is the new-save row. The zero value_limit below is what
        // chosen_write then hands to the write.
        s.selected_row = 0;
        card_menu_scroll_to_selection();
        s.value_limit = 0;
    } else {
        // From here entry_state is a state code and no longer the row count, which is why the
        // commit below is skipped for it.
        s.entry_state = mode <= 1 ? CARD_ENTRIES_FULL : kCardaNoPetRoom;
        s.value_limit = 0;
    }
    *scanning = 0;
    // Only a state that still counts rows has a row to commit. The commit may start the header
    // read of the selected file.
    if (s.entry_state != kCardaNoPetRoom && s.entry_state != CARD_ENTRIES_NONE && s.entry_state != CARD_ENTRIES_FULL) {
        carda_commit_selected_entry();
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t skip(CardStepRun &run) {
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// What the write takes from the selected row: a new save's number, or the replaced save's number and name.
CardaSaveWrite chosen_write(int32_t slot) {
    const CardScreen &s = list();
    // With no rows listed the index falls to 0, the row that carda_format_card fills with the
    // new-save name, so the write after a format still finds it.
    const int32_t row = std::clamp(s.selected_row, 0, std::max(rows() - 1, 0));
    const DIRENTRY &entry = s.entries[slot][row];
    // The old file's name is passed on only when the row is a save; for a new-save row the null
    // says there is nothing to replace.
    const bool replaces = card_entry_is_save(entry);
    char name[kCardNameChars + 1];
    // After a format the card is empty and the new-save row stands for a file that fits.
    const bool room = s.has_free_space != 0 || card_entry_is_new_save(entry);
    return carda_save_write_start(s.suffix_values[row], static_cast<uint32_t>(std::max(s.value_limit, 0)), room,
                                  replaces ? card_entry_name(entry, name) : nullptr);
}

// A failed create, write or finish: once the shared counter is spent the write-failed dialog opens, else the
// write starts over from its create step.
int32_t write_failed(CardStepRun &run) {
    // The counter drops before the test, so a count of 3 gives three tries in all: the first two
    // failures leave 2 and 1 and start over, the third leaves 0 and opens the dialog.
    if (--list().retry_count <= 0) {
        *card_library().progress_bar_active = 0;
        carda_open_status_dialog(kWriteFailed);
    } else {
        *run.step = c().write_start;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t create_temp_save(CardStepRun &run) {
    // Recorded before anything can fail, since write_failed sends the program back to this
    // address.
    c().write_start = *run.step;
    // The write is built afresh on each pass, so a retry carries nothing over from the attempt
    // that failed.
    c().write = chosen_write(run.slot);
    if (carda_save_create(c().write) != CARDA_WRITE_DONE) {
        return write_failed(run);
    }
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t write_temp_save(CardStepRun &run) {
    *card_library().progress_bar_active = 1;
    list().progress_start_tick = kesh_time_frames();
    // The work buffer is read as a complete SaveFile, so it must have been built before this step
    // runs.
    if (carda_save_write(c().write, *reinterpret_cast<const SaveFile *>(c().save_blob)) != CARDA_WRITE_DONE) {
        return write_failed(run);
    }
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Polls the save write until it settles. A failure goes back to the create step, not just to this
// one, because the whole file has to be made again.
int32_t poll_temp_save_write(CardStepRun &run) {
    switch (carda_save_finish(c().write)) {
    case CARDA_WRITE_PENDING:
        return CARD_MENU_SEQUENCE_WAIT;
    case CARDA_WRITE_FAILED:
        return write_failed(run);
    default:
        list().write_in_progress = 0;
        // The directory has changed, so the program jumps to the initial scan to list the card
        // anew instead of advancing.
        list().entry_state = CARD_ENTRIES_SCAN;
        carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
        return CARD_MENU_SEQUENCE_WAIT;
    }
}

int32_t wait_card_and_advance(CardStepRun &run) {
    kesh_native_card_wait(run.slot);
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Setting the handle to -1 makes a second call harmless, so each failure path can call this
// whether or not the open succeeded.
void close_file() {
    if (list().file_handle > 0) {
        kesh_native_card_close_libapi(list().file_handle);
    }
    list().file_handle = -1;
}

// Opens the selected file and reads its first `bytes` into the work buffer.
int32_t read_selected(CardStepRun &run, int32_t bytes) {
    CardScreen &s = list();
    s.progress_active = 1;
    s.progress_start_tick = kesh_time_frames();
    *card_library().progress_bar_active = 1;
    s.file_handle = kesh_native_card_open_libapi(s.selected_save_path, kCardOpenRead);
    // Events left from before the read are dropped, so that poll_save_read sees only the answer to
    // this request.
    clear_software_card_events();
    // The read is merely started here; its end arrives as an event. The file stays open until
    // poll_save_read closes it, while a refused open or read closes it at once and opens the
    // dialog without advancing.
    if (s.file_handle > 0 && kesh_native_card_read_libapi(s.file_handle, c().save_blob, bytes) != -1) {
        advance(run);
    } else {
        close_file();
        carda_open_status_dialog(kReadFailed);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t read_save(CardStepRun &run) { return read_selected(run, static_cast<int32_t>(kCardSaveBytes)); }

// Only the PocketStation file's head is read: the transfer record lies in its first kilobyte.
int32_t read_save_prefix(CardStepRun &run) { return read_selected(run, kPetPrefixBytes); }

// Serves both the whole read and the prefix read, since they leave the same handle and wait for
// the same events. Anything but completion, a changed card included, ends in the read-failed
// dialog with no retry.
int32_t poll_save_read(CardStepRun &run) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_COMPLETE) {
        advance(run);
        list().progress_active = 0;
        close_file();
    } else if (event != CARD_EVENT_NONE) {
        close_file();
        list().progress_start_tick = kesh_time_frames();
        *card_library().progress_bar_active = 0;
        carda_open_status_dialog(kReadFailed);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

// Asks the slot's card for a PocketStation, a frame between tries, and syncs with one that answers. No slot
// folder is one (the host answers type 0), so on the host the check ends in its failed state; were one
// there, the host's sync service would stop the field.
int32_t check_pocketstation(CardStepRun &run) {
    for (int32_t i = 0; i < kAttempts; ++i) {
        if (i > 0) {
            kesh_time_wait(0);
        }
        if (kesh_native_niki_card_type(card_channel(run.slot)) == kPocketStationType) {
            long command = 0;
            long status = 0;
            // A PocketStation that answers but reports a nonzero status is treated as no card, and
            // the program stops.
            kesh_native_card_mcx_sync(0, &command, &status);
            if (status == 0) {
                advance(run);
            } else {
                list().entry_state = CARD_ENTRIES_NO_CARD;
                carda_clear_program();
            }
            return CARD_MENU_SEQUENCE_WAIT;
        }
    }
    list().entry_state = kCardaPetCheckFailed;
    carda_clear_program();
    return CARD_MENU_SEQUENCE_WAIT;
}

// Tests for a file by reading its first byte, so a file that cannot be read counts as absent.
bool card_file_exists(const char *path) {
    uint8_t first = 0;
    return kesh_native_card_peek(path, &first, 1) == 1;
}

// Creates the six-block file and closes it again: true when the card took it.
bool create_pet_file(const char *path) {
    // This open only reserves the six blocks. The handle is closed again because write_pet_file
    // opens the path itself for writing.
    const int handle = kesh_native_card_open_libapi(path, kCardCreatePetFile);
    if (handle <= 0) {
        return false;
    }
    kesh_native_card_close_libapi(handle);
    return true;
}

// Writes the work buffer's whole file through the temporary path: false when it could not be opened or
// written.
bool write_pet_file() {
    CardScreen &s = list();
    s.file_handle = kesh_native_card_open_libapi(s.temp_save_path, kCardOpenWrite);
    // Cleared between the open and the write, so the next poll cannot take an older event for this
    // write's completion.
    clear_software_card_events();
    *card_library().progress_bar_active = 1;
    s.progress_start_tick = kesh_time_frames();
    // On success the handle stays open for the polling step to close; on failure pet_write_failed
    // closes it.
    return s.file_handle > 0 && kesh_native_card_write_libapi(static_cast<int>(s.file_handle), c().save_blob,
                                                              kPetSaveBytes) != -1;
}

// A PocketStation file already on the card is written over in place (the card host replaces a whole-file
// write at once), so the pet it holds is never erased before its successor is on the card. Only a new file
// goes through a file of its own.
bool writes_in_place() { return c().pet_file_in_place; }

// The path the write goes to: the selected file itself when it may be written over and is there, else a new
// file under `name`, created: false when the card refused it.
bool choose_pet_target(int32_t slot, bool may_write_over, std::string_view name) {
    CardScreen &s = list();
    // Decides the flag that writes_in_place reports, so this must run before any write, failure or
    // rename step that asks. A selected path whose file has gone falls through to a new file.
    c().pet_file_in_place = may_write_over && card_file_exists(s.selected_save_path);
    if (c().pet_file_in_place) {
        // The whole array is copied, so selected_save_path must be at least as large as
        // temp_save_path. From here the write code needs only the temporary path in both cases.
        std::memcpy(s.temp_save_path, s.selected_save_path, sizeof s.temp_save_path);
        return true;
    }
    card_path(s.temp_save_path, slot, name);
    return create_pet_file(s.temp_save_path);
}

int32_t create_pocketstation_save(CardStepRun &run) {
    CardScreen &s = list();
    *card_library().progress_bar_active = 1;
    c().write_start = *run.step;
    const int32_t row = std::clamp(s.selected_row, 0, std::max(rows() - 1, 0));
    // An empty list or the new-save row has no file to write over, so either one leads to a new
    // file.
    const bool over = rows() > 0 && !card_entry_is_new_save(s.entries[run.slot][row]);
    if (!choose_pet_target(run.slot, over, pocketstation_filename_prefix())) {
        // Nothing was opened or created, so there is nothing to close or erase and the plain retry
        // is enough.
        return write_failed(run);
    }
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// A failed write of a file made for it: the file goes; one written over in place stays as it was.
int32_t pet_write_failed(CardStepRun &run) {
    // The handle is closed before the file under it is erased.
    close_file();
    if (!writes_in_place()) {
        kesh_native_card_erase_libapi(list().temp_save_path);
    }
    return write_failed(run);
}

int32_t write_pocketstation_save(CardStepRun &run) {
    if (!write_pet_file()) {
        kesh_native_card_mcx_hide_trans(card_channel(run.slot));
        return pet_write_failed(run);
    }
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Finishes the pet write that create_pocketstation_save and write_pocketstation_save began. A
// failure returns to the create step, which chooses the target again.
int32_t poll_pocketstation_save_write(CardStepRun &run) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_NONE) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    if (event != CARD_EVENT_COMPLETE) {
        return pet_write_failed(run);
    }
    advance(run);
    list().write_in_progress = 0;
    close_file();
    carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
    KeshNativeCardEntry row{};
    // The directory entry is looked up again because the start of the file on the card is needed
    // below.
    if (!attempted([&] { return kesh_native_card_first(list().temp_save_path, &row) != nullptr; })) {
        kesh_native_card_erase_libapi(list().temp_save_path);
        clear_software_card_events();
        carda_open_status_dialog(kWriteFailed);
        return CARD_MENU_SEQUENCE_WAIT;
    }
    // head counts 128-byte sectors and the call takes a block: a file that begins at sector 192
    // lies in block 192 / 64 = 3.
    kesh_native_card_mcx_exec_flag(card_channel(run.slot), row.head / kSectorsPerBlock, 1);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Chooses the target and writes in a single step, so a retry comes back to this same step. A file
// already at the selected path is written over; otherwise the data goes under the dummy name and
// the poll step renames it.
int32_t write_temp_pocketstation_save(CardStepRun &run) {
    c().write_start = *run.step;
    if (!choose_pet_target(run.slot, true, pocketstation_dummy_filename())) {
        return write_failed(run);
    }
    if (!write_pet_file()) {
        return pet_write_failed(run);
    }
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t poll_temp_pocketstation_save_write(CardStepRun &run) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_NONE) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    CardScreen &s = list();
    // Closed before the outcome is looked at, so the rename below works on a closed file.
    close_file();
    // A file left under the temporary name would be erased by the next scan: a rename that never takes is a
    // failed write, not a sent pet.
    if (event != CARD_EVENT_COMPLETE ||
        (!writes_in_place() &&
         !attempted([&] { return kesh_native_card_rename_libapi(s.temp_save_path, s.selected_save_path) != 0; }))) {
        // Reached by a failed write, or by a rename refused 20 times. An in-place write needs no
        // rename, as it already lies under its final name. The failure path removes the temporary
        // file and spends one retry.
        return pet_write_failed(run);
    }
    advance(run);
    s.write_in_progress = 0;
    carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Waits for the card to answer. There is no retry: any event but completion opens the presence
// dialog.
int32_t poll_card_present(CardStepRun &run) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_COMPLETE) {
        advance(run);
    } else if (event != CARD_EVENT_NONE) {
        carda_open_status_dialog(kPresenceFailed);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

// One more than the highest code, 30. The table is filled at compile time, so an entry at or
// beyond this size would not compile.
constexpr size_t kStepCodes = 31;

// Codes 7 and 14 and codes above 30 have no handler: the pointer stays and the machine idles.
constexpr std::array<CardStepHandler, kStepCodes> kSteps = [] {
    // Value-initialised, so each code not assigned below keeps a null handler.
    std::array<CardStepHandler, kStepCodes> table{};
    table[CARD_MENU_STEP_DONE] = card_step_done;
    table[CARD_MENU_STEP_CARD_INFO] = card_step_card_info;
    table[CARD_MENU_STEP_POLL_CARD_INFO] = poll_card_info;
    table[CARD_MENU_STEP_CLEAR_SOFTWARE_EVENTS] = card_step_clear_software;
    table[CARD_MENU_STEP_POLL_HARDWARE_EVENTS] = card_step_poll_hardware;
    table[CARD_MENU_STEP_CLEAR_HARDWARE_EVENTS] = card_step_clear_hardware;
    table[CARD_MENU_STEP_SCAN_ENTRIES] = scan;
    table[CARD_MENU_STEP_CLEAR_CARD] = card_step_clear_card;
    table[CARD_MENU_STEP_LOAD_CARD] = card_step_load_card;
    table[CARDA_STEP_SKIP] = skip;
    table[CARDA_STEP_CREATE_TEMP_SAVE] = create_temp_save;
    table[CARDA_STEP_WRITE_TEMP_SAVE] = write_temp_save;
    table[CARDA_STEP_POLL_TEMP_SAVE_WRITE] = poll_temp_save_write;
    table[CARD_MENU_STEP_POLL_CARD_LOAD] = card_step_poll_card_load;
    table[CARD_MENU_STEP_WAIT_HARDWARE_EVENTS] = wait_card_and_advance;
    table[CARD_MENU_STEP_READ_ENTRY] = card_step_read_entry;
    table[CARD_MENU_STEP_POLL_ENTRY_READ] = card_step_poll_entry_read;
    table[CARD_MENU_STEP_READ_SAVE] = read_save;
    table[CARD_MENU_STEP_POLL_SAVE_READ] = poll_save_read;
    table[CARD_MENU_STEP_CHECK_POCKETSTATION] = check_pocketstation;
    table[CARDA_STEP_POLL_CARD_PRESENT] = poll_card_present;
    table[CARDA_STEP_CREATE_POCKETSTATION_SAVE] = create_pocketstation_save;
    table[CARDA_STEP_WRITE_POCKETSTATION_SAVE] = write_pocketstation_save;
    table[CARDA_STEP_POLL_POCKETSTATION_SAVE_WRITE] = poll_pocketstation_save_write;
    table[CARDA_STEP_WRITE_TEMP_POCKETSTATION_SAVE] = write_temp_pocketstation_save;
    table[CARDA_STEP_POLL_TEMP_POCKETSTATION_SAVE_WRITE] = poll_temp_pocketstation_save_write;
    table[CARDA_STEP_READ_SAVE_PREFIX] = read_save_prefix;
    table[CARDA_STEP_POLL_SAVE_PREFIX_READ] = poll_save_read;
    table[CARD_MENU_STEP_INIT_RETRIES] = card_step_init_retries;
    return table;
}();

// Saves by number, then PocketStation files, then the placeholder rows, then every other file; each group
// in directory order.
int32_t row_group(const DIRENTRY &row) {
    if (card_entry_is_save(row)) {
        return 0;
    }
    if (card_entry_is_pocketstation(row)) {
        return 1;
    }
    return card_entry_is_new_save(row) || card_entry_is_card_full(row) ? 2 : 3;
}

// Sorts row indexes instead of the rows, because the comparison needs suffix_values, which is kept
// by row. A table of PocketStation file, save 3, save 1 and foreign file gets the order 2, 1, 0,
// 3. suffix_values itself is not moved, so the caller has to parse the names again.
void reorder_rows(int32_t slot) {
    CardScreen &s = list();
    const int32_t count = rows();
    std::array<int32_t, kCardDirectoryRows> order{};
    for (int32_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.begin() + count, [&](int32_t a, int32_t b) {
        const int32_t ga = row_group(s.entries[slot][a]), gb = row_group(s.entries[slot][b]);
        if (ga != gb) {
            return ga < gb;
        }
        // Only saves are compared by number. In the other groups all rows are equal, and the
        // stable sort keeps their directory order.
        return ga == 0 && s.suffix_values[a] < s.suffix_values[b];
    });
    // The rows are gathered in a second table first, since moving them in place would overwrite
    // rows still to be copied.
    std::array<DIRENTRY, kCardDirectoryRows> sorted{};
    for (int32_t i = 0; i < count; ++i) {
        sorted[i] = s.entries[slot][order[i]];
    }
    std::copy(sorted.begin(), sorted.begin() + count, s.entries[slot]);
}

}  // namespace

// Runs one step of the current program. A handler moves the pointer on, leaves it to be called
// again, points it at another program or clears it, and most long operations are a starting step
// followed by a polling one. In modes 2 and 3 the initial scan is swapped for the variant that
// checks the card type; the test matches only the program's first byte, so a scan already under
// way is not restarted.
int32_t carda_advance_card_sequence() {
    uint8_t **step = card_library().step;
    if (pet_mode() && *step == c().programs[CARDA_PROGRAM_INITIAL_SCAN]) {
        carda_set_program(CARDA_PROGRAM_INITIAL_SCAN_CHECK_TYPE);
    }
    return card_run_step(kSteps, carda_program_block());
}

void carda_commit_selected_entry() {
    CardScreen &s = list();
    const int32_t slot = *card_library().slot != 0 ? 1 : 0;
    // Covers an empty list and states that are no row count, for which rows() is 0, as well as a
    // selection outside the list.
    if (rows() == 0 || s.selected_row < 0 || s.selected_row >= rows()) {
        s.selection_status = kCardSelectionNoEntries;
        return;
    }
    const DIRENTRY &row = s.entries[slot][s.selected_row];
    if (card_entry_is_new_save(row)) {
        s.selection_status = kCardSelectionNewSave;
        return;
    }
    if (card_entry_is_card_full(row)) {
        s.selection_status = kCardaSelectionCardFull;
        return;
    }
    // Only rows that stand for a file reach this point. The placeholder rows above return early
    // and leave the previous path in selected_save_path.
    card_path(s.selected_save_path, slot, card_entry_text(row));
    s.selection_status = kCardSelectionNone;
    carda_set_program(CARDA_PROGRAM_READ_SELECTED_HEADER);
    s.io_busy = 1;
    s.selected_entry_extended = card_entry_is_save(row) ? 1 : 0;
}

// Sorts the listed rows, ranks them and gives the new-save row a number. The returned row index
// refers to the sorted table, so rows looked up before the call are no longer valid.
int32_t carda_rank_entries() {
    CardScreen &s = list();
    const int32_t slot = *card_library().slot != 0 ? 1 : 0;
    parse_entry_fields();
    reorder_rows(slot);
    // Parsed a second time because the first pass filled the fields for the old row order, and the
    // sort moved the rows without them.
    parse_entry_fields();
    carda_reset_entry_ranks();
    const int32_t newest = card_rank_serials();
    std::array<bool, kLastNumber + 1> in_use{};
    for (int32_t i = 0; i < rows(); ++i) {
        const int32_t number = s.suffix_values[i];
        // The range test keeps a number parsed from a file name from indexing outside the ten
        // flags. PocketStation files take up no number.
        if (card_entry_is_save(s.entries[slot][i]) && number >= 0 && number <= kLastNumber) {
            in_use[number] = true;
        }
    }
    // The lowest unused number wins: saves 1, 2 and 4 give 3. If 1 to 8 are all taken the result
    // is 9, whether or not a save already has it.
    int32_t free_number = kLastNumber;
    for (int32_t n = 1; n <= kHighestNewNumber; ++n) {
        if (!in_use[n]) {
            free_number = n;
            break;
        }
    }
    // Done after the last parse, which would overwrite it. chosen_write later reads the number of
    // a new save from here.
    for (int32_t i = 0; i < rows(); ++i) {
        if (card_entry_is_new_save(s.entries[slot][i])) {
            s.suffix_values[i] = free_number;
        }
    }
    return newest;
}

// Sets every rank to -1 and the count to its starting value; this must come before
// card_rank_serials, as the ranks of an earlier directory would otherwise remain.
void carda_reset_entry_ranks() {
    list().rank_count = kRankReset;
    std::fill(std::begin(list().ranks), std::end(list().ranks), -1);
}

void carda_erase_placeholder_files() {
    card_erase_placeholder_files();
    // Drops events the erasing may have raised, so the next poll does not take them for the answer
    // to its own request.
    clear_software_card_events();
    clear_hardware_card_events();
}

bool carda_format_card() {
    const int32_t slot = *card_library().slot != 0 ? 1 : 0;
    const bool formatted = attempted([&] { return kesh_native_card_format(card_channel(slot)) != 0; });
    CardScreen &s = list();
    // Cleared although the card is now empty. chosen_write makes up for it by also treating a
    // new-save row as having room.
    s.has_free_space = 0;
    s.selected_row = 0;
    DIRENTRY &row = s.entries[slot][0];
    // Only the name is replaced; the row's other fields keep their values, and entry_state is left
    // alone. The row is written even when the format failed, so the caller must check the result.
    std::memset(row.name, 0, sizeof row.name);
    const std::string_view name = new_save_entry_prefix();
    std::memcpy(row.name, name.data(), std::min(name.size(), sizeof row.name));
    return formatted;
}

// Moves the screen to the other slot with the selection and scroll back at the start. The program,
// the ranks and the pending events all belong to the old card and are dropped, so none of them can
// be applied to the new one.
void carda_switch_card() {
    CardScreen &s = list();
    c().format_declined = 0;
    carda_clear_program();
    s.entry_state = CARD_ENTRIES_SCAN;
    s.scroll_y = s.scroll_target_y = s.scroll_frames = 0;
    s.selected_row = 0;
    s.selection_status = kCardSelectionNone;
    int32_t &slot = *card_library().slot;
    slot = slot != 0 ? 0 : 1;
    carda_reset_entry_ranks();
    clear_software_card_events();
    clear_hardware_card_events();
}

void carda_init_card_events() {
    card_menu_init_card_events();
    list().progress_start_tick = kesh_time_frames();
}

int32_t carda_card_lacks_free_blocks() {
    const int32_t slot = *card_library().slot != 0 ? 1 : 0;
    // The exact opposite of the room test in scan: more than 13 used blocks is the same as not
    // fewer than 14. Mode 2 uses the pet limit, so 10 used blocks are already too many there.
    return used_blocks(slot) > (carda_mode() == 2 ? kPetRoomBelow - 1 : kRoomBelow - 1) ? 1 : 0;
}
