// The key-addressed operations on the map actors: the lookup, control modes, script starts, resets and
// reloads, facing and turning, binding queries, and the scene's script tables.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/cd/cdrom.h"
#include "src/core/unit.h"
#include "src/input/published_state.h"
#include "tests/support/field_fakes.h"
#include "tests/support/field_kit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using kesh::test::Bytes;
using kesh::test::FieldCall;
using kesh::test::g_field_fakes;

// Drives the operations that scripts use on map actors, which name an actor by the key in its
// object state and not by its index. Each test places actors with chosen keys, calls one operation
// and checks the actor, its object state and the calls that reached the fakes. An unknown key
// gives -1 and changes nothing, while a lookup gives an all-ones pointer. The later fixture loads
// script tables through a field image, because script addresses must lie in its scene data.
FieldActor &place(int index, int32_t key) { return kesh::test::place_field_actor(index, key); }

// Every test starts with reset globals and one small sprite shared as resource data. A restarted
// animation then shows itself by frame_data pointing at that sprite's image.
class MapActors : public ::testing::Test {
protected:
    void SetUp() override {
        kesh::test::reset_field();
        // Twenty animations of one frame of one image, so that restarts have something to show.
        kesh::test::SpriteFrames frames;
        frames.animations.assign(20, {{{0, 4}}, false});
        frames.images = {Bytes(4, 0xC0)};
        sprite_ = frames.bytes();
        // The address is taken inside sprite_, which is a member so that the bytes stay in place
        // for the whole test.
        image_ = reinterpret_cast<uintptr_t>(sprite_.data() + frames.image_offset(0));
        kesh::test::share_resource_data(sprite_);
    }

    Bytes sprite_;
    uintptr_t image_ = 0;
};

TEST_F(MapActors, TheFirstObjectHoldingTheKeyNamesTheActor) {
    place(3, 40);
    place(7, 40);
    EXPECT_EQ(&g_field_actors[3], field_lookup_actor(40));
    EXPECT_EQ(&g_field_object_states[3], field_find_object_state(40));
    field_set_actor_position(40, 5, -2, 9);
    // Positions are set in map units and stored times 256: 5 becomes 1280, -2 becomes -512 and 9
    // becomes 2304.
    EXPECT_EQ((std::vector<int32_t>{1280, -512, 2304}),
              (std::vector<int32_t>{g_field_actors[3].x, g_field_actors[3].y, g_field_actors[3].z}));
    EXPECT_EQ(0, g_field_actors[7].x);
    Vec3i position{};
    // Reading gives the stored value, not map units, so what is read cannot be handed back to the
    // setter unchanged.
    EXPECT_EQ(0, field_get_actor_position(40, &position));
    EXPECT_EQ(1280, position.x);

    // No object holds key 41: the all-ones pointer, not null.
    EXPECT_TRUE(field_is_no_actor(field_lookup_actor(41)));
    // A test against null would take this pointer for a real object; callers must compare with the
    // all-ones value.
    EXPECT_EQ(UINTPTR_MAX, reinterpret_cast<uintptr_t>(field_find_object_state(41)));
}

TEST_F(MapActors, AKeyNoObjectHoldsChangesNothingAndGivesMinusOne) {
    place(0, 6);
    const FieldActor before = g_field_actors[0];
    // Key 9 is held by nobody. Operations on two actors are tried with the unknown key on either
    // side, since both lookups can fail.
    const std::vector<std::function<int32_t()>> operations = {
        [] { Vec3i p{}; return field_get_actor_position(9, &p); },
        [] { return field_set_actor_position(9, 1, 1, 1); },
        [] { return field_set_actor_control_mode(9, 0); },
        [] { return field_start_actor_script(9, 1); },
        [] { return field_start_actor_private_script(9, nullptr); },
        [] { return field_actor_faces_actor(9, 6); },
        [] { return field_actor_faces_actor(6, 9); },
        [] { return field_face_actor(6, 9); },
        [] { return field_set_actor_animation(9, 3); },
        [] { return field_get_actor_animation(9); },
        [] { return field_get_actor_facing(9); },
        [] { return field_start_actor_turn(9); },
        [] { return field_toggle_actor_hidden(9); },
        [] { return field_is_actor_motion_idle(9); },
        [] { return field_get_actor_binding_state(9); },
        [] { return field_read_actor_binding_state(9); },
        [] { return field_knock_down_actor_by_key(9); },
        [] { return field_start_actor_defeat_by_key(9, 255); },
        [] { return field_start_actor_jump_by_key(9, 0, 0, 0); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(-1, operations[i]()) << "operation " << i;
    }
    // These three return nothing, so only the unchanged actor and the empty call list below can
    // show that they did nothing.
    field_set_actor_group(9, 3);
    field_reset_actor_at(9, 0, 0, 1, 1, 1);
    field_reload_actor(9, 0, 0, 0, 0, 1, 1, 1, 0, 0);
    EXPECT_EQ(0, std::memcmp(&before, &g_field_actors[0], sizeof before));
    EXPECT_TRUE(g_field_fakes.calls.empty());
}

TEST_F(MapActors, TheGroupReplacesTheLowBitsAndKeepsTheTemplate) {
    place(4, 20);
    g_field_object_states[4].group.flags = 0x0105;
    field_set_actor_group(20, 3);
    // 0x0105 holds template 1 above group 5. Only the group part changes, which gives 0x0103.
    EXPECT_EQ(0x0103, g_field_object_states[4].group.flags);
    EXPECT_EQ(1u, g_field_object_states[4].group.template_index());
}

TEST_F(MapActors, ControlModesStopTheScriptAndSetTheSecondPadsRumble) {
    // Port 1 is the second pad, and the actor placed at index 1 is the one tied to it.
    ControllerPortState &port = kesh_input_ports()[1];
    struct Case {
        const char *name;
        int32_t mode;
        bool vibration_option;
        uint32_t stored;
        bool script_stopped;
        size_t route_refreshes;
        uint8_t rumble;  // 9: left alone
    };
    // Only modes 0 and 1 stop the script and touch the rumble. The follower mode turns rumble off
    // even with the option on, while pad mode copies the option. Bits above the mode in the
    // argument, as in 0x201, do not reach the stored mode.
    const Case cases[] = {
        {"a follower", 0x201, true, 1, true, 1, 0},
        {"pad-controlled, rumble on", 0, true, 0, true, 0, 1},
        {"pad-controlled, rumble off", 0x200, false, 0, true, 0, 0},
        {"no driver", 5, true, 5, false, 0, 9},
        {"command-driven", 2, true, 2, false, 0, 9},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        FieldActor &actor = place(1, 1);
        actor.script_index = 7;
        actor.script_busy = 1;
        g_field_game_state->options.set_vibration(c.vibration_option);
        // 9 is neither on nor off, so a port that was left alone can be told from one that was
        // written.
        port.actuators_enabled = 9;
        EXPECT_EQ(0, field_set_actor_control_mode(1, c.mode)) << c.name;
        EXPECT_EQ(c.stored, actor.control.mode()) << c.name;
        // 255 in script_index means that no script runs.
        EXPECT_EQ(c.script_stopped ? 255 : 7, actor.script_index) << c.name;
        EXPECT_EQ(c.script_stopped ? 0 : 1, actor.script_busy) << c.name;
        EXPECT_EQ(c.route_refreshes, g_field_fakes.named("field_refresh_party_routes").size()) << c.name;
        EXPECT_EQ(c.rumble, port.actuators_enabled) << c.name;
    }
    // Only the second member's pad rumbles by these.
    kesh::test::reset_field();
    // Same mode change on the actor at index 2, to show that the rumble depends on which actor it
    // is.
    place(2, 2);
    port.actuators_enabled = 9;
    field_set_actor_control_mode(2, 0);
    EXPECT_EQ(9, port.actuators_enabled);
}

TEST_F(MapActors, ScriptsDoNotStartOnAnActorThatIsDown) {
    // The actor keeps this pointer and not a copy, so the bytes have to outlive the call.
    static const uint8_t script[] = {1, 2, 3};
    for (int16_t command : {FIELD_ACTOR_COMMAND_KNOCKED_DOWN, FIELD_ACTOR_COMMAND_DEFEATED, FIELD_ACTOR_COMMAND_DEFEAT_WAIT,
                            FIELD_ACTOR_COMMAND_DEFEAT_END, FIELD_ACTOR_COMMAND_DEFEAT_DELAY}) {
        FieldActor &actor = place(5, 30);
        actor.command = command;
        // Both ways of starting a script must refuse, and the command that holds the actor down
        // must survive the attempt.
        EXPECT_EQ(-1, field_start_actor_script(30, 4)) << command;
        EXPECT_EQ(-1, field_start_actor_private_script(30, script)) << command;
        EXPECT_EQ(255, actor.script_index) << command;
        EXPECT_EQ(command, actor.command);
    }
    struct Case {
        int16_t command;
        int16_t after_private;
    };
    // A private script leaves two commands running, the walk to a target and the idle after an
    // animation, and clears the other two. A script from the scene's table clears all four.
    const Case cases[] = {
        {FIELD_ACTOR_COMMAND_WALK_TO_TARGET, FIELD_ACTOR_COMMAND_WALK_TO_TARGET},
        {FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION, FIELD_ACTOR_COMMAND_IDLE_AFTER_ANIMATION},
        {FIELD_ACTOR_COMMAND_WALK, FIELD_ACTOR_COMMAND_NONE},
        {FIELD_ACTOR_COMMAND_HIT, FIELD_ACTOR_COMMAND_NONE},
    };
    for (const Case &c : cases) {
        FieldActor &actor = place(5, 30);
        actor.command = c.command;
        actor.script_offset = 12;
        EXPECT_EQ(0, field_start_actor_private_script(30, script));
        EXPECT_EQ(c.after_private, actor.command) << c.command;
        // 254 marks a private script, whose address is kept in the object state. The offset
        // returns to 0 so that the new script starts at its first byte.
        EXPECT_EQ(254, actor.script_index);
        EXPECT_EQ(0, actor.script_offset);
        EXPECT_EQ(script, g_field_object_states[5].script);

        // The private start may have cleared the command, so it is set again before the second way
        // is tried.
        actor.command = c.command;
        EXPECT_EQ(0, field_start_actor_script(30, 4));
        EXPECT_EQ(FIELD_ACTOR_COMMAND_NONE, actor.command);
        EXPECT_EQ(4, actor.script_index);
    }
}

TEST_F(MapActors, ResettingKeepsTheGolemColourAndRestartsTheSprite) {
    FieldActor &actor = place(6, 60);
    // The word holds golem colour 2 from bit 16 up, the petrified bit and mode 1. Only the colour
    // may survive the reset, so the other two are set to values the defaults do not give.
    actor.control.word = 0x00020000 | FieldActorControl::kPetrifiedBit | 1;
    actor.presence = FieldActor::kHidden;
    g_field_object_states[6].group.flags = 0x0200;
    field_reset_actor_at(60, 9, 4, 10, -1, 20);
    // The actor's own index 6 is passed with resource entry 9, which shows that the key was turned
    // into an index before the call.
    EXPECT_EQ((std::vector<FieldCall>{{"field_initialize_actor_record", {6, 9}}}), g_field_fakes.calls);
    EXPECT_EQ(2u, actor.control.golem_color());
    EXPECT_EQ(FIELD_ACTOR_MODE_COMMAND, actor.control.mode()) << "the rest comes from the defaults";
    EXPECT_EQ(0, actor.presence);
    EXPECT_EQ((std::vector<int32_t>{2560, -256, 5120}), (std::vector<int32_t>{actor.x, actor.y, actor.z}));
    EXPECT_EQ(4u, g_field_object_states[6].group.group());
    // The frame data points at the shared sprite's image only if the animation was restarted after
    // the reset.
    EXPECT_EQ(image_, actor.frame_data);
}

// The disc resources the game reads, as the disc layer's hooks see them.
std::vector<int32_t> s_disc_reads;
// The hook is a plain function pointer, so its lambda cannot capture anything; the resource
// numbers go into the list above instead. Other kinds of disc call are ignored.
const KeshNativeCdHooks s_disc_hooks = {[](KeshNativeCdCall call, int32_t resource) {
                                            if (call == KESH_NATIVE_CD_CALL_READ) s_disc_reads.push_back(resource);
                                        },
                                        nullptr};

// A reload swaps the actor's resource and group but must leave its key and control mode, which
// scripts and drivers still depend on.
TEST_F(MapActors, ReloadingKeepsTheKeyAndTheModeAndMovesOnlyWhenAskedTo) {
    kesh_native_cd_set_hooks(&s_disc_hooks);
    s_disc_reads.clear();
    struct Case {
        const char *name;
        int32_t x, y, z;
        std::vector<int32_t> position;
    };
    // Only -1 in all three coordinates means stay, and the stored position is then kept without
    // scaling. Otherwise each one is multiplied by 256, so -1 becomes -256 and 3 becomes 768.
    const Case cases[] = {
        {"all -1: where it stands", -1, -1, -1, {700, -300, 900}},
        {"x -1 alone is a place", -1, 0, 0, {-256, 0, 0}},
        {"a place", 3, 0, 4, {768, 0, 1024}},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        FieldActor &actor = place(8, 80);
        actor.control.set_mode(FIELD_ACTOR_MODE_PAD);
        actor.x = 700;
        actor.y = -300;
        actor.z = 900;
        actor.presence = FieldActor::kHidden;
        // After the key come resource entry 11, its slot 4, package 55, group 2, the place, the
        // animation and the action setting, where 1 turns the actions bit on.
        field_reload_actor(80, 11, 4, 55, 2, c.x, c.y, c.z, 0x93, 1);
        EXPECT_EQ(c.position, (std::vector<int32_t>{actor.x, actor.y, actor.z})) << c.name;
        EXPECT_EQ(80, g_field_object_states[8].key) << c.name;
        EXPECT_EQ(FIELD_ACTOR_MODE_PAD, actor.control.mode()) << c.name;
        EXPECT_EQ(0, actor.presence);
        EXPECT_EQ(0x93, actor.animation);
        EXPECT_EQ(2u, g_field_object_states[8].group.group());
        EXPECT_TRUE(g_field_resource_entries[11].has_actions());
        // The entry is reloaded for slot 4 from actor package 55 (no disc here: it comes out empty).
        EXPECT_EQ(std::vector<int32_t>{kFieldFirstActorPackage + 55}, s_disc_reads) << c.name;
        EXPECT_EQ(4, g_field_resource_entries[11].slot_index) << c.name;
        EXPECT_TRUE(g_field_resource_entries[11].loaded()) << c.name;
        // The order counts: the palettes first, then the record, then the part. The record's
        // initialisation is also why the key and mode need keeping.
        const std::vector<FieldCall> expected = {{"field_set_party_palettes", {}},
                                                 {"field_initialize_actor_record", {8, 11}},
                                                 {"field_initialize_actor_part", {8, 0}}};
        EXPECT_EQ(expected, g_field_fakes.calls) << c.name;
        // The list lives outside the fixture, so it is emptied for the next case; reset_field does
        // not know about it.
        s_disc_reads.clear();
    }
    // Without actions the bit goes again.
    field_reload_actor(80, 11, 4, 55, 2, 0, 0, 0, 0, 2);
    EXPECT_FALSE(g_field_resource_entries[11].has_actions());
    // The hooks are global and would otherwise go on recording in later tests.
    kesh_native_cd_set_hooks(nullptr);
}

TEST_F(MapActors, FacingAnotherActorByTheLookersAnimation) {
    struct Case {
        const char *name;
        int32_t dx, dz;  // the target from the looker, map units × 256; up the screen is -z
        uint8_t animation;
        int32_t faces;
    };
    // Up to 45 degrees to either side still counts as facing: a target to the right is faced by
    // right, up-right and down-right, but not by up. The direction repeats every five animations,
    // so 5 is up like 0 and 12 is left like 2. Bit 7 turns the left-hand directions into
    // right-hand ones.
    const Case cases[] = {
        {"right, facing right", 256, 0, 130, 1},
        {"right, facing left", 256, 0, 2, 0},
        {"right, facing up-right", 256, 0, 129, 1},
        {"right, facing down-right", 256, 0, 131, 1},
        {"right, facing up", 256, 0, 0, 0},
        {"up, facing up", 0, -256, 5, 1},
        {"up, facing up-left", 0, -256, 1, 1},
        {"left, facing left", -256, 0, 12, 1},
        {"down, facing down", 0, 256, 4, 1},
        {"down, facing right", 0, 256, 130, 0},
        {"down-left, facing left", -256, 256, 2, 1},
    };
    for (const Case &c : cases) {
        place(0, 6).animation = c.animation;
        FieldActor &target = place(1, 7);
        target.x = c.dx;
        target.z = c.dz;
        EXPECT_EQ(c.faces, field_actor_faces_actor(6, 7)) << c.name;
    }
}

TEST_F(MapActors, TurningToAnotherActorPicksTheStandingAnimationOfTheAngle) {
    struct Case {
        int32_t dx, dz;
        bool has_actions;
        uint8_t animation;
    };
    // Without actions the nearest of eight directions is chosen, so a slight slope such as 256 by
    // -10 still counts as right. With actions only 0 and 128 occur in these cases.
    const Case cases[] = {
        {256, 0, false, 130},   {256, -256, false, 129}, {0, -256, false, 0},  {-256, -256, false, 1},
        {-256, 0, false, 2},    {-256, 256, false, 3},   {0, 256, false, 4},   {256, 256, false, 131},
        {256, -10, false, 130}, {-256, 0, true, 0},      {256, -256, true, 128}, {0, 256, true, 128},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        // The reset comes before this in every case, so the sprite is shared again for the restart
        // to find its image.
        kesh::test::share_resource_data(sprite_);
        FieldActor &actor = place(0, 6);
        // The starting values all differ from those a restart leaves, so each check below proves
        // that the member was really written.
        actor.animation = 77;
        actor.animation_frame = 3;
        actor.animation_state = 0;
        g_field_resource_entries[0].flags = c.has_actions ? FieldResourceEntry::kHasActionsBit : 0;
        g_field_object_states[0].movement.word = 0xFFFFFFFF;
        FieldActor &target = place(1, 7);
        target.x = c.dx;
        target.z = c.dz;
        EXPECT_EQ(0, field_face_actor(6, 7));
        EXPECT_EQ(c.animation, actor.animation) << c.dx << ", " << c.dz << (c.has_actions ? " with actions" : "");
        EXPECT_EQ(0, actor.animation_frame);
        EXPECT_EQ(1, actor.animation_state);
        // The movement word was all ones, so a sequence of 0 shows that this part of it was
        // cleared.
        EXPECT_EQ(0u, g_field_object_states[0].movement.sequence());
        EXPECT_EQ(image_, actor.frame_data);
    }
}

TEST_F(MapActors, FacingDirectionsAndTurnStartsByAnimation) {
    struct Case {
        uint8_t animation;
        int32_t facing;
        uint8_t turn_position;
    };
    // A full turn is 256, with right at 0, up at 64, left at 128 and down at 192, so one of the
    // eight directions is 32. The turn table has six entries per direction, starting from up: left
    // is two steps on, at 12, and right is six steps on, at 36. Numbers from 15 up, with bit 7
    // taken off, count as up.
    const Case cases[] = {
        {0, 64, 0},    {1, 96, 6},    {2, 128, 12},  {3, 160, 18},  {4, 192, 24}, {9, 192, 24}, {14, 192, 24},
        {128, 64, 0},  {129, 32, 42}, {130, 0, 36},  {131, 224, 30}, {132, 192, 24}, {135, 0, 36}, {142, 192, 24},
        {15, 64, 0},   {143, 64, 0},  {200, 64, 0},
    };
    for (const Case &c : cases) {
        FieldActor &actor = place(2, 2);
        actor.animation = c.animation;
        EXPECT_EQ(c.facing, field_get_actor_facing(2)) << int{c.animation};
        // The animation is reported without bit 7, so 130 reads as 2 and the mirrored side is lost
        // to the caller.
        EXPECT_EQ(c.animation & 0x7F, field_get_actor_animation(2));
        EXPECT_EQ(0, field_start_actor_turn(2));
        EXPECT_EQ(FIELD_ACTOR_COMMAND_TURN, actor.command);
        EXPECT_EQ(c.turn_position, actor.command_param) << int{c.animation};
    }
    // For an entry with actions only bit 7 decides: 0x85 gives 128 and 0x05 gives 0, though the
    // low bits are the same.
    g_field_resource_entries[2].flags = FieldResourceEntry::kHasActionsBit;
    g_field_actors[2].animation = 0x85;
    EXPECT_EQ(128, field_get_actor_facing(2));
    g_field_actors[2].animation = 0x05;
    EXPECT_EQ(0, field_get_actor_facing(2));
}

TEST_F(MapActors, HidingIdlingAndSettingAnimations) {
    FieldActor &actor = place(3, 33);
    // The toggle switches presence between 0 and 254, the hidden value, so two calls bring the
    // actor back.
    EXPECT_EQ(0, field_toggle_actor_hidden(33));
    EXPECT_EQ(254, actor.presence);
    field_toggle_actor_hidden(33);
    EXPECT_EQ(0, actor.presence);

    struct Case {
        uint32_t mode;
        int16_t command;
        uint32_t moving_bits;
        int32_t idle;
    };
    // A step counts as idle in mode 2 but not in mode 0, while a walk is never idle here. Either
    // moving bit makes the actor busy, whereas the 0x600 bits say nothing about motion.
    const Case cases[] = {
        {2, 0, 0, 1},     {2, FIELD_ACTOR_COMMAND_STEP, 0, 1}, {2, FIELD_ACTOR_COMMAND_WALK, 0, 0}, {7, 0, 0x600, 1},
        {0, 0, 0, 1},     {0, FIELD_ACTOR_COMMAND_STEP, 0, 0}, {1, 0, FieldActorControl::kMovingBit, 0},
        {0, 0, FieldActorControl::kMovingUnusedBit, 0},
    };
    for (const Case &c : cases) {
        actor.control.word = c.mode | c.moving_bits;
        actor.command = c.command;
        EXPECT_EQ(c.idle, field_is_actor_motion_idle(33)) << c.mode << " " << c.command << " " << c.moving_bits;
    }

    actor.animation_frame = 2;
    // The value is stored whole, bit 7 included, and the animation is set going at once.
    EXPECT_EQ(0, field_set_actor_animation(33, 0x91));
    EXPECT_EQ(0x91, actor.animation);
    EXPECT_EQ(1, actor.animation_state);
    EXPECT_EQ(1, actor.animation_active);
}

TEST_F(MapActors, BindingQueriesInTheirOrder) {
    struct Case {
        int object;
        FieldActorBinding binding;
        uint8_t track_mask, pending_track_mask;
        int32_t answer;
    };
    // The owner is compared before the tracks: the second case has a track playing, yet answers
    // that the binding belongs to another. Once the owner matches, either a current or a pending
    // track counts as playing.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 50}, 1, 0, FIELD_BINDING_QUERY_NONE},
        {1, {2, 0, 0, 0, 50}, 1, 0, FIELD_BINDING_QUERY_OTHER_OWNER},
        {1, {1, 0, 0, 1, 50}, 1, 0, FIELD_BINDING_QUERY_LOADING},
        {1, {2, 0, 0, 1, 50}, 1, 0, FIELD_BINDING_QUERY_PLAYING},
        {1, {2, 0, 0, 1, 50}, 0, 1, FIELD_BINDING_QUERY_PLAYING},
        {1, {2, 0, 0, 1, 50}, 0, 0, FIELD_BINDING_QUERY_READY},
        {9, {2, 0, 0, 9, 50}, 0, 0, FIELD_BINDING_QUERY_READY},   // objects above 1 share the third binding
        {9, {2, 0, 0, 2, 50}, 0, 0, FIELD_BINDING_QUERY_OTHER_OWNER},
        {1, {2, 0, 0, 1, 900}, 1, 1, FIELD_BINDING_QUERY_READY},  // a slot past the 80 plays nothing
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        place(c.object, 70);
        // There are three bindings, so object 9 uses the one at index 2. Its owner is still
        // compared with 9, which is why owner 2 is refused for it.
        g_field_actor_bindings[std::min(c.object, 2)] = c.binding;
        // Slot 50 is filled in every case, even the one whose binding names slot 900, so that a
        // wrong slot lookup would answer playing.
        g_field_actor_slots[50].track_mask = c.track_mask;
        g_field_actor_slots[50].pending_track_mask = c.pending_track_mask;
        EXPECT_EQ(c.answer, field_get_actor_binding_state(70)) << c.object << " " << c.binding.state;
        EXPECT_EQ(c.binding.state, field_read_actor_binding_state(70));
    }
}

TEST_F(MapActors, KnockDownDefeatAndJumpByKey) {
    place(1, 1);
    place(5, 50);
    g_field_game_state->enemies_defeated = 4;
    EXPECT_EQ(0, field_knock_down_actor_by_key(50));
    EXPECT_EQ(0, field_start_actor_defeat_by_key(50, 31));
    EXPECT_EQ(0, field_start_actor_defeat_by_key(1, 255));  // a party member is not counted
    // Only the defeat of the actor at index 5 raises the count, from 4 to 5.
    EXPECT_EQ(5, g_field_game_state->enemies_defeated);
    g_field_game_state->enemies_defeated = -1;
    field_start_actor_defeat_by_key(50, 31);
    // The defeat itself still starts, as the fourth expected call shows; only the counting is
    // skipped.
    EXPECT_EQ(-1, g_field_game_state->enemies_defeated) << "a count of -1 is not kept";
    EXPECT_EQ(0, field_start_actor_jump_by_key(50, 64, 3, 8));
    const std::vector<FieldCall> expected = {{"field_knock_down_actor", {5, 1}},  {"field_start_actor_defeat", {5, 31}},
                                             {"field_start_actor_defeat", {1, 255}}, {"field_start_actor_defeat", {5, 31}},
                                             {"field_start_actor_jump", {5, 64, 3, 8}}};
    EXPECT_EQ(expected, g_field_fakes.calls);
}

TEST_F(MapActors, AnActorWhoseObjectIndexLiesPastTheObjectsIsNoActor) {
    FieldActor &actor = place(4, 44);
    // Valid object indices run from 0 to 12, so 13 is the first one past the end.
    actor.object_index = 13;
    EXPECT_EQ(-1, field_set_actor_position(44, 1, 1, 1));
    EXPECT_EQ(-1, field_start_actor_script(44, 1));
    EXPECT_EQ(0, actor.x);
    // The key is found in object state 4 and gives the actor at the same place. A caller that gets
    // an actor from the lookup has therefore not yet had its object_index checked.
    EXPECT_EQ(&actor, field_lookup_actor(44)) << "the lookup itself goes by the object state's place";
}

// The scene's script blocks lie in the scene data buffer of a loaded field image.
class SceneScripts : public ::testing::Test {
protected:
    void SetUp() override { kesh::test::reset_field(); }

    kesh::test::FieldImage image_;
};

TEST_F(SceneScripts, EventScriptsAreBoundByTheirTable) {
    // Three entries (the first offset is 6), then the scripts; the last word of the buffer follows later.
    const Bytes block = {6, 0, 8, 0, 10, 0, 0, 0, 0xE0, 0, 0xE1, 0};
    const uint32_t at = image_.scene_data(block);
    image_.event_scripts(at);
    image_.load();
    // The image works with console addresses. The host address can be asked for only after the
    // load has put the bytes in place.
    const auto *base = static_cast<const uint8_t *>(kesh_unit_host_address(at, "probe"));
    struct Case {
        int32_t index;
        const uint8_t *script;
    };
    // Index 3 is the first past the table, and its bytes are already script data. Like -1 and
    // 40000, it must give null and report a diagnostic.
    const Case cases[] = {{0, base + 6}, {1, base + 8}, {2, base + 10}, {3, nullptr}, {-1, nullptr}, {40000, nullptr}};
    for (const Case &c : cases) {
        // Cleared for each case, so that a valid index is not charged with the report of an
        // earlier one.
        g_game_diagnostic_status = g_game_diagnostic_code = 0;
        EXPECT_EQ(c.script, field_get_event_script(c.index)) << c.index;
        EXPECT_EQ(c.script ? 0 : 0x8001, g_game_diagnostic_status) << c.index;
        EXPECT_EQ(c.script ? 0 : FIELD_DIAG_EVENT_SCRIPT_INDEX, g_game_diagnostic_code) << c.index;
    }
    // With no table bound, even index 0 has no script.
    g_field_event_scripts = nullptr;
    EXPECT_EQ(nullptr, field_get_event_script(0));
    EXPECT_EQ(0x8001, g_game_diagnostic_status);
}

TEST_F(SceneScripts, AnActorsNextInstructionIsInItsPrivateScriptOrTheScenesTable) {
    // Two offsets, 4 and 9, come first. Script 0 is the five bytes from 0x10 to 0x14 and script 1
    // is 0x20, 0x21.
    const Bytes table = {4, 0, 9, 0, 0x10, 0x11, 0x12, 0x13, 0x14, 0x20, 0x21};
    const uint32_t at = image_.scene_data(table);
    const uint32_t own_at = image_.scene_data({0x90, 0x91, 0x92});
    image_.actor_scripts(at);
    image_.load();
    const auto *base = static_cast<const uint8_t *>(kesh_unit_host_address(at, "probe"));
    const auto *own = static_cast<const uint8_t *>(kesh_unit_host_address(own_at, "probe"));
    FieldActor &actor = place(2, 2);
    g_field_object_states[2].script = own;
    // With this index the scene's table is not consulted; the offset counts from the script
    // pointer in the object state.
    actor.script_index = FieldActor::kPrivateScript;
    actor.script_offset = 2;
    EXPECT_EQ(own + 2, field_get_object_script_command(actor));
    actor.script_index = 1;
    actor.script_offset = 1;
    // Script 1 starts at byte 9 of the table, and offset 1 within it gives byte 10.
    EXPECT_EQ(base + 10, field_get_object_script_command(actor));
    // An entry past the bytes the image holds after the table is no script.
    actor.script_index = 253;
    // Entry 253 would be read 2 * 253 = 506 bytes into the table, far beyond the few bytes left
    // after this address.
    g_field_actor_scripts = static_cast<const uint8_t *>(kesh_unit_host_address(0x8010CB30 + 18472 - 8, "probe"));
    EXPECT_EQ(nullptr, field_get_object_script_command(actor));
}

}  // namespace
