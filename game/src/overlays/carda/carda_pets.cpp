// The save screen's pet transfer: the flow in element 1, the file to send, the pet and the items that come
// back, and the list of received items.
#include "game/src/overlays/carda/carda_pets.h"

#include "game/src/main/card_pet_transfer.h"
#include "game/src/overlays/carda/carda_pet_state.h"
#include "game/src/overlays/carda/carda_prompts.h"
#include "game/src/overlays/carda/carda_state.h"
#include "game/src/overlays/carda/carda_steps.h"
#include "game/src/overlays/carda/carda_unit.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/card/card.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

namespace {

// Flow states.
constexpr int32_t kOnRanch = 233, kConfirmReturn = 234, kFirstDialogState = 235, kLastDialogState = 240;
// These share entry_state with the scan's row count: a value from 0 to kCardaLastRowState is a
// number of rows, not a flow state.
constexpr int32_t kChooseCard = 241, kConfirmSend = 242, kWriting = 243, kReading = 244, kNotice = 245;
constexpr int32_t kNoPetFile = 248, kNoPetFileAgain = 252, kUnformatted = 249, kFull = 250, kCardFailed = 251;
constexpr int32_t kNothing = 254;

constexpr int32_t kTextX = 144, kPitch = 14, kColour = 4;
// Values for carda_set_result: 4 once the pet is written, 5 once it is brought back, 6 and 7 on
// leaving from sending or returning. A return that finds no free slot also ends with 7.
constexpr int32_t kSent = 4, kBroughtBack = 5, kLeftSending = 6, kLeftReturning = 7;
// Goes into the transfer slot when there is no pet to put back: on a send to a new file, or when
// the ranch is full.
constexpr int32_t kNoPetSlot = 5;
constexpr int32_t kFlipButtons = 0xA000;
constexpr int32_t kListUp = 0x1000, kListDown = 0x4000;
// kListRowsShown is a height, not a row count: 10 rows of 14 make 140.
constexpr int32_t kFadeFrames = 8, kScrollFrames = 4, kListRowsShown = 140;

// Texts.
constexpr int32_t kChooseCardText = 77, kNoticeTexts[] = {65, 66}, kCheckingTexts[] = {58, 61, 89};
constexpr int32_t kReadingTexts[] = {73, 83, 61, 89}, kReturnTexts[] = {69, 85, 86};
constexpr int32_t kSendNewTexts[] = {74, 75}, kSendOverTexts[] = {71, 74, 76}, kWritingTexts[] = {81, 61, 89};
// The choice line comes one pitch below the last text: 2 lines of 14 give 28, 3 lines give 42.
constexpr int32_t kSendNewChoiceY = 28, kSendOverChoiceY = 42, kReturnChoiceY = 42;
constexpr int32_t kOnRanchText = 87, kCheckFailedText = 33, kNoRoomTexts[] = {1, 48, 49}, kUnformattedText = 90;
constexpr int32_t kFullTexts[] = {1, 45}, kCardFailedText = 60, kItemListHeaderText = 67;
// Dialogs 5 to 0 as states 235 to 240.
constexpr int32_t kDialogTexts[] = {50, 46, 59, 63, 80, 79};

// The item list and its header.
constexpr int32_t kListX = 32, kListY = 54, kListWidth = 256, kListHeight = 144;
constexpr int32_t kHeaderY = 26, kHeaderHeight = 16, kListFrameStyle = 32;

CardScreen &list() { return carda().list; }
CardMenuElement &element(size_t i) { return list().elements[i]; }
// Turns the library's slot word into an index of 0 or 1 for the entry lists and paths.
int32_t slot() { return *card_library().slot != 0 ? 1 : 0; }
void play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }
// True when at least one button of the mask is down, so the two bits of kFlipButtons each work
// alone.
bool pressed(int32_t buttons) { return (g_pad_input & buttons) != 0; }
// Mode 3 brings a pet back; the flow treats other modes as sending.
bool returning() { return carda_mode() == 3; }



uint8_t *text(uint8_t *cursor, OT_TYPE *ot, int32_t entry, int32_t x, int32_t y) {
    return card_menu_field_text(cursor, ot, card_text(entry), kColour, x, y, kFieldTextCentred);
}

// Puts each text 14 below the one before: the four reading texts go to y, y + 14, y + 28 and y +
// 42.
uint8_t *lines(uint8_t *cursor, OT_TYPE *ot, std::span<const int32_t> texts, int32_t x, int32_t y) {
    for (size_t i = 0; i < texts.size(); ++i) {
        cursor = text(cursor, ot, texts[i], x, y + kPitch * static_cast<int32_t>(i));
    }
    return cursor;
}

// Every element closes and the field's fade comes back.
void close_screen() {
    card_menu_close_all_elements();
    field_restore_fade_target_with_duration(kFadeFrames);
}

// With items to show, the list takes over the window, and its confirm button closes the screen
// instead.
void close_or_list_items() {
    if (carda_pet_word(g_carda_received_item_count) > 0) {
        carda_open_item_list();
    } else {
        close_screen();
    }
}

// The state names the case of carda_draw_save_flow that waits for the program. A flag that case
// waits on must be raised by the caller.
void start_program(CardaProgram program, int32_t state) {
    list().entry_state = state;
    carda_set_program(program);
}

// After the scan: the first PocketStation file from the selected row on is the one the transfer works with.
void walk_rows() {
    CardScreen &s = list();
    // Here entry_state is still the row count; it has to be read before a flow state replaces it.
    const int32_t rows = s.entry_state;
    const DIRENTRY *entries = s.entries[slot()];
    int32_t found = -1;
    // A negative selection starts at row 0. With row 2 selected, 5 rows, and PocketStation files
    // in rows 1 and 3, row 3 is found; row 1 is passed over.
    for (int32_t i = std::max(s.selected_row, 0); i < rows && found < 0; ++i) {
        found = card_entry_is_pocketstation(entries[i]) ? i : -1;
    }
    // The scan's header read of the selected row is not needed: the transfer reads the file itself.
    s.io_busy = 0;
    if (found >= 0) {
        s.selected_row = found;
        card_path(s.selected_save_path, slot(), card_entry_text(entries[found]));
        carda_set_pet_word(g_carda_new_save_file, 0);
        s.choice_toggle = 0;
        // A return asks first and reads the file after a yes. A send reads at once, because the
        // pet and items already in the file have to be taken out before it is overwritten.
        if (returning()) {
            s.entry_state = kConfirmReturn;
            carda_clear_program();
        } else {
            s.progress_active = 1;
            start_program(CARDA_PROGRAM_READ_SAVE_PREFIX, kReading);
        }
        return;
    }
    if (returning()) {
        s.entry_state = kNoPetFile;
        carda_clear_program();
        return;
    }
    // Without a file to overwrite, the bare prefix serves as the new file's path. The flag tells
    // confirm_send that nothing comes back and write_done that the sent pet's slot is to be
    // emptied.
    card_path(s.selected_save_path, slot(), pocketstation_filename_prefix());
    carda_set_pet_word(g_carda_new_save_file, 1);
    carda_clear_program();
    // Built before the question appears, so a header that cannot be read leads to a dialog, not to
    // an offer to send. confirm_send builds the file again after the yes.
    if (!carda_store_active_record()) {
        carda_open_status_dialog(0);
        return;
    }
    s.choice_toggle = 0;
    s.entry_state = kConfirmSend;
}

// Ids in empty slots do not count, as such a record may still hold an old one.
bool pet_on_ranch(int32_t unique_id) {
    const SavedGameLayout &game = *g_saved_game_ctx;
    return std::any_of(std::begin(game.pets), std::end(game.pets),
                       [&](const PetRecord &pet) { return pet.present() && pet.unique_id == unique_id; });
}

void bring_back() {
    SavedGameLayout &game = *g_saved_game_ctx;
    const PetRecord *free_slot = std::find_if(std::begin(game.pets), std::end(game.pets),
                                              [](const PetRecord &pet) { return !pet.present(); });
    // The ranch is full: nothing is taken, and the file stays on the card with the pet in it.
    if (free_slot == std::end(game.pets)) {
        carda_set_transfer_slot(kNoPetSlot);
        carda_set_result(kLeftReturning);
        card_menu_close_all_elements();
        return;
    }
    carda_set_result(kBroughtBack);
    // Must precede carda_restore_active_record, which finds the slot through this word.
    carda_set_transfer_slot(static_cast<int32_t>(free_slot - std::begin(game.pets)));
    carda_apply_save_items();
    carda_restore_active_record();
    // Erased only after the pet and items are in the running game, so the pet is not lost on the
    // way and the file cannot be returned a second time.
    kesh_native_card_erase_libapi(list().selected_save_path);
    close_or_list_items();
}

void read_done() {
    play(kCardSoundSaveRead);
    list().entry_state = kConfirmSend;
    list().choice_toggle = 0;
    // Tested in both modes, since taking in a pet that is still on the ranch would give two with
    // one id. When sending, a pet that is not there leads on to the question set above.
    if (pet_on_ranch(carda_read_pet_transfer().pet.unique_id)) {
        carda_set_pet_word(g_carda_pet_already_on_ranch, 1);
        list().entry_state = kOnRanch;
        carda_clear_program();
    } else if (returning()) {
        bring_back();
    }
}

void write_done() {
    carda_set_result(kSent);
    play(kCardSoundWriteFinished);
    // A new file only takes a pet away, so the sent pet's name is emptied. An overwritten file
    // gave one back, and that pet goes into the slot the sent one leaves.
    if (carda_pet_word(g_carda_new_save_file) != 0) {
        const int32_t pet = carda_field_pet_slot();
        if (pet >= 0 && static_cast<size_t>(pet) < SavedGameLayout::kPets) {
            g_saved_game_ctx->pets[pet].name[0] = 0;
        }
    } else {
        carda_restore_active_record();
    }
    close_or_list_items();
}

// The program has passed the step under way: the read or the write has ended.
bool program_past(uint8_t first, uint8_t last) {
    const std::span<const uint8_t> block = carda_program_block();
    const uint8_t *at = *card_library().step;
    // A null step or one outside this screen's block counts as past. The test comes first because
    // the step's byte is read below.
    if (at == nullptr || at < block.data() || at >= block.data() + block.size()) {
        return true;
    }
    // Both bounds belong to the operation: a step equal to first or last is still under way.
    return *at < first || *at > last;
}

enum class Answer { None, No, Yes };

// The yes/no line's answer: cancel or the second choice goes back to the card choice.
Answer answer() {
    // Cancel is tested before a yes, so pressing both buttons together means no. A non-zero
    // choice_toggle is the second choice, which turns confirm into no.
    const bool confirm = pressed(kCardConfirmButtons);
    if (pressed(kCardCancelButton) || (confirm && list().choice_toggle != 0)) {
        play(kCardSoundMove);
        list().entry_state = kChooseCard;
        carda_clear_program();
        return Answer::No;
    }
    if (confirm) {
        play(kCardSoundConfirm);
        return Answer::Yes;
    }
    return Answer::None;
}

void confirm_send() {
    CardScreen &s = list();
    if (answer() != Answer::Yes) {
        return;
    }
    // Cleared for the new-file case, which takes no items: a count left from an earlier transfer
    // would make write_done open the item list.
    carda_set_pet_word(g_carda_received_item_count, 0);
    if (carda_pet_word(g_carda_new_save_file) != 0) {
        carda_set_transfer_slot(kNoPetSlot);
    } else {
        // Takes the old pet and items out of the buffer before carda_store_active_record clears it
        // for the outgoing pet.
        carda_apply_save_items();
        // The pet from the file will take the sent pet's place, so no free slot is needed.
        carda_set_transfer_slot(carda_field_pet_slot());
    }
    if (!carda_store_active_record()) {
        carda_open_status_dialog(0);
        return;
    }
    // Raised before the state changes, because kWriting takes a zero here as the end of the write
    // and would call write_done at once.
    s.write_in_progress = 1;
    start_program(CARDA_PROGRAM_OVERWRITE_ALT_SAVE, kWriting);
}

// progress_active has to be raised with the read, since kReading waits for it to drop.
void confirm_return() {
    if (answer() == Answer::Yes) {
        list().progress_active = 1;
        start_program(CARDA_PROGRAM_READ_SAVE_PREFIX, kReading);
    }
}

// A message state's lines: the dialogs, the notices and the card's troubles.
uint8_t *message(uint8_t *cursor, OT_TYPE *ot, int32_t state, int32_t x, int32_t y) {
    CardScreen &s = list();
    if (state >= kFirstDialogState && state <= kLastDialogState) {
        // State 237, for example, is entry 2 and shows text 59.
        return text(cursor, ot, kDialogTexts[state - kFirstDialogState], x, y);
    }
    switch (state) {
    case kOnRanch:
        return text(cursor, ot, kOnRanchText, x, y);
    case kNotice:
    case kNoPetFile:
    case kNoPetFileAgain:
        // The notice takes the y of its second line, so adding one pitch puts its first line at y.
        return carda_draw_mode3_notice(cursor, ot, x, y + kPitch);
    case kCardaPetCheckFailed:
        return text(cursor, ot, kCheckFailedText, x, y);
    case kCardaNoPetRoom:
        if (returning()) {
            // Moves on to the full-card state, which draws the same notice on the following
            // frames.
            s.entry_state = kFull;
            return carda_draw_mode3_notice(cursor, ot, x, y + kPitch);
        }
        return lines(cursor, ot, kNoRoomTexts, x, y);
    case kUnformatted:
        return returning() ? carda_draw_mode3_notice(cursor, ot, x, y + kPitch) : text(cursor, ot, kUnformattedText, x, y);
    case kFull:
        return returning() ? carda_draw_mode3_notice(cursor, ot, x, y + kPitch) : lines(cursor, ot, kFullTexts, x, y);
    case kCardFailed:
        return text(cursor, ot, kCardFailedText, x, y);
    default:
        return cursor;
    }
}

}  // namespace

// second_y belongs to the lower line: with 14, the texts land at 0 and 14.
uint8_t *carda_draw_mode3_notice(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t second_y) {
    cursor = text(cursor, ot, kNoticeTexts[0], x, second_y - kPitch);
    return text(cursor, ot, kNoticeTexts[1], x, second_y);
}

uint8_t *carda_draw_slot_prompt(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y) {
    cursor = text(cursor, ot, kChooseCardText, x, y);
    CardScreen &s = list();
    // The text is drawn in any case, but buttons count only while element 0 is free. This early
    // return also leaves g_pad_input as it was.
    if (element(0).state() != kCardElementFree) {
        return cursor;
    }
    if (pressed(kFlipButtons)) {
        play(kCardSoundMove);
        carda_switch_card();
        // Also drops a message shown for the previous card, since the next frame draws the plain
        // card choice.
        s.entry_state = kChooseCard;
    } else if (pressed(kCardCancelButton)) {
        carda_set_result(returning() ? kLeftReturning : kLeftSending);
        play(kCardSoundRefused);
        card_menu_close_all_elements();
    } else if (pressed(kCardConfirmButtons)) {
        play(kCardSoundMove);
        carda_set_pet_word(g_carda_pet_already_on_ranch, 0);
        carda_reset_entry_ranks();
        // The flow stays in this state until entry_state becomes a row count, which leads to
        // walk_rows.
        start_program(CARDA_PROGRAM_INITIAL_SCAN, CARD_ENTRIES_SCAN);
    }
    // Uses up the press, so code that runs later in the frame does not act on it again.
    g_pad_input = 0;
    return cursor;
}

// Draws the flow's current state and advances it. Both directions go from card choice through scan
// to walk_rows. A send then reads an existing file, asks and writes; with no file it goes straight
// to the question. A return asks, reads and ends in bring_back. Failures show a message with the
// card choice under it, so another attempt can start there. Cases that take input draw first, so a
// change of state shows on the next frame.
uint8_t *carda_draw_save_flow(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = list();
    const int32_t x = kTextX - x_inset;
    const int32_t y = -y_inset;
    const int32_t state = s.entry_state;
    // Only the open window acts: once the transfer has ended it closes with nothing left to do.
    if (element(1).state() != kCardElementOpen) {
        return cursor;
    }
    if (state >= 0 && state <= kCardaLastRowState) {
        // The scan has listed the card.
        if (*card_library().entry_scan_active == 0) {
            walk_rows();
        }
        return lines(cursor, ot, kCheckingTexts, x, y);
    }
    switch (state) {
    case kChooseCard:
        return carda_draw_slot_prompt(cursor, ot, x, y);
    case CARD_ENTRIES_SCAN:
        return lines(cursor, ot, kCheckingTexts, x, y);
    case kReading:
        cursor = lines(cursor, ot, kReadingTexts, x, y);
        // Both signs are needed: the progress flag is down and the step has left the read's range.
        if (s.progress_active == 0 && program_past(CARDA_STEP_READ_SAVE_PREFIX, CARDA_STEP_POLL_SAVE_PREFIX_READ)) {
            read_done();
        }
        return cursor;
    case kConfirmReturn:
        cursor = lines(cursor, ot, kReturnTexts, x, y);
        cursor = card_menu_draw_choice_prompt(cursor, ot, x, y + kReturnChoiceY);
        confirm_return();
        return cursor;
    case kConfirmSend: {
        const bool fresh = carda_pet_word(g_carda_new_save_file) != 0;
        cursor = fresh ? lines(cursor, ot, kSendNewTexts, x, y) : lines(cursor, ot, kSendOverTexts, x, y);
        cursor = card_menu_draw_choice_prompt(cursor, ot, x, y + (fresh ? kSendNewChoiceY : kSendOverChoiceY));
        confirm_send();
        return cursor;
    }
    case kWriting:
        cursor = lines(cursor, ot, kWritingTexts, x, y);
        if (s.write_in_progress == 0) {
            write_done();
        }
        return cursor;
    case kNothing:
        return cursor;
    default: {
        // A message, then the card choice beneath it.
        cursor = message(cursor, ot, state, x, y);
        // Three pitches, 42, leave room for the longest message, the three lines of kNoRoomTexts.
        return carda_draw_slot_prompt(cursor, ot, x, y + 3 * kPitch);
    }
    }
}

// Turns the transfer's window into the item list. Placing element 1 with a new draw function takes
// carda_draw_save_flow out of it, so the finished transfer cannot run again; element 2 becomes the
// header, and the others are freed.
void carda_open_item_list() {
    CardScreen &s = list();
    for (size_t i = 3; i < kCardMenuElements; ++i) {
        element(i).set_state(kCardElementFree);
    }
    element(0).set_state(kCardElementFree);
    g_field_menu_frame_style = kListFrameStyle;
    element(1).place(kListX, kListY, kListWidth, kListHeight, carda_draw_item_list, true);
    element(2).place(kListX, kHeaderY, kListWidth, kHeaderHeight,
                     [](OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
                         return text(cursor, ot, kItemListHeaderText, kListWidth / 2 - x_inset, -y_inset);
                     });
    // The list starts at its first row, whatever scroll the screen had before.
    s.scroll_y = s.scroll_target_y = s.scroll_frames = 0;
}

// Draws the received items and handles scrolling and closing. Buttons count only while element 1
// is open, so the rows can already show while the window is still changing.
uint8_t *carda_draw_item_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = list();
    // Kept within 0 to 50, so the loop stays inside the list of ids.
    const int32_t count = std::clamp(carda_pet_word(g_carda_received_item_count), 0, int32_t{CardPetTransfer::kRewards});
    const std::span<const uint8_t> names(g_carda_item_names, sizeof g_carda_item_names);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t y = i * kPitch - s.scroll_y;
        // Only rows that fit whole are drawn. At a scroll of 14, row 0 falls at -14 and is
        // skipped, rows 1 to 10 fall at 0 to 126, and row 11 at 140 is left out.
        if (y >= 0 && y < kListHeight - kPitch) {
            cursor = card_menu_field_text(cursor, ot, overlay_text(names, g_carda_received_item_ids[i]), kColour,
                                          kListWidth / 2 - x_inset, y - y_inset, kFieldTextCentred);
        }
    }
    if (element(1).state() != kCardElementOpen) {
        return cursor;
    }
    // Scrolls while more than 140 remains below the target. Twelve items take 168, so the target
    // stops at 28; ten or fewer do not scroll. Testing the target, not scroll_y, keeps quick
    // presses within the end of the list.
    if (pressed(kListDown) && count * kPitch - s.scroll_target_y > kListRowsShown) {
        s.scroll_target_y += kPitch;
        s.scroll_frames = kScrollFrames;
        play(kCardSoundMove);
    } else if (pressed(kListUp) && s.scroll_target_y > 0) {
        s.scroll_target_y -= kPitch;
        s.scroll_frames = kScrollFrames;
        play(kCardSoundMove);
    } else if (pressed(kCardConfirmButtons)) {
        play(kCardSoundConfirm);
        close_screen();
    }
    return cursor;
}
