#pragma once
// The mods dialog: every mod of the user and example mods folders in load order, switched on and off
// and moved up and down with each change written to "mods.ini" at once; adding a mod from a folder,
// removing an installed one, opening the mods folder, and the fixed seed for new games, written when
// its field is left and when the dialog closes. Beside the list it explains the selected mod: why the
// game would refuse it, what it clashes with or needs, and which gameplay switches it sets and loses.

#include <QDialog>
#include <string>
#include <vector>

#include "launcher/core/mods/mod_library.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kesh::launcher {

class DesktopProvider;
class FileDialogsProvider;

class ModsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimum_width = 520;
    static constexpr int list_minimum_height = 220;

    // The providers must outlive the dialog.
    ModsDialog(ModLibrary library, FileDialogsProvider &dialogs, DesktopProvider &desktop, QWidget *parent = nullptr);

    // Every way of closing passes here, so the seed field is saved however the dialog ends.
    void done(int result) override;

private:
    void reload(const std::string &select_id);
    void fill_list(int row);
    void show_details();
    bool save();
    void save_seed();
    void toggled(QListWidgetItem *item);
    void move(int step);
    void add_mod();
    void remove_mod();
    void open_folder();
    int selected_row() const;
    void show_seed();
    void show_status(const QString &text);

    ModLibrary library_;
    FileDialogsProvider &dialogs_;
    DesktopProvider &desktop_;
    std::vector<ModEntry> entries_;  // row i of the list is entry i
    QListWidget *list_ = nullptr;
    QLabel *empty_ = nullptr;
    QLabel *details_ = nullptr;
    QLabel *status_ = nullptr;
    QWidget *seed_row_ = nullptr;
    QLineEdit *seed_ = nullptr;
    QPushButton *remove_ = nullptr;
    QPushButton *up_ = nullptr;
    QPushButton *down_ = nullptr;
};

}  // namespace kesh::launcher
