// A recorded run replayed exactly. A test boot routine whose frames depend on the pads, on counter
// queries and on the sound driver's ticks runs in this process: first recorded on the platform's clock
// with SDL's disk audio driver and keys held at some frames, then replayed on the virtual clocks. The
// replay must reach the same end with the same picture in video memory after every frame, and one pad
// byte changed in the recording must show as a divergence right where the game's behaviour parts from it.
#include <gtest/gtest.h>

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "game/src/main/controllers.h"
#include "game/src/main/main_game.h"
#include "psrt/audio.h"
#include "psrt/gpu.h"
#include "psrt/pad_buffers.h"
#include "psrt/platform.h"
#include "psrt/platform_pads.h"
#include "psrt/video_memory.h"
#include "psrt/vsync.h"
#include "src/audio/driver_lock.h"
#include "src/card/card.h"
#include "src/core/game.h"
#include "src/core/game_loop.h"
#include "src/core/session_record.h"
#include "src/core/session_replay.h"
#include "src/input/pad_library.h"
#include "tests/session/session_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/held_keys.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "video/clock_internal.h"

namespace {

constexpr int kFrames = 24;
// Frames that start late, so that blanks elapse before their present; frames late after their present,
// followed by a blank-count query.
constexpr int kLateBefore[] = {5, 13};
constexpr int kLateAfter[] = {8, 17};
constexpr int kCrossHeld[] = {3, 4, 5, 11, 12};
constexpr uint32_t kLateMs = 40;
constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

struct GameRun {
    std::vector<uint64_t> hashes;  // video memory after each frame
    uint64_t state = kFnvBasis;    // everything the frames saw
    uint32_t ticks = 0;
    int frame = 0;
};

GameRun s_run;
uint8_t s_pads[2][34];
kesh::test::HeldKeys *s_keys = nullptr;  // the player, while recording

template <size_t N>
bool among(const int (&frames)[N], int frame) {
    return std::find(std::begin(frames), std::end(frames), frame) != std::end(frames);
}

uint64_t mixed(uint64_t hash, const uint8_t *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * kFnvPrime;
    }
    return hash;
}

void mix(uint64_t value) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    s_run.state = mixed(s_run.state, bytes, sizeof bytes);
}

uint64_t video_memory_hash() {
    int w = 0;
    int h = 0;
    uint8_t *dump = Psrt_VideoAllocVramDump(&w, &h);
    const uint64_t hash = dump != nullptr ? mixed(kFnvBasis, dump, static_cast<size_t>(w) * h * 3) : 0;
    std::free(dump);
    return hash;
}

// The pressed buttons of a pad reply, bit n for console button n.
uint16_t pressed_buttons(const uint8_t *reply) {
    return static_cast<uint16_t>(~(reply[PadReply::kButtonsHighByte] << 8 | reply[PadReply::kButtonsLowByte]));
}

void keep_running() {}

}  // namespace

void main_game_start() {
    s_run = GameRun{};
    kesh_native_PadInitDirect(s_pads[0], s_pads[1]);
    kesh_native_PadStartCom();
    RECT all = {0, 0, 1024, 512};
    ClearImage(&all, 0, 0, 0);
}

void main_game_run_state() {
    const int k = s_run.frame++;
    if (s_keys != nullptr) {
        among(kCrossHeld, k) ? s_keys->hold(SDL_SCANCODE_X) : s_keys->release(SDL_SCANCODE_X);
    }
    if (among(kLateBefore, k)) {
        SDL_Delay(kLateMs);
    }
    // The driver ticks on the audio thread; holding the audio lock across the wait keeps it from mixing
    // between the blank the recorder reads the frame count at and the game's look at the ticks.
    Psrt_AudioLock();
    kesh_time_wait(0);
    const uint32_t ticks = kesh_native_tesk_tick_count();
    Psrt_AudioUnlock();
    kesh_native_PadChkVsync();
    const uint16_t buttons = pressed_buttons(s_pads[0]);
    const int hcount = VSync(1);
    const int count = VSync(-1);
    // The kind of the next query depends on the pads.
    const int extra = buttons & (1 << PSRT_PAD_CROSS) ? VSync(-1) : VSync(1);
    if (among(kLateAfter, k)) {
        SDL_Delay(kLateMs);
        mix(static_cast<uint32_t>(VSync(-1)));
    }
    for (uint64_t value : {uint64_t{buttons}, uint64_t(hcount), uint64_t(count), uint64_t(extra), uint64_t{ticks}}) {
        mix(value);
    }
    s_run.ticks = ticks;
    RECT square = {static_cast<int16_t>(16 * (k % 64)), static_cast<int16_t>(16 * (k / 64)), 16, 16};
    ClearImage(&square, static_cast<uint8_t>(s_run.state), static_cast<uint8_t>(s_run.state >> 8),
               static_cast<uint8_t>(s_run.state >> 16));
    DrawSync(0);
    s_run.hashes.push_back(video_memory_hash());
    if (s_run.frame == kFrames) {
        kesh_native_game_stop(KESH_NATIVE_GAME_QUIT);
    }
}

void initialize_controllers(int8_t) {}
void initialize_controller_vsync() {}
void shutdown_controllers() {}
void reset_controller_vsync_state() {}
int main_enter_field() { return 0; }

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

class SessionRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, (dir_.path() / "audio.raw").c_str(),
                                SDL_HINT_OVERRIDE);
        fs::create_directories(dir_.path() / "cards" / "slot0");
        SyntheticDisc(disc()).resident(resident_image());
        ASSERT_EQ(0, kesh_native_card_set_root((dir_.path() / "cards").c_str()));
    }
    void TearDown() override {
        kesh_native_session_reset_for_test();
        Psrt_AudioSetVirtualClock(0);
        kesh_native_card_set_root(nullptr);
    }

    // One run of the game from start-up to its end; `before` starts the recording or the replay.
    template <typename Before>
    GameRun play(Before before) {
        psrt::video::Psrt_VideoClockResetForTests();
        kesh_native_game_loop_reset_for_test();
        before();
        EXPECT_EQ(0, kesh_native_game_initialize(disc().c_str()));
        // A replay's quit request then ends the run at the end of its frame.
        kesh_native_psrt_set_quit_hook(keep_running);
        int status = 0;
        while ((status = kesh_native_game_step()) == 0) {
        }
        EXPECT_EQ(KESH_NATIVE_GAME_QUIT, status);
        kesh_native_game_shutdown();
        return s_run;
    }

    // Records a run, keys held as the player would; the recording's bytes go to `inputs`.
    GameRun record(Bytes *inputs) {
        ScopedEnv record("KESH_RECORD", "1");
        ScopedEnv base("KESH_SESSION_DIR", (dir_.path() / "sessions").c_str());
        HeldKeys keys;
        s_keys = &keys;
        std::string folder;
        const GameRun run = play([&] {
            ASSERT_EQ(0, kesh_native_session_record_start(nullptr));
            folder = kesh_native_session_folder();
        });
        s_keys = nullptr;
        kesh_native_session_finish("quit");
        *inputs = read_file(fs::path(folder) / "inputs.bin");
        return run;
    }

    GameRun replay(const Bytes &inputs) {
        write_file(dir_.path() / "replay.bin", inputs);
        Psrt_AudioSetVirtualClock(1);
        const GameRun run = play([&] { ASSERT_EQ(0, kesh_native_session_replay_start((dir_.path() / "replay.bin").c_str())); });
        Psrt_AudioSetVirtualClock(0);
        return run;
    }

    // The disc folder start-up reads the resident program from.
    fs::path disc() const { return dir_.path() / "disc"; }

    TempDir dir_;
};

TEST_F(SessionRoundTrip, AReplayReachesTheSameEndWithTheSamePictures) {
    Bytes inputs;
    const GameRun recorded = record(&inputs);
    ASSERT_EQ(size_t{kFrames}, recorded.hashes.size());
    EXPECT_GT(recorded.ticks, 0u) << "the driver ticked while recording";

    write_file(dir_.path() / "recorded.bin", inputs);
    const DecodedInputs decoded = decode_inputs(dir_.path() / "recorded.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const std::vector<InputRecord> pads = decoded.with_tag("P");
    ASSERT_EQ(size_t{kFrames}, pads.size());
    for (int k = 0; k < kFrames; ++k) {
        const bool pressed = (pressed_buttons(inputs.data() + pads[k].offset + 1) & (1 << PSRT_PAD_CROSS)) != 0;
        EXPECT_EQ(among(kCrossHeld, k), pressed) << "frame " << k << ": " << pads[k].fields[0];
    }
    // Blanks elapsed both where the clock delivered them before a present (the wait reads the horizontal
    // count first, and more blanks may pass before its own presented one) and after one, in the middle of a
    // frame.
    const std::string timing = decoded.tags("P");
    EXPECT_TRUE(std::regex_search(timing, std::regex("ERE*V"))) << timing;
    EXPECT_NE(std::string::npos, timing.find("EC")) << timing;

    testing::internal::CaptureStderr();
    const GameRun replayed = replay(inputs);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, said.find("replay")) << said;
    EXPECT_EQ(KESH_SESSION_REPLAY_CONSUMED, kesh_native_session_replay_state());
    EXPECT_EQ(recorded.state, replayed.state);
    EXPECT_EQ(recorded.ticks, replayed.ticks);
    EXPECT_EQ(recorded.hashes, replayed.hashes);
}

TEST_F(SessionRoundTrip, OneChangedPadByteIsADivergenceWhereTheGamePartsFromTheRecording) {
    Bytes inputs;
    record(&inputs);
    write_file(dir_.path() / "recorded.bin", inputs);
    const DecodedInputs decoded = decode_inputs(dir_.path() / "recorded.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    constexpr int kChanged = 7;
    ASSERT_FALSE(among(kCrossHeld, kChanged));
    // Cross pressed at that sample: the game asks for the blank count where it asked for the horizontal
    // count, at the third query after the sample.
    const std::vector<InputRecord> pads = decoded.with_tag("P");
    // A clear bit is a pressed button; Cross is in the reply's low button byte.
    const size_t changed = pads[kChanged].offset + 1 + PadReply::kButtonsLowByte;
    inputs[changed] = static_cast<uint8_t>(inputs[changed] & ~(1 << PSRT_PAD_CROSS));
    size_t parted = 0;
    int queries = 0;
    for (const InputRecord &record : decoded.records) {
        if (record.offset > pads[kChanged].offset && (record.tag == "R" || record.tag == "C") && ++queries == 3) {
            parted = record.offset;
            break;
        }
    }
    ASSERT_GT(parted, 0u);

    testing::internal::CaptureStderr();
    const GameRun replayed = replay(inputs);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(KESH_SESSION_REPLAY_DIVERGED, kesh_native_session_replay_state());
    EXPECT_NE(std::string::npos,
              said.find("[kesh-native] replay: vertical query diverged at byte " + std::to_string(parted) + "\n"))
        << said;
    EXPECT_LT(replayed.hashes.size(), size_t{kFrames}) << "the run ends at the divergence's frame";
}

}  // namespace
}  // namespace kesh::test
