// A scene change from a generated scene to another, over a synthetic disc, with the field's own neighbours:
// the disc reads and picture uploads in their order, the party at the spawn point and the scene-enter hook.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/main/controllers.h"
#include "game/src/main/field_loop.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/runtime/screen_fade.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/cd/cdrom.h"
#include "src/core/boundary.h"
#include "src/gpu/graphics_boundary.h"
#include "src/mods/mod_hooks.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

// The frame loop's request flag and draw count, without the loop: the change runs on its own here.
int32_t g_field_scene_request_pending = 0;
int32_t g_field_draw_count = 0;

namespace {

std::vector<std::string> s_events;

}  // namespace

void kesh_native_mods_hook(KeshModHook hook, int32_t argument) {
    if (hook == KESH_MOD_HOOK_SCENE_ENTER) s_events.push_back("enter " + std::to_string(argument));
}

namespace kesh::test {
namespace {

// "read N", "tile" (a transition picture uploaded to the first display buffer), "upload" (anything else).
void observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t) {
    if (boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM)) {
        s_events.push_back("read " + std::to_string(a));
    } else if (boundary == KESH_BOUNDARY_SOUND && (what == 2 || what == 5)) {
        s_events.push_back(what == 2 ? "play song" : "stop song");
    } else if (boundary == KESH_BOUNDARY_GRAPHICS && what == KESH_GRAPHICS_UPLOAD) {
        s_events.push_back(a == (288u | 180u << 16) ? "tile" : a == (288u | 412u << 16) ? "tile2" : "upload");
    }
}

MapDescription map_with_spawn(int16_t x, int16_t z, int16_t facing) {
    MapDescription map;
    map.objects.push_back({});
    // No ground to stand on: the party keeps the spawn point as it is.
    map.width = 0;
    map.depth = 0;
    map.spawns.push_back({.body = {x, 0, z, facing}});
    return map;
}

class SceneChange : public ::testing::Test {
protected:
    void SetUp() override {
        renderer_.keep_loads(true);
        s_events.clear();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(folder_.str().c_str()));
        cdrom_init();
        g_field_cd_buffer = kesh_native_arena_place(0x80140000);
        // The two frame halves, where the field's set-up puts them.
        g_field_render_context = reinterpret_cast<FieldRenderHalf *>(kesh_native_arena_place(0x80120A60));
        g_field_fade_target = {};
        g_field_scene_mode_bit = 0;
        g_field_preserve_entry_music = 0;
        g_field_audio_timer = 0;
        for (FieldActor &actor : g_field_actors) actor.presence = FieldActor::kAbsent;
    }
    void TearDown() override {
        kesh_native_boundary_set_observer(nullptr);
        cdrom_stop();
    }
    void change(int32_t scene, int32_t spawn, int32_t music, int32_t bank) {
        field_set_scene_parameters(scene, 0, spawn, music, bank, -1);
        field_update_scene();
    }
    std::vector<std::string> reads() const {
        std::vector<std::string> out;
        for (const std::string &e : s_events) {
            if (e.rfind("read", 0) == 0) out.push_back(e);
        }
        return out;
    }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    RecordingRenderer renderer_;
};

TEST_F(SceneChange, AChangeRunsItsStepsInOrder) {
    SceneFile a;
    a.map_word = 0;
    a.music_volume = 90;
    SceneFile b;
    b.map_word = 1;
    b.music_volume = 70;
    b.party_palette = 9;
    disc_.whole(1548, a.bytes());
    disc_.whole(1549, b.bytes());
    disc_.whole(180, map_with_spawn(10, 10, 0).file());
    disc_.whole(181, map_with_spawn(50, 60, 0x1A).file());  // facing 10: 2 once taken modulo 8
    disc_.whole(23, sound_container({Bytes(16, 1), Bytes(16, 2)}));
    disc_.whole(26, sound_container({Bytes(16, 3), Bytes(16, 4)}));
    disc_.whole(22, Bytes(32, 5));
    disc_.whole(143, Bytes(32, 6));
    disc_.whole(83, sound_container({effect_table({{1}}), effect_table({{2}}), effect_table({{3}})}));
    disc_.party_script_pages();
    g_field_sfx_set_uses_slots[2] = 1;

    change(0, 0, 0, -1);
    ASSERT_EQ(0, g_field_scene_request_pending);
    kesh_native_boundary_set_observer(observe);
    s_events.clear();
    // Over a screen fading to white, the pictures' black turns white.
    g_field_fade_target = {511, 511, 511, 0};
    g_field_transition_tiles[0] = 0x8000;
    change(0x8001, 0, 3, 2);
    EXPECT_EQ(0xFFFF, g_field_transition_tiles[0]);

    // The actor system's start reads the third member's script page (2715) and the party portraits (1509)
    // between the scene file and the instrument bank.
    EXPECT_EQ((std::vector<std::string>{"read 1549", "read 2715", "read 1509", "read 143", "read 26", "read 22",
                                        "read 181", "read 83"}),
              reads());
    // A transition picture goes up before the first read and between the steps after it (the actor system's
    // start is one step).
    ASSERT_FALSE(s_events.empty());
    EXPECT_EQ("tile", s_events.front());
    for (size_t i = 0; i + 1 < s_events.size(); ++i) {
        if (s_events[i] == "read 2715" && s_events[i + 1] == "read 1509") {
            continue;
        }
        if (s_events[i].rfind("read", 0) == 0 && s_events[i + 1].rfind("read", 0) == 0) {
            ADD_FAILURE() << "no transition picture between " << s_events[i] << " and " << s_events[i + 1];
        }
    }
    EXPECT_EQ("enter 1", s_events.back()) << "the scene-enter hook comes last";
    EXPECT_EQ(1u, g_field_entry_scene);
    EXPECT_EQ(0x8000, g_field_scene_mode_bit);
    EXPECT_EQ(1, field_scene_state().map_id);
    EXPECT_EQ(3, g_field_music_id);
    EXPECT_EQ(2, g_field_sound_bank_id);
    EXPECT_EQ(70, g_tesk_music_volume);
    EXPECT_EQ(90, g_field_previous_song_volume);
    EXPECT_EQ(5, g_field_party_palette_index);
    // No party member is in the party here; one that is stands at B's spawn point.
    g_field_actors[0].presence = 0;
    field_place_party_at_spawn(0);
    EXPECT_EQ(50 * 256, g_field_actors[0].x);
    EXPECT_EQ(60 * 256, g_field_actors[0].z);
    EXPECT_EQ(2 * 32, g_field_actors[0].direction);
}

TEST_F(SceneChange, TheRequestedSongIsKeptLoadedOrPreserved) {
    SceneFile a;
    a.music_volume = 80;
    disc_.whole(1548, a.bytes());
    disc_.whole(180, map_with_spawn(10, 10, 0).file());
    disc_.whole(23, sound_container({Bytes(16, 1), Bytes(16, 2)}));
    disc_.whole(146, Bytes{1, 0, 0, 0, 12, 0, 0, 0, 9, 9, 9, 9, 7});
    struct Case {
        const char *name;
        int32_t music;
        bool preserve;
        std::vector<std::string> songs;  // the song reads and song starts and stops
    } const cases[] = {
        {"keep", -1, false, {}},
        {"fixed song", -2, false, {"stop song", "read 146"}},
        {"song 0", 0, false, {"stop song", "read 23", "play song"}},
        {"song 0 with the song preserved", 0, true, {"read 23"}},
    };
    // The song that plays as the cases begin: the kept one, which the saved game names as the room's song.
    constexpr int32_t kPlaying = 5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_field_music_id = kPlaying;
        g_field_preserve_entry_music = c.preserve ? 1 : 0;
        kesh_native_boundary_set_observer(observe);
        s_events.clear();
        change(0, 0, c.music, -1);
        kesh_native_boundary_set_observer(nullptr);
        std::vector<std::string> songs;
        for (const std::string &e : s_events) {
            if (e == "read 23" || e == "read 146" || e.find("song") != std::string::npos) songs.push_back(e);
        }
        EXPECT_EQ(c.songs, songs);
        EXPECT_EQ(c.preserve ? 15 : 0, g_field_audio_timer) << "the music holds a while after a preserved song";
        EXPECT_EQ(0, g_field_preserve_entry_music);
        if (c.music >= -1) {
            const int32_t song = c.music == -1 ? kPlaying : c.music;
            EXPECT_EQ(song, g_field_music_id);
            EXPECT_EQ(song, kesh_saved_game_record().music_id) << "a continue plays the room's song";
        }
        g_field_audio_timer = 0;
    }
}

TEST_F(SceneChange, NoRequestChangesNothing) {
    g_field_scene_request_pending = 0;
    ControllerPortState &port = controller_state().ports[0];
    port.small_motor_command = 1;
    kesh_native_boundary_set_observer(observe);
    field_update_scene();
    EXPECT_EQ(1, port.small_motor_command);
    EXPECT_EQ(std::vector<std::string>{}, s_events);
}

}  // namespace
}  // namespace kesh::test
