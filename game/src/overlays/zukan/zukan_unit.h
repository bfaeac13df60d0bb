#pragma once
// The encyclopedia's globals that its unit's bindings fill from the overlay image (its tables) or hold for
// the screen (its state words), and the records of its image: the archive's head, the UI sprite records and
// the list's rows. Its fade words are its own, apart from the golem editor's.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/runtime/screen_fade.h"

// Category c holds the entry indexes range[c] to range[c + 1] - 1; the six groups of category 8 likewise.
extern int32_t g_zukan_category_ranges[13];
extern int32_t g_zukan_group_ranges[7];
// The page value of each entry index (0: no page), and the indexes in the order the list shows them, ended
// by 1024.
extern int16_t g_zukan_entry_values[1018];
extern uint16_t g_zukan_display_order[719];

// The archive's head: its section count, then the byte offsets from its start of the two images (TIMs) and
// of the two name sections (each a table of 16-bit offsets from the section's start, by name index or by
// category).
struct ZukanArchiveHeader {
    int32_t section_count;
    int32_t page_image_offset;
    int32_t border_image_offset;
    int32_t entry_names_offset;
    int32_t category_names_offset;
};
static_assert(sizeof(ZukanArchiveHeader) == 20);
inline constexpr size_t kZukanArchiveBytes = 74876;

// One piece of the screen's chrome: a 64-bit word of bit fields counted from bit 0 of its first byte, then
// where the piece goes.
struct ZukanUiSpriteRecord {
    struct Field {
        uint8_t first;
        uint8_t width;
    };
    static constexpr Field kImage = {0, 8};  // 0 the page image, 1 the border image
    static constexpr Field kU = {8, 24};     // its low 8 bits used
    static constexpr Field kV = {32, 8};
    static constexpr Field kClutColumn = {40, 6};
    static constexpr Field kWidth = {46, 9};
    static constexpr Field kHeight = {55, 9};

    uint32_t bits[2];
    uint16_t x;
    uint16_t y;

    uint32_t field(Field f) const {
        const uint64_t word = uint64_t{bits[0]} | uint64_t{bits[1]} << 32;
        return static_cast<uint32_t>(word >> f.first & ((uint64_t{1} << f.width) - 1));
    }
    uint32_t image() const { return field(kImage); }
    uint32_t u() const { return field(kU) & 0xFF; }
    uint32_t v() const { return field(kV); }
    uint32_t clut_column() const { return field(kClutColumn); }
    uint32_t width() const { return field(kWidth); }
    uint32_t height() const { return field(kHeight); }
};
static_assert(sizeof(ZukanUiSpriteRecord) == 12);
inline constexpr size_t kZukanUiSprites = 21;

// A row of the list: the entry's name index and its page value, bit 15 set when it has a page; a hidden row
// is {0, 0}.
struct ZukanListEntry {
    static constexpr uint16_t kHasPage = 0x8000;
    uint16_t name_index;
    uint16_t page_value;
};
static_assert(sizeof(ZukanListEntry) == 4);
inline constexpr size_t kZukanListRows = 512;

// The image's tables.
extern uint8_t g_zukan_resource_archive[kZukanArchiveBytes];
extern ZukanUiSpriteRecord g_zukan_ui_sprites[kZukanUiSprites];
extern ZukanListEntry g_zukan_list_entries[kZukanListRows];

// The screen's buffers and state words.
extern RenderContext *g_zukan_render_buffers;
extern uint8_t *g_zukan_work_buffer;
extern uint8_t *g_zukan_resource_buffer;
extern ScreenFade g_zukan_screen_fade_target;
extern ScreenFade g_zukan_screen_fade_current;
extern int32_t g_zukan_exit_requested;
extern int32_t g_zukan_category;
extern int32_t g_zukan_entry_count;
extern int32_t g_zukan_previous_resource_id;
extern int32_t g_zukan_next_resource_id;
extern int32_t g_zukan_displayed_entry;
extern int32_t g_zukan_selected_entry;
extern int32_t g_zukan_transition_frame;
extern int32_t g_zukan_transition_state;
extern int32_t g_zukan_view_mode;  // 1 the list, 0 a page
extern int32_t g_zukan_image_mode;
extern int32_t g_zukan_scroll_steps;
extern int32_t g_zukan_scroll_y;
extern int32_t g_zukan_scroll_target_y;
