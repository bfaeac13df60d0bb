#pragma once
// The launcher's view of the mods the game will load: the mods installed in the user mods folder, the
// example mods in a read-only folder beside the launcher, and "mods.ini", which says which are on and
// in which order. It lists every mod folder with its manifest, works out which mods cannot run and
// which clash, writes the list back, keeps the fixed seed for new games, and installs and removes mod
// folders. It holds only its folders and edition: every operation reads the disk afresh, since the
// game program may rewrite "mods.ini" at any time.
//
// From the program's start every file access of the shared mod code (manifests, scripts, the mod
// digest) goes through the launcher's files provider.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/mods/mod_manifest.h"

namespace kesh::launcher {

// One row of the mod list.
struct ModEntry {
    std::string id;           // the mod folder's name
    std::string name;         // the manifest's; the folder name without a valid manifest
    std::string version;      // as written; empty without a manifest
    std::string author;       // may be empty
    std::string description;  // may be empty
    bool enabled = false;      // listed in "mods.ini"
    bool off_in_game = false;  // on, and switched off in the game's menu ("off=")
    bool bundled = false;      // an example mod: no user folder of that name
    bool changes_gameplay = false;  // the manifest lists a script
    std::vector<std::string> switches;  // names of the gameplay switches it sets, in manifest order
    std::string refused;                // why the manifest was refused; empty when it was not
    // Set only on rows that are on, not refused and can run: this row's switches that a row lower in
    // the list also sets, and the ids of the rows higher in the list whose switches this one decides.
    std::vector<std::string> overridden_switches;
    std::vector<std::string> overridden_by;
    std::optional<kesh::mods::ModManifest> manifest;  // none when refused
    // Set only on rows that are on and not refused.
    std::string unmet;                  // the first unmet requirement
    std::vector<std::string> clashes;   // ids of other enabled mods it cannot run with
    std::vector<std::string> warnings;  // notes on load order and versions
};

class ModLibrary {
public:
    static constexpr std::string_view enabled_list_name = "mods.ini";

    // An empty game id is the North American edition's serial.
    ModLibrary(std::filesystem::path folder, std::filesystem::path bundled, std::string game);

    const std::filesystem::path &folder() const { return folder_; }

    // Every mod folder of both folders, a user folder hiding an example folder of the same name: the
    // enabled ones in "mods.ini" order, then the others by name. Never fails.
    std::vector<ModEntry> scan() const;
    // Fills the relation results and the switch overrides of the rows again, after they were turned on
    // or off or moved.
    static void resolve_conflicts(std::vector<ModEntry> &rows);
    // Each pair of rows that cannot be on together once, the earlier row first, in list order.
    static std::vector<std::pair<std::string, std::string>> clashing(const std::vector<ModEntry> &rows);

    // Writes "mods.ini" from the rows as they stand, keeping the "off=" lines of the mods that stay on
    // and, in the first form, the seed the file has now. False with the writer's text in `*error`; the
    // old file stays whole.
    bool save(const std::vector<ModEntry> &rows, std::string *error) const;
    bool save(const std::vector<ModEntry> &rows, std::optional<std::uint32_t> seed, std::string *error) const;
    std::optional<std::uint32_t> seed() const;
    // 1 to 10 decimal digits below 4294967296; no sign, no spaces.
    static std::optional<std::uint32_t> parse_seed(std::string_view text);
    // Whether a row that is on, not refused and has a manifest asks for a seed.
    static bool wants_seed(const std::vector<ModEntry> &rows);

    // The id in the folder's "mod.json", nothing else checked; none with the reason in `*error`.
    static std::optional<std::string> source_id(const std::filesystem::path &folder, std::string *error);
    bool installed(std::string_view id) const;
    // Copies a mod folder into the user mods folder under its id, links as links, replacing an
    // installed one only when asked. The mod is not switched on. None with the reason in `*error`.
    std::optional<std::string> add(const std::filesystem::path &source, bool replace, std::string *error) const;
    // Deletes an installed mod's folder; example mods cannot be removed. "mods.ini" is not changed.
    bool remove(std::string_view id, std::string *error) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path bundled_;
    std::string game_;
};

// True once the launcher's mod files provider is installed, which happens before `main` runs.
extern const bool mod_files_go_through_the_launcher;

}  // namespace kesh::launcher
