/*
 * Gives each chooser its title and start folder and passes the call to the file dialogs provider,
 * whose answer goes back to the caller unchanged. The choosers for single files also pass a name
 * filter. Opening a folder goes through the desktop provider instead, with a message box when that
 * reports failure.
 */
#include "launcher/app/services/launcher_dialogs.h"

#include <QDir>
#include <QMessageBox>

#include "launcher/app/services/desktop_provider.h"
#include "launcher/app/services/file_dialogs_provider.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

void open_folder_or_show_path(QWidget *parent, DesktopProvider &desktop, const QString &folder) {
    if (desktop.open_folder(folder)) {
        return;
    }
    QMessageBox box(QMessageBox::Information, ui_text::open_folder_failed_title,
                    QString(ui_text::open_folder_failed_body).arg(folder), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("openFolderFailedBox"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Returns only once the user closes the box, but runs its own event loop meanwhile, so other
    // signals and timers are still handled during the call.
    box.exec();
}

QString LauncherDialogs::choose_disc_image(QWidget *parent, const QString &start_folder) {
    return provider_.choose_file(parent, ui_text::image_dialog_title, start_folder, ui_text::image_filter);
}

QString LauncherDialogs::choose_game_folder(QWidget *parent) {
    return provider_.choose_folder(parent, ui_text::folder_dialog_title, QDir::homePath());
}

// `current` is passed on even when empty; only the remaster chooser replaces an empty one with the
// home folder.
QString LauncherDialogs::choose_games_root(QWidget *parent, const QString &current) {
    return provider_.choose_folder(parent, ui_text::games_root_dialog_title, current);
}

QString LauncherDialogs::choose_save_folder(QWidget *parent, const QString &current) {
    return provider_.choose_folder(parent, ui_text::save_dialog_title, current);
}

QString LauncherDialogs::choose_remaster_folder(QWidget *parent, const QString &current) {
    return provider_.choose_folder(parent, ui_text::remaster_dialog_title, current.isEmpty() ? QDir::homePath() : current);
}

QString LauncherDialogs::choose_mod_folder(QWidget *parent) {
    return provider_.choose_folder(parent, ui_text::mod_dialog_title, QDir::homePath());
}

QString LauncherDialogs::choose_memory_card(QWidget *parent) {
    return provider_.choose_file(parent, ui_text::card_dialog_title, QDir::homePath(), ui_text::card_filter);
}

}  // namespace kesh::launcher
