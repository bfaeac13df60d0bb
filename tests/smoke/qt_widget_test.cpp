/*
 * Shows a label on Qt's offscreen platform and checks that it is visible and has a width.
 */
#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

TEST(QtWidget, ShowsOnTheOffscreenPlatform) {
    // QApplication keeps using argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "smoke";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    EXPECT_EQ(QString("offscreen"), QApplication::platformName());
    QLabel label("Selvane Native");
    label.show();
    QApplication::processEvents();
    EXPECT_TRUE(label.isVisible());
    EXPECT_GT(label.sizeHint().width(), 0);
}
