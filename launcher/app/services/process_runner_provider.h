#pragma once
// Runs the game program, one child at a time, and reports how it went through signals on the thread
// that owns the runner.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;
class QProcess;

namespace kesh::launcher {

class ProcessRunnerProvider : public QObject {
    Q_OBJECT

public:
    struct Request {
        QString program;
        QStringList arguments;            // handed to the program as they are; no shell sees them
        QStringList removed;              // taken out of the launcher's own environment first
        QMap<QString, QString> environment;  // then added to, or replacing, what is left of it
        QString working_directory;
        QString log_file;                 // receives both output channels, appended, up to kLogLimit
    };

    // A log holds at most this much of one run's output and then a line saying the rest was cut, so
    // that a flood of lines cannot fill the disk.
    static constexpr qint64 kLogLimit = 64 * 1024 * 1024;

    using QObject::QObject;

    virtual void start(const Request &request) = 0;
    // A child is starting or running.
    virtual bool running() const = 0;

signals:
    void started();
    // The child could not be started.
    void failed(const QString &message);
    void finished(int exit_code, bool crashed);
};

class QtProcessRunnerProvider final : public ProcessRunnerProvider {
    Q_OBJECT

public:
    explicit QtProcessRunnerProvider(QObject *parent = nullptr);
    // Waits, with no time limit, for a child that still runs: the launcher never kills the game.
    ~QtProcessRunnerProvider() override;

    void start(const Request &request) override;
    bool running() const override;

private:
    // Appends what the game wrote to the log, within its limit.
    void keep_output();

    std::unique_ptr<QProcess> process_;
    std::unique_ptr<QFile> log_;
    qint64 log_left_ = 0;
    bool log_cut_ = false;
};

}  // namespace kesh::launcher
