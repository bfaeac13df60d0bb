#include "launcher/app/services/process_runner_provider.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <csignal>

namespace kesh::launcher {

namespace {

constexpr char kCutLine[] = "\n[kesh-native-launcher] the game's log reached 64 MiB, so the rest of this run's "
                            "output was cut.\n";

}  // namespace

QtProcessRunnerProvider::QtProcessRunnerProvider(QObject *parent)
    : ProcessRunnerProvider(parent), process_(std::make_unique<QProcess>()), log_(std::make_unique<QFile>()) {
    connect(process_.get(), &QProcess::started, this, &ProcessRunnerProvider::started);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Every other error ends in `finished`, which reports it.
        if (error == QProcess::FailedToStart) {
            log_->close();
            emit failed(process_->errorString());
        }
    });
    connect(process_.get(), &QProcess::readyReadStandardOutput, this, [this] { keep_output(); });
    connect(process_.get(), &QProcess::finished, this, [this](int exit_code, QProcess::ExitStatus status) {
        keep_output();
        log_->close();
        emit finished(exit_code, status == QProcess::CrashExit);
    });
}

QtProcessRunnerProvider::~QtProcessRunnerProvider() {
    if (running()) {
        process_->disconnect(this);
        // Read on while waiting: the game's output goes through a pipe, which would fill and stop it.
        while (process_->state() != QProcess::NotRunning) {
            process_->waitForReadyRead(100);
            keep_output();
        }
        keep_output();
    }
}

void QtProcessRunnerProvider::start(const Request &request) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : request.removed) {
        environment.remove(name);
    }
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it) {
        environment.insert(it.key(), it.value());
    }
    log_->close();
    log_->setFileName(request.log_file);
    if (!log_->open(QIODevice::WriteOnly | QIODevice::Append)) {
        emit failed(log_->errorString());
        return;
    }
    log_left_ = kLogLimit - log_->size();
    log_cut_ = false;
    process_->setProcessEnvironment(environment);
    process_->setProgram(request.program);
    process_->setArguments(request.arguments);
    process_->setWorkingDirectory(request.working_directory);
    // Both channels come through the runner, which keeps the log within its limit.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardInputFile(QProcess::nullDevice());
    // A launcher that goes away while the game runs closes the pipe: the game's next line then fails
    // instead of ending the game.
    process_->setChildProcessModifier([] { std::signal(SIGPIPE, SIG_IGN); });
    process_->start(QIODevice::ReadOnly);
}

bool QtProcessRunnerProvider::running() const { return process_->state() != QProcess::NotRunning; }

void QtProcessRunnerProvider::keep_output() {
    const QByteArray output = process_->readAllStandardOutput();
    if (output.isEmpty() || log_cut_ || !log_->isOpen()) {
        return;
    }
    if (output.size() <= log_left_) {
        log_->write(output);
        log_left_ -= output.size();
    } else {
        log_->write(output.first(std::max<qint64>(log_left_, 0)));
        log_->write(kCutLine, sizeof kCutLine - 1);
        log_cut_ = true;
    }
    log_->flush();
}

}  // namespace kesh::launcher
