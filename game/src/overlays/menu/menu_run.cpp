// The ring menu's run: the entry with its overlay check, the screen's start-up over the field's two frame
// halves, the frame loop of two vertical blanks a frame, the input filtering and scripted input, the picture
// and portrait uploads, the background grid and the exit.
#include <cstring>
#include <span>

#include "game/src/main/controllers.h"
#include "game/src/overlays/field/actors/actor_services.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/ui/field_input.h"
#include "game/src/overlays/field/ui/field_menus.h"
#include "game/src/overlays/field/ui/text_texture.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/menu/menu_packets.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/game_loop.h"
#include "src/core/little_endian.h"
#include "src/core/overlay.h"
#include "src/core/overlay_hooks.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"
#include "src/remaster/translations.h"

namespace {

using kesh::menu::take;

constexpr int32_t kFrameBlanks = 2;
// Start value of g_menu_display_delay when the menu opens with a script running. The frame loop
// turns the display on when the counter still holds exactly this value, so the start-up and the
// loop must share the constant.
constexpr int32_t kDisplayDelay = 2;
constexpr int32_t kScreenWidth = 320;
constexpr uint32_t kStartAlone = PAD_BTN_START;
constexpr uint32_t kVertical = PAD_BTN_UP | PAD_BTN_DOWN;
constexpr uint32_t kHorizontal = PAD_BTN_LEFT | PAD_BTN_RIGHT;
constexpr uint32_t kShoulders = PAD_BTN_L2 | PAD_BTN_R2 | PAD_BTN_L1 | PAD_BTN_R1;
constexpr int32_t kSteppingScripts = 3;  // scripts 1 to 3 step the item selection at their end
constexpr uint32_t kGuestSlot = 1;

// The menu picture and its colour tables.
constexpr TimUploadDestination kPicture = {320, 0, 0, 498};
constexpr uint16_t kOpaqueBit = 0x8000;

// The background grid: sprites up to this index take the first colour table, the rest the second.
constexpr size_t kGridFirstClutSprites = 17;
constexpr int32_t kGridClutX[2] = {0, 16};
constexpr int32_t kGridClutY = 498;
constexpr RECT kWholeTextureWindow = {0, 0, 255, 255};

// The party portraits: colour tables and pictures in video memory.
constexpr int32_t kPortraitClutX = 272;
constexpr int32_t kPortraitClutY = 472;
struct Place {
    int16_t x, y;
};
// These are video memory coordinates in 16-bit units, and the scene's portrait constants must
// match them. With 4-bit pixels and a page at (960, 256), the first picture lies at u = (1012 -
// 960) * 4 = 208 and v = 288 - 256 = 32.
constexpr Place kPortraitPlaces[kFieldPartyMembers] = {{1012, 288}, {1012, 336}, {1000, 336}};
constexpr int16_t kPortraitUnits = FieldPortrait::kRowBytes / 2;

// The frame buffers.
struct BufferSetUp {
    // The display and clear areas lie in one half of the frame memory and the drawing area in the
    // other. The frame loop therefore clears its own entry's area, then draws through the other
    // entry's drawing area, which covers that same half.
    RECT clear, display, drawing;
};
constexpr BufferSetUp kBuffers[2] = {
    {{0, 8, 320, 224}, {0, 0, 320, 240}, {0, 240, 320, 224}},
    {{0, 240, 320, 224}, {0, 232, 320, 240}, {0, 8, 320, 224}},
};
constexpr BufferSetUp kColumnBuffers[2] = {
    {{0, 0, 320, 240}, {0, 0, 320, 240}, {0, 248, 320, 224}},
    {{0, 240, 320, 240}, {0, 240, 320, 240}, {0, 8, 320, 224}},
};
// With the columns the clip starts 8 lines higher and is 240 high: drawing at 248 gives a clip of
// 240 to 480, and drawing at 8 gives 0 to 240. Only the clip is changed after the defaults are
// set.
constexpr int16_t kColumnClipRaise = 8;
constexpr int16_t kColumnClipHeight = 240;
constexpr RECT kBothBuffers = {0, 0, 320, 464};
constexpr RECT kBothColumnBuffers = {0, 0, 320, 480};
// The strips the HD columns leave outside the two pictures.
constexpr RECT kColumnStrips[] = {{0, 0, 320, 8}, {0, 232, 320, 16}, {0, 464, 320, 16}};

void fill_black(RECT area) { kesh_graphics_fill(&area, 0, 0, 0); }

void set_up_buffer(RenderContext &r, const BufferSetUp &set_up, bool columns, int32_t parity) {
    r.clear = set_up.clear;
    kesh_graphics_default_display(&r.display, set_up.display.x, set_up.display.y, set_up.display.w, set_up.display.h);
    kesh_graphics_default_drawing(&r.draw, set_up.drawing.x, set_up.drawing.y, set_up.drawing.w, set_up.drawing.h);
    if (columns) {
        r.draw.clip.y = static_cast<int16_t>(r.draw.clip.y - kColumnClipRaise);
        r.draw.clip.h = kColumnClipHeight;
    }
    r.draw.dtd = 0;
    r.frame_parity = parity;
}

// The background colour: the picture's first colour, each 5-bit channel scaled by 8.
void clear_to_background(RenderContext &r) {
    // The pair holds two 16-bit colours. The mask keeps the low one without its top bit, so the
    // opaque bit cannot reach a channel. A colour of 0x7FFF gives 31 * 8 = 248 in each channel.
    const uint32_t c = g_menu_initial_clut_pair & 0x7FFF;
    kesh_graphics_fill(&r.clear, static_cast<int>((c & 0x1F) * 8), static_cast<int>(((c >> 5) & 0x1F) * 8),
                       static_cast<int>(((c >> 10) & 0x1F) * 8));
}

void display_on() {
    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    kesh_graphics_show(1);
}

// Keeps the first direction group that has a button down and drops everything else, other buttons
// included. Up with Circle becomes Up alone, and Start with Left becomes Left, which then does not
// count as Start alone. Input without a direction or shoulder button passes unchanged.
uint32_t direction_priority(uint32_t input) {
    for (uint32_t group : {kVertical, kHorizontal, kShoulders}) {
        if (input & group) {
            return input & group;
        }
    }
    return input;
}

// Scripts 1 to 3 step the selection `n` times; the steps run round the records of the category, so more
// than a round are taken modulo the round.
void step_selection_times(int32_t n) {
    if (n <= 0) {
        return;
    }
    const SavedGameLayout &s = kesh_saved_game_record();
    int32_t round = 0;
    for (const FieldItemRecord &r : s.items) {
        round += r.present() && r.info.category() == static_cast<uint32_t>(g_menu_active_item_category) ? 1 : 0;
    }
    // Taking the remainder of n - 1 and adding 1 keeps a whole round as a whole round instead of
    // no step. With 5 records, 12 steps become 1 + 11 % 5 = 2, and 10 steps become 1 + 9 % 5 = 5.
    // With no matching record one step is still made.
    const int32_t steps = round == 0 ? 1 : 1 + (n - 1) % round;
    for (int32_t i = 0; i < steps; ++i) {
        menu_step_item_selection(1);
    }
}

// Replaces the frame's input with the next word of the running script, one word a frame. On the
// frame where the script ends the input is zero, the item selection may be stepped, and
// g_active_script returns to 0, which the frame loop waits for before showing a delayed display.
void play_script() {
    const int32_t s = g_active_script;
    if (s == 0) {
        return;
    }
    g_pad_input = 0;
    // A script number outside the table, or a cursor past its words, is handled like the end mark:
    // nothing is read and the script is over this frame.
    const bool known = s > 0 && static_cast<size_t>(s) < kMenuScripts;
    if (known && g_script_cursor >= 0 && static_cast<size_t>(g_script_cursor) < kMenuScriptWords) {
        const uint16_t word = g_script_table[s].inputs[g_script_cursor];
        if (word != kMenuScriptEnd) {
            g_pad_input = word;
            ++g_script_cursor;
            return;
        }
    }
    if (known && s <= kSteppingScripts) {
        step_selection_times(g_script_repeat_count);
        g_script_repeat_last = g_script_repeat_count;
    }
    g_active_script = 0;
}

// The colour table of `entries` colours at `at`, every nonzero colour made opaque in place, uploaded as one
// row at (x, y).
void upload_clut(uint8_t *at, int16_t x, int16_t y) {
    for (size_t i = 0; i < kMenuClutEntries; ++i) {
        uint16_t c = kesh::le::read_u16(at + 2 * i);
        // Zero stays zero because the PlayStation GPU treats a zero texel as transparent. 0x0421
        // becomes 0x8421, and since the change is made in place, a second pass over the same table
        // alters nothing.
        if (c != 0) {
            c |= kOpaqueBit;
            std::memcpy(at + 2 * i, &c, sizeof c);
        }
    }
    const RECT area = {x, y, static_cast<int16_t>(kMenuClutEntries), 1};
    kesh_graphics_upload(&area, at);
}

void label(const char *name, const uint8_t *start, const uint8_t *end) {
    kesh_native_draw_label_part(name, 0, start, end);
}

}  // namespace

bool menu_hd_columns() { return kesh_draw_menu_columns() != 0; }

// Checks the overlay before any menu code runs and brackets the run with the drawing hooks. The
// strips are blackened after the loop has ended, and the wait lets those fills finish before the
// end hook is called.
int32_t menu_run(RenderContext *render_buffers) {
    kesh_overlay_require(kMenuOverlayId, "MENU");
    kesh_draw_menu_begin();
    const int32_t code = menu_run_unchecked(render_buffers);
    if (menu_hd_columns()) {
        for (const RECT &strip : kColumnStrips) {
            fill_black(strip);
        }
        kesh_graphics_wait(0);
    }
    kesh_draw_menu_end();
    return code;
}

// Sets up both buffers with the display off, then builds one frame in each in turn until a load
// request or Start alone ends the loop. It returns g_menu_transition_code, which is zeroed at the
// start, so a run in which nothing sets it returns 0.
int32_t menu_run_unchecked(RenderContext *render_buffers) {
    g_menu_draw_buf_base = render_buffers;
    RenderContext *buffers[2] = {&render_buffers[0], &render_buffers[1]};
    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    kesh_graphics_show(0);

    const bool columns = menu_hd_columns();
    fill_black(columns ? kBothColumnBuffers : kBothBuffers);
    for (int32_t b = 0; b < 2; ++b) {
        set_up_buffer(*buffers[b], columns ? kColumnBuffers[b] : kBuffers[b], columns, b);
    }
    // A request left over from an earlier run would end the loop on its first frame, so both
    // values are cleared before any menu code can set them.
    g_menu_load_request = 0;
    g_menu_transition_code = 0;

    menu_init();
    kesh_graphics_clear_list(buffers[0]->ot, RenderContext::kOrderingTableEntries);
    kesh_graphics_clear_list(buffers[1]->ot, RenderContext::kOrderingTableEntries);
    kesh_time_wait_menu(0);
    kesh_graphics_set_display(&buffers[0]->display);
    update_controllers();
    // With a script running the display stays off, so the scripted steps are not seen. Otherwise
    // it comes on at once and the delay is 0, which disables the countdown in the loop.
    if (g_active_script == 0) {
        display_on();
        g_menu_display_delay = 0;
    } else {
        g_menu_display_delay = kDisplayDelay;
    }

    for (size_t b = 0;; b ^= 1) {
        RenderContext &frame = *buffers[b];
        RenderContext &other = *buffers[b ^ 1];
        kesh_graphics_clear_list(frame.ot, RenderContext::kOrderingTableEntries);
        kesh_draw_menu_frame();
        // The packet cursor returns to the start of this buffer's packets each frame. The tick
        // moves it forward, and the label below takes the range between the two.
        frame.prim_cursor = frame.packets_begin();
        field_text_reset_scratch();
        menu_tick(&frame);
        label("MENU", frame.packets_begin(), frame.prim_cursor);
        field_text_upload_immediate_cache();
        field_update_audio_timer();
        kesh_graphics_wait(0);
        set_controller_vsync_interval(kFrameBlanks);
        kesh_time_wait_menu(kFrameBlanks);
        // The test stands before the drawing, so the frame just built is dropped when the menu
        // closes. Start is compared with the whole input, so Start together with another button
        // does not close it.
        if (g_menu_load_request != 0 || static_cast<uint32_t>(g_pad_input) == kStartAlone) {
            break;
        }
        // The clear, the switch of display and the drawing all come after the wait for the
        // previous list and for the blanks. Drawing into the area before the other one is
        // displayed would show an unfinished picture.
        clear_to_background(frame);
        kesh_graphics_set_display(&other.display);
        kesh_graphics_set_drawing(&other.draw);
        kesh_native_gname_DrawOTag(&frame.ot[RenderContext::kOrderingTableEntries - 1]);
        update_controllers();
        cdrom_process_state();
        if (g_active_script == 0 && g_menu_display_delay != 0) {
            // The old value is compared and then lowered. On the first frame without a script 2
            // turns the display on and leaves 1, the next frame leaves 0, and from then on the
            // block is skipped.
            if (g_menu_display_delay-- == kDisplayDelay) {
                display_on();
            }
        }
    }

    ControllerPortState *ports = kesh_input_ports();
    ports[0].actuator_control.set_large_motor_command(0);
    ports[1].actuator_control.set_large_motor_command(0);
    kesh_graphics_wait(0);
    kesh_time_wait_menu(0);
    field_reset_input_repeat();
    field_text_reset_windows();
    return g_menu_transition_code;
}

// The order matters at the end of start-up: the slots are reset before the node tree is built, and
// the script cursor returns to 0 without touching g_active_script, so a script chosen before the
// menu opened plays from its first word.
void menu_init() {
    menu_upload_graphics();
    menu_state_init();
    menu_reset_slots();
    g_active_slot = -1;
    field_reset_input_repeat();
    g_pad_input_latched = 0;
    g_menu_compare_window_active = 0;
    menu_upload_party_portraits();
    g_menu_frame = 0;
    g_script_cursor = 0;
    menu_node_tree_init();
}

void menu_state_init() { g_menu_state_ptr = static_cast<const uint8_t *>(kesh_native_text_menu(g_menu_state_data)); }

void menu_upload_graphics() { menu_upload_tim(kPicture); }

// Checks the offsets, both colour tables and the pixels against the asset before the first upload.
// If one check fails nothing is uploaded, and g_menu_initial_clut_pair keeps its former value.
void menu_upload_tim(const TimUploadDestination &destination) {
    const std::span<uint8_t> asset(g_menu_tim, kMenuTimAssetBytes);
    const std::optional<uint32_t> tim_at = kesh::le::read_u32(asset, offsetof(MenuTimHeader, tim_offset));
    const std::optional<uint32_t> second_at = kesh::le::read_u32(asset, offsetof(MenuTimHeader, second_clut_offset));
    const size_t clut_bytes = 2 * kMenuClutEntries;
    std::optional<kesh::field_resources::Tim> tim;
    if (tim_at && *tim_at < asset.size()) {
        tim = kesh::field_resources::read_tim(asset.subspan(*tim_at));
    }
    if (!tim || !tim->has_clut() || tim->colours.size() < clut_bytes ||
        !tim->holds_pixels(static_cast<size_t>(tim->width) * tim->height) || !second_at ||
        !kesh::le::fits(asset, *second_at, clut_bytes)) {
        kesh_native_diag("The menu's picture is not drawn: its colour tables or its image do not fit in its %zu bytes.",
                         asset.size());
        return;
    }
    // The reader's view of the colours points into the asset, so its distance from the start gives
    // a writable pointer to the same bytes, which upload_clut needs for its change in place.
    uint8_t *clut = asset.data() + (tim->colours.data() - asset.data());
    g_menu_initial_clut_pair = kesh::le::read_u32(clut);
    upload_clut(clut, destination.clut_x, destination.clut_y);
    const RECT image = {destination.pixel_x, destination.pixel_y, static_cast<int16_t>(tim->width),
                        static_cast<int16_t>(tim->height)};
    kesh_graphics_upload(&image, tim->pixels.data());
    upload_clut(asset.data() + *second_at, destination.clut_x, static_cast<int16_t>(destination.clut_y + 1));
}

void menu_upload_party_portraits() {
    const auto *portraits = reinterpret_cast<const FieldPortrait *>(g_field_party_portraits);
    for (int k = 0; k < kFieldPartyMembers; ++k) {
        const RECT clut = {kPortraitClutX, static_cast<int16_t>(kPortraitClutY + k), 16, 1};
        kesh_graphics_upload(&clut, portraits[k].clut);
        const RECT picture = {kPortraitPlaces[k].x, kPortraitPlaces[k].y, kPortraitUnits, FieldPortrait::kSize};
        kesh_graphics_upload(&picture, portraits[k].pixels);
    }
}

// Packets added to one ordering table entry are drawn in the reverse of the order they were added.
// The draw mode is added last and so takes effect before the sprites, with a texture window packet
// on either side of them.
void menu_build_grid(RenderContext *render) {
    kesh::menu::begin_packets(render);
    OT_TYPE *entry = &render->ot[MENU_OT_GRID];
    uint8_t *&cursor = render->prim_cursor;
    if (DR_TWIN *w = take<DR_TWIN>(cursor)) {
        SetTexWindow(w, &kWholeTextureWindow);
        AddPrim(entry, w);
    }
    uint8_t *first = cursor;
    int count = 0;
    for (size_t i = 0; i < kMenuGridSprites; ++i) {
        const MenuGridSpriteDef &d = g_menu_glyph_src[i];
        SPRT *s = take<SPRT>(cursor);
        // A null from take means the packet buffer has no room. The grid then ends with the
        // sprites already linked, and count tells the background hook how many there are.
        if (s == nullptr) {
            break;
        }
        SetSprt(s);
        s->r0 = s->g0 = s->b0 = kesh::menu::kNeutral;
        s->x0 = d.x();
        s->y0 = d.y();
        s->w = d.w();
        s->h = d.h();
        s->u0 = d.u();
        s->v0 = d.v();
        s->clut = GetClut(kGridClutX[i < kGridFirstClutSprites ? 0 : 1], kGridClutY);
        AddPrim(entry, s);
        ++count;
    }
    if (count > 0) {
        // The sprites lie one after another from first, so the hook gets the address behind the
        // first packet's header, the distance from sprite to sprite and their number.
        kesh_draw_menu_background(reinterpret_cast<uint32_t *>(first + PSRT_PACKET_HEADER_BYTES), sizeof(SPRT), count);
    }
    if (DR_TWIN *w = take<DR_TWIN>(cursor)) {
        SetTexWindow(w, &kWholeTextureWindow);
        AddPrim(entry, w);
    }
    cursor = menu_emit_draw_mode_primitive(cursor, entry);
}

// The grid comes first, then the input, then the windows, which act on g_pad_input as it is left
// here. The script is played after the filters, so its words are neither reduced to one direction
// group nor dropped by the latch.
void menu_tick(RenderContext *render) {
    uint8_t *grid_start = render->prim_cursor;
    menu_build_grid(render);
    label("MENU grid", grid_start, render->prim_cursor);

    ++g_menu_frame;
    ++g_frame_counter;
    field_update_input_repeat();
    const FieldCharacterRecord &guest = kesh_saved_game_record().characters[kGuestSlot];
    if (guest.info.pad_controlled() && guest.occupied()) {
        g_pad_input |= g_pad_input_inject;
    }
    g_pad_input = static_cast<int32_t>(direction_priority(static_cast<uint32_t>(g_pad_input)));
    // An accepted input blocks the frame after it. Down present on three frames in a row reaches
    // the windows on the first and third, while the second reads zero and clears the latch.
    if (g_pad_input_latched != 0) {
        g_pad_input = 0;
        g_pad_input_latched = 0;
    } else {
        g_pad_input_latched = g_pad_input;
    }
    play_script();

    uint8_t *windows_start = render->prim_cursor;
    menu_update_slots(render);
    label("MENU windows", windows_start, render->prim_cursor);
}
