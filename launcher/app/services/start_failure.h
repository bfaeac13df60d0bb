#pragma once
// Why a game run stopped before its first frame, read from the files it left: the game tells the launcher
// nothing but its exit status, so its system report and its log are asked. The game writes its graphics
// device into the report only once its start-up has finished, just before it shows its first frame; a
// report without that line (or no report) means the run stopped while starting, and the line the game
// wrote about it in its log says why.

#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>

namespace kesh::launcher {

class StartFailure {
public:
    // The causes the launcher can tell the user what to do about.
    enum class Cause { Other = 0, NoSoundOutput = 1, GameFilesMissing = 2 };

    // Only a log this long is read: a run that stopped while starting wrote a few lines.
    static constexpr std::uint64_t max_log_bytes = 4'194'304;
    // Of the game's line, and of the log's end shown with it.
    static constexpr qsizetype max_line_characters = 400;
    static constexpr qsizetype tail_lines = 30;

    Cause cause = Cause::Other;
    QString line;  // the game's own line about the fault, without the mark it begins with
    QString tail;  // the log's last lines

    // The failure of the run with this report prefix (the log's path without ".log"); nothing when the
    // run got past its start-up, or when its log is too long or holds no line of the game's own.
    static std::optional<StartFailure> of_run(const std::filesystem::path &run_prefix);
};

}  // namespace kesh::launcher
