// The lands on the map, each a marker or an animated picture by its distance from the view; the land image
// cache in video memory; the cells' highlights of a proposed placement; the spirit icons, levels and grid;
// the information labels of a chosen artifact; and the hidden mini-game in which the lands of a 3 x 3
// window pop up and the player hits them.
//
// The land image pack is disc data: an offset, an image or an animation block that does not lie inside the
// bytes read leaves that land without an image (drawn as a marker), said once a visit. Indexes taken from
// the overlay image's tables are kept inside the tables.
#include "game/src/overlays/wmap/map/wmap_map_display.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The world-map globals the land display reads and writes; the unit's bindings hold them.
extern int32_t g_wmap_selected_artifact;
extern int32_t g_wmap_selection_phase, g_wmap_artifact_placement_active;
// The timer counts down the updates a spirit's picture still stays, and the frame is the byte
// index of that picture in g_wmap_spirit_sequences.
extern int8_t g_wmap_spirit_timers[8];
extern uint8_t g_wmap_spirit_frames[8];
extern int32_t g_wmap_game_phase, g_wmap_game_timer, g_wmap_game_spawn_timer;
extern int32_t g_wmap_game_round, g_wmap_game_hits, g_wmap_game_score, g_wmap_game_displayed_score;
extern int32_t g_wmap_game_origin_x, g_wmap_game_origin_y;

namespace {

struct ScreenPoint {
    int16_t x, y;
};

constexpr int32_t kCellPixels = 48;
constexpr int32_t kImageSlots = 16;            // filled on demand; slot 16 is the resident land's
constexpr int32_t kLoadCountLimit = 9;         // a miss above this count loads nothing
// A land's image in the pack is its pixels followed, at this distance from its start, by its
// animation block.
constexpr size_t kAnimationOffset = kWmapLandAnimationOffset;
constexpr size_t kAnimationHeaderBytes = 64;   // the 32 sequence offsets every animation block starts with
constexpr int32_t kLandsWithImageIndex = static_cast<int32_t>(std::size(g_wmap_land_image_indices));
constexpr int32_t kNoImage = -1;
constexpr int32_t kMaxScaleFrame = 15;
constexpr int32_t kMaxCellFrame = 16;
constexpr int32_t kWholeMapView = 1;
constexpr int32_t kZoomingOutView = 3;
// A display limit below this caps the mode that wmap_get_point_display_mode returns; 2 and above
// cap nothing.
constexpr int32_t kNoLimit = 2;

// Ordering-table entries and depths of the lands.
constexpr int32_t kDepthBase = 7057;
// Between these depths a marker's entry stays within 46..174; wmap_draw_land_marker gives a depth
// outside them the front entry.
constexpr int32_t kMarkerNearDepth = 6546, kMarkerFarDepth = 7064;
constexpr int32_t kFrontLandEntry = 46, kBackLandEntry = 174;
constexpr int32_t kCellEffectEntry = 174, kCellEffectPage = 174;

constexpr uint8_t kCodeSemiTransparent = 0x02;
constexpr uint8_t kCodeMarker = 0x66;
constexpr uint8_t kCodeLandPart = 0x2E;
constexpr uint8_t kCodeCellQuad = 0x3A;
constexpr uint8_t kCodeGlyph = 0x64;
constexpr uint8_t kFull = 128;
constexpr uint32_t kRtps = 0x180001;
constexpr uint32_t kRtpt = 0x280030;

// One bit for each land, so a land drawn frame after frame is reported once;
// wmap_init_land_image_cache clears the bits.
std::bitset<kWmapLands> s_bad_pack_entry_said;
// Zero until wmap_take_land_image_pack is called, and with zero bytes every entry of the pack
// counts as missing.
int32_t s_pack_bytes = 0;

// Keeps the low 16 bits with their sign. Applied to a packed screen position it gives x, and
// applied to the position shifted right by 16 it gives y.
int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// Null for any number that is no land, -1 included, so a result of cell_land can be passed on
// unchecked and the pointer tested instead.
WmapLandDisplay *land_record(int32_t id) {
    return id >= 0 && id < kWmapLands ? &g_wmap_land_display[id] : nullptr;
}

// The land id of a cell: the low byte of a land whose effect has finished; -1 for an empty cell or one off
// the grid.
int32_t cell_land(int32_t x, int32_t y, bool *effect_done = nullptr) {
    if (x < 0 || x >= kWmapGridSize || y < 0 || y >= kWmapGridSize) {
        return -1;
    }
    int32_t id = g_wmap_cells[x][y].land_id;
    // The empty mark is compared before the low byte is taken, since masking would turn it into a
    // number that looks like a land.
    if (id == kWmapNoLand) {
        return -1;
    }
    if (effect_done != nullptr) {
        *effect_done = id >= 256;
    }
    // A stored 261 is land 5 with its effect done, as 261 is 256 + 5. An empty cell leaves
    // effect_done untouched, so callers set it beforehand.
    return id & 0xFF;
}

// A new packet goes to the head of the entry, so of two packets in one entry the later linked is
// drawn first and lies underneath.
void link(void *prim, int32_t entry) { AddPrim(&g_wmap_current_frame->ordering_table[entry], prim); }

uint32_t *color_word(SPRT *s) { return reinterpret_cast<uint32_t *>(&s->r0); }

// The sprite copied into the frame and linked at `entry`, brightness `level` on all three channels and
// semi-transparent when `semi` says; null when the frame has no room.
SPRT *link_shaded_copy(const SPRT &from, int32_t entry, int32_t level, bool semi) {
    // The template is copied and stays as it was; colour and code are then set on the copy alone.
    // Linking has to follow the copy, which overwrites the packet's tag too.
    SPRT *s = wmap_packet_alloc<SPRT>();
    if (s == nullptr) {
        return nullptr;
    }
    *s = from;
    s->r0 = s->g0 = s->b0 = static_cast<uint8_t>(std::clamp(level, 0, 255));
    s->code = semi ? static_cast<uint8_t>(s->code | kCodeSemiTransparent)
                   : static_cast<uint8_t>(s->code & ~kCodeSemiTransparent);
    link(s, entry);
    return s;
}

// The map camera with the effect camera's offsets, its distance following the view's projection scale.
void make_land_view_current() {
    wmap_set_effect_camera_transform();
    MATRIX m = g_wmap_effect_camera_matrix;
    // The product is formed in 64 bits so that it cannot overflow before the division. A scale of
    // 0x6000 keeps the distance, and 0x3000 halves it.
    m.t[2] = static_cast<int32_t>(int64_t{m.t[2]} * g_wmap_view.projection_scale / 0x6000);
    // Just the translation is loaded here; the rotation in the geometry engine stays as it was.
    SetTransMatrix(&m);
}

// The cell's point projected: its screen position (x low, y high) and ordering depth; false when the view
// has no scale.
bool project_cell(int32_t x, int32_t y, int32_t *screen, int32_t *depth) {
    // The point is projected with whatever transform is loaded, so make_land_view_current has to
    // run before the lands are drawn; wmap_draw_lands and wmap_update_map_game both see to it.
    SVECTOR point = {};
    if (!wmap_cell_point(x, y, &point)) {
        return false;
    }
    Psrt_GteLdv0(&point);
    Psrt_GteCommand(kRtps);
    Psrt_GteStsxy(screen);
    *depth = Psrt_GteStszotz(depth);
    return true;
}

// --- The land image pack.

// The offset of the land's image in the pack when its entry, image and animation block lie in the bytes
// read; said once a visit for a land whose entry does not.
bool pack_image_offset(int32_t resource, size_t *offset) {
    const size_t read = static_cast<size_t>(std::clamp(s_pack_bytes, 0, kWmapLandImagePackBytes));
    // The pack opens with a table of 32-bit little-endian offsets, one for each land: land 3 has
    // bytes 12..15.
    const size_t entry = 4 * static_cast<size_t>(resource);
    if (entry + 4 <= read) {
        const size_t at = kesh::le::read_u32(g_wmap_land_image_pack + entry);
        // The offset is compared with the size first, because the unsigned subtraction after it
        // would wrap for an offset beyond the end. What remains must hold the pixels and the
        // 64-byte header of the animation block.
        if (at <= read && read - at >= kAnimationOffset + kAnimationHeaderBytes) {
            *offset = at;
            return true;
        }
    }
    if (!s_bad_pack_entry_said[static_cast<size_t>(resource)]) {
        s_bad_pack_entry_said[static_cast<size_t>(resource)] = true;
        kesh_native_diag("WMAP land %d: its image does not lie inside the %zu bytes of the land image pack; it "
                         "shows as a marker.\n",
                         resource, read);
    }
    return false;
}

bool has_image(int32_t resource) {
    // A land whose index says it has no image is turned away silently; the message in
    // pack_image_offset is for lands that should have one.
    if (resource < 0 || resource >= kLandsWithImageIndex || g_wmap_land_image_indices[resource] == kNoImage) {
        return false;
    }
    size_t offset = 0;
    return pack_image_offset(resource, &offset);
}

// A land found or loaded in the cache plays its animation from the start when it has none running.
void restart_if_idle(int32_t resource) {
    if (WmapLandDisplay *d = land_record(resource); d != nullptr && d->animation_cursor == nullptr) {
        d->previous_animation_index = -1;
    }
}

int32_t slot_to_load() {
    for (int32_t slot = 0; slot < kImageSlots; ++slot) {
        // An unused slot is taken before any image is thrown out.
        if (g_wmap_land_image_cache[slot].resource_id == -1) {
            return slot;
        }
    }
    // The least recently loaded image whose land is at rest.
    int32_t oldest = -1;
    for (int32_t slot = 0; slot < kImageSlots; ++slot) {
        const WmapCacheEntry &e = g_wmap_land_image_cache[slot];
        const WmapLandDisplay *d = land_record(e.resource_id);
        // A land that is appearing, disappearing or shown keeps its picture. If slots 2 and 7 hold
        // lands at rest, loaded at frames 900 and 400, slot 7 is chosen. When no land is at rest
        // the result is -1 and nothing is loaded.
        if (d != nullptr && d->transition == WMAP_LAND_STILL &&
            (oldest == -1 || e.loaded_frame < g_wmap_land_image_cache[oldest].loaded_frame)) {
            oldest = slot;
        }
    }
    return oldest;
}

// --- Transitions.

// The mode rule of lands and cell effects: `mode` and `state` move towards `to`, `frame` kept to 0..`top`.
template <typename Mode, typename State, typename Frame>
void change_mode(Mode &mode, State &state, Frame &frame, int32_t to, int32_t top) {
    frame = static_cast<Frame>(std::clamp<int32_t>(frame, 0, top));
    // A finished effect skips the growing: the land stands at full size at once, whatever it
    // showed before.
    if (to == kWmapLandEffectDone) {
        mode = WMAP_LAND_ANIMATED;
        state = WMAP_LAND_STEADY_ANIMATED;
        frame = static_cast<Frame>(top);
        return;
    }
    // Asking for the present mode changes nothing, so a transition under way goes on although the
    // mode is set anew each frame.
    if (to < WMAP_LAND_HIDDEN || to > WMAP_LAND_ANIMATED || to == mode) {
        return;
    }
    // Hiding is immediate and has no shrinking; the frame returns to 0, so a later appearance
    // grows from the start.
    if (to == WMAP_LAND_HIDDEN && mode != WMAP_LAND_HIDDEN) {
        mode = WMAP_LAND_HIDDEN;
        state = WMAP_LAND_STILL;
        frame = 0;
        return;
    }
    // The target here is the marker or the picture, as hiding was dealt with above. A picture
    // shrinks to its marker, a marker grows into its picture, and a hidden land becomes a steady
    // marker at once or grows into the picture.
    if (mode == WMAP_LAND_ANIMATED) {
        state = WMAP_LAND_DISAPPEARING;
    } else if (mode == WMAP_LAND_MARKER) {
        state = WMAP_LAND_APPEARING;
    } else {
        state = to == WMAP_LAND_MARKER ? WMAP_LAND_STEADY_MARKER : WMAP_LAND_APPEARING;
    }
    // The mode is written last because the branches above still test the old one.
    mode = static_cast<Mode>(to);
}

// A land put back to its marker: shown lands shrink from `scale`, hidden ones are steady markers at once.
void hide_to_marker(WmapLandDisplay &d, int32_t scale) {
    if (d.display_mode == WMAP_LAND_HIDDEN) {
        d.display_mode = WMAP_LAND_MARKER;
        d.transition = WMAP_LAND_STEADY_MARKER;
    } else if (d.display_mode == WMAP_LAND_ANIMATED) {
        d.display_mode = WMAP_LAND_MARKER;
        d.transition = WMAP_LAND_DISAPPEARING;
    }
    // A negative scale leaves the frame alone, so the shrinking starts from the size the land has
    // now.
    if (scale >= 0) {
        d.scale_frame = static_cast<uint8_t>(scale);
    }
}

// --- The land animation's frame.

constexpr size_t kPartBytes = 12;
constexpr int32_t kMaxParts = 32;
// The bytes a land's part reads besides its place: byte 6 is a CLUT number and byte 9 the blending mode.
enum LandPartByte : uint8_t {
    PART_U = 2,
    PART_V,
    PART_WIDTH,
    PART_HEIGHT,
    PART_CLUT,
    PART_BLEND = 9,
};

// Steps the record's animation as a sprite actor's, in the slot's animation block.
void step_land_animation(WmapLandDisplay &d, uint8_t *animation_data) {
    // The land borrows the stepping of sprite actors: its fields go into a temporary actor, are
    // stepped there and come back. A field missing from the copy back would start over at each
    // call.
    WmapSpriteActor actor = {};
    actor.sequence = d.animation_index;
    actor.previous_sequence = d.previous_animation_index;
    actor.cursor = d.animation_cursor;
    actor.sequence_start = d.animation_start;
    actor.frame_data = d.quad_data;
    actor.remaining = d.frame_timer;
    WmapAnimationSlot slot = {0, animation_data};
    wmap_step_actor_animation(&actor, &slot);
    d.previous_animation_index = actor.previous_sequence;
    d.animation_cursor = actor.cursor;
    d.animation_start = actor.sequence_start;
    d.quad_data = actor.frame_data;
    d.frame_timer = actor.remaining;
}

void draw_land_parts(const uint8_t *frame, int32_t parts, int32_t screen, int32_t entry, int32_t scale_frame,
                     const WmapLandImageUpload &upload) {
    // The scale frame picks the column of the table and is clamped to it, so a land grows and
    // shrinks by changing columns.
    const WmapQuadScale &q = g_wmap_land_quad_scales[0][std::clamp(scale_frame, 0, kWmapQuadScaleColumns - 1)];
    const int32_t sx = low16(screen);
    const int32_t sy = low16(screen >> 16);
    // Texture v counts within a page of 256 lines, so the low byte of the upload's y is what has
    // to be added: an area at y 320 gives 64.
    const auto v_offset = static_cast<uint8_t>(upload.area.y);
    for (int32_t i = 0; i < parts; ++i) {
        // Byte 0 is the number of parts and 12 bytes follow for each, so part 2 begins at byte 25.
        const uint8_t *p = frame + 1 + size_t(i) * kPartBytes;
        POLY_FT4 *quad = wmap_packet_alloc<POLY_FT4>();
        if (quad == nullptr) {
            // With the frame full the remaining parts are dropped; those already linked are still
            // drawn.
            return;
        }
        SetPolyFT4(quad);
        const int32_t width = p[PART_WIDTH];
        const int32_t height = p[PART_HEIGHT];
        // A land's parts lie out as a sprite's, never turned.
        wmap_place_scaled_part(quad, p, q, sx, sy);
        quad->u0 = quad->u2 = p[PART_U];
        quad->u1 = quad->u3 = static_cast<uint8_t>(p[PART_U] + width);
        quad->v0 = quad->v1 = static_cast<uint8_t>(p[PART_V] + v_offset);
        quad->v2 = quad->v3 = static_cast<uint8_t>(p[PART_V] + v_offset + height);
        quad->r0 = quad->g0 = quad->b0 = kFull;
        quad->code = kCodeLandPart;
        // The first argument 0 means 4-bit texels, and the low two bits of the part's byte choose
        // the blending.
        quad->tpage = GetTPage(0, p[PART_BLEND] & 3, upload.page_x, upload.page_y);
        // A CLUT number from the disc data beyond the list falls back to the last CLUT instead of
        // reading past it.
        quad->clut = upload.cluts[std::min<size_t>(p[PART_CLUT], std::size(upload.cluts) - 1)];
        // The parts share one entry, so the record's first part is drawn last and ends on top.
        link(quad, entry);
    }
}

// --- Spirits.

constexpr int32_t kSpiritPage = 61;
constexpr int32_t kSpiritClut = 26670;
// A CLUT number grows by 64 for each line of video memory, so 512 puts the accents' CLUTs eight
// lines below the spirits' own.
constexpr int32_t kAccentClutOffset = 512;
constexpr int32_t kHighlightClut = 27310;
constexpr uint8_t kHighlightU = 208;
constexpr int32_t kSemiTransparentUpTo = 63;
constexpr int32_t kSpiritIconPicture = 24;  // pixels a side of an icon picture, 5 to a row
constexpr int32_t kBrightnessStep = 8;

// Level numbers outside 0..15 give null, and the callers then leave that sprite out.
const SPRT *spirit_sprite(const SPRT (&table)[16], int32_t number) {
    return number >= 0 && number < 16 ? &table[number] : nullptr;
}

// Semi-transparency covers the dim half of the fade; from 64 up the sprites are drawn solid.
bool spirit_visible_semi() { return g_wmap_spirit_brightness <= kSemiTransparentUpTo; }

void hook_spirit(SPRT *s, int32_t spirit, int32_t kind) {
    // link_shaded_copy gives null when the frame is full, and that is passed over here, so callers
    // can nest the two calls. Kind 0 marks an icon, and 1 a level.
    if (s != nullptr) {
        kesh_draw_wmap_spirit(color_word(s), spirit, kind);
    }
}

ScreenPoint unpack(uint32_t packed) {
    return {low16(static_cast<int32_t>(packed)), low16(static_cast<int32_t>(packed >> 16))};
}

void advance_spirit_icon(int32_t i) {
    const int32_t bound = g_wmap_spirit_sequence_bounds[i];
    const int32_t next_bound = g_wmap_spirit_sequence_bounds[i + 1];
    // The sequences are pairs of bytes, a picture and the time it stays, hence the step of 2. With
    // bounds 4 and 10 the frames run 4, 6, 8 and then 4 again.
    int32_t frame = g_wmap_spirit_frames[i] + 2;
    // A frame past the sequence table, as one outside the spirit's bounds, starts its sequence again.
    if (frame >= next_bound || frame + 1 >= static_cast<int32_t>(std::size(g_wmap_spirit_sequences))) {
        frame = bound;
    }
    // Two below the table's size is the last place where both bytes of a pair can be read, so the
    // bound itself is kept within it as well.
    frame = std::min<int32_t>(frame, static_cast<int32_t>(std::size(g_wmap_spirit_sequences)) - 2);
    g_wmap_spirit_frames[i] = static_cast<uint8_t>(frame);
    g_wmap_spirit_timers[i] = static_cast<int8_t>(g_wmap_spirit_sequences[frame + 1]);
}

// --- Information labels.

constexpr int32_t kInformationGroups = 10;
// Each placement takes four bytes: x as a 16-bit value, y, and the glyph.
constexpr int32_t kInformationPlacements = static_cast<int32_t>(sizeof g_wmap_information_placements / 4);
// A placement with this glyph shows no fixed glyph but the next of the codes built for the cell.
constexpr uint8_t kNextValue = 255;
constexpr int32_t kInformationEntry = 2;
constexpr int32_t kInformationPage = 59;
constexpr int32_t kInformationClut = 27694;
constexpr int32_t kButtonInformation = 0x0010;
constexpr int32_t kDirectionButtons = 0xF000;

// The codes of the cell under the cursor, built once while the labels show. The window and the land give
// up to kWmapPlacementLabelCodes of them, more than the image's own value table holds.
int32_t s_information_values[kWmapPlacementLabelCodes];
int32_t s_information_count = 0;
// Lowered when the cursor moves or the view scrolls; the labels are built again the next time they
// are shown.
bool s_information_built = false;

// --- The mini-game.

constexpr int32_t kStartDelay = 60;
constexpr int32_t kButtonStart = 0x0004;
constexpr int32_t kButtonHit = 0x0020;
constexpr int32_t kButtonLeave = 0x0040;
constexpr int32_t kButtonNextRound = 0x0080;
// The four directions, 0xF000, together with hit 0x20, leave 0x40 and next round 0x80. The start
// button is not among them.
constexpr int32_t kGameButtons = 0xF0E0;
constexpr int32_t kPromptFrames = 1800;
constexpr int32_t kCountdownFrames = 120;
// The countdown begins at 120 and falls by one a call, so 61 is met on the 60th call and the lands
// have the other half to shrink.
constexpr int32_t kCountdownResetAt = 61;
constexpr int32_t kRoundFrames = 900;
constexpr int32_t kFirstSpawnDelay = 30;
constexpr int32_t kLastRound = 8;
constexpr int32_t kHitsToGoOn = 12;
// Above the 12 needed to go on, so the first prompt offers round 1 before anything has been hit.
constexpr int32_t kStartHits = 15;
constexpr int32_t kHitScale = 1;    // a hit land shrinks from here
constexpr int32_t kTimeoutScale = 4;
constexpr int32_t kDoubleScoreLand = kWmapResidentLand;
constexpr int32_t kGameEntry = 1;
constexpr int32_t kGamePage = 85;
constexpr int32_t kScoreRight = 240;
constexpr int32_t kDigitPixels = 16;
constexpr int32_t kScoreFastGap = 30;
constexpr int32_t kScoreFastStep = 15;
constexpr int32_t kPatternBytes = 9;
constexpr int32_t kCentrePan = 128;

enum GameSound : int32_t {
    kSoundTimeout = 2,
    kSoundRound = 60,
    kSoundSpawn = 61,
    kSoundHit = 62,
    kSoundMiss = 63,
};

// How lands pop up in each round: the pause between spawns and how long a popped land stays, each a
// minimum and a random range; rounds from 5 on share the last row.
struct SpawnRule {
    int32_t delay_min, delay_range, timer_min, timer_range;
};
constexpr std::array<SpawnRule, 5> kSpawnRules = {{
    {40, 20, 25, 30},
    {30, 20, 20, 25},
    {10, 20, 20, 20},
    {5, 25, 15, 20},
    {5, 20, 8, 15},
}};

// The record of the land on window cell (column, row), or null.
WmapLandDisplay *window_land(int32_t column, int32_t row, int32_t *id = nullptr) {
    // The origin is fixed when the game starts. A window cell off the grid reads as -1 and yields
    // null, like an empty one.
    const int32_t land = cell_land(g_wmap_game_origin_x + column, g_wmap_game_origin_y + row);
    if (id != nullptr) {
        *id = land;
    }
    return land_record(land);
}

// Visits by rows, passes over cells without a land, and hands the visitor the record with its
// window column and row.
template <typename Visit>
void for_window_lands(Visit visit) {
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            if (WmapLandDisplay *d = window_land(column, row); d != nullptr) {
                visit(*d, column, row);
            }
        }
    }
}

// The game needs a land on each of the nine cells, so one empty cell is enough to refuse it.
bool window_full() {
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            if (cell_land(g_wmap_game_origin_x + column, g_wmap_game_origin_y + row) < 0) {
                return false;
            }
        }
    }
    return true;
}

// Runs when the start delay has come to 0, and the delay is left there: wmap_update_map_game takes
// 0 as the sign that the game is running.
void start_game() {
    g_wmap_land_label_updates_enabled = 0;
    wmap_load_tim_file(WMAP_GAME_IMAGE_RESOURCE);
    g_wmap_game_score = g_wmap_game_displayed_score = 0;
    g_wmap_view_scroll_enabled = 0;
    g_wmap_game_phase = WMAP_GAME_PROMPT;
    g_wmap_game_timer = kPromptFrames;
    g_wmap_carousel_mode = WMAP_CAROUSEL_SLIDE_OUT;
    // Both the brightness and its target go to 0; with the target left up, wmap_update_map_display
    // would raise the spirits again.
    g_wmap_spirit_brightness = g_wmap_spirit_target_brightness = 0;
    g_wmap_auxiliary_labels_hidden = 1;
    g_wmap_game_round = 0;
    g_wmap_game_hits = kStartHits;
    g_wmap_map_button_mask = kGameButtons;
}

void end_game() {
    // A delay other than 0 is what ends the game for wmap_update_map_game, which looks at it again
    // after the prompt and then draws nothing more.
    g_wmap_game_start_delay = kStartDelay;
    g_wmap_game_phase = WMAP_GAME_PROMPT;
    g_wmap_view_scroll_enabled = 1;
    g_wmap_land_label_updates_enabled = 1;
    g_wmap_carousel_mode = WMAP_CAROUSEL_SLIDE_IN;
    wmap_reset_after_transition();
}

void update_game_start() {
    if ((g_wmap_buttons_held & kButtonStart) != 0) {
        // The button has to be held for 60 calls in a row, since letting go refills the delay.
        --g_wmap_game_start_delay;
    } else {
        g_wmap_game_start_delay = kStartDelay;
    }
    if (g_wmap_game_start_delay != 0) {
        return;
    }
    g_wmap_game_origin_x = g_wmap_view.x / kCellPixels;
    g_wmap_game_origin_y = g_wmap_view.y / kCellPixels;
    // The map must be at rest in the close view, with the ring shown, no artifact held, the party
    // standing and the window full. If one of these fails, the button must be held for another 60
    // calls.
    if (g_wmap_view_mode == WMAP_VIEW_CLOSE && g_wmap_carousel_mode == WMAP_CAROUSEL_SHOWN &&
        g_wmap_selection_phase == WMAP_SELECT_ON_MAP && g_wmap_party_moving == 0 && g_wmap_selected_artifact == -1 &&
        window_full()) {
        start_game();
    } else {
        g_wmap_game_start_delay = kStartDelay;
    }
}

// A land of the window pops up when it stands as a steady marker.
bool pop_up(WmapLandDisplay &d, int32_t timer_min, int32_t timer_range) {
    // A land that is already up, growing or shrinking is refused, so its time is not extended.
    if (d.transition != WMAP_LAND_STEADY_MARKER) {
        return false;
    }
    d.game_timer = static_cast<int16_t>(timer_min + wmap_rand_in(timer_range));
    if (d.display_mode < WMAP_LAND_ANIMATED) {
        d.display_mode = WMAP_LAND_ANIMATED;
        d.transition = WMAP_LAND_APPEARING;
    }
    return true;
}

void link_game_sprite(const SPRT &sprite) {
    if (SPRT *s = wmap_packet_alloc<SPRT>(); s != nullptr) {
        *s = sprite;
        link(s, kGameEntry);
    }
}

void draw_score() {
    // The digit loop below draws nothing for 0, so a score of 0 shows the template digit as it
    // stands.
    if (g_wmap_game_score == 0) {
        link_game_sprite(g_wmap_game_score_digit);
    } else if (g_wmap_game_displayed_score > 0) {
        int32_t x = kScoreRight;
        // Digits are drawn from the right, 16 pixels apart: 305 puts 5 at x 240, 0 at 224 and 3 at
        // 208. The picture of 5 starts at u 80.
        for (int32_t shown = g_wmap_game_displayed_score; shown > 0; shown /= 10, x -= kDigitPixels) {
            SPRT digit = g_wmap_game_score_digit;
            digit.x0 = low16(x);
            digit.u0 = static_cast<uint8_t>(shown % 10 * kDigitPixels);
            link_game_sprite(digit);
        }
    }
    link_game_sprite(g_wmap_game_score_label);
    SPRT round = g_wmap_game_round_digit;
    round.u0 = static_cast<uint8_t>(g_wmap_game_round * kDigitPixels);
    link_game_sprite(round);
    link_game_sprite(g_wmap_game_round_label);
    wmap_queue_texture_page(kGamePage, kGameEntry);
    const int32_t gap = g_wmap_game_score - g_wmap_game_displayed_score;
    // The shown score runs after the real one, by 15 while they are 30 or more apart and by 1
    // after that, so it lands on the value exactly: a gap of 40 becomes 25 and then closes by
    // ones.
    const int32_t step = std::abs(gap) < kScoreFastGap ? 1 : kScoreFastStep;
    g_wmap_game_displayed_score += gap > 0 ? step : gap < 0 ? -step : 0;
}

}  // namespace

void wmap_init_land_image_cache() {
    for (int32_t slot = 0; slot < static_cast<int32_t>(std::size(g_wmap_land_image_cache)); ++slot) {
        // Resource -1 marks a slot as unused, which is what slot_to_load looks for first.
        g_wmap_land_image_cache[slot] = {slot, -1, 0, 0, nullptr};
    }
    g_wmap_land_image_cache_missed = 0;
    g_wmap_land_image_load_count = 0;
    // The size is forgotten here, so wmap_take_land_image_pack has to be called after this
    // function.
    s_pack_bytes = 0;
    s_bad_pack_entry_said.reset();
}

// Each land starts as its own object and its own image, with the rest of its record zeroed. The
// labels are marked as not built too, so no codes of an earlier visit are shown.
void wmap_init_land_display() {
    for (int32_t id = 0; id < kWmapLands; ++id) {
        g_wmap_land_display[id] = {};
        g_wmap_land_display[id].object_id = g_wmap_land_display[id].resource_id = static_cast<int16_t>(id);
    }
    s_information_built = false;
    s_information_count = 0;
}

void wmap_take_land_image_pack(int32_t bytes_read) { s_pack_bytes = std::max(bytes_read, 0); }

// --- Lands on the map.

int32_t wmap_classify_map_point(int32_t x, int32_t y) {
    // The differences are unsigned, so a point left of or above the view becomes a huge number and
    // fails the same comparison as one too far right or below.
    const uint32_t dx = static_cast<uint32_t>(x) - static_cast<uint32_t>(g_wmap_view.x);
    const uint32_t dy = static_cast<uint32_t>(y) - static_cast<uint32_t>(g_wmap_view.y);
    constexpr uint32_t kNear = 96, kEdge = 16;
    if (dx > kNear || dy > kNear) {
        // A marker needs both differences within 16..112 and one of them above 96. With the view
        // at x 40, a point at 144 is 104 away and shows a marker if its dy is 48; with the view at
        // 48 it is 96 away and counts as near.
        return dx - kEdge <= kNear && dy - kEdge <= kNear ? WMAP_LAND_MARKER : WMAP_LAND_HIDDEN;
    }
    return g_wmap_view_mode == kWholeMapView || g_wmap_view_mode == kZoomingOutView ? WMAP_LAND_HIDDEN
                                                                                     : WMAP_LAND_ANIMATED;
}

int32_t wmap_get_point_display_mode(int32_t x, int32_t y, int32_t) {
    const int32_t distance = wmap_classify_map_point(x, y);
    // With a limit of 1, a distance value of 2 comes back as 1 and lower values pass through.
    if (g_wmap_land_display_limit < kNoLimit && distance >= g_wmap_land_display_limit) {
        return g_wmap_land_display_limit;
    }
    return distance;
}

void wmap_set_land_display_mode(int32_t index, int32_t mode) {
    if (WmapLandDisplay *d = land_record(index); d != nullptr) {
        // Lands count their frames to 15, while the cell highlights below use the same rule with
        // 16.
        change_mode(d->display_mode, d->transition, d->scale_frame, mode, kMaxScaleFrame);
    }
}

void wmap_set_cell_effect_mode(int32_t x, int32_t y, int32_t mode) {
    if (x < 0 || x >= kWmapGridSize || y < 0 || y >= kWmapGridSize) {
        return;
    }
    WmapEffectCell &c = g_wmap_cell_effects[x][y];
    change_mode(c.mode, c.state, c.frame, mode, kMaxCellFrame);
}

int32_t wmap_resolve_land_image(int32_t resource) {
    // The resident land has a slot of its own beyond the sixteen, and is answered before the pack
    // or the cache is looked at.
    if (resource == kWmapResidentLand) {
        return kWmapResidentSlot;
    }
    if (!has_image(resource)) {
        return -1;
    }
    for (int32_t slot = 0; slot < kImageSlots; ++slot) {
        if (g_wmap_land_image_cache[slot].resource_id == resource) {
            restart_if_idle(resource);
            return slot;
        }
    }
    // The miss is noted even if nothing may be loaded now. The -1 returned in that case makes
    // wmap_draw_land show the marker, and the land asks again the next time it is drawn.
    g_wmap_land_image_cache_missed = 1;
    if (g_wmap_land_image_load_locked != 0 || g_wmap_land_image_load_count > kLoadCountLimit) {
        return -1;
    }
    const int32_t slot = slot_to_load();
    // A busy slot is not overwritten; the request is given up for this call.
    if (slot < 0 || g_wmap_land_image_cache[slot].busy != 0) {
        return -1;
    }
    wmap_upload_land_image(resource, slot);
    return slot;
}

void wmap_upload_land_image(int32_t resource, int32_t slot) {
    size_t offset = 0;
    if (slot < 0 || slot >= kImageSlots || resource < 0 || resource >= kWmapLands ||
        !pack_image_offset(resource, &offset)) {
        return;
    }
    const RECT &area = g_wmap_land_image_uploads[slot].area;
    // Video memory is measured in 16-bit units, so an area of 64 by 64 takes 8192 bytes. An area
    // without width or height counts as 0 and is refused below.
    const size_t bytes = area.w > 0 && area.h > 0 ? size_t(area.w) * size_t(area.h) * 2 : 0;
    if (bytes == 0 || bytes > kAnimationOffset) {
        kesh_native_diag("WMAP land image slot %d: its area %dx%d does not hold a land image; none is uploaded.\n",
                         slot, area.w, area.h);
    } else {
        // The pack's offsets need not keep the pixels' 16-bit words aligned.
        alignas(4) static uint8_t s_pixels[kAnimationOffset];
        // The pixels are copied to an aligned buffer first, as the upload takes them as 16-bit
        // words.
        std::memcpy(s_pixels, g_wmap_land_image_pack + offset, bytes);
        kesh_graphics_upload(&area, s_pixels);
    }
    // The slot is taken even when no pixels were uploaded, so the message about its area does not
    // come back while the land stays cached.
    WmapCacheEntry &e = g_wmap_land_image_cache[slot];
    e.resource_id = resource;
    e.loaded_frame = g_wmap_frame_count;
    // The animation is read straight from the pack, not from a copy, so the pack must stay in
    // memory as long as the slot is in use.
    e.animation_data = g_wmap_land_image_pack + offset + kAnimationOffset;
    g_wmap_land_display[resource].previous_animation_index = -1;
}

void wmap_draw_land_marker(int32_t map_x, int32_t map_y, int32_t resource_index) {
    if (resource_index < 0 || resource_index >= static_cast<int32_t>(std::size(g_wmap_land_label_cells)) ||
        map_x < 0 || map_x >= kWmapGridSize || map_y < 0 || map_y >= kWmapGridSize) {
        return;
    }
    const int32_t t = g_wmap_land_label_cells[resource_index];
    // A negative picture number means that the land has no marker.
    if (t < 0) {
        return;
    }
    int16_t x = 0, y = 0;
    int32_t entry = 0;
    if (g_wmap_view_mode == kWholeMapView) {
        // The whole map does not project its markers: each cell has a packed screen position in a
        // table, found by rows.
        const ScreenPoint at = unpack(g_wmap_spirit_view_cell_positions[map_x + kWmapGridSize * map_y]);
        x = at.x;
        y = at.y;
        // Each row further down has a lower entry, so its markers are drawn over those of the row
        // above.
        entry = kBackLandEntry - map_y;
    } else if (g_wmap_view_mode == WMAP_VIEW_CLOSE) {
        int32_t screen = 0, depth = 0;
        if (!project_cell(map_x, map_y, &screen, &depth) || low16(screen >> 16) < 0) {
            return;
        }
        x = low16(low16(screen) - 8);
        y = low16(low16(screen >> 16) - 22);
        // Depth 6546 gives 511 / 4 = 127 and entry 174; depth 7064 gives -7 / 4 = -1 and entry 46.
        // The division rounds towards zero, which keeps both ends in the range.
        entry = depth >= kMarkerNearDepth && depth <= kMarkerFarDepth ? (kDepthBase - depth) / 4 + kFrontLandEntry + 1
                                                                      : kFrontLandEntry;
    } else {
        return;
    }
    const int32_t row = t / 8;
    // The markers lie eight to a row, 32 pixels each, and the casts keep the position within the
    // page. Picture 10 is in row 1: 10 * 32 = 320 leaves u 64, its third column, and v is 32. Its
    // CLUT adds 2 << 6 for the column and 1 << 9 for the row.
    wmap_link_sprite(entry, kCodeMarker, x, y, static_cast<uint8_t>(t * 32), static_cast<uint8_t>(row * 32), 32, 32,
                     static_cast<uint16_t>((t & 7) << 6 | row << 9 | 0x582E));
    // Rows 0..3 lie in one texture page and later rows in another; the sprite has no page field,
    // so the page is queued for its entry.
    wmap_queue_texture_page(row <= 3 ? 12 : 0, entry);
}

void wmap_draw_land_animation(int32_t x, int32_t y, WmapLandDisplay *state, int32_t slot) {
    if (state == nullptr || slot < 0 || slot >= static_cast<int32_t>(std::size(g_wmap_land_image_cache))) {
        return;
    }
    WmapLandDisplay &d = *state;
    // The transition picks the step, which may grow the land, shrink it or hold it. A transition
    // beyond the table holds it.
    const int32_t step = d.transition < std::size(g_wmap_land_scale_steps) ? g_wmap_land_scale_steps[d.transition] : 0;
    const int32_t frame = d.scale_frame + step;
    if (frame > kMaxScaleFrame - 1) {
        d.transition = WMAP_LAND_STEADY_ANIMATED;
        d.scale_frame = kMaxScaleFrame;
    } else if (frame < 1) {
        d.transition = WMAP_LAND_STEADY_MARKER;
        d.scale_frame = static_cast<uint8_t>(std::max(frame, 0));
        // A land shrunk to nothing draws no picture in this call; being a steady marker now, it
        // goes to wmap_draw_land_marker from the next call on.
        return;
    } else {
        d.scale_frame = static_cast<uint8_t>(frame);
    }
    int32_t screen = 0, depth = 0;
    // A cell projected above the top of the screen is skipped before its animation is stepped, so
    // the animation waits there.
    if (!project_cell(x, y, &screen, &depth) || low16(screen >> 16) < 0) {
        return;
    }
    step_land_animation(d, g_wmap_land_image_cache[slot].animation_data);
    const uint8_t *record = d.quad_data;
    // The parts are checked against the bytes really present behind the pointer: three parts need
    // 1 + 3 * 12 = 37. A record that fails is reported and draws nothing.
    const size_t held = wmap_bytes_held(record);
    const int32_t parts = held != 0 ? record[0] : 0;
    if (parts < 1 || parts > kMaxParts || held < 1 + size_t(parts) * kPartBytes) {
        wmap_report_error();
        return;
    }
    int32_t entry = (kDepthBase - depth) / 4 + kFrontLandEntry;
    // Unlike the markers, the entry is checked after it is computed; one outside 46..174 becomes
    // the front entry. At equal depth a land's entry is one below its marker's.
    if (entry < kFrontLandEntry || entry > kBackLandEntry) {
        entry = kFrontLandEntry;
    }
    draw_land_parts(record, parts, screen, entry, d.scale_frame, g_wmap_land_image_uploads[slot]);
}

void wmap_draw_land(int32_t map_x, int32_t map_y, int32_t resource_index) {
    WmapLandDisplay *d = land_record(resource_index);
    if (d == nullptr || d->display_mode == WMAP_LAND_HIDDEN) {
        return;
    }
    // Steady markers never ask for an image, so they neither take a cache slot nor count as
    // misses. The other lands fall through to the marker when their image is not at hand.
    if (d->transition != WMAP_LAND_STEADY_MARKER) {
        const int32_t slot = wmap_resolve_land_image(d->resource_id);
        if (slot >= 0 && g_wmap_land_image_cache[slot].busy == 0) {
            wmap_draw_land_animation(map_x, map_y, d, slot);
            return;
        }
    }
    wmap_draw_land_marker(map_x, map_y, d->resource_id);
}

void wmap_draw_cell_effect(int32_t x, int32_t y) {
    if (x < 0 || x >= kWmapGridSize || y < 0 || y >= kWmapGridSize) {
        return;
    }
    WmapEffectCell &c = g_wmap_cell_effects[x][y];
    const bool known_state = c.state >= 0 && c.state < static_cast<int32_t>(std::size(g_wmap_cell_effect_steps));
    const int32_t step = known_state ? g_wmap_cell_effect_steps[c.state] : 0;
    // The sum is made unsigned because the stored frame may hold any value, and signed overflow
    // would be undefined.
    c.frame = static_cast<int32_t>(static_cast<uint32_t>(c.frame) + static_cast<uint32_t>(step));
    if (c.frame > kMaxCellFrame) {
        c.frame = kMaxCellFrame;
        c.state = WMAP_LAND_STEADY_ANIMATED;
    }
    if (c.frame < 0) {
        c.frame = 0;
        c.state = WMAP_LAND_STEADY_MARKER;
        return;
    }
    // Frames 15 and 16 both count as fully lit, which ends the growing one frame before the top.
    if (c.frame >= kMaxCellFrame - 1) {
        c.state = WMAP_LAND_STEADY_ANIMATED;
    }
    // Frame 0 has no colour to add, so nothing is drawn from here down to it.
    if (c.frame == 0) {
        c.state = WMAP_LAND_STEADY_MARKER;
        return;
    }
    SVECTOR cell = {};
    if (!wmap_cell_point(x, y, &cell)) {
        return;
    }
    // For these three artifacts the red channel is dropped, so their highlight differs in colour
    // from that of the others.
    const bool no_red =
        g_wmap_selected_artifact == 3 || g_wmap_selected_artifact == 7 || g_wmap_selected_artifact == 27;
    // The brightness follows the frame: 7 at frame 1 and 112 at frame 16.
    const int32_t scale = c.frame * 7;
    for (const WmapQuadTemplate &t : g_wmap_cell_effect_quads) {
        POLY_G4 *quad = wmap_packet_alloc<POLY_G4>();
        if (quad == nullptr) {
            break;
        }
        SetPolyG4(quad);
        SVECTOR v[4];
        for (int k = 0; k < 4; ++k) {
            // The template's corners are relative to the cell, so x and y are moved by the cell's
            // point; z comes from the template alone.
            v[k] = {low16(t.vertices[k].x + cell.vx), low16(t.vertices[k].y + cell.vy), t.vertices[k].z, 0};
        }
        int32_t xy[4] = {};
        // The geometry engine projects at most three points with one command, so the fourth corner
        // needs a second one.
        Psrt_GteLdv3(&v[0], &v[1], &v[2]);
        Psrt_GteCommand(kRtpt);
        Psrt_GteStsxy3(&xy[0], &xy[1], &xy[2]);
        Psrt_GteLdv0(&v[3]);
        Psrt_GteCommand(kRtps);
        Psrt_GteStsxy(&xy[3]);
        int16_t *corners[4][2] = {{&quad->x0, &quad->y0}, {&quad->x1, &quad->y1}, {&quad->x2, &quad->y2},
                                  {&quad->x3, &quad->y3}};
        uint8_t *colors[4][3] = {{&quad->r0, &quad->g0, &quad->b0}, {&quad->r1, &quad->g1, &quad->b1},
                                 {&quad->r2, &quad->g2, &quad->b2}, {&quad->r3, &quad->g3, &quad->b3}};
        for (int k = 0; k < 4; ++k) {
            *corners[k][0] = low16(xy[k]);
            *corners[k][1] = low16(xy[k] >> 16);
            const auto scaled = static_cast<uint32_t>(wmap_scale_color(t.colors[k], scale));
            *colors[k][0] = no_red ? 0 : static_cast<uint8_t>(scaled);
            *colors[k][1] = static_cast<uint8_t>(scaled >> 8);
            *colors[k][2] = static_cast<uint8_t>(scaled >> 16);
        }
        quad->code = kCodeCellQuad;
        link(quad, kCellEffectEntry);
    }
    // A POLY_G4 has no texture page field, and the blending of its semi-transparent pixels comes
    // from the page last set, so one is queued although the quads use no texture.
    wmap_queue_texture_page(kCellEffectPage, kCellEffectEntry);
}

void wmap_draw_lands() {
    make_land_view_current();
    // Highlights show while an artifact is held, unless the overlay is hidden.
    const bool highlights = g_wmap_selected_artifact != -1 && g_wmap_placement_overlay_hidden == 0;
    for (int32_t y = 0; y < kWmapGridSize; ++y) {
        for (int32_t x = 0; x < kWmapGridSize; ++x) {
            bool done = false;
            const int32_t land = cell_land(x, y, &done);
            WmapLandDisplay *d = land_record(land);
            if (d == nullptr) {
                continue;
            }
            int32_t mode = 0;
            // The order decides: a finished effect wins over the view, the whole map shows markers
            // even for the forced land, and distance counts for what remains.
            if (done) {
                mode = kWmapLandEffectDone;
            } else if (g_wmap_view_mode == kWholeMapView) {
                mode = WMAP_LAND_MARKER;
            } else if (land == g_wmap_forced_animated_land_id) {
                mode = WMAP_LAND_ANIMATED;
            } else {
                mode = wmap_get_point_display_mode(x * kCellPixels, y * kCellPixels, g_wmap_view.projection_scale);
            }
            wmap_set_land_display_mode(land, mode);
            wmap_draw_land(x, y, land);
            // A cell's highlight follows the mode of its land, so the two grow and shrink
            // together. Without highlights the mode goes to hidden, which clears the frame at
            // once.
            wmap_set_cell_effect_mode(x, y, highlights ? int32_t{d->display_mode} : int32_t{WMAP_LAND_HIDDEN});
            if (g_wmap_cell_effects[x][y].mode != 0 && g_wmap_view_mode == WMAP_VIEW_CLOSE) {
                wmap_draw_cell_effect(x, y);
            }
        }
    }
}

// --- Spirits and information labels.

void wmap_init_spirit_animation() {
    for (int32_t i = 0; i < kWmapSpirits; ++i) {
        // The start is held two below the table's size so that its picture and the time after it
        // can both be read.
        const int32_t first = std::min<int32_t>(g_wmap_spirit_sequence_bounds[i],
                                                static_cast<int32_t>(std::size(g_wmap_spirit_sequences)) - 2);
        g_wmap_spirit_frames[i] = static_cast<uint8_t>(first);
        g_wmap_spirit_timers[i] = static_cast<int8_t>(g_wmap_spirit_sequences[first + 1]);
    }
}

void wmap_draw_spirit_icons(int32_t selected_index) {
    const int32_t b = g_wmap_spirit_brightness;
    if (b == 0) {
        return;
    }
    for (int32_t i = 0; i < kWmapSpirits; ++i) {
        // With one spirit selected just its timer runs, so the other icons keep their pictures; -1
        // lets them all run.
        if (selected_index == -1 || selected_index == i) {
            --g_wmap_spirit_timers[i];
        }
        if (g_wmap_spirit_timers[i] <= 0) {
            advance_spirit_icon(i);
        }
        const int32_t frame =
            std::min<int32_t>(g_wmap_spirit_frames[i], static_cast<int32_t>(std::size(g_wmap_spirit_sequences)) - 1);
        const int32_t picture = g_wmap_spirit_sequences[frame];
        SPRT icon = g_wmap_spirit_sprite_templates[i];
        // Picture 7 lies in the second row, third column: u 48 and v 24.
        icon.u0 = static_cast<uint8_t>(picture % 5 * kSpiritIconPicture);
        icon.v0 = static_cast<uint8_t>(picture / 5 * kSpiritIconPicture);
        hook_spirit(link_shaded_copy(icon, 4, b, spirit_visible_semi()), i, 0);
    }
    wmap_queue_texture_page(kSpiritPage, 4);
}

void wmap_draw_spirit_levels() {
    const int32_t b = g_wmap_spirit_brightness;
    if (b == 0) {
        return;
    }
    const int32_t x = std::clamp(g_wmap_view.x / kCellPixels + g_wmap_cursor_column, 0, kWmapGridSize - 1);
    const int32_t y = std::clamp(g_wmap_view.y / kCellPixels + g_wmap_cursor_row, 0, kWmapGridSize - 1);
    int32_t numbers[kWmapSpirits] = {};
    // The levels have three sources, in this order: the artifact at the front of the ring, the
    // cell as it would be with the held artifact placed there, and the cell as it is.
    if (g_wmap_selection_phase == WMAP_SELECT_ON_CAROUSEL) {
        wmap_get_artifact_spirit_sprites(g_wmap_carousel_artifacts[wmap_carousel_front_slot()], numbers);
    } else if (g_wmap_artifact_placement_active == 1) {
        wmap_get_proposed_spirit_sprites(x, y, g_wmap_selected_artifact, x, y, numbers);
    } else {
        wmap_get_cell_spirit_sprites(x, y, numbers);
    }
    for (int32_t i = 0; i < kWmapSpirits; ++i) {
        const SPRT *accent = spirit_sprite(g_wmap_spirit_accent_sprites, numbers[i]);
        const SPRT *level = spirit_sprite(g_wmap_spirit_level_sprites, numbers[i]);
        if (accent == nullptr || level == nullptr) {
            continue;
        }
        const SPRT &place = g_wmap_spirit_sprite_templates[i];
        SPRT a = *accent;
        a.x0 = place.x0;
        a.y0 = place.y0;
        // Each spirit's CLUT lies one line below the one before, and the accent takes the CLUT
        // eight lines under that.
        a.clut = static_cast<uint16_t>(kSpiritClut + 64 * i + kAccentClutOffset);
        // The accent pulses: 8 brighter on every other stretch of 8 frames.
        link_shaded_copy(a, 1, std::max(b + (g_wmap_frame_count & 8), 0), true);
        SPRT l = *level;
        // The level is shifted from the icon's place, to the right by 4 and down by 20. It is
        // linked after the accent and so drawn beneath it.
        l.x0 = low16(place.x0 + 4);
        l.y0 = low16(place.y0 + 20);
        l.clut = static_cast<uint16_t>(kSpiritClut + 64 * i);
        hook_spirit(link_shaded_copy(l, 1, b, spirit_visible_semi()), i, 1);
    }
    wmap_queue_texture_page(kSpiritPage, 1);
}

void wmap_draw_spirit_grid(int32_t spirit_index) {
    const int32_t b = g_wmap_spirit_brightness;
    if (b == 0 || spirit_index < 0 || spirit_index >= kWmapSpirits) {
        return;
    }
    // The target cell is taken from the saved view, unlike the level display, which uses the
    // current one.
    const int32_t tx = g_wmap_saved_view.x / kCellPixels + g_wmap_cursor_column;
    const int32_t ty = g_wmap_saved_view.y / kCellPixels + g_wmap_cursor_row;
    const bool target_inside = tx >= 0 && tx < kWmapGridSize && ty >= 0 && ty < kWmapGridSize;
    // The permission is read after the target has been found on the grid. If the cell refuses the
    // artifact, the grid shows the levels as they are.
    const bool proposed =
        g_wmap_artifact_placement_active == 1 && target_inside && g_wmap_cells[tx][ty].placement_allowed != 0;
    for (int32_t y = 0; y < kWmapGridSize; ++y) {
        for (int32_t x = 0; x < kWmapGridSize; ++x) {
            int32_t numbers[kWmapSpirits] = {};
            if (proposed) {
                // Each cell is asked for its level as if the artifact stood on the target, so the
                // effect of a placement shows over the whole grid.
                wmap_get_proposed_spirit_sprites(x, y, g_wmap_selected_artifact, tx, ty, numbers);
            } else {
                wmap_get_cell_spirit_sprites(x, y, numbers);
            }
            const SPRT *level = spirit_sprite(g_wmap_spirit_level_sprites, numbers[spirit_index]);
            if (level == nullptr) {
                continue;
            }
            const ScreenPoint at = unpack(g_wmap_spirit_level_positions[y * kWmapGridSize + x]);
            SPRT s = *level;
            s.x0 = at.x;
            s.y0 = at.y;
            // Bit 2 of the frame count makes the highlight blink, four frames on and four off.
            if (x == tx && y == ty && (g_wmap_frame_count & 4) != 0) {
                // Linked before the level sprite, so drawn over it.
                SPRT highlight = s;
                highlight.u0 = kHighlightU;
                highlight.v0 = 0;
                highlight.clut = kHighlightClut;
                link_shaded_copy(highlight, 1, b, spirit_visible_semi());
            }
            s.clut = static_cast<uint16_t>(spirit_index * 64 + kSpiritClut);
            hook_spirit(link_shaded_copy(s, 1, b, spirit_visible_semi()), spirit_index, 1);
        }
    }
    wmap_queue_texture_page(kSpiritPage, 1);
}

void wmap_draw_information_labels() {
    // This comes before the button is looked at, so moving the cursor with the labels closed also
    // discards the old codes.
    if ((g_wmap_buttons_repeat & kDirectionButtons) != 0 || g_wmap_view_scroll_mode != 0) {
        s_information_built = false;
    }
    if ((g_wmap_buttons_held & kButtonInformation) == 0 || g_wmap_selected_artifact == -1) {
        return;
    }
    if (!s_information_built) {
        s_information_built = true;
        s_information_count = wmap_build_placement_labels(
            g_wmap_cursor_column + g_wmap_cursor_row * 3, g_wmap_view.x / kCellPixels + g_wmap_cursor_column,
            g_wmap_view.y / kCellPixels + g_wmap_cursor_row, &g_wmap_information_groups, s_information_values,
            g_wmap_selected_artifact);
    }
    // The counter runs on through the groups: the codes are used up in the order of the placements
    // shown, and a group whose bit is clear uses none.
    int32_t next_value = 0;
    for (int32_t group = 0; group < kInformationGroups; ++group) {
        if ((g_wmap_information_groups & (1 << group)) == 0) {
            continue;
        }
        const int32_t first = std::clamp(g_wmap_information_group_starts[group], 0, kInformationPlacements);
        // The end is kept at or above the start and inside the table, so bad bounds give an empty
        // group.
        const int32_t end = std::clamp(g_wmap_information_group_starts[group + 1], first, kInformationPlacements);
        for (int32_t k = first; k < end; ++k) {
            const uint8_t *p = g_wmap_information_placements + 4 * size_t(k);
            int32_t glyph = p[3];
            if (glyph == kNextValue) {
                // Once the codes run out the glyph is -1, and the test below leaves that place
                // blank.
                glyph = next_value < s_information_count ? s_information_values[next_value] : -1;
                ++next_value;
            }
            if (glyph < 0 || glyph >= static_cast<int32_t>(std::size(g_wmap_information_glyphs))) {
                continue;
            }
            const WmapGlyph &g = g_wmap_information_glyphs[glyph];
            if (wmap_link_sprite(kInformationEntry, kCodeGlyph, kesh::le::read_s16(p), p[2],
                                 static_cast<uint8_t>(g.u - 64), static_cast<uint8_t>(g.v + 96), g.width, g.height,
                                 static_cast<uint16_t>(g.palette * 64 + kInformationClut)) == nullptr) {
                return;
            }
        }
    }
    wmap_queue_texture_page(kInformationPage, kInformationEntry);
}

void wmap_update_map_display() {
    if (g_wmap_spirit_brightness != 0) {
        if (g_wmap_view_mode == kWholeMapView) {
            if (g_wmap_spirit_selection >= 1) {
                // The selection counts from 1, with 0 for none, while the drawing functions count
                // spirits from 0.
                wmap_draw_spirit_icons(g_wmap_spirit_selection - 1);
                wmap_draw_spirit_grid(g_wmap_spirit_selection - 1);
            }
        } else if (g_wmap_view_mode == WMAP_VIEW_CLOSE) {
            wmap_draw_spirit_icons(-1);
            wmap_draw_spirit_levels();
            wmap_draw_information_labels();
        }
    }
    // Drawing comes before this step, so a change of brightness shows from the next call. From 0
    // to 128 takes sixteen calls.
    int32_t &b = g_wmap_spirit_brightness;
    const int32_t target = g_wmap_spirit_target_brightness;
    if (b > target) {
        // A drop that would pass the target is taken back: the brightness then stays where it was.
        b -= kBrightnessStep;
        if (b < target) {
            b += kBrightnessStep;
        }
    } else if (b < target) {
        b += kBrightnessStep;
    }
    // Brightness and target are capped together, so a target above 128 does not keep pushing the
    // brightness over the limit.
    if (b > kFull) {
        b = g_wmap_spirit_target_brightness = kFull;
    }
}

// --- The mini-game.

void wmap_update_map_game() {
    // A delay other than 0 means that no game is running, and the call just watches for the start
    // button.
    if (g_wmap_game_start_delay != 0) {
        update_game_start();
        return;
    }
    switch (g_wmap_game_phase) {
    case WMAP_GAME_PROMPT:
        wmap_update_map_game_prompt();
        break;
    case WMAP_GAME_COUNTING_DOWN:
        wmap_update_map_game_countdown();
        break;
    case WMAP_GAME_PLAYING:
        wmap_update_map_game_round();
        break;
    default:
        break;
    }
    if (g_wmap_game_start_delay != 0) {
        return;  // the game ended: the map is back
    }
    // The lands of the window are drawn here by the game, and they need the view's transform
    // loaded first.
    make_land_view_current();
    for (int32_t row = 0; row < 3; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            int32_t land = -1;
            if (window_land(column, row, &land) != nullptr) {
                wmap_draw_land(g_wmap_game_origin_x + column, g_wmap_game_origin_y + row, land);
            }
        }
    }
    draw_score();
    // The presses are used up by the game, so code that reads them later finds none.
    g_wmap_buttons_held = 0;
    g_wmap_buttons_repeat = 0;
}

void wmap_update_map_game_prompt() {
    const int32_t pressed = g_wmap_buttons_repeat;
    // Another round is offered below round 8 with at least 12 hits; otherwise the exit prompt
    // shows. Leaving is possible from both.
    if (g_wmap_game_round < kLastRound && g_wmap_game_hits >= kHitsToGoOn) {
        link_game_sprite(g_wmap_game_continue_prompt);
        if ((pressed & kButtonNextRound) != 0) {
            g_wmap_game_phase = WMAP_GAME_COUNTING_DOWN;
            g_wmap_game_timer = kCountdownFrames;
            wmap_play_sound(kSoundRound, kCentrePan);
            g_wmap_game_hits = 0;
            ++g_wmap_game_round;
            // Returning here keeps a press of both buttons from starting a round and ending the
            // game together.
            return;
        }
    } else {
        link_game_sprite(g_wmap_game_exit_prompt);
    }
    if ((pressed & kButtonLeave) != 0) {
        end_game();
    }
}

void wmap_update_map_game_countdown() {
    link_game_sprite(g_wmap_game_countdown_sprite);
    if (g_wmap_game_timer == kCountdownResetAt) {
        for_window_lands([](WmapLandDisplay &d, int32_t, int32_t) {
            d.scale_frame = static_cast<uint8_t>(std::min<int32_t>(d.scale_frame, kMaxScaleFrame));
            // Passing -1 keeps each land's present size, so the pictures shrink from where they
            // are.
            hide_to_marker(d, -1);
            d.game_timer = 0;
        });
    }
    // Tested at 1 and not at 0, so the countdown lasts exactly 120 calls; the round then begins
    // with its own time and a pause before the first land.
    if (g_wmap_game_timer == 1) {
        g_wmap_game_timer = kRoundFrames;
        g_wmap_game_phase = WMAP_GAME_PLAYING;
        g_wmap_game_spawn_timer = kFirstSpawnDelay;
    } else {
        --g_wmap_game_timer;
    }
    wmap_set_map_label(-1);
}

void wmap_update_map_game_round() {
    // The time is checked first, so in the call that ends the round no land appears and no hit
    // counts.
    if (--g_wmap_game_timer <= 0) {
        g_wmap_game_timer = 0;
        g_wmap_game_phase = WMAP_GAME_PROMPT;
        return;
    }
    // Lands pop up before the hit is judged, and a growing land counts, so one can be hit in the
    // call that raised it.
    wmap_update_map_game_spawns();
    if ((g_wmap_buttons_repeat & kButtonHit) != 0) {
        int32_t land = -1;
        WmapLandDisplay *d = window_land(g_wmap_cursor_column, g_wmap_cursor_row, &land);
        // A land already shrinking counts as a miss, and so does a marker or an empty place, so
        // the same land cannot be scored twice on one appearance.
        if (d != nullptr &&
            (d->transition == WMAP_LAND_STEADY_ANIMATED || d->transition == WMAP_LAND_APPEARING)) {
            // A hit in round 1 is worth 10 and in round 8 it is worth 45; the resident land
            // doubles that.
            g_wmap_game_score += (g_wmap_game_round * 5 + 5) * (land == kDoubleScoreLand ? 2 : 1);
            ++g_wmap_game_hits;
            hide_to_marker(*d, kHitScale);
            wmap_play_sound(kSoundHit, kCentrePan);
        } else {
            // A miss costs 4 in round 1 and 18 in round 8, and the score stops at 0. It also takes
            // away a hit, which makes the 12 needed for the next round harder to reach.
            g_wmap_game_score = std::max(g_wmap_game_score - (g_wmap_game_round * 2 + 2), 0);
            --g_wmap_game_hits;
            wmap_play_sound(kSoundMiss, kCentrePan);
        }
    }
    for_window_lands([](WmapLandDisplay &d, int32_t, int32_t) {
        // Timers at 0 stay idle, as the first test keeps them from going negative. If the land is
        // back to a steady marker when its time runs out, there is neither a sound nor a change.
        if (d.game_timer > 0 && --d.game_timer == 0 && d.transition != WMAP_LAND_STEADY_MARKER) {
            hide_to_marker(d, kTimeoutScale);
            wmap_play_sound(kSoundTimeout, kCentrePan);
        }
    });
}

void wmap_update_map_game_spawns() {
    // Round 1 uses the first row and round 5 the fifth; the clamp keeps later rounds there and a
    // round of 0 on the first row.
    const size_t row = std::clamp<int32_t>(g_wmap_game_round - 1, 0, static_cast<int32_t>(kSpawnRules.size()) - 1);
    const SpawnRule &r = kSpawnRules[row];
    wmap_spawn_map_game_lands(r.delay_min, r.delay_range, r.timer_min, r.timer_range);
}

void wmap_spawn_map_game_lands(int32_t delay_min, int32_t delay_range, int32_t timer_min, int32_t timer_range) {
    if (--g_wmap_game_spawn_timer > 0) {
        return;
    }
    // The next pause is set before anything is tried, so an attempt on a land already up still
    // costs the full pause.
    g_wmap_game_spawn_timer = delay_min + wmap_rand_in(delay_range);
    const int32_t column = kesh_native_rand() % 3;
    const int32_t row = kesh_native_rand() % 3;
    // One value in 256 leads to the pattern; the other 255 try the single cell drawn above.
    if ((kesh_native_rand() & 0xFF) != 0) {
        WmapLandDisplay *d = window_land(column, row);
        if (d == nullptr || !pop_up(*d, timer_min, timer_range)) {
            // Leaving here skips the sound, so a failed attempt is silent.
            return;
        }
    } else {
        // Now and then the round's pattern pops up at once.
        const size_t pattern = size_t(std::max(g_wmap_game_round - 1, 0)) * kPatternBytes;
        for_window_lands([&](WmapLandDisplay &d, int32_t c, int32_t r) {
            // Each round has nine bytes, one for each window cell by rows: in round 3 the cell at
            // row 1, column 2 is byte 18 + 5 = 23. Positions past the table raise nothing.
            const size_t at = pattern + size_t(r * 3 + c);
            if (at < sizeof g_wmap_game_spawn_patterns && g_wmap_game_spawn_patterns[at] != 0) {
                pop_up(d, timer_min, timer_range);
            }
        });
    }
    // After a pattern this sounds once, however many lands came up.
    wmap_play_sound(kSoundSpawn, kCentrePan);
}

void wmap_map_display_stub_1() {}
int32_t wmap_map_display_stub_2() { return 1; }
void wmap_map_display_stub_3() {}
