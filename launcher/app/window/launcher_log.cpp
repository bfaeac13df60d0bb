/*
 * Opening picks append or truncate from the file's size, stores the stream, and only then routes
 * Qt's messages to the writer. Both functions reach the shared stream under one mutex, so lines
 * from different threads never interleave. The size is checked only at opening, so a long run can
 * grow the file past the limit.
 */
#include "launcher/app/window/launcher_log.h"

#include <QDateTime>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>

#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace {

// By QtMsgType: debug, warning, critical, fatal, info.
constexpr const char *kLevels[] = {"debug", "warning", "critical", "fatal", "info"};

std::mutex s_log_mutex;
std::unique_ptr<std::ostream> s_log_file;

}  // namespace

bool open_launcher_log(const AppPaths &paths) {
    FilesProvider &files = files_provider();
    std::error_code ignored;  // a missing folder shows as a file that does not open
    files.create_directories(paths.logs_directory(), ignored);
    std::error_code size_error;
    const std::uint64_t size = files.file_size(paths.launcher_log_file(), size_error);
    // A size that cannot be read, as for a file not yet there, counts as keep: appending creates
    // it. 1048576 bytes appends, 1048577 truncates.
    const bool keep = size_error || size <= launcher_log_limit;
    auto stream = files.open_write(paths.launcher_log_file(),
                                   std::ios::binary | (keep ? std::ios::app : std::ios::trunc));
    // Read before the move below, which leaves `stream` null.
    const bool good = stream->good();
    {
        const std::lock_guard<std::mutex> hold(s_log_mutex);
        s_log_file = std::move(stream);
    }
    if (good) {
        qInstallMessageHandler(write_log);
    }
    return good;
}

void write_log(QtMsgType type, const QMessageLogContext &, const QString &message) {
    // A negative type wraps to a huge value, so the one upper-bound test below covers it too.
    const std::size_t level = std::size_t(type);
    // Taken before the time is read, so lines land in the order they were stamped.
    const std::lock_guard<std::mutex> hold(s_log_mutex);
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toUtf8() +
                            ' ' + (level < std::size(kLevels) ? kLevels[level] : "unknown") + ' ' + message.toUtf8() +
                            '\n';
    if (s_log_file != nullptr && s_log_file->good()) {
        s_log_file->write(line.constData(), std::streamsize(line.size()));
        // Flushed per line, so a crash of the launcher does not lose buffered lines.
        s_log_file->flush();
    }
}

}  // namespace kesh::launcher
