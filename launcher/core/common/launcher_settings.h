#pragma once
// The launcher's whole persistent state and its file, "launcher.json". The window owns one record
// for the run: it loads it at start, the flows change its fields, and the window saves it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/installation.h"

namespace kesh::launcher {

struct LauncherSettings {
    enum class Theme { System = 0, Light = 1, Dark = 2 };
    enum class LoadStatus { Loaded = 0, Missing = 1, Corrupt = 2 };

    static constexpr int schema_version = 1;

    bool ownership_notice_acknowledged = false;
    Theme theme = Theme::System;
    std::filesystem::path games_root;  // empty: the default games folder
    std::optional<Installation> active_installation;  // the one Play starts
    std::map<std::string, Installation> installations;     // by release id, one per release
    // Managed installations that a newer one replaced and that could not be removed then: removed at the
    // next start.
    std::vector<Installation> retired_installations;
    std::map<std::string, std::filesystem::path> save_roots;  // by release id
    std::filesystem::path last_image_directory;
    bool check_updates_on_startup = true;
    std::string last_seen_version;
    bool record_sessions = false;
    bool use_remaster = true;
    std::filesystem::path remaster_root;  // empty: search for the remastered edition
    std::string language;                 // empty: the default choice

    bool operator==(const LauncherSettings &) const = default;

    // Fills the record in place from the file; the caller starts from a default record. A missing
    // file changes nothing. A file that cannot be read or is not a JSON object is moved aside to its
    // name followed by ".corrupt-" and the current seconds, and the record keeps its values.
    LoadStatus load(const std::filesystem::path &path, std::string *error);
    // Writes the whole record atomically; false with the atomic write's message on failure.
    bool save(const std::filesystem::path &path, std::string *error) const;

    // Only the file's "language", for texts needed before the full load; empty when there is none.
    static std::string read_language(const std::filesystem::path &path);
    // Only the file's "theme", for the look the window is made in before the full load; System when there
    // is none.
    static Theme read_theme(const std::filesystem::path &path);
    // The save folder chosen for that release, or an empty path.
    std::filesystem::path save_root(const std::string &release_id) const;
};

}  // namespace kesh::launcher
