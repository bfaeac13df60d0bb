/*
 * Turns the settings record into one JSON object on disk and back. load() checks for the file,
 * reads and parses it, and hands the object to assign(), which fills the record key by key; save()
 * builds the object from the record and passes its indented text to AtomicFile. Both sides spell
 * the keys as plain literals, so a key renamed in one must be renamed in the other.
 * read_language() and read_theme() each parse the file again for a single key and leave it where
 * it is.
 */
#include "launcher/core/common/launcher_settings.h"

#include <array>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/clock_provider.h"
#include "launcher/core/common/files_provider.h"

namespace kesh::launcher {

namespace fs = std::filesystem;

namespace {

// "theme" texts, indexed by LauncherSettings::Theme.
constexpr std::array<const char *, 3> kThemeNames = {"system", "light", "dark"};

// The search starts at index 1 because "system" needs no match: it, an unknown word and a non-text
// value all end at System. "dark" matches index 2, which is Theme::Dark.
LauncherSettings::Theme theme_from(const Json &value) {
    for (std::size_t i = 1; i < kThemeNames.size(); ++i) {
        if (value.as_string() == kThemeNames[i]) {
            return static_cast<LauncherSettings::Theme>(i);
        }
    }
    return LauncherSettings::Theme::System;
}

// A folder key: a non-empty text becomes the path; absent, empty or non-text gives an empty path.
fs::path folder_from(const Json &document, const char *key) {
    const Json *value = document.find(key);
    return value != nullptr && !value->as_string().empty() ? fs::path(value->as_string()) : fs::path();
}

// An absent key leaves its field as it was, except for the three keys read by folder_from(), where
// it sets an empty path.
void assign(LauncherSettings &settings, const Json &document) {
    if (const Json *v = document.find("ownership_notice_acknowledged")) {
        // A value that is not a boolean counts as the field's default: the text "yes" gives false
        // here, and true for check_updates_on_startup.
        settings.ownership_notice_acknowledged = v->as_bool(false);
    }
    if (const Json *v = document.find("theme")) {
        settings.theme = theme_from(*v);
    }
    settings.games_root = folder_from(document, "games_root");
    settings.last_image_directory = folder_from(document, "last_image_directory");
    if (const Json *v = document.find("active_installation")) {
        settings.active_installation = Installation::from_json(*v);
    }
    if (const Json *v = document.find("installations"); v != nullptr && v->type() == Json::Type::Object) {
        for (const auto &[release, member] : v->as_object()) {
            std::optional<Installation> installation = Installation::from_json(member);
            // The key must equal the release inside the record, so that the map stays indexed by
            // release_id; an entry filed under another release is dropped.
            if (installation && installation->release_id == release) {
                settings.installations[release] = std::move(*installation);
            }
        }
    }
    if (const Json *v = document.find("retired_installations"); v != nullptr && v->type() == Json::Type::Array) {
        for (const Json &member : v->as_array()) {
            if (std::optional<Installation> installation = Installation::from_json(member)) {
                settings.retired_installations.push_back(std::move(*installation));
            }
        }
    }
    // Play starts the active installation, so its release always has an entry too.
    if (settings.active_installation) {
        // Runs after the loop over "installations" so that the active record wins: if both hold
        // release "r1" with different contents, the map ends with the active one.
        settings.installations[settings.active_installation->release_id] = *settings.active_installation;
    }
    if (const Json *v = document.find("save_roots")) {
        for (const auto &[release, folder] : v->as_object()) {
            if (!folder.as_string().empty()) {
                settings.save_roots[release] = fs::path(folder.as_string());
            }
        }
    }
    if (const Json *v = document.find("check_updates_on_startup")) {
        settings.check_updates_on_startup = v->as_bool(true);
    }
    if (const Json *v = document.find("last_seen_version")) {
        settings.last_seen_version = v->as_string();
    }
    if (const Json *v = document.find("record_sessions")) {
        settings.record_sessions = v->as_bool(false);
    }
    if (const Json *v = document.find("use_remaster")) {
        settings.use_remaster = v->as_bool(true);
    }
    settings.remaster_root = folder_from(document, "remaster_root");
    if (const Json *v = document.find("language")) {
        settings.language = v->as_string();
    }
}

std::optional<Json> read_document(const fs::path &path, std::string *error) {
    std::optional<std::string> text = AtomicFile::read(path, error);
    return text ? Json::parse(*text, error) : std::nullopt;
}

}  // namespace

LauncherSettings::LoadStatus LauncherSettings::load(const fs::path &path, std::string *error) {
    FilesProvider &files = files_provider();
    std::error_code code;
    if (!files.exists(path, code)) {
        return LoadStatus::Missing;
    }
    std::string message;
    const std::optional<Json> document = read_document(path, &message);
    if (document && document->type() == Json::Type::Object) {
        assign(*this, *document);
        return LoadStatus::Loaded;
    }

    // Still empty when parsing succeeded but gave something other than an object, such as [1].
    if (message.empty()) {
        message = "the settings file is not a JSON object";
    }
    // Kept aside rather than overwritten, so the user's settings can still be recovered by hand.
    fs::path kept = path;
    // += extends the file name itself, where /= would add a path component: launcher.json becomes
    // launcher.json.corrupt-1700000000 when the clock reads 1700000000.
    kept += ".corrupt-" + std::to_string(ClockProvider::system().now_unix_seconds());
    files.rename(path, kept, code);
    // After a failed rename the result is still Corrupt, only without a kept name in the message.
    if (!code) {
        message += "; the unreadable file was kept as " + kept.filename().string();
    }
    if (error != nullptr) {
        *error = std::move(message);
    }
    return LoadStatus::Corrupt;
}

bool LauncherSettings::save(const fs::path &path, std::string *error) const {
    Json document;
    // The first [] turns the null document into an object. Objects keep their members sorted by
    // key, so the order of these lines does not affect the file.
    document["schema"] = schema_version;
    document["ownership_notice_acknowledged"] = ownership_notice_acknowledged;
    // The enum value is the index, so kThemeNames must keep the enum's order and have a text for
    // each value.
    document["theme"] = kThemeNames[static_cast<std::size_t>(theme)];
    document["games_root"] = games_root.string();
    document["active_installation"] = active_installation ? active_installation->to_json() : Json();
    Json::Object by_release;
    for (const auto &[release, installation] : installations) {
        by_release.emplace(release, installation.to_json());
    }
    document["installations"] = Json(std::move(by_release));
    Json::Array retired;
    for (const Installation &installation : retired_installations) {
        retired.push_back(installation.to_json());
    }
    document["retired_installations"] = Json(std::move(retired));
    Json::Object folders;
    for (const auto &[release, folder] : save_roots) {
        folders.emplace(release, Json(folder.string()));
    }
    document["save_roots"] = Json(std::move(folders));
    document["last_image_directory"] = last_image_directory.string();
    document["check_updates_on_startup"] = check_updates_on_startup;
    document["last_seen_version"] = last_seen_version;
    document["record_sessions"] = record_sessions;
    document["use_remaster"] = use_remaster;
    document["remaster_root"] = remaster_root.string();
    document["language"] = language;
    return AtomicFile::write(path, document.dump(true), error);
}

// Errors are dropped and a broken file is not renamed: that is left to load(), which can still
// report it. The text is returned as a copy because the parsed document ends with this call.
std::string LauncherSettings::read_language(const fs::path &path) {
    std::error_code code;
    if (!files_provider().exists(path, code)) {
        return {};
    }
    const std::optional<Json> document = read_document(path, nullptr);
    const Json *language = document ? document->find("language") : nullptr;
    return language != nullptr ? language->as_string() : std::string();
}

LauncherSettings::Theme LauncherSettings::read_theme(const fs::path &path) {
    std::error_code code;
    if (!files_provider().exists(path, code)) {
        return Theme::System;
    }
    const std::optional<Json> document = read_document(path, nullptr);
    const Json *theme = document ? document->find("theme") : nullptr;
    return theme != nullptr ? theme_from(*theme) : Theme::System;
}

// Uses find() rather than [], which a const map does not have and which would add an entry for an
// unknown release.
fs::path LauncherSettings::save_root(const std::string &release_id) const {
    auto it = save_roots.find(release_id);
    return it != save_roots.end() ? it->second : fs::path();
}

}  // namespace kesh::launcher
