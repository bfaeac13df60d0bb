// The window elements and their frames. Primitives are linked at the head of an ordering-table entry, so
// what is linked last is drawn first: an element links its arrows, the environment that restores the full
// screen, its content, and then its frame, whose interior environment takes effect before the content.
#include "game/src/overlays/field/ui/menu_windows.h"

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"

#include <algorithm>
#include <iterator>

namespace {

// The frame image in video memory: the palettes at (256, 499), one row a style, the picture at (272, 480)
// in the texture page (256, 256).
constexpr RECT kPaletteArea{256, 499, 16, 2};
// A video-memory column holds four 4-bit texels, so the picture is 64 texels wide. Its place
// within the page gives the part coordinates: (272 − 256) × 4 = 64 for u and 480 − 256 = 224 for
// v.
constexpr RECT kPictureArea{272, 480, 16, 32};
// Two rows of 16 colours at 2 bytes a colour; the picture's 1024 bytes follow them in the frame
// image.
constexpr size_t kPaletteBytes = 64;
constexpr int32_t kPaletteX = 256;
constexpr int32_t kPaletteRow = 499;
constexpr int32_t kPageX = 256;
constexpr int32_t kPageY = 256;
// Semi-transparency rate 2: the hardware subtracts the packet's colour from what is already in the
// frame.
constexpr int32_t kSubtractive = 2;

constexpr int32_t kCorner = 8;
constexpr int32_t kEdgePiece = 16;
constexpr int32_t kCornerInset = 4;
constexpr int32_t kInteriorInset = 2;
constexpr int32_t kUpperOriginY = 8;
constexpr int32_t kLowerOriginY = 240;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
constexpr uint8_t kPartShade = 128;
constexpr uint8_t kBackgroundShade = 48;
constexpr uint8_t kBrightBackgroundShade = 160;
// The draw hooks step from one sprite to the next by this many bytes, so sprites handed over
// together must lie back to back in the buffer.
constexpr int kSpriteStride = sizeof(SPRT);

// The frame parts' places in the picture, before the style's offset.
struct FramePart {
    uint8_t u, v;
};
// Corners are 8 × 8 and edges 16 long, in rows at v 224, 232 and 248. Style 0 uses u 64 to 95; a
// style of 32 moves the same layout to u 96 to 127, the picture's right half.
constexpr FramePart kTopLeft{64, 224}, kTopEdge{72, 224}, kTopRight{88, 224};
constexpr FramePart kLeftEdge{64, 232}, kRightEdge{88, 232}, kUpArrow{72, 232}, kDownArrow{80, 232};
constexpr FramePart kBottomLeft{64, 248}, kBottomEdge{72, 248}, kBottomRight{88, 248};
constexpr int32_t kArrowWidth = 8;
constexpr int32_t kArrowHeight = 16;

// The elements' windows go on top of the field's picture and its text windows.
constexpr int kElementEntry = 0;
constexpr int32_t kScrollStep = 16;
constexpr int32_t kScrollEaseSteps = 4;
constexpr int32_t kScrollSound = 125;
constexpr int32_t kPanCentre = 128;
constexpr int32_t kBlinkBit = 4;

// Style 0 takes row 499 and any other value row 500, while the style's amount also shifts u in
// `part_sprite`; the two choices have to stay in step.
uint16_t frame_palette() {
    return GetClut(kPaletteX, g_field_menu_frame_style == 0 ? kPaletteRow : kPaletteRow + 1);
}

// Advances the caller's cursor without a bounds check, so room must be secured beforehand, as
// `field_draw_menu_elements` does with `element_bytes`.
template <typename Packet>
Packet *take(uint8_t *&cursor) {
    auto *packet = reinterpret_cast<Packet *>(cursor);
    cursor += sizeof(Packet);
    return packet;
}

// The command words of a packet (past its header), which the draw hooks rewrite; null for none.
uint32_t *command_words(void *packet) {
    return packet != nullptr ? reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(packet) + PSRT_PACKET_HEADER_BYTES)
                             : nullptr;
}

// A SPRT carries its palette but no texture page. The caller therefore links a `page` packet after
// its sprites, which the drawing order turns into before them.
SPRT *part_sprite(uint8_t *&cursor, OT_TYPE *ot, FramePart part, int32_t x, int32_t y, int32_t w, int32_t h) {
    SPRT *sprite = take<SPRT>(cursor);
    SetSprt(sprite);
    sprite->r0 = sprite->g0 = sprite->b0 = kPartShade;
    sprite->x0 = static_cast<int16_t>(x);
    sprite->y0 = static_cast<int16_t>(y);
    sprite->u0 = static_cast<uint8_t>(part.u + g_field_menu_frame_style);
    sprite->v0 = part.v;
    sprite->w = static_cast<int16_t>(w);
    sprite->h = static_cast<int16_t>(h);
    sprite->clut = frame_palette();
    AddPrim(ot, sprite);
    return sprite;
}

void page(uint8_t *&cursor, OT_TYPE *ot, int32_t blending) {
    DR_TPAGE *mode = take<DR_TPAGE>(cursor);
    SetDrawTPage(mode, 0, 0, GetTPage(0, blending, kPageX, kPageY));
    AddPrim(ot, mode);
}

// Takes frame-buffer coordinates, so callers add the origin of the half being drawn. `env` can be
// a local because SetDrawEnv encodes it into the packet.
void environment(uint8_t *&cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t w, int32_t h) {
    DRAWENV env{};
    kesh_graphics_default_drawing(&env, x, y, w, h);
    DR_ENV *packet = take<DR_ENV>(cursor);
    SetDrawEnv(packet, &env);
    AddPrim(ot, packet);
}

// An edge of pieces of up to 16 texels from `from` over `length`, across or down.
int32_t edge(uint8_t *&cursor, OT_TYPE *ot, FramePart part, int32_t x, int32_t y, int32_t length, bool across) {
    int32_t pieces = 0;
    for (int32_t done = 0; done < length; done += kEdgePiece, ++pieces) {
        const int32_t piece = std::min(kEdgePiece, length - done);
        if (across) {
            part_sprite(cursor, ot, part, x + done, y, piece, kCorner);
        } else {
            part_sprite(cursor, ot, part, x, y + done, kCorner, piece);
        }
    }
    return pieces;
}

// The sprite is placed by its top-left corner, but the hook is given the arrow's centre, 4 to the
// right and 8 down. The page packet is linked last so that it takes effect before the sprite.
uint8_t *arrow(uint8_t *cursor, OT_TYPE *ot, int32_t sprite_x, int32_t sprite_y, int32_t hook_x, int32_t hook_y,
               bool up) {
    SPRT *sprite = part_sprite(cursor, ot, up ? kUpArrow : kDownArrow, sprite_x, sprite_y, kArrowWidth, kArrowHeight);
    kesh_draw_field_menu_arrow(command_words(sprite), kSpriteStride, 1, hook_x, hook_y, up ? 1 : 0);
    page(cursor, ot, 0);
    return cursor;
}

// Has to agree with the number of sprites `edge` makes: a side of 50 leaves 42 between the
// corners, and (42 + 15) / 16 = 3. A side of 8 or less has no edge pieces, just as in
// `field_draw_menu_frame`.
int32_t pieces(int32_t length) { return length > kCorner ? (length - kCorner + kEdgePiece - 1) / kEdgePiece : 0; }

// The most an element writes besides its content: its arrows, the restoring environment and its frame at full
// size (a blinking frame grows by 4 pixels), whose sizes come from the disc.
size_t element_bytes(const FieldMenuElement &e) {
    const int32_t w = e.width() + 4;
    const int32_t h = e.height() + 4;
    // Four corners plus two edges each way. A 100 × 50 window is counted as 104 × 54, giving 4 + 2
    // × 6 + 2 × 3 = 22 sprites. A new packet in the frame or the arrows must be added to this sum.
    const size_t sprites = 4 + 2 * static_cast<size_t>(pieces(w)) + 2 * static_cast<size_t>(pieces(h));
    return 2 * (sizeof(SPRT) + sizeof(DR_TPAGE)) + 2 * sizeof(DR_ENV) + sprites * sizeof(SPRT) + sizeof(TILE) +
           sizeof(DR_TPAGE);
}

bool lower_half(const FieldRenderHalf &render) { return render.draw_env.clip.y >= kLowerOriginY; }

void ease_scroll(FieldMenuElement &e) {
    if (e.scroll_ticks > 0) {
        // Dividing the remaining distance by the remaining ticks lands exactly on the target,
        // because the last step divides by 1: from 0 to 16 in four ticks the scroll goes 4, 8, 12,
        // 16.
        e.scroll = static_cast<int16_t>(e.scroll + (e.scroll_target - e.scroll) / e.scroll_ticks);
        --e.scroll_ticks;
        return;
    }
    // With no ticks left the scroll snaps to its target, so a screen that writes `scroll_target`
    // alone moves the content at once. The pad is read only from here on, so a press during easing
    // has no effect.
    e.scroll = e.scroll_target;
    if (e.scroll_mode() != FIELD_MENU_SCROLL_PAD) {
        return;
    }
    const uint32_t pressed = static_cast<uint32_t>(g_pad_input);
    const int32_t last = e.content_height() - e.height();
    // The limits are tested on the target and the step is clamped: content of 100 in a window of
    // 60 stops at 16, 32 and 40 going down, then 24, 8 and 0 going up.
    if ((pressed & PAD_BTN_DOWN) != 0 && e.scroll_target + e.height() < e.content_height()) {
        field_play_sound(kScrollSound, kPanCentre);
        e.scroll_target = static_cast<int16_t>(std::min(e.scroll_target + kScrollStep, last));
        e.scroll_ticks = kScrollEaseSteps;
    } else if ((pressed & PAD_BTN_UP) != 0 && e.scroll_target > 0) {
        field_play_sound(kScrollSound, kPanCentre);
        e.scroll_target = static_cast<int16_t>(std::max(e.scroll_target - kScrollStep, 0));
        e.scroll_ticks = kScrollEaseSteps;
    }
}

uint8_t *content(uint8_t *cursor, OT_TYPE *ot, FieldMenuElement &e, int32_t dx, int32_t dy) {
    // A drawer the unit refused (or none) leaves the window empty; its frame still animates.
    return e.draw != nullptr ? e.draw(ot, cursor, dx, dy, e.height(), &e) : cursor;
}

uint8_t *draw_element(uint8_t *cursor, OT_TYPE *ot, FieldMenuElement &e, int32_t display_y) {
    const int32_t w = e.width();
    const int32_t h = e.height();
    const int32_t x = e.x();
    const int32_t y = e.y();
    if (e.scroll_mode() != FIELD_MENU_SCROLL_NONE) {
        // The arrows are chosen from the scroll as it stood before this frame's easing step; the
        // content below is drawn with the value after it.
        if (e.scroll != 0) {
            cursor = arrow(cursor, ot, x + w - 20, y, x + w - 16, y + 8, true);
        }
        if (e.scroll + h < e.content_height()) {
            cursor = arrow(cursor, ot, x + w - 20, y + h - 16, x + w - 16, y + h - 8, false);
        }
        ease_scroll(e);
    }
    // Linked before the content and thus executed after it, this lifts the interior clipping again
    // for the arrows and for whatever is drawn later. Without it they would be cut to this
    // window's interior.
    environment(cursor, ot, 0, display_y != 0 ? kLowerOriginY : kUpperOriginY, kScreenWidth, kScreenHeight);
    switch (e.state()) {
    case FIELD_MENU_ELEMENT_OPENING:
    case FIELD_MENU_ELEMENT_CLOSING: {
        // The window scales around its centre: at step 4 of 8 a width of 200 is drawn 100 wide and
        // moved in by 50. The drawer receives the same displacement, with the scroll added to the
        // vertical one.
        const int32_t fw = w * e.step() / FieldMenuElement::kFullStep;
        const int32_t fh = h * e.step() / FieldMenuElement::kFullStep;
        const int32_t dx = (w - fw) / 2;
        const int32_t dy = (h - fh) / 2;
        cursor = content(cursor, ot, e, dx, dy + e.scroll);
        cursor = field_draw_menu_frame(cursor, ot, x + dx, y + dy, fw, fh, display_y, 0);
        if (e.state() == FIELD_MENU_ELEMENT_OPENING) {
            // The step changes after drawing, so step 7 is the last partial size shown and the
            // next frame is drawn as an open window.
            if (e.step() >= FieldMenuElement::kFullStep - 1) {
                e.set_state(FIELD_MENU_ELEMENT_OPEN);
                e.set_step(FieldMenuElement::kFullStep);
            } else {
                e.set_step(e.step() + 1);
            }
        } else if (e.step() <= 1) {
            e.set_state(FIELD_MENU_ELEMENT_FREE);
            e.set_step(0);
        } else {
            e.set_step(e.step() - 1);
        }
        break;
    }
    case FIELD_MENU_ELEMENT_OPEN:
        if (!e.blink()) {
            cursor = content(cursor, ot, e, 0, e.scroll);
            cursor = field_draw_menu_frame(cursor, ot, x, y, w, h, display_y, 0);
        } else {
            // `b` is 0 or 2 and changes every four counts of the frame counter. At 0 the frame
            // sits 2 pixels further out on every side (w + 4 by h + 4); at 2 it has its normal
            // size.
            const int32_t b = (g_frame_counter & kBlinkBit) / 2;
            cursor = content(cursor, ot, e, b - 2, b - 2 + e.scroll);
            cursor = field_draw_menu_frame(cursor, ot, x + b - 2, y + b - 2, w - 2 * b + 4, h - 2 * b + 4, display_y,
                                           0);
        }
        break;
    case FIELD_MENU_ELEMENT_FREE:
        break;
    }
    return cursor;
}

}  // namespace

void field_load_menu_frame_image() {
    kesh_graphics_upload(&kPaletteArea, g_field_menu_frame_image);
    kesh_graphics_upload(&kPictureArea, g_field_menu_frame_image + kPaletteBytes);
}

// Windows vanish without a closing animation. Only the state is written, since that is what
// claiming and drawing test; the other fields keep their values.
void field_reset_menu_elements() {
    for (FieldMenuElement &e : g_field_menu_elements) {
        e.set_state(FIELD_MENU_ELEMENT_FREE);
    }
    g_field_menu_frame_style = 0;
}

FieldMenuElement *field_claim_menu_element() {
    FieldMenuElement *const found =
        std::find_if(std::begin(g_field_menu_elements), std::end(g_field_menu_elements),
                     [](const FieldMenuElement &e) { return e.state() == FIELD_MENU_ELEMENT_FREE; });
    if (found == std::end(g_field_menu_elements)) {
        return &g_field_menu_elements[0];
    }
    // Leaving the free state here keeps a second claim from returning the same element. Position,
    // size and drawer still hold earlier values, so the caller has to fill them in before the
    // elements are next drawn.
    found->set_state(FIELD_MENU_ELEMENT_OPENING);
    found->set_blink(false);
    found->set_scroll_mode(FIELD_MENU_SCROLL_NONE);
    found->set_content_height(0);
    found->scroll = 0;
    found->scroll_target = 0;
    found->scroll_ticks = 0;
    return found;
}

// Call this once per closing: an element that is already closing goes back to step 8, so repeating
// it every frame would keep the windows from ever becoming free. A half-open window also jumps to
// full size first.
void field_close_menu_elements() {
    for (FieldMenuElement &e : g_field_menu_elements) {
        if (e.state() != FIELD_MENU_ELEMENT_FREE) {
            e.set_state(FIELD_MENU_ELEMENT_CLOSING);
            e.set_step(FieldMenuElement::kFullStep);
        }
    }
}

int32_t field_menu_elements_animating() {
    return std::any_of(std::begin(g_field_menu_elements), std::end(g_field_menu_elements),
                       [](const FieldMenuElement &e) {
                           return e.state() == FIELD_MENU_ELEMENT_OPENING || e.state() == FIELD_MENU_ELEMENT_CLOSING;
                       })
               ? 1
               : 0;
}

void field_draw_menu_elements(FieldRenderHalf *render) {
    OT_TYPE *ot = &render->ordering_table[kElementEntry];
    const int32_t display_y = lower_half(*render) ? 1 : 0;
    uint8_t *cursor = render->primitive_cursor;
    for (FieldMenuElement &e : g_field_menu_elements) {
        // An element that doesn't fit is skipped for this frame, and its animation and scroll wait
        // too, because `draw_element` advances them. Elements earlier in the array are linked
        // earlier and so appear on top of later ones.
        if (e.state() != FIELD_MENU_ELEMENT_FREE && field_primitive_fits(cursor, element_bytes(e))) {
            cursor = draw_element(cursor, ot, e, display_y);
        }
    }
    render->primitive_cursor = cursor;
}

uint8_t *field_draw_menu_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t lower_half, int32_t bright) {
    const int32_t origin_y = lower_half != 0 ? kLowerOriginY : kUpperOriginY;
    environment(cursor, ot, x + kInteriorInset, y + origin_y + kInteriorInset, width - 2 * kInteriorInset,
                height - 2 * kInteriorInset);
    // The hook walks the sprites from here by stride and count, so no other kind of packet may be
    // taken between this point and the last edge.
    SPRT *const first = reinterpret_cast<SPRT *>(cursor);
    // The 8-pixel corners are centred on the window's corners. With x = 20 and width 100 they
    // cover 16 to 24 and 116 to 124, and the top edge fills the 92 pixels between them.
    const int32_t left = x - kCornerInset;
    const int32_t right = x + width - kCornerInset;
    const int32_t top = y - kCornerInset;
    const int32_t bottom = y + height - kCornerInset;
    part_sprite(cursor, ot, kTopLeft, left, top, kCorner, kCorner);
    part_sprite(cursor, ot, kTopRight, right, top, kCorner, kCorner);
    part_sprite(cursor, ot, kBottomLeft, left, bottom, kCorner, kCorner);
    part_sprite(cursor, ot, kBottomRight, right, bottom, kCorner, kCorner);
    int32_t sprites = 4;
    if (width > kCorner) {
        sprites += edge(cursor, ot, kTopEdge, x + kCornerInset, top, width - kCorner, true);
        sprites += edge(cursor, ot, kBottomEdge, x + kCornerInset, bottom, width - kCorner, true);
    }
    if (height > kCorner) {
        sprites += edge(cursor, ot, kLeftEdge, left, y + kCornerInset, height - kCorner, false);
        sprites += edge(cursor, ot, kRightEdge, right, y + kCornerInset, height - kCorner, false);
    }
    if (kesh_draw_field_menu_frame(command_words(first), kSpriteStride, sprites, x, y, width,
                                   height) == 1) {
        // When the hook answers 1 the background tile is left out, but the sprites still need
        // their texture page.
        page(cursor, ot, kSubtractive);
        return cursor;
    }
    TILE *background = take<TILE>(cursor);
    SetTile(background);
    SetSemiTrans(background, 1);
    // The shade is subtracted from the picture behind, so the larger value darkens more: a channel
    // at 200 drops to about 152 with 48 and to about 40 with 160.
    background->r0 = background->g0 = background->b0 = bright != 0 ? kBrightBackgroundShade : kBackgroundShade;
    background->x0 = static_cast<int16_t>(x);
    background->y0 = static_cast<int16_t>(y);
    background->w = static_cast<int16_t>(width);
    background->h = static_cast<int16_t>(height);
    AddPrim(ot, background);
    // Linked last and so executed first, this one packet sets both the sprites' texture page and
    // the tile's subtractive blending. The tile follows it and lies beneath the frame sprites.
    page(cursor, ot, kSubtractive);
    return cursor;
}

uint8_t *field_draw_menu_scroll_arrow(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t up) {
    return arrow(cursor, ot, x - 4, y - 8, x, y, up != 0);
}
