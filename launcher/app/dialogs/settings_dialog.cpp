/*
 * Shows the launcher's settings and reports each change at once through a signal, storing nothing
 * itself, so Close has nothing to confirm or undo. The constructor receives the theme and both
 * check box states, while the language is selected separately through set_language. Signals are
 * connected only after the initial values are in place, so opening the dialog announces no change.
 */
#include "launcher/app/dialogs/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

// The appearance choices in their order, each with its text.
struct ThemeChoice {
    LauncherSettings::Theme theme;
    const ui_text::Text *text;
};
const ThemeChoice kThemeChoices[] = {
    {LauncherSettings::Theme::System, &ui_text::theme_system},
    {LauncherSettings::Theme::Light, &ui_text::theme_light},
    {LauncherSettings::Theme::Dark, &ui_text::theme_dark},
};

}  // namespace

SettingsDialog::SettingsDialog(LauncherSettings::Theme theme, bool check_updates, bool record_sessions, QWidget *parent)
    : QDialog(parent) {
    setWindowTitle(ui_text::settings_title);
    setMinimumWidth(minimum_width);
    auto *column = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    column->addLayout(form);

    language_ = new QComboBox;
    language_->setObjectName(QStringLiteral("languageBox"));
    // Must stay first: set_language treats index 0 as the system language and falls back to it.
    language_->addItem(ui_text::language_system, QString());
    for (const ui_text::Language &language : ui_text::languages()) {
        language_->addItem(QString::fromUtf8(language.name), QString::fromLatin1(language.code));
    }
    form->addRow(ui_text::language_label, language_);

    auto *appearance = new QComboBox;
    for (const ThemeChoice &choice : kThemeChoices) {
        // The enum value travels as item data, so reordering the table changes only the display,
        // not which theme is picked or sent.
        appearance->addItem(*choice.text, static_cast<int>(choice.theme));
    }
    appearance->setCurrentIndex(appearance->findData(static_cast<int>(theme)));
    form->addRow(ui_text::theme_label, appearance);

    auto *updates = new QCheckBox(ui_text::check_updates_on_startup);
    updates->setChecked(check_updates);
    form->addRow(updates);

    auto *recording = new QCheckBox(ui_text::record_sessions);
    recording->setObjectName(QStringLiteral("recordSessionsCheck"));
    recording->setChecked(record_sessions);
    form->addRow(recording);

    auto *note = new QLabel(ui_text::record_sessions_note);
    Theme::set_role(note, Theme::muted_label);
    note->setWordWrap(true);
    // Ignored horizontally, so the note wraps to the dialog's width instead of widening it.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    form->addRow(note);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(ui_text::close);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // From here on, changes to the box are reported with the code stored in the chosen item, which
    // is empty for the system entry.
    connect(language_, &QComboBox::currentIndexChanged, this,
            [this](int index) { emit language_changed(language_->itemData(index).toString()); });
    connect(appearance, &QComboBox::currentIndexChanged, this, [this, appearance](int index) {
        emit theme_changed(static_cast<LauncherSettings::Theme>(appearance->itemData(index).toInt()));
    });
    connect(updates, &QCheckBox::toggled, this, &SettingsDialog::check_updates_changed);
    connect(recording, &QCheckBox::toggled, this, &SettingsDialog::record_sessions_changed);
}

void SettingsDialog::set_language(const QString &code) {
    const QSignalBlocker blocker(language_);
    // findData gives -1 for an unknown code, and an empty code skips the search. Both end at index
    // 0, the system entry, while a code found at index 2 selects 2. The blocker keeps this from
    // being emitted as the user's choice.
    const int found = code.isEmpty() ? -1 : language_->findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    language_->setCurrentIndex(found > 0 ? found : 0);
}

void SettingsDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The wrapped note's height depends on the width, which is known once the dialog is shown. A
    // dialog that is already tall enough keeps its size.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) {
        resize(width(), needed);
    }
}

}  // namespace kesh::launcher
