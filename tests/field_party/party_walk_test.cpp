// A party of three enters a scene from a synthetic disc folder and walks: 40 frames of RIGHT on pad 0 move
// the leader as far as a model of the input step over the same frame tables says, the followers step onto
// the leader's recorded cells and close up, and the view follows with its dead zone.
#include "game/src/overlays/field/actors/actor_update.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "tests/field_party/party_fixture.h"
#include "tests/support/run_program.h"

#include <set>
#include <sstream>
#include <string>

namespace {

using kesh::test::s_disc_reads;

const std::vector<std::pair<uint8_t, int8_t>> kWalk = {{3, 5}, {2, 3}, {1, 0}, {4, 9}};
constexpr int kRightFrames = 40;
constexpr int kIdleFrames = 40;
constexpr int32_t kStartX = 400 * 256;
constexpr int32_t kStartZ = 128 * 512;

std::vector<int32_t> modelled_walk() {
    std::ostringstream spec;
    spec << "{\"walk\": [";
    for (size_t i = 0; i < kWalk.size(); ++i) {
        spec << (i ? ", " : "") << "[" << int{kWalk[i].first} << ", " << int{kWalk[i].second} << "]";
    }
    spec << "], \"x\": " << kStartX << ", \"right\": " << kRightFrames << ", \"idle\": " << kIdleFrames << "}";
    return kesh::test::model_numbers(KESH_PYTHON3, "tests/field_party/input_model.py", spec.str());
}

class PartyWalk : public kesh::test::PartyField {
protected:
    void SetUp() override {
        PartyField::SetUp();
        const kesh::test::Bytes sheet = kesh::test::party_sheet(kesh::test::party_frames(kWalk));
        for (int32_t resource : {2795, 2799, 2820}) {
            disc_.whole(resource, sheet);
        }
        disc_.whole(CD_RES_FIELD_PORTRAITS, kesh::test::party_portraits(20));
        kesh::test::make_party(1, 2);
    }

    // The scene places the party on one spot, the histories and the camera on the hero.
    static void place_party() {
        for (int i = 0; i < 3; ++i) {
            g_field_actors[i].x = kStartX;
            g_field_actors[i].z = kStartZ;
            g_field_object_states[i].key = i;
            g_field_object_states[i].route_index = 47;
        }
        field_reset_leader_position_history();
        field_refresh_party_routes();
        field_camera_reset();
        field_camera_track_party();
        g_field_camera_follow_x = g_field_camera_target_x;
        g_field_camera_follow_z = g_field_camera_target_z;
        g_field_view_offset_x = g_field_camera_follow_x;
        g_field_view_offset_z = g_field_camera_follow_z;
    }
};

TEST_F(PartyWalk, FortyFramesOfRightMoveTheLeaderAsTheModelSaysAndThePartyFollows) {
    field_initialize_actor_system();
    EXPECT_EQ((std::vector<int32_t>{2795, 2799, 2820, CD_RES_FIELD_PORTRAITS}), s_disc_reads);
    place_party();
    g_field_camera_offset_x = g_field_camera_offset_y = g_field_camera_offset_z = 0;

    const std::vector<int32_t> model = modelled_walk();
    ASSERT_EQ(static_cast<size_t>(kRightFrames + kIdleFrames), model.size());
    const std::vector<ControllerSample> pad =
        kesh::test::pad_sequence({{PAD_BTN_RIGHT, kRightFrames}, {0, kIdleFrames}});
    std::set<int32_t> recorded = {kStartX / 256};
    std::vector<int32_t> xs;
    for (const ControllerSample &sample : pad) {
        kesh::test::publish_pad(0, sample);
        const int32_t view = g_field_view_offset_x;
        field_update_actor_objects();
        xs.push_back(g_field_actors[0].x);
        recorded.insert(g_field_object_states[0].route_history[47].x);
        for (int i = 1; i < 3; ++i) {
            const FieldActor &f = g_field_actors[i];
            EXPECT_EQ(0, f.x % 256) << "follower " << i << " off the recorded cells";
            EXPECT_TRUE(recorded.contains(f.x / 256)) << "follower " << i << " at " << f.x / 256;
        }
        // The view moves only with the followed point at the edge of its dead zone.
        const int32_t gap = g_field_view_offset_x - g_field_camera_follow_x;
        EXPECT_LE(std::abs(gap), 8192);
        if (g_field_view_offset_x != view) {
            EXPECT_EQ(8192, std::abs(gap));
        }
    }
    EXPECT_EQ(model, xs);
    EXPECT_GT(xs.back(), kStartX + 60 * 256) << "the walk is long enough for the followers to close up";

    for (int i = 1; i < 3; ++i) {
        const int64_t d = (g_field_actors[0].x / 256 - g_field_actors[i].x / 256);
        EXPECT_LE(d * d, 3000 * i) << "follower " << i;
        EXPECT_GT(d, 0) << "follower " << i;
        EXPECT_FALSE(g_field_actors[i].control.moving());
    }
    EXPECT_NE(g_field_view_offset_x, -kStartX) << "the view followed";

    // Back into a scene with the same party: every sheet comes from the previous scene's copy.
    s_disc_reads.clear();
    field_initialize_actor_system();
    EXPECT_EQ(std::vector<int32_t>{}, s_disc_reads);
}

}  // namespace
