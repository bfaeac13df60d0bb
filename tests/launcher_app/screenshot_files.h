#pragma once
// For the screenshot tests: where a screenshot goes for a person to look at (the build folder's
// "screenshots", KESH_SCREENSHOT_DIR), the messages Qt logs while one is made, since a style sheet Qt
// cannot parse says so only there, and how well each text and icon of a shown window stands out from
// what is behind it.

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace kesh::test {

inline QString screenshot_path(const QString &name) {
    QDir().mkpath(QStringLiteral(KESH_SCREENSHOT_DIR));
    return QStringLiteral(KESH_SCREENSHOT_DIR "/%1.png").arg(name);
}

// Every message Qt logs while the object lives, in place of printing it.
class QtMessages {
public:
    QtMessages() : previous_(qInstallMessageHandler(collect)) { collected().clear(); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages &) = delete;
    QtMessages &operator=(const QtMessages &) = delete;

    const QStringList &list() const { return collected(); }
    std::string text() const { return collected().join(QLatin1Char('\n')).toStdString(); }

private:
    static QStringList &collected() {
        static QStringList s_collected;
        return s_collected;
    }
    static void collect(QtMsgType, const QMessageLogContext &, const QString &message) { collected() << message; }

    QtMessageHandler previous_;
};

// The contrast of two opaque colours by the WCAG 2 formula: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances, from 1 (the same) to 21 (black on white). Text wants 4.5 at least.
inline double contrast_ratio(QColor a, QColor b) {
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text or an icon of a window that stands out from what is behind it by less than asked.
struct FaintPart {
    std::string what;  // the widget's object name or class, and its text
    double ratio;
};

namespace contrast_detail {

inline QColor over(QColor top, QColor under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// The part of `top` that `area` (in the widget's coordinates) covers, as device pixels, with `change`
// in force while it is grabbed.
inline QImage grab_with(QWidget &top, QWidget &widget, QRect area, const std::function<void()> &change,
                        const std::function<void()> &undo) {
    if (change) {
        change();
    }
    const QImage image = top.grab(QRect(widget.mapTo(&top, area.topLeft()), area.size())).toImage();
    if (undo) {
        undo();
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

// With the text drawn in no colour, the pixels behind it show; the text's own colour laid over each of
// them must stand out from it. The lowest ratio found counts, so a text over a light cloud is measured
// where the cloud is.
inline double text_ratio(QWidget &top, QWidget &widget, QRect box) {
    const QColor text = widget.palette().color(widget.foregroundRole());
    // The launcher gives no widget a style sheet of its own, so one is set here and taken off again.
    QIcon icon;
    auto *button = qobject_cast<QAbstractButton *>(&widget);
    const QImage behind = grab_with(
        top, widget, box,
        [&] {
            widget.setStyleSheet(QStringLiteral("color: transparent;"));
            if (button != nullptr && !button->icon().isNull()) {
                icon = button->icon();
                QPixmap empty(button->iconSize() * top.devicePixelRatioF());
                empty.fill(Qt::transparent);
                button->setIcon(QIcon(empty));
            }
        },
        [&] {
            widget.setStyleSheet(QString());
            if (!icon.isNull()) {
                button->setIcon(icon);
            }
        });
    double lowest = 21;
    for (int y = 0; y < behind.height(); ++y) {
        for (int x = 0; x < behind.width(); ++x) {
            const QColor under = behind.pixelColor(x, y);
            lowest = std::min(lowest, contrast_ratio(over(text, under), under));
        }
    }
    return lowest;
}

// The pixels an icon changes, against what they cover: the most any of them stands out counts, since a
// stroke that stands out draws the icon and its soft edges do not.
inline double icon_ratio(QWidget &top, QWidget &widget, QRect box, const std::function<void()> &hide,
                         const std::function<void()> &show) {
    const QImage drawn = grab_with(top, widget, box, nullptr, nullptr);
    const QImage behind = grab_with(top, widget, box, hide, show);
    double highest = 1;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            highest = std::max(highest, contrast_ratio(drawn.pixelColor(x, y), behind.pixelColor(x, y)));
        }
    }
    return highest;
}

// Whether `widget` shows at `point` of itself: nothing else is laid over it there.
inline bool shows_at(QWidget &top, QWidget &widget, QPoint point) {
    QWidget *found = top.childAt(widget.mapTo(&top, point));
    return found == &widget || (found != nullptr && widget.isAncestorOf(found));
}

inline std::string name_of(const QWidget &widget, const QString &text) {
    const QString name = widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                                       : widget.objectName();
    return (name + QStringLiteral(" \"") + text.left(40) + QStringLiteral("\"")).toStdString();
}

}  // namespace contrast_detail

// Every text and icon that the shown window `top` draws whose contrast with what is behind it is below
// `least` (large text: 3): the texts of labels and buttons, the icons of buttons and the boxes of check
// boxes and radio buttons. Hidden, disabled and covered widgets are left out, and so are the words in
// line edits and lists, whose colours the style sheet gives once for all.
inline std::vector<FaintPart> faint_parts(QWidget &top, double least = 4.5) {
    using namespace contrast_detail;
    std::vector<FaintPart> faint;
    // Large text, 18 points or 14 bold, reads at 3:1, as WCAG has it.
    const auto text_least = [&](const QWidget &widget) {
        const QFont font = widget.font();
        const bool large = font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.weight() >= QFont::Bold);
        return large ? std::min(least, 3.0) : least;
    };
    const auto note = [&](const QWidget &widget, const QString &text, double ratio, double wanted) {
        if (ratio < wanted) {
            faint.push_back({name_of(widget, text), ratio});
        }
    };
    for (QWidget *widget : top.findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != &top) {
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A label's picture is left out: each one stands beside words that say the same.
            const QRect inside = label->contentsRect();
            if (label->pixmap().isNull() && !label->text().isEmpty()) {
                const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
                const QRect box = label->textFormat() == Qt::RichText
                                      ? inside
                                      : label->fontMetrics().boundingRect(inside, flags, label->text()) & inside;
                if (!box.isEmpty() && shows_at(top, *label, box.center())) {
                    note(*label, label->text(), text_ratio(top, *label, box), text_least(*label));
                }
            }
            continue;
        }
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button == nullptr || !shows_at(top, *button, button->rect().center())) {
            continue;
        }
        const bool indicator = qobject_cast<QCheckBox *>(button) != nullptr || qobject_cast<QRadioButton *>(button) != nullptr;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool check = qobject_cast<QCheckBox *>(button) != nullptr;
        if (!button->text().isEmpty()) {
            const QRect contents =
                indicator ? button->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                            &option, button)
                          : button->rect();
            const int align = indicator ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
            const QRect box = button->fontMetrics().boundingRect(contents, align, button->text()) & button->rect();
            note(*button, button->text(), text_ratio(top, *button, box), text_least(*button));
        }
        if (!button->icon().isNull() && !indicator) {
            const QIcon icon = button->icon();
            QPixmap empty(button->iconSize() * top.devicePixelRatioF());
            empty.fill(Qt::transparent);
            note(*button, QStringLiteral("icon"),
                 icon_ratio(top, *button, button->rect(), [&] { button->setIcon(QIcon(empty)); },
                            [&] { button->setIcon(icon); }),
                 least);
        }
        if (indicator) {
            const QRect box = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option, button);
            const QString bare = QStringLiteral("%1::indicator { image: none; border: none; background: transparent; "
                                                "width: %2px; height: %3px; }")
                                     .arg(QLatin1String(button->metaObject()->className()))
                                     .arg(box.width())
                                     .arg(box.height());
            note(*button, QStringLiteral("box"),
                 icon_ratio(top, *button, box, [&] { button->setStyleSheet(bare); },
                            [&] { button->setStyleSheet(QString()); }),
                 least);
        }
    }
    return faint;
}

// One line per faint part, for a test's failure message.
inline std::string faint_text(const std::vector<FaintPart> &faint) {
    std::string text;
    for (const FaintPart &part : faint) {
        text += part.what + ": " + std::to_string(part.ratio) + "\n";
    }
    return text;
}

// The shown widget's screenshot, saved under `name` for a person to look at; a text or an icon in it that
// does not stand out from what is behind it fails the test.
inline QImage shoot(QWidget &widget, const QString &name) {
    const QImage image = widget.grab().toImage();
    EXPECT_TRUE(image.save(screenshot_path(name))) << name.toStdString();
    const std::vector<FaintPart> faint = faint_parts(widget);
    EXPECT_TRUE(faint.empty()) << name.toStdString() << ":\n" << faint_text(faint);
    return image;
}

}  // namespace kesh::test
