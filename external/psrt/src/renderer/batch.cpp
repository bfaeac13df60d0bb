// The primitive batch and the drawing state: polygons, lines and rectangles become indexed triangles,
// and the batch goes out when a state change affects it all, when a texture read could see unfinished
// drawing, when it is full, or when someone asks.

#include "renderer/batch.h"

#include <algorithm>
#include <cstdlib>

#include "gpu/commands.h"
#include "psrt/gpu_queue.h"
#include "psrt/log.h"
#include "psrt/video_memory.h"
#include "renderer/display.h"

using namespace psrt::video;
using psrt::gpu::PrimitiveWord;

namespace psrt::renderer {

namespace {

constexpr int kVertices = static_cast<int>(kVertexCount);
constexpr int kIndices = static_cast<int>(kIndexCount);
constexpr int kMaxPrimVertices = 4;
constexpr int kRoomVertices = kVertices - 1 - kMaxPrimVertices;  // 4,091
constexpr int kHdRoomVertices = kVertices - kMaxPrimVertices;     // 4,092
constexpr int kQuadIndices = 6;
constexpr uint32_t kIdentityWindow = 0x0000'FFFF;
constexpr int kAreaEndAtStart = 65536;
// Triangles this large or larger are not drawn.
constexpr int kMaxExtentX = 1024;
constexpr int kMaxExtentY = 512;
constexpr uint8_t kRawColour = 128;

// Two kinds of state live here. The page, its dither bit and the texture window are written into
// each vertex, so setting them needs no flush. The scissor, offset and grid apply to the whole
// batch through current_batch, so their setters flush first, or waiting triangles would be drawn
// with the new values.
struct DrawingState {
    uint16_t cur_tpage = 0;
    bool s_dither = false;
    uint32_t cur_twin = kIdentityWindow;
    DrawPoint draw_area_start{0, 0};
    DrawPoint draw_area_end{kAreaEndAtStart, kAreaEndAtStart};
    VramRect scissor_rect{0, 0, static_cast<int>(kVramWidth), static_cast<int>(kVramHeight)};
    DrawPoint draw_offset{0, 0};
    int draw_grid_source_width = 1;
    int draw_grid_target_width = 1;
    PsrtDitherMode dither_mode = PSRT_DITHER_AUTO;
};

DrawingState state;

std::array<PsxVertex, kVertexCount> vertex_buf;
std::array<uint16_t, kIndexCount> index_buf;
uint16_t n_vertices = 0;
int32_t n_indices = 0;
bool batch_has_texture = false;
uint64_t flush_count = 0;

const BatchSink *sink = &kGpuBatchSink;

uint32_t word_of(uint64_t entry) { return static_cast<uint32_t>(entry); }
uint16_t high_half(uint64_t entry) { return static_cast<uint16_t>(entry >> 16); }
// Bit 10 is the sign and the bits above it are ignored: 0x3FF gives 1,023, 0x400 gives -1,024 and
// 0x7FF gives -1.
int sign_extend_11(uint32_t v) { return static_cast<int>(v << 21) >> 21; }

struct Point {
    int x;
    int y;
};
Point position_of(uint64_t entry) {
    const uint32_t w = word_of(entry);
    return {sign_extend_11(w & 0xFFFF), sign_extend_11(w >> 16)};
}

struct Colour {
    uint8_t r, g, b;
};
Colour colour_of(uint64_t entry) {
    const uint32_t w = word_of(entry);
    return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16)};
}

// A polygon's or line's vertices in record order: each vertex after the first is preceded by its colour
// word when Gouraud-shaded, then comes its position word, then for textured polygons its texture word.
struct PrimVertices {
    std::array<Point, 4> at{};
    std::array<Colour, 4> colours{};
    std::array<uint32_t, 4> texture_words{};
    int used = 0;  // entries read, the first word included
};

// A flat untextured triangle takes 1 + 3 = 4 entries; a Gouraud textured quad takes 3 for its
// first vertex and 3 for each other one, 12 in all. Nothing here checks that they are there:
// Draw_PushPrim does so before it calls the push functions.
PrimVertices read_vertices(const uint64_t *e, int points, bool gouraud, bool textured) {
    PrimVertices v;
    int i = 1;
    v.colours[0] = colour_of(e[0]);
    for (int k = 0; k < points; ++k) {
        if (k > 0) {
            v.colours[k] = gouraud ? colour_of(e[i++]) : v.colours[0];
        }
        v.at[k] = position_of(e[i++]);
        if (textured) {
            v.texture_words[k] = word_of(e[i++]);
        }
    }
    v.used = i;
    return v;
}

bool dithering_allowed() { return state.dither_mode != PSRT_DITHER_OFF; }

// The page's area in 16-bit video-memory pixels, not texels: 256 texels across take 64 pixels at 4
// bits, 128 at 8 bits and 256 at 15 bits. Depth 3 is treated as depth 2, hence the min.
VramRect page_rect(uint32_t page) {
    const TexturePage p{page};
    return {p.base_x(), p.base_y(), 64 << std::min<uint32_t>(p.depth(), 2), 256};
}

VramRect palette_rect(uint32_t palette, uint32_t depth) {
    return {static_cast<int>(palette & 0x3F) * 16, static_cast<int>((palette >> 6) & 0x1FF), depth == 0 ? 16 : 256,
            1};
}

// A textured primitive must not read texels that drawing still waiting in the batch, or drawing not yet
// written back from a canvas, would change.
void check_texture_hazard(const uint64_t *e, int available, const PrimitiveWord &prim) {
    uint32_t page = state.cur_tpage;
    if (prim.kind() == PrimitiveWord::kPolygonKind) {
        // A polygon names its page in the upper half of its second vertex's texture word. That is
        // entry 4, after the command, a position, a texture word and a position, or entry 5 when a
        // colour word comes before the second position. Rectangles use the current page.
        const int page_entry = prim.gouraud() ? 5 : 4;
        if (page_entry >= available) {
            return;
        }
        page = high_half(e[page_entry]);
    }
    const VramRect pending = n_vertices > 0 ? state.scissor_rect : VramRect{};
    const uint32_t depth = TexturePage{page}.depth();
    const auto unfinished = [&pending](const VramRect &r) { return r.meets(pending) || AnyCanvasDrawingMeets(r); };
    bool hazard = unfinished(page_rect(page));
    if (!hazard && depth < 2 && available > 2) {
        hazard = unfinished(palette_rect(high_half(e[2]), depth));
    }
    if (hazard) {
        // The flush has to come first: the waiting triangles may themselves land in a canvas, and
        // the sync then brings that drawing back too.
        Draw_FlushBuffer();
        SyncAllCanvases(false);
    }
}

// A batch the GPU would not take stays for the next flush, unless it leaves no room for what comes next:
// then it is given up rather than written past.
template <typename NoRoom>
void make_room(NoRoom no_room) {
    // The question is asked twice because no_room reads the live counts: after a successful flush
    // they are 0, after a refused one they are unchanged.
    if (no_room()) {
        Draw_FlushBuffer();
        if (no_room()) {
            Draw_ResetBuffer();
        }
    }
}

// Room for one polygon or rectangle of up to four vertices.
void flush_unless_room() {
    make_room([] { return n_vertices > kRoomVertices || n_indices + kQuadIndices > kIndices; });
}

// Room for the quads of a line's segments.
void flush_unless_room_for(int segments) {
    // Asks for the whole polyline at once, three segments being 12 vertices and 18 indices, so
    // that no flush falls between its segments.
    make_room([segments] {
        return n_vertices + 4 * segments > kVertices || n_indices + kQuadIndices * segments > kIndices;
    });
}

// Does no bounds check: the caller makes room first. The returned index holds until the next
// reset.
uint16_t add_vertex(const PsxVertex &v) {
    vertex_buf[n_vertices] = v;
    return n_vertices++;
}

void add_triangle(uint16_t a, uint16_t b, uint16_t c) {
    index_buf[n_indices++] = a;
    index_buf[n_indices++] = b;
    index_buf[n_indices++] = c;
}

uint8_t alpha_of(const PrimitiveWord &prim) {
    return prim.semi_transparent() ? kSemiAlpha : kOpaqueAlpha;
}

bool raw_texture(const PrimitiveWord &prim) {
    return prim.kind() != PrimitiveWord::kLineKind && prim.textured() && prim.raw_texture();
}

int push_rectangle(const uint64_t *e, const PrimitiveWord &prim) {
    const bool textured = prim.textured();
    const int fixed = prim.rect_size();
    const int size_entry = textured ? 3 : 2;
    // The size word is there only when the command gives no fixed size: a textured rectangle takes
    // 4 entries with it and 3 without, an untextured one 3 and 2.
    const int used = size_entry + (fixed == 0 ? 1 : 0);
    const Point p = position_of(e[1]);
    int w = fixed;
    int h = fixed;
    if (fixed == 0) {
        w = static_cast<int16_t>(word_of(e[size_entry]) & 0xFFFF);
        h = static_cast<int16_t>(word_of(e[size_entry]) >> 16);
    }
    PsxVertex v{};
    if (textured) {
        v.u = static_cast<uint16_t>(word_of(e[2]) & 0xFF);
        v.v = static_cast<uint16_t>((word_of(e[2]) >> 8) & 0xFF);
        v.c = high_half(e[2]);
        v.t = state.cur_tpage;
        batch_has_texture = true;
    } else {
        v.c = PsxVertex::kNoPalette;
        // The page stays in an untextured vertex because its bits 5 and 6 hold the
        // semi-transparency mode that subtractive reads.
        v.t = state.cur_tpage | PsxVertex::kUntexturedFlag;
    }
    const Colour colour = raw_texture(prim) ? Colour{kRawColour, kRawColour, kRawColour} : colour_of(e[0]);
    v.r = colour.r;
    v.g = colour.g;
    v.b = colour.b;
    v.a = alpha_of(prim);
    v.twin = state.cur_twin;

    flush_unless_room();
    const uint16_t u = v.u;
    const uint16_t tv = v.v;
    uint16_t first = 0;
    // Bit 0 of corner picks the right side and bit 1 the bottom, giving top left, top right,
    // bottom left, bottom right. Texture coordinates may pass 255 and are not wrapped here: u 250
    // with width 16 ends at 266.
    for (int corner = 0; corner < 4; ++corner) {
        const int dx = (corner & 1) ? w : 0;
        const int dy = (corner & 2) ? h : 0;
        v.x = static_cast<int16_t>(p.x + dx);
        v.y = static_cast<int16_t>(p.y + dy);
        v.u = static_cast<uint16_t>(u + dx);
        v.v = static_cast<uint16_t>(tv + dy);
        const uint16_t index = add_vertex(v);
        first = corner == 0 ? index : first;
    }
    add_triangle(first, first + 1, first + 2);
    add_triangle(first + 1, first + 3, first + 2);
    return used;
}

int push_line(const uint64_t *e, const PrimitiveWord &prim) {
    const int points = prim.line_points();
    const bool gouraud = prim.gouraud();
    const PrimVertices read = read_vertices(e, points, gouraud, false);
    const std::array<Point, 4> &at = read.at;
    const std::array<Colour, 4> &colours = read.colours;
    // The end word after a polyline's points is not looked at.
    const int used = read.used + (prim.line_point_bits() != 0 ? 1 : 0);

    const int segments = points - 1;
    flush_unless_room_for(segments);
    PsxVertex v{};
    v.c = PsxVertex::kNoPalette;
    v.t = state.cur_tpage | PsxVertex::kUntexturedFlag |
          (state.s_dither && dithering_allowed() ? PsxVertex::kDitherFlag : 0);
    v.a = alpha_of(prim);
    v.twin = state.cur_twin;
    for (int k = 0; k < segments; ++k) {
        const Point a = at[k];
        const Point b = at[k + 1];
        const int dx = std::abs(b.x - a.x);
        const int dy = std::abs(b.y - a.y);
        const bool steep = dx < dy;
        // The end is extended by one pixel along the major axis, and the quad is one pixel across it.
        Point end = b;
        Point across{};
        if (steep) {
            end.y += b.y >= a.y ? 1 : -1;
            across = {1, 0};
        } else {
            end.x += b.x >= a.x ? 1 : -1;
            across = {0, 1};
        }
        // From (0, 0) to (5, 0) the end moves to (6, 0) and the corners are (0, 0), (6, 0), (6, 1)
        // and (0, 1): six pixels, both end points included. When the two points are equal, the
        // quad is a single pixel.
        const std::array<Point, 4> corners = {a, end, Point{end.x + across.x, end.y + across.y},
                                              Point{a.x + across.x, a.y + across.y}};
        const uint16_t first = n_vertices;
        for (int c = 0; c < 4; ++c) {
            // Corners 0 and 3 lie at the segment's start and the other two at its end, so the
            // colour changes along the line, not across it.
            const Colour colour = c == 0 || c == 3 ? colours[k] : colours[k + 1];
            v.x = static_cast<int16_t>(corners[c].x);
            v.y = static_cast<int16_t>(corners[c].y);
            v.r = colour.r;
            v.g = colour.g;
            v.b = colour.b;
            add_vertex(v);
        }
        add_triangle(first, first + 1, first + 2);
        add_triangle(first, first + 2, first + 3);
    }
    return used;
}

// Compares coordinate differences, so a triangle spanning 1,023 horizontally is drawn and one
// spanning 1,024 is not; vertically the limit falls between 511 and 512.
bool drawable(const std::array<Point, 4> &at, int a, int b, int c) {
    const auto [min_x, max_x] = std::minmax({at[a].x, at[b].x, at[c].x});
    const auto [min_y, max_y] = std::minmax({at[a].y, at[b].y, at[c].y});
    return max_x - min_x < kMaxExtentX && max_y - min_y < kMaxExtentY;
}

int push_polygon(const uint64_t *e, const PrimitiveWord &prim) {
    const int points = prim.quad() ? 4 : 3;
    const bool textured = prim.textured();
    const bool gouraud = prim.gouraud();
    const bool raw = raw_texture(prim);
    const PrimVertices read = read_vertices(e, points, gouraud, textured);
    const std::array<Point, 4> &at = read.at;
    const std::array<Colour, 4> &colours = read.colours;
    const std::array<uint32_t, 4> &texture_words = read.texture_words;
    const int used = read.used;

    // A quad's two triangles are judged apart, so half of it can be drawn. When neither passes,
    // the batch is left untouched but the entries still count as used.
    const bool first = drawable(at, 0, 1, 2);
    const bool second = points == 4 && drawable(at, 1, 3, 2);
    if (!first && !second) {
        return used;
    }
    uint16_t t = 0;
    uint16_t palette = PsxVertex::kNoPalette;
    if (textured) {
        // The page half-word's upper bits would read as this renderer's own flags.
        t = static_cast<uint16_t>((texture_words[1] >> 16) & PsxVertex::kPageMask);
        palette = static_cast<uint16_t>(texture_words[0] >> 16);
        batch_has_texture = true;
    } else {
        t = state.cur_tpage | PsxVertex::kUntexturedFlag;
    }
    t |= PsxVertex::kHalfPixelFlag;
    if (dithering_allowed() && state.s_dither && (gouraud || (textured && !raw))) {
        t |= PsxVertex::kDitherFlag;
    }
    const bool own_colours = gouraud && !raw;

    flush_unless_room();
    // Read only after flush_unless_room, which may set n_vertices back to 0; a base taken earlier
    // would point the indices at the wrong vertices.
    const uint16_t base = n_vertices;
    for (int k = 0; k < points; ++k) {
        PsxVertex v{};
        v.x = static_cast<int16_t>(at[k].x);
        v.y = static_cast<int16_t>(at[k].y);
        v.u = static_cast<uint16_t>(texture_words[k] & 0xFF);
        v.v = static_cast<uint16_t>((texture_words[k] >> 8) & 0xFF);
        v.c = palette;
        v.t = t;
        const Colour colour = raw ? Colour{kRawColour, kRawColour, kRawColour} : colours[own_colours ? k : 0];
        v.r = colour.r;
        v.g = colour.g;
        v.b = colour.b;
        v.a = alpha_of(prim);
        v.twin = state.cur_twin;
        add_vertex(v);
    }
    if (first) {
        add_triangle(base, base + 1, base + 2);
    }
    if (second) {
        add_triangle(base + 1, base + 3, base + 2);
    }
    return used;
}

// Copies no vertices: the pointers lead into the live buffers, so a sink must be done with them
// when its draw returns.
BatchView current_batch() {
    return BatchView{vertex_buf.data(),
                     n_vertices,
                     index_buf.data(),
                     n_indices,
                     batch_has_texture,
                     state.scissor_rect,
                     state.draw_offset,
                     state.draw_grid_source_width,
                     state.draw_grid_target_width};
}

// The first vertex answers for all three, since the push functions give every vertex of a
// primitive the same alpha and page.
bool subtractive(const BatchView &batch, int triangle) {
    const PsxVertex &v = batch.vertices[batch.indices[3 * triangle]];
    return v.a == kSemiAlpha && TexturePage{v.t}.semi_mode() == kSemiSubtract;
}

bool untextured(const BatchView &batch, int triangle) {
    return batch.vertices[batch.indices[3 * triangle]].t & PsxVertex::kUntexturedFlag;
}

// Separate primitives get separate vertices, so a shared index means that both triangles are
// halves of one quad.
bool shares_vertex(const BatchView &batch, int a, int b) {
    const uint16_t *ta = batch.indices + 3 * a;
    const uint16_t *tb = batch.indices + 3 * b;
    return std::any_of(ta, ta + 3, [tb](uint16_t i) { return tb[0] == i || tb[1] == i || tb[2] == i; });
}

}  // namespace

// Keeps the triangles in submission order. Say triangles 0 and 1 are an additive quad, 2 and 3 a
// subtractive textured quad and 4 a subtractive textured triangle: the draws are {0, 6} as
// BLEND_ADD, then {6, 6} and {12, 3}, each as BLEND_SUB followed by BLEND_SUB_OPAQUE, 5 in all. At
// worst a triangle costs two draws, which is what kMaxBatchDraws allows.
int PlanBatchDraws(const BatchView &batch, std::array<BatchDraw, kMaxBatchDraws> &draws) {
    const int triangles = batch.n_indices / 3;
    int n = 0;
    int k = 0;
    while (k < triangles) {
        const bool sub = subtractive(batch, k);
        int end = k + 1;
        while (end < triangles && subtractive(batch, end) == sub) {
            ++end;
        }
        if (!sub) {
            draws[n++] = {3 * k, 3 * (end - k), BLEND_ADD};
            k = end;
            continue;
        }
        while (k < end) {
            const bool flat = untextured(batch, k);
            int group_end = k + 1;
            // Untextured triangles group freely, as they get no second draw. Textured ones group
            // only within a quad: with two overlapping primitives in one group, the first one's
            // opaque texels, drawn after both subtractions, would cover the second one's result.
            while (group_end < end && untextured(batch, group_end) == flat &&
                   (flat || shares_vertex(batch, group_end - 1, group_end))) {
                ++group_end;
            }
            draws[n++] = {3 * k, 3 * (group_end - k), BLEND_SUB};
            if (!flat) {
                draws[n++] = {3 * k, 3 * (group_end - k), BLEND_SUB_OPAQUE};
            }
            k = group_end;
        }
    }
    return n;
}

// Stores only the pointer, so the replacement must live as long as it is installed. Triangles
// already waiting go to the new sink.
const BatchSink *SetBatchSink(const BatchSink *replacement) {
    const BatchSink *previous = sink;
    sink = replacement ? replacement : &kGpuBatchSink;
    return previous;
}

void Draw_SetTexpageMode(uint32_t word) {
    state.s_dither = (word >> 9) & 1;
    state.cur_tpage = static_cast<uint16_t>(word & PsxVertex::kPageMask);
}

// Masks and offsets count in steps of 8 texels, and offset bits outside the mask are dropped. With
// mask_x 1 and off_x 1 the bytes are AND 0xF7 and OR 0x08, so u 3 and u 11 both become 11. A zero
// mask gives 0xFF and 0, which changes nothing.
void Draw_SetTextureWindow(uint32_t mask_x, uint32_t mask_y, uint32_t off_x, uint32_t off_y) {
    const uint32_t and_u = ~(mask_x * 8) & 0xFF;
    const uint32_t and_v = ~(mask_y * 8) & 0xFF;
    const uint32_t or_u = ((off_x & mask_x) * 8) & 0xFF;
    const uint32_t or_v = ((off_y & mask_y) * 8) & 0xFF;
    state.cur_twin = and_u | and_v << 8 | or_u << 16 | or_v << 24;
}

// Mask bits are neither set nor tested: drawing writes the mask bit by its own rules.
void Draw_SetMask(uint32_t, uint32_t) {}

void Draw_SetAreaStart(int x, int y) { state.draw_area_start = {x, y}; }

DrawPoint DrawingAreaStart() { return state.draw_area_start; }

// The end corner is inclusive: (0, 0) to (319, 239) gives 320 by 240. An end before the start, or
// a sink that is not ready, keeps the old scissor, while both corners stay stored for a later
// call.
void RederiveScissor() {
    const DrawPoint start = state.draw_area_start;
    const DrawPoint end = state.draw_area_end;
    if (end.x < start.x || end.y < start.y || !sink->ready()) {
        return;
    }
    Draw_FlushBuffer();
    state.scissor_rect = {start.x, start.y, end.x - start.x + 1, end.y - start.y + 1};
}

void Draw_SetAreaEnd(int x, int y) {
    state.draw_area_end = {x, y};
    RederiveScissor();
}

void Draw_SetOffset(int x, int y) {
    Draw_FlushBuffer();
    // The remainder keeps the sign of x, so -5 stays -5 and -1024 becomes 0.
    state.draw_offset = {x % static_cast<int>(kVramWidth), y % static_cast<int>(kVramHeight)};
}

int Draw_SetHorizontalGrid(int source_width, int target_width) {
    if (source_width == 0 || target_width == 0) {
        return -1;
    }
    if (source_width != state.draw_grid_source_width || target_width != state.draw_grid_target_width) {
        Draw_FlushBuffer();
        state.draw_grid_source_width = source_width;
        state.draw_grid_target_width = target_width;
    }
    return 0;
}

// The result tells the caller how far to move on: 0 for no entries, everything available for a
// primitive cut short, 1 for an unsupported code and otherwise the primitive's own length.
int Draw_PushPrim(const uint64_t *entries, int available) {
    if (available < 1) {
        return 0;
    }
    const PrimitiveWord prim{word_of(entries[0])};
    const bool textured = prim.kind() != PrimitiveWord::kLineKind && prim.textured();
    if (textured) {
        // Done before the push, so that the flush sends out the earlier triangles and not this
        // primitive. The length has not been checked yet, which is why the check takes available.
        check_texture_hazard(entries, available, prim);
    }
    // The decoder hands over whole primitives; a short one is not drawn.
    const int needed = Psrt_GpuPrimitiveEntries(prim.raw);
    if (needed > available) {
        return available;
    }
    switch (prim.kind()) {
    case PrimitiveWord::kPolygonKind:
        return push_polygon(entries, prim);
    case PrimitiveWord::kLineKind:
        return push_line(entries, prim);
    case PrimitiveWord::kRectangleKind:
        return push_rectangle(entries, prim);
    default:
        PSRT_LOG(LOG_LEVEL_W, "code %02X not supported", prim.raw >> 24);
        return 1;
    }
}

void Draw_PushHdQuad(const int16_t xy[8], const uint16_t uv[8], uint32_t rgba, int tpage, int flags, int clut) {
    make_room([] { return n_vertices > kHdRoomVertices || n_indices + kQuadIndices > kIndices; });
    PsxVertex v{};
    // Red is the top byte: 0xFF8040C0 is red 255, green 128, blue 64 and alpha 192.
    v.r = static_cast<uint8_t>(rgba >> 24);
    v.g = static_cast<uint8_t>(rgba >> 16);
    v.b = static_cast<uint8_t>(rgba >> 8);
    v.a = static_cast<uint8_t>(rgba);
    const uint32_t page = tpage >= 0 ? static_cast<uint32_t>(tpage) : state.cur_tpage;
    v.t = static_cast<uint16_t>((page & PsxVertex::kPageMask) | static_cast<uint32_t>(flags));
    v.c = static_cast<uint16_t>(clut);
    v.twin = state.cur_twin;
    const uint16_t base = n_vertices;
    for (int k = 0; k < 4; ++k) {
        v.x = xy[2 * k];
        v.y = xy[2 * k + 1];
        v.u = uv[2 * k];
        v.v = uv[2 * k + 1];
        add_vertex(v);
    }
    add_triangle(base, base + 1, base + 2);
    add_triangle(base + 1, base + 3, base + 2);
}

void Draw_FlushBuffer() {
    if (n_indices == 0) {
        Draw_ResetBuffer();
        return;
    }
    // A refused batch keeps its triangles and is offered again at the next flush, by then perhaps
    // with later primitives added.
    if (!sink->draw(current_batch())) {
        return;
    }
    ++flush_count;
    Draw_ResetBuffer();
}

// Drops the waiting triangles without drawing them. Indices handed out before are void, as the
// next vertex is number 0 again.
void Draw_ResetBuffer() {
    n_vertices = 0;
    n_indices = 0;
    batch_has_texture = false;
}

uint64_t BatchFlushCount() { return flush_count; }

void ResetTexturePage() {
    state.cur_tpage = 0;
    state.s_dither = false;
}

}  // namespace psrt::renderer

using namespace psrt::renderer;

int Psrt_VideoSetDitheringMode(int mode) {
    if (mode < PSRT_DITHER_AUTO || mode > PSRT_DITHER_OFF) {
        return -1;
    }
    // What counts is whether dithering takes effect: with the page's dither bit clear, or when
    // neither the old nor the new mode is PSRT_DITHER_OFF, the switch changes nothing and the
    // batch goes on growing.
    const auto effective = [](PsrtDitherMode m) { return m != PSRT_DITHER_OFF && state.s_dither; };
    if (effective(static_cast<PsrtDitherMode>(mode)) != effective(state.dither_mode)) {
        Draw_FlushBuffer();
    }
    state.dither_mode = static_cast<PsrtDitherMode>(mode);
    return 0;
}

PsrtDitherMode Psrt_VideoGetDitheringMode() { return state.dither_mode; }
