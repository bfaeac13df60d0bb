#pragma once
// The state that the card directory, the step programs, the window elements and the list panels share, as
// one card screen holds it. Each screen that lists a card (the partner exchange, the guest-hero import) owns
// one CardScreen and names it in its CardLibraryGlobals; the library reads and writes it there.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

inline constexpr size_t kCardSlots = 2;
inline constexpr size_t kCardDirectoryRows = 20;
inline constexpr size_t kCardRankedRows = 15;
inline constexpr size_t kCardListRowPixels = 14;
inline constexpr size_t kCardEntryHeaderBytes = 640;

// One card file as a list row shows it.
struct DIRENTRY {
    char name[20];  // NUL-padded; no terminator when 20 long
    int64_t attr;
    int64_t size;   // bytes, whole 8,192-byte blocks
    DIRENTRY *next;
    int64_t head;   // the file's first card sector
    char system[4];
};
static_assert(offsetof(DIRENTRY, attr) == 24 && offsetof(DIRENTRY, size) == 32 && offsetof(DIRENTRY, next) == 40 &&
              offsetof(DIRENTRY, head) == 48 && offsetof(DIRENTRY, system) == 56 && sizeof(DIRENTRY) == 64);

// `CardScreen::entry_state` from 0 to 20 counts the current slot's rows; from 243 on it is a screen state.
enum CardEntryState : int32_t {
    CARD_ENTRIES_NONE_WANTED = 247,  // every row examined, none is the wanted save
    CARD_ENTRIES_NONE = 248,         // no file, or none of the game's
    CARD_ENTRIES_NONE_GUEST = 249,   // the same in the guest-hero screen's list mode
    CARD_ENTRIES_FULL = 250,         // a full card with none of the game's files
    CARD_ENTRIES_UNFORMATTED = 252,  // the card kept reporting a new card while loading
    CARD_ENTRIES_NO_CARD = 253,
    CARD_ENTRIES_HIDDEN = 254,
    CARD_ENTRIES_SCAN = 255,  // a scan is pending or running
};
inline constexpr int32_t kCardEntriesListed = 15;  // up to here the list shows rows

// Element draw callback: (ordering table of the frame half, primitive cursor, x inset, y inset) → cursor.
using CardMenuElementDrawFunc = uint8_t *(*)(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// One framed window of a card screen.
struct CardMenuElement {
    // attr: state (3 bits), transition_step (4), x (9), y (8), width_low (8).
    static constexpr uint32_t kStateMask = 0x7, kStepShift = 3, kStepMask = 0xF, kXShift = 7, kXMask = 0x1FF,
                              kYShift = 16, kYMask = 0xFF, kWidthLowShift = 24, kWidthLowMask = 0xFF;
    // size: width_high (1 bit), height (8), flag (1).
    static constexpr uint32_t kWidthHighMask = 0x1, kHeightShift = 1, kHeightMask = 0xFF, kFlagShift = 9;

    uint32_t attr;
    uint32_t size;
    CardMenuElementDrawFunc draw;

    int32_t state() const { return static_cast<int32_t>(attr & kStateMask); }
    int32_t step() const { return static_cast<int32_t>((attr >> kStepShift) & kStepMask); }
    int32_t x() const { return static_cast<int32_t>((attr >> kXShift) & kXMask); }
    int32_t y() const { return static_cast<int32_t>((attr >> kYShift) & kYMask); }
    int32_t width() const {
        return static_cast<int32_t>(((attr >> kWidthLowShift) & kWidthLowMask) + 256 * (size & kWidthHighMask));
    }
    int32_t height() const { return static_cast<int32_t>((size >> kHeightShift) & kHeightMask); }
    bool flag() const { return ((size >> kFlagShift) & 1) != 0; }

    void set_state(int32_t value) { attr = (attr & ~kStateMask) | (static_cast<uint32_t>(value) & kStateMask); }
    void set_step(int32_t value) {
        attr = (attr & ~(kStepMask << kStepShift)) | ((static_cast<uint32_t>(value) & kStepMask) << kStepShift);
    }
    // Position, size and callback of a window, its state and step unchanged.
    void place(int32_t left, int32_t top, int32_t w, int32_t h, CardMenuElementDrawFunc callback, bool list = false);
};
static_assert(offsetof(CardMenuElement, draw) == 8 && sizeof(CardMenuElement) == 16);

inline constexpr size_t kCardMenuElements = 8;

// The screen's card programs, each a byte array of its overlay image; they lie back to back in one block.
struct CardStepPrograms {
    uint8_t *initial_scan;
    uint8_t *idle;
    uint8_t *rescan;
    uint8_t *card_info;
    uint8_t *read_selected_header;
    uint8_t *read_save;
    uint8_t *read_saved_copy;
    uint8_t *write_save;
};

struct CardScreen {
    // The directory of both slots and the list state.
    DIRENTRY entries[kCardSlots][kCardDirectoryRows];
    int32_t entry_state;
    int32_t entry_fields[kCardSlots][kCardDirectoryRows];  // serials, -1 for a row not of the game's saves
    int32_t suffix_values[kCardDirectoryRows];
    int32_t ranks[kCardDirectoryRows];  // 1-based, -1 unranked
    int32_t rank_count;
    int32_t value_limit;
    int32_t has_free_space;
    int32_t selected_row;
    int32_t scroll_y;
    int32_t scroll_target_y;
    int32_t scroll_frames;

    // The step programs' state.
    CardStepPrograms programs;
    int32_t retry_count;
    int32_t new_card_retries;
    int32_t load_error_retries;
    int32_t io_busy;
    int32_t progress_active;
    int32_t write_in_progress;
    int32_t selection_status;  // 0 none, 1 header read, 2 new-save row, 3 no entries
    int32_t selected_entry_extended;
    int32_t progress_start_tick;
    int64_t file_handle;  // the console's 32-bit long, widened like the directory's
    char selected_save_path[64];
    char temp_save_path[64];

    // The windows.
    CardMenuElement elements[kCardMenuElements];
    int32_t mode;
    int32_t exit_requested;
    int32_t frame_parity;
    int32_t icon_phase;
    int32_t choice_toggle;
    int32_t dialog_state;
    int32_t icon_palette;  // the golem palette of the selected save
};

// Selection statuses.
inline constexpr int32_t kCardSelectionNone = 0;
inline constexpr int32_t kCardSelectionHeaderRead = 1;
inline constexpr int32_t kCardSelectionNewSave = 2;
inline constexpr int32_t kCardSelectionNoEntries = 3;

// Clears what a finished or abandoned card operation leaves behind: the write and progress flags, the
// selection and the busy flag.
inline void card_clear_io_state(CardScreen &s) {
    s.write_in_progress = 0;
    s.progress_active = 0;
    s.selection_status = kCardSelectionNone;
    s.io_busy = 0;
}

// The primitive at the cursor, which moves past it.
template <typename Primitive>
Primitive *card_take_primitive(uint8_t *&cursor) {
    Primitive *primitive = reinterpret_cast<Primitive *>(cursor);
    cursor += sizeof(Primitive);
    return primitive;
}

// The screen of the card library's globals entered last.
CardScreen &card_screen();
