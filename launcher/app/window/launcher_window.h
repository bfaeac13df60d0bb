#pragma once
// The launcher's main window. It owns, for its whole life, the folders, the providers, the settings
// record, the edition catalogue, the background task, the game process and the update check, and shows
// one of five pages at a time. Every flow of the launcher is an operation of this class, each flow in
// a source file of its own: the frame (start-up, notice, theme, banner, problems, closing) in
// launcher_window.cpp, then the install and verify, play, updates, bug reports, settings, game files,
// mods, saves and update-install flows.

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "launcher/app/pages/problem_text.h"
#include "launcher/app/services/game_process.h"
#include "launcher/app/services/launcher_services.h"
#include "launcher/app/services/update_checker.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/page_stack.h"
#include "launcher/core/common/launcher_settings.h"
#include "launcher/core/disc/disc_importer.h"
#include "launcher/core/disc/file_manifest.h"
#include "launcher/core/disc/file_snapshot.h"
#include "launcher/core/disc/folder_verifier.h"
#include "launcher/core/disc/release_catalog.h"

class QLabel;
class QToolButton;
class QUrl;

namespace kesh::launcher {

class Backdrop;
class BackgroundTask;
class GameFilesDialog;
class NoticePage;
class ProblemPage;
class ProgressPage;
class ReadyPage;
class WelcomePage;
class WhatsNewPanel;

class LauncherWindow : public QMainWindow {
    Q_OBJECT

public:
    // The page stack holds the pages in this order, so a page's value is its index.
    enum class Page { Notice = 0, Welcome = 1, Progress = 2, Ready = 3, Problem = 4 };

    static constexpr int minimum_width = 860;
    static constexpr int minimum_height = 600;
    static constexpr int initial_width = 1100;
    static constexpr int initial_height = 680;

    // Builds every widget and connection. Of the user's files it reads only the settings' language;
    // the settings and the catalogue are loaded by `start`.
    LauncherWindow(AppPaths paths, LauncherServices services, QString version, QWidget *parent = nullptr);
    // Cancels the background job and waits for it before anything it may read goes.
    ~LauncherWindow() override;

    // The start-up sequence; called once, after the window is shown.
    void start();
    // Anything but the first four pages counts as the problem page.
    Page page() const;
    const LauncherSettings &settings() const { return settings_; }
    QString banner() const;
    // Keeps events flowing until the update installer and the background task have no work left.
    void wait_for_work();
    bool game_running() const;

signals:
    // Asks for a new window at the same place and size, built with the current texts.
    void rebuild_requested();

protected:
    // While the game runs a close only hides the window.
    void closeEvent(QCloseEvent *event) override;
    // Moves and resizes of the page stack and the ready page's panel place the release notes again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Action = std::function<void()>;

    // The frame (launcher_window.cpp).
    void show_page(Page page);
    // An empty secondary label means no second button.
    void show_problem(const ProblemText::Message &message, const QString &primary_label, Action primary,
                      const QString &secondary_label = QString(), Action secondary = Action());
    void set_banner(const QString &text);
    // False with the saver's error in `error`; `error` is untouched on success.
    bool save_settings(QString *error);
    // A failure shows in the banner.
    bool save_settings_or_warn();
    void apply_theme();
    // What the window's first paint does without: the measures of the pages it does not show, and the
    // window's icon.
    void after_first_paint();
    void toggle_theme();
    void accept_notice();
    void after_notice();
    void show_home();
    void show_welcome();
    void show_notice_again();
    void show_about();
    void open_logs();
    void show_task_progress(int stage, quint64 done, quint64 total);
    void finish_task();
    void run_problem_action(const Action &action);

    // Install and verify (install_flow).
    // Shows the progress page with the job's lines (an empty edition line stays hidden), keeps `done` as
    // the completion and starts `work` on the task.
    void run_job(const QString &stage, const QString &subject, const QString &edition,
                 std::function<void(const Progress &)> work, Action done);
    // With "Choose another source" (the welcome page) and "Back" (home).
    void show_source_problem(const ProblemText::Message &message);
    void validate_installation(bool full_check);
    const FileManifest *manifest_for(const ReleaseCatalog::Release &release);
    static void save_snapshot(const FileSnapshot &snapshot, const std::filesystem::path &file);
    void choose_image();
    void identify_image(const std::filesystem::path &path);
    void install_image(const DiscImporter::Identification &identification);
    void choose_folder();
    void verify_folder(const std::filesystem::path &path);
    bool change_games_root(QWidget *parent);
    std::filesystem::path games_root() const;
    const ReleaseCatalog::Release *active_release() const;
    void activate(const Installation &installation);
    // A managed copy that a newer one of its edition replaced is removed; one that cannot be removed now is
    // kept in the settings and tried again at the next start.
    void retire_installation(const Installation &replaced);
    void remove_retired_installations();
    bool switch_version(const std::string &release_id);
    void set_up_edition(const std::string &release_id);
    bool wrong_edition(const ReleaseCatalog::Release &release);
    void refresh_ready();

    // Play (play_flow).
    void launch();
    void game_started();
    void game_failed(const QString &message);
    void game_exited(int exit_code, GameProcess::Ending ending);

    // Updates and release notes (update_flow).
    void check_updates(bool manual);
    void show_update_result(const UpdateChecker::Result &result);
    void show_whats_new();
    void place_whats_new();
    void uncover_page();
    void show_whats_new_after_update();
    void remember_this_version();

    // Bug reports (bug_report_flow).
    QString bug_report_summary(const std::filesystem::path &run_prefix, const QString &ending) const;
    void report_bug(const std::filesystem::path &run_prefix, const QString &ending);
    void report_latest_run();

    // The settings dialog (settings_flow).
    void open_settings();

    // The game files dialog and the remastered edition (game_files_flow).
    void open_game_files();
    std::filesystem::path remaster_folder() const;
    QString remaster_status() const;
    void show_remaster(GameFilesDialog &dialog) const;

    // Mods (mods_flow).
    void open_mods();

    // Saves and memory cards (saves_flow).
    std::filesystem::path save_root() const;
    void browse_saves();
    void use_save_root(const std::filesystem::path &root);
    void open_saves();
    void import_card();

    // Installing an update (update_install_flow).
    void install_update(const UpdateChecker::Result &result, const QString &package);
    void offer_restart(const QString &version);
    void show_update_failed(const QString &error, const QUrl &page);

    AppPaths paths_;
    LauncherServices services_;
    QString version_;
    ReleaseCatalog catalog_;
    std::string expected_release_;  // the edition being set up; empty: any
    std::map<std::string, FileManifest> manifests_;  // by release id, those that passed their checks
    LauncherSettings settings_;
    PageStack *stack_ = nullptr;
    NoticePage *notice_ = nullptr;
    WelcomePage *welcome_ = nullptr;
    ProgressPage *progress_ = nullptr;
    ReadyPage *ready_ = nullptr;
    ProblemPage *problem_ = nullptr;
    WhatsNewPanel *whats_new_ = nullptr;
    QWidget *covered_page_ = nullptr;  // the page under the release notes
    QToolButton *theme_toggle_ = nullptr;
    QToolButton *help_ = nullptr;
    QLabel *banner_ = nullptr;
    Backdrop *backdrop_ = nullptr;
    QLabel *brand_icon_ = nullptr;
    BackgroundTask *task_ = nullptr;
    GameProcess *game_ = nullptr;
    UpdateChecker *updates_ = nullptr;
    bool manual_update_check_ = false;
    bool startup_update_checked_ = false;
    bool updated_ = false;  // this version is newer than the last one the user saw
    bool first_painted_ = false;
    bool pages_dark_ = false;  // the scheme the pages' icons are painted in
    Action problem_primary_;
    Action problem_secondary_;
    Action task_done_;  // run once when the background job has finished
};

}  // namespace kesh::launcher
