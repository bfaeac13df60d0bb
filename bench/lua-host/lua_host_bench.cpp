// The scripting host's costs. Frame dispatch through the game's hook point with 0, 1 and 10 frame handlers
// in 1, 4 and 16 mods (and with no scripted mod, one comparison); instructions a second in a sandbox under
// the count hook beside a stock state without it; the sandbox's matcher beside the stock one on the same
// subjects (target: within twice the stock time); planned edits written into a 2 MiB file, 1,000 of them.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "src/mods/mod_edits.h"
#include "src/mods/mod_hooks.h"
#include "tests/support/scripted_mod.h"

namespace {

using kesh::mods::ModScripts;

std::string handlers(int count, const std::string &body) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "kesh.on('frame', function() " + body + " end)\n";
    return text;
}

std::unique_ptr<ModScripts> start(kesh::test::MemoryModFiles &files, const std::string &id, const std::string &text) {
    std::string error;
    auto mod = kesh::test::ScriptedMod(id).script("main.lua", text).start(files, error);
    if (mod == nullptr) std::abort();
    return mod;
}

void FrameDispatch(benchmark::State &state) {
    const int mods = static_cast<int>(state.range(0));
    const int per_mod = static_cast<int>(state.range(1));
    kesh::test::MemoryModFiles files;
    std::vector<std::unique_ptr<ModScripts>> started;
    for (int i = 0; i < mods; ++i) {
        started.push_back(start(files, "m" + std::to_string(i), handlers(per_mod, "frames = (frames or 0) + 1")));
        kesh::mods::hook_scripts(started.back().get(), -1);
    }
    for (auto _ : state) kesh_native_mods_hook(KESH_MOD_HOOK_FRAME, 0);
    kesh::mods::unhook_all_scripts();
    state.SetItemsProcessed(state.iterations() * mods * per_mod);
}
BENCHMARK(FrameDispatch)->ArgsProduct({{0, 1, 4, 16}, {0, 1, 10}});

constexpr const char *kLoop = "local x = 0 for i = 1, 100000 do x = x + i % 7 end return x";
constexpr int64_t kLoopInstructions = 100000 * 4;  // MODK, ADD and their checks, FORLOOP, about

void InstructionsInTheSandbox(benchmark::State &state) {
    kesh::test::MemoryModFiles files;
    const auto mod = start(files, "loop", std::string("kesh.on('frame', function() ") + kLoop + " end)");
    for (auto _ : state) mod->hook(KESH_MOD_HOOK_FRAME, 0);
    state.SetItemsProcessed(state.iterations() * kLoopInstructions);
}
BENCHMARK(InstructionsInTheSandbox);

// The chunk run again and again in a stock state, without a hook.
void run_stock(benchmark::State &state, const char *chunk) {
    lua_State *lua = luaL_newstate();
    luaL_openlibs(lua);
    luaL_loadstring(lua, chunk);
    const int function = lua_gettop(lua);
    for (auto _ : state) {
        lua_pushvalue(lua, function);
        lua_call(lua, 0, 1);
        lua_pop(lua, 1);
    }
    lua_close(lua);
}

void InstructionsInStockLua(benchmark::State &state) {
    run_stock(state, kLoop);
    state.SetItemsProcessed(state.iterations() * kLoopInstructions);
}
BENCHMARK(InstructionsInStockLua);

// The same matching work for both: finds, captures, a gsub and a gmatch walk over a 4 KiB text.
constexpr const char *kMatching = R"lua(
    local text = string.rep("the quick brown fox (jumps) over 12 lazy dogs; ", 90)
    local n = 0
    for i = 1, 20 do
        n = n + select(2, text:gsub("%a+", "%0"))
        for word in text:gmatch("%((%w+)%)") do n = n + #word end
        n = n + (text:find("dogs;%s*$") or 0) + #(text:match("(%d+) lazy") or "")
    end
    return n
)lua";

void MatcherInTheSandbox(benchmark::State &state) {
    kesh::test::MemoryModFiles files;
    const auto mod = start(files, "matcher", std::string("kesh.on('frame', function() ") + kMatching + " end)");
    for (auto _ : state) mod->hook(KESH_MOD_HOOK_FRAME, 0);
    if (mod->stopped()) state.SkipWithError("the matching work ran out of budget");
}
BENCHMARK(MatcherInTheSandbox);

void MatcherInStockLua(benchmark::State &state) { run_stock(state, kMatching); }
BENCHMARK(MatcherInStockLua);

void ApplyEdits(benchmark::State &state) {
    kesh::mods::ModEdits edits;
    std::string error;
    constexpr size_t kFile = 2 * 1024 * 1024;
    for (uint32_t i = 0; i < 1000; ++i) edits.add("m", "ESK/BIG.BIN", i * 2048, std::string(16, static_cast<char>(i)), error);
    std::vector<uint8_t> file(kFile);
    for (auto _ : state) {
        benchmark::DoNotOptimize(edits.apply("m", "esk/big.bin", file.data(), file.size(), error));
        file[0] ^= 1;  // one edit always has work again
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFile));
}
BENCHMARK(ApplyEdits);

}  // namespace

BENCHMARK_MAIN();
