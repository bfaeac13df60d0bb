// The settings dialog as the window runs it: each change is stored and saved at once, the theme shown
// at once, and a new language by a rebuilt window once the dialog closes.
#include <algorithm>
#include <vector>

#include "launcher/app/dialogs/settings_dialog.h"
#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

void LauncherWindow::open_settings() {
    SettingsDialog dialog(settings_.theme, settings_.check_updates_on_startup, settings_.record_sessions, this);
    dialog.set_language(QString::fromStdString(settings_.language));
    connect(&dialog, &SettingsDialog::language_changed, this, [this](const QString &code) {
        settings_.language = code.toUtf8().toStdString();
        save_settings_or_warn();
    });
    connect(&dialog, &SettingsDialog::theme_changed, this, [this](LauncherSettings::Theme theme) {
        settings_.theme = theme;
        apply_theme();
        save_settings_or_warn();
    });
    connect(&dialog, &SettingsDialog::check_updates_changed, this, [this](bool on) {
        settings_.check_updates_on_startup = on;
        save_settings_or_warn();
    });
    connect(&dialog, &SettingsDialog::record_sessions_changed, this, [this](bool on) {
        settings_.record_sessions = on;
        save_settings_or_warn();
    });
    dialog.exec();

    QString wanted =
        settings_.language.empty() ? ui_text::system_language() : QString::fromStdString(settings_.language);
    // A code the launcher does not speak is English, so a window rebuilt for it would look the same.
    const std::vector<ui_text::Language> &languages = ui_text::languages();
    if (std::none_of(languages.begin(), languages.end(),
                     [&](const ui_text::Language &language) { return wanted == QLatin1String(language.code); })) {
        wanted = QString::fromLatin1(languages.front().code);
    }
    // While the game runs the window must stay; the saved language shows when it is next built.
    if (wanted != ui_text::language() && !game_running()) {
        emit rebuild_requested();
    }
}

}  // namespace kesh::launcher
