// HD field backgrounds through the whole game program on a generated disc, with graphics started for real and
// a recording HD provider: with a remastered edition's folder whose pack holds the room's map, entering the
// field room draws its tiles as HD cells of the pack's page; with the backgrounds switched off the room keeps
// its disc tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/src/main/game_diagnostic.h"
#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "generated/units/field_globals.h"
#include "src/cd/resource_table.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/mods/mod_hooks.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/hd_archives.h"
#include "tests/support/hd_maps.h"
#include "tests/support/hd_screen_art_folder.h"
#include "tests/support/field_text.h"
#include "tests/support/overlay_image.h"
#include "tests/support/recording_hd_renderer.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace {
int s_entered = 0;
}  // namespace

void kesh_native_mods_hook(KeshModHook hook, int32_t) {
    if (hook == KESH_MOD_HOOK_SCENE_ENTER) ++s_entered;
}

namespace kesh::test {
namespace {

constexpr int32_t kRoomMap = 180;  // MAP/MAP0/TEST.MPD
constexpr int kCellFlags = 0x1000;

// A room of one layer: a part of 4 x 2 sprite tiles, each naming cell 16 + t of HD page 0.
Bytes tiled_room() {
    MapDescription map;
    MapDescription::Part part;
    part.def.cols = 4;
    part.def.rows = 2;
    for (uint8_t t = 0; t < 8; ++t) part.tiles.push_back(MapTile{0x80, 0, static_cast<uint8_t>(16 + t), 0});
    MapDescription::Object object;
    object.parts.push_back(part);
    map.objects.push_back(object);
    map.width = 320;
    map.depth = 240;
    map.spawns.push_back({.body = {10, 0, 12, 0}});
    return map.file();
}

std::vector<RecordingHdRenderer::Quad> cell_quads(const RecordingHdRenderer &hd) {
    std::vector<RecordingHdRenderer::Quad> cells;
    std::copy_if(hd.quads.begin(), hd.quads.end(), std::back_inserter(cells),
                 [](const RecordingHdRenderer::Quad &q) { return q.flags == kCellFlags; });
    return cells;
}

// Enters scene 0 of a generated disc whose room map is `tiled_room` and runs ten frames in it; `in_room` is
// called on the first frame after the scene was entered.
void run_room(const TempDir &remaster, void (*in_room)() = nullptr) {
    TempDir folder;
    SyntheticDisc disc{folder.path()};
    ScopedEnv no_dialog{"KESH_NO_ERROR_DIALOG", "1"};
    ScopedEnv root{"KESH_REMASTER_ROOT", remaster.str().c_str()};
    disc.boot_set(resident_image(), random_bytes(3000, 178));
    disc.streamed(CD_RES_FIELD_BIN, overlay_image(kesh_unit_field, kFieldOverlayId).image());
    disc.scene_set(SceneFile{}.bytes());
    disc.whole(kRoomMap, tiled_room());
    ASSERT_EQ(0, kesh_native_load_resident(folder.str().c_str()));
    ASSERT_EQ(0, kesh_native_game_initialize(folder.str().c_str()));
    g_game_state = 0;
    g_game_diagnostic_status = 0;
    s_entered = 0;
    static int s_frames = 0;
    static void (*s_in_room)() = nullptr;
    s_frames = 0;
    s_in_room = in_room;
    kesh_native_field_set_frame_hook([] {
        g_field_ring_menu_state = 1;
        g_game_diagnostic_status = 0;
        if (s_entered > 0 && s_frames++ == 0 && s_in_room != nullptr) s_in_room();
    });
    const int stopped = kesh_native_field_checkpoint_until([] { return static_cast<int>(s_frames >= 10); }, 200);
    kesh_native_field_set_frame_hook(nullptr);
    EXPECT_EQ(0, stopped) << "the room was not entered";
    kesh_native_game_shutdown();
}

class HdRoom : public ::testing::Test {
protected:
    void SetUp() override {
        write_file(remaster_ / "hdmap/test_pack.psb.m", hd_map_pack({hd_map_file(tiled_room()), {"p0"}, {}}));
        write_file(remaster_ / "hdmapimg/test_pack.psb.m",
                   hd_map_images({{"p0", picture_pattern(kHdMapPageSize, kHdMapPageSize, 5)}}));
    }
    TempDir remaster_;
};

TEST_F(HdRoom, TheRoomsTilesAreDrawnAsHdCellsOfThePacksPage) {
    RecordingHdRenderer hd;
    testing::internal::CaptureStderr();
    run_room(remaster_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("[kesh-native] The Remaster's test.\n")) << err;
    ASSERT_FALSE(hd.creates.empty());
    EXPECT_NE(hd.creates.end(), std::find(hd.creates.begin(), hd.creates.end(), RecordingHdRenderer::Create{0, 1, 1024, 1}));
    ASSERT_EQ(1u, std::count_if(hd.uploads.begin(), hd.uploads.end(), [](const auto &u) { return u.which == 0; }));
    const std::vector<RecordingHdRenderer::Quad> cells = cell_quads(hd);
    ASSERT_FALSE(cells.empty()) << "no HD cell was drawn";
    std::vector<int> seen;
    for (const RecordingHdRenderer::Quad &q : cells) {
        EXPECT_EQ(q.xy[0] + 16, q.xy[2]) << "a 16 x 16 tile";
        EXPECT_EQ(q.xy[1] + 16, q.xy[5]);
        seen.push_back(q.selector);
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ((std::vector<int>{16, 17, 18, 19, 20, 21, 22, 23}), seen) << "cell 16 + t of page 0 for tile t";
}

TEST_F(HdRoom, WithTheBackgroundsOffTheRoomKeepsItsDiscTiles) {
    ScopedEnv off{"KESH_REMASTER_HD", "0"};
    RecordingHdRenderer hd;
    run_room(remaster_);
    EXPECT_TRUE(cell_quads(hd).empty());
    EXPECT_TRUE(std::none_of(hd.uploads.begin(), hd.uploads.end(), [](const auto &u) { return u.which == 0; }));
}

// A dialog window opened in the room: with the remaster's dialog art its frame is drawn as the HD panel's
// nine pieces over the window's frame; without the art the frame keeps its console tiles.
void open_dialog() {
    static const uint8_t kText[] = {'A', 'B', 0};
    TextLayouts().set(0, 0, 40, 60, 200, 40).install();
    field_text_start_timed_window(kText);
}

std::vector<RecordingHdRenderer::Quad> dialog_corners(const RecordingHdRenderer &hd) {
    std::vector<RecordingHdRenderer::Quad> corners;
    std::copy_if(hd.quads.begin(), hd.quads.end(), std::back_inserter(corners), [](const RecordingHdRenderer::Quad &q) {
        return q.flags != kCellFlags && q.xy[2] - q.xy[0] == 10 && q.xy[5] - q.xy[1] == 10 && q.rgba == 0x808080FFu;
    });
    return corners;
}

TEST_F(HdRoom, ADialogWindowInTheRoomIsFramedWithTheHdPanel) {
    write_screen_art(remaster_.path());
    RecordingHdRenderer hd;
    run_room(remaster_, open_dialog);
    const std::vector<RecordingHdRenderer::Quad> corners = dialog_corners(hd);
    ASSERT_FALSE(corners.empty()) << "no HD dialog frame was drawn";
    EXPECT_EQ(0, corners.size() % 4) << "four corners a frame";
}

TEST_F(HdRoom, WithoutTheDialogArtTheWindowKeepsItsConsoleFrame) {
    RecordingHdRenderer hd;
    run_room(remaster_, open_dialog);
    EXPECT_TRUE(dialog_corners(hd).empty());
}

}  // namespace
}  // namespace kesh::test
