#include "launcher/app/window/launcher_main.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QThread>
#include <cstdio>
#include <future>

#include "launcher/app/services/file_lock_provider.h"
#include "launcher/app/services/update_installer.h"
#include "launcher/app/window/app_paths.h"
#include "launcher/app/window/launcher_log.h"
#include "launcher/app/window/single_instance.h"
#include "launcher/app/window/termination_signals.h"
#include "launcher/app/window/window_host.h"

namespace {

using kesh::launcher::AppPaths;
using kesh::launcher::SingleInstance;

constexpr const char *kVersion = "1.7.0";

// A launcher that replaced itself is started while the old one is still exiting: it waits for the lock.
constexpr int kAfterUpdateAttempts = 60;
constexpr unsigned long kAfterUpdateWaitMs = 250;

enum class Ownership { Taken, Answered, Refused };

Ownership take_data_folder(SingleInstance &instance, const QStringList &arguments) {
    bool answered = false;
    const int attempts = arguments.contains(QLatin1String(kesh::launcher::UpdateInstaller::after_update_argument))
                             ? kAfterUpdateAttempts
                             : 0;
    for (int attempt = 0;; ++attempt) {
        if (instance.acquire()) {
            return Ownership::Taken;
        }
        answered = answered || instance.answered();
        if (attempt == attempts) {
            return answered ? Ownership::Answered : Ownership::Refused;
        }
        QThread::msleep(kAfterUpdateWaitMs);
    }
}

}  // namespace

namespace kesh::launcher {

int launcher_main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppPaths::application_name));
    QApplication::setOrganizationName(QString());
    QApplication::setApplicationDisplayName(QString::fromLatin1(AppPaths::display_name));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral(KESH_LAUNCHER_APP_ID));

    // The font and picture services read their tables on first use, which the window's first widgets would
    // wait for: they are read on a worker meanwhile, while the data folder is taken and the window built.
    const auto tables = std::async(std::launch::async, [] {
        QImageReader::supportedImageFormats();
        QFontDatabase::families();
    });

    const AppPaths paths = AppPaths::standard();
    kesh::launcher::QtFileLockProvider locks;
    SingleInstance instance(paths.data_directory(), locks);
    switch (take_data_folder(instance, QApplication::arguments())) {
    case Ownership::Taken:
        break;
    case Ownership::Answered:  // the launcher that owns the folder shows itself
        return 0;
    case Ownership::Refused:
        std::fprintf(stderr, "kesh-native-launcher: %s\n", instance.failure().c_str());
        return 1;
    }

    const kesh::launcher::TerminationSignals ending;
    kesh::launcher::open_launcher_log(paths);
    qInfo("launcher %s starting", kVersion);

    kesh::launcher::WindowHost host(paths, QStringLiteral(KESH_RELEASES_REPOSITORY), QString::fromLatin1(kVersion));
    QObject::connect(&instance, &SingleInstance::activation_requested, &host, &kesh::launcher::WindowHost::activate);
    host.build(std::nullopt);
    return QApplication::exec();
}

}  // namespace kesh::launcher
