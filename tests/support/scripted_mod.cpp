/*
 * Offers a small set of Lua functions to sandboxes and gathers a mod's files until start() stores
 * them and launches it. The tick counts and notes are process-wide and shared by all sandboxes, so
 * what one test leaves there is seen by the next unless it is cleared.
 */
#include "tests/support/scripted_mod.h"

#include <lua.hpp>

#include "src/mods/script_api.h"

namespace kesh::test {

namespace {

using kesh::mods::ScriptApi;

int tick(lua_State *state) {
    ++script_ticks().calls;
    script_ticks().budget_left = ScriptApi::budget_left(state);
    return 0;
}

int burn(lua_State *state) {
    // A value that is not an integer raises a Lua error here, before anything is charged.
    ScriptApi::charge(state, static_cast<uint64_t>(luaL_checkinteger(state, 1)));
    return 0;
}

int note(lua_State *state) {
    size_t length = 0;
    // Converts any value, honouring __tostring, and leaves the string on the stack, which keeps
    // the text alive for the copy. The explicit length preserves embedded zero bytes.
    const char *text = luaL_tolstring(state, 1, &length);
    script_notes().emplace_back(text, length);
    return 0;
}

void install(lua_State *state) {
    constexpr luaL_Reg kFunctions[] = {{"on", ScriptApi::on},       {"random", ScriptApi::new_generator},
                                       {"bytes", ScriptApi::new_bytes}, {"tick", tick},
                                       {"burn", burn},                  {"note", note},
                                       {nullptr, nullptr}};
    luaL_setfuncs(state, kFunctions, 0);
}

}  // namespace

void add_test_script_api() {
    // These names repeat the ones in kFunctions with a prefix, so both lists have to change
    // together.
    ScriptApi::add_part({install, {"kesh.on", "kesh.random", "kesh.bytes", "kesh.tick", "kesh.burn", "kesh.note"}});
}

ScriptTicks &script_ticks() {
    static ScriptTicks ticks;
    return ticks;
}

std::vector<std::string> &script_notes() {
    static std::vector<std::string> notes;
    return notes;
}

ScriptedMod &ScriptedMod::script(std::string relative, std::string text) {
    // The path is copied before the next line moves it away; the other order would list a
    // moved-from string.
    scripts_.push_back(relative);
    files_.emplace_back(std::move(relative), std::move(text));
    return *this;
}

ScriptedMod &ScriptedMod::file(std::string relative, std::string text) {
    files_.emplace_back(std::move(relative), std::move(text));
    return *this;
}

ScriptedMod &ScriptedMod::seeded(bool seeded) {
    seeded_ = seeded;
    return *this;
}

ScriptedMod &ScriptedMod::game(std::string serial) {
    game_ = std::move(serial);
    return *this;
}

std::unique_ptr<kesh::mods::ModScripts> ScriptedMod::start(MemoryModFiles &files, std::string &error) const {
    add_test_script_api();
    // The files have to be in place before the sandbox starts. They are copied, so the same mod
    // can be started again.
    for (const auto &[relative, text] : files_) files.put(folder() + "/" + relative, text);
    return kesh::mods::ModScripts::start(id_, folder(), scripts_, game_, seeded_, error);
}

}  // namespace kesh::test
