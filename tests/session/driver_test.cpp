// The replay driver (tools/session-replay) on a recording of the built game program: a run of the game on a
// synthetic boot disc recorded with KESH_RECORD, then replayed twice with the same hashes of video memory and
// sound, a changed byte shown as a divergence at its place, and recordings it cannot replay refused, with the
// recording left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/session/boot_recording.h"
#include "tests/session/session_fixture.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

namespace fs = std::filesystem;

// Every file of the folder with its bytes.
std::map<std::string, Bytes> folder_bytes(const fs::path &folder) {
    std::map<std::string, Bytes> files;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] = read_file(entry.path());
        }
    }
    return files;
}

std::vector<std::string> lines_starting(const std::string &text, const std::string &start) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, start.size(), start) == 0) {
            lines.push_back(text.substr(at, end - at));
        }
        at = end + 1;
    }
    return lines;
}

class SessionDriver : public ::testing::Test {
protected:
    void SetUp() override {
        const BootRecording recording = record_boot_session(built_program("kesh-native"), dir_.path());
        ASSERT_TRUE(recording.run.exited) << recording.run.err;
        ASSERT_FALSE(recording.session.empty()) << recording.run.err;
        session_ = recording.session;
        recorded_ = folder_bytes(session_);
    }

    ProgramResult replay(const fs::path &session, std::vector<std::string> args = {}) const {
        args.push_back(session.string());
        ProgramResult r = run_program(built_program("session-replay"), args, session_run_options(dir_.path()));
        r.out = without_graphics_start_lines(r.out);
        return r;
    }

    // A copy of the recording with `change` made to its inputs.
    template <typename Change>
    fs::path changed(const std::string &name, Change change) {
        const fs::path copy = dir_.path() / name;
        fs::remove_all(copy);
        fs::copy(session_, copy, fs::copy_options::recursive);
        Bytes inputs = read_file(copy / "inputs.bin");
        change(inputs);
        write_file(copy / "inputs.bin", inputs);
        return copy;
    }

    fs::path disc() const { return dir_.path() / "disc"; }

    TempDir dir_;
    fs::path session_;
    std::map<std::string, Bytes> recorded_;
};

TEST_F(SessionDriver, TwoReplaysReachTheRecordingsEndWithTheSameHashes) {
    const ProgramResult first = replay(session_);
    ASSERT_TRUE(first.exited) << first.err;
    EXPECT_NE(2, first.exit_status) << first.err;
    EXPECT_FALSE(lines_starting(first.out, "frame ").empty()) << first.out;
    const std::vector<std::string> audio = lines_starting(first.out, "audio ");
    ASSERT_EQ(1u, audio.size()) << first.out;
    EXPECT_NE("audio 0 ", audio[0].substr(0, 8)) << "every blank pulls its frames: " << first.out;
    EXPECT_EQ(std::vector<std::string>{"result consumed"}, lines_starting(first.out, "result ")) << first.out << first.err;
    EXPECT_EQ(std::string::npos, first.err.find("diverged")) << first.err;

    const ProgramResult second = replay(session_);
    ASSERT_TRUE(second.exited) << second.err;
    EXPECT_EQ(first.exit_status, second.exit_status);
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(recorded_, folder_bytes(session_)) << "a replay writes nothing into the recording";
    EXPECT_TRUE(fs::exists(dir_.path() / "cards" / "slot0" / "BISLPS-03382SAVE0"));
}

TEST_F(SessionDriver, AChangedPadByteIsADivergenceAtItsRecord) {
    const DecodedInputs decoded = decode_inputs(session_ / "inputs.bin");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const std::vector<InputRecord> pads = decoded.with_tag("P");
    ASSERT_FALSE(pads.empty()) << decoded.tags();
    // The pad record's tag turned into a blank's: the game samples the pads where the recording has 'V'.
    const size_t at = pads.front().offset;
    const fs::path copy = changed("changed", [&](Bytes &inputs) { inputs.at(at) = 'V'; });
    const ProgramResult r = replay(copy);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(2, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] replay diverged at byte " + std::to_string(at) +
                                            ": game sampled the pads, recording has 'V'\n"))
        << r.err;
    EXPECT_EQ(std::vector<std::string>{"result diverged"}, lines_starting(r.out, "result ")) << r.out;
}

TEST_F(SessionDriver, RecordingsItCannotReplayAreRefusedAndLeftAlone) {
    struct Case {
        const char *what;
        fs::path session;
        std::string said;
    };
    const fs::path damaged = changed("damaged", [](Bytes &inputs) { inputs.at(8) = 9; });
    const fs::path short_file = changed("cut", [](Bytes &inputs) { inputs.resize(5); });
    const std::map<std::string, Bytes> damaged_bytes = folder_bytes(damaged);
    const Case cases[] = {
        {"another version", damaged,
         "[kesh-native] " + (damaged / "inputs.bin").string() + " is not a supported session version 1-6\n"},
        {"a cut file", short_file, "[kesh-native] replay: " + (short_file / "inputs.bin").string() + " cannot be replayed\n"},
    };
    for (const Case &c : cases) {
        const ProgramResult r = replay(c.session);
        ASSERT_TRUE(r.exited) << c.what << ": " << r.err;
        EXPECT_EQ(2, r.exit_status) << c.what << ": " << r.err;
        EXPECT_NE(std::string::npos, r.err.find(c.said)) << c.what << ": " << r.err;
        EXPECT_EQ("", r.out) << c.what;
    }
    EXPECT_EQ(damaged_bytes, folder_bytes(damaged));

    // Another disc: its resident program is not the recorded size.
    const fs::path other = dir_.path() / "other";
    SyntheticDisc(other).boot_set(resident_image(), random_bytes(3000, 178));
    Bytes resident = read_file(other / "SLPS_033.82");
    resident.resize(resident.size() + 2048);
    write_file(other / "SLPS_033.82", resident);
    const ProgramResult r = replay(session_, {"--disc", other.string()});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(2, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] replay: the recording was made with SLPS_033.82 of ")) << r.err;
    EXPECT_EQ("", r.out);
    EXPECT_EQ(recorded_, folder_bytes(session_));
}

// A disc whose resident program names a function the program lacks, with the recorded disc's sizes: the replay ends
// as the game does, through its stop path with the refusal's line and status 1, writes no crash report and removes
// its copy of the cards.
TEST_F(SessionDriver, ADiscThatNamesAMissingFunctionEndsTheReplayWithStatusOne) {
    const fs::path other = dir_.path() / "other";
    fs::copy(disc(), other, fs::copy_options::recursive);
    SyntheticDisc(other).resident(resident_image_naming(0x800899D4));
    const fs::path tmp = dir_.path() / "tmp";
    fs::create_directories(tmp);
    ProgramOptions options = session_run_options(dir_.path(), {{"TMPDIR", tmp.string()}});
    const ProgramResult r = run_program(built_program("session-replay"), {"--disc", other.string(), session_.string()}, options);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(1, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos,
              r.err.find("[kesh-native] unit decode: g_tesk_command_handlers: no loaded unit has a function at 0x800899D4\n"))
        << r.err;
    EXPECT_EQ(std::vector<std::string>{"result running"}, lines_starting(r.out, "result ")) << r.out;
    EXPECT_FALSE(fs::exists(dir_.path() / "run-crash.txt"));
    EXPECT_TRUE(fs::is_empty(tmp)) << "the copy of the cards is removed";
    EXPECT_EQ(recorded_, folder_bytes(session_));
}

// Asked for its usage, the driver prints it and ends with 2, as the game does; an unknown option still gets 64.
TEST(SessionReplayUsage, HelpPrintsTheUsageAndEndsWithTwo) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const std::string usage = "usage: session-replay [--disc DIR] SESSION\n";
    const Case cases[] = {
        {{"--help"}, 2, usage},
        {{"-h"}, 2, usage},
        {{"--disc", "d", "--help"}, 2, usage},
        {{"--what"}, 64, "session-replay: unknown argument\n" + usage},
    };
    for (const Case &c : cases) {
        const ProgramResult r = run_program(built_program("session-replay"), c.args);
        ASSERT_TRUE(r.exited) << c.args[0];
        EXPECT_EQ(c.status, r.exit_status) << c.args[0];
        EXPECT_EQ(c.err, r.err) << c.args[0];
        EXPECT_EQ("", r.out) << c.args[0];
    }
}

// The check the full test run makes with the plain and the sanitizer builds' drivers: drivers that print the
// same agree, and one that prints other hashes is named with the first line that differs.
TEST(SessionReplayCompare, DriversAgreeOnTheBootRecordingOrTheFirstDifferingLineIsNamed) {
    TempDir dir;
    const fs::path other = dir.path() / "other-driver";
    write_file(other, std::string_view("#!/bin/sh\nprintf 'frame 1 00\\nresult consumed\\n'\n"));
    fs::permissions(other, fs::perms::owner_all);
    struct Case {
        fs::path second;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {built_program("session-replay"), 0, "session-replay-compare: 2 replays agree over "},
        {other, 1, " differ: line 1: \"frame 0 "},
    };
    for (const Case &c : cases) {
        const ProgramResult r = run_program(built_program("session-replay-compare"),
                                            {built_program("kesh-native").string(), built_program("session-replay").string(),
                                             c.second.string()});
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(c.status, r.exit_status) << c.second << ": " << r.out << r.err;
        EXPECT_NE(std::string::npos, (r.out + r.err).find(c.said)) << c.second << ": " << r.out << r.err;
    }
}

}  // namespace
}  // namespace kesh::test
