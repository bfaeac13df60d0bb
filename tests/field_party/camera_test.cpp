// The field camera: the aim followed at a bounded speed, the dead zone, the scroll limits of a group and
// the scripted scroll.
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "tests/field_party/party_fixture.h"

namespace {

class Camera : public kesh::test::PartyField {
protected:
    void SetUp() override {
        PartyField::SetUp();
        g_field_camera_offset_x = g_field_camera_offset_y = g_field_camera_offset_z = 0;
        // The hero in the middle of the room, the view on it.
        place(0, 1000 * 256, 300 * 512);
        g_field_actors[1].presence = FieldActor::kAbsent;
        field_camera_track_party();
        g_field_camera_follow_x = g_field_camera_target_x;
        g_field_camera_follow_z = g_field_camera_target_z;
        g_field_view_offset_x = g_field_camera_follow_x;
        g_field_view_offset_z = g_field_camera_follow_z;
    }
    static void place(int i, int32_t x, int32_t z) {
        g_field_actors[i].presence = 0;
        g_field_actors[i].x = x;
        g_field_actors[i].z = z;
    }
};

TEST_F(Camera, TheFollowedPointReachesAnAimInStepsOf2048) {
    g_field_actors[0].x += 5000;
    std::vector<int32_t> followed;
    for (int frame = 0; frame < 4; ++frame) {
        field_camera_track_party();
        followed.push_back(g_field_camera_follow_x);
    }
    const int32_t start = -1000 * 256;
    EXPECT_EQ((std::vector<int32_t>{start - 2048, start - 4096, start - 5000, start - 5000}), followed);
}

TEST_F(Camera, TheAimIsTheMidpointOfHeroAndPartnerAndStaysWhenBothAreHidden) {
    place(1, 1100 * 256, 300 * 512);
    g_field_object_states[1].movement.set_height(-2);
    field_camera_track_party();
    EXPECT_EQ(-1050 * 256, g_field_camera_target_x);
    EXPECT_EQ((-300 * 512 + (-2 * 512 - 300 * 512)) / 2, g_field_camera_target_z);

    g_field_object_states[0].flags = 0x20;  // taken out of the aim
    g_field_actors[1].presence = FieldActor::kAbsent;
    field_camera_track_party();
    EXPECT_EQ(-1050 * 256, g_field_camera_target_x);
}

TEST_F(Camera, TheViewHoldsInsideItsDeadZoneAndFollowsPastIt) {
    const int32_t view = g_field_view_offset_x;
    struct Case {
        int32_t aim_shift;  // of the followed point, reached in whole steps
        int32_t view_shift;
    };
    for (const Case c : {Case{8192, 0}, Case{-8192, 0}, Case{8292, 100}, Case{-8292, -100}}) {
        g_field_view_offset_x = view;
        g_field_camera_follow_x = g_field_camera_target_x = view + c.aim_shift;
        g_field_actors[0].x = -(view + c.aim_shift);
        field_camera_update();
        EXPECT_EQ(view + c.view_shift, g_field_view_offset_x) << c.aim_shift;
        EXPECT_EQ(static_cast<uint16_t>((view + c.view_shift) / 256 - view / 256), g_field_screen_scroll & 0xFFFF)
            << c.aim_shift;
    }
}

TEST_F(Camera, AGroupNarrowerThanTheScreenFreezesTheViewAndAWideOneEasesToItsBounds) {
    g_field_group_bounds_count = 2;
    g_field_group_bounds[0] = {100, 256};
    g_field_group_bounds[1] = {800, 400};
    field_camera_update();
    const int32_t c = field_scene_state().camera_x >> 8;

    g_field_active_group = 1;
    field_camera_select_scroll_limits();
    EXPECT_EQ(-c, g_field_scroll_limit_left_target);
    EXPECT_EQ(320 - c, g_field_scroll_limit_right_target);
    EXPECT_EQ(16, g_field_scroll_ease_timer);

    g_field_active_group = 2;
    field_camera_select_scroll_limits();
    EXPECT_EQ(800, g_field_scroll_limit_left_target);
    EXPECT_EQ(1200, g_field_scroll_limit_right_target);
    EXPECT_EQ(32, g_field_scroll_ease_timer);
    // Eased over the 32 frames the limits arrive on the group's bounds, and the view lies inside them.
    for (int frame = 0; frame < 32; ++frame) {
        field_camera_update();
    }
    EXPECT_EQ(800, g_field_scroll_limit_left);
    EXPECT_EQ(1200, g_field_scroll_limit_right);
    EXPECT_LE(field_scene_state().camera_x, -256 * 800);
    EXPECT_GE(field_scene_state().camera_x, 81920 - 256 * 1200);

    g_field_active_group = 3;  // past the scene's groups
    field_camera_select_scroll_limits();
    EXPECT_EQ(16, g_field_scroll_ease_timer);
    g_field_active_group = 0;
    field_camera_select_scroll_limits();
    EXPECT_EQ(0, g_field_scroll_limit_left_target);
    EXPECT_EQ(kMapWidth, g_field_scroll_limit_right_target);
}

TEST_F(Camera, AScriptedScrollOverridesTheRoomLimitsAndAtTheOriginLeavesTheCameraToTheParty) {
    g_field_scripted_scroll_target_x = 5000;  // far past the room's right edge
    g_field_scripted_scroll_target_z = 40;
    g_field_scripted_scroll_frames = 0;
    field_camera_update();
    EXPECT_EQ(-256 * 5000, field_scene_state().camera_x);
    EXPECT_EQ(-256 * 5000 - 40960, g_field_view_offset_x);
    EXPECT_EQ(-512 * 40, field_scene_state().camera_z);

    field_camera_reset();
    const int32_t followed = g_field_camera_follow_x;
    field_camera_update();
    // Back from the scroll's far place, the view comes to the edge of the party's dead zone.
    EXPECT_EQ(followed - 8192, g_field_view_offset_x);
    EXPECT_EQ(followed - 8192 + 40960, field_scene_state().camera_x);
}

}  // namespace
