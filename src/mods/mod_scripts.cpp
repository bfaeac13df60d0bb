/*
 * Runs one mod's Lua scripts in a sandboxed state of their own and passes game events to the
 * handlers they registered. start() opens the sandbox and runs the script files; later hook(),
 * game_start(), file_load() and value() go through each(), which runs the handlers in turn with
 * call(). Every call() begins with a fresh limit of instructions and time, which growing memory
 * also draws on, while ScriptMemory caps the heap. A handler that fails or gives an unusable
 * answer leads to stop(), after which no handler of the mod is started.
 */
#include "src/mods/mod_scripts.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "src/core/diag.h"
#include "src/mods/mod_edits.h"
#include "src/mods/mod_files.h"
#include "src/mods/script_api.h"
#include "src/mods/script_library.h"
#include "src/settings/notices.h"

namespace kesh::mods {

namespace {

// Scripts read this as kesh.api. The manifest reader has a constant of its own, mod_api, with the
// same value, so a new level changes both.
constexpr int kApiVersion = 6;
constexpr int kInstructionsPerTick = ScriptApi::kInstructionsPerTick;
// Script files and every hook but game_start get 10 million instructions a call, game_start 1,000 million,
// for each handler.
constexpr int64_t kCallBudget = 10'000;
// Counted in ticks, like kCallBudget: at 1,000 instructions a tick, 1,000,000 ticks are 1,000
// million instructions.
constexpr int64_t kGameStartBudget = 1'000'000;
constexpr const char *kHooksKey = ScriptApi::kHooksKey;
constexpr const char *kModulesKey = ScriptApi::kModulesKey;
constexpr const char *kMemoryError = "it used more than its 32 MB of memory";
// The largest script the files provider reads is the largest the state could hold.
static_assert(max_mod_file_bytes == ScriptMemory::kCap);

// The libraries of the sandbox, each set as a global; no io, os, package or debug.
constexpr luaL_Reg kLibraries[] = {
    {LUA_GNAME, luaopen_base},          {LUA_STRLIBNAME, luaopen_string}, {LUA_TABLIBNAME, luaopen_table},
    {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, luaopen_utf8},  {LUA_COLIBNAME, luaopen_coroutine},
};

// `table` has to be an absolute index: the nil pushed first would shift one counted from the top.
void set_field_nil(lua_State *state, int table, const char *name) {
    lua_pushnil(state);
    lua_setfield(state, table, name);
}

// The host's metatables, and the string metatable every script shares, cannot be read or replaced.
void protect_metatable(lua_State *state, int metatable, const char *name) {
    lua_pushstring(state, name);
    lua_setfield(state, metatable, "__metatable");
}

// Runs as a protected C function, since nearly every step here can raise for lack of memory. The
// order matters: the libraries come first, then the removals and replacements in them, and the
// kesh table last.
int open_sandbox_protected(lua_State *state) {
    for (const luaL_Reg &library : kLibraries) {
        luaL_requiref(state, library.name, library.func, 1);
        lua_pop(state, 1);
    }
    lua_pushglobaltable(state);
    const int globals = lua_gettop(state);
    // The first two would read files by any path, past the mod's folder, and load would accept
    // precompiled chunks, which run_script refuses for the script files.
    set_field_nil(state, globals, "dofile");
    set_field_nil(state, globals, "loadfile");
    set_field_nil(state, globals, "load");
    lua_pushcfunction(state, ScriptApi::load_module);
    lua_setfield(state, globals, "require");
    lua_pushcfunction(state, ScriptApi::setmetatable);
    lua_setfield(state, globals, "setmetatable");
    lua_pushcfunction(state, ScriptApi::xpcall);
    lua_setfield(state, globals, "xpcall");

    lua_getfield(state, globals, LUA_STRLIBNAME);
    set_field_nil(state, lua_gettop(state), "dump");
    install_budgeted_strings(state);
    lua_pop(state, 1);
    lua_getfield(state, globals, LUA_TABLIBNAME);
    install_budgeted_tables(state);
    lua_pop(state, 1);
    install_charged_functions(state, globals);
    lua_getfield(state, globals, LUA_MATHLIBNAME);
    lua_pushcfunction(state, ScriptApi::random);
    lua_setfield(state, -2, "random");
    lua_pushcfunction(state, ScriptApi::randomseed);
    lua_setfield(state, -2, "randomseed");
    lua_pop(state, 1);

    // All strings share one metatable, so any string serves to reach it.
    lua_pushliteral(state, "");
    lua_getmetatable(state, -1);
    protect_metatable(state, lua_gettop(state), "string");
    lua_pop(state, 2);

    // One list of handlers for each hook, stored from 1 as Lua arrays are, so hook number 0 is at
    // index 1. The registry keeps the lists out of a script's reach, as there is no debug library.
    lua_createtable(state, KESH_MOD_HOOK_COUNT, 0);
    for (int hook = 1; hook <= KESH_MOD_HOOK_COUNT; ++hook) {
        lua_newtable(state);
        lua_rawseti(state, -2, hook);
    }
    lua_setfield(state, LUA_REGISTRYINDEX, kHooksKey);
    lua_newtable(state);
    lua_setfield(state, LUA_REGISTRYINDEX, kModulesKey);

    luaL_newmetatable(state, "kesh.bytes");
    protect_metatable(state, lua_gettop(state), "kesh.bytes");
    lua_pop(state, 1);
    luaL_newmetatable(state, "kesh.random");
    protect_metatable(state, lua_gettop(state), "kesh.random");
    constexpr luaL_Reg kGeneratorMethods[] = {{"int", ScriptApi::int_},
                                              {"float", ScriptApi::float_},
                                              {"shuffle", ScriptApi::shuffle},
                                              {"pick", ScriptApi::pick},
                                              {nullptr, nullptr}};
    luaL_newlib(state, kGeneratorMethods);
    // Lets generator methods be called on the value itself, as in g:int(...).
    lua_setfield(state, -2, "__index");
    lua_pop(state, 1);

    lua_newtable(state);
    lua_pushinteger(state, kApiVersion);
    lua_setfield(state, -2, "api");
    for (const ScriptApiPart &part : ScriptApi::parts()) {
        // Each part finds the kesh table on top of the stack, and whatever it leaves above the
        // table is dropped before the next one.
        const int top = lua_gettop(state);
        part.install(state);
        lua_settop(state, top);
    }
    // print becomes the same function as kesh.log. Without a log function, Lua's own print stays.
    if (lua_getfield(state, -1, "log") == LUA_TFUNCTION) {
        lua_setfield(state, globals, "print");
    } else {
        lua_pop(state, 1);
    }
    lua_setfield(state, globals, "kesh");
    lua_pop(state, 1);

    lua_sethook(state, ScriptApi::count, LUA_MASKCOUNT, kInstructionsPerTick);
    return 0;
}

}  // namespace

ModScripts::ModScripts(std::string mod_id, std::filesystem::path folder)
    : mod_id_(std::move(mod_id)), folder_(std::move(folder)) {}

ModScripts::~ModScripts() {
    if (state_ != nullptr) {
        // Finalizers at the close run without a budget.
        lua_sethook(state_, nullptr, 0, 0);
        lua_close(state_);
    }
}

// Lua copies the main thread's extra space into every new coroutine, so this finds the mod from
// any of its threads. open_sandbox has to store the pointer first.
ModScripts &ModScripts::of(lua_State *state) { return **static_cast<ModScripts **>(lua_getextraspace(state)); }

void *ModScripts::allocate(void *owner, void *block, size_t old_size, size_t new_size) {
    auto *mod = static_cast<ModScripts *>(owner);
    // For a new block Lua passes the kind of object in old_size, not a size, so it counts as 0.
    const size_t old = block != nullptr ? old_size : 0;
    void *moved = mod->memory_.reallocate(block, old_size, new_size);
    // Only growth during call() is charged. Setup, loading and closing have no running_ and cost
    // no steps, though the memory cap still holds for them.
    if (new_size > old && mod->running_ != nullptr) {
        if (moved != nullptr) {
            mod->allocated_ += new_size - old;
            mod->charge_quietly(mod->allocated_ / ScriptApi::kAllocatedBytesPerStep);
            // The bytes short of a whole step are carried over, so many small blocks cost as much
            // as one large block of the same total.
            mod->allocated_ %= ScriptApi::kAllocatedBytesPerStep;
        } else {
            // A refused block is followed by Lua's emergency collection of the whole heap, then one more try.
            mod->charge_quietly(ScriptApi::collection_steps(mod->memory_));
        }
    }
    return moved;
}

// Takes steps off the budget in whole ticks and keeps the rest. With 900 steps left over and 2,500
// new ones at 1,000 a tick, 3 ticks come off and 400 steps remain. It raises nothing, because the
// allocator calls it.
void ModScripts::charge_quietly(uint64_t steps) {
    if (exhausted_) return;
    const uint64_t total = charged_ + steps;
    const auto ticks = static_cast<int64_t>(total / kInstructionsPerTick);
    charged_ = total % kInstructionsPerTick;
    // Using up exactly what is left is allowed: 3 ticks from a budget of 3 leave 0, and the next
    // whole tick ends the call.
    if (ticks > std::max<int64_t>(budget_, 0)) {
        budget_ = -1;
        spend();
    } else {
        budget_ -= ticks;
    }
}

void ModScripts::spend() {
    exhausted_ = true;
    // Lua calls the allocator from inside an instruction or a library function, where nothing may raise;
    // the count hook set to every instruction raises as soon as that one is done. Setting a hook is safe
    // at any moment.
    if (running_ != nullptr) lua_sethook(running_, ScriptApi::count, LUA_MASKCOUNT, 1);
}

namespace {

std::chrono::nanoseconds s_time_per_tick = ModScripts::kTimePerTick;

}  // namespace

// Shared by all mods. call() works out its limit from this at the start, so a call already running
// keeps the old one.
void ModScripts::set_time_per_tick(std::chrono::nanoseconds time) { s_time_per_tick = time; }

// The wall clock is checked first, and the thread's own clock only once the wall deadline has
// passed. With a limit of 5 seconds of which the thread has used 2, the wall deadline moves to 3
// seconds from now: the thread can't use up those 3 any sooner.
bool ModScripts::out_of_time() {
    const auto now = std::chrono::steady_clock::now();
    if (now < wall_deadline_) return false;
    // The thread did not run all that while: the rest of its time is still to come.
    const std::chrono::nanoseconds left = deadline_ - thread_time();
    if (left <= std::chrono::nanoseconds(0)) return true;
    wall_deadline_ = now + left;
    return false;
}

// Processor time of the calling thread only, so deadlines are compared on the thread that made the
// call.
std::chrono::nanoseconds ModScripts::thread_time() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::string ModScripts::spent_message() const {
    if (!timed_out_) {
        // Ticks divided by instructions per tick give millions only because a tick is 1,000
        // instructions: 10,000 / 1,000 is 10 million, and game_start's 1,000,000 / 1,000 is 1,000
        // million.
        return exhausted_at_ + "it ran for more than " + std::to_string(call_budget_ / kInstructionsPerTick) +
               " million instructions at once";
    }
    using std::chrono::duration_cast;
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(time_limit_).count();
    // 2,000 milliseconds read as "2 seconds", 1,500 as "1500 milliseconds".
    const std::string time = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " seconds"
                                                      : std::to_string(milliseconds) + " milliseconds";
    return exhausted_at_ + "it ran for more than " + time + " at once";
}

// Follows the contract of Lua's allocator: size 0 frees and returns null, and a refusal leaves the
// old block and the counts as they were.
void *ScriptMemory::reallocate(void *block, size_t old_size, size_t new_size) {
    const size_t old = block != nullptr ? old_size : 0;
    if (new_size == 0) {
        std::free(block);
        used -= old;
        if (block != nullptr) --blocks;
        return nullptr;
    }
    // Only the growth has to fit: 100 bytes becoming 300 need 200 left. A block that shrinks skips
    // this test, so it can do so with the memory all used.
    if (new_size > old && new_size - old > left()) return nullptr;
    void *moved = std::realloc(block, new_size);
    if (moved == nullptr) return nullptr;
    used = used - old + new_size;
    if (block == nullptr) ++blocks;
    return moved;
}

std::unique_ptr<ModScripts> ModScripts::start(std::string mod_id, std::filesystem::path folder,
                                              const std::vector<std::string> &scripts, std::string game,
                                              bool seeded, std::string &error) {
    // On the heap before the state is made, because the allocator and the extra space keep this
    // address for as long as the state lives.
    std::unique_ptr<ModScripts> mod(new ModScripts(std::move(mod_id), std::move(folder)));
    mod->game_ = std::move(game);
    mod->seeded_ = seeded;
    mod->state_ = lua_newstate(&ModScripts::allocate, mod.get());
    if (mod->state_ == nullptr || !mod->open_sandbox()) {
        error = "Lua couldn't start";
        return nullptr;
    }
    for (const std::string &script : scripts) {
        // The scripts run in the given order in one state, so a later one sees the globals of
        // those before. The first that fails refuses the mod, and the destructor closes the state.
        if (!mod->run_script(script, error)) return nullptr;
    }
    return mod;
}

bool ModScripts::open_sandbox() {
    *static_cast<ModScripts **>(lua_getextraspace(state_)) = this;
    // Protected, so that a failure while setting up (memory, a part that raises) cannot reach Lua's panic.
    lua_pushcfunction(state_, open_sandbox_protected);
    // The extra space is filled before this call, so functions that look up their mod through of()
    // can already do so during setup.
    if (lua_pcall(state_, 0, 0, 0) != LUA_OK) {
        lua_pop(state_, 1);
        return false;
    }
    return true;
}

bool ModScripts::run_script(const std::string &path, std::string &error) {
    std::string text;
    // A script that could never fit the state's memory is not read into the host's either.
    const ModFileRead found = read_bounded_file(folder_ / path, max_mod_file_bytes, text, &folder_);
    if (found != ModFileRead::Read) {
        error = mod_file_refusal(found, "its script " + path, max_mod_file_bytes);
        return false;
    }
    // The "@" tells Lua that the rest is a file name, so messages show the path and line rather
    // than a piece of the source.
    const std::string chunk = "@" + path;
    // "t" accepts source text only; a precompiled chunk is refused. The loaded function stays on
    // the stack for call().
    if (luaL_loadbufferx(state_, text.data(), text.size(), chunk.c_str(), "t") != LUA_OK) {
        error = lua_type(state_, -1) == LUA_TSTRING ? lua_tostring(state_, -1) : "its script " + path + " doesn't load";
        lua_pop(state_, 1);
        return false;
    }
    return call(0, 0, error, kCallBudget);
}

// Expects the function and then its arguments on top of the stack. On success it leaves `results`
// values in their place, on failure nothing but the text in `error`.
bool ModScripts::call(int arguments, int results, std::string &error, int64_t budget) {
    const int function = lua_gettop(state_) - arguments;
    lua_pushcfunction(state_, ScriptApi::traceback);
    // The traceback handler goes in below the function. With one argument and the top at 5, the
    // function is at 4; then the handler is at 4, the function at 5 and the argument at 6. The
    // results land above 4, and removing the handler closes the gap.
    lua_insert(state_, function);
    budget_ = budget;
    call_budget_ = budget;
    charged_ = 0;
    allocated_ = 0;
    exhausted_ = false;
    timed_out_ = false;
    raised_ = false;
    exhausted_at_.clear();
    log_lines_ = 0;
    // At least 1 millisecond, so a very small time per tick still leaves a call some time to run.
    time_limit_ = std::max<std::chrono::nanoseconds>(s_time_per_tick * budget, std::chrono::milliseconds(1));
    deadline_ = thread_time() + time_limit_;
    wall_deadline_ = std::chrono::steady_clock::now() + time_limit_;
    running_ = state_;
    // Also starts the main thread's count afresh.
    lua_sethook(state_, ScriptApi::count, LUA_MASKCOUNT, kInstructionsPerTick);
    const int status = lua_pcall(state_, arguments, results, function);
    running_ = nullptr;
    lua_remove(state_, function);
    // Checked even when the call returned normally: the last allocation may have used up the
    // budget with no instruction after it to raise the error.
    const bool spent = exhausted_ || budget_ < 0;
    exhausted_ = false;
    if (status == LUA_OK && !spent) return true;

    // A memory error out of the call is what stopped it, though what it cost the collector spent the budget.
    if (status == LUA_ERRMEM) {
        error = kMemoryError;
    } else if (spent) {
        error = spent_message();
    } else if (lua_type(state_, -1) == LUA_TSTRING || lua_type(state_, -1) == LUA_TNUMBER) {
        error = lua_tostring(state_, -1);
    } else {
        error = "it raised an error that isn't text";
    }
    // A call that returned normally but overspent has its results on the stack, a failed one a
    // single error value.
    lua_pop(state_, status == LUA_OK ? results : 1);
    return false;
}

// `push` puts the arguments above the handler and returns how many there are. `check` sees the
// results on top of the stack; when it returns false it has put the reason in `error`, and the mod
// is stopped. `hook` indexes the handler counts unchecked, so callers pass a valid one.
template <typename Push, typename Check>
void ModScripts::each(KeshModHook hook, bool in_hook, int64_t budget, int results, Push push, Check check) {
    if (stopped_) return;
    // Read once, so a handler added while these run waits for the next event.
    const uint32_t n = handlers_[hook];
    if (n == 0) return;
    in_hook_ = in_hook;
    lua_getfield(state_, LUA_REGISTRYINDEX, kHooksKey);
    lua_rawgeti(state_, -1, hook + 1);
    for (uint32_t i = 1; i <= n && !stopped_; ++i) {
        lua_rawgeti(state_, -1, i);
        const int arguments = push();
        std::string error;
        if (call(arguments, results, error, budget)) {
            const bool accepted = check(error);
            lua_pop(state_, results);
            if (!accepted) stop(std::string(ScriptApi::hook_name(hook)) + ": " + error);
        } else {
            stop(std::string(ScriptApi::hook_name(hook)) + ": " + error);
        }
    }
    lua_pop(state_, 2);
    in_hook_ = false;
}

void ModScripts::hook(KeshModHook hook, int32_t argument) {
    switch (hook) {
    case KESH_MOD_HOOK_SCENE_ENTER:
        // Recorded even when the mod has no handler for this hook or has been stopped.
        scene_ = argument;
        each(hook, true, kCallBudget, 0,
             [&] {
                 lua_pushinteger(state_, argument);
                 return 1;
             },
             [](std::string &) { return true; });
        break;
    case KESH_MOD_HOOK_BATTLE_START:
    case KESH_MOD_HOOK_BATTLE_END:
    case KESH_MOD_HOOK_FRAME:
        each(hook, true, kCallBudget, 0, [] { return 0; }, [](std::string &) { return true; });
        break;
    // Hooks with other arguments or with an answer have functions of their own and do nothing
    // here.
    default:
        break;
    }
}

void ModScripts::game_start(const uint32_t *seed) {
    // The edits of the game before were dropped when this one started.
    release_edit_memory();
    // Set only while the game_start handlers run, and cleared even when one of them stops the mod.
    planning_ = true;
    each(KESH_MOD_HOOK_GAME_START, false, kGameStartBudget, 0,
         [&] {
             // A mod that didn't ask for a seed gets nil even when the game has one.
             if (seed != nullptr && seeded_) {
                 lua_pushinteger(state_, *seed);
             } else {
                 lua_pushnil(state_);
             }
             return 1;
         },
         [](std::string &) { return true; });
    planning_ = false;
}

namespace {

// Calls the handler (below its arguments) with the path and the bytes as strings built inside the
// protected call, so that running out of memory there is caught as any other failure.
int file_load_step(lua_State *state) {
    const auto *path = static_cast<const std::string *>(lua_touserdata(state, 2));
    const auto *bytes = static_cast<const char *>(lua_touserdata(state, 3));
    const auto size = static_cast<size_t>(lua_tointeger(state, 4));
    // The pointers are read before this drops them. Only the handler is left, in the place where
    // lua_call expects its function.
    lua_settop(state, 1);
    lua_pushlstring(state, path->data(), path->size());
    lua_pushlstring(state, bytes, size);
    lua_call(state, 2, 1);
    return 1;
}

}  // namespace

// Handlers work on the buffer in turn, so the second gets what the first made of it. The result is
// true only when some byte differs; an answer equal to the input is no change.
bool ModScripts::file_load(const std::string &path, uint8_t *bytes, int32_t size) {
    if (size <= 0) return false;
    bool changed = false;
    each(KESH_MOD_HOOK_FILE_LOAD, false, kCallBudget, 1,
         [&] {
             // These pushes run outside the protected call, so they are kinds that take no memory
             // from Lua: a plain C function, light pointers and an integer. The path and bytes
             // become Lua strings only in file_load_step.
             lua_pushcfunction(state_, file_load_step);
             lua_insert(state_, -2);
             lua_pushlightuserdata(state_, const_cast<std::string *>(&path));
             lua_pushlightuserdata(state_, bytes);
             lua_pushinteger(state_, size);
             return 4;
         },
         [&](std::string &error) {
             if (lua_isnil(state_, -1)) return true;
             size_t length = 0;
             const uint8_t *answer = ScriptApi::to_bytes(state_, -1, &length);
             // The type is tested first because lua_tolstring would turn a number into text and
             // accept it.
             if (answer == nullptr && lua_type(state_, -1) == LUA_TSTRING) {
                 answer = reinterpret_cast<const uint8_t *>(lua_tolstring(state_, -1, &length));
             }
             if (answer == nullptr) {
                 error = std::string("it returned a ") + luaL_typename(state_, -1) + " for " + path +
                         ", not bytes or nil";
                 return false;
             }
             // The answer is copied over the caller's buffer, which has room for exactly `size`
             // bytes.
             if (length != static_cast<size_t>(size)) {
                 error = "it returned " + std::to_string(length) + " bytes for " + path + ", which has " +
                         std::to_string(size) + "; a file has to keep its length";
                 return false;
             }
             if (std::memcmp(bytes, answer, length) != 0) {
                 std::memcpy(bytes, answer, length);
                 changed = true;
             }
             return true;
         });
    return changed;
}

bool ModScripts::apply_edits(const std::string &path, uint8_t *bytes, int32_t size) {
    if (size <= 0 || stopped_) return false;
    std::string error;
    const int applied = mod_edits().apply(mod_id_, path, bytes, static_cast<size_t>(size), error);
    // A negative result is a failed edit and stops the mod just as a failed handler does.
    if (applied < 0) {
        stop("edit: " + error);
        return false;
    }
    return applied == 1;
}

// Passes a number through the handlers, each getting the last accepted answer. From 50 with a
// range of 0 to 99, a handler returning 60 hands 60 to the next; if that one returns nil the
// result is 60, and if it returns 120 the mod stops and the result is still 60.
int32_t ModScripts::value(KeshModHook hook, int32_t value, int32_t lowest, int32_t highest) {
    if (hook < 0 || hook >= KESH_MOD_HOOK_COUNT) return value;
    each(hook, true, kCallBudget, 1,
         [&] {
             lua_pushinteger(state_, value);
             return 1;
         },
         [&](std::string &error) {
             if (lua_isnil(state_, -1)) return true;
             // Accepts integers only: 3.0 is a float in Lua and is refused, as is the text "3".
             if (lua_isinteger(state_, -1)) {
                 const lua_Integer answer = lua_tointeger(state_, -1);
                 if (answer >= lowest && answer <= highest) {
                     value = static_cast<int32_t>(answer);
                     return true;
                 }
                 error = "it returned " + std::to_string(answer);
             } else {
                 error = std::string("it returned a ") + luaL_typename(state_, -1);
             }
             error += ", and the answer has to be a whole number from " + std::to_string(lowest) + " to " +
                      std::to_string(highest) + ", or nil";
             return false;
         });
    return value;
}

void ModScripts::release_edit_memory() {
    // Bounded by what is held, so the count can't drop below zero.
    memory_.held -= std::min(edit_memory_, memory_.held);
    edit_memory_ = 0;
}

bool ModScripts::wants(KeshModHook hook) const {
    // The range is tested before the index is used, so any hook number can be asked about.
    return !stopped_ && hook >= 0 && hook < KESH_MOD_HOOK_COUNT && handlers_[hook] > 0;
}

// The Lua state stays open until the destructor, because each() still has values to pop from its
// stack after a stop.
void ModScripts::stop(const std::string &error) {
    stopped_ = true;
    mod_edits().clear(mod_id_);
    release_edit_memory();
    kesh_native_diag("mods: %s stopped: %s", mod_id_.c_str(), error.c_str());
    kesh_native_notice_post(KESH_NOTICE_MOD_STOPPED, mod_id_.c_str(), error.c_str());
}

std::vector<std::string> ModScripts::api_surface() {
    std::vector<std::string> names{"kesh.api"};
    for (const ScriptApiPart &part : ScriptApi::parts()) names.insert(names.end(), part.surface.begin(), part.surface.end());
    for (int hook = 0; hook < KESH_MOD_HOOK_COUNT; ++hook) {
        names.push_back(std::string("hook ") + ScriptApi::hook_name(static_cast<KeshModHook>(hook)));
    }
    return names;
}

}  // namespace kesh::mods
