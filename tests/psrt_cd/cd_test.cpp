// The disc library over a cue-sheet drive: the mixing matrix, sector positions against a Python model, cue
// sheets against bchunk, CD-DA play with its end notice, data reads, the drive commands.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "external/psrt/src/cd/cue_sheet.h"
#include "psrt/audio.h"
#include "psrt/cd.h"
#include "psrt/kernel.h"
#include "tests/support/bytes.h"
#include "tests/support/cd_sectors.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/log_capture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

// Asks for n stereo frames and cuts the buffer to the frames reported, so the size shows how many
// came. The filler value reveals samples that were counted but not written.
std::vector<int16_t> pull(size_t n) {
    std::vector<int16_t> out(n * 2, 0x5555);
    out.resize(Psrt_CdPullSamples(out.data(), n) * 2);
    return out;
}

// Raw audio frames as a CD-DA track file holds them.
Bytes cdda_bytes(const std::vector<int16_t> &samples) {
    // The low byte goes first whatever the host's byte order.
    ByteWriter w;
    for (int16_t s : samples) {
        w.u16le(static_cast<uint16_t>(s));
    }
    return w.take();
}

// The drive is one global state shared by the cases, so the fixture clears its callback, disc and
// mode around each one.
class Drive : public testing::Test {
protected:
    void SetUp() override {
        // No device: the pulls here are the only ones.
        Psrt_AudioSetVirtualClock(1);
        Psrt_CdSetReadCB(nullptr);
        Psrt_CdSetDiskPath(nullptr);
        CdReset(0);
    }
    void TearDown() override {
        Psrt_CdSetDiskPath(nullptr);
        // A mode left on would carry over to cases without this fixture, such as the pull that
        // expects no mode.
        uint8_t mode = 0;
        CdControl(CdlSetmode, &mode, nullptr);
    }
    TempDir dir_;
};

TEST(CdMixing, APullWithNoModeDeliversNothing) {
    // Eight samples are the four frames asked for. The pull must return 0 and leave them as they
    // are, not fill them with silence.
    std::vector<int16_t> out(8, 0x1234);
    EXPECT_EQ(0u, Psrt_CdPullSamples(out.data(), 4));
    EXPECT_EQ(std::vector<int16_t>(8, 0x1234), out);
}

TEST_F(Drive, TheMatrixMixesPlayedFramesAndPassThroughLeavesThemAlone) {
    // One second of frames (1000, -1000), (32767, 32767) and (300, 100), repeated.
    std::vector<int16_t> samples;
    // 2,352 frames of 4 bytes make 9,408 bytes, four whole sectors, far more than the six frames
    // each case pulls.
    for (int i = 0; i < 2352; ++i) {
        const int16_t frames[3][2] = {{1000, -1000}, {32767, 32767}, {300, 100}};
        samples.push_back(frames[i % 3][0]);
        samples.push_back(frames[i % 3][1]);
    }
    write_file(dir_.path() / "audio.bin", cdda_bytes(samples));
    write_file(dir_.path() / "disc.cue", CueSheetWriter().file("audio.bin").track(1, "AUDIO").index(1).text());
    struct Case {
        const char *name;
        // The four volumes are left to left, left to right, right to right and right to left, with
        // 0x80 as unity.
        CdlATV atv;
        int16_t expected[3][2];
    };
    // A side is the sum of its two products divided by 128, rounded down and clamped. At 0xFF,
    // -1000 * 255 / 128 = -1992.2 becomes -1993. The products are added before dividing: two
    // halves of 32767 give 32767, where separate rounding would give 32766. 0x7F on its own leaves
    // frames untouched instead of turning 1000 into 992, while a cross term of 1 brings the matrix
    // in: (-1000 * 128 + 1000) / 128 becomes -993.
    const Case cases[] = {
        {"unity passes through", {0x80, 0, 0x80, 0}, {{1000, -1000}, {32767, 32767}, {300, 100}}},
        {"127 passes through too", {0x7F, 0, 0x7F, 0}, {{1000, -1000}, {32767, 32767}, {300, 100}}},
        {"half of each side into each", {0x40, 0x40, 0x40, 0x40}, {{0, 0}, {32767, 32767}, {200, 200}}},
        {"almost double, clamped", {0xFF, 0, 0xFF, 0}, {{1992, -1993}, {32767, 32767}, {597, 199}}},
        {"swapped", {0, 0x80, 0, 0x80}, {{-1000, 1000}, {32767, 32767}, {100, 300}}},
        {"a cross term is no pass-through", {0x80, 1, 0x80, 0}, {{1000, -993}, {32767, 32767}, {300, 102}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Loading the sheet again gives each case a freshly set disc.
        ASSERT_EQ(0, Psrt_CdSetDiskPath((dir_.path() / "disc.cue").c_str()));
        CdlATV atv = c.atv;
        CdMix(&atv);
        // Play is accepted without this mode, but then no audio is delivered.
        uint8_t mode = CdlModeDA;
        ASSERT_EQ(1, CdControl(CdlSetmode, &mode, nullptr));
        CdlLOC at;
        ASSERT_EQ(1, CdControl(CdlPlay, reinterpret_cast<uint8_t *>(CdIntToPos(0, &at)), nullptr));
        // Six frames cover the pattern of three twice.
        const std::vector<int16_t> out = pull(6);
        ASSERT_EQ(12u, out.size());
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(c.expected[f % 3][0], out[f * 2]) << "frame " << f;
            EXPECT_EQ(c.expected[f % 3][1], out[f * 2 + 1]) << "frame " << f;
        }
    }
}

TEST(CdPositions, AgreeWithTheModelOverTheWholeRange) {
    // The model covers 100 minutes of 75 sectors a second, 450,000 in all. The size is asserted
    // first because the loop indexes the vector directly.
    const std::vector<int32_t> model = model_numbers(KESH_PYTHON3, "tests/psrt_cd/cd_model.py", "positions");
    ASSERT_EQ(450000u, model.size());
    for (int i = 0; i < 450000; ++i) {
        CdlLOC p{};
        CdIntToPos(i, &p);
        // Minute, second and sector are packed into one number, the form the model prints. They
        // are compared as stored, in BCD, so a wrong encoding fails even if the way back would
        // undo it.
        const int32_t packed = p.minute << 16 | p.second << 8 | p.sector;
        ASSERT_EQ(model[i], packed) << "sector " << i;
        ASSERT_EQ(i, CdPosToInt(&p)) << "sector " << i;
    }
    // The fields are BCD: 1 minute 23 seconds is 83 * 75 = 6,225 sectors, plus 45 is 6,270, less
    // the 150 sectors of the two-second lead-in gives 6,120.
    CdlLOC p{0x01, 0x23, 0x45, 0};
    EXPECT_EQ(6120, CdPosToInt(&p));
    CdIntToPos(0, &p);
    // Sector 0 lies at 00:02:00 for the same lead-in.
    EXPECT_EQ((CdlLOC{0x00, 0x02, 0x00, 0}.second), p.second);
    EXPECT_EQ(0, p.minute);
    EXPECT_EQ(0, p.sector);
}

// What bchunk reads from a sheet: track number, type and INDEX 01 in sectors.
struct SplitTrack {
    int number;
    std::string type;
    // Stays -1 when the track's line names no INDEX 01.
    int index1;
    bool operator==(const SplitTrack &) const = default;
};

// Runs bchunk on one image and its sheet and reads the track list from its output. The tracks it
// splits off land under the out name and aren't looked at.
std::vector<SplitTrack> bchunk_tracks(const std::filesystem::path &bin, const std::filesystem::path &cue,
                                      const std::filesystem::path &out) {
    const ProgramResult r = run_program("/usr/bin/env", {"bchunk", bin.string(), cue.string(), out.string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.out << r.err;
    std::vector<SplitTrack> tracks;
    // "Track  2: AUDIO         00 00:00:02 01 00:00:04": the type, then index numbers with their positions.
    std::istringstream in(r.out);
    for (std::string text; std::getline(in, text);) {
        int number = 0;
        char type[64] = {};
        int used = 0;
        // %n stores how far the scan got but doesn't count as a match, so a track line yields 2.
        // Other lines are passed over.
        if (std::sscanf(text.c_str(), "Track %d: %63s%n", &number, type, &used) != 2) {
            continue;
        }
        SplitTrack t{number, type, -1};
        // What follows the type must be pairs of an index number and a position, because std::stoi
        // throws on text that isn't a number.
        std::istringstream rest(text.substr(static_cast<size_t>(used)));
        for (std::string index, position; rest >> index >> position;) {
            int m = 0, sec = 0, f = 0;
            if (std::stoi(index) == 1 && std::sscanf(position.c_str(), "%d:%d:%d", &m, &sec, &f) == 3) {
                // A minute is 60 * 75 = 4,500 sectors. Cue positions count from the start of the
                // file, so no lead-in is taken off here.
                t.index1 = m * 4500 + sec * 75 + f;
            }
        }
        tracks.push_back(t);
    }
    return tracks;
}

// Spelled as bchunk prints them, so both lists compare as text. A type outside these three becomes
// a mark that can't equal one of its names.
const char *type_text(psrt::cd::TrackType t) {
    switch (t) {
    case psrt::cd::TRACK_AUDIO: return "AUDIO";
    case psrt::cd::TRACK_MODE1_2352: return "MODE1/2352";
    case psrt::cd::TRACK_MODE2_2352: return "MODE2/2352";
    default: return "?";
    }
}

TEST(CueSheets, MultiFileSheetsAgreeWithBchunk) {
    TempDir dir;
    // A data file of 10 sectors and a 7.5-sector audio file with two tracks: the second file starts at
    // sector 10, the third at 10 + 8.
    std::mt19937 rng(1);
    auto noise = [&](size_t n) {
        Bytes b(n);
        for (uint8_t &v : b) {
            v = static_cast<uint8_t>(rng());
        }
        return b;
    };
    // The music file ends half a sector early on purpose: the files after it must start on the
    // next whole sector.
    const Bytes data = noise(10 * 2352), audio = noise(7 * 2352 + 1176), last = noise(3 * 2352);
    write_file(dir.path() / "data.bin", data);
    write_file(dir.path() / "music.bin", audio);
    std::filesystem::create_directories(dir.path() / "more");
    write_file(dir.path() / "more" / "last.bin", last);
    // The sheet mixes quoted and bare file names, a file in a subfolder, an INDEX 00 ahead of
    // INDEX 01 and CRLF line ends, so the loader meets them all in one disc.
    const std::string sheet = CueSheetWriter()
                                  .file("data.bin")
                                  .track(1, "MODE2/2352")
                                  .index(1, "00:00:00")
                                  .file("music.bin")
                                  .track(2, "AUDIO")
                                  .index(0, "00:00:00")
                                  .index(1, "00:00:02")
                                  .track(3, "AUDIO")
                                  .index(1, "00:00:05")
                                  .line("FILE more/last.bin BINARY")
                                  .track(4, "MODE1/2352")
                                  .index(1, "00:00:01")
                                  .text("\r\n");
    write_file(dir.path() / "disc.cue", sheet);
    psrt::cd::TrackTable table;
    ASSERT_EQ(0, psrt::cd::load_cue_sheet((dir.path() / "disc.cue").c_str(), table));

    // bchunk on the sheet of each file: numbers, types and INDEX 01 inside the file.
    struct FilePart {
        std::string bin;
        std::string sheet;
        int offset;  // sectors of the files before it
    };
    // bchunk takes one image per run, so the sheet is cut up by file and the track numbers are
    // kept. The offsets are 0, then 10, then 10 + 8, since 7.5 sectors occupy 8.
    const FilePart parts[] = {
        {"data.bin", CueSheetWriter().file("data.bin").track(1, "MODE2/2352").index(1).text(), 0},
        {"music.bin",
         CueSheetWriter().file("music.bin").track(2, "AUDIO").index(0).index(1, "00:00:02").track(3, "AUDIO")
             .index(1, "00:00:05").text(),
         10},
        {"more/last.bin", CueSheetWriter().file("last.bin").track(4, "MODE1/2352").index(1, "00:00:01").text(), 18},
    };
    std::vector<SplitTrack> ours, theirs;
    for (const FilePart &part : parts) {
        write_file(dir.path() / "part.cue", part.sheet);
        for (SplitTrack t : bchunk_tracks(dir.path() / part.bin, dir.path() / "part.cue", dir.path() / "split")) {
            // Tracks 2 and 3 move from 2 and 5 to 12 and 15, and track 4 from 1 to 19.
            t.index1 += part.offset;  // on the whole disc
            theirs.push_back(t);
        }
    }
    // The table has a slot per track number, starting with track 1 in slot 0, and slots without a
    // track are skipped.
    for (const psrt::cd::TrackEntry &t : table.tracks) {
        if (t.is_valid) {
            ours.push_back({t.track_num, type_text(t.type), t.abs_sector});
        }
    }
    EXPECT_EQ(theirs, ours);
    // The start sector counts inside the track's own file, so track 2 has 2 here although its
    // sector on the disc is 12.
    EXPECT_EQ(2, table.tracks[1].start_sector);
    EXPECT_EQ((dir.path() / "more/last.bin").string(), table.tracks[3].file_path);
    // The last file starts at sector 18 and holds 3 sectors, so the disc ends at 21.
    EXPECT_EQ(21, table.disc_end_sector);

    // The same disc as one image and one sheet: bchunk's INDEX 01 is our disc sector.
    Bytes whole = data;
    whole.insert(whole.end(), audio.begin(), audio.end());
    // Pads the half sector with zeros to 18 whole ones, so that the last file begins where the
    // loader puts it.
    whole.resize(18 * 2352);
    whole.insert(whole.end(), last.begin(), last.end());
    write_file(dir.path() / "whole.bin", whole);
    write_file(dir.path() / "whole.cue", CueSheetWriter()
                                             .file("whole.bin")
                                             .track(1, "MODE2/2352")
                                             .index(1, "00:00:00")
                                             .track(2, "AUDIO")
                                             .index(1, "00:00:12")
                                             .track(3, "AUDIO")
                                             .index(1, "00:00:15")
                                             .track(4, "MODE1/2352")
                                             .index(1, "00:00:19")
                                             .text());
    const std::vector<SplitTrack> one = bchunk_tracks(dir.path() / "whole.bin", dir.path() / "whole.cue", dir.path() / "w");
    // In a single image the sheet's positions are already disc sectors, so no offset is added
    // before the comparison.
    EXPECT_EQ(one, ours);
}

TEST(CueSheets, BadSheetsAreRefusedWithTheirMessage) {
    TempDir dir;
    // This file exists, so the sheets that name it are refused for their own fault and not for a
    // missing image.
    write_file(dir.path() / "a.bin", Bytes(2352));
    struct Case {
        const char *name;
        std::string sheet;
        const char *message;
    };
    // The bounds are tested just outside: tracks run from 1 to 99, and 75 seconds is past 59. The
    // missing file fails when the next FILE line arrives, because the second file can't be placed
    // without the size of the first.
    const Case cases[] = {
        {"an absolute FILE name", "FILE \"/etc/passwd\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         "FILE names a file outside the CUE sheet's folder"},
        {"a FILE name leaving the folder", "FILE \"../a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n",
         "FILE names a file outside the CUE sheet's folder"},
        {"INDEX before TRACK", "FILE a.bin BINARY\nINDEX 01 00:00:00\n", "INDEX found before TRACK"},
        {"track 0", "FILE a.bin BINARY\nTRACK 00 AUDIO\n", "Invalid track number: 0"},
        {"a track before any FILE", "TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "CUE line not recognized: TRACK 01 AUDIO"},
        {"track 100", "FILE a.bin BINARY\nTRACK 100 AUDIO\n", "Invalid track number: 100"},
        {"an unknown line", "FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 00:02:00\n", "CUE line not recognized: PREGAP 00:02:00"},
        {"a position out of range", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:75:00\n",
         "CUE line not recognized: INDEX 01 00:75:00"},
        {"no INDEX 01", "FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n", "No valid tracks found in CUE file"},
        {"a missing earlier file", "FILE gone.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE a.bin BINARY\n",
         "Failed to open file for size calculation: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.path() / "bad.cue", c.sheet);
        SdlLogCapture log;
        EXPECT_EQ(-1, Psrt_CdSetDiskPath((dir.path() / "bad.cue").c_str()));
        EXPECT_EQ(1u, log.lines_with(c.message).size());
        uint8_t result[8];
        // The drive still answers after a refusal. The third byte is the last track number, and 0
        // means the table is empty.
        EXPECT_EQ(1, CdControl(CdlGetTN, nullptr, result));
        EXPECT_EQ(0, result[2]) << "no tracks are left behind";
    }
    SdlLogCapture log;
    EXPECT_EQ(-1, Psrt_CdSetDiskPath((dir.path() / "none.cue").c_str()));
    EXPECT_EQ(1u, log.lines_with("error opening CUE file ").size());
}

// The ready callback is a plain function without a user pointer, so what it records has to be
// global.
std::mutex g_end_mutex;
std::condition_variable g_end_seen;
std::vector<int> g_ready_intr;

// The notice may come later than the pull that reached the end, so the list is guarded and the
// waiting test is woken.
void note_ready(uint8_t intr, uint8_t *) {
    std::lock_guard lock(g_end_mutex);
    g_ready_intr.push_back(intr);
    g_end_seen.notify_all();
}

TEST_F(Drive, CddaPlaysTheTrackFromItsIndexAndEndsWithTheDataEndNotice) {
    // Two tracks in one file: 2 sectors of a ramp, then track 2 at sector 2 with 3 frames past a sector.
    std::vector<int16_t> samples;
    for (int i = 0; i < (5 * 588 + 3) * 2; ++i) {
        // The ramp runs from -20000 to 21195 without wrapping, so every sample is different and a
        // start that is one sample off can't pass.
        samples.push_back(static_cast<int16_t>(i * 7 - 20000));
    }
    write_file(dir_.path() / "cd.bin", cdda_bytes(samples));
    write_file(dir_.path() / "cd.cue", CueSheetWriter()
                                           .file("cd.bin")
                                           .track(1, "AUDIO")
                                           .index(1)
                                           .track(2, "AUDIO")
                                           .index(1, "00:00:02")
                                           .text());
    ASSERT_EQ(0, Psrt_CdSetDiskPath((dir_.path() / "cd.cue").c_str()));
    CdlATV unity{0x80, 0, 0x80, 0};
    CdMix(&unity);
    // Set before play starts, so the end notice can't be missed.
    CdReadyCallback(note_ready);
    uint8_t mode = CdlModeDA;
    ASSERT_EQ(1, CdControl(CdlSetmode, &mode, nullptr));
    uint8_t track = 0x02;
    uint8_t result[8] = {};
    ASSERT_EQ(1, CdControl(CdlGetTD, &track, result));
    // CdlGetTD takes the track in BCD and gives minute and second only, so the sector part is
    // filled in by hand.
    CdlLOC at{result[1], result[2], 0x02, 0};  // 00:02:02 is disc sector 2
    ASSERT_EQ(1, CdControl(CdlPlay, reinterpret_cast<uint8_t *>(&at), nullptr));

    std::vector<int16_t> played;
    // Track 2 has 3 * 588 + 3 = 1,767 frames. Pulls of 700 return 700, 700 and 367, and the
    // remaining ones return nothing, so the loop also runs past the end.
    for (int i = 0; i < 10; ++i) {
        const std::vector<int16_t> got = pull(700);
        played.insert(played.end(), got.begin(), got.end());
    }
    // Play starts 2 sectors of 588 stereo frames in and goes on to the last frame, including the 3
    // that don't fill a sector.
    const std::vector<int16_t> expected(samples.begin() + 2 * 588 * 2, samples.end());
    EXPECT_EQ(expected, played);
    {
        std::unique_lock lock(g_end_mutex);
        // The condition is checked before waiting, so a notice that has already come isn't lost.
        // The 20 seconds only bound a failure.
        ASSERT_TRUE(g_end_seen.wait_for(lock, std::chrono::seconds(20), [] { return !g_ready_intr.empty(); }));
        EXPECT_EQ(std::vector<int>{CdlDataEnd}, g_ready_intr);
    }
    EXPECT_TRUE(pull(10).empty());
    // Removed before the next play, so later notices don't reach the list.
    CdReadyCallback(nullptr);

    // Muted play delivers silence of the same length.
    ASSERT_EQ(1, CdControl(CdlMute, nullptr, nullptr));
    ASSERT_EQ(1, CdControl(CdlPlay, reinterpret_cast<uint8_t *>(&at), nullptr));
    EXPECT_EQ(std::vector<int16_t>(200, 0), pull(100));
    // Muting belongs to the drive and not to this play, so it is taken back before the case ends.
    ASSERT_EQ(1, CdControl(CdlDemute, nullptr, nullptr));
    ASSERT_EQ(1, CdControl(CdlStop, nullptr, nullptr));
    EXPECT_TRUE(pull(10).empty());
}

TEST_F(Drive, DataReadsAndSectorCopies) {
    // A Mode 2 Form 1 data track of 4 sectors, then a Mode 1 track of 2.
    Bytes image;
    for (uint32_t lba = 0; lba < 6; ++lba) {
        // Each sector is filled with its own number plus one, so the bytes tell which sector was
        // read and none of them looks like an empty buffer.
        Bytes user(2048, static_cast<uint8_t>(lba + 1));
        const Bytes raw = raw_sector(lba < 4 ? RawSector::Mode2Form1 : RawSector::Mode1, lba, user.data());
        image.insert(image.end(), raw.begin(), raw.end());
    }
    write_file(dir_.path() / "data.bin", image);
    write_file(dir_.path() / "data.cue", CueSheetWriter()
                                             .file("data.bin")
                                             .track(1, "MODE2/2352")
                                             .index(1)
                                             .track(2, "MODE1/2352")
                                             .index(1, "00:00:04")
                                             .text());
    ASSERT_EQ(0, Psrt_CdSetDiskPath((dir_.path() / "data.cue").c_str()));

    uint8_t result[8] = {};
    // The second and third result bytes are the first and last track.
    ASSERT_EQ(1, CdControl(CdlGetTN, nullptr, result));
    EXPECT_EQ(1, result[1]);
    EXPECT_EQ(2, result[2]);

    // 2,048 bytes a sector from the user data, whatever the sector's mode.
    CdlLOC at;
    ASSERT_EQ(1, CdControl(CdlSetloc, reinterpret_cast<uint8_t *>(CdIntToPos(3, &at)), nullptr));
    // 512 words of 4 bytes are the 2,048 user bytes of one sector.
    std::vector<uint32_t> buf(2 * 512);
    // The two sectors lie on either side of the track change. User data starts 24 bytes into
    // sector 3, which is Mode 2 Form 1, and 16 bytes into sector 4, which is Mode 1, so one fixed
    // offset would fail here.
    ASSERT_EQ(1, CdRead(2, buf.data(), 0));
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(buf.data());
    EXPECT_EQ(Bytes(2048, 4), Bytes(bytes, bytes + 2048));
    EXPECT_EQ(Bytes(2048, 5), Bytes(bytes + 2048, bytes + 4096));
    // The last position is the one after the sectors read: 3 + 2 = 5.
    EXPECT_EQ(5, CdPosToInt(CdLastPos()));
    // 2,340 bytes from the header on.
    std::vector<uint32_t> whole(585);
    CdControl(CdlSetloc, reinterpret_cast<uint8_t *>(CdIntToPos(1, &at)), nullptr);
    ASSERT_EQ(1, CdRead(1, whole.data(), CdlModeSize1));
    // The 12 sync bytes are left out: 2,352 - 12 = 2,340 bytes, or 585 words.
    EXPECT_EQ(0, std::memcmp(whole.data(), image.data() + 2352 + 12, 2340));
    // A read of no sectors counts as a failure.
    EXPECT_EQ(0, CdRead(0, whole.data(), 0));
    // The image holds sectors 0 to 5, so 6 is the first one past its end.
    CdControl(CdlSetloc, reinterpret_cast<uint8_t *>(CdIntToPos(6, &at)), nullptr);
    EXPECT_EQ(0, CdRead(1, whole.data(), 0));

    // A started read hands out each sector through CdReady and two CdGetSector calls.
    EXPECT_EQ(CdlNoIntr, CdReady(0, result));
    CdIntToPos(2, &at);
    ASSERT_EQ(1, CdControl(CdlReadN, reinterpret_cast<uint8_t *>(&at), nullptr));
    EXPECT_EQ(CdlStatRead, CdStatus() & CdlStatRead);
    // The read has started, but no sector is handed out until CdReady has announced it.
    EXPECT_EQ(0, CdGetSector(whole.data(), 3));
    ASSERT_EQ(CdlDataReady, CdReady(0, result));
    uint32_t header[3];
    // Three words are the 4-byte header and the 8-byte subheader, which leaves the next call at
    // the user data.
    ASSERT_EQ(1, CdGetSector(header, 3));
    EXPECT_EQ(0, std::memcmp(header, image.data() + 2 * 2352 + 12, 12));
    // 3 words taken and 583 more make 586, one over the sector's 585. The refusal doesn't move the
    // position, so the 512 words asked for next still start at the user data.
    EXPECT_EQ(0, CdGetSector(whole.data(), 583)) << "past the sector's end";
    ASSERT_EQ(1, CdGetSector(whole.data(), 512));
    EXPECT_EQ(Bytes(2048, 3), Bytes(reinterpret_cast<uint8_t *>(whole.data()), reinterpret_cast<uint8_t *>(whole.data()) + 2048));
    EXPECT_EQ(0, CdGetSector(whole.data(), 1)) << "the next sector is due";
    // CdReady moves on even if a sector's data isn't fetched: these three are sectors 3, 4 and 5,
    // and the fourth call would need sector 6.
    ASSERT_EQ(CdlDataReady, CdReady(0, result));
    ASSERT_EQ(CdlDataReady, CdReady(0, result));
    ASSERT_EQ(CdlDataReady, CdReady(0, result));
    EXPECT_EQ(CdlDiskError, CdReady(0, result)) << "past the end of the file";
    ASSERT_EQ(1, CdControl(CdlPause, nullptr, nullptr));
    EXPECT_EQ(0, CdStatus() & CdlStatRead);
}

TEST_F(Drive, CommandsReportMissingArgumentsAndRetryPastAnOpenShell) {
    SdlLogCapture log;
    // A failed command is tried again, so one call logs its message four times before it returns
    // 0.
    EXPECT_EQ(0, CdControl(CdlSetloc, nullptr, nullptr));
    EXPECT_EQ(4u, log.lines_with("CdlSetloc got NULL param").size()) << "four attempts";
    EXPECT_EQ(0, CdControl(CdlGetTN, nullptr, nullptr));
    EXPECT_EQ(4u, log.lines_with("CdlGetTN got NULL result").size());
    uint8_t track = 0;
    EXPECT_EQ(0, CdControl(CdlGetTD, &track, nullptr));
    EXPECT_EQ(4u, log.lines_with("CdlGetTD got NULL param/result").size());
    EXPECT_EQ(0, CdControl(40, nullptr, nullptr));
    // The command number is logged in hex: 40 is 28.
    EXPECT_EQ(4u, log.lines_with("com 28 invalid").size());
    uint8_t mode = 0;
    EXPECT_EQ(1, CdControlB(CdlSetmode, &mode, nullptr));
    EXPECT_EQ(CdlSetmode, CdLastCom());

    Psrt_CdShellOpen(1);
    // Both bits are masked in, so the check also shows that an open shell takes the drive out of
    // standby.
    EXPECT_EQ(CdlStatShellOpen, CdStatus() & (CdlStatShellOpen | CdlStatStandby));
    uint8_t result[8];
    EXPECT_EQ(0, CdControl(CdlNop, nullptr, result));
    EXPECT_EQ(CdlDiskError, CdSync(0, result));
    Psrt_CdShellOpen(0);
    EXPECT_EQ(CdlStatStandby, CdStatus() & (CdlStatShellOpen | CdlStatStandby));
    // The first result byte is the status, and with the shell closed again nothing but the standby
    // bit is left in it.
    EXPECT_EQ(1, CdControlB(CdlNop, nullptr, result));
    EXPECT_EQ(CdlStatStandby, result[0]);

    // Each command raises the disc event when it finishes, whether it worked or not.
    const long event = OpenEvent(CD_EVENT_DESC, CD_EVENT_SPEC, EVENT_MODE_FLAG, nullptr);
    ASSERT_NE(-1, event);
    // Enabled before the commands that are to raise it; the first test shows that none of the
    // earlier ones counts.
    EnableEvent(event);
    EXPECT_EQ(0, TestEvent(event));
    EXPECT_EQ(1, CdControl(CdlNop, nullptr, nullptr));
    EXPECT_EQ(1, TestEvent(event));
    EXPECT_EQ(0, CdControl(CdlSetloc, nullptr, nullptr));
    EXPECT_EQ(1, TestEvent(event));
    CloseEvent(event);

    EXPECT_STREQ("CdlReadS", CdComstr(CdlReadS));
    // 18 is a number without a command inside the name table, while 32 lies outside it, so the two
    // answers differ.
    EXPECT_STREQ("?", CdComstr(18));
    EXPECT_STREQ("none", CdComstr(32));
    EXPECT_STREQ("DataEnd", CdIntstr(CdlDataEnd));
    EXPECT_STREQ("none", CdIntstr(8));
    // The call returns the level it replaces, so the second one gives back the 2 and leaves
    // debugging off.
    EXPECT_EQ(0, CdSetDebug(2));
    EXPECT_EQ(2, CdSetDebug(0));

    // Play without CD-DA mode only warns; a position with no track fails.
    log.clear();
    CdlLOC at;
    // The fixture has loaded no disc, yet this succeeds: without CD-DA mode the warning comes and
    // the track isn't looked up. Once the mode is set, the same position fails in all four
    // attempts.
    EXPECT_EQ(1, CdControl(CdlPlay, reinterpret_cast<uint8_t *>(CdIntToPos(0, &at)), nullptr));
    EXPECT_EQ(1u, log.lines_with("CdlModeDA not active, audio will not be played").size());
    mode = CdlModeDA;
    CdControl(CdlSetmode, &mode, nullptr);
    EXPECT_EQ(0, CdControl(CdlPlay, reinterpret_cast<uint8_t *>(&at), nullptr));
    EXPECT_EQ(4u, log.lines_with("no track found for sector 0").size());
}

}  // namespace
}  // namespace kesh::test
