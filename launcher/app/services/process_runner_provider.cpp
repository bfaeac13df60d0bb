#include "launcher/app/services/process_runner_provider.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace kesh::launcher {

QtProcessRunnerProvider::QtProcessRunnerProvider(QObject *parent)
    : ProcessRunnerProvider(parent), process_(std::make_unique<QProcess>()) {
    connect(process_.get(), &QProcess::started, this, &ProcessRunnerProvider::started);
    connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Every other error ends in `finished`, which reports it.
        if (error == QProcess::FailedToStart) {
            emit failed(process_->errorString());
        }
    });
    connect(process_.get(), &QProcess::finished, this, [this](int exit_code, QProcess::ExitStatus status) {
        emit finished(exit_code, status == QProcess::CrashExit);
    });
}

QtProcessRunnerProvider::~QtProcessRunnerProvider() {
    if (running()) {
        process_->disconnect(this);
        process_->waitForFinished(-1);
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
    process_->setProcessEnvironment(environment);
    process_->setProgram(request.program);
    process_->setArguments(request.arguments);
    process_->setWorkingDirectory(request.working_directory);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(request.log_file, QIODevice::Append);
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->start(QIODevice::ReadWrite);
}

bool QtProcessRunnerProvider::running() const { return process_->state() != QProcess::NotRunning; }

}  // namespace kesh::launcher
