// The map events and the vehicle, machine by machine: which of the saved game's 64 event bits are handed
// out and kept, the order pending events start in, the visitors' sides, the vehicle's turn and wing sound,
// and its flights' legs and headings.
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_map_events.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "generated/effects/wmap_effect_entry_points.h"
#include "src/core/random.h"
#include "tests/support/wmap_event_fixtures.h"
#include "tests/support/wmap_fakes.h"
#include "tests/support/wmap_fixtures.h"
#include "tests/support/wmap_lands.h"
#include "tests/support/wmap_render_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

// Drives the world map's event and vehicle code one machine at a time, with the disc, sound and
// random numbers under the test's control. State passes through globals: a test sets flags, cells
// or the vehicle's motion, calls one step or runs the callbacks frame by frame, and reads the same
// globals afterwards. Event bits in the saved game are handed out by wmap_next_land_event, pending
// flags are turned into a running sequence by wmap_start_pending_event, and a flight runs as
// callbacks until its flying flag falls. Tests that go through several cases reset the sequences
// between them, because a running sequence blocks the next start.
extern int32_t g_wmap_vehicle_cell_x, g_wmap_vehicle_cell_y, g_wmap_vehicle_target_x, g_wmap_vehicle_target_y;
extern int32_t g_wmap_vehicle_route, g_wmap_vehicle_flying, g_wmap_vehicle_phase, g_wmap_vehicle_bank_flipped;
extern int32_t g_wmap_vehicle_flap_sound_enabled, g_wmap_scroll_remaining_x, g_wmap_scroll_remaining_y;
extern uint32_t g_wmap_special_travel_step;
extern uint8_t g_wmap_actor_motions[256][20];

namespace {

// The vehicle's motion is slot 0 of the raw motion bytes, viewed as a WmapMotion. The reference is
// to the live slot, so assigning {} to it clears the vehicle for the game code as well.
WmapMotion &vehicle() { return *reinterpret_cast<WmapMotion *>(g_wmap_actor_motions[0]); }
SavedGameLayout &save() { return kesh_saved_game_record(); }

// Marks every cell as empty. The tests about sides depend on it, since any land left beside the
// vehicle would count as a neighbour.
void clear_cells() {
    for (auto &column : g_wmap_cells) {
        for (WmapCell &cell : column) {
            cell.land_id = kWmapNoLand;
        }
    }
}

class WmapEvents : public testing::Test {
protected:
    // The reset comes first so that it can't undo what follows. The fake disc and the event image
    // are in place before the sequences are initialised, and the cells are emptied last so that
    // each test lays out just the lands it names.
    void SetUp() override {
        wmap_test::reset();
        wmap_test::fakes().resources = kesh::test::wmap_visit_disc();
        kesh::test::wmap_load_event_image();
        wmap_init_sequences();
        clear_cells();
        g_wmap_view = {0, 0, 0x6000, 0};
        g_wmap_view_scroll_mode = 0;
        g_wmap_callback_active[0] = 0;
    }
};

// --- Taking the events.

TEST_F(WmapEvents, EveryBitIsHandedOutOnceAndOnlyTheRedirectingOnesStay) {
    // The events whose bit stays set after they are handed out. The others are used up the first
    // time.
    const std::vector<int> kept = {0, 2, 3, 9, 10, 11, 12, 13, 14, 22, 23, 24, 27, 28};
    for (int e = 0; e < 64; ++e) {
        save().flag_bits[0] = save().flag_bits[1] = 0;
        // Sets a single bit: event 40 is bit 8 of word 1.
        save().flag_bits[e / 32] = 1u << (e % 32);
        // A cursor of -1 starts the scan from the first bit.
        g_wmap_event_cursor = -1;
        g_field_secondary_music_id = -1;
        EXPECT_EQ(e, wmap_next_land_event()) << e;
        // With one bit set the second call finds nothing more. A kept bit must not be handed out
        // twice in one visit, which is the cursor's work and not the bit's.
        EXPECT_EQ(-1, wmap_next_land_event()) << e;
        EXPECT_GE(g_wmap_event_cursor, 64) << e;
        const bool stays = std::find(kept.begin(), kept.end(), e) != kept.end();
        EXPECT_EQ(stays, (save().flag_bits[e / 32] >> (e % 32) & 1) != 0) << e;
        // Event 0 also chooses the secondary music, number 31. The -1 set before each round shows
        // that no other event touches it.
        EXPECT_EQ(e == 0 ? 31 : -1, g_field_secondary_music_id) << e;
    }
}

TEST_F(WmapEvents, EventsComeInBitOrderAndKeptOnesComeBackAtTheNextVisit) {
    // The events are given out of order, to show that the order they come back in is that of the
    // bits.
    kesh::test::WmapSaveBuilder().events({40, 5, 0, 63, 28});
    for (int visit = 0; visit < 2; ++visit) {
        // Each visit starts the scan again. On the second, 5, 40 and 63 are gone from the save,
        // while 0 and 28 were kept and come back.
        g_wmap_event_cursor = -1;
        std::vector<int32_t> taken;
        for (int32_t e = wmap_next_land_event(); e != -1; e = wmap_next_land_event()) {
            taken.push_back(e);
        }
        const std::vector<int32_t> expected = visit == 0 ? std::vector<int32_t>{0, 5, 28, 40, 63}
                                                         : std::vector<int32_t>{0, 28};
        EXPECT_EQ(expected, taken) << visit;
    }
    EXPECT_EQ((1u << 0) | (1u << 28), save().flag_bits[0]);
    EXPECT_EQ(0u, save().flag_bits[1]);
}

// --- Starting them.

struct Pending {
    // One kind of pending event: where its flag lives and which callback has to land in sequence
    // slot 0 when it starts. The entry is -1 where a flag is given, and is then not used.
    const char *what;
    int32_t *flag;               // null: an arrival entry
    int entry;
    WmapSequenceCallback run;
};

// The position in this table is the priority. The callbacks' names don't always follow the event's
// number: event 27 runs wmap_effect35_run and event 11 runs wmap_land_event_17_run. The eight
// arrival rows share one callback, so what tells them apart is which entry gets cleared.
const Pending kStartOrder[] = {
    {"land event 27", &g_wmap_land_event_27_pending, -1, wmap_effect35_run},
    {"special travel", &g_wmap_special_travel_pending, -1, wmap_run_special_travel},
    {"land event 24", &g_wmap_land_event_24_pending, -1, wmap_land_event_24_run},
    {"special return", &g_wmap_special_return_pending, -1, wmap_run_special_return},
    {"land event 10", &g_wmap_land_event_10_active, -1, wmap_land_event_00_b_run_sequence_1},
    {"land event 9", &g_wmap_land_event_09_pending, -1, wmap_land_event_00_a_run},
    {"land event 11", &g_wmap_land_event_11_pending, -1, wmap_land_event_17_run},
    {"land event 16", &g_wmap_land_event_16_pending, -1, wmap_land_event_16_run},
    {"land event 21", &g_wmap_land_event_21_pending, -1, wmap_land_event_21_run},
    {"land event 15", &g_wmap_land_event_15_pending, -1, wmap_land_event_15_run},
    {"land event 13", &g_wmap_land_event_13_pending, -1, wmap_land_event_13_run},
    {"land event 12", &g_wmap_land_event_12_pending, -1, wmap_land_event_12_run},
    {"event 25", nullptr, 0, wmap_arrival_event_run},
    {"event 17", nullptr, 1, wmap_arrival_event_run},
    {"event 18", nullptr, 2, wmap_arrival_event_run},
    {"event 19", nullptr, 3, wmap_arrival_event_run},
    {"event 20", nullptr, 4, wmap_arrival_event_run},
    {"arrival entry 5", nullptr, 5, wmap_arrival_event_run},
    {"arrival entry 6", nullptr, 6, wmap_arrival_event_run},
    {"arrival entry 7", nullptr, 7, wmap_arrival_event_run},
};

bool is_pending(const Pending &p) {
    return p.flag != nullptr ? *p.flag != 0 : g_wmap_pending_arrival_events[p.entry] != 0;
}

void set_pending(const Pending &p, bool on) {
    if (p.flag != nullptr) {
        *p.flag = on ? 1 : 0;
    } else {
        g_wmap_pending_arrival_events[p.entry] = on ? 1 : 0;
    }
}

TEST_F(WmapEvents, PendingEventsStartOneAtATimeInTheirOrder) {
    constexpr size_t kRows = std::size(kStartOrder);
    testing::internal::CaptureStderr();  // the scenes not built yet say so
    // Each round leaves the rows from `first` on pending and clears those before, so that row is
    // the highest one waiting. With first at 3 there are 17 pending, and 16 after the start.
    for (size_t first = 0; first < kRows; ++first) {
        wmap_init_sequences();
        g_wmap_sequence_count = 0;
        for (size_t k = 0; k < kRows; ++k) {
            set_pending(kStartOrder[k], k >= first);
        }
        g_wmap_pending_event_count = static_cast<int32_t>(kRows - first);
        // Unlocked input and a held button are set up so that the start has something to change:
        // it has to lock the input and drop the button.
        g_wmap_input_locked = 0;
        g_wmap_buttons_repeat = 0x20;
        wmap_start_pending_event();
        const Pending &row = kStartOrder[first];
        EXPECT_EQ(row.run, g_wmap_sequences[0]) << row.what;
        EXPECT_EQ(1, g_wmap_sequence_active[0]) << row.what;
        EXPECT_EQ(0, g_wmap_sequence_active[1]) << row.what;
        EXPECT_EQ(static_cast<int32_t>(kRows - first - 1), g_wmap_pending_event_count) << row.what;
        EXPECT_EQ(1, g_wmap_input_locked) << row.what;
        EXPECT_EQ(0, g_wmap_buttons_repeat) << row.what;
        // Exactly the started row loses its flag, and all those after it must still be waiting.
        for (size_t k = first; k < kRows; ++k) {
            EXPECT_EQ(k != first, is_pending(kStartOrder[k])) << row.what << ": " << kStartOrder[k].what;
        }

        // While that sequence runs, nothing else starts.
        wmap_start_pending_event();
        EXPECT_EQ(0, g_wmap_sequence_active[1]) << row.what;
        EXPECT_EQ(static_cast<int32_t>(kRows - first - 1), g_wmap_pending_event_count) << row.what;
    }
    testing::internal::GetCapturedStderr();
    // With nothing pending the start only counts one off.
    wmap_init_sequences();
    // The last round started row 19 and the rows before it were cleared, so no flag is left. The
    // count of 2 matches nothing and just shows the step down.
    g_wmap_sequence_count = 0;
    g_wmap_pending_event_count = 2;
    wmap_start_pending_event();
    EXPECT_EQ(1, g_wmap_pending_event_count);
    EXPECT_EQ(0, g_wmap_sequence_active[0]);
}

TEST_F(WmapEvents, Event24ReadsTheVehiclesTwoHalvesBeforeItStarts) {
    g_wmap_land_event_24_pending = 1;
    g_wmap_pending_event_count = 1;
    wmap_start_pending_event();
    const auto &disc = wmap_test::fakes().disc;
    // Two reads with a single wait: both halves are asked for first, and the wait then covers them
    // together.
    ASSERT_EQ(2u, disc.size());
    EXPECT_EQ("read 4421", disc[0]);
    EXPECT_EQ("read 4422", disc[1]);
    EXPECT_EQ(1, wmap_test::fakes().disc_waits);
    const kesh::test::Bytes bank = kesh::test::wmap_event_animation();
    // The halves lie kWmapAnimationBankBytes apart in the bank. The fixture's disc gives both the
    // same animation, so it is the read numbers above that tell them apart.
    EXPECT_EQ(0, std::memcmp(bank.data(), g_wmap_animation_bank_0, bank.size()));
    EXPECT_EQ(0, std::memcmp(bank.data(), g_wmap_animation_bank_0 + kWmapAnimationBankBytes, bank.size()));
}

// --- The visitors' sides.

TEST_F(WmapEvents, VisitorsComeFromTheFirstSideWithALandElseFromARandomOne) {
    struct Case {
        const char *what;
        std::array<int, 2> land;  // land 11's cell; off the grid when x is -1
        std::vector<std::array<int, 2>> others;
        uint32_t seed;
        // Sides are numbered 0 right, 1 below, 2 left and 3 above, and they are tried in that
        // order. Cells are indexed by x and then y.
        int side;                 // -1: kesh_native_rand() & 3
        std::array<int, 2> vehicle;
    };
    // The first three cases offer two sides, to show that the lower number wins. The edge case has
    // no column to its right and must go on to the left.
    const Case cases[] = {
        {"right and below", {2, 2}, {{3, 2}, {2, 3}}, 1, 0, {2, 2}},
        {"below and left", {2, 2}, {{2, 3}, {1, 2}}, 1, 1, {2, 2}},
        {"left and above", {2, 2}, {{1, 2}, {2, 1}}, 1, 2, {2, 2}},
        {"only above", {2, 2}, {{2, 1}}, 1, 3, {2, 2}},
        {"a diagonal is no side", {2, 2}, {{3, 3}}, 7, -1, {2, 2}},
        {"the right edge: the left", {5, 0}, {{4, 0}}, 1, 2, {5, 0}},
        {"no neighbour, seed 1", {0, 0}, {}, 1, -1, {0, 0}},
        {"no neighbour, seed 2", {0, 0}, {}, 2, -1, {0, 0}},
        {"no neighbour, seed 3", {0, 0}, {}, 3, -1, {0, 0}},
        {"off the grid: the cell before stays", {-1, 0}, {{5, 4}}, 1, 0, {4, 4}},
    };
    for (const Case &c : cases) {
        clear_cells();
        if (c.land[0] >= 0) {
            g_wmap_cells[c.land[0]][c.land[1]].land_id = 11;
        }
        // Which land it is doesn't matter to the choice, so all the neighbours share the number 3.
        for (const auto &o : c.others) {
            g_wmap_cells[o[0]][o[1]].land_id = 3;
        }
        // The vehicle starts away from the lands of the other cases, so a move shows. When land 11
        // is nowhere on the grid it stays at 4,4, and the neighbour at 5,4 then gives side 0.
        g_wmap_vehicle_cell_x = g_wmap_vehicle_cell_y = 4;
        // Starts at 1 so that the call has to clear it.
        g_wmap_arrival_event_all_sides = 1;
        // Draws the number that the code will get, then seeds again so that
        // wmap_arrival_event_pick_sides draws the same one. It is used just where no side has a
        // land.
        kesh_native_srand(c.seed);
        const int random_side = static_cast<int>(kesh_native_rand() & 3);
        kesh_native_srand(c.seed);
        wmap_arrival_event_pick_sides(11);
        std::array<uint8_t, 4> expected = {};
        expected[static_cast<size_t>(c.side >= 0 ? c.side : random_side)] = 1;
        EXPECT_EQ(expected, std::to_array(g_wmap_arrival_event_sides)) << c.what;
        EXPECT_EQ(0, g_wmap_arrival_event_all_sides) << c.what;
        EXPECT_EQ(c.vehicle[0], g_wmap_vehicle_cell_x) << c.what;
        EXPECT_EQ(c.vehicle[1], g_wmap_vehicle_cell_y) << c.what;
    }
}

TEST_F(WmapEvents, Event25sVisitorsComeBeforeEvent17sAndFromEverySide) {
    // Land 4 has no neighbour, yet all four sides come out set: event 25 doesn't go through the
    // choice of one side. Event 17 goes to land 11 at 3,0, where the land below gives side 1.
    g_wmap_cells[1][4].land_id = 4;
    g_wmap_cells[3][0].land_id = 11;
    g_wmap_cells[3][1].land_id = 2;  // below land 11
    g_wmap_pending_arrival_events[0] = g_wmap_pending_arrival_events[1] = 1;
    g_wmap_pending_event_count = 2;
    wmap_start_pending_event();
    EXPECT_EQ(1, g_wmap_vehicle_cell_x);
    EXPECT_EQ(4, g_wmap_vehicle_cell_y);
    EXPECT_EQ((std::array<uint8_t, 4>{1, 1, 1, 1}), std::to_array(g_wmap_arrival_event_sides));
    EXPECT_EQ(1, g_wmap_arrival_event_all_sides);
    EXPECT_EQ(1, g_wmap_pending_arrival_events[1]);

    // Stands for the end of the first sequence. Without it the running one would keep event 17
    // from starting.
    wmap_init_sequences();
    g_wmap_sequence_count = 0;
    wmap_start_pending_event();
    EXPECT_EQ(3, g_wmap_vehicle_cell_x);
    EXPECT_EQ(0, g_wmap_vehicle_cell_y);
    EXPECT_EQ((std::array<uint8_t, 4>{0, 1, 0, 0}), std::to_array(g_wmap_arrival_event_sides));
    EXPECT_EQ(0, g_wmap_arrival_event_all_sides);
    EXPECT_EQ(0, g_wmap_pending_event_count);
    const std::vector<std::string> reads = {"read 4425", "read 4426", "read 4318", "read 4319"};
    // The log covers both starts, so it also shows that nothing was read twice.
    EXPECT_EQ(reads, wmap_test::fakes().disc);
}

// --- The vehicle's turn.

TEST_F(WmapEvents, TheTurnPicksTheSequenceTheHalfOfTheImageAndTheIndex) {
    // The angle has 4,096 units to a turn, and wmap_turn_vehicle(1) adds 32. The sequence changes
    // every 512 units: (angle / 512 + 1) & 3, which gives 3 at 1056 and 0 at 1536.
    struct Case {
        int32_t angle;  // after the turn
        int16_t sequence;
        bool second_half;
        int32_t index;  // while low (z 10)
    };
    // The cases sit on both ends of each eighth of a turn, such as 512 and 992. Index 61 holds
    // strictly between 1024 and 3072, so those two angles themselves still give 50.
    const Case cases[] = {
        {0, 1, false, 50},     {480, 1, false, 50},   {512, 2, false, 50},  {992, 2, false, 50},
        {1024, 3, false, 50},  {1056, 3, false, 61},  {1504, 3, false, 61}, {1536, 0, true, 61},
        {2016, 0, true, 61},   {2048, 1, true, 61},   {2528, 1, true, 61},  {2560, 2, true, 61},
        {3040, 2, true, 61},   {3072, 3, true, 50},   {3552, 3, true, 50},  {3584, 0, false, 50},
        {4064, 0, false, 50},
    };
    for (const Case &c : cases) {
        for (const int16_t z : {int16_t{10}, int16_t{40}}) {
            WmapSpriteActor &actor = g_wmap_sprite_actors[255];
            // One step back, wrapped into the turn: for 0 the vehicle starts at 4064.
            const int32_t before = (c.angle - 32) & 0xFFF;
            // The same rule as for the half after the turn: 1504 + 512 is 2016, without bit 0x800,
            // and 1536 + 512 is 2048, with it. The flag starts as an earlier turn would have left
            // it, so the image changes just at 1536 and at 3584.
            const bool half_before = ((before + 512) & 0x800) != 0;
            vehicle() = {};
            vehicle().angle = static_cast<int16_t>(before);
            vehicle().z = z;
            g_wmap_vehicle_bank_flipped = half_before ? 1 : 0;
            // An arbitrary mark. It has to become -1 when the other half of the bank is taken, and
            // stay 9 otherwise.
            actor.previous_sequence = 9;
            EXPECT_EQ(&actor, wmap_turn_vehicle(1));
            EXPECT_EQ(c.angle, vehicle().angle);
            EXPECT_EQ(c.sequence, actor.sequence) << c.angle;
            EXPECT_EQ(c.second_half ? 1 : 0, g_wmap_vehicle_bank_flipped) << c.angle;
            if (c.second_half != half_before) {
                EXPECT_EQ(g_wmap_animation_bank_0 + (c.second_half ? kWmapAnimationBankBytes : 0),
                          g_wmap_actor_animations[255].data) << c.angle;
                EXPECT_EQ(-1, actor.previous_sequence) << c.angle;  // the animation starts again
            } else {
                EXPECT_EQ(9, actor.previous_sequence) << c.angle;
            }
            // The index is kept in the motion's angular_velocity and read as 16 bits. From z 40 up
            // it is 50 at every angle, which is why each case runs at both heights.
            EXPECT_EQ(z < 40 ? c.index : 50, static_cast<int16_t>(vehicle().angular_velocity)) << c.angle << " " << z;
        }
    }
    // Without `advance` only the angle's consequences are kept up.
    vehicle().angle = 700;
    wmap_turn_vehicle(0);
    EXPECT_EQ(700, vehicle().angle);
}

TEST_F(WmapEvents, TheWingsAreHeardOnFrames0_12And22WhileTheSoundIsOn) {
    const kesh::test::Bytes bank = kesh::test::wmap_event_animation();
    // The halves' data has to be there before the first draw, since the frames that sound are
    // counted off the animation itself.
    std::copy(bank.begin(), bank.end(), g_wmap_animation_bank_0);
    for (const int32_t on : {1, 0}) {
        wmap_test::fakes().sound.clear();
        g_wmap_actor_animations[255].data = g_wmap_animation_bank_0;
        WmapSpriteActor &actor = g_wmap_sprite_actors[255];
        actor.sequence = 0;
        // A previous sequence that differs from the current one makes the animation begin at its
        // first frame, so the second pass with the sound off doesn't go on where the first one
        // ended.
        actor.previous_sequence = -1;
        vehicle() = {};
        vehicle().state = 1;
        vehicle().radius = 200;
        g_wmap_vehicle_flap_sound_enabled = on;
        for (int frame = 0; frame < 48; ++frame) {  // twice through the 24 frames
            kesh::test::wmap_begin_camera_frame(1000);
            // A result of 1 keeps the callback installed; the stopped vehicle below returns 0.
            EXPECT_EQ(1, wmap_draw_vehicle(0));
        }
        // Three sounds in 24 frames make six in 48, and none with the sound off.
        const std::vector<std::string> wings(on != 0 ? 6 : 0, "play_effect_data 0 127 127");
        EXPECT_EQ(wings, wmap_test::fakes().sound) << on;
    }
    // A stopped vehicle draws nothing more and leaves its callback.
    vehicle().state = 0;
    kesh::test::wmap_begin_camera_frame(1000);
    EXPECT_EQ(0, wmap_draw_vehicle(0));
    EXPECT_EQ(0, g_wmap_packet_bytes);
}

// --- Flights.

struct Leg {
    int32_t route;
    // Signed: left and up are negative. A cell is 48 units of scroll.
    int32_t cells_x, cells_y;  // the view's scroll in cells
    int32_t angle;             // the vehicle's angle when the scroll began
    // Lets a whole list of legs be compared in one check.
    bool operator==(const Leg &) const = default;
};

// One flight from `from` to `to` over the callbacks, the view scrolling at once when asked to; the frames
// it took, or -1 when it had not ended after 2,000.
int fly(std::array<int32_t, 2> from, std::array<int32_t, 2> to, std::vector<Leg> *legs) {
    g_wmap_vehicle_cell_x = from[0];
    g_wmap_vehicle_cell_y = from[1];
    g_wmap_vehicle_target_x = to[0];
    g_wmap_vehicle_target_y = to[1];
    g_wmap_vehicle_flying = 1;
    wmap_install_callback(wmap_start_vehicle_flight);
    for (int frame = 1; frame <= 2000; ++frame) {
        wmap_update_callbacks();
        // Mode 2 is a scroll under way. It has to be noted before the remainders are cleared, and
        // the mode goes back to 0 so that the flight moves on to its next phase.
        if (g_wmap_view_scroll_mode == 2) {
            // A scroll of no length is not a leg, so a flight to its own cell gives an empty list.
            if (g_wmap_scroll_remaining_x != 0 || g_wmap_scroll_remaining_y != 0) {
                legs->push_back({g_wmap_vehicle_route, g_wmap_scroll_remaining_x / 48, g_wmap_scroll_remaining_y / 48,
                                 vehicle().angle});
            }
            g_wmap_scroll_remaining_x = g_wmap_scroll_remaining_y = 0;
            g_wmap_view_scroll_mode = 0;
        }
        if (g_wmap_vehicle_flying == 0) {
            return frame;
        }
    }
    return -1;
}

TEST_F(WmapEvents, AFlightGoesStraightUntilTheRestIsADiagonal) {
    struct Case {
        std::array<int32_t, 2> from, to;
        std::vector<Leg> legs;
    };
    // From 0,0 to 3,1 the longer way is 3 and the shorter 1, so the flight goes 2 cells right and
    // then 1 along the diagonal. The route number is (dy + 1) * 3 + dx + 1 for the signs of the
    // move: 5 to the right, 8 down and right.
    const Case cases[] = {
        {{0, 0}, {3, 1}, {{5, 2, 0, 0}, {8, 1, 1, 512}}},
        {{0, 0}, {0, 3}, {{7, 0, 3, 1024}}},
        {{2, 2}, {0, 0}, {{0, -2, -2, 2560}}},
        {{1, 4}, {2, 0}, {{1, 0, -3, 3072}, {2, 1, -1, 3584}}},
        {{4, 1}, {0, 2}, {{3, -3, 0, 2048}, {6, -1, 1, 1536}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case &c : cases) {
        wmap_init_sequences();
        vehicle() = {};
        std::vector<Leg> legs;
        EXPECT_GT(fly(c.from, c.to, &legs), 0) << c.to[0] << "," << c.to[1];
        EXPECT_EQ(c.legs, legs) << c.from[0] << "," << c.from[1] << " to " << c.to[0] << "," << c.to[1];
        EXPECT_EQ(c.to[0], g_wmap_vehicle_cell_x);
        EXPECT_EQ(c.to[1], g_wmap_vehicle_cell_y);
        // The flight has to remove all its callbacks, or they would go on turning the vehicle
        // after it has landed.
        EXPECT_TRUE(std::none_of(std::begin(g_wmap_callback_active), std::end(g_wmap_callback_active),
                                 [](int32_t a) { return a != 0; }));
    }
}

TEST_F(WmapEvents, AHeadingOffTheTurnsStepsOrOutsideATurnIsStillReached) {
    std::array<int16_t, 10> headings = kesh::test::kWmapFixtureRouteHeadings;
    // Steps of 32 go from 96 to 128 and pass 100 by, so the turn has to stop on the heading and
    // not wait for an equal angle.
    headings[5] = 100;            // between two steps
    // The legs below show 700: the heading is taken within one turn before it is compared.
    headings[8] = 4096 + 700;     // past a whole turn
    kesh::test::wmap_install_route_headings(headings);
    vehicle() = {};
    std::vector<Leg> legs;
    const int frames = fly({0, 0}, {3, 1}, &legs);
    EXPECT_GT(frames, 0);
    // A turn is 4096 / 32 = 128 frames, and the few extra ones are for the changes between phases.
    EXPECT_LT(frames, 2 * 128 + 10);  // at most a whole turn for each leg
    EXPECT_EQ((std::vector<Leg>{{5, 2, 0, 100}, {8, 1, 1, 700}}), legs);
}

TEST_F(WmapEvents, ARouteThatNamesNoHeadingTurnsNot) {
    std::array<int16_t, 10> headings = kesh::test::kWmapFixtureRouteHeadings;
    // A bait: if route 9 were looked up, the vehicle would begin to turn away from 320.
    headings[9] = 2048;  // the table's tenth entry is no heading
    kesh::test::wmap_install_route_headings(headings);
    // One below the table, one just past the nine headings and one far outside.
    for (const int32_t route : {-1, 9, 200}) {
        wmap_init_sequences();
        vehicle() = {};
        vehicle().angle = 320;
        g_wmap_vehicle_route = route;
        g_wmap_vehicle_phase = 0;
        g_wmap_vehicle_cell_x = g_wmap_vehicle_cell_y = 1;
        g_wmap_vehicle_target_x = 2;
        g_wmap_vehicle_target_y = 1;
        wmap_install_callback(wmap_fly_vehicle);
        wmap_update_callbacks();
        EXPECT_EQ(320, vehicle().angle) << route;
        // With no heading to reach, one update is enough to leave the turning phase and to ask for
        // the scroll of one cell, 48 units.
        EXPECT_EQ(1, g_wmap_vehicle_phase) << route;
        EXPECT_EQ(48, g_wmap_scroll_remaining_x) << route;
    }
}

TEST_F(WmapEvents, TheLastTurnEndsFacingTheCornerFromAnyAngle) {
    // Covers a start on the final angle, one just past it and two that steps of 32 don't bring
    // there: from 7 they give 967 and then 999, so the turn has to end on 992 itself.
    for (const int16_t start : {int16_t{0}, int16_t{992}, int16_t{1000}, int16_t{7}, int16_t{4095}}) {
        vehicle() = {};
        vehicle().angle = start;
        // Set to 1 so that its return to 0 at the end can be seen.
        g_wmap_vehicle_phase = 1;
        int frames = 0;
        // The argument 1 begins the turn, and 0 carries it on frame by frame until the result is
        // 0.
        EXPECT_EQ(1, wmap_finish_vehicle_turn(1));
        while (wmap_finish_vehicle_turn(0) != 0 && frames < 200) {
            ++frames;
        }
        // A whole turn of 128 frames is the most it may take. The limit of 200 in the loop keeps a
        // turn that never ends from hanging the test.
        EXPECT_LT(frames, 129) << start;
        EXPECT_EQ(992, vehicle().angle) << start;
        EXPECT_EQ(0, g_wmap_vehicle_phase) << start;
    }
}

TEST_F(WmapEvents, TheBoardingTurnTakesThePartyOnBoardAt512WithinItsFrames) {
    struct Case {
        int16_t from;
        int frames;     // to the frame that takes the party on board
        int32_t angle;  // the vehicle's angle then
    };
    // A vehicle on an angle off the turn's steps (after an uneven heading) boards where it passes 512.
    for (const Case c : {Case{0, 16, 512}, Case{480, 1, 512}, Case{512, 128, 512}, Case{544, 127, 512},
                         Case{7, 16, 519}, Case{3000, 51, 536}}) {
        vehicle() = {};
        vehicle().angle = c.from;
        g_wmap_sprite_actors[0].resource_index = 0;
        // Enters the travel machine at its turn, step 9, without the steps before it. The loop
        // ends when it reaches step 11, or after 400 frames if it never does.
        g_wmap_special_travel_step = 9;
        int frames = 0;
        while (g_wmap_special_travel_step < 11 && frames < 400) {
            wmap_run_special_travel(0);
            ++frames;
        }
        EXPECT_EQ(c.frames, frames) << c.from;
        EXPECT_EQ(c.angle, vehicle().angle) << c.from;
        // Actor 0 starts with resource 0, and -1 takes it off the map when the party is on board.
        EXPECT_EQ(-1, g_wmap_sprite_actors[0].resource_index) << c.from;
    }
}

TEST_F(WmapEvents, TheHeadingIndexOfAMove) {
    const int32_t expected[3][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};  // [dy + 1][dx + 1]
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The factors 3 and 5 show that just the signs count: a move of -3, 5 gives 6, the
            // same as one of -1, 1. These are the route numbers that the flights' legs carry.
            EXPECT_EQ(expected[dy + 1][dx + 1], wmap_vehicle_heading_index(dx * 3, dy * 5)) << dx << " " << dy;
        }
    }
}

}  // namespace
