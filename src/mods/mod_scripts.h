#pragma once
// The scripting host: every scripted mod runs in a Lua 5.4 state of its own, opened as a sandbox, under a
// memory cap of 32 MiB and an instruction budget for every call into it. The mod loader starts one per
// scripted mod, calls its hook operations from the game's fixed points and destroys it when mods stop. A
// script that fails stops its mod for the rest of the run (its planned byte edits are dropped and the
// player gets a notice); the game and the other mods go on. Main thread only.

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/mods/mod_hooks.h"
#include "src/mods/script_memory.h"

struct lua_State;

namespace kesh::mods {

class ScriptApi;

class ModScripts final : public HookedScripts {
public:
    // Opens the sandbox and runs the scripts (paths relative to the folder) in order. Empty with `error` set
    // when the state cannot start or a script fails.
    static std::unique_ptr<ModScripts> start(std::string mod_id, std::filesystem::path folder,
                                             const std::vector<std::string> &scripts, std::string game, bool seeded,
                                             std::string &error);
    ~ModScripts() override;
    ModScripts(const ModScripts &) = delete;
    ModScripts &operator=(const ModScripts &) = delete;

    // Runs scene_enter (with the scene number), battle_start, battle_end or frame; other hooks do nothing.
    void hook(KeshModHook hook, int32_t argument) override;
    // Runs game_start; the seed (null: the game has none) reaches only a mod whose manifest asks for it.
    void game_start(const uint32_t *seed) override;
    // Runs file_load over a loaded disc file in place; true when a handler changed a byte.
    bool file_load(const std::string &path, uint8_t *bytes, int32_t size) override;
    // Writes this mod's planned byte edits into a loaded file; true when a byte changed.
    bool apply_edits(const std::string &path, uint8_t *bytes, int32_t size) override;
    // Passes `value` through the hook's handlers, each of which may replace it by a whole number from
    // `lowest` to `highest`; the final value.
    int32_t value(KeshModHook hook, int32_t value, int32_t lowest, int32_t highest) override;
    // The mod runs and has a handler for the hook.
    bool wants(KeshModHook hook) const override;
    bool stopped() const override { return stopped_; }
    // The names the script interface offers: "kesh.api", the registered parts' names, then "hook " and each
    // hook's name.
    static std::vector<std::string> api_surface();
    // The time limit of a call, for every 1000 instructions of its budget: 200 microseconds, ten times
    // what the slowest build takes, so a call of 10 million instructions may run for 2 seconds.
    // Tests set another.
    static constexpr std::chrono::microseconds kTimePerTick{200};
    static void set_time_per_tick(std::chrono::nanoseconds time);

    // The mod a state (or a coroutine of it) belongs to.
    static ModScripts &of(lua_State *state);
    const std::string &mod_id() const { return mod_id_; }
    const std::filesystem::path &folder() const { return folder_; }
    const std::string &game() const { return game_; }
    bool seeded() const { return seeded_; }
    // A hook of the field's play runs (scene_enter, battle_start, battle_end, frame, artifact_award).
    bool in_hook() const { return in_hook_; }
    // game_start runs.
    bool planning() const { return planning_; }
    // The scene of the last scene_enter, -1 before the first.
    int32_t scene() const { return scene_; }

private:
    friend class ScriptApi;

    ModScripts(std::string mod_id, std::filesystem::path folder);
    static void *allocate(void *owner, void *block, size_t old_size, size_t new_size);
    bool open_sandbox();
    bool run_script(const std::string &path, std::string &error);
    bool call(int arguments, int results, std::string &error, int64_t budget);
    template <typename Push, typename Check>
    void each(KeshModHook hook, bool in_hook, int64_t budget, int results, Push push, Check check);
    void stop(const std::string &error);
    void release_edit_memory();
    // The allocator's charges while a call runs; never raises.
    void charge_quietly(uint64_t steps);
    // The running call is spent: its running thread raises at its next instruction.
    void spend();
    // The running call's error once it is spent: where, and the budget or the time it ran past.
    std::string spent_message() const;

    std::string mod_id_;
    std::filesystem::path folder_;
    std::string game_;
    bool seeded_ = false;
    lua_State *state_ = nullptr;
    // Lua's blocks and the host memory the script interface keeps for this mod (planned edits, say).
    ScriptMemory memory_;
    // The part of `memory_.held` that the mod's planned edits take; given back when they are dropped (its
    // next game_start, its stop).
    size_t edit_memory_ = 0;
    int64_t budget_ = 0;
    bool stopped_ = false;
    bool in_hook_ = false;
    bool planning_ = false;
    int32_t scene_ = -1;

    // The running call's budget in ticks, for its message; instructions charged by host work that have not
    // yet made a whole tick, and allocated bytes that have not yet made a whole step.
    int64_t call_budget_ = 0;
    uint64_t charged_ = 0;
    uint64_t allocated_ = 0;
    // The thread running Lua while a call runs, null between calls: the allocator charges only then.
    lua_State *running_ = nullptr;
    // Once a call's budget (or its time) is spent the call is over whatever the script does: every thread
    // of the state raises at each instruction until the call returns. `exhausted_at_` is where it first
    // raised, once `raised_`.
    bool exhausted_ = false;
    bool timed_out_ = false;
    bool raised_ = false;
    std::string exhausted_at_;
    // The time of the running call, the last resort for work that no count sees (two long strings
    // compared is one instruction). What counts is the main thread's processor time, which a busy
    // machine does not stretch; it costs a system call, so the cheap clock on the wall is looked at every
    // count event and the processor time only once that clock has passed its deadline.
    static std::chrono::nanoseconds thread_time();
    bool out_of_time();
    std::chrono::nanoseconds time_limit_{};
    std::chrono::nanoseconds deadline_{};
    std::chrono::steady_clock::time_point wall_deadline_;
    // The mod's log: lines written in the running call, bytes written in the run, and whether the rest of
    // the run's log is dropped.
    uint32_t log_lines_ = 0;
    uint64_t log_bytes_ = 0;
    bool log_dropped_ = false;
    // Handlers registered for each hook, so that a hook without any costs one comparison.
    uint32_t handlers_[KESH_MOD_HOOK_COUNT] = {};
};

}  // namespace kesh::mods
