// The land-effect harness: a fixture map around the focused cell, then the member's machines frame by frame.
#include "tests/support/wmap_effect_harness.h"

#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/geometry_types.h"
#include "psrt/libgte.h"
#include "src/core/arena.h"
#include "src/core/random.h"
#include "tests/support/tim.h"
#include "tests/support/wmap_effect_resource_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_render_fixtures.h"

#include <algorithm>
#include <cstring>
#include <utility>

// The bounds matter here, since sizeof on these arrays decides how much is cleared, patterned and
// copied into a trace, and how many banks the image gets: 49152 / 8192 is 6.
extern uint8_t g_wmap_actor_motions[256][20];
extern uint8_t g_wmap_animation_bank_0[49152];
extern uint8_t g_wmap_load_buffer[262144];
extern int32_t *g_wmap_effect_params;
extern int32_t g_wmap_selected_artifact, g_wmap_event_active, g_wmap_focus_cell_x, g_wmap_focus_cell_y;
extern int32_t g_wmap_focus_screen_position;
extern SVECTOR g_wmap_camera_rotation;
extern VECTOR g_wmap_camera_translation;
extern int32_t g_wmap_scroll_remaining_x, g_wmap_scroll_remaining_y, g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y;

namespace kesh::test {

// With 10 units left on an axis, successive calls move 4, 4 and 2, and the fourth finds nothing
// left and clears the mode. A scene waiting for the mode therefore sees one more frame after the
// last movement.
void wmap_run_view_scroll() {
    if (g_wmap_view_scroll_mode == 0) {
        return;
    }
    if (g_wmap_scroll_remaining_x == 0 && g_wmap_scroll_remaining_y == 0) {
        g_wmap_view_scroll_mode = 0;
        return;
    }
    // The pairs hold pointers, so the copies made by the loop still write to the globals.
    for (auto [view, remaining] : {std::pair{&g_wmap_view.x, &g_wmap_scroll_remaining_x},
                                   std::pair{&g_wmap_view.y, &g_wmap_scroll_remaining_y}}) {
        // Clamping on both sides handles scrolling in either direction and keeps the last step
        // from passing the target.
        const int32_t step = std::clamp(*remaining, -4, 4);
        *view += step;
        *remaining -= step;
    }
}

namespace {

constexpr int32_t kBankBytes = 8192;
// The buffer's 262144 bytes make 16 shares; the buffer's own file takes share 0 and the nine packs
// take shares 1 to 9. The model file must fit in one share, or the next copy would overwrite its
// tail.
constexpr int32_t kPackBytes = 16384;  // each model pack's share of the load buffer, after the buffer's own
constexpr int32_t kCameraDistance = 1000;
constexpr uint8_t kPoolPattern = 0xA5;

Bytes copy_of(const void *p, size_t n) {
    const auto *b = static_cast<const uint8_t *>(p);
    return Bytes(b, b + n);
}

// The image load comes first because it sets every global of the unit, and the pack pointers
// assigned below would otherwise be lost.
void stage_resources() {
    wmap_effect_load_image();
    const Bytes models = wmap_effect_model_file();
    uint8_t **const packs[] = {&g_wmap_effect_model_pack_1, &g_wmap_effect_model_pack_2, &g_wmap_effect_model_pack_3,
                               &g_wmap_effect_model_pack_4, &g_wmap_effect_model_pack_5, &g_wmap_effect_model_pack_6,
                               &g_wmap_effect_model_pack_7, &g_wmap_effect_model_pack_8, &g_wmap_effect_model_pack_9};
    std::memset(g_wmap_load_buffer, 0, sizeof g_wmap_load_buffer);
    std::copy(models.begin(), models.end(), g_wmap_load_buffer);
    for (size_t k = 0; k < std::size(packs); ++k) {
        *packs[k] = g_wmap_load_buffer + (k + 1) * kPackBytes;
        std::copy(models.begin(), models.end(), *packs[k]);
    }
    wmap_fill_sprite_textures();
    for (int row = 0; row < kWmapQuadScaleRows; ++row) {
        wmap_fill_quad_scales(row, 256);
    }
}

// Builds the complete starting state for one play. The tables are bound and the values set only
// after stage_resources, whose load would overwrite them. The caller's fill_params runs after the
// scratchpad is zeroed, so whatever it leaves untouched reads as zero.
void stage_map(const WmapEffectMember &member, const WmapEffectPlay &play) {
    wmap_test::reset();
    stage_resources();  // loads the unit image first: loading sets every global of the unit
    wmap_init_sequences();
    wmap_reset_dropped_starts();
    wmap_fx_bind_tables_in_place();
    wmap_bind_land_focus_in_place();
    g_wmap_sequence_busy = 0;
    g_wmap_input_locked = 0;
    g_wmap_event_active = 0;
    g_wmap_frame_count = 0;
    g_wmap_selected_artifact = member.artifact;
    g_wmap_focus_cell_x = play.cell_x;
    g_wmap_focus_cell_y = play.cell_y;
    // A focused cell off the 6 x 6 grid is allowed: nothing is written for it, and focused_land
    // then reports -1.
    if (play.cell_x >= 0 && play.cell_x < 6 && play.cell_y >= 0 && play.cell_y < 6) {
        g_wmap_cells[play.cell_x][play.cell_y].land_id = 0;
    }
    g_wmap_view = {48, 96, 0x6000, 0};
    // The vehicle stands on the focused cell and the view is still: a scene that scrolls to a land not on
    // the grid scrolls to the vehicle's cell, the same every play.
    g_wmap_vehicle_cell_x = play.cell_x;
    g_wmap_vehicle_cell_y = play.cell_y;
    g_wmap_view_scroll_mode = 0;
    g_wmap_camera_rotation = SVECTOR{0, 0, 0, 0};
    g_wmap_camera_translation = VECTOR{0, 0, kCameraDistance, 0};
    g_wmap_focus_screen_position = 0;
    // The effect's parameter block is the scratchpad itself, so what fill_params writes there is
    // what the effect reads through this pointer.
    g_wmap_effect_params = reinterpret_cast<int32_t *>(kesh_native_scratchpad);
    std::memset(kesh_native_scratchpad, 0, sizeof kesh_native_scratchpad);
    if (play.fill_params) {
        play.fill_params(kesh_native_scratchpad, sizeof kesh_native_scratchpad);
    }
    std::memset(static_cast<void *>(g_wmap_sprite_actors), kPoolPattern, sizeof g_wmap_sprite_actors);
    std::memset(static_cast<void *>(g_wmap_actor_animations), kPoolPattern, sizeof g_wmap_actor_animations);
    std::memset(g_wmap_actor_motions, kPoolPattern, sizeof g_wmap_actor_motions);
    *member.timeline_step = 0;  // counters need no start value: nothing has run while this is 0
    // Seeding comes last, so random draws made during staging cannot shift the sequence the effect
    // gets.
    kesh_native_srand(play.seed);
}

int32_t focused_land() {
    const int32_t x = g_wmap_focus_cell_x, y = g_wmap_focus_cell_y;
    return x >= 0 && x < 6 && y >= 0 && y < 6 ? g_wmap_cells[x][y].land_id : -1;
}

}  // namespace

// Places the same sprite bank at each 8192-byte step of the animation area, then loads the image.
// Since loading replaces the unit's globals, callers must set up their own state afterwards.
void wmap_effect_load_image() {
    static WmapImage image;
    const Bytes bank = wmap_effect_sprite_bank();
    for (uint32_t k = 0; k < sizeof g_wmap_animation_bank_0 / kBankBytes; ++k) {
        image.global("g_wmap_animation_bank_0", bank, k * kBankBytes);
    }
    image.load();
}

// Stages the map, starts the top level and records one entry per frame until no sequence is left
// or max_frames is reached. A trace of exactly max_frames frames may therefore have been cut
// short. If the top level cannot start, the trace holds only the starting pools and no frames.
WmapEffectTrace wmap_play_effect(const WmapEffectMember &member, const WmapEffectPlay &play) {
    stage_map(member, play);
    WmapEffectTrace trace;
    // The pools are copied before before_start runs, so anything that hook writes to them appears
    // as a change in frame 1.
    trace.actors = copy_of(g_wmap_sprite_actors, sizeof g_wmap_sprite_actors);
    trace.animations = copy_of(g_wmap_actor_animations, sizeof g_wmap_actor_animations);
    trace.motions = copy_of(g_wmap_actor_motions, sizeof g_wmap_actor_motions);
    wmap_begin_camera_frame(kCameraDistance);
    if (play.before_start) {
        play.before_start();
    }
    if (!wmap_start_sequence(member.run)) {
        return trace;
    }
    for (int frame = 1; frame <= play.max_frames && g_wmap_sequence_count != 0; ++frame) {
        wmap_begin_camera_frame(kCameraDistance);
        ++g_wmap_frame_count;
        // The counter is read before the updates; the entries that ran in this frame are those
        // from this value up to the counter's new one.
        const uint32_t before = *member.timeline_step;
        // The map's frame runs its callbacks (an effect's camera move) before its sequences.
        wmap_update_callbacks();
        wmap_run_view_scroll();
        wmap_update_sequences();
        // The hook runs before the record is taken, so changes it makes to the pools or slots are
        // recorded with this frame.
        if (play.after_frame) {
            play.after_frame(frame);
        }
        WmapEffectFrame f;
        // Even entries are left out unless they are the last one. With length 7 and the counter
        // going from 4 to 7, entries 5 and 6 are kept and 4 is dropped. A counter that ends the
        // frame at or below its old value records nothing.
        for (uint32_t e = before; e < *member.timeline_step && e < member.timeline_length; ++e) {
            if (e % 2 == 1 || e + 1 == member.timeline_length) {
                f.entries.push_back(e);
            }
        }
        f.top_level = wmap_effect_holds_slot(member.run);
        f.timeline = wmap_effect_holds_slot(member.run_timeline);
        f.slots = static_cast<int>(std::count_if(std::begin(g_wmap_sequence_active),
                                                 std::begin(g_wmap_sequence_active) + kWmapSequenceSlots,
                                                 [](int32_t a) { return a != 0; }));
        f.packet_bytes = g_wmap_packet_bytes;
        f.cell = focused_land();
        f.actors = copy_of(g_wmap_sprite_actors, sizeof g_wmap_sprite_actors);
        f.animations = copy_of(g_wmap_actor_animations, sizeof g_wmap_actor_animations);
        f.motions = copy_of(g_wmap_actor_motions, sizeof g_wmap_actor_motions);
        trace.frames.push_back(std::move(f));
    }
    return trace;
}

// The active flag is tested as well as the function, so a freed slot that still holds the pointer
// does not count.
bool wmap_effect_holds_slot(WmapSequenceCallback run) {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] != 0 && g_wmap_sequences[slot] == run) {
            return true;
        }
    }
    return false;
}

// Returns the first frame that recorded the entry. Even entries other than the last are not
// recorded, so asking for one gives 0 even if it ran.
int wmap_effect_entry_frame(const WmapEffectTrace &trace, uint32_t entry) {
    for (size_t i = 0; i < trace.frames.size(); ++i) {
        const std::vector<uint32_t> &e = trace.frames[i].entries;
        if (std::find(e.begin(), e.end(), entry) != e.end()) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Looks for the first frame without the flag after one with it: flags off, on, on, off give 4. The
// result is 0 both when the machine was never seen holding a slot and when it still held one in
// the last frame.
int wmap_effect_end_frame(const WmapEffectTrace &trace, bool WmapEffectFrame::*held) {
    bool seen = false;
    for (size_t i = 0; i < trace.frames.size(); ++i) {
        if (trace.frames[i].*held) {
            seen = true;
        } else if (seen) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace kesh::test
