/*
 * Shows one failure at a time on widgets that are built once and reused. The constructor leaves
 * the texts empty, show_problem fills them for each failure, and open_details may then unfold the
 * box. The toggle's checked state drives the box through show_details, while clicks on the two
 * buttons are passed on as signals.
 */
#include "launcher/app/pages/problem_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "launcher/app/pages/page_builder.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

ProblemPage::ProblemPage(QWidget *parent) : QWidget(parent) {
    PageBuilder builder(this);
    icon_ = builder.icon(Theme::Icon::Warning);
    title_ = builder.label(QString(), Theme::heading_label);
    body_ = builder.label(QString());
    body_->setObjectName(QStringLiteral("problemBody"));
    builder.space(8);
    toggle_ = new QToolButton;
    toggle_->setText(ui_text::details);
    toggle_->setCheckable(true);
    toggle_->setArrowType(Qt::RightArrow);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    builder.add(toggle_);
    details_ = new QPlainTextEdit;
    details_->setReadOnly(true);
    details_->setFixedHeight(details_height);
    details_->setAccessibleName(ui_text::details);
    details_->setObjectName(QStringLiteral("problemDetails"));
    // Starts hidden to agree with the unchecked toggle and its right-pointing arrow.
    details_->hide();
    builder.add(details_);
    builder.space(8);
    primary_ = builder.button(QString(), Theme::primary_button);
    primary_->setObjectName(QStringLiteral("problemPrimaryButton"));
    secondary_ = builder.button(QString(), Theme::secondary_button);
    secondary_->setObjectName(QStringLiteral("problemSecondaryButton"));
    builder.finish();

    connect(toggle_, &QToolButton::toggled, this, &ProblemPage::show_details);
    connect(primary_, &QPushButton::clicked, this, &ProblemPage::primary);
    connect(secondary_, &QPushButton::clicked, this, &ProblemPage::secondary);
}

// Replaces everything the previous problem left behind, including an opened details box and a
// hidden second button, so calls may follow each other without a reset.
void ProblemPage::show_problem(const QString &title, const QString &body, const QString &details,
                               const QString &primary_text, const QString &secondary_text) {
    title_->setText(title);
    body_->setText(body);
    details_->setPlainText(details);
    toggle_->setChecked(false);
    // Unchecking an unchecked toggle emits nothing, so the box is collapsed here as well.
    show_details(false);
    toggle_->setVisible(!details.isEmpty());
    primary_->setText(primary_text);
    secondary_->setText(secondary_text);
    secondary_->setVisible(!secondary_text.isEmpty());
    primary_->setFocus();
}

void ProblemPage::open_details() {
    // Tests the toggle's own hidden flag rather than isVisible, which would be false while the
    // page itself is not on screen. With empty details the toggle was hidden and nothing opens, so
    // this belongs after show_problem.
    if (!toggle_->isHidden()) {
        toggle_->setChecked(true);
    }
}

void ProblemPage::refresh_icons() { icon_->setPixmap(Theme::pixmap(Theme::Icon::Warning, PageBuilder::icon_size)); }

// The one place that changes the box and the arrow, so the two cannot disagree.
void ProblemPage::show_details(bool shown) {
    details_->setVisible(shown);
    toggle_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
}

}  // namespace kesh::launcher
