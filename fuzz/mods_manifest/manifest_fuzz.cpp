// Any bytes as "mod.json": no crash, a refusal is one non-empty sentence, and a manifest that is
// accepted keeps every promise the game and the launcher rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/mods/mod_manifest.h"
#include "src/mods/switches.h"
#include "tests/support/memory_mod_files.h"

namespace {

// Aborts instead of using assert, so the checks also run in builds with NDEBUG, and libFuzzer
// keeps the input as a crash.
void require(bool ok) {
    if (!ok) std::abort();
}

void require_switches(const kesh::mods::SwitchSettings &switches) {
    for (size_t i = 0; i < switches.size(); ++i) {
        require(kesh_native_switch_find(switches[i].first.c_str()) >= 0);
        // Strictly ascending names rule out duplicates too: "a", "b" passes, "a", "a" stops at i =
        // 1. Testing i == 0 first keeps i - 1 from wrapping around.
        require(i == 0 || switches[i - 1].first < switches[i].first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::MemoryModFiles files;
    files.put("/mods/fuzz.mod/mod.json", std::string(reinterpret_cast<const char *>(data), size));
    // Both scripts exist, though empty, so a manifest that names them can meet the is_file check
    // below.
    files.put("/mods/fuzz.mod/main.lua", "");
    files.put("/mods/fuzz.mod/scripts/a.lua", "");

    std::string error;
    const auto manifest = kesh::mods::read_manifest("/mods/fuzz.mod", "SLPS-03382", error);
    if (!manifest) {
        require(!error.empty());
        return 0;
    }
    require(error.empty());
    const kesh::mods::ModManifest &m = *manifest;
    // The id has to equal the folder's name, whatever the input bytes say.
    require(m.id == "fuzz.mod" && !m.name.empty());
    require(m.api >= 1 && m.api <= kesh::mods::mod_api);
    require(kesh::mods::parse_version(m.version) == m.parsed_version);
    require_switches(m.switches);
    for (const std::string &script : m.scripts) require(files.is_file("/mods/fuzz.mod/" + script));
    for (const auto *relations : {&m.needs, &m.works_with, &m.incompatible}) {
        for (const kesh::mods::ModRelation &r : *relations) {
            require(kesh::mods::valid_mod_id(r.id) && kesh::mods::valid_range(r.range));
        }
        // An empty list passes at any api; one entry is enough to require relations_api.
        require(relations->empty() || m.api >= kesh::mods::relations_api);
    }
    for (const kesh::mods::ModOption &option : m.options) {
        require(kesh::mods::valid_option_id(option.id) && !option.name.empty());
        // default_choice is an index into choices, so with two choices only 0 and 1 pass.
        require(option.choices.size() >= 2 && option.default_choice < option.choices.size());
        for (const kesh::mods::ModChoice &choice : option.choices) require_switches(choice.switches);
    }
    require(m.options.empty() || m.api >= kesh::mods::options_api);
    require(!m.seed || m.api >= kesh::mods::seed_api);
    return 0;
}
