#pragma once
// "launcher.log": every message the launcher and Qt log, one line each, from any thread, once the log is
// open; until then, or when it cannot be opened, Qt's own handler writes them to the error stream.

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace kesh::launcher {

class AppPaths;

// A log above this size is emptied at the next start; one of exactly this size still grows.
constexpr std::uint64_t launcher_log_limit = 1'048'576;

// Opens the data folder's launcher log for the rest of the run, making its folder first, and installs
// `write_log` as the process's message handler when the file opened. False when it did not.
bool open_launcher_log(const AppPaths &paths);

// The message handler: local date and time to the second, the level word, the message.
void write_log(QtMsgType type, const QMessageLogContext &context, const QString &message);

}  // namespace kesh::launcher
