// Texts and numbers drawn as the field's immediate sprites, the names of the saved game copied and measured
// within their fields, the items collected for a dialog, and the item drop menu's hooks.
#include "game/src/overlays/field/ui/shared_text.h"

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/menu_windows.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu.h"
#include "src/remaster/translations.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Turns encoded texts and numbers into sprite packets, and keeps the name and dialog item helpers
// that go with them. A number is first formatted into a local buffer by field_format_number and
// then takes the same path as a text through field_draw_text, which builds the sprites, aligns
// them, links them and returns the advanced cursor. Callers must go on from that returned cursor.
// The name functions work on bounded fields through the encoded text helpers, while the dialog
// items and the item menu live in shared words that persist between calls.
constexpr uint8_t kSpriteShade = 0x80;
constexpr uint32_t kTextDrawMode = 0xE100001F;
constexpr int32_t kAlignMask = 0x7F;
constexpr int32_t kMinusSignText = 16;
constexpr uint8_t kNarrowDigit = 48;
constexpr uint8_t kWideDigitLead = 29;
constexpr int32_t kFirstPlace = 10'000'000;
constexpr int32_t kLowerPlaces = 7;
constexpr size_t kDrawnNumberBytes = 64;


// The table is looked up again on each call, and the one handed back is read with the size of the
// field's own table, so it must hold at least that many bytes.
const uint8_t *minus_sign() {
    const std::span<const uint8_t> table{g_field_ui_text_table, kFieldUiTextTableBytes};
    return overlay_text({static_cast<const uint8_t *>(kesh_native_text_field_ui(table.data())), table.size()},
                        kMinusSignText);
}

// One digit (or the first place of a large number, which may be 10 or more) at `at`; the byte after it.
uint8_t *put_digit(uint8_t *at, uint32_t digit, bool wide) {
    if (wide) {
        *at++ = kWideDigitLead;
    }
    *at++ = static_cast<uint8_t>(wide ? digit : kNarrowDigit + digit);
    return at;
}

uint8_t *draw_number(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t style, int32_t x, int32_t y, int32_t flags,
                     bool wide) {
    std::array<uint8_t, kDrawnNumberBytes> text{};
    field_format_number(text.data(), value, wide ? 1 : 0);
    return field_draw_text(cursor, ot, text.data(), style, x, y, flags);
}

}  // namespace

uint8_t *field_draw_text(uint8_t *cursor, OT_TYPE *ot, const uint8_t *text, int32_t style, int32_t x, int32_t y,
                         int32_t flags) {
    if (text == nullptr || text[0] == 0) {
        return cursor;
    }
    // The sub-screens hand their own buffers, sized for their frames; a field half says how much is left.
    const size_t room = field_primitive_room(cursor);
    // The test takes the worst case before the sprites are counted, so even a short text is
    // dropped when less than kFieldMostTextBytes is left.
    if (room != 0 && room < kFieldMostTextBytes) {
        return cursor;
    }
    std::array<SPRT, kFieldTextImmediateSprites> sprites{};
    const int32_t count = field_text_build_sprites(sprites.data(), text, style);
    const int32_t alignment = flags & kAlignMask;
    // Moves x to the left edge before anything is placed. Centring halves each width separately,
    // so widths 7 and 7 shift by 3 + 3 = 6, not 7.
    for (int32_t i = 0; i < count; ++i) {
        if (alignment == kFieldTextRight) {
            x -= sprites[i].w;
        } else if (alignment == kFieldTextCentred) {
            x -= sprites[i].w / 2;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        auto *sprite = reinterpret_cast<SPRT *>(cursor);
        *sprite = sprites[i];
        // Must follow the copy, which overwrites the whole packet including the length and code
        // set here.
        SetSprt(sprite);
        sprite->r0 = sprite->g0 = sprite->b0 = kSpriteShade;
        sprite->x0 = static_cast<int16_t>(x);
        sprite->y0 = static_cast<int16_t>(y);
        x += sprite->w;
        AddPrim(ot, sprite);
        cursor += sizeof(SPRT);
    }
    if ((flags & kFieldTextOutline) != 0) {
        // Gets only the end of the sprites and their count, so this call has to come while the
        // cursor still stands right behind them.
        cursor = field_add_sprite_outline(ot, cursor, count);
    }
    auto *mode = reinterpret_cast<DR_TPAGE *>(cursor);
    mode->len = 1;
    // Sprite packets name no texture page of their own. AddPrim links at the head of the list, so
    // adding this packet last makes the page take effect before the sprites are drawn.
    mode->code[0] = kTextDrawMode;
    AddPrim(ot, mode);
    return cursor + sizeof(DR_TPAGE);
}

uint8_t *field_draw_number(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t style, int32_t x, int32_t y,
                           int32_t flags) {
    return draw_number(ot, cursor, value, style, x, y, flags, false);
}

uint8_t *field_draw_number_wide(OT_TYPE *ot, uint8_t *cursor, int32_t value, int32_t style, int32_t x, int32_t y,
                                int32_t flags) {
    return draw_number(ot, cursor, value, style, x, y, flags, true);
}

uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t wide) {
    const bool wide_digits = wide != 0;
    const size_t digit_bytes = wide_digits ? 2 : 1;
    // A negative number's sign gets what eight digits leave: 16 - 8 = 8 bytes narrow, 32 - 16 = 16
    // wide, its terminator included. The first digit then overwrites that terminator.
    const size_t room = wide_digits ? kFieldWideNumberTextBytes : kFieldNumberTextBytes;
    uint8_t *at = text;
    uint32_t value = static_cast<uint32_t>(number);
    if (number < 0) {
        // The sign's text comes from the disc: it keeps the room the most digits and the terminator need.
        at += encoded_text_copy(text, room - (1 + kLowerPlaces) * digit_bytes, minus_sign());
        // Negating in unsigned arithmetic also covers the lowest int32_t, whose magnitude
        // 2147483648 has no signed form.
        value = 0u - value;
    }
    std::array<uint32_t, 1 + kLowerPlaces> digits{};
    size_t count = 0;
    // Caps the text at eight places: 123,456,789 becomes 12 followed by 3, 4, 5, 6, 7, 8, 9. The
    // lower seven are filled from the right with their zeros kept, so 10,000,005 is 1, six zeros
    // and 5.
    if (value >= static_cast<uint32_t>(kFirstPlace)) {
        digits[count++] = value / kFirstPlace;
        uint32_t rest = value % kFirstPlace;
        for (int32_t place = kLowerPlaces - 1; place >= 0; --place) {
            digits[count + static_cast<size_t>(place)] = rest % 10;
            rest /= 10;
        }
        count += kLowerPlaces;
    } else {
        // Testing after the first pass gives the value 0 its one digit. The digits come out lowest
        // first, hence the reversal.
        do {
            digits[count++] = value % 10;
            value /= 10;
        } while (value != 0);
        std::reverse(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(count));
    }
    for (size_t i = 0; i < count; ++i) {
        at = put_digit(at, digits[i], wide_digits);
    }
    *at = 0;
    return at - 1;
}

int32_t field_copy_name_sized(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes) {
    return encoded_text_copy(destination, room, source, source_bytes);
}

int32_t field_append_name_sized(uint8_t *destination, size_t room, const uint8_t *source, size_t source_bytes) {
    // Without a terminator inside the room there is no known end to append at, so the length is
    // returned and nothing is written.
    if (!encoded_text_span(destination, room)) {
        return field_name_byte_length_sized(destination, room);
    }
    return static_cast<int32_t>(encoded_text_append(destination, room, source, source_bytes));
}

int32_t field_name_byte_length_sized(const uint8_t *text, size_t bytes) {
    size_t at = 0;
    while (at < bytes && text[at] != 0) {
        const size_t unit = encoded_character_bytes(text + at, bytes - at);
        // A character cut off by the field's end is not counted: a two-byte one starting at byte
        // 23 of 24 leaves a length of 23.
        if (unit > bytes - at) {
            break;
        }
        at += unit;
    }
    return static_cast<int32_t>(at);
}

// Both sides must have 24 bytes; for the shorter name fields use the sized form, since a full one
// has no terminator to stop the reading.
int32_t field_copy_name(uint8_t *destination, const uint8_t *source) {
    return field_copy_name_sized(destination, kFieldNameBytes, source, kFieldNameBytes);
}

int32_t field_append_name(uint8_t *destination, const uint8_t *source) {
    return field_append_name_sized(destination, kFieldNameBytes, source, kFieldNameBytes);
}

int32_t field_name_byte_length(const uint8_t *text) { return field_name_byte_length_sized(text, kFieldNameBytes); }

void field_append_dialog_item(const uint8_t *text, int32_t quantity) {
    if (g_field_dialog_item_count < 0 || g_field_dialog_item_count >= kFieldDialogItems) {
        return;
    }
    // Only the pointer is kept, so the text must stay in place while it is listed, and
    // field_merge_dialog_items compares these pointers, not the characters.
    g_field_dialog_item_texts[g_field_dialog_item_count] = text;
    g_field_dialog_item_quantities[g_field_dialog_item_count] = static_cast<uint8_t>(quantity);
    ++g_field_dialog_item_count;
}

// Takes (A, 2), (B, 0), (A, 3), (B, 0) to (A, 5), (B, 0), (B, 0): items with quantity 0 neither
// absorb others nor are absorbed. The first of the joined items keeps its place, and the order of
// the rest is unchanged.
void field_merge_dialog_items() {
    int32_t count = std::clamp(g_field_dialog_item_count, 0, kFieldDialogItems);
    for (int32_t i = 1; i < count;) {
        int32_t earlier = 0;
        while (earlier < i && (g_field_dialog_item_quantities[earlier] == 0 ||
                               g_field_dialog_item_texts[earlier] != g_field_dialog_item_texts[i])) {
            ++earlier;
        }
        if (g_field_dialog_item_quantities[i] == 0 || earlier == i) {
            ++i;
            continue;
        }
        g_field_dialog_item_quantities[earlier] =
            static_cast<uint8_t>(g_field_dialog_item_quantities[earlier] + g_field_dialog_item_quantities[i]);
        // Closes the gap in both arrays so that texts and quantities stay paired. The index is not
        // advanced afterwards, because the next item has moved into this position and still has to
        // be compared.
        std::copy(g_field_dialog_item_texts + i + 1, g_field_dialog_item_texts + count, g_field_dialog_item_texts + i);
        std::copy(g_field_dialog_item_quantities + i + 1, g_field_dialog_item_quantities + count,
                  g_field_dialog_item_quantities + i);
        --count;
    }
    g_field_dialog_item_count = count;
}

void field_reset_item_menu() {
    g_field_item_drop_enabled = 0;
    g_field_item_list_count = 0;
    g_field_item_drop_menu_open = 0;
    g_field_item_list_cursor = 0;
}

void field_update_item_menu(FieldRenderHalf *render) {
    if (g_field_item_drop_menu_open == 0) {
        return;
    }
    field_text_reset_scratch();
    field_draw_menu_elements(render);
    field_text_upload_immediate_cache();
    // The menu can be closed while its elements are drawn. The windows are then reset in the same
    // call, since the test at the top skips this step from the next frame on.
    if (g_field_item_drop_menu_open == 0) {
        field_text_reset_windows();
    }
}
