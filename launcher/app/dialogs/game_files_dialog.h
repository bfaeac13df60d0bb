#pragma once
// "Game files": which set-up edition to play, setting an edition up (again), opening its files, the
// folder disc images are copied into, verifying the chosen edition, and the link to a separately owned
// remastered edition. The dialog only shows and asks: every change is made by whoever listens to its
// signals, and what it shows is built once, except the games folder line and the remaster controls.

#include <QDialog>
#include <QString>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QShowEvent;

namespace kesh::launcher {

// One edition row.
struct GameFilesEdition {
    QString id;     // the catalogue's edition id
    QString name;   // its display name
    QString files;  // its set-up game data folder as shown; empty when it is not set up
};

class GameFilesDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimum_width = 540;
    static constexpr int indent = 32;

    // `playing`: a game runs, so neither the edition played nor its files may change.
    GameFilesDialog(const std::vector<GameFilesEdition> &editions, const QString &active_id,
                    const QString &games_root, bool playing, QWidget *parent = nullptr);

    // Object names of an edition's widgets.
    static QString radio_name(const QString &id);
    static QString set_up_name(const QString &id);
    static QString status_name(const QString &id);

    // Neither emits `use_remaster_changed`.
    void set_remaster(bool use, const QString &where);
    void set_games_root(const QString &path);

signals:
    void version_chosen(const QString &id);
    void set_up(const QString &id);
    void show_game_files(const QString &id);
    void verify_game_files();
    void change_games_root();
    void use_remaster_changed(bool use);
    void choose_remaster();
    void find_remaster();

protected:
    // Word-wrapped notes need more height at the dialog's width than its first layout gave them.
    void showEvent(QShowEvent *event) override;

private:
    void edition_clicked(const QString &id);

    QLabel *games_root_ = nullptr;
    QCheckBox *use_remaster_ = nullptr;
    QLabel *remaster_where_ = nullptr;
    QButtonGroup *radios_ = nullptr;
    QString active_;
};

}  // namespace kesh::launcher
