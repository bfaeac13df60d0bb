#pragma once
// The land effects' one interpreter. Every effect is a set of step machines (a top level, a timeline and
// its sub-sequences) whose steps are plain functions bound into the unit's step tables; each step calls
// back into this engine with its member, machine and entry, and the member's data says what the step does.
// Nothing particular to one effect lives here: its timeline rows and phases are data, and a phase's work is
// a function that the phase names.

#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"

#include <cstdint>

// How the top level waits for the land focus and the timeline.
enum class WmapFxTopLevel : uint8_t {
    kCommon,  // 6 entries: focus, wait, timeline with the busy flag, wait, end
    kLinger,  // 8 entries: as kCommon, then 5 frames counted before the end
    kNoBusy,  // 6 entries: input locked; the timeline starts with the busy flag clear, and the top level ends
    kLocked,  // 6 entries: as kCommon, with input locked by its first step
    kExit,    // 4 entries: no land focus; the timeline with the busy flag at once, then the world-map exit
              // in fade mode on the frame the flag clears (entry 3 is passed over)
    kOwn,     // the member's own entries (WmapFxTopEntry): each waits for its condition, runs its actions and
              // moves the counter on
};

// What the timeline's last entry does besides clearing the busy flag.
enum class WmapFxFinish : uint8_t {
    kRecordLand,  // writes the placed artifact, marked risen, into the focused cell
    kClearOnly,
};

// The closed set of things a timeline step does, in the order a row lists them.
enum class WmapFxAction : uint8_t {
    kEventActive,     // g_wmap_event_active := value
    kTint,            // wmap_start_map_tint(value)
    kBackdrop,        // g_wmap_backdrop_target_level := value
    kSound,           // wmap_play_sound(value, pan)
    kStartSequence,   // wmap_start_sequence(run function of sub-sequence `value`, from 1)
    kOverlayHidden,   // g_wmap_placement_overlay_hidden := value
    kMeshHidden,      // g_wmap_transition_mesh_hidden := value
    kRecordLand,      // the focused cell gets the placed artifact, as the recording finish gives it
    kBusy,            // g_wmap_sequence_busy := value
    kCopyFocus,       // screen position `value` (1-3, wmap_fx_screen_position) := g_wmap_focus_screen_position
    kCameraMoveActive,  // g_wmap_effect_camera_move_active := value
    kCameraInstall,     // wmap_run_effect_camera_move becomes a world-map callback
    kCameraTargets,     // the effect camera's rotation step, translation step, rotation and translation targets
                        // (12 values, x y z each)
    kBackdropColors,    // the four backdrop target colours := r g b (3 values)
    kBackdropPair,      // backdrop target colours 0 and 1 (pair 0) or 2 and 3 (pair 1) := r g b (4 values)
    kGradientReset,     // g_wmap_backdrop_gradient := g_wmap_backdrop_gradient_template
    kViewMode,          // g_wmap_view_mode := value
    kScreenFade,        // g_wmap_screen_fade_mode := value
    kModelsUseEffectCamera,  // g_wmap_models_use_effect_camera := value
    kDisplayLimit,      // g_wmap_land_display_limit := value
    kForcedLand,        // g_wmap_forced_animated_land_id := value (-1: none)
    kFocusAt,           // g_wmap_focus_screen_position := value (x in the low, y in the high 16 bits)
    kResetFocus,        // wmap_reset_focus_screen_position()
    kCell,              // the focused cell's land := value, whatever artifact is placed
    kFadeSounds,        // kesh_sound_fade_all_effects_volume(value ticks, pan as the volume)
    kResources,         // the member's own resource set: checked against its rooms, then loaded and queued
    kActorResource,     // sprite actor `value`'s resource_index := pan
    kScrollToLand,      // the vehicle cell := the cell holding land `value`, and the view scrolls to centre it
    kWaitReads,         // cdrom_wait_queue_empty()
    kLabelsHidden,      // g_wmap_auxiliary_labels_hidden := value
    kOverlayFade,       // the overlay fade's depth, target and level (3 values)
    kOverlayTarget,     // g_wmap_overlay_fade_target := value
    kStartTimeline,     // starts the timeline; the busy flag := 1 when it got a slot
    kExit,              // the world map is left from the next frame on in exit mode `value`
    kSpiritBrightness,  // g_wmap_spirit_target_brightness := value
    kMapLabel,          // wmap_set_map_label(value) (-1 clears it)
    kUploadTextures,    // the three effect texture buffers go to video memory (wmap_upload_tim)
    kUploadTexture,     // effect texture buffer `value` (0-2) goes to video memory
    kTopTimer,          // the top level's timer := value (counted down by an entry that waits for it)
    kSaveView,          // g_wmap_saved_view := the view
    kScrollToSavedView,  // the view scrolls back to g_wmap_saved_view
    kResetAfterTransition,  // wmap_reset_after_transition(): the map is the player's again
    kSetting,           // particle setting `value` (wmap_fx_setting) := pan; scenes borrow them as flags
    kScrollToListedLand,  // as kScrollToLand, for the land at entry (event - 4 + value) mod 5 of
                          // g_wmap_special_effect_34_lands, the event being g_wmap_special_land_event
    kCount,
};

struct WmapFxActionRow {
    WmapFxAction action;
    int32_t value;
    int32_t pan;  // kSound: the pan; kFadeSounds: the volume
    const int32_t *values = nullptr;  // the actions of three values or more: all of them, in order
};

// A run of the member's action rows.
struct WmapFxActionRun {
    uint16_t first_action;
    uint16_t action_count;
};

// What an entry of a member's own top level waits for before it acts.
enum class WmapFxTopWait : uint8_t {
    kNone,
    kScroll,  // the view scroll has ended (g_wmap_view_scroll_mode is no longer 2)
    kIdle,    // the busy flag is clear
    kTimer,   // the top level's timer has run out (counted down a frame; acts on the frame it held 1)
};

// What a timeline step's wait waits for. A wait on a condition runs the next step on the frame it finds the
// condition met.
enum class WmapFxTimelineUntil : uint8_t {
    kFrames,        // the step's frames
    kScroll,        // the view scroll has ended
    kSettingClear,  // particle setting `wait` (wmap_fx_setting) is 0
};

// One entry of a member's own top level: once its wait is over, its actions, then the counter moves on by
// 1 + skip (the entries after it that it passes over).
struct WmapFxTopEntry {
    WmapFxTopWait wait;
    uint16_t first_action;
    uint16_t action_count;
    uint8_t skip;
};

struct WmapEffectResourceSet;

// One timeline step: its actions (a run of the member's action rows), then the wait in frames.
struct WmapFxTimelineStep {
    uint16_t first_action;
    uint16_t action_count;
    int32_t wait;
    WmapFxTimelineUntil until = WmapFxTimelineUntil::kFrames;
};

struct WmapFxPhase;
// A phase's setup or draw work. The engine does the counting around it.
using WmapFxPhaseWork = void (*)(const WmapFxPhase &phase);

// One phase of a sub-sequence: a setup step and a draw step that together last `length` frames.
struct WmapFxPhase {
    WmapFxPhaseWork setup;  // may be null: nothing but the timer
    WmapFxPhaseWork draw;   // may be null: nothing drawn
    const int32_t *params;  // the kind's parameters, as its data file lists them
    uint16_t param_count;
    int32_t length;
};

// One step machine: its run function, the unit's table, counter and timer, and what it plays.
struct WmapFxMachine {
    const char *name;  // for error lines: "land effect 02 sequence 3"
    WmapSequenceCallback run;
    WmapSequenceStep *steps;
    uint32_t length;  // entries of the table, entry 0 included
    uint32_t *step;
    int32_t *timer;
    bool runs_first_step;  // the reset call also runs entry 1
    const WmapFxPhase *phases;  // sub-sequences: (length - 2) / 2 of them
    const WmapFxPhase *end;     // sub-sequences: work its end step does before it ends the machine, or null
};

// Machines 0 and 1 are the top level and the timeline; machine 1 + K is sub-sequence K.
inline constexpr uint32_t kWmapFxTopLevel = 0;
inline constexpr uint32_t kWmapFxTimeline = 1;

struct WmapFxMember {
    const char *name;
    WmapFxTopLevel top_level;
    WmapFxFinish finish;
    const WmapFxMachine *machines;
    uint32_t machine_count;
    const WmapFxTimelineStep *timeline;  // (timeline length - 2) / 2 steps
    const WmapFxActionRow *actions;
    uint32_t action_count;
    WmapFxActionRun before_timeline;  // the top level's own actions just before it starts the timeline
    WmapFxActionRun before_focus;     // ... just before it starts the land focus
    WmapFxActionRun at_end;           // ... once it has seen the timeline's busy flag clear
    WmapFxActionRun at_finish;        // the finish's own actions, after it clears the busy flag
    const WmapFxTopEntry *top_entries = nullptr;  // kOwn: entries 1 .. top level length - 1
    const WmapEffectResourceSet *resources = nullptr;  // what kResources loads and queues
};

// A machine's run function: the plain form, or the form whose reset also runs entry 1 through the table.
int32_t wmap_fx_run(const WmapFxMember &member, uint32_t machine, int32_t reset);
// Entry `entry` of the machine's table.
void wmap_fx_step(const WmapFxMember &member, uint32_t machine, uint32_t entry);

// The land tour's land list: the land at entry (g_wmap_special_land_event - 4 + offset) mod 5.
int32_t wmap_fx_listed_land(int32_t offset);

// Counting down: the timer loses one, and the machine advances on the frame where it held 1.
void wmap_fx_count_down(const WmapFxMachine &machine);
// Called by a phase's draw work: its phase ends on this frame without counting down (its timer is left at
// 0), and on its next call the machine goes on to the entry after the phase's draw step.
void wmap_fx_end_phase();

