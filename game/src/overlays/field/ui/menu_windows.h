#pragma once
// The framed windows of the field's dialog screens (battle results, item lists, the return-to-title prompt,
// the item drop list): eight animated window elements that grow open and shrink shut, their scroll arrows
// and scrolling, the window frame, and the frame image it is drawn from. The card screens and the shop draw
// the frame and the arrows with their own primitive buffers.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/word_fields.h"
#include "psrt/gpu_types.h"

struct FieldMenuElement;
struct FieldRenderHalf;

// A window's content drawer: (ordering table, packet cursor, x offset, y offset, height, element) → the new
// packet cursor. Its coordinates are relative to the window's interior.
using FieldMenuDrawFn = uint8_t *(*)(OT_TYPE *ot, uint8_t *cursor, int32_t x, int32_t y, int32_t height,
                                     FieldMenuElement *element);

enum FieldMenuElementState : uint32_t {
    FIELD_MENU_ELEMENT_FREE = 0,
    FIELD_MENU_ELEMENT_OPENING = 1,
    FIELD_MENU_ELEMENT_OPEN = 2,
    FIELD_MENU_ELEMENT_CLOSING = 3,
};

enum FieldMenuScrollMode : uint32_t {
    FIELD_MENU_SCROLL_NONE = 0,
    FIELD_MENU_SCROLL_PAD = 1,     // scrolls by 16 on Up and Down
    FIELD_MENU_SCROLL_ARROWS = 2,  // shows its arrows, its screen scrolls it
};

// 20 bytes in the field image, 24 natively: the drawer widens from a console code address to a native
// function.
struct FieldMenuElement {
    // attr
    static constexpr uint32_t kStateMask = 0x00000007;
    static constexpr uint32_t kStepMask = 0x00000078;  // animation step 0..8
    static constexpr uint32_t kXMask = 0x0000FF80;     // left edge 0..511
    static constexpr uint32_t kYMask = 0x00FF0000;     // top edge
    static constexpr uint32_t kWidthLowMask = 0xFF000000;
    // size
    static constexpr uint32_t kWidthHighMask = 0x00000001;  // bit 8 of the width
    static constexpr uint32_t kHeightMask = 0x000001FE;
    static constexpr uint32_t kBlinkMask = 0x00000200;
    static constexpr uint32_t kScrollModeMask = 0x00000C00;
    static constexpr uint32_t kUpperMask = 0xFFFFF000;
    static constexpr uint32_t kContentHeightMask = 0xFFFF0000;  // the content's whole height, within upper
    static constexpr int32_t kFullStep = 8;

    uint32_t attr;
    uint32_t size;
    int16_t scroll;         // current vertical scroll of the content
    int16_t scroll_target;  // the scroll being eased toward
    int16_t scroll_ticks;   // easing steps left
    uint16_t padE;
    FieldMenuDrawFn draw;

    FieldMenuElementState state() const { return static_cast<FieldMenuElementState>(word_field(attr, kStateMask)); }
    int32_t step() const { return static_cast<int32_t>(word_field(attr, kStepMask)); }
    int32_t x() const { return static_cast<int32_t>(word_field(attr, kXMask)); }
    int32_t y() const { return static_cast<int32_t>(word_field(attr, kYMask)); }
    int32_t width() const {
        return static_cast<int32_t>(word_field(attr, kWidthLowMask) + 256 * word_field(size, kWidthHighMask));
    }
    int32_t height() const { return static_cast<int32_t>(word_field(size, kHeightMask)); }
    bool blink() const { return word_field(size, kBlinkMask) != 0; }
    FieldMenuScrollMode scroll_mode() const {
        return static_cast<FieldMenuScrollMode>(word_field(size, kScrollModeMask));
    }
    int32_t content_height() const { return static_cast<int16_t>(word_field(size, kContentHeightMask)); }

    void set_state(FieldMenuElementState v) { attr = with_word_field(attr, kStateMask, v); }
    void set_step(int32_t v) { attr = with_word_field(attr, kStepMask, static_cast<uint32_t>(v)); }
    void set_x(int32_t v) { attr = with_word_field(attr, kXMask, static_cast<uint32_t>(v)); }
    void set_y(int32_t v) { attr = with_word_field(attr, kYMask, static_cast<uint32_t>(v)); }
    void set_width(int32_t v) {
        attr = with_word_field(attr, kWidthLowMask, static_cast<uint32_t>(v));
        size = with_word_field(size, kWidthHighMask, static_cast<uint32_t>(v) >> 8);
    }
    void set_height(int32_t v) { size = with_word_field(size, kHeightMask, static_cast<uint32_t>(v)); }
    void set_blink(bool v) { size = with_word_field(size, kBlinkMask, v ? 1u : 0u); }
    void set_scroll_mode(FieldMenuScrollMode v) { size = with_word_field(size, kScrollModeMask, v); }
    void set_content_height(int32_t v) {
        size = with_word_field(size, kContentHeightMask, static_cast<uint32_t>(v) & 0xFFFF);
    }
};

static_assert(offsetof(FieldMenuElement, scroll) == 8 && offsetof(FieldMenuElement, padE) == 14 &&
              offsetof(FieldMenuElement, draw) == 16 && sizeof(FieldMenuElement) == 24);

inline constexpr int kFieldMenuElements = 8;
extern FieldMenuElement g_field_menu_elements[kFieldMenuElements];

// The frame image of the field image: two 16-colour palettes, then a 64 × 32 image of 4 bits.
inline constexpr size_t kFieldMenuFrameImageBytes = 1088;
extern uint8_t g_field_menu_frame_image[kFieldMenuFrameImageBytes];
// The frame style: added to every frame part's u; 0 in the field, 32 for the card screens and the shop.
extern int32_t g_field_menu_frame_style;

// Uploads the frame image's palettes and picture to video memory.
void field_load_menu_frame_image();
// Frees every element at once and sets the frame style back to 0.
void field_reset_menu_elements();
// The first free element, opening, its blink, scroll mode and scrolling cleared; element 0 unchanged when
// all are busy.
FieldMenuElement *field_claim_menu_element();
// Every element in use starts closing.
void field_close_menu_elements();
// 1 while any element is opening or closing.
int32_t field_menu_elements_animating();
// Draws the elements into the half, easing their scroll and, in scroll mode 1, scrolling with the pad.
void field_draw_menu_elements(FieldRenderHalf *render);

// A window frame: a drawing-environment packet clipping to the interior (2 pixels inside the edges; y + 10
// on the upper frame half, y + 242 on the lower), so that what is linked before it in the entry is drawn
// inside, then the corner and edge sprites and the darkening background (brighter when `bright`).
uint8_t *field_draw_menu_frame(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t lower_half, int32_t bright);
// An 8 × 16 up or down arrow at (x − 4, y − 8).
uint8_t *field_draw_menu_scroll_arrow(uint8_t *cursor, OT_TYPE *ot, int32_t x, int32_t y, int32_t up);

// The characters of an encoded text before its terminator: the one count of the text decoder.
inline int32_t field_count_text_glyphs(const uint8_t *text) {
    return static_cast<int32_t>(field_text_glyph_count(text));
}
