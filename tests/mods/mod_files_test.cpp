// The disk provider of the mod code: reads, sizes and types through links, bounded reads that stay inside a
// folder and open no pipe, the walk, the write that never leaves a half-written or temporary file, and
// installing another provider.
#include "src/mods/mod_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/bytes.h"
#include "tests/support/memory_mod_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kesh::mods::mod_files_provider;
using kesh::test::TempDir;
using kesh::test::write_file;

// Sorts the names because a directory walk promises no order, and uses generic_string so that they
// hold forward slashes.
std::vector<std::string> sorted_generic(const std::vector<fs::path> &paths) {
    std::vector<std::string> texts;
    for (const fs::path &p : paths) texts.push_back(p.generic_string());
    std::sort(texts.begin(), texts.end());
    return texts;
}

class DiskModFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Ten known bytes let a test tell by size or contents that a link led here.
        write_file(dir_ / "ten.bin", "0123456789");
        write_file(dir_ / "empty", "");
        fs::create_directory(dir_ / "folder");
        fs::create_symlink(dir_ / "ten.bin", dir_ / "to-file");
        fs::create_directory_symlink(dir_ / "folder", dir_ / "to-folder");
        // Nothing creates "nowhere", so this link exists while its target doesn't.
        fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files that another one
    // wrote.
    TempDir dir_;
};

TEST_F(DiskModFiles, ReadsWholeFilesAndLeavesTheBytesAloneOnFailure) {
    // The explicit length keeps the zero byte in the string: a, \0, b, \r, \n and \xff make 6. A
    // read that stopped at a zero byte or translated line ends would give other bytes.
    const std::string odd("a\0b\r\n\xff", 6);
    write_file(dir_ / "odd", odd);
    // Both failing reads get this text and must leave it; the empty file then has to clear it,
    // which shows that success replaces the contents even with nothing to read.
    std::string bytes = "kept";
    EXPECT_FALSE(mod_files_provider().read(dir_ / "missing", bytes));
    EXPECT_FALSE(mod_files_provider().read(dir_ / "folder", bytes));
    EXPECT_EQ("kept", bytes);
    EXPECT_TRUE(mod_files_provider().read(dir_ / "empty", bytes));
    EXPECT_EQ("", bytes);
    EXPECT_TRUE(mod_files_provider().read(dir_ / "odd", bytes));
    EXPECT_EQ(odd, bytes);
    EXPECT_TRUE(mod_files_provider().read(dir_ / "to-file", bytes));
    EXPECT_EQ("0123456789", bytes);
}

TEST_F(DiskModFiles, BoundedReadsStayInsideTheFolderAndOpenOnlyRegularFiles) {
    using kesh::mods::ModFileRead;
    const fs::path mod = dir_ / "mod";
    fs::create_directory(mod);
    write_file(mod / "own.lua", "own");
    fs::create_directory(mod / "sub");
    // A relative link is resolved from the folder that holds it, so this one leads to
    // mod/sub/../own.lua, which is still inside the mod.
    fs::create_symlink("../own.lua", mod / "sub" / "alias.lua");
    fs::create_symlink(dir_ / "ten.bin", mod / "out.lua");
    fs::create_directory_symlink(dir_ / "folder", mod / "linked");
    write_file(dir_ / "folder" / "far.lua", "far");
    // Opening a pipe for reading normally waits until something opens it for writing, and nothing
    // here does. A reader that opened it before checking its type would hang the test.
    ASSERT_EQ(0, ::mkfifo((mod / "pipe.lua").c_str(), 0644));
    // The mod's folder itself may be a link the user placed: its real folder counts.
    fs::create_directory_symlink(mod, dir_ / "placed");
    struct Case {
        fs::path folder;
        const char *file;
        std::uint64_t limit;
        ModFileRead found;
        const char *bytes;
    };
    // The limit is inclusive: the 3 bytes of own.lua pass at 3 and are too large at 2. What counts
    // is where a path ends up, not how it is spelled: "sub/../own.lua" is read, while "../ten.bin"
    // is refused although it is a regular file that exists.
    const Case cases[] = {
        {mod, "own.lua", 3, ModFileRead::Read, "own"},
        {mod, "own.lua", 2, ModFileRead::TooLarge, ""},
        {mod, "sub/alias.lua", 100, ModFileRead::Read, "own"},
        {mod, "sub/../own.lua", 100, ModFileRead::Read, "own"},
        {dir_ / "placed", "own.lua", 100, ModFileRead::Read, "own"},
        {mod, "out.lua", 100, ModFileRead::Outside, ""},
        {mod, "../ten.bin", 100, ModFileRead::Outside, ""},
        {mod, "linked/far.lua", 100, ModFileRead::Outside, ""},
        {mod, "pipe.lua", 100, ModFileRead::NotRegular, ""},
        {mod, "sub", 100, ModFileRead::NotRegular, ""},
        {mod, "missing.lua", 100, ModFileRead::Missing, ""},
        {dir_ / "no-mod", "own.lua", 100, ModFileRead::Missing, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.string() + " " + c.file);
        // A fresh string for each row, so the empty text expected of a refused read can't be left
        // over from an earlier one.
        std::string bytes;
        // The last argument names the folder the file has to stay in. It is passed just as the row
        // spells it, so for "placed" it is itself a link.
        EXPECT_EQ(c.found, kesh::mods::read_bounded_file(c.folder / c.file, c.limit, bytes, &c.folder));
        EXPECT_EQ(c.bytes, bytes);
    }
    // Without a folder to stay in, links lead anywhere; a pipe is still not opened.
    std::string bytes;
    // The same file was Outside in the table; leaving out the folder is what changes the answer.
    EXPECT_EQ(ModFileRead::Read, kesh::mods::read_bounded_file(mod / "out.lua", 100, bytes));
    EXPECT_EQ("0123456789", bytes);
    EXPECT_EQ(ModFileRead::NotRegular, kesh::mods::read_bounded_file(mod / "pipe.lua", 100, bytes));
    EXPECT_FALSE(mod_files_provider().read(mod / "pipe.lua", bytes));
}

TEST_F(DiskModFiles, SizesAndTypesFollowLinks) {
    struct Case {
        const char *name;
        std::optional<std::uint64_t> size;
        bool file, folder;
    };
    // A folder has no size, and a dangling link looks just like a missing name: no size, neither
    // file nor folder.
    for (const Case &c : {Case{"ten.bin", 10, true, false}, Case{"to-file", 10, true, false},
                          Case{"folder", std::nullopt, false, true}, Case{"to-folder", std::nullopt, false, true},
                          Case{"dangling", std::nullopt, false, false}, Case{"missing", std::nullopt, false, false}}) {
        EXPECT_EQ(c.size, mod_files_provider().size(dir_ / c.name)) << c.name;
        EXPECT_EQ(c.file, mod_files_provider().is_file(dir_ / c.name)) << c.name;
        EXPECT_EQ(c.folder, mod_files_provider().is_folder(dir_ / c.name)) << c.name;
    }
}

TEST_F(DiskModFiles, WalksRegularFilesWithoutEnteringLinkedFolders) {
    std::vector<fs::path> files;
    // An empty folder and a missing one both add nothing to the list, so the return value is what
    // tells them apart.
    EXPECT_TRUE(mod_files_provider().files_under(dir_ / "folder", files));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(mod_files_provider().files_under(dir_ / "missing", files));
    EXPECT_TRUE(files.empty());

    const fs::path mod = dir_ / "mod";
    write_file(mod / "mod.json", "{}");
    fs::create_directories(mod / "scripts");
    write_file(mod / "scripts" / "main.lua", "");
    write_file(dir_ / "folder" / "outside.lua", "");
    // A link to a regular file is listed under its own name, so main.lua's contents turn up twice
    // in the walk.
    fs::create_symlink(mod / "scripts" / "main.lua", mod / "linked.lua");
    // If the walk entered this link, "linked-folder/outside.lua" would be in the list.
    fs::create_directory_symlink(dir_ / "folder", mod / "linked-folder");
    fs::create_symlink(dir_ / "nowhere", mod / "dangling.lua");

    files.emplace_back("kept");  // the list is appended to, not cleared
    ASSERT_TRUE(mod_files_provider().files_under(mod, files));
    // The names are relative to the folder walked. The dangling link is left out without making
    // the walk fail.
    EXPECT_EQ((std::vector<std::string>{"kept", "linked.lua", "mod.json", "scripts/main.lua"}), sorted_generic(files));
}

TEST_F(DiskModFiles, WriteReplacesTheFileWholeAndLeavesNoTemporary) {
    const fs::path target = dir_ / "mods.ini";
    write_file(target, "old contents");
    // Here too the length carries the zero byte through: 3 + 1 + 5 = 9.
    ASSERT_TRUE(mod_files_provider().write(target, std::string("new\0bytes", 9)));
    EXPECT_EQ(std::string("new\0bytes", 9), kesh::test::read_text(target));
    EXPECT_FALSE(fs::exists(dir_ / "mods.ini.partial"));

    // A write doesn't create the parent folder, neither for the file nor for its temporary.
    EXPECT_FALSE(mod_files_provider().write(dir_ / "absent" / "mods.ini", "x"));
    EXPECT_FALSE(fs::exists(dir_ / "absent"));

    // The rename fails onto a folder that holds something: the folder stays, the temporary goes.
    write_file(dir_ / "busy" / "inside", "x");
    EXPECT_FALSE(mod_files_provider().write(dir_ / "busy", "x"));
    EXPECT_TRUE(fs::exists(dir_ / "busy" / "inside"));
    EXPECT_FALSE(fs::exists(dir_ / "busy.partial"));
}

TEST_F(DiskModFiles, AWriteThatRunsOutOfRoomKeepsTheOldFileAndNoTemporary) {
    const fs::path target = dir_ / "mods.ini";
    write_file(target, "old");
    // A file size limit makes the write itself fail, which root cannot get from permissions. It is
    // set in a child so that nothing else of this test program meets it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A write past the limit raises SIGXFSZ, which by default kills the process. With the
        // signal ignored the write fails with an error instead, so the provider gets to answer
        // false.
        std::signal(SIGXFSZ, SIG_IGN);
        // 16 bytes is far below the 4096 written, so the contents can't fit whatever size the
        // pieces are written in.
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status is 0 when the write was refused. _exit ends the child here, so it
        // neither returns into the test runner nor flushes output buffers copied from the parent.
        _exit(mod_files_provider().write(target, std::string(4096, 'n')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child killed by a signal has no exit status, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the write answered true";
    EXPECT_EQ("old", kesh::test::read_text(target));
    EXPECT_FALSE(fs::exists(dir_ / "mods.ini.partial"));
}

TEST(ModFilesProvider, AnInstalledProviderServesUntilTheDiskIsPutBack) {
    TempDir dir;
    write_file(dir / "on-disk", "disk");
    std::string bytes;
    {
        kesh::test::MemoryModFiles memory;
        // Constructing the object is enough to install it; the tests that declare a MemoryModFiles
        // and make no further call rely on this.
        EXPECT_EQ(&memory, &mod_files_provider());
        // The file is on the disk, but the provider in use doesn't know it, so the read fails.
        EXPECT_FALSE(mod_files_provider().read(dir / "on-disk", bytes));
    }
    // A null pointer stands for the disk provider, not for having none.
    kesh::mods::use_mod_files_provider(nullptr);
    EXPECT_TRUE(mod_files_provider().read(dir / "on-disk", bytes));
    EXPECT_EQ("disk", bytes);
}

}  // namespace
