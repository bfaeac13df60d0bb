// The golem editor's frame: the panels by behaviour, the clipped block list, the clipped grid with its
// markers, its blocks and the moving block, the hand cursor, the selected block's name and description, and
// the fade. Every packet comes from the context's own arena while it fits; the panels, glyph metrics and
// texts are the image's and the blocks the saved game's, so each index into them is checked first.
#include <algorithm>
#include <cstring>
#include <span>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/screen_fade_kit.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/golem/golem.h"
#include "game/src/overlays/title/screen_routines.h"
#include "psrt/gpu.h"
#include "src/gpu/graphics_boundary.h"
#include "src/remaster/translations.h"

namespace {

// Pixels a block takes in the list. The input code works out the selected block as scroll / 40
// from its own constant of the same value, so the two must stay equal, or the highlighted block
// and the one in the middle of the list would differ.
constexpr int32_t kListPitch = 40;
constexpr uint8_t kNeutral = 128;
constexpr uint8_t kPlate = 96;
constexpr uint8_t kDimmed = 56;
constexpr uint8_t kUnavailable = 64;
constexpr int32_t kPlatePalette = 9;
constexpr int32_t kUnavailablePalette = 15;
constexpr int32_t kMarkerPalette = 7;
constexpr int32_t kPlateMetrics = 19;  // the plate of block id n is metric 19 + n
// A colour-table word is the row times 64 plus x / 16. Row 498 gives 498 * 64 = 0x7C80, and the
// low six bits are left free for the palette number.
constexpr uint16_t kPaletteRow = 0x7C80;  // the 16-entry palettes along row 498
constexpr uint16_t kPaletteMask = 63;
// Draw modes: the page at x 320 with additive blending; a panel's own blending on the same page.
constexpr int kUiPage = 0x25;
// Page 5 starts at x 5 * 64 = 320, where the UI picture is uploaded. The blend bits are zero here
// so that golem_draw_panel can put the panel's own mode into them.
constexpr int kPanelPage = 0x05;
constexpr int kBlendShift = 5;
constexpr uint8_t kOpaqueSprite = 0x64;
constexpr uint8_t kSemiSprite = 0x66;

struct Rgb {
    uint8_t r, g, b;
};
// A tint of 128 leaves a texture's colours as they are; lower values darken it and higher ones
// brighten it.
constexpr Rgb kPanelTint = {kNeutral, kNeutral, kNeutral};
constexpr Rgb kScrollFlash = {192, 0, 0};
constexpr Rgb kWhiteFlash = {192, 192, 192};
// The highlights behind a glyph by style 1 to 3.
constexpr Rgb kHighlights[] = {{128, 0, 0}, {128, 0, 128}, {0, 128, 0}};

// The list's window and where a block shows in it.
constexpr int32_t kListX = 6;
// With the scroll at rest the selected block stands at y 44, one neighbour at 4 and the other at
// 84. The next ones out, at -36 and 124, fall just past the limits below, so three blocks show at
// rest and a fourth can come in during a scroll.
constexpr int32_t kListTop = 44;
constexpr int32_t kListFirstShown = -35;
constexpr int32_t kListLastShown = 123;
constexpr RECT kListWindows[2] = {{202, 30, 76, 116}, {202, 262, 76, 116}};
// The grid's window by size class, in context 0; context 1's lies 232 lines lower.
constexpr RECT kGridWindows[] = {{80, 56, 64, 64}, {72, 48, 80, 80}, {64, 40, 96, 96}};
constexpr int16_t kSecondBufferDrop = 232;
// The cursor's offset from a moving block's rotation origin, less 8 per size class.
constexpr int32_t kCursorGridOffset = 60;
constexpr int32_t kCursorGlideSteps = 4;

// The hand cursor's sprite.
constexpr int32_t kCursorDrawDx = 8;
constexpr int32_t kCursorSize = 16;
constexpr uint8_t kCursorU = 176;
constexpr uint8_t kCursorV = 240;

// Grid markers: 5 borders a row between side-by-side cells over 6 rows, then 6 a row between a cell and the
// cell below over 5 rows; each an 8 × 8 sprite from the marker strip.
constexpr int32_t kSideBorders = 30;
constexpr int32_t kSideBordersPerRow = 5;
constexpr int32_t kStackedBordersPerRow = 6;
constexpr int32_t kCellPixels = 16;
constexpr int32_t kMarkerSize = 8;
constexpr int32_t kMarkerU = 144;
constexpr uint8_t kMarkerV = 88;
constexpr int32_t kSideMarkerPlain = 80;     // marker value drawn with the plain side glyph
constexpr int32_t kStackedMarkerPlain = 78;  // and with the plain stacked glyph
constexpr int32_t kSideGlyphs[2] = {3, 2};     // (other value, plain): u 168 or 160
constexpr int32_t kStackedGlyphs[2] = {1, 0};  // u 152 or 144

// The text lines under the screen.
constexpr size_t kTextBytes = 256;
constexpr int32_t kLevelLabelText = 11;
constexpr int32_t kTextCentre = 160;
constexpr int32_t kNameY = 160;
constexpr int32_t kDescriptionY = 176;
constexpr int32_t kCentred = 2;

// The context being built and the end of its arena; packets are taken only while they fit.
GolemRenderContext *s_frame = nullptr;

// Takes the next packet from the arena of the context in `s_frame`. With no context set, or a
// cursor outside that arena, it returns null and leaves the cursor alone. The panel, icon, glyph
// and marker functions do not set `s_frame` themselves, so golem_render or one of the layer
// functions that do must have run first.
template <typename Packet>
Packet *take(uint8_t *&cursor) {
    if (s_frame == nullptr || cursor == nullptr || cursor < s_frame->packets_begin() ||
        cursor > s_frame->packets_end()) {
        return nullptr;
    }
    return screen_take_packet<Packet>(cursor, s_frame->packets_end());
}

const SavedGameLayout &saved() { return *g_field_game_state; }

// The count is held to the size of the saved list here, so loops and index checks built on it
// cannot run past that list whatever the global holds.
int32_t count() { return std::clamp(g_golem_logic_block_count, 0, kGolemMostLogicBlocks); }

bool valid_block(int32_t index) { return index >= 0 && index < count(); }

// Palette 9 gives 0x7C89, the 16 colours from x 144 on row 498. The mask keeps a larger number
// from spilling into the row bits.
uint16_t palette_word(int32_t palette) { return static_cast<uint16_t>(kPaletteRow | (palette & kPaletteMask)); }

// AddPrim puts a packet at the front of its entry, so packets of one entry are drawn in the
// reverse of the order they were linked. A draw mode therefore has to be linked after the sprites
// that need it, which makes it run before them.
uint8_t *link_mode(uint8_t *cursor, OT_TYPE *entry, int page) {
    if (DR_TPAGE *mode = take<DR_TPAGE>(cursor)) {
        SetDrawTPage(mode, 0, 0, page);
        AddPrim(entry, mode);
    }
    return cursor;
}

// Fills in a sprite without linking it: the caller does that, and so chooses its place in the
// entry. The cursor is a reference and moves on when a packet is taken; null means nothing was
// built.
SPRT *sprite_at(uint8_t *&cursor, uint8_t code, Rgb colour, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t u,
                uint32_t v, uint16_t clut) {
    SPRT *s = take<SPRT>(cursor);
    if (s == nullptr) {
        return nullptr;
    }
    SetSprt(s);
    // Set after SetSprt, which writes the opaque code itself and would undo a semi-transparent
    // choice made earlier.
    s->code = code;
    s->r0 = colour.r;
    s->g0 = colour.g;
    s->b0 = colour.b;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    s->w = static_cast<int16_t>(w);
    s->h = static_cast<int16_t>(h);
    s->u0 = static_cast<uint8_t>(u);
    s->v0 = static_cast<uint8_t>(v);
    s->clut = clut;
    return s;
}

// Used in pairs around a clipped layer: the full area is linked before the layer's sprites and the
// clip window after them, so that the window takes effect first and the full area comes back last.
uint8_t *link_environment(uint8_t *cursor, OT_TYPE *entry, const DRAWENV &environment) {
    if (DR_ENV *packet = take<DR_ENV>(cursor)) {
        SetDrawEnv(packet, &environment);
        AddPrim(entry, packet);
    }
    return cursor;
}

// The full drawing environment of the buffer this context's table is drawn into: the other context's.
const DRAWENV &target_environment(const GolemRenderContext &render) {
    const int32_t other = render.frame_parity == 0 ? 1 : 0;
    // golem_run sets `g_golem_render_buffers` before its first frame. Without it the context's own
    // environment stands in, which keeps the lookup off a null pointer.
    return g_golem_render_buffers != nullptr ? g_golem_render_buffers[other].draw : render.draw;
}

int16_t window_drop(const GolemRenderContext &render) { return render.frame_parity == 0 ? 0 : kSecondBufferDrop; }

// A shape past the table covers nothing and sits at its anchor.
const GolemShape &shape_of(const LogicBlock &block) {
    static const GolemShape kNoShape{};
    const uint32_t shape = block.shape();
    return shape < static_cast<uint32_t>(GolemShapeTable::kShapes) ? g_golem_shape_table.shapes[shape] : kNoShape;
}

// Null for a glyph number outside the table. Callers must test for it and then leave that sprite
// out.
const GolemGlyphMetric *metric(int32_t glyph) {
    return glyph >= 0 && static_cast<size_t>(glyph) < kGolemGlyphMetrics ? &g_golem_glyph_metrics[glyph] : nullptr;
}

// Does no check of its own: callers pass an index that is below count() or has passed valid_block.
int32_t palette_of(int32_t block) { return g_golem_block_status[block].clut; }

// Whether a panel's condition holds this frame, and its tint; a flashing panel counts its frame down.
bool panel_shows(GolemPanelRecord &panel, Rgb &tint) {
    tint = kPanelTint;
    const uint32_t behavior = panel.behavior();
    // Each shown frame uses up one flash frame. The input sets the count after the frame is built,
    // so a flash is first seen in the following frame, and a panel that is hidden keeps its count
    // until it shows again.
    const auto flash_with = [&](Rgb colour) {
        if (panel.flash_frames() != 0) {
            tint = colour;
            panel.set_flash_frames(panel.flash_frames() - 1);
        }
    };
    switch (behavior) {
    case GOLEM_PANEL_GRID_4X4:
    case GOLEM_PANEL_GRID_5X5:
    case GOLEM_PANEL_GRID_6X6:
        // Behaviours 1, 2 and 3 stand for size classes 0, 1 and 2, so one of the three grid panels
        // matches a valid class.
        return g_golem_grid_size_class == static_cast<int32_t>(behavior) - 1;
    case GOLEM_PANEL_IF_SCROLL_UP:
        if (g_golem_scroll_y == 0) {
            return false;
        }
        flash_with(kScrollFlash);
        return true;
    case GOLEM_PANEL_IF_SCROLL_DOWN:
        // Hidden once the last block is reached: with five blocks, from scroll 160 on, as 160 / 40
        // = 4. An empty list gives 0 >= -1 and hides it too.
        if (g_golem_scroll_y / kListPitch >= count() - 1) {
            return false;
        }
        flash_with(kScrollFlash);
        return true;
    case GOLEM_PANEL_FLASH_WHITE:
        flash_with(kWhiteFlash);
        return true;
    // Behaviours 0 and 7, and values outside the enum, show untinted and do not touch the flash
    // count.
    default:
        return true;
    }
}

// The selected block's name (with its level) and its description from the image's archive.
uint8_t *draw_texts(uint8_t *cursor, OT_TYPE *entry) {
    // The index is checked before the block is read, as the selection comes from the scroll
    // position and not from the list itself.
    if (!valid_block(g_golem_selected_block)) {
        return cursor;
    }
    const LogicBlock block = saved().logic_blocks[g_golem_selected_block];
    const std::span<const uint8_t> archive(g_golem_text_archive);
    // Finds the block's text in one section of the archive, by the block's id. An offset that is
    // negative or past the archive gives an empty text, so a line is left blank instead of being
    // read from elsewhere.
    const auto section_text = [&](int32_t offset) -> const uint8_t * {
        // Static, because the pointer is used after the lambda has returned.
        static const uint8_t kEmpty[1] = {0};
        if (offset < 0 || static_cast<size_t>(offset) >= archive.size()) {
            return kEmpty;
        }
        return overlay_text(archive.subspan(static_cast<size_t>(offset)), static_cast<int32_t>(block.id()));
    };
    GolemTextArchive head{};
    // The head is copied out instead of being read through a cast pointer, so the byte array needs
    // no particular alignment.
    std::memcpy(&head, archive.data(), sizeof head);
    uint8_t name[kTextBytes];
    encoded_text_copy(name, sizeof name, section_text(head.sections.names_offset));
    // Level 0 shows the bare name. Otherwise the label from the field's own UI texts and then the
    // number are appended, each bounded by the size of `name`.
    if (block.level() != 0) {
        const auto *ui = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
        encoded_text_append(name, sizeof name, overlay_text({ui, kFieldUiTextTableBytes}, kLevelLabelText));
        uint8_t digits[16] = {};
        field_format_number(digits, static_cast<int32_t>(block.level()), 1);
        encoded_text_append(name, sizeof name, digits);
    }
    uint8_t description[kTextBytes];
    encoded_text_copy(description, sizeof description, section_text(head.sections.descriptions_offset));
    // Both lines are centred on x 160, the middle of the 320-pixel screen, with the description 16
    // lines below the name.
    cursor = field_draw_text(cursor, entry, name, 0, kTextCentre, kNameY, kCentred);
    return field_draw_text(cursor, entry, description, 0, kTextCentre, kDescriptionY, kCentred);
}

}  // namespace

void golem_render(GolemRenderContext *render_context) {
    // Has to come before the panel loop, since golem_draw_panel takes its packets through
    // `s_frame` without setting it.
    s_frame = render_context;
    uint8_t *cursor = render_context->prim_cursor;
    OT_TYPE *ot = render_context->ot;
    for (size_t i = 0; i < kGolemPanels; ++i) {
        // Drawing goes by layer number, not by the order of these calls. The order still counts
        // for the arena: when it fills up, what is built later is what goes missing.
        const GolemPanelRecord &p = g_golem_panel_records[i];
        cursor = golem_draw_panel(cursor, &ot[GOLEM_LAYER_PANELS], static_cast<int32_t>(i), p.x, p.y, p.width,
                                  p.height);
    }
    cursor = golem_draw_block_list(cursor, render_context);
    // Must come before the cursor is drawn: while a block is being moved, this call may set a new
    // cursor target, and the cursor's step in the same frame already starts towards it.
    cursor = golem_draw_logic_grid(cursor, render_context);
    cursor = golem_draw_cursor(cursor, render_context);
    if (count() > 0) {
        cursor = draw_texts(cursor, &ot[GOLEM_LAYER_TEXT]);
    }
    // The fade's packets come from the same arena; the text sprites may have moved the cursor on.
    if (cursor >= render_context->packets_begin() && cursor <= render_context->packets_end()) {
        cursor = render_screen_fade({&g_golem_screen_fade_target, &g_golem_screen_fade_current}, cursor,
                                    render_context->packets_end(), &ot[GOLEM_LAYER_FADE]);
    }
    // golem_run reads this after the frame as the end of the packets that were built.
    render_context->prim_cursor = cursor;
}

uint8_t *golem_draw_panel(uint8_t *cursor, OT_TYPE *entry, int32_t panel_index, int32_t x, int32_t y, int32_t width,
                          int32_t height) {
    if (panel_index < 0 || static_cast<size_t>(panel_index) >= kGolemPanels) {
        return cursor;
    }
    GolemPanelRecord &panel = g_golem_panel_records[panel_index];
    Rgb tint{};
    // The test also counts the panel's flash down, so calling this twice in a frame for one panel
    // would halve the length of its flash.
    if (!panel_shows(panel, tint)) {
        return cursor;
    }
    const auto cell_w = static_cast<int32_t>(panel.cell_width());
    const auto cell_h = static_cast<int32_t>(panel.cell_height());
    const uint8_t code = panel.semi_transparent() ? kSemiSprite : kOpaqueSprite;
    // A cell of no size tiles nothing (rather than for ever).
    bool room = cell_w > 0 && cell_h > 0;
    for (int32_t r = 0; room && r < height; r += cell_h) {
        // The last row and column are cut to what is left: a height of 20 with cells of 16 gives
        // rows of 16 and 4.
        const int32_t row_h = std::min(cell_h, height - r);
        for (int32_t c = 0; room && c < width; c += cell_w) {
            SPRT *s = sprite_at(cursor, code, tint, x + 8 + c, y + r, std::min(cell_w, width - c), row_h,
                                panel.texture_u(), panel.texture_v(), palette_word(static_cast<int32_t>(panel.clut_x())));
            // A full arena ends both loops at once, as each of them tests `room`.
            room = s != nullptr;
            if (room) {
                AddPrim(entry, s);
            }
        }
    }
    // Blend mode 1 gives 0x05 | 0x20 = 0x25, the additive page. Each panel links its own mode
    // last, so it is in force for that panel's tiles whatever the panel drawn before it used.
    return link_mode(cursor, entry, kPanelPage | static_cast<int>(panel.blend_mode() << kBlendShift));
}

uint8_t *golem_draw_block_list(uint8_t *cursor, GolemRenderContext *render_context) {
    s_frame = render_context;
    OT_TYPE *entry = &render_context->ot[GOLEM_LAYER_BLOCK_LIST];
    // Linked first and so run last: it lifts the list's clipping before the next layer is drawn.
    cursor = link_environment(cursor, entry, target_environment(*render_context));
    for (int32_t i = 0; i < count(); ++i) {
        // Coordinates count from the window's corner. For block 2 at scroll 80 this is 44 + 80 -
        // 80 = 44, the selected place.
        const int32_t y = kListTop + kListPitch * i - g_golem_scroll_y;
        if (y < kListFirstShown || y > kListLastShown) {
            continue;
        }
        int32_t style = 0;
        // An unavailable block gets no highlight even when it is selected. While a block is being
        // moved, its entry in the list is dimmed instead.
        if (i == g_golem_selected_block && g_golem_block_status[i].is_unavailable == 0) {
            style = g_golem_is_placing_block != 0 ? kGolemStyleDimmed : kGolemStyleSelected;
        }
        // The list shows a block unturned, and use_origin 1 shifts it by its shape's own list
        // offset.
        cursor = golem_draw_composite_icon(cursor, entry, i, 0, kListX, y, palette_of(i), 1, style);
    }
    const RECT &w = kListWindows[render_context->frame_parity == 0 ? 0 : 1];
    DRAWENV window{};
    kesh_graphics_default_drawing(&window, w.x, w.y, w.w, w.h);
    // Linked after the icons, so the clip is in force before the first of them is drawn.
    return link_environment(cursor, entry, window);
}

uint8_t *golem_draw_logic_grid(uint8_t *cursor, GolemRenderContext *render_context) {
    s_frame = render_context;
    OT_TYPE *entry = &render_context->ot[GOLEM_LAYER_GRID];
    cursor = link_environment(cursor, entry, target_environment(*render_context));
    const bool placing = g_golem_is_placing_block != 0;
    const int32_t selected = g_golem_selected_block;
    // Linked ahead of the markers and the placed blocks, so the moving block is drawn over both.
    if (placing && valid_block(selected)) {
        cursor = golem_draw_composite_icon(cursor, entry, selected, g_golem_block_rotation, kCellPixels * g_golem_block_x,
                                           kCellPixels * g_golem_block_y, palette_of(selected), 0, kGolemStyleMoving);
        // The mask keeps the rotation within the four entries that a shape has.
        const GolemShapePoint origin = shape_of(saved().logic_blocks[selected]).rotations[g_golem_block_rotation & 3].origin;
        // The grid's window moves 8 pixels left and up with each size class, and the cursor
        // follows it. In class 1, with block x 2 and origin x 1, this gives 32 + 8 - 8 + 60 = 92.
        const int32_t x = kCellPixels * g_golem_block_x + 8 * origin.x - 8 * g_golem_grid_size_class + kCursorGridOffset;
        const int32_t y = kCellPixels * g_golem_block_y + 8 * origin.y - 8 * g_golem_grid_size_class + kCursorGridOffset;
        // A new glide starts only when the last one has ended, so a block moved quickly is caught
        // up with afterwards. The test is against the cursor's present place, so a cursor already
        // there starts nothing.
        if ((x != g_golem_cursor_x || y != g_golem_cursor_y) && g_golem_cursor_steps == 0) {
            g_golem_cursor_target_x = x;
            g_golem_cursor_target_y = y;
            g_golem_cursor_steps = kCursorGlideSteps;
        }
    }
    // Linked before the placed blocks, which puts the markers on top of them.
    cursor = golem_draw_grid_markers(cursor, entry);
    for (int32_t i = 0; i < count(); ++i) {
        const LogicBlock block = saved().logic_blocks[i];
        // The saved list holds the blocks of the other golems and the unplaced ones as well; this
        // leaves the ones that lie in the grid on screen.
        if (static_cast<int32_t>(block.logic_type()) != g_golem_active_logic_type) {
            continue;
        }
        int32_t style = 0;
        if (i == selected) {
            style = placing ? kGolemStyleDimmed : kGolemStyleSelected;
        }
        cursor = golem_draw_composite_icon(cursor, entry, i, static_cast<int32_t>(block.rotation()),
                                           kCellPixels * block.grid_x(), kCellPixels * block.grid_y(), palette_of(i), 0,
                                           style);
    }
    DRAWENV window{};
    // The class is checked before it indexes the window table; outside it the window stays zeroed.
    if (g_golem_grid_size_class >= 0 && g_golem_grid_size_class < static_cast<int32_t>(std::size(kGridWindows))) {
        const RECT &w = kGridWindows[g_golem_grid_size_class];
        kesh_graphics_default_drawing(&window, w.x, static_cast<int16_t>(w.y + window_drop(*render_context)), w.w, w.h);
    }
    return link_environment(cursor, entry, window);
}

uint8_t *golem_draw_grid_markers(uint8_t *cursor, OT_TYPE *entry) {
    int32_t markers[kGolemGridMarkers];
    golem_build_grid_markers(markers);
    for (int32_t i = 0; i < kGolemGridMarkers; ++i) {
        if (markers[i] == 0) {
            continue;
        }
        if (i < kSideBorders) {
            // Marker 13 is row 2, border 3, at (12 + 48, 4 + 32) = (60, 36). The 8-pixel sprite
            // thus straddles the cell edge at x 64.
            const int32_t row = i / kSideBordersPerRow;
            const int32_t border = i % kSideBordersPerRow;
            cursor = golem_emit_grid_marker(cursor, entry, 12 + kCellPixels * border, 4 + kCellPixels * row,
                                            kSideGlyphs[markers[i] == kSideMarkerPlain ? 1 : 0]);
        } else {
            // Marker 40 is the tenth of the second group: row 1, column 4, at (4 + 64, 12 + 16) =
            // (68, 28), across the edge at y 32.
            const int32_t row = (i - kSideBorders) / kStackedBordersPerRow;
            const int32_t column = (i - kSideBorders) % kStackedBordersPerRow;
            cursor = golem_emit_grid_marker(cursor, entry, 4 + kCellPixels * column, 12 + kCellPixels * row,
                                            kStackedGlyphs[markers[i] == kStackedMarkerPlain ? 1 : 0]);
        }
    }
    return golem_finish_grid_marker_run(cursor, entry);
}

// Links the sprite alone. The draw mode is shared by the whole run and comes from
// golem_finish_grid_marker_run, which has to be called after the last marker.
uint8_t *golem_emit_grid_marker(uint8_t *cursor, OT_TYPE *entry, int32_t x, int32_t y, int32_t glyph) {
    if (SPRT *s = sprite_at(cursor, kOpaqueSprite, kPanelTint, x, y, kMarkerSize, kMarkerSize,
                            static_cast<uint32_t>(kMarkerU + kMarkerSize * glyph), kMarkerV,
                            palette_word(kMarkerPalette))) {
        AddPrim(entry, s);
    }
    return cursor;
}

uint8_t *golem_finish_grid_marker_run(uint8_t *cursor, OT_TYPE *entry) { return link_mode(cursor, entry, kUiPage); }

uint8_t *golem_draw_composite_icon(uint8_t *cursor, OT_TYPE *entry, int32_t block_index, int32_t rotation, int32_t x,
                                   int32_t y, int32_t palette, int32_t use_origin, int32_t style) {
    // Tested against the size of the saved list, not the number of blocks in use, so it protects
    // the read but does not tell whether the block exists.
    if (block_index < 0 || block_index >= kGolemMostLogicBlocks) {
        return cursor;
    }
    const LogicBlock block = saved().logic_blocks[block_index];
    const GolemShape &shape = shape_of(block);
    const GolemShapeRotation &turned = shape.rotations[rotation & 3];
    if (use_origin == 1) {
        x += 8 * shape.origin_x;
        y += 8 * shape.origin_y;
    }
    // The plate is linked before the glyphs and so lies over them. A block with id 3 uses metric
    // 22; an id without a metric is drawn without a plate.
    if (const GolemGlyphMetric *plate = metric(kPlateMetrics + static_cast<int32_t>(block.id()))) {
        if (SPRT *s = sprite_at(cursor, kOpaqueSprite, {kPlate, kPlate, kPlate}, x + 8 * turned.origin.x,
                                y + 8 * turned.origin.y, plate->width, plate->height, plate->u0, plate->v0,
                                palette_word(kPlatePalette))) {
            AddPrim(entry, s);
        }
    }
    // The shape's count is held to the size of its parts array. A shape outside the table has
    // count 0, so no cells are drawn for it.
    const int32_t parts = std::min<int32_t>(shape.count, GolemShape::kMostCells);
    for (int32_t p = 0; p < parts; ++p) {
        const GolemShapePoint &part = turned.parts[p];
        cursor = golem_emit_glyph(cursor, entry, part.glyph_id, x + kCellPixels * part.x, y + kCellPixels * part.y,
                                  palette, style);
    }
    // One mode for the icon's plate, glyphs and highlights, which are all on the UI page; it is
    // also what makes the highlights additive.
    return link_mode(cursor, entry, kUiPage);
}

uint8_t *golem_emit_glyph(uint8_t *cursor, OT_TYPE *entry, int32_t glyph_id, int32_t x, int32_t y, int32_t palette,
                          int32_t style) {
    const GolemGlyphMetric *m = metric(glyph_id);
    if (m == nullptr) {
        return cursor;
    }
    TILE *highlight = nullptr;
    // The low seven bits choose the highlight and the top bit dims: 2 is a purple highlight, 0x80
    // dims with no highlight. Kinds past the table get none.
    const int32_t kind = style & 0x7F;
    if (kind >= 1 && kind <= static_cast<int32_t>(std::size(kHighlights))) {
        highlight = take<TILE>(cursor);
        if (highlight != nullptr) {
            const Rgb c = kHighlights[kind - 1];
            SetTile(highlight);
            SetSemiTrans(highlight, 1);
            highlight->r0 = c.r;
            highlight->g0 = c.g;
            highlight->b0 = c.b;
            highlight->x0 = static_cast<int16_t>(x);
            highlight->y0 = static_cast<int16_t>(y);
            highlight->w = static_cast<int16_t>(m->width);
            highlight->h = static_cast<int16_t>(m->height);
        }
    }
    const bool dimmed = (style & kGolemStyleDimmed) != 0;
    Rgb colour = dimmed ? Rgb{kDimmed, kDimmed, kDimmed} : Rgb{kPlate, kPlate, kPlate};
    uint8_t code = dimmed ? kSemiSprite : kOpaqueSprite;
    // The unavailable palette overrides the style's colour, dimmed or not. The plate's palette is
    // the one whose blending is left to the style; the other palettes are always drawn
    // semi-transparent.
    if (palette == kUnavailablePalette) {
        colour = {kUnavailable, kUnavailable, kUnavailable};
        code = kSemiSprite;
    } else if (palette != kPlatePalette) {
        code = kSemiSprite;
    }
    // The highlight is linked first, so it is drawn over the glyph.
    if (highlight != nullptr) {
        AddPrim(entry, highlight);
    }
    if (SPRT *s = sprite_at(cursor, code, colour, x, y, m->width, m->height, m->u0, m->v0, palette_word(palette))) {
        AddPrim(entry, s);
    }
    return cursor;
}

// Drawing the cursor also advances its glide, so this has to run once a frame: a second call would
// make the hand move twice as fast.
uint8_t *golem_draw_cursor(uint8_t *cursor, GolemRenderContext *render_context) {
    s_frame = render_context;
    OT_TYPE *entry = &render_context->ot[GOLEM_LAYER_CURSOR];
    if (SPRT *s = sprite_at(cursor, kOpaqueSprite, kPanelTint, g_golem_cursor_x + kCursorDrawDx, g_golem_cursor_y,
                            kCursorSize, kCursorSize, kCursorU, kCursorV, palette_word(kMarkerPalette))) {
        AddPrim(entry, s);
    }
    // The sprite shows where the cursor was before this frame's step.
    golem_step_cursor();
    return link_mode(cursor, entry, kUiPage);
}
