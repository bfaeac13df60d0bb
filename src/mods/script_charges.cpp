// The stock functions whose work no count event sees, charged to the running call's budget; and the
// coroutine functions, which tell the host which thread runs, so that a charge made by the allocator stops
// the thread that runs at its next instruction.
//
// A stock function is called from here as a plain C function in its own frame: its argument errors name
// it as the script called it, and its results stay where it left them.
//
// Plain C style on purpose: errors leave through lua_error, a long jump.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/mods/script_api.h"
#include "src/mods/script_library.h"

namespace kesh::mods {

namespace {

// What a charged function costs besides its own call.
enum Cost : unsigned {
    kResults = 1,        // a step for every value it answers (table.unpack, string.byte, select)
    kDecodedBytes = 2,   // a step for every byte of its text arguments, which it reads byte by byte
    kComparedBytes = 4,  // its text arguments read at the speed of a copy (ScriptApi::kBytesPerStep a step)
    kHeap = 8,           // a walk over every live block (a full collection)
};

struct Charged {
    const char *library;  // null: a global
    const char *name;
    unsigned cost;
};

constexpr Charged kCharged[] = {
    {LUA_TABLIBNAME, "unpack", kResults},
    {LUA_STRLIBNAME, "byte", kResults},
    {LUA_STRLIBNAME, "unpack", kResults | kDecodedBytes},
    {LUA_STRLIBNAME, "pack", kDecodedBytes},
    {LUA_UTF8LIBNAME, "codepoint", kResults | kDecodedBytes},
    {LUA_UTF8LIBNAME, "len", kDecodedBytes},
    {LUA_UTF8LIBNAME, "offset", kDecodedBytes},
    {nullptr, "select", kResults},
    {nullptr, "tonumber", kDecodedBytes},
    {nullptr, "rawequal", kComparedBytes},
    {nullptr, "collectgarbage", kHeap},
};
constexpr size_t kChargedCount = sizeof kCharged / sizeof kCharged[0];

// The stock functions, the same in every state (the library's own addresses).
lua_CFunction s_stock[kChargedCount] = {};

uint64_t text_bytes(lua_State *state) {
    uint64_t bytes = 0;
    for (int i = 1, n = lua_gettop(state); i <= n; ++i) {
        if (lua_type(state, i) == LUA_TSTRING) bytes += lua_rawlen(state, i);
    }
    return bytes;
}

// The options of collectgarbage that only answer or switch the collector on or off.
bool walks_heap(lua_State *state) {
    const char *option = luaL_optstring(state, 1, "collect");
    for (const char *cheap : {"count", "isrunning", "stop", "restart"}) {
        if (std::strcmp(option, cheap) == 0) return false;
    }
    return true;
}

int charged_call(lua_State *state) {
    const auto index = static_cast<size_t>(lua_tointeger(state, lua_upvalueindex(1)));
    const unsigned cost = kCharged[index].cost;
    if (cost & kDecodedBytes) ScriptApi::charge(state, text_bytes(state));
    if (cost & kComparedBytes) ScriptApi::charge_bytes(state, text_bytes(state));
    if ((cost & kHeap) && walks_heap(state)) ScriptApi::charge(state, ScriptApi::collection_steps(state));
    const int results = s_stock[index](state);
    if (cost & kResults) ScriptApi::charge(state, static_cast<uint64_t>(results));
    return results;
}

// Switching into a coroutine and back saves and restores a C context each way, the cost of some dozens of
// instructions; a loop of yields is charged for it.
constexpr uint64_t kResumeSteps = 64;

lua_State *check_coroutine(lua_State *state, int index) {
    lua_State *co = lua_tothread(state, index);
    luaL_argexpected(state, co != nullptr, index, "thread");
    return co;
}

// Resumes `co` with the top `arguments` values of `state`; the number of its results, moved onto
// `state`, or -1 with the error on top. The host knows `co` runs until it yields or ends, and a call
// whose budget was spent inside it goes on no further out here either.
int resume(lua_State *state, lua_State *co, int arguments) {
    ScriptApi::charge(state, kResumeSteps);
    if (!lua_checkstack(co, arguments)) {
        lua_pushliteral(state, "too many arguments to resume");
        return -1;
    }
    lua_xmove(state, co, arguments);
    int results = 0;
    lua_State *before = ScriptApi::run_thread(state, co);
    const int status = lua_resume(co, state, arguments, &results);
    ScriptApi::run_thread(state, before);
    ScriptApi::check_budget(state);
    if (status != LUA_OK && status != LUA_YIELD) {
        lua_xmove(co, state, 1);
        return -1;
    }
    if (!lua_checkstack(state, results + 1)) {
        lua_pop(co, results);
        lua_pushliteral(state, "too many results to resume");
        return -1;
    }
    lua_xmove(co, state, results);
    return results;
}

int co_resume(lua_State *state) {
    lua_State *co = check_coroutine(state, 1);
    const int results = resume(state, co, lua_gettop(state) - 1);
    if (results < 0) {
        lua_pushboolean(state, 0);
        lua_insert(state, -2);
        return 2;
    }
    lua_pushboolean(state, 1);
    lua_insert(state, -(results + 1));
    return results + 1;
}

// Closes a coroutine's pending to-be-closed variables, which run in it; its status afterwards.
int reset(lua_State *state, lua_State *co) {
    lua_State *before = ScriptApi::run_thread(state, co);
    const int status = lua_resetthread(co);
    ScriptApi::run_thread(state, before);
    ScriptApi::check_budget(state);
    return status;
}

int wrapped(lua_State *state) {
    lua_State *co = lua_tothread(state, lua_upvalueindex(1));
    const int results = resume(state, co, lua_gettop(state));
    if (results >= 0) return results;
    int status = lua_status(co);
    if (status != LUA_OK && status != LUA_YIELD) {
        // An error inside: its variables are closed, and the error that comes out of that is raised.
        status = reset(state, co);
        lua_xmove(co, state, 1);
    }
    if (status != LUA_ERRMEM && lua_type(state, -1) == LUA_TSTRING) {
        luaL_where(state, 1);
        lua_insert(state, -2);
        lua_concat(state, 2);
    }
    return lua_error(state);
}

int co_wrap(lua_State *state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    lua_State *co = lua_newthread(state);
    lua_pushvalue(state, 1);
    lua_xmove(state, co, 1);
    lua_pushcclosure(state, wrapped, 1);
    return 1;
}

// A coroutine's status as coroutine.status names it.
const char *status_of(lua_State *state, lua_State *co) {
    if (co == state) return "running";
    switch (lua_status(co)) {
    case LUA_YIELD:
        return "suspended";
    case LUA_OK: {
        lua_Debug frame;
        if (lua_getstack(co, 0, &frame) != 0) return "normal";
        return lua_gettop(co) == 0 ? "dead" : "suspended";
    }
    default:
        return "dead";
    }
}

int co_close(lua_State *state) {
    lua_State *co = check_coroutine(state, 1);
    const char *status = status_of(state, co);
    if (std::strcmp(status, "dead") != 0 && std::strcmp(status, "suspended") != 0) {
        return luaL_error(state, "cannot close a %s coroutine", status);
    }
    if (reset(state, co) == LUA_OK) {
        lua_pushboolean(state, 1);
        return 1;
    }
    lua_pushboolean(state, 0);
    lua_xmove(co, state, 1);
    return 2;
}

void replace(lua_State *state, int table, const char *name, lua_CFunction function) {
    lua_pushcfunction(state, function);
    lua_setfield(state, table, name);
}

}  // namespace

void install_charged_functions(lua_State *state, int globals) {
    for (size_t i = 0; i < kChargedCount; ++i) {
        const Charged &charged = kCharged[i];
        int table = globals;
        if (charged.library != nullptr) {
            lua_getfield(state, globals, charged.library);
            table = lua_gettop(state);
        }
        lua_getfield(state, table, charged.name);
        s_stock[i] = lua_tocfunction(state, -1);
        lua_pop(state, 1);
        lua_pushinteger(state, static_cast<lua_Integer>(i));
        lua_pushcclosure(state, charged_call, 1);
        lua_setfield(state, table, charged.name);
        if (charged.library != nullptr) lua_pop(state, 1);
    }
    lua_getfield(state, globals, LUA_COLIBNAME);
    const int coroutines = lua_gettop(state);
    replace(state, coroutines, "resume", co_resume);
    replace(state, coroutines, "wrap", co_wrap);
    replace(state, coroutines, "close", co_close);
    lua_pop(state, 1);
}

}  // namespace kesh::mods
