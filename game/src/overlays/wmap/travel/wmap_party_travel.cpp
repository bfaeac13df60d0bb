// The party's travel over the map: the four travellers' start, their drawing, the confirm button that
// starts a walk or the exit, the walk itself one cell at a time with a day of growth per cell, and the
// scene and music that entering a land hands to the field.
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_display.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_resources.h"
#include "psrt/geometry_types.h"
#include "psrt/libgte.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"

#include <algorithm>
#include <iterator>
#include <cstring>

// The world-map globals travel uses; the unit's bindings hold them.
extern int32_t g_wmap_travel_sound_active;
extern int32_t g_wmap_special_return_pending;
extern int32_t g_wmap_selection_phase, g_wmap_artifact_placement_active;
extern int32_t g_wmap_carousel_mode;
extern uint8_t g_wmap_flag_event_lands[64];
extern uint8_t g_wmap_flag_event_current_lands[64];
// One packed screen position per cell, x in the low and y in the high 16 bits, indexed by column +
// kWmapGridSize * row.
extern uint32_t g_wmap_spirit_view_cell_positions[36];
extern uint8_t g_wmap_travel_animation_buffer[1024];
extern uint8_t g_wmap_travel_second_animation_buffer[1024];
extern uint8_t g_wmap_travel_third_animation_buffer[1024];
extern uint8_t g_wmap_scripted_traveler_animation[1024];

namespace {

constexpr int32_t kTravelers = 4;
constexpr int32_t kCellSpan = 160;  // map units from one cell to the next
constexpr int16_t kStep = 4;        // map units a frame
constexpr int32_t kAnimationQuarter = 1024;
constexpr int32_t kConfirmButton = 0x20;
constexpr int32_t kVehicleLand = 24;
constexpr int32_t kWalkSound = 21;
constexpr int32_t kDefaultOtIndex = 31;
constexpr int32_t kTravelFaceDepth = 7057;
constexpr uint32_t kLandEntryDoneBit = 1u << 23;  // of the saved game's control word
constexpr int32_t kGridPixels = 48;               // a cell's ground pixels in the view

// Indexed by traveller. Each actor's animation data points here from the init on, so reading a
// companion's file into its quarter replaces the animation without touching the pointer.
uint8_t *const kAnimationQuarters[kTravelers] = {g_wmap_travel_animation_buffer, g_wmap_travel_second_animation_buffer,
                                                 g_wmap_travel_third_animation_buffer,
                                                 g_wmap_scripted_traveler_animation};

SavedGameLayout &save() { return kesh_saved_game_record(); }

// Cell 1 is the zero point: cell 3 gives 320 and cell 0 gives -160.
int16_t cell_position(int32_t cell) { return static_cast<int16_t>((cell - 1) * kCellSpan); }

bool inside(int32_t x, int32_t y) { return x >= 0 && x < kWmapGridSize && y >= 0 && y < kWmapGridSize; }

// The min and max stop the step at the target instead of beyond it: from 158 towards 160 gives
// 160, not 162. When both are equal the lower branch returns the target.
int16_t step_toward(int16_t from, int16_t to) {
    if (from < to) {
        return static_cast<int16_t>(std::min<int32_t>(from + kStep, to));
    }
    return static_cast<int16_t>(std::max<int32_t>(from - kStep, to));
}

// Keeps the low 32 bits, so a value too large for int32_t wraps round instead of being an
// undefined signed overflow.
int32_t wrapping(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// One axis of a map position in the projection's units, as the map camera takes it.
int32_t projected_axis(int32_t position, int32_t view, int32_t scale) {
    // `scale` must not be 0; draw_traveler returns before this when it is 0 or less. The products
    // are formed in 64 bits and cut to 32 before each division. Position 160 with view 0 and scale
    // 4096 gives (160 x 24576 + 491520) / 4096 = 1080.
    const int32_t from_view = wrapping(int64_t{position} - wrapping(int64_t{view} * 81920) / scale);
    return wrapping(int64_t{from_view} * 24576 + 491520) / scale;
}

// A traveller whose actor is in view gets its sprite at the party's own depth order.
void draw_traveler(int32_t i) {
    WmapTraveler &t = g_wmap_travelers[i];
    WmapSpriteActor &actor = g_wmap_sprite_actors[i];
    const int32_t variant = (i + 1) * 256;
    if (g_wmap_view_mode == 1) {
        // The cell indexes the position table below, so a traveller outside the grid has to leave
        // here.
        if (!inside(t.cell_x, t.cell_y)) {
            return;
        }
        // The whole map uses the last cell reached, not the position, so a walking traveller jumps
        // from cell to cell. Each half is masked so that x cannot carry into y: 0x00200010 becomes
        // x 30, y 60, packed as 0x003C001E.
        const uint32_t at = g_wmap_spirit_view_cell_positions[t.cell_x + kWmapGridSize * t.cell_y];
        const uint32_t x = (at + 14) & 0xFFFF;
        const uint32_t y = ((at >> 16) + 28) & 0xFFFF;
        wmap_draw_actor_sprite(&actor, static_cast<int32_t>(x | y << 16), i, kDefaultOtIndex, variant);
        return;
    }
    // While the view is off or zooming in either direction, no traveller is drawn.
    if (g_wmap_view_mode != 0) {
        return;
    }
    const int32_t scale = g_wmap_view.projection_scale;
    if (scale <= 0) {
        return;  // a view without a scale shows nothing
    }
    const SVECTOR point = {static_cast<int16_t>(projected_axis(t.position_x, g_wmap_view.x, scale)),
                           static_cast<int16_t>(projected_axis(t.position_y, g_wmap_view.y, scale)), 0, 0};
    int32_t screen = 0, interpolation = 0, flag = 0;
    // RotTransPers works with the transform that is loaded, so wmap_update_party_travel loads the
    // camera's before it draws. `screen` comes back packed like the whole-map position, x low and
    // y high.
    const int32_t depth = RotTransPers(&point, &screen, &interpolation, &flag);
    // The position goes from 160 units to 48 pixels a cell, plus one cell because cell 1 lies at
    // 0: cell 3 is at 320, which gives 96 + 48 = 144 = 3 x 48.
    if (wmap_get_point_display_mode(t.position_x * kGridPixels / kCellSpan + kGridPixels,
                                    t.position_y * kGridPixels / kCellSpan + kGridPixels, scale) == 0) {
        return;
    }
    // A smaller depth gives a higher index: depth 7057 gives 42 and depth 6529 gives 132 + 42 =
    // 174. The accepted orders map to 31 to 174; outside them the default index is used.
    const int32_t order = (kTravelFaceDepth - depth) / 4;
    const int32_t ot_index = order >= -11 && order <= 132 ? order + 42 : kDefaultOtIndex;
    wmap_draw_actor_sprite(&actor, screen, i, ot_index, variant);
}

void start_walk(int32_t x, int32_t y) {
    WmapTraveler &party = g_wmap_travelers[0];
    party.destination_x = x;
    party.destination_y = y;
    // Entry 0 of the route is the cell the party stands on, so a walk needs at least two entries
    // and its first goal is entry 1.
    const int32_t cells = wmap_build_route(party.cell_x, party.cell_y, x, y, party.path_x, party.path_y);
    if (cells < 2) {
        return;  // no walk over the lands reaches the cell
    }
    party.moving = 1;
    party.path_index = 1;
    party.next_cell_x = static_cast<int16_t>(party.path_x[1]);
    party.next_cell_y = static_cast<int16_t>(party.path_y[1]);
    // The target is what moves the party: wmap_update_travelers steps the position towards it and
    // calls arrive once both axes match.
    party.target_x = cell_position(party.next_cell_x);
    party.target_y = cell_position(party.next_cell_y);
}

void take_confirm() {
    const bool anyone_moving = std::any_of(std::begin(g_wmap_travelers), std::end(g_wmap_travelers),
                                           [](const WmapTraveler &t) { return t.moving != 0; });
    // A walk of any traveller blocks the button, the scripted one and the companions included, so
    // a route is not replaced halfway.
    if (!(g_wmap_buttons_repeat & kConfirmButton) || anyone_moving || g_wmap_artifact_placement_active != 0) {
        return;
    }
    // The view's origin is in ground pixels, so dividing by 48 gives its first column, and the
    // cursor counts from there: view x 96 with cursor column 2 is cell 4.
    const int32_t x = g_wmap_view.x / kGridPixels + g_wmap_cursor_column;
    const int32_t y = g_wmap_view.y / kGridPixels + g_wmap_cursor_row;
    // The bounds test has to stay first, because the next test indexes g_wmap_cells with x and y.
    if (!inside(x, y) || g_wmap_cells[x][y].travel_allowed == 0 || g_wmap_view_mode != 0 ||
        g_wmap_selection_phase != 0) {
        return;
    }
    const WmapTraveler &party = g_wmap_travelers[0];
    if (x == party.cell_x && y == party.cell_y) {
        g_wmap_exit_frame = 1;  // the party enters the land it stands on
        return;
    }
    g_wmap_exit_frame = 0;
    // The vehicle's land is not walked to; its own sequence takes over and the party's route stays
    // as it was.
    if (g_wmap_cells[x][y].land_id == kVehicleLand) {
        wmap_start_sequence(wmap_run_special_travel);
    } else {
        start_walk(x, y);
    }
}

// The frame the traveller reaches its next cell: it rests at the destination or heads for the next one.
void arrive(int32_t i) {
    // A resting traveller also comes here every frame, since its position equals its target. It
    // takes the rest branch again, so its sequence is set back to idle each time.
    WmapTraveler &t = g_wmap_travelers[i];
    // The comparison has to come before the cell is overwritten. Without it a resting party would
    // mark a new cell, and so a new day, every frame.
    if (i == 0 && (t.next_cell_x != t.cell_x || t.next_cell_y != t.cell_y)) {
        g_wmap_party_cell_dirty = 1;
    }
    t.cell_x = t.next_cell_x;
    t.cell_y = t.next_cell_y;
    // A route that has run out of entries before its destination ends where it is.
    if ((t.cell_x == t.destination_x && t.cell_y == t.destination_y) || t.path_index + 1 >= kWmapRouteCells) {
        // Moving the destination to the reached cell makes an early end look like a normal
        // arrival, so the next frame finds the traveller at rest.
        t.destination_x = t.cell_x;
        t.destination_y = t.cell_y;
        t.moving = 0;
        g_wmap_sprite_actors[i].sequence = WMAP_TRAVEL_IDLE;
        if (i == 3) {
            g_wmap_scripted_travel_active = 0;
        }
        return;
    }
    // The test above keeps the index below kWmapRouteCells after this increment.
    ++t.path_index;
    t.next_cell_x = static_cast<int16_t>(t.path_x[t.path_index]);
    t.next_cell_y = static_cast<int16_t>(t.path_y[t.path_index]);
    t.target_x = cell_position(t.next_cell_x);
    t.target_y = cell_position(t.next_cell_y);
    t.moving = 1;
    // The view follows the scripted traveller one cell at a time, in ground pixels: a step from
    // column 2 to 3 leaves 48 to scroll in x and 0 in y.
    if (i == 3 && g_wmap_scripted_travel_active != 0) {
        g_wmap_view_scroll_mode = 2;
        g_wmap_scroll_remaining_x = (t.next_cell_x - t.cell_x) * kGridPixels;
        g_wmap_scroll_remaining_y = (t.next_cell_y - t.cell_y) * kGridPixels;
    }
}

// Called after arrive, so a new target turns the traveller in the same frame. If both axes differ,
// or neither does, the facing stays as it was.
void face(int32_t i) {
    const WmapTraveler &t = g_wmap_travelers[i];
    const bool along_x = t.position_x != t.target_x;
    const bool along_y = t.position_y != t.target_y;
    int16_t &sequence = g_wmap_sprite_actors[i].sequence;
    if (along_y && !along_x) {
        sequence = t.target_y > t.position_y ? WMAP_TRAVEL_DOWN : WMAP_TRAVEL_UP;
    } else if (along_x && !along_y) {
        sequence = t.target_x > t.position_x ? WMAP_TRAVEL_RIGHT : WMAP_TRAVEL_LEFT;
    }
}

// Entry 4 is left out because both land swaps set it themselves.
void copy_levels(FieldLandRecord &to, const FieldLandRecord &from) {
    for (int32_t k = 0; k < kWmapSpirits; ++k) {
        if (k != 4) {
            to.levels[k] = from.levels[k];
        }
    }
}

constexpr uint8_t kOwnedAndPlaced = FieldLandFlags::kArtifactObtainedBit | FieldLandFlags::kPlacedBit;
constexpr uint8_t kLandState = kOwnedAndPlaced | FieldLandFlags::kClearedBit;

// Event 13: land 23 takes land 16's cell, and land 16 keeps the neighbours' old fourth levels.
void replace_land_16() {
    FieldLandRecord &l16 = save().lands[16];
    FieldLandRecord &l23 = save().lands[23];
    // Land 23 takes over the obtained and placed bits but starts as not cleared; its other flag
    // bits stay.
    l23.flags.byte = static_cast<uint8_t>((l23.flags.byte & ~kLandState) | (l16.flags.byte & kOwnedAndPlaced));
    l23.cell = l16.cell;
    l23.placement_order = l16.placement_order;
    l23.artifact_order = l16.artifact_order;
    copy_levels(l23, l16);
    l23.levels[4] = 6;
    // Land 16's own fourth level is parked in entry 0, which copy_levels has already passed on.
    // The loop below can overwrite entry 4, and restore_land_16 reads the parked value back.
    l16.levels[0] = l16.levels[4];
    const int32_t x = static_cast<int32_t>(l16.cell.x());
    const int32_t y = static_cast<int32_t>(l16.cell.z());
    constexpr int32_t kSides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int32_t side = 0; side < 4; ++side) {
        // If land 16 has no cell on the grid, all four sides are skipped.
        const int32_t neighbour = inside(x, y) ? wmap_get_land_at_cell(x + kSides[side][0], y + kSides[side][1])
                                               : kWmapNoLand;
        if (neighbour == kWmapNoLand) {
            continue;
        }
        uint8_t &level = save().lands[neighbour].levels[4];
        // Left, right, upper and lower neighbour go to entries 1 to 4. The old level is kept
        // before it is raised to at least 5: a 3 is stored as 3 and becomes 5, a 7 stays 7.
        l16.levels[1 + side] = level;
        level = std::max<uint8_t>(level, 5);
    }
    // Land 16 is taken off the map last, since its cell, orders and flags are read above.
    l16.flags.byte &= static_cast<uint8_t>(~kLandState);
    l16.cell.byte = FieldLandCell::kNotPlaced;
    l16.placement_order = 0;
    l16.artifact_order = 0;
}

// Event 12: land 16 comes back to land 23's cell.
void restore_land_16() {
    FieldLandRecord &l16 = save().lands[16];
    FieldLandRecord &l23 = save().lands[23];
    // Has to run before copy_levels, which overwrites entry 0 where the level was parked.
    l16.levels[4] = l16.levels[0];
    // Land 16 comes back as cleared, whatever its state was when it was replaced.
    l16.flags.byte = static_cast<uint8_t>((l16.flags.byte & ~kOwnedAndPlaced) | (l23.flags.byte & kOwnedAndPlaced) |
                                          FieldLandFlags::kClearedBit);
    l16.cell = l23.cell;
    l16.placement_order = l23.placement_order;
    l16.artifact_order = l23.artifact_order;
    copy_levels(l16, l23);
    // Land 23 is emptied only after its cell, orders and levels have gone to land 16.
    l23.flags.byte &= static_cast<uint8_t>(~kLandState);
    l23.cell.byte = FieldLandCell::kNotPlaced;
    l23.placement_order = 0;
    l23.artifact_order = 0;
    std::fill(std::begin(l23.levels), std::end(l23.levels), 0);
}

// The scene and music of land `land`'s entry variant.
void hand_over(int32_t land) {
    // Each land has four consecutive variants in both tables: land 3 with slot 2 reads entry 14.
    const int32_t entry = land * 4 + static_cast<int32_t>(save().lands[land].flags.entry_slot());
    g_field_entry_scene = g_wmap_land_scenes[entry];
    g_field_music_id = g_wmap_land_music_ids[entry];
}

// Bits run on through the words: bit 32 is bit 0 of words[1].
void set_bit(uint32_t *words, int32_t bit) { words[bit / 32] |= 1u << (bit % 32); }

}  // namespace

// Cell, next cell, destination, position and target all agree afterwards, so the next update finds
// the traveller at rest and counts no new day. An index outside 0 to 3 changes nothing.
void wmap_set_traveler_position(int32_t index, int32_t x, int32_t y) {
    if (index < 0 || index >= kTravelers) {
        return;
    }
    WmapTraveler &t = g_wmap_travelers[index];
    t.cell_x = t.destination_x = x;
    t.cell_y = t.destination_y = y;
    t.next_cell_x = static_cast<int16_t>(x);
    t.next_cell_y = static_cast<int16_t>(y);
    t.position_x = t.target_x = cell_position(x);
    t.position_y = t.target_y = cell_position(y);
}

void wmap_init_party_travel() {
    {
        // The travel animation holds the four travellers' banks, a quarter each.
        uint8_t banks[kTravelers * kAnimationQuarter] = {};
        // The read is only queued here, so the wait has to finish before the banks are copied out
        // and the local buffer goes away.
        cdrom_queue_read_room(WMAP_TRAVEL_ANIMATION_RESOURCE, banks, sizeof banks);
        cdrom_wait_queue_empty();
        for (int32_t i = 0; i < kTravelers; ++i) {
            std::memcpy(kAnimationQuarters[i], banks + i * kAnimationQuarter, kAnimationQuarter);
        }
    }
    for (int32_t i = 0; i < kTravelers; ++i) {
        wmap_set_traveler_position(i, 1, 1);
        g_wmap_travelers[i].moving = 0;
        WmapSpriteActor &actor = g_wmap_sprite_actors[i];
        actor.scale_index = 15;
        actor.previous_sequence = -1;
        actor.shade = actor.target_shade = 128;
        // Resource index -1 keeps a traveller from being animated and drawn. Only the party starts
        // visible; an enabled companion gets its index below.
        actor.resource_index = static_cast<int16_t>(i == 0 ? 0 : -1);
        g_wmap_actor_animations[i].data = kAnimationQuarters[i];
    }
    WmapTraveler &party = g_wmap_travelers[0];
    // The starting cell is written straight into the party's cell fields; the next call brings its
    // position, target and destination into line.
    g_wmap_hero_type = wmap_get_starting_cell(&party.cell_x, &party.cell_y);
    wmap_set_traveler_position(0, party.cell_x, party.cell_y);
    if (wmap_get_land_at_cell(party.cell_x, party.cell_y) == kVehicleLand) {
        // The party comes back from the vehicle's flight: the return plays before the player has the map.
        g_wmap_input_locked = 1;
        // Cleared so that a press from before the return does not reach take_confirm.
        g_wmap_buttons_held = g_wmap_buttons_repeat = 0;
        g_wmap_status_panel_mode = 3;
        g_wmap_carousel_mode = 3;
        g_wmap_special_return_pending = 1;
        g_wmap_sprite_actors[0].resource_index = -1;
        ++g_wmap_pending_event_count;
    }
    wmap_load_tim_file(g_wmap_hero_type == 0 ? WMAP_HERO_0_IMAGE_RESOURCE : WMAP_HERO_IMAGE_RESOURCE);
    struct Companion {
        const int32_t *enabled;
        int32_t resource;
        int32_t land;  // the companion waits on this land's cell
    };
    const Companion companions[] = {{&g_wmap_second_traveler_enabled, WMAP_SECOND_TRAVELER_ANIMATION_RESOURCE, 27},
                                    {&g_wmap_third_traveler_enabled, WMAP_THIRD_TRAVELER_ANIMATION_RESOURCE, 3}};
    for (int32_t c = 0; c < 2; ++c) {
        if (*companions[c].enabled == 0) {
            continue;
        }
        const int32_t i = c + 1;
        // Replaces the companion's quarter of the shared animation loaded above. The wait at the
        // end of the pass makes sure the data is there before the actor is animated.
        cdrom_queue_read_room(companions[c].resource, kAnimationQuarters[i], kAnimationQuarter);
        g_wmap_sprite_actors[i].resource_index = static_cast<int16_t>(i);
        int32_t x = 0, y = 0;
        wmap_find_land_cell(companions[c].land, &x, &y);
        wmap_set_traveler_position(i, x, y);
        cdrom_wait_queue_empty();
    }
}

void wmap_update_party_travel() {
    // Only animation and drawing depend on this flag; a hidden party still takes the button and
    // walks.
    if (g_wmap_party_visible != 0) {
        SVECTOR no_rotation = {};
        wmap_set_camera_model_transform(&g_wmap_camera_translation, &no_rotation);
        for (int32_t i = 0; i < kTravelers; ++i) {
            if (g_wmap_sprite_actors[i].resource_index == -1) {
                continue;
            }
            wmap_step_actor_animation(&g_wmap_sprite_actors[i], &g_wmap_actor_animations[i]);
            draw_traveler(i);
        }
    }
    // The travellers are already drawn, so a step made now shows in the next frame. A walk started
    // here makes its first step in this same call.
    take_confirm();
    wmap_update_travelers();
}

int32_t wmap_update_travelers() {
    int32_t moving = 0;
    for (int32_t i = 0; i < kTravelers; ++i) {
        WmapTraveler &t = g_wmap_travelers[i];
        // At 4 units a frame, one cell of 160 takes 40 frames.
        t.position_x = step_toward(t.position_x, t.target_x);
        t.position_y = step_toward(t.position_y, t.target_y);
        if (t.position_x == t.target_x && t.position_y == t.target_y) {
            arrive(i);
        }
        if (t.moving != 0) {
            face(i);
        }
        moving |= t.moving;
    }
    g_wmap_party_moving = moving;
    if (moving != 0 && g_wmap_travel_sound_active == 0) {
        // The walking sound waits for the sequences to finish.
        if (g_wmap_sequence_count == 0) {
            wmap_play_sound(kWalkSound, 128);
            g_wmap_travel_sound_active = 1;
        }
    } else if (moving == 0 && g_wmap_travel_sound_active != 0) {
        kesh_sound_release_all_effects();
        g_wmap_travel_sound_active = 0;
    }
    // The day advances after all travellers have moved, at most once a frame, and clearing the
    // flag keeps it to one day per cell entered.
    if (g_wmap_party_cell_dirty != 0) {
        wmap_advance_travel_day();
        g_wmap_party_cell_dirty = 0;
    }
    return moving;
}

void wmap_advance_travel_day() {
    // Growth runs first, so the day read back afterwards is the one after this step.
    wmap_update_travel_growth();
    g_wmap_travel_day = wmap_get_day();
}

void wmap_unlock_land_encyclopedia_entries() {
    uint32_t *words = save().encyclopedia_bits;
    // The 33 lands need two words in each group: land 5 sets bit 5 of words 16 and 20, land 32
    // sets bit 0 of words 17 and 21. Bits are only set here, so an entry stays once it is
    // unlocked.
    for (int32_t land = 0; land <= 32; ++land) {
        const FieldLandFlags f = save().lands[land].flags;
        if (f.placed()) {
            set_bit(words + 16, land);
            set_bit(words + 20, land);
        }
        if (f.artifact_obtained()) {
            set_bit(words + 18, land);
        }
    }
    // Land 33 lies outside the loop; once cleared, it unlocks land 24's entries even if land 24 is
    // not placed.
    if (save().lands[33].flags.cleared()) {
        set_bit(words + 16, 24);
        set_bit(words + 20, 24);
    }
}

void wmap_commit_land_entry(int32_t cell_x, int32_t cell_y) {
    // Runs before the events below, which can take the placed and obtained bits from land 16 or
    // 23.
    wmap_unlock_land_encyclopedia_entries();
    // An empty cell has no entry of its own: the field keeps the scene and music it had.
    const int32_t land = wmap_get_land_at_cell(cell_x, cell_y);
    if (land != kWmapNoLand) {
        hand_over(land);
        g_current_land = static_cast<uint16_t>(land);
    }
    for (int32_t event = 0; event < 32; ++event) {
        const uint32_t bit = 1u << event;
        // Events are taken in rising order, so if several are set the last one decides the current
        // land, and event 12 restores land 16 before event 13 replaces it.
        if (!(kWmapGrowthBlockingEvents & bit) || !(save().flag_bits[0] & bit)) {
            continue;
        }
        save().flag_bits[0] &= ~bit;
        g_current_land = g_wmap_flag_event_current_lands[event];
        const int32_t redirected = g_wmap_flag_event_lands[event];
        // A table value of kWmapLands or more means no redirection, and the scene and music chosen
        // so far stay. The variant is read from the land's flags before a swap below changes them.
        if (redirected < kWmapLands) {
            hand_over(redirected);
        }
        if (event == 13) {
            replace_land_16();
        } else if (event == 12) {
            restore_land_16();
        }
    }
    save().control.word |= kLandEntryDoneBit;
}
