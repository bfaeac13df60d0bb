// kesh-native-launcher: prepares the game data, saves and mods, and starts kesh-native.
#include <QApplication>
#include <QMainWindow>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"

int main(int argc, char **argv) {
    using kesh::launcher::Theme;
    QApplication app(argc, argv);
    QApplication::setApplicationName("kesh-native");
    QApplication::setApplicationDisplayName("Selvane Native");
    Theme::apply(app, Theme::resolve_dark(kesh::launcher::LauncherSettings::Theme::System));
    QMainWindow window;
    window.setWindowTitle(kesh::launcher::ui_text::window_title);
    window.setWindowIcon(Theme::window_icon());
    window.setMinimumSize(860, 600);
    window.resize(1100, 680);
    window.show();
    return app.exec();
}
