#pragma once
// "Launcher settings": the launcher's language, its appearance, the update check at start and the
// recording of play sessions. There is no OK or Cancel: each change is a signal at once, and whoever
// listens stores it; the dialog keeps no copy of the settings.

#include <QDialog>
#include <QString>

#include "launcher/core/common/launcher_settings.h"

class QComboBox;
class QShowEvent;

namespace kesh::launcher {

class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int minimum_width = 460;

    // Building it emits nothing: the signals are connected once every choice shows its given value.
    SettingsDialog(LauncherSettings::Theme theme, bool check_updates, bool record_sessions, QWidget *parent = nullptr);

    // Shows the language of `code`; a code the launcher does not speak, or an empty one, shows "match
    // the system". Emits nothing.
    void set_language(const QString &code);

signals:
    void language_changed(const QString &code);  // empty: match the system
    void theme_changed(LauncherSettings::Theme theme);
    void check_updates_changed(bool on);
    void record_sessions_changed(bool on);

protected:
    // Grows the dialog so the wrapped note shows whole.
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *language_ = nullptr;
};

}  // namespace kesh::launcher
