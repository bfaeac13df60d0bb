#pragma once
// Message boxes a window or dialog opens modally, answered from a timer that runs inside the box's own
// event loop.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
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

}  // namespace kesh::test
