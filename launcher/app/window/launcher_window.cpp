// The window's frame: its widgets and connections, the start-up order, the ownership notice, the about
// box, the theme toggle, the banner, the problem page, page switching, saving the settings and closing.
#include "launcher/app/window/launcher_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

#include "launcher/app/pages/notice_page.h"
#include "launcher/app/pages/problem_page.h"
#include "launcher/app/pages/progress_page.h"
#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/welcome_page.h"
#include "launcher/app/pages/whats_new_panel.h"
#include "launcher/app/services/launcher_dialogs.h"
#include "launcher/app/services/release_history.h"
#include "launcher/app/window/backdrop.h"
#include "launcher/app/window/background_task.h"
#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace {

constexpr int kBrandIconSize = 26;
constexpr int kToggleIconSize = 18;

// The stage line each stage of a job shows, by `Progress::Stage`; the flows that run the others set
// their own line.
constexpr const ui_text::Text *kStageTexts[] = {
    &ui_text::checking_image,  // CheckingImage
    &ui_text::extracting,      // Extracting
    &ui_text::verifying,       // VerifyingFiles
    nullptr,                   // CheckingFolder
    nullptr,                   // ImportingSaves
};

QWidget *styled_bar(const char *role, QHBoxLayout *&row, int vertical_margin) {
    auto *bar = new QWidget;
    Theme::set_role(bar, role);
    bar->setAttribute(Qt::WA_StyledBackground);
    row = new QHBoxLayout(bar);
    row->setContentsMargins(16, vertical_margin, 16, vertical_margin);
    return bar;
}

}  // namespace

LauncherWindow::LauncherWindow(AppPaths paths, LauncherServices services, QString version, QWidget *parent)
    : QMainWindow(parent), paths_(std::move(paths)), services_(std::move(services)), version_(std::move(version)) {
    // Every text below is made in the user's language; the rest of the settings waits for `start`.
    ui_text::set_language(QString::fromStdString(LauncherSettings::read_language(paths_.settings_file())));
    // The look too, so that each widget is styled once as it is made; `start` applies the full settings' look,
    // which is the same one unless the file changed in between.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        Theme::apply(*application, Theme::resolve_dark(LauncherSettings::read_theme(paths_.settings_file())));
    }
    pages_dark_ = Theme::is_dark();
    setWindowTitle(ui_text::window_title);
    // The window icon comes with the theme, once the window has been painted.
    setMinimumSize(minimum_width, minimum_height);
    resize(initial_width, initial_height);

    backdrop_ = new Backdrop;
    setCentralWidget(backdrop_);
    auto *column = new QVBoxLayout(backdrop_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QHBoxLayout *top = nullptr;
    column->addWidget(styled_bar(Theme::top_bar, top, 10));
    brand_icon_ = new QLabel;
    brand_icon_->setPixmap(Theme::app_icon(kBrandIconSize));
    top->addWidget(brand_icon_);
    auto *brand = new QLabel(ui_text::window_title);
    Theme::set_role(brand, Theme::brand_label);
    top->addWidget(brand);
    top->addStretch();
    theme_toggle_ = new QToolButton;
    theme_toggle_->setObjectName(QStringLiteral("themeToggle"));
    Theme::set_role(theme_toggle_, Theme::top_bar_button);
    theme_toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    theme_toggle_->setIconSize(QSize(kToggleIconSize, kToggleIconSize));
    top->addWidget(theme_toggle_);
    help_ = new QToolButton;
    Theme::set_role(help_, Theme::top_bar_button);
    help_->setText(ui_text::help);
    help_->setPopupMode(QToolButton::InstantPopup);
    top->addWidget(help_);

    auto *banner_row = new QHBoxLayout;
    banner_row->setContentsMargins(16, 10, 16, 0);
    banner_ = new QLabel;
    banner_->setObjectName(QStringLiteral("banner"));
    Theme::set_role(banner_, Theme::banner_label);
    banner_->setTextFormat(Qt::PlainText);
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setWordWrap(true);
    banner_->hide();
    banner_row->addWidget(banner_);
    column->addLayout(banner_row);

    // No page is on show before `start` puts one there, and until the first paint is over the stack is
    // measured by the page on show alone (`after_first_paint`).
    stack_ = new PageStack;
    notice_ = new NoticePage;
    welcome_ = new WelcomePage;
    progress_ = new ProgressPage;
    ready_ = new ReadyPage;
    problem_ = new ProblemPage;
    for (QWidget *page : {static_cast<QWidget *>(notice_), static_cast<QWidget *>(welcome_),
                          static_cast<QWidget *>(progress_), static_cast<QWidget *>(ready_),
                          static_cast<QWidget *>(problem_)}) {
        stack_->add_page(page);
    }
    column->addWidget(stack_, 1);

    QHBoxLayout *status = nullptr;
    column->addWidget(styled_bar(Theme::status_bar, status, 7));
    auto *version_label = new QLabel(QStringLiteral("kesh-native %1").arg(version_));
    Theme::set_role(version_label, Theme::status_label);
    status->addWidget(version_label);
    status->addStretch();

    whats_new_ = new WhatsNewPanel(backdrop_);
    task_ = new BackgroundTask(this);
    game_ = new GameProcess(*services_.processes, *services_.locks, this);
    updates_ = new UpdateChecker(services_.updates.get(), version_, services_.issue_repository, this);

    auto *menu = new QMenu(help_);
    menu->addAction(ui_text::show_notice, this, &LauncherWindow::show_notice_again);
    menu->addAction(ui_text::whats_new, this, &LauncherWindow::show_whats_new);
    menu->addAction(ui_text::check_for_updates, this, [this] { check_updates(true); });
    menu->addAction(ui_text::open_logs, this, &LauncherWindow::open_logs);
    menu->addAction(ui_text::report_a_bug, this, &LauncherWindow::report_latest_run);
    menu->addSeparator();
    menu->addAction(ui_text::about, this, &LauncherWindow::show_about);
    help_->setMenu(menu);
    // The button sits at the window's right edge, so its menu is placed to end there (eventFilter).
    menu->installEventFilter(this);

    connect(theme_toggle_, &QToolButton::clicked, this, &LauncherWindow::toggle_theme);
    connect(notice_, &NoticePage::accepted, this, &LauncherWindow::accept_notice);
    connect(notice_, &NoticePage::quit_requested, this, &LauncherWindow::close);
    connect(welcome_, &WelcomePage::choose_image, this, &LauncherWindow::choose_image);
    connect(welcome_, &WelcomePage::choose_folder, this, &LauncherWindow::choose_folder);
    connect(welcome_, &WelcomePage::change_destination, this, [this] { change_games_root(this); });
    connect(welcome_, &WelcomePage::back, this, &LauncherWindow::show_home);
    connect(progress_, &ProgressPage::cancel_requested, task_, &BackgroundTask::cancel);
    connect(whats_new_, &WhatsNewPanel::link_opened, this,
            [this](const QUrl &link) { services_.desktop->open_url(link.toString(QUrl::FullyEncoded)); });
    connect(whats_new_, &WhatsNewPanel::closed, this, &LauncherWindow::uncover_page);
    connect(stack_, &QStackedWidget::currentChanged, this, &LauncherWindow::place_whats_new);
    connect(ready_, &ReadyPage::buttons_measured, this,
            [this] { setMinimumWidth(std::max(minimum_width, ready_->minimum_width())); });
    connect(ready_, &ReadyPage::play, this, &LauncherWindow::launch);
    connect(ready_, &ReadyPage::settings, this, &LauncherWindow::open_settings);
    connect(ready_, &ReadyPage::mods, this, &LauncherWindow::open_mods);
    connect(ready_, &ReadyPage::game_files, this, &LauncherWindow::open_game_files);
    connect(ready_, &ReadyPage::browse_saves, this, &LauncherWindow::browse_saves);
    connect(ready_, &ReadyPage::open_saves, this, &LauncherWindow::open_saves);
    connect(ready_, &ReadyPage::import_card, this, &LauncherWindow::import_card);
    connect(problem_, &ProblemPage::primary, this, [this] { run_problem_action(problem_primary_); });
    connect(problem_, &ProblemPage::secondary, this, [this] { run_problem_action(problem_secondary_); });
    connect(task_, &BackgroundTask::progressed, this, &LauncherWindow::show_task_progress);
    connect(task_, &BackgroundTask::finished, this, &LauncherWindow::finish_task);
    connect(game_, &GameProcess::started, this, &LauncherWindow::game_started);
    connect(game_, &GameProcess::failed, this, &LauncherWindow::game_failed);
    connect(game_, &GameProcess::exited, this, &LauncherWindow::game_exited);
    connect(updates_, &UpdateChecker::checked, this, &LauncherWindow::show_update_result);

    stack_->installEventFilter(this);
    ready_->controls()->installEventFilter(this);
    backdrop_->installEventFilter(this);
}

LauncherWindow::~LauncherWindow() {
    // The job reads the catalogue and writes results the members below own.
    task_->cancel();
    task_->wait();
}

void LauncherWindow::start() {
    if (services_.installer) {
        services_.installer->clean_up();
    }
    std::string error;
    if (settings_.load(paths_.settings_file(), &error) == LauncherSettings::LoadStatus::Corrupt) {
        set_banner(QStringLiteral("%1: %2").arg(QString(ui_text::settings_corrupt), QString::fromStdString(error)));
    }
    apply_theme();
    error.clear();
    if (!catalog_.load(paths_.catalog_file(), &error)) {
        show_problem({ui_text::data_files_damaged_title, ui_text::data_files_damaged, QString::fromStdString(error)},
                     ui_text::notice_quit, [this] { close(); });
        return;
    }
    if (ReleaseHistory::is_release(version_)) {
        if (settings_.ownership_notice_acknowledged) {
            updated_ = ReleaseHistory::compare(version_, QString::fromStdString(settings_.last_seen_version)) > 0;
        } else {
            // A first run has nothing to catch up on; accepting the notice saves this.
            updated_ = false;
            settings_.last_seen_version = version_.toStdString();
        }
    }
    if (settings_.ownership_notice_acknowledged) {
        after_notice();
    } else {
        show_page(Page::Notice);
    }
}

LauncherWindow::Page LauncherWindow::page() const {
    const int index = stack_->currentIndex();
    return index >= int(Page::Notice) && index < int(Page::Problem) ? Page(index) : Page::Problem;
}

QString LauncherWindow::banner() const { return banner_->text(); }

void LauncherWindow::wait_for_work() {
    if (services_.installer) {
        services_.installer->wait_for_work();
    }
    // A completion may start the next job, which is waited for as well.
    while (task_->running()) {
        task_->wait();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

bool LauncherWindow::game_running() const { return game_->running(); }

void LauncherWindow::closeEvent(QCloseEvent *event) {
    if (game_running()) {
        // The launcher waits, hidden, for the game to end; then the window comes back.
        hide();
        event->ignore();
        return;
    }
    task_done_ = nullptr;
    task_->cancel();
    task_->wait();
    event->accept();
}

bool LauncherWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == help_->menu() && event->type() == QEvent::Show) {
        // Qt opens a button's menu from the button's left edge and keeps it on the screen only, so the
        // help menu would stand out past the window; its right edge goes under the button's instead.
        QMenu *menu = help_->menu();
        const QPoint corner = help_->mapToGlobal(QPoint(help_->width(), help_->height()));
        menu->move(corner.x() - menu->width(), menu->y());
    }
    if ((watched == stack_ || watched == ready_->controls()) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        place_whats_new();
    }
    if (watched == backdrop_ && event->type() == QEvent::Paint) {
        // Once the first paint is over, the work it did not need.
        backdrop_->removeEventFilter(this);
        QTimer::singleShot(0, this, &LauncherWindow::after_first_paint);
    }
    return QMainWindow::eventFilter(watched, event);
}

void LauncherWindow::after_first_paint() {
    first_painted_ = true;
    stack_->measure_every_page();
    setWindowIcon(Theme::window_icon());
}

void LauncherWindow::show_page(Page page) {
    stack_->setCurrentIndex(int(page));
    switch (page) {
    case Page::Notice:
        notice_->focus_default();
        break;
    case Page::Welcome:
        welcome_->focus_default();
        break;
    case Page::Ready:
        ready_->focus_default();
        break;
    case Page::Progress:
    case Page::Problem:
        break;
    }
}

void LauncherWindow::show_problem(const ProblemText::Message &message, const QString &primary_label, Action primary,
                                  const QString &secondary_label, Action secondary) {
    problem_primary_ = std::move(primary);
    problem_secondary_ = std::move(secondary);
    problem_->show_problem(message.title, message.body, message.details, primary_label, secondary_label);
    show_page(Page::Problem);
}

void LauncherWindow::run_problem_action(const Action &action) {
    // A copy: the action may show another problem, which replaces the stored one while it runs.
    const Action running = action;
    if (running) {
        running();
    }
}

void LauncherWindow::set_banner(const QString &text) {
    banner_->setText(text);
    banner_->setVisible(!text.isEmpty());
}

bool LauncherWindow::save_settings(QString *error) {
    std::string message;
    if (settings_.save(paths_.settings_file(), &message)) {
        return true;
    }
    if (error != nullptr) {
        *error = QString::fromStdString(message);
    }
    return false;
}

bool LauncherWindow::save_settings_or_warn() {
    QString error;
    if (save_settings(&error)) {
        return true;
    }
    set_banner(QStringLiteral("%1: %2").arg(QString(ui_text::settings_save_failed), error));
    return false;
}

void LauncherWindow::apply_theme() {
    const bool dark = Theme::resolve_dark(settings_.theme);
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        Theme::apply(*application, dark);
    }
    const QString text = dark ? ui_text::toggle_to_light : ui_text::toggle_to_dark;
    theme_toggle_->setText(text);
    theme_toggle_->setIcon(Theme::art_pixmap(dark ? Theme::Icon::Sun : Theme::Icon::Moon, kToggleIconSize));
    theme_toggle_->setAccessibleName(text);
    // The pages painted their icons as they were made, in the scheme applied then.
    if (dark != pages_dark_) {
        pages_dark_ = dark;
        notice_->refresh_icons();
        welcome_->refresh_icons();
        progress_->refresh_icons();
        ready_->refresh_icons();
        problem_->refresh_icons();
    }
    // The window's icon is not in the window: the first one waits for the first paint.
    if (first_painted_) {
        setWindowIcon(Theme::window_icon());
    }
    backdrop_->update();
}

void LauncherWindow::toggle_theme() {
    // Always to a fixed scheme: the toggle never goes back to following the desktop.
    settings_.theme = Theme::is_dark() ? LauncherSettings::Theme::Light : LauncherSettings::Theme::Dark;
    apply_theme();
    save_settings_or_warn();
}

void LauncherWindow::accept_notice() {
    settings_.ownership_notice_acknowledged = true;
    QString error;
    if (save_settings(&error)) {
        after_notice();
        return;
    }
    settings_.ownership_notice_acknowledged = false;
    show_problem({ui_text::notice_save_failed, QString(ui_text::notice_save_failed_body).arg(error), QString()},
                 ui_text::retry, [this] { accept_notice(); }, ui_text::notice_quit, [this] { close(); });
}

void LauncherWindow::after_notice() {
    if (updated_) {
        updated_ = false;
        show_whats_new_after_update();
    }
    if (settings_.check_updates_on_startup && !startup_update_checked_) {
        startup_update_checked_ = true;
        check_updates(false);
    }
    DiscImporter::remove_stale_staging(games_root());
    remove_retired_installations();
    if (settings_.active_installation) {
        validate_installation(false);
    } else {
        show_welcome();
    }
}

void LauncherWindow::show_home() {
    expected_release_.clear();
    if (!settings_.active_installation || active_release() == nullptr) {
        show_welcome();
        return;
    }
    refresh_ready();
    show_page(Page::Ready);
}

void LauncherWindow::show_welcome() {
    const ReleaseCatalog::Release *expected = expected_release_.empty() ? nullptr : catalog_.by_id(expected_release_);
    welcome_->set_body(expected != nullptr
                           ? QString(ui_text::set_up_edition_body).arg(QString::fromStdString(expected->display_name))
                           : QString(ui_text::welcome_body));
    welcome_->set_destination(AppPaths::to_text(games_root()));
    welcome_->set_back_visible(settings_.active_installation.has_value());
    show_page(Page::Welcome);
}

void LauncherWindow::show_notice_again() {
    QMessageBox box(this);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(ui_text::notice_title);
    box.setTextFormat(Qt::RichText);
    box.setText(ui_text::notice_body);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void LauncherWindow::show_about() {
    QMessageBox::about(this, ui_text::about, QString(ui_text::about_body).arg(version_.toHtmlEscaped()));
}

void LauncherWindow::open_logs() {
    const std::filesystem::path logs = paths_.logs_directory();
    std::error_code ignored;
    files_provider().create_directories(logs, ignored);
    open_folder_or_show_path(this, *services_.desktop, AppPaths::to_text(logs));
}

void LauncherWindow::show_task_progress(int stage, quint64 done, quint64 total) {
    if (stage >= 0 && std::size_t(stage) < std::size(kStageTexts) && kStageTexts[stage] != nullptr) {
        progress_->set_stage(*kStageTexts[stage]);
    }
    progress_->set_progress(done, total);
}

void LauncherWindow::finish_task() {
    // Emptied before it runs: the completion may start the next job and set the next completion.
    Action done = std::move(task_done_);
    task_done_ = nullptr;
    if (done) {
        done();
    }
}

}  // namespace kesh::launcher
