#pragma once
// Bug reports: the files of one game run packed with the launcher's own into an archive for an issue.
// A run is named by its report prefix, the game log's name without ".log"; the game writes its other
// files of the run under the same prefix.

#include <string>
#include <string_view>

namespace kesh::launcher {

class BugReport {
public:
    // The run a file of the logs folder belongs to: a name beginning "game-" without its ending
    // ("-system.txt", "-crash.txt", ".log" or ".dmp"); empty for any other file.
    static std::string run_of(std::string_view file_name);
};

}  // namespace kesh::launcher
