#pragma once
// The fields the update check and the release history both read from one release of the feed.

#include <QString>
#include <QUrl>
#include <optional>

#include "launcher/core/common/json.h"
#include "launcher/core/common/semantic_version.h"

namespace kesh::launcher::release_fields {

// The release's tag as a version, when the release is neither a draft nor a pre-release by its flags
// or its tag; "draft" and "prerelease" count only as the boolean true.
std::optional<SemanticVersion> stable_version(const Json &release);
// The member's text; empty when it is absent or not a string.
QString text(const Json &release, const char *key);
// The member's address when it is an https address; else empty.
QUrl https_link(const Json &release, const char *key);

}  // namespace kesh::launcher::release_fields
