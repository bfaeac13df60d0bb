// The remastered music: the song file codes, the conversion to 44,100 Hz against a Python model of its
// rule, and the music source driven frame by frame over the driver's scripted song state, with the loader's
// work done in between.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "src/remaster/music_conversion.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remastered_sound.h"
#include "tests/remaster/sound_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/remaster_sound_files.h"
#include "tests/support/run_program.h"

namespace {

using kesh::test::Bytes;
using kesh::test::ByteWriter;
using kesh::test::MusicRecording;
using kesh::test::WaveFormatRecord;
using sound_test::Frame;

// A set file naming `song`: the driver's magic at 12, the song at 16 and `zero` at 17.
Bytes set_file(uint8_t song, uint8_t zero = 0, size_t size = 18) {
    ByteWriter w;
    w.fill(12).text("TESK").u8(song).u8(zero);
    Bytes b = w.take();
    b.resize(size);
    return b;
}

// `frames` stereo frames: silence for the first `quiet`, then left = 1000 + frame, right = -(1000 + frame).
MusicRecording ramp(uint64_t frames, uint64_t quiet = 0) {
    MusicRecording r;
    r.data = kesh::test::stereo_samples(frames, [&](uint64_t i, int side) -> int16_t {
        if (i < quiet) return 0;
        const auto v = static_cast<int16_t>(1000 + i % 20000);
        return side == 0 ? v : static_cast<int16_t>(-v);
    });
    return r;
}

int16_t ramp_left(uint64_t frame) { return static_cast<int16_t>(1000 + frame % 20000); }

class Music : public sound_test::RemasterSound {
protected:
    void SetUp() override {
        RemasterSound::SetUp();
        kesh_native_remaster_set_music(KESH_REMASTER_MUSIC_ORIGINAL);
    }
    void song_file(const std::string &code, const MusicRecording &r, bool arranged = false) const {
        remaster_file("sound/music" + std::string(arranged ? "A" : "") + code + ".psb", kesh::test::music_archive(r));
    }
    // The driver starts `song`; the source asks for it, the loader reads it, and the next frame plays.
    static Frame start(int song, int volume = 127) {
        driver_song(song, volume);
        const Frame waiting = music();
        EXPECT_EQ(1, waiting.handled) << "silence while the loader reads song " << song;
        EXPECT_EQ(0, waiting.left);
        kesh_remaster_music_serve();
        return music();
    }
};

TEST_F(Music, SongsAreNamedByTheirSetFilesOrTheirNumbers) {
    disc_file("SND_SOTO/MUSICS05.SET", set_file(7));
    disc_file("SND_SOTO/MUSICS06.SET", set_file(8, 1));       // no zero at 17
    disc_file("SND_SOTO/MUSICS09.SET", set_file(9, 0, 17));   // too short
    for (const char *code : {"000", "011", "s05", "007", "008"}) song_file(code, ramp(10));
    kesh_remaster_music_build_table();
    const std::pair<int, const char *> cases[] = {
        {1, "000"}, {12, "011"}, {7, "s05"}, {8, "007"}, {9, "008"}, {2, ""}, {255, ""}, {0, ""}, {256, ""},
    };
    for (const auto &[song, code] : cases) {
        EXPECT_STREQ(code, kesh_remaster_music_code(song)) << "song " << song;
    }
}

TEST_F(Music, ConversionEqualsTheModelAtEveryRateAndDepth) {
    struct Fixture {
        uint32_t rate;
        int bits;
        Bytes data;
    };
    std::vector<Fixture> fixtures;
    for (uint32_t rate : {22050u, 44100u, 48000u, 192000u}) {
        for (int bits : {16, 24}) {
            // A twentieth of a second of noise: audible from its first frame, so playback starts there.
            const uint64_t frames = rate / 20;
            fixtures.push_back({rate, bits, kesh::test::random_bytes(frames * 2 * (bits / 8), rate + bits)});
            MusicRecording r;
            r.format.rate = rate;
            r.format.bits = static_cast<uint16_t>(bits);
            r.format.align = static_cast<uint16_t>(2 * bits / 8);
            r.data = fixtures.back().data;
            char code[4];
            std::snprintf(code, sizeof code, "%03zu", fixtures.size() - 1);
            song_file(code, r);
        }
    }
    kesh_remaster_music_build_table();
    int song = 1;
    for (const Fixture &f : fixtures) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.bits) + " bits");
        const std::string file = (folder_ / "samples.raw").string();
        kesh::test::write_file(file, f.data);
        const std::vector<int32_t> model = kesh::test::model_numbers(
            KESH_PYTHON3, "tests/remaster/music_model.py",
            file + " " + std::to_string(f.rate) + " " + std::to_string(f.bits / 8));
        ASSERT_EQ(2 * (f.data.size() / (f.bits / 4) * 44100 / f.rate), model.size());
        // Played at full volume, each side is twice the converted sample (the mixer halves its sum).
        std::vector<int32_t> played;
        const Frame first = start(song++);
        played.push_back(first.left / 2);
        played.push_back(first.right / 2);
        for (size_t i = 1; i < model.size() / 2; ++i) {
            const Frame next = music();
            played.push_back(next.left / 2);
            played.push_back(next.right / 2);
        }
        EXPECT_EQ(model, played);
        EXPECT_EQ(0, music().left) << "the recording ended";
    }
}

TEST_F(Music, PositionsPass32Bits) {
    // Frame 100,000 of a 192 kHz recording sits at 19,200,000,000 source position units.
    const uint64_t frames = 500000;
    Bytes data = kesh::test::stereo_samples(frames, [](uint64_t i, int) { return static_cast<int16_t>(i % 30000); });
    const kesh::remaster::MusicSamples s{data.data(), frames, 192000, 2};
    int16_t out[2];
    kesh::remaster::convert_music(s, 100000, 1, out);
    EXPECT_EQ(static_cast<int16_t>((100000ull * 192000 / 44100) % 30000), out[0]);
}

TEST_F(Music, TheSongsRecordingPlaysInPlaceOfTheDriversMusic) {
    struct Case {
        const char *what;
        MusicRecording recording;
        int volume;
        uint64_t first_frame;  // of the recording, played first
    };
    const Case cases[] = {
        {"from its first frame at full volume", ramp(50000), 127, 0},
        {"at the song's volume", ramp(50000), 64, 0},
        {"from its first audible frame after a second of silence", ramp(150000, 44100), 127, 44100},
        {"from its first frame after three seconds of silence", ramp(200000, 3 * 44100), 127, 0},
    };
    int song = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        char code[4];
        std::snprintf(code, sizeof code, "%03d", song - 1);
        song_file(code, c.recording);
        song += 1;
    }
    kesh_remaster_music_build_table();
    song = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Frame first = start(song++, c.volume);
        const int16_t s = c.first_frame == 0 && c.recording.data[0] == 0 ? 0 : ramp_left(c.first_frame);
        EXPECT_EQ(1, first.handled);
        EXPECT_EQ(2 * (s * c.volume / 127), first.left);
        EXPECT_EQ(-2 * (s * c.volume / 127), first.right);
    }
}

TEST_F(Music, LoopsEndsAndFailuresFollowTheRecording) {
    MusicRecording looped = ramp(200);
    looped.loop = {{50, 100}};  // frames 50 to 149
    MusicRecording bad_loop = ramp(200);
    bad_loop.loop = {{300, 100}};  // starts past the end: no loop
    MusicRecording mono = ramp(100);
    mono.format.channels = 1;
    song_file("000", looped);
    song_file("001", ramp(100));
    song_file("002", mono);
    song_file("003", bad_loop);
    remaster_file("sound/music004.psb", Bytes{'n', 'o', 't'});
    kesh_remaster_music_build_table();

    start(1);
    std::vector<int32_t> left;
    for (int i = 0; i < 250; ++i) left.push_back(music().left);
    EXPECT_EQ(2 * ramp_left(149), left[148]) << "the loop's last frame";
    EXPECT_EQ(2 * ramp_left(50), left[149]) << "back to the loop's first";
    EXPECT_EQ(2 * ramp_left(50), left[249]);

    start(2);
    for (int i = 1; i < 100; ++i) music();
    const Frame after = music();
    EXPECT_EQ(1, after.handled) << "a recording that ended leaves silence in place of the driver's music";
    EXPECT_EQ(0, after.left);

    testing::internal::CaptureStderr();
    start(3);
    const Frame mono_frame = music();
    EXPECT_EQ("[kesh-native] The Remaster's recording of song 002 couldn't be read; the PS1's plays.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, mono_frame.handled);

    start(4);
    for (int i = 1; i < 200; ++i) music();
    EXPECT_EQ(0, music().left) << "a loop outside the recording is no loop";

    testing::internal::CaptureStderr();
    start(5);
    EXPECT_EQ(0, music().handled);
    EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "a file that is no archive says nothing";

    driver_song(6);
    EXPECT_EQ(0, music().handled) << "a song without a file plays the driver's music";
}

TEST_F(Music, ArrangedRecordingsAndSwitchesTakeEffectFromTheNextSong) {
    MusicRecording original = ramp(1000), arranged = ramp(1000, 1);
    arranged.data = kesh::test::stereo_samples(1000, [](uint64_t, int) { return int16_t{3000}; });
    song_file("000", original);
    song_file("000", arranged, true);
    song_file("001", original);  // no arranged file
    disc_file("SND_SOTO/MUSICS03.SET", set_file(3));
    song_file("s03", original);
    song_file("s03", arranged, true);  // never read: set songs have no arranged recording
    kesh_remaster_music_build_table();

    kesh_native_remaster_set_music(KESH_REMASTER_MUSIC_ARRANGED);
    EXPECT_EQ(6000, start(1).left);
    EXPECT_EQ(2 * ramp_left(0), start(2).left) << "no arranged file: the original";
    EXPECT_EQ(2 * ramp_left(0), start(3).left) << "a set song: the original";
    kesh_native_remaster_set_music(KESH_REMASTER_MUSIC_ORIGINAL);
    EXPECT_EQ(2 * ramp_left(1), music().left) << "the switch waits for the next song";
    EXPECT_EQ(2 * ramp_left(0), start(1).left);
    kesh_native_remaster_set_music(KESH_REMASTER_MUSIC_PS1);
    driver_song(2);
    EXPECT_EQ(0, music().handled);
}

TEST_F(Music, ASuspendedSongGoesOnWhereItWas) {
    song_file("000", ramp(5000));
    song_file("001", ramp(5000));
    kesh_remaster_music_build_table();
    start(1);
    for (int i = 1; i < 100; ++i) music();
    // The driver suspends song 1 for song 2, then resumes it.
    driver_suspended(1, false);
    start(2);
    for (int i = 1; i < 10; ++i) music();
    driver_suspended(0, false);
    driver_song(1);
    EXPECT_EQ(2 * ramp_left(100), music().left) << "song 1 continues";

    // Suspended and still sounding: both play.
    driver_suspended(1, true, 127);
    const Frame both = start(2);
    EXPECT_EQ(2 * ramp_left(0) + 2 * ramp_left(101), both.left);
    driver_suspended(0, false);
    EXPECT_EQ(2 * ramp_left(1), music().left) << "the second song ended";
}

TEST_F(Music, AToneComesOutAtItsPitch) {
    constexpr uint32_t kRate = 48000;
    MusicRecording tone;
    tone.format.rate = kRate;
    tone.data = kesh::test::stereo_samples(3 * kRate, [](uint64_t i, int) {
        return static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * 1000.0 * static_cast<double>(i) / kRate)));
    });
    song_file("000", tone);
    kesh_remaster_music_build_table();
    start(1);
    ByteWriter wav;
    const uint32_t frames = 2 * 44100, bytes = frames * 4;
    wav.text("RIFF").u32le(36 + bytes).text("WAVEfmt ").u32le(16).u16le(1).u16le(2).u32le(44100).u32le(44100 * 4);
    wav.u16le(4).u16le(16).text("data").u32le(bytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const Frame f = music();
        wav.u16le(static_cast<uint16_t>(f.left / 2)).u16le(static_cast<uint16_t>(f.right / 2));
    }
    kesh::test::write_file(folder_ / "tone.wav", wav.data());
    const kesh::test::ProgramResult r =
        kesh::test::run_program("/usr/bin/sox", {(folder_ / "tone.wav").string(), "-n", "remix", "1", "stat", "-freq"});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    // The left side's spectrum (sox's statistics take one channel), and its strongest line.
    double peak = 0, power = -1;
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
        double f = 0, p = 0;
        if (std::sscanf(line.c_str(), "%lf %lf", &f, &p) == 2 && p > power) {
            peak = f;
            power = p;
        }
    }
    EXPECT_NEAR(1000, peak, 11);
}

}  // namespace
