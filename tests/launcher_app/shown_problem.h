#pragma once
// What the window's problem page shows, read back from its widgets, as the window tests compare it.

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QToolButton>

#include "launcher/app/pages/problem_page.h"
#include "launcher/app/window/launcher_window.h"
#include "tests/launcher_app/named_widget.h"

namespace kesh::test {

struct Shown {
    QString title, body, details, primary, secondary;  // secondary: empty when the button is hidden
    bool details_toggle = false;
    bool details_open = false;

    explicit Shown(const kesh::launcher::LauncherWindow &window) {
        const auto *page = window.findChild<kesh::launcher::ProblemPage *>();
        title = named<QLabel>(*page, "pageHeading")->text();
        body = named<QLabel>(*page, "problemBody")->text();
        details = named<QPlainTextEdit>(*page, "problemDetails")->toPlainText();
        primary = named<QPushButton>(*page, "problemPrimaryButton")->text();
        const auto *second = named<QPushButton>(*page, "problemSecondaryButton");
        secondary = second->isHidden() ? QString() : second->text();
        details_toggle = !page->findChild<QToolButton *>()->isHidden();
        details_open = !named<QPlainTextEdit>(*page, "problemDetails")->isHidden();
    }
};

}  // namespace kesh::test
