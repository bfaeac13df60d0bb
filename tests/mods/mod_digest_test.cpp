// The digest of a mod folder against a hashlib model of the same rule, and what must and must not
// change it.
#include "src/mods/mod_digest.h"

#include <gtest/gtest.h>

#include "launcher/core/common/sha256.h"
#include "tests/support/bytes.h"
#include "tests/support/memory_mod_files.h"
#include "tests/support/mod_folder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::mods::mod_digest;
using kesh::test::ModFolder;
using kesh::test::TempDir;

// The digest as tests/mods/mod_digest_model.py, a hashlib model of the same rule, computes it.
std::string model_digest(const fs::path &folder) {
    const kesh::test::ProgramResult r =
        kesh::test::run_python_tool("/usr/bin/python3", "tests/mods/mod_digest_model.py", {folder.string()});
    // EXPECT and not ASSERT, because ASSERT returns without a value and can't stand in a function
    // that returns a string. After a failed run the caller goes on to compare whatever text came
    // out, and the script's stderr is in the report.
    EXPECT_TRUE(r.exited && r.exit_status == 0) << r.err;
    // Keeps the first line without its line end. If the output has no line end, find gives npos
    // and substr returns the whole text.
    return r.out.substr(0, r.out.find('\n'));
}

std::string random_text(size_t size, uint64_t seed) {
    const kesh::test::Bytes bytes = kesh::test::random_bytes(size, seed);
    return std::string(bytes.begin(), bytes.end());
}

TEST(ModDigest, EqualsTheHashlibModel) {
    TempDir dir;
    // The names in "upper.case" sort differently under different rules: by bytes, capitals come
    // before lowercase and "a.lua" before "a/b.lua", since '.' is 0x2E and '/' is 0x2F, while a
    // comparison by path parts puts the folder "a" first.
    const std::vector<ModFolder> folders = {
        ModFolder("sub.folders")
            .script("scripts/main.lua")
            .file("scripts/lib/util.lua", random_text(3000, 1))
            .file("data/deep/er/table.bin", random_text(70000, 2)),
        ModFolder("upper.case")
            .file("README", "read me")
            .file("Zeta.lua", "z")
            .file("alpha.lua", "a")
            .file("a.lua", "dot")
            .file("a/b.lua", "slash"),
        ModFolder("empty.file").file("empty.txt", "").file("notes/also-empty", "").link("to-empty", "empty.txt"),
    };
    for (const ModFolder &mod : folders) {
        const fs::path folder = mod.write(dir.path());
        const std::string ours = mod_digest(folder);
        EXPECT_EQ(64u, ours.size()) << mod.name();
        EXPECT_EQ(model_digest(folder), ours) << mod.name();
    }
}

TEST(ModDigest, NamesAndBytesCountWhereTheFolderLiesDoesNot) {
    TempDir dir;
    const fs::path a = ModFolder("a.mod").manifest_bytes("{}").write(dir.path());
    // "mod.json", a zero byte, "2", a zero byte, "{}".
    kesh::launcher::Sha256 expected;
    // The length is given because the text holds zero bytes: 8 + 1 + 1 + 1 + 2 = 13. The literal
    // is split after the first \0 since "\02" would be read as one octal escape.
    expected.update("mod.json\0" "2\0" "{}", 13);
    EXPECT_EQ(expected.hex_digest(), mod_digest(a));

    const fs::path original = ModFolder("b.mod").script("scripts/main.lua").write(dir.path());
    const std::string digest = mod_digest(original);
    fs::create_directories(dir / "elsewhere");
    fs::rename(original, dir / "elsewhere" / "renamed");
    EXPECT_EQ(digest, mod_digest(dir / "elsewhere" / "renamed"));
    // Just the case of one name changes here; the file's bytes and size stay as they were.
    fs::rename(dir / "elsewhere" / "renamed" / "scripts" / "main.lua", dir / "elsewhere" / "renamed" / "scripts" / "Main.lua");
    EXPECT_NE(digest, mod_digest(dir / "elsewhere" / "renamed"));

    // A folder without files still has a digest, unlike the missing folder below, whose answer is
    // the empty string.
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", mod_digest(ModFolder("c").without_manifest().write(dir.path())));
    EXPECT_EQ("", mod_digest(dir / "missing"));
}

TEST(ModDigest, AFileOrListingThatFailsGivesNoDigest) {
    kesh::test::MemoryModFiles files;
    const fs::path folder = ModFolder("a.mod").script("main.lua").add_to(files, "/mods");
    // The digest works before the fault is set, so the empty answer below comes from the failed
    // read.
    EXPECT_EQ(64u, mod_digest(folder).size());
    files.fail_read(folder / "main.lua");
    EXPECT_EQ("", mod_digest(folder));
    const fs::path other = ModFolder("b.mod").add_to(files, "/mods");
    files.fail_listing(other);
    EXPECT_EQ("", mod_digest(other));
}

}  // namespace
