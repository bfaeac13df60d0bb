// The methods of "kesh.bytes" buffers: little-endian numbers of 1, 2 or 4 bytes read and written at an
// offset, a string copy, and the length.
#include <lua.hpp>

#include <cstdint>
#include <iterator>

#include "src/mods/api/script_functions.h"
#include "src/mods/script_api.h"

namespace kesh::mods::api {

namespace {

// The metatable is registered under this name, so the type error in check_buffer and the lookup in
// install_bytes_methods must both use it.
constexpr const char *kBytesType = "kesh.bytes";

// A row becomes one closure over number, with the width as upvalue 1 and is_signed as upvalue 2.
struct NumberMethod {
    const char *name;
    lua_Integer width;
    bool is_signed;
};

constexpr NumberMethod kNumberMethods[] = {
    {"u8", 1, false}, {"u16", 2, false}, {"u32", 4, false}, {"s8", 1, true}, {"s16", 2, true}, {"s32", 4, true},
};

uint8_t *check_buffer(lua_State *state, size_t *length) {
    uint8_t *bytes = ScriptApi::to_bytes(state, 1, length);
    if (bytes == nullptr) luaL_checkudata(state, 1, kBytesType);  // raises Lua's own type error
    return bytes;
}

// One function for all six, told its width and signedness by its two upvalues.
int number(lua_State *state) {
    size_t length = 0;
    uint8_t *bytes = check_buffer(state, &length);
    const lua_Integer width = lua_tointeger(state, lua_upvalueindex(1));
    const bool is_signed = lua_toboolean(state, lua_upvalueindex(2)) != 0;
    const lua_Integer offset = luaL_checkinteger(state, 2);
    const auto size = static_cast<uint64_t>(width);
    // Testing length < size first keeps length - size from wrapping below zero. A 4-byte number in
    // a 6-byte buffer may start at offset 0, 1 or 2; offset 3 raises.
    if (offset < 0 || length < size || static_cast<uint64_t>(offset) > length - size) {
        return luaL_error(state, "offset %I is outside the %I bytes (offsets start at 0)", offset,
                          static_cast<lua_Integer>(length));
    }
    uint8_t *at = bytes + offset;
    if (!lua_isnoneornil(state, 3)) {
        const lua_Integer value = luaL_checkinteger(state, 3);
        // The range check comes before the first byte is stored, so a value that doesn't fit
        // leaves the buffer as it was.
        check_fits(state, value, width);
        // The unsigned cast keeps the two's complement bits: s16 with -2 stores FE, then FF.
        for (lua_Integer i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
        return 0;
    }
    uint64_t value = 0;
    for (lua_Integer i = 0; i < width; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    // The top bit of the width marks a negative number. For s8 the byte 0xFE reads as 254, the
    // sign bit is 128, and 254 - 256 gives -2. The u methods skip this and answer 254.
    const uint64_t sign = uint64_t{1} << (8 * width - 1);
    if (is_signed && (value & sign) != 0) {
        lua_pushinteger(state, static_cast<lua_Integer>(value) - static_cast<lua_Integer>(sign << 1));
    } else {
        lua_pushinteger(state, static_cast<lua_Integer>(value));
    }
    return 1;
}

int string(lua_State *state) {
    size_t length = 0;
    const uint8_t *bytes = check_buffer(state, &length);
    // The copy is charged before it is made, by the buffer's whole length.
    ScriptApi::charge_bytes(state, length);
    lua_pushlstring(state, reinterpret_cast<const char *>(bytes), length);
    return 1;
}

int length(lua_State *state) {
    size_t size = 0;
    check_buffer(state, &size);
    lua_pushinteger(state, static_cast<lua_Integer>(size));
    return 1;
}

}  // namespace

// Needs the metatable to be registered already. It stays on the stack while the methods table is
// filled above it, and the final pop leaves the stack as it was found.
void install_bytes_methods(lua_State *state) {
    luaL_getmetatable(state, kBytesType);
    lua_createtable(state, 0, static_cast<int>(std::size(kNumberMethods)) + 1);
    for (const NumberMethod &method : kNumberMethods) {
        lua_pushinteger(state, method.width);
        lua_pushboolean(state, method.is_signed);
        lua_pushcclosure(state, number, 2);
        lua_setfield(state, -2, method.name);
    }
    lua_pushcfunction(state, string);
    lua_setfield(state, -2, "string");
    // This pops the methods table into the metatable, so the -2 of the __len assignment below
    // means the metatable itself.
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, length);
    lua_setfield(state, -2, "__len");
    lua_pop(state, 1);
}

}  // namespace kesh::mods::api
