// The new-game hero choice: the saved game reset from the new-game template, the two heroes' overview and
// panels with their slide, the starting weapon list and its scroll, and the choice written into the saved game.
#include <algorithm>
#include <cstring>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/main/resident_globals.h"
#include "game/src/main/screen_transition.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/title/title_frames.h"
#include "game/src/overlays/title/title_images.h"
#include "psrt/gpu.h"
#include "src/gpu/draw_hooks.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/random.h"

namespace {

using kesh::title::current_frame;

constexpr uint32_t kNewGameScene = 13;
constexpr size_t kTemplateWordsCopied = 3226;  // the saved-game record and the two words after it
constexpr size_t kHeroTypeWord = 127;
constexpr int32_t kHeroTypeBit = 0x1;

// A nonzero exit state ends the loop in run_save_slot_menu and becomes its result; zero keeps the
// menu running.
constexpr int32_t kChosen = 1;
constexpr int32_t kCancelled = 2;
// The slide target is 0 for the overview, +160 for the panel that picks hero type 0 and -160 for
// the one that picks type 1. Over eight frames this moves 20 pixels a frame.
constexpr int32_t kPanelSlide = 160;
constexpr int32_t kSlideFrames = 8;
constexpr int32_t kWeaponCount = static_cast<int32_t>(kStartingWeapons);
constexpr int32_t kRowHeight = 16;
constexpr int32_t kRowsShown = 7;
constexpr int32_t kListEnd = kRowHeight * (kWeaponCount - kRowsShown);  // the scroll at the list's end
constexpr int32_t kScrollFrames = 4;
constexpr int32_t kCursorTop = 64;
constexpr uint16_t kNamesBelowIcons = 32;

constexpr int32_t kEffectMove = 125;
constexpr int32_t kEffectOpen = 126;
constexpr int32_t kEffectBack = 127;
constexpr int32_t kCentre = 128;
constexpr uint32_t kSideways = SCREEN_BUTTON_RIGHT | SCREEN_BUTTON_LEFT;

// Entry types choose how render_save_layout_prims draws. Hidden entries are skipped, and any value
// other than those tested there is drawn as a texture strip, kShown among them.
constexpr uint8_t kHidden = 0;
constexpr uint8_t kShown = 1;
constexpr uint8_t kShade = 2;
constexpr uint8_t kWeaponQuad = 3;
constexpr uint8_t kWeaponSprite = 4;

constexpr uint8_t kNeutral = 128;
// The weapon picture tables count in blocks of 8 pixels, for sizes, texture positions and origins
// alike.
constexpr int32_t kUvUnit = 8;
constexpr int32_t kPictureX = 32;
constexpr int32_t kPictureY = 40;
constexpr int32_t kStripPiece = 128;
constexpr int kFourBit = 0;
constexpr int kAdditive = 1;
// Texture pages are addressed in 16-bit VRAM units. A 128-pixel piece takes 32 of them at four
// bits a pixel and 64 at eight bits.
constexpr int32_t kFourBitPageStep = 32;
constexpr int32_t kPageStep = 64;
// The draw-mode packet before a shade rectangle names the title's first picture page; only its blending matters.
constexpr int kShadePageX = 320;

constexpr SaveLayoutIndex kUpArrows[] = {SAVE_LAYOUT_HERO0_UP_L, SAVE_LAYOUT_HERO0_UP_R, SAVE_LAYOUT_HERO1_UP_L,
                                         SAVE_LAYOUT_HERO1_UP_R};
constexpr SaveLayoutIndex kDownArrows[] = {SAVE_LAYOUT_HERO0_DOWN_L, SAVE_LAYOUT_HERO0_DOWN_R,
                                           SAVE_LAYOUT_HERO1_DOWN_L, SAVE_LAYOUT_HERO1_DOWN_R};
constexpr SaveLayoutIndex kCursors[] = {SAVE_LAYOUT_HERO0_CURSOR, SAVE_LAYOUT_HERO1_CURSOR};
constexpr SaveLayoutIndex kIcons[] = {SAVE_LAYOUT_HERO0_ICONS, SAVE_LAYOUT_HERO1_ICONS};
constexpr SaveLayoutIndex kNames[] = {SAVE_LAYOUT_HERO0_NAMES, SAVE_LAYOUT_HERO1_NAMES};

// Which layout textures were uploaded; an entry whose texture was not is not drawn.
bool s_texture_ready[kSaveLayoutTextures];

SaveLayoutEntry &entry(SaveLayoutIndex i) { return g_save_layout_table[i]; }

void set_types(std::span<const SaveLayoutIndex> entries, uint8_t type) {
    for (SaveLayoutIndex i : entries) {
        entry(i).type = type;
    }
}

// Weapon k wraps around the list's 11 entries.
int32_t wrapped(int32_t k) { return (k + kWeaponCount) % kWeaponCount; }

// The slot is checked against the table's size before s_texture_ready is indexed. Null means that
// the entry must be skipped.
const SaveLayoutTex *texture_of(const SaveLayoutEntry &e) {
    return e.tex_slot < kSaveLayoutTextures && s_texture_ready[e.tex_slot] ? &g_save_layout_tex_table[e.tex_slot]
                                                                            : nullptr;
}

// The colour depth comes from the mode that upload_save_layout_textures stored, so the upload has
// to run before anything is drawn.
uint16_t page_of(const SaveLayoutTex &t, const SaveLayoutEntry &e, int32_t page_advance) {
    return GetTPage(static_cast<int>(t.control.mode & 3), e.blend(), t.tex_x + page_advance, t.tex_y);
}

void link_draw_mode(OT_TYPE *ot, uint8_t *&cursor, const uint8_t *end, uint16_t tpage) {
    DR_TPAGE *mode = screen_take_packet<DR_TPAGE>(cursor, end);
    if (mode != nullptr) {
        SetDrawTPage(mode, 0, 0, tpage);
        AddPrim(ot, mode);
    }
}

// A colour of 128 leaves the texture at its own brightness. The caller links the sprite, and must
// handle null unless it has checked the room first.
SPRT *neutral_sprite(uint8_t *&cursor, const uint8_t *end, int32_t x, int32_t y, int32_t u, int32_t v, int32_t w,
                     int32_t h, uint16_t clut) {
    SPRT *s = screen_take_packet<SPRT>(cursor, end);
    if (s == nullptr) {
        return nullptr;
    }
    SetSprt(s);
    s->r0 = s->g0 = s->b0 = kNeutral;
    s->x0 = static_cast<int16_t>(x);
    s->y0 = static_cast<int16_t>(y);
    s->u0 = static_cast<uint8_t>(u);
    s->v0 = static_cast<uint8_t>(v);
    s->clut = clut;
    s->w = static_cast<int16_t>(w);
    s->h = static_cast<int16_t>(h);
    return s;
}

// The sprite and its page packet are built together or not at all, so that no sprite goes out without its page.
bool room_for_sprite(const uint8_t *cursor, const uint8_t *end) {
    // An SPRT has no texture page field and uses whatever page the last draw mode set, hence the
    // pair.
    return static_cast<size_t>(end - cursor) >= sizeof(SPRT) + sizeof(DR_TPAGE);
}

void shade_rectangle(const SaveLayoutEntry &e, int32_t s, int32_t ys, OT_TYPE *ot, uint8_t *&cursor,
                     const uint8_t *end) {
    // Room for both packets is checked up front, so the tile below can't be null and doesn't go
    // out without its blending mode.
    if (static_cast<size_t>(end - cursor) < sizeof(TILE) + sizeof(DR_TPAGE)) {
        return;
    }
    TILE *tile = screen_take_packet<TILE>(cursor, end);
    SetTile(tile);
    SetSemiTrans(tile, 1);
    tile->r0 = 64;
    tile->g0 = tile->b0 = 0;
    tile->x0 = static_cast<int16_t>(s + e.tile_x);
    tile->y0 = static_cast<int16_t>(e.tile_y + ys);
    tile->w = static_cast<int16_t>(e.width);
    tile->h = static_cast<int16_t>(e.height);
    AddPrim(ot, tile);
    // Linked after the tile, the mode is processed before it. Additive blending then makes the
    // tile add 64 to the red beneath it and leave green and blue alone.
    link_draw_mode(ot, cursor, end, GetTPage(0, kAdditive, kShadePageX, 0));
}

void weapon_quad(const SaveLayoutEntry &e, const SaveLayoutTex &t, int32_t s, int32_t ys, OT_TYPE *ot,
                 uint8_t *&cursor, const uint8_t *end) {
    // The test uses the slide's target, not its current position, so the chosen weapon's picture
    // appears as soon as a slide to the positive side starts. Otherwise row 0 of the table is
    // used, which is why weapon k sits at k + 1.
    const SlotUvRect &r = g_save_slot_panel_uv_table[g_slot_slide_x > 0 ? g_slot_selected_index + 1 : 0];
    // Unlike a sprite, this quad carries its own texture page, so no draw-mode packet is needed
    // with it.
    POLY_FT4 *q = screen_take_packet<POLY_FT4>(cursor, end);
    if (q == nullptr) {
        return;
    }
    // ox and oy shift the picture within a fixed offset of 32 by 40 pixels. An ox of 4 and an oy
    // of 5 cancel that offset and put the corner exactly at the entry's position.
    const int32_t bx = s + e.x - kUvUnit * r.ox + kPictureX;
    const int32_t by = e.y + ys - kUvUnit * r.oy + kPictureY;
    const int32_t right = bx + kUvUnit * r.w - 1;
    const int32_t bottom = by + kUvUnit * r.h - 1;
    // The far edge is one texel short so that it still fits in a byte: with u + w = 32 it is 255,
    // where 256 would wrap to 0.
    const int32_t u0 = kUvUnit * r.u, u1 = kUvUnit * (r.u + r.w) - 1;
    const int32_t v0 = kUvUnit * r.v, v1 = kUvUnit * (r.v + r.h) - 1;
    SetPolyFT4(q);
    q->r0 = q->g0 = q->b0 = kNeutral;
    q->x0 = q->x2 = static_cast<int16_t>(bx);
    q->x1 = q->x3 = static_cast<int16_t>(right);
    q->y0 = q->y1 = static_cast<int16_t>(by);
    q->y2 = q->y3 = static_cast<int16_t>(bottom);
    q->u0 = q->u2 = static_cast<uint8_t>(u0);
    q->u1 = q->u3 = static_cast<uint8_t>(u1);
    q->v0 = q->v1 = static_cast<uint8_t>(v0);
    q->v2 = q->v3 = static_cast<uint8_t>(v1);
    q->clut = GetClut(t.clut_x, t.clut_y);
    q->tpage = page_of(t, e, 0);
    AddPrim(ot, q);
}

void weapon_sprite(const SaveLayoutEntry &e, const SaveLayoutTex &t, int32_t s, int32_t ys, OT_TYPE *ot,
                   uint8_t *&cursor, const uint8_t *end) {
    // The counterpart of weapon_quad for the negative side. At most one of the two shows a chosen
    // weapon at a time, and the other falls back to row 0.
    const SlotUvRect &r = g_save_slot_sprite_uv_table[g_slot_slide_x < 0 ? g_slot_selected_index + 1 : 0];
    if (!room_for_sprite(cursor, end)) {
        return;
    }
    SPRT *sprite = neutral_sprite(cursor, end, s + e.x - kUvUnit * r.ox + kPictureX,
                                  e.y + ys - kUvUnit * r.oy + kPictureY, kUvUnit * r.u, kUvUnit * r.v, kUvUnit * r.w,
                                  kUvUnit * r.h, GetClut(t.clut_x, t.clut_y));
    AddPrim(ot, sprite);
    link_draw_mode(ot, cursor, end, page_of(t, e, 0));  // linked after, drawn before
}

void texture_strip(SaveLayoutIndex index, const SaveLayoutEntry &e, const SaveLayoutTex &t, int32_t s, int32_t ys,
                   OT_TYPE *ot, uint8_t *&cursor, const uint8_t *end) {
    const bool four_bit = (t.control.mode & 3) == kFourBit;
    // Entries that don't follow the slide stay fixed on the screen while the panels move.
    int32_t x = e.x + (e.follows_slide() ? s : 0);
    const int32_t y = e.y + (e.follows_slide() ? ys : 0);
    int32_t u = e.u0 & 0xFF;
    int32_t page_advance = 0;
    // Texture coordinates are bytes, so a wide strip is cut into pieces of at most 128 pixels: a
    // width of 320 gives 128, 128 and 64. If the packets run out midway, the pieces already linked
    // are still drawn.
    for (int32_t left = e.width; left > 0; left -= kStripPiece) {
        if (!room_for_sprite(cursor, end)) {
            return;
        }
        SPRT *piece = neutral_sprite(cursor, end, x, y, u, e.v0 & 0xFF, std::min(left, kStripPiece), e.height,
                                     GetClut(t.clut_x, t.clut_y));
        AddPrim(ot, piece);
        link_draw_mode(ot, cursor, end, page_of(t, e, page_advance));
        kesh_draw_hero_select_strip(reinterpret_cast<uint32_t *>(&piece->r0), static_cast<int>(index), x, y);
        x += kStripPiece;
        // GetTPage rounds x down to a page of 64 units. From u = 0 on a page boundary, four-bit
        // pieces use u = 0 and u = 128 of one page, then u = 0 of the next, because two advances
        // of 32 make one page. Other depths start a new page with each piece.
        if (four_bit) {
            u ^= kStripPiece;
            page_advance += kFourBitPageStep;
        } else {
            u = 0;
            page_advance += kPageStep;
        }
    }
}

// Writes the choice into the saved game. The template replaces the whole first character, so the
// type and the weapon must be set after it or they would be lost.
void choose(int32_t hero_type) {
    SavedGameLayout &game = kesh_saved_game_record();
    const int32_t k = g_slot_selected_index;
    load_hero_template(hero_type);
    game.characters[0].info.set_type(static_cast<uint32_t>(hero_type));
    roll_new_game_id();
    game.characters[0].equipment[0] = g_starting_weapon_records[k];
    // The weapon list's index is also the weapon type here, so the chosen weapon keeps its
    // technique bits while the other types lose theirs.
    for (int32_t i = 0; i < static_cast<int32_t>(kFieldWeaponTypes); ++i) {
        if (i != k) {
            game.technique_bits[i] = 0;
        }
    }
    play_sfx(kEffectOpen, kCentre);
    g_title_menu_exit_state = kChosen;
}

// One action is taken per call, with sideways first, then confirm, then cross.
void overview_input(uint32_t b) {
    if ((b & kSideways) != 0) {
        play_sfx(kEffectMove, kCentre);
        // Both markers are set from the first one's state, so exactly one shows after a move. Left
        // and right do the same thing, since there are two heroes.
        const bool hero0 = entry(SAVE_LAYOUT_HERO0_SELECTED).type != kHidden;
        entry(SAVE_LAYOUT_HERO0_SELECTED).type = hero0 ? kHidden : kShown;
        entry(SAVE_LAYOUT_HERO1_SELECTED).type = hero0 ? kShown : kHidden;
    } else if ((b & kScreenConfirm) != 0) {
        play_sfx(kEffectOpen, kCentre);
        // The visible marker is the selection itself: the first hero slides to +160, the second to
        // -160. panel_input later reads the hero back from that sign.
        if (entry(SAVE_LAYOUT_HERO0_SELECTED).type != kHidden) {
            scroll_slots_right();
        } else {
            scroll_slots_left();
        }
    } else if ((b & SCREEN_BUTTON_CROSS) != 0) {
        play_sfx(kEffectBack, kCentre);
        g_title_menu_exit_state = kCancelled;
    }
}

void panel_input(uint32_t b) {
    if ((b & kScreenConfirm) != 0) {
        choose(g_slot_slide_x > 0 ? 0 : 1);
    } else if ((b & SCREEN_BUTTON_CROSS) != 0) {
        // Going back moves the target the opposite way by the same 160, which returns it to 0 and
        // so to the overview.
        play_sfx(kEffectBack, kCentre);
        if (g_slot_slide_x > 0) {
            scroll_slots_left();
        } else {
            scroll_slots_right();
        }
    } else if (g_weapon_list_scroll_frames == 0) {
        // Up and down count only when the list has finished scrolling. They are tested separately,
        // so both at once move the selection there and back.
        if ((b & SCREEN_BUTTON_UP) != 0) {
            play_sfx(kEffectMove, kCentre);
            g_slot_selected_index = wrapped(g_slot_selected_index - 1);
        }
        if ((static_cast<uint32_t>(g_title_debounced_input) & SCREEN_BUTTON_DOWN) != 0) {
            play_sfx(kEffectMove, kCentre);
            g_slot_selected_index = wrapped(g_slot_selected_index + 1);
        }
    }
    // Also runs when no button is pressed, because the list's scroll advances here, one step per
    // call.
    animate_save_slot_panel();
}

}  // namespace

void load_saved_game_template(int32_t) {
    g_field_entry_scene = kNewGameScene;
    g_current_land = 0;
    g_field_music_id = 0;
    // Restores the record and two following words from the template, 3226 * 4 = 12904 bytes.
    // Choices made earlier in the saved game are overwritten, so this belongs before choose, not
    // after it.
    std::memcpy(g_saved_game, g_new_game_template, kTemplateWordsCopied * sizeof(int32_t));
}

// Runs the menu until an exit state is set, alternating between two frames. The condition is
// tested after presenting, so at least one frame is shown, including the one in which the choice
// was made.
int32_t run_save_slot_menu(TitleMenuContext *menu_context) {
    init_save_slot_menu();
    screen_transition(0);
    // Brings the picture from the current fade level to its unchanged colours over 20 steps.
    set_fade_target(kFadeUnchanged, kFadeUnchanged, kFadeUnchanged, 20);
    kesh::title::start_frames(menu_context, true);
    ScreenFrame *p = &menu_context->screen;
    do {
        kesh::title::begin_frame(menu_context, *p, 0);
        kesh_time_wait(1);
        update_and_draw_fade(p);
        render_save_slot_menu(menu_context);
        kesh::title::label_frame(*p, "TITLE save slots");
        ScreenFrame &q = kesh::title::other_frame(menu_context, *p);
        kesh::title::present_frame(*p, q);
        p = &q;
    } while (g_title_menu_exit_state == 0);
    reset_controller_vsync_state();
    kesh_time_wait(0);
    return g_title_menu_exit_state;
}

// Starts at the overview with no slide or scroll under way. The textures are uploaded here too,
// because entries without a ready texture aren't drawn.
void init_save_slot_menu() {
    init_pad_repeat();
    g_slot_slide_x = g_slot_slide_y = 0;
    g_slot_slide_x_lerped = g_slot_slide_y_lerped = 0;
    g_slot_slide_frames = 0;
    g_slot_selected_index = 0;
    g_weapon_list_scroll = g_weapon_list_scroll_target = g_weapon_list_scroll_frames = 0;
    upload_save_layout_textures();
}

void upload_save_layout_textures() {
    for (size_t i = 0; i < kSaveLayoutTextures; ++i) {
        SaveLayoutTex &t = g_save_layout_tex_table[i];
        // Cleared before the checks, so that each early exit below leaves the entry undrawn rather
        // than showing stale VRAM.
        s_texture_ready[i] = false;
        const uint8_t *src = reinterpret_cast<const uint8_t *>(t.src);
        // The pointer is turned into an offset within the image table further down, which makes
        // sense just for addresses inside it.
        if (src < g_title_menu_tim_table || src >= g_title_menu_tim_table + kTitleTimTableBytes) {
            kesh_native_diag("Hero choice texture %zu isn't uploaded: its image doesn't lie in the title's image "
                             "table.", i);
            continue;
        }
        const std::optional<kesh::title::TimTableImage> image = kesh::title::read_table_image(
            static_cast<uint32_t>(src - g_title_menu_tim_table), "A hero choice texture");
        if (!image || !image->clut) {
            if (image) {
                kesh_native_diag("Hero choice texture %zu isn't uploaded: its image carries no colour table.", i);
            }
            continue;
        }
        t.control.mode = image->flags & kesh::title::TimTableImage::kModeMask;
        const RECT &c = image->clut->area;
        // The colour table is uploaded as a single row whatever its shape in the image: a block of
        // 16 by 2 becomes 32 by 1.
        kesh::title::upload_table_block(t.clut_x, t.clut_y, int32_t{c.w} * c.h, 1, image->clut->data,
                                        "A hero choice texture's colour table");
        // Width and height are cut to ten bits, at most 1023, and the upload below uses the stored
        // values.
        t.control.width = static_cast<uint32_t>(image->pixels.area.w) & 0x3FF;
        t.control.height = static_cast<uint32_t>(image->pixels.area.h) & 0x3FF;
        kesh::title::upload_table_block(t.tex_x, t.tex_y, t.control.width, t.control.height, image->pixels.data,
                                        "A hero choice texture");
        s_texture_ready[i] = true;
    }
}

void render_save_slot_menu(TitleMenuContext *menu_context) {
    ScreenFrame &f = current_frame(menu_context);
    // Packets are built before input is handled, so a button press changes the picture on the next
    // frame.
    f.prim_cursor = render_save_layout_prims(f.prim_cursor, &f.ot[0], kesh::title::packets_end(f));
    handle_save_slot_input();
}

// Every entry goes into the same ordering table slot, where later links are drawn earlier. Entries
// with a lower index therefore lie on top. Returns the advanced cursor, which the caller must
// store.
uint8_t *render_save_layout_prims(uint8_t *prim, OT_TYPE *ot, const uint8_t *end) {
    for (uint32_t i = 0; i < SAVE_LAYOUT_ENTRY_COUNT; ++i) {
        const SaveLayoutIndex index = static_cast<SaveLayoutIndex>(i);
        const SaveLayoutEntry &e = entry(index);
        const int32_t s = kesh_draw_hero_select_slide(static_cast<int>(i), g_slot_slide_x_lerped);
        const int32_t ys = g_slot_slide_y_lerped;
        if (e.type == kHidden) {
            continue;
        }
        // A shade needs no image, so it is drawn before the texture lookup that could skip it.
        if (e.type == kShade) {
            shade_rectangle(e, s, ys, ot, prim, end);
            continue;
        }
        const SaveLayoutTex *t = texture_of(e);
        if (t == nullptr) {
            continue;
        }
        if (e.type == kWeaponQuad) {
            weapon_quad(e, *t, s, ys, ot, prim, end);
        } else if (e.type == kWeaponSprite) {
            weapon_sprite(e, *t, s, ys, ot, prim, end);
        } else {
            texture_strip(index, e, *t, s, ys, ot, prim, end);
        }
    }
    return prim;
}

void handle_save_slot_input() {
    if (g_slot_slide_frames > 0) {
        // Dividing the remaining distance by the remaining frames lands exactly on the target, as
        // the last step divides by 1. From 0 to 160 in 8 frames, each step is 20.
        g_slot_slide_x_lerped += (g_slot_slide_x - g_slot_slide_x_lerped) / g_slot_slide_frames;
        g_slot_slide_y_lerped += (g_slot_slide_y - g_slot_slide_y_lerped) / g_slot_slide_frames;
        g_slot_slide_frames -= 1;
        return;  // no input and no list animation during a slide
    }
    g_slot_slide_x_lerped = g_slot_slide_x;
    g_slot_slide_y_lerped = g_slot_slide_y;
    update_menu_input();
    const uint32_t b = static_cast<uint32_t>(g_title_debounced_input);
    // The target alone decides the mode. No slide is running at this point, so target and position
    // agree.
    if (g_slot_slide_x == 0) {
        overview_input(b);
    } else {
        panel_input(b);
    }
}

// Advances the list's scroll by one step, then works out a new target, so a change of selection
// starts to scroll on the next call.
void animate_save_slot_panel() {
    if (g_weapon_list_scroll_frames > 0) {
        g_weapon_list_scroll += (g_weapon_list_scroll_target - g_weapon_list_scroll) / g_weapon_list_scroll_frames;
        g_weapon_list_scroll_frames -= 1;
    } else {
        g_weapon_list_scroll = g_weapon_list_scroll_target;
    }
    const int32_t k = g_slot_selected_index;
    // The target divided by 16 is the first visible row. A selection above it becomes the top row.
    if (k < g_weapon_list_scroll_target / kRowHeight) {
        g_weapon_list_scroll_target = kRowHeight * k;
        g_weapon_list_scroll_frames = kScrollFrames;
    } else if (k > g_weapon_list_scroll_target / kRowHeight + (kRowsShown - 1)) {
        // A selection below the window becomes the bottom row. For k = 7 the target is 112 - 96 =
        // 16; wrapping up from 0 to 10 gives 160 - 96 = 64, the list's end.
        g_weapon_list_scroll_target = kRowHeight * k - kRowHeight * (kRowsShown - 1);
        g_weapon_list_scroll_frames = kScrollFrames;
    }
    const int32_t scroll = g_weapon_list_scroll;
    // The list scrolls by moving the texture's top line, not the entries. Names start 32 lines
    // below the icons in the texture and must move by the same amount.
    for (SaveLayoutIndex i : kIcons) {
        entry(i).v0 = static_cast<uint16_t>(scroll);
    }
    for (SaveLayoutIndex i : kNames) {
        entry(i).v0 = static_cast<uint16_t>(scroll + kNamesBelowIcons);
    }
    set_types(kUpArrows, scroll != 0 ? kShown : kHidden);
    set_types(kDownArrows, scroll != kListEnd ? kShown : kHidden);
    // While the scroll catches up, the cursor is held within the seven rows. Wrapping to k = 10 at
    // scroll 0 gives 160, clamped to 96, so the cursor waits at y = 160.
    const int32_t row_y = kCursorTop + std::clamp(kRowHeight * k - scroll, 0, kRowHeight * (kRowsShown - 1));
    for (SaveLayoutIndex i : kCursors) {
        // Shade rectangles read tile_y and the other kinds read y, so both are kept equal.
        entry(i).y = static_cast<int16_t>(row_y);
        entry(i).tile_y = static_cast<int16_t>(row_y);
    }
}

// Must run after the slide target has changed, because it reads the target to tell overview from
// panel. Back at the overview just the caption's image changes; on a panel, selection and scroll
// start afresh.
void reset_save_slot_panel() {
    SaveLayoutEntry &caption = entry(SAVE_LAYOUT_CAPTION);
    if (g_slot_slide_x == 0) {
        caption.u0 = 16;
        caption.v0 = 0;
        return;
    }
    g_slot_selected_index = 0;
    g_weapon_list_scroll = g_weapon_list_scroll_target = g_weapon_list_scroll_frames = 0;
    set_types(kUpArrows, kHidden);
    // At the top of the list there are rows below and none above.
    set_types(kDownArrows, kShown);
    for (SaveLayoutIndex i : kCursors) {
        entry(i).y = kCursorTop;
        entry(i).tile_y = kCursorTop;
    }
    for (SaveLayoutIndex i : kIcons) {
        entry(i).v0 = 0;
    }
    for (SaveLayoutIndex i : kNames) {
        entry(i).v0 = kNamesBelowIcons;
    }
    caption.u0 = 0;
    caption.v0 = 16;
}

void scroll_slots_right() {
    // Tests the position reached, not the target. Input is ignored during a slide, so the two are
    // equal when a button leads here, and the target can't pass +160.
    if (g_slot_slide_x_lerped != kPanelSlide) {
        g_slot_slide_x += kPanelSlide;
        g_slot_slide_frames = kSlideFrames;
    }
    reset_save_slot_panel();
}

void scroll_slots_left() {
    // The mirror of scroll_slots_right: 0 goes to -160 and +160 goes back to 0.
    if (g_slot_slide_x_lerped != -kPanelSlide) {
        g_slot_slide_x -= kPanelSlide;
        g_slot_slide_frames = kSlideFrames;
    }
    reset_save_slot_panel();
}

// Replaces the first character outright. The type bit is set for a nonzero type and left as it was
// for type 0, so that case relies on the saved game having been reset.
void load_hero_template(int32_t hero_type) {
    SavedGameLayout &game = kesh_saved_game_record();
    if (hero_type != 0) {
        game.words[kHeroTypeWord] |= kHeroTypeBit;
    }
    game.characters[0] = hero_type != 0 ? g_hero_template_type_1 : g_hero_template_type_0;
}

void roll_new_game_id() {
    const uint32_t r1 = static_cast<uint32_t>(kesh_native_rand());
    const uint32_t r2 = static_cast<uint32_t>(kesh_native_rand());
    // Keeps 16 bits. If r1 fits in 15 bits, the lowest bit of r2 supplies the top one: r1 = 5 and
    // r2 = 3 give 5 + 32768 = 32773.
    kesh_saved_game_record().identity.ids.game_id = static_cast<uint16_t>((r1 | r2 << 15) & 0xFFFF);
}
