#pragma once
// The one application object of a test program, made on first use and kept to the end: Qt allows one
// per process, and widgets, palettes and pixmaps need it.

#include <QApplication>

namespace kesh::test {

inline QApplication &test_application() {
    static int argc = 1;
    static char name[] = "launcher_app_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kesh::test
