/*
 * Feeds CUE text to the parser and checks the files, tracks, status and error wording that come
 * out. The text-only tests go through parse(), which gives a fresh sheet the text and a base
 * folder for its file names. The last two tests use real files in a temporary folder, to see how a
 * name finds its file when the letter case differs and how load() treats an oversized or missing
 * file.
 */
#include "launcher/core/disc/cue_sheet.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/bytes.h"
#include "tests/support/cue_sheet_writer.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::CueSheet;
using kesh::test::CueSheetWriter;
using kesh::test::TempDir;

namespace {

using Status = CueSheet::Status;

// Keeps the sheet beside its status, because files, tracks and error text are read from the sheet
// after the call.
struct Parsed {
    Status status;
    CueSheet sheet;
};

// The base folder need not exist: a name that matches no entry is still joined to it, so /b and x
// give /b/x.
Parsed parse(const std::string &text, const std::filesystem::path &base = "/nonexistent-base") {
    Parsed p{Status::Ok, {}};
    p.status = p.sheet.parse(text, base);
    return p;
}

}  // namespace

TEST(CueSheet, ReadsFilesTracksAndIndexes) {
    // REM, CATALOG and PREGAP lines must pass without effect, and keywords count in either letter
    // case: the mode given as mode2/2352 comes back as MODE2/2352.
    const std::string text = CueSheetWriter()
                                 .line("REM written by a ripping tool")
                                 .line("CATALOG 0000000000000")
                                 .file("disc one (v1.1).bin")
                                 .line("track 01 mode2/2352")
                                 .line("  Index 00 00:00:00")
                                 .index(1, "00:02:00")
                                 .line("  PREGAP 00:02:00")
                                 .file("second.bin", "WAVE")
                                 .track(2, "AUDIO")
                                 .text("\r\n");
    const Parsed p = parse(text, "/discs");
    ASSERT_EQ(Status::Ok, p.status) << p.sheet.error();
    ASSERT_EQ(2u, p.sheet.files().size());
    EXPECT_EQ("/discs/disc one (v1.1).bin", p.sheet.files()[0].string());
    EXPECT_EQ("/discs/second.bin", p.sheet.files()[1].string());
    ASSERT_EQ(2u, p.sheet.tracks().size());
    const CueSheet::Track &first = p.sheet.tracks()[0];
    EXPECT_EQ(1, first.number);
    EXPECT_EQ("MODE2/2352", first.mode);
    EXPECT_EQ(0u, first.file_index);
    // Positions are minutes, seconds and frames at 75 frames a second: 00:02:00 is 2 * 75 = 150.
    // INDEX 00 does not set this field.
    EXPECT_EQ(150, first.index01_frames);
    const CueSheet::Track &second = p.sheet.tracks()[1];
    EXPECT_EQ(2, second.number);
    EXPECT_EQ(1u, second.file_index);
    // -1 marks a track without an INDEX 01; 0 would be a real position.
    EXPECT_EQ(-1, second.index01_frames);
}

TEST(CueSheet, TokensQuotesAndNumbers) {
    struct Case {
        const char *text;
        const char *file;     // the one file's name under the base
        int number;
        long long index01;
    };
    // Numbers are read up to the first character that does not fit: 03xyz gives 3, abc gives 0,
    // and one too large stops at 2147483647. 59:59:74 is (59 * 60 + 59) * 75 + 74 = 269999 frames.
    // A repeated INDEX 01 replaces the earlier one, and an INDEX after a new FILE line still
    // belongs to the last track.
    const Case cases[] = {
        {"FILE \"a b\"BINARY\nTRACK 1 MODE1/2352\n", "a b", 1, -1},
        {"FILE\t\"x\"\tBINARY\nTRACK\t+07\tMODE1/2352\nINDEX 01 59:59:74\n", "x", 7, 269'999},
        {"FILE a\"b BINARY\nTRACK 03xyz MODE1/2352\nINDEX 1 00:00:01\n", "a\"b", 3, 1},
        {"FILE x\nTRACK abc MODE1/2352\nINDEX 00 00:01:00\n", "x", 0, -1},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 00:00:10\nINDEX 01 00:00:20\n", "x", 1, 20},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 00:00:10trailing\n", "x", 1, 10},
        {"FILE x\nTRACK 99999999999999 MODE1/2352\n", "x", 2147483647, -1},
        {"FILE x\nTRACK 1 MODE1/2352\nFILE y\nINDEX 01 00:00:05\n", "x", 1, 5},
    };
    for (const Case &c : cases) {
        const Parsed p = parse(c.text, "/b");
        ASSERT_EQ(Status::Ok, p.status) << c.text << ": " << p.sheet.error();
        // The last case lists two files, so only the front one is compared.
        EXPECT_EQ(std::string("/b/") + c.file, p.sheet.files().front().string()) << c.text;
        EXPECT_EQ(c.number, p.sheet.tracks().front().number) << c.text;
        EXPECT_EQ(c.index01, p.sheet.tracks().front().index01_frames) << c.text;
    }
}

TEST(CueSheet, RefusalsNameTheProblem) {
    struct Case {
        const char *text;
        const char *error;
    };
    // Seconds stop at 59 and frames at 74, so 60 and 75 are the first values refused. A sheet
    // needs both a file and a track, so a lone FILE line fails too. In sub/../../game.bin the path
    // enters sub, climbs two levels and ends above the base, so looking at its first part alone
    // would not be enough.
    const Case cases[] = {
        {"FILE x\r\nTRACK 1\rMODE1/2352\n", "binary data in CUE text"},
        {"FILE x\nTRACK 1 MODE1/2352\n\x01\n", "binary data in CUE text"},
        {"FILE \"unclosed BINARY\nTRACK 1 MODE1/2352\n", "FILE without a name"},
        {"FILE \"\" BINARY\nTRACK 1 MODE1/2352\n", "FILE without a name"},
        {"FILE\n", "FILE without a name"},
        {"TRACK 1 MODE1/2352\n", "TRACK before FILE or without a mode"},
        {"FILE x\nTRACK 1\n", "TRACK before FILE or without a mode"},
        {"INDEX 01 00:00:00\nFILE x\n", "INDEX outside a track"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01\n", "INDEX outside a track"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 00:60:00\n", "invalid INDEX position"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 00:00:75\n", "invalid INDEX position"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 -1:00:00\n", "invalid INDEX position"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 01 00-00-00\n", "invalid INDEX position"},
        {"FILE x\nTRACK 1 MODE1/2352\nINDEX 00 99999999999:00:00\n", "invalid INDEX position"},
        {"REM only\nREM remarks\n", "no FILE or TRACK entries"},
        {"FILE x BINARY\n", "no FILE or TRACK entries"},
        {"", "no FILE or TRACK entries"},
        {"FILE /etc/passwd BINARY\nTRACK 1 MODE1/2352\n", "FILE names a file outside the CUE sheet's folder"},
        {"FILE ../game.bin BINARY\nTRACK 1 MODE1/2352\n", "FILE names a file outside the CUE sheet's folder"},
        {"FILE \"sub/../../game.bin\"\nTRACK 1 MODE1/2352\n", "FILE names a file outside the CUE sheet's folder"},
    };
    for (const Case &c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_EQ(Status::Malformed, p.status) << c.text;
        EXPECT_EQ(c.error, p.sheet.error()) << c.text;
    }
}

TEST(CueSheet, FileNamesResolveInsideTheSheetsFolderIgnoringCase) {
    TempDir dir;
    kesh::test::write_file(dir / "game.bin", "x");
    std::filesystem::create_directories(dir / "sub");
    kesh::test::write_file(dir / "sub" / "Track.Bin", "x");
    kesh::test::write_file(dir / "twice.bin", "x");
    kesh::test::write_file(dir / "TWICE.BIN", "x");
    struct Case {
        const char *name;
        std::filesystem::path resolved;
    };
    // Paths compare by spelling, so ./game.bin must keep its dot. An unmatched name is no parse
    // error: it keeps the sheet's spelling under the base folder.
    const Case cases[] = {
        {"game.bin", dir / "game.bin"},
        {"GAME.BIN", dir / "game.bin"},
        {"sub/TRACK.BIN", dir / "sub" / "Track.Bin"},
        {"./game.bin", dir / "./game.bin"},
        {"Twice.bin", dir / "Twice.bin"},  // two entries match apart from case: stays missing
        {"absent.bin", dir / "absent.bin"},
    };
    for (const Case &c : cases) {
        CueSheet sheet;
        ASSERT_EQ(Status::Ok, sheet.parse(kesh::test::single_track_cue(c.name), dir.path())) << c.name;
        EXPECT_EQ(c.resolved, sheet.files().front()) << c.name;
    }
}

TEST(CueSheet, LoadReadsTheFileWithinItsSizeLimit) {
    TempDir dir;
    const std::string body = kesh::test::single_track_cue("game.bin");
    for (const size_t size : {size_t{65'536}, size_t{65'537}}) {
        std::string text = body;
        // Spaces pad the sheet to 64 KiB exactly, then to one byte more, so the two texts differ
        // in length alone. The body must be shorter than that, or the unsigned subtraction would
        // wrap.
        text.append(size - text.size(), ' ');
        kesh::test::write_file(dir / "game.cue", text);
        CueSheet sheet;
        const Status status = sheet.load(dir / "game.cue");
        if (size == 65'536) {
            ASSERT_EQ(Status::Ok, status) << sheet.error();
            EXPECT_EQ(dir / "game.bin", sheet.files().front());
        } else {
            EXPECT_EQ(Status::Malformed, status);
            EXPECT_EQ("file is too large to be a CUE descriptor", sheet.error());
        }
    }
    CueSheet missing;
    EXPECT_EQ(Status::Unreadable, missing.load(dir / "none.cue"));
    EXPECT_EQ("cannot read the CUE file", missing.error());
}
