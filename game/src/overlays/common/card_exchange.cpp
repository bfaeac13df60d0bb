// The partner exchange and guest-hero screens' one body: entry, frame, windows, input and the two modes.
#include "game/src/overlays/common/card_exchange.h"

#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/core/game_loop.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

namespace {

// Runs the list screen (mode 0) and the give-back page (any other mode) of whichever CardExchange
// is given to card_exchange_init. Init builds the screen, step programs, parameters and windows in
// that order; card_exchange_frame then drives the shared element code, which calls back into the
// drawing and input routines here. In mode 0 the player picks a row, confirms the load prompt and
// the save read is handed to the exchange. The give-back page finds the wanted save by itself,
// reads it, asks, changes it and writes it back. Both end when element 1 is free and result() is
// non-zero.
constexpr int32_t kSwitchButtons = 0x8000 | 0x2000 | 0x0100;
constexpr int32_t kUp = 0x1000, kDown = 0x4000, kUpAlias = 0x0004, kDownAlias = 0x0008;
constexpr int32_t kLowerHalfTop = 240;
constexpr int32_t kFrameStyle = 32;
constexpr int32_t kColour = 4;
constexpr int32_t kGlyphPalette = 4;
constexpr int32_t kAnyTag = 255;
constexpr int16_t kFadeBackFrames = 8;

// Screen states of the give-back page.
constexpr int32_t kPageAbandon = 243;
constexpr int32_t kPageConfirm = 244;
constexpr int32_t kPageWriting = 245;
constexpr int32_t kPageReading = 246;

// The windows opened on entry, elements 1 on, by mode; the HD place is used when the HD card drawing is on.
struct ElementLayout {
    // Entry i of a table becomes element i + 1. The HD place is chosen once on entry, not per
    // frame.
    int32_t x, y, hd_x, hd_y, width, height;
    CardMenuElementDrawFunc draw;
    bool list;
};
constexpr ElementLayout kListLayouts[] = {
    {28, 50, 28, 50, 264, 88, card_menu_draw_entry_list, true},
    {36, 10, 40, 6, 240, 16, card_menu_draw_mode_title, false},
    {40, 30, 44, 186, 112, 16, card_menu_draw_card_slot0_label, false},
    {160, 30, 164, 186, 112, 16, card_menu_draw_card_slot1_label, false},
    {30, 142, 30, 142, 260, 52, card_exchange_draw_selected_entry_details, false},
};
constexpr ElementLayout kGiveBackLayouts[] = {
    {16, 97, 16, 97, 288, 44, card_exchange_draw_state_page, false},
    {40, 77, 40, 77, 112, 16, card_menu_draw_card_slot0_label, false},
    {160, 77, 160, 77, 112, 16, card_menu_draw_card_slot1_label, false},
};
constexpr int32_t kPromptX = 16, kPromptY = 97, kPromptWidth = 288, kPromptHeight = 30;

// The page's and transfer window's lines: centred at x 144, 14 pixels apart.
constexpr int32_t kLineX = 144, kLinePitch = 14;
constexpr int32_t kScanLines[] = {0, 15, 89};
constexpr int32_t kReadingLines[] = {25, 15, 89};
constexpr int32_t kWritingLines[] = {14, 15, 89};
struct StateLine {
    int32_t state;
    int32_t text;
};
constexpr StateLine kStateLines[] = {{CARD_ENTRIES_NONE_WANTED, 52}, {251, 8}, {CARD_ENTRIES_UNFORMATTED, 9},
                                     {CARD_ENTRIES_NO_CARD, 2}, {CARD_ENTRIES_NONE, 26}, {CARD_ENTRIES_NONE_GUEST, 26},
                                     {CARD_ENTRIES_FULL, 26}};

// The details window.
constexpr int32_t kNewSaveTexts[] = {20, 21};
constexpr int32_t kDetailsLinePitch = 16;
constexpr int32_t kIncompatibleText = 42, kOwnSaveText = 40, kNothingWaitingText = 39;
constexpr int32_t kTimeSeparatorUiText = 25;
constexpr int32_t kHoursX = 100, kSeparatorX = 108, kZeroX = 120, kMinutesX = 130;
constexpr int32_t kNameX = 80, kNameY = 16, kThirdLineY = 32;
constexpr int32_t kFramesPerHour = 216000, kFramesPerMinute = 3600;
// A file title is shown as two lines of half its bytes.
constexpr size_t kTitleHalfBytes = kCardTitleBytes / 2;

// Party portraits.
constexpr int32_t kPartyPlaces = 3;
constexpr int32_t kLoneMemberWidth = 47;

// Set by card_exchange_init and read by nearly every routine here, including the element
// callbacks, which get no context argument.
const CardExchange *s_exchange = nullptr;
// The card library is given the address of this object, so it has to outlive card_exchange_init.
CardScreenParameters s_parameters{};
SaveFile s_head{};

const CardExchange &exchange() {
    if (s_exchange == nullptr) {
        kesh_native_field_fail("a partner or guest-hero frame ran before the screen was opened");
    }
    return *s_exchange;
}
CardScreen &screen() { return *exchange().screen; }
CardMenuElement &element(size_t i) { return screen().elements[i]; }
// Reduced to 0 or 1 because it indexes the two per-slot entry tables.
int32_t slot() { return *card_library().slot != 0 ? 1 : 0; }
void play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }
bool pressed(int32_t buttons) { return (g_pad_input & buttons) != 0; }
SaveFile &save_file() { return *reinterpret_cast<SaveFile *>(exchange().save_file); }
const SavedGameLayout &running_game() { return *g_saved_game_ctx; }

// The selected row's file head as the header read left it; the bytes past the head read as zero.
const SavedGameLayout &head() {
    // Copying just the header leaves the rest of the static buffer at zero. The returned reference
    // is to that one buffer, so a later call overwrites what an earlier result shows.
    std::memcpy(&s_head, exchange().entry_file, kCardEntryHeaderBytes);
    return s_head.saved_game;
}

// When the running game's tag is 255, a save with any tag is accepted; otherwise the two tags must
// be equal.
bool compatible(const SavedGameLayout &game) {
    return g_save_compatibility_tag == kAnyTag || g_save_compatibility_tag == game.compatibility_tag;
}
bool own_game(const SavedGameLayout &game) { return game.identity.ids.game_id == running_game().identity.ids.game_id; }

bool scanning() { return *card_library().entry_scan_active != 0; }

// The code under the program pointer, when the pointer lies in the program block.
std::optional<uint8_t> code_at_pointer() {
    const std::span<uint8_t> block = exchange().programs;
    const uint8_t *at = *card_library().step;
    // The pointer is null while no program runs and may lie outside this exchange's block; the
    // byte is read just when it is inside, the end excluded.
    if (at == nullptr || at < block.data() || at >= block.data() + block.size()) {
        return std::nullopt;
    }
    return *at;
}

// True while the next step is one of the scan codes. Input and the give-back search wait on this
// as well as on scanning(), so neither acts on a list about to be refilled.
bool scan_step() {
    const std::optional<uint8_t> code = code_at_pointer();
    return code && (*code == CARD_MENU_STEP_SCAN_ENTRIES || *code == CARD_MENU_STEP_SCAN_DONE);
}

// The selected row, when the list holds it.
const DIRENTRY *selected_entry() {
    const CardScreen &s = screen();
    // entry_state is a row count just up to kCardEntriesListed; larger values are screen states
    // and must not be used as a bound for the table.
    if (s.entry_state < 0 || s.entry_state > kCardEntriesListed || s.selected_row < 0 ||
        s.selected_row >= s.entry_state) {
        return nullptr;
    }
    return &s.entries[slot()][s.selected_row];
}

// The head of the selected row when it is one of the game's saves and its header has been read.
const SavedGameLayout *selected_save_head() {
    const DIRENTRY *entry = selected_entry();
    // Without the header-read status, entry_file may hold bytes of a row selected before, so
    // callers get null and treat the row as not usable yet.
    if (entry == nullptr || screen().selection_status != kCardSelectionHeaderRead || !card_entry_is_save(*entry)) {
        return nullptr;
    }
    return &head();
}

uint8_t *text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *encoded, int32_t x, int32_t y, int32_t flags = 0) {
    return card_menu_field_text(cursor, ot, encoded, kColour, x, y, flags);
}

// Card texts on the lines of a window, centred.
uint8_t *lines(uint8_t *cursor, OT_TYPE *ot, std::span<const int32_t> texts, int32_t x_inset, int32_t y_inset) {
    // Three texts stand at y 0, 14 and 28 of the window, before the inset is taken off.
    int32_t y = 0;
    for (const int32_t entry : texts) {
        cursor = text(cursor, ot, card_text(entry), kLineX - x_inset, y - y_inset, kFieldTextCentred);
        y += kLinePitch;
    }
    return cursor;
}

void fade_back() { field_restore_fade_target_with_duration(kFadeBackFrames); }

// The screen ends at once: every window gone, the field's fade back.
void end_at_once() {
    card_menu_clear_elements();
    fade_back();
    field_reset_input_repeat();
}

void reset_list_position() {
    CardScreen &s = screen();
    s.selected_row = 0;
    s.scroll_y = 0;
    s.scroll_target_y = 0;
    s.scroll_frames = 0;
}

void move_selection(int32_t by) {
    CardScreen &s = screen();
    // An empty list counts as one row, which avoids a remainder by zero and keeps the selection at
    // 0.
    const int32_t count = std::max(s.entry_state, 1);
    // The second remainder turns a negative one positive: from row 0 of 5, moving by -1 gives -1,
    // then 4, the last row.
    s.selected_row = ((s.selected_row + by) % count + count) % count;
    card_menu_commit_selected_entry();
    play(kCardSoundMove);
    card_menu_scroll_to_selection();
}

void confirm_row() {
    const SavedGameLayout *game = selected_save_head();
    // Refused are rows whose header is not read, files that are not saves, the running game's own
    // save, other compatibility tags and whatever the exchange itself will not take.
    if (game == nullptr || own_game(*game) || !compatible(*game) || !exchange().takes(*game)) {
        play(kCardSoundRefused);
        return;
    }
    // The input handler gets here just while element 0 is free, so the allocation yields that
    // element, the one the prompt's code later frees or turns into the transfer window.
    CardMenuElement *prompt = card_menu_alloc_element();
    prompt->place(kPromptX, kPromptY, kPromptWidth, kPromptHeight, card_menu_draw_load_prompt);
    prompt->set_state(kCardElementOpening);
    prompt->set_step(1);
    // Yes is selected at the start.
    screen().choice_toggle = 0;
    // Drops old events and asks for the card's status, whose answer the prompt then polls for
    // while it is open.
    restart_card_sequence();
    play(kCardSoundConfirm);
}

int32_t run_steps() { return card_run_step(card_step_table(), exchange().programs); }

bool list_element(size_t, const CardMenuElement &e) { return e.flag(); }

uint8_t *draw_hd_rows(OT_TYPE *ot, uint8_t *cursor) {
    return card_menu_draws_hd() ? card_menu_draw_hd_rows(ot, cursor) : cursor;
}

void build_parameters(const CardExchange &x, int32_t mode) {
    CardScreenParameters &p = s_parameters;
    // Emptied first, because the object is reused and members set for an earlier exchange or mode
    // must not linger.
    p = CardScreenParameters{};
    p.entry_file = x.entry_file;
    p.save_file = x.save_file;
    p.open_write_failure_dialog = card_exchange_open_write_failure_dialog;
    p.scan_next = card_scan_next_entry;
    p.unformatted_list_state = x.guest_hero && mode == 0 ? CARD_ENTRIES_NONE_GUEST : CARD_ENTRIES_NONE;
    p.header_read_settles_next_call = x.guest_hero;
    p.wait_frame = x.guest_hero ? kesh_time_wait_menu : kesh_time_wait;
    p.handle_input = card_exchange_handle_input;
    p.is_list_element = list_element;
    p.arrows_without_hd_only = x.draws_hd;
    // Null makes the element code fall back to the field's own menu frame.
    p.draw_frame = x.draws_hd ? niki_draw_element_frame : nullptr;
    p.draw_after_elements = x.draws_hd && mode == 0 ? draw_hd_rows : nullptr;
    p.card_texts = x.card_texts;
    p.land_names = x.land_names;
    p.portraits = x.portraits;
    p.draws_hd = x.draws_hd;
    p.transfer_window = card_menu_draw_transfer_window;
    p.advance_sequence = run_steps;
    p.row_note = x.draws_hd ? card_exchange_row_note : nullptr;
}

// The programs at their places in the image's block; a block too small for them leaves them all null.
void place_programs(const CardExchange &x, CardStepPrograms &programs) {
    // Starts from null pointers, which is what the screen keeps when the block is too small:
    // setting such a program stops the stepping instead of reading past the block.
    programs = CardStepPrograms{};
    constexpr size_t kTotal = std::accumulate(std::begin(kCardStepProgramBytes), std::end(kCardStepProgramBytes),
                                              size_t{0});
    if (x.programs.size() < kTotal) {
        return;
    }
    // The order here must be that of kCardStepProgramBytes: a program's start is the sum of the
    // sizes before it, so the first lies at 0 and the second at the first one's size.
    uint8_t **places[] = {&programs.initial_scan,         &programs.idle,      &programs.rescan,
                          &programs.card_info,            &programs.read_selected_header,
                          &programs.read_save,            &programs.read_saved_copy, &programs.write_save};
    size_t at = 0;
    for (size_t i = 0; i < std::size(places); ++i) {
        *places[i] = x.programs.data() + at;
        at += kCardStepProgramBytes[i];
    }
}

void build_elements(const CardExchange &x, int32_t mode) {
    CardScreen &s = screen();
    reset_list_position();
    *x.items = g_saved_game_ctx->items;
    card_menu_clear_elements();
    s.selection_status = kCardSelectionNone;
    g_field_menu_frame_style = kFrameStyle;
    const bool hd = x.draws_hd && kesh_draw_cards_on() != 0;
    const std::span<const ElementLayout> layouts = mode == 0 ? std::span<const ElementLayout>(kListLayouts)
                                                             : std::span<const ElementLayout>(kGiveBackLayouts);
    // Counting from element 1 leaves element 0 free for prompts and dialogs, whose presence blocks
    // the list's input.
    for (size_t i = 0; i < layouts.size(); ++i) {
        const ElementLayout &layout = layouts[i];
        CardMenuElement &e = s.elements[i + 1];
        e.place(hd ? layout.hd_x : layout.x, hd ? layout.hd_y : layout.y, layout.width, layout.height, layout.draw,
                layout.list);
        e.set_state(kCardElementOpening);
        e.set_step(1);
    }
}

// Member k's width at the phase: wider through its growing period and the shrinking one after it, the base
// width otherwise. For the last members the shrinking period lies past the cycle's wrap, where the phase is
// counted on by one cycle, so that the members always share the same width in all.
int32_t portrait_width(int32_t k, int32_t base, int32_t period, int32_t cycle, int32_t phase) {
    // With three members, base 16, period 32 and cycle 96, phase 10 gives member 0 a width of 16 +
    // 10 = 26. Member 2 starts at 64, so its phase counts as 106, inside 96 to 128, and its width
    // is 16 + 128 - 106 = 38. Member 1 stays at 16, and the three make 80.
    const int32_t start = k * period;
    if (phase >= start && phase < start + period) {
        return base + (phase - start);
    }
    const int32_t counted = phase < start ? phase + cycle : phase;
    if (counted >= start + period && counted < start + 2 * period) {
        return base + (start + 2 * period - counted);
    }
    return base;
}

uint8_t *draw_portraits(uint8_t *cursor, OT_TYPE *ot, const SavedGameLayout &game, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = screen();
    const int32_t icons[kPartyPlaces] = {static_cast<int32_t>(game.spawn.party_icon_0()),
                                         static_cast<int32_t>(game.location.party_icon_1()),
                                         static_cast<int32_t>(game.location.party_icon_2())};
    int32_t places[kPartyPlaces];
    int32_t members = 0;
    // Empty places are squeezed out, so the portraits stand side by side while places[k] still
    // tells which party place a portrait came from.
    for (int32_t place = 0; place < kPartyPlaces; ++place) {
        if (icons[place] != kCardEmptyPartyIcon) {
            places[members++] = place;
        }
    }
    if (members == 0) {
        return cursor;
    }
    // Wraps the phase into 0 to 31 for two members or 0 to 95 for three, as portrait_width adds at
    // most one cycle. A lone portrait has a fixed width and needs no phase.
    if (members > 1) {
        const int32_t cycle = members * (members == 2 ? 16 : 32);
        s.icon_phase = (s.icon_phase % cycle + cycle) % cycle;
    }
    int32_t widths[kPartyPlaces];
    card_exchange_portrait_widths(members, s.icon_phase, widths);
    int32_t x = 0;
    for (int32_t k = 0; k < members; ++k) {
        cursor = card_menu_draw_icon_highlight(cursor, ot, x - x_inset, -y_inset, widths[k], icons[places[k]], k,
                                               places[k]);
        x += widths[k];
    }
    return cursor;
}

// A land number past the name table yields an empty text instead of reading beyond it.
const uint8_t *land_name(const SavedGameLayout &game) {
    static constexpr uint8_t kNone[] = {0};
    const int32_t land = static_cast<int32_t>(game.location.current_land());
    return land < kCardLandNames ? overlay_text(s_parameters.land_names, land) : kNone;
}

uint8_t *draw_save_summary(uint8_t *cursor, OT_TYPE *ot, const SavedGameLayout &game, int32_t x_inset,
                           int32_t y_inset) {
    // Set ahead of the portraits so that they are drawn with this save's palette and not that of
    // the row shown before.
    screen().icon_palette = game.icon_palette;
    cursor = draw_portraits(cursor, ot, game, x_inset, y_inset);
    // A negative time is shown as zero. Otherwise 500000 frames give 500000 / 216000 = 2 hours and
    // 138 - 120 = 18 minutes.
    const int32_t play_time = std::max(game.play_time, 0);
    const int32_t hours = play_time / kFramesPerHour;
    const int32_t minutes = play_time / kFramesPerMinute - 60 * hours;
    cursor = field_draw_number(ot, cursor, hours, kColour, kHoursX - x_inset, -y_inset, kFieldTextRight);
    cursor = text(cursor, ot, field_ui_text(kTimeSeparatorUiText), kSeparatorX - x_inset, -y_inset);
    // Numbers are drawn without padding, so minutes below ten get a separate zero in front: 5
    // becomes 0 at x 120 and 5 ending at x 130.
    if (minutes < 10) {
        cursor = field_draw_number(ot, cursor, 0, kColour, kZeroX - x_inset, -y_inset, kFieldTextRight);
    }
    cursor = field_draw_number(ot, cursor, minutes, kColour, kMinutesX - x_inset, -y_inset, kFieldTextRight);
    // One byte longer than the stored name and zeroed, so the text ends even when the name fills
    // its field.
    uint8_t name[sizeof game.summary_name + 1] = {};
    std::memcpy(name, game.summary_name, sizeof game.summary_name);
    cursor = text(cursor, ot, name, kNameX - x_inset, kNameY - y_inset);
    const uint8_t *third = nullptr;
    // The player's own save is named as such first. For the rest the guest-hero screen shows the
    // land, while the partner screen does so just when summary_slot_count is not zero.
    if (own_game(game)) {
        third = card_text(kOwnSaveText);
    } else if (exchange().guest_hero || game.summary_slot_count != 0) {
        third = land_name(game);
    } else {
        third = card_text(kNothingWaitingText);
    }
    return text(cursor, ot, third, kNameX - x_inset, kThirdLineY - y_inset);
}

// Another program's file: its title's two halves, unless the title is of one-byte characters.
uint8_t *draw_foreign_title(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset) {
    uint8_t title[kCardTitleBytes];
    std::memcpy(title, exchange().entry_file + offsetof(SaveFileHeader, title), sizeof title);
    // Ends the text on the private copy, so the header in entry_file stays as it was read.
    terminate_multibyte_text(title);
    // A byte from 1 to 127 at the start of the second half marks a title of one-byte characters,
    // which is left undrawn.
    if (title[kTitleHalfBytes] >= 1 && title[kTitleHalfBytes] <= 127) {
        return cursor;
    }
    for (size_t half = 0; half < 2; ++half) {
        uint8_t line[kTitleHalfBytes + 1] = {};
        std::memcpy(line, title + half * kTitleHalfBytes, kTitleHalfBytes);
        cursor = draw_cached_text(cursor, ot, line, -x_inset, kDetailsLinePitch * static_cast<int32_t>(half) - y_inset,
                                  kGlyphPalette, GLYPH_ALIGN_LEFT);
    }
    return cursor;
}

// The give-back page's search: the selected row, once its header is read, is the save taken from or the
// search moves on to the next row.
void examine_selected_row() {
    CardScreen &s = screen();
    // The selected row can be judged only after the scan and the header read are over, so until
    // then a call changes nothing and the next frame tries again.
    if (scanning() || s.io_busy != 0 || scan_step()) {
        return;
    }
    const SavedGameLayout *game = selected_save_head();
    if (game != nullptr && exchange().wanted(*game)) {
        // The start time and the progress flag are set before the page changes, because the
        // reading page takes a cleared flag as a finished read.
        s.progress_start_tick = kesh_time_frames();
        s.progress_active = 1;
        *card_library().step = s.programs.read_saved_copy;
        s.entry_state = kPageReading;
        return;
    }
    if (s.selected_row + 1 < s.entry_state && s.entry_state <= kCardEntriesListed) {
        // Moves one row per call; the new row's header has to be read before the search can look
        // at it.
        ++s.selected_row;
        card_menu_commit_selected_entry();
        card_menu_scroll_to_selection();
        return;
    }
    // The end of the list was reached. Whether it had rows decides between the message for no
    // wanted save and the one for no saves at all.
    s.entry_state = s.entry_state > 0 ? CARD_ENTRIES_NONE_WANTED : CARD_ENTRIES_NONE;
}

void give_back() {
    CardScreen &s = screen();
    SaveFile &save = save_file();
    // Changes the buffer first, since the checksum has to cover the save as it will be written.
    exchange().give(save);
    save.checksum = compute_save_checksum(exchange().save_file);
    save.magic = SaveFile::kMagic;
    // The writing page waits for this to return to zero, so it is set before that page is first
    // shown.
    s.write_in_progress = 1;
    *card_library().step = s.programs.write_save;
    s.entry_state = kPageWriting;
}

void page_input() {
    CardScreen &s = screen();
    const int32_t state = s.entry_state;
    // The pages from abandon to reading handle their own buttons or must not be interrupted, and a
    // dialog in element 0 takes precedence.
    if (s.io_busy != 0 || (state >= kPageAbandon && state <= kPageReading) ||
        element(0).state() != kCardElementFree) {
        return;
    }
    // Tells the exchange first, then lets the windows shrink; the screen ends once element 1 has
    // been held and freed.
    if (pressed(kCardCancelButton)) {
        exchange().cancelled();
        play(kCardSoundRefused);
        field_restore_fade_target();
        card_menu_close_all_elements();
    } else if (pressed(kSwitchButtons) && state != CARD_ENTRIES_SCAN) {
        play(kCardSoundMove);
        reset_list_position();
        s.entry_state = CARD_ENTRIES_SCAN;
        s.selection_status = kCardSelectionNone;
        *card_library().slot ^= 1;
        card_reset_entry_ranks();
        *card_library().progress_bar_active = 0;
        *card_library().step = s.programs.initial_scan;
        // Wiping the buttons keeps the press that switched the slot from being seen by later code
        // in this frame.
        if (exchange().guest_hero) {
            field_reset_input_repeat();
            g_pad_input = 0;
        }
    }
}

}  // namespace

void card_exchange_portrait_widths(int32_t members, int32_t phase, int32_t (&widths)[3]) {
    // Zeros the places without a member, and leaves all three at zero for a count other than 1 to
    // 3.
    std::fill(std::begin(widths), std::end(widths), 0);
    if (members == 1) {
        widths[0] = kLoneMemberWidth;
        return;
    }
    if (members != 2 && members != 3) {
        return;
    }
    // Two members take 32 each plus 16 shared out by the phase, three take 16 each plus 32, so
    // both rows are 80 wide. For two at phase 4 the widths are 36 and 44.
    const int32_t base = members == 2 ? 32 : 16;
    const int32_t period = members == 2 ? 16 : 32;
    for (int32_t k = 0; k < members; ++k) {
        widths[k] = portrait_width(k, base, period, members * period, phase);
    }
}

void card_exchange_init(const CardExchange &x, void *work, int32_t mode) {
    s_exchange = &x;
    CardScreen &s = *x.screen;
    // Wipes the previous run's state; the program places and the card globals below are filled in
    // afterwards for that reason.
    s = CardScreen{};
    s.mode = mode;
    s.entry_state = CARD_ENTRIES_SCAN;
    s.file_handle = -1;
    place_programs(x, s.programs);
    build_parameters(x, mode);
    CardLibraryGlobals globals{};
    x.library_globals(globals);
    // Read from the programs just placed, so place_programs must have run.
    globals.steps_idle = s.programs.idle;
    globals.screen = &s;
    globals.parameters = &s_parameters;
    // From here on card_library() refers to this screen, which the slot and step resets and the
    // opening of the events rely on.
    card_library_enter(globals);
    *card_library().slot = 0;
    *card_library().step = nullptr;
    card_reset_entry_ranks();
    card_menu_init_card_events();
    s.icon_phase = 0;
    field_set_default_fade_target();
    RECT glyph_page = kGlyphCachePage;
    // The glyph page is cleared together with the cache's records, so no record points at old
    // pixels.
    kesh_graphics_fill(&glyph_page, 0, 0, 0);
    reset_glyph_cache();
    card_menu_reset_hd_rows();
    card_clear_io_state(s);
    s.frame_parity = 0;
    s.exit_requested = 0;
    field_reset_input_repeat();
    // Opened last, when the list state, frame style and parameters that the windows read are in
    // place.
    build_elements(x, mode);
    *x.work_buffer = work;
}

int32_t card_exchange_frame(FieldRenderHalf *render) {
    const CardExchange &x = exchange();
    if (render == nullptr || render->primitive_cursor == nullptr) {
        kesh_native_field_fail(x.frame_missing);
    }
    // While the screen draws, the display y says which half this is, as the windows read it.
    const int16_t display_y = render->display_rect.y;
    // The window code just tests the display y for zero, so it is set to 1 for the half whose
    // drawing area starts at 240 or below and to 0 for the other.
    render->display_rect.y = render->draw_env.clip.y >= kLowerHalfTop ? 1 : 0;
    const int32_t finished = card_menu_screen_frame(render);
    // Put back before either return, so the display itself keeps its real position.
    render->display_rect.y = display_y;
    if (finished == 0) {
        return 0;
    }
    if (x.draws_hd) {
        kesh_draw_cards_end();
    }
    // Non-zero by now, as a finished frame depends on it; it is the value result() gave, which
    // tells the caller how the screen ended.
    return screen().exit_requested;
}

void card_exchange_handle_input() {
    CardScreen &s = screen();
    const CardExchange &x = exchange();
    const int32_t panel = element(1).state();
    if (panel == kCardElementFree) {
        // The frame after this one closes the screen. While result() is zero the request stays
        // unset and is asked for again next frame.
        s.exit_requested = x.result();
        return;
    }
    // Input waits until the panel is settled, no prompt or dialog is open and the card is idle. A
    // mode other than 0 stops here because the give-back page handles its buttons in page_input.
    if (s.exit_requested != 0 || panel == kCardElementClosing || panel == kCardElementHolding ||
        element(0).state() != kCardElementFree || s.entry_state == CARD_ENTRIES_SCAN || scanning() ||
        s.io_busy != 0 || scan_step() || s.mode != 0) {
        return;
    }
    if (pressed(kCardCancelButton)) {
        x.cancelled();
        play(kCardSoundRefused);
        card_menu_close_all_elements();
        return;
    }
    if (pressed(kSwitchButtons)) {
        play(kCardSoundMove);
        card_exchange_switch_card_slot();
        return;
    }
    // Leaving and switching slots work without a list; moving and confirming need one.
    if (s.entry_state > kCardEntriesListed) {
        return;
    }
    if (pressed(kUpAlias)) {
        // The alias bit is replaced by the main direction bit, so later readers of g_pad_input see
        // a single form of the press.
        g_pad_input = (g_pad_input & ~kUpAlias) | kUp;
    }
    if (pressed(kDownAlias)) {
        g_pad_input = (g_pad_input & ~kDownAlias) | kDown;
    }
    // One action per frame: up goes before down, and both before confirm.
    if (pressed(kUp)) {
        move_selection(-1);
    } else if (pressed(kDown)) {
        move_selection(1);
    } else if (pressed(kCardConfirmButtons)) {
        confirm_row();
    }
}

void card_exchange_switch_card_slot() {
    CardScreen &s = screen();
    *card_library().step = nullptr;
    // The running program has been stopped above, so it cannot write rows of the old slot into the
    // list that is now to be scanned.
    s.entry_state = CARD_ENTRIES_SCAN;
    reset_list_position();
    s.selection_status = kCardSelectionNone;
    *card_library().slot ^= 1;
    card_reset_entry_ranks();
    if (exchange().guest_hero) {
        field_reset_input_repeat();
        g_pad_input = 0;
    }
}

uint8_t *card_menu_draw_transfer_window(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = screen();
    cursor = lines(cursor, ot, kReadingLines, x_inset, y_inset);
    cursor = card_menu_draw_progress_bar(cursor, ot);
    // The step program clears this when the read is over; until then the window is just text and
    // bar.
    if (s.progress_active != 0) {
        return cursor;
    }
    // Freed before the check, because the status dialog opens in this same element and freeing it
    // afterwards would close the dialog.
    element(0).set_state(kCardElementFree);
    if (validate_save_file({exchange().save_file, kCardSaveBytes}) == 0) {
        card_menu_open_status_dialog(4);
        return cursor;
    }
    play(kCardSoundSaveRead);
    // Reached just with a save that passed its check, and before the windows close, so the
    // exchange has its data when result() is asked for.
    exchange().take(save_file());
    card_menu_close_all_elements();
    fade_back();
    return cursor;
}

uint8_t *card_exchange_draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = screen();
    // With HD drawing on, the rows carry these details themselves, through card_exchange_row_note
    // among others.
    if (card_menu_draws_hd() || scanning() || s.entry_state > kCardEntriesListed ||
        s.selection_status == kCardSelectionNone || s.selection_status == kCardSelectionNoEntries) {
        return cursor;
    }
    if (s.selection_status == kCardSelectionNewSave) {
        for (size_t i = 0; i < std::size(kNewSaveTexts); ++i) {
            cursor = text(cursor, ot, card_text(kNewSaveTexts[i]), -x_inset,
                          kDetailsLinePitch * static_cast<int32_t>(i) - y_inset);
        }
        return cursor;
    }
    const DIRENTRY *entry = selected_entry();
    if (entry == nullptr) {
        return cursor;
    }
    // Must be settled before head() is used, as a foreign file's header has no saved-game fields
    // to read.
    if (!card_entry_is_save(*entry)) {
        return draw_foreign_title(cursor, ot, x_inset, y_inset);
    }
    const SavedGameLayout &game = head();
    if (!compatible(game)) {
        return text(cursor, ot, card_text(kIncompatibleText), -x_inset, -y_inset);
    }
    return draw_save_summary(cursor, ot, game, x_inset, y_inset);
}

const uint8_t *card_exchange_row_note(int32_t row) {
    const CardScreen &s = screen();
    // Just the selected row has its header in memory, so the others get no note.
    if (row != s.selected_row || scanning()) {
        return nullptr;
    }
    const SavedGameLayout *game = selected_save_head();
    if (game == nullptr) {
        return nullptr;
    }
    // The first reason that applies is shown: incompatible, then the player's own save, then
    // nothing waiting. A save that can be used gets null.
    if (!compatible(*game)) {
        return card_text(kIncompatibleText);
    }
    if (own_game(*game)) {
        return card_text(kOwnSaveText);
    }
    return game->summary_slot_count == 0 ? card_text(kNothingWaitingText) : nullptr;
}

uint8_t *card_exchange_draw_state_page(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    CardScreen &s = screen();
    const CardExchange &x = exchange();
    const int32_t state = s.entry_state;
    // Read before the choice prompt is drawn, since that wipes the buttons when the choice moves.
    const bool confirm = pressed(kCardConfirmButtons);
    // A finished list is searched one row at a time while the scanning text stays up.
    if (state < kPageAbandon) {
        cursor = lines(cursor, ot, kScanLines, x_inset, y_inset);
        examine_selected_row();
    } else if (state == kPageReading) {
        cursor = lines(cursor, ot, kReadingLines, x_inset, y_inset);
        cursor = card_menu_draw_progress_bar(cursor, ot);
        if (s.progress_active == 0) {
            if (validate_save_file({x.save_file, kCardSaveBytes}) == 0) {
                // The dialog puts entry_state back to the scan state, so the search starts over
                // once the card is listed again.
                card_menu_open_status_dialog(4);
            } else {
                play(kCardSoundSaveRead);
                s.entry_state = kPageConfirm;
                s.choice_toggle = 0;
                field_reset_input_repeat();
            }
        }
    } else if (state == kPageConfirm) {
        cursor = lines(cursor, ot, x.give_texts, x_inset, y_inset);
        cursor = card_menu_draw_choice_prompt(cursor, ot, kLineX - x_inset, 2 * kLinePitch - y_inset);
        // No leads to the second question instead of out of the screen, with the choice set back
        // to yes.
        if (pressed(kCardCancelButton) || (confirm && s.choice_toggle != 0)) {
            s.choice_toggle = 0;
            s.entry_state = kPageAbandon;
            play(kCardSoundRefused);
        } else if (confirm) {
            play(kCardSoundConfirm);
            give_back();
        }
    } else if (state == kPageAbandon) {
        cursor = lines(cursor, ot, {&x.abandon_text, 1}, x_inset, y_inset);
        cursor = card_menu_draw_choice_prompt(cursor, ot, kLineX - x_inset, kLinePitch - y_inset);
        // Yes here gives up and ends the screen; no or cancel returns to the first question, so
        // leaving without writing takes two answers.
        if (confirm && s.choice_toggle == 0) {
            play(kCardSoundMove);
            x.abandoned();
            end_at_once();
        } else if (pressed(kCardCancelButton) || confirm) {
            play(kCardSoundRefused);
            s.choice_toggle = 0;
            s.entry_state = kPageConfirm;
        }
    } else if (state == kPageWriting) {
        cursor = lines(cursor, ot, kWritingLines, x_inset, y_inset);
        cursor = card_menu_draw_progress_bar(cursor, ot);
        if (s.write_in_progress == 0) {
            // The windows are gone at once, but given() still runs before the input handler asks
            // for the result later in this frame.
            play(kCardSoundWriteFinished);
            end_at_once();
            x.given();
        }
    } else if (state == CARD_ENTRIES_SCAN) {
        cursor = lines(cursor, ot, kScanLines, x_inset, y_inset);
    } else {
        // A state missing from the table leaves the window without text.
        for (const StateLine &line : kStateLines) {
            if (line.state == state) {
                cursor = lines(cursor, ot, {&line.text, 1}, x_inset, y_inset);
            }
        }
    }
    // Called after the page, it reads entry_state anew, so a page opened just now already blocks
    // cancel and switch.
    page_input();
    return cursor;
}

void card_exchange_open_write_failure_dialog(int32_t message) {
    card_menu_open_write_failure_element(message, card_exchange_draw_write_failure_dialog);
    // A failed write counts for the exchange as if the player had given up, which is recorded
    // before the dialog is answered.
    exchange().abandoned();
}

uint8_t *card_exchange_draw_write_failure_dialog(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    cursor = card_menu_draw_dialog_message(ot, cursor, x_inset, y_inset);
    // Confirm is the one way out: it frees element 1, and the input handler then ends the screen.
    if (pressed(kCardConfirmButtons)) {
        end_at_once();
    }
    return cursor;
}
