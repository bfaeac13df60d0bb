#pragma once
// Runs tool programs to their end and starts programs that outlive the launcher. `run` may be called
// from any thread: each call makes its own process on the calling thread.

#include <QString>
#include <QStringList>

namespace kesh::launcher {

class ToolsProvider {
public:
    struct Run {
        bool started = false;
        bool finished = false;  // false: it did not end within the time-out, and was killed
        bool crashed = false;   // ended by a crash or signal rather than by exiting
        int exit_code = -1;
        QString output;         // both channels merged
        QString error;          // why it did not start
    };

    virtual ~ToolsProvider() = default;
    // Blocks for at most 30 s to start, the time-out to finish and 30 s after a kill.
    virtual Run run(const QString &program, const QStringList &arguments, int timeout_ms) = 0;
    // In the launcher's working folder; true when it started.
    virtual bool start_detached(const QString &program, const QStringList &arguments) = 0;
};

class QtToolsProvider final : public ToolsProvider {
public:
    Run run(const QString &program, const QStringList &arguments, int timeout_ms) override;
    bool start_detached(const QString &program, const QStringList &arguments) override;
};

}  // namespace kesh::launcher
