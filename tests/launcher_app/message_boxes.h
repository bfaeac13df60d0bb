#pragma once
// Message boxes a window or dialog opens modally, answered from a timer that runs inside the box's own
// event loop.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace kesh::test {

// Runs `show` and hands the message box it opens to `read`, then closes the box by clicking `answer`,
// or accepts it when `answer` is NoButton. A `show` that opens no box fails the test.
inline void read_message_box(const std::function<void()> &show, const std::function<void(QMessageBox &)> &read,
                             QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, box);
        seen = true;
        read(*box);
        if (answer == QMessageBox::NoButton) {
            box->accept();
        } else {
            ASSERT_NE(nullptr, box->button(answer));
            box->button(answer)->click();
        }
    });
    show();
    EXPECT_TRUE(seen);
}

// Answers the next message box that opens, whenever it opens (from a network reply, say), as
// read_message_box does: `read` sees it, then `answer` is clicked (the box accepted when NoButton).
class NextMessageBox {
public:
    explicit NextMessageBox(std::function<void(QMessageBox &)> read, QString answer = QString())
        : read_(std::move(read)), answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(5);
    }

    bool seen() const { return seen_; }

private:
    void look() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr || seen_) {
            return;
        }
        seen_ = true;
        timer_.stop();
        read_(*box);
        for (QAbstractButton *button : box->buttons()) {
            if (!answer_.isEmpty() && button->text() == answer_) {
                button->click();
                return;
            }
        }
        EXPECT_TRUE(answer_.isEmpty()) << "no button " << answer_.toStdString();
        box->accept();
    }

    std::function<void(QMessageBox &)> read_;
    QString answer_;
    QTimer timer_;
    bool seen_ = false;
};

}  // namespace kesh::test
