// song-render: a one-channel song on a looping sine sample, rendered through the driver and the emulated
// sound processor, with commands at given times; sox measures the notes' frequencies and the channels'
// loudness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "src/core/little_endian.h"
#include "tests/support/adpcm_peers.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/spu_adpcm.h"
#include "tests/support/psx_exe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tesk_bank_stream.h"
#include "tests/support/tesk_effects.h"
#include "tests/support/tesk_resident_tables.h"
#include "tests/support/tesk_song.h"

namespace sound_commands_test {
namespace {

using kesh::test::ProgramResult;
using kesh::test::run_program;
using kesh::test::TeskSequence;

// A block decodes to 28 samples, so a period of 56 fills whole blocks and the loop can close on a
// block boundary.
constexpr int kPeriod = 56;           // samples of one sine period: two ADPCM blocks
constexpr uint16_t kRootKey = 48;     // octave 4's C
constexpr uint32_t kRootPitch = 0x400;  // a quarter of the output rate at the root key
constexpr int kNoteSteps = 240;       // a second at one sequencer step a tick

// Runs the song-render program on made-up files and measures the WAV it writes. SetUp puts the
// disc's program and the sample bank in a temporary folder, render adds a song and runs the
// program, and stat asks sox about a stretch of the result. The tables stay in the fixture so that
// tests can compute the expected gains from the same values the driver was given.
class SongRender : public ::testing::Test {
protected:
    void SetUp() override {
        tables_.pitch_words = {};
        for (unsigned i = 0; i < tables_.pitch_words.size(); ++i) {
            // Equal temperament: each entry is a twelfth of an octave above the one before. Entry
            // 0 is 0x400 (1024), and entry 1 is 1024 * 2^(1/12), rounded to 1085.
            tables_.pitch_words[i] = static_cast<uint32_t>(std::lround(kRootPitch * std::pow(2.0, i / 12.0)));
        }
        // The disc's resident program: a PS-X EXE of the resident unit's image with these tables.
        const kesh::test::UnitImage image = tables_.image();
        kesh::test::PsxExe exe;
        exe.load_address = image.vram();
        exe.entry = image.vram();
        exe.image = image.image();
        exe.write(dir_.path() / "SLPS_033.82");

        // Four whole periods make 224 samples, or eight blocks, so the sine runs on without a jump
        // when the voice loops.
        std::vector<int16_t> pcm(4 * kPeriod);
        for (size_t i = 0; i < pcm.size(); ++i) {
            pcm[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * M_PI * static_cast<double>(i) / kPeriod)));
        }
        // One flag byte for each of the eight blocks: the first marks where the loop starts, and
        // the last sends the voice back there.
        const std::vector<uint8_t> flags = {kesh::test::kAdpcmLoopStart, 0, 0, 0, 0, 0, 0,
                                            kesh::test::kAdpcmLoopEnd | kesh::test::kAdpcmLoopRepeat};
        kesh::test::TeskBankStream bank;
        bank.spu_dest_addr = 0x20000;
        bank.bank_id = 0;
        bank.samples = kesh::test::adpcm_encode(pcm, 1, flags);
        // The root key in the envelope word's high half, no fine tune; the envelope: fastest attack, full
        // sustain.
        bank.articulations = {{0, 0, uint32_t{kRootKey} << 16, 0x000F}};
        kesh::test::write_file(dir_.path() / "bank.tesk", bank.bytes());
    }

    // Renders one channel's sequence for `seconds`, with the extra arguments; the WAV's path.
    std::string render(const TeskSequence &sequence, double seconds, std::vector<std::string> extra = {}) {
        kesh::test::TeskSongSpec spec;
        spec.channels[0] = sequence.bytes();
        kesh::test::write_file(dir_.path() / "song.tesk", kesh::test::tesk_song_image(spec).bytes);
        const std::string out = (dir_.path() / "out.wav").string();
        std::vector<std::string> args = {"--disc", dir_.str(), "--song", (dir_.path() / "song.tesk").string(), "--bank",
                                          (dir_.path() / "bank.tesk").string(), "--seconds", std::to_string(seconds),
                                          "--registers", (dir_.path() / "writes.txt").string()};
        // The extra arguments go in front of the output path, which has to come last.
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(out);
        const ProgramResult r = run_program(KESH_SONG_RENDER, args);
        // googletest's ASSERT can't be used in a function that returns a value, so a failed run is
        // reported here and the path is returned all the same.
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        return out;
    }

    // What sox's stat says of `name` for the stretch from `start`, `length` seconds, of one channel.
    double stat(const std::string &wav, double start, double length, int channel, const std::string &name) {
        // sox numbers channels from 1, and the -n output discards the sound so that just the
        // report remains. stat prints that report on the error stream, which is why it is read
        // from err.
        const ProgramResult r = run_program("/usr/bin/env", {"sox", wav, "-n", "trim", std::to_string(start),
                                                             std::to_string(length), "remix", std::to_string(channel),
                                                             "stat"});
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        // The label must match sox's spelling down to the run of spaces inside it, as in "Rough
        // frequency".
        const size_t at = r.err.find(name);
        EXPECT_NE(std::string::npos, at) << r.err;
        // Reads the number after the first colon that follows the label; atof skips the blanks in
        // between. A missing label gives 0 and has already failed the check above.
        return at == std::string::npos ? 0 : std::atof(r.err.c_str() + r.err.find(':', at) + 1);
    }

    kesh::test::TeskResidentTables tables_;
    kesh::test::TempDir dir_;
};

TEST_F(SongRender, NotesAtTheRootKeyAndOneAndTwoOctavesUpSoundAtOneTwoAndFourTimesTheFrequency) {
    TeskSequence s;
    // The octave opcode takes 48 / 12 = 4. The three notes follow one another for a second each,
    // so they start at 0, 1 and 2 seconds, and the 3.2 seconds rendered cover them.
    s.op("set_octave", {kRootKey / 12}).timed(0xF0, kNoteSteps);
    s.op("increment_octave").timed(0xF0, kNoteSteps);
    s.op("increment_octave").timed(0xF0, kNoteSteps).event(0xA0);
    const std::string wav = render(s, 3.2);
    // Pitch 0x1000 plays one sample per output frame, so the root note is 44100 / 4 / 56 = 196.875
    // Hz, and the higher ones are 393.75 and 787.5 Hz.
    const double f = 44100.0 * kRootPitch / 0x1000 / kPeriod;
    for (int octave = 0; octave < 3; ++octave) {
        // Measures from 0.2 to 0.8 seconds into each note, clear of its start and of the change to
        // the next one.
        const double measured = stat(wav, octave + 0.2, 0.6, 1, "Rough   frequency");
        // Two percent is well under a semitone, which is about six, so a note on a neighbouring
        // key fails.
        EXPECT_NEAR(f * (1 << octave), measured, f * (1 << octave) * 0.02) << "octave " << octave;
    }
    EXPECT_FALSE(kesh::test::read_file(dir_.path() / "writes.txt").empty()) << "the register writes were kept";
}

TEST_F(SongRender, APannedNoteHasTheRatioOfItsTwoPanGains) {
    // The -1 stands for no pan opcode at all, which tests the position a song starts with.
    for (int pan : {-1, 0x20, 0x50}) {
        TeskSequence s;
        s.op("set_octave", {kRootKey / 12});
        if (pan >= 0) {
            s.op("set_pan", {pan});
        }
        s.timed(0xF0, kNoteSteps).event(0xA0);
        const std::string wav = render(s, 1.0);
        // The set-pan opcode's value p is the gain entry p + 64; a song starts at the centre entry 128.
        const unsigned entry = pan >= 0 ? static_cast<unsigned>(pan) + 0x40 : 0x80;
        const double left = stat(wav, 0.2, 0.6, 1, "RMS     amplitude");
        const double right = stat(wav, 0.2, 0.6, 2, "RMS     amplitude");
        // Makes sure the right channel sounds before it is used as a divisor.
        ASSERT_GT(right, 0.01) << pan;
        // The two sides read mirrored entries of the gain table. Pan 0x20 is entry 0x60 on the
        // left and 0x60 ^ 0xFF = 0x9F on the right. Comparing the ratio cancels the sample's own
        // level and the volumes, which are the same for both sides.
        const double gains = static_cast<double>(tables_.pan_gains[entry]) / tables_.pan_gains[entry ^ 0xFF];
        EXPECT_NEAR(gains, left / right, gains * 0.01) << "pan " << pan;
    }
}

TEST_F(SongRender, CommandsAtTheirTimesFadeStopPauseAndPlayEffects) {
    struct Case {
        const char *command;
        bool song;    // the channel plays a note, else a rest
        bool louder;  // after the command, else quieter
    };
    const Case cases[] = {
        {"fade-song,10,0", true, false},
        {"stop", true, false},
        {"pause", true, false},
        {"play-effect,1", false, true},
    };
    kesh::test::TeskEffectBank effects;
    // The effect's note is held for 250 steps, so it is still sounding when the later window is
    // measured.
    effects.programs[1].first = TeskSequence{}.op("set_octave", {kRootKey / 12}).timed(0xF0, 250).event(0xA0).bytes();
    kesh::test::write_file(dir_.path() / "effects.tesk", effects.bytes());
    for (const Case &c : cases) {
        TeskSequence s;
        // The effect case plays a rest (0xFD) instead of a note, so what is heard after the
        // command comes from the effect alone.
        s.op("set_octave", {kRootKey / 12}).timed(c.song ? 0xF0 : 0xFD, kNoteSteps).event(0xA0);
        const std::string wav = render(s, 1.0, {"--effects", (dir_.path() / "effects.tesk").string(), "--at", "0.3", c.command});
        // The command comes at 0.3 seconds, so this window ends before it at 0.25. The later one
        // runs from 0.7 to 0.9, which leaves the fade time to finish and still ends before the
        // one-second note would stop by itself.
        const double before = stat(wav, 0.05, 0.2, 1, "RMS     amplitude");
        const double after = stat(wav, 0.7, 0.2, 1, "RMS     amplitude");
        if (c.louder) {
            // sox gives amplitudes as a fraction of full scale, so 0.05 is clearly audible and
            // 0.001 is practically silence.
            EXPECT_GT(after, 0.05) << c.command;
            EXPECT_LT(before, 0.001) << c.command;
        } else {
            EXPECT_GT(before, 0.05) << c.command;
            EXPECT_LT(after, before / 10) << c.command;
        }
    }
}

// The WAV streams as it renders: its header gives the sizes of exactly the frames asked for, and a run that cannot
// write its output, or asks for more than a WAV holds, fails and leaves nothing behind.
TEST_F(SongRender, TheWavHoldsTheFramesAskedForAndAFailedRunLeavesNoFile) {
    TeskSequence s;
    s.op("set_octave", {kRootKey / 12}).timed(0xF0, kNoteSteps).event(0xA0);
    const std::string wav = render(s, 1.5);
    const kesh::test::Bytes bytes = kesh::test::read_file(wav);
    // 1.5 seconds at 44100 frames a second is 66150 frames, each of two 16-bit samples.
    const uint32_t data_bytes = 66150 * 4;
    ASSERT_EQ(44 + data_bytes, bytes.size());
    // The RIFF size at offset 4 leaves out the first 8 bytes of the file, so it is the 44-byte
    // header less 8, plus the data. The data's own size stands at offset 40.
    EXPECT_EQ(36 + data_bytes, kesh::test::read_u32le(bytes.data() + 4));
    EXPECT_EQ(data_bytes, kesh::test::read_u32le(bytes.data() + 40));
    EXPECT_FALSE(std::filesystem::exists(wav + ".partial"));

    // These inputs are the ones the render above has just used with success, so each run below can
    // fail just for the reason its case gives.
    const std::vector<std::string> common = {"--disc", dir_.str(), "--song", (dir_.path() / "song.tesk").string(),
                                             "--bank", (dir_.path() / "bank.tesk").string()};
    struct Case {
        const char *why;
        std::vector<std::string> extra;
        std::string out;
        int status;
    };
    // The two failures have their own exit statuses: 1 when the output can't be written, 2 when
    // the request itself is refused. 30000 seconds would need 30000 * 44100 * 4 = 5292000000
    // bytes, more than the WAV's 32-bit size fields can express.
    const Case cases[] = {
        {"an output folder that isn't there", {"--seconds", "1"}, (dir_.path() / "none" / "out.wav").string(), 1},
        {"longer than a WAV holds", {"--seconds", "30000"}, (dir_.path() / "long.wav").string(), 2},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = common;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back(c.out);
        const ProgramResult r = run_program(KESH_SONG_RENDER, args);
        EXPECT_TRUE(r.exited && r.exit_status == c.status) << c.why << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find("song-render: ")) << c.why;
        EXPECT_FALSE(std::filesystem::exists(c.out)) << c.why;
        EXPECT_FALSE(std::filesystem::exists(c.out + ".partial")) << c.why;
    }
}

// ---- Streams ----

constexpr size_t kVagHeader = 48;
constexpr size_t kAdpcmBlock = 16;
constexpr size_t kHalf = 2048;
// 2048 / 16 = 128 blocks of 28 samples each, so 3584 samples.
constexpr size_t kSamplesAHalf = kHalf / kAdpcmBlock * 28;

// Gives the recorded sample as bare ADPCM blocks, without its file header and loop flags. A file
// that is missing or too short gives an empty result, which the callers' own checks turn into a
// failure.
kesh::test::Bytes oracle_blocks() {
    const char *oracles = std::getenv("KESH_ORACLES");
    std::ifstream in(std::filesystem::path(oracles != nullptr ? oracles : "") / "samples" / "voice_1_left.vag",
                     std::ios::binary);
    kesh::test::Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kesh::test::Bytes blocks = all.size() > kVagHeader ? kesh::test::Bytes(all.begin() + kVagHeader, all.end())
                                                       : kesh::test::Bytes{};
    // The division rounds down, so an incomplete block at the end is dropped.
    blocks.resize(blocks.size() / kAdpcmBlock * kAdpcmBlock);
    for (size_t at = 0; at < blocks.size(); at += kAdpcmBlock) {
        // A block's second byte holds its loop flags. They are cleared so that the voice jumps
        // just where stream_program puts a flag.
        blocks[at + 1] = 0;
    }
    return blocks;
}

// A streamed program of the blocks as a disc's stream holds them: every 2,048 bytes end on a block that
// sends the voice to its repeat address.
kesh::test::Bytes stream_program(const kesh::test::Bytes &blocks) {
    kesh::test::Bytes program(64, 0);
    std::memcpy(program.data(), "TESK", 4);
    kesh::le::write_u32(program.data() + 16, static_cast<uint32_t>(blocks.size()));
    kesh::le::write_u16(program.data() + 28, 0x1000);
    program.insert(program.end(), blocks.begin(), blocks.end());
    // Flags are set on complete halves; a shorter rest at the end gets none. The first one lands
    // at 64 + 2048 - 16 + 1 = 2097, the second byte of the half's last block.
    for (size_t end = kHalf; end <= blocks.size(); end += kHalf) {
        program[64 + end - kAdpcmBlock + 1] = kesh::test::kAdpcmLoopEnd | kesh::test::kAdpcmLoopRepeat;
    }
    return program;
}

// The normalised correlation of `a` from `lag` with `b`, over `count` samples.
double correlation(const std::vector<int16_t> &a, size_t lag, const std::vector<int16_t> &b, size_t count) {
    // The caller must make sure that a holds lag + count samples and b holds count. Dividing by
    // both energies makes the result independent of volume: 1 means the same shape at any level.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < count; ++i) {
        const double x = a[lag + i];
        const double y = b[i];
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }
    // A silent stretch has no energy to divide by and counts as no match.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

TEST_F(SongRender, AStreamPlaysEachHalfOnceUpToItsEndAsFfmpegDecodesIt) {
    const kesh::test::Bytes blocks = oracle_blocks();
    ASSERT_GT(blocks.size(), 8 * kHalf) << "the oracle sample needs refills";
    const std::vector<int16_t> reference = kesh::test::ffmpeg_adpcm_decode(dir_.path(), blocks);
    // The half the last refill writes is not heard: the stream ends with the half before it.
    const size_t heard_halves = 2 + (blocks.size() - 3 * kHalf + kHalf - 1) / kHalf;
    // The count of halves above is rounded up. With 20480 bytes, which is ten halves, it is 2 + 7
    // = 9, so 9 * 3584 = 32256 samples are compared.
    const size_t heard = heard_halves * kSamplesAHalf;
    ASSERT_GE(reference.size(), heard);
    kesh::test::write_file(dir_.path() / "stream.tesk", stream_program(blocks));
    for (const char *kind : {"buffer", "ring"}) {
        SCOPED_TRACE(kind);
        const std::string out = (dir_.path() / "stream.wav").string();
        const ProgramResult r = run_program(KESH_SONG_RENDER, {"--disc", dir_.str(), "--stream", kind,
                                                               (dir_.path() / "stream.tesk").string(), "--seconds",
                                                               "1.0", out});
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
        const kesh::test::Bytes wav = kesh::test::read_file(out);
        // Skips the 44-byte header and takes the left sample of each 4-byte frame.
        std::vector<int16_t> left((wav.size() - 44) / 4);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = static_cast<int16_t>(kesh::test::read_u16le(wav.data() + 44 + 4 * i));
        }
        // The stream starts some way into the WAV, so the match is searched over this many
        // starting frames.
        constexpr size_t kLags = 3000;
        // Keeps the later loops inside the WAV: the correlation reads up to lag + heard, and the
        // check of the tail reads one half further.
        ASSERT_GT(left.size(), kLags + heard + kSamplesAHalf);
        size_t best = 0;
        double best_value = -1;
        int peaks = 0;
        std::vector<double> c(kLags);
        for (size_t lag = 0; lag < kLags; ++lag) {
            // The whole heard length is compared at once, so a half that was repeated, skipped or
            // played too early would put the rest out of step and pull the value down.
            c[lag] = correlation(left, lag, reference, heard);
            if (c[lag] > best_value) {
                best_value = c[lag];
                best = lag;
            }
        }
        // The first and last lags are left out because the test for a peak needs a neighbour on
        // both sides.
        for (size_t lag = 1; lag + 1 < kLags; ++lag) {
            peaks += c[lag] > 0.99 && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1];
        }
        EXPECT_GT(best_value, 0.99) << "at lag " << best;
        // One peak means the sample lines up with the output at a single position.
        EXPECT_EQ(1, peaks);
        // Past the stream's end the voices sit on the silent block.
        double tail = 0;
        // Skips 64 frames after the end to let the last sound settle, then looks at the rest of
        // one half.
        for (size_t i = best + heard + 64; i < best + heard + kSamplesAHalf; ++i) {
            tail = std::max(tail, std::abs(static_cast<double>(left[i])));
        }
        EXPECT_LT(tail, 64) << "nothing plays after the last heard half";
    }
}

TEST_F(SongRender, StreamCommandsAtTheirTimesStopTheStreamAndSetItsVolumeAndPan) {
    kesh::test::write_file(dir_.path() / "stream.tesk", stream_program(oracle_blocks()));
    // The level of one channel between two times, in raw 16-bit units and not as sox's fraction of
    // full scale. Channels count from 0 here, while stat counts from 1. The stretch must lie
    // inside the WAV and must not be empty.
    const auto rms = [](const kesh::test::Bytes &wav, double from, double to, int channel) {
        double sum = 0;
        const auto first = static_cast<size_t>(from * 44100);
        const auto last = static_cast<size_t>(to * 44100);
        for (size_t i = first; i < last; ++i) {
            const double v = static_cast<int16_t>(kesh::test::read_u16le(wav.data() + 44 + 4 * i + 2 * channel));
            sum += v * v;
        }
        return std::sqrt(sum / static_cast<double>(last - first));
    };
    // Pan 0 of a mono stream: each side gets its own gain entry, where the centre gave both the same.
    const double panned = tables_.pan_gains[0] / static_cast<double>(tables_.pan_gains[0xFF]);
    struct Case {
        const char *command;
        bool silent;         // after the command
        double left_by_right;  // after the command, when not silent
    };
    // Stopping and volume 0 must both silence the stream. The pan case keeps it playing and checks
    // the balance instead.
    const Case cases[] = {{"stop-stream", true, 0}, {"stream-volume,0", true, 0}, {"stream-pan,0", false, panned}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        const std::string out = (dir_.path() / "commands.wav").string();
        const ProgramResult r = run_program(KESH_SONG_RENDER, {"--disc", dir_.str(), "--stream", "buffer",
                                                               (dir_.path() / "stream.tesk").string(), "--seconds",
                                                               "0.5", "--at", "0.2", c.command, out});
        ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
        const kesh::test::Bytes wav = kesh::test::read_file(out);
        // The command comes at 0.2 seconds. This window ends before it, and the later one starts
        // 0.05 seconds after it, inside the half second rendered.
        const double left = rms(wav, 0.10, 0.18, 0);
        // Without this, a stream that never started would pass the two silent cases.
        ASSERT_GT(left, 100) << "the stream plays before the command";
        EXPECT_NEAR(1.0, left / rms(wav, 0.10, 0.18, 1), 0.01) << "centred";
        const double left_after = rms(wav, 0.25, 0.35, 0);
        const double right_after = rms(wav, 0.25, 0.35, 1);
        if (c.silent) {
            // The louder side counts, so neither may keep more than a hundredth of the earlier
            // level.
            EXPECT_LT(std::max(left_after, right_after), left / 100);
        } else {
            // The right side is the divisor below and has to be audible for the ratio to mean
            // anything.
            ASSERT_GT(right_after, 1);
            EXPECT_NEAR(c.left_by_right, left_after / right_after, c.left_by_right * 0.02);
        }
    }
}
}  // namespace
}  // namespace sound_commands_test
