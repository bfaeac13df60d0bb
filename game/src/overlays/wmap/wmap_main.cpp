// One visit of the world map: the entry that loads the map and takes the saved game's map events, the
// frame loop of two vertical blanks a frame, and the exit sequence that keeps the last picture for the
// exit panels.
#include "game/src/overlays/wmap/wmap_main.h"

#include "game/src/main/controllers.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_preview.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_map_events.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap.h"
#include "game/src/overlays/wmap/wmap_input.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/geometry_types.h"
#include "psrt/gpu.h"
#include "psrt/libgte.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/game_loop.h"
#include "src/core/overlay_hooks.h"
#include "src/core/random.h"
#include "src/gpu/draw_hooks.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/widescreen.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"
#include "game/src/overlays/wmap/wmap_objects.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>

// The world-map globals this file gives their start values; the unit's bindings hold them.
struct WmapPaletteChannels {
    // Each channel holds 0 to 31, the five bits of a 15-bit palette colour, as
    // split_layout_palette fills it; pad is stored as zero.
    uint8_t r, g, b, pad;
};

extern int32_t g_wmap_selection_phase, g_wmap_mesh_transition_direction, g_wmap_view_scroll_mode;
extern int32_t g_wmap_input_script, g_wmap_script_wait, g_wmap_script_delay;
extern int32_t g_wmap_controller_2_l2_repeat, g_wmap_controller_1_l1_held;
extern int32_t g_wmap_script_prompt_visible;
extern int32_t g_wmap_selected_artifact;
extern int32_t g_wmap_layout_id, g_wmap_entry_layout_id;
extern int32_t g_wmap_entry_music_enabled;
extern int32_t g_wmap_land_event_09_pending, g_wmap_land_event_10_active, g_wmap_land_event_11_pending;
extern int32_t g_wmap_land_event_12_pending, g_wmap_land_event_13_pending, g_wmap_land_event_15_pending;
extern int32_t g_wmap_land_event_16_pending, g_wmap_land_event_21_pending, g_wmap_land_event_24_pending;
extern int32_t g_wmap_land_event_27_pending;
// Entry 0 belongs to event 25 and entries 1 to 4 to events 17 to 20; apply_entry_event only ever
// sets entries, it does not clear them.
extern uint8_t g_wmap_pending_arrival_events[8];
extern int32_t g_wmap_carousel_mode;
extern int32_t g_wmap_map_controls_active, g_wmap_menu_selection;
extern int32_t g_wmap_last_effect_resource_set, g_wmap_loaded_menu_page;
extern int32_t g_wmap_script_button_mask;
extern int32_t g_wmap_land_05_appearance_override, g_wmap_land_01_appearance_override;
extern int32_t g_wmap_preview_artifact_visible, g_wmap_artifact_placement_active;
extern int32_t g_wmap_preview_texture, g_wmap_preview_shape, g_wmap_placement_preview_locked;
extern int32_t g_wmap_artifact_placement_frame, g_wmap_menu_page;
extern int32_t g_wmap_menu_cursor_y, g_wmap_script_word, g_wmap_tint_started;
extern WmapColor3 g_wmap_backdrop_tint;
// A nonzero entry 0 is the request flag: submit_frame then clears that entry and uploads all 16
// colours, so a palette left here with a zero first entry is not sent.
extern uint16_t g_wmap_pending_palette[16];
extern WmapPaletteChannels g_wmap_entry_palette_channels[16];
// Kept within 0 to 32767 by the mask in wmap_draw_backdrop, which the arithmetic for the back
// strips relies on.
extern int32_t g_wmap_backdrop_scroll;
extern POLY_FT4 g_wmap_backdrop_front_quads[4], g_wmap_backdrop_back_quads[4];
extern RECT g_wmap_vram_clear_rect, g_wmap_framebuffer_rect;
extern POLY_FT4 g_wmap_loading_quad;
extern POLY_FT4 g_wmap_screen_fade_quad;
extern SPRT g_wmap_prompt_sprite_template;
// Scratch space that each load reuses: the sound banks pass through it, and split_layout_palette
// reads the layout image from it. Take what is needed before the next load.
extern uint8_t g_wmap_load_buffer[262144];
extern uint8_t g_wmap_music_buffer[5000];
extern uint8_t g_wmap_resident_land_animation_data[8192];
extern uint8_t *g_wmap_sfx_buffers[63];

namespace {

// Entries run from 0 to 178 and are linked in reverse, so drawing starts at 178 and ends at 0. A
// higher entry therefore lies further back: the backdrop uses 177, the screen fade 176, the script
// prompt and the disc error 1.
constexpr int kOrderingEntries = 179;
// Exit frames below this one still run the whole map; on this one exit_set_up takes the last
// picture and the map work stops.
constexpr int32_t kExitSetUpFrame = 11;
constexpr int32_t kExitLastFrame = 120;
// The frame counter is raised before read_input runs, so this covers frames 1 to 39 of a visit.
constexpr int32_t kDirectionsOnlyFrames = 39;
constexpr int32_t kPendingEventStartFrame = 50;  // pending events start from the frame after it
constexpr int kLongFrameLines = 526;             // a first half this long leaves no time for shadows

// The map's pad bits (the resident program's sample has its two bytes the other way round).
constexpr uint32_t kPadL2 = 0x0001, kPadR2 = 0x0002, kPadL1 = 0x0004, kPadR1 = 0x0008;
constexpr uint32_t kPadSelect = 0x0100, kPadStart = 0x0800, kPadDirections = 0xF000;
constexpr uint32_t kSoftResetChord = kPadL2 | kPadR2 | kPadL1 | kPadR1 | kPadSelect | kPadStart;

// Swaps the two bytes of a pad sample. A sample of 0x0100 becomes 0x0001, which is kPadL2; the
// cast drops the bits that the left shift pushes above bit 15.
uint32_t map_order(uint16_t console_buttons) {
    return static_cast<uint16_t>((console_buttons << 8) | (console_buttons >> 8));
}

// --- The entry's map events: what each event of the saved game sets before the map is loaded.

enum EntryEffect : uint32_t {
    kHideParty = 1u << 0,
    kAttract1 = 1u << 1,
    kAttract2 = 1u << 2,
    kLandTour = 1u << 3,   // locks input and plays the land tour
    kMeshIn = 1u << 4,            // the transition mesh comes in
    kHiddenMap = 1u << 5,
    kOpaqueOverlay = 1u << 6,     // the overlay fade starts opaque, the entry fade off, the mesh hidden
    kClearOverlay = 1u << 7,      // the overlay fade starts clear
    kMusicOff = 1u << 8,
    // One event with this bit is enough to drop the loading image for the whole entry, whatever
    // the other events say.
    kNoLoadingImage = 1u << 9,
    // Replaces the first traveller's cell with the starting cell, and the hero type with it,
    // before place_view_on_party centres the view on that cell.
    kHeroStartCell = 1u << 10,
};

// One row of the entry table. A row covers the event numbers first to last, both included, and
// each remaining field describes one kind of change, so a new event usually needs a row here and
// no new code.
struct EntryEvent {
    uint8_t first;
    uint8_t last;
    int32_t input_script;         // 0: none
    uint32_t effects;
    int32_t *pending;             // set to 1, or null
    int8_t arrival;               // entry of the pending arrival events set to 1, or -1
};

// The rows are not sorted by number; apply_entry_event takes the first that matches, so ranges
// must not overlap unless the earlier row is meant to win. A number in no row, such as 14 or 26,
// changes nothing but is still counted by enter_map.
const std::array<EntryEvent, 19> kEntryEvents = {{
    {0, 0, 1, kHideParty | kAttract1, nullptr, -1},
    {1, 1, 2, 0, nullptr, -1},
    {4, 8, 0, kLandTour, nullptr, -1},
    {9, 9, 0, kMeshIn | kHiddenMap | kOpaqueOverlay | kMusicOff | kNoLoadingImage, &g_wmap_land_event_09_pending, -1},
    {10, 10, 0, kMeshIn | kHiddenMap | kOpaqueOverlay | kMusicOff | kNoLoadingImage, &g_wmap_land_event_10_active, -1},
    {11, 11, 0, kMusicOff | kNoLoadingImage, &g_wmap_land_event_11_pending, -1},
    {12, 12, 0, kMeshIn | kHiddenMap | kMusicOff | kNoLoadingImage | kHeroStartCell, &g_wmap_land_event_12_pending, -1},
    {13, 13, 0, kMeshIn | kHiddenMap | kMusicOff | kNoLoadingImage | kHeroStartCell, &g_wmap_land_event_13_pending, -1},
    {15, 15, 0, 0, &g_wmap_land_event_15_pending, -1},
    {16, 16, 0, 0, &g_wmap_land_event_16_pending, -1},
    {21, 21, 0, 0, &g_wmap_land_event_21_pending, -1},
    {17, 20, 0, 0, nullptr, 1},   // entries 1..4, one an event
    {25, 25, 0, 0, nullptr, 0},
    {22, 22, 0, 0, &g_wmap_third_traveler_enabled, -1},
    {23, 23, 0, 0, &g_wmap_second_traveler_enabled, -1},
    {24, 24, 0, kMeshIn | kHiddenMap | kMusicOff | kNoLoadingImage, &g_wmap_land_event_24_pending, -1},
    {27, 27, 0, kMeshIn | kClearOverlay | kHiddenMap | kMusicOff | kNoLoadingImage | kAttract2,
     &g_wmap_land_event_27_pending, -1},
    {28, 28, 3, kHideParty | kAttract1, nullptr, -1},
    {2, 3, 0, 0, nullptr, -1},   // and every other event: only counted
}};

// Runs after wmap_init_state, whose defaults it overrides: the party is visible and the spirit
// brightness target is 128 until this turns both off. Calling it before the defaults are set would
// lose these values.
void hidden_map_set_up() {
    g_wmap_party_visible = 0;
    g_wmap_status_panel_mode = 3;
    g_wmap_carousel_mode = WMAP_CAROUSEL_HIDDEN;
    g_wmap_screen_fade_mode = WMAP_FADE_DISABLED;
    g_wmap_spirit_target_brightness = 0;
    g_wmap_spirit_brightness = 0;
    g_wmap_event_active = 1;
}

// Applies one event taken at entry; false when it hides the loading image.
bool apply_entry_event(int32_t event, bool *land_tour_installed) {
    const EntryEvent *row = nullptr;
    for (const EntryEvent &e : kEntryEvents) {
        if (event >= e.first && event <= e.last) {
            row = &e;
            break;
        }
    }
    // An event without a row counts as one that keeps the loading image.
    if (row == nullptr) {
        return true;
    }
    const uint32_t fx = row->effects;
    // Zero leaves a script chosen by an earlier event in place, while a later event with its own
    // script replaces it.
    if (row->input_script != 0) {
        g_wmap_input_script = row->input_script;
    }
    if ((fx & kHideParty) != 0) {
        g_wmap_party_visible = 0;
    }
    if ((fx & kLandTour) != 0) {
        g_wmap_input_locked = 1;
        g_wmap_buttons_held = 0;
        g_wmap_buttons_repeat = 0;
        // With several land tour events the last one taken decides the number the single installed
        // machine reads.
        g_wmap_special_land_event = event;
        // Two such events would otherwise step the one machine twice a frame.
        if (!*land_tour_installed) {
            *land_tour_installed = true;
            wmap_install_callback(wmap_special_effect_34_run);
        }
    }
    if ((fx & kMeshIn) != 0) {
        wmap_select_mesh_motion(1);
        wmap_start_mesh_transition(1);
    }
    if ((fx & kHiddenMap) != 0) {
        hidden_map_set_up();
    }
    // Level and target are set equal, so the overlay begins fully opaque with nothing to fade yet.
    // The entry fade, which wmap_init_state put at 255, is switched off so that the two do not
    // darken the picture together.
    if ((fx & kOpaqueOverlay) != 0) {
        g_wmap_overlay_fade_target = g_wmap_overlay_fade_level = 255;
        g_wmap_overlay_fade_depth = 1;
        g_wmap_entry_fade_level = 0;
        wmap_install_callback(wmap_run_overlay_fade);
        g_wmap_transition_mesh_hidden = 1;
    }
    if ((fx & kClearOverlay) != 0) {
        g_wmap_overlay_fade_target = g_wmap_overlay_fade_level = 0;
        wmap_install_callback(wmap_run_overlay_fade);
    }
    // wmap_init_state sets this to 1 at each visit, and load_map looks at it only after all events
    // are taken, so a single event silences the start of the song.
    if ((fx & kMusicOff) != 0) {
        g_wmap_entry_music_enabled = 0;
    }
    if ((fx & kHeroStartCell) != 0) {
        g_wmap_hero_type = wmap_get_starting_cell(&g_wmap_travelers[0].cell_x, &g_wmap_travelers[0].cell_y);
    }
    if ((fx & kAttract1) != 0) {
        g_wmap_attract_1_requested = 1;
    }
    if ((fx & kAttract2) != 0) {
        g_wmap_attract_2_requested = 1;
    }
    if (row->pending != nullptr) {
        *row->pending = 1;
    }
    if (row->arrival >= 0) {
        // For the range 17 to 20 the event's distance from the row's start is added: event 19 sets
        // entry 1 + (19 - 17) = 3. The highest entry reached is 4, inside the array of 8.
        g_wmap_pending_arrival_events[row->arrival + (event - row->first)] = 1;
    }
    return (fx & kNoLoadingImage) == 0;
}

// --- Loading.

// The room is stated: the music buffer lives outside the overlay image, where the disc layer cannot tell
// its size.
void read_resource(int32_t resource, void *destination, size_t room) {
    // Queues the read and then blocks until the queue has drained, so callers may use the
    // destination as soon as this returns.
    cdrom_queue_read_room(resource, destination, room);
    cdrom_wait_queue_empty();
}

void read_sound_bank(int32_t resource) {
    // The bank is uploaded straight away because the next bank is read into the same buffer.
    read_resource(resource, g_wmap_load_buffer, sizeof g_wmap_load_buffer);
    kesh_sound_upload_bank(g_wmap_load_buffer, 1);
}

// Shows the loading image at `brightness` in both frames at once.
void show_loading_image(uint8_t brightness) {
    // load_map calls this with 32, 64 and 128 as its stages pass, so the picture brightens as a
    // progress sign. On this GPU 128 leaves texture colours unchanged.
    g_wmap_loading_quad.r0 = g_wmap_loading_quad.g0 = g_wmap_loading_quad.b0 = brightness;
    // Drawing into both frames means the image stays the same whichever of the two is on display
    // while the load blocks; the display itself is switched on just once, after the first
    // environments are set.
    for (int f = 0; f < 2; ++f) {
        kesh_graphics_set_display(&g_wmap_frames[f].disp_env);
        kesh_graphics_set_drawing(&g_wmap_frames[f].draw_env);
        if (f == 0) {
            kesh_graphics_show(1);
        }
        kesh_graphics_draw_packet(&g_wmap_loading_quad);
    }
}

void split_layout_palette() {
    // The layout image's palette block follows the id, flags and block header.
    constexpr size_t kPaletteOffset = 8 + 12;
    // Needs the layout image still in g_wmap_load_buffer, so it has to follow that image's load
    // directly. Red is in the low five bits, then green, then blue, and bit 15 is dropped: 0x7C1F
    // gives 31, 0, 31.
    for (int i = 0; i < 16; ++i) {
        uint16_t colour;
        std::memcpy(&colour, g_wmap_load_buffer + kPaletteOffset + 2 * i, sizeof colour);
        g_wmap_entry_palette_channels[i] = {static_cast<uint8_t>(colour & 0x1F),
                                            static_cast<uint8_t>((colour >> 5) & 0x1F),
                                            static_cast<uint8_t>((colour >> 10) & 0x1F), 0};
    }
}

void copy_vram(int16_t x, int16_t y, int16_t w, int16_t h, int to_x, int to_y) {
    const RECT area = {x, y, w, h};
    kesh_graphics_copy(&area, to_x, to_y);
}

// The view starts with the party's cell one column and row in from the view's corner where it can.
void place_view_on_party() {
    WmapTraveler &party = g_wmap_travelers[0];
    // Splits a cell into the view's first cell and the cursor's place in the three-cell window, so
    // that first cell plus cursor equals the cell. Cell 3 gives 2 and cursor 1, cell 0 gives 0 and
    // cursor 0, cell 5 gives 3 and cursor 2. In the middle range the cursor is not written: it
    // keeps the 1 from wmap_init_state.
    const auto scroll = [](int32_t cell, int32_t *cursor) {
        const int32_t s = cell - 1;
        if (s < 0) {
            *cursor = 0;
            return 0;
        }
        if (s > 3) {
            *cursor = 2;
            return 3;
        }
        return s;
    };
    const int32_t column = scroll(party.cell_x, &g_wmap_cursor_column);
    const int32_t row = scroll(party.cell_y, &g_wmap_cursor_row);
    // The view moves 48 units a cell, so the furthest scroll, 3 cells, is 144.
    g_wmap_view.x = column * 48;
    g_wmap_view.y = row * 48;
    // Next cell equals current cell and position equals target, so the party starts at rest.
    // Positions count 160 a cell from cell 1: cell 0 lies at -160 and cell 5 at 640.
    party.next_cell_x = static_cast<int16_t>(party.cell_x);
    party.next_cell_y = static_cast<int16_t>(party.cell_y);
    party.position_x = party.target_x = static_cast<int16_t>((party.cell_x - 1) * 160);
    party.position_y = party.target_y = static_cast<int16_t>((party.cell_y - 1) * 160);
}

void mark_palette_row_semi_transparent() {
    static uint16_t row[256];
    const RECT from = {704, 511, 256, 1};
    kesh_graphics_download(&from, row);
    // The download has to finish before the processor changes the row.
    kesh_graphics_wait(0);
    // Entry 0 is left alone. The GPU treats a texel of 0x0000 as transparent, and setting bit 15
    // on it would turn it into a visible black. The changed row goes to x 0, so the source row at
    // x 704 stays as it was.
    for (int i = 1; i < 256; ++i) {
        row[i] |= 0x8000;
    }
    const RECT to = {0, 511, 256, 1};
    kesh_graphics_upload(&to, row);
}

// Expects the events to have been applied already: the event 11 flag selects the sound bank, the
// music flag decides on the song, and the first traveller's cell decides where the view starts.
// Callbacks are installed as their pictures arrive, but this routine does not run them; map_work
// does.
void load_map(bool loading_image) {
    const int32_t tier = wmap_get_land_count_tier();
    if (loading_image) {
        wmap_load_tim_file(WMAP_LOADING_IMAGE_RESOURCE + tier);
        show_loading_image(32);
    }
    read_sound_bank(g_wmap_land_event_11_pending != 0 ? WMAP_EVENT_11_SOUND_BANK_RESOURCE
                                                      : WMAP_SOUND_BANK_RESOURCE);
    read_sound_bank(WMAP_SHARED_SOUND_BANK_RESOURCE);
    read_resource(WMAP_MUSIC_RESOURCE, g_wmap_music_buffer, sizeof g_wmap_music_buffer);
    if (loading_image) {
        show_loading_image(64);
    }
    if (g_wmap_entry_music_enabled != 0) {
        // The song is started with its volume set to climb from 1 to 127, so the map's music fades
        // in rather than starting at full volume.
        const int32_t song = kesh_sound_play_song(g_wmap_music_buffer);
        kesh_sound_set_tempo(0);
        kesh_sound_fade_song_volume_from(song, 30, 1, 127);
    }
    wmap_stream_tim_file(WMAP_LAYOUT_IMAGE_RESOURCE + g_wmap_layout_id);
    split_layout_palette();
    // Duplicates parts of the layout image within video memory. Both 16-wide blocks move 56 to the
    // right, from 632 to 688, and the 64 rows from 224 are repeated at 448, which fills the memory
    // down to its last row, 511.
    copy_vram(632, 0, 16, 384, 688, 0);
    copy_vram(576, 224, 96, 64, 576, 448);
    copy_vram(632, 224, 16, 64, 688, 448);
    wmap_stream_tim_file(WMAP_INTERFACE_IMAGE_RESOURCE);
    // Sets a half-strength goal while loading continues; it is raised to 16 near the end of this
    // routine.
    g_wmap_backdrop_target_level = 8;
    wmap_install_callback(wmap_draw_backdrop);
    wmap_take_land_image_pack(
        cdrom_stream_room(WMAP_LAND_IMAGE_PACK_RESOURCE, g_wmap_land_image_pack, sizeof g_wmap_land_image_pack));
    if (loading_image) {
        show_loading_image(128);
    }
    wmap_install_callback(wmap_update_map_view);
    g_wmap_tint_blending = 1;
    g_wmap_tint_speed = 16;
    wmap_start_map_tint(0x808080);
    {
        // The resident lands' image keeps the shadow flag as it was.
        const int32_t shadows = g_wmap_artifact_shadows_enabled;
        wmap_stream_tim_file(WMAP_RESIDENT_LAND_IMAGE_RESOURCE);
        g_wmap_artifact_shadows_enabled = shadows;
    }
    // This read is only queued. The cache slot below keeps the address of the fixed buffer, so the
    // animation data appears in place when the read completes and the buffer must not be moved or
    // freed.
    cdrom_queue_read_room(WMAP_RESIDENT_LAND_ANIMATION_RESOURCE, g_wmap_resident_land_animation_data,
                          sizeof g_wmap_resident_land_animation_data);
    g_wmap_land_image_cache[16] = {16, 31, 65535, 0, g_wmap_resident_land_animation_data};
    wmap_load_tim_file(WMAP_MAP_OVERLAY_IMAGE_RESOURCE);
    g_wmap_land_display[31].animation_index = 0;
    g_wmap_land_display[31].previous_animation_index = -1;
    wmap_init_party_travel();
    place_view_on_party();
    wmap_clear_framebuffers();
    mark_palette_row_semi_transparent();
    wmap_load_tim_file(WMAP_STAGE_IMAGE_RESOURCE + tier);
    wmap_install_callback(wmap_update_screen_fade);
    // The level starts at 1 and wmap_draw_backdrop moves it one a call, so the backdrop reaches
    // full strength after 15 calls.
    g_wmap_backdrop_target_level = 16;
    g_wmap_map_shadow_level = 1;
    // The lock has been on since wmap_init_state. With events waiting it stays on, and map_work
    // renews it each frame until they are gone.
    if (g_wmap_pending_event_count == 0) {
        g_wmap_input_locked = 0;
    }
    // Takes a new pad sample after the long load, so the first frame does not act on one from
    // before it.
    update_controllers();
    g_wmap_frame_count = 0;
}

void enter_map() {
    // The order matters: the layout is read first, then wmap_init_state writes the defaults, then
    // the events override some of them, and only then does load_map act on the result.
    g_wmap_layout_id = g_wmap_entry_layout_id = wmap_load_land_layout();
    wmap_init_state();
    wmap_init_transition_mesh();
    bool loading_image = true;
    bool land_tour_installed = false;
    // Takes events until -1 comes back, which also leaves g_wmap_last_land_event at -1. Every
    // event taken is counted, even one that set nothing up, and that count holds the input lock on
    // the map.
    for (;;) {
        g_wmap_last_land_event = wmap_next_land_event();
        if (g_wmap_last_land_event == -1) {
            break;
        }
        ++g_wmap_pending_event_count;
        if (!apply_entry_event(g_wmap_last_land_event, &land_tour_installed)) {
            loading_image = false;
        }
    }
    load_map(loading_image);
}

// --- The frame.

void choose_frame() {
    // Called before the counter is raised, so a visit's first frame, at count 0, uses frame 1 and
    // the next uses frame 0. Resetting the cursor and byte count gives up all packets of that
    // frame's previous use, so this must come before anything allocates a packet.
    const int f = (g_wmap_frame_count & 1) != 0 ? 0 : 1;
    g_wmap_current_frame = &g_wmap_frames[f];
    g_wmap_current_frame->packet_cursor = f == 0 ? g_wmap_packet_buffer_0 : g_wmap_packet_buffer_1;
    g_wmap_packet_bytes = 0;
    kesh_native_wmap_ClearOTagR(g_wmap_current_frame->ordering_table, kOrderingEntries);
}

void read_input() {
    // Any of these states belongs to a scene, transition or scroll in progress; buttons are
    // blanked rather than left over, so a press does not carry on repeating through it.
    if (g_wmap_input_locked != 0 || g_wmap_selection_phase > 2 || g_wmap_mesh_transition_direction != 0 ||
        g_wmap_view_scroll_mode != 0 || g_wmap_sequence_count != 0) {
        g_wmap_buttons_held = 0;
        g_wmap_buttons_repeat = 0;
    } else {
        wmap_read_controller();
    }
    if (g_wmap_frame_count <= kDirectionsOnlyFrames) {
        g_wmap_buttons_held &= kPadDirections;
        g_wmap_buttons_repeat &= kPadDirections;
    }
    // Placed after the lock and the directions mask, so a script runs even while the player's
    // input is locked and what it sets is not masked. The delay starts at 1, so a script chosen at
    // entry takes its first step on the first frame unless it is waiting for an event. Frames
    // spent counting down give no buttons.
    if (g_wmap_input_script != 0) {
        if (g_wmap_script_wait != 0) {
            wmap_wait_for_script_event();
        } else if (--g_wmap_script_delay == 0) {
            wmap_step_input_script();
        } else {
            g_wmap_buttons_held = 0;
            g_wmap_buttons_repeat = 0;
        }
    }
}

// The last picture is kept for the exit panels: copied within video memory for the drawing frame's
// texture window, and, semi-transparent, beside it where the panels take their texture.
void keep_exit_picture() {
    // Static because it takes 153,600 bytes, too much to put on the stack.
    static uint16_t picture[320 * 240];
    // The current frame has not been submitted yet, and its display area is where the other frame
    // drew. This therefore picks the last finished picture, not the one now being built.
    const RECT shown = g_wmap_current_frame->disp_env.disp;
    const RECT area = {shown.x, shown.y, 320, 240};
    kesh_graphics_wait(0);
    kesh_graphics_download(&area, picture);
    kesh_graphics_copy(&area, 0, 0);
    kesh_graphics_wait(0);
    for (uint16_t &pixel : picture) {
        // Bit 15 marks a texel semi-transparent. It also turns black from 0x0000 into 0x8000, so
        // black parts of the picture are drawn instead of being left out as transparent.
        pixel |= 0x8000;
    }
    const RECT panels = {320, 0, 320, 240};
    kesh_graphics_upload(&panels, picture);
}

// Runs once, on exit frame 11, whatever the exit mode, so the music fade and the party's committed
// cell also apply to a direct exit.
void exit_set_up() {
    kesh_sound_fade_song_volume_from(0, 90, 127, 0);
    if (g_wmap_exit_mode == WMAP_EXIT_SCREEN_PANELS && g_wmap_sfx_buffers[19] != nullptr) {
        kesh_sound_play_effect_data(g_wmap_sfx_buffers[19], 0, 128, 127);
    }
    // Records the cell the party stands on at the moment of leaving; the map work has stopped by
    // now, so it cannot move on afterwards.
    wmap_commit_land_entry(g_wmap_travelers[0].cell_x, g_wmap_travelers[0].cell_y);
    keep_exit_picture();
    g_wmap_effect_model_c_rotation = g_wmap_effect_model_d_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_effect_model_c_position = g_wmap_effect_model_d_position = VECTOR{160, 120, 0, 0};
    // Turns dithering off in both frames, since the exit alternates between them; the change takes
    // effect when submit_frame next sets each drawing environment.
    g_wmap_frames[0].draw_env.dtd = 0;
    g_wmap_frames[1].draw_env.dtd = 0;
    g_wmap_effect_model_b_position = VECTOR{3, 0, 0, 0};
    g_wmap_effect_model_b_rotation = SVECTOR{8, 12, 0, 0};
    static constexpr uint32_t kExitPanelColors[4] = {0x201010, 0x101810, 0x201020, 0x202010};
    // The low two bits give an index of 0 to 3, one for each of the four colours.
    g_wmap_exit_panel_color = kExitPanelColors[kesh_native_rand() & 3];
    kesh_graphics_wait(0);
}

// What the frame loop does next: run the normal map work, go straight to the end of the frame
// because the exit has drawn its own picture, or leave the map.
enum class ExitStep { kMapWork, kSkipToFrameEnd, kReturn };

// Called once a frame while g_wmap_exit_frame is not 0; setting that to 1 starts an exit. The
// count goes 1 to 2, then 3 to 10 with the map still running, 11 for the set-up and on to 120,
// where it returns before drawing. The exit picture is thus drawn on frames 11 to 119.
ExitStep step_exit() {
    g_wmap_input_locked = 1;
    g_wmap_buttons_held = 0;
    g_wmap_buttons_repeat = 0;
    if (g_wmap_exit_frame == 1) {
        g_wmap_exit_frame = 2;
        return ExitStep::kMapWork;
    }
    ++g_wmap_exit_frame;
    if (g_wmap_exit_frame < kExitSetUpFrame) {
        return ExitStep::kMapWork;
    }
    if (g_wmap_exit_frame == kExitSetUpFrame) {
        exit_set_up();
    }
    if (g_wmap_exit_frame >= kExitLastFrame) {
        return ExitStep::kReturn;
    }
    switch (g_wmap_exit_mode) {
    case WMAP_EXIT_SCREEN_PANELS:
        wmap_update_exit_panels();
        break;
    case WMAP_EXIT_FADE_OVERLAY:
        wmap_draw_exit_fade();
        break;
    // Leaves on frame 11, directly after the set-up, without drawing a panel or fade.
    case WMAP_EXIT_DIRECT:
        return ExitStep::kReturn;
    // An unlisted mode draws nothing but still waits out the count to frame 120.
    default:
        break;
    }
    return ExitStep::kSkipToFrameEnd;
}

void draw_script_prompt() {
    SPRT *prompt = wmap_packet_alloc<SPRT>();
    if (prompt != nullptr) {
        *prompt = g_wmap_prompt_sprite_template;
        AddPrim(&g_wmap_current_frame->ordering_table[1], prompt);
    }
    // A sprite packet carries no texture page of its own. Packets linked to the same ordering
    // entry are drawn newest first, so the page is queued after the sprite in order to be set
    // before it is drawn.
    wmap_queue_texture_page(213, 1);
}

// One frame of the live map. The menu, zoom, callbacks and sequences are advanced before the
// panel, party, preview and carousel, so the later steps see this frame's state. On exit frames
// from 11 on none of this runs.
void map_work() {
    wmap_update_menu();
    if (g_wmap_script_prompt_visible != 0) {
        draw_script_prompt();
    }
    // View modes other than 0 and 1 leave the label mode as it was. In mode 0 a selected artifact
    // takes precedence over selection phase 2.
    if (g_wmap_view_mode == 1) {
        g_wmap_auxiliary_label_mode = 1;
    } else if (g_wmap_view_mode == 0) {
        g_wmap_auxiliary_label_mode = g_wmap_selected_artifact != -1 ? 3 : g_wmap_selection_phase == 2 ? 2 : 0;
        if (g_wmap_game_start_delay != 0) {
            wmap_update_artifact_selection();
        }
    }
    wmap_update_view_zoom();
    wmap_update_callbacks();
    wmap_update_sequences();
    wmap_update_map_game();
    if (g_wmap_game_start_delay != 0) {
        wmap_draw_lands();
    }
    // The lock is set again each frame because other code, such as wmap_reset_after_transition,
    // clears it. Events start no earlier than frame 51; the wait lets the entry settle first.
    if (g_wmap_pending_event_count != 0) {
        g_wmap_input_locked = 1;
        if (g_wmap_frame_count > kPendingEventStartFrame) {
            wmap_start_pending_event();
        }
    }
    if (g_wmap_view_mode != 0) {
        wmap_set_map_label(-1);
    }
    wmap_draw_status_panel();
    wmap_update_party_travel();
    wmap_update_map_display();
    wmap_update_land_preview();
    wmap_draw_artifact_carousel();
    wmap_draw_transition_mesh();
}

void end_frame() {
    g_wmap_land_image_cache_missed = 0;
    // The frame's work is measured at the first blank; the GPU is then allowed to finish before
    // the second wait, so the next picture is not submitted over one still being drawn.
    const int lines = kesh_time_wait(1);
    kesh_graphics_wait(0);
    set_controller_vsync_interval(2);
    kesh_time_wait(2);
    if (lines >= kLongFrameLines) {
        g_wmap_artifact_shadows_enabled = 0;
    }
    // Tested after the slow-frame check, so on every 32nd frame shadows come back even if that
    // frame was long. If the map is still slow, the next long frame turns them off again.
    if ((g_wmap_frame_count & 0x1F) == 0) {
        g_wmap_artifact_shadows_enabled = 1;
    }
}

void submit_frame() {
    WmapFrame *frame = g_wmap_current_frame;
    kesh_graphics_set_display(&frame->disp_env);
    kesh_graphics_set_drawing(&frame->draw_env);
    // The flag is the palette's own first colour, and it is cleared before the upload, so the
    // first colour always reaches video memory as 0, which the GPU draws as transparent.
    if (g_wmap_pending_palette[0] != 0) {
        g_wmap_pending_palette[0] = 0;
        const RECT area = {576, 337, 16, 1};
        kesh_graphics_upload(&area, g_wmap_pending_palette);
    }
    wmap_draw_entry_fade();
    const uint8_t *start = frame == &g_wmap_frames[0] ? g_wmap_packet_buffer_0 : g_wmap_packet_buffer_1;
    kesh_native_draw_label_part("WMAP", 0, start, frame->packet_cursor);
    // The list is linked backwards, so drawing has to begin at the last entry; starting at entry 0
    // would draw that entry alone.
    kesh_native_wmap_DrawOTag(&frame->ordering_table[kOrderingEntries - 1]);
}

// The disc's error status, shown from the next frame built on for as long as it lasts.
void draw_disc_error() {
    if (g_wmap_cd_error == 0) {
        return;
    }
    POLY_FT4 *quad = wmap_packet_alloc<POLY_FT4>();
    if (quad == nullptr) {
        return;
    }
    SetPolyFT4(quad);
    quad->code = 0x2E;
    quad->r0 = quad->g0 = quad->b0 = 128;
    const auto v0 = static_cast<uint8_t>((g_wmap_cd_error - 1) * 32);
    const auto v1 = static_cast<uint8_t>(g_wmap_cd_error * 32);
    quad->x0 = quad->x2 = 100;
    quad->x1 = quad->x3 = 228;
    quad->y0 = quad->y1 = 80;
    quad->y2 = quad->y3 = 112;
    quad->u0 = quad->u2 = 128;
    quad->u1 = quad->u3 = 255;
    quad->v0 = quad->v1 = v0;
    quad->v2 = quad->v3 = v1;
    quad->tpage = 0x5E;
    quad->clut = 0x7F70;
    // This is linked before the frame's other packets in entry 1. The newest packet of an entry is
    // drawn first, so the message ends up on top of the others there.
    AddPrim(&g_wmap_current_frame->ordering_table[1], quad);
}

void check_disc_error() {
    int32_t status = cdrom_get_error_status();
    // Clamps to the five messages the texture offers: -1 becomes 1, 0 still means no error, and 9
    // becomes 5.
    if (status < 0) {
        status = 1;
    }
    g_wmap_cd_error = status > 5 ? 5 : status;
}

}  // namespace

// Hands out space from the current frame's buffer; nothing is freed singly, choose_frame takes it
// all back. Two limits apply: the running total of console_bytes against the packet budget, and
// native_bytes against the real room left. Either one failing returns null with nothing changed,
// so callers must be ready to leave their primitive out.
void *wmap_packet_alloc(int32_t console_bytes, size_t native_bytes) {
    WmapFrame *frame = g_wmap_current_frame;
    if (frame == nullptr || g_wmap_packet_bytes + console_bytes > kWmapPacketBudget) {
        return nullptr;
    }
    uint8_t *buffer = frame == &g_wmap_frames[0] ? g_wmap_packet_buffer_0 : g_wmap_packet_buffer_1;
    // The cursor is checked against both ends of the buffer first. Without that, a cursor past the
    // end would make the difference negative and the cast would turn it into a huge amount of
    // room.
    if (frame->packet_cursor < buffer || frame->packet_cursor > buffer + kWmapPacketBufferBytes ||
        static_cast<size_t>(buffer + kWmapPacketBufferBytes - frame->packet_cursor) < native_bytes) {
        return nullptr;
    }
    void *place = frame->packet_cursor;
    frame->packet_cursor += native_bytes;
    g_wmap_packet_bytes += console_bytes;
    return place;
}

void wmap_init_frame_buffers() {
    SetGeomOffset(160, 120);
    g_wmap_projection_distance = 16384;
    SetGeomScreen(g_wmap_projection_distance);
    kesh_graphics_show(1);
    // Each frame shows the picture the other drew: frame 0 draws at y 8 and shows from y 240,
    // frame 1 draws at y 248 and shows from y 0. The drawn 224 lines sit in a 240-line display
    // with 8 lines free above and below.
    static constexpr int16_t kDrawY[2] = {8, 248};
    static constexpr int16_t kShowY[2] = {240, 0};
    for (int f = 0; f < 2; ++f) {
        WmapFrame &frame = g_wmap_frames[f];
        kesh_graphics_default_drawing(&frame.draw_env, 0, kDrawY[f], 320, 224);
        kesh_graphics_default_display(&frame.disp_env, 0, kShowY[f], 320, 240);
        // Drawing is clipped to x 8 to 319, leaving the leftmost 8 columns untouched.
        frame.draw_env.clip.x = 8;
        frame.draw_env.clip.w = 312;
        kesh_native_wmap_ClearOTagR(frame.ordering_table, kOrderingEntries);
        // The GPU does not clear the area before each picture, so the old picture stays wherever
        // the new one draws nothing.
        frame.draw_env.isbg = 0;
    }
}

// Gives the globals their values for a new visit. It must run before the entry's events, which
// change several of them, and before load_map, which releases the input lock set here.
void wmap_init_state() {
    for (int32_t *one : {&g_wmap_vehicle_flap_sound_enabled, &g_wmap_entry_music_enabled,
                         &g_wmap_land_label_updates_enabled, &g_wmap_party_visible, &g_wmap_artifact_shadows_enabled,
                         &g_wmap_view_scroll_enabled, &g_wmap_script_delay, &g_wmap_map_controls_active,
                         &g_wmap_menu_selection, &g_wmap_input_locked, &g_wmap_backdrop_level}) {
        *one = 1;
    }
    for (int32_t *none : {&g_wmap_forced_animated_land_id, &g_wmap_last_effect_resource_set, &g_wmap_party_cell_dirty,
                          &g_wmap_selected_artifact, &g_wmap_loaded_menu_page, &g_wmap_map_button_mask,
                          &g_wmap_script_button_mask}) {
        *none = -1;
    }
    // Run-time state the map counts from zero at every visit.
    for (int32_t *zero : {&g_wmap_pending_event_count, &g_wmap_exit_frame, &g_wmap_attract_1_requested,
                          &g_wmap_attract_2_requested, &g_wmap_sequence_count, &g_wmap_frame_count,
                          &g_wmap_script_word, &g_wmap_script_wait, &g_wmap_menu_page, &g_wmap_menu_cursor_y,
                          &g_wmap_tint_started}) {
        *zero = 0;
    }
    // A scene may have turned the map view off (map event 27's ends the visit so); a visit starts close up.
    g_wmap_view_mode = WMAP_VIEW_CLOSE;
    g_wmap_entry_fade_level = 255;
    g_wmap_game_start_delay = 60;
    g_wmap_map_shadow_level = 64;
    g_wmap_spirit_target_brightness = 128;
    g_wmap_land_display_limit = 2;
    g_wmap_cursor_column = g_wmap_cursor_row = 1;
    g_wmap_backdrop_tint = {128, 128, 128};
    // The pad member is copied back from the old value, so these assignments replace only the
    // three coordinates.
    g_wmap_view = {0, 0, 0x6000, g_wmap_view.pad};
    g_wmap_camera_rotation = {736, 0, 432, g_wmap_camera_rotation.pad};
    g_wmap_camera_translation = {8, -24, 28000, g_wmap_camera_translation.pad};
    // The effect parameters live in the scratchpad, memory that other code using the scratchpad
    // shares.
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
    g_wmap_travel_day = wmap_get_day();
    // The preview rests at the end of the centre window cell's path, and its saved quads start blank.
    g_wmap_preview_travel_frame = g_wmap_preview_travel_end = g_wmap_preview_travel_frame_bounds[4];
    std::fill(std::begin(g_wmap_preview_saved_quads), std::end(g_wmap_preview_saved_quads),
              g_wmap_preview_quad_template);
    wmap_reset_dropped_starts();
    wmap_select_mesh_motion(0);
    wmap_init_actor_display_states();
    wmap_init_spirit_animation();
    wmap_init_map_packets();
    wmap_init_land_image_cache();
    wmap_init_land_display();
    wmap_init_sequences();
    wmap_reset_artifact_carousel();
    wmap_init_label_sprites();
    wmap_start_mesh_transition(0);
    // Works out each cell's placement flag from g_wmap_selected_artifact, so that has to be set to
    // -1 before this point.
    wmap_refresh_cells();
    wmap_init_preview_lines();
}

// Returns 0 after a finished exit and 2 for the reset chord. Within a frame the order is fixed:
// choose_frame opens the packet buffer, the disc error and map work fill it, end_frame waits for
// the blanks and submit_frame hands it to the GPU. Pads and disc are polled last, for the next
// frame to use.
int32_t wmap_run_loop() {
    enter_map();
    for (;;) {
        choose_frame();
        draw_disc_error();
        ++g_wmap_frame_count;
        read_input();
        const ControllerSample *pad_1 = kesh_input_sample(0);
        const ControllerSample *pad_2 = kesh_input_sample(1);
        g_wmap_controller_2_l2_repeat = (map_order(pad_2->repeat_buttons) & kPadL2) != 0 ? 1 : 0;
        const uint32_t held_1 = map_order(pad_1->held_buttons);
        // All six buttons must be down at once. The raw sample is tested, not the map's filtered
        // buttons, so the chord works with input locked and during an exit too.
        if ((held_1 & kSoftResetChord) == kSoftResetChord) {
            return 2;
        }
        g_wmap_controller_1_l1_held = (held_1 & kPadL1) != 0 ? 1 : 0;
        ExitStep exit = ExitStep::kMapWork;
        if (g_wmap_exit_frame != 0) {
            exit = step_exit();
            if (exit == ExitStep::kReturn) {
                return 0;
            }
        }
        if (exit == ExitStep::kMapWork) {
            map_work();
        }
        end_frame();
        submit_frame();
        update_controllers();
        cdrom_process_state();
        check_disc_error();
    }
}

// Rebuilds the 6 by 6 grid from the game's land data. What it stores is a snapshot: after a land,
// a spirit or the selected artifact changes, the cells keep their old values until this is called
// again.
void wmap_refresh_cells() {
    for (int32_t x = 0; x < 6; ++x) {
        for (int32_t y = 0; y < 6; ++y) {
            WmapCell &cell = g_wmap_cells[x][y];
            int32_t land = wmap_get_land_at_cell(x, y);
            // Only the stored land_id changes, 5 to 35 or 1 to 36; the travel, spirit and
            // placement queries go by coordinates and are not affected by the override.
            if (land == 5 && g_wmap_land_05_appearance_override != 0) {
                land = 35;
            } else if (land == 1 && g_wmap_land_01_appearance_override != 0) {
                land = 36;
            }
            cell.land_id = land;
            cell.travel_allowed = static_cast<int16_t>(wmap_is_other_land_cell(x, y));
            wmap_get_cell_spirit_sprites(x, y, cell.spirit_sprites);
            cell.placement_allowed = static_cast<int16_t>(wmap_can_place_land(x, y, g_wmap_selected_artifact));
            g_wmap_cell_effects[x][y].mode = 0;
        }
    }
}

// Brings the map back to normal control after a transition, without reloading images or moving the
// party. It repeats part of what wmap_init_state sets up, so a change to a shared default, such as
// the display limit of 2, usually belongs in both.
void wmap_reset_after_transition() {
    g_wmap_forced_animated_land_id = -1;
    for (WmapSpriteActor &actor : g_wmap_sprite_actors) {
        actor.shade_step = 16;
    }
    wmap_reset_actor_motions();
    wmap_refresh_cells();
    // If events are still pending, map_work locks the input again on its next run.
    g_wmap_input_locked = 0;
    for (int32_t *zero : {&g_wmap_auxiliary_labels_hidden, &g_wmap_preview_artifact_visible,
                          &g_wmap_artifact_placement_active, &g_wmap_preview_texture, &g_wmap_preview_shape,
                          &g_wmap_placement_preview_locked, &g_wmap_placement_overlay_hidden,
                          &g_wmap_artifact_placement_frame, &g_wmap_menu_page, &g_wmap_menu_cursor_y}) {
        *zero = 0;
    }
    g_wmap_selected_artifact = -1;
    wmap_reset_artifact_carousel();
    wmap_start_mesh_transition(0);
    g_wmap_land_display_limit = 2;
    g_wmap_spirit_target_brightness = 128;
    g_wmap_backdrop_target_level = 16;
    g_wmap_menu_selection = 1;
    g_wmap_loaded_menu_page = -1;
    g_wmap_map_button_mask = -1;
    kesh_sound_fade_song_volume_from(0, 30, 1, 127);
    g_wmap_artifact_shadows_enabled = 1;
    g_wmap_tint_speed = 4;
    g_wmap_last_effect_resource_set = -1;
}

namespace {

// Moves in fixed steps of 8 and does not clamp, so value and target meet only when they differ by
// a multiple of 8: 100 reaches 116 in two calls. Keep the corner colours and their targets on such
// steps.
uint8_t step_toward(uint8_t value, uint8_t target) {
    if (value < target) {
        return static_cast<uint8_t>(value + 8);
    }
    if (value > target) {
        return static_cast<uint8_t>(value - 8);
    }
    return value;
}

// Entry 177 is drawn ahead of nearly everything else, so the backdrop lies behind the map. Within
// it the newest packet is drawn first, which means a strip linked earlier appears in front of one
// linked later.
void link_backdrop(void *prim) { AddPrim(&g_wmap_current_frame->ordering_table[177], prim); }

// The gradient's corners drift toward their target colours, 8 a channel a frame.
void draw_backdrop_gradient() {
    POLY_G4 &g = g_wmap_backdrop_gradient;
    const WmapColor3 *targets[4] = {&g_wmap_backdrop_target_color_0, &g_wmap_backdrop_target_color_1,
                                    &g_wmap_backdrop_target_color_2, &g_wmap_backdrop_target_color_3};
    uint8_t *corners[4][3] = {{&g.r0, &g.g0, &g.b0}, {&g.r1, &g.g1, &g.b1}, {&g.r2, &g.g2, &g.b2},
                              {&g.r3, &g.g3, &g.b3}};
    for (int c = 0; c < 4; ++c) {
        *corners[c][0] = step_toward(*corners[c][0], targets[c]->r);
        *corners[c][1] = step_toward(*corners[c][1], targets[c]->g);
        *corners[c][2] = step_toward(*corners[c][2], targets[c]->b);
    }
    POLY_G4 *prim = wmap_packet_alloc<POLY_G4>();
    // The corner colours have already moved by now, so a full packet buffer costs this frame's
    // picture but does not slow the colour change.
    if (prim == nullptr) {
        return;
    }
    *prim = g;
    // The first vertex is the primitive's third word, the others two words apart.
    kesh_native_widescreen_stretch(reinterpret_cast<uint32_t *>(&prim->r0), 4, 2);
    link_backdrop(prim);
}

void draw_strip_pair(const POLY_FT4 &strip, int32_t left_a, int32_t left_b, uint8_t r, uint8_t g, uint8_t b,
                     uint8_t code) {
    POLY_FT4 *pair[2] = {};
    const int32_t lefts[2] = {left_a, left_b};
    for (int k = 0; k < 2; ++k) {
        pair[k] = wmap_packet_alloc<POLY_FT4>();
        // Leaving here also skips wmap_widen_backdrop_strip, which reads both packets and cannot
        // take a null one.
        if (pair[k] == nullptr) {
            return;
        }
        *pair[k] = strip;
        pair[k]->x0 = pair[k]->x2 = static_cast<int16_t>(lefts[k]);
        pair[k]->x1 = pair[k]->x3 = static_cast<int16_t>(lefts[k] + 160);
        pair[k]->r0 = r;
        pair[k]->g0 = g;
        pair[k]->b0 = b;
        pair[k]->code = code;
        link_backdrop(pair[k]);
    }
    wmap_widen_backdrop_strip(pair);
}

// Wraps any position into -320 to 319. The added 640 is needed because C++ keeps the sign of a
// negative remainder: -10 becomes 630 and then 310.
int32_t wrap_640(int32_t x) { return ((x % 640) + 640) % 640 - 320; }

}  // namespace

void wmap_widen_backdrop_strip(POLY_FT4 *pair[2]) {
    // Without a widescreen margin the two strips already suffice and no further packets are spent.
    if (kesh_native_widescreen_margin() == 0) {
        return;
    }
    const bool first_left = pair[0]->x0 < pair[1]->x0;
    POLY_FT4 *left = first_left ? pair[0] : pair[1];
    POLY_FT4 *right = first_left ? pair[1] : pair[0];
    // The left strip is repeated 320 further left and the right one 320 further right. For strips
    // at -320 and 0 the copies go to -640 and 320, which continues the pattern at the same spacing
    // past both edges.
    for (const auto &[source, shift] : {std::pair{left, -320}, std::pair{right, 320}}) {
        POLY_FT4 *copy = wmap_packet_alloc<POLY_FT4>();
        if (copy == nullptr) {
            return;
        }
        *copy = *source;
        copy->x0 = copy->x2 = static_cast<int16_t>(copy->x0 + shift);
        copy->x1 = copy->x3 = static_cast<int16_t>(copy->x1 + shift);
        link_backdrop(copy);
    }
}

int32_t wmap_draw_backdrop(int32_t) {
    if (g_wmap_backdrop_level < g_wmap_backdrop_target_level) {
        ++g_wmap_backdrop_level;
    } else if (g_wmap_backdrop_level > g_wmap_backdrop_target_level) {
        --g_wmap_backdrop_level;
    }
    const int32_t level = g_wmap_backdrop_level;
    // At level 0 the strips give way to the colour gradient, so lowering the target to 0 fades the
    // strips out and then switches over.
    if (level == 0) {
        draw_backdrop_gradient();
        return 1;
    }
    if (level < 1 || level > 16) {
        return 1;
    }
    // Without map controls the backdrop is drawn at two thirds: a tint of 128 at level 16 gives
    // 128 with controls and 85 without.
    const int32_t divisor = g_wmap_map_controls_active != 0 ? 16 : 24;
    const auto r = static_cast<uint8_t>(g_wmap_backdrop_tint.r * level / divisor);
    const auto g = static_cast<uint8_t>(g_wmap_backdrop_tint.g * level / divisor);
    const auto b = static_cast<uint8_t>(g_wmap_backdrop_tint.b * level / divisor);
    // The front strips are linked before the back ones so that they appear over them; 0x2E is the
    // semi-transparent form of the textured quad and 0x2C the opaque one. The two positions passed
    // are 320 apart before wrapping, and so they stay 320 apart after it.
    if (g_wmap_map_controls_active != 0 && g_wmap_sequence_count == 0) {
        for (const POLY_FT4 &strip : g_wmap_backdrop_front_quads) {
            draw_strip_pair(strip, wrap_640(strip.x0 + g_wmap_backdrop_scroll + 320),
                            wrap_640(strip.x0 + g_wmap_backdrop_scroll), r, g, b, 0x2E);
        }
        // One step every fourth frame. The scroll advances only in this branch, so the back strips
        // stand still too during a sequence or without map controls.
        if ((g_wmap_frame_count & 3) == 0) {
            g_wmap_backdrop_scroll = (g_wmap_backdrop_scroll + 1) & 0x7FFF;
        }
    }
    // The back strips move against the front ones. Adding 32768 outweighs the largest scroll,
    // 32767, and 33088 is the same offset plus the 320 between the pair.
    for (const POLY_FT4 &strip : g_wmap_backdrop_back_quads) {
        draw_strip_pair(strip, wrap_640(strip.x0 - g_wmap_backdrop_scroll + 33088),
                        wrap_640(strip.x0 - g_wmap_backdrop_scroll + 32768), r, g, b, 0x2C);
    }
    return 1;
}

int32_t wmap_update_screen_fade(int32_t) {
    POLY_FT4 &quad = g_wmap_screen_fade_quad;
    switch (g_wmap_screen_fade_mode) {
    case WMAP_FADE_DISABLED:
        return 0;
    case WMAP_FADE_INCREASE:
        // The sum is made as an int, so it cannot wrap before the limit of 128 is applied. From 0
        // this takes 32 calls, after which the mode becomes hold and the quad keeps being drawn at
        // full strength.
        quad.r0 = quad.g0 = quad.b0 = static_cast<uint8_t>(quad.r0 + 4 > 128 ? 128 : quad.r0 + 4);
        if (quad.r0 == 128) {
            g_wmap_screen_fade_mode = WMAP_FADE_HOLD;
        }
        break;
    case WMAP_FADE_DECREASE:
        quad.r0 = quad.g0 = quad.b0 = static_cast<uint8_t>(quad.r0 < 4 ? 0 : quad.r0 - 4);
        if (quad.r0 == 0) {
            g_wmap_screen_fade_mode = WMAP_FADE_HOLD;
            return 1;
        }
        break;
    default:
        break;
    }
    // A level of 0 would add nothing to the picture, so no packet is spent on it.
    if (quad.r0 == 0) {
        return 1;
    }
    POLY_FT4 *prim = wmap_packet_alloc<POLY_FT4>();
    if (prim == nullptr) {
        return 1;
    }
    *prim = quad;
    constexpr uint8_t kSemiTransparent = 0x02;
    // At 128 the panel is fully faded in and drawn opaque, hiding what lies behind; at lower
    // levels the semi-transparent bit blends it with the backdrop.
    if (quad.r0 == 128) {
        prim->code = static_cast<uint8_t>(prim->code & ~kSemiTransparent);
    } else {
        prim->code = static_cast<uint8_t>(prim->code | kSemiTransparent);
    }
    // Entry 176 is drawn right after the backdrop's 177, so the fade covers the backdrop while
    // everything in lower entries still appears over it.
    AddPrim(&g_wmap_current_frame->ordering_table[176], prim);
    kesh_draw_wmap_panel(reinterpret_cast<uint32_t *>(&prim->r0), wmap_get_land_count_tier());
    return 1;
}
