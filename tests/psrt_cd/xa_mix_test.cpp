// XA play through the real sound processor and audio output, on SDL's disk driver, which writes what the
// device plays to a file: the drive's sound reaches the device at the gains CdMix set.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "external/psrt/src/cd/xa_audio.h"
#include "psrt/audio.h"
#include "psrt/cd.h"
#include "psrt/spu.h"
#include "tests/support/bytes.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/disk_audio.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limits.h"

namespace kesh::test {
namespace {

TEST(XaMix, AnXaTrackIsHeardInTheMixAtTheCdMixGains) {
    TempDir dir;
    // Mono sound sectors of a loud sine: the left gain is unity and the right one half.
    constexpr int kSectors = 8;
    Bytes image;
    for (int lba = 0; lba < kSectors; ++lba) {
        Bytes groups(kXaSoundGroupsBytes, 0);
        for (size_t g = 0; g < 18; ++g) {
            uint8_t *group = groups.data() + g * 128;
            for (int u = 0; u < 16; ++u) {
                group[u] = 4;  // filter 0, shift 4: nibble << 8
            }
            for (int j = 0; j < 28; ++j) {
                for (int b = 0; b < 4; ++b) {
                    const double phase = (g * 224 + b * 56 + j) * 2 * M_PI / 90.0;
                    const int lo = static_cast<int>(std::lround(7 * std::sin(phase))) & 0xF;
                    const int hi = static_cast<int>(std::lround(7 * std::sin(phase + 28 * 2 * M_PI / 90.0))) & 0xF;
                    group[16 + b + j * 4] = static_cast<uint8_t>(lo | hi << 4);
                }
            }
        }
        const Bytes raw = raw_xa_sound_sector(static_cast<uint32_t>(lba), 1, 0, 0, groups.data());
        image.insert(image.end(), raw.begin(), raw.end());
    }
    write_file(dir / "xa.bin", image);
    write_file(dir / "xa.cue", single_track_cue("xa.bin"));

    const std::string file = (dir / "device.raw").string();
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, file.c_str(), SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "0.2", SDL_HINT_OVERRIDE);
    Psrt_SpuInit();
    Psrt_AudioSetVirtualClock(0);
    ASSERT_EQ(1, CdInit());  // main and disc-audio volumes, the disc input on, a unity matrix
    CdlATV gains{0x80, 0, 0x40, 0};
    CdMix(&gains);
    ASSERT_EQ(0, Psrt_CdSetDiskPath((dir / "xa.cue").c_str()));
    uint8_t mode = CdlModeRT;
    ASSERT_EQ(1, CdControl(CdlSetmode, &mode, nullptr));  // starts the audio output
    CdlLOC at;
    ASSERT_EQ(1, CdControl(CdlReadS, reinterpret_cast<uint8_t *>(CdIntToPos(0, &at)), nullptr));

    // The whole track is about 20,000 frames at 44,100 Hz.
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(30));
    std::vector<int16_t> sound;
    while (std::chrono::steady_clock::now() < deadline) {
        sound = disk_audio_sound(file);
        if (sound.size() >= 2 * 19000) {
            break;
        }
        std::this_thread::yield();
    }
    Psrt_AudioDestroy();
    Psrt_CdSetDiskPath(nullptr);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    ASSERT_GE(sound.size(), 2u * 19000) << "the device played " << sound.size() / 2 << " frames of sound";
    int peak = 0;
    for (size_t i = 0; i < sound.size(); i += 2) {
        // Right at half the left, within the mixer's rounding.
        ASSERT_NEAR(sound[i] / 2.0, sound[i + 1], 1.5) << "frame " << i / 2;
        peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
    }
    // The sine's peak of 7 << 8 through the disc-audio and main volumes and the mixer's halving.
    EXPECT_NEAR(7 * 256 / 2, peak, 7 * 256 / 10);
}

}  // namespace
}  // namespace kesh::test
