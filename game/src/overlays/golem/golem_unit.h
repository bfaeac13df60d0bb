#pragma once
// The golem editor's globals that its unit's bindings fill from the overlay image (its tables) or hold for
// the screen (its state words), and the records of its image: the panels, the glyph metrics (the workshop
// lists' image has the same layout) and the text archive. Its fade words are its own, apart from the
// encyclopedia's.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/common/render_context.h"
#include "game/src/overlays/field/records/golem_blocks.h"
#include "game/src/overlays/field/runtime/screen_fade.h"

// One glyph of the image's font and icon plates: its place in the texture and its size.
struct GolemGlyphMetric {
    uint8_t u0;
    uint8_t reserved_01;
    uint8_t v0;
    uint8_t reserved_03;
    uint16_t width;
    uint16_t height;
};
static_assert(sizeof(GolemGlyphMetric) == 8);

// One panel of the screen's frame: a rectangle tiled with one texture cell. Its first 10 bytes are bit fields
// counted from bit 0 of byte 0; `flash_frames` is written while the screen runs.
struct GolemPanelRecord {
    struct Field {
        uint8_t first;
        uint8_t width;
    };
    static constexpr Field kBlendMode = {0, 2};
    static constexpr Field kSemiTransparent = {2, 1};
    static constexpr Field kBehavior = {3, 4};
    static constexpr Field kFlashFrames = {7, 4};
    static constexpr Field kTextureU = {11, 8};
    static constexpr Field kTextureV = {35, 8};
    static constexpr Field kClutX = {43, 6};  // the palette number
    static constexpr Field kCellWidth = {49, 9};
    static constexpr Field kCellHeight = {58, 9};
    static constexpr size_t kBitBytes = 10;

    uint8_t bits[kBitBytes];
    uint16_t x;
    uint16_t y;
    uint16_t width;
    uint16_t height;
    uint16_t reserved;

    uint32_t field(Field f) const {
        uint32_t v = 0;
        for (uint32_t i = 0; i < f.width; ++i) {
            const uint32_t bit = f.first + i;
            v |= static_cast<uint32_t>(bits[bit / 8] >> (bit % 8) & 1) << i;
        }
        return v;
    }
    void set_field(Field f, uint32_t v) {
        for (uint32_t i = 0; i < f.width; ++i) {
            const uint32_t bit = f.first + i;
            const auto mask = static_cast<uint8_t>(1u << (bit % 8));
            bits[bit / 8] = static_cast<uint8_t>((v >> i & 1) ? bits[bit / 8] | mask : bits[bit / 8] & ~mask);
        }
    }

    uint32_t blend_mode() const { return field(kBlendMode); }
    bool semi_transparent() const { return field(kSemiTransparent) != 0; }
    uint32_t behavior() const { return field(kBehavior); }
    uint32_t flash_frames() const { return field(kFlashFrames); }
    uint32_t texture_u() const { return field(kTextureU); }
    uint32_t texture_v() const { return field(kTextureV); }
    uint32_t clut_x() const { return field(kClutX); }
    uint32_t cell_width() const { return field(kCellWidth); }
    uint32_t cell_height() const { return field(kCellHeight); }
    void set_flash_frames(uint32_t v) { set_field(kFlashFrames, v); }
};
static_assert(offsetof(GolemPanelRecord, x) == 10 && offsetof(GolemPanelRecord, height) == 16 &&
              sizeof(GolemPanelRecord) == 20);

inline constexpr size_t kGolemPanels = 154;
inline constexpr size_t kGolemGlyphMetrics = 82;
inline constexpr size_t kGolemTextArchiveBytes = 1656;
inline constexpr size_t kGolemUiImageBytes = 33316;

// The text archive's head: its section count, then where the names' and the descriptions' offset tables
// begin, each table a little-endian 16-bit offset per block id counted from its own start.
struct GolemTextSections {
    int32_t names_offset;
    int32_t descriptions_offset;
};
struct GolemTextArchive {
    uint32_t section_count;
    GolemTextSections sections;
};
static_assert(sizeof(GolemTextArchive) == 12);

// The image's tables.
extern uint8_t g_golem_ui_image[kGolemUiImageBytes];  // a TIM
extern uint8_t g_golem_text_archive[kGolemTextArchiveBytes];
extern GolemGlyphMetric g_golem_glyph_metrics[kGolemGlyphMetrics];
extern GolemPanelRecord g_golem_panel_records[kGolemPanels];

// The editor's state words.
extern RenderContext *g_golem_render_buffers;
extern int32_t g_golem_exit_requested;
extern uint8_t *g_golem_work_buffer;
extern ScreenFade g_golem_screen_fade_target;
extern ScreenFade g_golem_screen_fade_current;
extern int32_t g_golem_scroll_steps;
extern int32_t g_golem_logic_block_count;
extern int32_t g_golem_grid_size_class;  // the grid's side less 4
extern int32_t g_golem_scroll_y;
extern GolemLogicBlockStatus g_golem_block_status[kGolemMostLogicBlocks];
extern int32_t g_golem_is_placing_block;
extern int32_t g_golem_scroll_target_y;
extern int32_t g_golem_block_x;
extern int32_t g_golem_block_y;
extern int32_t g_golem_cursor_steps;
extern int32_t g_golem_cursor_x;
extern int32_t g_golem_cursor_y;
extern int32_t g_golem_active_logic_type;
extern int32_t g_golem_cursor_target_x;
extern int32_t g_golem_cursor_target_y;
extern int32_t g_golem_saved_logic_type_slot;
extern int32_t g_golem_block_rotation;
extern int32_t g_golem_selected_block;
extern int32_t g_golem_restore_slot_on_cancel;
