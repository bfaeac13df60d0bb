#include "launcher/app/services/bug_report.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QUrlQuery>
#include <algorithm>
#include <istream>
#include <system_error>
#include <vector>

#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/zip_writer.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRunPrefix = "game-";
// Tried in this order.
constexpr std::string_view kRunEndings[] = {"-system.txt", "-crash.txt", ".log", ".dmp"};
constexpr std::string_view kSystemReportEnding = "-system.txt";

constexpr std::string_view kOsKey = "os: ";
constexpr std::string_view kDeviceKey = "device: ";
constexpr std::string_view kSessionKey = "session: ";

constexpr std::string_view kTextEndings[] = {".log", ".txt", ".json", ".ini"};
constexpr std::string_view kSessionEndEntry = "session/end";

constexpr const char *kStampFormat = "yyyyMMdd-HHmmss";
constexpr std::string_view kSessionPrefix = "session-";
constexpr std::size_t kStampDateDigits = 8;
constexpr std::size_t kStampTimeDigits = 6;

constexpr int kCompressionLevel = 9;
// qCompress puts the data's length before the zlib stream, and zlib a header before the deflate
// stream and an Adler-32 after it.
constexpr qsizetype kCompressedHead = 4 + 2;
constexpr qsizetype kCompressedTail = 4;

// No ZIP entry holds more, so a larger file is never read into memory.
constexpr std::uint64_t kMaxEntryBytes = 0xFFFFFFFE;

constexpr const char *kIssuePath = "/%1/issues/new";
constexpr const char *kIssueTemplate = "bug_report.yml";

std::optional<std::string> deflate(std::string_view data) {
    const QByteArray zlib =
        qCompress(reinterpret_cast<const uchar *>(data.data()), static_cast<qsizetype>(data.size()), kCompressionLevel);
    if (zlib.size() <= kCompressedHead + kCompressedTail) {
        return std::nullopt;
    }
    return std::string(zlib.constData() + kCompressedHead,
                       static_cast<std::size_t>(zlib.size() - kCompressedHead - kCompressedTail));
}

// The file, or with a `limit` above 0 its last `limit` bytes; nothing when it cannot be read.
std::optional<std::string> read_file(const fs::path &path, std::uint64_t limit) {
    FilesProvider &files = files_provider();
    std::error_code code;
    const std::uint64_t size = files.file_size(path, code);
    if (code || size > kMaxEntryBytes) {
        return std::nullopt;
    }
    const std::unique_ptr<std::istream> stream = files.open_read(path, std::ios_base::binary);
    if (!stream || !*stream) {
        return std::nullopt;
    }
    std::uint64_t skipped = 0;
    if (limit > 0 && size > limit) {
        skipped = size - limit;
        stream->seekg(static_cast<std::streamoff>(skipped));
        if (!*stream) {
            return std::nullopt;
        }
    }
    std::string bytes(static_cast<std::size_t>(size - skipped), '\0');
    stream->read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream->bad()) {
        return std::nullopt;
    }
    // A file that shrank meanwhile gives what it still had.
    bytes.resize(static_cast<std::size_t>(stream->gcount()));
    return bytes;
}

bool is_text_entry(std::string_view name) {
    return name == kSessionEndEntry ||
           std::any_of(std::begin(kTextEndings), std::end(kTextEndings),
                       [name](std::string_view ending) { return name.ends_with(ending); });
}

bool by_path(const FileEntry &first, const FileEntry &second) { return first.path < second.path; }

// Files of an archive in the order they are added, each masked when it is text.
class Bundle {
public:
    Bundle(QString home, std::int64_t now) : zip_(deflate), home_(std::move(home)), now_(now) {
        // A home at the root of the file system would turn every separator into "~".
        if (QDir::fromNativeSeparators(home_).count(QLatin1Char('/')) == home_.size()) {
            home_.clear();
        }
    }

    void add(std::string_view name, std::string bytes) {
        if (!home_.isEmpty() && is_text_entry(name)) {
            QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
            text.replace(QDir::fromNativeSeparators(home_), QStringLiteral("~"));
            text.replace(QDir::toNativeSeparators(home_), QStringLiteral("~"));
            const QByteArray masked = text.toUtf8();
            bytes.assign(masked.constData(), static_cast<std::size_t>(masked.size()));
        }
        // An entry past the format's limits is left out like a file that cannot be read.
        zip_.add(name, bytes, now_);
    }

    void add_file(std::string_view name, const fs::path &path, std::uint64_t limit) {
        if (std::optional<std::string> bytes = read_file(path, limit)) {
            add(name, std::move(*bytes));
        }
    }

    // Every regular file of `files` under `prefix` with its path relative to `folder`, in path order.
    void add_files(std::string_view prefix, const fs::path &folder, std::vector<FileEntry> files) {
        std::sort(files.begin(), files.end(), by_path);
        for (const FileEntry &file : files) {
            if (file.regular) {
                add_file(std::string(prefix) + file.path.lexically_relative(folder).generic_string(), file.path, 0);
            }
        }
    }

    std::string finish() const { return zip_.finish(); }

private:
    ZipWriter zip_;
    QString home_;
    std::int64_t now_;
};

// The value of the first line that starts with `key`, trimmed; empty without such a line.
QString keyed_value(std::string_view text, std::string_view key) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        if (line.starts_with(key)) {
            const std::string_view value = line.substr(key.size());
            return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).trimmed();
        }
        start = end + 1;
    }
    return {};
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "session-" + yyyyMMdd-HHmmss + "-" + the game's process id, as the game names its session folders.
bool session_name(std::string_view name) {
    if (!name.starts_with(kSessionPrefix)) {
        return false;
    }
    name.remove_prefix(kSessionPrefix.size());
    const std::size_t stamp = kStampDateDigits + 1 + kStampTimeDigits;
    return name.size() > stamp + 1 && all_digits(name.substr(0, kStampDateDigits)) && name[kStampDateDigits] == '-' &&
           all_digits(name.substr(kStampDateDigits + 1, kStampTimeDigits)) && name[stamp] == '-' &&
           all_digits(name.substr(stamp + 1));
}

fs::path without_trailing_separator(const fs::path &path) {
    fs::path normal = path.lexically_normal();
    return normal.has_filename() || !normal.has_relative_path() ? normal : normal.parent_path();
}

// The session folder a run's report names, when it is one of the game's own: a real folder, no link,
// directly inside the sessions folder and named as the game names them. Anything else names no folder.
std::optional<fs::path> session_folder(const QString &value, const fs::path &sessions) {
    if (value.isEmpty() || sessions.empty()) {
        return std::nullopt;
    }
    const fs::path folder = without_trailing_separator(AppPaths::to_path(value));
    if (!folder.is_absolute() || !session_name(folder.filename().string()) ||
        folder.parent_path() != without_trailing_separator(sessions)) {
        return std::nullopt;
    }
    std::error_code code;
    const std::vector<FileEntry> entries = files_provider().list(folder.parent_path(), false, code);
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const FileEntry &e) { return e.path.filename() == folder.filename(); });
    if (entry == entries.end() || !entry->directory || entry->symlink) {
        return std::nullopt;
    }
    return entry->path;
}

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

std::optional<fs::path> BugReport::latest_run(const fs::path &logs) {
    std::error_code code;
    std::string latest;
    for (const FileEntry &entry : files_provider().list(logs, false, code)) {
        latest = std::max(latest, run_of(entry.path.filename().string()));
    }
    if (latest.empty()) {
        return std::nullopt;
    }
    return logs / latest;
}

std::optional<BugReport::Result> BugReport::build(const Inputs &inputs, QString *error) {
    FilesProvider &files = files_provider();
    Bundle bundle(inputs.home, inputs.now);
    const QByteArray summary = inputs.summary.toUtf8();
    bundle.add("report.txt", std::string(summary.constData(), static_cast<std::size_t>(summary.size())));

    const fs::path logs = inputs.run_prefix.parent_path();
    const std::string run = inputs.run_prefix.filename().string();
    std::error_code code;
    std::vector<FileEntry> run_files;
    for (FileEntry &entry : files.list(logs, false, code)) {
        if (!run.empty() && run_of(entry.path.filename().string()) == run) {
            run_files.push_back(std::move(entry));
        }
    }
    bundle.add_files("game/", logs, std::move(run_files));

    bundle.add_file("launcher/launcher.log", inputs.launcher_log, launcher_log_tail);
    bundle.add_file("launcher/launcher.json", inputs.launcher_settings, 0);

    if (!inputs.save_root.empty()) {
        // The game's two cards only: backups, the import's staging and whatever else the user keeps in
        // a folder chosen as save root are nobody's business.
        std::vector<FileEntry> cards;
        for (int slot = 0; slot < SaveFolder::slot_count; ++slot) {
            for (FileEntry &entry : files.list(SaveFolder::slot_directory(inputs.save_root, slot), false, code)) {
                if (SaveFolder::valid_card_name(entry.path.filename().string())) {
                    cards.push_back(std::move(entry));
                }
            }
        }
        bundle.add_files("cards/", inputs.save_root, std::move(cards));
    }

    Result result;
    fs::path system_report = inputs.run_prefix;
    system_report += kSystemReportEnding;
    if (const std::optional<std::string> report = read_file(system_report, 0)) {
        result.os = keyed_value(*report, kOsKey);
        result.gpu = keyed_value(*report, kDeviceKey);
        if (const std::optional<fs::path> session =
                session_folder(keyed_value(*report, kSessionKey), inputs.sessions_directory)) {
            std::vector<FileEntry> recorded = files.list(*session, true, code);
            // A link inside could reach anywhere.
            std::erase_if(recorded, [](const FileEntry &entry) { return entry.symlink; });
            bundle.add_files("session/", *session, std::move(recorded));
        }
    }

    const QString stamp =
        QDateTime::fromSecsSinceEpoch(inputs.now, Qt::UTC).toString(QLatin1String(kStampFormat));
    result.zip = inputs.output_directory / (archive_prefix + stamp.toStdString() + archive_suffix);
    const std::string archive = bundle.finish();
    // Written aside and renamed, so a failed write never leaves a cut archive for the user to attach.
    if (!AtomicFile::write(result.zip, archive, nullptr)) {
        if (error != nullptr) {
            *error = AppPaths::to_text(result.zip);
        }
        return std::nullopt;
    }
    result.size = archive.size();
    return result;
}

QUrl BugReport::issue_url(const QString &repository, const QString &version, const Result &result) {
    QUrl url(QStringLiteral(KESH_ISSUE_TRACKER_ROOT) + QString::fromLatin1(kIssuePath).arg(repository));
    QUrlQuery query;
    // Encoded here: the query itself would keep a "+", which the tracker reads as a space.
    const auto add = [&query](const char *key, const QString &value) {
        query.addQueryItem(QString::fromLatin1(key), QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add("template", QString::fromLatin1(kIssueTemplate));
    add("version", version);
    if (!result.os.isEmpty()) {
        add("os", result.os);
    }
    if (!result.gpu.isEmpty()) {
        add("gpu", result.gpu);
    }
    url.setQuery(query);
    return url;
}

}  // namespace kesh::launcher
