// The platform part of the system report with SDL's video up, as it is once graphics started.
#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "src/core/crash_report.h"
#include "src/core/system_report.h"
#include "tests/core_life/fake_host.h"
#include "tests/core_life/report_text.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

using kesh::test::Lines;

TEST(SystemReportDisplays, EachDisplayWithItsMode) {
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    kesh::test::TempDir dir;
    kesh::test::ScopedEnv prefix("KESH_REPORT_PREFIX", (dir.str() + "/run").c_str());
    fake::reset();
    kesh_native_diagnostics_start();
    kesh_native_diagnostics_describe_system(nullptr, nullptr);
    kesh_native_diagnostics_describe_platform(nullptr);
    kesh_native_diagnostics_describe_graphics_failure("no device");
    const std::string report = kesh::test::read_text(dir.str() + "/run-system.txt");
    SDL_Quit();

    const Lines graphics = kesh::test::section(report, "[graphics]");
    ASSERT_FALSE(graphics.empty());
    EXPECT_EQ(std::string("video driver: ") + "x11", graphics[0]);
    // Written twice: after the platform part and after the failure part.
    size_t displays = 0;
    for (const std::string &line : kesh::test::lines_of(report)) {
        if (kesh::test::shaped(line, "*: [0-9]*x[0-9]* at [0-9]*.[0-9][0-9] Hz, scale [0-9]*.[0-9][0-9]")) {
            ++displays;
        }
    }
    EXPECT_EQ(2u, displays) << report;
}
