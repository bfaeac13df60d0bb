// Any bytes as the latest release's JSON, against the running version 1.7.0: no crash, and the result
// holds together: a usable release has a version in normal form that decides the status, a failure has
// its reason and nothing else, and every link kept is https.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "launcher/app/services/update_checker.h"
#include "launcher/core/common/semantic_version.h"

using kesh::launcher::SemanticVersion;
using kesh::launcher::UpdateChecker;
using Status = UpdateChecker::Result::Status;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const UpdateChecker::Result result = UpdateChecker::interpret(body, QStringLiteral("1.7.0"));
    require(result.status != Status::NotConfigured);
    if (result.status == Status::CouldNotCheck) {
        require(!result.error.isEmpty() && result.latest_version.isEmpty() && result.assets.isEmpty());
        return 0;
    }
    require(result.error.isEmpty());
    const std::optional<SemanticVersion> latest = SemanticVersion::parse(result.latest_version.toStdString());
    require(latest.has_value() && !latest->is_prerelease());
    require(QString::fromStdString(latest->to_string()) == result.latest_version);
    const int order = latest->compare(*SemanticVersion::parse("1.7.0"));
    require((result.status == Status::UpdateAvailable) == (order > 0));
    require(result.release_page.isEmpty() || result.release_page.scheme() == QLatin1String("https"));
    for (auto asset = result.assets.cbegin(); asset != result.assets.cend(); ++asset) {
        require(!asset.key().isEmpty() && asset.value().scheme() == QLatin1String("https"));
    }
    return 0;
}
