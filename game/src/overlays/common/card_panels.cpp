// The list panels of the card screens and the partner exchange screen's HD rows.
#include "game/src/overlays/common/card_panels.h"

#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/portrait_palettes.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/card/card.h"
#include "src/core/little_endian.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/remaster/translations.h"
#include "psrt/gpu.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

namespace {

constexpr uint8_t kNeutral = 128;
constexpr int32_t kHdBaselineDrop = 10;
constexpr int32_t kColourRow = 4;
constexpr int32_t kColourFaint = 5;
constexpr int32_t kColourTitle = 1;
constexpr int32_t kColourDim = 3;
// Indexed by a KESH_CARDS_TEXT style to get the field colour its fallback uses, so the order here
// has to follow the order of the style constants.
constexpr std::array<int32_t, 4> kStyleColours = {kColourRow, kColourTitle, kColourDim, kColourFaint};

// Slot labels and the mode title.
constexpr int32_t kSlotLabelTexts[] = {6, 7};
// The label baseline 11 is kLabelY plus kHdBaselineDrop (1 + 10), and the title baseline 12 is 2 +
// 10 in the same way. Move a baseline and its y together, or the HD text and its fallback part.
constexpr int32_t kLabelWidth = 112, kLabelHeight = 16, kLabelX = 56, kLabelBaseline = 11, kLabelY = 1;
constexpr uint8_t kLabelShade = 16;
constexpr int32_t kTitleText = 34, kTitleTextMode1 = 35, kTitleX = 120, kTitleBaseline = 12, kTitleY = 2;

// The entry list.
constexpr int32_t kListWidth = 264, kListCentre = 132, kListBottom = 100, kListLineY = 37;
constexpr int32_t kRowHeight = static_cast<int32_t>(kCardListRowPixels);
struct StateText {
    int32_t state;
    int32_t text;
};
// The entry state is either one of these codes or a number of rows. A code listed here shows one
// centred text instead of rows; the scan code is handled apart because it needs three lines.
constexpr StateText kStateTexts[] = {{CARD_ENTRIES_NONE, 26}, {CARD_ENTRIES_NONE_GUEST, 26}, {CARD_ENTRIES_FULL, 1},
                                     {251, 8}, {CARD_ENTRIES_UNFORMATTED, 9}, {CARD_ENTRIES_NO_CARD, 2}};
constexpr int32_t kScanTexts[] = {0, 15, 89};
constexpr int32_t kScanFirstLineY = 23;
constexpr int32_t kSaveLabelText = 23, kNewestText = 27, kOldText = 28, kClearedText = 88;
constexpr int32_t kSaveTypeText = 3, kPocketStationText = 29, kNewSaveText = 10, kOtherFileText = 4;
constexpr int32_t kCardFullText = 51;
constexpr int32_t kNumberX = 148, kLabelTextX = 112, kAgeX = 204, kClearedX = 242, kTypeX = 1;
constexpr uint8_t kSelectionRed = 240, kSelectionGreen = 128, kSelectionBlue = 240;
constexpr int32_t kCantHoldText = 6, kCantHoldX = 128;

// Portraits.
constexpr int32_t kPortraitSide = 48;
// A portrait is 4-bit: 16 palette colours of 2 bytes make 32 bytes, and 48 * 48 pixels at two to a
// byte make 1152. One row of 48 pixels takes 12 units of 16 bits in video memory, which is
// kPortraitUnits.
constexpr int32_t kPortraitPaletteBytes = 32;
constexpr int32_t kPortraitPixelBytes = kPortraitSide * kPortraitSide / 2;
constexpr int32_t kPortraitPaletteY = 498, kPortraitPixelsX = 320, kPortraitPixelsY = 208, kPortraitUnits = 12;

// HD rows.
constexpr int32_t kRowPitch = 35;
constexpr int32_t kHdTypeX = 81, kHdLabelX = 24, kHdAgeX = 303, kHdLandX = 140;
constexpr int32_t kHdFaceX = 26, kHdFaceY = 40, kHdFaceSide = 31;
constexpr int32_t kHdRowX = -9, kHdRowY = 38, kHdRowWidth = 344, kHdRowHeight = 35;
constexpr int32_t kHdArrowX = 152, kHdArrowUpY = 28, kHdArrowDownY = 177, kHdArrowWidth = 16, kHdArrowHeight = 9;
// Play time counts 60 frames to the second: 60 * 60 = 3600 to the minute and 3600 * 60 = 216000 to
// the hour.
constexpr int32_t kFramesPerHour = 216000, kFramesPerMinute = 3600;
constexpr uint8_t kAnyGameTag = 255;

// The details window's save summary.
constexpr int32_t kSummaryPartyIcons = 3, kSummaryIconSlice = 32;
constexpr int32_t kSummaryIconX = 8, kSummaryIconY = 2, kSummaryIconWidth = 48;
constexpr int32_t kSummarySeparatorUiText = 25;
constexpr int32_t kSummaryHoursX = 100, kSummarySeparatorX = 108, kSummaryZeroX = 120, kSummaryMinutesX = 130;
constexpr int32_t kSummaryTimeY = 18, kSummaryNameX = 80, kSummaryNameY = 2, kSummaryLandDrop = 32;
constexpr int32_t kFileTitleHalfBytes = 32, kFileTitleFirstY = 8, kFileTitleSecondY = 26;
constexpr size_t kCachedRows = 16;

// One cached row. Slot and name are the key that row_summary compares; hero, play_time, land and
// player mean something only while known is nonzero.
struct CardMenuRowSummary {
    char name[20];
    int32_t slot;  // -1: invalid
    int32_t known;
    int32_t hero;
    int32_t play_time;
    int32_t land;
    uint8_t player[21];
};

// A substituted table is read within the bounds of the table it stands for.
std::span<const uint8_t> passed(const void *translated, std::span<const uint8_t> table) {
    return {static_cast<const uint8_t *>(translated), table.size()};
}

std::array<CardMenuRowSummary, kCachedRows> s_card_menu_rows{};
// Kept between frames because the window of rows moves only as far as the selection forces it,
// starting from where it last stood.
int32_t s_card_menu_rows_top = 0;
// One buffer shared by all rows: the next peek overwrites it, so row_summary copies what it needs
// into the cached row.
SaveFile s_card_menu_row_file{};

CardScreen &screen() { return card_screen(); }
// Any nonzero slot word counts as card 1, which keeps the result a valid index into the two cards'
// entries.
int32_t slot() { return *card_library().slot != 0 ? 1 : 0; }

template <typename Primitive>
void set_colour(Primitive *primitive, uint8_t r, uint8_t g, uint8_t b) {
    primitive->r0 = r, primitive->g0 = g, primitive->b0 = b;
}

// Takes a sprite from the packet buffer and advances the caller's cursor, but does not link it.
// The caller lets a drawing hook write from r0 onward and then adds it, or drops it as hd_text
// does. The colour 128 leaves brightness unchanged.
SPRT *placeholder(uint8_t *&cursor, int32_t x, int32_t y, int32_t w, int32_t h) {
    SPRT *sprite = card_take_primitive<SPRT>(cursor);
    SetSprt(sprite);
    set_colour(sprite, kNeutral, kNeutral, kNeutral);
    sprite->x0 = static_cast<int16_t>(x), sprite->y0 = static_cast<int16_t>(y);
    sprite->w = static_cast<int16_t>(w), sprite->h = static_cast<int16_t>(h);
    return sprite;
}

uint8_t *shade(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
               uint8_t b) {
    TILE *tile = card_take_primitive<TILE>(cursor);
    SetTile(tile);
    SetSemiTrans(tile, 1);
    set_colour(tile, r, g, b);
    tile->x0 = static_cast<int16_t>(x), tile->y0 = static_cast<int16_t>(y);
    tile->w = static_cast<int16_t>(w), tile->h = static_cast<int16_t>(h);
    // AddPrim links at the head of the entry, so what is added later is drawn earlier. A shade
    // added after texts of the same entry therefore lies behind them, and one added before lies
    // over them.
    AddPrim(ot, tile);
    return cursor;
}

bool empty_text(const uint8_t *text) { return text == nullptr || text[0] == 0; }

// One HD text of the hook, or the field's text `raise` pixels above the baseline in the fallback colour.
uint8_t *hd_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t x, int32_t baseline, int32_t align,
                 int32_t style, int32_t fallback_y, int32_t fallback_colour, int32_t fallback_flags) {
    if (empty_text(text)) {
        return cursor;
    }
    // Remembered so that the fallback can start here again: when the hook declines, the sprite was
    // not linked and the field's text simply reuses its bytes.
    uint8_t *start = cursor;
    SPRT *sprite = placeholder(cursor, x, baseline, 0, 0);
    if (kesh_draw_cards_text(reinterpret_cast<uint32_t *>(&sprite->r0), reinterpret_cast<const char *>(text), x, baseline,
                             align, style) != 0) {
        AddPrim(ot, sprite);
        return cursor;
    }
    return field_draw_text(start, ot, text, fallback_colour, x, fallback_y, fallback_flags);
}

// A text of the HD rows: the fallback 10 pixels higher in the row colour.
uint8_t *row_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t x, int32_t baseline, int32_t align) {
    return hd_text(cursor, ot, text, x, baseline, align, KESH_CARDS_TEXT_ROW, baseline - kHdBaselineDrop, kColourRow,
                   kFieldTextOutline | align);
}

// Unlike hd_text this has no fallback: the sprite is linked whatever the hook does, so the
// decision to draw in HD has to be made before the call.
uint8_t *hd_picture(uint8_t *cursor, OT_TYPE *ot, int32_t picture, int32_t x, int32_t y, int32_t w, int32_t h) {
    SPRT *sprite = placeholder(cursor, x, y, w, h);
    kesh_draw_cards_picture(reinterpret_cast<uint32_t *>(&sprite->r0), picture, x, y, w, h);
    AddPrim(ot, sprite);
    return cursor;
}

constexpr auto row_name = card_entry_text;

// The card text of a row's type; -1 for the game's own saves in the HD rows.
int32_t type_text(const DIRENTRY &row, bool hd) {
    // The first match wins, and whatever passes all the tests is shown as some other file. In the
    // HD rows -1 tells the caller to draw no type for a save.
    if (card_entry_is_save(row)) {
        return hd ? -1 : kSaveTypeText;
    }
    if (card_entry_is_pocketstation(row)) {
        return kPocketStationText;
    }
    if (card_entry_is_new_save(row)) {
        return kNewSaveText;
    }
    if (card_entry_is_card_full(row)) {
        return kCardFullText;
    }
    return kOtherFileText;
}

bool cleared_name(std::string_view name) {
    const std::optional<SaveNameFields> fields = parse_save_name(name);
    // A name that does not parse as a save name counts as not cleared.
    return fields && fields->marker == kClearedMarker;
}

// The age text of a ranked row: the newest save, an old one, or none.
int32_t age_text(int32_t rank) {
    // Ranks rise with age reversed, the highest being the newest. With a rank_count of 4, rank 3
    // is the newest, 0 and 1 are old and 2 gets no text. The newest test comes first, so with a
    // rank_count of 1 or 2 the top rank is still called newest.
    if (rank == screen().rank_count - 1) {
        return kNewestText;
    }
    return rank <= 1 ? kOldText : -1;
}

uint8_t *draw_list_rows(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = screen();
    // In this state the entry state is the row count; card_menu_draw_entry_list has already sorted
    // out the codes and checked the range.
    const int32_t rows = s.entry_state;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t y = i * kRowHeight - s.scroll_y;
        // A row may stick out at the top while the list scrolls, but one that would pass the
        // bottom at 100 is left out whole.
        if (y + kRowHeight < 0 || y + kRowHeight > kListBottom) {
            continue;
        }
        const DIRENTRY &entry = s.entries[slot()][i];
        const std::string_view name = row_name(entry);
        const int32_t ty = y + 1 - y_inset;
        const int32_t rank = s.ranks[i];
        // A rank below 0 marks a row outside the ranking of saves; it shows its type alone,
        // without number, age or cleared mark.
        if (rank >= 0) {
            cursor = field_draw_number(ot, cursor, s.suffix_values[i], kColourRow, kNumberX - x_inset, ty, 0);
            cursor = card_menu_field_text(cursor, ot, card_text(kSaveLabelText), kColourRow, kLabelTextX - x_inset, ty, 0);
            if (const int32_t age = age_text(rank); age >= 0) {
                cursor = card_menu_field_text(cursor, ot, card_text(age), kColourRow, kAgeX - x_inset, ty, 0);
            }
            if (cleared_name(name)) {
                cursor = card_menu_field_text(cursor, ot, card_text(kClearedText), kColourRow, kClearedX - x_inset, ty,
                                              kFieldTextRight);
            }
        }
        cursor = card_menu_field_text(cursor, ot, card_text(type_text(entry, false)), kColourRow, kTypeX - x_inset, ty, 0);
    }
    // Added after all the rows' texts so that the selection bar is drawn first and the texts stay
    // on top of it.
    return shade(cursor, ot, -x_inset, s.selected_row * kRowHeight - s.scroll_y - y_inset, kListWidth, kRowHeight,
                 kSelectionRed, kSelectionGreen, kSelectionBlue);
}

uint8_t *draw_slot_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset, int32_t label_slot) {
    const uint8_t *text = card_text(kSlotLabelTexts[label_slot]);
    // The card worked on is told apart by text style in HD. In the field's drawing the other
    // card's label gets a tile instead, which is added before the text and so blends over it.
    const bool selected = label_slot == slot();
    if (card_menu_draws_hd()) {
        const int32_t style = selected ? KESH_CARDS_TEXT_TITLE : KESH_CARDS_TEXT_DIM;
        return hd_text(cursor, ot, text, kLabelX - x_inset, kLabelBaseline - y_inset, kFieldTextCentred, style,
                       kLabelY - y_inset, kStyleColours[style], kFieldTextCentred);
    }
    if (!selected) {
        cursor = shade(cursor, ot, -x_inset, -y_inset, kLabelWidth, kLabelHeight, kLabelShade, kLabelShade, kLabelShade);
    }
    return card_menu_field_text(cursor, ot, text, kColourRow, kLabelX - x_inset, -y_inset, kFieldTextCentred);
}

// A cached summary of the row, read from the file's head when the row changed.
const CardMenuRowSummary &row_summary(size_t cache, int32_t index) {
    CardMenuRowSummary &row = s_card_menu_rows[cache];
    const DIRENTRY &entry = screen().entries[slot()][index];
    // The summary holds as long as slot and name bytes stay the same, which spares a card read on
    // each frame. A changed file under the same name is noticed only after the cells are
    // invalidated, as card_menu_draw_hd_rows does when no rows are listed.
    if (row.slot == slot() && std::memcmp(row.name, entry.name, sizeof row.name) == 0) {
        return row;
    }
    // The key is stored and known cleared before anything can fail. A row that is no save, cannot
    // be read or belongs to another game is thus remembered as unknown and is not read again each
    // frame.
    std::memcpy(row.name, entry.name, sizeof row.name);
    row.slot = slot();
    row.known = 0;
    const std::string_view name = row_name(entry);
    if (!card_entry_is_save(entry)) {
        return row;
    }
    char path[kCardPathBytes];
    card_path(path, slot(), name);
    // Only the head of the file is read, and a short read counts as a failure, since the buffer
    // could still hold parts of the row read before.
    if (kesh_native_card_peek(path, &s_card_menu_row_file, static_cast<int32_t>(kCardEntryHeaderBytes)) !=
        static_cast<int32_t>(kCardEntryHeaderBytes)) {
        return row;
    }
    const SavedGameLayout &game = s_card_menu_row_file.saved_game;
    // A save is summarised if it carries the running game's compatibility tag or the tag 255,
    // which matches any game. Other saves keep known at 0 and the row shows no time, name or face.
    if (game.compatibility_tag != kAnyGameTag && game.compatibility_tag != g_save_compatibility_tag) {
        return row;
    }
    row.known = 1;
    row.hero = static_cast<int32_t>(game.spawn.party_icon_0());
    row.play_time = game.play_time;
    row.land = static_cast<int32_t>(game.location.current_land());
    // Copies 20 bytes and sets the 21st to zero, because a name that fills its field brings no
    // terminator.
    std::memcpy(row.player, game.summary_name, sizeof row.player - 1);
    row.player[sizeof row.player - 1] = 0;
    return row;
}

// The land's name; an empty text for a land the table does not name.
const uint8_t *land_name(int32_t land) {
    static constexpr uint8_t kNone[] = {0};
    const std::span<const uint8_t> table = card_screen_parameters().land_names;
    // The land number comes from a save file, so it is checked before it indexes the table. The
    // empty text makes the text helpers draw nothing.
    if (land < 0 || land >= kCardLandNames) {
        return kNone;
    }
    return overlay_text(table, land);
}

// Here t is the row's offset, 35 pixels per row. The row picture covers t + 38 to t + 73, paired
// lines have their baselines at t + 50 and t + 66, and a text standing alone sits between them at
// t + 60. In the second row (t = 35) the pair is at 85 and 101.
uint8_t *draw_hd_row(uint8_t *cursor, OT_TYPE *ot, size_t cache, int32_t index, int32_t t) {
    const CardScreen &s = screen();
    const DIRENTRY &entry = s.entries[slot()][index];
    const std::string_view name = row_name(entry);
    const CardMenuRowSummary &row = row_summary(cache, index);
    const int32_t rank = s.ranks[index];
    if (rank < 0) {
        if (const int32_t type = type_text(entry, true); type >= 0) {
            cursor = row_text(cursor, ot, card_text(type), kHdTypeX, t + 60, kFieldTextLeft);
        }
    } else {
        uint8_t label[64];
        // The copy is limited to 52 of the 64 bytes to leave room for the number. With 51
        // characters copied, the space goes to byte 51 and the 12 bytes from 52 on just hold the
        // longest value, -2147483648, with its terminator.
        encoded_text_copy(label, sizeof label - 12, card_text(kSaveLabelText));
        size_t end = strnlen(reinterpret_cast<const char *>(label), sizeof label);
        // The label's text may or may not end in a space, depending on the table in use; one is
        // added only when it is lacking.
        if (end == 0 || label[end - 1] != ' ') {
            label[end++] = ' ';
        }
        std::snprintf(reinterpret_cast<char *>(label + end), sizeof label - end, "%d", s.suffix_values[index]);
        cursor = row_text(cursor, ot, label, kHdLabelX, t + 60, kFieldTextRight);
        if (const int32_t age = age_text(rank); age >= 0) {
            cursor = row_text(cursor, ot, card_text(age), kHdAgeX, t + 50, kFieldTextRight);
        }
        if (cleared_name(name)) {
            cursor = row_text(cursor, ot, card_text(kClearedText), kHdAgeX, t + 66, kFieldTextRight);
        }
    }
    if (row.known != 0) {
        // A play time of 460800 frames gives 2 hours and 460800 / 3600 = 128 minutes in all; less
        // 60 * 2 that leaves 8, shown as 2:08.
        const int32_t hours = row.play_time / kFramesPerHour;
        const int32_t minutes = row.play_time / kFramesPerMinute - 60 * hours;
        char time[24];
        std::snprintf(time, sizeof time, "%d:%02d", hours, minutes);
        cursor = row_text(cursor, ot, reinterpret_cast<const uint8_t *>(time), kHdTypeX, t + 50, kFieldTextLeft);
        cursor = row_text(cursor, ot, land_name(row.land), kHdLandX, t + 50, kFieldTextLeft);
        cursor = row_text(cursor, ot, row.player, kHdTypeX, t + 66, kFieldTextLeft);
        cursor = hd_picture(cursor, ot, row.hero != 0 ? KESH_CARDS_FACE_HEROINE : KESH_CARDS_FACE_HERO, kHdFaceX,
                            t + kHdFaceY, kHdFaceSide, kHdFaceSide);
    }
    // The screen's note is optional, both as a callback and per row. It stands on the second line
    // below the land's name and is drawn even when the summary is unknown.
    if (const auto note = card_screen_parameters().row_note; note != nullptr) {
        if (const uint8_t *text = note(index); text != nullptr) {
            cursor = row_text(cursor, ot, text, kHdLandX, t + 66, kFieldTextLeft);
        }
    }
    return cursor;
}

}  // namespace

const uint8_t *field_ui_text(int32_t entry) {
    const std::span<const uint8_t> table{g_field_ui_text_table, kFieldUiTextTableBytes};
    // The hook is asked on every call and the same entry number indexes whichever table it
    // returns, so a substitute must keep the entries' order.
    return overlay_text(passed(kesh_native_text_field_ui(table.data()), table), entry);
}

const uint8_t *card_text(int32_t entry) {
    const std::span<const uint8_t> table = card_screen_parameters().card_texts;
    return overlay_text(passed(kesh_native_text_card(table.data()), table), entry);
}

// Both must hold: the screen permits HD drawing and it is switched on. The answer is taken anew at
// each call, so the drawing can change over while a screen is open.
bool card_menu_draws_hd() { return card_screen_parameters().draws_hd && kesh_draw_cards_on() != 0; }

uint8_t *card_menu_field_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                              int32_t flags) {
    if (!card_menu_draws_hd() || empty_text(text)) {
        return field_draw_text(cursor, ot, text, colour, x, y, flags);
    }
    // HD knows two looks here, faint and row: any other field colour becomes the row colour. The
    // fallback follows suit and adds an outline to row texts only. The given y is the text's top,
    // hence the 10 pixels down to the baseline.
    const bool faint = colour == kColourFaint;
    return hd_text(cursor, ot, text, x, y + kHdBaselineDrop, flags, faint ? KESH_CARDS_TEXT_FAINT : KESH_CARDS_TEXT_ROW,
                   y, faint ? kColourFaint : kColourRow, faint ? flags : flags | kFieldTextOutline);
}

uint8_t *card_menu_draw_card_slot0_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return draw_slot_label(ot, cursor, x_inset, y_inset, 0);
}

uint8_t *card_menu_draw_card_slot1_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return draw_slot_label(ot, cursor, x_inset, y_inset, 1);
}

uint8_t *card_menu_draw_mode_title(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const uint8_t *text = card_text(screen().mode == 1 ? kTitleTextMode1 : kTitleText);
    if (card_menu_draws_hd()) {
        // Calls hd_text directly because card_menu_field_text would turn the title colour into the
        // row style.
        return hd_text(cursor, ot, text, kTitleX - x_inset, kTitleBaseline - y_inset, kFieldTextCentred,
                       KESH_CARDS_TEXT_TITLE, kTitleY - y_inset, kColourTitle, kFieldTextCentred);
    }
    return field_draw_text(cursor, ot, text, kColourTitle, kTitleX - x_inset, kTitleY - y_inset, kFieldTextCentred);
}

uint8_t *card_menu_draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = screen();
    const int32_t state = s.entry_state;
    // These codes come before the scan test, so a state such as a missing card keeps its own
    // message even while the scan flag is set.
    for (const StateText &line : kStateTexts) {
        if (line.state == state) {
            return card_menu_field_text(cursor, ot, card_text(line.text), kColourRow, kListCentre - x_inset,
                                        kListLineY - y_inset, kFieldTextCentred);
        }
    }
    // The scan flag hides the list even if the state still holds a row count, as the directory is
    // being read again.
    if (state == CARD_ENTRIES_SCAN || *card_library().entry_scan_active != 0) {
        for (size_t i = 0; i < std::size(kScanTexts); ++i) {
            cursor = card_menu_field_text(cursor, ot, card_text(kScanTexts[i]), kColourRow, kListCentre - x_inset,
                                          kScanFirstLineY + kRowHeight * static_cast<int32_t>(i) - y_inset,
                                          kFieldTextCentred);
        }
        return cursor;
    }
    // Only a count within the directory may reach draw_list_rows, which uses it as its loop bound.
    // In HD the window stays empty, because card_menu_draw_hd_rows draws the rows.
    if (state < 0 || state > static_cast<int32_t>(kCardDirectoryRows) || card_menu_draws_hd()) {
        return cursor;
    }
    return draw_list_rows(cursor, ot, x_inset, y_inset);
}

uint8_t *card_menu_draw_cant_hold_more(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return card_menu_field_text(cursor, ot, field_ui_text(kCantHoldText), kColourFaint, kCantHoldX - x_inset, -y_inset,
                                kFieldTextCentred);
}

uint8_t *card_menu_draw_icon_highlight(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t icon,
                                       int32_t index, int32_t row) {
    if (icon == kCardEmptyPartyIcon || icon < 0 || index < 0 || index > 2) {
        return cursor;
    }
    const std::span<const uint8_t> block = card_screen_parameters().portraits;
    // The portrait block begins with 32-bit little-endian offsets from its own start, one per
    // icon: icon 3 has its offset at byte 12. An entry outside the block yields no value.
    const std::optional<uint32_t> offset = kesh::le::read_u32(block, 4 * static_cast<size_t>(icon));
    // The offset is compared with the size before it is subtracted, so the unsigned difference
    // cannot wrap. At least 1184 bytes, palette and pixels, must follow, since
    // card_menu_draw_portrait reads that many unchecked.
    if (!offset || *offset > block.size() || block.size() - *offset < kPortraitPaletteBytes + kPortraitPixelBytes) {
        return cursor;
    }
    return card_menu_draw_portrait(cursor, ot, x, y, width, block.data() + *offset, icon, index, row);
}

uint8_t *card_menu_draw_portrait(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width,
                                 const uint8_t *image, int32_t icon, int32_t index, int32_t row) {
    if (image == nullptr || icon == kCardEmptyPartyIcon || icon < 0 || index < 0 || index > 2) {
        return cursor;
    }
    const RECT palette_area{static_cast<int16_t>(index * 16), kPortraitPaletteY, 16, 1};
    uint8_t built[kPortraitPaletteBytes];
    // Icons 0 and 1 get a palette built by the field when row is 1. Icons below the first golem
    // use the one stored before their pixels, and golems one built from the screen's icon_palette,
    // which must be set before this call.
    if (row == 1 && (icon == 0 || icon == 1)) {
        field_copy_portrait_palette(built, icon);
        kesh_graphics_upload(&palette_area, built);
        // The palette lies in a local buffer that ends with this function, so the upload is waited
        // for. The upload straight from the image needs no such wait here.
        kesh_graphics_wait(0);
    } else if (icon < kCardFirstGolemIcon) {
        kesh_graphics_upload(&palette_area, image);
    } else {
        field_copy_golem_portrait_palette(built, screen().icon_palette);
        kesh_graphics_upload(&palette_area, built);
        kesh_graphics_wait(0);
    }
    const RECT pixel_area{static_cast<int16_t>(kPortraitPixelsX + index * kPortraitUnits), kPortraitPixelsY,
                          kPortraitUnits, kPortraitSide};
    kesh_graphics_upload(&pixel_area, image + kPortraitPaletteBytes);
    POLY_FT4 *quad = card_take_primitive<POLY_FT4>(cursor);
    SetPolyFT4(quad);
    set_colour(quad, kNeutral, kNeutral, kNeutral);
    // All 48 texels are mapped onto the given width, so a narrower width squeezes the portrait
    // instead of cutting it. The height stays fixed.
    const int16_t left = static_cast<int16_t>(x), right = static_cast<int16_t>(x + width);
    const int16_t top = static_cast<int16_t>(y), bottom = static_cast<int16_t>(y + kPortraitSide - 1);
    // The three places lie side by side in one texture page: index 2 is uploaded at x 320 + 24
    // units, which is texel 96, and so takes u 96 to 143. The rows 208 to 255 end exactly at the
    // last v a byte can hold.
    const uint8_t u0 = static_cast<uint8_t>(index * kPortraitSide), u1 = static_cast<uint8_t>(u0 + kPortraitSide - 1);
    const uint8_t v0 = kPortraitPixelsY, v1 = kPortraitPixelsY + kPortraitSide - 1;
    quad->x0 = left, quad->y0 = top, quad->u0 = u0, quad->v0 = v0;
    quad->x1 = right, quad->y1 = top, quad->u1 = u1, quad->v1 = v0;
    quad->x2 = left, quad->y2 = bottom, quad->u2 = u0, quad->v2 = v1;
    quad->x3 = right, quad->y3 = bottom, quad->u3 = u1, quad->v3 = v1;
    quad->clut = GetClut(index * 16, kPortraitPaletteY);
    quad->tpage = GetTPage(0, 0, kPortraitPixelsX, kPortraitPixelsY);
    AddPrim(ot, quad);
    return cursor;
}

uint8_t *card_menu_draw_save_summary(uint8_t *cursor, OT_TYPE *ot, int32_t x_inset, int32_t y_inset,
                                     const SavedGameLayout &game, const CardSaveSummaryStyle &style) {
    // Has to come before the portraits, because a golem's palette is built from this value.
    screen().icon_palette = game.icon_palette;
    const int32_t icons[kSummaryPartyIcons] = {static_cast<int32_t>(game.spawn.party_icon_0()),
                                               static_cast<int32_t>(game.location.party_icon_1()),
                                               static_cast<int32_t>(game.location.party_icon_2())};
    const int32_t present = static_cast<int32_t>(
        std::count_if(std::begin(icons), std::end(icons), [](int32_t i) { return i != kCardEmptyPartyIcon; }));
    if (present > 0) {
        // The party members take turns, 32 phase steps each. With places 0 and 2 filled, phase 40
        // gives 40 / 32 = 1, and 1 % 2 picks the second one present, place 2. The test for present
        // members above also prevents a division by zero.
        const int32_t shown = (screen().icon_phase / kSummaryIconSlice) % present;
        int32_t seen = 0;
        for (int32_t i = 0; i < kSummaryPartyIcons; ++i) {
            // The count advances only on filled places, since the empty test comes first. The
            // place i, not the count, is passed on, so each member keeps its own texture and
            // palette area.
            if (icons[i] != kCardEmptyPartyIcon && seen++ == shown) {
                cursor = style.portrait(cursor, ot, kSummaryIconX - x_inset, kSummaryIconY - y_inset,
                                        kSummaryIconWidth, icons[i], i, 1);
            }
        }
    }
    // A negative time in the save is shown as 0:00.
    const int32_t play_time = std::max(game.play_time, 0);
    const int32_t hours = play_time / kFramesPerHour;
    const int32_t minutes = play_time / kFramesPerMinute - hours * 60;
    const int32_t time_y = kSummaryTimeY - y_inset;
    const auto number = [&](int32_t value, int32_t x) {
        cursor = field_draw_number(ot, cursor, value, style.colour, x - x_inset, time_y, kFieldTextRight);
    };
    number(hours, kSummaryHoursX);
    cursor = style.text(cursor, ot, field_ui_text(kSummarySeparatorUiText), style.colour,
                        kSummarySeparatorX - x_inset, time_y, 0);
    // The number is drawn without leading zeros, so a minute below 10 gets its 0 as a separate
    // number: 7 minutes put 0 at 120 and 7 at 130, both right-aligned.
    if (minutes < 10) {
        number(0, kSummaryZeroX);
    }
    number(minutes, kSummaryMinutesX);
    // One byte longer than the field and zeroed, so a name that fills the field still ends.
    uint8_t name[sizeof game.summary_name + 1] = {};
    std::memcpy(name, game.summary_name, sizeof game.summary_name);
    cursor = style.text(cursor, ot, name, style.colour, kSummaryNameX - x_inset, kSummaryNameY - y_inset, 0);
    return style.text(cursor, ot, land_name(static_cast<int32_t>(game.location.current_land())), style.colour,
                      kSummaryNameX - x_inset, kSummaryNameY + kSummaryLandDrop - y_inset, 0);
}

uint8_t *card_menu_draw_file_title(uint8_t *cursor, OT_TYPE *ot, const uint8_t *head, int32_t centre_x,
                                   int32_t x_inset, int32_t y_inset) {
    const uint8_t *title = head + offsetof(SaveFileHeader, title);
    const int32_t ys[] = {kFileTitleFirstY, kFileTitleSecondY};
    for (int32_t half = 0; half < 2; ++half) {
        // The title has no terminator between its halves; each 32 bytes, 16 two-byte characters,
        // are copied into a zeroed buffer with one byte to spare and become a line of their own.
        uint8_t line[kFileTitleHalfBytes + 1] = {};
        std::memcpy(line, title + half * kFileTitleHalfBytes, kFileTitleHalfBytes);
        cursor = draw_cached_text(cursor, ot, line, centre_x - x_inset, ys[half] - y_inset, 0, GLYPH_ALIGN_CENTRE);
    }
    return cursor;
}

uint8_t *niki_draw_element_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t lower_half, int32_t modal) {
    // The HD frame belongs to the list alone. When element 1 is given another draw function, as
    // the write-failure dialog does, the field's frame returns even with HD drawing on.
    if (!card_menu_draws_hd() || screen().elements[1].draw != card_menu_draw_entry_list) {
        return field_draw_menu_frame(cursor, ot, x, y, width, height, lower_half, modal);
    }
    return card_menu_draw_hd_frame(cursor, ot, x, y, width, height, lower_half, modal);
}

uint8_t *card_menu_draw_hd_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t lower_half, int32_t modal) {
    if (modal != 0) {
        for (int i = 0; i < 2; ++i) {
            cursor = hd_picture(cursor, ot, KESH_CARDS_WINDOW, x, y, width, height);
        }
    }
    DRAWENV area{};
    // Limits drawing to the window less 2 pixels on each side. A window at 10, 20 of 100 by 50
    // gives 12, 30, 96 by 46, or y 262 for the lower half.
    kesh_graphics_default_drawing(&area, x + 2, y + (lower_half != 0 ? 242 : 10), width - 4, height - 4);
    DR_ENV *inside = card_take_primitive<DR_ENV>(cursor);
    SetDrawEnv(inside, &area);
    // Linked last, the environment takes effect before everything already in this entry, the
    // window pictures above included.
    AddPrim(ot, inside);
    return cursor;
}

int32_t card_menu_hd_rows_top() { return s_card_menu_rows_top; }

void card_menu_reset_hd_rows() {
    for (CardMenuRowSummary &row : s_card_menu_rows) {
        row = CardMenuRowSummary{};
        // No card has slot -1, so the next row_summary on this cell misses and reads the file.
        row.slot = -1;
    }
    s_card_menu_rows_top = 0;
}

uint8_t *card_menu_draw_hd_rows(OT_TYPE *ot, uint8_t *cursor) {
    const CardScreen &s = screen();
    const int32_t state = s.entry_state;
    // The number of rows to show, or 0 for a state code or a running scan. With 0 the loop below
    // draws no entries, only the dark stripes and the background.
    const int32_t listed = state >= 1 && state <= kCardEntriesListed && *card_library().entry_scan_active == 0 ? state : 0;
    if (listed == 0) {
        for (CardMenuRowSummary &row : s_card_menu_rows) {
            // While nothing is listed the card may be exchanged, so the summaries are dropped;
            // otherwise a file of the same name on the next card would show the old data.
            row.slot = -1;
        }
    }
    int32_t top = s_card_menu_rows_top;
    // The window first follows the selection up or down and is then held inside the list. If 4
    // rows are shown, a top of 2 and a selected row 7 give 7 - 3 = 4, so rows 4 to 7 appear.
    if (s.selected_row < top) {
        top = s.selected_row;
    }
    if (s.selected_row >= top + kCardHdRowsShown) {
        top = s.selected_row - (kCardHdRowsShown - 1);
    }
    if (top > listed - kCardHdRowsShown) {
        top = listed - kCardHdRowsShown;
    }
    // Must come last: a list shorter than the window makes the limit above negative, for instance
    // 2 - 4 = -2.
    top = std::max(top, 0);
    s_card_menu_rows_top = top;
    for (int32_t i = 0; i < kCardHdRowsShown; ++i) {
        const int32_t index = top + i;
        const int32_t t = kRowPitch * i;
        if (index < listed) {
            // The cell depends on the entry, not on its place on the screen, so rows that stay
            // visible while scrolling keep their summaries.
            cursor = draw_hd_row(cursor, ot, static_cast<size_t>(index) % kCachedRows, index, t);
        }
        const bool selected = index < listed && index == s.selected_row;
        // Stripes follow the entry's index, so they scroll along with the rows, and the selection
        // replaces the stripe. The picture is added after the row's texts and face to lie behind
        // them.
        if (selected || index % 2 == 1) {
            cursor = hd_picture(cursor, ot, selected ? KESH_CARDS_ROW_SELECTED : KESH_CARDS_ROW_DARK, kHdRowX,
                                t + kHdRowY, kHdRowWidth, kHdRowHeight);
        }
    }
    if (top > 0) {
        cursor = hd_picture(cursor, ot, KESH_CARDS_ARROW_UP, kHdArrowX, kHdArrowUpY, kHdArrowWidth, kHdArrowHeight);
    }
    if (top + kCardHdRowsShown < listed) {
        cursor = hd_picture(cursor, ot, KESH_CARDS_ARROW_DOWN, kHdArrowX, kHdArrowDownY, kHdArrowWidth, kHdArrowHeight);
    }
    // Added last so that it is drawn first, behind the rows, stripes and arrows of this entry.
    SPRT *background = placeholder(cursor, 0, 0, 320, 224);
    kesh_draw_cards_background(reinterpret_cast<uint32_t *>(&background->r0), sizeof(SPRT), 1);
    AddPrim(ot, background);
    return cursor;
}
