// The vehicle's journeys: it rises over a land, flies to its target one leg at a time while the map scrolls
// under it, and lands; the journey to land 24's cell takes the party on board on the way.
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"

#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_map_labels.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "game/src/overlays/wmap/wmap_wrapping.h"
#include "psrt/libgte.h"
#include "src/cd/cdrom.h"

#include <cstdlib>

// The world-map globals of the vehicle and its journeys; the unit's bindings hold them.
extern int16_t g_wmap_route_headings[10];
extern int32_t g_wmap_vehicle_bank_flipped, g_wmap_vehicle_route;
extern int32_t g_wmap_vehicle_target_x, g_wmap_vehicle_target_y;
extern int32_t g_wmap_vehicle_flying;
extern int32_t g_wmap_special_travel_pending;
extern WmapSequenceStep g_wmap_special_travel_steps[20];
extern WmapSequenceStep g_wmap_special_return_steps[14];
extern uint32_t g_wmap_special_travel_step, g_wmap_special_return_step;
extern int32_t g_wmap_special_travel_timer, g_wmap_special_return_timer;

namespace {

constexpr int32_t kVehicle = 255;          // its sprite actor and animation slot; its motion is 0
constexpr int32_t kTurnStep = 32;          // angle units a frame
constexpr int32_t kFullTurnMask = 0xFFF;   // 4,096 units a turn
constexpr int32_t kQuarterTurn = 1024;
constexpr int32_t kBoardingAngle = 512;    // the party goes on board
constexpr int32_t kLandedAngle = 1024;     // and comes off again
constexpr int32_t kFinalAngle = 992;
constexpr int32_t kHeadings = 9;
constexpr int32_t kCellPixels = 48;
constexpr int32_t kVehicleTexture = 40;
constexpr int32_t kVehicleVariant = 2;
constexpr int32_t kWingSound = 51;
constexpr int32_t kWingSoundPan = 127;
constexpr int32_t kClimbFrames = 60;
constexpr int32_t kBoardingFrames = 299;
constexpr int32_t kLandingFrames = 119;
constexpr int32_t kFlyAwayFrames = 120;
constexpr int32_t kFlyAwayStep = 6;        // pixels to the left a frame
constexpr int32_t kStartLand = 2;          // the vehicle rises over it
constexpr int32_t kVehicleLand = 24;
constexpr int32_t kHomeLand = 0;

WmapMotion &vehicle_motion() { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[0]); }
WmapSpriteActor &vehicle_actor() { return g_wmap_sprite_actors[kVehicle]; }
WmapAnimationSlot &vehicle_slot() { return g_wmap_actor_animations[kVehicle]; }

uint8_t *turn_half(bool second) { return g_wmap_animation_bank_0 + (second ? kWmapAnimationBankBytes : 0); }

// The ordering-table index the vehicle is drawn at unless its `velocity` names one: the low half of its
// motion's `angular_velocity`.
int32_t default_index() { return static_cast<int16_t>(vehicle_motion().angular_velocity); }
void set_default_index(int32_t index) {
    WmapMotion &m = vehicle_motion();
    m.angular_velocity = static_cast<int32_t>((static_cast<uint32_t>(m.angular_velocity) & 0xFFFF0000u) |
                                              (static_cast<uint32_t>(index) & 0xFFFFu));
}

int32_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Turns to `angle` one step a frame: true on the frame the vehicle faces it. An angle is faced once it lies
// less than a step ahead, and the vehicle is then set on it, so that an angle between two steps is reached.
bool face(int32_t angle) {
    angle &= kFullTurnMask;
    WmapMotion &m = vehicle_motion();
    if (((angle - m.angle) & kFullTurnMask) < kTurnStep) {
        m.angle = static_cast<int16_t>(angle);
        wmap_turn_vehicle(0);
        return true;
    }
    wmap_turn_vehicle(1);
    return false;
}

// Faces the heading of the flight's route; a route that names no heading has nothing to face.
bool face_route() {
    const int32_t route = g_wmap_vehicle_route;
    if (route < 0 || route >= kHeadings) {
        return true;
    }
    return face(g_wmap_route_headings[route]);
}

// The cell of `land` into (x, y); left as it was when the land is not on the grid.
void land_cell(int32_t land, int32_t *x, int32_t *y) { wmap_find_land_cell(land, x, y); }

void show_party(bool shown) { g_wmap_sprite_actors[0].resource_index = static_cast<int16_t>(shown ? 0 : -1); }

// One step of the turn; true when it reached `angle`, which lay at most a step ahead (with the angles on
// the steps' grid: when the vehicle now faces it).
bool turn_reaches(int32_t angle) {
    const int32_t ahead = (angle - vehicle_motion().angle) & kFullTurnMask;
    wmap_turn_vehicle(1);
    return ahead > 0 && ahead <= kTurnStep;
}

// The packed point's x moved by dx, its y kept.
int32_t moved_x(int32_t point, int32_t dx) {
    const auto x = static_cast<uint16_t>(static_cast<int16_t>(point) + dx);
    return static_cast<int32_t>((static_cast<uint32_t>(point) & 0xFFFF0000u) | x);
}

// --- The steps both journeys share, over the machine's own counter and timer.

const WmapStepMachine kTravel = {&g_wmap_special_travel_step, &g_wmap_special_travel_timer};
const WmapStepMachine kReturn = {&g_wmap_special_return_step, &g_wmap_special_return_timer};

// The map gives the vehicle the screen: labels off, the view kept, and its animations and the flight's
// textures on the disc queue.
void set_up() {
    g_wmap_special_travel_pending = 0;
    g_wmap_input_locked = 1;
    g_wmap_vehicle_bank_flipped = 0;
    g_wmap_event_active = 1;
    wmap_set_map_label(-1);
    g_wmap_land_label_updates_enabled = 0;
    g_wmap_saved_view = g_wmap_view;
    cdrom_queue_read_room(WMAP_VEHICLE_ANIMATION_RESOURCE, turn_half(false), kWmapAnimationBankBytes);
    cdrom_queue_read_room(WMAP_VEHICLE_TURNED_ANIMATION_RESOURCE, turn_half(true), kWmapAnimationBankBytes);
    wmap_queue_effect_texture_0(WMAP_VEHICLE_TEXTURE_0_RESOURCE);
    wmap_queue_effect_texture_1(WMAP_VEHICLE_TEXTURE_1_RESOURCE);
}

void spawn(const WmapStepMachine &m) {
    vehicle_slot().data = turn_half(false);
    WmapSpriteActor &a = vehicle_actor();
    a.target_shade = a.shade = 128;
    a.resource_index = 0;
    a.scale_index = 0;
    a.sequence = 0;
    a.previous_sequence = -1;
    a.shade_step = 0;
    WmapMotion &v = vehicle_motion();
    v.state = 1;
    v.angle = 0;
    v.velocity = 0;
    v.radius = 200;
    v.z = 10;
    set_default_index(60);
    wmap_install_callback(wmap_draw_vehicle);
    m.set_timer(kClimbFrames);
}

// One frame of the climb: up, out from the centre and larger.
void climb(const WmapStepMachine &m) {
    wmap_turn_vehicle(1);
    WmapMotion &v = vehicle_motion();
    if (v.z <= 99) {
        ++v.z;
    }
    if (v.radius <= 479) {
        v.radius += 4;
    }
    WmapSpriteActor &a = vehicle_actor();
    if (g_wmap_frame_count % 4 == 0 && a.scale_index <= 14) {
        ++a.scale_index;
    }
    m.wait();
}

// Once the view rests over the start: the flight's textures go up, and the vehicle appears and climbs.
void spawn_when_scrolled(const WmapStepMachine &m) {
    if (g_wmap_view_scroll_mode == 2) {
        return;
    }
    cdrom_wait_queue_empty();
    wmap_upload_tim_bytes(g_wmap_effect_texture_buffer_0, sizeof g_wmap_effect_texture_buffer_0);
    wmap_upload_tim_bytes(g_wmap_effect_texture_buffer_1, sizeof g_wmap_effect_texture_buffer_1);
    spawn(m);
    m.advance(2);
    climb(m);
}

void spawn_step(const WmapStepMachine &m) {
    spawn(m);
    m.advance();
}

// A flight to `land`'s cell, with the party set down there at once (it is on board, out of sight).
void fly_to_land(const WmapStepMachine &m, int32_t land) {
    land_cell(land, &g_wmap_vehicle_target_x, &g_wmap_vehicle_target_y);
    wmap_set_traveler_position(0, g_wmap_vehicle_target_x, g_wmap_vehicle_target_y);
    g_wmap_vehicle_flying = 1;
    wmap_install_callback(wmap_start_vehicle_flight);
    m.advance();
}

void start_landing_turn(const WmapStepMachine &m, uint32_t by) {
    wmap_turn_vehicle(1);
    m.set_timer(kLandingFrames);
    m.advance(by);
}

void landing_turn_when_landed(const WmapStepMachine &m) {
    if (g_wmap_vehicle_flying == 0) {
        start_landing_turn(m, 2);
    }
}

// The party steps off once the vehicle has turned to face it.
void landing_turn(const WmapStepMachine &m) {
    if (turn_reaches(kLandedAngle)) {
        show_party(true);
    }
    m.wait();
}

void start_final_turn(const WmapStepMachine &m) {
    g_wmap_vehicle_phase = 1;
    wmap_start_sequence(wmap_finish_vehicle_turn);
    m.advance();
}

// One frame of the vehicle leaving to the left of the screen, drawn here now that its callback has ended.
void fly_away(const WmapStepMachine &m) {
    WmapSpriteActor &a = vehicle_actor();
    wmap_step_actor_animation(&a, &vehicle_slot());
    wmap_draw_actor_sprite(&a, g_wmap_vehicle_screen_position, kVehicleTexture, default_index(), kVehicleVariant);
    g_wmap_vehicle_screen_position = moved_x(g_wmap_vehicle_screen_position, -kFlyAwayStep);
    m.wait();
}

void stop_vehicle(const WmapStepMachine &m, uint32_t by) {
    vehicle_motion().state = 0;
    m.set_timer(kFlyAwayFrames);
    m.advance(by);
}

void stop_when_turned(const WmapStepMachine &m) {
    if (g_wmap_vehicle_phase != 0) {
        return;
    }
    stop_vehicle(m, 2);
    fly_away(m);
}

void leave_map(const WmapStepMachine &m) {
    g_wmap_exit_frame = 1;
    m.advance();
}

// --- The journey's own steps.

void board_party(uint32_t by) {
    show_party(false);
    kTravel.advance(by);
}

void boarding_turn() {
    if (turn_reaches(kBoardingAngle)) {
        board_party(2);
        return;
    }
    kTravel.set_timer(kBoardingFrames);
    kTravel.advance();
}

void go_to_boarding_turn() {
    *kTravel.step = 9;
    boarding_turn();
}

}  // namespace

int32_t wmap_vehicle_heading_index(int32_t dx, int32_t dy) { return (sign(dx) + 1) + 3 * (sign(dy) + 1); }

WmapSpriteActor *wmap_turn_vehicle(int32_t advance) {
    WmapMotion &m = vehicle_motion();
    const int32_t angle = (m.angle + (advance != 0 ? kTurnStep : 0)) & kFullTurnMask;
    m.angle = static_cast<int16_t>(angle);
    WmapSpriteActor &a = vehicle_actor();
    a.sequence = static_cast<int16_t>(((angle + 512) >> 9) & 3);
    const bool second = ((angle + 512) & 0x800) != 0;
    if (second != (g_wmap_vehicle_bank_flipped != 0)) {
        g_wmap_vehicle_bank_flipped = second ? 1 : 0;
        vehicle_slot().data = turn_half(second);
        a.previous_sequence = -1;
    }
    set_default_index(angle > kQuarterTurn && angle < 3 * kQuarterTurn && m.z < 40 ? 61 : 50);
    return &a;
}

int32_t wmap_draw_vehicle(int32_t) {
    WmapMotion &m = vehicle_motion();
    if (m.state == 0) {
        return 0;  // the vehicle has left its motion: a step draws what is left of it
    }
    PushMatrix();
    wmap_set_effect_camera_transform();
    const auto along = [&m](int32_t trig) {
        return static_cast<int16_t>(wmap_wrap_mul(m.radius / 16, trig / 16) / 64);
    };
    const int32_t screen = wmap_project_point(along(rcos(m.angle)), along(rsin(m.angle)), m.z);
    PopMatrix();
    WmapSpriteActor &a = vehicle_actor();
    const int32_t frame = wmap_step_actor_animation(&a, &vehicle_slot());
    if (g_wmap_vehicle_flap_sound_enabled != 0 && (frame == 0 || frame == 12 || frame == 22)) {
        wmap_play_sound(kWingSound, kWingSoundPan);
    }
    g_wmap_vehicle_screen_position = screen;
    wmap_draw_actor_sprite(&a, screen, kVehicleTexture, m.velocity != 0 ? m.velocity : default_index(),
                           kVehicleVariant);
    return m.state;
}

int32_t wmap_start_vehicle_flight(int32_t) {
    g_wmap_vehicle_route = -1;
    g_wmap_vehicle_phase = 0;
    const int64_t dx = int64_t{g_wmap_vehicle_target_x} - g_wmap_vehicle_cell_x;
    const int64_t dy = int64_t{g_wmap_vehicle_target_y} - g_wmap_vehicle_cell_y;
    const int64_t wide = std::llabs(dx), high = std::llabs(dy);
    if (dx == 0 || dy == 0 || wide == high) {
        g_wmap_vehicle_route = wmap_vehicle_heading_index(sign(dx), sign(dy));
        g_wmap_view_scroll_mode = 2;
        wmap_install_callback(wmap_fly_vehicle);
        return 0;
    }
    // First straight along the longer axis, until what is left is a diagonal.
    const bool along_y = high > wide;
    const int32_t cells = static_cast<int32_t>((along_y ? high - wide : wide - high) * sign(along_y ? dy : dx));
    int32_t &cell = along_y ? g_wmap_vehicle_cell_y : g_wmap_vehicle_cell_x;
    cell = wmap_wrap_add(cell, cells);
    g_wmap_scroll_remaining_x = along_y ? 0 : wmap_wrap_mul(cells, kCellPixels);
    g_wmap_scroll_remaining_y = along_y ? wmap_wrap_mul(cells, kCellPixels) : 0;
    g_wmap_vehicle_route = along_y ? wmap_vehicle_heading_index(0, cells) : wmap_vehicle_heading_index(cells, 0);
    wmap_install_callback(wmap_fly_vehicle_first_leg);
    return 0;
}

int32_t wmap_fly_vehicle_first_leg(int32_t initialize) {
    if (initialize != 0) {
        return 1;
    }
    if (g_wmap_vehicle_phase == 0) {
        if (face_route()) {
            g_wmap_view_scroll_mode = 2;
            g_wmap_vehicle_phase = 1;
        }
        return 1;
    }
    if (g_wmap_view_scroll_mode == 2) {
        return 1;
    }
    g_wmap_vehicle_phase = 0;
    g_wmap_vehicle_route = wmap_vehicle_heading_index(wmap_wrap_sub(g_wmap_vehicle_target_x, g_wmap_vehicle_cell_x),
                                                      wmap_wrap_sub(g_wmap_vehicle_target_y, g_wmap_vehicle_cell_y));
    wmap_install_callback(wmap_fly_vehicle);
    return 0;
}

int32_t wmap_fly_vehicle(int32_t initialize) {
    if (initialize != 0) {
        return 1;
    }
    if (g_wmap_vehicle_phase == 0) {
        if (face_route()) {
            g_wmap_scroll_remaining_x =
                wmap_wrap_mul(wmap_wrap_sub(g_wmap_vehicle_target_x, g_wmap_vehicle_cell_x), kCellPixels);
            g_wmap_scroll_remaining_y =
                wmap_wrap_mul(wmap_wrap_sub(g_wmap_vehicle_target_y, g_wmap_vehicle_cell_y), kCellPixels);
            g_wmap_view_scroll_mode = 2;
            g_wmap_vehicle_phase = 1;
        }
        return 1;
    }
    if (g_wmap_view_scroll_mode == 2) {
        return 1;
    }
    g_wmap_vehicle_flying = 0;
    g_wmap_vehicle_cell_x = g_wmap_vehicle_target_x;
    g_wmap_vehicle_cell_y = g_wmap_vehicle_target_y;
    return 0;
}

int32_t wmap_finish_vehicle_turn(int32_t reset) {
    if (reset != 0) {
        return 1;
    }
    if (!face(kFinalAngle)) {
        return 1;
    }
    g_wmap_vehicle_phase = 0;
    return 0;
}

// --- The journey to land 24's cell.

int32_t wmap_run_special_travel(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_special_travel_steps, 20, &g_wmap_special_travel_step,
                                 &g_wmap_special_travel_timer, "special travel");
}

void wmap_special_travel_reset() { kTravel.restart(); }
void wmap_special_travel_step_01() {
    g_wmap_vehicle_flap_sound_enabled = 1;
    set_up();
    kTravel.set_timer(1);
    kTravel.advance();
}
void wmap_special_travel_wait_02() { kTravel.wait(); }
void wmap_special_travel_step_03() {
    land_cell(kStartLand, &g_wmap_vehicle_cell_x, &g_wmap_vehicle_cell_y);
    wmap_scroll_to_vehicle_cell();
    kTravel.advance();
}
void wmap_special_travel_wait_04() { spawn_when_scrolled(kTravel); }
void wmap_special_travel_step_05() { spawn_step(kTravel); }
void wmap_special_travel_wait_06() { climb(kTravel); }
void wmap_special_travel_step_07() {
    set_default_index(59);
    const WmapTraveler &party = g_wmap_travelers[0];
    if (party.cell_x == g_wmap_vehicle_cell_x && party.cell_y == g_wmap_vehicle_cell_y) {
        go_to_boarding_turn();  // the party waits under the vehicle already
        return;
    }
    g_wmap_vehicle_target_x = party.cell_x;
    g_wmap_vehicle_target_y = party.cell_y;
    g_wmap_vehicle_flying = 1;
    wmap_install_callback(wmap_start_vehicle_flight);
    kTravel.advance();
}
void wmap_special_travel_wait_08() {
    if (g_wmap_vehicle_flying == 0) {
        go_to_boarding_turn();
    }
}
void wmap_special_travel_step_09() { boarding_turn(); }
void wmap_special_travel_wait_10() {
    if (turn_reaches(kBoardingAngle)) {
        board_party(1);
        return;
    }
    kTravel.wait();
}
void wmap_special_travel_step_11() { fly_to_land(kTravel, kVehicleLand); }
void wmap_special_travel_wait_12() { landing_turn_when_landed(kTravel); }
void wmap_special_travel_step_13() { start_landing_turn(kTravel, 1); }
void wmap_special_travel_wait_14() { landing_turn(kTravel); }
void wmap_special_travel_step_15() { start_final_turn(kTravel); }
void wmap_special_travel_wait_16() { stop_when_turned(kTravel); }
void wmap_special_travel_step_17() { stop_vehicle(kTravel, 1); }
void wmap_special_travel_wait_18() { fly_away(kTravel); }
void wmap_special_travel_step_19() { leave_map(kTravel); }

// --- The journey back to land 0's cell.

int32_t wmap_run_special_return(int32_t reset) {
    return wmap_run_step_machine(reset, g_wmap_special_return_steps, 14, &g_wmap_special_return_step,
                                 &g_wmap_special_return_timer, "special return");
}

void wmap_special_return_reset() { kReturn.restart(); }
void wmap_special_return_step_01() {
    set_up();
    land_cell(kVehicleLand, &g_wmap_vehicle_cell_x, &g_wmap_vehicle_cell_y);
    wmap_scroll_to_vehicle_cell();
    kReturn.advance();
}
void wmap_special_return_wait_02() { spawn_when_scrolled(kReturn); }
void wmap_special_return_step_03() { spawn_step(kReturn); }
void wmap_special_return_wait_04() { climb(kReturn); }
void wmap_special_return_step_05() { fly_to_land(kReturn, kHomeLand); }
void wmap_special_return_wait_06() { landing_turn_when_landed(kReturn); }
void wmap_special_return_step_07() { start_landing_turn(kReturn, 1); }
void wmap_special_return_wait_08() { landing_turn(kReturn); }
void wmap_special_return_step_09() { start_final_turn(kReturn); }
void wmap_special_return_wait_10() { stop_when_turned(kReturn); }
void wmap_special_return_step_11() { stop_vehicle(kReturn, 1); }
void wmap_special_return_wait_12() { fly_away(kReturn); }
void wmap_special_return_step_13() { leave_map(kReturn); }
