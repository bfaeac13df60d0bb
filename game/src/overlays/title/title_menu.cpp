// The title menu: music and effect bank, display set-up, the backdrop, copyright, items and blinking cursor,
// the menu's input and its idle time-out, and the choice that leaves the title.
#include <cstring>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/main/game_audio.h"
#include "game/src/main/main_game.h"
#include "game/src/main/resident_globals.h"
#include "game/src/main/screen_transition.h"
#include "game/src/main/sound_container.h"
#include "game/src/overlays/common/play_time.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/title/screen_routines.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/title/title_frames.h"
#include "game/src/overlays/title/title_images.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/audio/sound_boundary.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/overlay.h"
#include "src/core/random.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"

namespace {

using kesh::title::current_frame;

// Where the effect bank lies, up to the disc staging buffer above it.
constexpr uint32_t kAudioBankAddress = 0x8013C000;
// 0x44000, or 278,528 bytes. load_title_audio_bank refuses a larger effect section, which would
// run into the staging buffer it is being copied from.
constexpr size_t kAudioBankRoom = 0x80180000 - kAudioBankAddress;
constexpr int32_t kWaitForUpload = 1;
constexpr int32_t kTitleSong = 0;

constexpr int32_t kIdleFrames = 3600;
constexpr size_t kMenuSlots = 16;
constexpr size_t kSlotBytes = 2;
constexpr size_t kEnabledAtStart = 4;  // the flag bytes of slots 0 and 1
constexpr uint8_t kNewGameSlot = 0;
constexpr uint8_t kContinueSlot = 1;
constexpr uint8_t kTimedOut = 255;
constexpr int32_t kMenuEnded = 1;
constexpr int32_t kHeroChoiceCancelled = 2;

constexpr int32_t kEffectConfirm = 124;
constexpr int32_t kEffectMove = 125;
constexpr int32_t kCentre = 128;
constexpr uint32_t kMoveUp = SCREEN_BUTTON_UP | SCREEN_BUTTON_LEFT;
// Select counts as a downward move, and since menu_cursor_down wraps to the top, Select alone can
// reach each enabled item.
constexpr uint32_t kMoveDown = SCREEN_BUTTON_RIGHT | SCREEN_BUTTON_DOWN | SCREEN_BUTTON_SELECT;

// Video memory: the menu image at (320, 0) with its colour tables along row 480, the backdrop at (320, 256).
constexpr int32_t kMenuImageX = 320;
constexpr int32_t kMenuImageY = 0;
constexpr int32_t kMenuClutY = 480;
constexpr int32_t kClutStride = 16;
constexpr int32_t kBackdropX = 320;
constexpr int32_t kBackdropY = 256;
constexpr int32_t kBackdropClutY = 481;
constexpr uint32_t kMenuImageWord = 1;
constexpr uint32_t kBackdropImageWord = 2;
constexpr int kFourBit = 0;
constexpr int kDirectColour = 2;

constexpr int kBackdropQuads = 5;
constexpr int16_t kBackdropStrip = 64;
constexpr int16_t kBackdropHeight = 224;
constexpr uint8_t kBackdropTop = 8;
constexpr uint8_t kNeutral = 128;
constexpr int32_t kItemHeight = 16;
// Less than the 16-line item height, so neighbouring item quads overlap by 4 lines.
constexpr int32_t kLineSpacing = 12;

// The menu's lines: texture row, place, width and colour table.
struct MenuLine {
    int32_t row;
    int32_t x;
    int32_t y;
    int32_t width;
};
constexpr MenuLine kCopyright = {0, 112, 200, 128};
constexpr MenuLine kFirstItem = {1, 136, 160, 128};
// The 16-pixel cursor ends at x = 136, where the items begin, and sits 3 lines above the item it
// marks.
constexpr MenuLine kCursor = {7, 120, 157, 16};
constexpr int32_t kClutCursor = 0;
constexpr int32_t kClutBright = 1;
constexpr int32_t kClutDim = 2;

// The states after which the effect bank is still in place.
constexpr uint32_t kBankKeptAfter[] = {GAME_STATE_TITLE, GAME_STATE_NAME_ENTRY, GAME_STATE_WORLD_SELECT,
                                       GAME_STATE_LOAD_MENU};

// Offers a menu quad to the high-definition title art.
void menu_hook(uint8_t *quad, int part, int index, int selected) {
    // The hook is given the primitive's own words, so the packet header in front of them is
    // stepped over.
    kesh_draw_title_menu(reinterpret_cast<uint32_t *>(quad + PSRT_PACKET_HEADER_BYTES), part, index, selected);
}

const PadRepeatWords kTitlePadWords = {&g_title_last_input_state, &g_title_input_repeat_timer,
                                       &g_title_debounced_input};

// Only the first of a slot's two bytes decides; slot 1 is read from byte 2.
bool slot_enabled(size_t k) { return g_title_menu_item_flags[kSlotBytes * k] != 0; }

// True when the title was entered from a state that leaves the effects where they are, which
// spares the disc read and the sample upload.
bool bank_still_loaded() {
    for (uint32_t state : kBankKeptAfter) {
        if (g_previous_game_state == state) {
            return true;
        }
    }
    return false;
}

bool load_title_song(int32_t variant) {
    return screen_load_song(variant, std::span<uint8_t>(g_resident_song_buffer, sizeof g_resident_song_buffer));
}

// The display area and the drawing area of one record are different parts of video memory;
// present_frame relies on that. Dithering is switched off after the defaults are filled in, since
// they would overwrite it.
void set_frame(ScreenFrame &f, RECT shown, RECT drawn, RECT clear) {
    kesh_graphics_default_display(&f.display, shown.x, shown.y, shown.w, shown.h);
    kesh_graphics_default_drawing(&f.draw, drawn.x, drawn.y, drawn.w, drawn.h);
    f.draw.dtd = 0;
    f.clear = clear;
}

uint32_t image_offset(uint32_t word) { return kesh::le::read_u32(g_title_menu_tim_table + 4 * word); }

}  // namespace

// Sound is set up once, then each pass of the loop runs the menu to its end and acts on the
// selected slot. Only a cancelled hero choice starts another pass; the other outcomes return a
// game state. Music is started only if the song was accepted, so a refused one leaves the title
// running without it.
int32_t run_title(TitleMenuContext *menu_context) {
    load_title_audio_bank();
    if (load_title_song(kTitleSong)) {
        start_title_music();
    }
    for (;;) {
        // Needed on each pass: it resets the exit state, without which render_menu would stop in
        // its first frame, and puts the menu's pictures and fade back after the hero choice.
        init_title_display(menu_context);
        SceneState &scene = field_scene_state();
        scene.map_id = 0;
        scene.object_index = 0;
        scene.camera_x = scene.camera_y = scene.camera_z = 0;
        do {
            render_menu(menu_context);
        } while (g_title_menu_exit_state == 0);
        // The frame count at the moment the menu ends becomes the origin for play time. It is
        // taken again on each pass, so time spent in a cancelled hero choice is not kept.
        const int32_t now = kesh_time_frames();
        std::memcpy(g_playtime_vsync_origin, &now, sizeof now);
        if (g_title_selected_item == kNewGameSlot) {
            load_saved_game_template(0);
            // render_menu has left this at 1; the hero choice reports through the same word, which
            // must be 0 while a menu runs.
            g_title_menu_exit_state = 0;
            if (run_save_slot_menu(menu_context) != kHeroChoiceCancelled) {
                return GAME_STATE_NAME_ENTRY;
            }
            screen_transition(0);
            continue;
        }
        if (g_title_selected_item == kContinueSlot) {
            return GAME_STATE_LOAD_MENU;
        }
        // Reached with slot 255 after the idle time-out. This is the one exit on which this
        // function stops the song.
        stop_song();
        return GAME_STATE_INTRO_MOVIE;
    }
}

// Each failure returns without a bank and the title carries on. Both sections are checked before
// either is used, so effects are not installed without their samples. On the early return
// g_title_audio_bank_base keeps its earlier value.
void load_title_audio_bank() {
    if (bank_still_loaded()) {
        return;
    }
    g_title_audio_bank_base = kesh_native_arena_place(kAudioBankAddress);
    const std::optional<std::span<const uint8_t>> file = read_into_staging(CD_RES_SOUND_EFFECT_SET);
    kesh_overlay_check_reads();
    if (!file) {
        return;
    }
    const SoundContainerSection set = tesk_container_section(*file, TESK_CONTAINER_SEQUENCE);
    const SoundContainerSection bank = tesk_container_section(*file, TESK_CONTAINER_BANK);
    if (set.fault != SoundContainerFault::kNone || bank.fault != SoundContainerFault::kNone) {
        // When both sections are at fault, the effect section is the one reported.
        kesh_native_diag("The sound-effect set (disc resource %d) isn't loaded: its %s section %s.",
                         CD_RES_SOUND_EFFECT_SET, set.fault != SoundContainerFault::kNone ? "effect" : "sample bank",
                         tesk_container_fault_text(set.fault != SoundContainerFault::kNone ? set.fault : bank.fault));
        return;
    }
    if (set.bytes.size() > kAudioBankRoom) {
        kesh_native_diag("The sound-effect set (disc resource %d) isn't loaded: its effects of %zu bytes are larger "
                         "than the %zu bytes at the bank's place.", CD_RES_SOUND_EFFECT_SET, set.bytes.size(),
                         kAudioBankRoom);
        return;
    }
    // The effects are copied out of the staging buffer to their lasting place before that place is
    // registered; the samples go to the sound hardware straight from the staging buffer.
    std::memcpy(g_title_audio_bank_base, set.bytes.data(), set.bytes.size());
    kesh_sound_register_bank(g_title_audio_bank_base);
    kesh_sound_upload_bank(bank.bytes.data(), kWaitForUpload);
}

// Drops the result that run_title needs to decide about the music, which is why run_title calls
// load_title_song itself.
void load_title_seq(int32_t seq_variant) { load_title_song(seq_variant); }

void start_title_music() { screen_play_song(g_resident_song_buffer); }

// Sets up everything render_menu expects: screens, fade, menu state and pictures. Drawing is
// waited for first, so that nothing still in progress lands on the cleared memory.
void init_title_display(TitleMenuContext *menu_context) {
    kesh_input_stop_vibration();
    kesh_sound_set_mono(0);
    SetGeomScreen(1500);
    SetGeomOffset(160, 120);
    kesh_graphics_wait(0);
    kesh_time_wait(0);
    // This covers all of video memory, textures included, so the pictures can be uploaded only
    // after it; init_title_menu_state does that below.
    RECT all = {0, 0, 1024, 512};
    kesh_graphics_fill(&all, 0, 0, 0);
    set_frame(menu_context->screen, {0, 0, 320, 240}, {0, 240, 320, 224}, {0, 0, 320, 240});
    set_frame(menu_context->screen2, {0, 232, 320, 240}, {0, 8, 320, 224}, {0, 232, 320, 240});
    // Starting from black with 256 as the target makes the menu fade in over 20 steps, one for
    // each menu frame.
    g_fade_current.red = g_fade_current.green = g_fade_current.blue = 0;
    set_fade_target(kFadeUnchanged, kFadeUnchanged, kFadeUnchanged, 20);
    init_title_menu_state();
    g_title_menu_exit_state = 0;
}

void init_title_menu_state() {
    std::memset(g_title_menu_item_flags, 0, sizeof g_title_menu_item_flags);
    // Four bytes are two slots of two bytes, so new game and continue are enabled and the other 14
    // slots are off.
    std::memset(g_title_menu_item_flags, 1, kEnabledAtStart);
    g_title_visible_item_rank = 0;
    g_title_selected_item = 0;
    g_title_anim_frame = 0;
    g_title_last_input_state = g_title_input_repeat_timer = g_title_debounced_input = 0;
    g_title_idle_countdown = kIdleFrames;
    upload_tim(image_offset(kMenuImageWord), kMenuImageX, kMenuImageY, 0, kMenuClutY);
    upload_tim(image_offset(kBackdropImageWord), kBackdropX, kBackdropY, 0, kBackdropClutY);
    // Coming from the field, the cursor starts on continue: one step down from slot 0 gives slot 1
    // and rank 1. The flags and the selection must already be set, because the step searches the
    // flags from the selected slot.
    if (g_previous_game_state == GAME_STATE_FIELD) {
        menu_cursor_down();
    }
}

// The positions stored in the image are ignored in favour of the caller's. A missing or refused
// image leaves video memory as it was.
void upload_tim(uint32_t tim, int32_t x, int32_t y, int32_t clut_x, int32_t clut_y) {
    const std::optional<kesh::title::TimTableImage> image = kesh::title::read_table_image(tim, "A title picture");
    if (!image) {
        return;
    }
    if (image->clut) {
        const RECT &c = image->clut->area;
        // The colour table is laid out as one row whatever its shape in the file: a 16 x 3 block
        // would become 48 x 1. Palette n then starts 16 * n pixels along, which is how
        // emit_menu_item_quad addresses it.
        kesh::title::upload_table_block(clut_x, clut_y, int32_t{c.w} * c.h, 1, image->clut->data,
                                        "A title picture's colour table");
    }
    const RECT &p = image->pixels.area;
    kesh::title::upload_table_block(x, y, p.w, p.h, image->pixels.data, "A title picture");
}

// Builds and presents frames, alternating between the two records, until the exit state is set.
// Input is handled after the items are built, so a cursor move shows in the next frame.
void render_menu(TitleMenuContext *menu_context) {
    kesh::title::start_frames(menu_context, false);
    ScreenFrame *p = &menu_context->screen;
    for (;;) {
        kesh::title::begin_frame(menu_context, *p, 1);
        kesh_native_rand();  // the generator advances once a menu frame
        kesh_time_wait(1);
        // The fade has to be linked before the menu items. Both use entry 0, and AddPrim puts a
        // new packet in front of those already there, so the first one linked is drawn last and
        // covers the items. Linked after them, it would leave them at full brightness.
        update_and_draw_fade(p);
        render_title_backdrop(menu_context);
        render_title_menu_items(menu_context);
        kesh::title::label_frame(*p, "TITLE");
        handle_title_menu_input();
        if (g_title_menu_exit_state != 0) {
            break;  // this frame is not shown
        }
        ScreenFrame &q = kesh::title::other_frame(menu_context, *p);
        kesh::title::present_frame(*p, q);
        if (g_title_menu_exit_state != 0) {
            break;
        }
        p = &q;
    }
    // Undoes the two-blank interval that present_frame gave the controllers, then waits for the
    // last drawing to finish before the caller changes video memory.
    reset_controller_vsync_state();
    kesh_time_wait(0);
    kesh_graphics_wait(0);
}

// Draws the 320-pixel picture as five strips of 64, because an 8-bit texture coordinate cannot
// span it. Strip i takes its texture page at x = 320 + 64 * i, so each strip starts again at u =
// 0. Without room for a strip it returns early, and the hook is not called for an incomplete set.
void render_title_backdrop(TitleMenuContext *menu_context) {
    ScreenFrame &f = current_frame(menu_context);
    const uint8_t *const end = kesh::title::packets_end(f);
    // Kept for the hook below, which finds all five quads from the first one and the packet size;
    // no other packet may be taken between them.
    uint8_t *const first = f.prim_cursor;
    for (int i = 0; i < kBackdropQuads; ++i) {
        POLY_FT4 *q = screen_take_packet<POLY_FT4>(f.prim_cursor, end);
        if (q == nullptr) {
            return;
        }
        SetPolyFT4(q);
        q->r0 = q->g0 = q->b0 = kNeutral;
        const int16_t left = static_cast<int16_t>(kBackdropStrip * i);
        const int16_t right = static_cast<int16_t>(left + kBackdropStrip);
        q->x0 = q->x2 = left;
        q->x1 = q->x3 = right;
        q->y0 = q->y1 = 0;
        q->y2 = q->y3 = kBackdropHeight;
        q->u0 = q->u2 = 0;
        q->u1 = q->u3 = static_cast<uint8_t>(kBackdropStrip);
        q->v0 = q->v1 = kBackdropTop;
        // 8 + 224 = 232 still fits the 8-bit coordinate.
        q->v2 = q->v3 = static_cast<uint8_t>(kBackdropTop + kBackdropHeight);
        // Direct-colour texels hold their own colour, so no colour table is used.
        q->clut = 0;
        q->tpage = GetTPage(kDirectColour, 0, kBackdropX + left, kBackdropY);
        // The last entry is the first drawn, which puts the backdrop behind everything else.
        AddPrim(&f.ot[ScreenFrame::kOrderingTableEntries - 1], q);
    }
    kesh_draw_title_backdrop(reinterpret_cast<uint32_t *>(first + PSRT_PACKET_HEADER_BYTES), sizeof(POLY_FT4),
                             kBackdropQuads);
}

// Texture row and position both give the top edge of a 16-line strip: row 7 covers v from 112 to
// 128. The texture is taken at its own size, so `width` sets both the screen width and the span of
// u.
uint8_t *emit_menu_item_quad(OT_TYPE *ot_head, uint8_t *prim, int32_t tex_row, int32_t x, int32_t y,
                             int32_t u0_base, int32_t width, int32_t clut_index) {
    POLY_FT4 *q = reinterpret_cast<POLY_FT4 *>(prim);
    SetPolyFT4(q);
    q->r0 = q->g0 = q->b0 = kNeutral;
    q->x0 = q->x2 = static_cast<int16_t>(x);
    q->x1 = q->x3 = static_cast<int16_t>(x + width);
    q->y0 = q->y1 = static_cast<int16_t>(y);
    q->y2 = q->y3 = static_cast<int16_t>(y + kItemHeight);
    q->u0 = q->u2 = static_cast<uint8_t>(u0_base);
    q->u1 = q->u3 = static_cast<uint8_t>(u0_base + width);
    q->v0 = q->v1 = static_cast<uint8_t>(kItemHeight * tex_row);
    q->v2 = q->v3 = static_cast<uint8_t>(kItemHeight * tex_row + kItemHeight);
    // Index 1 selects the colours at (16, 480). The mask limits the index to 63, so x stays at or
    // below 1008.
    q->clut = GetClut(kClutStride * (clut_index & 0x3F), kMenuClutY);
    q->tpage = GetTPage(kFourBit, 0, kMenuImageX, kMenuImageY);
    AddPrim(ot_head, q);
    return prim + sizeof(POLY_FT4);
}

void render_title_menu_items(TitleMenuContext *menu_context) {
    ScreenFrame &f = current_frame(menu_context);
    OT_TYPE *front = &f.ot[0];
    // At most 18 quads after the backdrop and the fade: always room in the packet area.
    static_assert(sizeof(POLY_FT4) * (kBackdropQuads + 2 + kMenuSlots) + sizeof(TILE) + sizeof(DR_TPAGE) <=
                  sizeof(ScreenFrame::packets));
    // Continues after the fade and backdrop packets. The local cursor is written back at the end,
    // and label_frame depends on that to cover these quads.
    uint8_t *prim = f.prim_cursor;
    uint8_t *quad = prim;
    prim = emit_menu_item_quad(front, prim, kCopyright.row, kCopyright.x, kCopyright.y, 0, kCopyright.width,
                               kClutBright);
    menu_hook(quad, KESH_TITLE_MENU_COPYRIGHT, 0, 0);
    int32_t drawn = 0;
    for (size_t k = 0; k < kMenuSlots; ++k) {
        if (!slot_enabled(k)) {
            continue;
        }
        // The rank counts enabled slots only, so it is compared with the number drawn so far and
        // not with the slot number.
        const bool selected = drawn == g_title_visible_item_rank;
        quad = prim;
        // Slot k always takes texture row k + 1, while its line on screen depends on how many
        // items came before it. Slots 0 and 1 use rows 1 and 2 and are placed at y = 160 and 172.
        prim = emit_menu_item_quad(front, prim, kFirstItem.row + static_cast<int32_t>(k), kFirstItem.x,
                                   kFirstItem.y + kLineSpacing * drawn, 0, kFirstItem.width,
                                   selected ? kClutBright : kClutDim);
        menu_hook(quad, KESH_TITLE_MENU_ITEM, static_cast<int>(k), selected ? 1 : 0);
        ++drawn;
    }
    quad = prim;
    // Each of the four offsets lasts 4 menu frames, so the blink repeats after 16. The 8-bit
    // counter wraps at 256, a multiple of 16, so the cycle runs on without a jump.
    prim = emit_menu_item_quad(front, prim, kCursor.row, kCursor.x, kCursor.y + kLineSpacing * g_title_visible_item_rank,
                               g_cursor_blink_u_offsets[(g_title_anim_frame >> 2) & 3], kCursor.width, kClutCursor);
    menu_hook(quad, KESH_TITLE_MENU_CURSOR, 0, 0);
    f.prim_cursor = prim;
    g_title_anim_frame = static_cast<uint8_t>(g_title_anim_frame + 1);
}

// The time-out is tested before the buttons, so a press in that frame has no effect. Confirm comes
// before movement, and up before down, when several are held. A confirm leaves
// g_title_selected_item alone for run_title to read.
void handle_title_menu_input() {
    update_menu_input();
    if (g_title_idle_countdown == 0) {
        g_title_menu_exit_state = kMenuEnded;
        g_title_selected_item = kTimedOut;
        return;
    }
    // Input does not restart the countdown: the title times out 3,600 menu frames after it starts.
    g_title_idle_countdown -= 1;
    const uint32_t b = static_cast<uint32_t>(g_title_debounced_input);
    if ((b & kScreenConfirm) != 0) {
        play_sfx(kEffectConfirm, kCentre);
        g_title_menu_exit_state = kMenuEnded;
    } else if ((b & kMoveUp) != 0) {
        menu_cursor_up();
        play_sfx(kEffectMove, kCentre);
    } else if ((b & kMoveDown) != 0) {
        menu_cursor_down();
        play_sfx(kEffectMove, kCentre);
    }
}

// Moves to the next enabled slot and keeps the rank equal to the number of enabled slots before
// it. Past the last one it returns to slot 0 with rank 0, which relies on slot 0 being enabled.
// With slots 0 and 1 enabled, the cursor goes 0, 1, 0.
void menu_cursor_down() {
    for (size_t k = g_title_selected_item + 1u; k < kMenuSlots; ++k) {
        if (slot_enabled(k)) {
            g_title_selected_item = static_cast<uint8_t>(k);
            g_title_visible_item_rank = static_cast<uint8_t>(g_title_visible_item_rank + 1);
            return;
        }
    }
    g_title_selected_item = 0;
    g_title_visible_item_rank = 0;
}

void menu_cursor_up() {
    // Starts one below the selected slot; the test before the decrement ends the unsigned loop at
    // 0, and for slot 0 the body is never entered. The limit of 16 keeps the time-out value 255
    // from indexing past the flags.
    for (size_t k = std::min<size_t>(g_title_selected_item, kMenuSlots); k-- > 0;) {
        if (slot_enabled(k)) {
            g_title_selected_item = static_cast<uint8_t>(k);
            g_title_visible_item_rank = static_cast<uint8_t>(g_title_visible_item_rank - 1);
            return;
        }
    }
    // Nothing is enabled above the cursor, so it wraps to the last enabled slot. With slots 0 and
    // 1 enabled, that is slot 1 and rank 1.
    uint8_t highest = 0;
    int32_t enabled = 0;
    for (size_t k = 0; k < kMenuSlots; ++k) {
        if (slot_enabled(k)) {
            ++enabled;
            highest = k >= 1 ? static_cast<uint8_t>(k) : highest;
        }
    }
    g_title_selected_item = highest;
    g_title_visible_item_rank = static_cast<uint8_t>(enabled - 1);
}

// Must run before g_title_debounced_input is read in a frame; handle_title_menu_input calls it
// first.
void update_menu_input() { screen_pad_repeat_step(kTitlePadWords); }

void init_pad_repeat() { screen_init_pad_repeat(kTitlePadWords); }

uint32_t read_pad_buttons() { return screen_read_pad_buttons(); }

void stop_song() { screen_stop_song(); }

void play_sfx(int32_t sound_id, int32_t pan) { screen_play_sfx(sound_id, pan); }

void reset_fade_state() { screen_reset_fade(); }

void set_fade_target(int32_t red, int32_t green, int32_t blue, int32_t steps) {
    screen_set_fade_target(red, green, blue, steps);
}

void update_and_draw_fade(ScreenFrame *frame) {
    // Taking the returned cursor makes the next packets start after the fade's own. Each call also
    // advances the fade by a step, so it belongs in a frame once.
    frame->prim_cursor = screen_fade_step(&frame->ot[0], frame->prim_cursor, kesh::title::packets_end(*frame));
}
