#pragma once
// The window's stack of pages, made so that the window's first paint lays out only the page it shows.
// Until a page is put on show, a blank stands on show after the pages, so that adding a page shows and lays
// out nothing; the blank goes once a page is on show. And a stack is as large as its largest page, which
// measuring lays out every page with all its texts: until `measure_every_page` this one counts the page on
// show alone. Afterwards it measures as any stack does.

#include <QStackedWidget>

namespace kesh::launcher {

class PageStack : public QStackedWidget {
    Q_OBJECT

public:
    explicit PageStack(QWidget *parent = nullptr);

    // Adds a page after those added before, without putting it on show.
    void add_page(QWidget *page);
    // From now on every page counts, as in a plain stack.
    void measure_every_page();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    QWidget *blank_ = nullptr;  // on show until a page is; then none
    bool every_page_ = false;
};

}  // namespace kesh::launcher
