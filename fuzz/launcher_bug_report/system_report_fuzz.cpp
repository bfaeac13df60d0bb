// Any bytes as a run's system report, the game's file the bug report reads its keyed lines from, beside
// a sessions folder holding one session folder of the game's and another session folder outside it for
// the "session: " line to name. The archive is always written, and the operating-system and device
// values are single trimmed lines.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/app/services/bug_report.h"
#include "tests/support/bytes.h"
#include "tests/support/game_run_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Scene {
    kesh::test::TempDir dir;
    fs::path sessions = dir / "sessions";
    fs::path session = kesh::test::write_session(sessions, "20260102-030400", 7, "quit\n", "log\n", "C", {1, 2, 3});
    fs::path impostor = kesh::test::write_session(dir / "elsewhere", "20260102-030400", 8, "quit\n", "log\n", "C", {1});
    fs::path prefix = kesh::test::write_game_run(dir / "logs", kesh::test::GameRun{});
};

Scene &scene() {
    static Scene s_scene;
    return s_scene;
}

bool one_trimmed_line(const QString &value) {
    return !value.contains(QLatin1Char('\n')) && value == value.trimmed();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Scene &s = scene();
    kesh::test::write_file(fs::path(s.prefix.string() + "-system.txt"), data, size);
    kesh::launcher::BugReport::Inputs inputs;
    inputs.run_prefix = s.prefix;
    inputs.output_directory = s.dir / "bug-reports";
    inputs.sessions_directory = s.sessions;
    inputs.home = QStringLiteral("/home/robin");
    inputs.now = 1'767'323'045;
    const auto result = kesh::launcher::BugReport::build(inputs, nullptr);
    if (!result || !one_trimmed_line(result->os) || !one_trimmed_line(result->gpu)) {
        std::abort();
    }
    return 0;
}
