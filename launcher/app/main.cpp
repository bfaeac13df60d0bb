// kesh-native-launcher: prepares the game data, saves and mods, and starts kesh-native.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("kesh-native");
    QApplication::setApplicationDisplayName("Selvane Native");
    QMainWindow window;
    window.setWindowTitle("Selvane Native");
    window.setMinimumSize(860, 600);
    window.resize(1100, 680);
    window.show();
    return app.exec();
}
