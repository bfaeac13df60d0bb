#pragma once
// The main page once an edition is set up: Play, and around it the settings, mods, game files, the save
// folder and the memory-card import, on a glass panel over the backdrop.

#include <QString>
#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace kesh::launcher {

class ReadyPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int panel_maximum_width = 960;
    // Room beside the panel: the page's own margins.
    static constexpr int side_room = 80;

    explicit ReadyPage(QWidget *parent = nullptr);

    void set_edition(const QString &name);
    // Shown only with text, and only while the edition line is.
    void set_remaster_status(const QString &text);
    void set_save_folder(const QString &path);
    void set_status(const QString &text);
    QString status() const;
    void set_playing(bool playing);
    void set_heading_visible(bool visible);
    // The panel; the release notes are placed relative to it.
    QWidget *controls() const;
    // The narrowest the window may be without squeezing the panel.
    int minimum_width() const;
    void focus_default();
    void refresh_icons() {}

signals:
    void play();
    void settings();
    void mods();
    void game_files();
    void browse_saves();
    void open_saves();
    void import_card();
    // After every equalisation of the row buttons, so the window can read minimum_width again.
    void buttons_measured();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The six row buttons all get the widest one's width, so the two rows line up.
    void equalize_buttons();

    QFrame *hero_;
    QLabel *heading_;
    QLabel *edition_;
    QLabel *remaster_;
    QFrame *controls_;
    QLabel *save_folder_;
    QLabel *status_;
    QPushButton *play_;
    QPushButton *browse_saves_;
    QPushButton *import_card_;
    // Settings, Mods, Game files, Browse, Open folder, Import memory card.
    std::array<QPushButton *, 6> row_buttons_{};
};

}  // namespace kesh::launcher
