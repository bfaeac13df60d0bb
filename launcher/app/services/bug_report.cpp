#include "launcher/app/services/bug_report.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QUrlQuery>
#include <algorithm>
#include <functional>
#include <istream>
#include <limits>
#include <system_error>
#include <vector>

#include "launcher/app/services/home_mask.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/sha256.h"
#include "launcher/core/common/zip_writer.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRunPrefix = "game-";
// Tried in this order.
constexpr std::string_view kRunEndings[] = {"-system.txt", "-crash.txt", ".log", ".dmp"};
constexpr std::string_view kSystemReportEnding = "-system.txt";
constexpr std::string_view kRunLogEnding = ".log";
constexpr std::string_view kSessionLog = "log.txt";

constexpr std::string_view kOsKey = "os: ";
constexpr std::string_view kDeviceKey = "device: ";
constexpr std::string_view kSessionKey = "session: ";
// No value read from a system report is longer than a path; a longer line is looked at only this far.
constexpr std::size_t kKeyedLineBytes = 8192;

constexpr std::string_view kSummaryEntry = "report.txt";
constexpr std::string_view kRunFolder = "game/";
constexpr std::string_view kLauncherLogEntry = "launcher/launcher.log";
constexpr std::string_view kLauncherSettingsEntry = "launcher/launcher.json";
constexpr std::string_view kCardsFolder = "cards/";
constexpr std::string_view kSessionFolder = "session/";

// How the summary names the folders a file must really lie in.
constexpr const char *kLogsLabel = "the logs folder";
constexpr const char *kLauncherLabel = "the launcher's folder";
constexpr const char *kSavesLabel = "the save folder";
constexpr const char *kSessionLabel = "the session folder";

constexpr std::string_view kLeftOutHeading = "\nLeft out of this archive:\n";
constexpr std::string_view kRenamedHeading =
    "\nStored under another name, since a name must be UTF-8 without control characters "
    "(the original name's bytes in hexadecimal):\n";
constexpr const char *kLink = "a symbolic link";
constexpr const char *kNotRegular = "not a regular file";
constexpr const char *kOutside = "its real path is outside ";
constexpr const char *kNameTooLong = "its name is too long for a ZIP archive";
constexpr const char *kTooMany = "a ZIP archive holds no more entries";
constexpr const char *kTooLarge = "the archive would reach 4 GiB";
// A hostile folder may hold any number of links: each list stops at this many bytes, and names in
// it at this many.
constexpr std::size_t kNotesBytes = 65'536;
constexpr std::size_t kNoteNameBytes = 4'096;
constexpr std::size_t kNoteLineBytes = kNoteNameBytes + 256;

constexpr const char *kStampFormat = "yyyyMMdd-HHmmss";
constexpr std::string_view kSessionPrefix = "session-";
constexpr std::size_t kStampDateDigits = 8;
constexpr std::size_t kStampTimeDigits = 6;

// zlib's highest level: the archive is meant to be posted, and an issue takes attachments of a limited size.
// Large entries are deflated in blocks on several threads (the ZIP writer), so the time still grows with the
// size alone.
constexpr int kCompressionLevel = 9;
constexpr std::size_t kReadBytes = std::size_t{1} << 20;

constexpr const char *kIssuePath = "/%1/issues/new";
constexpr const char *kIssueTemplate = "bug_report.yml";

bool by_path(const FileEntry &first, const FileEntry &second) { return first.path < second.path; }

bool control_character(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// A name every reader takes, or nothing when the name already is one: each byte that is not part of a
// UTF-8 character, and each control character, becomes "%" and two hexadecimal digits, and so does
// "%" itself, so that the name reads back.
std::optional<std::string> readable_name(std::string_view name) {
    bool readable = true;
    for (std::size_t at = 0; readable && at < name.size();) {
        const std::size_t length = utf8_character(name.substr(at));
        readable = length > 0 && !control_character(static_cast<unsigned char>(name[at]));
        at += std::max<std::size_t>(length, 1);
    }
    if (readable) {
        return std::nullopt;
    }
    std::string escaped;
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = utf8_character(name.substr(at));
        if (length == 0 || control_character(byte) || byte == '%') {
            escaped += '%' + hex_text(&byte, 1);
            ++at;
        } else {
            escaped.append(name.substr(at, length));
            at += length;
        }
    }
    return escaped;
}

// Where a group of entries comes from: the folder they must really lie in, and its name in the summary.
struct Source {
    fs::path folder;
    fs::path real;  // empty when the folder has no real path (it is missing)
    const char *label;
};

Source source_of(const fs::path &folder, const char *label) {
    std::error_code code;
    fs::path real = files_provider().weakly_canonical(folder, code);
    return {folder, code ? fs::path() : std::move(real), label};
}

// One file the archive takes, decided before anything is written so that the summary, the first
// entry, can say what was left out.
struct Planned {
    std::string name;        // in the archive
    fs::path path;
    std::uint64_t size = 0;   // when it was listed; the file is read no further
    std::uint64_t limit = 0;  // a log's most bytes, kept from its end; 0: all of it
};

// The line that opens a log cut to its end.
std::string cut_line(std::uint64_t left_out) {
    return "[cut here: the first " + std::to_string(left_out) + " bytes of this log are left out]\n";
}

// The most bytes an entry can hold, the cut line included.
std::uint64_t packed_bound(const Planned &entry) {
    if (entry.limit > 0 && entry.size > entry.limit) {
        return entry.limit + cut_line(entry.size).size();
    }
    return entry.size;
}

// A list of the summary, kept to a bounded size.
class Notes {
public:
    explicit Notes(std::string_view heading) : heading_(heading) {}

    void add(std::string_view name, std::string_view what) {
        if (text_.size() >= kNotesBytes) {
            ++more_;
            return;
        }
        // Cut between characters, so that the summary stays text and is masked.
        std::size_t shown = std::min(name.size(), kNoteNameBytes);
        while (shown < name.size() && shown > 0 && (static_cast<unsigned char>(name[shown]) & 0xC0) == 0x80) {
            --shown;
        }
        text_ += "  ";
        text_ += name.substr(0, shown);
        text_ += shown < name.size() ? "...: " : ": ";
        text_ += what;
        text_ += '\n';
    }

    std::string text() const {
        if (text_.empty()) {
            return {};
        }
        std::string out = std::string(heading_) + text_;
        if (more_ > 0) {
            out += "  and " + std::to_string(more_) + " more\n";
        }
        return out;
    }

    // The most `text` can hold.
    static constexpr std::uint64_t most_bytes = 1024 + kNotesBytes + 2 * kNoteLineBytes;

private:
    std::string_view heading_;
    std::string text_;
    std::uint64_t more_ = 0;
};

// The files a report takes and the notes on those it does not.
class Plan {
public:
    // Takes `file`, listed in `from`, as `name` (made readable), or notes why not.
    void take(std::string name, const Source &from, const FileEntry &file, std::uint64_t limit) {
        if (const std::optional<std::string> readable = readable_name(name)) {
            renamed_.add(*readable, hex_text(name.data(), name.size()));
            name = *readable;
        }
        if (file.symlink) {
            left_out_.add(name, kLink);
            return;
        }
        if (!file.regular) {
            left_out_.add(name, kNotRegular);
            return;
        }
        std::error_code code;
        const fs::path real = files_provider().weakly_canonical(file.path, code);
        if (code || from.real.empty()) {
            return;  // unreadable: left out without a word
        }
        // Equal only when no link on the way leads anywhere else.
        if (real != from.real / file.path.lexically_relative(from.folder)) {
            left_out_.add(name, std::string(kOutside) + from.label);
            return;
        }
        entries_.push_back({std::move(name), file.path, file.size, limit});
    }

    // Every file of `files` under `prefix` with its path relative to `from`, in path order.
    void take_all(std::string_view prefix, const Source &from, std::vector<FileEntry> files,
                  const std::function<std::uint64_t(const fs::path &relative)> &limit_of) {
        std::sort(files.begin(), files.end(), by_path);
        for (const FileEntry &file : files) {
            const fs::path relative = file.path.lexically_relative(from.folder);
            take(std::string(prefix) + relative.generic_string(), from, file, limit_of(relative));
        }
    }

    // The one file at `path`, found in its folder's listing so that a link shows as one.
    void take_named(std::string_view name, const fs::path &path, std::uint64_t limit) {
        const Source from = source_of(path.parent_path(), kLauncherLabel);
        std::error_code code;
        for (const FileEntry &file : files_provider().list(from.folder, false, code)) {
            if (file.path.filename() == path.filename()) {
                take(std::string(name), from, file, limit);
                return;
            }
        }
    }

    // Leaves out, in order, what the format cannot hold beside a summary of `summary_bytes`.
    void fit(std::uint64_t summary_bytes) {
        const std::uint64_t notes = 2 * Notes::most_bytes;
        std::uint64_t used =
            ZipWriter::end_record_bytes + ZipWriter::entry_bound(kSummaryEntry.size(), summary_bytes + notes);
        std::uint64_t count = 1;
        std::vector<Planned> kept;
        for (Planned &entry : entries_) {
            const std::uint64_t bound = ZipWriter::entry_bound(entry.name.size(), packed_bound(entry));
            if (entry.name.size() > ZipWriter::max_name_bytes) {
                left_out_.add(entry.name, kNameTooLong);
            } else if (count >= ZipWriter::max_entries) {
                left_out_.add(entry.name, kTooMany);
            } else if (used + bound > ZipWriter::max_archive_bytes) {
                left_out_.add(entry.name, kTooLarge);
            } else {
                used += bound;
                ++count;
                kept.push_back(std::move(entry));
            }
        }
        entries_ = std::move(kept);
    }

    const std::vector<Planned> &entries() const { return entries_; }
    std::string notes() const { return left_out_.text() + renamed_.text(); }

private:
    std::vector<Planned> entries_;
    Notes left_out_{kLeftOutHeading};
    Notes renamed_{kRenamedHeading};
};

std::uint64_t whole(const fs::path &) { return 0; }

// Reads up to `count` bytes from `at` a piece at a time, giving each to `take` until it returns false
// or the file ends.
template <typename Take>
void read_range(std::istream &in, std::uint64_t at, std::uint64_t count, std::string &buffer, Take take) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(at));
    while (count > 0 && in) {
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(count, kReadBytes)));
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0 || !take(std::string_view(buffer.data(), got))) {
            return;
        }
        count -= got;
    }
}

// The home folder as text entries may spell it, or none when nothing is masked.
std::vector<std::string> home_forms(const QString &home) {
    // A home at the root of the file system would turn every separator into "~".
    if (QDir::fromNativeSeparators(home).count(QLatin1Char('/')) == home.size()) {
        return {};
    }
    std::vector<std::string> forms;
    for (const QString &form : {QDir::fromNativeSeparators(home), QDir::toNativeSeparators(home)}) {
        const QByteArray bytes = form.toUtf8();
        std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (std::find(forms.begin(), forms.end(), text) == forms.end()) {
            forms.push_back(std::move(text));
        }
    }
    return forms;
}

// Entries written to the archive as they are read, each masked when it is text.
class Bundle {
public:
    Bundle(std::ostream &out, const QString &home, std::int64_t now)
        : zip_(out, kCompressionLevel), forms_(home_forms(home)), now_(now) {}

    void add(std::string_view name, std::string_view bytes) {
        Utf8Check check;
        check.feed(bytes);
        if (!zip_.begin(name, now_, bytes.size())) {
            return;
        }
        HomeMask mask(check.valid() ? forms_ : std::vector<std::string>{});
        mask.feed(bytes, masked_);
        mask.end(masked_);
        zip_.write(masked_);
        masked_.clear();
        zip_.end();
    }

    // The file, or a log's end with a line that says so; nothing when it cannot be opened.
    void add_file(const Planned &entry) {
        const std::unique_ptr<std::istream> stream = files_provider().open_read(entry.path, std::ios_base::binary);
        if (!stream || !*stream) {
            return;
        }
        std::uint64_t start = 0;
        std::string cut;
        if (entry.limit > 0 && entry.size > entry.limit) {
            start = entry.size - entry.limit + first_line(*stream, entry.size - entry.limit, entry.limit);
            cut = cut_line(start);
        }
        const std::uint64_t count = entry.size - start;
        // Masking the start of what later proves binary would change its bytes, so the whole is
        // checked first; a binary file mostly shows itself in its first bytes.
        bool text = false;
        if (!forms_.empty()) {
            Utf8Check check;
            read_range(*stream, start, count, buffer_, [&check](std::string_view piece) {
                check.feed(piece);
                return !check.broken();
            });
            text = check.valid();
        }
        if (!zip_.begin(entry.name, now_, cut.size() + count)) {
            return;  // cannot happen once the plan is fitted
        }
        zip_.write(cut);
        HomeMask mask(text ? forms_ : std::vector<std::string>{});
        read_range(*stream, start, count, buffer_, [&](std::string_view piece) {
            mask.feed(piece, masked_);
            zip_.write(masked_);
            masked_.clear();
            return true;
        });
        mask.end(masked_);
        zip_.write(masked_);
        masked_.clear();
        zip_.end();
    }

    bool finish() { return zip_.finish(); }
    std::uint64_t size() const { return zip_.size(); }

private:
    // How far into a log's end, which starts at `at` (past the file's start) and runs `count` bytes, its
    // first whole line starts, so that the part kept is whole lines of text; within a line longer than
    // one read, its first whole character.
    std::uint64_t first_line(std::istream &in, std::uint64_t at, std::uint64_t count) {
        std::uint64_t skip = 0;
        // From the byte before, which tells whether a line starts right at `at`.
        read_range(in, at - 1, std::min<std::uint64_t>(count, kReadBytes) + 1, buffer_, [&skip](std::string_view piece) {
            const std::size_t line_feed = piece.find('\n');
            if (line_feed != std::string_view::npos) {
                skip = line_feed;
            } else {
                while (skip + 1 < piece.size() && skip < 3 &&
                       (static_cast<unsigned char>(piece[skip + 1]) & 0xC0) == 0x80) {
                    ++skip;
                }
            }
            return false;
        });
        return skip;
    }

    ZipWriter zip_;
    std::vector<std::string> forms_;  // empty: nothing is masked
    std::int64_t now_;
    std::string buffer_;
    std::string masked_;
};

// The values of the first lines that start with each key, trimmed; empty for a key no line starts with.
class KeyedLines {
public:
    explicit KeyedLines(std::vector<std::string_view> keys) : keys_(std::move(keys)), values_(keys_.size()) {}

    void feed(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t line_feed = piece.find('\n');
            const std::string_view part = piece.substr(0, line_feed);
            line_.append(part.substr(0, kKeyedLineBytes - std::min(kKeyedLineBytes, line_.size())));
            if (line_feed == std::string_view::npos) {
                return;
            }
            end_line();
            piece.remove_prefix(line_feed + 1);
        }
    }
    void end() {
        if (!line_.empty()) {
            end_line();
        }
    }
    const QString &value(std::size_t key) const { return values_[key].value; }

private:
    struct Value {
        bool found = false;
        QString value;
    };

    void end_line() {
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (!values_[i].found && line_.starts_with(keys_[i])) {
                const std::string_view value = std::string_view(line_).substr(keys_[i].size());
                values_[i] = {true, QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).trimmed()};
            }
        }
        line_.clear();
    }

    std::vector<std::string_view> keys_;
    std::vector<Value> values_;
    std::string line_;
};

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
    Plan plan;
    std::error_code code;

    const Source logs = source_of(inputs.run_prefix.parent_path(), kLogsLabel);
    const std::string run = inputs.run_prefix.filename().string();
    std::vector<FileEntry> run_files;
    for (FileEntry &entry : files.list(logs.folder, false, code)) {
        if (!run.empty() && run_of(entry.path.filename().string()) == run) {
            run_files.push_back(std::move(entry));
        }
    }
    plan.take_all(kRunFolder, logs, std::move(run_files), [](const fs::path &relative) {
        return relative.native().ends_with(kRunLogEnding) ? game_log_tail : 0;
    });

    plan.take_named(kLauncherLogEntry, inputs.launcher_log, launcher_log_tail);
    plan.take_named(kLauncherSettingsEntry, inputs.launcher_settings, 0);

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
        plan.take_all(kCardsFolder, source_of(inputs.save_root, kSavesLabel), std::move(cards), whole);
    }

    Result result;
    fs::path system_report = inputs.run_prefix;
    system_report += kSystemReportEnding;
    if (const std::unique_ptr<std::istream> stream = files.open_read(system_report, std::ios_base::binary);
        stream && *stream) {
        KeyedLines keyed({kOsKey, kDeviceKey, kSessionKey});
        std::string buffer;
        read_range(*stream, 0, std::numeric_limits<std::uint64_t>::max(), buffer, [&keyed](std::string_view piece) {
            keyed.feed(piece);
            return true;
        });
        keyed.end();
        result.os = keyed.value(0);
        result.gpu = keyed.value(1);
        if (const std::optional<fs::path> session = session_folder(keyed.value(2), inputs.sessions_directory)) {
            std::vector<FileEntry> recorded = files.list(*session, true, code);
            // Folders are walked into, all but linked ones, which are listed as links.
            std::erase_if(recorded, [](const FileEntry &entry) { return entry.directory && !entry.symlink; });
            plan.take_all(kSessionFolder, source_of(*session, kSessionLabel), std::move(recorded),
                          [](const fs::path &relative) { return relative.native() == kSessionLog ? game_log_tail : 0; });
        }
    }

    const QByteArray summary = inputs.summary.toUtf8();
    plan.fit(static_cast<std::uint64_t>(summary.size()));
    const std::string report = std::string(summary.constData(), static_cast<std::size_t>(summary.size())) + plan.notes();

    const QString stamp =
        QDateTime::fromSecsSinceEpoch(inputs.now, Qt::UTC).toString(QLatin1String(kStampFormat));
    result.zip = inputs.output_directory / (archive_prefix + stamp.toStdString() + archive_suffix);
    // Written aside and renamed, so a failed write never leaves a cut archive for the user to attach.
    const bool written = AtomicFile::write_with(
        result.zip,
        [&](std::ostream &out) {
            Bundle bundle(out, inputs.home, inputs.now);
            bundle.add(kSummaryEntry, report);
            for (const Planned &entry : plan.entries()) {
                bundle.add_file(entry);
            }
            const bool finished = bundle.finish();
            result.size = bundle.size();
            return finished;
        },
        nullptr);
    if (!written) {
        if (error != nullptr) {
            *error = AppPaths::to_text(result.zip);
        }
        return std::nullopt;
    }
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
