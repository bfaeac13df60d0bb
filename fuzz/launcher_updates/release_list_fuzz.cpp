// Any bytes as the feed's list of releases: no crash; a refused list says so; an accepted one holds
// only plain releases in normal form, newest first, with https pages or none.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "launcher/app/services/release_history.h"
#include "launcher/core/common/semantic_version.h"

using kesh::launcher::ReleaseHistory;
using kesh::launcher::SemanticVersion;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QList<ReleaseHistory::Release>> releases = ReleaseHistory::interpret(body, &error);
    if (!releases) {
        require(error == QLatin1String("the release list was malformed"));
        return 0;
    }
    require(error.isEmpty());
    for (qsizetype i = 0; i < releases->size(); ++i) {
        const ReleaseHistory::Release &release = (*releases)[i];
        const std::optional<SemanticVersion> version = SemanticVersion::parse(release.version.toStdString());
        require(version.has_value() && !version->is_prerelease() &&
                QString::fromStdString(version->to_string()) == release.version);
        require(ReleaseHistory::is_release(release.version));
        require(release.page.isEmpty() || release.page.scheme() == QLatin1String("https"));
        if (i > 0) {
            require(ReleaseHistory::compare((*releases)[i - 1].version, release.version) >= 0);
        }
    }
    return 0;
}
