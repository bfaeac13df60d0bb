// session-replay-compare GAME DRIVER DRIVER...: records a run of the game program GAME on the synthetic boot
// disc (tests/session/boot_recording.h) in a temporary folder, replays it with each replay driver, and
// compares what they printed and how they ended with the first driver's. Drivers of builds with other
// instrumentation must agree: a replay is the same run whatever the build.
// Status 0 when every driver agrees, 1 with the first difference otherwise, 2 when the recording fails.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/session/boot_recording.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::test::ProgramResult;

// Where two outputs part: the first line that differs, of each, and its number.
std::string first_difference(const std::string &a, const std::string &b) {
    size_t at = 0;
    for (int line = 1;; ++line) {
        const size_t end_a = std::min(a.find('\n', at), a.size());
        const size_t end_b = std::min(b.find('\n', at), b.size());
        const std::string one = a.substr(at, end_a - at);
        const std::string two = at < b.size() ? b.substr(at, end_b - at) : std::string();
        if (one != two || end_a != end_b) {
            return "line " + std::to_string(line) + ": \"" + one + "\" against \"" + two + "\"";
        }
        at = end_a + 1;
    }
}

std::string ending(const ProgramResult &r) {
    return r.exited ? "status " + std::to_string(r.exit_status) : "signal " + std::to_string(r.signal);
}

int compare(const std::vector<std::filesystem::path> &programs) {
    const kesh::test::TempDir folder;
    const kesh::test::BootRecording recording = kesh::test::record_boot_session(programs[0], folder.path());
    if (!recording.run.exited || recording.session.empty()) {
        std::fprintf(stderr, "session-replay-compare: the game did not end by itself with one session folder\n%s",
                     recording.run.err.c_str());
        return 2;
    }
    std::vector<ProgramResult> replays;
    for (size_t i = 1; i < programs.size(); ++i) {
        ProgramResult r = kesh::test::run_program(programs[i], {recording.session.string()},
                                                  kesh::test::session_run_options(folder.path()));
        r.out = kesh::test::without_graphics_start_lines(r.out);
        if (!r.exited || r.out.find("\nresult consumed\n") == std::string::npos) {
            std::fprintf(stderr, "session-replay-compare: %s did not replay the recording to its end (%s):\n%s%s",
                         programs[i].c_str(), ending(r).c_str(), r.out.c_str(), r.err.c_str());
            return 1;
        }
        replays.push_back(std::move(r));
    }
    for (size_t i = 1; i < replays.size(); ++i) {
        const ProgramResult &first = replays[0];
        const ProgramResult &other = replays[i];
        if (first.out != other.out || ending(first) != ending(other)) {
            std::fprintf(stderr, "session-replay-compare: %s and %s differ: %s, %s against %s\n",
                         programs[1].c_str(), programs[1 + i].c_str(), first_difference(first.out, other.out).c_str(), ending(first).c_str(),
                         ending(other).c_str());
            return 1;
        }
    }
    size_t frames = 0;
    for (size_t at = replays[0].out.find("frame "); at != std::string::npos; at = replays[0].out.find("\nframe ", at + 1)) {
        ++frames;
    }
    std::printf("session-replay-compare: %zu replays agree over %zu frames\n", replays.size(), frames);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: session-replay-compare GAME DRIVER DRIVER...\n");
        return 2;
    }
    // The programs run in the recording's folder.
    std::vector<std::filesystem::path> programs;
    for (int i = 1; i < argc; ++i) {
        programs.push_back(std::filesystem::absolute(argv[i]));
    }
    try {
        return compare(programs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "session-replay-compare: %s\n", e.what());
        return 2;
    }
}
