/*
 * Turns the list of editions into a column of radio buttons, status lines and buttons, and passes
 * clicks on as signals. The constructor builds every widget once and copies the ids its handlers
 * need, so the list handed in need not outlive it. Later updates arrive through set_remaster and
 * set_games_root, which only rewrite what is shown. active_ holds the edition last chosen, and
 * edition_clicked compares each click with it before it announces a change. When the dialog is
 * shown, showEvent corrects its height for the wrapped text.
 */
#include "launcher/app/dialogs/game_files_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

constexpr int kSpacing = 6;
constexpr int kBoxMargin = 12;
constexpr int kBlockGap = 4;
constexpr int kSectionGap = 14;
constexpr int kHeadingWeight = 700;
// Name of the dynamic property that ties a radio button to its edition; the constructor writes it
// and the click handler reads it back, so both must use this constant.
constexpr const char *kEditionProperty = "edition";

// Made without a parent, as are the helpers' other widgets; the layout it is added to hands it to
// the dialog's widget tree, which then owns it.
QFrame *separator() {
    auto *line = new QFrame;
    Theme::set_role(line, Theme::separator);
    return line;
}

// Paths and notes are shown as they are written, never as markup.
QLabel *muted(const QString &text, bool selectable) {
    auto *label = new QLabel(text);
    // QLabel guesses the format by default, so a folder name that looks like HTML would otherwise
    // be rendered as such.
    label->setTextFormat(Qt::PlainText);
    Theme::set_role(label, Theme::muted_label);
    label->setWordWrap(true);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    return label;
}

// Works on a copy of the given font and changes only the weight, so family and size stay those of
// the caller's font.
QLabel *heading(const QString &text, const QFont &font) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont bold = font;
    bold.setWeight(QFont::Weight(kHeadingWeight));
    label->setFont(bold);
    return label;
}

// The row joins the column before it is returned, so buttons added to it later are parented at
// once.
QHBoxLayout *button_row(QVBoxLayout *column, int left) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(left, 0, 0, 0);
    column->addLayout(row);
    return row;
}

QPushButton *button(QHBoxLayout *row, const QString &text) {
    auto *pushed = new QPushButton(text);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one the user never aimed at.
    pushed->setAutoDefault(false);
    row->addWidget(pushed);
    return pushed;
}

void section_break(QVBoxLayout *column) {
    column->addSpacing(kSectionGap);
    column->addWidget(separator());
    column->addSpacing(kSectionGap);
}

}  // namespace

GameFilesDialog::GameFilesDialog(const std::vector<GameFilesEdition> &editions, const QString &active_id,
                                 const QString &games_root, bool playing, QWidget *parent)
    : QDialog(parent), active_(active_id) {
    setWindowTitle(ui_text::game_files);
    setMinimumWidth(minimum_width);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(kSpacing);
    const QFont font = parentWidget() != nullptr ? parentWidget()->font() : this->font();

    column->addWidget(heading(ui_text::game_discs_label, font));
    column->addWidget(muted(ui_text::game_discs_note, false));
    auto *box = new QFrame;
    Theme::set_role(box, Theme::options_box);
    auto *blocks = new QVBoxLayout(box);
    blocks->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    blocks->setSpacing(kSpacing);
    // The group is no widget and no layout adopts it, so the dialog is its parent and frees it.
    radios_ = new QButtonGroup(this);
    radios_->setExclusive(true);
    for (std::size_t i = 0; i < editions.size(); ++i) {
        const GameFilesEdition &edition = editions[i];
        const bool set_up_already = !edition.files.isEmpty();
        // Separators go between editions only: three editions get two lines, and a single one gets
        // none.
        if (i > 0) {
            blocks->addSpacing(kBlockGap);
            blocks->addWidget(separator());
            blocks->addSpacing(kBlockGap);
        }
        auto *radio = new QRadioButton(QString(ui_text::play_edition).arg(edition.name));
        radio->setObjectName(radio_name(edition.id));
        // If active_id matches no edition, no radio button starts checked.
        radio->setChecked(edition.id == active_id);
        // Checked and enabled are independent: an active edition without files is shown as chosen
        // but cannot be clicked.
        radio->setEnabled(set_up_already && !playing);
        radio->setProperty(kEditionProperty, edition.id);
        radios_->addButton(radio);
        blocks->addWidget(radio);

        QLabel *status = muted(set_up_already ? QString(ui_text::files_at).arg(edition.files) : QString(ui_text::not_set_up),
                               true);
        status->setObjectName(status_name(edition.id));
        status->setContentsMargins(indent, 0, 0, 0);
        blocks->addWidget(status);

        QHBoxLayout *row = button_row(blocks, indent);
        QPushButton *set_up_button = button(row, set_up_already ? ui_text::set_up_again : ui_text::set_up);
        set_up_button->setObjectName(set_up_name(edition.id));
        set_up_button->setEnabled(!playing);
        QPushButton *show_files = button(row, ui_text::show_files);
        // Showing the folder changes nothing, so unlike setting up it stays available while a game
        // runs.
        show_files->setEnabled(set_up_already);
        row->addStretch();
        // A copy for the lambdas, because edition refers into the caller's vector and the clicks
        // come after the constructor has returned.
        const QString id = edition.id;
        connect(set_up_button, &QPushButton::clicked, this, [this, id] { emit set_up(id); });
        connect(show_files, &QPushButton::clicked, this, [this, id] { emit show_game_files(id); });
    }
    column->addWidget(box);
    // One handler serves all radio buttons by reading the id off the clicked one. buttonClicked
    // does not fire for setChecked, so the initial selection above is not reported.
    connect(radios_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton *clicked) { edition_clicked(clicked->property(kEditionProperty).toString()); });

    section_break(column);
    column->addWidget(heading(ui_text::games_folder_label, font));
    column->addWidget(muted(ui_text::games_root_note, false));
    games_root_ = muted(QString(ui_text::folder_at).arg(games_root), true);
    games_root_->setObjectName(QStringLiteral("gamesRoot"));
    column->addWidget(games_root_);
    QHBoxLayout *folder_row = button_row(column, 0);
    QPushButton *change = button(folder_row, ui_text::change_folder);
    QPushButton *verify = button(folder_row, ui_text::verify_selected);
    verify->setObjectName(QStringLiteral("verifySelectedButton"));
    verify->setEnabled(!active_id.isEmpty());
    connect(change, &QPushButton::clicked, this, &GameFilesDialog::change_games_root);
    connect(verify, &QPushButton::clicked, this, &GameFilesDialog::verify_game_files);

    section_break(column);
    column->addWidget(heading(ui_text::remaster_optional_label, font));
    column->addWidget(muted(ui_text::remaster_note, false));
    use_remaster_ = new QCheckBox(ui_text::use_remaster);
    use_remaster_->setObjectName(QStringLiteral("useRemasterCheck"));
    column->addWidget(use_remaster_);
    // Starts empty, as the box above starts unchecked; set_remaster supplies both.
    remaster_where_ = muted(QString(), true);
    remaster_where_->setObjectName(QStringLiteral("remasterWhere"));
    column->addWidget(remaster_where_);
    QHBoxLayout *remaster_row = button_row(column, 0);
    QPushButton *choose = button(remaster_row, ui_text::choose_remaster);
    QPushButton *find = button(remaster_row, ui_text::find_remaster);
    connect(use_remaster_, &QCheckBox::toggled, this, &GameFilesDialog::use_remaster_changed);
    connect(choose, &QPushButton::clicked, this, &GameFilesDialog::choose_remaster);
    connect(find, &QPushButton::clicked, this, &GameFilesDialog::find_remaster);

    column->addSpacing(kSectionGap);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(ui_text::close);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The three name helpers append the id to a fixed prefix, so each edition's widgets can be told
// apart as long as ids are unique.
QString GameFilesDialog::radio_name(const QString &id) { return QStringLiteral("editionRadio_") + id; }

QString GameFilesDialog::set_up_name(const QString &id) { return QStringLiteral("setUpButton_") + id; }

QString GameFilesDialog::status_name(const QString &id) { return QStringLiteral("editionStatus_") + id; }

void GameFilesDialog::set_remaster(bool use, const QString &where) {
    // Without the blocker, setChecked would fire toggled, which is wired straight to
    // use_remaster_changed, and the listener would take its own update for a click.
    const QSignalBlocker quiet(use_remaster_);
    use_remaster_->setChecked(use);
    remaster_where_->setText(where);
}

void GameFilesDialog::set_games_root(const QString &path) { games_root_->setText(QString(ui_text::folder_at).arg(path)); }

void GameFilesDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Measured at the present width, and the dialog only ever grows: at 540 wide and 600 high, a
    // need of 680 resizes it to 540 by 680, while a need of 500 leaves it alone.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) {
        resize(width(), needed);
    }
}

// Clicking the radio button that is already checked still fires buttonClicked, so an unchanged id
// is dropped here. With "a" active, a click on "a" emits nothing, and one on "b" stores "b" before
// emitting version_chosen.
void GameFilesDialog::edition_clicked(const QString &id) {
    if (id == active_) {
        return;
    }
    active_ = id;
    emit version_chosen(id);
}

}  // namespace kesh::launcher
