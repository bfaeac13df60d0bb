/*
 * Converts an installation record to and from JSON, with both directions sharing one table of kind
 * names, so a written record with non-empty path and release reads back.
 */
#include "launcher/core/common/installation.h"

#include <array>

namespace kesh::launcher {

namespace {

// "kind" texts, indexed by Installation::Kind; case matters when read.
constexpr std::array<const char *, 2> kKindNames = {"managed", "external"};

}  // namespace

Json Installation::to_json() const {
    Json value;
    // The enum value is the index, so the table's order must follow `Kind`: External is 1 and
    // gives "external".
    value["kind"] = kKindNames[static_cast<std::size_t>(kind)];
    value["data_path"] = data_path.string();
    value["release"] = release_id;
    value["manifest_sha256"] = manifest_sha256;
    value["source_sha1"] = source_sha1;
    value["installation_id"] = installation_id;
    return value;
}

std::optional<Installation> Installation::from_json(const Json &value) {
    const Json *kind = value.find("kind");
    const Json *data_path = value.find("data_path");
    const Json *release = value.find("release");
    // `as_string` gives an empty text for any other type, so a release of 7 is refused just like
    // "".
    if (kind == nullptr || data_path == nullptr || release == nullptr || data_path->as_string().empty() ||
        release->as_string().empty()) {
        return std::nullopt;
    }
    Installation installation;
    // Finds the name's index: "external" stops at 1, while "External" matches nothing, ends at 2
    // and is refused before the cast to `Kind`.
    std::size_t k = 0;
    while (k < kKindNames.size() && kind->as_string() != kKindNames[k]) {
        ++k;
    }
    if (k == kKindNames.size()) {
        return std::nullopt;
    }
    installation.kind = static_cast<Kind>(k);
    installation.data_path = std::filesystem::path(data_path->as_string());
    installation.release_id = release->as_string();
    // Absent or non-text optional members read as empty texts.
    auto text = [&](const char *key) {
        const Json *member = value.find(key);
        return member != nullptr ? member->as_string() : std::string();
    };
    installation.manifest_sha256 = text("manifest_sha256");
    installation.source_sha1 = text("source_sha1");
    installation.installation_id = text("installation_id");
    return installation;
}

}  // namespace kesh::launcher
