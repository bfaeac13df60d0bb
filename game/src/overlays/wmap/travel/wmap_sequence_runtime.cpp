// The map's cooperative tasks: callbacks run first each frame, then sequences, each in slot order.
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/render/wmap_model_render.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/geometry_types.h"
#include "psrt/gte.h"
#include "psrt/libgte.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/overlay_hooks.h"
#include "src/core/unit.h"

// The world-map globals the focus, the entry and the return steps use; the unit's bindings hold them.
extern int32_t g_wmap_selected_artifact;
// The bound is spelled out here, as on the next line, because kRunTimeBuffers takes sizeof both
// arrays and bytes_held limits its reads by it.
extern uint8_t g_wmap_resident_land_animation_data[8192];
extern uint8_t g_wmap_load_buffer[262144];

namespace {

constexpr int32_t kNoArtifactFade = 31;  // the artifact whose focus keeps the screen lit
constexpr int32_t kCellPitch = 48;       // view units a cell

// A start that finds the table full is said once a visit, not once a frame.
bool s_dropped_said = false;

}  // namespace

bool wmap_start_sequence(WmapSequenceCallback sequence) {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] == 0) {
            g_wmap_sequences[slot] = sequence;
            // The slot is taken before the reset call, so a sequence that starts another one from
            // inside that call gets a different slot.
            g_wmap_sequence_active[slot] = 1;
            // The reset call's result is dropped, unlike in wmap_install_callback: a sequence can
            // end only through a later call with 0.
            sequence(1);
            ++g_wmap_sequence_count;
            return true;
        }
    }
    if (!s_dropped_said) {
        s_dropped_said = true;
        kesh_native_diag("WMAP all %d sequence slots are busy; a start was dropped.\n",
                         kWmapSequenceSlots);
    }
    return false;
}

void wmap_update_sequences() {
    // A sequence started during this walk gets its first frame call in the same pass if its slot
    // lies further on; in a slot already passed it waits for the next frame.
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] == 0) {
            continue;
        }
        // A null entry counts as finished. The active flag stays set during the call, so a start
        // made by the sequence cannot reuse its own slot.
        const int32_t keep = g_wmap_sequences[slot] != nullptr ? g_wmap_sequences[slot](0) : 0;
        g_wmap_sequence_active[slot] = keep;
        if (keep == 0) {
            --g_wmap_sequence_count;
        }
    }
}

void wmap_install_callback(WmapSequenceCallback callback) {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] == 0) {
            g_wmap_callbacks[slot] = callback;
            // Needed before the install call because that call may install another callback.
            // wmap_start_vehicle_flight installs the flight and returns 0: with this flag still 0
            // the flight would land in the same slot, and the result stored below would switch it
            // off.
            g_wmap_callback_active[slot] = 1;
            g_wmap_callback_active[slot] = callback(1);
            return;
        }
    }
}

void wmap_update_callbacks() {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] != 0) {
            // A callback that hands over to another on its last frame, as
            // wmap_fly_vehicle_first_leg does, still holds its slot while it installs the
            // successor; the slot is free only once the 0 is stored.
            g_wmap_callback_active[slot] = g_wmap_callbacks[slot] != nullptr ? g_wmap_callbacks[slot](0) : 0;
        }
    }
}

void wmap_init_sequences() {
    for (int32_t k = 0; k < 256; ++k) {
        g_wmap_sprite_actors[k].index = static_cast<int16_t>(k);
        // -1 is also the value the travel code gives the party's actor to take it out of sight.
        g_wmap_sprite_actors[k].resource_index = -1;
        g_wmap_actor_animations[k].index = k;
    }
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        // Only the flags are cleared; the old function pointers stay, and are not called while
        // their flag is 0.
        g_wmap_sequence_active[slot] = 0;
    }
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        g_wmap_callback_active[slot] = 0;
    }
}

void wmap_reset_dropped_starts() { s_dropped_said = false; }

int32_t wmap_scale_color(CVECTOR color, int32_t scale) {
    // 128 is full strength, so 64 turns 200 into 100. Larger scales wrap instead of clamping: 200
    // at scale 256 gives 400, which is kept as 144.
    if (scale != -1) {
        color.r = static_cast<uint8_t>(color.r * scale / 128);
        color.g = static_cast<uint8_t>(color.g * scale / 128);
        color.b = static_cast<uint8_t>(color.b * scale / 128);
    }
    // Each channel is widened to unsigned first, so a cd of 128 or more can move into the top bit
    // without overflowing a signed int.
    return static_cast<int32_t>(uint32_t{color.r} | uint32_t{color.g} << 8 | uint32_t{color.b} << 16 |
                                uint32_t{color.cd} << 24);
}

int32_t wmap_find_land_cell(int32_t value, int32_t *row_out, int32_t *column_out) {
    for (int32_t second = 0; second < 6; ++second) {
        for (int32_t first = 0; first < 6; ++first) {
            // The first index runs fastest, so with duplicates the cell [5][0] is found before
            // [0][1].
            if (g_wmap_cells[first][second].land_id == value) {
                *row_out = first;
                *column_out = second;
                return 1;
            }
        }
    }
    return 0;
}

// --- Step machines.

int32_t wmap_run_step_machine(int32_t reset, const WmapSequenceStep *steps, uint32_t count, uint32_t *step,
                              int32_t *timer, const char *machine) {
    // The counter starts at 1, so the table's entry 0 is not run by a reset made here.
    if (reset != 0) {
        *step = 1;
        *timer = 1;
        return 1;
    }
    // Ending takes one call more than the last step: the step that moves the counter to count
    // still returns 1, and the next call returns 0.
    if (*step >= count) {
        return 0;
    }
    if (steps[*step] == nullptr) {
        kesh_native_diag("WMAP %s step %u is not bound; the sequence ends.\n", machine, *step);
        return 0;
    }
    steps[*step]();
    return 1;
}

void wmap_wait_step(uint32_t *step, int32_t *timer) {
    // A timer of 4 makes four calls: 4, 3 and 2 only count down, and the call that finds 1
    // advances and leaves 0. The timer must be at least 1 on entry, since a start at 0 misses the
    // 1 and goes on counting down.
    if ((*timer)-- == 1) {
        ++*step;
    }
}

namespace {

void focus_reset() {
    g_wmap_land_focus_step = 1;
    g_wmap_land_focus_timer = 1;
}

void focus_wait() { wmap_wait_step(&g_wmap_land_focus_step, &g_wmap_land_focus_timer); }

void focus_hold(int32_t frames) {
    // The timer is set here and not in the wait step, which runs every frame and would otherwise
    // restart its own count.
    g_wmap_land_focus_timer = frames;
    ++g_wmap_land_focus_step;
}

// The view's way to an origin one cell up and left of the vehicle's cell, which centres the cell (sign 1);
// the land return scrolls as far the other way (sign -1).
void start_vehicle_cell_scroll(int32_t sign) {
    const auto way = [sign](int32_t cell, int32_t view) {
        // With the cell at 3 and the view at 48 this gives 144 - 96 = 48, which takes the view to
        // 96, the origin of cell 2. Sign -1 gives -48.
        return wmap_wrap_mul(sign, wmap_wrap_sub(wmap_wrap_mul(cell, kCellPitch), wmap_wrap_add(view, kCellPitch)));
    };
    // Mode 2 marks a scroll under way; wmap_land_return_wait_scroll and the vehicle's steps wait
    // until the mode is something else.
    g_wmap_view_scroll_mode = 2;
    g_wmap_scroll_remaining_x = way(g_wmap_vehicle_cell_x, g_wmap_view.x);
    g_wmap_scroll_remaining_y = way(g_wmap_vehicle_cell_y, g_wmap_view.y);
}

void start_return_scroll() { start_vehicle_cell_scroll(-1); }

void return_to_map() {
    g_wmap_event_active = 0;
    wmap_reset_after_transition();
}

}  // namespace

int32_t wmap_run_land_focus(int32_t reset) {
    // The count has to equal the declared size of the step table, because it is the only bound the
    // step machine checks before it indexes.
    return wmap_run_step_machine(reset, g_wmap_land_focus_steps, 10, &g_wmap_land_focus_step,
                                 &g_wmap_land_focus_timer, "land focus");
}

void wmap_land_focus_reset() { focus_reset(); }
void wmap_land_focus_wait_2() { focus_wait(); }
void wmap_land_focus_fade_out() {
    // Only the screen fade depends on the artifact; the panel mode, the spirit brightness and the
    // two-frame hold apply in either case.
    if (g_wmap_selected_artifact != kNoArtifactFade) {
        g_wmap_screen_fade_mode = WMAP_FADE_DECREASE;
    }
    g_wmap_status_panel_mode = 3;
    g_wmap_spirit_target_brightness = 0;
    focus_hold(2);
}
void wmap_land_focus_wait_4() { focus_wait(); }
void wmap_land_focus_hold() { focus_hold(4); }
void wmap_land_focus_wait_6() { focus_wait(); }
void wmap_land_focus_lock() {
    g_wmap_land_display_limit = 0;
    g_wmap_event_active = 1;
    g_wmap_carousel_mode = WMAP_CAROUSEL_SLIDE_OUT;
    focus_hold(8);
}
void wmap_land_focus_wait_8() { focus_wait(); }

int32_t wmap_run_land_entry(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_land_entry_steps, 4, &g_wmap_land_entry_step,
                                 &g_wmap_land_entry_timer, "land entry");
}

void wmap_land_entry_reset() {
    g_wmap_land_entry_step = 1;
    g_wmap_land_entry_timer = 1;
}
void wmap_land_entry_start_focus() {
    // The wait that follows lasts while the focus holds the busy flag: without a slot for the focus
    // nobody would ever clear it.
    if (wmap_start_sequence(wmap_run_land_focus)) {
        // wmap_start_sequence has already made the focus's reset call by now, so the flag goes up
        // before the focus runs its first step.
        g_wmap_sequence_busy = 1;
    }
    ++g_wmap_land_entry_step;
}
void wmap_land_entry_wait() {
    if (g_wmap_sequence_busy == 0) {
        // With the wait at counter 2 this gives 4, the table's count, so the next call ends the
        // machine without running the finish step.
        g_wmap_land_entry_step += 2;
    }
}
void wmap_land_entry_finish() { ++g_wmap_land_entry_step; }

void wmap_land_return_reset() {
    g_wmap_land_return_step = 1;
    g_wmap_land_return_timer = 1;
}
void wmap_land_return_start() {
    // Running sequences send the machine to the next step, which waits for them. With none running
    // the scroll starts at once and the counter skips three ahead, from 1 to 4.
    if (g_wmap_sequence_count != 0) {
        g_wmap_land_return_step += 1;
        return;
    }
    start_return_scroll();
    g_wmap_land_return_step += 3;
}
void wmap_land_return_wait_sequences() {
    if (g_wmap_sequence_count != 0) {
        return;
    }
    start_return_scroll();
    // Two ahead, because the scroll that the step in between would start has just been started
    // here.
    g_wmap_land_return_step += 2;
}
void wmap_land_return_scroll_back() {
    start_return_scroll();
    ++g_wmap_land_return_step;
}
void wmap_land_return_wait_scroll() {
    if (g_wmap_view_scroll_mode == 2) {
        return;
    }
    // The finish step's work is done in this same call and the counter then passes that step as
    // well, so 4 becomes 6 and the six-entry table is at its end.
    ++g_wmap_land_return_step;
    return_to_map();
    ++g_wmap_land_return_step;
}
void wmap_land_return_finish() {
    return_to_map();
    ++g_wmap_land_return_step;
}

bool wmap_scroll_to_vehicle_cell() {
    start_vehicle_cell_scroll(1);
    // The scroll mode is set even when both distances are 0; the result tells a caller whether
    // there is any way to go.
    return g_wmap_scroll_remaining_x != 0 || g_wmap_scroll_remaining_y != 0;
}

// --- Sprite animation.

namespace {

constexpr int32_t kScriptsInBank = 32;     // offsets 0..31 locate the scripts, 32 on the frames
constexpr size_t kScriptEntryBytes = 4;    // frame, duration, two bytes unread
// Tested against an entry's frame byte, so a script cannot show a frame numbered 255.
constexpr uint8_t kScriptEnd = 255;
// The same number as kScriptEnd but another test: an entry's duration byte goes into `remaining`,
// so a duration of 255 keeps its frame until the sequence changes.
constexpr int16_t kHoldForGood = 255;

// The bank an animation slot points at, bounded by the unit object that holds it.
struct Bank {
    // May be null together with a size of 0; `located` then refuses every entry before it reads.
    const uint8_t *data;
    size_t bytes;

    // The place the bank's offset entry `entry` names, when the entry and the place both lie inside.
    const uint8_t *located(size_t entry) const {
        // Each offset takes two bytes, so entry 32, the first frame's, needs a bank of at least 66
        // bytes.
        if (2 * entry + 2 > bytes) {
            return nullptr;
        }
        // Offsets are signed 16-bit values from the start of the bank, so one with its top bit set
        // comes out negative and is refused.
        const int16_t offset = static_cast<int16_t>(kesh::le::read_u16(data + 2 * entry));
        if (offset < 0 || static_cast<size_t>(offset) >= bytes) {
            return nullptr;
        }
        return data + offset;
    }
    // Whether a whole script entry starts at `p`.
    bool holds_entry(const uint8_t *p) const {
        // The test against the bank's end comes before the subtraction, whose negative result
        // would turn into a huge size_t and pass.
        return p != nullptr && p >= data && p <= data + bytes && static_cast<size_t>(data + bytes - p) >= kScriptEntryBytes;
    }
};

// The map's buffers that the image does not place, which banks are also read from.
struct Buffer {
    const uint8_t *start;
    size_t bytes;
};
const Buffer kRunTimeBuffers[] = {
    {g_wmap_resident_land_animation_data, sizeof g_wmap_resident_land_animation_data},
    {g_wmap_land_image_pack, sizeof g_wmap_land_image_pack},
    {g_wmap_load_buffer, sizeof g_wmap_load_buffer},
};

// The bytes from `p` to the end of the map object holding it; 0 when no object holds it.
size_t bytes_held(const uint8_t *p) {
    if (p == nullptr) {
        return 0;
    }
    if (const size_t left = kesh_unit_host_bytes_left(p); left != 0) {
        return left;
    }
    // Compared as integers, because ordering pointers into different arrays has no specified
    // result in C++.
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (const Buffer &b : kRunTimeBuffers) {
        const auto start = reinterpret_cast<uintptr_t>(b.start);
        // The subtraction is done only once `at` is known not to lie before the buffer. A pointer
        // 8000 bytes into the 8192-byte buffer has 192 bytes left.
        if (at >= start && at - start < b.bytes) {
            return b.bytes - (at - start);
        }
    }
    return 0;
}

int32_t no_frame(WmapSpriteActor *actor) {
    actor->cursor = actor->sequence_start = actor->frame_data = nullptr;
    // Later calls with the same sequence stop at the hold test and do not reach the cleared
    // cursor; only a change of sequence lets the actor try again.
    actor->remaining = kHoldForGood;
    return -1;
}

}  // namespace

int32_t wmap_step_actor_animation(WmapSpriteActor *actor, WmapAnimationSlot *slot) {
    // Built afresh on each call, since the slot's data can be switched between calls.
    // wmap_turn_vehicle does so and sets previous_sequence to -1, which restarts the script from
    // the new bank.
    const Bank bank = {slot->data, bytes_held(slot->data)};
    if (actor->sequence != actor->previous_sequence) {
        // Recorded before the script is checked, so a bad sequence number fails once and is then
        // held instead of being looked up again on every call.
        actor->previous_sequence = actor->sequence;
        const uint8_t *script =
            actor->sequence >= 0 && actor->sequence < kScriptsInBank ? bank.located(actor->sequence) : nullptr;
        if (!bank.holds_entry(script)) {
            return no_frame(actor);
        }
        actor->cursor = actor->sequence_start = const_cast<uint8_t *>(script);
        actor->remaining = 0;
    } else {
        if (actor->remaining == kHoldForGood) {
            return -1;
        }
        // A duration of 3 lasts three calls: two return -1 with 2 and 1 left, and the third
        // reaches 0 and loads the next entry.
        actor->remaining = static_cast<int16_t>(actor->remaining - 1);
        if (actor->remaining != 0) {
            return -1;
        }
    }
    const uint8_t *entry = actor->cursor;
    if (!bank.holds_entry(entry)) {
        return no_frame(actor);
    }
    // The end mark loops the script. The first entry is tested again, since a script that starts
    // with the mark has no frame to loop to.
    if (entry[0] == kScriptEnd) {
        entry = actor->sequence_start;
        if (!bank.holds_entry(entry) || entry[0] == kScriptEnd) {
            return no_frame(actor);
        }
    }
    const uint8_t frame = entry[0];
    // Frame offsets follow the 32 script offsets: frame 5 is offset entry 37, at bytes 74 and 75
    // of the bank.
    const uint8_t *frame_data = bank.located(kScriptsInBank + size_t{frame});
    if (frame_data == nullptr) {
        return no_frame(actor);
    }
    actor->remaining = entry[1];
    // The cursor may now stand at the very end of the bank; it is checked when the next entry is
    // due, not here.
    actor->cursor = const_cast<uint8_t *>(entry + kScriptEntryBytes);
    actor->frame_data = const_cast<uint8_t *>(frame_data);
    // The number is returned only on the call that starts the frame, which lets wmap_draw_vehicle
    // play its flap sound once per frame start.
    return frame;
}

size_t wmap_bytes_held(const uint8_t *p) {
    return bytes_held(p);
}

// --- Transforms.

namespace {

constexpr uint32_t kRotateTranslatePerspective = 0x180001;

void load(const MATRIX &m) {
    SetRotMatrix(&m);
    SetTransMatrix(&m);
}

// One axis of the focus cell's position relative to the view, in the projection's units.
int32_t focus_axis(int32_t cell, int32_t view, int32_t scale) {
    // The products and the subtraction wrap as 32-bit values, while the division by the scale is
    // signed and truncates. At scale 24576 a view of 96 becomes 320, two cells of 160.
    const int32_t from_view = static_cast<int32_t>(static_cast<uint32_t>(wmap_wrap_mul(cell, 160)) -
                                                   static_cast<uint32_t>(wmap_wrap_mul(view, 81920) / scale));
    // 3932160 is 160 * 24576, one cell, so the cell after the view's origin maps to 0. At scale
    // 24576 with the view at 96, cell 3 gives 0 and cell 4 gives 160.
    return static_cast<int32_t>(static_cast<uint32_t>(wmap_wrap_mul(from_view, 24576)) - 3932160u) / scale;
}

}  // namespace

void wmap_set_model_transform(VECTOR *translation, SVECTOR *rotation) {
    if (g_wmap_models_use_effect_camera != 0) {
        wmap_set_effect_model_transform(translation, rotation);
    } else {
        wmap_set_camera_model_transform(translation, rotation);
    }
}

void wmap_set_camera_model_transform(VECTOR *translation, SVECTOR *rotation) {
    MATRIX camera = {};
    RotMatrix(&g_wmap_camera_rotation, &camera);
    TransMatrix(&camera, translation);
    load(camera);
    MATRIX model = {};
    RotMatrix(rotation, &model);
    // The model adds no translation of its own, so the composed matrix keeps the camera's, which
    // is the caller's `translation`.
    TransMatrix(&model, &g_wmap_zero_translation);
    kesh_native_wmap_CompMatrix(&camera, &model, &model);
    // Replaces the camera matrix loaded above; the composed one is current when the function
    // returns.
    load(model);
}

void wmap_set_map_rotation(SVECTOR *rotation) {
    MATRIX m = {};
    RotMatrix(rotation, &m);
    TransMatrix(&m, &g_wmap_zero_translation);
    load(m);
}

bool wmap_cell_point(int32_t cell_x, int32_t cell_y, SVECTOR *point) {
    const int32_t scale = g_wmap_view.projection_scale;
    // focus_axis divides by the scale twice for each axis, so 0 has to be caught before either
    // call.
    if (scale == 0) {
        // A view without a scale shows nothing to project onto.
        return false;
    }
    *point = {static_cast<int16_t>(focus_axis(cell_x, g_wmap_view.x, scale)),
              static_cast<int16_t>(focus_axis(cell_y, g_wmap_view.y, scale)), 0, 0};
    return true;
}

void wmap_project_focus_cell() {
    SVECTOR v = {};
    // Without a scale nothing is loaded or projected, so the geometry unit keeps its earlier
    // result.
    if (!wmap_cell_point(g_wmap_focus_cell_x, g_wmap_focus_cell_y, &v)) {
        return;
    }
    Psrt_GteLdv0(&v);
    Psrt_GteCommand(kRotateTranslatePerspective);
}

void wmap_reset_focus_screen_position() {
    constexpr int32_t kFocusX = 164, kFocusY = 105;
    // x sits in the low half and y in the high half, the packing moved_x also relies on: 105 *
    // 65536 + 164 = 6881444.
    g_wmap_focus_screen_position = kFocusX | kFocusY << 16;
}

void wmap_draw_model_default(void *resource_table, int32_t resource_index, int32_t ot_index, int32_t tpage,
                             int32_t clut, int32_t blend_mode, int32_t color_scale) {
    wmap_draw_model(resource_table, resource_index, ot_index, tpage, clut, blend_mode, color_scale, 0, 0, -1);
}

void wmap_update_particles_from_settings(WmapSpriteActor *actors, WmapAnimationSlot *animations, int32_t count,
                                         int32_t peak_shade, int32_t initial_shade, int32_t shade_step,
                                         uint32_t mode) {
    // The block is refilled from the globals on every call, so a changed setting takes effect at
    // the next update and values written straight into these fields are overwritten.
    auto *params = reinterpret_cast<WmapParticleConfig *>(g_wmap_effect_params);
    params->velocity_min = g_wmap_particle_velocity_min;
    params->velocity_range = g_wmap_particle_velocity_range;
    params->lifetime_min = g_wmap_particle_lifetime_min;
    params->lifetime_range = g_wmap_particle_lifetime_range;
    params->spawn_interval = g_wmap_particle_spawn_interval;
    params->radial_step = g_wmap_particle_radial_step;
    params->first_motion = g_wmap_particle_first_motion;
    params->texture_index = g_wmap_particle_texture_index;
    params->sequence = g_wmap_particle_sequence;
    params->radius = g_wmap_particle_radius;
    wmap_update_particle_system(actors, animations, count, peak_shade, initial_shade, shade_step, mode, params);
}

void wmap_update_default_particles_from_settings(WmapSpriteActor *actors, WmapAnimationSlot *animations,
                                                 int32_t count, int32_t peak_shade, int32_t initial_shade,
                                                 int32_t shade_step) {
    wmap_update_particles_from_settings(actors, animations, count, peak_shade, initial_shade, shade_step, 0);
}
