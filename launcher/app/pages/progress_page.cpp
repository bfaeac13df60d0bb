/*
 * Shows how a long job is getting on. A job starts with begin, which clears what the last one
 * left; set_stage, set_edition and set_progress then update single parts as reports come in. The
 * page does no work and stops none: its button only emits cancel_requested.
 */
#include "launcher/app/pages/progress_page.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "launcher/app/pages/page_builder.h"
#include "launcher/app/window/ui_text.h"

namespace kesh::launcher {

namespace {

QString data_size(std::uint64_t bytes) {
    return QLocale().formattedDataSize(qint64(bytes), 2, QLocale::DataSizeIecFormat);
}

}  // namespace

ProgressPage::ProgressPage(QWidget *parent) : QWidget(parent) {
    PageBuilder builder(this);
    icon_ = builder.icon(Theme::Icon::Disc);
    builder.label(ui_text::window_title, Theme::title_label);
    stage_ = builder.label(QString(), Theme::heading_label);
    subject_ = builder.label(QString(), Theme::muted_label);
    edition_ = builder.label(QString());
    builder.space(8);
    bar_ = new QProgressBar;
    bar_->setRange(0, bar_maximum);
    bar_->setTextVisible(false);
    builder.add(bar_);
    amount_ = builder.label(QString(), Theme::muted_label);
    builder.space(8);
    cancel_ = builder.button(ui_text::cancel, Theme::secondary_button);
    cancel_->setObjectName(QStringLiteral("progressCancelButton"));
    builder.finish();
    connect(cancel_, &QPushButton::clicked, this, &ProgressPage::cancel_requested);
}

// The button is enabled before it gets the focus, because a disabled widget cannot take it.
void ProgressPage::begin(const QString &stage, const QString &subject) {
    stage_->setText(stage);
    subject_->setText(subject);
    edition_->clear();
    edition_->hide();
    bar_->setValue(0);
    bar_->setAccessibleName(stage);
    amount_->clear();
    cancel_->setEnabled(true);
    cancel_->setFocus();
}

void ProgressPage::set_stage(const QString &stage) {
    // The label's text doubles as the record of the current stage. Repeating the stage with each
    // report is therefore harmless, where a reset would throw the bar back to zero.
    if (stage == stage_->text()) {
        return;
    }
    stage_->setText(stage);
    bar_->setAccessibleName(stage);
    bar_->setValue(0);
}

void ProgressPage::set_edition(const QString &text) {
    edition_->setText(text);
    edition_->setVisible(!text.isEmpty());
}

// Scales the byte counts to the bar's range: 750 of 3000 gives 750 * 1000 / 3000 = 250, a quarter
// of the bar.
void ProgressPage::set_progress(std::uint64_t done, std::uint64_t total) {
    // Also keeps the division below from dividing by zero.
    if (total == 0) {
        bar_->setValue(0);
        amount_->clear();
        return;
    }
    // Past the total shows a full bar. Wide enough that no byte count can overflow the product.
    const unsigned __int128 value = static_cast<unsigned __int128>(done) * bar_maximum / total;
    // The cap comes before the cast to int, so the narrowed value fits: 4000 of 3000 gives 1333
    // and is cut to 1000.
    bar_->setValue(int(std::min<unsigned __int128>(value, bar_maximum)));
    amount_->setText(QString(ui_text::progress_bytes).arg(data_size(done), data_size(total)));
}

QString ProgressPage::stage() const { return stage_->text(); }

void ProgressPage::refresh_icons() { icon_->setPixmap(Theme::pixmap(Theme::Icon::Disc, PageBuilder::icon_size)); }

}  // namespace kesh::launcher
