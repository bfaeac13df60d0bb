/*
 * Runs a program through QProcess and waits in stages, which `Run` records in turn: started,
 * finished, then exit code and output. An early return leaves the later fields at their defaults.
 */
#include "launcher/app/services/tools_provider.h"

#include <QProcess>

namespace kesh::launcher {

namespace {

constexpr int kStartTimeoutMs = 30'000;
constexpr int kKillTimeoutMs = 30'000;

}  // namespace

ToolsProvider::Run QtToolsProvider::run(const QString &program, const QStringList &arguments, int timeout_ms) {
    Run result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(kStartTimeoutMs)) {
        result.error = process.errorString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(timeout_ms)) {
        // The killed process is waited for as well, so that it has time to go before `process` is
        // destroyed. Whatever it had printed is not returned.
        process.kill();
        process.waitForFinished(kKillTimeoutMs);
        return result;
    }
    result.finished = true;
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exit_code = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

bool QtToolsProvider::start_detached(const QString &program, const QStringList &arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace kesh::launcher
