#pragma once
// The launcher's choosers, with their titles, filters and start folders, in the current language. Each
// returns the chosen path, or an empty text when the user cancelled. It remembers nothing.

#include <QString>

class QWidget;

namespace kesh::launcher {

class DesktopProvider;
class FileDialogsProvider;

// Opens `folder` in the desktop's file manager; when the desktop has no program that opens folders, a
// message gives the folder's path, which the user can select and copy.
void open_folder_or_show_path(QWidget *parent, DesktopProvider &desktop, const QString &folder);

class LauncherDialogs {
public:
    explicit LauncherDialogs(FileDialogsProvider &provider) : provider_(provider) {}

    QString choose_disc_image(QWidget *parent, const QString &start_folder);
    QString choose_game_folder(QWidget *parent);
    QString choose_games_root(QWidget *parent, const QString &current);
    QString choose_save_folder(QWidget *parent, const QString &current);
    // Opens in the home folder when `current` is empty.
    QString choose_remaster_folder(QWidget *parent, const QString &current);
    QString choose_mod_folder(QWidget *parent);
    QString choose_memory_card(QWidget *parent);

private:
    FileDialogsProvider &provider_;
};

}  // namespace kesh::launcher
