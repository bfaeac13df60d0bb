// The scene's drawing: layers scrolled by their scale bytes, drifted with the console's sine and cosine,
// shifted for the remaster and wrapped with their copies; quad parts as a rotated, scaled vertex grid of
// textured polygons; sprite grids as 16 x 16 sprites with their page switches. Tiles of equal depth are
// linked into the ordering table as one run. Every write stays inside the room the caller gives: a frame
// that runs out of room loses its remaining tiles, never the memory after it.
#include "game/src/overlays/field/scene/scene_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/scene/scene_control.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/core/diag.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/gpu/widescreen.h"

// The field unit's marker overlay switch.
extern int32_t g_field_marker_overlay_enabled;

namespace {

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
constexpr int32_t kTile = 16;
// A record whose first word holds this value draws nothing, yet it still uses up its place in the
// record table.
constexpr uint32_t kMissingRecord = 0xFFFFFFFF;

// Layer definition flags.
constexpr uint32_t kFixedBit = 0x02;
constexpr uint32_t kWrapXBit = 0x04;
constexpr uint32_t kWrapYBit = 0x08;
// Each shift leads to a two-bit field n that gives the period 256 << n. Flags 0x14, for example,
// wrap horizontally with n = 1, so a period of 512.
constexpr uint32_t kWrapXShift = 4;
constexpr uint32_t kWrapYShift = 6;
constexpr uint8_t kBackwardsBit = 0x80;
constexpr uint8_t kScaleMask = 0x7F;
// Scroll scales count in sixteenths: 8 moves a layer at half the camera's speed, and 0x88 does the
// same in the opposite direction.
constexpr int32_t kOneToOne = 16;

// GPU words.
constexpr uint8_t kSpriteCode = 0x7C;  // a textured 16 x 16 sprite
constexpr uint8_t kQuadCode = 0x2C;    // a textured four-point polygon
// The single bit kept of a record's code byte; the rest is replaced by the code of the primitive
// really built.
constexpr uint8_t kSemiBit = 0x02;
constexpr uint8_t kLineCode = 0x48;    // a flat poly-line
constexpr uint8_t kPairLineCode = 0x40;
// The GPU reads poly-line points until it meets this terminator word, so every poly-line must end
// with it.
constexpr uint32_t kLineEnd = 0x55555555;
constexpr uint8_t kMarkerRed = 0xFF;

// Part kinds.
constexpr uint8_t kSpriteGrid = 0;
// Kinds from 2 to 5 are drawn as quads. Kind 1 and kinds above 5 match neither path in draw_part
// and emit nothing.
constexpr uint8_t kFirstQuadKind = 2;
constexpr uint8_t kLastQuadKind = 5;

// Pivot modes of a part definition.
constexpr uint8_t kPivotMapCentreA = 1;
constexpr uint8_t kPivotMapCentreB = 2;
constexpr uint8_t kPivotCamera = 3;
constexpr uint8_t kPivotMapRight = 4;

// Payload words of the primitives drawn here.
constexpr uint64_t kPolyEntries = 9;
constexpr uint64_t kSpriteEntries = 3;
constexpr uint64_t kOutlineEntries = 6;
constexpr uint64_t kPairLineEntries = 3;

// The scene's vertex grid of the part being drawn, once a part: (cols + 1) x (rows + 1) points.
struct Vertex {
    int32_t x, y;
};
// A part of cols x rows tiles needs (cols + 1) x (rows + 1) points, so a grid of up to 256 x 256
// tiles fits.
constexpr size_t kMaxVertices = 257 * 257;
// Shared by all quad parts and refilled on each draw_quads call, so its content means nothing once
// the part is done.
std::array<Vertex, kMaxVertices> s_vertices;

bool s_cut_copy_said = false;

// Primitives go from the cursor up to the end; what does not fit is dropped.
struct PrimWriter {
    uint8_t *cursor;
    uint8_t *end;
    // Stays set after the first refusal, so a smaller primitive cannot slip in after a larger one
    // was dropped. The drawing loops read it to stop early.
    bool full = false;

    template <typename T>
    T *take() {
        // Sizes are rounded up to 8 bytes so the next primitive starts at the same alignment: 20
        // bytes take 24.
        const size_t bytes = (sizeof(T) + 7) & ~size_t{7};
        // Compares the room left with the size needed instead of advancing the cursor first, so no
        // pointer past the end is ever formed.
        if (full || cursor == nullptr || end < cursor || static_cast<size_t>(end - cursor) < bytes) {
            full = true;
            return nullptr;
        }
        auto *p = reinterpret_cast<T *>(cursor);
        // Callers set just the fields they need and rely on the others being zero; the marker
        // lines, for instance, are pure red because green and blue stay 0.
        std::memset(p, 0, sizeof(T));
        cursor += bytes;
        return p;
    }
};

// Copies the bytes because a record need not lie at an address aligned for a 32-bit read.
uint32_t read_word(const uint8_t *bytes) {
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    return w;
}

void link(void *from, void *to) { CatPrim(from, to); }

// A run of chained tiles of one depth, linked in front of its entry when the depth changes and at the end.
struct Run {
    OT_TYPE *ot;
    int32_t kind;
    void *first = nullptr;
    void *last = nullptr;
    int32_t depth = -1;

    // Takes a chain whose primitives from prim_first to prim_last are already linked, such as a
    // page switch and its sprite. A new depth closes the current run first, since a run goes into
    // the table as a whole at one entry.
    void add(void *prim_first, void *prim_last, int32_t d) {
        if (first != nullptr && d != depth) flush();
        if (first == nullptr) {
            first = prim_first;
            depth = d;
        } else {
            link(last, prim_first);
        }
        last = prim_last;
    }
    void flush() {
        if (first == nullptr) return;
        // ot points at the scene's first entry and each depth step spans two entries, so depth 5
        // goes to ot[10], entry 26 of the whole table.
        kesh_draw_field_tiles(ot + 2 * depth, static_cast<POLY_FT4 *>(first), static_cast<POLY_FT4 *>(last), kind, 0);
        // A null first marks the run as empty. The old depth may stay, because add sets it again
        // when a new run begins.
        first = last = nullptr;
    }
};

// Interpolated or stored depths can fall outside the table's range; clamping keeps the index 2 *
// depth between 0 and 4094 from the scene's first entry.
int32_t clamp_depth(int32_t d) { return std::clamp(d, 0, kFieldSceneMaxDepth); }

// The part's corner depths, held where the scene build leaves them.
struct Corners {
    int32_t tl, tr, bl, br;
    bool equal() const { return tl == tr && tl == bl && tl == br; }
};
Corners corners_of(const FieldPart &part) { return {part.clut_tl, part.clut_tr, part.clut_bl, part.clut_br}; }

// The depth of the tile at (col, row) of a cols x rows grid: the larger of the values interpolated along the
// row's top between its left and right edge depths, at the tile's left and right column edges.
int32_t tile_depth(const Corners &c, int32_t col, int32_t row, int32_t cols, int32_t rows) {
    // A flat part needs no interpolation. Below this line rows and cols are divisors, so callers
    // must pass a tile of a non-empty grid.
    if (c.equal()) return clamp_depth(c.tl);
    // With tl 100, bl 200, tr 300, br 400 on a 4 x 4 grid, the tile at col 1, row 1 has left 125
    // and right 325, then 175 and 225 at its own edges, so its depth is 225.
    const int32_t left = c.tl + (c.bl - c.tl) * row / rows;
    const int32_t right = c.tr + (c.br - c.tr) * row / rows;
    const int32_t at_left = left + (right - left) * col / cols;
    const int32_t at_right = left + (right - left) * (col + 1) / cols;
    return clamp_depth(std::max(at_left, at_right));
}

// The part's tiles one after the other: presence, and the record of a present one.
struct TileWalk {
    const FieldPart &part;
    uint32_t count;
    // Records are stored for present tiles alone, so this index advances separately from the tile
    // number. With presence 1, 0, 1, tiles 0 and 2 use records 0 and 1.
    uint32_t next_record = 0;

    explicit TileWalk(const FieldPart &p)
        : part(p), count(std::min(p.def->tile_count(), p.bits_size * 8u)) {}
    // The record of tile t, or null when it is absent or its record is missing.
    const uint8_t *record(uint32_t t) {
        // The caller must ask for every tile once, in rising order, even for those it will not
        // draw. Skipping a present tile would give all later tiles the wrong record.
        if (t >= count || !part.tile_present(t)) return nullptr;
        const uint32_t index = next_record++;
        // The index has already moved on here, so a record that is out of range or missing does
        // not shift the ones after it.
        if (index >= part.instance_count || part.records == nullptr) return nullptr;
        const uint8_t *r = part.records + size_t{index} * part.record_bytes();
        return read_word(r) == kMissingRecord ? nullptr : r;
    }
};

// A non-zero code_word is the colour for the whole part, and then the records carry no colour word
// of their own. Otherwise the word follows the four bytes of texture position and clut.
uint32_t colour_word(const FieldPart &part, const uint8_t *record) {
    return part.code_word != 0 ? part.code_word : read_word(record + 4);
}
// The page word of a record: after the colour word unless the part has a common colour.
const uint8_t *page_bytes(const FieldPart &part, const uint8_t *record) {
    return record + (part.code_word != 0 ? 4 : 8);
}

// Computes all grid points first, then builds one polygon per present tile from its four
// neighbouring points. Adjacent tiles share points, so a rotated or scaled part shows no seams
// from separate rounding.
uint8_t *draw_quads(FieldPart &part, PrimWriter &out, const FieldViewport &vp, OT_TYPE *ot) {
    const int32_t cols = part.def->cols;
    const int32_t rows = part.def->rows;
    const int32_t margin = kesh_native_widescreen_margin();
    int32_t pivot_x;
    int32_t pivot_y = vp.camera_y;
    // The pivot is the screen point that scaling and rotation leave in place. The modes for the
    // map centre, camera and map right keep the camera's y; the default is the part's own centre,
    // so a part 4 tiles wide at x 100 turns about x 132.
    switch (part.def->pivot_mode()) {
    case kPivotMapCentreA:
    case kPivotMapCentreB: pivot_x = vp.width / 2 + vp.camera_x; break;
    case kPivotCamera: pivot_x = vp.camera_x; break;
    case kPivotMapRight: pivot_x = vp.camera_x + vp.width; break;
    default:
        pivot_x = vp.x + kTile * cols / 2;
        pivot_y = vp.y + kTile * rows / 2;
        break;
    }
    const int64_t col_cos = rcos(part.column_angle);
    const int64_t row_cos = rcos(part.row_angle);
    const int64_t rot_cos = rcos(part.rotation_angle);
    const int64_t rot_sin = rsin(part.rotation_angle);
    for (int32_t i = 0; i <= rows; ++i) {
        const int64_t y = kTile * i - (pivot_y - vp.y);
        // A scale of 4096 is full size. A distance of 16 becomes 16 * 4096 / 256 = 256, and with
        // all angles 0 the cosine of 4096 gives 256 * 4096 / 65536 = 16 again. The four extra bits
        // keep fractions until the final division.
        const int64_t y1 = (y * part.scale_y / 256) * row_cos / 4096;
        for (int32_t j = 0; j <= cols; ++j) {
            const int64_t x = kTile * j - (pivot_x - vp.x);
            const int64_t x1 = (x * part.scale_x / 256) * col_cos / 4096;
            // One row holds cols + 1 points, and the tile loop below must index with the same
            // stride.
            s_vertices[static_cast<size_t>(i) * (cols + 1) + j] = {
                static_cast<int32_t>(pivot_x + (x1 * rot_cos - y1 * rot_sin) / 65536),
                static_cast<int32_t>(pivot_y + (x1 * rot_sin + y1 * rot_cos) / 65536)};
        }
    }
    const Corners corners = corners_of(part);
    Run run{ot, part.kind};
    TileWalk walk(part);
    // The limit of cols * rows keeps surplus presence bits from reaching points not computed for
    // this part. It also means cols is not zero where the loop body divides by it.
    for (uint32_t t = 0; t < walk.count && t < static_cast<uint32_t>(cols * rows); ++t) {
        const uint8_t *record = walk.record(t);
        if (record == nullptr) continue;
        const int32_t row = static_cast<int32_t>(t) / cols;
        const int32_t col = static_cast<int32_t>(t) % cols;
        const Vertex &tl = s_vertices[static_cast<size_t>(row) * (cols + 1) + col];
        const Vertex &tr = s_vertices[static_cast<size_t>(row) * (cols + 1) + col + 1];
        const Vertex &bl = s_vertices[static_cast<size_t>(row + 1) * (cols + 1) + col];
        const Vertex &br = s_vertices[static_cast<size_t>(row + 1) * (cols + 1) + col + 1];
        const auto all = [&](auto test) { return test(tl) && test(tr) && test(bl) && test(br); };
        // A tile is skipped when all four corners lie beyond the same screen edge. A large one
        // whose corners lie beyond different edges may still cross the screen and is kept. The
        // record was taken before this test, so the walk stays in step.
        if (all([&](const Vertex &v) { return v.x < -margin; }) || all([](const Vertex &v) { return v.y < 0; }) ||
            all([&](const Vertex &v) { return v.x >= kScreenWidth + margin; }) ||
            all([](const Vertex &v) { return v.y >= kScreenHeight; })) {
            continue;
        }
        auto *poly = out.take<POLY_FT4>();
        // Leaving the loop still reaches the flush, so the tiles built before the room ran out are
        // drawn.
        if (poly == nullptr) break;
        poly->len = kPolyEntries;
        const uint32_t code = colour_word(part, record);
        std::memcpy(&poly->r0, &code, 4);
        // The copied word has also filled the code byte; just its semi-transparency bit survives,
        // beside the polygon code.
        poly->code = kQuadCode | (poly->code & kSemiBit);
        const uint8_t u = record[0];
        const uint8_t v = record[1];
        std::memcpy(&poly->clut, record + 2, 2);
        if (part.tpage_word != 0) {
            poly->tpage = static_cast<uint16_t>(part.tpage_word);
        } else {
            // A polygon needs the upper 16 bits of the page word, whereas draw_sprites uses the
            // whole word as a GPU command.
            std::memcpy(&poly->tpage, page_bytes(part, record) + 2, 2);
        }
        // Corners go in as top-left, top-right, bottom-left, bottom-right, the order a four-point
        // polygon expects; going around the edge instead would fold it over itself.
        poly->x0 = static_cast<int16_t>(tl.x), poly->y0 = static_cast<int16_t>(tl.y);
        poly->x1 = static_cast<int16_t>(tr.x), poly->y1 = static_cast<int16_t>(tr.y);
        poly->x2 = static_cast<int16_t>(bl.x), poly->y2 = static_cast<int16_t>(bl.y);
        poly->x3 = static_cast<int16_t>(br.x), poly->y3 = static_cast<int16_t>(br.y);
        poly->u0 = u, poly->v0 = v;
        poly->u1 = static_cast<uint8_t>(u + 15), poly->v1 = v;
        poly->u2 = u, poly->v2 = static_cast<uint8_t>(v + 15);
        poly->u3 = static_cast<uint8_t>(u + 15), poly->v3 = static_cast<uint8_t>(v + 15);
        kesh_draw_field_tile(reinterpret_cast<uint32_t *>(&poly->r0), record);
        run.add(poly, poly, tile_depth(corners, col, row, cols, rows));
    }
    run.flush();
    return out.cursor;
}

// Sprites cannot be turned or scaled, so the part's angles, scales and pivot are ignored. A sprite
// carries no texture page either, so a page switch has to precede it whenever the page changes.
uint8_t *draw_sprites(FieldPart &part, PrimWriter &out, const FieldViewport &vp, OT_TYPE *ot) {
    const int32_t cols = part.def->cols;
    const int32_t rows = part.def->rows;
    if (vp.y >= kScreenHeight || cols == 0) return out.cursor;
    const int32_t margin = kesh_native_widescreen_margin();
    const Corners corners = corners_of(part);
    Run run{ot, part.kind};
    TileWalk walk(part);
    uint32_t page = 0;  // the page of the run's previous sprite; 0: none yet
    for (int32_t row = 0; row < rows && !out.full; ++row) {
        const int32_t y = vp.y + kTile * row;
        // A break below leaves this row alone; the outer loop then ends because the writer is
        // full.
        for (int32_t col = 0; col < cols; ++col) {
            const uint32_t t = static_cast<uint32_t>(row * cols + col);
            const uint8_t *record = walk.record(t);
            const int32_t x = vp.x + kTile * col;
            // Tested after the record was taken, to keep the walk in step. At y -15 one line of
            // the tile still shows, at -16 none does.
            if (record == nullptr || y < -15 || x < -margin - kTile || x >= kScreenWidth + margin) continue;
            const uint32_t tile_page = part.tpage_word != 0 ? part.tpage_word : read_word(page_bytes(part, record));
            const int32_t depth = tile_depth(corners, col, row, cols, rows);
            // The run is closed here rather than by add, because the new run sits at another table
            // entry where a different page may be in force. Resetting page makes it start with its
            // own switch.
            if (run.first != nullptr && depth != run.depth) {
                run.flush();
                page = 0;
            }
            void *first = nullptr;
            if (tile_page != page) {
                auto *mode = out.take<DR_TPAGE>();
                if (mode == nullptr) break;
                mode->len = 1;
                mode->code[0] = tile_page;
                first = mode;
                page = tile_page;
            }
            auto *sprite = out.take<SPRT_16>();
            // A page switch taken just before stays unlinked in this case, so the ordering table
            // never leads to it.
            if (sprite == nullptr) break;
            sprite->len = kSpriteEntries;
            const uint32_t code = colour_word(part, record);
            std::memcpy(&sprite->r0, &code, 4);
            sprite->code = kSpriteCode | (sprite->code & kSemiBit);
            sprite->x0 = static_cast<int16_t>(x);
            sprite->y0 = static_cast<int16_t>(y);
            // Copies u, v and the clut together, since they lie side by side in the record as in
            // the sprite.
            std::memcpy(&sprite->u0, record, 4);
            kesh_draw_field_tile(reinterpret_cast<uint32_t *>(&sprite->r0), record);
            if (first != nullptr) link(first, sprite);
            TermPrim(sprite);
            // The hook may chain further primitives after the sprite and return the last of them.
            // That one must become the run's tail, or linking the next tile to the sprite would
            // cut them off; null leaves the sprite as the tail.
            void *last = kesh_native_field_widescreen_extend_background(&part, sprite, nullptr, vp.y);
            run.add(first != nullptr ? first : sprite, last != nullptr ? last : sprite, depth);
        }
    }
    run.flush();
    return out.cursor;
}

uint8_t *draw_part(FieldPart *part, PrimWriter &out, const FieldViewport &vp, OT_TYPE *ot) {
    // Kept so the label can cover exactly the primitives this part emitted.
    uint8_t *start = out.cursor;
    if (part->def == nullptr) return out.cursor;
    if (part->kind == kSpriteGrid) {
        draw_sprites(*part, out, vp, ot);
    } else if (part->kind >= kFirstQuadKind && part->kind <= kLastQuadKind) {
        draw_quads(*part, out, vp, ot);
    }
    kesh_native_draw_label(KESH_LABEL_FIELD_LAYER, part->kind, vp.x, start, out.cursor);
    return out.cursor;
}

// A scroll of the camera by a scale byte: 16 moves with the camera, bit 7 backwards.
int32_t scrolled(int32_t camera, uint8_t scale) {
    if (scale == kOneToOne) return camera;
    // The product is taken in 64 bits because the camera times up to 127 may not fit in 32. A
    // camera of 5120 gives 2560 with scale 8 and -2560 with 0x88.
    const int64_t by = int64_t{camera} * (scale & kScaleMask) / kOneToOne;
    return static_cast<int32_t>(scale & kBackwardsBit ? -by : by);
}

int32_t wrap_into(int32_t v, int32_t period) {
    // The remainder keeps the sign of v, so negative values need one period added: -10 with period
    // 512 gives 502.
    const int32_t r = v % period;
    return r < 0 ? r + period : r;
}

// Draws a copy of a wrapping layer into room lent for it; a copy larger than its loan stops at its end.
void draw_lent_copy(FieldPart *part, const FieldViewport &vp, OT_TYPE *ot) {
    const uint32_t cells = uint32_t{part->def->cols} * part->def->rows;
    uint8_t *loan = kesh_native_field_widescreen_wrap_cursor(cells);
    if (loan == nullptr) return;
    // The loan is taken as 128 bytes for each cell of the grid, and the writer's end enforces
    // this.
    PrimWriter lent{loan, loan + size_t{128} * cells};
    draw_part(part, lent, vp, ot);
    if (lent.full && !s_cut_copy_said) {
        s_cut_copy_said = true;
        kesh_native_diag("[kesh-native] FIELD widescreen: a wrapping layer copy did not fit its %u cells, cut short",
                         cells);
    }
    // Reports the bytes really used, also after a cut copy, because the primitives written are
    // already linked.
    kesh_native_field_widescreen_wrap_done(static_cast<size_t>(lent.cursor - loan));
}

// The part at x and its horizontal copies of a wrapping layer.
void draw_row_of_copies(FieldPart *part, PrimWriter &out, FieldViewport vp, int32_t period, bool wraps,
                        OT_TYPE *ot) {
    const int32_t margin = kesh_native_widescreen_margin();
    const int32_t x = vp.x;
    draw_part(part, out, vp, ot);
    if (!wraps) return;
    // A wrapped x lies between 0 and the period, so a part starting right of the visible edge
    // leaves a gap on its left. With x 100 and period 512 the copy goes to -412.
    if (x > -margin) {
        vp.x = x - period;
        draw_part(part, out, vp, ot);
    }
    // Needed when even the left copy starts inside the margin: x 200, period 256 and margin 60 put
    // it at -56, so another goes to -312. This one uses lent room instead of the frame's own.
    if (x - period > -margin) {
        vp.x = x - 2 * period;
        draw_lent_copy(part, vp, ot);
    }
    // A 256 wide layer is narrower than the 320 wide screen, so it can also end too early on the
    // right. The next period is 512, whose right copy would start at 512 or beyond.
    if (period == 256 && x + period < kScreenWidth + margin) {
        vp.x = x + period;
        draw_part(part, out, vp, ot);
    }
}

void draw_markers(const FieldScene &scene, PrimWriter &out, OT_TYPE *entry, int32_t camera_x, int32_t camera_y) {
    for (uint32_t m = 0; m < scene.marker_count && !out.full; ++m) {
        const FieldMarker &marker = scene.markers[m];
        if (marker.def == nullptr) continue;
        // The screen line where a marker's y is 0. Marker y values count upwards and are halved,
        // so y 40 lies 20 lines above it.
        const int32_t ground = camera_y + marker.def->depth_bias;
        const auto sx = [&](int32_t x) { return static_cast<int16_t>(x + camera_x); };
        const auto sy = [&](int32_t y) { return static_cast<int16_t>(ground - y / 2); };
        auto *outline = out.take<LINE_F4>();
        auto *side = out.take<LINE_F2>();
        // Both lines are taken before either is linked, so a marker never appears with one side
        // missing.
        if (outline == nullptr || side == nullptr) break;
        outline->len = kOutlineEntries;
        outline->r0 = kMarkerRed;
        outline->code = kLineCode;
        outline->x0 = sx(marker.def->x0), outline->y0 = sy(marker.def->y0);
        outline->x1 = sx(marker.def->x1), outline->y1 = sy(marker.def->y1);
        // Point 3 comes before point 2 so that the line runs around the outline; the separate line
        // then closes it from point 2 back to point 0.
        outline->x2 = sx(marker.x3), outline->y2 = sy(marker.y3);
        outline->x3 = sx(marker.x2), outline->y3 = sy(marker.y2);
        outline->pad = kLineEnd;
        side->len = kPairLineEntries;
        side->r0 = kMarkerRed;
        side->code = kPairLineCode;
        side->x0 = sx(marker.def->x0), side->y0 = sy(marker.def->y0);
        side->x1 = sx(marker.x2), side->y1 = sy(marker.y2);
        AddPrim(entry, outline);
        AddPrim(entry, side);
        // A number is at most two sprites and a draw mode.
        constexpr size_t kNumberBytes = 3 * 64;
        // The number drawing gets no end pointer, so its largest need must be free before the
        // call.
        if (static_cast<size_t>(out.end - out.cursor) < kNumberBytes) break;
        out.cursor = field_draw_number(entry, out.cursor, marker.def->label, 0, sx(marker.def->x0),
                                       sy(marker.def->y0), 0);
    }
}

}  // namespace

void field_clear_node_accumulators(int32_t update_mode) {
    FieldScene *scene = field_scene();
    if (scene != nullptr) {
        for (uint32_t n = 0; n < scene->node_count; ++n) {
            FieldNode &node = scene->nodes[n];
            node.motion_x = node.motion_height0 = node.motion_height1 = node.motion_z = 0;
        }
    }
    // Runs after the zeroing, and also when there is no scene. A non-zero mode clears the motion
    // but holds the animations.
    if (update_mode == 0) field_update_scene_animations();
}

uint8_t *field_draw_part(FieldPart *part, uint8_t *cursor, uint8_t *end, const FieldViewport &viewport,
                         OT_TYPE *ot) {
    PrimWriter out{cursor, end};
    return draw_part(part, out, viewport, ot);
}

uint8_t *field_draw_scene_objects(uint8_t *cursor, uint8_t *end, OT_TYPE *ot, int32_t update_mode) {
    FieldScene *scene = field_scene();
    if (scene == nullptr || scene->header == nullptr) return cursor;
    PrimWriter out{cursor, end};
    const SceneState &state = field_scene_state();
    // The widescreen adjustment is made on the camera itself, still in units × 256, so the layers'
    // scrolling and the viewport all start from the same value.
    const int32_t camera = kesh_native_field_widescreen_camera_x(state.camera_x);
    const int32_t width = scene->header->width;
    // The vertical camera joins y and z in screen lines and adds the screen height: y 2560 and z
    // 5120 give 10 - 10 + 224 = 224. The zero x and y are replaced for each part.
    const FieldViewport base{0, 0, width, camera / 256, state.camera_y / 256 - state.camera_z / 512 + kScreenHeight};
    for (uint32_t o = 0; o < scene->object_count && !out.full; ++o) {
        FieldObj &obj = scene->objects[o];
        if (obj.def == nullptr || !(obj.flags.low_flags & FieldObjFlags::kEnabledBit)) continue;
        const uint32_t flags = obj.def->flags;
        const bool fixed = flags & kFixedBit;
        const int32_t scroll_x = fixed ? 0 : scrolled(camera, obj.def->motion.scroll_scale_x);
        const int32_t scroll_y = fixed ? 0 : scrolled(state.camera_y, obj.def->motion.scroll_scale_y);
        // Depth scrolls with the vertical scale byte, since both end up as vertical movement on
        // the screen.
        const int32_t scroll_z = fixed ? 0 : scrolled(state.camera_z, obj.def->motion.scroll_scale_y);
        const bool wraps_x = flags & kWrapXBit;
        const bool wraps_y = flags & kWrapYBit;
        const int32_t period_x = 256 << ((flags >> kWrapXShift) & 3);
        const int32_t period_y = 256 << ((flags >> kWrapYShift) & 3);
        if (obj.flags.drift_speed != 0 && update_mode == 0) {
            // The angle counts 256 steps to a turn and the cosine takes 4096, hence the factor 16.
            // At angle 0 a speed of 16 adds 16 * 4096 / 256 = 256, one map unit a frame.
            const int32_t angle = obj.flags.drift_angle * 16;
            obj.drift_x += obj.flags.drift_speed * rcos(angle) / 256;
            obj.drift_y -= obj.flags.drift_speed * rsin(angle) / 256;
            // Drops whole wrap periods so the drift cannot grow without end. Horizontally 0x10000
            // is 256 units × 256; vertically 0x20000 is 256 lines × 512. Since the cut is a whole
            // period, the wrapped picture does not jump.
            if (wraps_x) obj.drift_x %= 0x10000 << ((flags >> kWrapXShift) & 3);
            if (wraps_y) obj.drift_y %= 0x20000 << ((flags >> kWrapYShift) & 3);
        }
        const int32_t shift = kesh_draw_field_layer_shift(obj.def->motion.scroll_scale_x, base.camera_x, width,
                                                          scene->header->depth);
        for (uint32_t p = 0; p < obj.part_count && !out.full; ++p) {
            FieldPart *part = &obj.parts[p];
            if (!part->visible || part->def == nullptr || part->records == nullptr) continue;
            FieldViewport vp = base;
            const int32_t x = (obj.x + part->x) / 256 + (scroll_x + obj.drift_x) / 256 + shift;
            vp.x = kesh_native_field_widescreen_layer_x(&obj, part, x, !fixed);
            // Positions are measured from the screen's bottom line to the part's bottom edge, so
            // the part's height is taken off to reach its top row. With everything at 0, a part of
            // 14 rows gets 224 - 224 = 0.
            vp.y = (obj.y + part->y) / 256 + scroll_y / 256 + kScreenHeight - (obj.z + part->z) / 512 -
                   (scroll_z + obj.drift_y) / 512 - kTile * part->def->rows;
            // Wrapping comes last, after scroll, drift and the widescreen shift, because the
            // copies rely on a start between 0 and the period.
            if (wraps_x) vp.x = wrap_into(vp.x, period_x);
            if (wraps_y) vp.y = wrap_into(vp.y, period_y);
            draw_row_of_copies(part, out, vp, period_x, wraps_x, ot);
            // A start below the top line leaves a gap above, filled by a second row one period
            // higher: y 40 with period 256 goes to -216. The horizontal copies are repeated for
            // that row.
            if (wraps_y && vp.y > 0) {
                vp.y -= period_y;
                draw_row_of_copies(part, out, vp, period_x, wraps_x, ot);
            }
        }
    }
    if (g_field_marker_overlay_enabled != 0) {
        // The marker entry is the one just before the scene's first, so ot must point into a
        // larger table and not at its beginning.
        draw_markers(*scene, out, ot + (kFieldMarkerEntry - kFieldSceneFirstEntry), base.camera_x, base.camera_y);
    }
    return out.cursor;
}

void field_draw_frame(int32_t alternate_half, FieldRenderHalf *buffer, int32_t update_mode) {
    const FieldPacketRegions &regions = field_packet_regions();
    // Half 0 ends where half 1 starts, so a full frame cannot overwrite the packets of the other
    // half.
    uint8_t *end = alternate_half == 0 ? regions.half1_start : regions.half1_end;
    uint8_t *start = buffer->primitive_cursor;
    // The new cursor must be stored before the text update, which takes its address and continues
    // from there; otherwise the text would overwrite the scene's primitives.
    buffer->primitive_cursor =
        field_draw_scene_objects(start, end, &buffer->ordering_table[kFieldSceneFirstEntry], update_mode);
    kesh_native_draw_label_part("FIELD background", 0, start, buffer->primitive_cursor);
    field_update_scene_fade();
    uint8_t *text = buffer->primitive_cursor;
    field_text_update(&buffer->primitive_cursor, reinterpret_cast<FieldOrderingTags *>(buffer->ordering_table),
                      update_mode);
    kesh_native_draw_label_part("FIELD text", 0, text, buffer->primitive_cursor);
}

void field_flush_vram_uploads() {
    // A reference to the shared list head, so setting it to null below empties the queue itself.
    // The requests and their image data must stay valid until this call.
    FieldImageReq *&list = field_vram_upload_list();
    for (FieldImageReq *r = list; r != nullptr; r = r->next) kesh_graphics_upload(&r->rect, r->data);
    list = nullptr;
}
