// The compiled-in resource table: made from data files, sorted, with the rows the game names, and a
// generator that refuses rows a complete table could not hold.
#include <gtest/gtest.h>

#include <string>

#include "src/cd/resource_table.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

// Neighbours are compared with a strict less-than, so one pass proves both the ascending order and
// that no number occurs twice.
TEST(ResourceTable, RowsAreSortedUniqueAndNamed) {
    // Without this check an empty table would pass, since the loop below would have nothing to
    // look at.
    ASSERT_GT(g_resource_path_count, 0u);
    for (size_t i = 0; i < g_resource_path_count; ++i) {
        const KeshNativeCdResourcePath &row = g_resource_paths[i];
        // This one must stop the test, because the next check reads the path's first character.
        ASSERT_NE(nullptr, row.relative_path);
        EXPECT_NE('\0', row.relative_path[0]) << row.resource_index;
        if (i > 0) {
            EXPECT_LT(g_resource_paths[i - 1].resource_index, row.resource_index);
        }
    }
}

// Walks the rows in turn, so the lookup works even if the order checked above is broken.
const char *path_of(int32_t resource) {
    for (size_t i = 0; i < g_resource_path_count; ++i) {
        if (g_resource_paths[i].resource_index == resource) return g_resource_paths[i].relative_path;
    }
    return "";
}

TEST(ResourceTable, WellKnownResourcesAndTheTestRows) {
    struct Case {
        int32_t resource;
        const char *path;
    };
    // The expected paths are written out because a constant's name need not spell its path:
    // CD_RES_SLUS_044_17 stands for SLPS_033.82.
    for (const Case &c : {Case{CD_RES_SYSTEM_CNF, "SYSTEM.CNF"}, Case{CD_RES_SLUS_044_17, "SLPS_033.82"},
                          Case{CD_RES_FIELD_BIN, "BIN/FIELD.BIN"}, Case{CD_RES_ADDHERO_BIN, "BIN/ADDHERO.BIN"},
                          Case{CD_RES_MSC_DATA, "SOUND/MSC_DATA.DAT"}, Case{CD_RES_FIELD_FONT, "MAP/FDATA/FONT.PRS"},
                          Case{CD_RES_FIELD_PORTRAITS, "ESK/ETC_ETC/ALLFACE.PRS"},
                          Case{CD_RES_FIELD_SCENE_BASE, "ESK/MAPINFO/INIT_MAP.IMG"}, Case{5810, "NULL/NULL3.DAT"},
                          Case{6005, "TEST/DEEP/A/B.BIN"}}) {
        EXPECT_STREQ(c.path, path_of(c.resource)) << c.resource;
    }
}

TEST(ResourceTable, GeneratorRefusesRowsItCannotHold) {
    struct Case {
        const char *what;
        const char *rows;
        const char *message;
    };
    // Each case holds one fault. The duplicate needs two rows, each valid alone; 65535 is one
    // above the highest number accepted, and 2147483648 is 2^31, one more than a signed 32-bit
    // size can hold.
    const Case cases[] = {
        {"a number twice", "1 A.BIN 1\n1 B.BIN 2\n", "number 1 is already given"},
        {"the game's no-resource number", "65535 A.BIN 1\n", "is not 0 to 65534"},
        {"a path out of the root", "1 ../A.BIN 1\n", "is not a plain relative path"},
        {"an absolute path", "1 /A.BIN 1\n", "is not a plain relative path"},
        {"a size past 31 bits", "1 A.BIN 2147483648\n", "is not '-' or 0 to"},
        {"a missing column", "1 A.BIN\n", "a number, a path and a size"},
    };
    kesh::test::TempDir dir;
    const std::string generator = (kesh::test::source_dir() / "src/cd/resource_table.py").string();
    for (const Case &c : cases) {
        kesh::test::write_file(dir / "rows.tsv", std::string_view(c.rows));
        // The generator takes the output path first, then one or more row files.
        const auto result = kesh::test::run_program("/usr/bin/python3", {generator, (dir / "out.cpp").string(),
                                                                         (dir / "rows.tsv").string()});
        // Python also exits with 1 on an uncaught exception, so the status alone does not show a
        // refusal; the message on stderr does.
        EXPECT_TRUE(result.exited && result.exit_status == 1) << c.what;
        EXPECT_NE(std::string::npos, result.err.find(c.message)) << c.what << ": " << result.err;
    }

    // Rows of several files are joined in number order, whatever order the files give them in.
    kesh::test::write_file(dir / "a.tsv", std::string_view("# first\n9 Z/LAST.BIN -\n"));
    // The file with row 9 is passed first, so output that merely followed the arguments would fail
    // the order check.
    kesh::test::write_file(dir / "b.tsv", std::string_view("2 A/FIRST.BIN 10  # a comment\n"));
    const auto joined = kesh::test::run_program(
        "/usr/bin/python3", {generator, (dir / "out.cpp").string(), (dir / "a.tsv").string(), (dir / "b.tsv").string()});
    ASSERT_TRUE(joined.exited && joined.exit_status == 0) << joined.err;
    const std::string out = kesh::test::read_text(dir / "out.cpp");
    // Comparing offsets in the generated text shows row 2 ahead of row 9, whose '-' size is
    // written as 0.
    EXPECT_LT(out.find("{2, \"A/FIRST.BIN\", 10}"), out.find("{9, \"Z/LAST.BIN\", 0}"));
    EXPECT_NE(std::string::npos, out.find("g_resource_path_count = 2;"));
}

}  // namespace
