#pragma once
// Bug reports: the files of one game run packed with the launcher's own into an archive for an issue.
// A run is named by its report prefix, the game log's name without ".log"; the game writes its other
// files of the run under the same prefix. Nothing is sent anywhere: the archive is written to a folder
// and the issue page is only an address for the browser.

#include <QString>
#include <QUrl>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kesh::launcher {

class BugReport {
public:
    // Of the launcher's log only its end goes in: the lines of the run reported are the last ones.
    static constexpr std::uint64_t launcher_log_tail = 524'288;
    // Of the game's logs (the run's and a session's) too, past this size: what went wrong is at the end,
    // and a report must stay small enough to attach.
    static constexpr std::uint64_t game_log_tail = 67'108'864;
    static constexpr const char *archive_prefix = "kesh-native-bug-";
    static constexpr const char *archive_suffix = ".zip";

    struct Inputs {
        std::filesystem::path run_prefix;          // the logs folder joined with the run's name
        std::filesystem::path output_directory;    // where the archive goes
        std::filesystem::path launcher_log;
        std::filesystem::path launcher_settings;
        std::filesystem::path save_root;           // may be empty: no cards
        // The only folder whose session folders a run's report may name; empty takes none.
        std::filesystem::path sessions_directory;
        QString summary;                           // becomes "report.txt"
        QString home;                              // masked as "~" in UTF-8 entries; empty masks nothing
        std::int64_t now = 0;                      // seconds since 1970: names the archive, dates the entries
    };

    struct Result {
        std::filesystem::path zip;
        std::uint64_t size = 0;
        QString os;   // the run's operating-system line; empty when its report has none
        QString gpu;  // the run's graphics-device line; empty when its report has none
    };

    // The run a file of the logs folder belongs to: a name beginning "game-" without its ending
    // ("-system.txt", "-crash.txt", ".log" or ".dmp"); empty for any other file.
    static std::string run_of(std::string_view file_name);

    // The newest run's prefix in `logs`: the run names carry a UTC stamp, so the greatest is the newest.
    static std::optional<std::filesystem::path> latest_run(const std::filesystem::path &logs);

    // Writes the archive. Only regular files that really lie in the folders named are packed; what is
    // left out, and what had to be stored under another name, is listed at the end of "report.txt".
    // Only writing the archive can fail: then nothing is left at its name, and `*error` (when not
    // null) holds the archive's path.
    static std::optional<Result> build(const Inputs &inputs, QString *error);

    // The issue tracker's pre-filled new-issue page of `repository` (owner/name).
    static QUrl issue_url(const QString &repository, const QString &version, const Result &result);
};

}  // namespace kesh::launcher
