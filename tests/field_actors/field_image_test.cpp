// A synthetic field image: its three actor arrays come back byte for byte, the record views read what the
// units hold past the arrays, and a scene with one actor in each control mode runs sixty frames, the
// walking actor where a model of the walk over the same frame table puts it.
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/actors/record_views.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "generated/units/field_globals.h"
#include "src/core/unit.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"
#include "tests/support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::FieldCall;
using kesh::test::FieldImage;
using kesh::test::g_field_fakes;
using kesh::test::kFieldActorBytes;
using kesh::test::kFieldActorsAddress;
using kesh::test::kFieldObjectPartsAddress;
using kesh::test::kFieldObjectStateBytes;
using kesh::test::kFieldObjectStatesAddress;
using kesh::test::kFieldPlayerRecordBytes;
using kesh::test::kFieldPlayerRecordsAddress;

// Builds a field image in console layout, loads it into the native globals and checks both
// directions of the conversion as well as the running scene. ActorArrays fills the actor, object
// state and player record arrays with seeded noise, then compares encoded rows and out-of-range
// views with the image's bytes. SixtyFrames places one actor for each kind of control, steps
// update and render together, and compares positions, drawn lines and the calls the fakes
// recorded. In both fixtures the image has to be complete before it is loaded, because the tests
// read the native globals the load fills.
Bytes encoded_row(const char *name) {
    const KeshUnitGlobal &row = kesh::test::unit_row(kesh_unit_field, name);
    // The 0xEE fill makes a byte that the encoder leaves unwritten stand out in the comparison
    // with the image.
    Bytes bytes(row.size, 0xEE);
    row.encode(bytes.data());
    return bytes;
}

// Every byte of the three arrays from a seed, but the words that hold addresses: places the image holds.
class ActorArrays : public ::testing::Test {
protected:
    // Noise goes in first and the address words are overwritten afterwards; in the other order the
    // noise would destroy them. The load comes last, once the image is complete.
    void SetUp() override {
        kesh::test::reset_field();
        const uint32_t data = image_.resource_entry(0, Bytes(64, 1));
        const uint32_t scene = image_.scene_data(Bytes(32, 2));
        kesh::test::UnitImage &image = image_.image();
        image.noise(kFieldActorsAddress, 13 * kFieldActorBytes, 31)
            .noise(kFieldObjectStatesAddress, 13 * kFieldObjectStateBytes, 32)
            .noise(kFieldPlayerRecordsAddress, 3 * kFieldPlayerRecordBytes, 33)
            .noise(kFieldObjectPartsAddress, 13 * 72, 34);
        // The offsets stay inside the blocks they point into: 4 * 11 = 44 of the 64 resource
        // bytes, and 2 * 11 = 22 of the 32 scene bytes. Some entries get zero instead, so null and
        // non-null addresses are both converted.
        for (uint32_t i = 0; i < 13; ++i) {
            image.u32(kFieldActorsAddress + i * kFieldActorBytes + 64, i % 2 ? data + 4 * i : 0);
            const uint32_t state = kFieldObjectStatesAddress + i * kFieldObjectStateBytes;
            image.u32(state + 100, scene + i).u32(state + 360, i % 3 ? scene + 2 * i : 0).u32(state + 412, 0);
        }
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t record = kFieldPlayerRecordsAddress + i * kFieldPlayerRecordBytes;
            // Each record gets one non-null pointer, and in a different place: record 0 at byte 4,
            // record 1 at byte 8, record 2 at byte 12. A pointer decoded into its neighbour's
            // member would therefore come back in the wrong word.
            for (uint32_t pointer = 0; pointer < 9; ++pointer) {
                image.u32(record + 4 + 4 * pointer, pointer == i ? data : 0);
            }
            image.u32(record + 4 + 576, 0);
        }
        image_.load();
    }

    FieldImage image_;
};

// The round trip alone would also pass if two members were swapped in both directions, so single
// members are checked against their console byte offsets as well.
TEST_F(ActorArrays, DecodedAndEncodedBackTheyAreTheImagesBytes) {
    EXPECT_EQ(image_.image().range(kFieldActorsAddress, 13 * kFieldActorBytes), encoded_row("g_field_actors"));
    EXPECT_EQ(image_.image().range(kFieldObjectStatesAddress, 13 * kFieldObjectStateBytes),
              encoded_row("g_field_object_states"));
    EXPECT_EQ(image_.image().range(kFieldPlayerRecordsAddress, 3 * kFieldPlayerRecordBytes),
              encoded_row("g_field_player_records"));
    // The members land where their names say.
    const Bytes actor_5 = image_.image().range(kFieldActorsAddress + 5 * kFieldActorBytes, kFieldActorBytes);
    EXPECT_EQ(actor_5[33], g_field_actors[5].animation);
    // The console stores the low byte first. The member is cast to unsigned because the two joined
    // bytes are never negative, while a signed command with its top bit set would be.
    EXPECT_EQ(actor_5[42] | actor_5[43] << 8, static_cast<uint16_t>(g_field_actors[5].command));
    EXPECT_EQ(actor_5[63], g_field_actors[5].frame_status);
    const Bytes state_7 = image_.image().range(kFieldObjectStatesAddress + 7 * kFieldObjectStateBytes, kFieldObjectStateBytes);
    EXPECT_EQ(state_7[364], g_field_object_states[7].idle_animation);
    EXPECT_EQ(state_7[420] | state_7[421] << 8, g_field_object_states[7].path_length);
    // Byte 571 is the last of a state's 572, so this pins the end of the path array and with it
    // the size of the whole record.
    EXPECT_EQ(state_7[571], reinterpret_cast<const uint8_t *>(&g_field_object_states[7].path[17])[7]);
    const Bytes record_2 = image_.image().range(kFieldPlayerRecordsAddress + 2 * kFieldPlayerRecordBytes, kFieldPlayerRecordBytes);
    EXPECT_EQ(record_2[1], g_field_player_records[2].head.weapon_type);
    EXPECT_EQ(record_2[40], g_field_player_records[2].actor.active);
    EXPECT_EQ(record_2[614] | record_2[615] << 8, static_cast<uint16_t>(g_field_player_records[2].revive_sound));
}

// Indices inside the array give the native record itself. Indices outside it give a record decoded
// from whatever the console would have at that address, which the test works out separately and
// compares.
TEST_F(ActorArrays, ViewsReadWhatTheUnitsHoldPastTheArrays) {
    // Index 12 is the native record: changing the view changes the actor, and a commit does nothing.
    FieldActor *twelve = kesh_native_field_actor_view(12);
    ASSERT_EQ(&g_field_actors[12], twelve);
    twelve->x = 77;
    kesh_native_field_actor_commit(12, twelve);
    EXPECT_EQ(77, g_field_actors[12].x);
    EXPECT_EQ(&g_field_object_states[12], kesh_native_field_object_state_view(12));
    EXPECT_EQ(reinterpret_cast<FieldMotionRecord *>(&g_field_actors[3]), kesh_native_field_motion_view(3));

    // 13: four bytes of no row, then the object parts; -1: the end of the player records, then bytes of no row.
    struct Case {
        int32_t index;
        uint32_t address;
    };
    for (const Case &c : {Case{13, kFieldActorsAddress + 13 * kFieldActorBytes}, Case{-1, kFieldActorsAddress - kFieldActorBytes}}) {
        Bytes console(kFieldActorBytes);
        // The expected record takes the same route by hand: read the console bytes at the address,
        // then decode them as one array element.
        kesh_unit_read_ps1(c.address, console.data(), kFieldActorBytes);
        FieldActor expected{};
        kesh_unit_decode_lenient(kesh_unit_decode_element_g_field_actors, console.data(), &expected);
        const FieldActor *view = kesh_native_field_actor_view(c.index);
        EXPECT_EQ(0, std::memcmp(&expected, view, sizeof expected)) << c.index;
        // The same bytes are also viewed as a motion record, which has its own decoder, so both
        // kinds of view must agree on the address.
        FieldMotionRecord motion{};
        kesh_unit_decode_lenient(kesh_unit_decode_element_g_field_effect_records, console.data(), &motion);
        EXPECT_EQ(0, std::memcmp(&motion, kesh_native_field_motion_view(c.index), sizeof motion)) << c.index;
    }
    const Bytes parts = image_.image().range(kFieldObjectPartsAddress, 80);
    const FieldActor *thirteen = kesh_native_field_actor_view(13);
    // Actor 13 begins four bytes before the parts, so its byte 4 is part 0's byte 0. The
    // comparison covers bytes 4 to 63 and stops before the word at 64, which is an address and is
    // converted, not copied.
    EXPECT_EQ(0, std::memcmp(parts.data(), reinterpret_cast<const uint8_t *>(thirteen) + 4, 60));
    EXPECT_EQ(0, thirteen->x) << "bytes no unit holds read as zero";
    const Bytes records_end = image_.image().range(kFieldActorsAddress - kFieldActorBytes, 76);
    EXPECT_EQ(0, std::memcmp(records_end.data(), kesh_native_field_actor_view(-1), 60));

    Bytes after_states(kFieldObjectStateBytes);
    kesh_unit_read_ps1(kFieldObjectStatesAddress + 13 * kFieldObjectStateBytes, after_states.data(), kFieldObjectStateBytes);
    FieldObjectState expected_state{};
    kesh_unit_decode_lenient(kesh_unit_decode_element_g_field_object_states, after_states.data(), &expected_state);
    EXPECT_EQ(0, std::memcmp(&expected_state, kesh_native_field_object_state_view(13), sizeof expected_state));
    // Past the parts: twelve bytes of no row, then the active group.
    g_field_active_group = 0x11223344;
    const auto *part = reinterpret_cast<const uint8_t *>(kesh_native_field_object_part_view(13));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}), Bytes(part, part + 16));
}

// A view outside the arrays lives in one of four places that are reused in turn. A pointer to such
// a view is good until four more views of the same kind have been asked for.
TEST_F(ActorArrays, FourViewsOfAKindAreHeldAtOnceAndWriteViewsGoBack) {
    FieldActor *first = kesh_native_field_actor_view(13);
    const int32_t first_x = first->x;
    for (int32_t index : {14, 15, 16}) {
        kesh_native_field_actor_view(index);
    }
    EXPECT_EQ(first_x, first->x) << "the fourth view leaves the first alone";
    // Index 20 is the fifth view after 13, 14, 15 and 16. From here on first points at actor 20's
    // data, not at actor 13's.
    FieldActor *fifth = kesh_native_field_actor_view(20);
    EXPECT_EQ(first, fifth) << "the fifth takes the first's place";

    // Actor 13's write view: its bytes 4.. are the first object part's, which a commit changes.
    FieldActor *write = kesh_native_field_actor_for_write(13);
    write->tint_red = 0x5A;  // console byte 24: part 0's byte 20
    kesh_native_field_actor_commit(13, write);
    // Actor byte 24 less the four bytes before the parts is part byte 20.
    EXPECT_EQ(0x5A, reinterpret_cast<const uint8_t *>(&g_field_object_parts[0])[20]);

    FieldObjectState *state = kesh_native_field_object_state_for_write(-1);
    state->key = 0x01020304;  // console bytes 20..23 of the 572 before the states
    kesh_native_field_object_state_commit(-1, state);
    Bytes back(4);
    // Reading the console address back shows the commit reached the units' data and not just the
    // view. The key's low byte 4 comes first.
    kesh_unit_read_ps1(kFieldObjectStatesAddress - kFieldObjectStateBytes + 20, back.data(), 4);
    EXPECT_EQ((Bytes{4, 3, 2, 1}), back);
}

// ---------------------------------------------------------------------------------------------------
// Sixty frames of a scene.

// The walker's frames: (duration, speed); 0 lasts a tick.
const std::vector<std::pair<uint8_t, int8_t>> kWalkFrames = {{4, 12}, {3, 7}, {0, 5}, {5, 30}, {2, 0}};
// The durations add up to 4 + 3 + 1 + 5 + 2 = 15 ticks a play, so three plays take 45 and the walk
// ends within the sixty frames.
constexpr uint16_t kWalkPlays = 3;
constexpr int kFrames = 60;

// Writes the frame table, the number of plays, the starting x and the run length as a JSON object,
// such as {"frames": [[4, 12], [3, 7], ...], "plays": 3, ...}, and hands it to the Python model.
// The model answers with one x per frame.
std::vector<int32_t> modelled_walk(int32_t x) {
    std::ostringstream spec;
    spec << "{\"frames\": [";
    for (size_t i = 0; i < kWalkFrames.size(); ++i) {
        // The int conversions matter: an 8-bit value sent to a stream is written as a character,
        // not as a number.
        spec << (i ? ", " : "") << "[" << int{kWalkFrames[i].first} << ", " << int{kWalkFrames[i].second} << "]";
    }
    spec << "], \"plays\": " << kWalkPlays << ", \"x\": " << x << ", \"run\": " << kFrames << "}";
    return kesh::test::model_numbers(KESH_PYTHON3, "tests/field_actors/walk_model.py", spec.str());
}

class SixtyFrames : public ::testing::Test {
protected:
    // These are actor indices, and they also index the modes table in SetUp, so the two must keep
    // the same order.
    static constexpr int kPad = 0, kFollower = 1, kWalker = 2, kTurner = 3, kHidden = 4, kIdle = 5;

    void SetUp() override {
        kesh::test::reset_field();
        kesh::test::SpriteFrames walking;
        walking.animations = {{{}, true}};
        for (const auto &[duration, speed] : kWalkFrames) {
            walking.animations[0].frames.push_back({0, duration, 0, speed});
        }
        walking.images = {Bytes(16, 0x11)};
        kesh::test::SpriteFrames standing;
        // Sixteen standing animations cover the indices the turn table can put into an actor,
        // including the 9 that must never appear.
        standing.animations.assign(16, {{{0, 6}, {0, 6}}, false});
        standing.images = {Bytes(16, 0x22)};
        standing.layout_16bit = true;

        const uint32_t modes[] = {FIELD_ACTOR_MODE_PAD, FIELD_ACTOR_MODE_FOLLOWER, FIELD_ACTOR_MODE_COMMAND,
                                  FIELD_ACTOR_MODE_COMMAND, FIELD_ACTOR_MODE_COMMAND, 3};
        for (int i = 0; i < kFieldActors; ++i) {
            FieldActor actor = kesh::test::field_actor(i);
            FieldObjectState state{};
            state.key = i;
            // The modes table has six entries, so this test also keeps the later actors from
            // indexing past its end.
            if (i > kIdle) {
                actor.presence = FieldActor::kAbsent;
            } else {
                actor.control.set_mode(modes[i]);
                // Each actor gets its own row, which lets a drawn line be told apart by its point.
                // The walker starts at x 256 * 100 and z 512 * 80.
                actor.x = 256 * (40 + 30 * i);
                actor.z = 512 * (60 + 10 * i);
                image_.resource_entry(i, i == kWalker ? walking.bytes() : standing.bytes());
            }
            if (i == kWalker) {
                actor.command = FIELD_ACTOR_COMMAND_WALK;
                // For a walk this member carries the number of plays still to go.
                actor.animation_state = kWalkPlays;
                actor.direction = 0;
            }
            if (i == kTurner) {
                actor.command = FIELD_ACTOR_COMMAND_TURN;
                actor.command_param = 0;
                actor.animation_state = 250;
            }
            if (i == kHidden) {
                actor.presence = FieldActor::kHidden;
            }
            image_.actor(i, actor).object_state(i, state).object_part(i, kesh::test::field_object_part());
        }
        // The 255 ends the turn. The two 9s behind it are a trap: a turn that ran past the end
        // would show animation 9.
        image_.turn_animations({1, 2, 3, 4, 5, 255, 9, 9});
        image_.load();
        // As the scene set-up does, every present actor's animation starts.
        for (FieldActor &actor : g_field_actors) {
            if (actor.presence != FieldActor::kAbsent) {
                field_restart_actor_animation(&actor);
            }
        }
    }

    FieldImage image_;
};

TEST_F(SixtyFrames, EachActorIsDrivenByItsModeAndTheWalkerGoesWhereTheModelSays) {
    // The model needs the starting x, so it runs before the first update moves the walker.
    const std::vector<int32_t> expected_x = modelled_walk(g_field_actors[kWalker].x);
    // Stops the test here if the model gave a wrong number of positions, which would make the
    // later comparison hard to read.
    ASSERT_EQ(static_cast<size_t>(kFrames), expected_x.size());
    std::vector<int32_t> walked;
    std::vector<int> turns;
    kesh::test::FieldFrameHalf half;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Update comes before render, so the position recorded for a frame is the one the same
        // frame draws.
        field_update_actor_objects();
        walked.push_back(g_field_actors[kWalker].x);
        turns.push_back(g_field_actors[kTurner].animation);

        // The frame half is reused, so without the clear the lines of earlier frames would be
        // counted again.
        half.clear();
        field_render_actor_objects(&half.context);
        const std::vector<std::string> drawn = kesh::test::draw_frame_half(half);
        // Six actors are present and one of them is hidden, which leaves five drawn lines.
        ASSERT_EQ(5u, drawn.size()) << "frame " << frame << ": the hidden actor is not drawn";
        // The walker is drawn where it stands: x / 256 + 160 across.
        char walker_point[16];
        // The point is written with the row first. At the start the walker's x of 25600 gives
        // 25600 / 256 + 160 = 260, so the text is " 00200104 ". The row stays 112 - 80 = 32
        // because the walk changes only x.
        std::snprintf(walker_point, sizeof walker_point, " %04x%04x ", 112 - 80, g_field_actors[kWalker].x / 256 + 160);
        // Exactly one line may match: none means the walker was drawn elsewhere, two means it was
        // drawn twice.
        EXPECT_EQ(1, std::count_if(drawn.begin(), drawn.end(),
                                   [&](const std::string &line) { return line.find(walker_point) != std::string::npos; }))
            << "frame " << frame;
    }
    EXPECT_EQ(expected_x, walked);
    EXPECT_NE(walked.front(), walked.back()) << "the walk goes somewhere";
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[kWalker].command) << "three plays are over";

    // The turner steps through the turn table to the entry before the 255, then stands.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 5, 5}), std::vector<int>(turns.begin(), turns.begin() + 7));
    EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, g_field_actors[kTurner].command);

    // The hidden actor was updated every frame, and holds the small collision word of a hidden actor.
    EXPECT_EQ(static_cast<size_t>(kFrames),
              std::ranges::count(g_field_fakes.named("field_step_actor_script"), FieldCall{"field_step_actor_script", {kHidden}}));
    EXPECT_NE(0u, g_field_actors[kHidden].frame_data);
    EXPECT_EQ(16, g_field_object_states[kHidden].collision.extent);
    for (const FieldCall &c : g_field_fakes.calls) {
        if (c.name.starts_with("field_render_effect_frame")) {
            EXPECT_NE(kHidden, c.args.at(0));
        }
    }
    // The drivers: the pad actor's input with pad 0, the follower as the first of its frame, nothing for mode 3.
    EXPECT_EQ(std::vector<FieldCall>(kFrames, {"field_update_actor_input", {kPad, 0}}),
              g_field_fakes.named("field_update_actor_input"));
    EXPECT_EQ(std::vector<FieldCall>(kFrames, {"field_follow_leader_route", {kFollower, 0}}),
              g_field_fakes.named("field_follow_leader_route"));
    // All six present actors record their position every frame, whatever their mode and even when
    // hidden; the absent ones do not.
    EXPECT_EQ(static_cast<size_t>(kFrames) * 6, g_field_fakes.named("field_record_actor_position").size());
}

}  // namespace
