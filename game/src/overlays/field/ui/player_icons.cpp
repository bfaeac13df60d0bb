// The party's icons: each member's 48 × 48 portrait icon of the field image put into video memory, and one
// drawn with its shadow for the return-to-title panel and the duel panels.
#include "game/src/overlays/field/render/render_context.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"
#include "src/gpu/graphics_boundary.h"

#include <array>
#include <cstring>

namespace {

constexpr int32_t kIcons = 3;
constexpr int32_t kIconSide = 48;
constexpr int32_t kPaletteBytes = 32;
constexpr int16_t kPaletteX = 272;
constexpr int16_t kPaletteY = 472;
constexpr int32_t kPageX = 960, kPageY = 256;
constexpr uint8_t kGrey = 128;

// Where each member's icon lies in video memory, and so in the texture page.
struct IconPlace {
    int16_t x, y;  // video memory, in 16-bit words
    uint8_t u, v;  // the texture page
};
constexpr std::array<IconPlace, kIcons> kIconPlaces = {
    {{1012, 288, 208, 32}, {1012, 336, 208, 80}, {1000, 336, 160, 80}}};

// A portrait of the field image: its palette, then the icon's pixels four bits each.
const uint8_t *portrait(int32_t k) {
    constexpr size_t kStride = sizeof(g_field_party_portraits) / kIcons;
    static_assert(kStride == kPaletteBytes + kIconSide * kIconSide / 2);
    return g_field_party_portraits + kStride * static_cast<size_t>(k);
}

uint16_t page() { return GetTPage(0, 0, kPageX, kPageY); }

POLY_FT4 icon(int32_t selector, int32_t x, int32_t y, int32_t flip) {
    const IconPlace &place = kIconPlaces[static_cast<size_t>(selector)];
    const uint8_t left = flip != 0 ? static_cast<uint8_t>(place.u + kIconSide - 1) : place.u;
    const uint8_t right = flip != 0 ? place.u : static_cast<uint8_t>(place.u + kIconSide - 1);
    POLY_FT4 quad{};
    SetPolyFT4(&quad);
    quad.r0 = quad.g0 = quad.b0 = kGrey;
    quad.x0 = quad.x2 = static_cast<int16_t>(x);
    quad.x1 = quad.x3 = static_cast<int16_t>(x + kIconSide - 1);
    quad.y0 = quad.y1 = static_cast<int16_t>(y);
    quad.y2 = quad.y3 = static_cast<int16_t>(y + kIconSide - 1);
    quad.u0 = quad.u2 = left;
    quad.u1 = quad.u3 = right;
    quad.v0 = quad.v1 = place.v;
    quad.v2 = quad.v3 = static_cast<uint8_t>(place.v + kIconSide - 1);
    quad.clut = GetClut(kPaletteX, kPaletteY + selector);
    quad.tpage = page();
    return quad;
}

}  // namespace

void field_upload_player_icons() {
    for (int32_t k = 0; k < kIcons; ++k) {
        const RECT palette{kPaletteX, static_cast<int16_t>(kPaletteY + k), 16, 1};
        kesh_graphics_upload(&palette, portrait(k));
        const IconPlace &place = kIconPlaces[static_cast<size_t>(k)];
        const RECT image{place.x, place.y, kIconSide / 4, kIconSide};
        kesh_graphics_upload(&image, portrait(k) + kPaletteBytes);
    }
}

uint8_t *field_draw_player_icon(uint8_t *cursor, OT_TYPE *ot, int32_t selector, int32_t x, int32_t y, int32_t flip) {
    if (selector < 0 || selector >= kIcons || !field_primitive_fits(cursor, 2 * sizeof(POLY_FT4) + sizeof(DR_TPAGE))) {
        return cursor;
    }
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    *quad = icon(selector, x, y, flip);
    field_link_primitive(ot, quad);
    auto *shadow = quad + 1;
    *shadow = icon(selector, x + 2, y + 2, flip);
    shadow->r0 = shadow->g0 = shadow->b0 = 0;
    SetSemiTrans(shadow, 1);
    field_link_primitive(ot, shadow);
    // Linked last, so the page and its half-and-half blending take effect before both quads.
    auto *mode = reinterpret_cast<DR_TPAGE *>(shadow + 1);
    SetDrawTPage(mode, 0, 0, page());
    field_link_primitive(ot, mode);
    return reinterpret_cast<uint8_t *>(mode + 1);
}
