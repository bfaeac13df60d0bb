#pragma once
// The native functions behind the `kesh` table, by the file that holds them. Each raises with lua_error, a
// long jump: none holds an object with a destructor across a call that may raise.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

namespace kesh::mods::api {

// script_interface.cpp (`kesh.on`, `kesh.bytes` and `kesh.random` are the host's, in ScriptApi)
int log(lua_State *state);
int switch_(lua_State *state);
int scene(lua_State *state);
int game(lua_State *state);
int seed(lua_State *state);
int option(lua_State *state);

// script_field.cpp: only inside a hook of the running field.
int money(lua_State *state);
int add_money(lua_State *state);
int spend_money(lua_State *state);
int party(lua_State *state);
int heal(lua_State *state);

// script_disc.cpp
int disc_file(lua_State *state);
int disc_files(lua_State *state);
int unpack(lua_State *state);
int edit(lua_State *state);

// script_bytes.cpp: fills the "kesh.bytes" metatable the host made.
void install_bytes_methods(lua_State *state);

// Shared by the files above.
// Raises the state's memory error (the one its cap gives), whatever memory is left.
[[noreturn]] void raise_memory_error(lua_State *state);
// Raises again what a protected call caught, as the same kind of error.
[[noreturn]] void raise_again(lua_State *state, int status);
// Hands bytes the host read (malloc'd, `held` bytes of memory held for them) to the script as a string: the
// string is made inside a protected call, so that running out of memory there lets the host free its bytes
// and give the memory back before the error goes on. One result, the string.
int hand_over(lua_State *state, uint8_t *bytes, size_t size, size_t held);
// Raises "%d doesn't fit in %d byte%s" unless `value` fits `width` bytes, signed or unsigned.
void check_fits(lua_State *state, lua_Integer value, lua_Integer width);

}  // namespace kesh::mods::api
