// The world map's animated sprites: an actor's current frame record becomes one textured quad a part.
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"

#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "psrt/libgte.h"

#include <algorithm>
#include <iterator>

namespace {

// A frame record: its part count, then the parts.
constexpr size_t kPartBytes = 12;
constexpr int32_t kMaxParts = 32;

// A part's bytes.
enum PartByte : uint8_t {
    PART_X,
    PART_Y,
    PART_U,
    PART_V,
    PART_WIDTH,
    PART_HEIGHT,
    PART_FLAGS,
    PART_TEXTURE,  // signed; added to the texture entry for the page
    PART_ANGLE,    // signed, 16 units of a 4096 turn each; 0 for none
    PART_BLEND,    // non-zero: semi-transparent
    PART_X_HIGH,
    PART_Y_HIGH,
};

constexpr uint8_t kFlagClut = 0x3F;
constexpr uint8_t kFlagFlipV = 0x40;
constexpr uint8_t kFlagFlipU = 0x80;

constexpr int32_t kFullBrightness = 128;
constexpr int32_t kMaxShade = 255;
constexpr int32_t kVariantOffsetFrom = 256;  // a variant from here on also moves the texture's v
constexpr uint8_t kCodeOpaque = 0x2C;
constexpr uint8_t kCodeSemiTransparent = 0x2E;
constexpr int32_t kTextureWords = kWmapSpriteTextures * kWmapSpriteTextureWords;
constexpr int32_t kPageWord = 12;
constexpr int32_t kFirstClutWord = 4;

// A word of the texture table counted from its start; a count that would leave the table reads its last
// or first word, so a large CLUT number or page offset stays inside it.
uint16_t texture_word(int32_t word) {
    return (&g_wmap_sprite_textures[0][0])[std::clamp(word, 0, kTextureWords - 1)];
}

void step_fade(WmapSpriteActor &actor) {
    if (actor.shade == actor.target_shade) {
        return;
    }
    const int32_t shade = actor.shade > actor.target_shade ? std::max(actor.shade - actor.shade_step, 0)
                                                            : std::min(actor.shade + actor.shade_step, kMaxShade);
    actor.shade = static_cast<int16_t>(shade);
}

int16_t low16(int32_t v) {
    return static_cast<int16_t>(v);
}

}  // namespace

void wmap_place_scaled_part(POLY_FT4 *quad, const uint8_t *part, const WmapQuadScale &q, int32_t sx, int32_t sy) {
    const int32_t width = part[PART_WIDTH];
    const int32_t height = part[PART_HEIGHT];
    // The low byte is signed here: one of 0x80 or more reaches back whatever the high byte holds.
    const int32_t xo = part[PART_X_HIGH] << 8 | static_cast<int8_t>(part[PART_X]);
    const int32_t yo = part[PART_Y_HIGH] << 8 | static_cast<int8_t>(part[PART_Y]);
    quad->x0 = low16(sx + ((xo * q.x0) >> 8));
    quad->x1 = low16(sx + (((xo + width) * q.x1) >> 8));
    quad->x2 = low16(sx + ((xo * q.x2) >> 8));
    quad->x3 = low16(sx + (((xo + width) * q.x3) >> 8));
    quad->y0 = low16(sy + ((yo * q.y0) >> 8));
    quad->y1 = low16(sy + ((yo * q.y1) >> 8));
    quad->y2 = low16(sy + (((yo + height) * q.y2) >> 8));
    quad->y3 = low16(sy + (((yo + height) * q.y3) >> 8));
}

void wmap_draw_actor_sprite(WmapSpriteActor *actor, int32_t screen_position, int32_t texture_index,
                            int32_t ot_index, int32_t variant) {
    step_fade(*actor);
    const uint8_t *frame = actor->frame_data;
    const size_t held = wmap_bytes_held(frame);
    const int32_t parts = held != 0 ? frame[0] : 0;
    if (parts < 1 || parts > kMaxParts || held < 1 + size_t(parts) * kPartBytes || g_wmap_current_frame == nullptr ||
        ot_index < 0 || ot_index >= int32_t(std::size(g_wmap_current_frame->ordering_table))) {
        wmap_report_error();
        return;
    }
    const int32_t e = actor->shade < kFullBrightness + 1 ? actor->shade : 256 - actor->shade;
    const auto brightness = static_cast<uint8_t>(e);
    // Rows past the third and columns past the sixteenth are not in the table: the nearest one is used.
    const int32_t row = std::min(variant < kVariantOffsetFrom ? variant : variant & 0xFF, kWmapQuadScaleRows - 1);
    const WmapQuadScale &q =
        g_wmap_land_quad_scales[std::max(row, 0)][std::clamp<int32_t>(actor->scale_index, 0, kWmapQuadScaleColumns - 1)];
    const uint8_t v_offset = variant < kVariantOffsetFrom ? 0 : static_cast<uint8_t>(((variant >> 2) & 0xC0) - 64);
    const int32_t sx = low16(screen_position);
    const int32_t sy = low16(screen_position >> 16);
    for (int32_t i = 0; i < parts; ++i) {
        const uint8_t *p = frame + 1 + size_t(i) * kPartBytes;
        POLY_FT4 *quad = wmap_packet_alloc<POLY_FT4>();
        if (quad == nullptr) {
            return;  // the frame's budget is spent: the rest of the sprite does not fit either
        }
        SetPolyFT4(quad);
        const int32_t width = p[PART_WIDTH];
        const int32_t height = p[PART_HEIGHT];
        const auto angle = static_cast<int8_t>(p[PART_ANGLE]);
        if (angle != 0) {
            const int32_t x0 = sx + low16(p[PART_X_HIGH] << 8 | p[PART_X]);
            const int32_t y0 = sy + low16(p[PART_Y_HIGH] << 8 | p[PART_Y]);
            const int32_t c = rcos(angle * 16);
            const int32_t s = rsin(angle * 16);
            const auto turned = [&](int32_t dx, int32_t dy, int16_t &x, int16_t &y) {
                x = low16(x0 + ((c * dx - s * dy) >> 12));
                y = low16(y0 + ((s * dx + c * dy) >> 12));
            };
            turned(0, 0, quad->x0, quad->y0);
            turned(width, 0, quad->x1, quad->y1);
            turned(0, height, quad->x2, quad->y2);
            turned(width, height, quad->x3, quad->y3);
        } else {
            wmap_place_scaled_part(quad, p, q, sx, sy);
        }
        const uint8_t flags = p[PART_FLAGS];
        const auto left = p[PART_U];
        const auto right = static_cast<uint8_t>(left + width);
        quad->u0 = quad->u2 = flags & kFlagFlipU ? right : left;
        quad->u1 = quad->u3 = flags & kFlagFlipU ? left : right;
        if (flags & kFlagFlipV) {
            quad->v0 = quad->v1 = static_cast<uint8_t>(p[PART_V] + height);
            quad->v2 = quad->v3 = p[PART_V];
        } else {
            quad->v0 = quad->v1 = static_cast<uint8_t>(p[PART_V] + v_offset);
            quad->v2 = quad->v3 = static_cast<uint8_t>(p[PART_V] + v_offset + height);
        }
        quad->r0 = quad->g0 = quad->b0 = brightness;
        quad->code = e != kFullBrightness || p[PART_BLEND] != 0 ? kCodeSemiTransparent : kCodeOpaque;
        quad->tpage = texture_word((texture_index + static_cast<int8_t>(p[PART_TEXTURE])) * kWmapSpriteTextureWords +
                                   kPageWord);
        quad->clut = texture_word(texture_index * kWmapSpriteTextureWords + kFirstClutWord + (flags & kFlagClut));
        AddPrim(&g_wmap_current_frame->ordering_table[ot_index], quad);
    }
}
