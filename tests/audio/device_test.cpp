// A recorded voice sample through the whole output path: uploaded with the sound library, keyed on, mixed by
// the device's callback and written by SDL's disk driver, which stands in for the device. sox reads the file
// in the format the device reports; ffmpeg's decode of the same sample is the reference.

#include <gtest/gtest.h>

#include <SDL3/SDL_hints.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <regex>
#include <thread>

#include "psrt/audio.h"
#include "psrt/libspu.h"
#include "psrt/platform.h"
#include "src/audio/volume.h"
#include "tests/support/bytes.h"
#include "tests/support/adpcm_peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limits.h"

namespace kesh::test {
namespace {

constexpr uint32_t kSampleAddress = 0x1010;
constexpr int kMaxLag = 10;

SDL_AudioSpec s_device_spec{};
int s_device_frames = 0;

void register_stream(SDL_AudioStream *stream) {
    if (stream != nullptr) {
        EXPECT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(stream), &s_device_spec, &s_device_frames));
    }
    kesh_native_menu_audio_stream(stream);
}
const PsrtHostHooks kHostHooks{.menu_audio_stream = register_stream};

std::filesystem::path sample_path() { return oracle_dir() / "samples" / "voice_1_left.vag"; }

class OutputDevice : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(sample_path())) {
            GTEST_SKIP() << "no reference samples at " << sample_path().parent_path();
        }
        // In place of the harness's dummy driver, for this program only; as fast as the mixer goes.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "0", SDL_HINT_OVERRIDE);
        Psrt_SetHostHooks(&kHostHooks);
    }
    void TearDown() override { Psrt_SetHostHooks(nullptr); }

    // Plays the sample at pitch 0x1000 through the disk device at the master volume; returns the file as
    // sox converts it to 16-bit mono (the left channel).
    std::filesystem::path play(const std::string &name, int master_volume) {
        const std::filesystem::path device_file = dir_ / (name + ".device");
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, device_file.c_str(), SDL_HINT_OVERRIDE);
        Psrt_SpuInit();
        Psrt_SpuReset(0);
        SpuInit();
        SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
        EXPECT_EQ(SpuSetTransferStartAddr(kSampleAddress), kSampleAddress);
        const Bytes sample = read_file(sample_path());
        EXPECT_EQ(SpuWrite(sample.data(), static_cast<uint32_t>(sample.size())), sample.size());
        for (const unsigned offset : {unsigned{SPU_REG_MAIN_VOL}, SPU_REG_MAIN_VOL + 2u, 0u, 2u}) {
            Psrt_SpuWrite(offset, 0x3FFF);
        }
        Psrt_SpuWrite(offsetof(tagSpuVoiceRegister, pitch), 0x1000);
        Psrt_SpuWrite(offsetof(tagSpuVoiceRegister, addr), kSampleAddress / 8);
        Psrt_SpuWrite(offsetof(tagSpuVoiceRegister, adsr), 0x000F);
        Psrt_SpuWrite(offsetof(tagSpuVoiceRegister, adsr) + 2, 0);
        Psrt_SpuWrite(SPU_REG_KEY_ON, 1);
        kesh_native_audio_set(master_volume, false);

        const uint64_t start = Psrt_AudioPulledFrames();
        EXPECT_EQ(Psrt_AudioInit(), 0);
        // The sample is 1,137 blocks of 28 samples; the voice ends in the last but one.
        const uint64_t enough = start + sample.size() / 16 * 28 + 2048;
        const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(60));
        while (Psrt_AudioPulledFrames() < enough && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Psrt_AudioDestroy();
        SpuQuit();

        EXPECT_EQ(s_device_spec.freq, 44100);
        const std::filesystem::path converted = dir_ / (name + ".raw");
        const ProgramResult r = run_program(
            "/usr/bin/env", {"sox", "-D", "-t", "raw", "-r", std::to_string(s_device_spec.freq), "-e",
                             SDL_AUDIO_ISFLOAT(s_device_spec.format) ? "floating-point" : "signed-integer", "-b",
                             std::to_string(SDL_AUDIO_BITSIZE(s_device_spec.format)), "-c",
                             std::to_string(s_device_spec.channels), SDL_AUDIO_ISBIGENDIAN(s_device_spec.format) ? "-B" : "-L",
                             device_file.string(), "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
                             converted.string(), "remix", "1"});
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        return converted;
    }

    // The device's frames from the first the callback produced: the paused device wrote whole buffers of
    // silence before it was resumed.
    std::vector<int16_t> from_the_first_request(const std::filesystem::path &converted) {
        const Bytes raw = read_file(converted);
        std::vector<int16_t> frames(raw.size() / 2);
        for (size_t i = 0; i < frames.size(); ++i) {
            frames[i] = static_cast<int16_t>(read_u16le(raw.data() + 2 * i));
        }
        const auto sounding = std::find_if(frames.begin(), frames.end(), [](int16_t s) { return s != 0; });
        EXPECT_NE(sounding, frames.end());
        const size_t silent = static_cast<size_t>(sounding - frames.begin());
        frames.erase(frames.begin(), frames.begin() + static_cast<ptrdiff_t>(silent / s_device_frames * s_device_frames));
        return frames;
    }

    TempDir dir_;
};

// The normalised cross-correlation of ours, `lag` frames late, with theirs.
double correlation(const std::vector<int16_t> &ours, const std::vector<int16_t> &theirs, int lag) {
    double product = 0, ours_energy = 0, theirs_energy = 0;
    for (size_t i = 0; i + kMaxLag < theirs.size(); ++i) {
        const double a = ours[i + static_cast<size_t>(lag)], b = theirs[i];
        product += a * b;
        ours_energy += a * a;
        theirs_energy += b * b;
    }
    return product / std::sqrt(ours_energy * theirs_energy);
}

TEST_F(OutputDevice, TheSampleThroughTheDeviceMatchesFfmpegsDecodeAtTheInterpolationsDelay) {
    const std::vector<int16_t> ours = from_the_first_request(play("full", 100));
    const std::vector<int16_t> theirs = ffmpeg_adpcm_decode(dir_.path(), read_file(sample_path()));
    ASSERT_GT(theirs.size(), 30000u);
    ASSERT_GE(ours.size(), theirs.size() + kMaxLag);

    int best_lag = 0;
    for (int lag = 1; lag <= kMaxLag; ++lag) {
        if (correlation(ours, theirs, lag) > correlation(ours, theirs, best_lag)) {
            best_lag = lag;
        }
    }
    EXPECT_GT(correlation(ours, theirs, best_lag), 0.99) << "at lag " << best_lag;

    const ProgramResult model = run_program(
        "/usr/bin/env", {"python3", (source_dir() / "tests/audio/interpolation_delay.py").string(),
                         (oracle_dir() / "spu/gauss-table.txt").string(), (dir_ / "ffmpeg.raw").string()});
    ASSERT_TRUE(model.exited && model.exit_status == 0) << model.err;
    EXPECT_EQ(std::stoi(model.out), 2);
    EXPECT_EQ(best_lag, std::stoi(model.out)) << "the key-on's silent frames are made up by the window it fills";
}

// sox's RMS amplitude of the frames, the same number of them from every run.
double rms_amplitude(const TempDir &dir, std::vector<int16_t> frames) {
    frames.resize(30000);
    const std::filesystem::path file = dir / "measured.raw";
    write_file(file, frames.data(), frames.size() * sizeof(int16_t));
    const ProgramResult r = run_program("/usr/bin/env", {"sox", "-t", "raw", "-r", "44100", "-e", "signed-integer", "-b",
                                                          "16", "-c", "1", "-L", file.string(), "-n", "stat"});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    std::smatch m;
    EXPECT_TRUE(std::regex_search(r.err, m, std::regex("RMS\\s+amplitude:\\s+([0-9.]+)"))) << r.err;
    return m.empty() ? 0 : std::stod(m[1]);
}

TEST_F(OutputDevice, MasterVolumeFiftyHalvesTheRms) {
    const double full = rms_amplitude(dir_, from_the_first_request(play("full", 100)));
    const double half = rms_amplitude(dir_, from_the_first_request(play("half", 50)));
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.005);
}

}  // namespace
}  // namespace kesh::test
