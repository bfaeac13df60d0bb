// The self-update's file rules: package names, the checksum list as sha256sum writes it, the three swaps
// with their roll-back over a disk that fails on demand, and the removal of what they leave.

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/update_package.h"
#include "tests/support/bytes.h"
#include "tests/support/faulty_files.h"
#include "tests/support/folder_tree.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/run_program.h"
#include "tests/support/save_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::UpdatePackage;
using kesh::test::FolderTree;
using kesh::test::read_text;
using kesh::test::write_file;
using Tree = std::map<std::string, std::string>;

namespace {

// Well formed as a SHA-256 digest, 64 hexadecimal digits, and already in lower case, the form in
// which checksum() returns it.
const std::string kDigest(64, 'a');

// The disk, with the calls a swap makes named relative to one folder; a chosen sync fails.
class SwapRecorder final : public kesh::test::ForwardingFilesProvider {
public:
    // The folder is the base for the names in calls. The tests hand the object to nobody: they
    // construct it, run the swap and read calls, so it has to exist before the call under test.
    explicit SwapRecorder(fs::path folder) : folder_(std::move(folder)) {}

    std::vector<std::string> calls;
    // Left empty it matches no real path, as name() falls back to the full path when there is no
    // relative one.
    std::string failing_sync;  // by relative name

    // The call is recorded before the fault is decided, so a failed sync is listed too. On a fault
    // the error is set and the next provider is not asked.
    void sync(const fs::path &p, std::error_code &e) override {
        calls.push_back("sync " + name(p));
        if (name(p) == failing_sync) {
            e = std::make_error_code(std::errc::io_error);
            return;
        }
        next().sync(p, e);
    }
    void rename(const fs::path &from, const fs::path &to, std::error_code &e) override {
        calls.push_back("rename " + name(from) + " " + name(to));
        next().rename(from, to, e);
    }
    std::uint64_t remove_all(const fs::path &p, std::error_code &e) override {
        calls.push_back("remove_all " + name(p));
        return next().remove_all(p, e);
    }

private:
    // Works on the text of the path without touching the disk, so it can name files that have
    // already been moved or removed. The folder itself would come out as "." and is given as its
    // full path instead; that is why syncing the folder is recorded with the whole directory name.
    std::string name(const fs::path &p) const {
        const std::string relative = p.lexically_relative(folder_).generic_string();
        return relative.empty() || relative == "." ? p.string() : relative;
    }
    fs::path folder_;
};

// What a folder holds, each file's bytes as text and each folder as its path with a "/" and nothing.
Tree tree_contents(const fs::path &root) {
    Tree tree;
    // Bytes become strings so that the expected trees below can be written with plain literals.
    for (const auto &[path, bytes] : kesh::test::tree_contents(root)) {
        tree[path] = std::string(bytes.begin(), bytes.end());
    }
    return tree;
}

// The same code that SwapRecorder sets, so the expected messages carry the wording of the platform
// the test runs on.
std::string io_error_text() { return std::make_error_code(std::errc::io_error).message(); }

}  // namespace

TEST(UpdatePackage, NamesEachKindsPackage) {
    EXPECT_EQ("kesh-native-1.8.0-linux-x86_64.AppImage", UpdatePackage::asset_name(UpdatePackage::Kind::AppImage, "1.8.0"));
    EXPECT_EQ("kesh-native-1.8.0-windows-x64.zip", UpdatePackage::asset_name(UpdatePackage::Kind::WindowsFolder, "1.8.0"));
    EXPECT_EQ("kesh-native-1.8.0-macos-arm64.dmg", UpdatePackage::asset_name(UpdatePackage::Kind::MacBundle, "1.8.0"));
    // A value past the three kinds yields an empty name rather than a guess at one of them.
    EXPECT_EQ("", UpdatePackage::asset_name(UpdatePackage::Kind(3), "1.8.0"));
}

TEST(UpdatePackage, FindsTheDigestInListsSha256sumWrote) {
    kesh::test::TempDir dir;
    const std::string package = "kesh-native-1.8.0-linux-x86_64.AppImage";
    write_file(dir / package, "the new launcher");
    write_file(dir / "kesh-native-1.8.0-windows-x64.zip", "the Windows one");
    write_file(dir / "notes.txt", "not a package");
    kesh::test::ProgramOptions here;
    // Run inside the folder, sha256sum lists bare file names. Paths in the list would not match,
    // as the "a name in a folder" case below shows.
    here.working_directory = dir.path();
    const kesh::test::ProgramResult alone = kesh::test::run_program("/usr/bin/sha256sum", {package}, here);
    ASSERT_EQ(0, alone.exit_status);
    // The digest comes first on the line, 64 digits long, and is the reference for the lists made
    // next.
    const std::string digest = alone.out.substr(0, 64);

    // Text mode puts two spaces between digest and name, binary mode a space and an asterisk; both
    // have to be understood.
    for (const char *mode : {"--text", "--binary"}) {
        const kesh::test::ProgramResult listed = kesh::test::run_program(
            "/usr/bin/sha256sum", {mode, "kesh-native-1.8.0-windows-x64.zip", package, "notes.txt"}, here);
        ASSERT_EQ(0, listed.exit_status);
        // The same list with Windows line ends: the carriage return before the newline must not
        // count as part of the name.
        std::string crlf;
        for (const char c : listed.out) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        for (const std::string &list : {listed.out, crlf}) {
            SCOPED_TRACE(std::string(mode) + (list == crlf ? " CRLF" : " LF"));
            EXPECT_EQ(digest, UpdatePackage::checksum(list, package));
            // A package that the list does not mention gives no digest, which is different from an
            // empty one.
            EXPECT_EQ(std::nullopt, UpdatePackage::checksum(list, "kesh-native-1.8.0-macos-arm64.dmg"));
        }
    }
}

TEST(UpdatePackage, ChecksumLinesThatCountAndThoseThatDoNot) {
    // Given in capitals and expected back in small letters, so callers can compare the result with
    // a computed lower-case digest directly.
    const std::string upper(64, 'A');
    // Every list is searched for "pkg". A malformed line is passed over and the search goes on: a
    // line with 63 digits is skipped and the good line after it supplies the digest. The name must
    // match in full and in letter case. One space is enough, and the last line needs no newline.
    // Of the two carriage returns in the last case one belongs to the line end, which leaves "pkg"
    // plus a carriage return, another name.
    const struct {
        const char *name;
        std::string sums;
        std::optional<std::string> digest;
    } cases[] = {
        {"empty", "", std::nullopt},
        {"no space", kDigest + "pkg\n", std::nullopt},
        {"the space last", kDigest + " \n", std::nullopt},
        {"a single space", kDigest + " pkg", kDigest},
        {"an asterisk", kDigest + " *pkg\n", kDigest},
        {"upper case", upper + "  pkg\n", std::string(64, 'a')},
        {"a short digest, then a good one", std::string(63, 'b') + "  pkg\n" + kDigest + "  pkg\n", kDigest},
        {"a digest that is not hexadecimal", std::string(63, 'a') + "g  pkg\n", std::nullopt},
        {"another letter case", kDigest + "  PKG\n", std::nullopt},
        {"a longer name", kDigest + "  pkg.old\n", std::nullopt},
        {"a name in a folder", kDigest + "  dist/pkg\n", std::nullopt},
        {"the first line for the name wins", kDigest + "  pkg\n" + std::string(64, 'c') + "  pkg\n", kDigest},
        {"a carriage return only at the end", kDigest + "  pkg\r\r\n", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.digest, UpdatePackage::checksum(c.sums, "pkg")) << c.name;
    }
}

TEST(UpdatePackage, ReplaceFileSwapsInOneDurableRenameAndLeavesNoBackup) {
    kesh::test::TempDir dir;
    // The .old-update file stands for a backup that an earlier update left; it has to go even
    // though this swap makes no backup itself.
    FolderTree(dir.path())
        .file("Kesh.AppImage", kesh::test::Bytes{'o', 'l', 'd'})
        .file("Kesh.AppImage.old-update", kesh::test::Bytes{'s'})
        .file("staging/new", kesh::test::Bytes{'n', 'e', 'w'});
    SwapRecorder recorder(dir.path());
    // A preset value shows that success does not write to the error string.
    std::string error = "untouched";
    ASSERT_TRUE(UpdatePackage::replace_file(dir / "Kesh.AppImage", dir / "staging" / "new", &error));
    EXPECT_EQ("untouched", error);
    // The staging folder stays but is empty: the package was moved in, not copied.
    EXPECT_EQ((Tree{{"Kesh.AppImage", "new"}, {"staging/", ""}}), tree_contents(dir.path()));
    // The order is the point. The package's bytes are synced before the rename, so the program's
    // name cannot come to stand for data that has not reached the disk. The folder is synced after
    // it, to make the rename itself last. The single rename replaces the old program directly,
    // leaving no moment without one.
    EXPECT_EQ((std::vector<std::string>{"remove_all Kesh.AppImage.old-update", "sync staging/new",
                                        "rename staging/new Kesh.AppImage", "sync " + dir.str()}),
              recorder.calls);
}

TEST(UpdatePackage, ReplaceFileThatCannotSwapLeavesTheProgramAsItWas) {
    const struct {
        const char *name;
        // Whether the program exists before the swap. Without it the call must fail even though no
        // fault is set.
        bool target;
        std::string failing_sync;
        bool failing_rename;
        // TARGET holds the place of the program's path, which is known only once the case has its
        // own temporary folder.
        std::string error;
    } cases[] = {
        {"no program", false, "", false,
         "couldn't move aside TARGET: " + std::make_error_code(std::errc::no_such_file_or_directory).message()},
        {"the package cannot be made durable", true, "staging/new", false, "couldn't put in place TARGET: " + io_error_text()},
        {"the rename fails", true, "", true, "couldn't put in place TARGET: " + io_error_text()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::TempDir dir;
        FolderTree tree(dir.path());
        tree.file("staging/new", kesh::test::Bytes{'n'});
        if (c.target) {
            tree.file("Kesh.AppImage", kesh::test::Bytes{'o'});
        }
        // Taken with the package still in staging, so the comparison at the end also demands that
        // a failed swap leaves the package where it was, ready for another try.
        const Tree before = tree_contents(dir.path());
        kesh::test::FaultyFiles faults;
        // Answers the same for every rename, whatever its paths; in the cases with false, renames
        // go through.
        faults.fail_rename = [&](const fs::path &, const fs::path &) { return c.failing_rename; };
        SwapRecorder recorder(dir.path());
        recorder.failing_sync = c.failing_sync;
        std::string error;
        EXPECT_FALSE(UpdatePackage::replace_file(dir / "Kesh.AppImage", dir / "staging" / "new", &error));
        std::string expected = c.error;
        // Six is the length of TARGET. Every case's message contains it, so find() has a position
        // to give.
        expected.replace(expected.find("TARGET"), 6, (dir / "Kesh.AppImage").string());
        EXPECT_EQ(expected, error);
        EXPECT_EQ(before, tree_contents(dir.path()));
    }
}

TEST(UpdatePackage, ReplaceFolderMovesEveryFileInAndKeepsWhatItReplaced) {
    kesh::test::TempDir dir;
    // Four situations in one tree: a program to replace, a file the new version lacks, a nested
    // file to replace, and a stale backup in the way of that file's new backup.
    FolderTree(dir / "installed")
        .file("Selvane Native.exe", kesh::test::Bytes{'1'})
        .file("data/kept.txt", kesh::test::Bytes{'k'})
        .file("data/old.dat", kesh::test::Bytes{'o'})
        .file("data/old.dat.old-update", kesh::test::Bytes{'s'});
    FolderTree(dir / "new")
        .file("Selvane Native.exe", kesh::test::Bytes{'2'})
        .file("data/old.dat", kesh::test::Bytes{'n'})
        .file("data/more/added.txt", kesh::test::Bytes{'a'})
        .folder("empty")
        .link("data/link", "old.dat");
    std::string error;
    ASSERT_TRUE(UpdatePackage::replace_folder(dir / "installed", dir / "new", &error)) << error;
    // Traced for data/old.dat: its "o" moves to data/old.dat.old-update, taking the place of the
    // stale "s", and the new "n" takes its name. added.txt had no predecessor, so it gets no
    // backup, and its folder data/more is made for it. kept.txt is not in the new version and
    // stays as it was.
    EXPECT_EQ((Tree{{"Selvane Native.exe", "2"},
                    {"Selvane Native.exe.old-update", "1"},
                    {"data/", ""},
                    {"data/kept.txt", "k"},
                    {"data/old.dat", "n"},
                    {"data/old.dat.old-update", "o"},
                    {"data/more/", ""},
                    {"data/more/added.txt", "a"}}),
              tree_contents(dir / "installed"));
    // Links and empty folders are not carried over.
    EXPECT_TRUE(fs::is_symlink(dir / "new" / "data" / "link"));
    // Still in the new folder, so it was passed over rather than moved and lost.
    EXPECT_TRUE(fs::is_directory(dir / "new" / "empty"));
    EXPECT_FALSE(fs::exists(dir / "installed" / "empty"));
}

TEST(UpdatePackage, ReplaceFolderFailingOnItsThirdFilePutsEverythingBack) {
    kesh::test::TempDir dir;
    const std::vector<std::string> names = {"a.dll", "b.dll", "c.dll", "d.dll"};
    FolderTree installed(dir / "installed");
    FolderTree replacement(dir / "new");
    for (const std::string &name : names) {
        // Each installed file holds its own first letter, a.dll an "a" and so on, so a roll-back
        // that put a file back under the wrong name would show.
        installed.file(name, kesh::test::Bytes(name.begin(), name.begin() + 1));
        replacement.file(name, kesh::test::Bytes{'N', 'E', 'W'});
    }
    // Has no counterpart in the new version; neither the swap nor the roll-back may touch it.
    installed.file("extra.txt", kesh::test::Bytes{'x'});
    // The third in the listing's own order, which the replacement follows.
    std::error_code listed;
    // The order of a directory listing is up to the file system, so the test asks for it instead
    // of taking c.dll for the third.
    const std::vector<kesh::launcher::FileEntry> order = kesh::launcher::files_provider().list(dir / "new", true, listed);
    ASSERT_EQ(4u, order.size());
    const fs::path third = order[2].path;
    // Both sides are recorded: the installed files must get their old contents back, and the new
    // files must return to their own folder so that the update can be tried again.
    const Tree installed_before = tree_contents(dir / "installed");
    const Tree new_before = tree_contents(dir / "new");

    const struct {
        const char *name;
        bool into_place;  // else moving the old file aside fails
        const char *verb;
    } cases[] = {{"putting it in place", true, "put in place"}, {"moving its predecessor aside", false, "move aside"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kesh::test::FaultyFiles faults;
        const fs::path destination = dir / "installed" / third.filename();
        // The fault looks only at the path a file is moved from. Renames of the other files
        // succeed, both on the way in and on the way back, so the roll-back itself is not
        // hindered.
        faults.fail_rename = [&](const fs::path &from, const fs::path &) {
            return c.into_place ? from == third : from == destination;
        };
        std::string error;
        EXPECT_FALSE(UpdatePackage::replace_folder(dir / "installed", dir / "new", &error));
        // Both messages name the installed file, also when the rename that failed started from the
        // new folder.
        EXPECT_EQ("couldn't " + std::string(c.verb) + " " + destination.string() + ": " + io_error_text(), error);
        EXPECT_EQ(installed_before, tree_contents(dir / "installed"));
        EXPECT_EQ(new_before, tree_contents(dir / "new"));
    }
}

TEST(UpdatePackage, ReplaceFolderThatCannotReadOrMakeChangesNothing) {
    kesh::test::TempDir dir;
    FolderTree(dir / "installed").file("a.dll", kesh::test::Bytes{'o'});
    FolderTree(dir / "new").file("a.dll", kesh::test::Bytes{'n'}).file("sub/b.dll", kesh::test::Bytes{'b'});
    const Tree before = tree_contents(dir.path());
    kesh::test::FaultyFiles faults;
    // Nothing can be written below the installed folder, so neither moving files aside nor making
    // sub for the added file can succeed.
    faults.read_only = {dir / "installed"};
    std::string error;
    EXPECT_FALSE(UpdatePackage::replace_folder(dir / "installed", dir / "new", &error));
    // Just the start of the message is asked for, as this test does not fix which step is refused
    // first.
    EXPECT_NE(std::string::npos, error.find("couldn't ")) << error;
    EXPECT_EQ(before, tree_contents(dir.path()));

    // The same fault object serves the second half; with the first fault lifted, the failed
    // listing is the one cause left.
    faults.read_only.clear();
    faults.fail_list = [&](const fs::path &p) { return p == dir / "new"; };
    EXPECT_FALSE(UpdatePackage::replace_folder(dir / "installed", dir / "new", &error));
    // Here the message names the new folder, the one that could not be read, unlike the swap
    // errors, which name the installed file.
    EXPECT_EQ("couldn't read " + (dir / "new").string() + ": " + io_error_text(), error);
    EXPECT_EQ(before, tree_contents(dir.path()));
}

TEST(UpdatePackage, ReplaceBundleKeepsTheOldBundleAndRollsBackAFailedSwap) {
    kesh::test::TempDir dir;
    // A bundle is a folder swapped as one piece, so its old contents end up together in one backup
    // folder instead of a backup beside each file.
    FolderTree(dir / "Selvane Native.app").file("Contents/MacOS/kesh", kesh::test::Bytes{'o'});
    FolderTree(dir / "Selvane Native.app.old-update").file("stale", kesh::test::Bytes{'s'});
    FolderTree(dir / "staging" / "Selvane Native.app").file("Contents/MacOS/kesh", kesh::test::Bytes{'n'});
    const Tree before = tree_contents(dir.path());
    {
        // The faults last until the end of this block; the second swap below runs on a disk that
        // works again.
        kesh::test::FaultyFiles faults;
        // Matches just the rename out of staging, the step that puts the new bundle in place.
        // Moving the old bundle aside, and moving it back afterwards, start from another parent
        // folder and succeed.
        faults.fail_rename = [&](const fs::path &from, const fs::path &) { return from.parent_path() == dir / "staging"; };
        std::string error;
        EXPECT_FALSE(UpdatePackage::replace_bundle(dir / "Selvane Native.app", dir / "staging" / "Selvane Native.app", &error));
        EXPECT_EQ("couldn't put in place " + (dir / "Selvane Native.app").string() + ": " + io_error_text(), error);
        // The stale backup goes before the swap; the rest is as it was.
        Tree expected = before;
        // A folder has a key of its own, ending in a slash, besides those of its files, so two
        // keys go for one removed folder.
        expected.erase("Selvane Native.app.old-update/");
        expected.erase("Selvane Native.app.old-update/stale");
        EXPECT_EQ(expected, tree_contents(dir.path()));
    }
    std::string error;
    // The failed attempt left both bundles in place, so the same call can simply be repeated. This
    // time the old bundle stays behind as the backup, for remove_leftovers() to clear later.
    ASSERT_TRUE(UpdatePackage::replace_bundle(dir / "Selvane Native.app", dir / "staging" / "Selvane Native.app", &error));
    EXPECT_EQ((Tree{{"Selvane Native.app/", ""},
                    {"Selvane Native.app/Contents/", ""},
                    {"Selvane Native.app/Contents/MacOS/", ""},
                    {"Selvane Native.app/Contents/MacOS/kesh", "n"},
                    {"Selvane Native.app.old-update/", ""},
                    {"Selvane Native.app.old-update/Contents/", ""},
                    {"Selvane Native.app.old-update/Contents/MacOS/", ""},
                    {"Selvane Native.app.old-update/Contents/MacOS/kesh", "o"},
                    {"staging/", ""}}),
              tree_contents(dir.path()));

    // With nothing at the target, the first step, moving it aside, already fails. Position 0 means
    // that the message begins with this text; the system's reason after it is left open.
    EXPECT_FALSE(UpdatePackage::replace_bundle(dir / "Missing.app", dir / "staging", &error));
    EXPECT_EQ(0u, error.find("couldn't move aside " + (dir / "Missing.app").string() + ": ")) << error;
}

TEST(UpdatePackage, RemoveLeftoversDeletesOnlyBackups) {
    kesh::test::TempDir dir;
    // Besides real backups the tree has a file named just .old-update, with no name before the
    // suffix. It is the backup of nothing and has to survive. One backup is a folder that holds an
    // ordinary file and a further backup.
    FolderTree(dir.path())
        .file("Kesh.AppImage", kesh::test::Bytes{'p'})
        .file("Kesh.AppImage.old-update", kesh::test::Bytes{'b'})
        .file("Other.AppImage.old-update", kesh::test::Bytes{'o'})
        .file("Selvane Native/Selvane Native.exe", kesh::test::Bytes{'e'})
        .file("Selvane Native/Selvane Native.exe.old-update", kesh::test::Bytes{'b'})
        .file("Selvane Native/.old-update", kesh::test::Bytes{'k'})
        .file("Selvane Native/data.old-update/inner.dll.old-update", kesh::test::Bytes{'b'})
        .file("Selvane Native/data.old-update/plain.dll", kesh::test::Bytes{'b'})
        .file("Selvane Native.old-update/x", kesh::test::Bytes{'b'});

    UpdatePackage::remove_leftovers(dir / "Kesh.AppImage");
    Tree expected = tree_contents(dir.path());
    expected.erase("Kesh.AppImage.old-update");
    EXPECT_EQ(expected, tree_contents(dir.path())) << "a file target loses only its own backup";

    // Created after the call for the file target, so its list holds the removals made for the
    // folder target alone.
    SwapRecorder recorder(dir.path());
    UpdatePackage::remove_leftovers(dir / "Selvane Native");
    // For a folder target the backup beside it goes, and so do the backups inside it. The backup
    // of the other program in the parent folder stays, as its name does not belong to this target.
    EXPECT_EQ((Tree{{"Kesh.AppImage", "p"},
                    {"Other.AppImage.old-update", "o"},
                    {"Selvane Native/", ""},
                    {"Selvane Native/Selvane Native.exe", "e"},
                    {"Selvane Native/.old-update", "k"}}),
              tree_contents(dir.path()));
    // The backup folder goes whole, the backup inside it with it.
    EXPECT_EQ((std::vector<std::string>{"remove_all Selvane Native.old-update",
                                        "remove_all Selvane Native/Selvane Native.exe.old-update",
                                        "remove_all Selvane Native/data.old-update"}),
              recorder.calls);
}
