/*
 * Builds the main page: a plate with the heading and edition at the top, and a glass panel at the
 * bottom with Play, two rows of buttons, the save folder and a status line. Clicks leave the page
 * as signals, and the setters bring the state back in. Showing the page or changing its style or
 * font runs equalize_buttons, which ends with buttons_measured; a listener can then read an
 * up-to-date minimum_width.
 */
#include "launcher/app/pages/ready_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

// One button as data: its text, its object name and the page signal its click is forwarded to. The
// text is held by pointer and read when the constructor runs.
struct RowButton {
    const ui_text::Text *text;
    const char *object_name;
    void (ReadyPage::*clicked)();
};

// In the order of the two rows, three a row.
const RowButton kRowButtons[] = {
    {&ui_text::settings, "settingsButton", &ReadyPage::settings},
    {&ui_text::mods, "modsButton", &ReadyPage::mods},
    {&ui_text::game_files, "gameFilesButton", &ReadyPage::game_files},
    {&ui_text::browse, "browseSavesButton", &ReadyPage::browse_saves},
    {&ui_text::open_folder, "openSavesButton", &ReadyPage::open_saves},
    {&ui_text::import_card, "importCardButton", &ReadyPage::import_card},
};
constexpr std::size_t kButtonsPerRow = 3;
// This and the next constant are zero-based positions in kRowButtons. They must follow when the
// table is reordered, or set_playing would disable the wrong buttons.
constexpr std::size_t kBrowseSaves = 3;
constexpr std::size_t kImportCard = 5;

// Makes a selectable plain-text line for the plate and adds it to the layout, which hands it to
// the plate. The text shadow is added on top of the role.
QLabel *hero_label(QVBoxLayout *layout, const QString &text, const char *object_name) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QLatin1String(object_name));
    Theme::set_role(label, Theme::hero_detail);
    Theme::add_text_shadow(label);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

}  // namespace

ReadyPage::ReadyPage(QWidget *parent) : QWidget(parent) {
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(40, 26, 40, 22);
    page->setSpacing(2);
    // The words stand on a plate of glass of their own width: the picture behind them has light clouds.
    auto *hero_row = new QHBoxLayout;
    page->addLayout(hero_row);
    hero_ = new QFrame;
    Theme::set_role(hero_, Theme::hero_panel);
    hero_row->addWidget(hero_);
    hero_row->addStretch(1);
    auto *hero = new QVBoxLayout(hero_);
    hero->setContentsMargins(16, 10, 16, 12);
    hero->setSpacing(2);
    heading_ = hero_label(hero, ui_text::ready_heading, "pageHeading");
    // Replaces the detail role that hero_label has just given, so this must come after the call.
    Theme::set_role(heading_, Theme::hero_subtitle);
    edition_ = hero_label(hero, QString(), "installedEdition");
    remaster_ = hero_label(hero, QString(), "remasterStatus");
    remaster_->hide();
    // Takes up the spare height, which keeps the plate at the top and the panel at the bottom.
    page->addStretch(1);

    auto *panel_row = new QHBoxLayout;
    page->addLayout(panel_row);
    panel_row->addStretch();
    controls_ = new QFrame;
    Theme::set_role(controls_, Theme::glass_panel);
    controls_->setMaximumWidth(panel_maximum_width);
    // The panel has stretch 1 and the spacers beside it 0, so it takes the width first. Once it
    // reaches its maximum, the rest goes to the spacers and the panel stays centred.
    panel_row->addWidget(controls_, 1);
    panel_row->addStretch();

    auto *panel = new QVBoxLayout(controls_);
    panel->setContentsMargins(16, 16, 16, 16);
    panel->setSpacing(12);
    play_ = new QPushButton(ui_text::play);
    play_->setObjectName(QStringLiteral("playButton"));
    Theme::set_role(play_, Theme::play_button);
    play_->setMinimumHeight(64);
    play_->setCursor(Qt::PointingHandCursor);
    play_->setAutoDefault(true);
    panel->addWidget(play_);
    connect(play_, &QPushButton::clicked, this, &ReadyPage::play);

    QHBoxLayout *row = nullptr;
    // A new row starts at i = 0 and i = 3, so `row` is set before the first button needs it. The
    // loop runs over row_buttons_, so the table must have at least as many entries.
    for (std::size_t i = 0; i < row_buttons_.size(); ++i) {
        if (i % kButtonsPerRow == 0) {
            row = new QHBoxLayout;
            panel->addLayout(row);
        }
        auto *button = new QPushButton(*kRowButtons[i].text);
        button->setObjectName(QLatin1String(kRowButtons[i].object_name));
        Theme::set_role(button, Theme::glass_button);
        button->setCursor(Qt::PointingHandCursor);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
        // Connects signal to signal: the click is re-emitted by the page without a slot between.
        connect(button, &QPushButton::clicked, this, kRowButtons[i].clicked);
        row_buttons_[i] = button;
    }
    browse_saves_ = row_buttons_[kBrowseSaves];
    import_card_ = row_buttons_[kImportCard];
    // The button's own text does not say what is browsed, so a screen reader is given the save
    // folder label in front of it.
    browse_saves_->setAccessibleName(QString(ui_text::save_folder_label) + QLatin1Char(' ') + QString(ui_text::browse));

    auto *path_row = new QHBoxLayout;
    panel->addLayout(path_row);
    path_row->addWidget(new QLabel(QString(ui_text::save_folder_label) + QLatin1Char(':')), 0, Qt::AlignTop);
    save_folder_ = new QLabel;
    save_folder_->setTextFormat(Qt::PlainText);
    save_folder_->setObjectName(QStringLiteral("saveFolderPath"));
    // Serves until set_save_folder replaces it with the full path followed by the same note.
    save_folder_->setToolTip(ui_text::save_folder_note);
    save_folder_->setMinimumWidth(80);
    // Ignored horizontally: a long path wraps instead of widening the panel.
    save_folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    save_folder_->setWordWrap(true);
    save_folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path_row->addWidget(save_folder_, 1);

    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    status_->setObjectName(QStringLiteral("readyStatus"));
    status_->setAlignment(Qt::AlignHCenter);
    status_->setWordWrap(true);
    status_->hide();
    panel->addWidget(status_);
}

void ReadyPage::set_edition(const QString &name) { edition_->setText(QString(ui_text::installed_edition).arg(name)); }

// The text is stored even while the heading is hidden, and set_heading_visible shows it later.
void ReadyPage::set_remaster_status(const QString &text) {
    remaster_->setText(text);
    // isVisibleTo asks whether the edition line would show if the page did, so this works before
    // the page is on screen. It also keeps a status that arrives while the heading is hidden from
    // appearing on its own.
    remaster_->setVisible(!text.isEmpty() && edition_->isVisibleTo(this));
}

void ReadyPage::set_save_folder(const QString &path) {
    save_folder_->setText(path);
    save_folder_->setToolTip(path + QLatin1Char('\n') + QString(ui_text::save_folder_note));
}

void ReadyPage::set_status(const QString &text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

QString ReadyPage::status() const { return status_->text(); }

// While the game runs, Play, browsing the saves and importing a card are blocked; the other four
// row buttons stay usable. The call with false undoes all of it, the text on Play included.
void ReadyPage::set_playing(bool playing) {
    play_->setEnabled(!playing);
    play_->setText(playing ? ui_text::playing : ui_text::play);
    browse_saves_->setEnabled(!playing);
    import_card_->setEnabled(!playing);
}

void ReadyPage::set_heading_visible(bool visible) {
    hero_->setVisible(visible);
    heading_->setVisible(visible);
    edition_->setVisible(visible);
    // The remaster line returns only if it has a text; showing it empty would leave a blank line
    // on the plate.
    remaster_->setVisible(visible && !remaster_->text().isEmpty());
}

QWidget *ReadyPage::controls() const { return controls_; }

// The panel's hint includes the button widths that equalize_buttons sets, so a value read before
// buttons_measured can be out of date after a style or font change.
int ReadyPage::minimum_width() const { return controls_->minimumSizeHint().width() + side_room; }

void ReadyPage::focus_default() { play_->setFocus(); }

// Measures at each showing, so the buttons match even if no style or font change has come in.
void ReadyPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    equalize_buttons();
}

// The base class handles the event first. The timer has the page as its context, so a page
// destroyed before it fires is not called.
void ReadyPage::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        // After the new style or font has reached the buttons.
        QTimer::singleShot(0, this, &ReadyPage::equalize_buttons);
    }
}

// Gives the row buttons one common minimum width in two passes: the first finds the widest hint,
// the second applies it. Hints of 90, 120 and 105 make all of them at least 120 wide. The search
// starts from 0 on each run, so a smaller font lets the buttons shrink again.
void ReadyPage::equalize_buttons() {
    int widest = 0;
    for (QPushButton *button : row_buttons_) {
        button->setMinimumWidth(0);
        // Has the current style applied before the hint is read, as the hint depends on the
        // style's font and padding.
        button->ensurePolished();
        widest = std::max(widest, button->sizeHint().width());
    }
    for (QPushButton *button : row_buttons_) {
        button->setMinimumWidth(widest);
    }
    QLayout *panel = controls_->layout();
    panel->invalidate();
    // Invalidating marks only the panel's own layout; activating it measures the button rows again as
    // well, so the width read on the signal is already the new one.
    panel->activate();
    emit buttons_measured();
}

}  // namespace kesh::launcher
