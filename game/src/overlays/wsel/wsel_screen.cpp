// The home placement's states: the world view, the zoom into the map, the cell cursor with the scrolling
// map, the shading of the spot under the cursor and the confirmation mask.
#include <algorithm>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/wsel/wsel_unit.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/widescreen.h"

namespace {

constexpr int32_t kPan = 128;
constexpr int32_t kEffectTaken = 120;
constexpr int32_t kEffectMove = 125;
constexpr int32_t kEffectConfirm = 126;
constexpr int32_t kEffectCancel = 127;

// L3 stands in for circle in every state that accepts a confirmation.
constexpr uint32_t kCircle = SCREEN_BUTTON_CIRCLE | SCREEN_BUTTON_L3;
// The last confirmation also accepts start, which no other state here reads.
constexpr uint32_t kConfirmFinal = SCREEN_BUTTON_START | SCREEN_BUTTON_L3 | SCREEN_BUTTON_CIRCLE;

// With the cursor start below, the screen opens on column (112 + 64 - 16) / 16 = 10 and row (64 +
// 112 - 16) / 16 = 10, which is cell 10 + 19 x 10 = 200.
constexpr WselPoint kScrollStart = {-64, -112};
constexpr WselPoint kCursorStart = {112, 64};
// The cursor picture's origin lies this many pixels left of and above the point the cursor marks,
// so code that starts from the sprite's position adds it back.
constexpr int16_t kCursorHotspot = 11;
// The same numbers are the texture corners in draw_zoom_quad, so at this rectangle the quad shows
// its part of the world map at one texel a pixel.
constexpr WselRect kZoomSmall = {96, 48, 224, 168};
constexpr WselRect kZoomLarge = {-46, -90, 338, 286};
constexpr int32_t kZoomFrames = 18;
constexpr int32_t kFadeFrames = 16;
constexpr int32_t kMoveFrames = 4;
constexpr int16_t kCell = 16;
// The side of the marked spot: 6 cells of 16 pixels.
constexpr int32_t kSpot = 96;
constexpr int32_t kMaskShadeStep = 4;
constexpr int32_t kMaskShadeMax = 64;

constexpr uint8_t kNeutral = 128;
// GPU draw-mode commands whose bits 5 and 6 choose the blend: 0x40 gives background minus tile,
// 0x20 gives background plus tile.
constexpr uint32_t kSubtractive = 0xE1000040;
constexpr uint32_t kAdditive = 0xE1000020;
constexpr int kPieceWidth = 128;
constexpr int kPieceHeight = 256;

void effect(int32_t id) { screen_play_sfx(id, kPan); }

SavedGameLayout &save() { return kesh_saved_game_record(); }

// The free part of a frame's packet memory. Helpers that take it by reference advance the caller's
// cursor. draw_pieces takes a copy, so its caller must store the returned cursor or the next
// packets would overwrite the pieces.
struct Packets {
    uint8_t *cursor;
    const uint8_t *end;
    // The result may be null, and each user tests it and leaves that packet out, so a full buffer
    // costs parts of the picture and not memory past the end.
    template <typename P>
    P *take() {
        return screen_take_packet<P>(cursor, end);
    }
};

uint16_t sprite_page(const WselSprite &s) { return GetTPage(s.tpage_mode, s.blend_mode, s.tpage_x, s.tpage_y); }
uint16_t sprite_clut(const WselSprite &s) { return GetClut(s.clut_x, s.clut_y); }

// A draw-mode packet carrying a raw GPU mode word (the blend of the tiles after it).
void link_mode_word(Packets &p, OT_TYPE *entry, uint32_t word) {
    if (DR_MODE *m = p.take<DR_MODE>()) {
        // SetDrawMode fills in the packet's header and length; its mode word is then replaced by
        // the raw one.
        SetDrawMode(m, 0, 0, 0, nullptr);
        m->code[0] = word;
        AddPrim(entry, m);
    }
}

void link_tile(Packets &p, OT_TYPE *entry, int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b,
               uint32_t mode) {
    TILE *t = p.take<TILE>();
    if (t == nullptr) {
        return;
    }
    SetTile(t);
    SetSemiTrans(t, 1);
    t->r0 = r;
    t->g0 = g;
    t->b0 = b;
    t->x0 = static_cast<int16_t>(x);
    t->y0 = static_cast<int16_t>(y);
    t->w = static_cast<int16_t>(w);
    t->h = static_cast<int16_t>(h);
    AddPrim(entry, t);
    // AddPrim puts a packet at the head of the entry's list, so the mode linked after the tile is
    // executed before it and governs its blend.
    link_mode_word(p, entry, mode);
}

// Stretches a fixed 128 x 120 part of the world map over the current zoom rectangle. The
// translucent form adds its colours to what is already drawn, since the page is built with blend
// mode 1.
void draw_zoom_quad(Packets &p, OT_TYPE *entry, bool translucent, uint8_t shade) {
    POLY_FT4 *q = p.take<POLY_FT4>();
    if (q == nullptr) {
        return;
    }
    const WselSprite &world = g_wsel_sprites[WSEL_SPRITE_WORLD_MAP];
    const WselRect &z = g_wsel_zoom_rect;
    SetPolyFT4(q);
    SetSemiTrans(q, translucent ? 1 : 0);
    q->r0 = q->g0 = q->b0 = shade;
    q->x0 = z.left, q->y0 = z.top, q->x1 = z.right, q->y1 = z.top;
    q->x2 = z.left, q->y2 = z.bottom, q->x3 = z.right, q->y3 = z.bottom;
    q->u0 = 96, q->v0 = 48, q->u1 = 224, q->v1 = 48, q->u2 = 96, q->v2 = 168, q->u3 = 224, q->v3 = 168;
    q->tpage = GetTPage(1, 1, world.tpage_x, world.tpage_y);
    q->clut = sprite_clut(world);
    AddPrim(entry, q);
    // The hook gets the primitive's own words, past the packet header.
    kesh_draw_wsel_zoom(reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(q) + PSRT_PACKET_HEADER_BYTES));
}

// Moves each edge by its remaining distance divided by the frames left. Division truncates, but
// the remainder is carried into later steps, and the step at 1 covers all that is left, so the
// target is met exactly. For example, the left edge going from 96 to -46 in 18 frames first moves
// by -142 / 18 = -7, to 89.
void zoom_step() {
    // Guards the divisions below against zero.
    if (g_wsel_transition_timer <= 0) {
        return;
    }
    const int32_t t = g_wsel_transition_timer;
    WselRect &z = g_wsel_zoom_rect;
    const WselRect &g = g_wsel_zoom_target;
    z.left = static_cast<int16_t>(z.left + (g.left - z.left) / t);
    z.top = static_cast<int16_t>(z.top + (g.top - z.top) / t);
    z.right = static_cast<int16_t>(z.right + (g.right - z.right) / t);
    z.bottom = static_cast<int16_t>(z.bottom + (g.bottom - z.bottom) / t);
    --g_wsel_transition_timer;
}

// Links front to back: the overlay ends up on top, then the side tints, the hero, and the world
// map at the bottom. Callers that want something above the view must link it before calling this.
void draw_world_view(Packets &p, OT_TYPE *entry) {
    p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_WORLD_OVERLAY);
    const int m = kesh_native_widescreen_margin();
    // With a widescreen margin, the strips left of 0 and right of 320 are darkened too, as the
    // margin lies outside the 320-pixel screen.
    if (m > 0) {
        link_tile(p, entry, -m, 0, m, 224, 32, 64, 48, kSubtractive);
        link_tile(p, entry, 320, 0, m, 224, 32, 64, 48, kSubtractive);
    }
    p.cursor = wsel_draw_hero(p.cursor, p.end, entry, save().characters[0].info.type() != 0);
    p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_WORLD_MAP);
}

// Covers the remaining distance in the frames left and snaps to the target at zero. A 16-pixel
// step over 4 frames moves 4 pixels each frame.
void animate(int16_t &value, int16_t target, int32_t frames) {
    value = frames > 0 ? static_cast<int16_t>(value + (target - value) / frames) : target;
}

// Runs after the frame's drawing, so the positions it writes to the sprites are the ones the next
// frame shows. Both axes share one counter, which is why it drops only after x and y have moved.
void update_scroll() {
    animate(g_wsel_map_scroll.x, g_wsel_map_scroll_target.x, g_wsel_map_scroll_frames);
    animate(g_wsel_map_scroll.y, g_wsel_map_scroll_target.y, g_wsel_map_scroll_frames);
    if (g_wsel_map_scroll_frames > 0) {
        --g_wsel_map_scroll_frames;
    }
    animate(g_wsel_cursor.x, g_wsel_cursor_target.x, g_wsel_cursor_frames);
    animate(g_wsel_cursor.y, g_wsel_cursor_target.y, g_wsel_cursor_frames);
    if (g_wsel_cursor_frames > 0) {
        --g_wsel_cursor_frames;
    }
    g_wsel_sprites[WSEL_SPRITE_LAND_MAP].x = g_wsel_map_scroll.x;
    g_wsel_sprites[WSEL_SPRITE_LAND_MAP].y = g_wsel_map_scroll.y;
    g_wsel_sprites[WSEL_SPRITE_CURSOR].x = static_cast<int16_t>(g_wsel_cursor.x - kCursorHotspot);
    g_wsel_sprites[WSEL_SPRITE_CURSOR].y = static_cast<int16_t>(g_wsel_cursor.y - kCursorHotspot);
}

// A cell outside the grid counts as taken, so callers can pass any index and the table is never
// read out of range.
bool cell_taken(int32_t cell) {
    return cell < 0 || static_cast<size_t>(cell) >= kWselCells || g_wsel_cell_occupied[cell] != 0;
}

// Darkens everything but the 96 x 96 spot with four tiles around it. With the cursor at (112, 64)
// they are 320 x 64 above, 320 x 64 from y 160 below, 112 x 96 to the left and 112 x 96 from x 208
// to the right. The sizes stay positive because the cursor goes no further than (208, 112).
void draw_mask(Packets &p, OT_TYPE *entry) {
    // Starting at 0, the shade reaches its limit of 64 after 16 frames and then holds.
    g_wsel_mask_shade = std::min(g_wsel_mask_shade + kMaskShadeStep, kMaskShadeMax);
    const uint8_t s = static_cast<uint8_t>(g_wsel_mask_shade);
    const int cx = g_wsel_sprites[WSEL_SPRITE_CURSOR].x + kCursorHotspot;
    const int cy = g_wsel_sprites[WSEL_SPRITE_CURSOR].y + kCursorHotspot;
    link_tile(p, entry, 0, 0, 320, cy, s, s, s, kSubtractive);
    link_tile(p, entry, 0, cy + kSpot, 320, 128 - cy, s, s, s, kSubtractive);
    link_tile(p, entry, 0, cy, cx, kSpot, s, s, s, kSubtractive);
    link_tile(p, entry, cx + kSpot, cy, 224 - cx, kSpot, s, s, s, kSubtractive);
}

// Sets everything zoom_step needs along with the state, so the first frame of the new state
// already has a valid rectangle and timer.
void start_zoom(WselRect from, WselRect to, int32_t state) {
    g_wsel_transition_timer = kZoomFrames;
    g_wsel_zoom_rect = from;
    g_wsel_zoom_target = to;
    g_wsel_state = state;
}

// Puts the map and cursor in the look they have when the fade is over: an opaque map and a
// translucent cursor.
void set_map_sprites_shown(uint8_t brightness) {
    WselSprite &map = g_wsel_sprites[WSEL_SPRITE_LAND_MAP];
    WselSprite &cursor = g_wsel_sprites[WSEL_SPRITE_CURSOR];
    map.semi_trans = 0;
    cursor.semi_trans = 1;
    map.brightness = cursor.brightness = brightness;
}

// Moves only the targets; update_scroll brings the map and cursor to them. The cursor stays near
// the middle while the map scrolls under it, and walks towards the screen's edge only once the map
// can scroll no further. On the way back it returns to the middle before the map moves again.
void select_cell_input(uint32_t input) {
    // Input waits until the last step has ended, so targets advance from settled positions and a
    // chosen cell is one the cursor rests on.
    if (g_wsel_map_scroll_frames > 0 || g_wsel_cursor_frames > 0) {
        return;
    }
    if (input & SCREEN_BUTTON_CROSS) {
        effect(kEffectCancel);
        start_zoom(kZoomLarge, kZoomSmall, WSEL_STATE_ZOOM_OUT);
        return;
    }
    if (input & kCircle) {
        // Circle may come during the fade. Ending it here keeps the confirmation from being drawn
        // with a half-bright map, and a later return to this state doesn't resume the fade.
        g_wsel_transition_timer = 0;
        set_map_sprites_shown(kNeutral);
        if (!cell_taken(wsel_cursor_cell())) {
            effect(kEffectConfirm);
            g_wsel_state = WSEL_STATE_CONFIRM;
            // The mask darkens from nothing on each entry to the confirmation.
            g_wsel_mask_shade = 0;
        } else {
            effect(kEffectTaken);
        }
        return;
    }
    WselPoint &c = g_wsel_cursor_target;
    WselPoint &s = g_wsel_map_scroll_target;
    const bool pressed = (input & kScreenDirections) != 0;
    if (input & SCREEN_BUTTON_UP) {
        // The scroll stops at 0 at the top and the cursor at y 16, which gives row (16 - 0 - 16) /
        // 16 = 0.
        if (c.y <= 64 && s.y < 0) {
            s.y += kCell, g_wsel_map_scroll_frames = kMoveFrames;
        } else if (c.y >= 17) {
            c.y -= kCell, g_wsel_cursor_frames = kMoveFrames;
        }
    }
    if (input & SCREEN_BUTTON_DOWN) {
        // Scrolling ends at -192, since -176 still passes the test and -192 doesn't. The cursor
        // then goes down to 112, giving row (112 + 192 - 16) / 16 = 18, the last of 19.
        if (c.y >= 64 && s.y >= -191) {
            s.y -= kCell, g_wsel_map_scroll_frames = kMoveFrames;
        } else if (c.y <= 111) {
            c.y += kCell, g_wsel_cursor_frames = kMoveFrames;
        }
    }
    if (input & SCREEN_BUTTON_LEFT) {
        if (c.x <= 112 && s.x < 0) {
            s.x += kCell, g_wsel_map_scroll_frames = kMoveFrames;
        } else if (c.x >= 17) {
            c.x -= kCell, g_wsel_cursor_frames = kMoveFrames;
        }
    }
    if (input & SCREEN_BUTTON_RIGHT) {
        // The same scheme across: the scroll ends at -96 and the cursor at 208, giving column (208
        // + 96 - 16) / 16 = 18.
        if (c.x >= 112 && s.x >= -95) {
            s.x -= kCell, g_wsel_map_scroll_frames = kMoveFrames;
        } else if (c.x <= 207) {
            c.x += kCell, g_wsel_cursor_frames = kMoveFrames;
        }
    }
    // Both counters were zero on entry, so a nonzero one means this press began a step. A press
    // against the map's border makes no sound.
    if (pressed && (g_wsel_map_scroll_frames > 0 || g_wsel_cursor_frames > 0)) {
        effect(kEffectMove);
    }
}

// One picture piece and the draw mode of its page, linked so the mode comes first.
void link_piece(Packets &p, OT_TYPE *entry, const WselSprite &s, int x, int y, int u, int v, int w, int h,
                int page_x, int page_y, uint8_t brightness, uint8_t blend) {
    SPRT *sp = p.take<SPRT>();
    if (sp == nullptr) {
        return;
    }
    SetSprt(sp);
    SetSemiTrans(sp, s.semi_trans != 0 ? 1 : 0);
    sp->r0 = sp->g0 = sp->b0 = brightness;
    sp->x0 = static_cast<int16_t>(x);
    sp->y0 = static_cast<int16_t>(y);
    sp->u0 = static_cast<uint8_t>(u);
    sp->v0 = static_cast<uint8_t>(v);
    sp->w = static_cast<int16_t>(w);
    sp->h = static_cast<int16_t>(h);
    sp->clut = sprite_clut(s);
    AddPrim(entry, sp);
    if (DR_MODE *m = p.take<DR_MODE>()) {
        // A SPRT has no texture page of its own and uses the current one, so each piece needs this
        // mode packet ahead of it.
        SetDrawMode(m, 0, 0, GetTPage(s.tpage_mode, blend, page_x, page_y), nullptr);
        AddPrim(entry, m);
    }
}

// Cuts a picture into pieces of at most 128 x 256, because a sprite's texture coordinates are
// 8-bit and a wide picture spans several pages. A 320-pixel width gives pieces of 128, 128 and 64.
// The pieces lie one after another from the first packet, which lets the hook walk them by a fixed
// stride.
uint8_t *draw_pieces(Packets p, OT_TYPE *entry, int32_t index, int x, int y, uint8_t brightness, uint8_t blend,
                     int shadow) {
    const WselSprite &s = g_wsel_sprites[index];
    uint8_t *first = p.cursor;
    int count = 0;
    // How far 128 texels reach in video memory: 32 units at 4 bits a texel, 64 at 8 bits.
    const int page_step = s.tpage_mode == 0 ? 32 : 64;
    for (int band = 0, py = 0; py < s.height; ++band, py += kPieceHeight) {
        int u = s.u;
        int page_x = s.tpage_x;
        for (int px = 0; px < s.width; px += kPieceWidth) {
            const int w = std::min(kPieceWidth, s.width - px);
            const int h = std::min(kPieceHeight, s.height - py);
            // Only the first band starts at the picture's own v. Each later one starts at the top
            // of the page 256 lines further down.
            link_piece(p, entry, s, x + px, y + py, u, band == 0 ? s.v : 0, w, h, page_x,
                       s.tpage_y + kPieceHeight * band, brightness, blend);
            ++count;
            // At 4 bits a page holds 256 texels across, so two pieces share it and u switches
            // between its halves. In the other modes each piece starts at u 0 of its own page
            // position.
            u = s.tpage_mode == 0 ? (u ^ kPieceWidth) : 0;
            page_x += page_step;
        }
    }
    if (count > 0) {
        kesh_draw_wsel_picture(reinterpret_cast<uint32_t *>(first + PSRT_PACKET_HEADER_BYTES),
                               static_cast<int>(sizeof(SPRT) + sizeof(DR_MODE)), count, index, shadow, x, y);
    }
    return p.cursor;
}

// The drawing area a frame's table is drawn in: the other buffer's, whose drawing environment is put when
// the table is drawn (the frame's own without the two buffers).
RECT drawn_in(const ScreenFrame &frame) {
    const WselRenderBuffer *buffers = g_wsel_render_context;
    if (buffers == nullptr) {
        return frame.draw.clip;
    }
    // Compares addresses, so `frame` must be the record inside the buffers and not a copy of it.
    return (&frame == &buffers[0].frame ? buffers[1] : buffers[0]).frame.draw.clip;
}

}  // namespace

// The grid begins 16 pixels inside the map picture, hence the extra cell subtracted from both
// axes. During a slide the division drops the partial cell. The result isn't checked against the
// grid; cell_taken does that.
int32_t wsel_cursor_cell() {
    const int32_t column = (g_wsel_cursor.x - g_wsel_map_scroll.x - kCell) / kCell;
    const int32_t row = (g_wsel_cursor.y - g_wsel_map_scroll.y - kCell) / kCell;
    return column + kWselGridColumns * row;
}

// Sets positions and targets alike with no frames left, so nothing slides. The sprites are placed
// here as well because drawing comes before update_scroll, and the first frame would otherwise
// show their old places.
void wsel_reset_scroll() {
    g_wsel_map_scroll = g_wsel_map_scroll_target = kScrollStart;
    g_wsel_cursor = g_wsel_cursor_target = kCursorStart;
    g_wsel_map_scroll_frames = g_wsel_cursor_frames = 0;
    g_wsel_sprites[WSEL_SPRITE_CURSOR].x = static_cast<int16_t>(kCursorStart.x - kCursorHotspot);
    g_wsel_sprites[WSEL_SPRITE_CURSOR].y = static_cast<int16_t>(kCursorStart.y - kCursorHotspot);
    g_wsel_sprites[WSEL_SPRITE_LAND_MAP].x = kScrollStart.x;
    g_wsel_sprites[WSEL_SPRITE_LAND_MAP].y = kScrollStart.y;
}

uint8_t *wsel_draw_sprite(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, int32_t sprite) {
    if (sprite < 0 || sprite >= WSEL_SPRITES) {
        return packet;
    }
    const WselSprite &s = g_wsel_sprites[sprite];
    Packets p{packet, end};
    // The cursor is drawn twice, two pixels apart each way. The black copy is linked second, so it
    // lies under the bright one as its shadow.
    if (sprite == WSEL_SPRITE_CURSOR) {
        p.cursor = draw_pieces(p, entry, sprite, s.x - 1, s.y - 1, s.brightness, s.blend_mode, 0);
        return draw_pieces(p, entry, sprite, s.x + 1, s.y + 1, 0, 0, 1);
    }
    return draw_pieces(p, entry, sprite, s.x, s.y, s.brightness, s.blend_mode, 0);
}

// Draws the first pose of the chosen table, with a shadow under the feet. The shadow is linked
// second and so lies behind the hero.
uint8_t *wsel_draw_hero(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, bool alternate) {
    Packets p{packet, end};
    const WselSprite &s = g_wsel_sprites[alternate ? WSEL_SPRITE_HERO_ALTERNATE : WSEL_SPRITE_HERO];
    const WselHeroPose &pose = (alternate ? g_wsel_hero_poses_alternate : g_wsel_hero_poses_default)[0];
    if (POLY_FT4 *q = p.take<POLY_FT4>()) {
        SetPolyFT4(q);
        SetSemiTrans(q, s.semi_trans != 0 ? 1 : 0);
        q->r0 = q->g0 = q->b0 = kNeutral;
        // Pose values count 8-pixel units, and the far corners are one less than the full size in
        // both screen and texture. A pose 4 units wide spans x0 to x0 + 31 and 32 texels from 8 x
        // u.
        const int x0 = s.x - 8 * pose.x_offset + 32, y0 = s.y - 8 * pose.y_offset + 40;
        const int x1 = x0 + 8 * pose.width - 1, y2 = y0 + 8 * pose.height - 1;
        const int u0 = 8 * pose.u, u1 = 8 * (pose.u + pose.width) - 1;
        const int v0 = 8 * pose.v, v2 = 8 * (pose.v + pose.height) - 1;
        q->x0 = q->x2 = static_cast<int16_t>(x0);
        q->x1 = q->x3 = static_cast<int16_t>(x1);
        q->y0 = q->y1 = static_cast<int16_t>(y0);
        q->y2 = q->y3 = static_cast<int16_t>(y2);
        q->u0 = q->u2 = static_cast<uint8_t>(u0);
        q->u1 = q->u3 = static_cast<uint8_t>(u1);
        q->v0 = q->v1 = static_cast<uint8_t>(v0);
        q->v2 = q->v3 = static_cast<uint8_t>(v2);
        q->tpage = sprite_page(s);
        q->clut = sprite_clut(s);
        AddPrim(entry, q);
    }
    const WselSprite &shadow = g_wsel_sprites[WSEL_SPRITE_HERO_SHADOW];
    if (POLY_FT4 *q = p.take<POLY_FT4>()) {
        SetPolyFT4(q);
        q->r0 = q->g0 = q->b0 = kNeutral;
        // The shadow follows the hero's position; its own sprite record supplies only the texture
        // page and colour table.
        q->x0 = q->x2 = s.x;
        q->x1 = q->x3 = static_cast<int16_t>(s.x + 32);
        q->y0 = q->y1 = static_cast<int16_t>(s.y + 32);
        q->y2 = q->y3 = static_cast<int16_t>(s.y + 42);
        q->u0 = q->u2 = 184, q->u1 = q->u3 = 216;
        q->v0 = q->v1 = 6, q->v2 = q->v3 = 16;
        q->tpage = sprite_page(shadow);
        q->clut = sprite_clut(shadow);
        AddPrim(entry, q);
    }
    return p.cursor;
}

// Marks the spot under the cursor: a taken cell gets the whole 96 x 96 block darkened, while a
// free one shows its block's flags as brightened tiles as long as triangle is held. These tiles
// follow the map's grid and may stick out during a slide, so they are clipped to the spot.
uint8_t *wsel_draw_cell_shading(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, const RECT &area) {
    Packets p{packet, end};
    const int sx = g_wsel_sprites[WSEL_SPRITE_CURSOR].x, sy = g_wsel_sprites[WSEL_SPRITE_CURSOR].y;
    const int32_t cell = wsel_cursor_cell();
    if (cell_taken(cell)) {
        for (int k = 0; k < 36; ++k) {
            link_tile(p, entry, sx + kCursorHotspot + kCell * (k % 6), sy + kCursorHotspot + kCell * (k / 6), kCell,
                      kCell, 96, 96, 96, kSubtractive);
        }
        return p.cursor;
    }
    // Linked before the tiles and so executed after them, this gives the frame its full drawing
    // area back. Without it, whatever is drawn later would stay clipped to the spot.
    if (DR_AREA *restore = p.take<DR_AREA>()) {
        SetDrawArea(restore, &area);
        AddPrim(entry, restore);
    }
    if (g_wsel_buttons_held & SCREEN_BUTTON_TRIANGLE) {
        // The tiles sit on the map's 16-pixel grid, from the spot's top-left cell.
        const int gx = g_wsel_map_scroll.x + kCell + kCell * ((sx + kCursorHotspot - g_wsel_map_scroll.x - kCell) / kCell);
        const int gy = g_wsel_map_scroll.y + kCell + kCell * ((sy + kCursorHotspot - g_wsel_map_scroll.y - kCell) / kCell);
        auto flags = [](int32_t c) -> const uint8_t * {
            // Neighbours past the grid's ends give null, and their tiles are left out.
            return c >= 0 && static_cast<size_t>(c) < kWselCells ? g_wsel_cell_edges + kWselEdgeFlags * c : nullptr;
        };
        const uint8_t *own = flags(cell);
        const uint8_t *right = flags(cell + 1);
        const uint8_t *below = flags(cell + kWselGridColumns);
        const uint8_t *corner = flags(cell + kWselGridColumns + 1);
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                // A zero flag brightens its tile; a nonzero one leaves it as it is.
                if (own != nullptr && own[6 * r + c] == 0) {
                    link_tile(p, entry, gx + kCell * c, gy + kCell * r, kCell, kCell, 48, 48, 48, kAdditive);
                }
            }
            // During a slide the spot touches a seventh column and row. The next cell's block is
            // this one moved by one cell, so its last column supplies the seventh; the cell below
            // supplies the row in the same way, and the diagonal one the corner.
            if (right != nullptr && right[6 * r + 5] == 0) {
                link_tile(p, entry, gx + kCell * 6, gy + kCell * r, kCell, kCell, 48, 48, 48, kAdditive);
            }
        }
        for (int c = 0; c < 6; ++c) {
            if (below != nullptr && below[6 * 5 + c] == 0) {
                link_tile(p, entry, gx + kCell * c, gy + kCell * 6, kCell, kCell, 48, 48, 48, kAdditive);
            }
        }
        if (corner != nullptr && corner[kWselEdgeFlags - 1] == 0) {
            link_tile(p, entry, gx + kCell * 6, gy + kCell * 6, kCell, kCell, 48, 48, 48, kAdditive);
        }
    }
    // Linked last, so it takes effect before the tiles. Drawing areas are given in video memory,
    // so the buffer's origin is added to the screen position.
    if (DR_AREA *clip = p.take<DR_AREA>()) {
        const RECT spot{static_cast<int16_t>(sx + 12 + area.x), static_cast<int16_t>(sy + 12 + area.y), kSpot, kSpot};
        SetDrawArea(clip, &spot);
        AddPrim(entry, clip);
    }
    return p.cursor;
}

// Everything goes into one table entry, where the packet linked last is drawn first, so each case
// links from front to back. Drawing also drives the animation: the zoom and fade timers count down
// here, and the ends of both zooms change the state here. Call it once a frame, or the transitions
// run at another speed.
void wsel_draw_frame(ScreenFrame &frame) {
    Packets p{frame.prim_cursor, reinterpret_cast<const uint8_t *>(frame.packets + ScreenFrame::kPacketWords)};
    OT_TYPE *entry = &frame.ot[0];
    const RECT area = drawn_in(frame);
    switch (g_wsel_state) {
    case WSEL_STATE_ZOOM_IN:
        zoom_step();
        draw_zoom_quad(p, entry, false, kNeutral);
        // The quad above was built with the final rectangle, so the last step is shown before the
        // state changes.
        if (g_wsel_transition_timer == 0) {
            g_wsel_state = WSEL_STATE_ZOOMED;
            g_wsel_transition_timer = kFadeFrames;
        }
        draw_world_view(p, entry);
        break;
    case WSEL_STATE_ZOOMED:
        g_wsel_zoom_rect = g_wsel_zoom_target;
        p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_PROMPT);
        draw_zoom_quad(p, entry, false, kNeutral);
        draw_world_view(p, entry);
        break;
    case WSEL_STATE_SELECT_CELL: {
        int32_t t = 0;
        if (g_wsel_transition_timer > 0) {
            // The fade swaps the enlarged world map for the land map over 16 frames. The map's
            // brightness is 136 - 8t and the quad's shade is 8(t - 1), so they add up to 128 each
            // time: 8 and 120 at t = 16, 128 and no quad at t = 1.
            t = g_wsel_transition_timer--;
            WselSprite &map = g_wsel_sprites[WSEL_SPRITE_LAND_MAP];
            WselSprite &cursor = g_wsel_sprites[WSEL_SPRITE_CURSOR];
            map.brightness = cursor.brightness = static_cast<uint8_t>(136 - 8 * t);
            map.blend_mode = cursor.blend_mode = 1;
            // On the last fade frame the map is at full brightness and turns opaque.
            map.semi_trans = g_wsel_transition_timer == 0 ? 0 : 1;
            cursor.semi_trans = 1;
        }
        p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_CURSOR);
        p.cursor = wsel_draw_cell_shading(p.cursor, p.end, entry, area);
        if (g_wsel_transition_timer != 0) {
            draw_zoom_quad(p, entry, true, static_cast<uint8_t>(8 * g_wsel_transition_timer));
        }
        p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_LAND_MAP);
        update_scroll();
        break;
    }
    case WSEL_STATE_CONFIRM:
        p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_CURSOR);
        p.cursor = wsel_draw_cell_shading(p.cursor, p.end, entry, area);
        // Linked after the cursor and before the map, so the mask darkens the map but not the
        // cursor.
        draw_mask(p, entry);
        p.cursor = wsel_draw_sprite(p.cursor, p.end, entry, WSEL_SPRITE_LAND_MAP);
        update_scroll();
        break;
    case WSEL_STATE_ZOOM_OUT:
        zoom_step();
        draw_zoom_quad(p, entry, false, kNeutral);
        if (g_wsel_transition_timer == 0) {
            g_wsel_state = WSEL_STATE_WORLD_MAP;
        }
        draw_world_view(p, entry);
        break;
    default:
        draw_world_view(p, entry);
        break;
    }
    // Hands the advanced cursor back, so packets added to this frame later follow these.
    frame.prim_cursor = p.cursor;
}

// Handles the changes of state that the player causes. Both zooms fall to the default case, so
// presses during them do nothing.
void wsel_update_input() {
    const uint32_t input = static_cast<uint32_t>(g_wsel_debounced_input);
    switch (g_wsel_state) {
    case WSEL_STATE_WORLD_MAP:
        if (input & kCircle) {
            effect(kEffectConfirm);
            // Must come before the zoom, so that each visit to the land map starts from the same
            // cell.
            wsel_reset_scroll();
            start_zoom(kZoomSmall, kZoomLarge, WSEL_STATE_ZOOM_IN);
        } else if ((input & SCREEN_BUTTON_CROSS) && !save().options.world_select_pending()) {
            effect(kEffectCancel);
            g_wsel_exit_state = WSEL_EXIT_CANCELLED;
        }
        break;
    case WSEL_STATE_ZOOMED:
        // Reads the held buttons and not the debounced ones, so circle kept down through the zoom
        // goes straight on to the cell choice.
        if (static_cast<uint32_t>(g_wsel_buttons_held) & kCircle) {
            effect(kEffectConfirm);
            g_wsel_state = WSEL_STATE_SELECT_CELL;
            g_wsel_transition_timer = kFadeFrames;
        }
        break;
    case WSEL_STATE_SELECT_CELL:
        select_cell_input(input);
        break;
    case WSEL_STATE_CONFIRM:
        if (input & kConfirmFinal) {
            effect(kEffectConfirm);
            // The cell is the one select_cell_input tested: the confirmation was entered with
            // nothing sliding, and no direction is read in this state.
            save().world_map_cell = wsel_cursor_cell();
            g_wsel_exit_state = WSEL_EXIT_CELL_CHOSEN;
            save().options.set_world_select_pending(false);
        } else if (input & SCREEN_BUTTON_CROSS) {
            effect(kEffectMove);
            // The fade timer is still 0 here, so the map comes back at full brightness with the
            // cursor on the same cell.
            g_wsel_state = WSEL_STATE_SELECT_CELL;
        }
        break;
    default:
        break;
    }
}
