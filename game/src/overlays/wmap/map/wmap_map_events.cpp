// The saved game's map events: the entry takes them from its 64 bits, and from the map's 51st frame on they
// start one at a time, each once no sequence runs: the scenes of the land effects, the vehicle's journeys,
// visitors arriving at a land, a walker crossing the map, a land changing into another, the vehicle's
// departure.
#include "game/src/overlays/wmap/map/wmap_map_events.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "psrt/geometry_types.h"
#include "psrt/libgte.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// The world-map globals the events use beside their own; the unit's bindings hold them.
extern uint8_t g_wmap_scripted_traveler_animation[1024];
// Each machine has a table of steps, a step index and a timer. The table sizes 16, 4 and 10 are
// also the counts passed to wmap_run_step_machine, so a table and its run function must change
// together.
extern WmapSequenceStep g_wmap_arrival_event_steps[16];
extern WmapSequenceStep g_wmap_land_event_15_steps[16], g_wmap_land_event_16_steps[16];
extern WmapSequenceStep g_wmap_land_event_21_steps[16];
extern WmapSequenceStep g_wmap_land_event_12_steps[4], g_wmap_land_event_13_steps[4];
extern WmapSequenceStep g_wmap_land_event_24_steps[10];
extern uint32_t g_wmap_arrival_event_step, g_wmap_land_event_15_step, g_wmap_land_event_16_step;
extern uint32_t g_wmap_land_event_21_step, g_wmap_land_event_12_step, g_wmap_land_event_13_step;
extern uint32_t g_wmap_land_event_24_step;
extern int32_t g_wmap_arrival_event_timer, g_wmap_land_event_15_timer, g_wmap_land_event_16_timer;
extern int32_t g_wmap_land_event_21_timer, g_wmap_land_event_12_timer, g_wmap_land_event_13_timer;
extern int32_t g_wmap_land_event_24_timer;

namespace {

// One event per bit of the two 32-bit flag words. Event 40, for example, is bit 8 of word 1.
constexpr int32_t kEvents = 64;
// Events that stay in the saved game when taken: the land entry or the field game clears them.
constexpr uint64_t kKeptEvents = (1ull << 0) | (1ull << 2) | (1ull << 3) | (0x3Full << 9) | (1ull << 22) |
                                 (1ull << 23) | (1ull << 24) | (1ull << 27) | (1ull << 28);
constexpr int32_t kEventSecondarySong = 31;  // event 0's song for the field

constexpr int32_t kCellPixels = 48;
constexpr int32_t kSongHandle = 0;
constexpr int32_t kCentrePan = 128;
constexpr int32_t kFaceDepth = 7057;  // the depth that the ordering-table formula puts at index 42
constexpr int32_t kVisitorTexture = 3;
constexpr int32_t kVisitorVariant = 1024;
constexpr int32_t kVehicleTexture = 40;
constexpr int32_t kVehicleVariant = 2;

// Both functions view the same raw record, as a moving actor or as a trail copy. Because the
// storage is shared, the trail's screen position and lifetime must not overlap the state, angle,
// radius, velocity and height that a visitor still uses.
WmapMotion &motion(int32_t index) { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[index]); }
WmapTrailMotion &trail_motion(int32_t index) { return *reinterpret_cast<WmapTrailMotion *>(g_wmap_actor_motions[index]); }

bool on_grid(int32_t x, int32_t y) { return x >= 0 && x < kWmapGridSize && y >= 0 && y < kWmapGridSize; }

// The held and repeating buttons are cleared with the lock, so a press already registered is not
// acted on after the event has taken over.
void lock_input() {
    g_wmap_input_locked = 1;
    g_wmap_buttons_held = g_wmap_buttons_repeat = 0;
}

// The vehicle cell on `land`'s cell, unless the land is not on the grid.
void vehicle_cell_on(int32_t land) { wmap_find_land_cell(land, &g_wmap_vehicle_cell_x, &g_wmap_vehicle_cell_y); }

// Asks for the scroll by hand rather than through the vehicle cell: mode 2 with the distance still
// to go on each axis. g_wmap_saved_view must have been filled by the event's first step.
void scroll_back_to_saved_view() {
    g_wmap_view_scroll_mode = 2;
    g_wmap_scroll_remaining_x = wmap_wrap_sub(g_wmap_saved_view.x, g_wmap_view.x);
    g_wmap_scroll_remaining_y = wmap_wrap_sub(g_wmap_saved_view.y, g_wmap_view.y);
}

// Mode 2 is a scroll under way. The wait steps poll this and go on in the first frame that finds
// another mode.
bool scrolling() { return g_wmap_view_scroll_mode == 2; }

// --- The visitors: up to four sprites that walk in over a land from its sides, and while all four come,
// the trail copies they leave every 10 frames.

constexpr int32_t kVisitors = 4;
constexpr int32_t kFirstVisitor = 20;  // actors, slots and motions 20..23
constexpr int32_t kFirstTrail = 40;    // 16 groups of 4 copies, 40..103
constexpr int32_t kTrailGroups = 16;
constexpr int32_t kClearedRecords = 80;  // the visitors clear records 40..119 at their start
constexpr int32_t kNoTrails = -1;
constexpr int32_t kAllSidesLand = 4;     // event 25's visitors come from every side around it

// The fourth animation bank. The vehicle's two animation files go to the first and second, so
// loading visitors does not overwrite them.
uint8_t *visitor_animation() { return g_wmap_animation_bank_0 + 3 * kWmapAnimationBankBytes; }

// The trail index borrows a particle setting: the next group to copy into, or -1.
int32_t &trail_index() { return g_wmap_particle_velocity_min; }

// Points at the same step index and timer that wmap_arrival_event_run hands to the step machine,
// so a step that advances or sets the timer here steers that machine.
const WmapStepMachine kArrival = {&g_wmap_arrival_event_step, &g_wmap_arrival_event_timer};

// Set when entry 0 starts and cleared by wmap_arrival_event_pick_sides. It chooses the sound, the
// length of the walk and whether trails are left.
bool all_sides() { return g_wmap_arrival_event_all_sides != 0; }

// Brings the visitors towards the land's centre by lowering their polar radius; the angle stays,
// so each keeps to its own side. It has to be called once a frame, as it takes no account of time.
void walk_visitors() {
    for (int32_t i = 0; i < kVisitors; ++i) {
        WmapMotion &m = motion(kFirstVisitor + i);
        m.radius = wmap_wrap_sub(m.radius, m.velocity);
    }
}

// The order matters. The camera transform must be set before the sprites are projected, and the
// sprites come before the trails because drawing them stores the screen position and index that a
// trail copy takes in the same frame.
void draw_visitors(bool trails) {
    wmap_set_effect_camera_transform();
    wmap_arrival_event_draw_sprites();
    if (trails) {
        wmap_arrival_event_draw_trails();
    }
}

void set_visitor_sequences(int16_t sequence) {
    for (int32_t i = 0; i < kVisitors; ++i) {
        g_wmap_sprite_actors[kFirstVisitor + i].sequence = sequence;
    }
}

// The arrival's end: the map is the player's again.
void end_arrival() {
    g_wmap_input_locked = 0;
    g_wmap_event_active = 0;
    // Step 5 switched the label updates off for the walk.
    g_wmap_land_label_updates_enabled = 1;
}

// Runs either from step 3 or straight from wait 2, in the frame the scroll ends. It clears old
// trails, sets up a visitor for each chosen side, and draws them once so that this frame is not
// left empty.
void visitors_start() {
    for (int32_t r = kFirstTrail; r < kFirstTrail + kClearedRecords; ++r) {
        motion(r).state = 0;
        // A trail copy takes over the motion record and the sprite actor but not the animation
        // slot, so the slots of the trail records must be pointed at the visitors' animation here.
        g_wmap_actor_animations[r].data = visitor_animation();
    }
    for (int32_t s = 0; s < kVisitors; ++s) {
        if (g_wmap_arrival_event_sides[s] == 0) {
            continue;
        }
        g_wmap_actor_animations[kFirstVisitor + s].data = visitor_animation();
        WmapSpriteActor &a = g_wmap_sprite_actors[kFirstVisitor + s];
        a.scale_index = 15;
        // Sequences 1 to 4 are the walks of the four sides; step 9 sets sequence 0 when the
        // visitors of one side stop.
        a.sequence = static_cast<int16_t>(s + 1);
        a.previous_sequence = -1;
        a.target_shade = 128;
        a.shade = 0;
        // From 0 to 128 in steps of 2 takes 64 steps, which is the timer set below: the visitors
        // are fully faded in when the walk begins.
        a.shade_step = 2;
        a.resource_index = 0;
        WmapMotion &m = motion(kFirstVisitor + s);
        m.state = 1;
        // A full turn is 4096, so the sides stand at 0, 1024, 2048 and 3072, a quarter turn apart,
        // in the order right, down, left, up that wmap_arrival_event_pick_sides uses.
        m.angle = static_cast<int16_t>(s * 0x400);
        m.velocity = 900;
        m.radius = 5625;
        m.z = 0;
    }
    // Lowers the song from 127 to 48 under the visitors' sound. Step 13 raises it again with the
    // two volumes swapped, so the pairs must stay matched.
    kesh_sound_fade_song_volume_from(kSongHandle, 30, 127, 48);
    wmap_play_sound(all_sides() ? 49 : 21, kCentrePan);
    kArrival.set_timer(64);
    draw_visitors(false);
    kArrival.advance();
}

// --- The walkers: traveller 3 appears on one land's cell, walks to another's and fades there.

constexpr int32_t kWalker = 3;  // traveller, sprite actor and animation slot

// What sets one walking event apart from another. The functions below take it as a parameter, so
// the three events share one course and differ in lands, files and sound.
struct Walker {
    WmapStepMachine machine;
    int32_t from_land;
    int32_t to_land;
    int32_t animation;  // the walker's image is the next file
    bool sounds;        // event 15's walker is heard
};

const Walker kWalker15 = {{&g_wmap_land_event_15_step, &g_wmap_land_event_15_timer}, 1, 18,
                          WMAP_EVENT_15_WALKER_RESOURCE, true};
const Walker kWalker16 = {{&g_wmap_land_event_16_step, &g_wmap_land_event_16_timer}, 12, 16,
                          WMAP_EVENT_16_WALKER_RESOURCE, false};
const Walker kWalker21 = {{&g_wmap_land_event_21_step, &g_wmap_land_event_21_timer}, 1, 2,
                          WMAP_EVENT_21_WALKER_RESOURCE, false};

// Saves the view for the way back, queues the walker's files and puts the traveller on the start
// land. The vehicle's cell serves as the scroll target here and must be set before the traveller
// is placed and the scroll is asked for.
void walker_appear(const Walker &w) {
    g_wmap_saved_view = g_wmap_view;
    g_wmap_event_active = 1;
    vehicle_cell_on(w.from_land);
    cdrom_queue_read_room(w.animation, g_wmap_scripted_traveler_animation, sizeof g_wmap_scripted_traveler_animation);
    wmap_load_tim_file(w.animation + 1);
    wmap_set_traveler_position(kWalker, g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y);
    wmap_scroll_to_vehicle_cell();
    w.machine.advance();
}

// `by` is how far the machine moves on. The wait before this step calls it with 2, doing this
// step's work at once and skipping it, while the step itself passes 1; both end at step 4. The
// other functions with a `by` work the same way.
void walker_show(const Walker &w, uint32_t by) {
    WmapSpriteActor &a = g_wmap_sprite_actors[kWalker];
    a.scale_index = 15;
    a.target_shade = 128;
    a.resource_index = 0;
    a.sequence = 0;
    a.previous_sequence = -1;
    a.shade = 0;
    // 128 in steps of 8 is 16 steps, matching the timer of 16 below, so the walker has faded in
    // before it sets off.
    a.shade_step = 8;
    w.machine.set_timer(16);
    w.machine.advance(by);
}

void walker_show_when_scrolled(const Walker &w) {
    if (!scrolling()) {
        walker_show(w, 2);
    }
}

// The walk over the lands to the end land's cell; a walker that no route moves stays where it is.
void walker_walk(const Walker &w) {
    // This cell is also the target of the scroll that follows the walk. If the end land is not on
    // the grid, the cell stays on the start land, and the walker has nowhere to go.
    vehicle_cell_on(w.to_land);
    WmapTraveler &t = g_wmap_travelers[kWalker];
    t.destination_x = g_wmap_vehicle_cell_x;
    t.destination_y = g_wmap_vehicle_cell_y;
    const int32_t cells =
        wmap_build_route(t.cell_x, t.cell_y, g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y, t.path_x, t.path_y);
    // The count includes the start cell, which is path entry 0. Two is therefore the shortest
    // route with a step in it, and the walk begins at entry 1.
    if (cells >= 2) {
        t.moving = 1;
        t.path_index = 1;
        t.next_cell_x = static_cast<int16_t>(t.path_x[1]);
        t.next_cell_y = static_cast<int16_t>(t.path_y[1]);
        // Ground position of the next cell at 160 units a cell, counted from cell 1: cell 1 gives
        // 0, cell 4 gives 480 and cell 0 gives -160.
        t.target_x = static_cast<int16_t>((t.next_cell_x - 1) * 160);
        t.target_y = static_cast<int16_t>((t.next_cell_y - 1) * 160);
        g_wmap_scripted_travel_active = 1;
    } else {
        // Without a route the destination goes back to the walker's own cell, so the end land does
        // not remain as a goal it cannot reach.
        t.destination_x = t.cell_x;
        t.destination_y = t.cell_y;
    }
    // Heard with or without a route; walker_rest silences it.
    if (w.sounds) {
        wmap_play_sound(50, kCentrePan);
    }
    w.machine.advance();
}

void walker_scroll(const Walker &w, uint32_t by) {
    wmap_scroll_to_vehicle_cell();
    w.machine.advance(by);
}

// The view stays where it is during the walk and moves to the end land only after the traveller
// has stopped. If there was no route and the traveller was already still, this passes at its first
// check.
void walker_scroll_when_arrived(const Walker &w) {
    if (g_wmap_travelers[kWalker].moving == 0) {
        walker_scroll(w, 2);
    }
}

// Releasing all effects ends the walking sound, and with it any other effect sound still playing.
// The walker then stands on the end land for a timer of 60.
void walker_rest(const Walker &w, uint32_t by) {
    if (w.sounds) {
        kesh_sound_release_all_effects();
    }
    w.machine.set_timer(60);
    w.machine.advance(by);
}

void walker_rest_when_scrolled(const Walker &w) {
    if (!scrolling()) {
        walker_rest(w, 2);
    }
}

// The shade step of 8 from walker_show still applies, so the fade takes 16 steps and is over well
// within the timer of 30.
void walker_fade(const Walker &w) {
    g_wmap_sprite_actors[kWalker].target_shade = 0;
    if (w.sounds) {
        wmap_play_sound(57, kCentrePan);
    }
    w.machine.set_timer(30);
    w.machine.advance();
}

void walker_scroll_back(const Walker &w) {
    scroll_back_to_saved_view();
    w.machine.advance();
}

// Gives the player the input that lock_input took when the event was started. The wait at step 14
// passes 2 and step 15 passes 1, so both reach 16, the length of the table, which is past the last
// step.
void walker_end(const Walker &w, uint32_t by) {
    g_wmap_input_locked = 0;
    g_wmap_event_active = 0;
    w.machine.advance(by);
}

void walker_end_when_scrolled(const Walker &w) {
    if (!scrolling()) {
        walker_end(w, 2);
    }
}

// --- The land changes: the view centres on the land, and its effect starts.

struct LandChange {
    WmapStepMachine machine;
    int32_t land;
    int32_t effect;
};

// Event 12 shows land 23 with effect 22, event 13 land 16 with effect 23.
const LandChange kChange12 = {{&g_wmap_land_event_12_step, &g_wmap_land_event_12_timer}, 23, 22};
const LandChange kChange13 = {{&g_wmap_land_event_13_step, &g_wmap_land_event_13_timer}, 16, 23};

// Makes the land's cell both the focus and the scroll target. Unlike the walkers, these steps
// neither save the view nor unlock the input; they end once the effect has been started.
void change_focus(const LandChange &c) {
    wmap_select_mesh_motion(1);
    wmap_start_mesh_transition(1);
    vehicle_cell_on(c.land);
    g_wmap_focus_cell_x = g_wmap_vehicle_cell_x;
    g_wmap_focus_cell_y = g_wmap_vehicle_cell_y;
    wmap_scroll_to_vehicle_cell();
    c.machine.advance();
}

// The effect's resources are queued before the effect starts. From wait 2 with 2, or from step 3
// with 1, the machine reaches 4, the end of its table.
void change_start(const LandChange &c, uint32_t by) {
    wmap_queue_effect_resources(c.effect);
    wmap_start_land_effect(static_cast<uint32_t>(c.effect));
    c.machine.advance(by);
}

void change_start_when_scrolled(const LandChange &c) {
    if (!scrolling()) {
        change_start(c, 2);
    }
}

// --- The vehicle's departure: it rises from land 24's cell and flies off while effect 33 plays.

constexpr int32_t kVehicle = 255;
constexpr int32_t kDepartureLand = 24;
constexpr int32_t kDepartureEffect = 33;
// Used twice: departure_start puts it in the motion record's velocity field, and departure_leave
// passes it to the sprite directly, so the vehicle keeps its depth when the drawing changes hands.
constexpr int32_t kDepartureIndex = 2;  // the ordering-table index it is drawn at throughout
const WmapStepMachine kDeparture = {&g_wmap_land_event_24_step, &g_wmap_land_event_24_timer};

// The vehicle's motion is record 0, although its sprite actor and animation slot are number 255.
WmapMotion &vehicle() { return motion(0); }

// One frame of the rise. Starting from departure_start's values, the height goes from 10 to 100 in
// 90 calls, and the radius from 200 by 30 to 1010 in 27 calls, as 980 still passes the test. The
// scale grows on every fourth frame up to 15. All three stop well before the timer of 366 runs
// out.
void departure_climb() {
    wmap_turn_vehicle(1);
    WmapMotion &m = vehicle();
    if (m.z < 100) {
        ++m.z;
    }
    if (m.radius <= 999) {
        m.radius += 30;
    }
    WmapSpriteActor &a = g_wmap_sprite_actors[kVehicle];
    if (g_wmap_frame_count % 4 == 0 && a.scale_index <= 14) {
        ++a.scale_index;
    }
    kDeparture.wait();
}

// Must run with the machine at step 3, since it advances by one to the climb at step 4. Callers
// coming from an earlier step move the machine to 3 first.
void departure_start() {
    WmapAnimationSlot &slot = g_wmap_actor_animations[kVehicle];
    slot.data = g_wmap_animation_bank_0;
    WmapSpriteActor &a = g_wmap_sprite_actors[kVehicle];
    a.resource_index = 0;
    a.scale_index = 0;
    a.sequence = 0;
    a.previous_sequence = -1;
    a.shade_step = 0;
    // With shade and target equal and a step of 0, the vehicle is at full shade from its first
    // frame instead of fading in.
    a.target_shade = a.shade = 128;
    WmapMotion &m = vehicle();
    m.state = 1;
    m.angle = 0;
    // This field receives the ordering-table index rather than a speed; the climb widens the
    // radius by itself.
    m.velocity = kDepartureIndex;
    m.radius = 200;
    m.z = 10;
    // Replaces only the low 16 bits with 60 and keeps the high half: 0x00120005 becomes
    // 0x0012003C.
    m.angular_velocity = static_cast<int32_t>((static_cast<uint32_t>(m.angular_velocity) & 0xFFFF0000u) | 60u);
    wmap_install_callback(wmap_draw_vehicle);
    wmap_start_land_effect(kDepartureEffect);
    kDeparture.set_timer(366);
    kDeparture.advance();
    // The climb begins in this same frame, after the timer has been set, because its wait already
    // counts on that timer.
    departure_climb();
}

// Clears the motion's state and gives departure_leave a timer of 120 in which to fly the vehicle
// off.
void departure_stop(uint32_t by) {
    vehicle().state = 0;
    kDeparture.set_timer(120);
    kDeparture.advance(by);
}

// The vehicle's last frames, drawn here once its callback has ended: it leaves to the left.
void departure_leave() {
    WmapSpriteActor *a = wmap_turn_vehicle(0);
    wmap_step_actor_animation(a, &g_wmap_actor_animations[kVehicle]);
    wmap_draw_actor_sprite(a, g_wmap_vehicle_screen_position, kVehicleTexture, kDepartureIndex, kVehicleVariant);
    // Only x, the low half, moves by 4. Working in 16 bits keeps a borrow out of y: 0x00500002
    // becomes 0x0050FFFE, which is x = -2 at the same height. Over the timer of 120 this comes to
    // about 480 pixels.
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(g_wmap_vehicle_screen_position) - 4);
    g_wmap_vehicle_screen_position =
        static_cast<int32_t>((static_cast<uint32_t>(g_wmap_vehicle_screen_position) & 0xFFFF0000u) | x);
    kDeparture.wait();
}

// --- Starting the pending events.

// The events that start a machine of their own, in the order they are taken.
struct PendingStart {
    int32_t *pending;
    WmapSequenceCallback run;
    void (*before)();  // what the start needs first, or null
};

// Waits for the disc, because departure_start points the vehicle's slot at the first bank and the
// data must be there by then. The game stands still in this call until the queue is empty.
void read_vehicle_animation() {
    cdrom_queue_read_room(WMAP_VEHICLE_ANIMATION_RESOURCE, g_wmap_animation_bank_0, kWmapAnimationBankBytes);
    cdrom_queue_read_room(WMAP_VEHICLE_TURNED_ANIMATION_RESOURCE, g_wmap_animation_bank_0 + kWmapAnimationBankBytes,
                          kWmapAnimationBankBytes);
    cdrom_wait_queue_empty();
}

// The order is the priority: the first raised flag wins and the others stay raised for later
// calls. A new event of this kind needs its flag, its run function and, where data must be loaded
// beforehand, a function in the last place.
const PendingStart kPendingStarts[] = {
    {&g_wmap_land_event_27_pending, wmap_effect35_run, nullptr},
    {&g_wmap_special_travel_pending, wmap_run_special_travel, nullptr},
    {&g_wmap_land_event_24_pending, wmap_land_event_24_run, read_vehicle_animation},
    {&g_wmap_special_return_pending, wmap_run_special_return, nullptr},
    // Event 10's start clears its own flag: clearing event 9's instead would let event 10 start again
    // before the visit has ended, and event 9 never.
    {&g_wmap_land_event_10_active, wmap_land_event_00_b_run_sequence_1, nullptr},
    {&g_wmap_land_event_09_pending, wmap_land_event_00_a_run, nullptr},
    {&g_wmap_land_event_11_pending, wmap_land_event_17_run, nullptr},
    {&g_wmap_land_event_16_pending, wmap_land_event_16_run, nullptr},
    {&g_wmap_land_event_21_pending, wmap_land_event_21_run, nullptr},
    {&g_wmap_land_event_15_pending, wmap_land_event_15_run, nullptr},
    {&g_wmap_land_event_13_pending, wmap_land_event_13_run, nullptr},
    {&g_wmap_land_event_12_pending, wmap_land_event_12_run, nullptr},
};

// The visitors of the arrival entries 0..4: entry 0 (event 25) from every side of land 4, entries 1..4
// (events 17..20) from one side of their land.
struct Visitors {
    int32_t animation;  // the visitors' image is the next file
    int32_t land;
};
// Indexed by arrival entry, so its order has to follow g_wmap_pending_arrival_events.
constexpr Visitors kVisitorsOf[] = {
    {WMAP_EVENT_25_VISITOR_RESOURCE, kAllSidesLand}, {WMAP_EVENT_17_VISITOR_RESOURCE, 11},
    {WMAP_EVENT_18_VISITOR_RESOURCE, 17},            {WMAP_EVENT_19_VISITOR_RESOURCE, 11},
    {WMAP_EVENT_20_VISITOR_RESOURCE, 10},
};
constexpr size_t kArrivalEntries = std::size(g_wmap_pending_arrival_events);

// Loads the visitors' animation and image, settles the land's cell and the sides, then starts the
// shared sequence. The cell must be set here, since step 1 scrolls to it. An entry beyond the
// table loads nothing and sets no side, but still starts the sequence.
void start_arrival(size_t entry) {
    if (entry < std::size(kVisitorsOf)) {
        const Visitors &v = kVisitorsOf[entry];
        cdrom_queue_read_room(v.animation, visitor_animation(), kWmapAnimationBankBytes);
        wmap_load_tim_file(v.animation + 1);
        if (entry == 0) {
            vehicle_cell_on(v.land);
            std::fill(std::begin(g_wmap_arrival_event_sides), std::end(g_wmap_arrival_event_sides), 1);
            g_wmap_arrival_event_all_sides = 1;
        } else {
            wmap_arrival_event_pick_sides(v.land);
        }
    }
    wmap_start_sequence(wmap_arrival_event_run);
}

}  // namespace

// Returns the next set event above the cursor, in rising order, one a call, or -1 when none is
// left. The cursor is what keeps an event whose bit stays set from being returned again on the
// next call.
int32_t wmap_next_land_event() {
    uint32_t *bits = kesh_saved_game_record().flag_bits;
    // A cursor of -1 or less starts the search at event 0.
    for (int32_t e = std::max(g_wmap_event_cursor + 1, 0); e < kEvents; ++e) {
        const uint32_t bit = 1u << (e % 32);
        if ((bits[e / 32] & bit) == 0) {
            continue;
        }
        g_wmap_event_cursor = e;
        // The shift binds tighter than the mask, so this tests bit e of the kept set. Other events
        // lose their bit here and do not come back from the saved game.
        if ((kKeptEvents >> e & 1) == 0) {
            bits[e / 32] &= ~bit;
        } else if (e == 0) {
            g_field_secondary_music_id = kEventSecondarySong;
        }
        return e;
    }
    // Leaves the cursor at 64 or above, so later calls return -1 without searching until the
    // cursor is set back.
    g_wmap_event_cursor = std::max(g_wmap_event_cursor, kEvents);
    return -1;
}

// Starts at most one event, and does nothing while a sequence runs, so it can be called again
// until its turn comes. At least one flag should be raised when it is called: the input is locked
// and the count lowered before the flags are looked at.
void wmap_start_pending_event() {
    if (g_wmap_sequence_count != 0) {
        return;
    }
    lock_input();
    --g_wmap_pending_event_count;
    for (const PendingStart &s : kPendingStarts) {
        if (*s.pending == 0) {
            continue;
        }
        *s.pending = 0;
        if (s.before != nullptr) {
            s.before();
        }
        wmap_start_sequence(s.run);
        return;
    }
    // Arrivals come last, after every event in the table above, and the lowest entry goes first.
    for (size_t entry = 0; entry < kArrivalEntries; ++entry) {
        if (g_wmap_pending_arrival_events[entry] != 0) {
            g_wmap_pending_arrival_events[entry] = 0;
            start_arrival(entry);
            return;
        }
    }
}

// Chooses one side for the visitors: the first neighbour, in the order right, down, left, up, that
// holds a land, so that they come from there. A land with no neighbour gets a random side. It also
// leaves the vehicle's cell on the land for the scroll.
void wmap_arrival_event_pick_sides(int32_t land_id) {
    vehicle_cell_on(land_id);
    std::fill(std::begin(g_wmap_arrival_event_sides), std::end(g_wmap_arrival_event_sides), 0);
    g_wmap_arrival_event_all_sides = 0;
    // Right, down, left, up.
    constexpr int32_t kNeighbours[kVisitors][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int32_t s = 0; s < kVisitors; ++s) {
        const int32_t x = wmap_wrap_add(g_wmap_vehicle_cell_x, kNeighbours[s][0]);
        const int32_t y = wmap_wrap_add(g_wmap_vehicle_cell_y, kNeighbours[s][1]);
        // The grid test must come first, as it keeps the lookup inside the cell table for a land
        // at the edge.
        if (on_grid(x, y) && g_wmap_cells[x][y].land_id != kWmapNoLand) {
            g_wmap_arrival_event_sides[s] = 1;
            return;
        }
    }
    // The mask gives 0 to 3, which fits exactly because there are four sides.
    g_wmap_arrival_event_sides[kesh_native_rand() & 3] = 1;
}

// Turns each active visitor's angle and radius into a point on the ground, projects it and draws
// the sprite there. It relies on the transform that draw_visitors has just set.
void wmap_arrival_event_draw_sprites() {
    constexpr int32_t kPolarShift = 3;
    for (int32_t i = 0; i < kVisitors; ++i) {
        const int32_t r = kFirstVisitor + i;
        WmapMotion &m = motion(r);
        if (m.state == 0) {
            continue;
        }
        const SVECTOR point = {wmap_polar_offset(m.radius, rcos(m.angle), kPolarShift),
                               wmap_polar_offset(m.radius, rsin(m.angle), kPolarShift), m.z, 0};
        int32_t screen = 0, interpolation = 0, flag = 0;
        const int32_t depth = RotTransPers(&point, &screen, &interpolation, &flag);
        // A depth of 7057 gives index 42, and every 4 units nearer give one more: a depth of 7017
        // gives 40 / 4 + 42 = 52.
        const int32_t index = (kFaceDepth - depth) / 4 + 42;
        WmapSpriteActor &a = g_wmap_sprite_actors[r];
        wmap_step_actor_animation(&a, &g_wmap_actor_animations[r]);
        wmap_draw_actor_sprite(&a, screen, kVisitorTexture, index, kVisitorVariant);
        // The trail copies keep where the visitor was drawn and at what index.
        WmapTrailMotion &kept = trail_motion(r);
        // Written into the visitor's own record, so that the plain copy in
        // wmap_arrival_event_draw_trails carries it along. The lifetime field holds the
        // ordering-table index here, not a time.
        kept.screen_position = screen;
        kept.lifetime = static_cast<int16_t>(index);
    }
}

// Draws the copies already left, then on every tenth frame leaves a new group of four. A copy
// keeps the screen position it was taken at, so it stays in place while the visitors walk on.
void wmap_arrival_event_draw_trails() {
    if (!all_sides()) {
        return;
    }
    for (int32_t r = kFirstTrail; r < kFirstTrail + kTrailGroups * kVisitors; ++r) {
        const WmapTrailMotion &m = trail_motion(r);
        if (m.state == 0) {
            continue;
        }
        WmapSpriteActor &a = g_wmap_sprite_actors[r];
        wmap_step_actor_animation(&a, &g_wmap_actor_animations[r]);
        wmap_draw_actor_sprite(&a, m.screen_position, kVisitorTexture, m.lifetime + 1, kVisitorVariant);
    }
    if (g_wmap_frame_count % 10 != 0 || trail_index() == kNoTrails) {
        return;
    }
    // Groups are used in turn. Group 2 of visitor 1, for example, goes to record 40 + 4 * 2 + 1 =
    // 49.
    const int32_t group = trail_index() & (kTrailGroups - 1);
    for (int32_t i = 0; i < kVisitors; ++i) {
        const int32_t from = kFirstVisitor + i;
        const int32_t to = kFirstTrail + kVisitors * group + i;
        std::memcpy(g_wmap_actor_motions[to], g_wmap_actor_motions[from], sizeof g_wmap_actor_motions[to]);
        g_wmap_sprite_actors[to] = g_wmap_sprite_actors[from];
        // The copy starts at the visitor's present shade and fades to nothing, at most 64 steps
        // from 128. Its record is reused only after 16 groups of 10 frames, so it has vanished by
        // then.
        g_wmap_sprite_actors[to].target_shade = 0;
        g_wmap_sprite_actors[to].shade_step = 2;
    }
    trail_index() = (group + 1) & (kTrailGroups - 1);
}

// --- The arrival's steps.

int32_t wmap_arrival_event_run(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_arrival_event_steps, 16, &g_wmap_arrival_event_step,
                                 &g_wmap_arrival_event_timer, "arrival event");
}

void wmap_arrival_event_reset() { kArrival.restart(); }
void wmap_arrival_event_step_01() {
    g_wmap_special_travel_pending = 0;
    // Lets the first group of trails go to record 40. Step 9 sets -1 when the visitors come from
    // one side.
    trail_index() = 0;
    g_wmap_input_locked = 1;
    g_wmap_event_active = 1;
    g_wmap_saved_view = g_wmap_view;
    wmap_scroll_to_vehicle_cell();
    kArrival.advance();
}
void wmap_arrival_event_wait_02() {
    if (!scrolling()) {
        // This advance to step 3 comes before visitors_start, which advances once more to step 4,
        // just as if step 3 had run by itself.
        kArrival.advance();
        visitors_start();
    }
}
void wmap_arrival_event_step_03() { visitors_start(); }
void wmap_arrival_event_wait_04() {
    draw_visitors(false);
    kArrival.wait();
}
// The walk and the trails begin here. The step already draws and moves the visitors, so the change
// from fading in to walking costs no frame.
void wmap_arrival_event_step_05() {
    g_wmap_land_label_updates_enabled = 0;
    kArrival.set_timer(30);
    draw_visitors(true);
    walk_visitors();
    kArrival.advance();
}
void wmap_arrival_event_wait_06() {
    draw_visitors(true);
    walk_visitors();
    kArrival.wait();
}
void wmap_arrival_event_step_07() {
    wmap_set_map_label(-1);
    // The second part of the walk is 50 for four visitors and 70 for one side, on top of the 30 of
    // step 5.
    kArrival.set_timer(all_sides() ? 50 : 70);
    draw_visitors(true);
    walk_visitors();
    kArrival.advance();
}
void wmap_arrival_event_wait_08() { wmap_arrival_event_wait_06(); }
// The visitors of one side stop and go quiet here; all four walk on until they fade.
void wmap_arrival_event_step_09() {
    if (!all_sides()) {
        kesh_sound_release_all_effects();
        set_visitor_sequences(0);
        trail_index() = kNoTrails;
    }
    kArrival.set_timer(40);
    // walk_visitors is no longer called from here on, so the radius keeps its value. With all four
    // sides the walking sequences and the trails still go on.
    draw_visitors(true);
    kArrival.advance();
}
void wmap_arrival_event_wait_10() {
    draw_visitors(true);
    kArrival.wait();
}
// The shade step of 2 from visitors_start gives 64 steps from 128 to 0, the length of the timer.
// Trails are no longer drawn or left during the fade.
void wmap_arrival_event_step_11() {
    for (int32_t i = 0; i < kVisitors; ++i) {
        g_wmap_sprite_actors[kFirstVisitor + i].target_shade = 0;
    }
    kArrival.set_timer(64);
    draw_visitors(false);
    kArrival.advance();
}
void wmap_arrival_event_wait_12() { wmap_arrival_event_wait_04(); }
void wmap_arrival_event_step_13() {
    kesh_sound_fade_song_volume_from(kSongHandle, 30, 48, 127);
    scroll_back_to_saved_view();
    kArrival.advance();
}
// Ends the arrival in the frame the scroll is over and goes past step 15 to 16, the end of the
// table; step 15 does the same for a machine that reaches it.
void wmap_arrival_event_wait_14() {
    if (!scrolling()) {
        end_arrival();
        kArrival.advance(2);
    }
}
void wmap_arrival_event_step_15() {
    end_arrival();
    kArrival.advance();
}

// --- The walkers' steps.

namespace {

int32_t run_walker(int32_t reset, WmapSequenceStep *steps, const Walker &w, const char *name) {
    return wmap_run_step_machine(reset, steps, 16, w.machine.step, w.machine.timer, name);
}

}  // namespace

int32_t wmap_land_event_15_run(int32_t reset) {
    return run_walker(reset, g_wmap_land_event_15_steps, kWalker15, "land event 15");
}
// Across the walkers, the odd steps act and the even ones wait. Waits 2, 6, 8 and 14 also do the
// work of the step after them and skip it, whereas waits 4, 10 and 12 only run down the timer set
// before them.
void wmap_land_event_15_reset() { kWalker15.machine.restart(); }
void wmap_land_event_15_step_01() { walker_appear(kWalker15); }
void wmap_land_event_15_wait_02() { walker_show_when_scrolled(kWalker15); }
void wmap_land_event_15_step_03() { walker_show(kWalker15, 1); }
void wmap_land_event_15_wait_04() { kWalker15.machine.wait(); }
void wmap_land_event_15_step_05() { walker_walk(kWalker15); }
void wmap_land_event_15_wait_06() { walker_scroll_when_arrived(kWalker15); }
void wmap_land_event_15_step_07() { walker_scroll(kWalker15, 1); }
void wmap_land_event_15_wait_08() { walker_rest_when_scrolled(kWalker15); }
void wmap_land_event_15_step_09() { walker_rest(kWalker15, 1); }
void wmap_land_event_15_wait_10() { kWalker15.machine.wait(); }
void wmap_land_event_15_step_11() { walker_fade(kWalker15); }
void wmap_land_event_15_wait_12() { kWalker15.machine.wait(); }
void wmap_land_event_15_step_13() { walker_scroll_back(kWalker15); }
void wmap_land_event_15_wait_14() { walker_end_when_scrolled(kWalker15); }
void wmap_land_event_15_step_15() { walker_end(kWalker15, 1); }

int32_t wmap_land_event_16_run(int32_t reset) {
    return run_walker(reset, g_wmap_land_event_16_steps, kWalker16, "land event 16");
}
void wmap_land_event_16_reset() { kWalker16.machine.restart(); }
// Event 16 takes the same course from land 12 to land 16, without sound.
void wmap_land_event_16_step_01() { walker_appear(kWalker16); }
void wmap_land_event_16_wait_02() { walker_show_when_scrolled(kWalker16); }
void wmap_land_event_16_step_03() { walker_show(kWalker16, 1); }
void wmap_land_event_16_wait_04() { kWalker16.machine.wait(); }
void wmap_land_event_16_step_05() { walker_walk(kWalker16); }
void wmap_land_event_16_wait_06() { walker_scroll_when_arrived(kWalker16); }
void wmap_land_event_16_step_07() { walker_scroll(kWalker16, 1); }
void wmap_land_event_16_wait_08() { walker_rest_when_scrolled(kWalker16); }
void wmap_land_event_16_step_09() { walker_rest(kWalker16, 1); }
void wmap_land_event_16_wait_10() { kWalker16.machine.wait(); }
void wmap_land_event_16_step_11() { walker_fade(kWalker16); }
void wmap_land_event_16_wait_12() { kWalker16.machine.wait(); }
void wmap_land_event_16_step_13() { walker_scroll_back(kWalker16); }
void wmap_land_event_16_wait_14() { walker_end_when_scrolled(kWalker16); }
void wmap_land_event_16_step_15() { walker_end(kWalker16, 1); }

int32_t wmap_land_event_21_run(int32_t reset) {
    return run_walker(reset, g_wmap_land_event_21_steps, kWalker21, "land event 21");
}
void wmap_land_event_21_reset() { kWalker21.machine.restart(); }
// Event 21 takes the same course from land 1 to land 2, without sound.
void wmap_land_event_21_step_01() { walker_appear(kWalker21); }
void wmap_land_event_21_wait_02() { walker_show_when_scrolled(kWalker21); }
void wmap_land_event_21_step_03() { walker_show(kWalker21, 1); }
void wmap_land_event_21_wait_04() { kWalker21.machine.wait(); }
void wmap_land_event_21_step_05() { walker_walk(kWalker21); }
void wmap_land_event_21_wait_06() { walker_scroll_when_arrived(kWalker21); }
void wmap_land_event_21_step_07() { walker_scroll(kWalker21, 1); }
void wmap_land_event_21_wait_08() { walker_rest_when_scrolled(kWalker21); }
void wmap_land_event_21_step_09() { walker_rest(kWalker21, 1); }
void wmap_land_event_21_wait_10() { kWalker21.machine.wait(); }
void wmap_land_event_21_step_11() { walker_fade(kWalker21); }
void wmap_land_event_21_wait_12() { kWalker21.machine.wait(); }
void wmap_land_event_21_step_13() { walker_scroll_back(kWalker21); }
void wmap_land_event_21_wait_14() { walker_end_when_scrolled(kWalker21); }
void wmap_land_event_21_step_15() { walker_end(kWalker21, 1); }

// --- The land changes' steps.

int32_t wmap_land_event_12_run(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_land_event_12_steps, 4, kChange12.machine.step,
                                 kChange12.machine.timer, "land event 12");
}
void wmap_land_event_12_reset() { kChange12.machine.restart(); }
void wmap_land_event_12_step_01() { change_focus(kChange12); }
void wmap_land_event_12_wait_02() { change_start_when_scrolled(kChange12); }
void wmap_land_event_12_step_03() { change_start(kChange12, 1); }

int32_t wmap_land_event_13_run(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_land_event_13_steps, 4, kChange13.machine.step,
                                 kChange13.machine.timer, "land event 13");
}
void wmap_land_event_13_reset() { kChange13.machine.restart(); }
void wmap_land_event_13_step_01() { change_focus(kChange13); }
void wmap_land_event_13_wait_02() { change_start_when_scrolled(kChange13); }
void wmap_land_event_13_step_03() { change_start(kChange13, 1); }

// --- The vehicle departure's steps.

int32_t wmap_land_event_24_run(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_land_event_24_steps, 10, kDeparture.step, kDeparture.timer,
                                 "land event 24");
}
void wmap_land_event_24_reset() { kDeparture.restart(); }
void wmap_land_event_24_step_01() {
    g_wmap_vehicle_flap_sound_enabled = 0;
    g_wmap_forced_animated_land_id = kDepartureLand;
    g_wmap_land_display_limit = 0;
    vehicle_cell_on(kDepartureLand);
    g_wmap_focus_cell_x = g_wmap_vehicle_cell_x;
    g_wmap_focus_cell_y = g_wmap_vehicle_cell_y;
    // True means the view has to travel, and wait 2 then starts the departure. Either way the
    // effect's resources are queued at once, so a scroll also gives them time to load.
    const bool scrolls = wmap_scroll_to_vehicle_cell();
    wmap_queue_effect_resources(kDepartureEffect);
    if (scrolls) {
        kDeparture.advance();
        return;
    }
    // Without a scroll, wait 2 is skipped: the machine goes from 1 to 3, and departure_start takes
    // it on to 4 in this frame.
    kDeparture.advance(2);
    departure_start();
}
void wmap_land_event_24_wait_02() {
    if (!scrolling()) {
        kDeparture.advance();
        departure_start();
    }
}
void wmap_land_event_24_step_03() { departure_start(); }
void wmap_land_event_24_wait_04() { departure_climb(); }
// The phase is raised before the turning sequence is started, because wait 6 takes a phase of 0 as
// the sign that the turn is over.
void wmap_land_event_24_step_05() {
    g_wmap_vehicle_phase = 1;
    wmap_start_sequence(wmap_finish_vehicle_turn);
    kDeparture.advance();
}
void wmap_land_event_24_wait_06() {
    if (g_wmap_vehicle_phase == 0) {
        // Stopping comes first, since it sets the timer that departure_leave counts on. Drawing in
        // the same frame avoids a gap between the callback's last picture and the first one drawn
        // here.
        departure_stop(2);
        departure_leave();
    }
}
void wmap_land_event_24_step_07() { departure_stop(1); }
void wmap_land_event_24_wait_08() { departure_leave(); }
// Moves the machine to 10, the length of its table.
void wmap_land_event_24_step_09() { kDeparture.advance(); }
