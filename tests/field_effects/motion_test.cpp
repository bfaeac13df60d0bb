// The records' per-frame motion over records the spawn made from written parts: the end modes, the arc and
// homing rules against the Python model (motion_model.py beside this file), the ground bounce, map edges,
// pickups with their rewards and sound, and trail growth.
#include "tests/field_effects/effect_fixture.h"

#include "external/psrt/src/geom/tables.h"
#include "game/src/overlays/field/records/battle_rules.h"
#include "game/src/overlays/field/render/effect_motion.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "src/audio/sound_calls.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "tests/support/run_program.h"

#include "psrt/libgte.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kesh::test::EffectPartWriter;
using psrt::geom::ratan_tbl;
using psrt::geom::rcossin_tbl;

// Both parties are held as keys, not object indices: the pickup tests expect recipient 7 and giver
// 50 for objects 0 and 5.
struct Grant {
    int32_t recipient, giver, kind;
    // With memberwise equality a whole vector of grants can be compared at once, which checks the
    // number of grants, their order and their fields together.
    bool operator==(const Grant &) const = default;
};
// Filled by the field_grant_reward below, a free function that can't reach a fixture object, so
// the list lives at file scope and SetUp has to empty it.
std::vector<Grant> s_grants;
// Raised from the boundary observer, a lambda without captures, which is why this count is at file
// scope too.
int s_pickup_sounds = 0;

}  // namespace

// The pickups' rewards as this program sees them: each grant noted.
void field_grant_reward(int32_t recipient, int32_t giver, int32_t kind) { s_grants.push_back({recipient, giver, kind}); }

namespace {

constexpr int kSlotIndex = 3;  // the fixture's slot

// The tests share one path: flying_part or plain_part describes a part, slot_with puts it in a
// slot, spawn turns it into a live record, and the test then overwrites the record's fields to get
// exact starting values. One call of field_advance_actor_effects is one frame. The reference from
// spawn points into the global record table, so reading it after an advance shows the new state.
class MotionTest : public EffectTest {
public:
    // PickupTest also calls this in the middle of a test to start a case afresh, so whatever a
    // case can change and later compares with an exact value must be reset here.
    void SetUp() override {
        EffectTest::SetUp();
        s_grants.clear();
        s_pickup_sounds = 0;
        // The pickup tests expect this flag at 1 after a collection, so it has to start from 0.
        g_field_pickup_sound_played = 0;
        kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
            // The condition adds 1 only for the effect sound numbered 31; other sounds and other
            // boundary calls add 0.
            s_pickup_sounds += boundary == KESH_BOUNDARY_SOUND && what == KESH_SOUND_PLAY_EFFECT && a == 31;
        });
        for (FieldPlayerRecord &p : g_field_player_records) {
            std::fill(std::begin(p.pickup_counts), std::end(p.pickup_counts), uint8_t{0});
        }
    }
    // The observer is held outside the fixture object, so it's taken off after each test. This
    // also removes the one that the palette test puts in its place.
    void TearDown() override { kesh_native_boundary_set_observer(nullptr); }

    // A free-flying part with its speed kept from frame to frame.
    static EffectPartWriter flying_part(int speed = 0) {
        // The speed is stored as unsigned bits in the part. A test that needs a negative speed
        // writes it to the spawned record instead.
        return plain_part().set("motion_scale", 256).set_bits("orientation_flags", "motion_parameter", static_cast<uint32_t>(speed));
    }

    FieldMotionRecord &spawn(FieldActorSlot &slot, int part = 0) {
        // ASSERT_GE can't be used in a function that returns a value. A failed spawn is therefore
        // recorded as a failure and record 0 is handed back, so that the negative index never
        // reaches the table.
        const int32_t i = field_spawn_actor_effect(&slot, part, 0);
        EXPECT_GE(i, 0);
        return g_field_effect_records[i < 0 ? 0 : i];
    }

    // Returns bare JSON members without the outer braces, so that model can join a scenario to
    // them. Handing over the C++ tables makes both sides look up the same angles instead of
    // rounding their own.
    static std::string tables_json() {
        std::ostringstream out;
        out << "\"ratan\": [";
        for (size_t i = 0; i < ratan_tbl.size(); ++i) {
            out << (i ? "," : "") << ratan_tbl[i];
        }
        out << "], \"sin_cos\": [";
        for (size_t i = 0; i < rcossin_tbl.size(); ++i) {
            out << (i ? "," : "") << "[" << rcossin_tbl[i].sine << "," << rcossin_tbl[i].cosine << "]";
        }
        out << "]";
        return out.str();
    }

    // The scenario is a run of JSON members without braces. The script gets the whole object as
    // its single argument, and each line of its output becomes one entry without its newline, so
    // callers that compare text add the newline back.
    static std::vector<std::string> model(const std::string &scenario) {
        const std::string script = (kesh::test::source_dir() / "tests/field_effects/motion_model.py").string();
        const auto result = kesh::test::run_program("/usr/bin/python3", {script, "{" + tables_json() + ", " + scenario + "}"});
        EXPECT_TRUE(result.exited && result.exit_status == 0) << result.err;
        std::vector<std::string> lines;
        std::istringstream in(result.out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(MotionTest, TheLifetimeEndsARecordInTheAdvanceItReachesAndZeroWaitsForTheAgeToWrap) {
    for (const int lifetime : {10, 1, 0}) {
        FieldActorSlot &slot = slot_with({flying_part().set("active_frames", lifetime).set_bits("behavior_flags", "end_mode", 1).part()});
        FieldMotionRecord &e = spawn(slot);
        // Lifetimes 10 and 1 end in the 10th and the 1st advance. Lifetime 0 is met only when the
        // 16-bit age comes round to 0 again, after 65536 advances.
        const int expected = lifetime == 0 ? 65536 : lifetime;
        int advances = 0;
        // The limit lies above 65536, so the wrapping case can finish, while a record that never
        // ends fails the count below instead of hanging the test.
        while (e.state != kFieldEffectFree && advances < 70000) {
            field_advance_actor_effects(&slot);
            ++advances;
        }
        EXPECT_EQ(expected, advances) << "lifetime " << lifetime;
        EXPECT_EQ(kFieldEffectHidden, static_cast<uint8_t>(e.height_or_retired_state)) << "the state it ended in";
        EXPECT_EQ(0, slot.active_counts[0][0]) << "retired: its part's live count fell";
    }
}

// The cases sit on both sides of each edge and show that the edges belong to the band: x stays
// from -320 to 640 and y from -240 to 480.
TEST_F(MotionTest, OffTheScreenBandARecordRetiresAtOnce) {
    struct Case {
        int screen_x, screen_y;
        bool stays;
    };
    for (const Case c : {Case{640, 100, true}, Case{641, 100, false}, Case{-320, 100, true}, Case{-321, 100, false},
                         Case{100, -240, true}, Case{100, -241, false}, Case{100, 480, true}, Case{100, 481, false}}) {
        FieldActorSlot &slot = slot_with({flying_part().set_bits("behavior_flags", "end_mode", 3).part()});
        FieldMotionRecord &e = spawn(slot);
        // Turns a screen position back into a record position, with screen point (160, 112) as the
        // origin and 256 units to a pixel: x 640 becomes 480 * 256 = 122880. The part has speed 0,
        // so the advance doesn't shift the record off the edge being tested.
        e.x = (c.screen_x - 160) * 256;
        e.y = (c.screen_y - 112) * 256;
        e.z = 0;
        field_advance_actor_effects(&slot);
        EXPECT_EQ(c.stays, e.state != kFieldEffectFree) << c.screen_x << ", " << c.screen_y;
    }
}

TEST_F(MotionTest, ArrivalEndsARecordUnderEndModeTwoAndStopsItOtherwise) {
    for (const uint32_t end : {2u, 0u}) {
        // Position source 1: the track's target, object 2, 10 map units away on x.
        FieldActorSlot &slot = slot_with({flying_part(40).set_bits("behavior_flags", "end_mode", end)
                                              .set_bits("behavior_flags", "position_source", 1).part()},
                                         2);
        // At four position units per unit of speed, speed 40 covers 160 units in a frame, far less
        // than the 2560 to the target. The arrival seen after one advance thus comes from a reach
        // around the target, not from touching it.
        g_field_actors[2].x = 10 * 256;
        FieldMotionRecord &e = spawn(slot);
        field_advance_actor_effects(&slot);
        if (end == 2) {
            EXPECT_EQ(kFieldEffectFree, e.state);
        } else {
            ASSERT_NE(kFieldEffectFree, e.state);
            EXPECT_EQ(0, e.motion_parameter) << "arrived: the speed is spent";
        }
    }
}

// Angles count 4096 to a full turn. In these cases the step is a quarter of the turn left, capped
// at 128: from 100 it is 25, giving 75; from 4000, which is 96 short of a full turn, it is 24,
// giving 4024; from 2047 a quarter would be 511, so the cap gives 1919.
TEST_F(MotionTest, HomingTurnsByTheRuleOfTheTurnLeft) {
    struct Case {
        int16_t heading;  // the target lies at heading 0
        int16_t expected;
    };
    // Behind it (w = 2048) turns left by 128, one past (2049) right by 128, within 7 it snaps on.
    for (const Case c : {Case{2048, 2176}, Case{2047, 1919}, Case{4091, 0}, Case{4000, 4024}, Case{100, 75}}) {
        FieldActorSlot &slot = slot_with({flying_part().set_bits("behavior_flags", "motion_kind", 1)
                                              .set_bits("behavior_flags", "position_source", 1)
                                              .set("turn_end_age", 200).part()},
                                         2);
        g_field_actors[2].x = 100 * 256;
        FieldMotionRecord &e = spawn(slot);
        e.heading = c.heading;
        // 1024 is level. With the target at the same height the pitch has nothing to correct, so
        // only the heading should change.
        e.pitch = 1024;
        field_advance_actor_effects(&slot);
        EXPECT_EQ(c.expected, e.heading) << "from heading " << c.heading;
        EXPECT_EQ(1024, e.pitch) << "level with its target";
    }
}

TEST_F(MotionTest, AHomingRecordFollowsAMovingTargetAsTheModelTurns) {
    // The run lasts 120 frames against a turn end age of 100, so the frames after the homing has
    // ended are compared with the model as well.
    FieldActorSlot &slot = slot_with({flying_part(24).set_bits("behavior_flags", "motion_kind", 1)
                                          .set_bits("behavior_flags", "position_source", 1)
                                          .set("turn_end_age", 100).part()},
                                     2);
    FieldActor &target = g_field_actors[2];
    target.x = 300 * 256;
    target.z = 40 * 512;
    FieldMotionRecord &e = spawn(slot);
    e.heading = 3000;
    e.pitch = 700;
    std::ostringstream frames, seen;
    const int16_t heading = e.heading, pitch = e.pitch;
    for (int f = 0; f < 120; ++f) {
        // The target circles while the record chases it.
        target.x += rcos(40 * f) >> 6;
        target.z += rsin(40 * f) >> 6;
        target.y = -(f % 30) * 256;
        // Read before the advance, because the model needs the age that this frame's turn was
        // decided with, not the one left behind for the next frame.
        const int age = e.age;
        field_advance_actor_effects(&slot);
        ASSERT_NE(kFieldEffectFree, e.state) << "frame " << f;
        // The offsets are taken after the advance, from where the record has moved to. Both
        // directions are sent because the shift rounds down, so one isn't the negative of the
        // other: 300 >> 8 is 1, but -300 >> 8 is -2.
        frames << (f ? ", " : "") << "[" << age << ", " << ((e.x - target.x) >> 8) << ", " << ((e.y - target.y) >> 8)
               << ", " << ((e.z - target.z) >> 8) << ", " << ((target.x - e.x) >> 8) << ", " << ((target.y - e.y) >> 8)
               << ", " << ((target.z - e.z) >> 8) << "]";
        // Three bits of the flags, 24 to 26, are compared along with the angles, so a difference
        // there shows even while the heading still agrees.
        seen << e.heading << " " << e.pitch << " " << ((e.flags >> 24) & 7) << "\n";
    }
    std::ostringstream scenario;
    scenario << "\"rule\": \"homing\", \"heading\": " << heading << ", \"pitch\": " << pitch
             << ", \"turn_end_age\": 100, \"frames\": [" << frames.str() << "]";
    std::ostringstream expected;
    for (const std::string &line : model(scenario.str())) {
        expected << line << "\n";
    }
    EXPECT_EQ(expected.str(), seen.str());
}

TEST_F(MotionTest, ArcsSpeedUpFallingAndTurnOverWhenTheRiseSlowsBelowTwenty) {
    struct Case {
        int16_t pitch;
        int16_t speed;
        int pull;
    };
    // The first frame of each: a fall at 30 gets 33; a rise at 21 gets 18 and turns over at 20.
    for (const Case c : {Case{1500, 30, 4}, Case{300, 21, 4}, Case{200, 200, 6}, Case{1800, 60, 2}}) {
        FieldActorSlot &slot = slot_with({flying_part(c.speed).set_bits("behavior_flags", "pitch_acceleration", 1)
                                              .set("pitch_acceleration", c.pull).part()});
        FieldMotionRecord &e = spawn(slot);
        e.pitch = c.pitch;
        // Pitch and speed are set after the spawn, so the first advance starts from exactly the
        // numbers the model is given.
        e.motion_parameter = c.speed;
        std::ostringstream seen;
        for (int f = 0; f < 40; ++f) {
            field_advance_actor_effects(&slot);
            seen << e.pitch << " " << e.motion_parameter << "\n";
        }
        std::ostringstream scenario, expected;
        scenario << "\"rule\": \"arc\", \"pitch\": " << c.pitch << ", \"speed\": " << c.speed << ", \"pull\": " << c.pull
                 << ", \"frames\": 40";
        for (const std::string &line : model(scenario.str())) {
            expected << line << "\n";
        }
        EXPECT_EQ(expected.str(), seen.str()) << "pitch " << c.pitch << " speed " << c.speed;
    }
    // The same arc, switched on by a placement flag without a pull in the part. The first frame
    // gives the same 33 and 20 as the cases with pull 4.
    FieldActorSlot &slot = slot_with({flying_part(30).set_bits("placement_flags", "arc_flight", 1).part()});
    FieldMotionRecord &falling = spawn(slot);
    falling.pitch = 1500;
    field_advance_actor_effects(&slot);
    EXPECT_EQ(33, falling.motion_parameter);
    FieldMotionRecord &rising = spawn(slot);
    rising.pitch = 300;
    rising.motion_parameter = 21;
    // Freed only after the second spawn. If it were freed earlier, the spawn could reuse its entry
    // and both references would name one record.
    falling.state = kFieldEffectFree;
    field_advance_actor_effects(&slot);
    EXPECT_EQ(20, rising.motion_parameter);
    // A turned-over pitch is half a turn less the old angle, here about 2048 - 300 = 1748. The old
    // angle is rebuilt through the sine and arctangent tables, so any rounding in them is part of
    // the expected value.
    EXPECT_EQ(2048 - ratan2(rsin(300), rcos(300)), rising.pitch);
}

TEST_F(MotionTest, BelowTheGroundARecordBouncesWithHalfItsSpeed) {
    // A wandering record: its path moves x and z, not y.
    FieldActorSlot &slot = slot_with({plain_part().set("motion_scale", 256).set_bits("behavior_flags", "motion_kind", 5)
                                          .set_bits("behavior_flags", "ground_bounce", 1).part()});
    FieldMotionRecord &e = spawn(slot);
    // Positive y is below the ground. The bounce mirrors the height to -300 and the pitch to 2048
    // - 1500 = 548.
    e.y = 300;
    e.pitch = 1500;
    e.motion_parameter = -7;
    field_advance_actor_effects(&slot);
    EXPECT_EQ(-300, e.y);
    EXPECT_EQ(548, e.pitch);
    // Halving rounds toward zero: -7 becomes -3, where an arithmetic shift would give -4.
    EXPECT_EQ(-3, e.motion_parameter);
    field_advance_actor_effects(&slot);
    EXPECT_EQ(-300, e.y) << "above the ground it stays";
}

TEST_F(MotionTest, AnOrbitTurnsAtItsRateAtItsDistanceFromTheAnchorAndSinksOrRisesWithItsAge) {
    constexpr int kDistance = 40;
    // Kinds 2, 3 and 4 share the circling and differ in height: 2 stays level with its anchor, 3
    // sinks and 4 rises by 512 units for each frame of age. The distance is split over two bit
    // fields, the low three bits and the rest: 40 is stored as 0 and 5.
    for (const uint32_t kind : {2u, 3u, 4u}) {
        // Placement 54: the anchor is the part's offset, (100, -20, 30) map units.
        FieldActorSlot &slot = slot_with({plain_part(54).set("motion_scale", 256).set("offset_x", 100).set("offset_y", -20)
                                              .set("offset_z", 30).set("pitch_spread", 0).set("pitch_offset", 64)
                                              .set_bits("behavior_flags", "motion_kind", kind)
                                              .set_bits("scale_extent_flags", "extent_low", kDistance & 7)
                                              .set_bits("extent_value_mode", "extent_high", kDistance >> 3)
                                              .set_bits("orientation_flags", "motion_parameter", 64).part()});
        FieldMotionRecord &e = spawn(slot);
        for (int f = 0; f < 4; ++f) {
            const int16_t heading = e.heading;
            // The drift follows the age before the advance, so it must be read first; read
            // afterwards it could put the expected height 512 units off.
            const int age = e.age;
            field_advance_actor_effects(&slot);
            // Masked to 16 bits so that the comparison also holds where the signed heading wraps.
            EXPECT_EQ((heading + 64) & 0xFFFF, e.heading & 0xFFFF) << "kind " << kind << " frame " << f;
            const int32_t drift = kind == 3 ? 512 * age : kind == 4 ? -512 * age : 0;
            const double dx = e.x - 100 * 256, dy = e.y - drift + 20 * 256, dz = e.z - 30 * 256;
            // The turned offset keeps whole map units a component: within 2 of the distance.
            EXPECT_NEAR(kDistance, std::sqrt(dx * dx + dy * dy + dz * dz) / 256, 2.0) << "kind " << kind << " frame " << f;
        }
    }
}

TEST_F(MotionTest, AnOrbitOnAFreedSiblingIsFreedInTheSameAdvance) {
    // Part 1 orbits part 0's record (placement 20).
    FieldActorSlot &slot = slot_with({plain_part().part(), plain_part(20).set_bits("behavior_flags", "motion_kind", 2).part()});
    // Part 0 has to be spawned first, because the orbit takes the index of its reference at its
    // own spawn.
    FieldMotionRecord &reference = spawn(slot, 0);
    FieldMotionRecord &orbit = spawn(slot, 1);
    ASSERT_EQ(&reference - g_field_effect_records, orbit.reference_index);
    field_advance_actor_effects(&slot);
    EXPECT_NE(kFieldEffectFree, orbit.state) << "its reference lives";
    // Only the state is overwritten, which leaves part 0's live count alone. The count checked
    // below is the orbit's own, and it falls only if the advance retires the orbit properly.
    reference.state = kFieldEffectFree;
    field_advance_actor_effects(&slot);
    EXPECT_EQ(kFieldEffectFree, orbit.state);
    EXPECT_EQ(0, slot.active_counts[0][1]) << "retired, not just freed";
}

TEST_F(MotionTest, ALandingFlightStopsOnTheGroundUnlessItsSpeedComesFromACurve) {
    for (const uint32_t mode : {0u, 1u}) {
        FieldActorSlot &slot = slot_with({flying_part(30).set_bits("motion_flags", "land", 1)
                                              .set_bits("orientation_flags", "parameter_mode", mode).part()});
        FieldMotionRecord &e = spawn(slot);
        // Written after the spawn so that both modes fall at the same speed: 4 * 30 = 120 units
        // take y from -100 to 20, past the ground at 0. Mode 0 pulls it back to 0 and stops it;
        // mode 1 leaves it at 20.
        e.motion_parameter = 30;
        e.heading = 0;
        e.pitch = 2048;  // straight down: (0, -4 × 30, 0) turned over
        e.y = -100;
        field_advance_actor_effects(&slot);
        if (mode == 0) {
            EXPECT_EQ(0, e.y);
            EXPECT_EQ(0, e.motion_parameter);
            EXPECT_EQ(0u, (e.flags >> 29) & 3);
        } else {
            EXPECT_EQ(20, e.y) << "mode 1 holds the landing off";
        }
    }
}

TEST_F(MotionTest, TheCameraWindowHoldsAFlightsGroundMotionAtItsEdges) {
    // Flies one level frame from x and returns a copy of the record, not a reference, so the
    // result stays valid when the next call sets up and spawns again.
    const auto level_flight = [&](bool window, int32_t x) {
        FieldActorSlot &slot = slot_with({flying_part(64).set_bits("motion_flags", "camera_window", window ? 1 : 0).part()});
        FieldMotionRecord &e = spawn(slot);
        e.x = x;
        e.z = 512;
        e.y = -5000;
        e.heading = 0;
        e.pitch = 1024;  // level
        field_advance_actor_effects(&slot);
        return e;
    };
    field_scene_state().camera_x = 1000;
    field_scene_state().camera_z = 0;
    // Starting from 0 without the window, the x after one frame is the length of the move itself.
    // Each case then starts at moved_x - dx, which makes the move end exactly on the edge it
    // tests.
    const int32_t dx = level_flight(false, 0).x;
    // With a move of 0, a held record and a moved one would look the same, and the cases below
    // would prove nothing.
    ASSERT_NE(0, dx);
    struct Case {
        int32_t moved_x;  // where the frame's move would take it
        bool moves;
    };
    // With the camera at x 1000 the window lies strictly between 280 and 79640.
    for (const Case c : {Case{280, false}, Case{281, true}, Case{79639, true}, Case{79640, false}}) {
        const FieldMotionRecord e = level_flight(true, c.moved_x - dx);
        EXPECT_EQ(c.moves ? c.moved_x : c.moved_x - dx, e.x) << c.moved_x;
    }
}

TEST_F(MotionTest, TheMapsEdgeStopsAFlightOrRetiresIt) {
    field_map_bounds() = FieldMapBounds{10, 10, 0};
    for (const bool retire : {false, true}) {
        FieldActorSlot &slot = slot_with({flying_part(64).set_bits("effect_flags", "footprint_shadow", 1)
                                              .set_bits("motion_flags", "retire_at_walls", retire ? 1 : 0).part()});
        FieldMotionRecord &e = spawn(slot);
        // Only x lies outside the 10 by 10 map; z is on row 5, inside it. The result therefore
        // comes from the width alone.
        e.x = 20 * 256;  // past the map's width
        e.z = 5 * 512;
        e.heading = 0;
        e.pitch = 1024;  // level, along x
        field_advance_actor_effects(&slot);
        if (retire) {
            EXPECT_EQ(kFieldEffectFree, e.state);
        } else {
            ASSERT_NE(kFieldEffectFree, e.state);
            EXPECT_EQ(20 * 256, e.x) << "stopped";
        }
    }
}

// Each entry is a packed position and a packed size, with y or height in the upper 16 bits and x
// or width in the lower.
std::vector<std::pair<uint32_t, uint32_t>> s_uploads;

TEST_F(MotionTest, APaletteTrackSendsItsOwnersRowToVideoMemoryAfterTheRecords) {
    // Takes the place of the sound observer from SetUp for the rest of this test, which is why no
    // sounds are counted here.
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
        if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
            s_uploads.emplace_back(a, b);
        }
    });
    struct Case {
        uint8_t owner;
        bool tracked;
        uint32_t row;  // 0 for no upload
    };
    for (const Case c : {Case{0, true, 495}, Case{1, true, 497}, Case{5, true, 499}, Case{1, false, 0}}) {
        s_uploads.clear();
        // Only the second part carries the track flag, so the advance has to look past the first
        // one. The test spawns no record: the flag on the part is enough for the upload.
        FieldActorSlot &slot = slot_with({plain_part().part(),
                                          plain_part().set_bits("track_flags", "palette_track", c.tracked ? 1 : 0).part()});
        slot.owner_object_index = c.owner;
        field_advance_actor_effects(&slot);
        if (c.row == 0) {
            EXPECT_TRUE(s_uploads.empty()) << "no part tracks a palette";
        } else {
            // For owner 0 this is position 495 << 16, so x 0 and y 495, and a size of 16 by 1.
            // Comparing the whole list also shows that the row is sent once per advance.
            EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{c.row << 16, 16u | 1u << 16}}), s_uploads)
                << "owner " << +c.owner << ": 16 colours at x 0";
        }
    }
}

class PickupTest : public MotionTest {
public:
    // A slot of the pickup animation `kind` past its 16th frame, owned by object 5 (key 50); the leader
    // (object 0, key 7) stands at (40, 0, 30).
    FieldActorSlot &pickup_slot(uint32_t kind, int records) {
        FieldActorSlot &slot = slot_with({flying_part().part()});
        slot.owner_object_index = 5;
        slot.status.set_animation_id(kind);
        slot.track_frames[0] = 16;
        slot.active = 1;
        // Both masks start set, so finding them at 0 after the last pickup shows that the release
        // cleared them.
        slot.track_mask = slot.pending_track_mask = 1;
        g_field_object_states[5].key = 50;
        g_field_object_states[0].key = 7;
        g_field_object_states[0].current_hp.word = 10;
        g_field_actors[0].x = 40 * 256;
        g_field_actors[0].z = 30 * 256;
        for (int i = 0; i < records; ++i) {
            // The records have speed 0 and are put at the leader's own position, so they are still
            // within reach after the advance has moved them.
            FieldMotionRecord &e = spawn(slot);
            e.x = g_field_actors[0].x;
            e.y = 0;
            e.z = g_field_actors[0].z;
        }
        return slot;
    }
};

TEST_F(PickupTest, TheLeaderCollectsThePickupsOfAFrameWithOneSound) {
    struct Case {
        uint32_t kind;
        uint8_t animation;
        int32_t reward;
        int counter;  // -1: none
    };
    // In the first three rows the animation picks the reward: 24 leads to counter 2 and 22 to
    // counter 0, while 0x80 | 24 is 152 and gives 130, which is 22 less and past the four
    // counters. In the other rows the pickup kind alone decides, though the animation is 24 in
    // each.
    const Case cases[] = {
        {FIELD_PICKUP_EXPERIENCE_OR_CURRENCY, 24, FIELD_REWARD_MONEY_LARGE, 2},
        {FIELD_PICKUP_EXPERIENCE_OR_CURRENCY, 22, FIELD_REWARD_EXPERIENCE_LARGE, 0},
        // A mirrored record's animation names no counter: none is raised, the grant goes on.
        {FIELD_PICKUP_EXPERIENCE_OR_CURRENCY, 0x80 | 24, 0x80 + 2, -1},
        {FIELD_PICKUP_ITEM, 24, FIELD_REWARD_ITEM, -1},
        {FIELD_PICKUP_RESTORE_QUARTER, 24, FIELD_REWARD_RESTORE_QUARTER, -1},
        {FIELD_PICKUP_RESTORE_HALF, 24, FIELD_REWARD_RESTORE_HALF, -1},
    };
    for (const Case &c : cases) {
        // The framework runs SetUp once per test, not once per case. Without this call the grants,
        // sounds and counters of earlier cases would add up and break the exact counts.
        SetUp();
        FieldActorSlot &slot = pickup_slot(c.kind, 2);
        // Done after pickup_slot, since the spawn there fills the records from the part and would
        // overwrite the animation.
        for (FieldMotionRecord &e : g_field_effect_records) {
            if (e.state != kFieldEffectFree) {
                e.facing_or_reward_kind = c.animation;
            }
        }
        field_advance_actor_effects(&slot);
        EXPECT_EQ((std::vector<Grant>{{7, 50, c.reward}, {7, 50, c.reward}}), s_grants) << c.kind << "/" << +c.animation;
        EXPECT_EQ(1, s_pickup_sounds) << "one sound for the frame's two pickups";
        EXPECT_EQ(1, g_field_pickup_sound_played);
        for (int k = 0; k < 4; ++k) {
            // Both records count even though they share one sound, so the named counter reads 2
            // and the other three must still be 0.
            EXPECT_EQ(k == c.counter ? 2 : 0, g_field_player_records[0].pickup_counts[k]) << c.kind << " counter " << k;
        }
        EXPECT_EQ(0, live_records());
        EXPECT_EQ(0, slot.active) << "the last pickup released the slot";
        EXPECT_EQ(0, slot.track_mask);
        EXPECT_EQ(0, slot.pending_track_mask);
    }
}

// One record goes through three advances: too early at frame 15, out of reach at frame 16, then
// collected. A refused pickup must leave the record and the slot as they are, or the last step
// would have nothing to collect.
TEST_F(PickupTest, PickupsWaitForTheirFrameAndAReachingMember) {
    FieldActorSlot &slot = pickup_slot(FIELD_PICKUP_ITEM, 1);
    slot.track_frames[0] = 15;
    field_advance_actor_effects(&slot);
    EXPECT_TRUE(s_grants.empty()) << "before frame 16";
    slot.track_frames[0] = 16;
    // The leader moves, not the record, by 40 map units and later back again, so the last advance
    // meets the same positions as the first and only the frame differs.
    g_field_actors[0].x += 40 * 256;
    field_advance_actor_effects(&slot);
    EXPECT_TRUE(s_grants.empty()) << "out of reach";
    EXPECT_EQ(1, live_records());
    EXPECT_EQ(1, slot.active);
    g_field_actors[0].x -= 40 * 256;
    field_advance_actor_effects(&slot);
    EXPECT_EQ(1u, s_grants.size());
    EXPECT_EQ(1, s_pickup_sounds);
}

TEST_F(MotionTest, ATrailHeadAddsAPointAFrameLinkedBehindItAndAMissingPartGrowsNothing) {
    const auto head = [](int linked) {
        return flying_part(16).set_bits("effect_flags", "trail_head", 1).set("linked_part", linked).set("pitch_spread", 0);
    };
    FieldActorSlot &slot = slot_with({head(1).part(), plain_part().set("motion_scale", 256).part()});
    FieldMotionRecord &e = spawn(slot);
    const int head_index = static_cast<int>(&e - g_field_effect_records);
    std::vector<int> points;
    for (int f = 0; f < 3; ++f) {
        field_advance_actor_effects(&slot);
        // The head's previous index names its newest point, so reading it after each advance
        // gathers the points from oldest to newest.
        points.push_back(e.previous_effect_index);
        const FieldMotionRecord &point = g_field_effect_records[e.previous_effect_index];
        EXPECT_EQ(e.x, point.x);
        EXPECT_EQ(e.y, point.y);
        EXPECT_EQ(kFieldNoEffect, point.next_effect_index) << "the newest point";
    }
    ASSERT_EQ(3u, points.size());
    // After three frames the chain from the head runs points[2], points[1], points[0] and then
    // 255, with the next indices leading back the other way.
    EXPECT_EQ(points[0], g_field_effect_records[points[1]].previous_effect_index) << "each point to the next older one";
    EXPECT_EQ(points[1], g_field_effect_records[points[0]].next_effect_index) << "and from the older to the newer";
    EXPECT_EQ(kFieldNoEffect, g_field_effect_records[points[0]].previous_effect_index) << "the first links from 255";
    EXPECT_NE(head_index, points[0]);

    // Linked part 5 (& 15) past the slot's two parts: nothing grows, nothing else changes.
    FieldActorSlot &short_slot = slot_with({head(5).part(), plain_part().part()});
    spawn(short_slot);
    for (int f = 0; f < 3; ++f) {
        field_advance_actor_effects(&short_slot);
    }
    // The first half left a head and three points behind, so a count of one relies on slot_with
    // starting from an empty record table.
    EXPECT_EQ(1, live_records());
}

}  // namespace
