// The land effects' interpreter: run functions, counting, and the kinds of step every machine is built of.
#include "game/src/overlays/wmap/effects/wmap_effect_engine.h"

#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"

#include <iterator>

// Plays an effect member's tables one call at a time. wmap_fx_run hands a machine's counter and
// timer to the shared step runner, and wmap_fx_step routes an entry to the top level, the timeline
// or a drawing sequence. The top level starts the timeline, whose steps run action rows that set
// map globals or start sequences. The two meet in g_wmap_sequence_busy: it is raised when a
// sequence gets a slot, the top level waits while it is set, and the timeline's last entry clears
// it. Entry 0 of a machine sets its counter and timer to 1, so it must run before the others.
extern int32_t g_wmap_selected_artifact;
extern int32_t g_wmap_transition_mesh_hidden;
extern int32_t g_wmap_special_effect_34_lands[5];

namespace {

constexpr int32_t kRisenLand = 0x100;  // the cell's land has risen
constexpr int32_t kLingerFrames = 5;   // the longer top level's count after the timeline
constexpr int32_t kCellPixels = 48;    // a grid cell's width and height in view units
constexpr int32_t kScrolling = 2;      // g_wmap_view_scroll_mode while the view scrolls to its target

bool s_phase_ended = false;  // the running phase's draw work has ended its phase

void advance(const WmapFxMachine &machine) { ++*machine.step; }

constexpr int32_t kFirstListedEvent = 4;  // the land tour's events are 4..8, one land of the list each
constexpr int32_t kListedLands = 5;
void timeline_step(const WmapFxMember &member, uint32_t entry);

// The timeline's actions, by kind.
void act_event_active(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_event_active = row.value; }
void act_tint(const WmapFxMember &, const WmapFxActionRow &row) {
    wmap_start_map_tint(static_cast<uint32_t>(row.value));
}
void act_backdrop(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_backdrop_target_level = row.value; }
void act_sound(const WmapFxMember &, const WmapFxActionRow &row) { wmap_play_sound(row.value, row.pan); }
// Sequences are numbered from 1, counted from the timeline's place in the machine table: value 1
// is the machine right after the timeline. Value 0 would be the timeline itself and is refused.
// The sum is made in 64 bits, so a huge value fails the range check instead of overflowing.
void act_start_sequence(const WmapFxMember &member, const WmapFxActionRow &row) {
    const int64_t machine = int64_t{kWmapFxTimeline} + row.value;
    if (row.value < 1 || machine >= member.machine_count) {
        kesh_native_diag("WMAP %s has no sequence %d to start.\n", member.name, row.value);
        return;
    }
    wmap_start_sequence(member.machines[machine].run);
}
void act_overlay_hidden(const WmapFxMember &, const WmapFxActionRow &row) {
    g_wmap_placement_overlay_hidden = row.value;
}
void act_mesh_hidden(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_transition_mesh_hidden = row.value; }

// The focused cell gets `land`. The focus cell may be stale by now, or an event's land may not be on the
// grid: a cell outside it is not written.
void write_cell(const WmapFxMember &member, int32_t land) {
    const int32_t x = g_wmap_focus_cell_x;
    const int32_t y = g_wmap_focus_cell_y;
    if (x >= 0 && x < 6 && y >= 0 && y < 6) {
        g_wmap_cells[x][y].land_id = land;
    } else {
        kesh_native_diag("WMAP %s recorded its land on cell %d,%d outside the map; the land is not recorded.\n",
                         member.name, x, y);
    }
}
// The placed artifact, marked risen.
void record_land(const WmapFxMember &member) { write_cell(member, g_wmap_selected_artifact | kRisenLand); }
void act_record_land(const WmapFxMember &member, const WmapFxActionRow &) { record_land(member); }
void act_display_limit(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_land_display_limit = row.value; }
void act_forced_land(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_forced_animated_land_id = row.value; }
void act_focus_at(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_focus_screen_position = row.value; }
void act_reset_focus(const WmapFxMember &, const WmapFxActionRow &) { wmap_reset_focus_screen_position(); }
void act_cell(const WmapFxMember &member, const WmapFxActionRow &row) { write_cell(member, row.value); }
void act_fade_sounds(const WmapFxMember &, const WmapFxActionRow &row) {
    kesh_sound_fade_all_effects_volume(row.value, row.pan);
}
void act_busy(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_sequence_busy = row.value; }
// The focus itself (position 0) is no place to keep it in.
void act_copy_focus(const WmapFxMember &member, const WmapFxActionRow &row) {
    // A null pointer covers two cases, a position of 0 or less and one the lookup does not know.
    // Both are reported and leave the stored positions unchanged.
    int32_t *to = row.value > 0 ? wmap_fx_screen_position(row.value) : nullptr;
    if (to == nullptr) {
        kesh_native_diag("WMAP %s keeps the focus in screen position %d, which is none; it is not kept.\n",
                         member.name, row.value);
        return;
    }
    *to = g_wmap_focus_screen_position;
}


// The effect camera and the view.
void act_camera_move_active(const WmapFxMember &, const WmapFxActionRow &row) {
    g_wmap_effect_camera_move_active = row.value;
}
void act_camera_install(const WmapFxMember &, const WmapFxActionRow &) {
    wmap_install_callback(wmap_run_effect_camera_move);
}
int16_t low16(int32_t v) { return static_cast<int16_t>(v); }
// Takes twelve values in four groups of three: rotation step (0-2), translation step (3-5),
// rotation target (6-8) and translation target (9-11). Rotations are cut to 16 bits, so 70000
// would arrive as 4464, while translations keep their full width. A row without values changes
// nothing. The row only fills in the move; installing the camera callback and setting its active
// flag are separate actions.
void act_camera_targets(const WmapFxMember &, const WmapFxActionRow &row) {
    const int32_t *v = row.values;
    if (v == nullptr) {
        return;
    }
    g_wmap_effect_camera_rotation_step = {low16(v[0]), low16(v[1]), low16(v[2]), 0};
    g_wmap_effect_camera_translation_step = {v[3], v[4], v[5], 0};
    g_wmap_effect_camera_rotation_target = {low16(v[6]), low16(v[7]), low16(v[8]), 0};
    g_wmap_effect_camera_translation_target = {v[9], v[10], v[11], 0};
}
// Reads three ints and keeps the low 8 bits of each, so 256 becomes 0 and does not saturate at
// 255.
WmapColor3 color_of(const int32_t *rgb) {
    return {static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
}
void act_backdrop_colors(const WmapFxMember &, const WmapFxActionRow &row) {
    if (row.values != nullptr) {
        g_wmap_backdrop_target_color_0 = g_wmap_backdrop_target_color_1 = g_wmap_backdrop_target_color_2 =
            g_wmap_backdrop_target_color_3 = color_of(row.values);
    }
}
// The first value picks the pair and the next three are its colour: {1, 255, 0, 0} makes target
// colours 2 and 3 red and leaves 0 and 1 alone. A row therefore needs four values here, against
// three for the action that sets all four colours.
void act_backdrop_pair(const WmapFxMember &member, const WmapFxActionRow &row) {
    if (row.values == nullptr) {
        return;
    }
    WmapColor3 *pairs[2][2] = {{&g_wmap_backdrop_target_color_0, &g_wmap_backdrop_target_color_1},
                               {&g_wmap_backdrop_target_color_2, &g_wmap_backdrop_target_color_3}};
    const int32_t pair = row.values[0];
    if (pair != 0 && pair != 1) {
        kesh_native_diag("WMAP %s sets backdrop colour pair %d, which is none; it is not set.\n", member.name, pair);
        return;
    }
    *pairs[pair][0] = *pairs[pair][1] = color_of(row.values + 1);
}
void act_gradient_reset(const WmapFxMember &, const WmapFxActionRow &) {
    g_wmap_backdrop_gradient = g_wmap_backdrop_gradient_template;
}
void act_view_mode(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_view_mode = row.value; }
void act_screen_fade(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_screen_fade_mode = row.value; }
void act_models_use_effect_camera(const WmapFxMember &, const WmapFxActionRow &row) {
    g_wmap_models_use_effect_camera = row.value;
}

// A scene's own loading, view and exit.
void act_resources(const WmapFxMember &member, const WmapFxActionRow &) {
    if (member.resources == nullptr) {
        kesh_native_diag("WMAP %s has no resources of its own; nothing is queued.\n", member.name);
        return;
    }
    wmap_queue_effect_resource_set(*member.resources);
}
// The row's value is the actor and its pan field carries the resource index, cut to 16 bits.
// Several actions use pan this way, as a plain second argument that has nothing to do with sound.
void act_actor_resource(const WmapFxMember &member, const WmapFxActionRow &row) {
    if (row.value < 0 || row.value >= static_cast<int32_t>(std::size(g_wmap_sprite_actors))) {
        kesh_native_diag("WMAP %s names sprite actor %d, which is none.\n", member.name, row.value);
        return;
    }
    g_wmap_sprite_actors[row.value].resource_index = static_cast<int16_t>(row.pan);
}
// The view scrolls so that the land's cell is in its middle; a land not on the grid leaves the vehicle
// cell as it was, and the view scrolls to that.
void act_scroll_to_land(const WmapFxMember &, const WmapFxActionRow &row) {
    wmap_find_land_cell(row.value, &g_wmap_vehicle_cell_x, &g_wmap_vehicle_cell_y);
    g_wmap_view_scroll_mode = kScrolling;
    // The distance still to go is 48 * cell - view - 48; the last 48 leaves one whole cell before
    // the land's. With the cell at 3 and the view at 60 it is 144 - 60 - 48 = 36. The wrapping
    // helpers keep extreme cell or view values from being signed overflow.
    g_wmap_scroll_remaining_x =
        wmap_wrap_sub(wmap_wrap_sub(wmap_wrap_mul(kCellPixels, g_wmap_vehicle_cell_x), g_wmap_view.x), kCellPixels);
    g_wmap_scroll_remaining_y =
        wmap_wrap_sub(wmap_wrap_sub(wmap_wrap_mul(kCellPixels, g_wmap_vehicle_cell_y), g_wmap_view.y), kCellPixels);
}
void act_wait_reads(const WmapFxMember &, const WmapFxActionRow &) { cdrom_wait_queue_empty(); }
void act_labels_hidden(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_auxiliary_labels_hidden = row.value; }
// Takes three values in the order depth, target, level. The separate target action changes the
// target alone, so a fade set up here can be turned round without touching its current level.
void act_overlay_fade(const WmapFxMember &, const WmapFxActionRow &row) {
    if (row.values != nullptr) {
        g_wmap_overlay_fade_depth = row.values[0];
        g_wmap_overlay_fade_target = row.values[1];
        g_wmap_overlay_fade_level = row.values[2];
    }
}
void act_overlay_target(const WmapFxMember &, const WmapFxActionRow &row) { g_wmap_overlay_fade_target = row.value; }
// Lets a member with its own top level start the timeline from an action row. Busy is raised only
// when the timeline got a slot, since the timeline's finish is what lowers it; otherwise a later
// entry waiting for idle could hang. Unlike start_timeline, it neither runs the before_timeline
// actions nor moves the top level's counter.
void act_start_timeline(const WmapFxMember &member, const WmapFxActionRow &) {
    if (wmap_start_sequence(member.machines[kWmapFxTimeline].run)) {
        g_wmap_sequence_busy = 1;
    }
}
// The row chooses the exit mode here, whereas start_exit always uses the fade overlay.
void act_exit(const WmapFxMember &, const WmapFxActionRow &row) {
    g_wmap_exit_frame = 1;
    g_wmap_exit_mode = row.value;
}

void act_spirit_brightness(const WmapFxMember &, const WmapFxActionRow &row) {
    g_wmap_spirit_target_brightness = row.value;
}
void act_map_label(const WmapFxMember &, const WmapFxActionRow &row) { wmap_set_map_label(row.value); }
void act_upload_textures(const WmapFxMember &, const WmapFxActionRow &) {
    wmap_upload_tim(g_wmap_effect_texture_buffer_0);
    wmap_upload_tim(g_wmap_effect_texture_buffer_1);
    wmap_upload_tim(g_wmap_effect_texture_buffer_2);
}

void act_upload_texture(const WmapFxMember &member, const WmapFxActionRow &row) {
    const uint8_t *const buffers[] = {g_wmap_effect_texture_buffer_0, g_wmap_effect_texture_buffer_1,
                                      g_wmap_effect_texture_buffer_2};
    if (row.value < 0 || row.value >= static_cast<int32_t>(std::size(buffers))) {
        kesh_native_diag("WMAP %s names effect texture buffer %d, which is none.\n", member.name, row.value);
        return;
    }
    wmap_upload_tim(buffers[row.value]);
}
void act_top_timer(const WmapFxMember &member, const WmapFxActionRow &row) {
    *member.machines[kWmapFxTopLevel].timer = row.value;
}
void act_save_view(const WmapFxMember &, const WmapFxActionRow &) { g_wmap_saved_view = g_wmap_view; }
// The distance is the saved position minus the present one: saved 96 with the view at 60 gives 36.
// The saved view must have been stored by the save action earlier, or the scroll goes to whatever
// g_wmap_saved_view last held.
void act_scroll_to_saved_view(const WmapFxMember &, const WmapFxActionRow &) {
    g_wmap_view_scroll_mode = kScrolling;
    g_wmap_scroll_remaining_x = wmap_wrap_sub(g_wmap_saved_view.x, g_wmap_view.x);
    g_wmap_scroll_remaining_y = wmap_wrap_sub(g_wmap_saved_view.y, g_wmap_view.y);
}
void act_reset_after_transition(const WmapFxMember &, const WmapFxActionRow &) { wmap_reset_after_transition(); }
// The value names the setting and pan holds the number to store in it. Timeline steps can wait for
// such a setting to become 0, so what is written here can hold a timeline back or let it go on.
void act_setting(const WmapFxMember &member, const WmapFxActionRow &row) {
    int32_t *setting = wmap_fx_setting(row.value);
    if (setting == nullptr) {
        kesh_native_diag("WMAP %s names particle setting %d, which is none.\n", member.name, row.value);
        return;
    }
    *setting = row.pan;
}
// The row's value is an offset in the land list from the current event's land, not a land id. It
// is turned into an id and passed on in a temporary row, so both scroll actions share one
// calculation.
void act_scroll_to_listed_land(const WmapFxMember &member, const WmapFxActionRow &row) {
    act_scroll_to_land(member, {WmapFxAction::kScrollToLand, wmap_fx_listed_land(row.value), 0});
}

using ActionWork = void (*)(const WmapFxMember &, const WmapFxActionRow &);
// Indexed by the numeric value of WmapFxAction, so the order here must match the enum's. The
// assertion below compares only the counts: two swapped entries would still build and run the
// wrong action.
constexpr ActionWork kActions[] = {
    act_event_active, act_tint,           act_backdrop,           act_sound,           act_start_sequence,
    act_overlay_hidden, act_mesh_hidden,  act_record_land,        act_busy,            act_copy_focus,
    act_camera_move_active, act_camera_install, act_camera_targets, act_backdrop_colors, act_backdrop_pair,
    act_gradient_reset, act_view_mode,    act_screen_fade,        act_models_use_effect_camera,
    act_display_limit, act_forced_land,   act_focus_at,           act_reset_focus,     act_cell,
    act_fade_sounds,   act_resources,     act_actor_resource,     act_scroll_to_land,  act_wait_reads,
    act_labels_hidden, act_overlay_fade,  act_overlay_target,     act_start_timeline,  act_exit,
    act_spirit_brightness, act_map_label, act_upload_textures, act_upload_texture, act_top_timer,
    act_save_view,     act_scroll_to_saved_view, act_reset_after_transition, act_setting,
    act_scroll_to_listed_land};
static_assert(std::size(kActions) == static_cast<size_t>(WmapFxAction::kCount));

// Runs a span of the member's action table in order, within a single call. The end is computed in
// 32 bits so that it does not wrap at the width of the row fields. Indices past action_count and
// action kinds outside the table are passed over silently, and the remaining rows still run.
void run_actions(const WmapFxMember &member, WmapFxActionRun run) {
    for (uint32_t i = run.first_action; i < uint32_t{run.first_action} + run.action_count; ++i) {
        if (i < member.action_count && member.actions[i].action < WmapFxAction::kCount) {
            kActions[static_cast<size_t>(member.actions[i].action)](member, member.actions[i]);
        }
    }
}

// Starts the timeline. Only a timeline that got a slot will ever clear the busy flag, so only then is it
// set and waited for.
void start_timeline(const WmapFxMember &member) {
    const WmapFxMachine &top = member.machines[kWmapFxTopLevel];
    // These actions run before the slot is asked for, so they take effect even when the timeline
    // does not get one.
    run_actions(member, member.before_timeline);
    const bool started = wmap_start_sequence(member.machines[kWmapFxTimeline].run);
    if (member.top_level == WmapFxTopLevel::kNoBusy) {
        // The counter passes the second wait while the flag is clear, which it always is here.
        *top.step = g_wmap_sequence_busy != 0 ? 4 : 6;
        return;
    }
    if (started) {
        g_wmap_sequence_busy = 1;
    }
    // Moves on whether or not the timeline started. Without a slot this function leaves the busy
    // flag as it was, so if it is clear the next wait passes on its first check.
    advance(top);
}

// The world map leaves through the exit fade from the next frame on.
void start_exit(const WmapFxMachine &top, uint32_t advance_by) {
    g_wmap_exit_frame = 1;
    g_wmap_exit_mode = WMAP_EXIT_FADE_OVERLAY;
    *top.step += advance_by;
}

// The top level that plays the timeline at once and leaves the map when it is done. Its own actions (the
// forced land, the focus position) run before the timeline starts.
void exit_top_level_step(const WmapFxMember &member, uint32_t entry) {
    const WmapFxMachine &top = member.machines[kWmapFxTopLevel];
    // Entry 1 starts the timeline and leaves the counter at 2. Entry 2 holds there until busy
    // clears, then adds 2 to reach 4. Entry 3, if the counter stands there, starts the same exit
    // without waiting and also ends at 4.
    switch (entry) {
    case 1:
        start_timeline(member);
        return;
    case 2:
        if (g_wmap_sequence_busy == 0) {
            start_exit(top, 2);  // entry 3 is passed over
        }
        return;
    default:
        start_exit(top, 1);
        return;
    }
}

// A member's own top level: entry k waits for its condition, acts, and passes on.
void own_top_level_step(const WmapFxMember &member, uint32_t entry) {
    const WmapFxMachine &top = member.machines[kWmapFxTopLevel];
    // Entry 0 is the reset and has no row, so entry k uses row k - 1 and a table for length L
    // holds L - 1 rows. Without a table, or past its end, the counter just moves on.
    if (member.top_entries == nullptr || entry >= top.length) {
        advance(top);
        return;
    }
    const WmapFxTopEntry &e = member.top_entries[entry - 1];
    // The timer is touched only by entries that wait on it, and the old value is what is compared:
    // set to 10, it lets the entry act on its tenth call. The reset leaves 1, so a timer wait in
    // the first entry passes at once unless something sets the timer before it.
    if (e.wait == WmapFxTopWait::kTimer && (*top.timer)-- != 1) {
        return;
    }
    if ((e.wait == WmapFxTopWait::kScroll && g_wmap_view_scroll_mode == kScrolling) ||
        (e.wait == WmapFxTopWait::kIdle && g_wmap_sequence_busy != 0)) {
        return;
    }
    // The actions run once, on the call in which the wait is met. The counter then moves by 1 plus
    // skip: from entry 3, a skip of 0 leads to entry 4 and a skip of 1 to entry 5.
    run_actions(member, {e.first_action, e.action_count});
    *top.step += 1u + e.skip;
}

// The shared route for members without an exit or own top level: 1 starts the land focus, 2 waits
// for it and starts the timeline, 4 waits for the timeline, and 6 ends or lingers.
void top_level_step(const WmapFxMember &member, uint32_t entry) {
    const WmapFxMachine &top = member.machines[kWmapFxTopLevel];
    if (member.top_level == WmapFxTopLevel::kOwn) {
        own_top_level_step(member, entry);
        return;
    }
    if (member.top_level == WmapFxTopLevel::kExit) {
        exit_top_level_step(member, entry);
        return;
    }
    switch (entry) {
    case 1:
        if (member.top_level == WmapFxTopLevel::kNoBusy || member.top_level == WmapFxTopLevel::kLocked) {
            g_wmap_input_locked = 1;
        }
        // Runs before the focus sequence is started, so positions or flags set by these actions
        // are in place by the time it first steps.
        run_actions(member, member.before_focus);
        // Waited for only when the focus got a slot: without one nobody would clear the flag.
        if (wmap_start_sequence(wmap_run_land_focus)) {
            g_wmap_sequence_busy = 1;
        }
        advance(top);
        return;
    case 2:
        // Both moves happen in one call: advance takes the counter from 2 to 3 and start_timeline
        // takes it on to 4, so no call is lost between the focus ending and the timeline starting.
        // For kNoBusy, start_timeline overwrites the counter with 4 or 6 instead.
        if (g_wmap_sequence_busy == 0) {
            advance(top);
            start_timeline(member);
        }
        return;
    case 3:
        start_timeline(member);
        return;
    case 4:
        // The at_end actions run first, so for a lingering member the count of 5 replaces any
        // top-level timer they set. Adding 2 leads to entry 6, where the lingering kind counts
        // five calls and the others move straight on to 7.
        if (g_wmap_sequence_busy == 0) {
            run_actions(member, member.at_end);
            if (member.top_level == WmapFxTopLevel::kLinger) {
                *top.timer = kLingerFrames;
            }
            *top.step += 2;
        }
        return;
    default:
        break;
    }
    // Entry 5 only loads the count and passes to entry 6. Coming from entry 4 the count is already
    // loaded, which is why that path can step over 5.
    if (member.top_level == WmapFxTopLevel::kLinger && entry == 5) {
        *top.timer = kLingerFrames;
        advance(top);
    } else if (member.top_level == WmapFxTopLevel::kLinger && entry == 6) {
        wmap_fx_count_down(top);
    } else {
        advance(top);  // the end
    }
}

void finish(const WmapFxMember &member) {
    // Cleared before the land and the at_finish actions, so an action that raises busy again,
    // directly or by starting a timeline, is not undone here. The top level sees the final value.
    g_wmap_sequence_busy = 0;
    if (member.finish == WmapFxFinish::kRecordLand) {
        record_land(member);
    }
    run_actions(member, member.at_finish);
    advance(member.machines[kWmapFxTimeline]);
}

void timeline_step(const WmapFxMember &member, uint32_t entry) {
    const WmapFxMachine &timeline = member.machines[kWmapFxTimeline];
    // The length counts the reset entry and this closing one, so n timeline steps need 2n + 2
    // entries. Two steps give a length of 6: entries 1 and 3 act, 2 and 4 wait, and 5 finishes.
    if (entry + 1 == timeline.length) {
        finish(member);
        return;
    }
    // Odd entries act and even ones wait on the step just before them: entries 1 and 2 both belong
    // to step 0, entries 3 and 4 to step 1.
    if (entry % 2 == 0) {
        const WmapFxTimelineStep &before = member.timeline[entry / 2 - 1];
        if (before.until == WmapFxTimelineUntil::kFrames) {
            wmap_fx_count_down(timeline);
            return;
        }
        // The step's wait field is a frame count for kFrames but a setting's number here. An
        // unknown setting counts as met, so a bad number lets the timeline pass instead of
        // stopping it for good.
        const int32_t *setting = wmap_fx_setting(before.wait);
        const bool met = before.until == WmapFxTimelineUntil::kScroll ? g_wmap_view_scroll_mode != kScrolling
                                                                      : setting == nullptr || *setting == 0;
        if (met) {
            // The next entry runs in the same call, so its actions follow the condition without a
            // frame's delay. The counter must move first, because that entry advances it again
            // from its own position. The next entry is odd or the finish, neither of which waits,
            // so the recursion goes one level deep.
            advance(timeline);
            timeline_step(member, entry + 1);
        }
        return;
    }
    const WmapFxTimelineStep &step = member.timeline[entry / 2];
    // Only the kFrames wait reads the timer stored after these actions. A wait of 3 set on this
    // call is counted down on the next three, and the following step acts on the fourth.
    run_actions(member, {step.first_action, step.action_count});
    *timeline.timer = step.wait;
    advance(timeline);
}

void sequence_step(const WmapFxMachine &machine, uint32_t entry) {
    // Laid out like the timeline: n phases take 2n + 2 entries, with the closing one last. The
    // optional end record has only its setup called, once; a draw function in it would not run
    // from here.
    if (entry + 1 == machine.length) {
        if (machine.end != nullptr && machine.end->setup != nullptr) {
            machine.end->setup(*machine.end);
        }
        advance(machine);  // the end
        return;
    }
    const WmapFxPhase &phase = machine.phases[(entry - 1) / 2];
    // A setup entry does not return: it loads the timer, advances to the draw entry and falls
    // through to draw. With a length of 3 the timer goes 3, 2, 1 over three draws. With a length
    // of 1 the countdown below advances a second time in this call, so the phase still draws
    // exactly once.
    if (entry % 2 == 1) {
        if (phase.setup != nullptr) {
            phase.setup(phase);
        }
        *machine.timer = phase.length;
        advance(machine);
    }
    // The setup frame draws as the draw step does, so a phase of N frames draws N times.
    s_phase_ended = false;
    // The flag is shared by all sequences and was cleared just above, so only a request made
    // during this draw counts. One made in the setup function, or by another machine, is dropped.
    if (phase.draw != nullptr) {
        phase.draw(phase);
    }
    // The counter is set outright because it may already have advanced in this call: entries 1 and
    // 2 both lead to 3, entries 3 and 4 both to 5. Returning skips the countdown, which would
    // otherwise work on the cleared timer.
    if (s_phase_ended) {
        s_phase_ended = false;
        *machine.timer = 0;
        *machine.step = (entry + 1) / 2 * 2 + 1;  // the entry after the phase's draw step
        return;
    }
    wmap_fx_count_down(machine);
}

}  // namespace

int32_t wmap_fx_listed_land(int32_t offset) {
    // The remainder is taken twice because % keeps the sign of a negative number. Event 4 with
    // offset -1 gives -1, then 4, the last land; event 8 with offset 1 gives 5, then 0, the first.
    const int32_t entry = ((wmap_wrap_add(wmap_wrap_sub(g_wmap_special_land_event, kFirstListedEvent), offset) %
                            kListedLands) + kListedLands) % kListedLands;
    return g_wmap_special_effect_34_lands[entry];
}

// Compares the value before the decrement, so a timer of N advances on its Nth call and is left at
// 0. A timer that is already 0 or below does not advance here and keeps falling, so counts must be
// loaded as 1 or more.
void wmap_fx_count_down(const WmapFxMachine &machine) {
    if ((*machine.timer)-- == 1) {
        advance(machine);
    }
}

// Meant to be called from a phase's draw function. That draw still completes, and sequence_step
// then moves on to the next phase or the closing entry.
void wmap_fx_end_phase() { s_phase_ended = true; }

// The machine index is not checked, so it must lie within the member's table. The result comes
// from the first runner call, even when a reset is followed by a second one.
int32_t wmap_fx_run(const WmapFxMember &member, uint32_t machine, int32_t reset) {
    const WmapFxMachine &m = member.machines[machine];
    // Every step projects through the effect camera, whichever slots ran before this one this frame.
    if (reset == 0 || m.runs_first_step) {
        wmap_set_effect_camera_transform();
    }
    const int32_t running = wmap_run_step_machine(reset, m.steps, m.length, m.step, m.timer, m.name);
    // The reset call is followed at once by a normal one, so the machine does its first step in
    // the same frame instead of the next. The camera is set beforehand in this case too, since
    // that step may draw.
    if (reset != 0 && m.runs_first_step) {
        wmap_run_step_machine(0, m.steps, m.length, m.step, m.timer, m.name);
    }
    return running;
}

// Entry 0 is handled alike for all machines, and its timer of 1 makes a countdown pass on its
// first call if nothing else loads it. Machines other than the top level and the timeline are
// treated as drawing sequences.
void wmap_fx_step(const WmapFxMember &member, uint32_t machine, uint32_t entry) {
    const WmapFxMachine &m = member.machines[machine];
    if (entry == 0) {
        *m.step = 1;
        *m.timer = 1;
    } else if (machine == kWmapFxTopLevel) {
        top_level_step(member, entry);
    } else if (machine == kWmapFxTimeline) {
        timeline_step(member, entry);
    } else {
        sequence_step(m, entry);
    }
}

