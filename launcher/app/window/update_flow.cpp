// Updates and release notes: the result of an update check, the release notes on request and after an
// update, where the notes panel lies over the pages, and the version the user last saw.
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include "launcher/app/pages/ready_page.h"
#include "launcher/app/pages/whats_new_panel.h"
#include "launcher/app/services/release_history.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

// The notes panel keeps clear of the page stack's edges by these margins.
constexpr int kInsetSide = 40;
constexpr int kInsetTop = 26;
constexpr int kInsetBottom = 22;
// Above the ready page's controls it leaves this gap; elsewhere it grows no wider than this.
constexpr int kControlsGap = 16;
constexpr int kPanelMaximumWidth = 960;

// install_update looks the checksum file up by UpdatePackage::checksums_name, so that name and
// this one must stay the same.
const QString kChecksumsAsset = QStringLiteral("SHA256SUMS");

// The versions and errors in these boxes come from the network, so they are never read as markup.
void show_box(QWidget *parent, QMessageBox::Icon icon, const QString &text) {
    QMessageBox box(parent);
    box.setIcon(icon);
    box.setWindowTitle(ui_text::no_update_title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QRect rect_in(const QWidget *widget, const QWidget *ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

}  // namespace

void LauncherWindow::check_updates(bool manual) {
    manual_update_check_ = manual;
    updates_->check();
}

void LauncherWindow::show_update_result(const UpdateChecker::Result &result) {
    const bool manual = manual_update_check_;
    // Cleared before any box opens, because exec runs an event loop in which another check could
    // start and set it again.
    manual_update_check_ = false;
    using Status = UpdateChecker::Result::Status;
    switch (result.status) {
    // Only a manual check gets an answer when no update is found; an automatic one stays silent,
    // here and in the next two cases.
    case Status::NotConfigured:
        if (manual) {
            show_box(this, QMessageBox::Information, ui_text::updates_not_configured);
        }
        return;
    case Status::UpToDate:
        if (manual) {
            show_box(this, QMessageBox::Information, QString(ui_text::up_to_date).arg(version_));
        }
        return;
    case Status::CouldNotCheck:
        if (manual) {
            show_box(this, QMessageBox::Warning, QString(ui_text::could_not_check).arg(result.error));
        }
        return;
    case Status::UpdateAvailable:
        break;
    }

    set_banner(QString(ui_text::update_banner).arg(result.latest_version));
    // Without an installer the name stays empty, which rules out installing. The release must also
    // carry both the package and its checksum file; otherwise the box offers only the release
    // page.
    const QString package = services_.installer ? services_.installer->package_name(result.latest_version) : QString();
    const bool installable =
        !package.isEmpty() && result.assets.contains(package) && result.assets.contains(kChecksumsAsset);

    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(ui_text::update_available_title);
    box.setTextFormat(Qt::PlainText);
    // The two-argument arg fills both places in one pass, so a percent sign in the fetched version
    // is not taken for a placeholder.
    box.setText(QString(installable ? ui_text::update_install_body : ui_text::update_available_body)
                    .arg(result.latest_version, version_));
    box.setDetailedText(result.release_notes);
    // Null when installing is not possible, which is why the click is tested against null before
    // it is compared.
    QPushButton *install = installable ? box.addButton(ui_text::install_update, QMessageBox::AcceptRole) : nullptr;
    QPushButton *open_page =
        box.addButton(ui_text::update_now, installable ? QMessageBox::ActionRole : QMessageBox::AcceptRole);
    box.addButton(ui_text::not_now, QMessageBox::RejectRole);
    box.exec();

    if (install != nullptr && box.clickedButton() == install) {
        install_update(result, package);
    } else if (box.clickedButton() == open_page && result.release_page.isValid()) {
        services_.desktop->open_url(result.release_page.toString(QUrl::FullyEncoded));
    }
}

void LauncherWindow::show_whats_new() {
    // Opened first, since place_whats_new returns at once while the panel is not visible.
    whats_new_->open(QString(ui_text::whats_new_current).arg(version_));
    place_whats_new();
    if (!services_.updates) {
        whats_new_->show_message(ui_text::whats_new_not_configured);
        return;
    }
    // The feed belongs to the window's services and ends its replies unanswered when it goes.
    services_.updates->fetch_releases([this](const UpdateFeedProvider::Response &response) {
        // A failed response and a body that cannot be interpreted both leave `releases` empty, so
        // one branch reports either, with the text held in `error`.
        QString error = UpdateChecker::feed_error(response, services_.issue_repository);
        std::optional<QList<ReleaseHistory::Release>> releases;
        if (response.ok) {
            releases = ReleaseHistory::interpret(response.body, &error);
        }
        if (releases) {
            whats_new_->show_releases(*releases, version_);
        } else {
            whats_new_->show_message(QString(ui_text::whats_new_failed).arg(error));
        }
    });
}

// Can be run again when the page or the size has changed: it first undoes the previous placement,
// then works out a new one for the current page.
void LauncherWindow::place_whats_new() {
    if (whats_new_ == nullptr || !whats_new_->isVisible()) {
        return;
    }
    ready_->set_heading_visible(true);
    // A page the stack has since left must stay hidden, or it would appear together with the
    // current one.
    if (covered_page_ != nullptr && covered_page_ == stack_->currentWidget()) {
        covered_page_->show();
    }
    covered_page_ = nullptr;

    QWidget *area_parent = whats_new_->parentWidget();
    // A stack 1280 wide leaves 1200 after the side insets; off the ready page that exceeds 960, so
    // 120 more come off each side.
    QRect area = rect_in(stack_, area_parent).adjusted(kInsetSide, kInsetTop, -kInsetSide, -kInsetBottom);
    if (stack_->currentWidget() == ready_) {
        // Over the ready page the notes take the room above its controls, which stay usable.
        const QRect controls = rect_in(ready_->controls(), area_parent);
        // With the controls' top at 500 the panel's bottom edge is set to 484, and its sides line
        // up with theirs.
        area.setLeft(controls.left());
        area.setRight(controls.right());
        area.setBottom(controls.top() - kControlsGap);
        ready_->set_heading_visible(false);
    } else {
        if (area.width() > kPanelMaximumWidth) {
            const int side = (area.width() - kPanelMaximumWidth) / 2;
            area.adjust(side, 0, -side, 0);
        }
        covered_page_ = stack_->currentWidget();
        covered_page_->hide();
    }
    whats_new_->setGeometry(area);
    whats_new_->raise();
}

// Gives back the ready page's heading and the hidden page, leaving the panel itself alone.
void LauncherWindow::uncover_page() {
    ready_->set_heading_visible(true);
    if (covered_page_ != nullptr && covered_page_ == stack_->currentWidget()) {
        covered_page_->show();
    }
    covered_page_ = nullptr;
}

void LauncherWindow::show_whats_new_after_update() {
    // With no feed or with startup checks off, the version counts as seen at once, so its notes do
    // not come up at a later start.
    if (!services_.updates || !settings_.check_updates_on_startup) {
        remember_this_version();
        return;
    }
    // A failure shows nothing and keeps the last seen version, so the next start tries again.
    services_.updates->fetch_releases([this](const UpdateFeedProvider::Response &response) {
        if (!response.ok) {
            return;
        }
        const std::optional<QList<ReleaseHistory::Release>> releases = ReleaseHistory::interpret(response.body, nullptr);
        if (!releases) {
            return;
        }
        // Read before remember_this_version overwrites it, as it is the lower bound of the search.
        const QString last_seen = QString::fromStdString(settings_.last_seen_version);
        QList<ReleaseHistory::Release> missed;
        for (const ReleaseHistory::Release &release : *releases) {
            // The last seen version is excluded and the running one included: going from 1.2.0 to
            // 1.4.0 keeps the notes of 1.3.0 and 1.4.0, but not those of 1.5.0.
            if (ReleaseHistory::compare(release.version, last_seen) > 0 &&
                ReleaseHistory::compare(release.version, version_) <= 0) {
                missed.push_back(release);
            }
        }
        // Recorded even when no release falls in the range, so the next start does not search the
        // same span.
        remember_this_version();
        if (!missed.isEmpty()) {
            whats_new_->open(QString(ui_text::whats_new_updated).arg(version_));
            place_whats_new();
            whats_new_->show_releases(missed, version_);
        }
    });
}

void LauncherWindow::remember_this_version() {
    settings_.last_seen_version = version_.toStdString();
    save_settings_or_warn();
}

}  // namespace kesh::launcher
