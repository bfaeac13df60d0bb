#pragma once
// The launcher ends as when its window is closed when the desktop asks it to end (SIGTERM at logout,
// SIGHUP, SIGINT): its event loop stops, so its lock is released, its local socket removed and its log
// closed, where the signal's default action would leave them behind.

#include <QObject>

class QSocketNotifier;

namespace kesh::launcher {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals for the application's lifetime; a second signal while quitting ends at once.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

private:
    void take_signal();

    QSocketNotifier *notifier_ = nullptr;
};

}  // namespace kesh::launcher
