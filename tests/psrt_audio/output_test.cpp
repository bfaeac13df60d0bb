// The sound output: a device request mixed in batches under one hold of the audio mutex, the virtual clock's
// frames per blank, pause and resume, and the start-up failures. The device is SDL's dummy driver.

#include <gtest/gtest.h>

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "external/psrt/src/audio/output_callback.h"
#include "psrt/audio.h"
#include "psrt/platform.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/time_limits.h"

namespace kesh::test {
namespace {

using namespace std::chrono_literals;

std::vector<SDL_AudioStream *> s_handed;  // what the host's volumes were given
// A null is recorded as well, since that is how the output withdraws its stream.
void take_stream(SDL_AudioStream *stream) { s_handed.push_back(stream); }
const PsrtHostHooks kHostHooks{.menu_audio_stream = take_stream};

class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        s_handed.clear();
        Psrt_SetHostHooks(&kHostHooks);
    }
    // The output goes first, while the hooks are still set, so its withdrawal reaches take_stream.
    // A virtual clock left on would keep the next case from opening a device.
    void TearDown() override {
        Psrt_AudioDestroy();
        Psrt_AudioSetVirtualClock(0);
        Psrt_SetHostHooks(nullptr);
    }
};

// The frames that blank k pulls by default, k = 1..count, as Python's integer arithmetic has them.
std::vector<int> python_blank_frames(int count) {
    // A blank lasts 1001/60000 of a second, so at 44,100 Hz it takes 44144100/60000 = 735.735
    // frames. Subtracting the rounded-down running totals spreads the fraction: the first four
    // blanks get 735, 736, 736 and 735.
    std::ostringstream code;
    code << "for k in range(1, " << count + 1 << "): print(k * 44144100 // 60000 - (k - 1) * 44144100 // 60000)";
    const ProgramResult r = run_program("/usr/bin/env", {"python3", "-c", code.str()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    std::vector<int> frames;
    std::istringstream in(r.out);
    for (int n; in >> n;) {
        frames.push_back(n);
    }
    return frames;
}

// The difference of the running total is this blank's share only while nothing else pulls, so this
// needs the virtual clock.
int pull_one_blank() {
    const uint64_t before = Psrt_AudioPulledFrames();
    Psrt_AudioAdvanceVirtualBlank();
    return static_cast<int>(Psrt_AudioPulledFrames() - before);
}

// What a stream was given by one request, and whether another thread got the mutex while it was served.
struct Request {
    std::vector<int> puts;            // bytes of each batch
    std::vector<uint64_t> pulled;     // frames pulled when each batch arrived
    uint64_t start = 0;
    std::mutex mutex;
    std::condition_variable changed;
    // Written by the other thread under this struct's own mutex, once it has got the audio mutex.
    bool other_thread_in = false;
    bool other_thread_in_during_request = false;
    // The thread holds a reference to this struct, so it must be joined before the struct goes.
    std::thread other;
};

// SDL calls this on the thread that puts the data, inside the put, so it sees the state in the
// middle of the request.
void SDLCALL record_put(void *user, SDL_AudioStream *, int added, int) {
    Request &r = *static_cast<Request *>(user);
    r.puts.push_back(added);
    r.pulled.push_back(Psrt_AudioPulledFrames() - r.start);
    if (r.puts.size() != 1) {
        return;
    }
    r.other = std::thread([&r] {
        Psrt_AudioLock();
        {
            std::lock_guard lock(r.mutex);
            r.other_thread_in = true;
        }
        r.changed.notify_all();
        Psrt_AudioUnlock();
    });
    // The wait releases this struct's mutex, so the other thread could report at once if the audio
    // mutex were free. While the request holds it, the 50 ms run out and the flag stays false.
    std::unique_lock lock(r.mutex);
    r.other_thread_in_during_request = r.changed.wait_for(lock, 50ms, [&r] { return r.other_thread_in; });
}

TEST_F(AudioOutput, ARequestsWholeFramesAreMixedInBatchesUnderOneHold) {
    Psrt_AudioSetVirtualClock(1);  // the mutex without a device
    ASSERT_EQ(Psrt_AudioInit(), 0);
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, 44100};
    struct Case {
        int asked;
        std::vector<int> puts;
        std::vector<uint64_t> pulled;
    };
    // A stereo 16-bit frame is 4 bytes. 10,000 bytes are 2,500 frames, split into 2,048 and 452,
    // and the total already includes a batch when its put arrives. 6 bytes round down to one
    // frame; 3, 0 and -4 give no put.
    for (const Case &c : {Case{10000, {2048 * 4, 452 * 4}, {2048, 2500}}, Case{6, {4}, {1}}, Case{3, {}, {}},
                          Case{0, {}, {}}, Case{-4, {}, {}}}) {
        SDL_AudioStream *stream = SDL_CreateAudioStream(&spec, &spec);
        ASSERT_NE(stream, nullptr) << SDL_GetError();
        Request r;
        r.start = Psrt_AudioPulledFrames();
        SDL_SetAudioStreamPutCallback(stream, record_put, &r);
        psrt::audio::audio_callback(nullptr, stream, c.asked, c.asked);
        EXPECT_EQ(r.puts, c.puts) << c.asked;
        EXPECT_EQ(r.pulled, c.pulled) << c.asked;
        EXPECT_EQ(Psrt_AudioPulledFrames() - r.start, c.pulled.empty() ? 0 : c.pulled.back()) << c.asked;
        if (r.other.joinable()) {
            // The other thread can finish only after the request has let go of the audio mutex, so
            // the join comes after the callback has returned.
            r.other.join();
            EXPECT_FALSE(r.other_thread_in_during_request) << c.asked << ": the mutex was free between batches";
            EXPECT_TRUE(r.other_thread_in) << c.asked;
        }
        // The stream goes before the Request that its put callback points to.
        SDL_DestroyAudioStream(stream);
    }
}

TEST_F(AudioOutput, VirtualBlanksPullTheNtscShareOfTheOutputRate) {
    Psrt_AudioSetVirtualClock(1);
    ASSERT_EQ(Psrt_AudioInit(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no device on the virtual clock";
    EXPECT_TRUE(s_handed.empty());
    EXPECT_EQ(Psrt_AudioIsPaused(), 0);

    const std::vector<int> expected = python_blank_frames(1000);
    ASSERT_EQ(expected.size(), 1000u);
    EXPECT_EQ(expected.front(), 735);
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(pull_one_blank(), expected[k]) << "blank " << k + 1;
    }
    // Over 60,000 blanks the fraction comes back to where it was, so the sum is exact from any
    // starting blank, here the 1,001st.
    const uint64_t start = Psrt_AudioPulledFrames();
    for (int k = 0; k < 60000; ++k) {
        Psrt_AudioAdvanceVirtualBlank();
    }
    EXPECT_EQ(Psrt_AudioPulledFrames() - start, 44144100u);
}

TEST_F(AudioOutput, ABlanksSetCountLeavesTheRemainderAndAPausedBlankDropsIt) {
    Psrt_AudioSetVirtualClock(1);
    ASSERT_EQ(Psrt_AudioInit(), 0);
    const std::vector<int> defaults = python_blank_frames(4);
    struct Blank {
        int set;      // -1: none
        bool paused;
        // -1 stands for the next default count.
        int pulled;
    };
    size_t next_default = 0;
    // The four default blanks must still yield 735, 736, 736 and 735 in order, although set counts
    // and paused blanks lie between them. The 500 set for a paused blank is gone afterwards: the
    // last entry pulls its default.
    for (const Blank b : {Blank{-1, false, -1}, Blank{0, false, 0}, Blank{-1, false, -1}, Blank{1000, false, 1000},
                          Blank{-1, false, -1}, Blank{500, true, 0}, Blank{-1, true, 0}, Blank{-1, false, -1}}) {
        const int expected = b.pulled >= 0 ? b.pulled : defaults.at(next_default++);
        // Zero is a real count, a blank without sound, so it has to be set too.
        if (b.set >= 0) {
            Psrt_AudioSetVirtualBlankFrames(b.set);
        }
        b.paused ? Psrt_AudioPause() : Psrt_AudioUnpause();
        EXPECT_EQ(Psrt_AudioIsPaused(), b.paused ? 1 : 0);
        EXPECT_EQ(pull_one_blank(), expected) << "set " << b.set << (b.paused ? ", paused" : "");
    }
    EXPECT_EQ(next_default, defaults.size());
}

// Polls until the condition holds. A timeout returns false, so a device that never runs fails the
// expectation instead of hanging the program.
template <typename Ready>
bool wait_for(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(10s);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST_F(AudioOutput, TheDeviceRunsFromStartUpAndAPauseBeforeItDoesNothing) {
    Psrt_AudioPause();
    Psrt_AudioUnpause();
    EXPECT_EQ(Psrt_AudioIsPaused(), 1) << "no stream yet";
    Psrt_AudioLock();  // no mutex yet: nothing to hold
    Psrt_AudioUnlock();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    ASSERT_EQ(Psrt_AudioInit(), 0);
    EXPECT_EQ(Psrt_AudioInit(), 0);
    ASSERT_EQ(s_handed.size(), 1u) << "handed to the host's volumes once";
    ASSERT_NE(s_handed[0], nullptr);
    EXPECT_EQ(Psrt_AudioIsPaused(), 0);
    const uint64_t start = Psrt_AudioPulledFrames();
    EXPECT_TRUE(wait_for([start] { return Psrt_AudioPulledFrames() > start; })) << "the device pulls frames";

    Psrt_AudioPause();
    EXPECT_EQ(Psrt_AudioIsPaused(), 1);
    Psrt_AudioUnpause();
    EXPECT_EQ(Psrt_AudioIsPaused(), 0);

    Psrt_AudioDestroy();
    EXPECT_EQ(s_handed, (std::vector<SDL_AudioStream *>{s_handed[0], nullptr})) << "withdrawn before it goes";
    EXPECT_EQ(Psrt_AudioIsPaused(), 1);
    ASSERT_EQ(Psrt_AudioInit(), 0) << "a destroyed output starts again";
    // The stream, the null of its withdrawal and the new stream.
    EXPECT_EQ(s_handed.size(), 3u);
}

TEST_F(AudioOutput, AFailedStartSaysWhyAndLeavesNoStream) {
    struct Case {
        const char *driver;
        const char *line;
    };
    for (const Case c : {Case{"no-such-driver", "failed to init SDL audio: "},
                         Case{"disk", "failed to open audio device: "}}) {
        // The override priority beats a driver named in the environment. The unknown name fails at
        // SDL's audio start; the disk driver starts but can't create its file, so the failure
        // comes at the device.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, c.driver, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, "/nonexistent-folder/out.raw", SDL_HINT_OVERRIDE);
        SdlLogCapture log;
        EXPECT_EQ(Psrt_AudioInit(), -1) << c.driver;
        EXPECT_EQ(log.lines_with(c.line).size(), 1u) << c.driver;
        EXPECT_TRUE(s_handed.empty()) << c.driver;
        EXPECT_EQ(Psrt_AudioIsPaused(), 1) << c.driver;
        // SDL chooses its driver when the subsystem starts, so one left running would carry this
        // case's driver into the next start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    EXPECT_EQ(Psrt_AudioInit(), 0) << "the next start tries again";
}

}  // namespace
}  // namespace kesh::test
