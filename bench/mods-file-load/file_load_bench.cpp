// What the mods cost each disc file the game loads: kesh_native_mods_file_load over resources of 64 KiB to
// 2 MiB with 0, 1 and 3 scripted mods started from "mods.ini", whose scripts have a file-load handler or
// none (each with a planned edit of the file, then). With no scripted mod the call is one comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "src/mods/mods.h"
#include "tests/support/memory_mod_files.h"
#include "tests/support/mod_folder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char *kPath = "ESK/BIG.BIN";

void FileLoad(benchmark::State &state) {
    const auto size = static_cast<size_t>(state.range(0));
    const int scripted = static_cast<int>(state.range(1));
    const bool handlers = state.range(2) != 0;
    kesh::test::MemoryModFiles files;
    kesh::test::ScopedEnv mods_dir("KESH_MODS_DIR", "/mods");
    std::string list;
    for (int i = 0; i < scripted; ++i) {
        const std::string id = "m" + std::to_string(i);
        const std::string script =
            "kesh.on('game_start', function() kesh.edit('" + std::string(kPath) + "', " + std::to_string(i * 16) +
            ", 'edit') end)\n" +
            (handlers ? "kesh.on('file_load', function(path, bytes) if #bytes == 0 then return bytes end end)\n" : "");
        kesh::test::ModFolder(id).script("main.lua", script).add_to(files, "/mods");
        list += id + "\n";
    }
    files.put("/mods/mods.ini", list);
    if (kesh_native_mods_start("SLPS-03382") != scripted) state.SkipWithError("the mods didn't load");
    kesh_native_mods_game_start(1, 0);
    std::vector<uint8_t> file(size);
    for (auto _ : state) benchmark::DoNotOptimize(kesh_native_mods_file_load(kPath, file.data(), static_cast<int32_t>(size)));
    kesh_native_mods_stop();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(FileLoad)->ArgsProduct({{64 << 10, 256 << 10, 1 << 20, 2 << 20}, {0, 1, 3}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
