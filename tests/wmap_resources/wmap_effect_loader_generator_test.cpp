// The effect loader generator: the committed loaders are what the table generates, a row becomes its set
// and its named loader, and a bad table is refused with its file and line, writing nothing.
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kesh::test::ProgramResult;
using kesh::test::read_text;
using kesh::test::TempDir;

fs::path source() { return kesh::test::source_dir(); }

// Runs the generator as a separate process, so the tests see what a build would see: its exit
// status, its error text and the files it wrote.
ProgramResult run_generator(std::vector<std::string> args) {
    return kesh::test::run_python_tool(KESH_PYTHON3, "tools/wmapfx/loaders.py", std::move(args));
}

constexpr const char *kHeader = "effect\tpalette\torder\ttextures\tbanks\tload\tmodels\tempty\n";
// Row 0 is the shared set, which every table must have. 0-1:20-21 pairs bank 0 with file 20 and
// bank 1 with file 21, and load-buffer offsets are hexadecimal.
constexpr const char *kShared = "0\t-\ttbl\t10,11,12\t0-1:20-21\t100:31,0:30\t100\t-\n";

// Compares the committed loaders with the table in the source tree, so editing either one alone
// fails here.
TEST(WmapEffectLoaderGenerator, CommittedLoadersAreWhatTheTableGenerates) {
    const ProgramResult r = run_generator(
        {"--check", (source() / "generated/effects").string(),
         (source() / "game/src/overlays/wmap/effects/wmap_effect_resources.tsv").string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0)
        << r.err << "(regenerate with: tools/wmapfx/loaders.py --out generated/effects "
                    "game/src/overlays/wmap/effects/wmap_effect_resources.tsv)";
}

TEST(WmapEffectLoaderGenerator, ARowBecomesItsSetInQueueOrderAndItsNamedLoader) {
    TempDir dir;
    // The order tlb queues textures, then the load buffer, then banks, the reverse of the last two
    // in the shared row.
    const std::string seven = "7\t99\ttlb\t40\t3:41\t0:42,2000:43\t-\t1F0\n";
    kesh::test::write_file(dir / "t.tsv", std::string(kHeader) + kShared + seven);
    const ProgramResult r = run_generator({"--out", (dir / "out").string(), (dir / "t.tsv").string()});
    ASSERT_TRUE(r.exited && r.exit_status == 0) << r.err;
    const std::string code = read_text(dir / "out" / "wmap_effect_loaders.cpp");
    const std::string header = read_text(dir / "out" / "wmap_effect_loaders.h");
    // A load-buffer room ends at the next higher offset or at the buffer's end, 262,144 bytes.
    // File 31 at 0x100 gets 262,144 - 256 = 261,888, and file 30 at 0 gets the 256 bytes before
    // it. The reads keep the row's order, not the order of offsets. The palette, 99, is not among
    // the 4 reads.
    for (const char *part : {
             // Rooms: a bank's 8,192 bytes, the gap to the next offset, the rest of the buffer.
             "{Texture, 2, 39936, 12},\n    {Bank, 0, 8192, 20},\n    {Bank, 1, 8192, 21},\n"
             "    {LoadBuffer, 0x100, 261888, 31},\n    {LoadBuffer, 0x0, 256, 30},\n};",
             "{Texture, 0, 33792, 40},\n    {LoadBuffer, 0x0, 8192, 42},\n    {LoadBuffer, 0x2000, 253952, 43},\n"
             "    {Bank, 3, 8192, 41},\n};",
             "kEffect07 = {99, kEffect07Reads, 4, nullptr, 0, 0x1F0};",
             "void wmap_queue_effect_07_resources() { wmap_queue_effect_resource_set(kEffect07); }",
             "g_wmap_effect_resource_loaders[0] = wmap_queue_shared_land_effect_resources;",
             "g_wmap_effect_resource_loaders[6] = nullptr;"}) {
        EXPECT_NE(std::string::npos, code.find(part)) << part << "\n" << code;
    }
    EXPECT_NE(std::string::npos, header.find("void wmap_queue_effect_07_resources();")) << header;
    // Effect 6 has no row, so it gets a null table entry and no named loader.
    EXPECT_EQ(std::string::npos, header.find("wmap_queue_effect_06_resources")) << header;
}

TEST(WmapEffectLoaderGenerator, ABadTableIsRefusedWithItsLineAndNothingWritten) {
    struct Case {
        const char *rows;
        const char *error;
    };
    // Several rows sit exactly on a limit: effect 36 is the first past numbers 0 to 35, and offset
    // 40000 is hexadecimal for 262,144, the size of the load buffer. The missing shared row
    // belongs to no line, so that message names only the file.
    const Case cases[] = {
        {"0\t-\ttbl\t1\t0:2\t0:3\t-\n", "t.tsv:2: a row is: effect palette order"},
        {"36\t-\ttbl\t1\t0:2\t0:3\t-\t-\n", "t.tsv:2: effect 36 is past the 36 loaders"},
        {"0\t-\tbtl\t1\t0:2\t0:3\t-\t-\n", "t.tsv:2: order 'btl' is none of tbl, tlb"},
        {"0\t-\ttbl\t1,2,3,4\t0:2\t0:3\t-\t-\n", "t.tsv:2: 4 textures for 3 texture buffers"},
        {"0\t-\ttbl\t1\t6:2\t0:3\t-\t-\n", "t.tsv:2: bank 6 is past the 6 banks"},
        {"0\t-\ttbl\t1\t0-2:5-6\t0:3\t-\t-\n", "t.tsv:2: '0-2:5-6' pairs 3 places with 2 files"},
        {"0\t-\ttbl\t1\t0:2\t0:3,0:4\t-\t-\n", "t.tsv:2: two files read to one load-buffer offset"},
        {"0\t-\ttbl\t1\t0:2\t40000:3\t-\t-\n", "t.tsv:2: offset 40000 is past the load buffer"},
        {"0\t-\ttbl\t1\t0:2\t0:3\t1,2,3,4,5,6,7,8,9,A\t-\n", "t.tsv:2: 10 model pointers for 9"},
        {"0\t-\ttbl\t1\t0:2\t0:3\t-\t40000\n", "t.tsv:2: model offset 40000 is past the load buffer"},
        {"0\t-\ttbl\t1\t0:2\tG:3\t-\t-\n", "t.tsv:2: 'G' is not a hexadecimal number"},
        {"0\t-\ttbl\t1\t2\t0:3\t-\t-\n", "t.tsv:2: '2' is not PLACE:FILE"},
        {"5\t-\ttbl\t1\t0:2\t0:3\t-\t-\n", "t.tsv: effect 0, the shared set, has no row"},
        {"0\t-\ttbl\t1\t0:2\t0:3\t-\t-\n0\t-\ttbl\t1\t0:2\t0:3\t-\t-\n", "t.tsv:3: effect 0 is listed twice"},
    };
    for (const Case &c : cases) {
        // A new directory for each case, so output from one table cannot be mistaken for output
        // from the next.
        TempDir dir;
        kesh::test::write_file(dir / "t.tsv", std::string(kHeader) + c.rows);
        const ProgramResult r = run_generator({"--out", (dir / "out").string(), (dir / "t.tsv").string()});
        EXPECT_TRUE(r.exited && r.exit_status == 1) << c.error;
        EXPECT_NE(std::string::npos, r.err.find(c.error)) << r.err;
        // Even the output directory must be absent, so the whole table has to be checked before
        // anything is created.
        EXPECT_FALSE(fs::exists(dir / "out")) << c.error;
    }
}

}  // namespace
