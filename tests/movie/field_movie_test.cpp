// In-scene movies over a scripted ffmpeg beside this program: every way a movie stops the field, the frames
// loaded into the two rectangles in turn with their pixels, and what stopping leaves behind.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "psrt/video_clock.h"
#include "psrt/vsync.h"
#include "src/cd/cdrom.h"
#include "src/mods/switches.h"
#include "src/movie/field_movie.h"
#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/field_stop.h"
#include "tests/support/instant_time.h"
#include "tests/support/movie_fixtures.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/recording_renderer.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Plays in-scene movies through play_case, which sets the movie state and then runs one update a
// blank, much as a field would. The fixture writes the movie resource to a shared disc folder and
// the decoder's scripted output to a file, and runs play_case under run_until_field_stop, so a
// stop comes back as a value. play_case takes no arguments: its case goes in through s_case, and
// what it saw comes back in the s_ vectors, which SetUp empties. The tests then compare the lines
// said, the images loaded into the recording renderer and the final movie state.
constexpr int32_t kMovie = 5798;
constexpr uint16_t kWidth = 64;
constexpr uint16_t kHeight = 32;
constexpr uint16_t kWideWidth = 400;
constexpr uint16_t kWideHeight = 16;
// Three bytes a pixel: 64 * 32 * 3 = 6144, the frame size that the cut-off decoder's message
// reports.
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 3;
// Bounds play_case when a movie never ends. Three frames take 12 blanks, so a normal case finishes
// well inside it, while the case that holds its frame back runs to this limit.
constexpr int kMostBlanks = 64;
// Short bounds, so a stalled decoder's case ends quickly.
constexpr KeshMovieDecoderBounds kTestBounds{300, 400};

// The first three values index the array of dumps in play, so the two orders must match. kMissing
// has no entry there and is tested before the index is used.
enum class Dump { kSilent, kWithSound, kWide, kMissing };
// What the field does to the movie state after it has shown the first frame.
enum class Meddle { kNone, kKeepFrameReady, kShrinkSecond, kBadIndex };

// The defaults describe a silent three-frame movie that plays without trouble, so a case names
// just what it changes. The expected results default to a movie that loads nothing and does not
// finish: a case that plays through must give its loads and end_state. Designated initializers
// have to follow the order of the fields here.
struct StopCase {
    const char *name;
    int32_t resource = kMovie;
    int32_t mode = 1;
    int32_t frames = 3;
    int32_t page = 0;
    RECT first = {0, 0, kWidth, kHeight};
    bool skip_switch = false;
    Dump dump = Dump::kSilent;
    const char *decoder = "bytes";  // the scripted decoder's mode
    uint32_t decoded = 3;           // whole frames the decoder writes
    size_t extra = 0;               // bytes after them
    Meddle meddle = Meddle::kNone;
    std::vector<std::string> lines = {};  // the lines said, each the start of one; the last the field's stop
    size_t loads = 0;
    uint8_t end_state = 0;
};

// The decoder's frames: each frame one colour, the first white (the top bit of its pixels stays clear).
constexpr uint8_t kColours[][3] = {{0xFF, 0xFF, 0xFF}, {0xF8, 0x10, 0x00}, {0x07, 0x08, 0x80}, {0x40, 0x40, 0x40}};
// The same colours cut to five bits a channel, red in the lowest bits. {0xF8, 0x10, 0x00} gives 31
// | 2 << 5 = 0x005F. In the third colour red 0x07 becomes 0, which shows that the low bits are
// dropped, not rounded.
constexpr uint16_t kPixels[] = {0x7FFF, 0x005F, 0x4020, 0x2108};

// `count` RGB24 frames in the colours above, then `extra` bytes.
Bytes decoder_output(uint32_t count, size_t extra = 0) {
    Bytes out;
    for (uint32_t f = 0; f < count; ++f) {
        for (size_t i = 0; i < kFrameBytes; ++i) {
            // The colours repeat after four frames, and i % 3 picks red, green or blue, so a frame
            // has to be a whole number of pixels for the next one to start on red.
            out.push_back(kColours[f % 4][i % 3]);
        }
    }
    out.insert(out.end(), extra, 0xEE);
    return out;
}

// The lines the movie and the field said, without the conversion's report.
std::vector<std::string> said_lines(const std::string &said) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < said.size()) {
        const size_t end = said.find('\n', at);
        // On a last line without a newline, end is npos and the length is huge; substr clips it to
        // what remains.
        const std::string line = said.substr(at, end - at);
        if (line.starts_with("[kesh-native] ") && !line.starts_with("[kesh-native] Prepared KesH STR:")) {
            // The prefix "[kesh-native] " is 14 characters long, so the expected lines are written
            // without it.
            out.push_back(line.substr(14));
        }
        at = end == std::string::npos ? said.size() : end + 1;
    }
    return out;
}

// The case the field's body plays, and what it saw: the blank of each frame shown, counted from the start.
const StopCase *s_case = nullptr;
std::vector<uint32_t> s_shown_at;
std::vector<uint8_t> s_next_chunk;  // chunk_idx after each frame
std::vector<RECT> s_next_rect;      // rects[2] after each frame

// The field's side: set the first rectangle, start the movie, then one update a blank, consuming each frame.
void play_case() {
    const StopCase &c = *s_case;
    MovieState &m = field_movie_state();
    // The clear drops what the previous case left behind. It has to come before the rectangle is
    // set, or it would wipe it.
    m = {};
    m.rects[0] = c.first;
    movie_init(c.resource, c.mode, c.frames, c.page);
    // VSync(-1) reads the blank counter without waiting. Taken after movie_init, it makes the
    // recorded blanks relative to the start of playback.
    const auto start = static_cast<uint32_t>(VSync(-1));
    for (int blank = 0; blank < kMostBlanks && m.end_state < 2; ++blank) {
        VSync(0);
        movie_update();
        // With kKeepFrameReady the flag stays set and nothing is recorded, so the loop runs on to
        // its limit and the single load shows that the next frame was held back.
        if (m.frame_ready == 0 || c.meddle == Meddle::kKeepFrameReady) {
            continue;
        }
        // Clearing the flag is how the field says it has consumed the frame; the movie goes on to
        // the next one after that.
        m.frame_ready = 0;
        s_shown_at.push_back(static_cast<uint32_t>(VSync(-1)) - start);
        s_next_chunk.push_back(m.chunk_idx);
        s_next_rect.push_back(m.rects[2]);
        if (c.meddle == Meddle::kShrinkSecond) {
            // Halves the width from 64 to 32 after the first frame, so the second rectangle no
            // longer matches the movie when its turn comes.
            m.rects[1].w = kWidth / 2;
        } else if (c.meddle == Meddle::kBadIndex) {
            // The index alternates between 0 and 1, so 2 is the first value out of range. rects[2]
            // is no third buffer: it holds the rectangle that comes next.
            m.chunk_idx = 2;
        }
    }
}

// The disc folder lasts for the whole suite, while the decoder's output folder and the renderer
// are new for each test. Settings that outlive a test, the skip switch and the decoder bounds, are
// put back in TearDown.
class FieldMovie : public MovieLeakTest {
protected:
    static void SetUpTestSuite() {
        s_disc = std::make_unique<TempDir>();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(s_disc->str().c_str()));
        use_instant_time();
        Psrt_VideoSetVsyncMode(PSRT_VSYNC_LIMITLESS);
    }
    static void TearDownTestSuite() { s_disc.reset(); }

    void SetUp() override {
        MovieLeakTest::SetUp();
        // The setter returns the bounds it replaces, which TearDown needs to restore them.
        previous_bounds_ = kesh_movie_decoder_set_bounds(kTestBounds);
        renderer_.keep_loads(true);
        s_shown_at.clear();
        s_next_chunk.clear();
        s_next_rect.clear();
    }
    void TearDown() override {
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, 0);
        kesh_movie_decoder_set_bounds(previous_bounds_);
        MovieLeakTest::TearDown();
    }

    // Plays the case as the field would; then stops whatever still runs, which leaves the state as it was.
    FieldStop play(const StopCase &c) {
        // In the order of Dump: silent, with sound, wide.
        const Bytes dumps[] = {field_movie_dump(kWidth, kHeight, 3), field_movie_dump(kWidth, kHeight, 3, true),
                               field_movie_dump(kWideWidth, kWideHeight, 3)};
        // Movie 5800 is never written: it is the missing one.
        if (c.dump != Dump::kMissing && c.resource == kMovie) {
            write_movie_resource(s_disc->path(), c.resource, dumps[static_cast<int>(c.dump)]);
        }
        // The path is the one bytes_ put into the environment, and the file must be complete
        // before the movie starts its decoder.
        write_file(dir_ / "out.bin", decoder_output(c.decoded, c.extra));
        // Stays set until play returns, so a decoder started by play_case sees this case's mode.
        ScopedEnv mode("FAKE_FFMPEG", c.decoder);
        kesh_native_switch_set_setting(KESH_SWITCH_SKIP_MOVIES, c.skip_switch ? 1 : 0);
        s_case = &c;
        const FieldStop stop = run_until_field_stop(play_case);
        // A copy, because field_movie_state returns a reference to the live state, and comparing
        // that with itself would prove nothing.
        const MovieState before = field_movie_state();
        kesh_native_field_movie_shutdown();
        EXPECT_EQ(0, std::memcmp(&before, &field_movie_state(), sizeof before)) << "the shutdown changed the state";
        return stop;
    }

    static inline std::unique_ptr<TempDir> s_disc;
    // Must be declared before bytes_, whose initializer takes its path from this folder; members
    // are initialized in the order of declaration.
    TempDir dir_;
    ScopedEnv bytes_{"FAKE_FFMPEG_BYTES", (dir_ / "out.bin").c_str()};
    RecordingRenderer renderer_;

private:
    KeshMovieDecoderBounds previous_bounds_{};
};

TEST_F(FieldMovie, EachWrongStartOrStepStopsTheFieldWithItsReason) {
    const char *config = "FIELD stopped: invalid in-scene movie configuration";
    const char *unsupported = "FIELD stopped: in-scene movie dimensions or audio unsupported";
    // 5798 is 16A6 in hexadecimal, as the messages print it. One whole frame and half of another
    // leave the second read at 3072 of 6144 bytes, after 1 of 3 frames. Wait status 0x9 is a child
    // killed by signal 9. The first rectangle at x 700 with width 400 ends at 1100, past the 1024
    // columns of video memory.
    const StopCase cases[] = {
        {.name = "the skip switch ends a movie with a count at once", .skip_switch = true, .end_state = 2},
        {.name = "the skip switch with a count of 0 goes on to the checks", .frames = 0, .skip_switch = true,
         .lines = {config}},
        {.name = "an odd resource", .resource = 5799, .lines = {config}},
        {.name = "a resource past the in-scene movies", .resource = 5810, .lines = {config}},
        {.name = "a mode other than 1", .mode = 0, .lines = {config}},
        {.name = "a visible page other than 0 and 1", .page = 2, .lines = {config}},
        {.name = "a movie missing from the disc", .resource = 5800, .dump = Dump::kMissing,
         .lines = {"Could not open movie ", "FIELD stopped: in-scene movie resource preparation failed"}},
        {.name = "a movie with sound", .dump = Dump::kWithSound, .lines = {unsupported}},
        {.name = "a movie of another size", .dump = Dump::kWide, .lines = {unsupported}},
        {.name = "a first rectangle past the right edge", .first = {700, 0, kWideWidth, kWideHeight},
         .dump = Dump::kWide, .lines = {"FIELD stopped: in-scene movie rectangle outside VRAM"}},
        {.name = "a first rectangle above the top", .first = {0, -1, kWidth, kHeight},
         .lines = {"FIELD stopped: in-scene movie rectangle outside VRAM"}},
        {.name = "a first rectangle at x 800 puts the second at (512, 0)", .first = {800, 0, kWidth, kHeight},
         .loads = 3, .end_state = 2},
        {.name = "a frame the field has not shown holds the next one back", .decoder = "stall",
         .meddle = Meddle::kKeepFrameReady, .loads = 1},
        {.name = "the decoder ends inside a frame", .decoded = 1, .extra = kFrameBytes / 2,
         .lines = {"FIELD movie 16A6 stopped after 1/3 frames: RGB24 bytes=3072/6144 eof=1 error=0.",
                   "FIELD stopped: in-scene movie decoder read failed"},
         .loads = 1},
        {.name = "the decoder delivers one frame more than asked", .decoded = 4,
         .lines = {"FIELD movie 16A6 decoder termination failed: wait status=0x0 wait error=0 close error=0.",
                   "FIELD stopped: in-scene movie decoder termination failed"},
         .loads = 3},
        {.name = "the decoder fails after its last frame", .decoder = "signal",
         .lines = {"FIELD movie 16A6 decoder termination failed: wait status=0x9 ",
                   "FIELD stopped: in-scene movie decoder termination failed"},
         .loads = 3},
        {.name = "the second rectangle changes size", .meddle = Meddle::kShrinkSecond,
         .lines = {"FIELD stopped: in-scene movie rectangle changed during playback"}, .loads = 1},
        {.name = "the next rectangle's index goes past 1", .meddle = Meddle::kBadIndex,
         .lines = {"FIELD stopped: in-scene movie buffer index invalid"}, .loads = 1},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one renderer, so without this the loads of earlier cases would be
        // counted again.
        renderer_.clear();
        const FieldStop stop = play(c);
        // A case without expected lines is one in which the field must not stop.
        EXPECT_EQ(stop.stopped, !c.lines.empty());
        const std::vector<std::string> said = said_lines(stop.error_output);
        // An assertion, since the loop below indexes c.lines by the lines actually said.
        ASSERT_EQ(said.size(), c.lines.size()) << stop.error_output;
        for (size_t i = 0; i < said.size(); ++i) {
            EXPECT_TRUE(said[i].starts_with(c.lines[i])) << said[i];
        }
        EXPECT_EQ(renderer_.loads().size(), c.loads);
        EXPECT_EQ(field_movie_state().end_state, c.end_state);
        // A skipped movie must look like one that has played through: the current frame equals the
        // total of 3, the stream has ended and no frame waits to be shown.
        if (c.skip_switch && c.lines.empty()) {
            const MovieState &m = field_movie_state();
            EXPECT_EQ(m.resource_index, static_cast<uint32_t>(kMovie));
            EXPECT_EQ(m.current_frame, 3u);
            EXPECT_EQ(m.total_frames, 3u);
            EXPECT_EQ(m.end_of_stream, 1);
            EXPECT_EQ(m.frame_ready, 0);
        }
    }
}

// Starting on page 1 sends the first frame to the second rectangle, so the loads go second, first,
// second. The first rectangle at y 100 also shows that the second one keeps its own place at (512,
// 0).
TEST_F(FieldMovie, FramesGoEveryFourthBlankIntoBothRectanglesInTurn) {
    const StopCase c{.name = "from the second rectangle, at (512, 0)", .page = 1, .first = {800, 100, kWidth, kHeight},
                     .loads = 3, .end_state = 2};
    const FieldStop stop = play(c);
    ASSERT_FALSE(stop.stopped) << stop.error_output;
    const RECT first{800, 100, kWidth, kHeight};
    const RECT second{512, 0, kWidth, kHeight};
    EXPECT_EQ(s_shown_at, (std::vector<uint32_t>{4, 8, 12}));
    // Read after a frame is shown, the index already names the rectangle for the next one: frame 1
    // went into 1, so 0 follows.
    EXPECT_EQ(s_next_chunk, (std::vector<uint8_t>{0, 1, 0}));
    ASSERT_EQ(renderer_.loads().size(), 3u);
    for (size_t f = 0; f < 3; ++f) {
        SCOPED_TRACE(f);
        const RECT &loaded = f % 2 == 0 ? second : first;
        const RECT &next = f % 2 == 0 ? first : second;
        const RECT &at = renderer_.loads()[f].rect;
        EXPECT_TRUE(std::memcmp(&at, &loaded, sizeof at) == 0) << at.x << "," << at.y;
        EXPECT_TRUE(std::memcmp(&s_next_rect[f], &next, sizeof next) == 0) << s_next_rect[f].x;
        // All 2048 words are compared, so a frame that was shifted or partly loaded fails as well.
        EXPECT_EQ(renderer_.loads()[f].words, std::vector<uint16_t>(size_t{kWidth} * kHeight, kPixels[f]));
    }
    const MovieState &m = field_movie_state();
    EXPECT_EQ(m.current_frame, 3u);
    EXPECT_EQ(m.end_of_stream, 1);
}

}  // namespace
}  // namespace kesh::test
