// An in-scene movie through the whole game program on a generated disc, with the system's ffmpeg and
// graphics started for real: scene 0's room has a movie tile over two cels; the movie plays into its two
// rectangles, the tile shows its still picture and ends; a scene change during the movie stops it before the
// new scene's map is read. After each, the field run's end leaves no decoder and no temporary file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>

#include <optional>
#include <string>
#include <vector>

#include "game/src/main/resident_globals.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_graph.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "generated/units/field_globals.h"
#include "psrt/gpu.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/boundary.h"
#include "src/core/game.h"
#include "src/core/resident_loader.h"
#include "src/field/field_run.h"
#include "src/movie/disc_movie.h"
#include "src/movie/field_movie.h"
#include "src/movie/movie_decoder.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/overlay_image.h"
#include "tests/support/scene_layout.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unit_image.h"

namespace kesh::test {
namespace {

constexpr int32_t kMovie = 5798;
constexpr int32_t kStill = 5799;
constexpr uint16_t kWidth = 64;
constexpr uint16_t kHeight = 32;
constexpr uint32_t kFrames = 3;
constexpr size_t kPixels = size_t{kWidth} * kHeight;
constexpr uint16_t kStillPixel = 0x1234;
constexpr uint8_t kRunsAtStart = 0x80;
constexpr uint8_t kNoStagger = 0x20;
constexpr uint8_t kMovieKind = 4;

// The open room with one object of two cels, the first shown, and a movie tile of movie 0 over them whose
// rectangle is (320, 256) at the movie's size: 16 × 2 tiles of 4 × 16 pixels.
Bytes movie_room_map() {
    MapDescription map;
    MapDescription::Object object;
    MapDescription::Part cel;
    cel.def.cols = 1;
    cel.def.rows = 1;
    cel.tiles.assign(1, MapTile{0x80, 0, 0, 1});
    object.parts.push_back(cel);
    cel.def.flags = 0;  // hidden
    object.parts.push_back(cel);
    map.objects.push_back(object);
    map.width = 0;
    map.depth = 0;
    map.spawns.push_back({.body = {10, 0, 12, 0}});
    MapDescription::Anim movie;
    movie.def = {.span_count = 1, .start_frame = 0, .duration = 1, .kind_flags = kMovieKind | kRunsAtStart | kNoStagger,
                 .last_frame = kFrames + 2, .kind_data = {0, 0, kWidth / 4, kHeight / 16}};
    movie.grid = std::make_pair(size_t{0}, std::optional<size_t>{0});
    map.anims[0] = {movie};
    return map.file();
}

Bytes still_picture() {
    Bytes still = {kWidth, 0, kHeight, 0};
    for (size_t i = 0; i < kPixels; ++i) {
        still.push_back(kStillPixel & 0xFF);
        still.push_back(kStillPixel >> 8);
    }
    return still;
}

// ffmpeg's frames of the dump, as the 15-bit pixels the movie loads.
std::vector<std::vector<uint16_t>> reference_frames(const std::filesystem::path &dump) {
    std::vector<std::vector<uint16_t>> out;
    testing::internal::CaptureStderr();
    KeshPreparedMovie prepared{};
    if (kesh_movie_prepare_file(dump.c_str(), &prepared) == 0) {
        pid_t child = -1;
        FILE *video = kesh_movie_decoder_open_sized(prepared.video_path, kFrames, kWidth, kHeight, &child);
        std::vector<uint8_t> rgb(kPixels * 3);
        while (video != nullptr && kesh_movie_decoder_read_frame(video, rgb.data(), rgb.size()).bytes == rgb.size()) {
            std::vector<uint16_t> &pixels = out.emplace_back(kPixels);
            for (size_t i = 0; i < kPixels; ++i) {
                pixels[i] = static_cast<uint16_t>(rgb[3 * i] >> 3 | (rgb[3 * i + 1] >> 3) << 5 | (rgb[3 * i + 2] >> 3) << 10);
            }
        }
        if (video != nullptr) kesh_movie_decoder_close(video, child, 1);
        kesh_movie_cleanup_source(&prepared);
    }
    testing::internal::GetCapturedStderr();
    return out;
}

// What the frame hook saw: each frame the movie loaded, read back from its rectangle at the next field frame.
std::vector<std::vector<uint16_t>> s_loaded;
std::vector<int16_t> s_loaded_x;
uint32_t s_seen_frames = 0;
int s_frames_after_end = 0;

std::vector<uint16_t> read_back(RECT rect) {
    std::vector<uint16_t> words(size_t(rect.w) * rect.h);
    DrawSync(0);
    StoreImage(&rect, words.data());
    DrawSync(0);
    return words;
}

void watch_movie() {
    const MovieState &m = field_movie_state();
    if (m.resource_index == static_cast<uint32_t>(kMovie) && m.current_frame > s_seen_frames) {
        s_seen_frames = m.current_frame;
        const RECT loaded = m.rects[m.chunk_idx ^ 1];
        s_loaded.push_back(read_back(loaded));
        s_loaded_x.push_back(loaded.x);
    }
    if (m.end_state == 3) ++s_frames_after_end;
}

class MovieTile : public MovieLeakTest {
protected:
    void SetUp() override {
        MovieLeakTest::SetUp();
        disc_.boot_set(resident_image(), random_bytes(3000, 178));
        disc_.streamed(CD_RES_FIELD_BIN, overlay_image(kesh_unit_field, kFieldOverlayId).image());
        SceneFile scene;
        scene.layout = {layout_record({.kind = 9})};
        disc_.scene_set(scene.bytes());
        disc_.whole(180, movie_room_map());
        disc_.whole(kMovie, dump_);
        disc_.whole(kStill, still_picture());
        ASSERT_EQ(0, kesh_native_load_resident(folder_.str().c_str()));
        ASSERT_EQ(0, kesh_native_game_initialize(folder_.str().c_str()));
        g_game_state = 0;
        field_movie_state() = {};
        s_loaded.clear();
        s_loaded_x.clear();
        s_seen_frames = 0;
        s_frames_after_end = 0;
        kesh_native_field_set_frame_hook(watch_movie);
    }
    void TearDown() override {
        kesh_native_field_set_frame_hook(nullptr);
        kesh_native_game_shutdown();
        MovieLeakTest::TearDown();
    }

    TempDir folder_;
    SyntheticDisc disc_{folder_.path()};
    ScopedEnv no_dialog_{"KESH_NO_ERROR_DIALOG", "1"};
    Bytes dump_ = field_movie_dump(kWidth, kHeight, kFrames);
};

TEST_F(MovieTile, TheMoviePlaysIntoItsRectanglesAndTheTileShowsItsStill) {
    write_file(folder_ / "dump.str", dump_);
    const auto expected = reference_frames(folder_ / "dump.str");
    ASSERT_EQ(expected.size(), kFrames);
    testing::internal::CaptureStderr();
    const int stopped = kesh_native_field_checkpoint_until([] { return static_cast<int>(s_frames_after_end >= 4); }, 300);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, stopped) << "the tile did not end: " << said;

    // The first cel is shown at the start: the first frame goes into the second rectangle.
    EXPECT_EQ(s_loaded_x, (std::vector<int16_t>{320 + kWidth, 320, 320 + kWidth}));
    ASSERT_EQ(s_loaded.size(), kFrames);
    for (uint32_t f = 0; f < kFrames; ++f) {
        EXPECT_TRUE(s_loaded[f] == expected[f]) << "frame " << f + 1;
    }
    const MovieState &m = field_movie_state();
    EXPECT_EQ(m.end_state, 3) << "the tile moves the ended movie on";
    // The still goes where the shown cel was: the last frame went into the second rectangle, which the cels'
    // swap showed; the still covers it and the other rectangle keeps the second frame.
    EXPECT_EQ(read_back({320 + kWidth, 256, kWidth, kHeight}), std::vector<uint16_t>(kPixels, kStillPixel));
    EXPECT_TRUE(read_back({320, 256, kWidth, kHeight}) == expected[1]);
    const FieldAnim *tile = field_scene()->anims;
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->flags.state, 0) << "the tile is idle again";
}

// A scene change asked for once the movie has loaded a frame: what was left when the new scene's map was read.
bool s_change_asked = false;
int s_map_reads = 0;
size_t s_files_at_map_read = 0;
bool s_child_at_map_read = false;
int s_frames_after_change = 0;

void observe_map_reads(KeshBoundary boundary, uint32_t what, uint32_t resource, uint32_t) {
    const bool read = boundary == KESH_BOUNDARY_FILES && (what == KESH_BOUNDARY_FILE_READ || what == KESH_BOUNDARY_FILE_STREAM);
    if (!read || resource != 180 || ++s_map_reads != 2) return;
    s_files_at_map_read = movie_temp_files().size();
    errno = 0;
    const pid_t left = ::waitpid(-1, nullptr, WNOHANG);
    s_child_at_map_read = !(left == -1 && errno == ECHILD);
}

void change_scene_during_movie() {
    watch_movie();
    if (s_seen_frames >= 1 && !s_change_asked) {
        field_set_scene_parameters(1, 0, 0, -1, 0, -1);
        s_change_asked = true;
    }
    if (s_map_reads >= 2) ++s_frames_after_change;
}

TEST_F(MovieTile, ASceneChangeDuringTheMovieStopsItBeforeTheNewMapIsRead) {
    SceneFile second;
    second.layout = {layout_record({.kind = 9})};
    disc_.whole(CD_RES_FIELD_SCENE_BASE + 1, second.bytes());
    s_change_asked = false;
    s_map_reads = 0;
    s_frames_after_change = 0;
    kesh_native_field_set_frame_hook(change_scene_during_movie);
    kesh_native_boundary_set_observer(observe_map_reads);
    testing::internal::CaptureStderr();
    const int stopped = kesh_native_field_checkpoint_until([] { return static_cast<int>(s_frames_after_change >= 3); }, 300);
    const std::string said = testing::internal::GetCapturedStderr();
    kesh_native_boundary_set_observer(nullptr);
    ASSERT_EQ(0, stopped) << said;
    EXPECT_EQ(s_loaded.size(), 1u) << "the change came after the first frame";
    EXPECT_EQ(s_files_at_map_read, 0u) << "a prepared file was left";
    EXPECT_FALSE(s_child_at_map_read) << "the decoder was left";
}

}  // namespace
}  // namespace kesh::test
