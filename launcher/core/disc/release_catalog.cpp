/*
 * Builds the list of known editions from a JSON document and answers lookups on it by disc hash,
 * boot program, save name or id. Loading converts each element into a record, checks it and
 * collects it in a separate list that replaces the old one only when all elements have passed.
 * Lookups scan that list in document order and return a pointer to the first match, or null. They
 * rely on what loading has settled, such as upper-case executable names and unique ids.
 */
#include "launcher/core/disc/release_catalog.h"

#include <algorithm>
#include <unordered_set>

#include "launcher/core/common/ascii_text.h"
#include "launcher/core/common/json.h"
#include "launcher/core/disc/disc_image.h"
#include "launcher/core/disc/iso9660_reader.h"
#include "launcher/core/disc/json_file.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

constexpr size_t kSha1HexDigits = 40;

void set_error(std::string *error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
}

ReleaseCatalog::Release release_from(const Json &element, const fs::path &base) {
    ReleaseCatalog::Release release;
    release.id = text_member(element, "id");
    release.region = text_member(element, "region");
    release.serial = text_member(element, "serial");
    // Stored in upper case because `by_executable` converts only the name it is asked for.
    release.executable = ascii_upper(text_member(element, "executable"));
    release.display_name = text_member(element, "display_name");
    release.runtime = text_member(element, "runtime");
    release.card_prefix = text_member(element, "card_prefix");
    // Without a "raw" object the hash stays empty, and `usable` then refuses the entry.
    if (const Json *raw = element.find("raw")) {
        release.raw_sha1 = text_member(*raw, "sha1");
        const Json *bytes = raw->find("bytes");
        const std::int64_t value = bytes != nullptr ? bytes->as_int(0) : 0;
        // A missing, zero or negative size becomes 0, which `identify` takes as any size. Without
        // the test, -1 would turn into a huge unsigned number that matches no image.
        release.raw_bytes = value >= 1 ? static_cast<std::uint64_t>(value) : 0;
        release.raw_layout = text_member(*raw, "layout");
    }
    const std::string manifest = text_member(element, "manifest");
    // Joining an empty name would give the base folder itself, and the entry would seem to have a
    // manifest.
    if (!manifest.empty()) {
        release.manifest = base / manifest;
    }
    return release;
}

// The id names a folder under the games root and the runtime a program beside the launcher, so
// neither may reach anywhere else.
bool usable(const ReleaseCatalog::Release &release) {
    // A missing runtime is allowed, but the id and the hash are required.
    return is_safe_file_name(release.id) && is_lower_hex(release.raw_sha1, kSha1HexDigits) &&
           (release.runtime.empty() || is_safe_file_name(release.runtime));
}

}  // namespace

bool ReleaseCatalog::load(const fs::path &path, std::string *error) {
    const std::optional<Json> document = read_json_file(path, error);
    return document && from_json(*document, path.parent_path(), error);
}

bool ReleaseCatalog::from_json(const Json &document, const fs::path &base, std::string *error) {
    // Emptied before anything is checked, so pointers from earlier lookups are invalid even when
    // the document is refused.
    releases_.clear();
    const Json *schema = document.find("schema");
    const Json *releases = document.find("releases");
    if (schema == nullptr || releases == nullptr || schema->type() != Json::Type::Integer ||
        schema->as_int(0) != schema_version) {
        set_error(error, "unsupported release catalog schema");
        return false;
    }
    upstream_revision_ = text_member(document, "upstream_revision");

    std::vector<Release> accepted;
    std::unordered_set<std::string> ids;
    for (const Json &element : releases->as_array()) {
        Release release = release_from(element, base);
        // An id is recorded only once its entry has passed `usable`. The set keeps its own copy,
        // so moving the release away below does not disturb it.
        if (!usable(release) || !ids.insert(release.id).second) {
            set_error(error, "release catalog entry '" + release.id + "' is incomplete or duplicated");
            return false;
        }
        accepted.push_back(std::move(release));
    }
    releases_ = std::move(accepted);
    return true;
}

const ReleaseCatalog::Release *ReleaseCatalog::identify(std::string_view layout, std::string_view sha1,
                                                        std::uint64_t bytes) const {
    // Other layouts are turned away first, so an entry that states one of them is not found by
    // hash even if its digest is equal.
    if (layout != DiscImage::raw_single_track_layout) {
        return nullptr;
    }
    const auto found = std::find_if(releases_.begin(), releases_.end(), [&](const Release &release) {
        return release.raw_layout == layout && release.raw_sha1 == sha1 &&
               (release.raw_bytes == 0 || release.raw_bytes == bytes);
    });
    return found != releases_.end() ? &*found : nullptr;
}

const ReleaseCatalog::Release *ReleaseCatalog::by_executable(std::string_view file_name) const {
    const std::string wanted = ascii_upper(std::string(file_name));
    // Entries without an executable hold an empty string, and an empty request would match the
    // first of them.
    if (wanted.empty()) {
        return nullptr;
    }
    const auto found = std::find_if(releases_.begin(), releases_.end(),
                                    [&](const Release &release) { return release.executable == wanted; });
    return found != releases_.end() ? &*found : nullptr;
}

const ReleaseCatalog::Release *ReleaseCatalog::by_card_filename(std::string_view save_name) const {
    const auto found = std::find_if(releases_.begin(), releases_.end(), [&](const Release &release) {
        // Every string starts with the empty string, so without the first test an entry that has
        // no prefix would claim every save. Where prefixes overlap, document order decides: "AB"
        // listed before "ABC" takes "ABCD".
        return !release.card_prefix.empty() && save_name.starts_with(release.card_prefix);
    });
    return found != releases_.end() ? &*found : nullptr;
}

// Ids are compared exactly, letter case included, unlike executable names.
const ReleaseCatalog::Release *ReleaseCatalog::by_id(std::string_view id) const {
    const auto found =
        std::find_if(releases_.begin(), releases_.end(), [&](const Release &release) { return release.id == id; });
    return found != releases_.end() ? &*found : nullptr;
}

}  // namespace kesh::launcher
