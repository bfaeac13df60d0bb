// The CPU time of one open settings-menu frame without a GPU (target: under 0.5 ms): ImGui's frame begun,
// the menu's draw lists built and the frame rendered to draw data, on the Mods page at 1120 x 720 with 64
// mod options, the focus in its rows.
#include <benchmark/benchmark.h>

#include <SDL3/SDL_init.h>

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/mods/mod_registries.h"
#include "src/settings/menu_runtime.h"
#include "src/settings/settings_service.h"
#include "src/ui/menu.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::settings::MenuCategory;
using kesh::settings::MenuDevice;
using kesh::settings::MenuInput;

// A failed check ends the whole process with status 1, so no figure is reported for a menu in the
// wrong state, and the teardown at the end of the benchmark is skipped.
void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stdout, "bench menu-frame: %s\n", what);
        std::exit(1);
    }
}

// The library may call this function several times with growing iteration counts, so the setup and
// teardown here have to leave the process-wide state ready for another call.
void BM_OpenMenuFrame(benchmark::State &state) {
    kesh::test::TempDir dir;
    check(SDL_InitSubSystem(SDL_INIT_EVENTS), "SDL's events did not start");
    kesh::settings::settings().enable((dir / "preferences.ini").c_str());
    // The options outlive a call: without this reset a second call would add its 64 to those
    // already there.
    kesh_native_mod_options_reset();
    for (int i = 0; i < 64; ++i) {
        const std::string id = "option_" + std::to_string(i);
        const int option = kesh_native_mod_options_add("author.mod", "A mod", id.c_str(), id.c_str(),
                                                       "What this option changes, in a line or two.", i % 2);
        for (const char *choice : {"gentle", "standard", "merciless"}) {
            kesh_native_mod_options_add_choice(option, choice, choice, "");
        }
    }
    ImGuiContext *context = ImGui::CreateContext();
    ImGuiIO &io = ImGui::GetIO();
    // With no ini file ImGui neither loads nor saves window state, so one run cannot affect the
    // next.
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60;
    // Lets ImGui build its font atlas on demand; no renderer backend is here to set this flag.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    kesh::settings::Menu &menu = kesh::settings::menu();
    menu.use_context(context);
    kesh::settings::menu_runtime().set_open(true);
    menu.model().opened();
    menu.model().point(MenuCategory::Mods, -1);
    // Select moves the focus from the category into its rows, which the Down presses below need.
    menu.model().handle(MenuInput::Select, MenuDevice::Keyboard);
    check(menu.model().in_rows() && menu.model().row_count() >= 64, "the Mods page has no 64 rows");
    // Halfway down the page, so that it scrolls.
    for (int i = 0; i < 32; ++i) {
        menu.model().handle(MenuInput::Down, MenuDevice::Keyboard);
    }
    const ImVec2 display(1120, 720);
    io.DisplaySize = display;
    uint64_t now_ms = 1000;
    for (auto _ : state) {
        ImGui::NewFrame();
        menu.build_frame(display, now_ms++);
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    // Checked only after the loop, since the scroll position comes from building frames.
    check(menu.rows_scroll() > 0.0f, "the page did not scroll");
    kesh::settings::menu_runtime().set_open(false);
    // The menu lets go of the context before it is destroyed, so it keeps no dangling pointer.
    menu.use_context(nullptr);
    ImGui::DestroyContext(context);
    kesh_native_mod_options_reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_OpenMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
