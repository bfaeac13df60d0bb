#pragma once
// The memory-card library's globals as one card screen holds them. Each card screen's overlay image carries
// its own copy of the library's globals, each at that screen's console address, so the library is written
// once over the set of the screen that runs: the screen fills a CardLibraryGlobals with its own objects and
// enters it before it first calls the library.

#include <cstddef>
#include <cstdint>

// One cell of the glyph cache: the Shift-JIS code it holds (lead byte in the high byte) and whether it was
// drawn during the current frame. A cell whose word is 0 is free.
union GlyphCacheEntry {
    static constexpr uint32_t kCodeMask = 0x0000FFFF;
    static constexpr uint32_t kDrawnBit = 0x00010000;

    uint32_t raw;
    struct {
        uint16_t code;
        uint16_t flags;
    } parts;

    bool is_free() const { return raw == 0; }
    bool is_drawn() const { return (raw & kDrawnBit) != 0; }
    uint32_t code() const { return raw & kCodeMask; }
};
static_assert(sizeof(GlyphCacheEntry) == 4);

inline constexpr size_t kGlyphCells = 256;
inline constexpr size_t kGlyphRasterBlockBytes = 128;
inline constexpr size_t kGlyphRasterBytes = kGlyphCells * kGlyphRasterBlockBytes;
// The digit tables and the character charts of a card screen's image.
inline constexpr size_t kGlyphDecimalDigitBytes = 24;   // 12 two-byte characters
inline constexpr size_t kGlyphHexDigitBytes = 40;       // 20 two-byte characters
inline constexpr size_t kGlyphCharacterChartBytes = 4164;

// The card events of one group, in the order they are opened and tested: I/O end, error, time-out, new card
// (the CardEvent codes 0 to 3).
inline constexpr size_t kCardEventsPerGroup = 4;

struct CardLibraryGlobals {
    // Card events: the handles of the software and of the hardware group.
    int32_t *software_events[kCardEventsPerGroup];
    int32_t *hardware_events[kCardEventsPerGroup];
    int32_t *slot;                 // the card worked on, 0 or 1
    int32_t *progress_bar_active;
    int32_t *entry_scan_active;
    uint8_t **step;                // the card step program's position, or null
    uint8_t *steps_idle;           // the idle program

    // The glyph cache.
    GlyphCacheEntry *glyph_cache;  // kGlyphCells
    uint8_t *raster_buffer;        // kGlyphRasterBytes
    uint8_t **raster_cursor;       // the next free block of the raster buffer this frame
    int32_t *cursor_x;
    int32_t *cursor_y;
    int32_t *line_start_x;
    int32_t *upload_x;             // the last cell uploaded, in 16-bit units inside the page
    int32_t *upload_y;

    // Tables of the screen's image.
    const uint8_t *decimal_digits;   // kGlyphDecimalDigitBytes
    const uint8_t *hex_digits;       // kGlyphHexDigitBytes
    const uint8_t *character_chart;  // kGlyphCharacterChartBytes

    // The list screens' directory, step programs and windows, and their step interpreter's parameters (null
    // on a screen that has none).
    struct CardScreen *screen;
    const struct CardScreenParameters *parameters;
};

// Makes a copy of the set the one the library works on, until another is entered.
void card_library_enter(const CardLibraryGlobals &globals);
// The set entered last; the field stops when no card screen has entered one.
const CardLibraryGlobals &card_library();
