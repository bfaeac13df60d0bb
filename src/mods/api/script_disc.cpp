// The user's extracted disc as scripts see it: its files read whole, its folders listed, the game's
// compressed files expanded, and byte edits planned for the game that starts. What the host reads for a
// script is host memory: it counts against the mod's cap from the moment it is read until the script's own
// string holds it, and a file that cannot fit is not read at all.
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "src/cd/mod_disc.h"
#include "src/mods/api/script_functions.h"
#include "src/mods/mod_edits.h"
#include "src/mods/mod_scripts.h"
#include "src/mods/script_api.h"

namespace kesh::mods::api {

namespace {

// Run by hand_over under lua_pcall with the address and size as arguments, because lua_pushlstring
// can run out of memory while the host still owns the bytes.
int push_string_step(lua_State *state) {
    const auto *bytes = static_cast<const char *>(lua_touserdata(state, 1));
    const auto size = static_cast<size_t>(lua_tointeger(state, 2));
    lua_pushlstring(state, bytes, size);
    return 1;
}

constexpr const char *kNotCompressed = "kesh.unpack got bytes that aren't a compressed file from the disc";
// Refusals are copied into a char array one byte larger than this, for the terminator; a longer
// text is cut.
constexpr size_t kLongestRefusal = 511;
// An edit's offset plus its size may reach this number and no more, which also lets the offset fit
// a uint32_t.
constexpr uint64_t kLastEditByte = std::numeric_limits<int32_t>::max();

// Filled by collect, one path at a time. bytes never passes room, so the listing stops growing
// before it takes more host memory than the mod had left.
struct Listing {
    std::vector<std::string> paths;
    size_t bytes = 0;  // the host memory the paths take, about
    size_t room = 0;
    bool full = false;
};

void collect(const char *path, void *context) {
    Listing &listing = *static_cast<Listing *>(context);
    const size_t cost = std::strlen(path) + sizeof(std::string);
    // The subtraction can't wrap, since bytes grows only by costs that still fitted. Once full is
    // set, shorter paths are turned away too, so the whole listing counts as failed instead of
    // having gaps.
    if (listing.full || cost > listing.room - listing.bytes) {
        listing.full = true;
        return;
    }
    listing.bytes += cost;
    listing.paths.emplace_back(path);
}

// Runs under lua_pcall from disc_files: the table and its strings can run out of memory, and a
// jump straight out of disc_files would skip the destructor of the vector read here.
int list_step(lua_State *state) {
    const auto &paths = *static_cast<const std::vector<std::string> *>(lua_touserdata(state, 1));
    ScriptApi::charge(state, paths.size());
    // The count is a size hint passed as an int, so it is clamped; the loop still stores all the
    // paths.
    lua_createtable(state, static_cast<int>(std::min<size_t>(paths.size(), std::numeric_limits<int>::max())), 0);
    lua_Integer index = 0;
    for (const std::string &path : paths) {
        lua_pushlstring(state, path.data(), path.size());
        lua_rawseti(state, -2, ++index);
    }
    return 1;
}

// The bytes an edit writes: the string given, or a number's low bytes, little-endian.
struct EditBytes {
    const char *data = nullptr;
    size_t size = 0;
    char number[4] = {};
};

EditBytes edit_bytes(lua_State *state) {
    EditBytes bytes;
    // The type is tested exactly, because lua_isstring also accepts numbers and a width would then
    // be taken for text. With 2 and 500 as third and fourth arguments, the bytes written are F4
    // 01.
    if (lua_type(state, 3) == LUA_TSTRING) {
        bytes.data = lua_tolstring(state, 3, &bytes.size);
        return bytes;
    }
    const lua_Integer width = luaL_checkinteger(state, 3);
    const lua_Integer value = luaL_checkinteger(state, 4);
    if (width != 1 && width != 2 && width != 4) {
        luaL_error(state, "kesh.edit changes 1, 2 or 4 bytes for a number, not %I; give a string for other sizes",
                   width);
    }
    check_fits(state, value, width);
    for (lua_Integer i = 0; i < width; ++i) {
        bytes.number[i] = static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF);
    }
    bytes.data = bytes.number;
    bytes.size = static_cast<size_t>(width);
    return bytes;
}

// Hands the edit to the planned edits; false with their refusal in `refusal`.
bool plan(const std::string &mod_id, const char *path, size_t path_length, uint32_t offset, const EditBytes &bytes,
          char (&refusal)[kLongestRefusal + 1]) {
    // The std::string objects live and die in this function. edit gets the refusal as a plain char
    // array and can raise it without jumping over a destructor.
    std::string error;
    if (mod_edits().add(mod_id, std::string(path, path_length), offset, std::string(bytes.data, bytes.size), error)) {
        return true;
    }
    const size_t length = std::min(error.size(), kLongestRefusal);
    std::memcpy(refusal, error.data(), length);
    refusal[length] = '\0';
    return false;
}

}  // namespace

// Expects the error value lua_pcall left on top of the stack. Memory errors leave through
// raise_memory_error, so an outer protected call still sees them as memory errors.
void raise_again(lua_State *state, int status) {
    if (status == LUA_ERRMEM) raise_memory_error(state);
    lua_error(state);
    __builtin_unreachable();
}

int hand_over(lua_State *state, uint8_t *bytes, size_t size, size_t held) {
    lua_pushcfunction(state, push_string_step);
    lua_pushlightuserdata(state, bytes);
    lua_pushinteger(state, static_cast<lua_Integer>(size));
    // The status is only kept here. Raising before the free and the release below would leak the
    // bytes and leave the mod charged for them.
    const int status = lua_pcall(state, 2, 1, 0);
    std::free(bytes);
    // The hold ends after the string exists, so for a moment the host's bytes and the script's
    // string both count. The amount given back is what was held, which may be more than size.
    ScriptApi::release_memory(state, held);
    if (status != LUA_OK) raise_again(state, status);
    return 1;
}


// A malformed path raises, while a well-formed path with no file behind it answers nil, so a
// script can test whether a file exists.
int disc_file(lua_State *state) {
    size_t length = 0;
    const char *path = luaL_checklstring(state, 1, &length);
    if (kesh_native_mod_disc_path_valid(path, length, 0) == 0) {
        return luaL_error(state, "kesh.disc_file needs a path on the disc like \"ESK/MAPINFO/DUV_1F00.IMG\", not %s",
                          path);
    }
    uint64_t size = 0;
    if (kesh_native_mod_disc_size(path, &size) != 0) {
        lua_pushnil(state);
        return 1;
    }
    ScriptApi::charge_bytes(state, size);
    // The 64-bit size is compared with the memory left before it is narrowed to size_t. Nothing
    // has been read yet, so raising here leaves nothing to free.
    if (size > ScriptApi::memory_left(state) || !ScriptApi::hold_memory(state, static_cast<size_t>(size))) {
        raise_memory_error(state);
    }
    size_t held = static_cast<size_t>(size);
    size_t read = 0;
    uint8_t *bytes = kesh_native_mod_disc_read(path, &read);
    // The file may have grown since its size was taken.
    bool grown_too_far = false;
    // With 1000 bytes held and 1200 read, another 200 are held and held becomes 1200. A file that
    // shrank keeps the larger hold, and hand_over gives all of it back.
    if (bytes != nullptr && read > held) {
        if (ScriptApi::hold_memory(state, read - held)) {
            held = read;
        } else {
            std::free(bytes);
            bytes = nullptr;
            grown_too_far = true;
        }
    }
    // Reached by a failed read and by a file that outgrew the memory. In both cases held is still
    // the first size, and it must be given back before the error or the nil.
    if (bytes == nullptr) {
        ScriptApi::release_memory(state, held);
        if (grown_too_far) raise_memory_error(state);
        lua_pushnil(state);
        return 1;
    }
    return hand_over(state, bytes, read, held);
}

int disc_files(lua_State *state) {
    size_t length = 0;
    const char *folder = luaL_optlstring(state, 1, "", &length);
    if (kesh_native_mod_disc_path_valid(folder, length, 1) == 0) {
        return luaL_error(state, "kesh.disc_files needs a folder on the disc like \"ESK/MAPINFO\", not %s", folder);
    }
    bool found = false;
    bool full = false;
    int status = LUA_OK;
    {
        // The listing has a destructor, so it lives in this block and is gone before the raises
        // below. Only the flags and the status leave the block, with the list or the error value
        // on the Lua stack.
        Listing listing;
        listing.room = ScriptApi::memory_left(state);
        found = kesh_native_mod_disc_list(folder, collect, &listing) == 0;
        // When the folder isn't found or the listing is full, nothing is held, so there is nothing
        // to release on those paths.
        full = listing.full || (found && !ScriptApi::hold_memory(state, listing.bytes));
        if (found && !full) {
            // Sorting by bytes makes the result independent of the order in which the disc was
            // walked.
            std::sort(listing.paths.begin(), listing.paths.end());
            lua_pushcfunction(state, list_step);
            lua_pushlightuserdata(state, &listing.paths);
            status = lua_pcall(state, 1, 1, 0);
            ScriptApi::release_memory(state, listing.bytes);
        }
    }
    // Tested before full, so a failed listing answers nil even if it had filled its room first.
    if (!found) {
        lua_pushnil(state);
        return 1;
    }
    if (full) raise_memory_error(state);
    if (status != LUA_OK) raise_again(state, status);
    return 1;
}

int unpack(lua_State *state) {
    size_t length = 0;
    const auto *packed = reinterpret_cast<const uint8_t *>(luaL_checklstring(state, 1, &length));
    const int64_t stated = kesh_native_mod_disc_unpacked_size(packed, length);
    if (stated < 0) return luaL_error(state, "%s", kNotCompressed);
    const auto expanded = static_cast<size_t>(stated);
    // The work covers the packed bytes read and the expanded bytes written, and is charged before
    // expanding starts.
    ScriptApi::charge_bytes(state, length + expanded);
    if (!ScriptApi::hold_memory(state, expanded)) raise_memory_error(state);
    size_t size = 0;
    uint8_t *bytes = kesh_native_mod_disc_unpack(packed, length, &size);
    // The stated size can be readable while the data after it isn't. The memory held for the
    // result goes back before the raise, which doesn't return.
    if (bytes == nullptr) {
        ScriptApi::release_memory(state, expanded);
        return luaL_error(state, "%s", kNotCompressed);
    }
    return hand_over(state, bytes, size, expanded);
}

int edit(lua_State *state) {
    ModScripts &mod = ModScripts::of(state);
    if (!mod.planning()) return luaL_error(state, "kesh.edit only works in game_start, where a mod plans what it'll change");
    size_t path_length = 0;
    const char *path = luaL_checklstring(state, 1, &path_length);
    if (kesh_native_mod_disc_path_valid(path, path_length, 0) == 0) {
        return luaL_error(state, "kesh.edit needs a path on the disc like \"ESK/MAPINFO/DUV_1F00.IMG\", not %s", path);
    }
    const lua_Integer offset = luaL_checkinteger(state, 2);
    const EditBytes bytes = edit_bytes(state);
    // The sum is taken in 64 bits. Offset 2147483640 with 7 bytes reaches the limit and passes;
    // with 8 bytes it is refused. An empty string is refused too.
    if (offset < 0 || bytes.size == 0 || static_cast<uint64_t>(offset) + bytes.size > kLastEditByte) {
        return luaL_error(state, "kesh.edit needs an offset from 0 and something to put there");
    }
    ScriptApi::charge_bytes(state, bytes.size);
    // Planned edits live as long as the game: they count against the mod's memory until they are dropped.
    if (bytes.size > ScriptApi::memory_left(state)) raise_memory_error(state);
    char refusal[kLongestRefusal + 1];
    if (!plan(mod.mod_id(), path, path_length, static_cast<uint32_t>(offset), bytes, refusal)) {
        return luaL_error(state, "%s", refusal);
    }
    // Held only after the edit was accepted, so a refused one leaves the mod's memory count
    // unchanged.
    ScriptApi::hold_edit_memory(state, bytes.size);
    return 0;
}

}  // namespace kesh::mods::api
