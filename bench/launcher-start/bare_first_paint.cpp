// A bare Qt 6 window of the launcher's first size, with its first paint noted (see first_paint.h).
#include <QApplication>
#include <QWidget>

#include "bench/launcher-start/first_paint.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1100, 680);
    window.show();
    return QApplication::exec();
}
