// The decoder child's start, reads and ends against a scripted ffmpeg that sits beside this program.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/movie/movie_decoder.h"
#include "tests/support/bytes.h"
#include "tests/support/movie_leaks.h"
#include "tests/support/temp_dir.h"

namespace kesh::test {
namespace {

using Opener = std::function<FILE *(pid_t *)>;

// Short bounds, so the cases that reach them end quickly.
constexpr KeshMovieDecoderBounds kTestBounds{300, 400};

class MovieChild : public MovieLeakTest {
protected:
    void SetUp() override {
        MovieLeakTest::SetUp();
        previous_ = kesh_movie_decoder_set_bounds(kTestBounds);
    }
    void TearDown() override {
        kesh_movie_decoder_set_bounds(previous_);
        MovieLeakTest::TearDown();
    }

    // The file the fake writes in its writing modes.
    void child_writes(const Bytes &bytes) { write_file(dir_ / "out.bin", bytes); }

    // An ffmpeg on the search path that no case asks for: the one beside this program comes first.
    static std::string search_path_first(const TempDir &dir) {
        write_file(dir / "ffmpeg", std::string_view("#!/bin/sh\necho from the search path\n"));
        std::filesystem::permissions(dir / "ffmpeg", std::filesystem::perms::owner_all);
        const char *path = std::getenv("PATH");
        return dir.str() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
    }

    TempDir dir_;
    ScopedEnv bytes_{"FAKE_FFMPEG_BYTES", (dir_ / "out.bin").c_str()};
    ScopedEnv path_{"PATH", search_path_first(dir_).c_str()};

private:
    KeshMovieDecoderBounds previous_{};
};

Bytes read_all(FILE *stream) {
    Bytes out;
    for (;;) {
        uint8_t chunk[4096];
        const KeshMovieReadResult r = kesh_movie_decoder_read_frame(stream, chunk, sizeof chunk);
        EXPECT_EQ(0, r.error);
        out.insert(out.end(), chunk, chunk + r.bytes);
        if (r.eof != 0 || r.error != 0) {
            return out;
        }
    }
}

std::vector<std::string> lines_of(const Bytes &bytes) {
    std::vector<std::string> out;
    std::string line;
    for (uint8_t c : bytes) {
        if (c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string cwd() { return std::filesystem::current_path().string(); }

TEST_F(MovieChild, ArgumentListsAreExactlyAsBound) {
    ScopedEnv mode("FAKE_FFMPEG", "args");
    const std::vector<std::string> disc_head = {"-nostdin", "-loglevel", "error", "-flags", "+bitexact", "-idct",
                                                "simple", "-f", "psxstr", "-i"};
    const std::vector<std::string> disc_mid = {"-map", "0:v:0", "-an", "-sws_flags", "bicubic+accurate_rnd+bitexact",
                                               "-vf"};
    const std::vector<std::string> disc_tail = {"-r", "15", "-pix_fmt", "rgb24", "-f", "rawvideo"};
    auto disc = [&](const std::string &input, const std::string &scale, std::vector<std::string> limit) {
        std::vector<std::string> l = disc_head;
        l.push_back(input);
        l.insert(l.end(), disc_mid.begin(), disc_mid.end());
        l.push_back(scale);
        l.insert(l.end(), disc_tail.begin(), disc_tail.end());
        l.insert(l.end(), limit.begin(), limit.end());
        l.push_back("-");
        return l;
    };
    auto hd = [](const std::string &input, const std::string &filter, std::vector<std::string> limit) {
        std::vector<std::string> l = {"-nostdin", "-loglevel", "error", "-protocol_whitelist", "file", "-i", input,
                                      "-map", "0:v:0", "-an", "-vf", filter, "-pix_fmt", "rgba", "-f", "rawvideo"};
        l.insert(l.end(), limit.begin(), limit.end());
        l.push_back("-");
        return l;
    };
    struct Case {
        const char *name;
        Opener open;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"disc video at 320x240 with a limit",
         [](pid_t *c) { return kesh_movie_decoder_open("/tmp/raw", 2098, c); },
         disc("/tmp/raw", "scale=320:240", {"-frames:v", "2098"})},
        {"disc video at its largest size without a limit",
         [](pid_t *c) { return kesh_movie_decoder_open_sized("/tmp/raw", 0, 1024, 512, c); },
         disc("/tmp/raw", "scale=1024:512", {})},
        {"HD video at its largest size with a limit",
         [](pid_t *c) { return kesh_movie_decoder_open_hd("/games/r/system/movie/post", 60, 4096, 4096, c); },
         hd("file:/games/r/system/movie/post", "fps=30,scale=4096:4096:flags=bicubic", {"-frames:v", "60"})},
        {"HD video from a relative root with a colon, without a limit",
         [](pid_t *c) { return kesh_movie_decoder_open_hd("http:x/system/movie/fin", 0, 1920, 1080, c); },
         hd("file:" + cwd() + "/http:x/system/movie/fin", "fps=30,scale=1920:1080:flags=bicubic", {})},
        {"sound",
         [](pid_t *c) { return kesh_movie_decoder_open_audio("/tmp/kesh-native-movie-abc", 44100, c); },
         {"-nostdin", "-loglevel", "error", "-protocol_whitelist", "file", "-i", "file:/tmp/kesh-native-movie-abc",
          "-map", "0:a:0", "-vn", "-ac", "2", "-ar", "44100", "-f", "s16le", "-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pid_t child = -1;
        FILE *stream = c.open(&child);
        ASSERT_NE(nullptr, stream);
        EXPECT_EQ(c.expected, lines_of(read_all(stream)));
        EXPECT_EQ(1, kesh_movie_decoder_succeeded(kesh_movie_decoder_close(stream, child, 0)));
    }
}

TEST_F(MovieChild, ChildReadsNothingFromTheGame) {
    ScopedEnv mode("FAKE_FFMPEG", "stdin");
    pid_t child = -1;
    FILE *stream = kesh_movie_decoder_open("/tmp/raw", 0, &child);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(std::vector<std::string>{"/dev/null"}, lines_of(read_all(stream)));
    kesh_movie_decoder_close(stream, child, 0);
}

TEST_F(MovieChild, SizesOutsideTheLimitsFailBeforeAnyChildStarts) {
    ScopedEnv mode("FAKE_FFMPEG", "args");
    struct Case {
        const char *name;
        Opener open;
    };
    const Case cases[] = {
        {"disc width 1025", [](pid_t *c) { return kesh_movie_decoder_open_sized("/tmp/raw", 0, 1025, 240, c); }},
        {"disc height 513", [](pid_t *c) { return kesh_movie_decoder_open_sized("/tmp/raw", 0, 320, 513, c); }},
        {"disc width 0", [](pid_t *c) { return kesh_movie_decoder_open_sized("/tmp/raw", 0, 0, 240, c); }},
        {"HD width 4097", [](pid_t *c) { return kesh_movie_decoder_open_hd("/m", 0, 4097, 1080, c); }},
        {"HD height 0", [](pid_t *c) { return kesh_movie_decoder_open_hd("/m", 0, 1920, 0, c); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pid_t child = -1;
        errno = 0;
        EXPECT_EQ(nullptr, c.open(&child));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(-1, child);
        errno = 0;
        EXPECT_EQ(-1, ::waitpid(-1, nullptr, WNOHANG));
        EXPECT_EQ(ECHILD, errno);
    }
}

TEST_F(MovieChild, ReadsDeliverWholeFramesUntilTheEnd) {
    ScopedEnv mode("FAKE_FFMPEG", "bytes");
    struct Read {
        size_t count;
        KeshMovieReadResult expected;
    };
    struct Case {
        const char *name;
        size_t written;
        std::vector<Read> reads;
    };
    const Case cases[] = {
        {"cut short by the end", 10, {{16, {10, 1, 0}}}},
        {"exactly the rest, then the end", 16, {{16, {16, 0, 0}}, {16, {0, 1, 0}}}},
        {"a count of 0", 4, {{0, {0, 0, 0}}, {4, {4, 0, 0}}, {1, {0, 1, 0}}}},
        {"frames larger than the pipe", 2500000, {{2000000, {2000000, 0, 0}}, {2000000, {500000, 1, 0}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes written = random_bytes(c.written, c.written);
        child_writes(written);
        pid_t child = -1;
        FILE *stream = kesh_movie_decoder_open("/tmp/raw", 0, &child);
        ASSERT_NE(nullptr, stream);
        Bytes got;
        for (const Read &r : c.reads) {
            std::vector<uint8_t> buffer(r.count + 1);
            const KeshMovieReadResult result = kesh_movie_decoder_read_frame(stream, buffer.data(), r.count);
            EXPECT_EQ(r.expected.bytes, result.bytes);
            EXPECT_EQ(r.expected.eof, result.eof);
            EXPECT_EQ(r.expected.error, result.error);
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<long>(result.bytes));
        }
        EXPECT_EQ(written, got);
        EXPECT_EQ(1, kesh_movie_decoder_succeeded(kesh_movie_decoder_close(stream, child, 0)));
    }
}

TEST_F(MovieChild, EveryWayAChildEndsIsJudgedAndReaped) {
    // What the game reads before it ends the child: nothing, the first byte (so the child has set up
    // what it ignores), or everything up to the end.
    enum class Read { None, First, All };
    struct Case {
        const char *name;
        const char *mode;
        const char *status;
        size_t written;
        Read read;
        int cancel;
        int succeeded;
        int exit_status;  // when it exits
        int signal;       // when a signal ends it
    };
    const Case cases[] = {
        {"exit 0", "bytes", "0", 100, Read::All, 0, 1, 0, 0},
        {"exit 1", "bytes", "1", 100, Read::All, 0, 0, 1, 0},
        {"killed by a signal", "signal", "0", 100, Read::All, 0, 0, 0, SIGKILL},
        {"cancelled with a full pipe: drained", "bytes", "0", 4 << 20, Read::None, 1, 0, 0, SIGTERM},
        {"cancelled, ignoring SIGTERM: killed after the bound", "ignore-term", "0", 100, Read::First, 1, 0, 0, SIGKILL},
        {"cancelled, ignoring SIGTERM, writing without end", "flood", "0", 0, Read::First, 1, 0, 0, SIGKILL},
        {"stopped writing, closed without cancel: killed", "stall", "0", 100, Read::First, 0, 0, 0, SIGKILL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv mode("FAKE_FFMPEG", c.mode);
        ScopedEnv status("FAKE_FFMPEG_STATUS", c.status);
        child_writes(Bytes(c.written, 0x5A));
        pid_t child = -1;
        FILE *stream = kesh_movie_decoder_open("/tmp/raw", 0, &child);
        ASSERT_NE(nullptr, stream);
        if (c.read == Read::All) {
            read_all(stream);
        } else if (c.read == Read::First) {
            uint8_t first;
            EXPECT_EQ(1u, kesh_movie_decoder_read_frame(stream, &first, 1).bytes);
        }
        const KeshMovieCloseResult r = kesh_movie_decoder_close(stream, child, c.cancel);
        EXPECT_EQ(0, r.wait_error);
        EXPECT_EQ(0, r.stream_error);
        EXPECT_EQ(c.succeeded, kesh_movie_decoder_succeeded(r));
        if (c.signal != 0) {
            EXPECT_TRUE(WIFSIGNALED(r.wait_status) && WTERMSIG(r.wait_status) == c.signal) << std::hex << r.wait_status;
        } else {
            EXPECT_TRUE(WIFEXITED(r.wait_status) && WEXITSTATUS(r.wait_status) == c.exit_status) << r.wait_status;
        }
        EXPECT_EQ(-1, ::kill(child, 0)) << "the child is still there";
    }
}

TEST_F(MovieChild, ReadThatGetsNoByteEndsAsATimedOutError) {
    ScopedEnv mode("FAKE_FFMPEG", "stall");
    child_writes(Bytes(4, 1));
    pid_t child = -1;
    FILE *stream = kesh_movie_decoder_open("/tmp/raw", 0, &child);
    ASSERT_NE(nullptr, stream);
    uint8_t buffer[8];
    const KeshMovieReadResult r = kesh_movie_decoder_read_frame(stream, buffer, sizeof buffer);
    EXPECT_EQ(4u, r.bytes);
    EXPECT_EQ(0, r.eof);
    EXPECT_EQ(ETIMEDOUT, r.error);
    const KeshMovieCloseResult closed = kesh_movie_decoder_close(stream, child, 1);
    EXPECT_TRUE(WIFSIGNALED(closed.wait_status) && WTERMSIG(closed.wait_status) == SIGTERM);
}

TEST_F(MovieChild, WaitStatusesAreJudgedByExitAndSignal) {
    struct Case {
        int status;
        int clean;
    };
    const Case cases[] = {{0, 1}, {1 << 8, 0}, {SIGTERM, 0}, {SIGKILL | 0x80, 0}, {0x7F | SIGSTOP << 8, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.clean, kesh_movie_process_exited_cleanly(c.status)) << std::hex << c.status;
        EXPECT_EQ(c.clean, kesh_movie_decoder_succeeded({c.status, 0, 0})) << std::hex << c.status;
    }
    EXPECT_EQ(0, kesh_movie_decoder_succeeded({0, ECHILD, 0}));
    EXPECT_EQ(0, kesh_movie_decoder_succeeded({0, 0, EIO}));
}

TEST_F(MovieChild, IdsThatNameNoSingleChildAreNeverSignalledOrWaitedFor) {
    for (pid_t id : {0, -1}) {
        EXPECT_EQ(-1, kesh_movie_process_cancel(id));
        KeshMovieCloseResult r{0, 0, 0};
        kesh_movie_process_wait(id, &r);
        EXPECT_EQ(ECHILD, r.wait_error);
    }
}

}  // namespace
}  // namespace kesh::test
