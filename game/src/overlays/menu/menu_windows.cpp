// The ring menu's windows (their animation, frame, edges, interior, title counter and scroll arrows), the
// frame composition with its drawing environments and ordering-table entries, the help line with its
// two-line split, and the small text operations.
#include <algorithm>
#include <cstring>
#include <span>

#include "game/src/overlays/common/encoded_text.h"
#include "game/src/overlays/common/hd_text.h"
#include "game/src/overlays/common/text_tables.h"
#include "game/src/overlays/field/ui/shared_text.h"
#include "game/src/overlays/field/ui/sprite_digits.h"
#include "game/src/overlays/field/ui/text_encoding.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"
#include "src/remaster/translations.h"

namespace kesh::menu {
namespace {

// The context of the frame being composed, borrowed from the caller. entry_of reads it without a
// null test and menu_packets_end takes the packet limit from it, so begin_packets has to run
// before anything is drawn.
RenderContext *s_frame = nullptr;

}  // namespace

void begin_packets(RenderContext *render) { s_frame = render; }
RenderContext *frame() { return s_frame; }

uint8_t *link_sprite(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t u, uint8_t v,
                     Clut clut, Tint tint) {
    // If take yields no packet, nothing is linked and the caller just gets `prim` back.
    if (SPRT *s = take<SPRT>(prim)) {
        SetSprt(s);
        SetSemiTrans(s, tint.semi_transparent ? 1 : 0);
        s->r0 = tint.r;
        s->g0 = tint.g;
        s->b0 = tint.b;
        s->x0 = static_cast<int16_t>(x);
        s->y0 = static_cast<int16_t>(y);
        s->w = static_cast<int16_t>(w);
        s->h = static_cast<int16_t>(h);
        s->u0 = u;
        s->v0 = v;
        s->clut = GetClut(clut.x, clut.y);
        // AddPrim puts the packet at the head of its entry, so within one entry the packet linked
        // last is drawn first. The menu's code therefore emits backwards: what lies on top comes
        // first, and a mode or environment follows the packets that need it.
        AddPrim(entry, s);
    }
    return prim;
}

uint8_t *link_mode(uint8_t *prim, OT_TYPE *entry, uint16_t page) {
    if (DR_MODE *m = take<DR_MODE>(prim)) {
        SetDrawMode(m, 0, 0, page, nullptr);
        AddPrim(entry, m);
    }
    return prim;
}

uint8_t *link_arrow(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, bool up) {
    constexpr int32_t kArrowPixels = 16;
    constexpr uint8_t kArrowU = 128, kArrowUpV = 16, kArrowDownV = 32;
    constexpr Clut kArrowClut = {96, 498};
    return link_sprite(prim, entry, x, y, kArrowPixels, kArrowPixels, kArrowU, up ? kArrowUpV : kArrowDownV,
                       kArrowClut);
}

uint8_t *draw_counter(uint8_t *prim, OT_TYPE *entry, FieldSpritePoint at, std::initializer_list<int32_t> values) {
    constexpr int32_t kCounterDigits = 3;
    // The slash goes before each value but the first, so {3, 12} reads 3/12 and a single value has
    // no slash. `at` is the function's own copy, so the caller's point does not move.
    bool first = true;
    for (int32_t value : values) {
        if (!first) {
            prim = field_draw_sprite_glyph(prim, entry, kFieldSpriteGlyphSlash, &at, 0);
            at.x = static_cast<int16_t>(at.x + kFieldSpriteGlyphPixels);
        }
        first = false;
        prim = field_draw_sprite_number(entry, prim, value, kCounterDigits, &at, 0);
    }
    return prim;
}

}  // namespace kesh::menu

const uint8_t *menu_packets_end() {
    // Null until the first begin_packets; the text functions are handed this pointer as the end of
    // the room for packets.
    const RenderContext *render = kesh::menu::frame();
    return render != nullptr ? render->packets_end() : nullptr;
}

namespace {

using kesh::menu::Clut;
using kesh::menu::kColourNormal;
using kesh::menu::kNeutral;
using kesh::menu::link_arrow;
using kesh::menu::link_mode;
using kesh::menu::link_sprite;
using kesh::menu::take;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 224;
constexpr int32_t kColumnScreenHeight = 240;
constexpr int32_t kColumnRaise = 8;

// The window art, all in texture page 5 (x 320, y 0, 4-bit).
constexpr int kFourBit = 0;
constexpr int32_t kImageX = 320, kImageY = 0;
constexpr int32_t kTextPage = 31;  // the field's text texture page
constexpr Clut kFrameClut = {160, 499};
constexpr Clut kInteriorClut = {16, 498};
constexpr int32_t kBorder = 8;
constexpr int32_t kInteriorTile = 96;
constexpr uint8_t kInteriorU = 160, kInteriorV = 160;
constexpr RECT kWholeTextureWindow = {0, 0, 255, 255};
constexpr RECT kTopEdgeWindow = {208, 128, 16, 8};
constexpr RECT kBottomEdgeWindow = {208, 136, 16, 8};
constexpr RECT kLeftEdgeWindow = {208, 144, 8, 16};
constexpr RECT kRightEdgeWindow = {216, 144, 8, 16};
struct Corner {
    uint8_t u, v;
};
constexpr Corner kTopLeft = {208, 112}, kTopRight = {216, 112}, kBottomLeft = {208, 120}, kBottomRight = {216, 120};
constexpr int32_t kArrowPixels = 16;

// Windows smaller than this draw no contents.
constexpr int32_t kContentMinWidth = 33, kContentMinHeight = 17;
// One pixel under the content minimum both ways, so a window shrunk to this size shows its frame
// alone.
constexpr int32_t kShrunkWidth = 32, kShrunkHeight = 16;
constexpr int32_t kAnimDivisor = 12;
// An opening that starts at step 0 is drawn at steps 0 to 5 and is open when the count reaches 6:
// six twelfths taken off each side's half-size inset leave no inset.
constexpr uint8_t kOpenedStep = 6;

// The title counter.
constexpr int32_t kCounterOffset = -72, kCounterOffsetWithInventory = -104;
constexpr int32_t kInventoryScenes[] = {1, 4, 19, 22, 25};

// The tree's column.
constexpr RECT kTreeClip = {15, 12, 36, 170};

// The help line.
constexpr int32_t kHelpCentre = 160, kHelpColumnCentre = 212;
constexpr int32_t kHelpY = 202, kHelpFirstY = 196, kHelpSecondY = 208;
constexpr int32_t kHelpMaxWidth = 300;
constexpr size_t kHelpMaxSplitBytes = 255;
constexpr size_t kHelpLineBytes = 256;
constexpr int32_t kTextRunBytes = 128;
constexpr int32_t kMaxTextSprites = kFieldTextTextureRows / kFieldGlyphRows + 1;
constexpr uint8_t kSpace = 32;
constexpr size_t kLabelBytes = 64;
constexpr int32_t kPositiveLabel = 11, kNegativeLabel = 16;

uint16_t menu_page() { return GetTPage(kFourBit, 0, kImageX, kImageY); }

// The drawing area's top: the first buffer's frame is drawn 8 lines down, the second's 240 (248 with the
// HD columns).
int32_t frame_top(int32_t parity) { return parity == 0 ? 8 : (menu_hd_columns() ? 248 : 240); }

// An index past the table is brought down to its last entry, so a slot's stored entry cannot link
// outside it.
OT_TYPE *entry_of(size_t entry) { return &kesh::menu::frame()->ot[std::min(entry, RenderContext::kOrderingTableEntries - 1)]; }

DRAWENV full_screen_environment(int32_t parity) {
    DRAWENV env{};
    kesh_graphics_default_drawing(&env, 0, frame_top(parity), kScreenWidth, kScreenHeight);
    if (menu_hd_columns()) {
        env.clip.y = static_cast<int16_t>(env.clip.y - kColumnRaise);
        env.clip.h = kColumnScreenHeight;
    }
    env.dtd = 0;
    return env;
}

uint8_t *link_environment(uint8_t *prim, OT_TYPE *entry, const DRAWENV &env) {
    if (DR_ENV *e = take<DR_ENV>(prim)) {
        SetDrawEnv(e, &env);
        AddPrim(entry, e);
    }
    return prim;
}

uint8_t *link_texture_window(uint8_t *prim, OT_TYPE *entry, const RECT &window) {
    if (DR_TWIN *w = take<DR_TWIN>(prim)) {
        SetTexWindow(w, &window);
        AddPrim(entry, w);
    }
    return prim;
}

// An edge: a sprite of the rectangle that repeats the 16 x 8 or 8 x 16 texture at the origin (u low, v high)
// through a texture window, which is linked after it so that it is drawn first.
uint8_t *edge(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint16_t texture_origin, int16_t w, int16_t h) {
    // An edge without length emits neither the sprite nor the texture window.
    if (rect.w <= 0 || rect.h <= 0) {
        return prim;
    }
    // The texture coordinates are 0, 0 because the texture window supplies the place and wraps the
    // coordinates inside it, which is what repeats the small pattern over the whole length.
    prim = link_sprite(prim, entry, rect.x, rect.y, rect.w, rect.h, 0, 0, kFrameClut);
    // The origin 208, 128 arrives packed as 0x80D0: the low byte is u and the high byte v.
    const RECT window = {static_cast<int16_t>(texture_origin & 0xFF), static_cast<int16_t>(texture_origin >> 8), w, h};
    return link_texture_window(prim, entry, window);
}

bool shows_inventory_count(int32_t scene) {
    return std::find(std::begin(kInventoryScenes), std::end(kInventoryScenes), scene) != std::end(kInventoryScenes);
}

uint8_t *title_counter(uint8_t *prim, OT_TYPE *entry, const MenuSlot &slot, const MenuSlotRect &rect) {
    // The counter starts 72 pixels left of the window's right edge, or 104 where a third number,
    // the inventory count, needs room.
    const bool inventory = shows_inventory_count(g_menu_scene_type);
    const FieldSpritePoint at = {
        static_cast<int16_t>(rect.x + rect.w + (inventory ? kCounterOffsetWithInventory : kCounterOffset)), rect.y};
    const int32_t rows = slot.navigation.row_count();
    // The row is shown counted from 1: index 0 of 12 rows gives 1/12, and an empty list gives 0/0
    // whatever index it holds.
    const int32_t row = rows == 0 ? 0 : slot.navigation.selected_index + 1;
    if (inventory) {
        return kesh::menu::draw_counter(prim, entry, at, {row, rows, menu_count_inventory_items()});
    }
    return kesh::menu::draw_counter(prim, entry, at, {row, rows});
}

// One step of a glide towards its target over the frames left.
void glide(uint16_t &current, uint16_t target, int32_t steps) {
    // `steps` must be above 0. The difference is taken as a signed number since the target may lie
    // below the current value: from 100 to 40 in 4 steps it goes 85, 70, 55, 40.
    current = static_cast<uint16_t>(current + (static_cast<int32_t>(target) - static_cast<int32_t>(current)) / steps);
}

uint8_t *window_frame(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &r) {
    // Linked first, so it runs last in the frame and gives the whole texture page back to what is
    // drawn after the edges.
    prim = link_texture_window(prim, entry, kWholeTextureWindow);
    // The conditions keep the strips from getting a zero or negative size. A window shrunk to 32
    // by 16 gets horizontal strips 16 wide, no vertical ones and no interior, and the four corners
    // cover the rest.
    if (r.h >= 2 * kBorder && r.w - 2 * kBorder > 0) {
        const MenuSlotRect top = {static_cast<int16_t>(r.x + kBorder), r.y, static_cast<int16_t>(r.w - 2 * kBorder), kBorder};
        const MenuSlotRect bottom = {top.x, static_cast<int16_t>(r.y + r.h - kBorder), top.w, kBorder};
        prim = menu_build_h_edge(prim, entry, top, static_cast<uint16_t>(kTopEdgeWindow.x | kTopEdgeWindow.y << 8));
        prim = menu_build_h_edge(prim, entry, bottom,
                                 static_cast<uint16_t>(kBottomEdgeWindow.x | kBottomEdgeWindow.y << 8));
    }
    if (r.w >= 4 * kBorder && r.h - 2 * kBorder > 0) {
        const MenuSlotRect left = {r.x, static_cast<int16_t>(r.y + kBorder), kBorder, static_cast<int16_t>(r.h - 2 * kBorder)};
        const MenuSlotRect right = {static_cast<int16_t>(r.x + r.w - kBorder), left.y, kBorder, left.h};
        prim = menu_build_v_edge(prim, entry, left, static_cast<uint16_t>(kLeftEdgeWindow.x | kLeftEdgeWindow.y << 8));
        prim = menu_build_v_edge(prim, entry, right,
                                 static_cast<uint16_t>(kRightEdgeWindow.x | kRightEdgeWindow.y << 8));
    }
    const MenuSlotRect inside = {static_cast<int16_t>(r.x + kBorder), static_cast<int16_t>(r.y + kBorder),
                                 static_cast<int16_t>(r.w - 2 * kBorder), static_cast<int16_t>(r.h - 2 * kBorder)};
    // The interior and the corners follow the edges so that they are drawn before the edges set
    // their texture windows, and so read their art at its plain coordinates. The draw mode comes
    // last and thereby selects the art's page ahead of them all.
    prim = menu_fill_window_interior(prim, entry, inside, kInteriorU, kInteriorV);
    prim = menu_emit_corner(prim, entry, r.x, r.y, kTopLeft.u, kTopLeft.v);
    prim = menu_emit_corner(prim, entry, r.x + r.w - kBorder, r.y, kTopRight.u, kTopRight.v);
    prim = menu_emit_corner(prim, entry, r.x, r.y + r.h - kBorder, kBottomLeft.u, kBottomLeft.v);
    prim = menu_emit_corner(prim, entry, r.x + r.w - kBorder, r.y + r.h - kBorder, kBottomRight.u, kBottomRight.v);
    return menu_emit_draw_mode_primitive(prim, entry);
}

// The sprites of an encoded text placed left to right from x at y, then the text page's draw mode.
uint8_t *place_sprites(uint8_t *prim, OT_TYPE *entry, std::span<const SPRT> sprites, int32_t x, int32_t y) {
    for (const SPRT &built : sprites) {
        if (SPRT *s = take<SPRT>(prim)) {
            *s = built;
            // The copy above also brought over the built sprite's header, so SetSprt sets the
            // length and code afresh and AddPrim the link. The CLUT and the texture place stay as
            // they were built.
            SetSprt(s);
            s->r0 = s->g0 = s->b0 = kNeutral;
            s->x0 = static_cast<int16_t>(x);
            s->y0 = static_cast<int16_t>(y);
            AddPrim(entry, s);
        }
        // The pen moves on even if the sprite got no packet, so the sprites after it keep their
        // places.
        x += built.w;
    }
    return link_mode(prim, entry, kTextPage);
}

struct BuiltText {
    SPRT sprites[kMaxTextSprites] = {};
    int32_t count = 0;
    int32_t width = 0;

    std::span<const SPRT> span() const { return {sprites, static_cast<size_t>(count)}; }
};

void build_text(BuiltText &built, const uint8_t *text) {
    // The clamp keeps span() inside the array whatever count the builder reports.
    built.count = std::clamp(field_text_build_sprites(built.sprites, text, kColourNormal), 0, kMaxTextSprites);
    built.width = 0;
    for (const SPRT &s : built.span()) {
        built.width += s.w;
    }
}

// The width the HD menu text hook measures, when it answers.
bool hook_width(const uint8_t *text, int32_t centre, int32_t y, int32_t *width) {
    // The probe is a sprite on the stack that is never linked. The hook gets its words after the
    // header, as it would for a packet. If the hook returns 0, `width` stays untouched and the
    // caller measures the text itself.
    SPRT probe{};
    SetSprt(&probe);
    int left = centre;
    int measured = 0;
    if (kesh_draw_menu_text(reinterpret_cast<uint32_t *>(&probe.r0), reinterpret_cast<const char *>(text),
                            kColourNormal, centre, y + kHdTextBaselineDrop, kFieldTextCentred, &left, &measured) == 0) {
        return false;
    }
    *width = measured;
    return true;
}

uint8_t *help_line(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t centre, int32_t y, bool hooked) {
    // hd_text_draw is told to centre the text. The sprites of the other path start half their
    // total width left of the centre, so a text of 120 pixels around 160 starts at 100.
    if (hooked) {
        return hd_text_draw(prim, menu_packets_end(), entry, text, kColourNormal, centre, y, kFieldTextCentred);
    }
    BuiltText built;
    build_text(built, text);
    return place_sprites(prim, entry, built.span(), centre - built.width / 2, y);
}

}  // namespace

// ---- Windows.

void menu_update_slots(RenderContext *render) {
    // The frame context comes first, as the entries and the packet limit are taken from it. The
    // help text is cleared because what is drawn below may note a new one; if nothing does, no
    // help line appears.
    kesh::menu::begin_packets(render);
    g_menu_help_text = nullptr;
    const int32_t cursor_flag = g_menu_cursor_mode != MENU_CURSOR_MODE_NODE_TREE ? 1 : 0;
    // Higher slots are linked first, so where two windows share an entry the one with the higher
    // index is drawn last and lies on top.
    for (int32_t i = kMenuSlots - 1; i >= 0; --i) {
        MenuSlot &slot = g_menu_slots[i];
        // The state is read once, before any callback or step can change it. A window that
        // finishes opening in this pass was still drawn as opening, and it still gets its tick.
        const uint8_t state = slot.active;
        if (state == MENU_SLOT_FREE) {
            continue;
        }
        if (state == MENU_SLOT_OPEN) {
            menu_draw_window(&slot, render, {static_cast<int16_t>(slot.x), static_cast<int16_t>(slot.y), slot.w, slot.h},
                             0, 0, cursor_flag);
        } else {
            menu_draw_window_transition(render, &slot, cursor_flag);
        }
        if (state == MENU_SLOT_OPENING) {
            if (++slot.anim_frame >= kOpenedStep) {
                slot.anim_frame = MenuSlot::kLastAnimFrame;
                slot.active = MENU_SLOT_OPEN;
            }
        } else if (state == MENU_SLOT_CLOSING) {
            // The test for 0 comes first so that the count is not taken below it. The active slot
            // is worked out again only once this one is free.
            if (slot.anim_frame == 0 || --slot.anim_frame == 0) {
                slot.active = MENU_SLOT_FREE;
                menu_update_active_slot();
            }
        }
        // Only the active slot is ticked, after it has been drawn. A closing window gets no tick,
        // so it no longer reacts on its way out.
        if ((state == MENU_SLOT_OPENING || state == MENU_SLOT_OPEN) && g_active_slot == i && slot.tick_cb != nullptr) {
            slot.tick_cb(&slot);
        }
    }
    // Tested after the ticks, since a callback may have opened or closed a slot.
    const bool busy = std::any_of(std::begin(g_menu_slots), std::end(g_menu_slots),
                                  [](const MenuSlot &s) { return s.active != MENU_SLOT_FREE; });
    if (!busy) {
        g_active_slot = -1;
    }
    OT_TYPE *entry = &render->ot[MENU_OT_SCENE];
    // The frame's input is allowed when the hand is in the tree or no window is active; otherwise
    // the active window's tick has the turn.
    const int32_t input_allowed = g_menu_cursor_mode == MENU_CURSOR_MODE_NODE_TREE || g_active_slot == -1 ? 1 : 0;
    // The frame is composed after the windows and the help line after both, since the cursors
    // drawn here may set its text. The help line is linked after the tree's clip into the same
    // entry, so it is drawn before that clip takes effect.
    render->prim_cursor = menu_draw_frame(render->prim_cursor, entry, render->frame_parity, input_allowed);
    if (g_menu_help_text != nullptr) {
        render->prim_cursor = menu_draw_help(render->prim_cursor, entry, g_menu_help_text);
    }
}

void menu_draw_window_transition(RenderContext *render, MenuSlot *slot, int32_t cursor_flag) {
    const int32_t a = slot->anim_frame;
    // The inset on each side is half the size less a twelfth for each step. A window 120 wide has
    // inset 60 at step 0 and no width left, so it takes the shrunk 32; at step 3 the inset is 30
    // and the width 60; at step 6 the inset is 0 and nothing is drawn here. The inset is also
    // handed on as the view origin of the contents.
    const int32_t ix = (slot->w >> 1) + a * (-slot->w / kAnimDivisor);
    const int32_t iy = (slot->h >> 1) + a * (-slot->h / kAnimDivisor);
    if (ix <= 0 || iy <= 0) {
        return;
    }
    int32_t w = slot->w - 2 * ix;
    int32_t h = slot->h - 2 * iy;
    w = w < kContentMinWidth ? kShrunkWidth : w;
    h = h < kContentMinHeight ? kShrunkHeight : h;
    menu_draw_window(slot, render,
                     {static_cast<int16_t>(slot->x + ix), static_cast<int16_t>(slot->y + iy), static_cast<int16_t>(w),
                      static_cast<int16_t>(h)},
                     ix, iy, cursor_flag);
}

void menu_draw_window(MenuSlot *slot, RenderContext *render, const MenuSlotRect &rect, int32_t view_x, int32_t view_y,
                      int32_t cursor_flag) {
    kesh::menu::begin_packets(render);
    // The glide advances even while the window is too small for contents. `lerp_cur_b` is the
    // scroll in pixels that menu_emit_slot_scroll_arrows reads.
    if (slot->lerp_steps > 0) {
        glide(slot->lerp_cur_a, slot->lerp_target_a, slot->lerp_steps);
        glide(slot->lerp_cur_b, slot->lerp_target_b, slot->lerp_steps);
        --slot->lerp_steps;
    } else {
        slot->lerp_cur_a = slot->lerp_target_a;
        slot->lerp_cur_b = slot->lerp_target_b;
    }
    OT_TYPE *entry = entry_of(slot->navigation.entry());
    uint8_t *prim = render->prim_cursor;
    if (slot->content_cb != nullptr && rect.w >= kContentMinWidth && rect.h >= kContentMinHeight) {
        const RenderContext *base = g_menu_draw_buf_base;
        const DRAWENV restore =
            base != nullptr ? base[render->frame_parity ^ 1].draw : full_screen_environment(render->frame_parity);
        // Linked before the contents, this environment takes effect after them and so ends the
        // window's own clip.
        prim = link_environment(prim, entry, restore);
        // Cleared for each window so that one callback's choice does not reach the next. A
        // callback that sets it ends the window here: its packets are kept, but the clip, the
        // title counter, the arrows and the frame are left out.
        g_menu_draw_early_out = 0;
        // The contents count as focused only when this slot is the active one and fully open, the
        // hand is not in the tree, and its glide has ended.
        const bool focused = g_active_slot == slot->index && slot->active == MENU_SLOT_OPEN && cursor_flag != 0 &&
                             g_menu_suppress_cursor == 0;
        uint8_t *after = slot->content_cb(entry, slot, prim, view_x, view_y, focused ? 1 : 0);
        // What a callback hands back must lie in the frame's packet area, after what was there.
        if (after >= prim && after <= menu_packets_end()) {
            prim = after;
        }
        if (g_menu_draw_early_out != 0) {
            render->prim_cursor = prim;
            return;
        }
        // The contents are drawn in the window's own coordinates: from its interior's corner, clipped to it.
        DRAWENV clip = full_screen_environment(render->frame_parity);
        // The clip is in frame-buffer lines, hence frame_top, and the drawing offset takes the
        // same corner. A window at 20, 30 of 100 by 60 with parity 0 gets a clip at 28, 46 of 84
        // by 44, and an item at 0, 0 lands on that corner.
        clip.clip = {static_cast<int16_t>(rect.x + kBorder),
                     static_cast<int16_t>(rect.y + kBorder + frame_top(render->frame_parity)),
                     static_cast<int16_t>(rect.w - 2 * kBorder), static_cast<int16_t>(rect.h - 2 * kBorder)};
        clip.ofs[0] = clip.clip.x;
        clip.ofs[1] = clip.clip.y;
        prim = link_environment(prim, entry, clip);
        // The counter, the arrows and the frame are linked after the clip, so they are drawn
        // before it takes effect and use screen coordinates.
        if (slot->has_title != 0) {
            prim = title_counter(prim, entry, *slot, rect);
        }
        prim = menu_emit_slot_scroll_arrows(prim, entry, slot);
    }
    // The frame is linked last and therefore lies beneath the contents, the counter and the
    // arrows.
    render->prim_cursor = window_frame(prim, entry, rect);
}

uint8_t *menu_build_h_edge(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint16_t texture_origin) {
    return edge(prim, entry, rect, texture_origin, 16, 8);
}

uint8_t *menu_build_v_edge(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint16_t texture_origin) {
    return edge(prim, entry, rect, texture_origin, 8, 16);
}

uint8_t *menu_fill_window_interior(uint8_t *prim, OT_TYPE *entry, const MenuSlotRect &rect, uint8_t u, uint8_t v) {
    // The tile is repeated with separate sprites that are cut off at the right and the bottom: 200
    // by 100 takes columns of 96, 96 and 8 and rows of 96 and 4, six sprites in all. A size of 0
    // or less emits none.
    for (int32_t ty = 0; ty < rect.h; ty += kInteriorTile) {
        const int32_t th = std::min(kInteriorTile, rect.h - ty);
        for (int32_t tx = 0; tx < rect.w; tx += kInteriorTile) {
            const int32_t tw = std::min(kInteriorTile, rect.w - tx);
            prim = link_sprite(prim, entry, rect.x + tx, rect.y + ty, tw, th, u, v, kInteriorClut);
        }
    }
    return prim;
}

uint8_t *menu_emit_corner(uint8_t *prim, OT_TYPE *entry, int32_t x, int32_t y, uint8_t u, uint8_t v) {
    return link_sprite(prim, entry, x, y, kBorder, kBorder, u, v, kFrameClut);
}

uint8_t *menu_emit_slot_scroll_arrows(uint8_t *prim, OT_TYPE *entry, const MenuSlot *slot) {
    const int32_t x = slot->x + slot->w - kArrowPixels;
    // The down arrow shows when the rows left under the scroll are taller than the interior. A
    // slot 96 high has an interior of 80: with 144 pixels of rows, a scroll of 40 leaves 104 and
    // shows the arrow, a scroll of 64 leaves 80 and does not.
    const int32_t rows = slot->navigation.row_count() * kMenuRowPixels;
    bool drawn = false;
    if (slot->lerp_cur_b != 0) {
        prim = link_arrow(prim, entry, x, slot->y, true);
        drawn = true;
    }
    if (slot->h - 2 * kBorder < rows - slot->lerp_cur_b) {
        prim = link_arrow(prim, entry, x, slot->y + slot->h - kBorder, false);
        drawn = true;
    }
    return drawn ? menu_emit_draw_mode_primitive(prim, entry) : prim;
}

uint8_t *menu_emit_draw_mode_primitive(uint8_t *prim, OT_TYPE *entry) { return link_mode(prim, entry, menu_page()); }

// ---- The frame.

uint8_t *menu_draw_frame(uint8_t *prim, OT_TYPE *entry, int32_t frame_parity, int32_t input_allowed) {
    // The scene is linked first and the full-screen environment right after it, so that
    // environment is in force when the scene is drawn. The tree is linked later into the same
    // entry and is drawn before both.
    prim = menu_draw_scene_content(prim, entry, frame_parity);
    const DRAWENV full = full_screen_environment(frame_parity);
    prim = link_environment(prim, entry, full);

    ControllerPortState *ports = kesh_input_ports();
    // The motor command doubles as a frame count: 3 becomes 2, 1 and 0 over three frames. Port 1
    // is set from port 0's count, and the test for 0 keeps the byte from wrapping to 255.
    if (const uint8_t pulse = ports[0].actuator_control.large_motor_command(); pulse != 0) {
        ports[0].actuator_control.set_large_motor_command(static_cast<uint8_t>(pulse - 1));
        ports[1].actuator_control.set_large_motor_command(static_cast<uint8_t>(pulse - 1));
    }

    OT_TYPE *cursors = entry_of(MENU_OT_CURSORS);
    // On the way out of the content the hand glides without help, and the mode returns to the tree
    // when the glide ends. Inside the content, input waits for the glide. The default case calls
    // menu_handle_input with 0 and runs the tree's own input only when it is allowed.
    switch (g_menu_cursor_mode) {
    case MENU_CURSOR_MODE_CONTENT_EXIT:
        prim = menu_draw_content_cursor(prim, cursors, 0);
        if (g_menu_suppress_cursor == 0) {
            g_menu_cursor_mode = MENU_CURSOR_MODE_NODE_TREE;
        }
        break;
    case MENU_CURSOR_MODE_CONTENT:
        prim = menu_draw_content_cursor(prim, cursors, 1);
        if (g_menu_suppress_cursor == 0) {
            menu_handle_input(input_allowed);
        }
        break;
    default:
        prim = menu_draw_active_node_cursor(prim, cursors, 1);
        menu_handle_input(0);
        if (input_allowed != 0) {
            menu_handle_node_input();
        }
        break;
    }
    // The tree is drawn after the input, so a change that the input makes to it shows in the same
    // frame.
    prim = menu_draw_node_tree(prim, entry);

    const bool columns = menu_hd_columns();
    if (!columns) {
        prim = menu_emit_tree_scroll_arrows(prim, cursors);
    }
    prim = menu_emit_draw_mode_primitive(prim, entry);
    // Linked last in this function, so it is in force before the tree's icons are drawn, and the
    // full environment above takes over after them. The HD columns reach beyond the single column
    // and keep the full clip.
    DRAWENV tree = full;
    if (!columns) {
        tree.clip = {kTreeClip.x, static_cast<int16_t>(kTreeClip.y + frame_top(frame_parity)), kTreeClip.w, kTreeClip.h};
    }
    return link_environment(prim, entry, tree);
}

// ---- The help line.

size_t menu_help_split(const uint8_t *text) {
    // Returns the byte offset of the split, or 0 for none. The space nearest the middle wins: in a
    // text of 10 bytes with spaces at 2 and 7 the middle is 5, the distances are 3 and 2, and the
    // split is 7. Without a space it is the first character boundary at or past the middle.
    const size_t length = field_text_byte_length(text);
    const size_t half = length / 2;
    size_t best = 0;
    bool have_space = false;
    size_t beyond = 0;  // the first character boundary at or past the half
    bool have_beyond = false;
    for (size_t at = 0; at < length;) {
        const FieldTextUnit unit = field_text_decode(text + at, length - at);
        // A character that claims more bytes than are left ends the walk, so no split is placed
        // beyond it.
        if (unit.bytes > length - at) {
            break;
        }
        if (!have_beyond && at >= half) {
            beyond = at;
            have_beyond = true;
        }
        // Only a space of one byte counts, because menu_draw_help skips exactly one byte for it.
        if (unit.kind == FieldTextUnitKind::Glyph && unit.glyph == kSpace && unit.bytes == 1) {
            // Sizes are unsigned, so the smaller is taken from the larger. On a tie the earlier
            // space is kept.
            const size_t distance = at > half ? at - half : half - at;
            const size_t best_distance = best > half ? best - half : half - best;
            if (!have_space || distance < best_distance) {
                best = at;
                have_space = true;
            }
        }
        at += unit.bytes;
    }
    const size_t split = have_space ? best : (have_beyond ? beyond : length);
    // A split at either end would leave a line empty. The length bound keeps the first line and
    // its terminator within the 256-byte buffer of menu_draw_help.
    if (split == 0 || split >= length || length > kHelpMaxSplitBytes) {
        return 0;
    }
    return split;
}

uint8_t *menu_draw_help(uint8_t *prim, OT_TYPE *entry, const uint8_t *text) {
    if (text == nullptr) {
        return prim;
    }
    const bool columns = menu_hd_columns();
    // With the single-column tree and no native text in use the line is neither measured nor
    // split.
    if (!columns && kesh_native_text_in_use() == 0) {
        return hd_text_draw(prim, menu_packets_end(), entry, text, kColourNormal, kHelpCentre, kHelpY, kFieldTextCentred);
    }
    if (text[0] == 0) {
        return prim;
    }
    const int32_t centre = columns ? kHelpColumnCentre : kHelpCentre;
    int32_t width = 0;
    // The hook's answer is kept and passed to help_line, so the text is drawn by the same path
    // that measured it.
    const bool hooked = hook_width(text, centre, kHelpY, &width);
    if (!hooked) {
        BuiltText built;
        build_text(built, text);
        width = built.width;
    }
    // Only a text wider than 300 pixels is split; if no place is found it stays one line at y 202.
    // Two lines stand 6 above and 6 below that.
    const size_t split = width > kHelpMaxWidth ? menu_help_split(text) : 0;
    if (split == 0) {
        return help_line(prim, entry, text, centre, kHelpY, hooked);
    }
    uint8_t first[kHelpLineBytes];
    std::memcpy(first, text, split);
    first[split] = 0;
    prim = help_line(prim, entry, first, centre, kHelpFirstY, hooked);
    // The space at the split is dropped, or it would shift the centring of the second line.
    const uint8_t *second = text + split + (text[split] == kSpace ? 1 : 0);
    return help_line(prim, entry, second, centre, kHelpSecondY, hooked);
}

// ---- Small texts.

void menu_copy_sign_label(uint8_t *buffer, size_t room, int32_t value) {
    const auto *table = static_cast<const uint8_t *>(kesh_native_text_field_ui(g_field_ui_text_table));
    // A value of 0 takes the positive label.
    const uint8_t *label = overlay_text({table, kFieldUiTextTableBytes}, value >= 0 ? kPositiveLabel : kNegativeLabel);
    encoded_text_copy(buffer, room, label);
}

uint8_t *menu_draw_label(OT_TYPE *entry, uint8_t *prim, int32_t x, int32_t y, int32_t value) {
    uint8_t label[kLabelBytes];
    menu_copy_sign_label(label, sizeof label, value);
    return hd_text_draw(prim, menu_packets_end(), entry, label, kColourNormal, x, y, kFieldTextLeft);
}

uint8_t *menu_build_text_run(uint8_t *prim, OT_TYPE *entry, const uint8_t *text, int32_t colour, int32_t x, int32_t y,
                             int32_t length, int32_t alignment) {
    // The run's buffer holds 127 bytes and a terminator, whatever length the caller asks for.
    uint8_t run[kTextRunBytes];
    // A length of 200 gives room for 128 bytes, and -5 gives room for 1, the terminator alone.
    const size_t room = static_cast<size_t>(std::clamp(length, 0, kTextRunBytes - 1)) + 1;
    encoded_text_copy(run, room, text);
    BuiltText built;
    built.count = std::clamp(field_text_build_sprites(built.sprites, run, colour), 0, kMaxTextSprites);
    int32_t start = x;
    for (const SPRT &s : built.span()) {
        // Right alignment moves the start left by the full width. Centring halves each sprite's
        // width by itself: two sprites of 15 move the start by 14, where halving the total, as
        // help_line does, gives 15.
        start -= alignment == kFieldTextRight ? s.w : alignment == kFieldTextCentred ? s.w / 2 : 0;
    }
    return place_sprites(prim, entry, built.span(), start, y);
}
