#pragma once
// The self-updater: replaces the running launcher with a newer release's package. It downloads the
// release's checksum list, then streams the package beside the program while hashing it, refuses a
// package whose digest is not the listed one, swaps it in on a worker thread with roll-back, and starts
// the new program when asked. Everything but the swap runs on the GUI thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QByteArray>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "launcher/app/services/download_provider.h"
#include "launcher/app/services/tools_provider.h"
#include "launcher/core/common/sha256.h"
#include "launcher/core/common/update_package.h"

namespace kesh::launcher {

class UpdateInstaller : public QObject {
public:
    // The new launcher waits for the old one, which is still exiting, to release the data folder.
    static constexpr const char *after_update_argument = "--after-update";
    // Beside the program: the downloads and what is unpacked from them.
    static constexpr const char *staging_name = ".kesh-native-update";

    // The installation that can be replaced.
    struct Target {
        UpdatePackage::Kind kind = UpdatePackage::Kind::AppImage;
        std::filesystem::path path;     // the program file, program folder or application bundle
        std::filesystem::path staging;  // beside `path`, so that every swap is a rename
        std::filesystem::path tools;    // the host tools that unpack; empty for an AppImage
        QString program;                // what `restart` starts
        QStringList arguments;
    };

    struct Request {
        QString version;  // as the update check gives it
        QUrl package;
        QUrl checksums;
    };

    struct Progress {
        qint64 received = 0;
        qint64 total = 0;         // 0 while the download gives no size
        bool installing = false;  // verified and being put in place; received and total are 0 then
    };

    struct Outcome {
        bool ok = false;
        bool cancelled = false;
        QString error;  // when neither
    };

    // The largest package accepted.
    static constexpr qint64 max_package_bytes = 4'294'967'296;
    // The longest a host tool may run.
    static constexpr int tool_timeout_ms = 600'000;

    // Keeps both providers, which must outlive the installer; nothing runs yet.
    UpdateInstaller(std::optional<Target> target, DownloadProvider &downloads, ToolsProvider &tools,
                    QObject *parent = nullptr);
    // Never calls `done`: later download notifications do nothing, a download in flight is cancelled and a
    // swap under way is waited for. Its staging folder stays until the next `clean_up`.
    ~UpdateInstaller() override;

    // The running launcher's installation, when it can replace itself: an AppImage in a folder it may
    // write, that the running program was started from.
    static std::optional<Target> detect();
    const std::optional<Target> &target() const { return target_; }

    // This installation's package of `version` among a release's files; empty without a target.
    QString package_name(const QString &version) const;

    // Starts an installation and returns at once; ignored while one is under way. Either callable may be
    // empty; `done` is called exactly once, later, from the event loop, and the staging folder is gone
    // by then.
    void install(const Request &request, std::function<void(const Progress &)> progress,
                 std::function<void(const Outcome &)> done);
    // Cancels the download in flight; the swap, once started, cannot be.
    void cancel();
    // Starts the installed program; true when it started.
    bool restart();
    // Removes what an earlier update left behind; nothing while one is under way.
    void clean_up();
    // Blocks until the package is in place, when one is being put there.
    void wait_for_work();

private:
    void download_package(const std::string &digest);
    void put_in_place();
    // On the worker thread: the empty text on success.
    static QString apply(const Target &target, const std::filesystem::path &package, ToolsProvider &tools);
    void finish(const Outcome &outcome);
    void fail(const QString &error) { finish({false, false, error}); }
    // Wraps a download callable so that it does nothing once the installer is going.
    template <typename Callable>
    auto guarded(Callable callable);

    const std::optional<Target> target_;
    DownloadProvider &downloads_;
    ToolsProvider &tools_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<std::ostream> file_;
    QByteArray checksums_;
    QThread *worker_ = nullptr;
    QString write_error_;
    Sha256 hash_;
    Request request_;
    std::filesystem::path package_path_;
    std::function<void(const Progress &)> progress_;
    std::function<void(const Outcome &)> done_;
    bool busy_ = false;
    bool downloading_ = false;
    bool cancelled_ = false;
};

}  // namespace kesh::launcher
