/*
 * Replaces the installed launcher with a newer release. `install` fetches the checksum list,
 * `download_package` fetches the package and hashes it as it arrives, and once the digest matches
 * `put_in_place` runs `apply` on a worker thread. Files in progress live in the target's staging
 * folder, which `finish` removes before it reports the outcome. `busy_` spans the whole
 * installation, `downloading_` only the two downloads, the part `cancel` can stop. Callbacks
 * handed to the download provider go through `guarded`, so they do nothing once the installer is
 * gone.
 */
#include "launcher/app/services/update_installer.h"

#include <QMetaObject>
#include <QRegularExpression>
#include <QtGlobal>
#include <string_view>

#include "launcher/app/window/app_paths.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/random_provider.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr const char *kWriteCheckName = ".kesh-native-write-check-";
constexpr const char *kUnpackedName = "unpacked";
// The folder the unpacked archive must have at its top, and the program that must be in it before
// the installed folder is replaced.
constexpr const char *kWindowsFolder = "Selvane Native";
constexpr const char *kWindowsProgram = "Selvane Native.exe";
constexpr const char *kMountName = "mount";
constexpr const char *kMacBundle = "Selvane Native.app";
// These tool names are joined to the target's `tools` folder before they are run.
constexpr const char *kTar = "tar.exe";
constexpr const char *kHdiutil = "hdiutil";
constexpr const char *kDitto = "ditto";

QString text(const fs::path &path) { return AppPaths::to_text(path); }

QString from_core(const std::string &message) { return QString::fromStdString(message); }

// An unset variable and an empty one both give the empty path.
fs::path path_from_environment(const char *name) {
    const QByteArray value = qgetenv(name);
    return fs::path(std::string(value.constData(), std::size_t(value.size())));
}

// Whether `path` is `folder` or lies below it, by whole components.
bool lies_inside(const fs::path &path, fs::path folder) {
    if (folder.filename().empty()) {
        folder = folder.parent_path();  // a trailing separator
    }
    auto walked = path.begin();
    // Comparing components keeps `/tmp/app` from counting as the parent of `/tmp/apple/run`, which
    // a comparison of text prefixes would allow. A path equal to the folder counts as inside.
    for (const fs::path &part : folder) {
        if (walked == path.end() || *walked != part) {
            return false;
        }
        ++walked;
    }
    return true;
}

// Every AppImage's children inherit its APPIMAGE, so a launcher started from another AppImage's terminal
// would replace that program. The AppImage's own runtime also names the folder it mounted as APPDIR, and
// only the program it started runs from inside that folder.
bool started_from_appimage() {
    const fs::path appdir = path_from_environment("APPDIR");
    if (appdir.empty() || !appdir.has_root_directory()) {
        return false;
    }
    FilesProvider &files = files_provider();
    std::error_code code;
    // On Linux this link leads to the running program's file. Both it and the mount folder are
    // resolved, so that a symbolic link in either path can't make them look unrelated.
    const fs::path running = files.weakly_canonical("/proc/self/exe", code);
    if (code || running.empty()) {
        return false;
    }
    const fs::path mounted = files.weakly_canonical(appdir, code);
    return !code && !mounted.empty() && lies_inside(running, mounted);
}

// A file can be made in `folder`; the probe is gone again either way.
bool writable(const fs::path &folder) {
    FilesProvider &files = files_provider();
    // The random number keeps two launchers that probe the same folder from using, and then
    // removing, each other's file.
    const fs::path probe = folder / (kWriteCheckName + std::to_string(RandomProvider::system().next()));
    bool opened = false;
    {
        // The inner scope closes the stream before the probe is removed, as Windows doesn't
        // normally delete a file that is still open.
        const std::unique_ptr<std::ostream> stream =
            files.open_write(probe, std::ios_base::binary | std::ios_base::trunc);
        opened = stream && !stream->fail();
    }
    std::error_code ignored;
    files.remove(probe, ignored);
    return opened;
}

// The empty text when the tool ran and ended with 0; its output goes to `output` then, when given.
QString run_tool(ToolsProvider &tools, const fs::path &program, const QStringList &arguments,
                 QString *output = nullptr) {
    const ToolsProvider::Run run = tools.run(text(program), arguments, UpdateInstaller::tool_timeout_ms);
    const QString name = text(program.filename());
    // The checks follow the order in which `Run` is filled: a program that never started has no
    // exit code, and one that was killed has no output to quote.
    if (!run.started) {
        return QStringLiteral("couldn't start %1: %2").arg(name, run.error);
    }
    if (!run.finished) {
        return QStringLiteral("%1 took too long").arg(name);
    }
    if (run.crashed || run.exit_code != 0) {
        return QStringLiteral("%1 failed: %2").arg(name, run.output.trimmed());
    }
    if (output != nullptr) {
        *output = run.output;
    }
    return QString();
}

QStringList listed_lines(const QString &output) {
    QStringList lines = output.split(QLatin1Char('\n'));
    // Only the empty piece after the last line break is dropped; an empty line elsewhere stays,
    // since `check_entries` pairs lines by position. "a\r\nb\r\n" gives "a" and "b".
    if (!lines.isEmpty() && lines.back().isEmpty()) {
        lines.pop_back();
    }
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    return lines;
}

// Windows reads both separators, so both count here.
bool leaves_its_folder(const QString &name) {
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))) {
        return true;
    }
    // A drive letter is refused with or without a separator after it: `C:x` is relative to that
    // drive's current folder, not to the folder being unpacked into.
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter() && name[0].unicode() < 0x80) {
        return true;
    }
    // Only a whole component of two dots counts: `a/../b` and `a\..\b` are refused, while `a..b`
    // is an ordinary name.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return name.split(separators).contains(QStringLiteral(".."));
}

// The archive's names from the plain listing, their kinds from the first column of the long one, which
// the two give in the same order; a name cannot be cut out of the long listing safely, since the owner's
// name before it may hold spaces.
QString check_entries(ToolsProvider &tools, const fs::path &tar, const fs::path &package) {
    QString names_output;
    QString kinds_output;
    if (QString error = run_tool(tools, tar, {QStringLiteral("-tf"), text(package)}, &names_output); !error.isEmpty()) {
        return error;
    }
    if (QString error = run_tool(tools, tar, {QStringLiteral("-tvf"), text(package)}, &kinds_output);
        !error.isEmpty()) {
        return error;
    }
    const QStringList names = listed_lines(names_output);
    const QStringList kinds = listed_lines(kinds_output);
    // Names and kinds are matched by index. A tool's output holds both its channels, so a warning
    // in just one listing would shift the lines and give names the wrong kinds; unequal counts
    // refuse the package.
    if (names.size() != kinds.size()) {
        return QStringLiteral("couldn't list the files in the download");
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Symbolic and hard links could reach out of the folder once unpacked.
        const bool link = kinds[i].startsWith(QLatin1Char('l')) || kinds[i].startsWith(QLatin1Char('h'));
        if (link || leaves_its_folder(names[i])) {
            return QStringLiteral("the download has files outside its folder");
        }
    }
    return QString();
}

QString apply_appimage(const UpdateInstaller::Target &target, const fs::path &package) {
    using fs::perms;
    std::error_code code;
    // Sets mode 0755: everything for the owner, reading and running for the rest.
    files_provider().permissions(package,
                                 perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                     perms::others_exec,
                                 code);
    // Swapped in without it, the new launcher could not start.
    if (code) {
        return QStringLiteral("couldn't make %1 executable: %2").arg(text(package), from_core(code.message()));
    }
    std::string error;
    return UpdatePackage::replace_file(target.path, package, &error) ? QString() : from_core(error);
}

QString apply_windows(const UpdateInstaller::Target &target, const fs::path &package, ToolsProvider &tools) {
    FilesProvider &files = files_provider();
    std::error_code ignored;
    const fs::path unpacked = target.staging / kUnpackedName;
    const fs::path tar = target.tools / kTar;
    // The error is ignored here because a missing folder makes the unpacking below fail with tar's
    // own message.
    files.create_directories(unpacked, ignored);
    if (!files.exists(tar, ignored)) {
        return QStringLiteral("Windows' tar.exe is missing, so the download can't be unpacked");
    }
    // The listing has to be checked before the next step, which writes files wherever the
    // archive's names lead.
    if (QString refused = check_entries(tools, tar, package); !refused.isEmpty()) {
        return refused;
    }
    if (QString error = run_tool(tools, tar, {QStringLiteral("-xf"), text(package), QStringLiteral("-C"), text(unpacked)});
        !error.isEmpty()) {
        return error;
    }
    const fs::path folder = unpacked / kWindowsFolder;
    // An archive that unpacks well but is laid out differently stops here, before the installed
    // folder is touched.
    if (!files.is_regular_file(folder / kWindowsProgram, ignored)) {
        return QStringLiteral("the download doesn't have Selvane Native in it");
    }
    std::string error;
    return UpdatePackage::replace_folder(target.path, folder, &error) ? QString() : from_core(error);
}

QString apply_mac(const UpdateInstaller::Target &target, const fs::path &package, ToolsProvider &tools) {
    std::error_code ignored;
    const fs::path mount = target.staging / kMountName;
    const fs::path staged = target.staging / kMacBundle;
    const fs::path hdiutil = target.tools / kHdiutil;
    files_provider().create_directories(mount, ignored);
    if (QString error = run_tool(tools, hdiutil,
                                 {QStringLiteral("attach"), text(package), QStringLiteral("-nobrowse"),
                                  QStringLiteral("-readonly"), QStringLiteral("-noautoopen"),
                                  QStringLiteral("-mountpoint"), text(mount)});
        !error.isEmpty()) {
        return error;
    }
    // The bundle is copied out because the image is read-only and about to be detached. The copy's
    // error is held back rather than returned at once, so that the image is detached after a
    // failed copy too.
    const QString copied = run_tool(tools, target.tools / kDitto, {text(mount / kMacBundle), text(staged)});
    // An image left attached would hold the staging folder busy.
    run_tool(tools, hdiutil, {QStringLiteral("detach"), text(mount), QStringLiteral("-force")});
    if (!copied.isEmpty()) {
        return copied;
    }
    std::string error;
    return UpdatePackage::replace_bundle(target.path, staged, &error) ? QString() : from_core(error);
}

}  // namespace

// `downloads` and `tools` are kept as references and must outlive the installer. Without a target
// the object still works: `install` ends with an error and `restart` returns false.
UpdateInstaller::UpdateInstaller(std::optional<Target> target, DownloadProvider &downloads, ToolsProvider &tools,
                                 QObject *parent)
    : QObject(parent), target_(std::move(target)), downloads_(downloads), tools_(tools) {}

// The flag falls first, so that a callback set off by `cancel` below finds it false and leaves the
// half-destroyed object alone. The worker is a child of this object, and Qt ends the program when
// a running QThread is destroyed, so it is waited for, however long its tools take.
UpdateInstaller::~UpdateInstaller() {
    *alive_ = false;
    if (downloading_) {
        downloads_.cancel();
    }
    if (worker_ != nullptr) {
        worker_->wait();
    }
}

// Finds the AppImage this launcher runs from, or nothing when it can't be replaced. APPIMAGE must
// be an absolute path to a regular file, the running program must come from that mount, and the
// folder around it must take new files.
std::optional<UpdateInstaller::Target> UpdateInstaller::detect() {
    if (!qgetenv("FLATPAK_ID").isEmpty()) {
        return std::nullopt;
    }
    const fs::path appimage = path_from_environment("APPIMAGE");
    std::error_code code;
    if (appimage.empty() || !appimage.has_root_directory() || !files_provider().is_regular_file(appimage, code) ||
        code) {
        return std::nullopt;
    }
    if (!started_from_appimage() || !writable(appimage.parent_path())) {
        return std::nullopt;
    }
    Target target;
    target.kind = UpdatePackage::Kind::AppImage;
    target.path = appimage;
    // Staging beside the AppImage puts the download on the same file system as the file it will
    // replace, and is why the parent folder has to be writable.
    target.staging = appimage.parent_path() / staging_name;
    target.program = text(appimage);
    target.arguments = {QString::fromLatin1(after_update_argument)};
    return target;
}

// The same name is used for the file in the staging folder and for the lookup in the checksum
// list. It is empty without a target.
QString UpdateInstaller::package_name(const QString &version) const {
    if (!target_) {
        return QString();
    }
    return from_core(UpdatePackage::asset_name(target_->kind, version.toStdString()));
}

// Wraps a callback so that it runs only while the installer lives. It holds a weak pointer and so
// doesn't prolong the flag's life; the flag's value covers the time inside the destructor, when
// the pointer can still be locked.
template <typename Callable>
auto UpdateInstaller::guarded(Callable callable) {
    return [alive = std::weak_ptr<bool>(alive_), callable = std::move(callable)](const auto &...arguments) {
        const std::shared_ptr<bool> held = alive.lock();
        if (held && *held) {
            callable(arguments...);
        }
    };
}

void UpdateInstaller::install(const Request &request, std::function<void(const Progress &)> progress,
                              std::function<void(const Outcome &)> done) {
    // A request made during an installation is dropped, and neither of its callbacks is called.
    if (busy_) {
        return;
    }
    busy_ = true;
    cancelled_ = false;
    write_error_.clear();
    request_ = request;
    progress_ = std::move(progress);
    done_ = std::move(done);
    // Even an installation that cannot begin ends from the event loop, as every other does.
    const auto fail_later = [this](const QString &error) {
        QMetaObject::invokeMethod(this, [this, error] { fail(error); }, Qt::QueuedConnection);
    };
    if (!target_) {
        fail_later(QStringLiteral("this copy of the launcher can't update itself"));
        return;
    }
    FilesProvider &files = files_provider();
    std::error_code code;
    // Removes what an earlier attempt left behind before this one writes to the folder.
    files.remove_all(target_->staging, code);
    files.create_directories(target_->staging, code);
    if (code) {
        fail_later(QStringLiteral("couldn't make %1: %2").arg(text(target_->staging), from_core(code.message())));
        return;
    }
    package_path_ = target_->staging / AppPaths::to_path(package_name(request_.version));
    checksums_.clear();
    // Set before the download begins: were the provider to end it within `get`, setting the flag
    // afterwards would leave it true with nothing running.
    downloading_ = true;
    downloads_.get(
        request_.checksums,
        guarded([this](const QByteArray &piece) {
            // Keeps the list within its limit while the download runs on: with a limit of 100 and
            // 90 bytes held, a piece of 30 adds its first 10. A package listed beyond the limit is
            // reported as not listed.
            const qsizetype room = qsizetype(UpdatePackage::checksums_limit) - checksums_.size();
            if (room > 0) {
                checksums_.append(piece.left(room));
            }
        }),
        guarded([](qint64, qint64) {}),
        guarded([this](const DownloadProvider::Done &end) {
            downloading_ = false;
            const QString checksums_file = QString::fromLatin1(UpdatePackage::checksums_name);
            // Asked before `end.ok`, so that a download stopped by the user is reported as
            // cancelled and not as a network failure.
            if (cancelled_) {
                finish({false, true, QString()});
                return;
            }
            if (!end.ok) {
                fail(QStringLiteral("couldn't download %1: %2").arg(checksums_file, end.error));
                return;
            }
            const QString package = package_name(request_.version);
            // The expected digest is known before the package is requested, so a release that
            // doesn't list this package costs no large download.
            const std::optional<std::string> digest = UpdatePackage::checksum(
                std::string_view(checksums_.constData(), std::size_t(checksums_.size())), package.toStdString());
            if (!digest) {
                fail(QStringLiteral("the release's %1 doesn't list %2").arg(checksums_file, package));
                return;
            }
            download_package(*digest);
        }));
}

void UpdateInstaller::download_package(const std::string &digest) {
    const QString cannot_write = QStringLiteral("couldn't write %1").arg(text(package_path_));
    file_ = files_provider().open_write(package_path_, std::ios_base::binary | std::ios_base::trunc);
    if (!file_ || file_->fail()) {
        file_.reset();
        fail(cannot_write);
        return;
    }
    // Starts afresh, since the member may still hold the bytes of an earlier installation.
    hash_ = Sha256();
    downloading_ = true;
    // A write error or the size limit stops the download through the provider alone: it ends with its
    // own reason, not as the user's cancellation.
    downloads_.get(
        request_.package,
        guarded([this, cannot_write](const QByteArray &piece) {
            // Pieces may still arrive after the provider was told to stop. Ignoring them keeps the
            // first reason.
            if (!write_error_.isEmpty()) {
                return;
            }
            // The digest is taken from the bytes as they arrive, not from the file. It vouches for
            // the file only together with the write checks, which is why a write error is ruled
            // out before the digests are compared.
            hash_.update(piece.constData(), std::size_t(piece.size()));
            file_->write(piece.constData(), std::streamsize(piece.size()));
            if (file_->fail()) {
                write_error_ = cannot_write;
                downloads_.cancel();
            }
        }),
        guarded([this](qint64 received, qint64 total) {
            if (!write_error_.isEmpty()) {
                return;
            }
            if (received > max_package_bytes) {
                write_error_ = QStringLiteral("the download is too big");
                downloads_.cancel();
                return;
            }
            if (progress_) {
                progress_({received, total, false});
            }
        }),
        guarded([this, digest, cannot_write](const DownloadProvider::Done &end) {
            downloading_ = false;
            // A failure that shows only when writing ends, such as a full disk, counts as a write
            // error, unless an earlier reason is already noted.
            if (!finish_writing(*file_) && write_error_.isEmpty()) {
                write_error_ = cannot_write;
            }
            // Closes the file before any branch below removes the staging folder or passes the
            // package to a tool.
            file_.reset();
            // The order picks the reason shown: the user's cancellation first, then the
            // installer's own reason for stopping, and only then the provider's error, which may
            // be no more than the result of that stop. The digest matters only for a download that
            // ended well.
            if (cancelled_) {
                finish({false, true, QString()});
            } else if (!write_error_.isEmpty()) {
                fail(write_error_);
            } else if (!end.ok) {
                fail(QStringLiteral("couldn't download %1: %2").arg(package_name(request_.version), end.error));
            } else if (hash_.hex_digest() == digest) {
                put_in_place();
            } else {
                fail(QStringLiteral("the download didn't match its checksum, so it wasn't installed"));
            }
        }));
}

void UpdateInstaller::put_in_place() {
    if (progress_) {
        progress_({0, 0, true});
    }
    // The worker gets copies and a shared result, so it doesn't touch the installer's members. The
    // result is read after `finished` arrives on this object's thread, when the worker no longer
    // writes to it.
    const Target target = *target_;
    const fs::path package = package_path_;
    ToolsProvider *tools = &tools_;
    auto result = std::make_shared<QString>();
    QThread *worker = QThread::create([target, package, tools, result] { *result = apply(target, package, *tools); });
    worker->setParent(this);
    worker_ = worker;
    connect(worker, &QThread::finished, this, [this, worker, result] {
        worker->deleteLater();
        worker_ = nullptr;
        finish({result->isEmpty(), false, *result});
    });
    worker->start();
}

// Runs on the worker thread and blocks until the tools are done. The empty text means success; any
// other is the reason to show.
QString UpdateInstaller::apply(const Target &target, const fs::path &package, ToolsProvider &tools) {
    switch (target.kind) {
    case UpdatePackage::Kind::AppImage:
        return apply_appimage(target, package);
    case UpdatePackage::Kind::WindowsFolder:
        return apply_windows(target, package, tools);
    case UpdatePackage::Kind::MacBundle:
        return apply_mac(target, package, tools);
    }
    return QStringLiteral("this kind of install can't be updated");
}

void UpdateInstaller::finish(const Outcome &outcome) {
    busy_ = false;
    if (target_) {
        std::error_code ignored;
        files_provider().remove_all(target_->staging, ignored);
    }
    // `done` is called last, from a local copy and with the members already cleared, so that it
    // may start another installation at once. Cleaning the staging folder after the call would
    // delete that installation's files.
    const std::function<void(const Outcome &)> done = std::move(done_);
    done_ = nullptr;
    progress_ = nullptr;
    if (done) {
        done(outcome);
    }
}

void UpdateInstaller::cancel() {
    // Does nothing once the package is being put in place, so the replacement isn't broken off
    // halfway.
    if (!downloading_) {
        return;
    }
    cancelled_ = true;
    downloads_.cancel();
}

// Starts the target's program as a process of its own; this launcher keeps running until it is
// closed elsewhere.
bool UpdateInstaller::restart() { return target_ && tools_.start_detached(target_->program, target_->arguments); }

void UpdateInstaller::clean_up() {
    // During an installation the staging folder is in use, so nothing is removed then.
    if (!target_ || busy_) {
        return;
    }
    UpdatePackage::remove_leftovers(target_->path);
    std::error_code ignored;
    files_provider().remove_all(target_->staging, ignored);
}

// Waits for the worker only. The outcome still arrives through the event loop, so `done` has not
// been called when this returns.
void UpdateInstaller::wait_for_work() {
    if (worker_ != nullptr) {
        worker_->wait();
    }
}

}  // namespace kesh::launcher
