// Installing an update: the progress of the download and the swap, then the offer to restart into the
// new version or the reason it was not installed.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

#include "launcher/app/services/update_installer.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

// The bar's steps once the package's size is known.
constexpr int kProgressSteps = 1000;

}  // namespace

void LauncherWindow::install_update(const UpdateChecker::Result &result, const QString &package) {
    if (!services_.installer) {
        return;
    }
    if (game_running()) {
        QMessageBox::information(this, ui_text::update_available_title, ui_text::update_close_game, QMessageBox::Ok);
        return;
    }
    // The callbacks hold their own copies of the version and page, so they do not depend on
    // `result` outliving this call.
    const QString version = result.latest_version;
    const QUrl page = result.release_page;

    auto *dialog = new QProgressDialog(this);
    dialog->setWindowTitle(ui_text::update_available_title);
    dialog->setLabelText(QString(ui_text::update_downloading).arg(version));
    dialog->setCancelButtonText(ui_text::cancel);
    // An empty range shows a busy bar until the first progress with a known size sets real steps.
    dialog->setRange(0, 0);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    // Reaching the last step must not close or reset the dialog, because the swap still follows
    // the download.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    connect(dialog, &QProgressDialog::canceled, this, [this] { services_.installer->cancel(); });
    dialog->show();

    UpdateInstaller::Request request;
    request.version = version;
    // `package` must be a key of the result's assets, as value gives a default-constructed entry
    // for an unknown one.
    request.package = result.assets.value(package);
    request.checksums = result.assets.value(QString::fromLatin1(UpdatePackage::checksums_name));

    // The dialog is a child of the window and may be deleted first; the guarded pointer then reads
    // as null and the callbacks skip it.
    const QPointer<QProgressDialog> guarded(dialog);
    const auto progress = [guarded, version](const UpdateInstaller::Progress &progress) {
        if (!guarded) {
            return;
        }
        if (progress.installing) {
            // The swap runs to its end: nothing may cancel it from here.
            guarded->setLabelText(QString(ui_text::update_installing).arg(version));
            guarded->setCancelButton(nullptr);
            guarded->setRange(0, 0);
        } else if (progress.total > 0) {
            guarded->setRange(0, kProgressSteps);
            // Multiplying first keeps the fraction: 25 MB of 80 MB gives step 312, where dividing
            // first would give 0. The cap holds the bar at 1000 if more arrives than announced.
            guarded->setValue(int(std::min<qint64>(progress.received * kProgressSteps / progress.total, kProgressSteps)));
        }
    };
    const auto done = [this, guarded, version, page](const UpdateInstaller::Outcome &outcome) {
        if (guarded) {
            // Cut off first, so that nothing the closing dialog emits reaches the installer as a
            // cancel.
            disconnect(guarded, nullptr, this, nullptr);
            guarded->hide();
            guarded->deleteLater();
        }
        // A cancelled install ends here without a box; only success and other failures are
        // reported.
        if (outcome.ok) {
            offer_restart(version);
        } else if (!outcome.cancelled) {
            show_update_failed(outcome.error, page);
        }
    };
    services_.installer->install(request, progress, done);
}

void LauncherWindow::offer_restart(const QString &version) {
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(ui_text::update_installed_title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(ui_text::update_installed_body).arg(version));
    QPushButton *restart = box.addButton(ui_text::restart_now, QMessageBox::AcceptRole);
    box.addButton(ui_text::later, QMessageBox::RejectRole);
    box.exec();
    // Any answer but the restart button, closing the box included, leaves the launcher running.
    if (box.clickedButton() != restart) {
        return;
    }
    // The program quits only once restart reports success; otherwise it stays open and a warning
    // says so.
    if (services_.installer->restart()) {
        QCoreApplication::quit();
        return;
    }
    QMessageBox::warning(this, ui_text::update_installed_title, QString(ui_text::update_restart_failed).arg(version),
                         QMessageBox::Ok);
}

void LauncherWindow::show_update_failed(const QString &error, const QUrl &page) {
    // The installer's reasons come from the network and the file system, so they are never read as markup.
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(ui_text::update_failed_title);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString(ui_text::update_failed_body).arg(error));
    // Without a valid page there is no button to open it, and the pointer stays null for the test
    // after exec.
    QPushButton *open_page = page.isValid() ? box.addButton(ui_text::update_now, QMessageBox::AcceptRole) : nullptr;
    box.addButton(ui_text::not_now, QMessageBox::RejectRole);
    box.exec();
    if (open_page != nullptr && box.clickedButton() == open_page) {
        services_.desktop->open_url(page.toString(QUrl::FullyEncoded));
    }
}

}  // namespace kesh::launcher
