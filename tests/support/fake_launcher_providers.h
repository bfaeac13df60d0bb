#pragma once
// Stand-ins for the providers the launcher window reaches the desktop through: file choosers that give
// the answers a test lined up, a desktop that only records what it was asked to open, and a process
// runner whose child runs exactly while the test says so, and the real host tools recording their calls;
// a test may add a releases feed, downloads, tools and an update installer. The caller links
// kesh_launcher_services.

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

#include "launcher/app/services/launcher_services.h"

namespace kesh::test {

class FakeFileDialogs final : public kesh::launcher::FileDialogsProvider {
public:
    // Given in order, one an ask; an empty answer is a cancel, and so is asking when none is left.
    QStringList answers;
    QStringList titles;  // of every chooser opened

    QString choose_file(QWidget *, const QString &title, const QString &, const QString &) override {
        return answer(title);
    }
    QString choose_folder(QWidget *, const QString &title, const QString &) override { return answer(title); }

private:
    QString answer(const QString &title) {
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

class FakeDesktop final : public kesh::launcher::DesktopProvider {
public:
    QStringList folders;
    QStringList addresses;
    bool opens_folders = true;  // false: the desktop has no program for folders
    bool opens_addresses = true;  // false: it has no browser

    bool open_folder(const QString &folder) override {
        folders << folder;
        return opens_folders;
    }
    bool open_url(const QString &address) override {
        addresses << address;
        return opens_addresses;
    }
};

class FakeProcessRunner final : public kesh::launcher::ProcessRunnerProvider {
public:
    bool child_running = false;
    std::vector<Request> requests;

    void start(const Request &request) override { requests.push_back(request); }
    bool running() const override { return child_running; }
};

// The real host tools, recording each call (from any thread); `start_detached` can be made to fail.
class RecordingTools final : public kesh::launcher::ToolsProvider {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    bool refuse_starts = false;

    Run run(const QString &program, const QStringList &arguments, int timeout_ms) override {
        record(runs_, program, arguments);
        return real_.run(program, arguments, timeout_ms);
    }
    bool start_detached(const QString &program, const QStringList &arguments) override {
        record(starts_, program, arguments);
        return !refuse_starts && real_.start_detached(program, arguments);
    }
    std::vector<Call> runs() const { return copy(runs_); }
    std::vector<Call> starts() const { return copy(starts_); }

private:
    void record(std::vector<Call> &calls, const QString &program, const QStringList &arguments) {
        const std::lock_guard<std::mutex> lock(mutex_);
        calls.push_back({program, arguments});
    }
    std::vector<Call> copy(const std::vector<Call> &calls) const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return calls;
    }

    kesh::launcher::QtToolsProvider real_;
    mutable std::mutex mutex_;
    std::vector<Call> runs_;
    std::vector<Call> starts_;
};

// A provider bundle of the fakes with the real lock files, and the fakes it holds, which live as long
// as whoever the bundle was moved to. With `real_processes` the bundle starts real programs and
// `processes` stays null.
struct FakeServices {
    FakeFileDialogs *dialogs = nullptr;
    FakeDesktop *desktop = nullptr;
    FakeProcessRunner *processes = nullptr;
    bool real_processes = false;
    QString issue_repository = QStringLiteral("quillet/kesh-native");  // empty: the build has no issue page
    // Handed to the next bundle when a test sets them; none otherwise.
    std::unique_ptr<kesh::launcher::UpdateFeedProvider> updates;
    std::unique_ptr<kesh::launcher::DownloadProvider> downloads;
    std::unique_ptr<kesh::launcher::ToolsProvider> tools;
    std::unique_ptr<kesh::launcher::UpdateInstaller> installer;  // over the two above

    kesh::launcher::LauncherServices bundle() {
        kesh::launcher::LauncherServices services;
        auto dialogs_owned = std::make_unique<FakeFileDialogs>();
        auto desktop_owned = std::make_unique<FakeDesktop>();
        auto processes_owned = std::make_unique<FakeProcessRunner>();
        dialogs = dialogs_owned.get();
        desktop = desktop_owned.get();
        processes = processes_owned.get();
        services.dialogs = std::move(dialogs_owned);
        services.desktop = std::move(desktop_owned);
        services.processes = std::move(processes_owned);
        if (real_processes) {
            processes = nullptr;
            services.processes = std::make_unique<kesh::launcher::QtProcessRunnerProvider>();
        }
        services.locks = std::make_unique<kesh::launcher::QtFileLockProvider>();
        services.updates = std::move(updates);
        services.downloads = std::move(downloads);
        services.tools = std::move(tools);
        services.installer = std::move(installer);
        services.issue_repository = issue_repository;
        return services;
    }
};

}  // namespace kesh::test
