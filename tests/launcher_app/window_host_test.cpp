// The main window's holder: a rebuild gives a new window at the old one's place after the signal has
// returned, and a later launcher's request brings a minimised or hidden window back.

#include <QPointer>
#include <gtest/gtest.h>

#include "launcher/app/window/launcher_window.h"
#include "launcher/app/window/window_host.h"
#include "tests/launcher_app/event_wait.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::AppPaths;
using kesh::launcher::LauncherWindow;
using kesh::launcher::WindowHost;


TEST(WindowHost, ARebuildReplacesTheWindowAtTheSamePlaceOnceTheSignalReturned) {
    kesh::test::test_application();
    WindowHost host(AppPaths("/c", "/d", "/r", "/p"), QString(), QStringLiteral("1.7.0"));
    host.build(QRect(40, 50, 900, 640));
    QPointer<LauncherWindow> old = host.window();
    ASSERT_NE(nullptr, old);
    EXPECT_TRUE(old->isVisible());
    EXPECT_EQ(QRect(40, 50, 900, 640), old->geometry());

    old->setGeometry(70, 80, 1000, 700);
    emit old->rebuild_requested();
    // The window that emitted is still whole when its signal returns.
    EXPECT_EQ(old.data(), host.window());
    ASSERT_TRUE(kesh::test::run_events_until([&] { return old.isNull(); }));
    ASSERT_NE(nullptr, host.window());
    EXPECT_TRUE(host.window()->isVisible());
    EXPECT_EQ(QRect(70, 80, 1000, 700), host.window()->geometry());
}

TEST(WindowHost, ActivationBringsTheWindowBack) {
    kesh::test::test_application();
    WindowHost host(AppPaths("/c", "/d", "/r", "/p"), QString(), QStringLiteral("1.7.0"));
    host.activate();  // no window yet: nothing to do
    host.build(std::nullopt);
    LauncherWindow &window = *host.window();

    window.showMinimized();
    host.activate();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    window.hide();
    host.activate();
    EXPECT_TRUE(window.isVisible());

    window.showMaximized();
    window.showMinimized();
    host.activate();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_FALSE(window.isMinimized());
}
