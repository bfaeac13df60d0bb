/*
 * Puts a disc icon, a heading, the notice text and two buttons on one card. The page decides
 * nothing itself: the clicks leave as accepted and quit_requested, and whoever is connected acts
 * on them.
 */
#include "launcher/app/pages/notice_page.h"

#include <QLabel>
#include <QPushButton>

#include "launcher/app/pages/page_builder.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

NoticePage::NoticePage(QWidget *parent) : QWidget(parent) {
    PageBuilder builder(this);
    icon_ = builder.icon(Theme::Icon::Disc);
    builder.label(ui_text::notice_title, Theme::heading_label);
    builder.space(4);
    QLabel *body = builder.label(ui_text::notice_body);
    body->setObjectName(QStringLiteral("noticeBody"));
    // The builder makes its labels plain and centred, so both settings are overridden after the
    // call; without this, tags in the notice would show as text.
    body->setTextFormat(Qt::RichText);
    body->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    builder.space(12);
    accept_ = builder.button(ui_text::notice_accept, Theme::primary_button);
    accept_->setObjectName(QStringLiteral("noticeAcceptButton"));
    QPushButton *quit = builder.button(ui_text::notice_quit, Theme::secondary_button);
    quit->setObjectName(QStringLiteral("noticeQuitButton"));
    builder.finish();
    connect(accept_, &QPushButton::clicked, this, &NoticePage::accepted);
    connect(quit, &QPushButton::clicked, this, &NoticePage::quit_requested);
}

void NoticePage::focus_default() { accept_->setFocus(); }

// The pixmap is a finished drawing, so it has to be fetched again for a changed theme to show.
void NoticePage::refresh_icons() { icon_->setPixmap(Theme::pixmap(Theme::Icon::Disc, PageBuilder::icon_size)); }

}  // namespace kesh::launcher
