/*
 * Passes each request to Qt's static choosers, which return only once the dialog is closed.
 */
#include "launcher/app/services/file_dialogs_provider.h"

#include <QFileDialog>

namespace kesh::launcher {

QString NativeFileDialogsProvider::choose_file(QWidget *parent, const QString &title, const QString &start_folder,
                                               const QString &filter) {
    // Only an existing file can be chosen; ";;" separates the entries of `filter`.
    return QFileDialog::getOpenFileName(parent, title, start_folder, filter);
}

QString NativeFileDialogsProvider::choose_folder(QWidget *parent, const QString &title, const QString &start_folder) {
    // Files are not shown, so a folder that looks empty may hold some.
    return QFileDialog::getExistingDirectory(parent, title, start_folder, QFileDialog::ShowDirsOnly);
}

}  // namespace kesh::launcher
