/*
 * Lays one fixed-width card in the middle of a page and fills its column from top to bottom, so
 * the order of calls is the order on screen. Widgets are made without a parent; adding them to the
 * column, which is installed on the card, hands them to the card. The pointers returned are for
 * further setup and are not owned by the caller.
 */
#include "launcher/app/pages/page_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

namespace kesh::launcher {

PageBuilder::PageBuilder(QWidget *page) : page_(page) {
    auto *row = new QHBoxLayout(page_);
    row->setContentsMargins(page_margin, page_margin, page_margin, page_margin);
    // This stretch and the one after the card share the spare width equally, which centres the
    // card.
    row->addStretch();
    auto *card = new QFrame(page_);
    Theme::set_role(card, Theme::card);
    card->setFixedWidth(card_width);
    row->addWidget(card, 0, Qt::AlignVCenter);
    row->addStretch();
    column_ = new QVBoxLayout(card);
    column_->setContentsMargins(card_margin, card_margin, card_margin, card_margin);
    column_->setSpacing(card_spacing);
}

QLabel *PageBuilder::icon(Theme::Icon icon) {
    auto *label = new QLabel;
    label->setPixmap(Theme::pixmap(icon, icon_size));
    label->setAlignment(Qt::AlignCenter);
    // A picture only: screen readers pass over it.
    label->setAccessibleName(QString());
    column_->addWidget(label);
    return label;
}

QLabel *PageBuilder::label(const QString &text, const char *role) {
    auto *label = new QLabel(text);
    // Paths and error texts go into these labels: markup in them is shown, never interpreted.
    label->setTextFormat(Qt::PlainText);
    // Without a role, null or empty, the label keeps the plain look. Roles are compared by
    // content, not by pointer.
    if (role != nullptr && *role != '\0') {
        Theme::set_role(label, role);
        if (std::strcmp(role, Theme::heading_label) == 0) {
            label->setObjectName(QStringLiteral("pageHeading"));
        }
    }
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column_->addWidget(label);
    return label;
}

QPushButton *PageBuilder::button(const QString &text, const char *role) {
    auto *button = new QPushButton(text);
    Theme::set_role(button, role);
    button->setCursor(Qt::PointingHandCursor);
    // Outside a QDialog this is off by default, and Enter would not press the focused button.
    button->setAutoDefault(true);
    column_->addWidget(button);
    return button;
}

void PageBuilder::space(int pixels) { column_->addSpacing(pixels); }

void PageBuilder::add(QWidget *widget) { column_->addWidget(widget); }

}  // namespace kesh::launcher
