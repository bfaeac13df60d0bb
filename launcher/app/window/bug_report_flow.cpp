// Bug reports as the window makes them: the newest run or the one that just ended packed into the
// bug-reports folder on the background task, the folder opened, and the pre-filled issue page handed to
// the browser.
#include <QDir>
#include <QSysInfo>
#include <memory>
#include <optional>
#include <utility>

#include "launcher/app/services/bug_report.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/window/background_task.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// The summary is read by the developers, so it is never translated.
constexpr const char *kSummaryHeading = "Selvane Native bug report\n\n";
constexpr const char *kSummaryLauncher = "launcher: %1\n";
constexpr const char *kSummaryOs = "os: %1 (%2 %3, %4)\n";
constexpr const char *kSummaryInstall = "install: %1\n";
constexpr const char *kSummaryGameData = "game data: %1\n";
constexpr const char *kSummaryDataFolder = "game data folder: %1\n";
constexpr const char *kSummarySaveFolder = "save folder: %1\n";
constexpr const char *kSummaryRecording = "recording sessions: %1\n";
constexpr const char *kSummaryRemaster = "remaster: %1\n";
constexpr const char *kSummaryRun = "run: %1\n";
constexpr const char *kSummaryEnding = "how it ended: %1\n";
constexpr const char *kNone = "none";

constexpr const char *kAppImageVariable = "APPIMAGE";
constexpr const char *kFlatpakVariable = "FLATPAK_ID";

constexpr const char *kLatestRunEnding = "reported from Help > Report a bug";

// Where the user takes the report when no browser opened; addresses and paths are in no language.
constexpr const char *kIssueDetails = "Issue page: %1\nZip: %2";

// GitHub refuses larger attachments.
constexpr std::uint64_t kAttachmentLimit = 26'214'400;
constexpr double kMegabyte = 1'048'576.0;

QString install_kind() {
    if (!qEnvironmentVariableIsEmpty(kAppImageVariable)) {
        return QStringLiteral("AppImage");
    }
    if (!qEnvironmentVariableIsEmpty(kFlatpakVariable)) {
        return QStringLiteral("Flatpak");
    }
    return QStringLiteral("other");
}

QString or_none(const fs::path &path) { return path.empty() ? QString::fromLatin1(kNone) : AppPaths::to_text(path); }

}  // namespace

QString LauncherWindow::bug_report_summary(const fs::path &run_prefix, const QString &ending) const {
    const ReleaseCatalog::Release *release = active_release();
    QString summary = QString::fromLatin1(kSummaryHeading);
    summary += QString::fromLatin1(kSummaryLauncher).arg(version_);
    summary += QString::fromLatin1(kSummaryOs)
                   .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                        QSysInfo::currentCpuArchitecture());
    summary += QString::fromLatin1(kSummaryInstall).arg(install_kind());
    summary += QString::fromLatin1(kSummaryGameData)
                   .arg(release != nullptr ? QString::fromStdString(release->id) : QString::fromLatin1(kNone));
    summary += QString::fromLatin1(kSummaryDataFolder)
                   .arg(or_none(settings_.active_installation ? settings_.active_installation->data_path : fs::path()));
    summary += QString::fromLatin1(kSummarySaveFolder).arg(AppPaths::to_text(save_root()));
    summary += QString::fromLatin1(kSummaryRecording)
                   .arg(settings_.record_sessions ? QStringLiteral("yes") : QStringLiteral("no"));
    summary += QString::fromLatin1(kSummaryRemaster).arg(or_none(remaster_folder()));
    summary += QString::fromLatin1(kSummaryRun).arg(AppPaths::to_text(run_prefix.filename()));
    summary += QString::fromLatin1(kSummaryEnding).arg(ending);
    return summary;
}

void LauncherWindow::report_bug(const fs::path &run_prefix, const QString &ending) {
    if (task_->running()) {
        return;  // one job at a time; the report can be made once it is done
    }
    BugReport::Inputs inputs;
    inputs.run_prefix = run_prefix;
    inputs.output_directory = paths_.bug_reports_directory();
    inputs.launcher_log = paths_.launcher_log_file();
    inputs.launcher_settings = paths_.settings_file();
    inputs.save_root = save_root();
    inputs.sessions_directory = paths_.sessions_directory();
    inputs.summary = bug_report_summary(run_prefix, ending);
    inputs.home = QDir::homePath();
    inputs.now = services_.clock->now_unix_seconds();

    // Reading, compressing and writing a recorded session takes seconds, too long for the window to
    // stand still; the job reads only its own copy of the inputs.
    auto result = std::make_shared<std::optional<BugReport::Result>>();
    auto error = std::make_shared<QString>();
    run_job(
        ui_text::saving_bug_report, AppPaths::to_text(run_prefix.filename()), QString(),
        [inputs = std::move(inputs), result, error](const Progress &) { *result = BugReport::build(inputs, error.get()); },
        [this, result, error] {
            if (!*result) {
                show_problem({ui_text::bug_report_failed_title, QString(ui_text::bug_report_failed_body).arg(*error),
                              QString()},
                             ui_text::back, [this] { show_home(); });
                return;
            }
            const BugReport::Result &report = **result;
            const QString folder = AppPaths::to_text(paths_.bug_reports_directory());
            QString body = QString(ui_text::bug_report_saved_body).arg(AppPaths::to_text(report.zip));
            if (report.size > kAttachmentLimit) {
                body += QString(ui_text::bug_report_too_big)
                            .arg(QString::number(static_cast<double>(report.size) / kMegabyte, 'f', 1));
            }
            services_.desktop->open_folder(folder);
            QString details;
            if (!services_.issue_repository.isEmpty()) {
                const QString issue =
                    BugReport::issue_url(services_.issue_repository, version_, report).toString(QUrl::FullyEncoded);
                if (services_.desktop->open_url(issue)) {
                    body += QString(ui_text::bug_report_issue);
                } else {
                    // Both for the user to copy, in the details: the address is too long for the page's lines,
                    // and with the details open the page would have no room for its own words.
                    body += QString(ui_text::bug_report_no_browser);
                    details = QString::fromLatin1(kIssueDetails).arg(issue, AppPaths::to_text(report.zip));
                }
            }
            show_problem({ui_text::bug_report_saved_title, body, details}, ui_text::back, [this] { show_home(); },
                         ui_text::show_report,
                         [this, folder] { open_folder_or_show_path(this, *services_.desktop, folder); });
        });
}

void LauncherWindow::report_latest_run() {
    if (game_running()) {
        show_problem({ui_text::busy_title, ui_text::report_while_running, QString()}, ui_text::back,
                     [this] { show_home(); });
        return;
    }
    const std::optional<fs::path> run = BugReport::latest_run(paths_.logs_directory());
    if (!run) {
        show_problem({ui_text::nothing_to_report_title, ui_text::nothing_to_report_body, QString()}, ui_text::back,
                     [this] { show_home(); });
        return;
    }
    report_bug(*run, QString::fromLatin1(kLatestRunEnding));
}

}  // namespace kesh::launcher
