// The wide-screen classification of rooms built in memory, its report, and the actors' shift over labelled
// packets of an ordering table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/render/render_context.h"
#include "psrt/gpu.h"
#include "src/field/map_decoder.h"
#include "src/field/widescreen_layers.h"
#include "src/gpu/draw_labels.h"
#include "src/gpu/widescreen.h"
#include "tests/support/scene_rooms.h"
#include "tests/support/temp_dir.h"

// The scene's status turns to duel when this is non-zero. It is a global that outlives a test, so
// a test that sets it has to put it back to 0 for the ones that follow.
extern int32_t g_field_duel_mode;

namespace kesh::test {
namespace {

constexpr uint32_t kEnabled = 0x1;
constexpr uint32_t kFixed = 0x2;

// kSky and kOneToOne come out wide in a room of enough width; the other three each hold one layer
// that gets the room rejected.
enum class Room { kSky, kFastWithQuad, kSlowDrifting, kOneToOne, kBackwards };

// A room of `width` pixels; the sky is a fixed 20 x 14 sprite grid as the first object.
void build(SceneRoom &room, Room kind) {
    switch (kind) {
    case Room::kSky:
        room.layer(kEnabled | kFixed, 0, 0);
        room.part(0, 20, 14, 0, 0);
        break;
    // Layer 0 scrolls with the room and passes, so a correct rejection has to name layer 1: 24
    // sixteenths is 1.5 pixels for each pixel of camera. The kind 2 part is there for the log,
    // which prints such a part without positions.
    case Room::kFastWithQuad:
        room.layer(kEnabled, 16);
        room.part(0, 4, 4, 0, 0);
        room.layer(kEnabled, 24);
        room.part(0, 4, 4, 0, 0);
        room.part(2, 4, 4, 0, 0);
        break;
    case Room::kSlowDrifting:
        room.layer(kEnabled, 8).drift_x = 3;
        room.part(0, 30, 4, 0, 0);
        break;
    case Room::kOneToOne:
        room.layer(kEnabled, 16);
        room.part(2, 4, 4, 0, 0);
        break;
    case Room::kBackwards:
        room.layer(kEnabled, 0x84);
        room.part(0, 4, 4, 0, 0);
        break;
    }
}

// Status, reports and labels rest on globals, so each test starts enabled, with the layer code's
// state reset and scene 10 entered; the expected messages quote that 10.
class WidescreenLayers : public ::testing::Test {
protected:
    void SetUp() override {
        kesh_native_widescreen_set_enabled(1);
        kesh_native_field_widescreen_reset_for_test();
        g_field_entry_scene = 10;
    }
    void TearDown() override {
        kesh_native_widescreen_set_enabled(0);
        kesh_native_widescreen_reset();
    }
};

// Rows that meet two conditions at once fix the precedence: movie and hidden edge both win over
// duel, and duel wins over an unsupported layer. Widths 425 and 426 straddle the limit, 320 + 2 *
// 53 = 426.
TEST_F(WidescreenLayers, RoomsAreClassifiedFirstMatchFirst) {
    struct Case {
        bool enabled;
        uint16_t width;
        Room room;
        uint32_t scene;
        bool movie;
        KeshFieldWidescreenStatus status;
        int32_t rejected;
        // Rows that leave this out get 0, no duel.
        int32_t duel = 0;
    } cases[] = {
        {false, 426, Room::kSky, 10, false, KESH_FIELD_WIDESCREEN_DISABLED, -1},
        {true, 425, Room::kSky, 10, false, KESH_FIELD_WIDESCREEN_NARROW, -1},
        {true, 426, Room::kSky, 10, false, KESH_FIELD_WIDESCREEN_WIDE, -1},
        {true, 426, Room::kSky, 10, true, KESH_FIELD_WIDESCREEN_MOVIE, -1, 1},
        {true, 426, Room::kSky, 10, false, KESH_FIELD_WIDESCREEN_DUEL, -1, 1},
        {true, 426, Room::kSky, 0x8000 | 581, false, KESH_FIELD_WIDESCREEN_HIDDEN_EDGE, -1, 1},
        {true, 500, Room::kFastWithQuad, 10, false, KESH_FIELD_WIDESCREEN_DUEL, -1, 1},
        {true, 426, Room::kSky, 0x8000 | 581, false, KESH_FIELD_WIDESCREEN_HIDDEN_EDGE, -1},
        {true, 500, Room::kFastWithQuad, 10, false, KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER, 1},
        {true, 500, Room::kSlowDrifting, 10, false, KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER, 0},
        {true, 500, Room::kBackwards, 10, false, KESH_FIELD_WIDESCREEN_UNSUPPORTED_LAYER, 0},
        {true, 500, Room::kOneToOne, 10, false, KESH_FIELD_WIDESCREEN_WIDE, -1},
    };
    for (const Case &c : cases) {
        kesh_native_widescreen_set_enabled(c.enabled ? 1 : 0);
        g_field_entry_scene = c.scene;
        g_field_duel_mode = c.duel;
        SceneRoom room(c.width);
        build(room, c.room);
        int movie_tables = 0;
        // The table's address has to be in the scene before install(); a local int is enough to
        // make it non-null.
        if (c.movie) room.scene.vlc_table = &movie_tables;
        room.install();
        // 7 is neither -1 nor a layer index expected here, so the check below also proves that the
        // call writes the value when no layer is rejected.
        int32_t rejected = 7;
        EXPECT_EQ(kesh_native_field_widescreen_status(&rejected), c.status) << c.width << " " << int(c.room);
        EXPECT_EQ(rejected, c.rejected) << c.width << " " << int(c.room);
    }
    g_field_duel_mode = 0;
    // With no scene the status has to come back without reading a room, and a null pointer for the
    // rejected layer is accepted.
    kesh_native_field_map_header.scene = nullptr;
    EXPECT_EQ(kesh_native_field_widescreen_status(nullptr), KESH_FIELD_WIDESCREEN_NO_SCENE);
}

// Three frames give two reports: the second frame repeats the first one's scene and room, and the
// third differs only in its scene number.
TEST_F(WidescreenLayers, TheStatusIsReportedOnceAChange) {
    SceneRoom room(500);
    build(room, Room::kFastWithQuad);
    room.install();
    ::testing::internal::CaptureStderr();
    kesh_native_field_widescreen_begin_frame();
    kesh_native_field_widescreen_begin_frame();
    g_field_entry_scene = 11;
    kesh_native_field_widescreen_begin_frame();
    kesh_native_field_widescreen_end();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // This has to hold for the last search below to mean anything: were the text absent, npos + 1
    // would wrap to 0 and that search would pass for the wrong reason.
    EXPECT_NE(err.find("FIELD widescreen: scene 10, map 500 px: unsupported layer (layer 1 flags 1 scroll 24)\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("layer 1 flags 1 scroll 24, 64 px wide: scrolls faster than the room, and would show an edge "
                       "the original hides"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("scene 11, map 500 px"), std::string::npos) << err;
    // The second frame of the same room says nothing.
    EXPECT_EQ(err.find("scene 10, map", err.find("scene 10, map") + 1), std::string::npos) << err;

    // Switching off is a change of status too, but a silent one.
    kesh_native_widescreen_set_enabled(0);
    ::testing::internal::CaptureStderr();
    kesh_native_field_widescreen_begin_frame();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The x values are the camera times scale / 16, cut towards zero. For a 500-pixel room the camera
// ends at 500 - 320 = 180, or between 53 and 180 - 53 = 127 when wide; at scale 24, 53 gives 79.5,
// logged as -79, and 127 gives 190.5, logged as -190.
TEST_F(WidescreenLayers, TheLayerLogListsEveryLayerOfAWideEnoughRoomWhenAsked) {
    const std::vector<std::string> lines = {
        "FIELD widescreen layer 0: flags 1 scale 16 drift 0,0\n",
        "FIELD widescreen   part 64x64 px, x at camera 0/180: 0/-180, wide at 53/127: -53/-127\n",
        "FIELD widescreen layer 1: flags 1 scale 24 drift 0,0\n",
        "FIELD widescreen   part 64x64 px, x at camera 0/180: 0/-270, wide at 53/127: -79/-190\n",
        "FIELD widescreen   part kind 2\n",
    };
    struct Case {
        const char *env;
        uint16_t width;
        bool logged;
    } cases[] = {
        {"1", 500, true}, {"0", 500, false}, {nullptr, 500, false}, {"", 500, false}, {"1", 425, false},
    };
    for (const Case &c : cases) {
        // Every row enters the same scene, so the reset keeps an earlier row's reports from
        // affecting this one.
        kesh_native_field_widescreen_reset_for_test();
        ScopedEnv env("KESH_WIDESCREEN_LAYERS", c.env);
        SceneRoom room(c.width);
        build(room, Room::kFastWithQuad);
        room.install();
        ::testing::internal::CaptureStderr();
        kesh_native_field_widescreen_begin_frame();
        const std::string err = ::testing::internal::GetCapturedStderr();
        size_t at = 0;
        for (const std::string &line : lines) {
            const size_t found = err.find(line, at);
            if (c.logged) {
                EXPECT_NE(found, std::string::npos) << line << err;
                // Searching on from the last match checks the order of the lines as well as their
                // presence. In rows without a log it stays 0, so the whole text is searched.
                at = found == std::string::npos ? at : found;
            } else {
                EXPECT_EQ(found, std::string::npos) << line << err;
            }
        }
    }
}

TEST_F(WidescreenLayers, TheActorShiftMovesOnlyLabelledActorEffectAndTintPackets) {
    kesh_native_draw_labels_clear();
    std::vector<OT_TYPE> table(kFieldOrderingTableEntries);
    ClearOTagR(table.data(), kFieldOrderingTableEntries);
    // One packet of an actor with a textured sprite, a flat triangle, a fill, a copy and a draw mode; one
    // of a field layer; one of a tint with a shaded quad.
    struct Packet {
        OT_TYPE head;
        uint32_t words[20];
    };
    // The primitives sit back to back, so the shift has to know each one's length to find the
    // next; a wrong length would show up as a changed fill, copy or draw mode.
    Packet actor{{0, 0}, {0x7C808080, 0x00200010, 0x00000000,              // sprite 16 x 16 at (16, 32)
                          0x20FFFFFF, 0x00010001, 0x00020002, 0x00030003,  // flat triangle
                          0x02000000, 0x00000000, 0x00100010,              // fill: untouched
                          0x80000000, 0x00050005, 0x00060006, 0x00070007,  // copy: untouched
                          0xE1000400}};
    // The words after the head: 3 + 4 + 3 + 4 + 1 = 15.
    actor.head.len = 15;
    Packet layer{{0, 0}, {0x7C808080, 0x00200010, 0}};
    layer.head.len = 3;
    Packet tint{{0, 0}, {0x38FFFFFF, 0x00000001, 0x00FFFFFF, 0x00000002, 0x00FFFFFF, 0x00000003, 0x00FFFFFF,
                         0x00000004}};
    tint.head.len = 8;
    // A label covers an address range, here exactly one packet with its end exclusive.
    kesh_native_draw_label(KESH_LABEL_FIELD_ACTOR, 1, 0, &actor, &actor + 1);
    kesh_native_draw_label(KESH_LABEL_FIELD_LAYER, 0, 0, &layer, &layer + 1);
    kesh_native_draw_label(KESH_LABEL_FIELD_TINT, 0, 0, &tint, &tint + 1);
    AddPrim(&table[100], &actor);
    // Sharing entry 100 with the actor shows that the label, not the place in the table, decides
    // what moves.
    AddPrim(&table[100], &layer);
    AddPrim(&table[200], &tint);
    kesh_native_field_widescreen_shift_actors(table.data(), -5);
    // Only the low half of a vertex word, its x, changes: 16 - 5 = 11 is 0x000B, and 1 - 5 = -4 is
    // 0xFFFC, with no borrow from the y above it.
    EXPECT_EQ((std::vector<uint32_t>(actor.words, actor.words + 15)),
              (std::vector<uint32_t>{0x7C808080, 0x0020000B, 0, 0x20FFFFFF, 0x0001FFFC, 0x0002FFFD, 0x0003FFFE,
                                     0x02000000, 0, 0x00100010, 0x80000000, 0x00050005, 0x00060006, 0x00070007,
                                     0xE1000400}));
    EXPECT_EQ(layer.words[1], 0x00200010u);
    // In a shaded quad colours and vertices alternate, so the vertices are the odd words.
    EXPECT_EQ((std::vector<uint32_t>{tint.words[1], tint.words[3], tint.words[5], tint.words[7]}),
              (std::vector<uint32_t>{0x0000FFFC, 0x0000FFFD, 0x0000FFFE, 0x0000FFFF}));
    // The labels hold addresses of this function's locals, so they must not outlive it.
    kesh_native_draw_labels_clear();
}

}  // namespace
}  // namespace kesh::test
