// The built game when graphics cannot start: the graphics-unavailable exit status and the report that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/core_life/report_text.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

using kesh::test::built_program;
using kesh::test::headings;
using kesh::test::Lines;
using kesh::test::ProgramOptions;
using kesh::test::ProgramResult;
using kesh::test::read_text;
using kesh::test::run_program;
using kesh::test::section;
using kesh::test::TempDir;

// Runs the built game as a child process against a valid disc folder and no Vulkan driver, then
// compares two outputs, the error stream and the system report file, which must give the same SDL
// error.
TEST(GraphicsStartProgram, WithoutADriverTheGameExitsWithStatusFourAndReportsSdlsError) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "reports");
    // The disc folder is checked before graphics start.
    kesh::test::SyntheticDisc(dir.path() / "disc").resident(kesh::test::resident_image());
    const std::string prefix = dir.str() + "/reports/run";
    ProgramOptions options;
    options.working_directory = dir.path();
    // Nothing creates this file in the fresh directory, so the Vulkan loader finds no driver even
    // on a machine that has a GPU.
    options.env_set = {{"VK_ICD_FILENAMES", dir.str() + "/no-driver.json"},
                       {"KESH_NO_ERROR_DIALOG", "1"},
                       {"KESH_REPORT_PREFIX", prefix},
                       {"XDG_DATA_HOME", dir.str() + "/data"}};
    // The child would otherwise inherit these two from the shell that runs the tests.
    options.env_unset = {"KESH_DISC_PATH", "KESH_RECORD"};
    const ProgramResult r = run_program(built_program("kesh-native"), {}, options);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(4, r.exit_status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("[kesh-native] GPU backend initialization failed.\n")) << r.err;

    const std::string report = read_text(prefix + "-system.txt");
    // The lists are compared whole, so a missing, extra or reordered heading fails.
    EXPECT_EQ(Lines({"[build]", "[system]", "[disc]", "[remaster]", "[settings]", "[graphics]", "[displays]"}),
              headings(report));
    const Lines graphics = section(report, "[graphics]");
    // Stops here unless the section has two lines, which makes graphics[1] below valid to read.
    ASSERT_EQ(2u, graphics.size()) << report;
    const std::string failed = "failed to start: ";
    // With position 0, rfind matches at the start alone, so this is a prefix test; the substr
    // below relies on it.
    ASSERT_EQ(0u, graphics[1].rfind(failed, 0)) << graphics[1];
    // The layer's own log line carries SDL's error too.
    const std::string error = graphics[1].substr(failed.size());
    EXPECT_NE("no reason given", error);
    EXPECT_NE(std::string::npos, r.err.find("SDL_CreateGPUDevice: " + error)) << r.err;
}
