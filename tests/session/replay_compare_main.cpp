// session-replay-compare GAME DRIVER DRIVER...: records a run of the game program GAME on the synthetic boot
// disc (tests/session/boot_recording.h) in a temporary folder, replays it with each replay driver, and
// compares what they printed and how they ended with the first driver's. Drivers of builds with other
// instrumentation must agree: a replay is the same run whatever the build.
// Status 0 when every driver agrees, 1 with the first difference otherwise, 2 when the recording fails.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/session/boot_recording.h"
#include "tests/session/replay_compare.h"
#include "tests/support/temp_dir.h"

namespace {

int compare(const std::vector<std::filesystem::path> &programs) {
    const kesh::test::TempDir folder;
    const kesh::test::BootRecording recording = kesh::test::record_boot_session(programs[0], folder.path());
    if (!recording.run.exited || recording.session.empty()) {
        std::fprintf(stderr, "session-replay-compare: the game did not end by itself with one session folder\n%s",
                     recording.run.err.c_str());
        return 2;
    }
    return kesh::test::compare_replays(
        "session-replay-compare", {programs.begin() + 1, programs.end()}, [&](const std::filesystem::path &driver) {
            kesh::test::ProgramResult r = kesh::test::run_program(driver, {recording.session.string()},
                                                                  kesh::test::session_run_options(folder.path()));
            r.out = kesh::test::without_graphics_start_lines(r.out);
            return r;
        });
}

}  // namespace

int main(int argc, char **argv) { return kesh::test::compare_program_main("session-replay-compare", argc, argv, compare); }
