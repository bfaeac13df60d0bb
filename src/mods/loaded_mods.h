#pragma once
// The mod runtime's state, shared by its entry points (mods.cpp), its start (mod_loader.cpp) and the script
// interface. Process-wide, main thread only; empty at program start and after kesh_native_mods_stop.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/mods/mod_hooks.h"
#include "src/mods/mod_manifest.h"

namespace kesh::mods {

// A mod that was accepted.
struct LoadedMod {
    ModManifest manifest;
    std::filesystem::path folder;
    std::string digest;  // empty when it could not be computed
    // None when the manifest lists no scripts or they failed to start.
    std::unique_ptr<HookedScripts> scripts;
    int toggle = -1;           // in the toggle registry; -1: none, always on
    std::vector<int> options;  // one per manifest option, its registry index or -1
};

struct ModsState {
    std::vector<LoadedMod> loaded;  // in load order
    std::vector<std::string> refused;  // "id: reason", in order of refusal
    std::filesystem::path folder;  // the mods folder; empty without one
    std::vector<std::string> off;  // the "off=" ids of "mods.ini"
    std::string cards_name;
    std::string game = std::string(us_game_serial);  // kept across stops
    std::map<uint32_t, uint32_t> game_seeds;
    std::map<uint32_t, std::map<std::string, std::string>> game_choices;  // keys in byte order
    int32_t scripted_count = 0;
    bool seeded = false;
    bool has_seed_setting = false;
    uint32_t seed_setting = 0;
};

ModsState &mods_state();

// Gives every switch the value the mods that are wanted set, the last setter winning.
void apply_switches();
// The toggle registry's listener: switches follow at once and "mods.ini" keeps the change.
void toggled();

// The manifest of the loaded mod with that id, or null.
const ModManifest *loaded_manifest(std::string_view id);

}  // namespace kesh::mods
