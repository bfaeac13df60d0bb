// The movie player over a scripted ffmpeg beside this program: how a movie ends (played, skipped, faded,
// refused, failed) with pad words scripted frame by frame, each of the player's result rules, the remastered
// movies' sources, and what every path leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "psrt/audio.h"
#include "psrt/video_clock.h"
#include "src/cd/cdrom.h"
#include "src/mods/switches.h"
#include "src/movie/conversion_ahead.h"
#include "src/movie/disc_movie.h"
#include "src/movie/movie.h"
#include "src/movie/movie_decoder.h"
#include "src/remaster/remaster.h"
#include "tests/support/bytes.h"
#include "tests/support/instant_time.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/movie_player_fakes.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

constexpr size_t kDiscFrameBytes = 320 * 240 * 3;
constexpr size_t kHdFrameBytes = 1920 * 1080 * 4;

// Console pad bits.
constexpr uint16_t kL3 = 0x0002, kStart = 0x0008, kUp = 0x0010, kRight = 0x0020, kDown = 0x0040, kLeft = 0x0080,
                   kCross = 0x4000;
constexpr uint8_t kDisconnected = 255;

// Short bounds, so the stalled decoder's case ends quickly.
constexpr KeshMovieDecoderBounds kTestBounds{300, 400};

// `count` frames of `bytes` each, every byte its frame's number, then `extra` bytes.
Bytes decoder_output(uint32_t count, size_t bytes, size_t extra = 0) {
    Bytes out;
    for (uint32_t f = 0; f < count; ++f) {
        out.insert(out.end(), bytes, static_cast<uint8_t>(f + 1));
    }
    out.insert(out.end(), extra, 0xEE);
    return out;
}

struct Played {
    int status;
    uint32_t presented;
    std::vector<std::string> lines;  // what it said
    std::vector<int> game_sound_paused;  // at each frame's publication of the pads
};

class MoviePlay : public MovieLeakTest {
protected:
    static void SetUpTestSuite() {
        s_disc = std::make_unique<TempDir>();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(s_disc->str().c_str()));
        kesh::test::use_instant_time();
        Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
        // The game's sound output on the virtual clock: its pause is a flag the test reads.
        Psrt_AudioSetVirtualClock(1);
        ASSERT_EQ(0, Psrt_AudioInit());
    }
    static void TearDownTestSuite() {
        Psrt_AudioDestroy();
        s_disc.reset();
    }

    void SetUp() override {
        MovieLeakTest::SetUp();
        previous_bounds_ = kesh_movie_decoder_set_bounds(kTestBounds);
        kesh_native_movie_set_frame_limit(0);
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
        kesh_remaster_set_found(nullptr);
        reset_hd_layer();
        offer_hd_layer(true);
        script_pads({});
        paused_before_ = Psrt_AudioIsPaused();
    }

    // Every path ends alike: display off, the game's sound as it was, the HD layer ended.
    void TearDown() override {
        EXPECT_EQ(paused_before_, Psrt_AudioIsPaused()) << "the game's sound output";
        EXPECT_FALSE(hd_layer_record().active) << "the HD layer is still on";
        EXPECT_EQ(hd_layer_record().begins - (hd_layer_record().active ? 1 : 0), hd_layer_record().ends);
        std::string last_display = "DisplayEnable 0";
        for (const std::string &call : renderer_.calls()) {
            if (call.starts_with("DisplayEnable")) {
                last_display = call;
            }
        }
        EXPECT_EQ("DisplayEnable 0", last_display);
        kesh_remaster_set_found(nullptr);
        kesh_movie_decoder_set_bounds(previous_bounds_);
        MovieLeakTest::TearDown();
    }

    void decoder_writes(const Bytes &bytes) { write_file(dir_ / "out.bin", bytes); }

    // The remastered edition with its HD movies switched on; the player's decoder is the fake, so the
    // movie files need only exist.
    std::filesystem::path install_remaster(bool with_sound_archive) {
        const std::filesystem::path root = dir_ / "Remaster";
        for (const char *name : {"opening", "post", "end1", "staff", "fin"}) {
            std::filesystem::create_directories(root / "system/movie");
            write_file(root / "system/movie" / name, std::string_view("movie"));
        }
        if (with_sound_archive) {
            std::filesystem::create_directories(root / "sound");
            write_file(root / "sound/music_0013.psb", music_sound_archive());
        }
        kesh_remaster_set_found(root.c_str());
        kesh_native_remaster_set_switch(KESH_REMASTER_SWITCH_ALL, 1);
        kesh_native_remaster_set_hd_movies(1);
        return root;
    }

    Played play(int index, std::vector<PadWord> pads = {}) {
        Played p{};
        script_pads(std::move(pads), [&p](uint32_t) { p.game_sound_paused.push_back(Psrt_AudioIsPaused()); });
        testing::internal::CaptureStderr();
        p.status = kesh_native_movie_play(index);
        // The leftovers' removal, which a worker makes, is waited for: each case then starts clean.
        kesh_movie_wait_released();
        const std::string said = testing::internal::GetCapturedStderr();
        p.presented = kesh_native_movie_presented_frames();
        size_t at = 0;
        while (at < said.size()) {
            const size_t end = said.find('\n', at);
            const std::string line = said.substr(at, end - at);
            // The player's lines, without the conversion's report (the console layer and SDL say things too).
            if (line.starts_with("[kesh-native] ") && !line.starts_with("[kesh-native] Prepared KesH STR:")) {
                p.lines.push_back(line);
            }
            at = end == std::string::npos ? said.size() : end + 1;
        }
        return p;
    }

    // Each expected line is the start of the line said.
    static void expect_lines(const std::vector<std::string> &expected, const std::vector<std::string> &said) {
        ASSERT_EQ(expected.size(), said.size()) << testing::PrintToString(said);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_TRUE(said[i].starts_with("[kesh-native] " + expected[i])) << said[i];
        }
    }

    static inline std::unique_ptr<TempDir> s_disc;
    TempDir dir_;
    ScopedEnv mode_{"FAKE_FFMPEG", "bytes"};
    ScopedEnv bytes_{"FAKE_FFMPEG_BYTES", (dir_ / "out.bin").c_str()};
    RecordingRenderer renderer_;

private:
    KeshMovieDecoderBounds previous_bounds_{};
    int paused_before_ = 0;
};

struct PlayCase {
    const char *name;
    int index;
    DiscMovieSpec dump;
    uint32_t decoded_frames;  // whole frames the decoder writes
    uint32_t cap = 0;         // the external frame cap
    std::vector<PadWord> pads = {};
    bool skip_switch = false;
    int status;
    uint32_t presented;
    std::vector<std::string> lines = {};
    bool sound = false;  // the game's sound is paused while the movie plays
};

PadWord pad(uint16_t pressed, uint8_t device = 0) { return {device, pressed}; }
const PadWord kNothing{};
const DiscMovieSpec kWithSound{12, 12};
const DiscMovieSpec kSilent{12, 0};

TEST_F(MoviePlay, MoviesEndAsTheirPadsAndLimitsSay) {
    const PlayCase cases[] = {
        {"the skip switch skips any number at once", 7, kWithSound, 4, 0, {}, true, 1, 0},
        {"number 5 is refused", 5, kWithSound, 4, 0, {}, false, -1, 0, {"Unsupported movie index 5."}},
        {"a negative number is refused like one above 4", -1, kWithSound, 4, 0, {}, false, -1, 0,
         {"Unsupported movie index 4294967295."}},
        {"a cap below the movie's frames ends it there", 2, kWithSound, 3, 3, {}, false, 0, 3, {}, true},
        {"a cap above the movie's frames is ignored", 4, kWithSound, 3, 5000, {}, false, -1, 3,
         {"Movie RGB24 stream ended early after 3/898 frames."}, true},
        {"movie 1 with sound fades over eight frames; a second press changes nothing", 1, kWithSound, 12, 0,
         {kNothing, pad(kCross), kNothing, kNothing, pad(kCross)}, false, 1, 9, {}, true},
        {"movie 0 ends on the frame of the press", 0, kWithSound, 12, 0, {kNothing, kNothing, pad(kStart)}, false, 1, 3,
         {}, true},
        {"the directions do not skip movie 0", 0, kWithSound, 4, 4, {pad(kUp), pad(kRight), pad(kDown), pad(kLeft)},
         false, 0, 4, {}, true},
        {"a port without a pad does not skip", 0, kWithSound, 4, 4, {pad(kStart, kDisconnected), pad(kStart, 254)},
         false, 0, 4, {}, true},
        {"L3 skips silent movie 1 at once", 1, kSilent, 12, 0, {kNothing, pad(kL3)}, false, 1, 2},
        {"movies 2 to 4 cannot be skipped", 3, kWithSound, 3, 3, {pad(kStart | kCross), pad(0xFFFF), pad(kL3)}, false,
         0, 3, {}, true},
        {"a silent movie never pauses the game's sound", 2, kSilent, 3, 3, {}, false, 0, 3},
        {"a movie needs four sound frames to prime its sound", 2, {12, 3}, 4, 0, {}, false, -1, 0,
         {"Movie does not contain the 4 audio frames required for TESK-style priming."}},
    };
    for (const PlayCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.index >= 0 && c.index <= 4) {
            write_disc_movie(s_disc->path(), static_cast<uint32_t>(c.index), disc_movie_dump(c.dump));
        }
        decoder_writes(decoder_output(c.decoded_frames, kDiscFrameBytes));
        kesh_native_movie_set_frame_limit(c.cap);
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, c.skip_switch ? 1 : 0);
        const Played p = play(c.index, c.pads);
        EXPECT_EQ(c.status, p.status);
        EXPECT_EQ(c.presented, p.presented);
        expect_lines(c.lines, p.lines);
        const std::vector<int> paused(p.presented, c.sound ? 1 : Psrt_AudioIsPaused());
        EXPECT_EQ(paused, p.game_sound_paused) << "the game's sound while the movie played";
    }
}

struct ResultCase {
    const char *name;
    int index;
    Bytes decoded;
    uint32_t cap;
    const char *mode = "bytes";
    const char *exit_status = "0";
    std::vector<PadWord> pads = {};
    int status;
    uint32_t presented;
    std::vector<std::string> lines = {};
};

TEST_F(MoviePlay, EachEndOfTheDecoderHasItsResult) {
    const ResultCase cases[] = {
        {"a frame cut short", 2, decoder_output(2, kDiscFrameBytes, 1000), 3, "bytes", "0", {}, -1, 2,
         {"Movie ended with a partial RGB24 frame (1000/230400 bytes) after 2 frames: eof=1 read error=0 (-), ffmpeg "
          "wait status=0x0 wait error=0 close error=0."}},
        {"a read that fails", 2, decoder_output(2, kDiscFrameBytes), 3, "stall", "0", {}, -1, 2,
         {"Movie RGB24 pipe read failed after 2 frames: Connection timed out (110)."}},
        {"more frames than the limit", 2, decoder_output(3, kDiscFrameBytes), 2, "bytes", "0", {}, -1, 2,
         {"Movie RGB24 decoder exceeded or failed at frame limit 2: extra bytes=1 eof=0 read error=0.",
          "ffmpeg video decode failed: wait status=0x"}},
        {"a skipped movie whose decoder exits with 1", 0, decoder_output(4, kDiscFrameBytes), 0, "bytes", "1",
         {kNothing, pad(kStart)}, 1, 2},
        {"a decoder that fails", 2, decoder_output(2, kDiscFrameBytes), 2, "bytes", "1", {}, -1, 2,
         {"ffmpeg video decode failed: wait status=0x100 wait error=0 close error=0."}},
        {"fewer frames than the limit", 2, decoder_output(2, kDiscFrameBytes), 3, "bytes", "0", {}, -1, 2,
         {"Movie RGB24 stream ended early after 2/3 frames."}},
        {"the first frame cut short", 2, decoder_output(0, kDiscFrameBytes, 7), 3, "bytes", "0", {}, -1, 0,
         {"Movie ended with a partial RGB24 frame (7/230400 bytes) after 0 frames"}},
    };
    write_disc_movie(s_disc->path(), 0, disc_movie_dump(kWithSound));
    write_disc_movie(s_disc->path(), 2, disc_movie_dump(kWithSound));
    for (const ResultCase &c : cases) {
        SCOPED_TRACE(c.name);
        decoder_writes(c.decoded);
        ScopedEnv mode("FAKE_FFMPEG", c.mode);
        ScopedEnv exit_status("FAKE_FFMPEG_STATUS", c.exit_status);
        kesh_native_movie_set_frame_limit(c.cap);
        const Played p = play(c.index, c.pads);
        EXPECT_EQ(c.status, p.status);
        EXPECT_EQ(c.presented, p.presented);
        expect_lines(c.lines, p.lines);
    }
}

TEST_F(MoviePlay, AnHdMovieWithoutACapPlaysUntilItsStreamEnds) {
    install_remaster(true);
    decoder_writes(decoder_output(2, kHdFrameBytes));
    const Played p = play(0);
    EXPECT_EQ(0, p.status);
    EXPECT_EQ(2u, p.presented);
    expect_lines({"The Remaster's movie system/movie/opening."}, p.lines);
    const HdLayerRecord &hd = hd_layer_record();
    EXPECT_EQ(1, hd.begins);
    EXPECT_EQ(1, hd.ends);
    EXPECT_EQ(1920u, hd.width);
    EXPECT_EQ(1080u, hd.height);
    const Bytes decoded = decoder_output(2, kHdFrameBytes);
    EXPECT_EQ((std::vector<uint64_t>{fnv1a64(decoded.data(), kHdFrameBytes),
                                     fnv1a64(decoded.data() + kHdFrameBytes, kHdFrameBytes)}),
              hd.frames);
    EXPECT_EQ(std::vector<int>(2, 1), p.game_sound_paused);
}

// Which file each decoder child of an HD movie read, from the fake's log of its arguments.
TEST_F(MoviePlay, AnHdMovieTakesItsSoundFromTheArchiveOrItsOwnFile) {
    struct Case {
        const char *name;
        int index;
        bool archive;
        std::string sound_input;  // the start of the sound child's input
        std::vector<std::string> lines;
    };
    const std::filesystem::path root = dir_ / "Remaster";
    const Case cases[] = {
        {"movie 1 from its archive, written to a temporary file", 1, true,
         "file:" + std::string(kesh_movie_temp_folder()) + "/kesh-native-movie-",
         {"The Remaster's movie system/movie/post."}},
        {"movie 0 from its movie file", 0, true, "file:" + (root / "system/movie/opening").string(),
         {"The Remaster's movie system/movie/opening."}},
        {"movie 1 without its archive from its movie file", 1, false, "file:" + (root / "system/movie/post").string(),
         {"Could not read the Remaster's sound for its movie system/movie/post.",
          "The Remaster's movie system/movie/post."}},
    };
    decoder_writes(decoder_output(2, kHdFrameBytes));
    kesh_native_movie_set_frame_limit(1);  // at most two HD frames
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(root);
        install_remaster(c.archive);
        const std::filesystem::path log = dir_ / "children.log";
        std::filesystem::remove(log);
        ScopedEnv logged("FAKE_FFMPEG_LOG", log.c_str());
        const Played p = play(c.index);
        EXPECT_EQ(0, p.status);
        EXPECT_EQ(2u, p.presented);
        expect_lines(c.lines, p.lines);
        const std::string said(reinterpret_cast<const char *>(read_file(log).data()), read_file(log).size());
        const size_t sound = said.find(" -map 0:a:0");
        ASSERT_NE(std::string::npos, sound) << said;
        const size_t input = said.rfind(" -i ", sound);
        ASSERT_NE(std::string::npos, input);
        EXPECT_EQ(c.sound_input, said.substr(input + 4, c.sound_input.size()));
        EXPECT_NE(std::string::npos, said.find(" -i file:" + (root / "system/movie").string() + "/")) << said;
    }
}

TEST_F(MoviePlay, AnHdMovieThatCannotStartFallsBackToTheDisc) {
    struct Case {
        const char *name;
        bool hd_movies;
        bool layer_offered;
        bool layer_refuses;
        int begins;
    };
    const Case cases[] = {
        {"the HD layer refuses to start", true, true, true, 1},
        {"HD movies switched off", false, true, false, 0},
        {"no HD layer in this build", true, false, false, 0},
    };
    write_disc_movie(s_disc->path(), 0, disc_movie_dump(kWithSound));
    decoder_writes(decoder_output(2, kDiscFrameBytes));
    kesh_native_movie_set_frame_limit(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        install_remaster(true);
        kesh_native_remaster_set_hd_movies(c.hd_movies ? 1 : 0);
        offer_hd_layer(c.layer_offered);
        reset_hd_layer(c.layer_refuses);
        const Played p = play(0);
        EXPECT_EQ(0, p.status);
        EXPECT_EQ(2u, p.presented);
        expect_lines({}, p.lines);
        EXPECT_EQ(c.begins, hd_layer_record().begins);
        EXPECT_TRUE(hd_layer_record().frames.empty());
    }
    offer_hd_layer(true);
}

TEST_F(MoviePlay, AMissingDiscMovieIsAnError) {
    // The test's resource table has rows for every movie; the dumps are removed.
    for (uint32_t i = 0; i < 5; ++i) {
        char path[4096];
        ASSERT_EQ(0, kesh_native_cd_resolve_resource_path(kFirstMovieResource + static_cast<int32_t>(i), path, sizeof path));
        std::filesystem::remove(path);
    }
    const Played p = play(3);
    EXPECT_EQ(-1, p.status);
    ASSERT_EQ(1u, p.lines.size());
    EXPECT_TRUE(p.lines[0].starts_with("[kesh-native] Could not open movie ")) << p.lines[0];
    EXPECT_EQ(0u, p.presented);
}

// A conversion started ahead (as the game does for its opening movie while it starts) plays as one made at
// the call; one no call takes goes with nothing said, and a failed one fails the call it was made for.
TEST_F(MoviePlay, AMovieConvertedAheadPlaysAsOneConvertedAtItsCall) {
    struct Case {
        const char *name;
        int prepared;  // the movie converted ahead, -1 none
        int played;
        bool skip_switch;
        bool released;  // the conversion is released instead of played, as at the game's shutdown
        int status;
        uint32_t presented;
    };
    const Case cases[] = {
        {"converted at its call", -1, 2, false, false, 0, 3},
        {"converted ahead", 2, 2, false, false, 0, 3},
        {"another movie converted ahead", 0, 2, false, false, 0, 3},
        {"converted ahead, then movies switched off", 2, 2, true, false, 1, 0},
        {"converted ahead and released", 2, 2, false, true, 0, 0},
    };
    write_disc_movie(s_disc->path(), 0, disc_movie_dump(kWithSound));
    write_disc_movie(s_disc->path(), 2, disc_movie_dump(kWithSound));
    decoder_writes(decoder_output(3, kDiscFrameBytes));
    kesh_native_movie_set_frame_limit(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
        testing::internal::CaptureStderr();
        if (c.prepared >= 0) {
            kesh_native_movie_prepare(c.prepared);
        }
        if (c.released) {
            kesh_native_movie_release_prepared();
        }
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "a conversion ahead says nothing until taken";
        if (c.released) {
            EXPECT_TRUE(movie_temp_files().empty());
            continue;
        }
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, c.skip_switch ? 1 : 0);
        const Played p = play(c.played);
        EXPECT_EQ(c.status, p.status);
        EXPECT_EQ(c.presented, p.presented);
        expect_lines({}, p.lines);
        EXPECT_EQ(std::vector<int>(p.presented, 1), p.game_sound_paused);
        EXPECT_TRUE(movie_temp_files().empty());
    }

    // A movie with no dump: the conversion's refusal is the call's.
    kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
    char path[4096];
    ASSERT_EQ(0, kesh_native_cd_resolve_resource_path(kFirstMovieResource + 3, path, sizeof path));
    std::filesystem::remove(path);
    kesh_native_movie_prepare(3);
    const Played failed = play(3);
    EXPECT_EQ(-1, failed.status);
    expect_lines({"Could not open movie "}, failed.lines);
}

}  // namespace
}  // namespace kesh::test
