// The save and load screen's entry, frame, state update, input and list windows.
#include "game/src/overlays/carda/carda_screen.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/carda/carda_pets.h"
#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_save.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/core/game_loop.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

namespace {

// A pad word whose low 16 bits are all set counts as no buttons at all; input() replaces it with
// zero before testing single bits.
constexpr int32_t kNoInput = 0xFFFF;
// A mask of three bits, tested with a plain AND, so one of them is enough to change cards.
constexpr int32_t kSwitchButtons = 0xA100;
// The two alias bits are folded into kUp and kDown by input(), so movement is tested on one bit
// per direction.
constexpr int32_t kUp = 0x1000, kDown = 0x4000, kUpAlias = 0x0004, kDownAlias = 0x0008;
constexpr int32_t kRowPixels = static_cast<int32_t>(kCardListRowPixels);
constexpr int32_t kLeftResult = 3;
constexpr int32_t kAnyTag = 255;
// A draw clip starting at this y or lower on the page marks the lower frame half in
// carda_update_frame.
constexpr int32_t kLowerHalfTop = 240;
constexpr int32_t kFrameStyle = 32;
constexpr int32_t kPhaseStep = 2;
constexpr int32_t kColour = 4;
constexpr uint8_t kBarRed = 0xF0, kBarGreen = 0x80, kBarBlue = 0xF0;

// The windows opened on entry, by mode: the list, the title, the slot labels and the details.
struct ElementLayout {
    // hd_y takes the place of y when the HD cards are on as the screen opens; x and the size are
    // the same in both cases.
    int32_t x, y, hd_y, width, height;
    CardMenuElementDrawFunc draw;
};
// The order matters: carda_init_unchecked holds element 0 while it hands these out, and the rest
// of the code takes element 1 to be the main window, so the first row of each table must be that
// window.
constexpr ElementLayout kListLayouts[] = {
    {10, 50, 50, 300, 88, carda_draw_entry_list},
    {104, 10, 6, 112, 16, carda_draw_title},
    {44, 30, 186, 112, 16, card_menu_draw_card_slot0_label},
    {164, 30, 186, 112, 16, card_menu_draw_card_slot1_label},
    {30, 142, 142, 260, 52, carda_draw_selected_entry_details},
};
// The pet transfer's windows: its flow, the slot labels and the title.
constexpr ElementLayout kPetLayouts[] = {
    {16, 76, 76, 288, 72, carda_draw_save_flow},
    {44, 58, 58, 112, 16, card_menu_draw_card_slot0_label},
    {164, 58, 58, 112, 16, card_menu_draw_card_slot1_label},
    {32, 34, 34, 256, 16, carda_draw_title},
};

// The list's scroll arrows.
constexpr int32_t kArrowX = 302, kArrowDownY = 130, kArrowUpY = 58, kListHeight = 88;

// The list's status messages: the entry state and its card texts (-1 for none).
struct StateMessage {
    int32_t state;
    // Unused places must come last: draw_messages counts the entries that are not negative and
    // then reads that many from the front.
    int32_t texts[3];
};
// carda_draw_entry_list searches this table before it considers rows, so a state listed here shows
// its message and no rows. The hidden state has no texts and so draws nothing, which keeps the
// list blank on purpose.
constexpr StateMessage kStateMessages[] = {
    {CARD_ENTRIES_SCAN, {0, 15, 89}}, {CARD_ENTRIES_NO_CARD, {2, -1, -1}}, {CARD_ENTRIES_UNFORMATTED, {9, -1, -1}},
    {251, {8, -1, -1}},               {CARD_ENTRIES_FULL, {1, 45, -1}},   {kCardaUnformatted, {90, -1, -1}},
    {CARD_ENTRIES_NONE, {26, -1, -1}}, {kCardaNoPetRoom, {1, 48, 49}},    {kCardaPetCheckFailed, {33, -1, -1}},
    {CARD_ENTRIES_HIDDEN, {-1, -1, -1}},
};
// One line starts at 44 - 14/2 = 37. Two lines use the wider pitch: 44 - (16 + 14)/2 = 29, then
// 45. Three lines start at 44 - (28 + 14)/2 = 23, then 37 and 51.
constexpr int32_t kMessageX = 150, kMessageMiddle = 44, kMessagePitch = 14, kStackedPitch = 16;

// Rows of the list.
constexpr int32_t kSaveLabelText = 23, kNewestText = 27, kOldestText = 28, kClearedText = 88;
constexpr int32_t kOwnSaveText = 3, kPocketStationText = 29, kNewSaveText = 10, kCardFullText = 51, kOtherText = 4;
constexpr int32_t kLabelX = 112, kNumberX = 148, kAgeX = 214, kClearedX = 268, kKindX = 1, kListWidth = 300;
// Limits for a row's y after scrolling, both included. Rows partly above or below the 88-pixel
// window still fall inside them and are drawn.
constexpr int32_t kFirstVisible = -14, kLastVisible = 86;

// The title.
constexpr int32_t kSaveTitleText = 5, kLoadTitleText = 22, kPetTitleText = 78, kTitleX = 56, kPetTitleX = 128;

// The details.
constexpr int32_t kCardFullDetails = 45, kNewSaveDetails[] = {20, 21}, kOtherGameDetails = 42;
constexpr int32_t kTitleTextX = 130;

CardaScreen &c() { return carda(); }
CardScreen &list() { return carda().list; }
// Folds every nonzero slot value to 1, because the result indexes the two-card entry and file
// tables.
int32_t slot() { return *card_library().slot != 0 ? 1 : 0; }
void play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }
CardMenuElement &element(size_t i) { return list().elements[i]; }

// entry_state has two meanings: from 0 to kCardaLastRowState it is the number of rows listed, and
// other values are status codes. Test this before using it as a count.
bool directory_listed() {
    return list().entry_state >= 0 && list().entry_state <= kCardaLastRowState;
}

uint8_t *text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *encoded, int32_t x, int32_t y, int32_t flags = 0) {
    return card_menu_field_text(cursor, ot, encoded, kColour, x, y, flags);
}

// The code under the program pointer, when the pointer lies in the program block.
std::optional<uint8_t> code_at_pointer() {
    const std::span<const uint8_t> block = carda_program_block();
    const uint8_t *at = *card_library().step;
    if (at == nullptr || at < block.data() || at >= block.data() + block.size()) {
        return std::nullopt;
    }
    return *at;
}

// Decides whether an idle screen should start the initial scan. In modes 0 and 1 each state above
// the row range asks for it except the pet flow's start. In the pet modes it is states outside 233
// to 255 plus the listed ones: 5 and 242 restart there, 240 does not, while 5 in mode 0 is simply
// five rows.
bool scan_due() {
    const int32_t state = list().entry_state;
    if (carda_mode() <= 1) {
        return state >= kCardaLastRowState + 1 && state != kCardaPetFlowStart;
    }
    constexpr int32_t kRestartStates[] = {234, 242, 243, 244, 245, 247, 254};
    return state < 233 || state > 255 || std::find(std::begin(kRestartStates), std::end(kRestartStates), state) !=
                                             std::end(kRestartStates);
}

// One frame of card work: starts a scan if nothing runs and one is due, advances the step machine,
// then turns its result into the next program or prompt. carda_menu_update_state calls it while
// the main window is fully open and at step 0.
void card_work() {
    CardaScreen &screen = c();
    uint8_t **step = card_library().step;
    // A program that is already under way is left to finish; scan_due() is asked only when the
    // pointer is null.
    if (*step == nullptr && scan_due()) {
        carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
    }
    int32_t result;
    // Steps that ask to run again are run within the same frame, so the loop ends at the first
    // step that has to wait or reports an outcome.
    do {
        result = carda_advance_card_sequence();
    } while (result == CARD_MENU_SEQUENCE_RUN_AGAIN);
    // After the player has declined formatting, a confirm press brings the question back. The
    // return skips the switch, so this frame's step result cannot start another program behind the
    // new prompt.
    if (screen.format_declined != 0 && (g_pad_input & kCardConfirmButtons) != 0) {
        list().entry_state = kCardaUnformatted;
        carda_open_format_prompt();
        return;
    }
    switch (result) {
    case CARD_MENU_SEQUENCE_UNFORMATTED:
        list().entry_state = kCardaUnformatted;
        // Saving and mode 2 need a formatted card, so they ask. A load has nothing to gain from
        // formatting and scans again, which notices a changed card. Mode 3 just keeps the state.
        if (carda_mode() == 0 || carda_mode() == 2) {
            carda_open_format_prompt();
        } else if (carda_mode() == 1) {
            carda_set_program(CARDA_PROGRAM_INITIAL_SCAN);
        }
        break;
    case CARD_MENU_SEQUENCE_NO_CARD:
        // Modes 0 and 1 keep looking for a card, while the pet modes stop their program. The
        // declined answer belonged to the card that is gone, so it is forgotten and the next card
        // is asked about afresh.
        carda_mode() <= 1 ? carda_set_program(CARDA_PROGRAM_RESCAN) : carda_clear_program();
        screen.format_declined = 0;
        break;
    case CARD_MENU_SEQUENCE_FINISHED:
        carda_set_program(CARDA_PROGRAM_CARD_INFO);
        break;
    default:
        break;
    }
}

// Whether the row may be confirmed in this mode: a load takes a save of this game whose tag the game
// accepts; a save goes to the new-save row or over one of the game's saves.
bool accepts(const DIRENTRY &row) {
    if (carda_mode() == 1) {
        // The tag is read from the header bytes of the selected file, not from the directory row,
        // so the buffer must hold the header of the row being confirmed.
        const int32_t file_tag = g_carda_selected_file[offsetof(SaveFile, saved_game) +
                                                       offsetof(SavedGameLayout, compatibility_tag)];
        // A running tag of 255 accepts a save with any tag; otherwise the two must be equal, so
        // running tag 3 takes a file tagged 3 and refuses one tagged 5.
        return card_entry_is_save(row) && (g_save_compatibility_tag == kAnyTag || file_tag == g_save_compatibility_tag);
    }
    return card_entry_is_new_save(row) || card_entry_is_save(row);
}

// Opens the prompt that fits the row, and for the saving modes builds the complete file in
// save_blob first, so the prompt's later steps find it ready. The prompt's element then blocks
// further list input through the element 0 test in input().
void confirm_row() {
    CardScreen &s = list();
    const int32_t row = s.selected_row;
    // The order of the tests protects the array access: accepts() sees the row only once its index
    // is known to lie within the listed count. An empty list is refused here too.
    if (row < 0 || row >= s.entry_state || !accepts(s.entries[slot()][row])) {
        play(kCardSoundRefused);
        return;
    }
    const DIRENTRY &entry = s.entries[slot()][row];
    CardMenuElement *prompt = card_menu_alloc_element();
    CardMenuElementDrawFunc draw = carda_draw_load_prompt;
    if (carda_mode() != 1) {
        draw = card_entry_is_new_save(entry) ? carda_draw_save_prompt : carda_draw_overwrite_prompt;
        // A load has no file to build: building one would bring the running game's play time and summary up
        // to date although nothing is saved.
        carda_build_save_file(*reinterpret_cast<SaveFile *>(c().save_blob), s.suffix_values[row]);
    }
    prompt->place(16, 90, 288, 44, draw);
    prompt->set_step(1);
    s.choice_toggle = 0;
    restart_card_sequence();
    play(kCardSoundConfirm);
}

void move_selection(int32_t by) {
    CardScreen &s = list();
    // An empty list counts as one row, which avoids a modulo by zero and leaves the selection at
    // 0.
    const int32_t count = std::max(s.entry_state, 1);
    // A C++ remainder keeps the sign of the dividend, so count is added and the modulo taken
    // again. With five rows, up from row 0 gives -1, then 4, the last row; down from row 4 gives
    // 0.
    s.selected_row = ((s.selected_row + by) % count + count) % count;
    carda_commit_selected_entry();
    play(kCardSoundMove);
    card_menu_scroll_to_selection();
}

// Handles the pad for the list, and notices when the screen has closed. Cancel takes precedence
// over changing cards, and that over moving and confirming, so one press leads to one action per
// frame.
void input() {
    CardScreen &s = list();
    // The shared pad word itself is cleared, so code that reads it later in the frame sees no
    // buttons either.
    if ((g_pad_input & kNoInput) == kNoInput) {
        g_pad_input = 0;
    }
    const int32_t list_state = element(1).state();
    // Leaving takes two stages: cancel records the result and starts closing the windows, and the
    // exit is requested here on a later frame, once the main window's element is free. This comes
    // before the mode test, so the pet modes leave the same way.
    if (list_state == kCardElementFree) {
        s.exit_requested = 1;
        return;
    }
    const std::optional<uint8_t> code = code_at_pointer();
    // Changing cards or rows during a scan or a card transfer would alter the slot and selection
    // under the running program, so input waits for both flags and for the two scan steps to pass.
    const bool busy = *card_library().entry_scan_active != 0 || s.io_busy != 0 ||
                      (code && (*code == CARD_MENU_STEP_SCAN_ENTRIES || *code == CARD_MENU_STEP_SCAN_DONE));
    // A prompt in element 0 owns the pad while it is up, and modes 2 and 3 have no list to steer,
    // so both stop here.
    if (s.exit_requested != 0 || (list_state != kCardElementOpening && list_state != kCardElementOpen) ||
        element(0).state() != kCardElementFree || carda_mode() > 1 || s.entry_state == CARD_ENTRIES_SCAN || busy) {
        return;
    }
    if ((g_pad_input & kCardCancelButton) != 0) {
        carda_set_result(kLeftResult);
        play(kCardSoundRefused);
        card_menu_close_all_elements();
    } else if ((g_pad_input & kSwitchButtons) != 0) {
        play(kCardSoundMove);
        carda_switch_card();
    } else if (s.entry_state <= kCardaLastRowState) {
        if ((g_pad_input & kDownAlias) != 0) {
            g_pad_input = (g_pad_input & ~kDownAlias) | kDown;
        }
        if ((g_pad_input & kUpAlias) != 0) {
            g_pad_input = (g_pad_input & ~kUpAlias) | kUp;
        }
        // Up is tested first, so with both directions held the selection moves up.
        if ((g_pad_input & kUp) != 0) {
            move_selection(-1);
        } else if ((g_pad_input & kDown) != 0) {
            move_selection(1);
        } else if ((g_pad_input & kCardConfirmButtons) != 0) {
            confirm_row();
        }
    }
}

// Moves by the remaining distance divided by the remaining frames: from 0 to 30 in 3 frames gives
// 10, 20, 30. The last frame divides by 1 and lands exactly on the target, and a count of zero
// snaps to it.
void scroll() {
    CardScreen &s = list();
    if (s.scroll_frames != 0) {
        s.scroll_y += (s.scroll_target_y - s.scroll_y) / s.scroll_frames;
        --s.scroll_frames;
    } else {
        s.scroll_y = s.scroll_target_y;
    }
}

uint8_t *draw_arrows(OT_TYPE *ot, uint8_t *cursor) {
    const CardScreen &s = list();
    if (carda_mode() > 1 || card_menu_draws_hd() || s.entry_state > kCardEntriesListed ||
        element(1).state() != kCardElementOpen) {
        return cursor;
    }
    // The down arrow appears while the rows' total height reaches below the 88-pixel window, the
    // up arrow once the list has left its top.
    if (s.scroll_y + kListHeight < s.entry_state * kRowPixels) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowDownY, 0);
    }
    if (s.scroll_y != 0) {
        cursor = field_draw_menu_scroll_arrow(cursor, ot, kArrowX, kArrowUpY, 1);
    }
    return cursor;
}

uint8_t *draw_hd_rows(OT_TYPE *ot, uint8_t *cursor) {
    return carda_mode() <= 1 && card_menu_draws_hd() ? card_menu_draw_hd_rows(ot, cursor) : cursor;
}

// Draws a state's card texts centred around the middle of the list window. The insets are
// subtracted because positions here are relative to the window's full, uninset area.
uint8_t *draw_messages(uint8_t *cursor, OT_TYPE *ot, const StateMessage &message, int32_t x_inset, int32_t y_inset) {
    const int32_t count = static_cast<int32_t>(
        std::count_if(std::begin(message.texts), std::end(message.texts), [](int32_t t) { return t >= 0; }));
    const int32_t pitch = count == 2 ? kStackedPitch : kMessagePitch;
    const int32_t top = kMessageMiddle - (pitch * (count - 1) + kMessagePitch) / 2;
    for (int32_t i = 0; i < count; ++i) {
        cursor = text(cursor, ot, card_text(message.texts[i]), kMessageX - x_inset, top + pitch * i - y_inset,
                      kFieldTextCentred);
    }
    return cursor;
}

int32_t kind_text(const DIRENTRY &row) {
    if (card_entry_is_save(row)) {
        return kOwnSaveText;
    }
    if (card_entry_is_pocketstation(row)) {
        return kPocketStationText;
    }
    if (card_entry_is_new_save(row)) {
        return kNewSaveText;
    }
    return card_entry_is_card_full(row) ? kCardFullText : kOtherText;
}

// Draws the rows of the current card that fall in the window, then the selection bar. entry_state
// is used as the row count, so the caller must have checked directory_listed().
uint8_t *draw_rows(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = list();
    for (int32_t i = 0; i < s.entry_state; ++i) {
        const int32_t y = i * kRowPixels - s.scroll_y + 1;
        if (y < kFirstVisible || y > kLastVisible) {
            continue;
        }
        const DIRENTRY &row = s.entries[slot()][i];
        const int32_t ty = y - y_inset;
        if (card_entry_is_save(row)) {
            cursor = text(cursor, ot, card_text(kSaveLabelText), kLabelX - x_inset, ty);
            cursor = field_draw_number(ot, cursor, s.suffix_values[i], kColour, kNumberX - x_inset, ty, 0);
            const int32_t rank = s.ranks[i];
            // Newest is tested first, so with a rank_count of 2, rank 1 satisfies both tests and
            // reads as newest. With a rank_count of 5, rank 4 is newest, 0 and 1 are oldest, and 2
            // and 3 get no label.
            const int32_t age = rank == s.rank_count - 1 ? kNewestText : rank <= 1 ? kOldestText : -1;
            if (age >= 0) {
                cursor = text(cursor, ot, card_text(age), kAgeX - x_inset, ty);
            }
            // The cleared mark comes from the file name, so it needs no read of the save itself. A
            // name that does not parse gets no mark.
            const std::optional<SaveNameFields> fields = parse_save_name(card_entry_text(row));
            if (fields && fields->marker == kClearedMarker) {
                cursor = text(cursor, ot, card_text(kClearedText), kClearedX - x_inset, ty);
            }
        }
        cursor = text(cursor, ot, card_text(kind_text(row)), kKindX - x_inset, ty);
    }
    TILE *bar = card_take_primitive<TILE>(cursor);
    SetTile(bar);
    // The bar is semi-transparent, so the row's texts stay readable where it covers them.
    SetSemiTrans(bar, 1);
    bar->r0 = kBarRed, bar->g0 = kBarGreen, bar->b0 = kBarBlue;
    bar->x0 = static_cast<int16_t>(-x_inset);
    bar->y0 = static_cast<int16_t>(s.selected_row * kRowPixels - s.scroll_y - y_inset);
    bar->w = kListWidth, bar->h = static_cast<int16_t>(kRowPixels);
    AddPrim(ot, bar);
    return cursor;
}

// The file head as the header read left it.
const SaveFile &selected_head() {
    // Copying the raw bytes into a real SaveFile avoids reading a byte buffer through a struct
    // pointer. Just the head is filled and the rest stays zero, so use no fields beyond it. The
    // object is shared: the next call overwrites what an earlier reference shows.
    static SaveFile head;
    std::memcpy(&head, g_carda_selected_file, sizeof g_carda_selected_file);
    return head;
}

uint8_t *draw_save_details(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset) {
    const SavedGameLayout &game = selected_head().saved_game;
    const int32_t file_tag = game.compatibility_tag;
    // The notice about another game needs two specific tags that differ, such as 3 and 5. If
    // either is 255, the summary is drawn.
    if (file_tag != kAnyTag && g_save_compatibility_tag != kAnyTag && file_tag != g_save_compatibility_tag) {
        return text(cursor, ot, card_text(kOtherGameDetails), kMessageX - x_inset, -y_inset, kFieldTextCentred);
    }
    static constexpr CardSaveSummaryStyle kSummary = {card_menu_field_text, kColour, card_menu_draw_icon_highlight};
    return card_menu_draw_save_summary(cursor, ot, x_inset, y_inset, game, kSummary);
}

uint8_t *draw_foreign_title(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset) {
    return card_menu_draw_file_title(cursor, ot, g_carda_selected_file, kTitleTextX, x_inset, y_inset);
}

// Ties the shared card library to this screen's buffers, texts and callbacks. save_file stays null
// here, since the work buffer is known only when carda_init_unchecked runs.
CardScreenParameters make_parameters() {
    CardScreenParameters p{};
    p.entry_file = g_carda_selected_file;
    p.wait_frame = kesh_time_wait_menu;
    p.draw_frame = carda_draw_element_frame;
    p.draw_before_elements = draw_arrows;
    p.draw_after_elements = draw_hd_rows;
    p.update_state = carda_menu_update_state;
    p.card_texts = {g_carda_text_checking_card, sizeof g_carda_text_checking_card};
    p.land_names = {g_carda_card_menu_location_names, sizeof g_carda_card_menu_location_names};
    p.portraits = {g_carda_card_menu_icon_offsets, sizeof g_carda_card_menu_icon_offsets};
    p.draws_hd = true;
    return p;
}

CardScreenParameters s_parameters = make_parameters();

}  // namespace

const CardScreenParameters &carda_screen_parameters() { return s_parameters; }

// Resets the whole screen and opens its windows. The wholesale reset comes first because it would
// wipe the mode, handles and states set after it. Card work does not start here: it waits until
// the main window has opened.
void carda_init_unchecked(void *work, int32_t mode) {
    CardaScreen &screen = c();
    screen = CardaScreen{};
    screen.list.mode = mode;
    // Zero could be a real handle, so the zeroed state is corrected to -1, meaning no open file,
    // for both the list and the save write.
    screen.list.file_handle = -1;
    screen.write.handle = -1;
    carda_enter_card_library();
    CardScreen &s = screen.list;
    s.entry_state = mode >= 2 ? kCardaPetFlowStart : CARD_ENTRIES_SCAN;
    *card_library().slot = 0;
    carda_reset_entry_ranks();
    carda_init_card_events();
    s.icon_phase = 0;
    field_set_default_fade_target();
    RECT glyph_page = kGlyphCachePage;
    // The glyph page in video memory and the cache's record of it are emptied together, so no
    // cached entry refers to a glyph that has been wiped.
    kesh_graphics_fill(&glyph_page, 0, 0, 0);
    reset_glyph_cache();
    card_menu_reset_hd_rows();
    carda_clear_program();
    s.choice_toggle = *card_library().slot;
    field_reset_input_repeat();
    screen.items = g_saved_game_ctx->items;
    g_field_menu_frame_style = kFrameStyle;
    card_menu_clear_elements();
    // Element 0 stays free for the prompts: it is held while the others are handed out.
    element(0).set_state(kCardElementHolding);
    // Read once for placement, so the windows keep the positions chosen at opening.
    const bool hd = kesh_draw_cards_on() != 0;
    const std::span<const ElementLayout> layouts = mode <= 1 ? std::span<const ElementLayout>(kListLayouts)
                                                             : std::span<const ElementLayout>(kPetLayouts);
    for (const ElementLayout &layout : layouts) {
        CardMenuElement *e = card_menu_alloc_element();
        // The last argument is true just for element 1, the main window.
        e->place(layout.x, hd ? layout.hd_y : layout.y, layout.width, layout.height, layout.draw, e == &element(1));
        e->set_step(1);
    }
    // Must follow the loop: released earlier, element 0 could be handed to a window, and input()
    // would then take that window for an open prompt.
    element(0).set_state(kCardElementFree);
    const auto address = reinterpret_cast<uintptr_t>(work);
    // Rounds up to a multiple of 4: an address ending in 1 moves to 4, one ending in 4 stays. Up
    // to 3 bytes at the front may be lost, so the caller's buffer needs that much to spare.
    screen.save_blob = reinterpret_cast<uint8_t *>((address + 3) & ~uintptr_t{3});
    s_parameters.save_file = screen.save_blob;
}

// Runs one frame of the shared card screen on the given half and passes on its finished flag. The
// HD cards are ended on the finishing frame, after the last drawing.
int32_t carda_update_frame(FieldRenderHalf *half) {
    if (half == nullptr || half->primitive_cursor == nullptr) {
        kesh_native_field_fail("CARDA frame or cursor missing");
    }
    // While the screen draws, the display y says which half this is, as the windows read it.
    const int16_t display_y = half->display_rect.y;
    half->display_rect.y = half->draw_env.clip.y >= kLowerHalfTop ? 1 : 0;
    const int32_t finished = card_menu_screen_frame(half);
    // Put back before returning, because the field uses this rectangle as the real display
    // position.
    half->display_rect.y = display_y;
    if (finished != 0) {
        kesh_draw_cards_end();
    }
    return finished;
}

// Windows are drawn before card work, input and scrolling, so what those change becomes visible on
// the next frame. Input comes before scrolling, so a new scroll target starts moving in the frame
// of the press.
void carda_menu_update_state(FieldRenderHalf *half) {
    card_menu_update_and_draw_elements(half);
    list().icon_phase += kPhaseStep;
    const CardMenuElement &panel = element(1);
    if (panel.state() == kCardElementOpen && panel.step() == 0) {
        card_work();
    }
    input();
    scroll();
}

uint8_t *carda_draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = list();
    const int32_t state = s.entry_state;
    const bool prompt_open = element(0).state() != kCardElementFree;
    // With a prompt up, the messages for these states would show behind it, so the list stays
    // blank.
    if (prompt_open && ((state >= CARD_ENTRIES_NONE && state <= CARD_ENTRIES_NO_CARD) || state == CARD_ENTRIES_SCAN)) {
        return cursor;
    }
    for (const StateMessage &message : kStateMessages) {
        if (message.state == state) {
            return draw_messages(cursor, ot, message, x_inset, y_inset);
        }
    }
    // Rows are held back while a scan is rewriting the entries, and in HD, where draw_hd_rows
    // draws them after the windows.
    if (!directory_listed() || card_menu_draws_hd() || *card_library().entry_scan_active != 0) {
        return cursor;
    }
    return draw_rows(cursor, ot, x_inset, y_inset);
}

uint8_t *carda_draw_title(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const int32_t mode = carda_mode();
    const int32_t entry = mode == 0 ? kSaveTitleText : mode == 1 ? kLoadTitleText : kPetTitleText;
    const int32_t x = mode <= 1 ? kTitleX : kPetTitleX;
    return text(cursor, ot, card_text(entry), x - x_inset, -y_inset, kFieldTextCentred);
}

uint8_t *carda_draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = list();
    // Details need a settled selection: none are drawn without one, during a scan or for a status
    // state. In HD this window draws nothing itself.
    if (s.selection_status == kCardSelectionNone || s.selection_status == kCardSelectionNoEntries ||
        card_menu_draws_hd() || *card_library().entry_scan_active != 0 || !directory_listed()) {
        return cursor;
    }
    if (s.selection_status == kCardaSelectionCardFull) {
        return text(cursor, ot, card_text(kCardFullDetails), kMessageX - x_inset, -y_inset, kFieldTextCentred);
    }
    if (s.selection_status == kCardSelectionNewSave) {
        for (int32_t i = 0; i < 2; ++i) {
            cursor = text(cursor, ot, card_text(kNewSaveDetails[i]), kMessageX - x_inset,
                          kStackedPitch * i - y_inset, kFieldTextCentred);
        }
        return cursor;
    }
    // The flag selects how the header buffer is read: as one of the game's saves with its summary,
    // or as a foreign file of which just the title is shown.
    return s.selected_entry_extended != 0 ? draw_save_details(cursor, ot, x_inset, y_inset)
                                          : draw_foreign_title(cursor, ot, x_inset, y_inset);
}

uint8_t *carda_draw_element_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                  int32_t lower_half, int32_t modal) {
    // The HD frame is meant for the list screen alone. Comparing element 1's draw function tells
    // the two apart: in the pet modes it is carda_draw_save_flow, so they keep the ordinary field
    // frame.
    if (card_menu_draws_hd() && element(1).draw == carda_draw_entry_list) {
        return card_menu_draw_hd_frame(cursor, ot, x, y, width, height, lower_half, modal);
    }
    return field_draw_menu_frame(cursor, ot, x, y, width, height, lower_half, modal);
}
