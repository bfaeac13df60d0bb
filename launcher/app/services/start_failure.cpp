#include "launcher/app/services/start_failure.h"

#include <QStringList>
#include <algorithm>
#include <iterator>
#include <string>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// Every line the game itself writes about what it does begins so.
constexpr QLatin1String kGameMark("[kesh-native] ");
constexpr std::string_view kReportEnding = "-system.txt";
constexpr std::string_view kLogEnding = ".log";
// The report's graphics section names the device once start-up has finished.
constexpr std::string_view kDeviceKey = "device: ";
constexpr std::uint64_t kMaxReportBytes = 1'048'576;

// What the game says when a start-up step fails for a reason the user can mend. A line that holds one of
// these words is the one shown, even when later lines follow from it.
struct KnownCause {
    QLatin1String words;
    StartFailure::Cause cause;
};
constexpr KnownCause kKnownCauses[] = {
    {QLatin1String("Failed to initialize PSRT host audio output."), StartFailure::Cause::NoSoundOutput},
    {QLatin1String("The disc folder"), StartFailure::Cause::GameFilesMissing},
    {QLatin1String("Unable to open resident executable: "), StartFailure::Cause::GameFilesMissing},
    {QLatin1String("Invalid extracted-disc root: "), StartFailure::Cause::GameFilesMissing},
};

std::optional<std::string> read_small(const fs::path &path, std::uint64_t limit) {
    std::error_code code;
    const std::uint64_t size = files_provider().file_size(path, code);
    if (code || size > limit) {
        return std::nullopt;
    }
    return AtomicFile::read(path, nullptr);
}

bool reached_first_frame(const fs::path &run_prefix) {
    const std::optional<std::string> report =
        read_small(run_prefix.string() + std::string(kReportEnding), kMaxReportBytes);
    if (!report) {
        // Written before any start-up step: a run without one stopped before them.
        return false;
    }
    std::string_view rest = *report;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        if (rest.substr(0, end).starts_with(kDeviceKey)) {
            return true;
        }
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return false;
}

}  // namespace

std::optional<StartFailure> StartFailure::of_run(const fs::path &run_prefix) {
    if (reached_first_frame(run_prefix)) {
        return std::nullopt;
    }
    const std::optional<std::string> log = read_small(run_prefix.string() + std::string(kLogEnding), max_log_bytes);
    if (!log) {
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(log->data(), qsizetype(log->size())).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.removeLast();
    }
    std::optional<StartFailure> found;
    for (const QString &line : lines) {
        if (!line.startsWith(kGameMark)) {
            continue;
        }
        const QString said = line.mid(kGameMark.size()).left(max_line_characters);
        const auto known = std::find_if(std::begin(kKnownCauses), std::end(kKnownCauses),
                                        [&](const KnownCause &cause) { return said.contains(cause.words); });
        if (known != std::end(kKnownCauses)) {
            found = StartFailure{known->cause, said, QString()};
            break;
        }
        found = StartFailure{Cause::Other, said, QString()};
    }
    if (found) {
        QStringList tail = lines.mid(std::max<qsizetype>(0, lines.size() - tail_lines));
        for (QString &line : tail) {
            line.truncate(max_line_characters);
        }
        found->tail = tail.join(QLatin1Char('\n'));
    }
    return found;
}

}  // namespace kesh::launcher
