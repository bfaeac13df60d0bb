// The data generator: the committed tables are what the data files generate, and data that breaks the
// instruction set's shape is refused with its file and line, writing nothing.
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
using kesh::test::TempDir;

fs::path source() { return kesh::test::source_dir(); }

ProgramResult run_generator(std::vector<std::string> args) {
    return kesh::test::run_python_tool(KESH_PYTHON3, "tools/datagen/datagen.py", std::move(args));
}

TEST(DataGenerator, CommittedTablesAreWhatTheDataGenerates) {
    // With --check the generator compares and writes nothing, so the test never changes the source
    // tree. Exit status 0 means that the tables match.
    const ProgramResult r = run_generator({"--check", (source() / "generated/data").string(), (source() / "src/data").string()});
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err << "(regenerate with: tools/datagen/datagen.py --out generated/data src/data)";
}

// A copy of the data files with `from` replaced by `to` in one of them.
void copy_with(const fs::path &dir, const std::string &file, const std::string &from, const std::string &to) {
    for (const auto &entry : fs::directory_iterator(source() / "src/data")) {
        if (entry.path().extension() == ".tsv") fs::copy_file(entry.path(), dir / entry.path().filename());
    }
    std::string text = kesh::test::read_text(dir / file);
    // Only the first match is replaced, so the text has to be long enough to name the intended
    // row, tabs included.
    const size_t at = text.find(from);
    // If the data no longer holds the text, the case would run on unbroken data, so this fails and
    // names it. The assertion leaves this function only, which must return void for it.
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    // Removing the copy makes write_file start a new file, whatever permissions the copied one
    // took over.
    fs::remove(dir / file);
    kesh::test::write_file(dir / file, std::string_view(text));
}

TEST(DataGenerator, BrokenDataIsRefusedWithItsPlace) {
    struct Case {
        const char *file;
        const char *from;
        const char *to;
        const char *says;
    };
    // Each case breaks one rule in one file. The K9 case looks for the file name and a colon,
    // which checks that the message gives the place.
    const Case cases[] = {
        {"script_instructions.tsv", "0A\twait_frames\ttyped", "0A\twait_frames\tfixed", "does not fit the fixed rule"},
        {"script_instructions.tsv", "frames:K0", "frames:K9", "script_instructions.tsv:"},
        {"script_instructions.tsv", "40\tset_variable\tpair", "40\tset_variable\textended", "belongs to the extended"},
        {"script_instructions.tsv", "\tfield_script_op_0a\t", "\t-\t", "names its function"},
        {"misc_commands.tsv", "0F\tmake_land_available", "0F\t-", "named sub-commands expected"},
        {"overlay_tables.tsv", "drop_slots\tSLPS-03382", "drop_slots\tSLUS-04417", "a second row for SLUS-04417"},
        {"item_kinds.tsv", "coin\t64\t79", "coin\t65\t79", "follow one another"},
    };
    for (const Case &c : cases) {
        // A new directory for each case keeps one broken file from affecting the next.
        TempDir dir;
        fs::create_directory(dir / "data");
        copy_with(dir / "data", c.file, c.from, c.to);
        const ProgramResult r = run_generator({"--out", (dir / "out").string(), (dir / "data").string()});
        EXPECT_TRUE(r.exited && r.exit_status == 2) << c.says;
        EXPECT_NE(std::string::npos, r.err.find(c.says)) << r.err;
        // The output directory itself must be missing, so the generator has to check all its data
        // before it creates anything.
        EXPECT_FALSE(fs::exists(dir / "out")) << "nothing written";
    }
}

}  // namespace
