// Play: the mods and the save folder checked, the game program started with a fresh log, the window
// hidden while the game runs, and what the user sees when it ends; the logs folder keeps the newest
// ten runs.
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "launcher/app/pages/ready_page.h"
#include "launcher/app/services/bug_report.h"
#include "launcher/app/services/start_failure.h"
#include "launcher/app/window/background_task.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/mods/mod_library.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// The log name is this prefix, a time stamp and the suffix. prune_game_logs finds runs again
// through BugReport::run_of, so a change to the name's shape has to suit that function too.
constexpr const char *kGameLogPrefix = "game-";
constexpr const char *kGameLogTimeFormat = "yyyyMMdd-HHmmss";
constexpr const char *kGameLogSuffix = ".log";
// Counts runs, not files: one run can leave several files, and they stay or go together.
constexpr std::size_t kKeptRuns = 10;

// How a bad ending is described in a bug report; never translated.
constexpr const char *kEndingGraphics = "its graphics didn't start";
// game_exited fills in the exit code, so code 3 gives "it stopped with an error (code 3)".
constexpr const char *kEndingError = "it stopped with an error (code %1)";

// The mod's name, or its id when the scan has no such row.
QString mod_name(const std::vector<ModEntry> &rows, const std::string &id) {
    // ModLibrary::clashing gives ids, so the name for the message is looked up in the same scan.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ModEntry &entry) { return entry.id == id; });
    return QString::fromStdString(row != rows.end() ? row->name : id);
}

// What to do about a run that stopped while starting, by what it said.
struct Advice {
    StartFailure::Cause cause;
    // A pointer, so the text becomes a QString only in advice_for, when a message is needed.
    const ui_text::Text *text;
};
const Advice kAdvice[] = {
    {StartFailure::Cause::NoSoundOutput, &ui_text::game_needs_sound},
    {StartFailure::Cause::GameFilesMissing, &ui_text::game_files_unreadable},
    {StartFailure::Cause::Other, &ui_text::game_start_other},
};

// A cause with no row in the table gets the same advice as Other, so a new cause works before it
// has a text of its own.
QString advice_for(StartFailure::Cause cause) {
    const auto found = std::find_if(std::begin(kAdvice), std::end(kAdvice),
                                    [cause](const Advice &advice) { return advice.cause == cause; });
    return found != std::end(kAdvice) ? QString(*found->text) : QString(ui_text::game_start_other);
}

// The stamp is in UTC with fixed-width fields, largest first, so names sort in time order and a
// change of local time cannot reorder them. For now = 0 the file is "game-19700101-000000.log".
// Two calls within the same second give the same name.
fs::path game_log(const fs::path &logs, std::int64_t now) {
    const QString stamp = QDateTime::fromSecsSinceEpoch(now, Qt::UTC).toString(QLatin1String(kGameLogTimeFormat));
    return logs / (kGameLogPrefix + stamp.toStdString() + kGameLogSuffix);
}

// Drops only the last extension: "game-19700101-000000.log" becomes "game-19700101-000000", still
// in its folder. StartFailure::of_run and report_bug take this form to name a run.
fs::path run_prefix(const fs::path &log_file) {
    fs::path prefix = log_file;
    prefix.replace_extension();
    return prefix;
}

// Every file of all but the newest ten runs goes; files of no run are never touched.
void prune_game_logs(const fs::path &logs) {
    std::error_code error;
    // A listing that gives no entries leaves no runs, and the size check below then returns
    // without removing a file.
    const std::vector<FileEntry> entries = files_provider().list(logs, false, error);
    // Holds every file that belongs to a run, with that run's name; which of them go is decided
    // only at the cutoff.
    std::vector<std::pair<fs::path, std::string>> kept;
    std::vector<std::string> runs;
    for (const FileEntry &entry : entries) {
        std::string run = BugReport::run_of(entry.path.filename().string());
        if (!run.empty()) {
            // The copy into runs has to come before the move on the next line, which leaves run
            // without a dependable value.
            runs.push_back(run);
            kept.emplace_back(entry.path, std::move(run));
        }
    }
    // Sorting puts the oldest run first and brings equal names together, which std::unique needs
    // to reduce a run with several files to one entry.
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    if (runs.size() <= kKeptRuns) {
        return;
    }
    // The oldest run that stays. With 12 runs this is runs[2], so the files of runs[0] and runs[1]
    // compare less and go. The check above keeps the subtraction from wrapping below zero.
    const std::string &cutoff = runs[runs.size() - kKeptRuns];
    for (const auto &[path, run] : kept) {
        if (run < cutoff) {
            // A file that cannot be removed does not stop the others; the next pruning lists it
            // again and retries.
            std::error_code ignored;
            files_provider().remove(path, ignored);
        }
    }
}

}  // namespace

// Checks run from cheapest to the actual start, and each refusal shows a page and returns with
// nothing started. Success here means only that the start was accepted: game_started, game_failed
// and game_exited deal with what follows.
void LauncherWindow::launch() {
    const ReleaseCatalog::Release *release = active_release();
    if (release == nullptr || game_running() || task_->running()) {
        return;
    }

    const std::vector<ModEntry> mods =
        ModLibrary(paths_.mods_directory(), paths_.bundled_mods_directory(), release->serial).scan();
    if (const auto pairs = ModLibrary::clashing(mods); !pairs.empty()) {
        QStringList lines;
        for (const auto &[earlier, later] : pairs) {
            // Both names go into one arg call, which replaces the markers in a single pass, so a
            // mod name containing "%2" is not itself filled in.
            lines << QString(ui_text::mods_clash_pair).arg(mod_name(mods, earlier), mod_name(mods, later));
        }
        show_problem({ui_text::mods_clash_title, QString(ui_text::mods_clash_body).arg(lines.join(QLatin1Char('\n'))),
                      QString()},
                     ui_text::mods,
                     [this] {
                         show_home();
                         open_mods();
                     },
                     ui_text::back, [this] { show_home(); });
        return;
    }

    const fs::path root = save_root();
    SaveFolder::Inspection inspection = SaveFolder::inspect(root, catalog_, release->id);
    // Only the default folder is made here. A missing folder the user chose may be on a drive that
    // is not attached, so it is reported instead of being replaced by an empty one.
    if (inspection.status == SaveFolder::Status::Missing && root == paths_.default_save_root(release->id)) {
        SaveFolder::initialize(root, nullptr);
        // The first inspection is out of date once the folder is made. If making it failed, this
        // one can still say Missing and the message below appears.
        inspection = SaveFolder::inspect(root, catalog_, release->id);
    }
    if (inspection.status == SaveFolder::Status::Missing) {
        show_problem({ui_text::save_missing_title, QString(ui_text::save_missing_body).arg(AppPaths::to_text(root)),
                      QString()},
                     ui_text::retry,
                     [this] {
                         show_home();
                         // Retry goes through every check again, mods included, as files may have
                         // changed while the message stood.
                         launch();
                     },
                     ui_text::choose_folder,
                     [this] {
                         show_home();
                         browse_saves();
                     });
        return;
    }
    // use_save_root inspects the folder again and shows the message for its status, so the
    // refusals are worded in one place.
    if (inspection.status != SaveFolder::Status::Ready && inspection.status != SaveFolder::Status::Empty) {
        use_save_root(root);
        return;
    }
    if (inspection.status == SaveFolder::Status::Empty) {
        // The game makes what it still needs; a folder it cannot make shows there.
        SaveFolder::initialize(root, nullptr);
    }

    const fs::path log_file = game_log(paths_.logs_directory(), services_.clock->now_unix_seconds());
    // An empty path stands for no recording.
    const fs::path sessions = settings_.record_sessions ? paths_.sessions_directory() : fs::path();
    // These three folders are not arguments of start, so they have to be set before it is called.
    game_->set_remaster_root(remaster_folder());
    game_->set_mods_directory(paths_.mods_directory());
    game_->set_bundled_mods_directory(paths_.bundled_mods_directory());
    QString error;
    if (!game_->start(paths_.game_executable(release->runtime), settings_.active_installation->data_path, root,
                      paths_.data_directory(), log_file, sessions, &error)) {
        // Refused before any log was opened, so the message is all there is to say.
        show_problem({ui_text::launch_failed_title, error, QString()}, ui_text::back, [this] { show_home(); });
        return;
    }
    // Set as soon as the start is accepted, so the page does not wait for game_started to show it.
    ready_->set_playing(true);
    // Reached only after an accepted start, so a refused one costs no old logs.
    prune_game_logs(paths_.logs_directory());
}

void LauncherWindow::game_started() {
    ready_->set_playing(true);
    // The window hides only here, not in launch, so it stays in view until the game has really
    // started.
    hide();
}

// Unlike a refusal inside launch, this comes after a log was named, so the message gives its path.
void LauncherWindow::game_failed(const QString &message) {
    ready_->set_playing(false);
    showNormal();
    raise();
    show_problem({ui_text::launch_failed_title,
                  QString(ui_text::launch_failed_body).arg(message, AppPaths::to_text(game_->log_file())), QString()},
                 ui_text::back, [this] { show_home(); });
}

// The window comes back first, whatever the ending, and then one of four outcomes is shown: the
// ready page, a start failure with advice, missing graphics, or a crash that can be reported.
void LauncherWindow::game_exited(int exit_code, GameProcess::Ending ending) {
    ready_->set_playing(false);
    showNormal();
    raise();
    activateWindow();
    refresh_ready();
    if (ending == GameProcess::Ending::Quit) {
        show_page(Page::Ready);
        return;
    }
    const QString log = AppPaths::to_text(game_->log_file());
    // An error before the first frame is the user's machine or files, not a bug: the game said what.
    if (ending == GameProcess::Ending::Error && exit_code == 1 && !game_->crashed()) {
        // When no reason can be read from the run's files, control falls through to the crash
        // message, so the ending is still reported.
        if (const std::optional<StartFailure> failure = StartFailure::of_run(run_prefix(game_->log_file()))) {
            show_problem({ui_text::game_start_failed_title,
                          QString(ui_text::game_start_failed_body).arg(failure->line, advice_for(failure->cause), log),
                          failure->tail},
                         ui_text::open_logs, [this] { open_logs(); }, ui_text::back, [this] { show_home(); });
            return;
        }
    }
    const bool graphics = ending == GameProcess::Ending::GraphicsUnavailable;
    const ProblemText::Message message =
        graphics ? ProblemText::Message{ui_text::graphics_unavailable_title,
                                        QString(ui_text::graphics_unavailable_body_linux).arg(log), QString()}
                 : ProblemText::Message{ui_text::game_crashed_title,
                                        QString(ui_text::game_crashed_body).arg(QString::number(exit_code), log), QString()};
    const QString described =
        graphics ? QString::fromLatin1(kEndingGraphics) : QString::fromLatin1(kEndingError).arg(exit_code);
    show_problem(message, ui_text::report_this_bug,
                 [this, prefix = run_prefix(game_->log_file()), described] { report_bug(prefix, described); },
                 ui_text::back, [this] { show_home(); });
}

}  // namespace kesh::launcher
