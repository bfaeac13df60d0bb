// Renders a sample of widgets in every role in both schemes, and the ownership notice in Japanese,
// Korean and Simplified Chinese, to PNG files in the build folder's "screenshots" for a person to look
// at; checks that the style sheet parses, that the roles paint the scheme's colours where it says, and
// that every text and icon stands out from what is behind it.

#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "launcher/app/window/theme.h"
#include "launcher/app/window/ui_text.h"
#include "tests/launcher_app/qt_printers.h"
#include "tests/launcher_app/screenshot_files.h"
#include "tests/launcher_app/test_application.h"

using kesh::launcher::Theme;
using kesh::test::test_application;
namespace ui_text = kesh::launcher::ui_text;

namespace {

// Hands the widget back as its own type, so a call can go straight on to setChecked, setWordWrap
// or setEnabled. A null role leaves the widget without one. The layout makes the widget a child of
// the widget it is installed on, which then deletes it, so callers pass a plain `new` and free
// nothing.
template <typename W>
W *add(QLayout *layout, W *widget, const char *role = nullptr) {
    if (role) {
        Theme::set_role(widget, role);
    }
    layout->addWidget(widget);
    return widget;
}

// The caller needs both the frame and the layout inside it, so the layout comes back through
// `inner`, whose earlier value is overwritten. Later widgets go into `inner`; adding them to
// `layout` would put them beside the frame.
QFrame *add_frame(QLayout *layout, const char *role, QBoxLayout *&inner) {
    auto *frame = add(layout, new QFrame, role);
    inner = new QVBoxLayout(frame);
    return frame;
}

// The sample: every role once, named so the checks can find the widgets.
struct Sample {
    // Owns every widget below it, so the pointers in `named` hold only as long as the sample
    // lives.
    QMainWindow window;
    // Keys the test looks up for its pixel and font checks. A widget renamed here must be renamed
    // in the test's tables too, where at() throws on a missing key.
    std::map<std::string, QWidget *> named;

    // The texts and the scheme's icon are read once, while the widgets are built. The language and
    // the theme must therefore be set before a sample is made, and a change of either needs a new
    // sample.
    Sample() {
        auto *central = new QWidget;
        window.setCentralWidget(central);
        auto *page = new QVBoxLayout(central);
        page->setContentsMargins(24, 24, 24, 24);

        auto *top = add(page, new QWidget, Theme::top_bar);
        auto *top_row = new QHBoxLayout(top);
        add(top_row, new QLabel(QStringLiteral("Selvane Native")), Theme::brand_label);
        top_row->addStretch();
        auto *help = add(top_row, new QToolButton, Theme::top_bar_button);
        help->setText(ui_text::help);
        help->setPopupMode(QToolButton::InstantPopup);
        // setMenu does not take ownership, so the button is passed as the menu's parent to have it
        // deleted along with the button.
        help->setMenu(new QMenu(help));
        help->menu()->addAction(ui_text::about);
        auto *toggle = add(top_row, new QToolButton, Theme::top_bar_button);
        // Icon and text both name the scheme a click would lead to: a sun while dark, a moon while
        // light.
        toggle->setIcon(Theme::art_pixmap(Theme::is_dark() ? Theme::Icon::Sun : Theme::Icon::Moon, 18));
        toggle->setText(Theme::is_dark() ? ui_text::toggle_to_light : ui_text::toggle_to_dark);
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        add(page, new QLabel(QString(ui_text::update_banner).arg(QStringLiteral("1.4.0"))), Theme::banner_label);

        auto *columns = new QHBoxLayout;
        // Nested layouts are attached before they are filled, so that each widget added to them
        // gets its parent at once.
        page->addLayout(columns);
        QBoxLayout *card = nullptr;
        named["card"] = add_frame(columns, Theme::card, card);
        named["title"] = add(card, new QLabel(ui_text::ready_heading), Theme::title_label);
        named["heading"] = add(card, new QLabel(ui_text::save_folder_label), Theme::heading_label);
        named["body"] = add(card, new QLabel(ui_text::save_folder_note));
        add(card, new QLabel(ui_text::not_set_up), Theme::muted_label);
        add(card, new QFrame, Theme::separator);
        QBoxLayout *options = nullptr;
        add_frame(card, Theme::options_box, options);
        add(options, new QRadioButton(ui_text::theme_system))->setChecked(true);
        add(options, new QRadioButton(ui_text::theme_light));
        // Disabled widgets are here for the picture alone: the contrast check passes over them.
        add(options, new QRadioButton(ui_text::theme_dark))->setEnabled(false);
        named["line"] = add(card, new QLineEdit(QStringLiteral("/home/player/Games")));
        add(card, new QComboBox)->addItems({ui_text::language_system, QStringLiteral("Deutsch")});
        auto *progress = add(card, new QProgressBar);
        // With the default range of 0 to 100 this leaves the left end filled and the right end
        // empty, and the test reads one pixel from each.
        progress->setValue(60);
        named["progress"] = progress;
        auto *buttons = new QHBoxLayout;
        card->addLayout(buttons);
        named["primary"] = add(buttons, new QPushButton(ui_text::play), Theme::primary_button);
        named["secondary"] = add(buttons, new QPushButton(ui_text::browse), Theme::secondary_button);
        add(buttons, new QPushButton(ui_text::details), Theme::link_button);
        add(buttons, new QPushButton(ui_text::cancel));
        add(buttons, new QPushButton(ui_text::retry), Theme::primary_button)->setEnabled(false);
        auto *icons = new QHBoxLayout;
        card->addLayout(icons);
        // Goes through the enumerators by value, from 0 up to Moon, so an icon numbered after Moon
        // would not be drawn. These labels hold pictures, which the contrast check leaves out.
        for (int icon = 0; icon <= int(Theme::Icon::Moon); ++icon) {
            add(icons, new QLabel)->setPixmap(Theme::pixmap(Theme::Icon(icon), 24));
        }
        icons->addStretch();
        named["footer"] = add(card, new QLabel(ui_text::record_sessions_note), Theme::footer_label);
        // The map keeps plain QWidget pointers, so the label's type has to be given back before
        // wrapping can be set.
        static_cast<QLabel *>(named["footer"])->setWordWrap(true);

        QBoxLayout *glass = nullptr;
        named["glass"] = add_frame(columns, Theme::glass_panel, glass);
        add(glass, new QLabel(QStringLiteral("NTSC-U")), Theme::hero_subtitle);
        auto *detail = add(glass, new QLabel(QString(ui_text::installed_edition).arg(QStringLiteral("NTSC-U"))),
                           Theme::hero_detail);
        Theme::add_text_shadow(detail);
        add(glass, new QLabel(ui_text::remaster_hint))->setWordWrap(true);
        add(glass, new QPushButton(ui_text::game_files), Theme::glass_button);
        add(glass, new QPushButton(ui_text::mods), Theme::glass_button)->setEnabled(false);
        add(glass, new QPushButton(ui_text::play), Theme::play_button);
        add(glass, new QPushButton(ui_text::playing), Theme::play_button)->setEnabled(false);
        glass->addStretch();

        QBoxLayout *notes = nullptr;
        add_frame(columns, Theme::notes_panel, notes);
        add(notes, new QLabel(ui_text::whats_new));
        auto *browser = add(notes, new QTextBrowser, Theme::release_notes);
        QString html;
        for (int i = 0; i < 12; ++i) {
            // Counts down, from 1.12.0 at i = 0 to 1.1.0 at i = 11.
            html += QStringLiteral("<h3>1.%1.0</h3><p>Fixes and small changes.</p>").arg(12 - i);
        }
        browser->setHtml(html);
        add(notes, new QPushButton(ui_text::whats_new_all_releases), Theme::notes_button);

        auto *status = add(page, new QWidget, Theme::status_bar);
        named["status"] = status;
        auto *status_row = new QHBoxLayout(status);
        add(status_row, new QLabel(QString(ui_text::whats_new_current).arg(QStringLiteral("1.3.2"))),
            Theme::status_label);
        window.resize(1040, 760);
    }
};

// `point` is in the widget's own coordinates, or in those of `top` when `widget` is null. A
// grabbed image is in device pixels, hence the scaling: at a ratio of 2 the point (6, 6) is read
// at (12, 12).
QColor pixel_of(const QImage &image, QWidget *top, QWidget *widget, QPoint point) {
    const QPoint at = widget ? widget->mapTo(top, point) : point;
    return image.pixelColor(at * image.devicePixelRatio());
}

// What a translucent colour looks like once painted on an opaque one. The glass colour has alpha
// 204, which is 0.8, so over the window's red of 29 its red of 36 gives 36 * 0.8 + 29 * 0.2 =
// 34.6.
QColor over(QColor top, QColor under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

// Blending ends in fractions that painting and QColor may round differently, so each channel may
// be off by 2. Alpha is not compared.
bool close_to(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

TEST(Screenshots, EveryRolePaintsTheSchemesColours) {
    QApplication &app = test_application();
    ui_text::set_language(QStringLiteral("en"));
    const QColor art_window(0x1d, 0x17, 0x10);
    const QColor glass(36, 28, 20, 204);
    // `where` is a function because a widget's size is known only once the window is laid out. The
    // points lie near an edge, away from centred text, which would give the text's colour instead.
    // Translucent panels are expected as their colour blended over the window's.
    const struct {
        const char *widget;  // null: the main window itself
        std::function<QPoint(QWidget *)> where;
        QColor light;
        QColor dark;
    } cases[] = {
        {nullptr, [](QWidget *) { return QPoint(6, 6); }, art_window, art_window},
        {"primary", [](QWidget *w) { return QPoint(5, w->height() / 2); }, QColor(0x4f7a35), QColor(0x4f7a35)},
        {"secondary", [](QWidget *w) { return QPoint(5, w->height() / 2); }, QColor(0xf1e7d0), QColor(0x33281c)},
        {"line", [](QWidget *w) { return QPoint(4, w->height() / 2); }, QColor(0xfffbf2), QColor(0x281f16)},
        {"progress", [](QWidget *w) { return QPoint(6, w->height() / 2); }, QColor(0x4f7a35), QColor(0x4f7a35)},
        {"progress", [](QWidget *w) { return QPoint(w->width() - 6, w->height() / 2); }, QColor(0xf1e7d0),
         QColor(0x33281c)},
        {"card", [](QWidget *w) { return QPoint(w->width() / 2, 5); }, over(QColor(255, 251, 242, 224), art_window),
         over(glass, art_window)},
        {"glass", [](QWidget *w) { return QPoint(w->width() / 2, 5); }, over(glass, art_window),
         over(glass, art_window)},
        {"status", [](QWidget *w) { return QPoint(w->width() - 4, w->height() / 2); },
         over(QColor(36, 28, 20, 189), art_window), over(QColor(36, 28, 20, 189), art_window)},
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Must exist before the theme is applied, so that complaints about the style sheet are
        // caught from the start. It is held by pointer so that it can be ended before the block
        // does, giving Qt its former message handler back.
        auto messages = std::make_unique<kesh::test::QtMessages>();
        Theme::apply(app, dark);
        Sample sample;
        sample.named["line"]->setFocus();
        sample.window.show();
        // Lets the layout and the first paint happen before the picture is taken and sizes are
        // read.
        QApplication::processEvents();
        // The picture returned was taken before the contrast check swaps style sheets and icons,
        // so the pixels read below are those of the untouched window.
        const QImage shot = kesh::test::shoot(sample.window, QLatin1String(dark ? "theme-dark" : "theme-light"));
        EXPECT_TRUE(messages->list().isEmpty()) << messages->text();
        messages.reset();
        for (const auto &c : cases) {
            QWidget *widget = c.widget ? sample.named.at(c.widget) : nullptr;
            const QPoint at = c.where(widget);
            const QColor found = pixel_of(shot, &sample.window, widget, at);
            const QColor expected = dark ? c.dark : c.light;
            EXPECT_TRUE(close_to(expected, found)) << (c.widget ? c.widget : "window") << " at " << at.x() << ","
                                                   << at.y() << ": " << found.name().toStdString() << " for "
                                                   << expected.name().toStdString();
        }

        // pointSize() is -1 for a font sized in pixels, so a role that set its size that way would
        // fail here too.
        for (const auto &[name, points] : {std::pair{"title", Theme::title_point_size},
                                           std::pair{"heading", Theme::heading_point_size},
                                           std::pair{"body", Theme::body_point_size},
                                           std::pair{"footer", Theme::footer_point_size}}) {
            EXPECT_EQ(points, sample.named.at(name)->font().pointSize()) << name;
        }

        QDialog dialog;
        auto *layout = new QVBoxLayout(&dialog);
        add(layout, new QLabel(ui_text::settings_title), Theme::heading_label);
        add(layout, new QLabel(ui_text::record_sessions_note), Theme::muted_label)->setWordWrap(true);
        add(layout, new QPushButton(ui_text::close), Theme::primary_button);
        dialog.resize(420, 160);
        dialog.show();
        QApplication::processEvents();
        const QImage dialog_shot = kesh::test::shoot(dialog, QLatin1String(dark ? "dialog-dark" : "dialog-light"));
        // This pixel lies in the dialog's margin, on a plain opaque background, so it must match
        // exactly. Unlike the main window's, this background differs between the schemes.
        EXPECT_EQ(dark ? QColor(0x1d1710) : QColor(0xf7f1e3), dialog_shot.pixelColor(3, 3));
    }
}

TEST(Screenshots, TheNoticeReadsInJapaneseKoreanAndChinese) {
    QApplication &app = test_application();
    Theme::apply(app, false);
    const struct {
        const char *code;
        QFontDatabase::WritingSystem script;
    } cases[] = {
        {"ja", QFontDatabase::Japanese}, {"ko", QFontDatabase::Korean}, {"zh_CN", QFontDatabase::SimplifiedChinese}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Without a font for the script the picture would show empty boxes for letters, which no
        // later check would notice, so the test stops here.
        ASSERT_FALSE(QFontDatabase::families(c.script).isEmpty()) << "no font for the script (fonts-noto-cjk)";
        ui_text::set_language(QString::fromLatin1(c.code));
        // Checked before any label is made, since the labels take their text when they are built.
        ASSERT_EQ(QString::fromLatin1(c.code), ui_text::language());
        QDialog notice;
        notice.setWindowTitle(ui_text::window_title);
        auto *layout = new QVBoxLayout(&notice);
        QBoxLayout *card = nullptr;
        add_frame(layout, Theme::card, card);
        add(card, new QLabel(ui_text::notice_title), Theme::title_label);
        auto *body = add(card, new QLabel(ui_text::notice_body));
        // Set outright because the contrast check asks for the label's format: for rich text it
        // measures the whole label, while otherwise it would work out the text's box from the raw
        // string, tags included.
        body->setTextFormat(Qt::RichText);
        body->setWordWrap(true);
        auto *buttons = new QHBoxLayout;
        card->addLayout(buttons);
        buttons->addStretch();
        add(buttons, new QPushButton(ui_text::notice_quit), Theme::secondary_button);
        add(buttons, new QPushButton(ui_text::notice_accept), Theme::primary_button);
        notice.resize(620, 420);
        notice.show();
        QApplication::processEvents();
        kesh::test::shoot(notice, QStringLiteral("notice-%1").arg(c.code));
    }
    // The language outlives this test, so English is put back for others in the same process.
    ui_text::set_language(QStringLiteral("en"));
}
