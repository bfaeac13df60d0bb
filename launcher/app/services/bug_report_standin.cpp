// Until bug reports are built, only which run a file belongs to is known, as the play flow needs it to
// keep the newest runs of the logs folder.
#include "launcher/app/services/bug_report.h"

namespace kesh::launcher {

namespace {

constexpr std::string_view kRunPrefix = "game-";
// Tried in this order.
constexpr std::string_view kRunEndings[] = {"-system.txt", "-crash.txt", ".log", ".dmp"};

}  // namespace

std::string BugReport::run_of(std::string_view file_name) {
    if (!file_name.starts_with(kRunPrefix)) {
        return {};
    }
    for (const std::string_view ending : kRunEndings) {
        if (file_name.ends_with(ending)) {
            return std::string(file_name.substr(0, file_name.size() - ending.size()));
        }
    }
    return {};
}

}  // namespace kesh::launcher
