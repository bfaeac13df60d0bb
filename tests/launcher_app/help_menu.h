#pragma once
// Chooses an entry of the window's help menu by its text, as a user would.

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include "launcher/app/window/launcher_window.h"

namespace kesh::test {

inline void trigger_help_entry(kesh::launcher::LauncherWindow &window, const char *text) {
    for (QToolButton *button : window.findChildren<QToolButton *>()) {
        for (QAction *action : button->menu() != nullptr ? button->menu()->actions() : QList<QAction *>()) {
            if (action->text() == QLatin1String(text)) {
                action->trigger();
                return;
            }
        }
    }
    ADD_FAILURE() << "no help entry " << text;
}

}  // namespace kesh::test
