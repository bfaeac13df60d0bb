// The remastered music in the whole game program's sound road: remaster discovery from KESH_REMASTER_ROOT,
// the sound driver started from a synthetic disc on SDL's disk audio driver, the music loader started as
// the game initialisation starts it, and a song started through the sound boundary. What the device was
// given is the archive's tone while the music switch is on, and the driver's own voices (silent here: the
// song only rests) while it is off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "src/audio/sound_calls.h"
#include "src/audio/tesk_host.h"
#include "src/core/resident_loader.h"
#include "src/remaster/remaster.h"
#include "tests/support/bytes.h"
#include "tests/support/disk_audio.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesk_song.h"
#include "tests/support/time_limits.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSongAddress = 0x80100000;
constexpr uint32_t kToneRate = 48000;

struct Heard {
    uintmax_t device_bytes;       // everything the device was given
    std::vector<int16_t> sound;   // without its silent frames
};

// What the device played of song 1, with the music switch as given.
Heard play_first_song(bool music_on) {
    kesh::test::TempDir folder;
    const fs::path root = folder / "remaster", disc = folder / "disc", device = folder / "device.raw";
    fs::create_directories(root / "hdmap");
    fs::create_directories(root / "sound");
    kesh::test::SyntheticDisc(disc).resident(kesh::test::resident_image());
    kesh::test::MusicRecording tone;
    tone.format.rate = kToneRate;
    tone.data = kesh::test::stereo_samples(kToneRate, [](uint64_t i, int) {
        return static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kToneRate)));
    });
    tone.loop = {{0, kToneRate}};
    kesh::test::write_file(root / "sound/music000.psb", kesh::test::music_archive(tone));

    kesh::test::ScopedEnv remaster("KESH_REMASTER_ROOT", root.c_str());
    kesh::test::ScopedEnv driver("SDL_AUDIO_DRIVER", "disk");
    kesh::test::ScopedEnv output("SDL_AUDIO_DISK_OUTPUT_FILE", device.c_str());
    kesh::test::ScopedEnv fast("SDL_AUDIO_DISK_TIMESCALE", "0.1");
    EXPECT_EQ(1, kesh_native_remaster_initialize());
    kesh_native_remaster_set_music(music_on ? KESH_REMASTER_MUSIC_ORIGINAL : KESH_REMASTER_MUSIC_PS1);
    kesh_native_resident_forget_for_test();
    EXPECT_EQ(0, kesh_native_tesk_initialize(disc.c_str()));
    kesh_native_remaster_start_music();

    // A song whose one channel rests for ever: the driver plays it and no voice sounds.
    kesh::test::TeskSongSpec spec;
    spec.id = 1;
    spec.channels[0] = kesh::test::TeskSequence().timed(0xFD, 96).flow("jump", {}, 0).bytes();
    const uint8_t *song = kesh::test::tesk_place_song(kesh::test::tesk_song_image(spec), kSongAddress);
    kesh_sound_play_song(song);
    // Three seconds of output after the song's start, whatever the machine's speed.
    const auto deadline = std::chrono::steady_clock::now() + kesh::test::scaled(std::chrono::seconds(60));
    const uintmax_t start = fs::exists(device) ? fs::file_size(device) : 0;
    while ((!fs::exists(device) || fs::file_size(device) < start + 3 * 44100 * 4) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    kesh_native_tesk_shutdown();
    return {fs::exists(device) ? fs::file_size(device) : 0, kesh::test::disk_audio_sound(device)};
}

TEST(RemasterMusicProgram, TheFirstSongPlaysTheArchivesToneInPlaceOfTheDriversVoices) {
    const std::vector<int16_t> heard = play_first_song(true).sound;
    ASSERT_GE(heard.size(), 2u * 44100);
    // Left sign changes over one second of the tone: 2,000 at 1 kHz.
    int changes = 0;
    for (size_t i = 2; i < 2 * 44100; i += 2) changes += (heard[i] < 0) != (heard[i - 2] < 0);
    EXPECT_NEAR(2000, changes, 20);
    EXPECT_EQ(heard[0], heard[1]) << "both sides";
}

TEST(RemasterMusicProgram, WithTheMusicSwitchOffTheDriverPlays) {
    const Heard heard = play_first_song(false);
    EXPECT_GE(heard.device_bytes, 3u * 44100 * 4) << "the device played on";
    EXPECT_TRUE(heard.sound.empty()) << "the song's rests, not the tone";
}

}  // namespace
