#pragma once
// The game's disc data as mod scripts read it: `kesh.scenes` (scene files a script holds, and the scenes'
// paths), `kesh.overlay` (tables inside the program overlays), `kesh.items` (item names and records),
// `kesh.lands` (the lands' artifacts and help texts) and `kesh.text` (a game text decoded). Everything only
// reads; a failure the data causes comes back as nil and an English text.
//
// The functions here that raise do so with lua_error, a long jump: none holds an object with a destructor
// across a call that may raise.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/data/game_text.h"

namespace kesh::mods {

// Adds the five members to the `kesh` table of every sandbox opened from then on; a second call changes
// nothing.
void add_game_data_interface();

// Each pushes its member; `game` is the edition (KESH_GAME_US or KESH_GAME_JP), the first upvalue of every
// function of the member. The functions of `kesh.scenes` have none.
void push_scenes_api(lua_State *state);
void push_overlay_api(lua_State *state, int game);
void push_items_api(lua_State *state, int game);
void push_lands_api(lua_State *state, int game);
void push_text_api(lua_State *state, int game);

// The overlay's unpacked image pushed as a Lua string; false with a text in `error` (at most error_size - 1
// characters) when the disc has no such file or it doesn't unpack. Raises the memory error when the image
// cannot fit the mod's memory.
bool push_overlay(lua_State *state, const char *path, char *error, size_t error_size);
// The JP character chart from the card-load overlay, loaded once per Lua state and kept in its registry.
bool text_chart(lua_State *state, int game, KeshTextChart *chart, char *error, size_t error_size);
// Pushes the decoding of the bytes; raises when the JP edition has no chart.
void push_text(lua_State *state, const uint8_t *bytes, size_t size, int game, const KeshTextChart *chart);
// The edition number of the running function's first upvalue.
int game_upvalue(lua_State *state);

// The full names of each member's functions and fields, in registration order.
std::vector<std::string> scenes_api_surface();
std::vector<std::string> overlay_api_surface();
std::vector<std::string> items_api_surface();
std::vector<std::string> lands_api_surface();
std::vector<std::string> text_api_surface();

// What the scene readers take of host memory at most for a scene file of `size` bytes whose event-script
// section is `event_scripts` bytes.
uint64_t scene_read_memory(uint64_t size, uint64_t event_scripts);

}  // namespace kesh::mods
