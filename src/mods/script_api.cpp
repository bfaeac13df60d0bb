/*
 * Gives mod scripts their Lua functions (hooks, require, random numbers, byte buffers, guarded
 * setmetatable and xpcall) and holds each mod to its limits. Per-mod state is reached from any Lua
 * state through ModScripts::of. Script instructions are metered by the count hook and host work by
 * charge(), both drawing on one budget; when it runs out, exhaust() raises, and finish_xpcall
 * passes that error on so that a script can't swallow it. Errors leave by Lua's raise, so code
 * that may raise keeps its text in plain buffers or on the Lua stack, not in host strings.
 */
#include "src/mods/script_api.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "src/core/diag.h"
#include "src/core/random.h"
#include "src/mods/mod_files.h"
#include "src/mods/mod_scripts.h"

namespace kesh::mods {

namespace {

// In the order of KeshModHook, whose values index it. A hook without a name here would leave a
// null pointer for hook_named to hand to strcmp.
constexpr const char *kHookNames[KESH_MOD_HOOK_COUNT] = {
    "scene_enter", "battle_start", "battle_end", "frame", "game_start", "file_load", "artifact_award",
};
constexpr const char *kGeneratorType = "kesh.random";
constexpr const char *kBytesType = "kesh.bytes";
constexpr uint64_t kTick = ScriptApi::kInstructionsPerTick;

// A local static is built on first use, so add_part works even when called from another file's
// static initializer.
std::vector<ScriptApiPart> &registered_parts() {
    static std::vector<ScriptApiPart> parts;
    return parts;
}

// Raises unless argument 1 is a generator. The reference points into memory Lua owns and holds
// while the argument stays on the stack.
Pcg32 &check_generator(lua_State *state) {
    return *static_cast<Pcg32 *>(luaL_checkudata(state, 1, kGeneratorType));
}

// Dots become folder separators later, so empty steps are refused along with slashes: "ui.panel"
// passes, ".ui", "ui." and "ui..panel" don't, and no name can climb out with "..".
bool module_name_valid(const char *name, size_t length) {
    if (length == 0 || name[0] == '.' || name[length - 1] == '.') return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = name[i];
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '.';
        // Reading name[i + 1] stays inside the name, because a dot as last character was refused
        // above.
        if (!allowed || (c == '.' && name[i + 1] == '.')) return false;
    }
    return true;
}

// Reads a module's text (`bytes` of it) and loads it as a chunk; LUA_OK with the chunk pushed, another status
// with the error pushed, or -1 (nothing pushed) with `found` set when the file is not read. Kept apart from
// load_module so that no host object is alive when that raises.
int load_module_chunk(lua_State *state, const char *relative, const char *chunk_name, ModFileRead &found,
                      size_t &bytes) {
    ModScripts &mod = ModScripts::of(state);
    std::string text;
    found = read_bounded_file(mod.folder() / relative, max_mod_file_bytes, text, &mod.folder());
    if (found != ModFileRead::Read) return -1;
    // Set even if the text then fails to compile, so that load_module can charge for it.
    bytes = text.size();
    // Mode "t" takes source text only; a precompiled chunk is answered with an error status.
    return luaL_loadbufferx(state, text.data(), text.size(), chunk_name, "t");
}

// Raises why a module was not read.
int module_refused(lua_State *state, const char *relative, const char *name, ModFileRead found) {
    if (found == ModFileRead::Missing) return luaL_error(state, "the mod has no %s for require \"%s\"", relative, name);
    // Copied into a plain buffer so that the temporary string is gone before luaL_error jumps
    // away. A refusal longer than 511 bytes is cut.
    char message[512];
    std::snprintf(message, sizeof message, "%s", mod_file_refusal(found, relative, max_mod_file_bytes).c_str());
    return luaL_error(state, "%s", message);
}

}  // namespace

// A part is known by its install function: adding the same one again, or one without any, does
// nothing. Parts keep the order in which they were added.
void ScriptApi::add_part(ScriptApiPart part) {
    std::vector<ScriptApiPart> &parts = registered_parts();
    const bool known = std::any_of(parts.begin(), parts.end(),
                                   [&](const ScriptApiPart &added) { return added.install == part.install; });
    if (!known && part.install != nullptr) parts.push_back(std::move(part));
}

const std::vector<ScriptApiPart> &ScriptApi::parts() { return registered_parts(); }

const char *ScriptApi::hook_name(KeshModHook hook) {
    return hook >= 0 && hook < KESH_MOD_HOOK_COUNT ? kHookNames[hook] : "";
}

KeshModHook ScriptApi::hook_named(const char *name) {
    for (int hook = 0; hook < KESH_MOD_HOOK_COUNT; ++hook) {
        if (std::strcmp(kHookNames[hook], name) == 0) return static_cast<KeshModHook>(hook);
    }
    return KESH_MOD_HOOK_COUNT;
}

void ScriptApi::add_handler(lua_State *state, KeshModHook hook, int index) {
    if (hook < 0 || hook >= KESH_MOD_HOOK_COUNT) return;
    // Made absolute first, because the pushes below would shift what a negative index means.
    index = lua_absindex(state, index);
    lua_getfield(state, LUA_REGISTRYINDEX, ScriptApi::kHooksKey);
    // The registry table holds one list of handlers for each hook, at hook + 1 since Lua lists
    // start at 1. Appending keeps handlers in the order they were added.
    lua_rawgeti(state, -1, hook + 1);
    lua_pushvalue(state, index);
    lua_rawseti(state, -2, static_cast<lua_Integer>(lua_rawlen(state, -2)) + 1);
    lua_pop(state, 2);
    // Raised last: storing the handler may raise for lack of memory, and the count must not run
    // ahead of the list.
    ++ModScripts::of(state).handlers_[hook];
}

int ScriptApi::on(lua_State *state) {
    luaL_checktype(state, 1, LUA_TSTRING);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    const KeshModHook hook = hook_named(lua_tostring(state, 1));
    if (hook == KESH_MOD_HOOK_COUNT) return luaL_error(state, "there's no hook called %s", lua_tostring(state, 1));
    add_handler(state, hook, 2);
    return 0;
}

int ScriptApi::new_generator(lua_State *state) {
    // A negative seed counts as its 64-bit two's complement.
    push_generator(state, static_cast<uint64_t>(luaL_checkinteger(state, 1)));
    return 1;
}

int ScriptApi::new_bytes(lua_State *state) {
    size_t length = 0;
    const char *text = luaL_checklstring(state, 1, &length);
    // Charged before the buffer is made, so a script out of budget raises without allocating.
    charge_bytes(state, length);
    push_bytes(state, text, length);
    return 1;
}

void ScriptApi::push_generator(lua_State *state, uint64_t seed) {
    auto *generator = static_cast<Pcg32 *>(lua_newuserdatauv(state, sizeof(Pcg32), 0));
    *generator = Pcg32::seeded(seed);
    luaL_setmetatable(state, kGeneratorType);
}

// A "kesh.bytes" buffer: its length (unsigned 64-bit), then that many bytes.
uint8_t *ScriptApi::push_bytes(lua_State *state, const void *bytes, size_t length) {
    // Five bytes of text take a 13-byte block, and the returned pointer lies 8 bytes in. The block
    // belongs to Lua and goes when the value is collected, so the pointer must not outlive it.
    auto *block = static_cast<uint8_t *>(lua_newuserdatauv(state, sizeof(uint64_t) + length, 0));
    const uint64_t stored = length;
    std::memcpy(block, &stored, sizeof stored);
    if (length > 0) std::memcpy(block + sizeof stored, bytes, length);
    luaL_setmetatable(state, kBytesType);
    return block + sizeof stored;
}

// Unlike check_generator this doesn't raise: any other value gives null and leaves `*length`
// untouched.
uint8_t *ScriptApi::to_bytes(lua_State *state, int index, size_t *length) {
    auto *block = static_cast<uint8_t *>(luaL_testudata(state, index, kBytesType));
    if (block == nullptr) return nullptr;
    uint64_t stored = 0;
    std::memcpy(&stored, block, sizeof stored);
    *length = static_cast<size_t>(stored);
    return block + sizeof stored;
}

// Bills host work that the instruction hook can't see. Whole ticks come off the budget and the
// rest is carried: were a tick 1000 steps, 250 steps on top of 900 carried would cost one tick and
// carry 150. Raises, and so doesn't return, when the ticks exceed what is left.
void ScriptApi::charge(lua_State *state, uint64_t steps) {
    ModScripts &mod = ModScripts::of(state);
    if (mod.exhausted_) exhaust(state, 1);
    // Capped at half the range so that adding the carried rest can't wrap around to a small total.
    const uint64_t total = mod.charged_ + std::min<uint64_t>(steps, std::numeric_limits<uint64_t>::max() / 2);
    const uint64_t ticks = total / kTick;
    mod.charged_ = total % kTick;
    if (ticks > static_cast<uint64_t>(std::max<int64_t>(mod.budget_, 0))) {
        mod.budget_ = -1;
        // Level 1 is the caller of the running host function, the script line to blame. count()
        // passes 0, since a hook interrupts the script function itself.
        exhaust(state, 1);
    }
    mod.budget_ -= static_cast<int64_t>(ticks);
}

void ScriptApi::check_budget(lua_State *state) {
    if (ModScripts::of(state).exhausted_) exhaust(state, 1);
}

// Returns the thread that ran before, so that the caller can put it back once a nested one ends.
lua_State *ScriptApi::run_thread(lua_State *state, lua_State *thread) {
    ModScripts &mod = ModScripts::of(state);
    lua_State *before = mod.running_;
    mod.running_ = thread;
    return before;
}

bool ScriptApi::log_allowed(lua_State *state, size_t bytes) {
    ModScripts &mod = ModScripts::of(state);
    if (mod.log_dropped_) return false;
    // Written as a subtraction so that a huge `bytes` can't overflow a sum. Once this limit is
    // hit, later lines are dropped too, even short ones that would fit.
    if (bytes > kLogBytesPerRun - mod.log_bytes_) {
        mod.log_dropped_ = true;
        kesh_native_diag("mods: %s logged more than 1 MiB, so the rest of its log is dropped.", mod.mod_id_.c_str());
        return false;
    }
    if (mod.log_lines_ >= kLogLinesPerCall) {
        // The counter moves past the limit here, so the notice appears for the first dropped line
        // only.
        if (mod.log_lines_++ == kLogLinesPerCall) {
            kesh_native_diag("mods: %s logged more than %u lines at once, so the rest of them are dropped.",
                             mod.mod_id_.c_str(), static_cast<unsigned>(kLogLinesPerCall));
        }
        return false;
    }
    ++mod.log_lines_;
    mod.log_bytes_ += bytes;
    return true;
}

int64_t ScriptApi::budget_left(lua_State *state) { return std::max<int64_t>(ModScripts::of(state).budget_, 0); }

uint64_t ScriptApi::collection_steps(lua_State *state) { return collection_steps(ModScripts::of(state).memory_); }

size_t ScriptApi::memory_left(lua_State *state) { return ModScripts::of(state).memory_.left(); }

// Counts host memory against the script's own limit. It answers false and holds nothing when there
// is too little left; raising is up to the caller.
bool ScriptApi::hold_memory(lua_State *state, size_t bytes) {
    ScriptMemory &memory = ModScripts::of(state).memory_;
    if (bytes > memory.left()) return false;
    memory.held += bytes;
    return true;
}

void ScriptApi::release_memory(lua_State *state, size_t bytes) {
    ScriptMemory &memory = ModScripts::of(state).memory_;
    // Clamped because `held` is unsigned: releasing more than is held would wrap it to a huge
    // amount.
    memory.held -= std::min(bytes, memory.held);
}

bool ScriptApi::hold_edit_memory(lua_State *state, size_t bytes) {
    if (!hold_memory(state, bytes)) return false;
    ModScripts::of(state).edit_memory_ += bytes;
    return true;
}

int ScriptApi::random(lua_State *state) {
    // Two draws whatever the arguments, so the game's sequence moves the same way for every call.
    const auto a = static_cast<uint64_t>(kesh_native_rand());
    const auto b = static_cast<uint64_t>(kesh_native_rand());
    // Joins two 15-bit draws into 30 bits, `a` above `b`: a = 1 and b = 2 give 32770. The call
    // without arguments scales this to 0 up to, but not including, 1.
    const uint64_t r = ((a * 32768) & 0x3FFF8000) | (b & 0x7FFF);
    lua_Integer low = 1;
    lua_Integer high = 0;
    switch (lua_gettop(state)) {
    case 0:
        lua_pushnumber(state, static_cast<lua_Number>(r) * 0x1p-30);
        return 1;
    case 1:
        // One argument means 1 to that number, so math.random(0) is an empty range and raises,
        // where stock Lua would give a random integer.
        high = luaL_checkinteger(state, 1);
        break;
    case 2:
        low = luaL_checkinteger(state, 1);
        high = luaL_checkinteger(state, 2);
        break;
    default:
        return luaL_error(state, "math.random takes no more than two numbers");
    }
    luaL_argcheck(state, low <= high, lua_gettop(state), "the range is empty");
    // Unsigned, so the widest range wraps to a count of 0, which the next line keeps out of the
    // division. For -5 to 5 the count is 11, and r = 32770 gives offset 1, so -4.
    const uint64_t count = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    const uint64_t offset = count == 0 ? r : r % count;
    lua_pushinteger(state, static_cast<lua_Integer>(static_cast<uint64_t>(low) + offset));
    return 1;
}

int ScriptApi::randomseed(lua_State *state) {
    return luaL_error(state, "math.randomseed isn't available; mods use the game's random numbers");
}

int ScriptApi::load_module(lua_State *state) {
    luaL_checktype(state, 1, LUA_TSTRING);
    // Drops extra arguments so that the fixed stack slots 2, 3 and 4 below hold.
    lua_settop(state, 1);
    lua_getfield(state, LUA_REGISTRYINDEX, ScriptApi::kModulesKey);  // 2
    lua_pushvalue(state, 1);
    // A module already loaded is answered from the table and its file isn't read again.
    if (lua_rawget(state, 2) != LUA_TNIL) return 1;
    lua_pop(state, 1);

    size_t length = 0;
    const char *name = lua_tolstring(state, 1, &length);
    // A name with a zero byte inside would be cut short where it is used as a C string, so the
    // lengths must agree.
    if (std::strlen(name) != length || !module_name_valid(name, length)) {
        return luaL_error(state,
                          "require can only load the mod's own scripts, by names like \"helpers\" or \"ui.panel\", "
                          "not %s",
                          name);
    }
    lua_pushliteral(state, "scripts/");
    luaL_gsub(state, name, ".", "/");
    lua_pushliteral(state, ".lua");
    // "ui.panel" becomes "scripts/ui/panel.lua".
    lua_concat(state, 3);  // 3: the relative path
    const char *relative = lua_tostring(state, 3);
    lua_pushfstring(state, "@%s", relative);  // 4: the chunk's name
    ModFileRead found = ModFileRead::Read;
    size_t bytes = 0;
    const int status = load_module_chunk(state, relative, lua_tostring(state, 4), found, bytes);
    if (status < 0) return module_refused(state, relative, name, found);
    // Charged once the size is known and before a compile error is passed on, so a broken module
    // costs its reading as well.
    ScriptApi::charge_bytes(state, bytes);
    if (status != LUA_OK) return lua_error(state);
    lua_call(state, 0, 1);
    // Nil in the table means not loaded, so a module that returns nothing is kept as true. One
    // that raises never gets here, and the next require loads it afresh.
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        lua_pushboolean(state, 1);
    }
    lua_pushvalue(state, 1);
    lua_pushvalue(state, -2);
    lua_rawset(state, 2);
    return 1;
}

void ScriptApi::count(lua_State *state, lua_Debug *) {
    ModScripts &mod = ModScripts::of(state);
    // A budget of 2 lets two ticks pass and raises at the third. The test of exhausted_ also stops
    // other coroutines, whose hooks still count by whole ticks.
    if (mod.exhausted_ || mod.budget_-- <= 0) exhaust(state, 0);
    if (mod.out_of_time()) {
        mod.timed_out_ = true;
        exhaust(state, 0);
    }
    // A coroutine that raised at every instruction of a spent call counts by the thousand again.
    if (lua_gethookcount(state) != ScriptApi::kInstructionsPerTick) {
        lua_sethook(state, count, LUA_MASKCOUNT, ScriptApi::kInstructionsPerTick);
    }
}

void ScriptApi::exhaust(lua_State *state, int level) {
    ModScripts &mod = ModScripts::of(state);
    mod.spend();
    // Only the first raise records its place; later ones come from wherever the script tried to go
    // on, not from where the limit was hit.
    if (!mod.raised_) {
        mod.raised_ = true;
        lua_Debug where;
        if (lua_getstack(state, level, &where) != 0 && lua_getinfo(state, "Sl", &where) != 0 &&
            where.currentline > 0) {
            mod.exhausted_at_ = std::string(where.short_src) + ":" + std::to_string(where.currentline) + ": ";
        }
    }
    // From now on every instruction of this thread raises, whatever catches the error.
    lua_sethook(state, count, LUA_MASKCOUNT, 1);
    // Copied out first: the push may raise a memory error, which would leak a host string.
    char message[512];
    std::snprintf(message, sizeof message, "%s", mod.spent_message().c_str());
    lua_pushstring(state, message);
    lua_error(state);
    __builtin_unreachable();
}

int ScriptApi::traceback(lua_State *state) {
    const int type = lua_type(state, 1);
    const char *message =
        type == LUA_TSTRING || type == LUA_TNUMBER ? lua_tostring(state, 1) : luaL_tolstring(state, 1, nullptr);
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(state, state, message, 1);
    return 1;
}

int ScriptApi::setmetatable(lua_State *state) {
    const int type = lua_type(state, 2);
    luaL_checktype(state, 1, LUA_TTABLE);
    luaL_argexpected(state, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table");
    if (luaL_getmetafield(state, 1, "__metatable") != LUA_TNIL) {
        return luaL_error(state, "cannot change a protected metatable");
    }
    if (type == LUA_TTABLE) {
        lua_pushliteral(state, "__gc");
        // Looked up raw, as Lua does. Lua marks an object for finalizing only when its metatable
        // is set, so a __gc field added to the metatable later has no effect until another
        // setmetatable, which is checked again.
        const bool finalizer = lua_rawget(state, 2) != LUA_TNIL;
        lua_pop(state, 1);
        if (finalizer) return luaL_error(state, "mods can't use __gc");
    }
    lua_settop(state, 2);
    lua_setmetatable(state, 1);
    return 1;
}

// Ends xpcall, called directly or by Lua as the continuation when the function had yielded.
// `extra` is the two slots under the results, the function and its handler.
int ScriptApi::finish_xpcall(lua_State *state, int status, std::ptrdiff_t extra) {
    if (status == LUA_OK || status == LUA_YIELD) return lua_gettop(state) - static_cast<int>(extra);
    // Passes a spent budget on before the handler sees it; otherwise a script could loop around
    // xpcall and never stop.
    if (ModScripts::of(state).exhausted_) return lua_error(state);
    lua_pushboolean(state, 0);
    lua_insert(state, -2);  // false, the error
    // A memory error reaches no handler, as with the stock function.
    if (status == LUA_ERRMEM) return 2;
    lua_pushvalue(state, 2);
    lua_pushvalue(state, -2);
    // The handler runs after the failed call has unwound, so a traceback taken in it doesn't show
    // the frames that failed. Being protected, its own error becomes a fixed text below.
    const int handled = lua_pcall(state, 1, 1, 0);
    if (handled != LUA_OK && ModScripts::of(state).exhausted_) return lua_error(state);
    lua_remove(state, -2);
    if (handled != LUA_OK) {
        lua_pop(state, 1);
        lua_pushliteral(state, "error in error handling");
    }
    return 2;
}

int ScriptApi::xpcall(lua_State *state) {
    const int n = lua_gettop(state);
    luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_pushboolean(state, 1);
    lua_pushvalue(state, 1);
    // Puts true and a copy of the function under the arguments: xpcall(f, h, 10) leaves f, h,
    // true, f, 10. On success true then stands right before the results, ready to be returned with
    // them.
    lua_rotate(state, 3, 2);
    const int status = lua_pcallk(state, n - 2, LUA_MULTRET, 0, 2, finish_xpcall);
    return finish_xpcall(state, status, 2);
}

int64_t ScriptApi::draw(lua_State *state, Pcg32 &generator, int64_t low, int64_t high) {
    if (high < low) luaL_error(state, "the range %I to %I is empty", static_cast<lua_Integer>(low),
                               static_cast<lua_Integer>(high));
    // In unsigned arithmetic: high - low overflows a signed number for the widest ranges.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    if (span >= (uint64_t{1} << 32)) luaL_error(state, "a range can hold at most 2^32 numbers");
    // All 2^32 values are wanted, so one draw is the offset; span + 1 would wrap to 0 in 32 bits
    // and be divided by.
    if (span == 0xFFFFFFFFu) return static_cast<int64_t>(static_cast<uint64_t>(low) + generator.next());
    const auto n = static_cast<uint32_t>(span + 1);
    // This is 2^32 mod n. Redrawing values below it leaves a multiple of n, so each result is
    // equally likely: for n = 6 it is 4, and 4,294,967,292 values remain. The number of draws can
    // therefore vary.
    const uint32_t threshold = (0u - n) % n;
    uint32_t r = generator.next();
    while (r < threshold) r = generator.next();
    return static_cast<int64_t>(static_cast<uint64_t>(low) + r % n);
}

int ScriptApi::int_(lua_State *state) {
    Pcg32 &generator = check_generator(state);
    lua_Integer low = 1;
    lua_Integer high = 0;
    // Fewer than three arguments, the generator included, means one bound: 1 to that number.
    if (lua_gettop(state) < 3) {
        high = luaL_checkinteger(state, 2);
    } else {
        low = luaL_checkinteger(state, 2);
        high = luaL_checkinteger(state, 3);
    }
    lua_pushinteger(state, draw(state, generator, low, high));
    return 1;
}

int ScriptApi::float_(lua_State *state) {
    Pcg32 &generator = check_generator(state);
    // Drawn in separate statements because the order inside one expression isn't fixed, and
    // swapping them would change the result for a seed.
    const uint32_t a = generator.next();
    const uint32_t b = generator.next();
    // 27 bits of `a` above 26 of `b` make 53, as many as a double holds exactly. The largest sum
    // is 2^53 - 1, so the result stays below 1.
    lua_pushnumber(state, (static_cast<double>(a >> 5) * 0x1p26 + static_cast<double>(b >> 6)) * 0x1p-53);
    return 1;
}

int ScriptApi::shuffle(lua_State *state) {
    Pcg32 &generator = check_generator(state);
    luaL_checktype(state, 2, LUA_TTABLE);
    const auto n = static_cast<lua_Integer>(lua_rawlen(state, 2));
    // The loop runs in host code, where the instruction hook doesn't count, so its length is
    // billed up front.
    charge(state, static_cast<uint64_t>(n));
    for (lua_Integer i = n; i >= 2; --i) {
        // Swaps each place from the end with one at or before it, in the table itself. The two
        // stores pop in reverse order of the reads, which is what exchanges the values.
        const lua_Integer j = draw(state, generator, 1, i);
        lua_rawgeti(state, 2, i);
        lua_rawgeti(state, 2, j);
        lua_rawseti(state, 2, i);
        lua_rawseti(state, 2, j);
    }
    lua_settop(state, 2);
    return 1;
}

int ScriptApi::pick(lua_State *state) {
    Pcg32 &generator = check_generator(state);
    luaL_checktype(state, 2, LUA_TTABLE);
    const auto n = static_cast<lua_Integer>(lua_rawlen(state, 2));
    // Checked here because draw() would complain of an empty range, which tells the script's
    // author less.
    if (n == 0) return luaL_error(state, "generator:pick got an empty list");
    lua_rawgeti(state, 2, draw(state, generator, 1, n));
    return 1;
}

}  // namespace kesh::mods
