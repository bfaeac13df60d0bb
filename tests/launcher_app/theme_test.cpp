// The theme from the shipped resources: palette and style sheet per scheme, painted icons at device
// pixel ratio 2, the two pictures and the text shadow.

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "launcher/app/window/theme.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::LauncherSettings;
using kesh::launcher::Theme;
using kesh::test::test_application;

namespace {

constexpr qreal kRatio = 2;  // QT_SCALE_FACTOR of this test program

QString hex_at(const QPixmap &pixmap, qreal x, qreal y) {
    const QImage image = pixmap.toImage();
    const QColor c = image.pixelColor(int(x * image.width()), int(y * image.height()));
    return c.alpha() == 0 ? QStringLiteral("transparent") : c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

}  // namespace

TEST(Theme, ThePreferenceDecidesTheScheme) {
    test_application();
    EXPECT_FALSE(Theme::resolve_dark(LauncherSettings::Theme::Light));
    EXPECT_TRUE(Theme::resolve_dark(LauncherSettings::Theme::Dark));
    // The offscreen platform reports no desktop scheme, which is light.
    EXPECT_FALSE(Theme::resolve_dark(LauncherSettings::Theme::System));
}

TEST(Theme, ApplyingSetsThePaletteAndAStyleSheetWithoutMarkers) {
    QApplication &app = test_application();
    const struct {
        QPalette::ColorRole role;
        const char *light;
        const char *dark;
    } roles[] = {
        {QPalette::Window, "#f7f1e3", "#1d1710"},          {QPalette::WindowText, "#33261a", "#f5eedf"},
        {QPalette::Base, "#fffbf2", "#281f16"},            {QPalette::AlternateBase, "#f1e7d0", "#33281c"},
        {QPalette::Text, "#33261a", "#f5eedf"},            {QPalette::Button, "#f1e7d0", "#33281c"},
        {QPalette::ButtonText, "#33261a", "#f5eedf"},      {QPalette::Highlight, "#4f7a35", "#4f7a35"},
        {QPalette::HighlightedText, "#ffffff", "#ffffff"}, {QPalette::Link, "#7d5219", "#e8c987"},
        {QPalette::PlaceholderText, "#6e5b44", "#cdbfa5"}, {QPalette::ToolTipBase, "#fffbf2", "#281f16"},
        {QPalette::ToolTipText, "#33261a", "#f5eedf"},
    };
    const QRegularExpression marker(QStringLiteral("\\{[a-z_]+\\}|@[a-z_]"));
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        Theme::apply(app, dark);
        EXPECT_EQ(dark, Theme::is_dark());
        const QPalette palette = QApplication::palette();
        for (const auto &r : roles) {
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                EXPECT_EQ(QString::fromLatin1(dark ? r.dark : r.light), palette.color(group, r.role).name())
                    << "role " << int(r.role) << " group " << int(group);
            }
        }
        const QString sheet = app.styleSheet();
        EXPECT_FALSE(sheet.contains(marker)) << sheet.toStdString();
    }
    EXPECT_EQ(QColor(0xE8, 0xC9, 0x87), Theme::accent());
}

TEST(Theme, IconsArePaintedSquareAtTheDeviceRatio) {
    Theme::apply(test_application(), false);
    const struct {
        Theme::Icon icon;
        int size;
    } cases[] = {{Theme::Icon::Warning, 20}, {Theme::Icon::Disc, 18}, {Theme::Icon::Moon, 1}, {Theme::Icon(7), 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.icon));
        const QPixmap pixmap = Theme::pixmap(c.icon, c.size);
        EXPECT_EQ(QSize(int(c.size * kRatio), int(c.size * kRatio)), pixmap.size());
        EXPECT_EQ(kRatio, pixmap.devicePixelRatio());
    }
    const QImage unknown = Theme::pixmap(Theme::Icon(7), 20).toImage();
    EXPECT_EQ(unknown, [&] {
        QImage clear(unknown.size(), unknown.format());
        clear.fill(Qt::transparent);
        return clear;
    }());
}

TEST(Theme, IconsTakeTheColoursOfTheLastAppliedScheme) {
    // Points well inside one painted part of each icon, as fractions of its size.
    const struct {
        Theme::Icon icon;
        int size;
        qreal x, y;
        const char *light;
        const char *dark;
    } cases[] = {
        {Theme::Icon::Disc, 64, 0.50, 0.25, "#fffbf2", "#281f16"},          // surface inside the outline
        {Theme::Icon::Disc, 64, 0.655, 0.232, "#4f7a35", "#4f7a35"},        // the arc, at 60 degrees
        {Theme::Icon::Disc, 64, 0.50, 0.07, "#c9b48a", "#8a6a42"},          // the outline
        {Theme::Icon::Ready, 64, 0.22, 0.50, "#e6f0d9", "#26331b"},         // the disc
        {Theme::Icon::Ready, 64, 0.37, 0.59, "#3f7f2a", "#7fb85a"},         // the tick
        {Theme::Icon::Warning, 64, 0.25, 0.50, "#f8ead3", "#3a2a16"},       // the disc
        {Theme::Icon::Warning, 64, 0.50, 0.42, "#a85a0e", "#e8a13a"},       // the bar
        {Theme::Icon::Warning, 64, 0.50, 0.72, "#a85a0e", "#e8a13a"},       // the dot
        {Theme::Icon::Warning, 64, 0.50, 0.64, "#f8ead3", "#3a2a16"},       // between bar and dot
        {Theme::Icon::Folder, 64, 0.50, 0.78, "#6e5b44", "#cdbfa5"},        // the bottom edge
        {Theme::Icon::Folder, 64, 0.50, 0.60, "transparent", "transparent"},
        {Theme::Icon::Leaf, 64, 0.35, 0.45, "#3f7f2a", "#7fb85a"},          // the blade
        {Theme::Icon::Leaf, 64, 0.46, 0.54, "#fffbf2", "#281f16"},          // the vein
        {Theme::Icon::Leaf, 64, 0.80, 0.80, "transparent", "transparent"},
        {Theme::Icon::Sun, 64, 0.68, 0.50, "#6e5b44", "#cdbfa5"},           // the ring
        {Theme::Icon::Sun, 64, 0.50, 0.85, "#6e5b44", "#cdbfa5"},           // the ray pointing down
        {Theme::Icon::Sun, 64, 0.50, 0.50, "transparent", "transparent"},
        {Theme::Icon::Moon, 64, 0.25, 0.50, "#6e5b44", "#cdbfa5"},
        {Theme::Icon::Moon, 64, 0.62, 0.40, "transparent", "transparent"},  // the bite
        // A small icon's stroke stays 1.5 wide: 0.6 below the edge's middle is still fully covered.
        {Theme::Icon::Folder, 10, 0.50, 0.84, "#6e5b44", "#cdbfa5"},
    };
    for (const bool dark : {false, true}) {
        Theme::apply(test_application(), dark);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << (dark ? "dark" : "light") << " icon " << int(c.icon) << " size "
                                            << c.size << " at " << c.x << "," << c.y);
            EXPECT_EQ(QString::fromLatin1(dark ? c.dark : c.light), hex_at(Theme::pixmap(c.icon, c.size), c.x, c.y));
        }
    }
}

TEST(Theme, ThePicturesComeFromTheResources) {
    test_application();
    const QImage icon(QString::fromLatin1(Theme::icon_resource));
    EXPECT_EQ(QSize(512, 512), icon.size());
    EXPECT_TRUE(icon.hasAlphaChannel());
    // The backdrop is shipped at its own size and at the size that covers the window as it opens, and is
    // decoded from the smaller one that covers the area, at the size it covers.
    EXPECT_EQ(QSize(1672, 941), QImageReader(QString::fromLatin1(Theme::background_resource)).size());
    EXPECT_EQ(QSize(1208, 680), QImageReader(QStringLiteral(":/launcher/background-1208.jpg")).size());
    for (const QSize &cover : {QSize(800, 400), QSize(1100, 680), QSize(1600, 941)}) {
        const QImage background = Theme::background(cover);
        EXPECT_EQ(QSize(1672, 941).scaled(cover, Qt::KeepAspectRatioByExpanding), background.size()) << cover.width();
        EXPECT_FALSE(background.hasAlphaChannel());
    }
    EXPECT_TRUE(Theme::background(QSize()).isNull());

    // Each size shown comes from the smallest picture shipped that is at least as large.
    const QPixmap small = Theme::app_icon(26);
    EXPECT_EQ(QSize(52, 52), small.size());
    EXPECT_EQ(kRatio, small.devicePixelRatio());
    const QImage shipped_64(QStringLiteral(":/launcher/icon-64.png"));
    EXPECT_EQ(QSize(64, 64), shipped_64.size());
    // Compared premultiplied, as a pixmap holds them: a transparent pixel keeps no colour there.
    EXPECT_EQ(shipped_64.scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied),
              small.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(QImage(QStringLiteral(":/launcher/icon-32.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied),
              Theme::app_icon(16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));

    QList<QSize> sizes;
    for (int side : {16, 32, 64, 128, 256}) {
        sizes << QSize(side, side) * kRatio;
    }
    EXPECT_EQ(sizes, Theme::window_icon().availableSizes());
}

TEST(Theme, ATextShadowReplacesTheWidgetsEffect) {
    test_application();
    QLabel label(QStringLiteral("Selvane"));
    QPointer<QGraphicsEffect> before = new QGraphicsOpacityEffect;
    label.setGraphicsEffect(before);
    Theme::add_text_shadow(&label);
    EXPECT_TRUE(before.isNull());
    const auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(label.graphicsEffect());
    ASSERT_NE(nullptr, shadow);
    EXPECT_EQ(18, shadow->blurRadius());
    EXPECT_EQ(QPointF(0, 2), shadow->offset());
    EXPECT_EQ(QColor(0, 0, 0, 170), shadow->color());
}
