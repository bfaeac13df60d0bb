#include "launcher/app/window/page_stack.h"

#include <QLayout>

namespace kesh::launcher {

PageStack::PageStack(QWidget *parent) : QStackedWidget(parent), blank_(new QWidget) {
    addWidget(blank_);
    // The stack's own layout would give the stack the least size of all its pages.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    connect(this, &QStackedWidget::currentChanged, this, [this] {
        if (blank_ != nullptr && currentWidget() != blank_) {
            // Standing after the page on show, the blank goes without moving what is on show.
            delete blank_;
            blank_ = nullptr;
        }
        // Another page on show is another measure.
        if (!every_page_) {
            updateGeometry();
        }
    });
}

void PageStack::add_page(QWidget *page) { insertWidget(blank_ != nullptr ? count() - 1 : count(), page); }

void PageStack::measure_every_page() {
    if (every_page_) {
        return;
    }
    every_page_ = true;
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    updateGeometry();
}

QSize PageStack::sizeHint() const {
    if (every_page_) {
        return QStackedWidget::sizeHint();
    }
    const QWidget *page = currentWidget();
    return page != nullptr ? page->sizeHint() : QSize();
}

QSize PageStack::minimumSizeHint() const {
    if (every_page_) {
        return QStackedWidget::minimumSizeHint();
    }
    const QWidget *page = currentWidget();
    return page != nullptr ? page->minimumSizeHint().expandedTo(page->minimumSize()) : QSize();
}

bool PageStack::hasHeightForWidth() const {
    if (every_page_) {
        return QStackedWidget::hasHeightForWidth();
    }
    const QWidget *page = currentWidget();
    return page != nullptr && page->hasHeightForWidth();
}

int PageStack::heightForWidth(int width) const {
    if (every_page_) {
        return QStackedWidget::heightForWidth(width);
    }
    const QWidget *page = currentWidget();
    return page != nullptr ? page->heightForWidth(width) : -1;
}

}  // namespace kesh::launcher
