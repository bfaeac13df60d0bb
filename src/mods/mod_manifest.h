#pragma once
// A mod's manifest, "mod.json", read and checked key by key. Both programs read mods with this one
// reader: a refused mod gets one English sentence about it in the third person ("it needs ...",
// "its mod.json ..."), which callers print after the mod's id.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/mods/mod_version.h"

namespace kesh::mods {

// A gameplay switch name with the value the mod sets (false sets it off), in key order.
using SwitchSettings = std::vector<std::pair<std::string, bool>>;

struct ModChoice {
    std::string id;
    std::string name;
    std::string description;
    SwitchSettings switches;
};

struct ModOption {
    std::string id;
    std::string name;
    std::string description;
    std::vector<ModChoice> choices;  // two or more
    size_t default_choice = 0;
    bool per_game = false;
};

struct ModManifest {
    std::string id;
    std::string name;
    std::string version;  // as written
    std::string author;
    std::string description;
    std::vector<std::string> games;
    int32_t api = 0;
    SwitchSettings switches;
    std::vector<std::string> scripts;  // as written, relative to the mod folder
    ModVersion parsed_version;
    std::vector<ModRelation> needs;         // "requires", in key order
    std::vector<ModRelation> works_with;    // "optional"
    std::vector<ModRelation> incompatible;  // "incompatible"
    std::vector<std::string> load_after;
    bool in_game_toggle = false;
    std::vector<ModOption> options;
    bool seed = false;
};

// The mod API level of this program, and the level each feature needs in a manifest.
inline constexpr int32_t mod_api = 6;
inline constexpr int32_t relations_api = 2;
inline constexpr int32_t toggle_api = 3;
inline constexpr int32_t options_api = 4;
inline constexpr int32_t seed_api = 5;
inline constexpr int32_t per_game_api = 6;

inline constexpr size_t max_id_length = 64;
inline constexpr std::uint64_t max_manifest_bytes = 65536;
inline constexpr std::string_view manifest_name = "mod.json";
inline constexpr std::string_view script_extension = ".lua";
inline constexpr std::string_view us_game_serial = "SLUS-04417";
inline constexpr std::string_view jp_game_serial = "SLPS-03382";

// Reads `folder`/mod.json for the running edition `game`. On refusal returns nothing and replaces
// `error` with the reason; on success leaves `error` alone.
std::optional<ModManifest> read_manifest(const std::filesystem::path &folder, std::string_view game,
                                         std::string &error);

// 1 to 64 bytes of a-z, 0-9, "-" and "."; begins and ends with a letter or digit; no "..".
bool valid_mod_id(std::string_view id);
// 1 to 64 bytes of a-z, 0-9 and "_", beginning with a letter.
bool valid_option_id(std::string_view id);

// The manifest features this build understands, for the lists of what the mod interface offers.
std::vector<std::string> manifest_surface();

}  // namespace kesh::mods
