// Drawing the text windows: the frame from 8-pixel tiles of the window texture, one sprite strip per band a
// text line touches, the portrait with its shadow, the page prompt or choice cursor, and the same window
// squeezed into the rectangle of its opening or closing animation. Every window is linked as one chain at
// the head of ordering-table entry 1, in drawing order.
#include "game/src/overlays/field/ui/text_internal.h"
#include "game/src/overlays/field/ui/text_windows.h"

#include "psrt/gpu.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

using namespace kesh::field_text;

// Turns a window's state into GPU packets. field_text_render_window picks the path by state and
// moves opening windows to active and closing ones to closed. Both paths take their layout from
// the same functions, which list Pieces in window coordinates: an active window places them
// unscaled as sprites, an opening or closing one maps their corners into a quad as polygons. A
// Chain writes the packets at the shared packet cursor and links them into the ordering table only
// at the end, while the hd_ hooks receive each run of frame or line packets as it is finished.
// Palettes and draw modes come from the field workspace.
constexpr int kTile = 8;
constexpr int kEdgePiece = 64;
constexpr int kMiddleBand = 32;
constexpr int kPortraitColumn = 56;  // the portrait and its margin beside the text
constexpr int kPortraitSize = 48;
constexpr int kTransitionFrames = 4;
constexpr int kScreenHeight = 224;
constexpr uint8_t kShade = 0x80;
// In these GPU command bytes bit 0 draws the texture without colour modulation and bit 1 makes it
// semi-transparent. The shadow codes set only bit 1, so their colour of 0 turns the picture into a
// black silhouette.
constexpr uint8_t kSpriteCode = 0x65;
constexpr uint8_t kShadowSpriteCode = 0x66;
constexpr uint8_t kCursorCode = 0x7D;
constexpr uint8_t kPolygonCode = 0x2D;
constexpr uint8_t kShadowPolygonCode = 0x2E;
constexpr uint16_t kWindowTexturePage = 0x1F;
// A sprite has colour, position, texture place and size, 4 words; a textured quad has colour plus
// position and texture place for 4 corners, 1 + 4 * 2 = 9.
constexpr int kSpriteWords = 4;
constexpr int kPolygonWords = 9;

// The window texture's tiles, (u, v) in the texture page.
struct TexturePlace {
    uint8_t u, v;
};
constexpr TexturePlace kTopLeft{0, 240}, kTopRight{72, 240}, kBottomLeft{0, 248}, kBottomRight{72, 248};
constexpr TexturePlace kTopEdge{8, 240}, kBottomEdge{8, 248};
constexpr TexturePlace kLeftEdge{224, 224}, kRightEdge{232, 224}, kFill{160, 224};
constexpr uint8_t kCursorU = 96;
constexpr uint8_t kCursorV = 224;
constexpr uint8_t kCursorLastU = 112;  // frame 3 shows frame 1's picture
constexpr uint8_t kPromptU = 240;
constexpr uint8_t kPromptV = 224;
// One place per portrait slot, stacked: the second begins at 16 + 48 = 64.
constexpr TexturePlace kPortraitTexture[2] = {{208, 16}, {208, 64}};

// A textured rectangle of the window's layout, (px, py) from the frame's top-left.
struct Piece {
    // Signed, since a piece may start above the frame: in a window 16 pixels high the portrait's
    // py is 16 / 2 - 16 = -8.
    int px, py, w, h;
    int u, v;
    uint16_t clut;
    bool shadow;
};

// The column widens the frame by 56 pixels, on the left for portrait mode 0. With it on the right,
// 8 of frame, the text, 8 of margin, 48 of portrait and 8 of frame fill the width exactly.
bool has_portrait_column(const FieldTextState &w) {
    return w.portrait != nullptr && w.flags.portrait_mode() != FieldTextFlags::kPortraitNarrow;
}
bool portrait_at_left(const FieldTextState &w) { return w.portrait != nullptr && w.flags.portrait_mode() == 0; }
int frame_width(const FieldTextState &w) { return w.width + (has_portrait_column(w) ? kPortraitColumn : 0); }

// Tiles are cut, not stretched: an inner width of 200 gives edge pieces of 64, 64, 64 and 8. The
// top and bottom edges span u 8 to 71 with the right corner at 72, so a longer piece would show
// the corner. Changes to the tiling must be carried over to piece_count.
void frame_pieces(const FieldTextState &w, std::vector<Piece> &out) {
    const uint16_t clut = field_workspace().window_clut;
    const int fw = frame_width(w);
    const int bottom = w.height + kTile;
    const auto row = [&](int py, TexturePlace left, TexturePlace edge, TexturePlace right) {
        out.push_back({0, py, kTile, kTile, left.u, left.v, clut, false});
        for (int done = 0; done < fw; done += kEdgePiece) {
            out.push_back({kTile + done, py, std::min(kEdgePiece, fw - done), kTile, edge.u, edge.v, clut, false});
        }
        out.push_back({kTile + fw, py, kTile, kTile, right.u, right.v, clut, false});
    };
    row(0, kTopLeft, kTopEdge, kTopRight);
    row(bottom, kBottomLeft, kBottomEdge, kBottomRight);
    for (int band = 0; band < w.height; band += kMiddleBand) {
        const int rows = std::min(kMiddleBand, w.height - band);
        const int py = kTile + band;
        out.push_back({0, py, kTile, rows, kLeftEdge.u, kLeftEdge.v, clut, false});
        for (int done = 0; done < fw; done += kEdgePiece) {
            out.push_back({kTile + done, py, std::min(kEdgePiece, fw - done), rows, kFill.u, kFill.v, clut, false});
        }
        out.push_back({kTile + fw, py, kTile, rows, kRightEdge.u, kRightEdge.v, clut, false});
    }
}

// The pieces of text line `line`: its place in the stream, one piece a band it touches. `lift` raises the
// line and `clip` drops its first rows (the scroll's frames).
void line_pieces(const FieldTextState &w, int line, int lift, int clip, std::vector<Piece> &out) {
    const uint16_t clut = field_workspace().text_clut;
    const int left = portrait_at_left(w) ? kPortraitColumn + kTile : kTile;
    // Lines follow each other in the text texture as one stream, line_advance pixels apart, so a
    // line can begin in the middle of a band.
    StreamPlace at = advance({w.region_start_u, w.region_start_v}, w.line_advance * line, w.line_height);
    // Clipping shortens the strip here and moves its texture start down by the same amount below,
    // so the line's upper rows vanish while its top edge stays in place.
    const int rows = w.line_height - clip;
    if (rows <= 0) {
        return;
    }
    for (int done = 0; done < w.line_advance;) {
        // A strip ends at the band's right edge, and the rest of the line continues in the next
        // band. With a band of 256 pixels, a 200-pixel line starting at u 100 becomes strips of
        // 156 and 44.
        const int piece = std::min(w.line_advance - done, kBandWidth - at.u);
        out.push_back({left + done, kTile + kLinePixels * line - lift, piece, rows, at.u,
                       kTexturePageV + at.v + clip, clut, false});
        done += piece;
        at = advance(at, piece, w.line_height);
    }
}

void portrait_pieces(const FieldTextState &w, std::vector<Piece> &out) {
    const FieldWorkspace &ws = field_workspace();
    // Modes other than 0 put the portrait after the text area, past the left frame tile and an
    // 8-pixel margin.
    const int px = w.flags.portrait_mode() != 0 ? w.width + 2 * kTile : kTile;
    const TexturePlace texture = kPortraitTexture[w.flags.portrait_slot()];
    // The shadow comes first so that the portrait, drawn after it, covers all but the offset of 2
    // pixels. Half the height less 16 centres 48 rows: at height 48 the portrait starts at 8,
    // right below the top edge.
    out.push_back({px + 2, w.height / 2 - 14, kPortraitSize, kPortraitSize, texture.u, texture.v, ws.text_clut, true});
    out.push_back({px, w.height / 2 - 16, kPortraitSize, kPortraitSize, texture.u, texture.v,
                   ws.portrait_clut[w.flags.portrait_slot()], false});
}

// The command words of a packet (past its header), which the draw hooks rewrite; null for none.
uint32_t *command_words(void *packet) {
    return packet != nullptr ? reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(packet) + PSRT_PACKET_HEADER_BYTES)
                             : nullptr;
}

// A chain of packets built one after another at the cursor, linked at the head of an entry as one.
class Chain {
public:
    explicit Chain(uint8_t **cursor) : cursor_(cursor) {}

    // Builds a zeroed packet in place and moves the caller's cursor past it. There is no room
    // check here, so the builders call fits() for the whole window beforehand.
    template <typename Packet>
    Packet *add() {
        auto *packet = new (*cursor_) Packet{};
        *cursor_ += sizeof(Packet);
        if (last_ != nullptr) {
            CatPrim(last_, packet);
        } else {
            first_ = packet;
        }
        last_ = packet;
        return packet;
    }

    // Sprites have no texture page field and use the one set by the last draw mode, so one must
    // precede them whenever the page changes.
    void draw_mode(uint32_t word) {
        auto *mode = add<DR_TPAGE>();
        mode->len = 1;
        mode->code[0] = word;
    }

    // The chain goes in front of what the entry already holds, so a window linked later in the
    // frame is drawn earlier and lies beneath.
    void link(OT_TYPE *entry) {
        if (first_ != nullptr) {
            AddPrims(entry, first_, last_);
        }
    }

private:
    uint8_t **cursor_;
    void *first_ = nullptr;
    void *last_ = nullptr;
};

SPRT *sprite(Chain &chain, const FieldTextState &w, const Piece &p) {
    SPRT *s = chain.add<SPRT>();
    // SetSprt also writes a default code, so the code has to be set after it.
    SetSprt(s);
    s->code = p.shadow ? kShadowSpriteCode : kSpriteCode;
    s->r0 = s->g0 = s->b0 = p.shadow ? 0 : kShade;
    s->x0 = static_cast<int16_t>(w.x + p.px);
    s->y0 = static_cast<int16_t>(w.y + p.py);
    s->u0 = static_cast<uint8_t>(p.u);
    s->v0 = static_cast<uint8_t>(p.v);
    s->w = static_cast<int16_t>(p.w);
    s->h = static_cast<int16_t>(p.h);
    s->clut = p.clut;
    return s;
}

// The rectangle's point for a point of the full window, interpolated along its edges.
struct Mapping {
    const FieldTextQuad &q;
    int full_w, full_h;

    // Finds the quad's left and right at this height and its top and bottom at this column, then
    // interpolates between them. With left 100, right 200 and full_w 200, px 50 lands on 125.
    // Pieces sharing a corner get the same rounded point, so no gaps open between them.
    void map(int px, int py, int16_t &x, int16_t &y) const {
        const int left = q.x0 + (q.x2 - q.x0) * py / full_h;
        const int right = q.x1 + (q.x3 - q.x1) * py / full_h;
        const int top = q.y0 + (q.y1 - q.y0) * px / full_w;
        const int bottom = q.y2 + (q.y3 - q.y2) * px / full_w;
        x = static_cast<int16_t>(left + px * (right - left) / full_w);
        y = static_cast<int16_t>(top + py * (bottom - top) / full_h);
    }
};

POLY_FT4 *polygon(Chain &chain, const Mapping &m, const Piece &p) {
    POLY_FT4 *poly = chain.add<POLY_FT4>();
    SetPolyFT4(poly);
    poly->code = p.shadow ? kShadowPolygonCode : kPolygonCode;
    poly->r0 = poly->g0 = poly->b0 = p.shadow ? 0 : kShade;
    // The corners go top-left, top-right, bottom-left, bottom-right, the order in which the GPU
    // splits a quad into two triangles.
    m.map(p.px, p.py, poly->x0, poly->y0);
    m.map(p.px + p.w, p.py, poly->x1, poly->y1);
    m.map(p.px, p.py + p.h, poly->x2, poly->y2);
    m.map(p.px + p.w, p.py + p.h, poly->x3, poly->y3);
    poly->u0 = poly->u2 = static_cast<uint8_t>(p.u);
    poly->u1 = poly->u3 = static_cast<uint8_t>(p.u + p.w);
    poly->v0 = poly->v1 = static_cast<uint8_t>(p.v);
    poly->v2 = poly->v3 = static_cast<uint8_t>(p.v + p.h);
    poly->clut = p.clut;
    // Each polygon names its own texture page, which is why the transition path needs no draw
    // modes.
    poly->tpage = kWindowTexturePage;
    return poly;
}

int text_lines(const FieldTextState &w) { return w.height / kLinePixels; }

// At the start, before the portrait and before the prompt.
constexpr size_t kDrawModes = 3;

// The packets a window takes at the most: its frame's tiles, its lines' pieces, the portrait and the prompt.
size_t piece_count(const FieldTextState &w) {
    // An upper bound for the room check. A frame 200 wide and 48 high inside takes 4 + 2 pieces
    // across and 2 + 2 rows, 24 in all. Each text line gets one piece extra because it may start
    // inside a band; the last 3 are the portrait, its shadow and the prompt or cursor.
    const size_t pieces_across = (frame_width(w) + kEdgePiece - 1) / kEdgePiece + 2;
    const size_t bands = (w.height + kMiddleBand - 1) / kMiddleBand + 2;
    const size_t line_pieces = (w.line_advance + kBandWidth - 1) / kBandWidth + 1;
    return pieces_across * bands + static_cast<size_t>(text_lines(w)) * line_pieces + 3;
}

}  // namespace

void field_text_build_window_packets(FieldTextState *window, uint8_t **packet_cursor, FieldOrderingTags *tags) {
    const FieldTextState &w = *window;
    // Checked before anything is written: a window that doesn't fit is left out whole, with the
    // cursor and ordering table untouched.
    if (!fits(*packet_cursor, piece_count(w) * sizeof(SPRT) + kDrawModes * sizeof(DR_TPAGE))) {
        return;
    }
    const FieldWorkspace &ws = field_workspace();
    Chain chain(packet_cursor);
    chain.draw_mode(ws.draw_mode0);
    std::vector<Piece> pieces;
    const int full_w = frame_width(w) + 2 * kTile;
    const int full_h = w.height + 2 * kTile;
    // Only style 0 has a frame; other styles draw their text and portrait alone.
    if (w.flags.style() == 0) {
        frame_pieces(w, pieces);
        SPRT *first = nullptr;
        for (const Piece &p : pieces) {
            SPRT *s = sprite(chain, w, p);
            first = first != nullptr ? first : s;
        }
        // The hook gets the first packet's words, a stride and a count, so the packets must lie
        // side by side in memory: nothing else may be added to the chain between them.
        hd_frame(command_words(first), kSpriteWords, sizeof(SPRT), static_cast<int>(pieces.size()), w.x,
                 w.y, full_w, full_h, full_w, full_h);
    }
    // The shift grows as the timer runs down: with 16-pixel lines, a timer of 4 gives 12. A timer
    // of 0 means no scroll.
    const int shift = w.scroll_timer != 0 ? kLinePixels - w.scroll_timer : 0;
    for (int line = 0; line < text_lines(w); ++line) {
        pieces.clear();
        line_pieces(w, line, line == 0 ? 0 : shift, line == 0 ? shift : 0, pieces);
        SPRT *first = nullptr;
        for (const Piece &p : pieces) {
            SPRT *s = sprite(chain, w, p);
            first = first != nullptr ? first : s;
        }
        const int left = w.x + (portrait_at_left(w) ? kPortraitColumn + kTile : kTile);
        const RECT area{static_cast<int16_t>(left), static_cast<int16_t>(w.y + kTile + kLinePixels * line - shift),
                        static_cast<int16_t>(w.line_advance), static_cast<int16_t>(w.line_height)};
        hd_line(command_words(first), kSpriteWords, sizeof(SPRT), static_cast<int>(pieces.size()),
                hd_window_number(w), line, ws.text_clut, area, w.line_advance, line == 0 ? shift : 0);
    }
    if (w.portrait != nullptr) {
        chain.draw_mode(ws.draw_mode1);
        pieces.clear();
        portrait_pieces(w, pieces);
        for (const Piece &p : pieces) {
            sprite(chain, w, p);
        }
    }
    const bool choice = w.flow_code == FIELD_TEXT_FLOW_CHOICE;
    // The draw mode is set again because the portrait may have changed it. A window without a
    // frame shows no page prompt, but still its choice cursor.
    if (w.flow_code != FIELD_TEXT_FLOW_NONE && (w.flags.style() == 0 || choice)) {
        chain.draw_mode(ws.draw_mode0);
        if (choice) {
            SPRT_16 *cursor = chain.add<SPRT_16>();
            SetSprt16(cursor);
            cursor->code = kCursorCode;
            cursor->r0 = cursor->g0 = cursor->b0 = kShade;
            cursor->x0 = static_cast<int16_t>(w.x + (portrait_at_left(w) ? 56 : 14));
            // The row is the chosen entry counted from the line of the first choice code, as noted
            // by the typesetter.
            cursor->y0 = static_cast<int16_t>(w.y + kLinePixels * (w.choice_index + w.choice_start_line));
            cursor->u0 = w.prompt_frame == 3 ? kCursorLastU : static_cast<uint8_t>(kCursorU + kLinePixels * w.prompt_frame);
            cursor->v0 = kCursorV;
            cursor->clut = ws.prompt_clut;
        } else {
            // Centred on the window: 16 wide starting at width / 2 has its middle at half of width
            // + 16, and 28 is half the portrait column. Each animation frame lies 8 rows further
            // down in the texture.
            const Piece prompt{w.width / 2 + (has_portrait_column(w) ? 28 : 0), w.height + 6, 16, kTile, kPromptU,
                               kPromptV + kTile * w.prompt_frame, ws.prompt_clut, false};
            SPRT *s = sprite(chain, w, prompt);
            hd_prompt(command_words(s), w.prompt_frame);
        }
    }
    chain.link(&tags->tag1);
}

// Frame 0 is the smallest shape and frame 4 the full window. An anchored window's centre moves
// from the anchor to its own place: from 40 to 160, frame 1 gives (160 + 3 * 40) / 4 = 70. The
// anchor's y is counted up from the bottom of the screen.
void field_text_build_transition_quad(const FieldTextState *window, FieldTextQuad *quad, int32_t frame) {
    const FieldTextState &w = *window;
    const int fw = frame_width(w);
    int cx = w.x + fw / 2 + kTile;
    int cy = w.y + w.height / 2 + kTile;
    if (w.flags.anchored()) {
        cx = (frame * cx + (kTransitionFrames - frame) * w.transition_anchor_x) / kTransitionFrames;
        cy = (frame * cy + (kTransitionFrames - frame) * (kScreenHeight - w.transition_anchor_y)) / kTransitionFrames;
    }
    // The width is three quarters at frame 0 and full from then on; only the height keeps growing.
    // At height 48, frame 2 reaches 30 * 2 / 4 + 2 = 17 pixels either way, and frame 4 reaches 32,
    // half of 48 + 16.
    const int m = frame >= 1 ? 4 : 3;
    const int hx = (fw / 2 + kTile) * m / 4;
    const int hy = (w.height / 2 + 6) * frame / 4;
    const auto left = static_cast<int16_t>(cx - hx);
    const auto right = static_cast<int16_t>(cx + hx);
    const auto top = static_cast<int16_t>(cy - hy - 2);
    const auto bottom = static_cast<int16_t>(cy + hy + 2);
    *quad = {left, top, right, top, left, bottom, right, bottom};
}

void field_text_build_transition_packets(FieldTextState *window, const FieldTextQuad *quad, uint8_t **packet_cursor,
                                         FieldOrderingTags *tags) {
    const FieldTextState &w = *window;
    // The same bound as for sprites, counted in the larger polygon packets; a window that doesn't
    // fit is skipped for this frame.
    if (!fits(*packet_cursor, piece_count(w) * sizeof(POLY_FT4))) {
        return;
    }
    const Mapping mapping{*quad, frame_width(w) + 2 * kTile, w.height + 2 * kTile};
    Chain chain(packet_cursor);
    std::vector<Piece> pieces;
    if (w.flags.style() == 0) {
        frame_pieces(w, pieces);
        POLY_FT4 *first = nullptr;
        for (const Piece &p : pieces) {
            POLY_FT4 *poly = polygon(chain, mapping, p);
            first = first != nullptr ? first : poly;
        }
        // Here the drawn size and the full size differ, which gives the hook the scale of the
        // squeezed frame.
        hd_frame(command_words(first), kPolygonWords, sizeof(POLY_FT4), static_cast<int>(pieces.size()),
                 quad->x0, quad->y0, quad->x1 - quad->x0, quad->y2 - quad->y0, mapping.full_w, mapping.full_h);
    }
    for (int line = 0; line < text_lines(w); ++line) {
        pieces.clear();
        // No lift or clip: the animation shows the lines at rest.
        line_pieces(w, line, 0, 0, pieces);
        POLY_FT4 *first = nullptr;
        for (const Piece &p : pieces) {
            POLY_FT4 *poly = polygon(chain, mapping, p);
            first = first != nullptr ? first : poly;
        }
        const int left = w.x + (portrait_at_left(w) ? kPortraitColumn + kTile : kTile);
        const RECT area{static_cast<int16_t>(left), static_cast<int16_t>(w.y + kTile + kLinePixels * line),
                        static_cast<int16_t>(w.line_advance), static_cast<int16_t>(w.line_height)};
        hd_line(command_words(first), kPolygonWords, sizeof(POLY_FT4), static_cast<int>(pieces.size()),
                hd_window_number(w), line, field_workspace().text_clut, area, w.line_advance, 0);
    }
    if (w.portrait != nullptr) {
        pieces.clear();
        portrait_pieces(w, pieces);
        for (const Piece &p : pieces) {
            polygon(chain, mapping, p);
        }
    }
    chain.link(&tags->tag1);
}

void field_text_render_window(FieldTextState *window, uint8_t **packet_cursor, FieldOrderingTags *tags) {
    FieldTextState &w = *window;
    FieldTextQuad quad{};
    switch (w.flags.state()) {
    case FIELD_TEXT_OPENING:
        // Draws before counting, so from 0 the opening shows frames 0 to 3 and the active window
        // follows as the full size.
        field_text_build_transition_quad(&w, &quad, w.transition_frame);
        field_text_build_transition_packets(&w, &quad, packet_cursor, tags);
        if (++w.transition_frame >= kTransitionFrames) {
            w.flags.set_state(FIELD_TEXT_ACTIVE);
        }
        break;
    case FIELD_TEXT_ACTIVE:
        field_text_build_window_packets(&w, packet_cursor, tags);
        break;
    case FIELD_TEXT_CLOSING:
        // Counts before drawing, so from 0 the closing shows frames 3, 2, 1 and 0. The min keeps
        // the frame from going negative, and the state becomes closed once the last one is built.
        ++w.transition_frame;
        field_text_build_transition_quad(&w, &quad, kTransitionFrames - std::min<int>(w.transition_frame, kTransitionFrames));
        field_text_build_transition_packets(&w, &quad, packet_cursor, tags);
        if (w.transition_frame >= kTransitionFrames) {
            w.flags.set_state(FIELD_TEXT_CLOSED);
        }
        break;
    default:
        break;
    }
}
