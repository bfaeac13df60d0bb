// The game program recorded and replayed whole, through its real start-up: the scripted resident program
// of session_game.cpp on the platform's clock, window and pads.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/session/session_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/session_inputs.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

// Runs the session_game program as a child process in a temporary folder and judges it by its exit
// status, its two output streams and the session folder it leaves. The script travels in an
// environment variable, as do the recording switch and the recording to replay. SetUp must put the
// resident program on the disc before the first run, since start-up reads it. The replay fixture
// further down builds on this one: it records four frames, edits the recorded bytes at offsets
// taken from the decoded records, and runs the same script against the result.
class SessionProgram : public ::testing::Test {
protected:
    // Start-up reads the resident program from the disc folder ("disc" in the working folder).
    void SetUp() override { SyntheticDisc(dir_.path() / "disc").resident(resident_image()); }

    // A null record leaves KESH_RECORD unset, which is not the same as passing "0", and an empty
    // replay path means no replay.
    ProgramResult run(const std::string &script, const char *record = "1", const fs::path &replay = {}) {
        ProgramOptions options;
        options.working_directory = dir_.path();
        options.env_set = {{"KESH_SESSION_GAME", script},
                           {"KESH_SESSION_DIR", base().string()},
                           {"KESH_REPORT_PREFIX", dir_.str() + "/run"},
                           {"XDG_DATA_HOME", dir_.str() + "/data"}};
        // Clears what the tester's own shell may have set. Two of these names are added back below
        // when the call asks for them, so a value set must win over one unset.
        options.env_unset = {"KESH_DISC_PATH", "KESH_CARD_ROOT", "KESH_SESSION_REPLAY", "KESH_RECORD"};
        if (record != nullptr) {
            options.env_set.emplace_back("KESH_RECORD", record);
        }
        if (!replay.empty()) {
            options.env_set.emplace_back("KESH_SESSION_REPLAY", replay.string());
        }
        ProgramResult result = run_program(built_program("session_game"), {}, options);
        result.out = without_graphics_start_lines(result.out);
        return result;
    }

    // Records `script` and returns the recording's decoded records, and its bytes in `bytes`.
    DecodedInputs recorded(const std::string &script, Bytes *bytes) {
        // The ASSERT macros return without a value and can't be used in a function that returns
        // one, so failures here are noted with EXPECT and ADD_FAILURE.
        const ProgramResult r = run(script);
        EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
        const std::vector<fs::path> folders = session_folders(base());
        if (folders.size() != 1) {
            ADD_FAILURE() << folders.size() << " session folders";
            return {};
        }
        *bytes = read_file(folders[0] / "inputs.bin");
        DecodedInputs decoded = decode_inputs(folders[0] / "inputs.bin");
        // Removed after both reads, so that the next run's folder is again the only one.
        fs::remove_all(base());
        return decoded;
    }

    // The folder handed to the program as KESH_SESSION_DIR; it does not exist until a run records.
    fs::path base() const { return dir_.path() / "sessions"; }

    TempDir dir_;
};

// The bytes from `from` up to but not including `to`. Nothing is checked, so from <= to <= size
// must hold.
Bytes slice(const Bytes &bytes, size_t from, size_t to) { return Bytes(bytes.begin() + from, bytes.begin() + to); }

TEST_F(SessionProgram, RecordsARunThroughTheStartUp) {
    const ProgramResult off = run("frames 1 quit", "0");
    ASSERT_TRUE(off.exited && off.exit_status == 0) << off.err;
    EXPECT_FALSE(fs::exists(base()));

    // "00" still records: the value is compared as text, not read as a number.
    const ProgramResult r = run("say switch 3 one-port frames 3 quit", "00");
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exit_status) << r.err;
    // The script's "say" goes to the error stream, so it leaves no line here.
    EXPECT_EQ("boot\nframe\nframe\nframe\n", r.out);
    const std::vector<fs::path> folders = session_folders(base());
    ASSERT_EQ(1u, folders.size());
    const fs::path folder = folders[0];
    EXPECT_EQ("quit\n", text_of(folder / "end"));

    const DecodedInputs decoded = decode_inputs(folder / "inputs.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    // The switch turned on in boot comes before the first sample.
    EXPECT_EQ("SPPP", decoded.tags("VERC"));
    // There is one tag letter for each record, so the position of 'S' among the unfiltered tags is
    // also the record's index. Its fields say switch 3 went to 1.
    EXPECT_EQ(std::vector<std::string>({"3", "1"}), decoded.records.at(decoded.tags().find('S')).fields);
    // The script leaves the second port without a buffer; its 34 bytes are recorded as zeros, two
    // hex digits each.
    for (const InputRecord &pads : decoded.with_tag("P")) {
        EXPECT_EQ(std::string(68, '0'), pads.fields.at(1));
    }
    EXPECT_NE(std::string::npos, decoded.tags().find('V'));

    // The error stream is in the log and still on the error stream; the closing line only there.
    const std::string log = text_of(folder / "log.txt");
    EXPECT_NE(std::string::npos, log.find("[kesh-native] the game says hello\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("session recorded")) << log;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] the game says hello\n")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] session recorded: " + folder.string() + "\n")) << r.err;
    EXPECT_TRUE(fs::exists(folder / "manifest.json"));
    EXPECT_TRUE(fs::exists(folder / "card"));
}

// The end file and the exit status are separate answers: a field stop exits with 0 and still
// leaves its reason, and both a stop and a direct exit give 3 but different texts.
TEST_F(SessionProgram, TheEndFileTellsHowTheRunEnded) {
    struct Case {
        const char *script;
        int exit_status;  // -1: killed by SIGSEGV
        const char *end;
    };
    const Case cases[] = {
        {"frames 1 stop -2", 3, "unsupported-state\n"},
        {"frames 1 exit 3", 3, "exit 3\n"},
        {"frames 1 field-stop", 0, "field-stop: the field's reason\n"},
        {"frames 1 crash", -1, "signal 11\n"},
    };
    for (const Case &c : cases) {
        // Each case needs an empty base folder, as exactly one session is expected after the run.
        fs::remove_all(base());
        const ProgramResult r = run(c.script);
        if (c.exit_status < 0) {
            EXPECT_FALSE(r.exited) << c.script;
            EXPECT_EQ(SIGSEGV, r.signal) << c.script;
        } else {
            EXPECT_TRUE(r.exited) << c.script << ": " << r.err;
            EXPECT_EQ(c.exit_status, r.exit_status) << c.script << ": " << r.err;
        }
        const std::vector<fs::path> folders = session_folders(base());
        ASSERT_EQ(1u, folders.size()) << c.script;
        EXPECT_EQ(c.end, text_of(folders[0] / "end")) << c.script;
    }
}

// Gives each test a fresh recording of four frames, its decoded records and a way to replay edited
// bytes.
class SessionProgramReplay : public SessionProgram {
protected:
    void SetUp() override {
        // The disc has to be there before the recording run below can start.
        SessionProgram::SetUp();
        decoded_ = recorded("frames 4 quit", &bytes_);
        ASSERT_TRUE(decoded_.ok) << decoded_.error;
        pads_ = decoded_.with_tag("P");
        // One pad sample for each frame; the tests index up to pads_[3].
        ASSERT_EQ(4u, pads_.size()) << decoded_.tags();
    }

    // The script must be the recorded one, or the game would ask for other input than the file
    // holds.
    ProgramResult replay(const Bytes &recording) {
        write_file(dir_.path() / "replay.bin", recording);
        return run("frames 4 quit", nullptr, dir_.path() / "replay.bin");
    }

    Bytes bytes_;
    DecodedInputs decoded_;
    std::vector<InputRecord> pads_;
};

TEST_F(SessionProgramReplay, TheRecordingReplaysToItsEnd) {
    const ProgramResult r = replay(bytes_);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ("replaying\nboot\nframe\nframe\nframe\nframe\n", r.out);
    // The "replaying" line is on the output stream, so a clean replay leaves no mention on this
    // one.
    EXPECT_EQ(std::string::npos, r.err.find("replay")) << r.err;
}

TEST_F(SessionProgramReplay, ABlankRecordWhereTheGameSamplesThePadsIsADivergence) {
    const size_t at = pads_[0].offset;
    Bytes changed = slice(bytes_, 0, at);
    // Cuts a lone blank record out of a small recording: 12 bytes of header, then 5 of blank.
    const Bytes blank = slice(SessionInputs().presented(0).bytes(), 12, 17);
    changed.insert(changed.end(), blank.begin(), blank.end());
    // The pad record is kept after the blank, so the inserted record is the only difference and
    // the divergence is reported exactly at its offset.
    changed.insert(changed.end(), bytes_.begin() + at, bytes_.end());
    const ProgramResult r = replay(changed);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(2, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("[kesh-native] replay diverged at byte " + std::to_string(at) +
                         ": game sampled the pads, recording has 'V'\n"))
        << r.err;
}

TEST_F(SessionProgramReplay, TimingRecordsLeftAtAPadSampleEndInANormalQuit) {
    // Up to the third sample, then the timing records that followed it, without the sample itself.
    const size_t third = pads_[2].offset;
    Bytes cut = slice(bytes_, 0, third);
    // A pad record is 69 bytes, a tag and twice 34, so adding 69 skips the third sample. The slice
    // stops before the fourth, leaving nothing but timing records.
    const Bytes after = slice(bytes_, third + 69, pads_[3].offset);
    cut.insert(cut.end(), after.begin(), after.end());
    const ProgramResult r = replay(cut);
    ASSERT_TRUE(r.exited) << r.err;
    // Running out of input is an ordinary end with status 0, unlike a divergence, which gives 2.
    EXPECT_EQ(0, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] replay: all recorded input consumed; the game sampled the "
                                            "pads at byte " + std::to_string(third) + " after it\n"))
        << r.err;
}

}  // namespace
}  // namespace kesh::test
