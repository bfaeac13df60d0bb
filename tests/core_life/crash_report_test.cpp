/*
 * Checks the crash reports in two ways. Most tests call the report writer directly with made-up
 * signal data and read the text back, which pins the layout line by line. The death tests start
 * diagnostics in a child process, let it crash, and then look at how it ended, what it printed and
 * the file it left. Around these, the naming tests cover where reports go: the prefix from the
 * environment, a logs folder made on demand, or no file at all. Watched game state is held by
 * pointer, so the fixture clears it after each test.
 */
#include "src/core/crash_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "src/core/build_identity.h"
#include "tests/core_life/report_text.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

using kesh::test::digits;
using kesh::test::hex_digits;
using kesh::test::lines_of;
using kesh::test::read_text;
using kesh::test::section;
using kesh::test::shaped;
using kesh::test::ScopedEnv;
using kesh::test::TempDir;

namespace {

// The report the handler would write for these arguments.
std::string report_for(int signal, const siginfo_t *info, const void *context) {
    TempDir dir;
    const std::string path = dir.str() + "/report.txt";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    // The writer takes an open descriptor and no path, so this layout can be tested without
    // installing a handler or crashing. The text is read back before the temporary folder goes
    // away.
    kesh_native_crash_report_write(fd, signal, info, context);
    ::close(fd);
    return read_text(path);
}

class CrashReport : public ::testing::Test {
protected:
    // The game section test registers addresses of its local variables. Clearing them keeps a
    // later report from reading a dead stack frame, and brings back the "not started" text other
    // tests expect.
    void TearDown() override { kesh_native_diagnostics_watch_state(nullptr, nullptr, nullptr); }
};

}  // namespace

TEST_F(CrashReport, PathsFollowTheReportPrefix) {
    ScopedEnv prefix("KESH_REPORT_PREFIX", "/tmp/run");
    kesh_native_diagnostics_start();
    EXPECT_STREQ("/tmp/run", kesh_native_diagnostics_report_prefix());
    EXPECT_STREQ("/tmp/run-crash.txt", kesh_native_diagnostics_crash_report_path());
    EXPECT_STREQ("/tmp/run-system.txt", kesh_native_diagnostics_system_report_path());
}

TEST_F(CrashReport, WithoutAPrefixTheLogsFolderIsMade) {
    TempDir data;
    ScopedEnv prefix("KESH_REPORT_PREFIX", "");
    // Neither "deeper" nor "data" exists yet, so the start has to make the whole chain of folders,
    // not just the last one.
    ScopedEnv xdg("XDG_DATA_HOME", (data.str() + "/deeper/data").c_str());
    kesh_native_diagnostics_start();
    const std::string logs = data.str() + "/deeper/data/kesh-native/logs";
    const std::string made = kesh_native_diagnostics_report_prefix();
    ASSERT_EQ(logs + "/game-", made.substr(0, logs.size() + 6));
    // What follows "/game-" (six characters) is the start time, as eight digits, a dash and six
    // digits.
    EXPECT_TRUE(shaped(made.substr(logs.size() + 6), digits(8) + "-" + digits(6))) << made;
    struct stat st;
    ASSERT_EQ(0, ::stat(logs.c_str(), &st));
    // Only the owner may enter the logs folder. The mask drops the file type bits from st_mode.
    EXPECT_EQ(0700u, st.st_mode & 0777);
}

// Runs that start in the same second keep reports of their own, named so that they sort in the order they started.
TEST_F(CrashReport, RunsStartedInTheSameSecondGetReportsOfTheirOwn) {
    TempDir logs;
    const std::time_t start = 1767225600;  // 2026-01-01 00:00:00 UTC
    std::vector<std::string> prefixes;
    for (const char *ending : {"", "-02", "-03"}) {
        char prefix[4096];
        // A claim leaves a "-system.txt" file behind, and that file marks the name as taken. With
        // the same second given three times, the first claim gets the bare name, and the next two
        // move on to "-02" and "-03".
        ASSERT_TRUE(kesh_native_claim_report_prefix(logs.str().c_str(), start, prefix, sizeof prefix));
        EXPECT_EQ(logs.str() + "/game-20260101-000000" + ending, prefix);
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string(prefix) + "-system.txt")) << "taken by its report";
        prefixes.emplace_back(prefix);
    }
    // Plain text order is enough: a name sorts before any longer name that begins with it, and
    // "-02" before "-03".
    EXPECT_TRUE(std::is_sorted(prefixes.begin(), prefixes.end()));

    // So do two starts of this process, whatever second each falls in.
    TempDir data;
    ScopedEnv prefix("KESH_REPORT_PREFIX", "");
    ScopedEnv xdg("XDG_DATA_HOME", data.str().c_str());
    kesh_native_diagnostics_start();
    // Copied into a string, so the comparison doesn't depend on the returned pointer after the
    // second start.
    const std::string first = kesh_native_diagnostics_system_report_path();
    kesh_native_diagnostics_start();
    EXPECT_NE(first, kesh_native_diagnostics_system_report_path());
}

TEST_F(CrashReport, NoFolderMeansNoReportFile) {
    ScopedEnv prefix("KESH_REPORT_PREFIX", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    testing::internal::CaptureStderr();
    kesh_native_diagnostics_start();
    EXPECT_EQ("[kesh-native] No folder for crash reports, so a crash won't leave one.\n",
              testing::internal::GetCapturedStderr());
    // With no folder the paths are empty strings, not null, so callers can test the first
    // character.
    EXPECT_STREQ("", kesh_native_diagnostics_crash_report_path());
    EXPECT_STREQ("", kesh_native_diagnostics_system_report_path());
}

TEST_F(CrashReport, HeaderAndFieldsAreLaidOutAsReadersExpect) {
    // Signal 5 has no name in the report, so its heading is the plain word "signal". The null
    // context passed below leaves no register values to show, hence the seventeen zeros.
    siginfo_t info = {};
    info.si_code = 3;
    info.si_addr = reinterpret_cast<void *>(0x1234);
    const std::string report = report_for(5, &info, nullptr);
    const std::vector<std::string> lines = lines_of(report);
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ("Selvane Native crash report", lines[0]);
    EXPECT_EQ("", lines[1]);
    EXPECT_EQ(std::string("build: ") + kesh_build_revision + (kesh_build_local_changes ? " (with local changes)" : "") +
                  ", " + kesh_build_type,
              lines[2]);
    EXPECT_EQ("crash: signal", lines[3]);
    EXPECT_TRUE(shaped(lines[4], "image base: 0x" + hex_digits(16))) << lines[4];
    EXPECT_EQ("signal: 5", lines[5]);
    EXPECT_EQ("code: 3", lines[6]);
    EXPECT_EQ("fault address: 0x0000000000001234", lines[7]);

    const std::vector<std::string> registers = section(report, "registers");
    const char *names[] = {"rip", "rsp", "rbp", "rax", "rbx", "rcx", "rdx", "rsi", "rdi",
                           "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
    ASSERT_EQ(17u, registers.size());
    for (size_t i = 0; i < registers.size(); ++i) {
        EXPECT_EQ(std::string("  ") + names[i] + ": 0x0000000000000000", registers[i]);
    }

    const std::vector<std::string> frames = section(report, "backtrace (address, then offset into the game's image)");
    ASSERT_FALSE(frames.empty());
    // The depth of the stack isn't fixed, so only the form of each frame is checked: numbered from
    // 0, then an address and an image offset of sixteen hex digits each.
    for (size_t i = 0; i < frames.size(); ++i) {
        const std::string hex16 = hex_digits(16);
        EXPECT_TRUE(shaped(frames[i], "  #" + std::to_string(i) + " 0x" + hex16 + " +0x" + hex16)) << frames[i];
    }
    // The symbols section keeps one line for each frame, so the two lists can be read side by
    // side.
    EXPECT_EQ(frames.size(), section(report, "symbols").size());
    EXPECT_EQ(std::vector<std::string>({"  not started"}), section(report, "game"));
}

TEST_F(CrashReport, NoSiginfoGivesZeros) {
    const std::string report = report_for(SIGABRT, nullptr, nullptr);
    const std::vector<std::string> lines = lines_of(report);
    // at() throws if the report is too short, which fails the test instead of reading past the
    // lines.
    EXPECT_EQ("crash: SIGABRT", lines.at(3));
    EXPECT_EQ("code: 0", lines.at(6));
    EXPECT_EQ("fault address: 0x0000000000000000", lines.at(7));
}

TEST_F(CrashReport, SignalNames) {
    struct Case {
        int signal;
        const char *name;
    };
    // The last two, 5 and 15, are valid signals outside the named set and fall back to "signal".
    for (const Case c : {Case{4, "SIGILL"}, Case{6, "SIGABRT"}, Case{7, "SIGBUS"}, Case{8, "SIGFPE"},
                         Case{11, "SIGSEGV"}, Case{5, "signal"}, Case{15, "signal"}}) {
        EXPECT_EQ(std::string("crash: ") + c.name, lines_of(report_for(c.signal, nullptr, nullptr)).at(3)) << c.signal;
    }
}

TEST_F(CrashReport, GameSectionShowsTheWatchedState) {
    struct Case {
        uint32_t state;
        uint16_t land;
        uint32_t scene;
        std::vector<std::string> game;
    };
    // States 0, 9 and 10 have labels and the others shown are "other". The extremes check the
    // number formats: 4000000000 would turn negative if printed as a signed 32-bit value, and the
    // 32-bit scene is widened to sixteen digits with zeros, not with copies of its top bit.
    const Case cases[] = {
        {9, 3, 0x1F0, {"  state: 9 (attract movie 1)", "  land: 3", "  field scene: 0x00000000000001f0"}},
        {0, 0, 0, {"  state: 0 (field)", "  land: 0", "  field scene: 0x0000000000000000"}},
        {10, 65535, 0xFFFFFFFF, {"  state: 10 (attract movies 2 to 4)", "  land: 65535", "  field scene: 0x00000000ffffffff"}},
        {6, 1, 2, {"  state: 6 (other)", "  land: 1", "  field scene: 0x0000000000000002"}},
        {4000000000u, 1, 2, {"  state: 4000000000 (other)", "  land: 1", "  field scene: 0x0000000000000002"}},
    };
    for (const Case &c : cases) {
        uint32_t state = c.state;
        uint16_t land = c.land;
        uint32_t scene = c.scene;
        // The pointers are read when the report is written, so these variables must still be alive
        // in the next line.
        kesh_native_diagnostics_watch_state(&state, &land, &scene);
        EXPECT_EQ(c.game, section(report_for(SIGSEGV, nullptr, nullptr), "game")) << c.state;
    }
}

TEST_F(CrashReport, SessionReasonIsTwoDigits) {
    struct Case {
        int signal;
        const char *reason;
    };
    for (const Case c : {Case{5, "signal 05"}, Case{6, "signal 06"}, Case{11, "signal 11"}, Case{31, "signal 31"}}) {
        // Exactly enough for "signal 05": nine characters and the terminating zero. Two-digit
        // padding keeps the length the same for 5 and 31.
        char reason[10];
        kesh_native_crash_session_reason(c.signal, reason);
        EXPECT_STREQ(c.reason, reason);
    }
}

// The handler itself, in a child that really crashes.
class CrashReportDeathTest : public CrashReport {
protected:
    // Members are initialised in the order they are declared, so the folder must come before the
    // prefix and the prefix before the report path.
    TempDir dir_;
    std::string prefix_ = dir_.str() + "/run";
    std::string report_path_ = prefix_ + "-crash.txt";
};

namespace {
[[noreturn]] void crash_with(int signal) {
    raise(signal);
    // raise() can return, for example when the signal is blocked, and a noreturn function must
    // not. The abort would then end the child with SIGABRT, which the SIGSEGV and SIGBUS tests
    // reject.
    std::abort();
}
}  // namespace

TEST_F(CrashReportDeathTest, SegmentationFaultLeavesAReportAndStillEndsTheProcess) {
    ScopedEnv prefix("KESH_REPORT_PREFIX", prefix_.c_str());
    // The block runs in a child process. It must die from the signal itself, not leave with an
    // exit code, so the handler has to let the signal take effect once the report is written. The
    // text is matched against the child's error output.
    EXPECT_EXIT(
        {
            kesh_native_diagnostics_start();
            crash_with(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "session crashed: signal 11");
    const std::string report = read_text(report_path_);
    const std::vector<std::string> lines = lines_of(report);
    EXPECT_EQ("crash: SIGSEGV", lines.at(3));
    EXPECT_EQ("signal: 11", lines.at(5));
    EXPECT_EQ(std::vector<std::string>({"  not started"}), section(report, "game"));
    // A real crash supplies a context, so the instruction pointer can't be the zero that a null
    // context gives.
    EXPECT_NE("  rip: 0x0000000000000000", section(report, "registers").at(0));
    struct stat st;
    ASSERT_EQ(0, ::stat(report_path_.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(CrashReportDeathTest, AbortIsReportedToo) {
    ScopedEnv prefix("KESH_REPORT_PREFIX", prefix_.c_str());
    EXPECT_EXIT(
        {
            kesh_native_diagnostics_start();
            std::abort();
        },
        testing::KilledBySignal(SIGABRT), "session crashed: signal 06");
    EXPECT_EQ("crash: SIGABRT", lines_of(read_text(report_path_)).at(3));
}

TEST_F(CrashReportDeathTest, WithoutAReportFolderTheSessionStillHears) {
    ScopedEnv prefix("KESH_REPORT_PREFIX", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    // The pattern needs both messages in order: the notice about the missing folder at the start,
    // then the session line from the crash. (.|\n)* lets the match run across lines between them.
    EXPECT_EXIT(
        {
            kesh_native_diagnostics_start();
            crash_with(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "won't leave one.\n(.|\n)*session crashed: signal 11");
}

TEST_F(CrashReportDeathTest, ALinkInThePlaceOfTheReportIsNotFollowed) {
    const std::string victim = dir_.str() + "/victim.txt";
    kesh::test::write_file(victim, std::string("keep me\n"));
    // The link sits exactly where the child will write. Opening it in the ordinary way would
    // overwrite victim.txt, so the test wants that file unchanged and the link replaced by a real
    // report.
    ASSERT_EQ(0, ::symlink(victim.c_str(), report_path_.c_str()));
    ScopedEnv prefix("KESH_REPORT_PREFIX", prefix_.c_str());
    EXPECT_EXIT(
        {
            kesh_native_diagnostics_start();
            crash_with(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "session crashed: signal 11");
    EXPECT_EQ("keep me\n", read_text(victim));
    EXPECT_FALSE(std::filesystem::is_symlink(report_path_));
    EXPECT_EQ("crash: SIGSEGV", lines_of(read_text(report_path_)).at(3));
}

TEST_F(CrashReportDeathTest, AnEarlierReportIsReplaced) {
    kesh::test::write_file(report_path_, std::string("an older crash\n"));
    ScopedEnv prefix("KESH_REPORT_PREFIX", prefix_.c_str());
    EXPECT_EXIT(
        {
            kesh_native_diagnostics_start();
            crash_with(SIGBUS);
        },
        testing::KilledBySignal(SIGBUS), "session crashed: signal 07");
    // The title on the first line shows that the old text was replaced and not appended to.
    EXPECT_EQ("Selvane Native crash report", lines_of(read_text(report_path_)).at(0));
}
