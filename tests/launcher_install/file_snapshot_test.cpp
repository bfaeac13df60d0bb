// File snapshots: taking one of a folder, writing and reading it back, and what it answers.

#include "launcher/core/disc/file_snapshot.h"

#include <gtest/gtest.h>

#include <functional>

#include "launcher/core/common/json.h"
#include "launcher/core/disc/file_manifest.h"
#include "tests/support/bytes.h"
#include "tests/support/folder_tree.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::FileManifest;
using kesh::launcher::FileSnapshot;
using kesh::test::FolderTree;
using kesh::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Checks a stored record of a folder's files, their sizes and modification ticks, tied to the
// aggregate digest of a file list. list_of makes such a list with one made-up digest for all
// files; capture still succeeds, so it judges the files without comparing their content to the
// digest. The first test captures a folder, saves and loads the snapshot, then questions the
// loaded copy. The others give capture folders that differ from their list, and give load texts it
// must accept or refuse.
FileManifest list_of(const std::map<std::string, size_t> &sizes) {
    FileManifest list;
    list.release_id = "jp";
    for (const auto &[path, bytes] : sizes) {
        list.entries.push_back({path, bytes, std::string(64, 'a')});
    }
    list.sort_entries();
    return list;
}

// The raw count in the file clock's own unit and epoch, which is what a snapshot entry stores.
// Comparing these integers involves no rounding.
std::int64_t ticks_of(const fs::path &file) { return fs::last_write_time(file).time_since_epoch().count(); }

}  // namespace

TEST(FileSnapshot, CapturesAFolderWritesItAndReadsItBack) {
    TempDir dir;
    FolderTree tree(dir / "game");
    tree.file("B.BIN", kesh::test::Bytes(30, 1)).file("A/C.DAT", kesh::test::Bytes(5, 2)).file("EMPTY", {});
    tree.touch("A/C.DAT", 60);
    // The list ends up in path order, A/C.DAT, B.BIN, EMPTY, whatever the order here; the indexes
    // below rely on that. The file of zero bytes is recorded like the others.
    const FileManifest list = list_of({{"B.BIN", 30}, {"A/C.DAT", 5}, {"EMPTY", 0}});

    const std::optional<FileSnapshot> taken = FileSnapshot::capture(tree.root(), list);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(taken);
    EXPECT_EQ(tree.root(), taken->root);
    EXPECT_EQ(list.aggregate_sha256(), taken->manifest_sha256);
    ASSERT_EQ(3u, taken->entries.size());
    EXPECT_EQ("A/C.DAT", taken->entries[0].path);
    EXPECT_EQ(5u, taken->entries[0].bytes);
    EXPECT_EQ(ticks_of(tree / "A/C.DAT"), taken->entries[0].modified_ticks);
    EXPECT_EQ("B.BIN", taken->entries[1].path);
    EXPECT_EQ("EMPTY", taken->entries[2].path);

    std::string error;
    // Nothing has made the "verification" folder, so save has to create it.
    ASSERT_TRUE(taken->save(dir / "verification" / "one.json", &error)) << error;
    const std::optional<FileSnapshot> loaded = FileSnapshot::load(dir / "verification" / "one.json");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(taken->root, loaded->root);
    EXPECT_EQ(taken->manifest_sha256, loaded->manifest_sha256);
    ASSERT_EQ(taken->entries.size(), loaded->entries.size());
    for (const FileSnapshot::Entry &e : taken->entries) {
        // Asks the loaded copy with values from the captured one, so a size or time altered on the
        // way through the file would show.
        EXPECT_TRUE(loaded->unchanged(e.path, e.bytes, e.modified_ticks)) << e.path;
    }

    struct Ask {
        const char *what;
        bool answer, expected;
    };
    const std::int64_t c_ticks = taken->entries[0].modified_ticks;
    // Leads to the same folder under another path. applies_to must answer no for it, so a snapshot
    // belongs to the path it was taken under.
    fs::create_directory_symlink(tree.root(), dir / "link");
    // The answers are worked out while the table is built. A difference of one tick already counts
    // as a change. "A/D.DAT" would sort between two recorded paths and "Z" after the last, which
    // covers a search that ends on a neighbour and one that runs off the end.
    const Ask asks[] = {
        {"same file, size and time", loaded->unchanged("A/C.DAT", 5, c_ticks), true},
        {"another time", loaded->unchanged("A/C.DAT", 5, c_ticks + 1), false},
        {"another size", loaded->unchanged("A/C.DAT", 6, c_ticks), false},
        {"the path in another case", loaded->unchanged("a/c.dat", 5, c_ticks), false},
        {"a path not recorded", loaded->unchanged("A/D.DAT", 5, c_ticks), false},
        {"a path beyond the last", loaded->unchanged("Z", 0, 0), false},
        {"the folder and list it was taken of", loaded->applies_to(tree.root(), list.aggregate_sha256()), true},
        {"another list", loaded->applies_to(tree.root(), std::string(64, 'b')), false},
        {"the same folder through a link", loaded->applies_to(dir / "link", list.aggregate_sha256()), false},
        {"another folder", loaded->applies_to(dir.path(), list.aggregate_sha256()), false},
    };
    for (const Ask &a : asks) {
        EXPECT_EQ(a.expected, a.answer) << a.what;
    }

    // With no entries the file holds an empty array and reads back.
    FileSnapshot empty;
    // The test makes no such folder: saving and loading treat the root as a plain value and do not
    // need it to exist.
    empty.root = "/games/x";
    ASSERT_TRUE(empty.save(dir / "empty.json", &error)) << error;
    EXPECT_EQ("{\"files\":[],\"manifest_sha256\":\"\",\"root\":\"/games/x\",\"schema\":1}",
              kesh::test::read_text(dir / "empty.json"));
    ASSERT_TRUE(FileSnapshot::load(dir / "empty.json"));

    // A folder that cannot be made gives the writer's message.
    kesh::test::write_file(dir / "plain", "");
    // "plain" is a regular file, so it cannot serve as the parent folder. The message names that
    // parent, not the file to be written.
    EXPECT_FALSE(empty.save(dir / "plain" / "x.json", &error));
    EXPECT_EQ("cannot create " + (dir / "plain").string() + ": Not a directory", error);
}

// Each row spoils one thing in a folder that otherwise matches, and capture must then return
// nothing rather than a snapshot of the files that do match.
TEST(FileSnapshot, IsNotTakenOfAFolderThatDiffersFromItsList) {
    struct Case {
        const char *name;
        std::function<void(FolderTree &)> change;
    };
    // In the second row the path still exists but is a folder, so existence alone is not enough.
    // In the third, 31 bytes against a listed 30 is enough to refuse.
    const Case cases[] = {
        {"a listed file missing", [](FolderTree &t) { t.remove("A/C.DAT"); }},
        {"a folder in its place", [](FolderTree &t) { t.remove("A/C.DAT").folder("A/C.DAT"); }},
        {"another size", [](FolderTree &t) { t.file("B.BIN", kesh::test::Bytes(31, 1)); }},
    };
    for (const Case &c : cases) {
        // A new folder for each row, so that one row's change does not carry over into the next.
        TempDir dir;
        FolderTree tree(dir / "game");
        tree.file("B.BIN", kesh::test::Bytes(30, 1)).file("A/C.DAT", kesh::test::Bytes(5, 2));
        c.change(tree);
        EXPECT_FALSE(FileSnapshot::capture(tree.root(), list_of({{"B.BIN", 30}, {"A/C.DAT", 5}}))) << c.name;
    }
}

TEST(FileSnapshot, LoadsOnlyValidFiles) {
    // Stops just before the value of "files", so each row supplies that value and the closing
    // brace.
    const std::string head = "{\"schema\": 1, \"root\": \"/g\", \"manifest_sha256\": \"m\", \"files\": ";
    struct Case {
        const char *name;
        std::string text;
        bool loads;
        // The defaults serve the rows that are refused or have no entries.
        std::vector<std::string> paths = {};
        std::int64_t first_ticks = 0;
    };
    // Loading sorts: b with 9 and a with -4 come back as a, b, so the first ticks are -4, and
    // negative ticks are valid. A member that is absent and one of the wrong type can differ:
    // ticks given as a string read as 0 and an object for "files" gives no entries, but leaving
    // out either one refuses the file. Sizes are strict, and one bad entry refuses the whole
    // snapshot.
    const Case cases[] = {
        {"entries out of order", head + "[{\"path\": \"b\", \"bytes\": 1, \"modified_ticks\": 9}, "
                                        "{\"path\": \"a\", \"bytes\": 2, \"modified_ticks\": -4}]}",
         true, {"a", "b"}, -4},
        {"ticks as a string", head + "[{\"path\": \"a\", \"bytes\": 1, \"modified_ticks\": \"9\"}]}", true, {"a"}, 0},
        {"files not an array", head + "{}}", true},
        {"schema as a string", "{\"schema\": \"1\", \"root\": \"/g\", \"manifest_sha256\": \"m\", \"files\": []}", false},
        {"no files", "{\"schema\": 1, \"root\": \"/g\", \"manifest_sha256\": \"m\"}", false},
        {"no root", "{\"schema\": 1, \"manifest_sha256\": \"m\", \"files\": []}", false},
        {"bytes -1", head + "[{\"path\": \"a\", \"bytes\": -1, \"modified_ticks\": 9}]}", false},
        {"bytes as a string", head + "[{\"path\": \"a\", \"bytes\": \"1\", \"modified_ticks\": 9}]}", false},
        {"no ticks", head + "[{\"path\": \"a\", \"bytes\": 1}]}", false},
        {"an entry not an object", head + "[{\"path\": \"a\", \"bytes\": 1, \"modified_ticks\": 9}, 5]}", false},
        {"not JSON", "{\"schema\": 1,", false},
        {"not an object", "[1]", false},
    };
    TempDir dir;
    for (const Case &c : cases) {
        kesh::test::write_file(dir / "s.json", c.text);
        const std::optional<FileSnapshot> loaded = FileSnapshot::load(dir / "s.json");
        // Fatal, so a row that wrongly loads or fails to load ends the test here.
        ASSERT_EQ(c.loads, loaded.has_value()) << c.name;
        if (!loaded) {
            continue;
        }
        EXPECT_EQ(fs::path("/g"), loaded->root) << c.name;
        std::vector<std::string> paths;
        for (const FileSnapshot::Entry &e : loaded->entries) {
            paths.push_back(e.path);
        }
        EXPECT_EQ(c.paths, paths) << c.name;
        // A snapshot without entries has no first entry to look at.
        if (!paths.empty()) {
            EXPECT_EQ(c.first_ticks, loaded->entries[0].modified_ticks) << c.name;
        }
    }
    kesh::test::write_file(dir / "large.json", "");
    // One byte over 64 MiB. load takes no error string, so a file that is too large and one that
    // is absent both give just an empty optional.
    fs::resize_file(dir / "large.json", (64u << 20) + 1);
    EXPECT_FALSE(FileSnapshot::load(dir / "large.json"));
    EXPECT_FALSE(FileSnapshot::load(dir / "absent.json"));
}
