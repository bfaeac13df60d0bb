#pragma once
// How the mods that are on go together: unmet requirements, clashes, and advice on order and
// versions. The game program refuses mods by the answer; the launcher shows it beside each mod.

#include <span>
#include <string>
#include <vector>

#include "src/mods/mod_manifest.h"

namespace kesh::mods {

struct ModStanding {
    std::string unmet;                  // the first requirement not met; empty when the mod can run
    std::vector<std::string> clashes;   // ids of mods it is incompatible with, each once
    std::vector<std::string> warnings;  // advice only, in the order produced
};

// `manifests` is every mod that is on, in load order (first loaded first); a mod missing from it is
// off. Entry i of the answer is the standing of manifest i.
std::vector<ModStanding> check_relations(std::span<const ModManifest *const> manifests);

}  // namespace kesh::mods
