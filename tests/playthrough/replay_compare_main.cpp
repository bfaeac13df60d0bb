// playthrough-replay-compare GAME DRIVER DRIVER...: records the playthrough's new game with the playthrough
// program GAME on the playthrough edition (tests/playthrough/playthrough_recording.h) in a temporary folder,
// replays it with each replay driver on a fresh empty card, and compares what they printed and how they
// ended with the first driver's. Drivers of builds with other instrumentation must agree.
// Status 0 when every driver agrees, 1 with the first difference otherwise, 2 when the recording fails.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/playthrough/playthrough_recording.h"
#include "tests/session/replay_compare.h"
#include "tests/support/temp_dir.h"

namespace {

int compare(const std::vector<std::filesystem::path> &programs) {
    const kesh::test::TempDir folder;
    const kesh::test::PlaythroughRecording recording = kesh::test::record_playthrough(programs[0], folder.path());
    if (!recording.run.exited || recording.run.exit_status != 0 || recording.session.empty()) {
        std::fprintf(stderr, "playthrough-replay-compare: the playthrough did not end by itself with one session folder (%s)\n%s",
                     recording.run.ending().c_str(), recording.run.err.c_str());
        return 2;
    }
    int replays = 0;
    return kesh::test::compare_replays(
        "playthrough-replay-compare", {programs.begin() + 1, programs.end()}, [&](const std::filesystem::path &driver) {
            return kesh::test::replay_playthrough(driver, folder.path(), recording.session,
                                                  folder.path() / ("replay_cards" + std::to_string(++replays)));
        });
}

}  // namespace

int main(int argc, char **argv) { return kesh::test::compare_program_main("playthrough-replay-compare", argc, argv, compare); }
