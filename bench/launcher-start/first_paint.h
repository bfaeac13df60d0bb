#pragma once
// Notes when a program's window is first painted: once the first paint event has been handled and the event
// loop comes back, the monotonic time goes to standard output and the loop ends. Included by one file of a
// program, whose application then carries it from its construction.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace first_paint {

class Watch : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!seen_ && event->type() == QEvent::Paint) {
            seen_ = true;
            QTimer::singleShot(0, [] {
                timespec now = {};
                clock_gettime(CLOCK_MONOTONIC, &now);
                char line[32];
                const int n = std::snprintf(line, sizeof line, "%lld\n",
                                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                (void)!::write(STDOUT_FILENO, line, static_cast<size_t>(n));
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

}  // namespace first_paint

inline void install_first_paint_watch() { QCoreApplication::instance()->installEventFilter(new first_paint::Watch); }

Q_COREAPP_STARTUP_FUNCTION(install_first_paint_watch)
