/*
 * Builds the main part of the `kesh` table and answers its log, switch, scene, game, seed and
 * option calls. One array of names and functions feeds both the installer, which fills a sandbox's
 * table, and the surface list given to `ScriptApi`, so the two agree on the names. The calls that
 * depend on the running mod look it up through `ModScripts::of(state)`, and the code here keeps no
 * mutable state of its own. Two helpers at the end raise the errors for exhausted memory and for
 * integers too wide for their field.
 */
#include "src/mods/api/script_interface.h"

#include <lua.hpp>

#include <cstring>
#include <string>

#include "src/core/diag.h"
#include "src/mods/api/game_data.h"
#include "src/mods/api/script_functions.h"
#include "src/mods/loaded_mods.h"
#include "src/mods/mod_registries.h"
#include "src/mods/mod_scripts.h"
#include "src/mods/mods.h"
#include "src/mods/script_api.h"
#include "src/mods/switches.h"

namespace kesh::mods {

namespace {

// The functions of `kesh`, in the order the interface lists them.
constexpr luaL_Reg kFunctions[] = {
    {"on", ScriptApi::on},
    {"log", api::log},
    {"switch", api::switch_},
    {"money", api::money},
    {"add_money", api::add_money},
    {"spend_money", api::spend_money},
    {"party", api::party},
    {"heal", api::heal},
    {"scene", api::scene},
    {"game", api::game},
    {"seed", api::seed},
    {"option", api::option},
    {"disc_file", api::disc_file},
    {"disc_files", api::disc_files},
    {"unpack", api::unpack},
    {"bytes", ScriptApi::new_bytes},
    {"random", ScriptApi::new_generator},
    {"edit", api::edit},
};

// Expects the `kesh` table on top of the stack: after a function is pushed the table sits at -2,
// and `lua_setfield` pops the function again, so the table is back on top for the next one.
void install(lua_State *state) {
    for (const luaL_Reg &function : kFunctions) {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
    api::install_bytes_methods(state);
}

// Appends the text with every byte below 0x20 written out ("\n", else "\x" and two hex digits), so one
// call makes one line of the log and cannot start a line of the game's own.
void add_escaped(luaL_Buffer &buffer, const char *text, size_t length) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < length; ++i) {
        // Without the unsigned cast, a byte of 0x80 or more could be negative where char is signed
        // and would be escaped as a control byte.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20) {
            luaL_addchar(&buffer, static_cast<char>(byte));
        } else if (byte == '\n') {
            luaL_addstring(&buffer, "\\n");
        } else {
            // The high four bits pick the first digit and the low four the second, so 0x1B becomes
            // \x1B. The array has no terminator, hence the call that takes a length.
            const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
            luaL_addlstring(&buffer, escaped, sizeof escaped);
        }
    }
}

}  // namespace

void add_script_interface() {
    ScriptApiPart part;
    part.install = install;
    for (const luaL_Reg &function : kFunctions) part.surface.push_back(std::string("kesh.") + function.name);
    ScriptApi::add_part(std::move(part));
    add_game_data_interface();
}

namespace api {


// Joins the arguments with spaces, so ("a", 1, nil) gives "a 1 nil". The argument count is taken
// first because the buffer may use stack slots above the arguments.
int log(lua_State *state) {
    const int count = lua_gettop(state);
    luaL_Buffer joined;
    luaL_buffinit(state, &joined);
    for (int i = 1; i <= count; ++i) {
        if (i > 1) luaL_addchar(&joined, ' ');
        luaL_tolstring(state, i, nullptr);
        luaL_addvalue(&joined);
    }
    luaL_pushresult(&joined);
    size_t length = 0;
    // The text belongs to the joined string, which has to stay on the stack until `add_escaped`
    // has read it.
    const char *text = lua_tolstring(state, -1, &length);
    // Both the charge and the log allowance go by the length before escaping.
    ScriptApi::charge_bytes(state, length);
    if (!ScriptApi::log_allowed(state, length)) return 0;
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    add_escaped(line, text, length);
    luaL_pushresult(&line);
    // `%s` stops at a zero byte, but escaping has turned those into \x00, so the whole line is
    // printed.
    kesh_native_diag("mod %s: %s", ModScripts::of(state).mod_id().c_str(), lua_tostring(state, -1));
    return 0;
}

int switch_(lua_State *state) {
    const char *name = luaL_checkstring(state, 1);
    const int32_t found = kesh_native_switch_find(name);
    if (found < 0) return luaL_error(state, "there's no switch called %s", name);
    lua_pushboolean(state, kesh_native_switch(static_cast<KeshSwitch>(found)));
    return 1;
}

int scene(lua_State *state) {
    const int32_t scene = ModScripts::of(state).scene();
    // A negative scene number means there is none, and the script gets nil.
    if (scene < 0) {
        lua_pushnil(state);
    } else {
        lua_pushinteger(state, scene);
    }
    return 1;
}

int game(lua_State *state) {
    const std::string &serial = ModScripts::of(state).game();
    lua_pushlstring(state, serial.data(), serial.size());
    return 1;
}

int seed(lua_State *state) {
    uint32_t seed = 0;
    // The seed is asked for only when the mod counts as seeded. Zero is a valid result, so nil is
    // what marks a missing seed.
    if (ModScripts::of(state).seeded() && kesh_native_mod_seed_current(&seed) == 1) {
        lua_pushinteger(state, seed);
    } else {
        lua_pushnil(state);
    }
    return 1;
}

int option(lua_State *state) {
    const char *id = luaL_checkstring(state, 1);
    const std::string &mod = ModScripts::of(state).mod_id();
    const ModManifest *manifest = loaded_manifest(mod);
    const ModOption *declared = nullptr;
    if (manifest != nullptr) {
        // The loop doesn't stop at a match, so of two options with the same id the last one
        // counts.
        for (const ModOption &option : manifest->options) {
            if (option.id == id) declared = &option;
        }
    }
    if (declared == nullptr) return luaL_error(state, "kesh.option: there's no option %s in this mod's mod.json", id);
    // An option the full registry left out plays with its default choice, as its switches do.
    const char *choice = kesh_native_mods_option(mod.c_str(), id);
    // The bounds test covers an option with no choices or a default past the end; `choice` then
    // stays null and `lua_pushstring` pushes nil.
    if (choice == nullptr && declared->default_choice < declared->choices.size()) {
        choice = declared->choices[declared->default_choice].id.c_str();
    }
    lua_pushstring(state, choice);
    return 1;
}



[[noreturn]] void raise_memory_error(lua_State *state) {
    // A block larger than the cap is always refused, so Lua raises its own memory error.
    lua_newuserdatauv(state, ScriptMemory::kCap + 1, 0);
    luaL_error(state, "not enough memory");
    __builtin_unreachable();
}

// Accepts both the signed and the unsigned range of the width: one byte takes -128 to 255, two
// bytes -32768 to 65535. The width must be 1 to 7, as the shift for 8 bytes would not fit a 64-bit
// integer.
void check_fits(lua_State *state, lua_Integer value, lua_Integer width) {
    const lua_Integer bits = 8 * width;
    const lua_Integer lowest = -(lua_Integer{1} << (bits - 1));
    const lua_Integer highest = (lua_Integer{1} << bits) - 1;
    if (value < lowest || value > highest) {
        luaL_error(state, "%I doesn't fit in %I byte%s", value, width, width == 1 ? "" : "s");
    }
}

}  // namespace api

}  // namespace kesh::mods
