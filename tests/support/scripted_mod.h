#pragma once
// Scripted mods for tests: script and module files put into a MemoryModFiles and started as a sandbox, and
// a small script interface in place of the real one, through the host's registration point:
//   kesh.on(name, handler)   registers a hook handler (names matched exactly)
//   kesh.random(seed)        a new "kesh.random" generator
//   kesh.bytes(text)         a new "kesh.bytes" buffer
//   kesh.tick()              counts its calls and notes the running call's budget left (script_ticks)
//   kesh.burn(steps)         charges host steps to the running call's budget
//   kesh.note(value)         appends the value as text to script_notes()
// No test framework, so fuzz targets and benchmarks use it too.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "src/mods/mod_scripts.h"
#include "tests/support/memory_mod_files.h"

namespace kesh::test {

// Adds the test interface to every sandbox opened from then on (once a process is enough).
void add_test_script_api();

struct ScriptTicks {
    int64_t calls = 0;
    int64_t budget_left = 0;  // ticks, at the last call
};
ScriptTicks &script_ticks();
std::vector<std::string> &script_notes();

class ScriptedMod {
public:
    explicit ScriptedMod(std::string id) : id_(std::move(id)) {}

    // A script file listed in the manifest, run in the order added.
    ScriptedMod &script(std::string relative, std::string text);
    // Any other file of the mod folder (modules live under "scripts/").
    ScriptedMod &file(std::string relative, std::string text);
    ScriptedMod &seeded(bool seeded = true);
    ScriptedMod &game(std::string serial);

    const std::string &id() const { return id_; }
    // The mod's folder inside the files: "/mods/" and the id.
    std::string folder() const { return "/mods/" + id_; }

    // Puts the files into `files` and starts the sandbox (with the test interface added).
    std::unique_ptr<kesh::mods::ModScripts> start(MemoryModFiles &files, std::string &error) const;

private:
    std::string id_;
    std::string game_ = "SLPS-03382";
    bool seeded_ = false;
    std::vector<std::string> scripts_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace kesh::test
