// The render tool, measured with sox: pitch, category volume and muting heard in its WAV output, and the
// same frames given to a device (SDL's disk driver) when it plays its script through the audio output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Runs the built render program as a child process on scripts kept in a temporary directory, then
// judges the sound it wrote. render() and play() feed the same script text through the two
// outputs, and the sox helpers turn a WAV into numbers. sox has to be on the PATH, since it is
// started through env.
class SpuRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A sine of 28 samples a period, looping over four blocks: 1,575 Hz at pitch 0x1000.
        std::vector<int16_t> pcm(4 * 28);
        for (size_t i = 0; i < pcm.size(); ++i) {
            pcm[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / 28.0)));
        }
        // One flag byte per block: the loop starts on the first and jumps back from the fourth.
        write_file(dir_ / "tone.adpcm", adpcm_encode(pcm, 1, {kAdpcmLoopStart, 0, 0, kAdpcmLoopEnd | kAdpcmLoopRepeat}));
    }

    // A voice on the tone with the script's own lines around it; returns the script's path.
    std::filesystem::path script(const std::string &name, const std::string &setup, const std::string &after) {
        // The setup lines come after the defaults and before the key-on, so they can override a
        // default, as a second pitch line does. The after lines run once 22050 frames, half a
        // second at 44,100 Hz, have been rendered. Register addresses are in units of 8 bytes, so
        // 0x200 is the upload at 0x1000.
        const std::string text = "write spucnt 0xC000  # output on; reverb writes off, its work area is not set up\n"
                                 "write main_vol.left 0x3FFF\nwrite main_vol.right 0x3FFF\n"
                                 "upload 0x1000 tone.adpcm\n"
                                 "write voice0.addr 0x200\nwrite voice0.loop_addr 0x200\n"
                                 "write voice0.volume.left 0x3FFF\nwrite voice0.volume.right 0x3FFF\n"
                                 "write voice0.adsr0 0x000F\nwrite voice0.pitch 0x1000\n" +
                                 setup + "write key_on 0x0001\nrender 22050\n" + after;
        write_file(dir_ / (name + ".txt"), text);
        return dir_ / (name + ".txt");
    }

    // The script rendered directly; returns the WAV's path.
    std::filesystem::path render(const std::string &name, const std::string &setup, const std::string &after) {
        const std::filesystem::path wav = dir_ / (name + ".wav");
        const ProgramResult r = run_program(built_program("spu-render"), {script(name, setup, after).string(), wav.string()});
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        return wav;
    }

    // The script played through the audio output into SDL's disk driver; returns what the device was given.
    Bytes play(const std::string &name, const std::string &setup, const std::string &after) {
        ProgramOptions options;
        const std::filesystem::path device = dir_ / (name + ".device");
        // The disk driver writes what it is given to a file, and a time scale of 0 removes its
        // imitation of real-time playback, so the run does not last as long as the sound.
        options.env_set = {{"SDL_AUDIO_DRIVER", "disk"}, {"SDL_AUDIO_DISK_OUTPUT_FILE", device.string()},
                           {"SDL_AUDIO_DISK_TIMESCALE", "0"}};
        const ProgramResult r = run_program(built_program("spu-render"), {"--play", script(name, setup, after).string()}, options);
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        return read_file(device);
    }

    // sox's statistics of the left channel from `start_frame` on.
    static std::string sox_stat(const std::filesystem::path &wav, int start_frame, bool spectrum = false) {
        // The s suffix makes the trim position a count of samples, not seconds, and -n discards
        // the audio because only the statistics are wanted. sox prints those on standard error,
        // which is why r.err is returned.
        std::vector<std::string> args{"sox", wav.string(), "-n", "remix", "1", "trim", std::to_string(start_frame) + "s", "stat"};
        if (spectrum) {
            args.push_back("-freq");
        }
        const ProgramResult r = run_program("/usr/bin/env", args);
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        return r.err;
    }

    // The label is used as a piece of a regular expression, so callers write \s+ where sox pads
    // with several spaces. A missing label fails the test and answers 0.
    static double stat_value(const std::string &stat, const std::string &label) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(stat, m, std::regex(label + ":\\s+(-?[0-9.]+)"))) << label << " in " << stat;
        return m.empty() ? 0 : std::stod(m[1]);
    }

    // The strongest frequency of sox's spectrum.
    static double peak_frequency(const std::filesystem::path &wav) {
        // Leaves out the first 4410 frames, a tenth of a second, so the start of the note does not
        // colour the spectrum.
        const std::string stat = sox_stat(wav, 4410, true);
        double best_freq = 0, best = -1;
        std::istringstream in(stat);
        for (std::string line; std::getline(in, line);) {
            double f, magnitude;
            char rest;
            // Accepts a line of exactly two numbers. The %c matches if anything but white space
            // follows them, which raises the result to 3 and drops the line, and a line of text
            // gives less than 2.
            if (std::sscanf(line.c_str(), "%lf %lf %c", &f, &magnitude, &rest) == 2 && magnitude > best) {
                best = magnitude;
                best_freq = f;
            }
        }
        return best_freq;
    }

    TempDir dir_;
};

TEST_F(SpuRender, DoublingThePitchDoublesTheFrequency) {
    const double base = peak_frequency(render("base", "", ""));
    const double doubled = peak_frequency(render("doubled", "write voice0.pitch 0x2000\n", ""));
    // The spectrum has discrete frequency steps, so its peak can only come close to the true 1,575
    // Hz.
    EXPECT_NEAR(base, 1575, 15);
    EXPECT_NEAR(doubled / base, 2.0, 0.02);
}

TEST_F(SpuRender, CategoryVolumeOfFiftyHalvesTheRms) {
    const double full = stat_value(sox_stat(render("full", "categories 100 100\n", ""), 4410), "RMS\\s+amplitude");
    const double half = stat_value(sox_stat(render("half", "categories 50 50\n", ""), 4410), "RMS\\s+amplitude");
    // Stops before the division if the full-volume render is nearly silent, where the ratio would
    // mean nothing.
    ASSERT_GT(full, 0.05);
    EXPECT_NEAR(half / full, 0.5, 0.005);
}

// A reverb with feedback on a work area of its own.
const std::string kReverb =
    "write spucnt 0xC080\nwrite rev_mode 0x0001\nwrite rev_work_addr 0xF000\nwrite rev_vol.left 0x3000\nwrite rev_vol.right 0x3000\n"
    "write reverb.dAPF1 0x40\nwrite reverb.dAPF2 0x30\nwrite reverb.vIIR 0x7000\nwrite reverb.vWALL 0x6000\n"
    "write reverb.vCOMB1 0x5000\nwrite reverb.vCOMB2 0xC000\nwrite reverb.vAPF1 0x5000\nwrite reverb.vAPF2 0x4000\n"
    "write reverb.mLSAME 0x200\nwrite reverb.mRSAME 0x1F0\nwrite reverb.dLSAME 0x1E0\nwrite reverb.dRSAME 0x1D0\n"
    "write reverb.mLCOMB1 0x180\nwrite reverb.mRCOMB1 0x170\nwrite reverb.mLCOMB2 0x160\nwrite reverb.mRCOMB2 0x150\n"
    "write reverb.mLAPF1 0x100\nwrite reverb.mRAPF1 0xF0\nwrite reverb.mLAPF2 0xB0\nwrite reverb.mRAPF2 0xA0\n"
    "write reverb.vLIN 0x7000\nwrite reverb.vRIN 0x7000\n";

TEST_F(SpuRender, MutingSilencesTheVoiceWhileTheReverbTailContinues) {
    // Going from 0xC080 to 0x8080 drops only the bit 0x4000, the output switch, so the reverb
    // keeps writing its work area while the voice is muted.
    const std::string mute_and_wait = "write spucnt 0x8080  # muted\nrender 11025\n";
    // Muting takes effect at frame 22050, so measuring from there hears just the muted part. The
    // dry run must be exactly zero; that shows the sound left in the wet run is reverb and not the
    // voice.
    const double dry = stat_value(sox_stat(render("dry", "", mute_and_wait), 22050), "Maximum\\s+amplitude");
    const double wet = stat_value(sox_stat(render("wet", kReverb, mute_and_wait), 22050), "Maximum\\s+amplitude");
    EXPECT_EQ(dry, 0.0);
    EXPECT_GT(wet, 0.005);
}

TEST_F(SpuRender, TheDeviceIsGivenTheFramesOfTheDirectRender) {
    // Mask bit 0 makes voice 0 a sound effect, and the unequal volumes of 80 and 40 bring the
    // separate category volumes into the comparison as well.
    const std::string setup = kReverb + "categories 80 40\nsfx-mask 0x000001\n";
    const std::string after = "write voice0.pitch 0x1800\nrender 3001\nwrite key_off 0x0001\nrender 9000\n";
    const Bytes wav = read_file(render("direct", setup, after));
    const Bytes device = play("device", setup, after);
    // Drops the 44-byte header of a plain PCM WAV file, leaving the bare samples to compare with
    // the device's raw output.
    const Bytes direct(wav.begin() + 44, wav.end());
    // A frame is two 16-bit samples, 4 bytes: 34051 frames make 136204 bytes.
    ASSERT_EQ(direct.size(), (22050u + 3001 + 9000) * 4);
    // The paused device wrote silence before its first request: line the two up by their first sound.
    const auto sounding = [](const Bytes &b) { return std::find_if(b.begin(), b.end(), [](uint8_t x) { return x != 0; }) - b.begin(); };
    const ptrdiff_t lead = sounding(device) - sounding(direct);
    ASSERT_GE(lead, 0);
    // The lead has to be whole frames; any other offset would set left samples against right ones
    // or split a sample.
    ASSERT_EQ(lead % 4, 0);
    // The device may go on after the script ends, so it can hold more than the direct render but
    // not less.
    ASSERT_GE(device.size(), static_cast<size_t>(lead) + direct.size());
    EXPECT_TRUE(std::equal(direct.begin(), direct.end(), device.begin() + lead)) << "the frames differ";
}

TEST_F(SpuRender, BadScriptsAreRefusedWithTheirLineAndWriteNothing) {
    struct Case { const char *script; const char *message; };
    for (const Case &c : {Case{"write spucnt 0x10000\n", "2: register values are 16-bit numbers"},
                          Case{"write 0x201 1\n", "2: unknown register 0x201"},
                          Case{"write voice24.pitch 1\n", "2: unknown register voice24.pitch"},
                          Case{"upload 0x7FFFF tone.adpcm\n", "does not fit in sound memory"},
                          Case{"upload 0x80000 tone.adpcm\n", "2: sound-memory addresses run from 0 to 0x7FFFF"},
                          Case{"upload 0 missing.adpcm\n", "cannot read"},
                          Case{"render 26460000\nrender 1\n", "3: the script renders more than ten minutes"},
                          Case{"categories 101 50\n", "2: categories takes two percentages (0 to 100)"},
                          Case{"play 1\n", "2: unknown command play"}}) {
        write_file(dir_ / "bad.txt", std::string("# a comment line\n") + c.script);
        const ProgramResult r =
            run_program(built_program("spu-render"), {(dir_ / "bad.txt").string(), (dir_ / "bad.wav").string()});
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "bad.wav")) << c.script;
    }
}

}  // namespace
}  // namespace kesh::test
