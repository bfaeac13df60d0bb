#pragma once
// Finds a page's widget by its object name, as the tests of the window and its pages do; a missing one
// fails the test where it was asked for.

#include <QObject>
#include <gtest/gtest.h>

namespace kesh::test {

template <typename W>
W *named(const QObject &root, const char *name) {
    W *widget = root.findChild<W *>(QLatin1String(name));
    EXPECT_NE(nullptr, widget) << name;
    return widget;
}

}  // namespace kesh::test
