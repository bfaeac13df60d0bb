#pragma once
// The common look of the notice, welcome, progress and problem pages: one card of fixed width centred
// both ways on the page, holding a column of widgets added from top to bottom. It lives only while a
// page's constructor runs.

#include <QString>

#include "launcher/app/window/theme.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kesh::launcher {

class PageBuilder {
public:
    static constexpr int page_margin = 24;
    static constexpr int card_width = 420;
    static constexpr int card_margin = 30;
    static constexpr int card_spacing = 10;
    static constexpr int icon_size = 72;

    explicit PageBuilder(QWidget *page);

    QLabel *icon(Theme::Icon icon);
    // A role of "headingLabel" also names the label "pageHeading".
    QLabel *label(const QString &text, const char *role = nullptr);
    QPushButton *button(const QString &text, const char *role);
    void space(int pixels);
    void add(QWidget *widget);
    QVBoxLayout *layout() const { return column_; }
    void finish() {}

private:
    QWidget *page_;
    QVBoxLayout *column_;
};

}  // namespace kesh::launcher
