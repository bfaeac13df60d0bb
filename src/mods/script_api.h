#pragma once
// What the scripting host offers the script interface: the registration point through which the `kesh`
// table gets its functions and tables, the hook lists, the "kesh.random" generators and "kesh.bytes"
// buffers, and the charging of host work and host memory to the running call. Also the host's own
// functions in every sandbox: the game's random numbers as `math.random`, `require`, the count hook, the
// message handler and the generators' methods.
//
// A function here that raises does so with lua_error, a long jump: its callers must hold no object with a
// destructor across the call.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/mods/mod_hooks.h"
#include "src/mods/pcg32.h"
#include "src/mods/script_memory.h"

struct lua_State;
struct lua_Debug;

namespace kesh::mods {

// A piece of the script interface.
struct ScriptApiPart {
    // Called while each sandbox opens, inside its protected set-up, with the `kesh` table on top of the
    // stack (it must stay there). It may raise: the mod's start then fails with "Lua couldn't start".
    void (*install)(lua_State *state) = nullptr;
    // The names the part offers, as `ModScripts::api_surface` lists them ("kesh.on", "kesh.scenes.read").
    std::vector<std::string> surface;
};

class ScriptApi {
public:
    // The registry's hook lists (a table of 7, list number = hook number + 1) and `require`'s cache.
    static constexpr const char *kHooksKey = "kesh-native hooks";
    static constexpr const char *kModulesKey = "kesh-native modules";
    // The count hook runs every 1000 instructions, a budget tick.
    static constexpr int kInstructionsPerTick = 1000;

    // Adds a part; every sandbox opened from then on installs the parts in the order they were added. A
    // part whose install function was added before is ignored. The global `print` becomes `kesh.log` when
    // a part puts a function there.
    static void add_part(ScriptApiPart part);
    static const std::vector<ScriptApiPart> &parts();

    // Hooks by number and by their script names ("scene_enter" ... "artifact_award", matched exactly).
    static const char *hook_name(KeshModHook hook);
    // KESH_MOD_HOOK_COUNT when no hook has that name.
    static KeshModHook hook_named(const char *name);
    // Appends the function at `index` to the hook's handlers; it is first called the next time the hook
    // runs.
    static void add_handler(lua_State *state, KeshModHook hook, int index);

    // `kesh.on` (name, handler): the handler appended to the named hook's list; `kesh.random` (seed): a new
    // generator; `kesh.bytes` (text): a new buffer holding a copy. The script interface offers them, and the
    // host's own tests install them without it.
    static int on(lua_State *state);
    static int new_generator(lua_State *state);
    static int new_bytes(lua_State *state);

    // Pushes a new "kesh.random" generator seeded with `seed`.
    static void push_generator(lua_State *state, uint64_t seed);
    // Pushes a new "kesh.bytes" buffer holding a copy of the bytes; its bytes, or null when the value at
    // `index` is no such buffer (`length` then untouched).
    static uint8_t *push_bytes(lua_State *state, const void *bytes, size_t length);
    static uint8_t *to_bytes(lua_State *state, int index, size_t *length);

    // Charges host work to the running call's budget, a step costing as much as one Lua instruction, or
    // one byte copied or walked as kBytesPerStep bytes. Raises the budget error once the budget is spent.
    static constexpr uint64_t kBytesPerStep = 64;
    static void charge(lua_State *state, uint64_t steps);
    static void charge_bytes(lua_State *state, uint64_t bytes) { charge(state, bytes / kBytesPerStep); }
    // What the allocator and the collector cost: a new block is filled as it is made, a step for every
    // kAllocatedBytesPerStep bytes, and a full collection visits every live block, at about 50 ns
    // (kCollectedStepsPerBlock instructions) each.
    static constexpr uint64_t kAllocatedBytesPerStep = 16;
    static constexpr uint64_t kCollectedStepsPerBlock = 16;
    static uint64_t collection_steps(const ScriptMemory &memory) { return memory.blocks * kCollectedStepsPerBlock; }
    static uint64_t collection_steps(lua_State *state);
    // The thread that runs Lua from now on (the coroutine functions switch it); the one before. The
    // allocator's charges stop that thread at its next instruction once the budget is spent.
    static lua_State *run_thread(lua_State *state, lua_State *thread);
    // Raises the budget error when the running call's budget is spent.
    static void check_budget(lua_State *state);
    // Budget ticks (1000 instructions each) left in the running call.
    static int64_t budget_left(lua_State *state);

    // Host memory kept for the mod counts against its cap: how much may still be taken, and taking and
    // giving back. hold_memory answers false, and holds nothing, when the bytes do not fit.
    static size_t memory_left(lua_State *state);
    static bool hold_memory(lua_State *state, size_t bytes);
    static void release_memory(lua_State *state, size_t bytes);
    // Holds memory for a planned byte edit until the mod's edits are dropped; false, holding nothing, when
    // it does not fit.
    static bool hold_edit_memory(lua_State *state, size_t bytes);

    // Writes one line of the mod's log ("[kesh-native] mod ID: text"), while the mod stays within its
    // log's limits: kLogLinesPerCall lines in one call, kLogBytesPerRun bytes in the whole run. The first
    // line beyond either says what is dropped instead.
    static constexpr uint32_t kLogLinesPerCall = 200;
    static constexpr uint64_t kLogBytesPerRun = 1048576;
    static bool log_allowed(lua_State *state, size_t bytes);

    // `math.random` and `math.randomseed` over the game's own generator.
    static int random(lua_State *state);
    static int randomseed(lua_State *state);
    // The global `require`: modules from the mod's "scripts" folder, text only, run once.
    static int load_module(lua_State *state);
    // The count hook, every 1000 instructions of every thread of the state.
    static void count(lua_State *state, lua_Debug *debug);
    // The message handler of every call: the error as text with Lua's traceback.
    static int traceback(lua_State *state);
    // The sandbox's `setmetatable`, which refuses finalizers (Lua runs them with the count hook off), and
    // its `xpcall`, which calls the script's handler only once the failed call has unwound (the stock one
    // runs it inside the raise, with the hook off) and never for a call whose budget is spent.
    static int setmetatable(lua_State *state);
    static int xpcall(lua_State *state);

    // The generators' methods, and the unbiased draw from low to high they share.
    static int int_(lua_State *state);
    static int float_(lua_State *state);
    static int shuffle(lua_State *state);
    static int pick(lua_State *state);
    static int64_t draw(lua_State *state, Pcg32 &generator, int64_t low, int64_t high);

private:
    // Ends the running call with the budget error; `level` is the stack level whose position it names.
    [[noreturn]] static void exhaust(lua_State *state, int level);
    static int finish_xpcall(lua_State *state, int status, std::ptrdiff_t extra);
};

}  // namespace kesh::mods
