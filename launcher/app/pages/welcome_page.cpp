/*
 * Lays the page out as one column through PageBuilder, top to bottom in the order of the calls,
 * and turns each of its four buttons into a signal. It opens no dialog and checks no path itself:
 * whoever handles the signals passes the outcome back through the setters, which rewrite widgets
 * kept from the constructor.
 */
#include "launcher/app/pages/welcome_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "launcher/app/pages/page_builder.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

WelcomePage::WelcomePage(QWidget *parent) : QWidget(parent) {
    PageBuilder builder(this);
    icon_ = builder.icon(Theme::Icon::Disc);
    builder.label(ui_text::window_title, Theme::title_label);
    builder.label(ui_text::welcome_heading, Theme::heading_label);
    body_ = builder.label(ui_text::welcome_body, Theme::muted_label);
    body_->setObjectName(QStringLiteral("welcomeBody"));
    builder.space(8);
    QLabel *image_label = builder.label(ui_text::image_label);
    image_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Created without a parent, as are the field and button below; the layout already belongs to
    // the row, so adding them to it makes the row their owner.
    auto *row = new QWidget;
    auto *row_layout = new QHBoxLayout(row);
    row_layout->setContentsMargins(0, 0, 0, 0);
    image_path_ = new QLineEdit;
    // The text changes through set_image_path alone; it can still be selected and copied.
    image_path_->setReadOnly(true);
    image_path_->setPlaceholderText(ui_text::image_placeholder);
    image_path_->setAccessibleName(ui_text::image_label);
    image_label->setBuddy(image_path_);
    // With stretch 1 the field takes the spare width, while the button keeps its own size.
    row_layout->addWidget(image_path_, 1);
    browse_ = new QPushButton(ui_text::browse);
    browse_->setObjectName(QStringLiteral("browseImageButton"));
    Theme::set_role(browse_, Theme::primary_button);
    browse_->setCursor(Qt::PointingHandCursor);
    browse_->setAutoDefault(false);
    row_layout->addWidget(browse_);
    builder.add(row);

    builder.label(ui_text::destination_label, Theme::muted_label);
    destination_ = builder.label(QString(), Theme::muted_label);
    destination_->setObjectName(QStringLiteral("destinationFolder"));
    QPushButton *change = builder.button(ui_text::change_folder, Theme::link_button);
    change->setObjectName(QStringLiteral("changeDestinationButton"));
    builder.space(8);
    QPushButton *use_folder = builder.button(ui_text::use_folder, Theme::link_button);
    use_folder->setObjectName(QStringLiteral("useFolderButton"));
    back_ = builder.button(ui_text::back, Theme::secondary_button);
    back_->setObjectName(QStringLiteral("welcomeBackButton"));
    // An explicitly hidden child stays hidden when its page is shown, so Back appears only after
    // set_back_visible(true).
    back_->hide();
    builder.finish();

    connect(browse_, &QPushButton::clicked, this, &WelcomePage::choose_image);
    connect(use_folder, &QPushButton::clicked, this, &WelcomePage::choose_folder);
    connect(change, &QPushButton::clicked, this, &WelcomePage::change_destination);
    connect(back_, &QPushButton::clicked, this, &WelcomePage::back);
}

void WelcomePage::set_image_path(const QString &path) {
    image_path_->setText(path);
    image_path_->setToolTip(path);
    // setText leaves the cursor at the end, which scrolls a long path to its file name; this must
    // therefore come after it. The tooltip carries the whole path.
    image_path_->setCursorPosition(0);
}

void WelcomePage::set_destination(const QString &text) { destination_->setText(text); }

void WelcomePage::set_body(const QString &text) { body_->setText(text); }

void WelcomePage::set_back_visible(bool visible) { back_->setVisible(visible); }

void WelcomePage::focus_default() { browse_->setFocus(); }

// A label's pixmap is a finished image, so it has to be rendered again to pick up changed theme
// colours.
void WelcomePage::refresh_icons() { icon_->setPixmap(Theme::pixmap(Theme::Icon::Disc, PageBuilder::icon_size)); }

}  // namespace kesh::launcher
