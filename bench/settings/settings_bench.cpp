// The settings service's per-frame update when nothing changed (target: under 20 us, since it runs
// every frame), with no mod options and with the registry full of 64.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "src/mods/mod_registries.h"
#include "src/settings/settings_service.h"
#include "tests/support/temp_dir.h"

namespace {

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stdout, "bench settings: %s\n", what);
        std::exit(1);
    }
}

void BM_UpdateUnchanged(benchmark::State &state) {
    const int options = static_cast<int>(state.range(0));
    kesh::test::TempDir dir;
    const std::filesystem::path file = dir / "preferences.ini";
    kesh_native_mod_options_reset();
    kesh::settings::SettingsService service;
    service.enable(file.c_str());
    for (int i = 0; i < options; ++i) {
        const std::string mod = "author.mod-" + std::to_string(i);
        const int index = kesh_native_mod_options_add(mod.c_str(), "A mod", "difficulty_level", "Difficulty", "", 1);
        for (const char *choice : {"gentle", "standard", "merciless"}) {
            kesh_native_mod_options_add_choice(index, choice, choice, "");
        }
    }
    service.values().pause_unfocused = true;
    service.update();
    check(std::filesystem::exists(file), "the first update did not write the file");
    // Gone from now on: any write would bring it back.
    std::filesystem::remove(file);

    for (auto _ : state) {
        service.update();
    }
    check(!std::filesystem::exists(file), "an unchanged record was written again");
    check(service.store().error().empty(), "the store reports an error");
    kesh_native_mod_options_reset();
}
BENCHMARK(BM_UpdateUnchanged)->Arg(0)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
