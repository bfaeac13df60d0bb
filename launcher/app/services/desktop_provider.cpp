/*
 * Both calls go through Qt's URL opener and return its answer unchanged.
 */
#include "launcher/app/services/desktop_provider.h"

#include <QDesktopServices>
#include <QUrl>

namespace kesh::launcher {

bool SystemDesktopProvider::open_folder(const QString &folder) {
    // Parsed as a plain address, "C:/logs" would get the scheme "c".
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool SystemDesktopProvider::open_url(const QString &address) { return QDesktopServices::openUrl(QUrl(address)); }

}  // namespace kesh::launcher
