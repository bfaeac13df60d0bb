// The ground shadow under a figure: a dark ellipse from its footprint's width that shrinks as it rises.
#include "game/src/overlays/field/render/fade_prims.h"

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu.h"

#include <cstdlib>

namespace {

// The shadow: the 64 × 32 picture at u 0-64, v 80-112 of the page at x 960, y 256, drawn subtractively.
constexpr uint8_t kShadowCode = 0x2E;
constexpr uint8_t kShadowGrey = 128;
constexpr uint8_t kShadowLeft = 0, kShadowRight = 64, kShadowTop = 80, kShadowBottom = 112;
constexpr uint16_t kShadowClut = 0x7850;  // row 481, x 256
constexpr uint16_t kShadowPage = 0x5F;
// At a depth of 1 the half height d >> 1 is already 0, so the quad would have no rows.
constexpr int32_t kLeastShadowDepth = 2;

}  // namespace

uint8_t *field_render_actor_ground_shadow(FieldActor *record, uint8_t *cursor, OT_TYPE *ordering_table,
                                          const Vec2s footprint[4]) {
    const FieldActor &e = *record;
    // The ground point: the figure's place on screen without its height.
    const FieldScreenPoint ground = field_screen_point(e.x, 0, e.z);
    const int32_t sx = ground.x;
    const int32_t sy = ground.y;
    const int32_t s = e.height >> 2;
    // The ground height under the figure, in whole pixels; a record whose index is past the actors
    // counts as standing at height 0.
    const int32_t g = e.object_index < kFieldActors ? g_field_object_states[e.object_index].movement.height() : 0;
    // Heights are negative upwards and in 256ths of a pixel, so this is an eighth of the pixels
    // above ground: y -16384 over ground 0 is 64 pixels up and gives -8.
    const int32_t rise = (e.y - g * 256) >> 11;
    const int32_t f0 = footprint[0].x;
    const int32_t f1 = footprint[1].x;
    const bool multi_image = e.resource_index < kFieldResourceEntries && g_field_resource_entries[e.resource_index].multi_image != 0;
    // A negative rise moves both edges inwards. With s at 0, a rise of -8 takes 8 pixels off each
    // side, or 10 for a multi-image resource.
    const int32_t left = multi_image ? sx + f0 - (rise + s) * 5 / 4 : sx + f0 + s - rise;
    const int32_t right = multi_image ? sx + f1 + (rise - s) * 5 / 4 : sx + f1 - s + rise;
    // The edges have crossed: the figure is too high to cast a shadow, and the unchanged cursor
    // tells the caller that nothing was written.
    if (left > right) {
        return cursor;
    }
    // Half the footprint's width, shrunk in the same way, serves as the quad's full height. A
    // footprint from -16 to 16 with s and rise at 0 gives d = 16: 32 pixels wide and 16 high, the
    // picture's own proportions.
    const int32_t d = std::abs((f0 - f1) >> 1) - s + rise;
    if (d < kLeastShadowDepth || !field_primitive_fits(cursor, sizeof(POLY_FT4))) {
        return cursor;
    }
    const auto top = static_cast<int16_t>(sy + g - (d >> 1));
    const auto bottom = static_cast<int16_t>(sy + g + (d >> 1));
    auto *quad = reinterpret_cast<POLY_FT4 *>(cursor);
    SetPolyFT4(quad);
    quad->r0 = quad->g0 = quad->b0 = kShadowGrey;
    // Set after SetPolyFT4, which writes the plain textured-quad code; this one adds the
    // semi-transparency bit.
    quad->code = kShadowCode;
    quad->x0 = quad->x2 = static_cast<int16_t>(left);
    quad->x1 = quad->x3 = static_cast<int16_t>(right);
    quad->y0 = quad->y1 = top;
    quad->y2 = quad->y3 = bottom;
    quad->u0 = quad->u2 = kShadowLeft;
    quad->u1 = quad->u3 = kShadowRight;
    quad->v0 = quad->v1 = kShadowTop;
    quad->v2 = quad->v3 = kShadowBottom;
    quad->clut = kShadowClut;
    quad->tpage = kShadowPage;
    // Linked at the head of the entry for the figure's depth, so it is drawn before, and lies
    // beneath, what was linked there earlier.
    field_link_primitive(&ordering_table[field_depth_entry(e.z)], quad);
    return cursor + sizeof(POLY_FT4);
}
