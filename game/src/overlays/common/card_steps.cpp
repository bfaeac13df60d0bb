// The card step interpreter: one handler a step code, over the screen's parameters.
//
// Two steps differ from the programs' first form on purpose. The hardware-event steps (4 and 16) test the
// events once a call and answer WAIT when none fired: the host fires an event only when a request is made,
// so a loop inside the call would never end. And a save is written back into its own file: the host replaces
// a whole-file write at once, so the card holds the old or the new save at every moment, with no temporary
// file, erase or rename that an interruption or a failed rename could leave the other player's save lost in.
#include "game/src/overlays/common/card_steps.h"

#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/save_names.h"
#include "src/card/card.h"
#include "src/core/game_loop.h"
#include "src/field/field_run.h"

#include <array>
#include <cstring>

namespace {

// Runs byte-coded card programs one step at a time: the position in the card library points at a
// code, a table maps the code to a handler, and the handler acts on the card, moves the position
// and answers with a sequence result. Most card work is split between a step that starts an
// operation and a later one that polls its event, so the wait is spread over frames.
// card_menu_update_card_sequence drives this each frame and turns the answer into the next program
// to run. The file handle, retry counts and entry state stay in the screen between calls.
constexpr int32_t kAttempts = 20;
constexpr int32_t kRetries = 5;
constexpr int32_t kLoadRetries = 16;
constexpr int32_t kScanNextCalls = 20;
constexpr int32_t kPocketStationTries = 20;
constexpr int32_t kStatusReadFailed = 1;
constexpr int32_t kStatusNoPocketStation = 3;
constexpr int32_t kWriteFailed = 0;
constexpr int32_t kReadFailed = 1;

using StepRun = CardStepRun;
using StepHandler = CardStepHandler;

// The position is reached through the library's own cell, so moving it here decides which code the
// next interpreter call reads.
void advance(StepRun &run) { ++*run.step; }
void back(StepRun &run) { --*run.step; }
void wait_card(const StepRun &run) { kesh_native_card_wait(run.slot); }
int32_t channel(const StepRun &run) { return card_channel(run.slot); }

void close_file(StepRun &run) { kesh_native_card_close_libapi(run.screen.file_handle); }

// Up to 20 calls, stopping at the first nonzero answer.
template <typename Call>
void attempt(Call call) {
    for (int32_t i = 0; i < kAttempts && call() == 0; ++i) {
    }
}

// Holds the program in place: the position does not move, so a program that reaches such a code
// stays there until other code sets the position.
int32_t no_action(StepRun &) { return CARD_MENU_SEQUENCE_WAIT; }

// Leaves the position on its own code; the FINISHED answer makes card_menu_update_card_sequence
// start the card_info program.
int32_t done(StepRun &run) {
    run.screen.write_in_progress = 0;
    return CARD_MENU_SEQUENCE_FINISHED;
}

// A presence request on the slot's channel, whose event a later step polls.
int32_t request(StepRun &run, long (*service)(long channel)) {
    wait_card(run);
    service(channel(run));
    advance(run);
    // RUN_AGAIN makes the update loop run the next step in the same frame. That loop ends at the
    // first step with another answer, so a program must have such a step after its requests.
    return CARD_MENU_SEQUENCE_RUN_AGAIN;
}

int32_t card_info(StepRun &run) { return request(run, kesh_native_card_info); }

// Does not set the position itself: on NO_CARD the update function starts the rescan program.
int32_t no_card(StepRun &run) {
    run.screen.selection_status = kCardSelectionNone;
    run.screen.entry_state = CARD_ENTRIES_NO_CARD;
    return CARD_MENU_SEQUENCE_NO_CARD;
}

// With no event the position stays, so the same poll runs again on the next call.
int32_t poll_card_info(StepRun &run) {
    switch (poll_software_card_events()) {
    case CARD_EVENT_COMPLETE:
        advance(run);
        break;
    case CARD_EVENT_ERROR:
    case CARD_EVENT_TIMEOUT:
        advance(run);
        return no_card(run);
    case CARD_EVENT_NEW_CARD:
        // Ranks from the earlier listing do not fit a new card, so they are reset before the scan
        // program is entered. The answer is WAIT, so that program's first step runs on the next
        // call.
        card_reset_entry_ranks();
        run.screen.entry_state = CARD_ENTRIES_SCAN;
        *run.step = run.screen.programs.initial_scan;
        break;
    default:
        break;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t clear_software(StepRun &run) {
    clear_software_card_events();
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t clear_hardware(StepRun &run) {
    clear_hardware_card_events();
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Tells a good end from a bad one: COMPLETE moves on, no event stays, and anything else reports a
// missing card without moving the position.
int32_t poll_hardware(StepRun &run) {
    const int32_t event = poll_hardware_card_events();
    if (event == CARD_EVENT_COMPLETE) {
        advance(run);
    } else if (event != CARD_EVENT_NONE) {
        return no_card(run);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

// Moves on after whichever event fires, failures included, where poll_hardware would report a
// missing card.
int32_t wait_hardware(StepRun &run) {
    if (poll_hardware_card_events() != CARD_EVENT_NONE) {
        advance(run);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t scan_entries(StepRun &run) {
    CardScreen &screen = run.screen;
    int32_t *scan_active = card_library().entry_scan_active;
    card_erase_placeholder_files();
    *scan_active = 1;
    // On a zero answer the scan ends here. The null position means that no program runs, but under
    // card_menu_update_card_sequence the FINISHED answer replaces it at once with the card_info
    // program.
    if (card_menu_begin_entry_scan(run.slot) == 0) {
        *run.step = nullptr;
        screen.entry_state = CARD_ENTRIES_NONE;
        *scan_active = 0;
        return CARD_MENU_SEQUENCE_FINISHED;
    }
    // The position moves before the calls, so this step is not entered again for the same scan. A
    // zero from scan_next ends the scan; if all 20 calls answer nonzero, entry_scan_active stays 1
    // and the closing work below is not done here.
    advance(run);
    for (int32_t i = 0; i < kScanNextCalls; ++i) {
        if (run.parameters.scan_next(run.slot) != 0) {
            continue;
        }
        if (screen.mode != 0) {
            screen.selected_row = 0;
        }
        *scan_active = 0;
        if (screen.entry_state != CARD_ENTRIES_NONE && screen.entry_state != CARD_ENTRIES_FULL) {
            card_menu_commit_selected_entry();
        }
        break;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t clear_card(StepRun &run) { return request(run, kesh_native_card_clear); }

int32_t load_card(StepRun &run) {
    // The counts are filled once for a load, and reissue_load does not refill them. Each is
    // lowered before it is tested, so 16 allows 15 new loads and the 16th failure gives up. Errors
    // and new-card events are counted apart.
    run.screen.new_card_retries = kLoadRetries;
    run.screen.load_error_retries = kLoadRetries;
    return request(run, kesh_native_card_load);
}

// Tries the erase up to 20 times within this one call, then moves on whatever the last answer was.
int32_t erase_entry(StepRun &run) {
    wait_card(run);
    const char *path = run.screen.selected_save_path;
    attempt([&] { return kesh_native_card_erase_libapi(path); });
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// Does the work of the clear and load steps without moving the position, which stays on the poll
// step to receive the new load's event. The second wait keeps the load from starting before the
// clear has ended.
void reissue_load(const StepRun &run) {
    wait_card(run);
    kesh_native_card_clear(channel(run));
    wait_card(run);
    kesh_native_card_load(channel(run));
}

int32_t poll_card_load(StepRun &run) {
    switch (poll_software_card_events()) {
    case CARD_EVENT_COMPLETE:
        advance(run);
        break;
    case CARD_EVENT_ERROR:
    case CARD_EVENT_TIMEOUT:
        if (--run.screen.load_error_retries == 0) {
            return no_card(run);
        }
        reissue_load(run);
        break;
    case CARD_EVENT_NEW_CARD:
        // A card that still reports itself as new at the 16th such event is taken as unformatted.
        // The entry state set here lasts until the update function handles the answer and puts the
        // screen's unformatted_list_state in its place.
        if (--run.screen.new_card_retries == 0) {
            run.screen.entry_state = CARD_ENTRIES_UNFORMATTED;
            *run.step = run.screen.programs.idle;
            return CARD_MENU_SEQUENCE_UNFORMATTED;
        }
        reissue_load(run);
        break;
    default:
        break;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t read_entry(StepRun &run) {
    CardScreen &screen = run.screen;
    screen.io_busy = 1;
    screen.selection_status = kCardSelectionNone;
    wait_card(run);
    screen.file_handle = kesh_native_card_open_libapi(screen.selected_save_path, kCardOpenRead);
    // A failed open leaves the position and io_busy as they are, so the next call tries again;
    // this step counts no retries.
    if (screen.file_handle == -1) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    // Events left from earlier work are dropped before the read starts, or poll_entry_read could
    // take an old completion for the end of this read.
    clear_software_card_events();
    wait_card(run);
    const int32_t bytes = screen.selected_entry_extended != 0 ? static_cast<int32_t>(kCardEntryHeaderBytes) : 128;
    if (kesh_native_card_read_libapi(screen.file_handle, run.parameters.entry_file, bytes) != -1) {
        advance(run);
    } else {
        close_file(run);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t poll_entry_read(StepRun &run) {
    CardScreen &screen = run.screen;
    // With this flag the end takes two calls: the one that sees COMPLETE clears io_busy and stays,
    // and the next finds io_busy at 0 and advances. read_entry sets io_busy to 1, so this test
    // cannot pass before the read has ended.
    if (run.parameters.header_read_settles_next_call && screen.io_busy == 0) {
        advance(run);
        return CARD_MENU_SEQUENCE_WAIT;
    }
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_COMPLETE) {
        screen.io_busy = 0;
        if (!run.parameters.header_read_settles_next_call) {
            advance(run);
        }
        screen.selection_status = kCardSelectionHeaderRead;
        close_file(run);
    } else if (event != CARD_EVENT_NONE) {
        // A failed header read is not repeated on its own; the program goes back to the initial
        // scan and lists the card anew.
        screen.io_busy = 0;
        close_file(run);
        screen.entry_state = CARD_ENTRIES_SCAN;
        *run.step = screen.programs.initial_scan;
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

// A whole-save read into the screen's save buffer, as the save read and the read before a write start it.
bool start_save_read(StepRun &run) {
    CardScreen &screen = run.screen;
    screen.progress_active = 1;
    *card_library().progress_bar_active = 1;
    screen.progress_start_tick = kesh_time_frames();
    wait_card(run);
    screen.file_handle = kesh_native_card_open_libapi(screen.selected_save_path, kCardOpenRead);
    clear_software_card_events();
    wait_card(run);
    // True means that the read was started, not that the buffer is filled: its end arrives as a
    // software event, which poll_transfer looks for.
    return kesh_native_card_read_libapi(screen.file_handle, run.parameters.save_file,
                                        static_cast<int32_t>(kCardSaveBytes)) != -1;
}

// One failure counted down; true when the retries are spent.
bool spend_retry(StepRun &run) { return --run.screen.retry_count == 0; }

using Failed = void (*)(StepRun &run);

void open_status(const StepRun &run, int32_t dialog) {
    if (run.parameters.open_status_dialog != nullptr) {
        run.parameters.open_status_dialog(dialog);
    } else {
        card_menu_open_status_dialog(dialog);
    }
}

void read_failed_status(StepRun &run) { open_status(run, kStatusReadFailed); }
// The read before a write reports through the write-failure dialog, with message 1, while a plain
// save read uses the status dialog.
void read_failed_dialog(StepRun &run) { run.parameters.open_write_failure_dialog(kReadFailed); }
void write_failed_dialog(StepRun &run) { run.parameters.open_write_failure_dialog(kWriteFailed); }

// A whole-save read; `failed` once the retries are spent.
int32_t read_whole_save(StepRun &run, Failed failed) {
    if (start_save_read(run)) {
        advance(run);
    } else {
        // Closed before another try, since each try opens the file anew. The position stays here,
        // so the next call repeats the whole start.
        close_file(run);
        if (spend_retry(run)) {
            failed(run);
        }
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t read_save(StepRun &run) { return read_whole_save(run, read_failed_status); }

// The poll after a whole-file transfer: on its end the transfer's flag is cleared; on failure, `failed` once
// the retries are spent, else the transfer again.
int32_t poll_transfer(StepRun &run, int32_t CardScreen::*under_way, Failed failed) {
    const int32_t event = poll_software_card_events();
    if (event == CARD_EVENT_COMPLETE) {
        advance(run);
        // under_way names the flag to clear: progress_active for the two reads, write_in_progress
        // for the write.
        run.screen.*under_way = 0;
        close_file(run);
    } else if (event != CARD_EVENT_NONE) {
        close_file(run);
        if (spend_retry(run)) {
            *card_library().progress_bar_active = 0;
            failed(run);
        } else {
            // Goes back by exactly one byte, so a program must place the starting step directly
            // before its poll. In the codes 19, 20 a failed read polled at 20 returns to 19, which
            // opens the file and reads again.
            back(run);
        }
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t poll_save_read(StepRun &run) { return poll_transfer(run, &CardScreen::progress_active, read_failed_status); }

int32_t check_pocketstation(StepRun &run) {
    // The host's card type is always 0: no PocketStation is ever found on a slot folder.
    for (int32_t i = 0; i < kPocketStationTries; ++i) {
        run.parameters.wait_frame(0);
    }
    // The position is not moved, so the program stays on this step once the dialog is open.
    open_status(run, kStatusNoPocketStation);
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t write_save(StepRun &run) {
    CardScreen &screen = run.screen;
    wait_card(run);
    screen.file_handle = kesh_native_card_open_libapi(screen.selected_save_path, kCardOpenWrite);
    if (screen.file_handle != -1) {
        clear_software_card_events();
        *card_library().progress_bar_active = 1;
        screen.progress_start_tick = kesh_time_frames();
        wait_card(run);
        if (kesh_native_card_write_libapi(screen.file_handle, run.parameters.save_file,
                                          static_cast<int32_t>(kCardSaveBytes)) != -1) {
            advance(run);
            return CARD_MENU_SEQUENCE_WAIT;
        }
        close_file(run);
    }
    // Reached by a failed open as well as by a refused write. While retries remain, the next call
    // starts again from the open.
    if (spend_retry(run)) {
        write_failed_dialog(run);
    }
    return CARD_MENU_SEQUENCE_WAIT;
}

int32_t poll_save_write(StepRun &run) {
    return poll_transfer(run, &CardScreen::write_in_progress, write_failed_dialog);
}

int32_t read_before_write(StepRun &run) { return read_whole_save(run, read_failed_dialog); }

int32_t poll_prewrite_read(StepRun &run) {
    return poll_transfer(run, &CardScreen::progress_active, read_failed_dialog);
}

// Must run before a program's first save transfer: spend_retry reports the end when the count
// reaches exactly 0, so it has to start above 0.
int32_t init_retries(StepRun &run) {
    run.screen.retry_count = kRetries;
    advance(run);
    return CARD_MENU_SEQUENCE_WAIT;
}

// One past the highest code, 30; card_advance_load_sequence answers WAIT for larger codes without
// reading the table.
constexpr size_t kStepCodes = 31;

constexpr std::array<StepHandler, kStepCodes> kHandlers = [] {
    std::array<StepHandler, kStepCodes> table{};
    // Filled first so that codes given no handler below, such as 7 and 14, wait in place instead
    // of calling a null pointer.
    table.fill(no_action);
    table[CARD_MENU_STEP_DONE] = done;
    table[CARD_MENU_STEP_CARD_INFO] = card_info;
    table[CARD_MENU_STEP_POLL_CARD_INFO] = poll_card_info;
    table[CARD_MENU_STEP_CLEAR_SOFTWARE_EVENTS] = clear_software;
    table[CARD_MENU_STEP_POLL_HARDWARE_EVENTS] = poll_hardware;
    table[CARD_MENU_STEP_CLEAR_HARDWARE_EVENTS] = clear_hardware;
    table[CARD_MENU_STEP_SCAN_ENTRIES] = scan_entries;
    table[CARD_MENU_STEP_CLEAR_CARD] = clear_card;
    table[CARD_MENU_STEP_LOAD_CARD] = load_card;
    table[CARD_MENU_EXCHANGE_STEP_ERASE_ENTRY] = erase_entry;
    table[CARD_MENU_STEP_POLL_CARD_LOAD] = poll_card_load;
    table[CARD_MENU_STEP_WAIT_HARDWARE_EVENTS] = wait_hardware;
    table[CARD_MENU_STEP_READ_ENTRY] = read_entry;
    table[CARD_MENU_STEP_POLL_ENTRY_READ] = poll_entry_read;
    table[CARD_MENU_STEP_READ_SAVE] = read_save;
    table[CARD_MENU_STEP_POLL_SAVE_READ] = poll_save_read;
    table[CARD_MENU_STEP_CHECK_POCKETSTATION] = check_pocketstation;
    table[CARD_MENU_EXCHANGE_STEP_WRITE_SAVE] = write_save;
    table[CARD_MENU_EXCHANGE_STEP_POLL_SAVE_WRITE] = poll_save_write;
    table[CARD_MENU_EXCHANGE_STEP_READ_BEFORE_WRITE] = read_before_write;
    table[CARD_MENU_EXCHANGE_STEP_POLL_PREWRITE_READ] = poll_prewrite_read;
    table[CARD_MENU_STEP_INIT_RETRIES] = init_retries;
    return table;
}();

}  // namespace

const CardScreenParameters &card_screen_parameters() {
    const CardScreenParameters *parameters = card_library().parameters;
    if (parameters == nullptr) {
        // The dereference below relies on this call not returning.
        kesh_native_field_fail("a card program was run on a card screen that has no step parameters");
    }
    return *parameters;
}

int32_t card_advance_load_sequence() {
    uint8_t **step = card_library().step;
    if (*step == nullptr) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    // Any nonzero slot value becomes 1. The run holds the address of the library's position, so a
    // handler's move outlasts this call.
    StepRun run{card_screen(), card_screen_parameters(), *card_library().slot != 0 ? 1 : 0, step};
    const uint8_t code = **step;
    return code < kStepCodes ? kHandlers[code](run) : CARD_MENU_SEQUENCE_WAIT;
}

void card_menu_update_card_sequence() {
    CardScreen &screen = card_screen();
    uint8_t **step = card_library().step;
    // A null position means that no program runs, so a scan is started when the entry state lies
    // above the listed one.
    if (screen.entry_state > static_cast<int32_t>(kCardEntriesListed) && *step == nullptr) {
        *step = screen.programs.initial_scan;
    }
    const auto advance = card_screen_parameters().advance_sequence != nullptr ? card_screen_parameters().advance_sequence
                                                                              : card_advance_load_sequence;
    int32_t result;
    do {
        // Requests answer RUN_AGAIN, so a request and the step after it run in one frame.
        result = advance();
    } while (result == CARD_MENU_SEQUENCE_RUN_AGAIN);
    // These answers replace whatever position the handler left. WAIT changes nothing here, so the
    // program goes on from its own position next frame.
    switch (result) {
    case CARD_MENU_SEQUENCE_FINISHED:
        *step = screen.programs.card_info;
        break;
    case CARD_MENU_SEQUENCE_UNFORMATTED:
        screen.entry_state = card_screen_parameters().unformatted_list_state;
        *step = screen.programs.card_info;
        break;
    case CARD_MENU_SEQUENCE_NO_CARD:
        *step = screen.programs.rescan;
        break;
    default:
        break;
    }
}

int32_t card_run_step(std::span<const CardStepHandler> handlers, std::span<const uint8_t> block) {
    uint8_t **step = card_library().step;
    const uint8_t *at = *step;
    // Tested before the byte is read. The end address counts as outside, so a program that
    // advances past the block's last byte idles, and so does a jump to a program kept outside the
    // block.
    if (at == nullptr || block.empty() || at < block.data() || at >= block.data() + block.size()) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    const uint8_t code = *at;
    if (code >= handlers.size() || handlers[code] == nullptr) {
        return CARD_MENU_SEQUENCE_WAIT;
    }
    StepRun run{card_screen(), card_screen_parameters(), *card_library().slot != 0 ? 1 : 0, step};
    return handlers[code](run);
}

// The table has static storage, so the span stays valid after the call.
std::span<const CardStepHandler> card_step_table() { return kHandlers; }

// The handlers above are local to this source; these wrappers let a screen name them in its own
// step table.
int32_t card_step_done(CardStepRun &run) { return done(run); }
int32_t card_step_card_info(CardStepRun &run) { return card_info(run); }
int32_t card_step_clear_software(CardStepRun &run) { return clear_software(run); }
int32_t card_step_clear_hardware(CardStepRun &run) { return clear_hardware(run); }
int32_t card_step_poll_hardware(CardStepRun &run) { return poll_hardware(run); }
int32_t card_step_clear_card(CardStepRun &run) { return clear_card(run); }
int32_t card_step_load_card(CardStepRun &run) { return load_card(run); }
int32_t card_step_poll_card_load(CardStepRun &run) { return poll_card_load(run); }
int32_t card_step_read_entry(CardStepRun &run) { return read_entry(run); }
int32_t card_step_poll_entry_read(CardStepRun &run) { return poll_entry_read(run); }
int32_t card_step_init_retries(CardStepRun &run) { return init_retries(run); }
