// The continue screen: its entry, backdrop images, display, windows, input, drawing and frame loop.
#include "game/src/overlays/cload/cload.h"
#include "game/src/overlays/cload/cload_screen.h"
#include "game/src/overlays/cload/cload_unit.h"

#include "game/src/main/controllers.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/common/card_directory.h"
#include "game/src/overlays/common/card_elements.h"
#include "game/src/overlays/common/card_events.h"
#include "game/src/overlays/common/card_library.h"
#include "game/src/overlays/common/card_panels.h"
#include "game/src/overlays/common/card_screen.h"
#include "game/src/overlays/common/card_steps.h"
#include "game/src/overlays/common/glyph_cache.h"
#include "game/src/overlays/common/save_file.h"
#include "game/src/overlays/common/save_names.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

namespace {

// The backdrop's sprites over the uploaded images.
struct BackdropSprite {
    int16_t x, width;
    // A draw-mode word whose low nine bits are the texture page. 0x88 is an 8-bit page at x = 8 *
    // 64 = 512, where the first image is uploaded; 0x89 and 0x8A give 576 and 640 for the other
    // two.
    uint32_t mode;
};
// Each image's sprite takes the image's own palette; the scroll arrows lie in the third image.
constexpr BackdropSprite kBackdrop[] = {{8, 128, 0xE1000088}, {136, 128, 0xE1000089}, {264, 48, 0xE100008A}};
constexpr int32_t kArrowPaletteRow = kCloadBackdropPaletteRow + 2;
constexpr int16_t kBackdropHeight = 224;
// The distance between backdrop sprites that kesh_draw_cards_background is given. It depends on
// the packets one turn of draw_backdrop's loop takes, so adding or removing a packet there changes
// it.
constexpr int kBackdropStride = 56;

constexpr int32_t kColourText = 1, kColourOther = 3;
constexpr int32_t kPadUp = 0x1000, kPadDown = 0x4000, kPadUpAlt = 0x0004, kPadDownAlt = 0x0008;
// Any one of three bits switches the card: 0x8000 and 0x2000, the directions other than up and
// down, or 0x0100.
constexpr int32_t kPadSwitchCard = 0xA100;
constexpr int32_t kNoInput = 0xFFFF;
// Where the selected file's compatibility tag lies in its header. The byte counts only once
// selection_status says the header was read, and both users check that.
constexpr size_t kHeadTagByte = 591;


// The windows built on entry: x, y (without and with HD cards), width, height, state, draw.
struct ElementPlace {
    int32_t x, y, hd_x, hd_y, width, height, state;
    CardMenuElementDrawFunc draw;
};

// Declared early because kElements stores their addresses. A window drawer takes the packet cursor
// and returns it advanced, and subtracts the insets from its positions, which are relative to the
// window.
uint8_t *draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *draw_header_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *draw_slot0_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *draw_slot1_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);
uint8_t *draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// The order matters: the list must become elements[1], which is_list_element and
// cload_handle_input test by index. It alone starts in the opening state.
constexpr ElementPlace kElements[] = {
    {28, 74, 28, 74, 264, 73, kCardElementOpening, draw_entry_list},
    {80, 12, 80, 6, 160, 15, kCardElementOpen, draw_header_label},
    {32, 186, 44, 186, 112, 15, kCardElementOpen, draw_slot0_label},
    {176, 186, 176, 186, 112, 15, kCardElementOpen, draw_slot1_label},
    {30, 160, 30, 160, 260, 51, kCardElementOpen, draw_selected_entry_details},
};

// The card library's globals are the unit's objects (cload_unit.h); the parameters are the screen's own.
CardScreenParameters s_parameters;
// The screen's chart is shorter than the library's; the rest of the library's chart is blank.
std::array<uint8_t, kGlyphCharacterChartBytes> s_chart{};
// Wider than the 36 bytes the screen supplies, so what follows them stays zero.
std::array<uint8_t, kGlyphHexDigitBytes> s_hex{};
bool is_list_element(size_t index, const CardMenuElement &) { return index == 1; }

template <typename Primitive>
void place_at(Primitive *p, int32_t x, int32_t y) {
    p->x0 = static_cast<int16_t>(x);
    p->y0 = static_cast<int16_t>(y);
}

// On textured sprites 0x80 in each channel leaves the texture's own brightness, which is why the
// sprites here use it.
template <typename Primitive>
void tint(Primitive *p, uint8_t r, uint8_t g, uint8_t b) {
    p->r0 = r, p->g0 = g, p->b0 = b;
}

// A semi-transparent tile of the given colour.
uint8_t *emit_tile(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t r, uint8_t g,
                   uint8_t b) {
    // Taking a packet moves the cursor past it. Each emitter therefore returns the cursor, and a
    // caller that dropped the result would write its next packet over this one.
    TILE *tile = card_take_primitive<TILE>(cursor);
    SetTile(tile);
    SetSemiTrans(tile, 1);
    tint(tile, r, g, b);
    place_at(tile, x, y);
    tile->w = static_cast<int16_t>(w), tile->h = static_cast<int16_t>(h);
    // AddPrim puts a packet at the head of its list entry, so within one entry the packet added
    // last is drawn first. Code here therefore adds the front things before those behind them.
    AddPrim(ot, tile);
    return cursor;
}

uint8_t *emit_scroll_arrow(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, bool upper);

uint8_t *draw_list_arrows(uint8_t *cursor, OT_TYPE *ot) {
    const CardScreen &s = g_cload_card_screen;
    if (kesh_draw_cards_on() != 0) {
        return cursor;
    }
    // While a list is shown entry_state is its row count, so the product is the height of all
    // rows. The 73 is the list window's height in kElements: the lower arrow appears while rows
    // remain below it.
    if (s.scroll_y + 73 < s.entry_state * static_cast<int32_t>(kCardListRowPixels)) {
        cursor = emit_scroll_arrow(cursor, ot, 276, 135, false);
    }
    if (s.scroll_y != 0) {
        cursor = emit_scroll_arrow(cursor, ot, 276, 74, true);
    }
    return cursor;
}

// Splits the word into draw-to-display (bit 10), dither (bit 9) and texture page (bits 0 to 8). It
// must be added after the primitive it governs, since the later packet is drawn first and so sets
// the mode in time.
uint8_t *emit_mode(uint8_t *cursor, OT_TYPE *ot, uint32_t mode) {
    DR_TPAGE *word = card_take_primitive<DR_TPAGE>(cursor);
    SetDrawTPage(word, (mode >> 10) & 1, (mode >> 9) & 1, static_cast<int>(mode & 0x1FF));
    AddPrim(ot, word);
    return cursor;
}

uint8_t *emit_line(uint8_t *cursor, OT_TYPE *ot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t shade) {
    LINE_F2 *line = card_take_primitive<LINE_F2>(cursor);
    SetLineF2(line);
    tint(line, shade, shade, shade);
    line->x0 = static_cast<int16_t>(x0), line->y0 = static_cast<int16_t>(y0);
    line->x1 = static_cast<int16_t>(x1), line->y1 = static_cast<int16_t>(y1);
    AddPrim(ot, line);
    return cursor;
}

constexpr uint8_t kOutlineWhite = 0xFF, kOutlineBlack = 0x00, kWindowGrey = 0x80;
// The low bits 0x45 choose blend mode 2, background minus foreground, so the grey window tile
// darkens what lies behind it by 0x80 in each channel.
constexpr uint32_t kWindowMode = 0xE1000045;

uint8_t *draw_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t lower_half, int32_t) {
    // No element of this screen has its flag bit set: only the clipped drawing area.
    return cload_emit_window_frame(cursor, ot, x, y, width, height, lower_half, false);
}

// Takes a 16 by 16 piece of the third backdrop image, at v 48 for the upper arrow and 64 for the
// lower. The mode word that ends it selects that image's page and, being added last, takes effect
// before the sprite.
uint8_t *emit_scroll_arrow(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, bool upper) {
    SPRT_16 *sprite = card_take_primitive<SPRT_16>(cursor);
    SetSprt16(sprite);
    tint(sprite, 0x80, 0x80, 0x80);
    place_at(sprite, x, y);
    sprite->u0 = 0;
    sprite->v0 = upper ? 48 : 64;
    sprite->clut = GetClut(0, kArrowPaletteRow);
    AddPrim(ot, sprite);
    return emit_mode(cursor, ot, 0xE100008A);
}

uint8_t *draw_backdrop(OT_TYPE *ot, uint8_t *cursor) {
    // Kept because the loop moves the cursor on, while the card background call needs the first
    // sprite's packet.
    uint8_t *start = cursor;
    for (size_t i = 0; i < std::size(kBackdrop); ++i) {
        const BackdropSprite &part = kBackdrop[i];
        SPRT *sprite = card_take_primitive<SPRT>(cursor);
        SetSprt(sprite);
        tint(sprite, 0x80, 0x80, 0x80);
        place_at(sprite, part.x, 0);
        sprite->u0 = 0, sprite->v0 = 0;
        sprite->clut = GetClut(0, kCloadBackdropPaletteRow + static_cast<int32_t>(i));
        sprite->w = part.width, sprite->h = kBackdropHeight;
        AddPrim(ot, sprite);
        cursor = emit_mode(cursor, ot, part.mode);
    }
    kesh_draw_cards_background(reinterpret_cast<uint32_t *>(start + PSRT_PACKET_HEADER_BYTES), kBackdropStride, 3);
    return cursor;
}

constexpr int32_t kListCentre = 132, kListLineY = 28;
struct StateText {
    int32_t state, text;
};
// entry_state also carries these codes, which are not row counts. State 251, for example, shows
// card text 8 in place of the list.
constexpr StateText kStateTexts[] = {{248, 26}, {249, 26}, {250, 1}, {251, 8}, {252, 9}, {253, 2}};
constexpr int32_t kScanTexts[] = {0, 15, 89};

// The ranks count the saves from the oldest (1) to the newest (rank_count - 1).
constexpr int32_t kNewestText = 27, kOldestText = 28, kClearedText = 88, kAgeX = 204, kClearedX = 248;
// Gives the card text for a save's age, or -1 for none. With rank_count 4, rank 3 gives 27, rank 1
// gives 28 and rank 2 gives -1. A lone save has rank 1 and rank_count 2, and the newest test
// coming first makes it the newest.
int32_t age_text(int32_t rank) {
    if (rank < 0) {
        return -1;
    }
    if (rank == g_cload_card_screen.rank_count - 1) {
        return kNewestText;
    }
    return rank == 1 ? kOldestText : -1;
}

// A name that does not parse counts as not cleared.
bool cleared_save(const DIRENTRY &entry) {
    const std::optional<SaveNameFields> fields = parse_save_name(card_entry_text(entry));
    return fields && fields->marker == kClearedMarker;
}

// Shows one of three things according to entry_state: a single message, the three scanning lines,
// or the rows of the current card with the selection bar.
uint8_t *draw_entry_list(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = g_cload_card_screen;
    for (const StateText &line : kStateTexts) {
        if (line.state == s.entry_state) {
            return cload_field_text(cursor, ot, cload_card_text(line.text), kColourText, kListCentre - x_inset,
                                    kListLineY - y_inset, kFieldTextCentred);
        }
    }
    if (s.entry_state == CARD_ENTRIES_SCAN) {
        for (size_t i = 0; i < std::size(kScanTexts); ++i) {
            cursor = cload_field_text(cursor, ot, cload_card_text(kScanTexts[i]), kColourText, kListCentre - x_inset,
                                      14 * (static_cast<int32_t>(i) + 1) - y_inset, kFieldTextCentred);
        }
        return cursor;
    }
    // From here entry_state is used as a row count and bounds the index into entries, so other
    // codes must leave first. With HD cards on, the rows come from draw_after_elements instead.
    if (s.entry_state < 0 || s.entry_state > kCardEntriesListed || kesh_draw_cards_on() != 0) {
        return cursor;
    }
    // Any nonzero slot counts as the second card, which keeps the index at 0 or 1.
    const int32_t slot = g_cload_card_slot != 0 ? 1 : 0;
    for (int32_t row = 0; row < s.entry_state; ++row) {
        const int32_t y = row * static_cast<int32_t>(kCardListRowPixels) - s.scroll_y;
        // Skips rows wholly outside the 73-pixel window. A 14-pixel row at y = -13 still shows its
        // last line and one at 72 its first, so both are kept.
        if (y < -13 || y > 72) {
            continue;
        }
        const DIRENTRY &entry = s.entries[slot][row];
        const int32_t ty = y - y_inset;
        // The card text that names the row: 3 for a save, 29 for a PocketStation file, 10 for a
        // new-save row and 4 for anything else. The tests run in that order and the first match
        // wins.
        int32_t kind = 4;
        if (card_entry_is_save(entry)) {
            kind = 3;
            cursor = cload_field_text(cursor, ot, cload_card_text(23), kColourText, 112 - x_inset, ty, 0);
            cursor = field_draw_number(ot, cursor, s.suffix_values[row], kColourText, 148 - x_inset, ty, 0);
            if (const int32_t age = age_text(s.ranks[row]); age >= 0) {
                cursor = cload_field_text(cursor, ot, cload_card_text(age), kColourText, kAgeX - x_inset, ty, 0);
            }
            if (cleared_save(entry)) {
                cursor = cload_field_text(cursor, ot, cload_card_text(kClearedText), kColourText, kClearedX - x_inset,
                                          ty, 0);
            }
        } else if (card_entry_is_pocketstation(entry)) {
            kind = 29;
        } else if (card_entry_is_new_save(entry)) {
            kind = 10;
        }
        cursor = cload_field_text(cursor, ot, cload_card_text(kind), kColourText, -x_inset, ty, 0);
    }
    // The selection bar is added after the rows so that it is drawn before them and lies under
    // their text. Its place follows the scroll, one pixel above the row.
    return emit_tile(cursor, ot, -x_inset,
                     s.selected_row * static_cast<int32_t>(kCardListRowPixels) - s.scroll_y - 1 - y_inset, 264, 14,
                     0xF0, 0x80, 0xF0);
}

uint8_t *draw_header_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return cload_field_text(cursor, ot, cload_card_text(22), kColourText, 80 - x_inset, -y_inset, kFieldTextCentred);
}

// Labels 0 and 1 use card texts 6 and 7. The label of the card in use gets the text colour and the
// other one the second colour.
uint8_t *draw_slot_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset, int32_t label) {
    const int32_t colour = label == (g_cload_card_slot != 0 ? 1 : 0) ? kColourText : kColourOther;
    return cload_field_text(cursor, ot, cload_card_text(6 + label), colour, 56 - x_inset, -y_inset,
                            kFieldTextCentred);
}
uint8_t *draw_slot0_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return draw_slot_label(ot, cursor, x_inset, y_inset, 0);
}
uint8_t *draw_slot1_label(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    return draw_slot_label(ot, cursor, x_inset, y_inset, 1);
}

// The details window's layout.
constexpr int32_t kNewSaveDetails[] = {20, 21}, kOtherGameDetails = 42;
constexpr int32_t kDetailsCentre = 130, kStackedPitch = 16;

// The head of the selected file as the header read left it.
const SaveFile &selected_head() {
    // The bytes are copied into a real SaveFile rather than read through a cast. Only the header's
    // length is overwritten, so just the fields inside it belong to the selection. The object is
    // shared, and the next call changes what an earlier reference sees.
    static SaveFile head;
    std::memcpy(&head, g_cload_selected_file, sizeof g_cload_selected_file);
    return head;
}

// The selection's details: a new-save row's two lines, another program's title, or an own save's summary when
// it belongs to a game this one may continue (else card text 42). With HD cards the HD rows show them.
uint8_t *draw_selected_entry_details(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset) {
    const CardScreen &s = g_cload_card_screen;
    const bool listed = s.entry_state >= 0 && s.entry_state <= kCardEntriesListed;
    // During a scan the selection may not match the list, so nothing is shown until the scan is
    // over.
    if (!listed || g_cload_card_menu_entry_scan_active != 0 || card_menu_draws_hd()) {
        return cursor;
    }
    if (s.selection_status == kCardSelectionNewSave) {
        for (int32_t i = 0; i < 2; ++i) {
            cursor = cload_field_text(cursor, ot, cload_card_text(kNewSaveDetails[i]), kColourText,
                                      kDetailsCentre - x_inset, kStackedPitch * i - y_inset, kFieldTextCentred);
        }
        return cursor;
    }
    if (s.selection_status != kCardSelectionHeaderRead) {
        return cursor;
    }
    // A file that is not extended is treated as another program's, and its title is drawn before
    // any byte is read as a tag.
    if (s.selected_entry_extended == 0) {
        return card_menu_draw_file_title(cursor, ot, g_cload_selected_file, kDetailsCentre, x_inset, y_inset);
    }
    const uint8_t tag = g_cload_selected_file[kHeadTagByte];
    // Only the low byte of the game's tag is compared, as the header holds one byte.
    // cload_handle_input makes the same test before it opens the prompt, and the two must agree or
    // a save shown with its summary would be refused.
    if (tag != kCloadAnyGameTag && tag != static_cast<uint8_t>(g_save_compatibility_tag)) {
        return cload_field_text(cursor, ot, cload_card_text(kOtherGameDetails), kColourText,
                                kDetailsCentre - x_inset, -y_inset, kFieldTextCentred);
    }
    static constexpr CardSaveSummaryStyle kSummary = {cload_field_text, kColourText, cload_draw_icon_highlight};
    return card_menu_draw_save_summary(cursor, ot, x_inset, y_inset, selected_head().saved_game, kSummary);
}

// After the elements: the HD rows with this screen's texts while the HD card drawing is on, then the
// backdrop.
uint8_t *draw_after_elements(OT_TYPE *ot, uint8_t *cursor) {
    if (card_menu_draws_hd()) {
        cursor = card_menu_draw_hd_rows(ot, cursor);
    }
    // The backdrop goes in last, which puts it behind everything added to the same list entry
    // before it.
    return draw_backdrop(ot, cursor);
}

// Connects this screen to the card library: it splits the step programs, widens the short glyph
// tables, fills in the screen's parameters and callbacks, and registers the shared words. The
// CardScreen must already be cleared, because the program pointers are stored inside it.
void enter_library() {
    uint8_t *at = g_cload_card_programs;
    uint8_t **places[] = {&g_cload_card_screen.programs.initial_scan, &g_cload_card_screen.programs.idle, &g_cload_card_screen.programs.rescan,
                          &g_cload_card_screen.programs.card_info, &g_cload_card_screen.programs.read_selected_header,
                          &g_cload_card_screen.programs.read_save};
    // Lengths in the same order as places. Running sums give the starts 0, 12, 16, 24, 28 and 32,
    // and end at 40, the size of g_cload_card_programs. A changed length moves every program after
    // it.
    constexpr size_t kSizes[] = {12, 4, 8, 4, 4, 8};
    for (size_t i = 0; i < std::size(places); ++i) {
        *places[i] = at;
        at += kSizes[i];
    }
    // This screen has no program for writing a save or reading back a saved copy.
    g_cload_card_screen.programs.read_saved_copy = nullptr;
    g_cload_card_screen.programs.write_save = nullptr;
    std::memcpy(s_chart.data(), g_cload_glyph_single_byte_chart, sizeof g_cload_glyph_single_byte_chart);
    std::memcpy(s_hex.data(), g_cload_glyph_hex_digits, sizeof g_cload_glyph_hex_digits);

    s_parameters = {};
    s_parameters.entry_file = g_cload_selected_file;
    s_parameters.save_file = g_cload_save_file;
    s_parameters.open_write_failure_dialog = cload_open_status_dialog;
    // The scan goes through this screen's own function, so that reaching the list's end also
    // scrolls to the newest save by this screen's rule.
    s_parameters.scan_next = cload_scan_next_entry;
    s_parameters.unformatted_list_state = CARD_ENTRIES_NONE_GUEST;
    s_parameters.wait_frame = kesh_time_wait;
    s_parameters.handle_input = cload_handle_input;
    s_parameters.is_list_element = is_list_element;
    s_parameters.arrows_without_hd_only = true;
    s_parameters.draw_frame = draw_frame;
    s_parameters.draw_after_elements = draw_after_elements;
    s_parameters.card_texts = g_cload_card_menu_text_table;
    s_parameters.land_names = g_cload_card_menu_location_names;
    s_parameters.draws_hd = true;
    s_parameters.open_status_dialog = cload_open_status_dialog;
    s_parameters.draw_list_arrows = draw_list_arrows;
    s_parameters.advance_sequence = cload_advance_load_sequence;

    CardLibraryGlobals globals{};
    // Software and hardware events use the same order: complete, error, timeout, new card.
    globals.software_events[0] = &g_cload_card_software_event_io_complete;
    globals.software_events[1] = &g_cload_card_software_event_error;
    globals.software_events[2] = &g_cload_card_software_event_timeout;
    globals.software_events[3] = &g_cload_card_software_event_new_card;
    globals.hardware_events[0] = &g_cload_card_hardware_event_io_complete;
    globals.hardware_events[1] = &g_cload_card_hardware_event_error;
    globals.hardware_events[2] = &g_cload_card_hardware_event_timeout;
    globals.hardware_events[3] = &g_cload_card_hardware_event_new_card;
    globals.slot = &g_cload_card_slot;
    globals.progress_bar_active = &g_cload_card_menu_progress_bar_active;
    globals.entry_scan_active = &g_cload_card_menu_entry_scan_active;
    globals.step = &g_cload_card_step;
    // Valid only because the programs were split above.
    globals.steps_idle = g_cload_card_screen.programs.idle;
    globals.glyph_cache = g_cload_glyph_cache;
    globals.raster_buffer = g_cload_glyph_raster_buffer;
    g_cload_glyph_raster_cursor = g_cload_glyph_raster_buffer;
    globals.raster_cursor = &g_cload_glyph_raster_cursor;
    globals.cursor_x = &g_cload_glyph_cursor_x;
    globals.cursor_y = &g_cload_glyph_cursor_y;
    globals.line_start_x = &g_cload_glyph_line_start_x;
    globals.upload_x = &g_cload_glyph_upload_x;
    globals.upload_y = &g_cload_glyph_upload_y;
    globals.decimal_digits = g_cload_glyph_decimal_digits;
    // The widened copies are handed over, not the unit's shorter tables, so the library's full
    // table lengths stay inside the arrays.
    globals.hex_digits = s_hex.data();
    globals.character_chart = s_chart.data();
    globals.screen = &g_cload_card_screen;
    globals.parameters = &s_parameters;
    // The pointers in globals lead to objects that live as long as the program, so they stay good
    // after this function returns.
    card_library_enter(globals);
}

}  // namespace

CardScreen &cload_screen() { return g_cload_card_screen; }

uint8_t *cload_emit_window_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t lower_half, bool filled) {
    // The window's contents are drawn at places inside it: the area's own corner is their origin.
    DRAWENV area{};
    // A drawing area is given in video memory rows, so the window's y needs the start of the half
    // being drawn, 8 or 240, as cload_init_display sets them.
    const int32_t top = lower_half != 0 ? 240 : 8;
    // Keeps the contents off the border: two pixels left, right and above, one below. The list
    // window at 28, 74, sized 264 by 73, gets an area at 30, 84 of 260 by 70 when top is 8.
    kesh_graphics_default_drawing(&area, x + 2, top + y + 2, width - 4, height - 3);
    DR_ENV *env = card_take_primitive<DR_ENV>(cursor);
    SetDrawEnv(env, &area);
    // Added before the frame's own packets, the area takes effect after them. The border is thus
    // drawn unclipped, and contents added to this entry earlier are clipped.
    AddPrim(ot, env);
    if (!filled) {
        return cursor;
    }
    // With HD cards on, the window picture takes the place of the outlines, the grey tile and the
    // blend mode.
    if (kesh_draw_cards_on() != 0) {
        for (int i = 0; i < 2; ++i) {
            SPRT *picture = card_take_primitive<SPRT>(cursor);
            SetSprt(picture);
            tint(picture, kWindowGrey, kWindowGrey, kWindowGrey);
            place_at(picture, x, y);
            picture->w = static_cast<int16_t>(width), picture->h = static_cast<int16_t>(height);
            kesh_draw_cards_picture(reinterpret_cast<uint32_t *>(&picture->r0), KESH_CARDS_WINDOW, x, y, width, height);
            AddPrim(ot, picture);
        }
        return cursor;
    }
    // A white outline runs along the edge, with a black one a pixel inside it and another a pixel
    // outside, so a window at x = 28 touches column 27. The tile and then its mode follow, to be
    // drawn beneath the lines.
    cursor = cload_emit_rect_outline(cursor, ot, x, y, width, height, kOutlineWhite);
    cursor = cload_emit_rect_outline(cursor, ot, x + 1, y + 1, width - 2, height - 2, kOutlineBlack);
    cursor = cload_emit_rect_outline(cursor, ot, x - 1, y - 1, width + 2, height + 2, kOutlineBlack);
    cursor = emit_tile(cursor, ot, x, y, width, height, kWindowGrey, kWindowGrey, kWindowGrey);
    return emit_mode(cursor, ot, kWindowMode);
}

uint8_t *cload_emit_rect_outline(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint8_t shade) {
    // Lines include both end points, hence the - 1: x = 28 with width 264 ends at column 291.
    const int32_t right = x + width - 1, bottom = y + height - 1;
    cursor = emit_line(cursor, ot, x, y, right, y, shade);
    cursor = emit_line(cursor, ot, right, y, right, bottom, shade);
    cursor = emit_line(cursor, ot, right, bottom, x, bottom, shade);
    return emit_line(cursor, ot, x, bottom, x, y, shade);
}

uint8_t *cload_draw_icon_highlight(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t icon,
                                   int32_t index, int32_t row) {
    // cload_icon adds the 32 palette bytes itself, so they are taken off here and the whole
    // portrait is checked exactly once. It returns null for an icon outside the table, and that
    // null is passed on as it is.
    return card_menu_draw_portrait(cursor, ot, x, y, width, cload_icon(icon, kCardPortraitBytes - 32), icon, index,
                                   row);
}

void cload_open_element(CardMenuElement &element, int32_t x, int32_t y, int32_t width, int32_t height,
                        CardMenuElementDrawFunc draw) {
    element.place(x, y, width, height, draw);
    element.set_state(kCardElementOpening);
    // An opening element starts at step 1, the same pairing cload_build_ui_elements uses.
    element.set_step(1);
}

void cload_play(int32_t sound) { field_play_sound(sound, kCardSoundPan); }

// Through the translation tables, as every card screen's texts.
const uint8_t *cload_card_text(int32_t entry) { return card_text(entry); }

uint8_t *cload_field_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                          int32_t flags) {
    // The HD path takes only non-empty text in the two colours it has a style for. Everything else
    // falls through to the ordinary field text.
    if (kesh_draw_cards_on() != 0 && text[0] != 0 && (colour == kColourText || colour == kColourOther)) {
        SPRT *sprite = card_take_primitive<SPRT>(cursor);
        SetSprt(sprite);
        tint(sprite, 0x80, 0x80, 0x80);
        place_at(sprite, x, y);
        const int style = colour == kColourText ? KESH_CARDS_TEXT_TITLE : KESH_CARDS_TEXT_DIM;
        if (kesh_draw_cards_text(reinterpret_cast<uint32_t *>(&sprite->r0), reinterpret_cast<const char *>(text), x,
                                 y + 10, flags & 3, style) != 0) {
            AddPrim(ot, sprite);
            return cursor;
        }
        // The HD text was not drawn, so the cursor goes back to the start of the unused sprite and
        // the ordinary text takes its room.
        cursor = reinterpret_cast<uint8_t *>(sprite);
    }
    return field_draw_text(cursor, ot, text, colour, x, y, flags);
}

// Puts the card state back to a fresh scan of the first card. The screen is cleared before
// enter_library, since clearing it later would wipe the program pointers, and the ranks and events
// are set up only once the library knows this screen.
void cload_init_card_events() {
    g_cload_card_screen = CardScreen{};
    // Marks that no file is open; the zero left by clearing could pass for a real handle.
    g_cload_card_screen.file_handle = -1;
    g_cload_card_slot = 0;
    g_cload_card_step = nullptr;
    g_cload_card_menu_progress_bar_active = 0;
    g_cload_card_menu_entry_scan_active = 0;
    enter_library();
    g_cload_card_screen.entry_state = CARD_ENTRIES_SCAN;
    card_reset_entry_ranks();
    card_menu_init_card_events();
}

void cload_build_ui_elements() {
    card_menu_clear_elements();
    // Holds the first element while the windows are allotted, so that they start at elements[1].
    // It is freed afterwards, which leaves elements[0] for the prompt and the status dialogs.
    CardMenuElement *held = card_menu_alloc_element();
    const bool hd = kesh_draw_cards_on() != 0;
    for (const ElementPlace &place : kElements) {
        CardMenuElement *element = card_menu_alloc_element();
        element->place(hd ? place.hd_x : place.x, hd ? place.hd_y : place.y, place.width, place.height, place.draw);
        element->set_state(place.state);
        element->set_step(place.state == kCardElementOpening ? 1 : 0);
    }
    held->set_state(kCardElementFree);
    g_cload_card_screen.scroll_y = g_cload_card_screen.scroll_target_y = g_cload_card_screen.scroll_frames = 0;
    g_cload_card_screen.selected_row = 0;
    g_cload_card_screen.selection_status = kCardSelectionNone;
}

// Handles at most one action a frame, in a fixed order: cancel, switch card, move, confirm.
// Nothing is accepted while a scan, a card transfer or a window above the list is active.
void cload_handle_input() {
    CardScreen &s = g_cload_card_screen;
    // Once the list window has finished closing, the screen has nothing left to show and asks to
    // end.
    if (s.elements[1].state() == kCardElementFree) {
        s.exit_requested = 1;
    }
    const bool busy = s.exit_requested != 0 || s.elements[1].state() == kCardElementClosing ||
                      s.elements[0].state() != kCardElementFree || s.entry_state == CARD_ENTRIES_SCAN ||
                      g_cload_card_menu_entry_scan_active != 0 || s.io_busy != 0 ||
                      (g_cload_card_step != nullptr && (*g_cload_card_step == CARD_MENU_STEP_SCAN_ENTRIES || *g_cload_card_step == CARD_MENU_STEP_SCAN_DONE));
    if (busy) {
        return;
    }
    int32_t pad = g_pad_input;
    if ((pad & kCardCancelButton) != 0) {
        s.exit_requested = 1;
        // Only cancel sets 1. A finished load also asks to exit but leaves the 0 that cload_main
        // stored.
        g_cload_result = 1;
        cload_play(kCardSoundRefused);
        return;
    }
    if ((pad & kPadSwitchCard) != 0) {
        cload_play(kCardSoundMove);
        // Everything tied to the old card's list is dropped together: scroll, row, running step
        // and selection. Keeping the row, for example, could point past the end of a shorter list
        // on the other card.
        s.scroll_y = s.scroll_target_y = s.scroll_frames = 0;
        s.selected_row = 0;
        g_cload_card_step = nullptr;
        s.entry_state = CARD_ENTRIES_SCAN;
        s.selection_status = kCardSelectionNone;
        g_cload_card_slot = g_cload_card_slot != 0 ? 0 : 1;
        card_reset_entry_ranks();
        return;
    }
    const int32_t rows = s.entry_state;
    // Other codes are not row counts, and zero rows would make the remainder below divide by zero.
    if (rows > 0 && rows <= kCardEntriesListed) {
        if ((pad & kPadDownAlt) != 0) {
            pad |= kPadDown;
        }
        if ((pad & kPadUpAlt) != 0) {
            pad |= kPadUp;
        }
        // Up wins when both are held.
        const int32_t move = (pad & kPadUp) != 0 ? -1 : (pad & kPadDown) != 0 ? 1 : 0;
        if (move != 0) {
            // Adding rows keeps the result from going negative, as the remainder of a negative
            // number is negative. With 5 rows, up from row 0 gives (-1 + 5) % 5 = 4, and down from
            // row 4 gives 0.
            s.selected_row = ((s.selected_row + move) % rows + rows) % rows;
            cload_commit_selected_entry();
            cload_play(kCardSoundMove);
            cload_scroll_to_selection();
            return;
        }
    }
    if ((pad & kCardConfirmButtons) == 0) {
        return;
    }
    const int32_t slot = g_cload_card_slot != 0 ? 1 : 0;
    const uint8_t tag = g_cload_selected_file[kHeadTagByte];
    // The row is checked against the list before it indexes entries. The tag read above is used
    // only when this holds, because until the header is read it may belong to another file.
    const bool own = rows > 0 && rows <= kCardEntriesListed && s.selected_row >= 0 && s.selected_row < rows &&
                     card_entry_is_save(s.entries[slot][s.selected_row]) &&
                     s.selection_status == kCardSelectionHeaderRead;
    if (own && (tag == kCloadAnyGameTag || tag == static_cast<uint8_t>(g_save_compatibility_tag))) {
        cload_open_load_prompt();
    } else {
        // A new-save row, another program's file, a save of a game not accepted here and a header
        // still unread all end in the same refusal.
        cload_play(kCardSoundRefused);
    }
}

// The library runs the frame and comes back through the callbacks enter_library registered, such
// as cload_handle_input and draw_after_elements, so cload_init_card_events must have run first.
int32_t cload_update_frame(FieldRenderHalf *render) { return card_menu_screen_frame(render); }

