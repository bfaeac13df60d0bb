// The disk provider's listing, permissions and failure reports.

#include <algorithm>
#include <gtest/gtest.h>

#include "launcher/core/common/files_provider.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::FileEntry;
using kesh::launcher::files_provider;

namespace {

// Runs the disk files provider on real files in a temporary folder and checks both what it returns
// and what it leaves in the std::error_code it is given. The listing tests don't rely on the order
// of the rows: they look a row up by its path, or sort the paths first. The lookup gives null when
// no row matches, and otherwise a pointer into the caller's vector, good only while that vector
// lives unchanged. The last test passes one error code through a run of calls, so its checks
// depend on their order.
const FileEntry *find_entry(const std::vector<FileEntry> &rows, const fs::path &path) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const FileEntry &row) { return row.path == path; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

TEST(DiskFilesProvider, ListingDescribesEachKindOfEntry) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "file.bin", kesh::test::Bytes(1234, 7));
    fs::create_directory(dir / "folder");
    // The target is never made, so this row must be a link and nothing else: no folder, no regular
    // file, size 0.
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "file.bin", dir / "to-file");

    // Starts as a failure, so the check after the call proves that a successful listing clears the
    // code.
    std::error_code error = std::make_error_code(std::errc::io_error);
    const std::vector<FileEntry> rows = files_provider().list(dir.path(), false, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(4u, rows.size());

    // For a link, directory, regular and size describe the target, while symlink describes the
    // entry itself: to-file is regular with 1234 bytes and still a symlink.
    struct Case { const char *name; bool directory, regular, symlink; std::uint64_t size; };
    for (const Case &c : {Case{"file.bin", false, true, false, 1234}, Case{"folder", true, false, false, 0},
                          Case{"dangling", false, false, true, 0}, Case{"to-file", false, true, true, 1234}}) {
        const FileEntry *row = find_entry(rows, dir / c.name);
        ASSERT_NE(nullptr, row) << c.name;
        EXPECT_EQ(c.directory, row->directory) << c.name;
        EXPECT_EQ(c.regular, row->regular) << c.name;
        EXPECT_EQ(c.symlink, row->symlink) << c.name;
        EXPECT_EQ(c.size, row->size) << c.name;
    }
}

TEST(DiskFilesProvider, RecursiveListingDoesNotEnterLinkedFolders) {
    kesh::test::TempDir dir;
    fs::create_directories(dir / "tree" / "deep");
    kesh::test::write_file(dir / "tree" / "deep" / "a.txt", "a");
    fs::create_directories(dir / "elsewhere");
    kesh::test::write_file(dir / "elsewhere" / "hidden.txt", "h");
    fs::create_directory_symlink(dir / "elsewhere", dir / "tree" / "link");

    std::error_code error;
    const std::vector<FileEntry> rows = files_provider().list(dir / "tree", true, error);
    EXPECT_FALSE(error);
    std::vector<fs::path> paths;
    for (const FileEntry &row : rows) {
        // Works on the text of the paths alone, so the linked folder's row becomes "link" and not
        // a path into "elsewhere".
        paths.push_back(row.path.lexically_relative(dir / "tree"));
    }
    std::sort(paths.begin(), paths.end());
    // "link/hidden.txt" would show up here if the walk followed the link.
    EXPECT_EQ((std::vector<fs::path>{"deep", "deep/a.txt", "link"}), paths);
    const FileEntry *link = find_entry(rows, dir / "tree" / "link");
    ASSERT_NE(nullptr, link);
    EXPECT_TRUE(link->symlink);
    EXPECT_TRUE(link->directory);
}

TEST(DiskFilesProvider, ListingAMissingFolderIsAnError) {
    kesh::test::TempDir dir;
    for (bool recursive : {false, true}) {
        std::error_code error;
        EXPECT_TRUE(files_provider().list(dir / "missing", recursive, error).empty()) << recursive;
        EXPECT_EQ(std::errc::no_such_file_or_directory, error) << recursive;
    }
}

TEST(DiskFilesProvider, PermissionsReplaceTheBits) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "f", "x");
    // All bits are on first, so a call that merely added the two wanted ones would leave 0777
    // instead of 0600.
    fs::permissions(dir / "f", fs::perms::all);
    std::error_code error;
    files_provider().permissions(dir / "f", fs::perms::owner_read | fs::perms::owner_write, error);
    EXPECT_FALSE(error);
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write, fs::status(dir / "f").permissions() & fs::perms::mask);
}

TEST(DiskFilesProvider, FailuresComeBackInTheErrorCode) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "file", "x");
    auto &files = files_provider();
    std::error_code error;

    EXPECT_FALSE(files.exists(dir / "missing", error));
    EXPECT_FALSE(error) << "a missing entry is not an error for exists";
    // Unlike exists, asking whether a missing path is a folder does set the error.
    EXPECT_FALSE(files.is_directory(dir / "missing", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(UINT64_MAX, files.file_size(dir.path(), error));
    EXPECT_TRUE(error) << "a folder has no file size";
    EXPECT_EQ(fs::file_time_type::min(), files.last_write_time(dir / "missing", error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(files.create_directories(dir / "file" / "sub", error));
    EXPECT_TRUE(error) << "a file stands where a folder is wanted";
    // False with a clear error means there was nothing to create, so the return value alone can't
    // tell success from failure. The code is still set from the call before, so this also shows
    // that success clears it.
    EXPECT_FALSE(files.create_directories(dir.path(), error));
    EXPECT_FALSE(error) << "an existing folder is no error";
    EXPECT_EQ(0u, files.remove_all(dir / "missing", error));
    EXPECT_FALSE(error);
    // The result is dereferenced at once, so a failed open must still hand back a stream, just one
    // that isn't good.
    EXPECT_FALSE(files.open_read(dir / "missing", std::ios_base::binary)->good());
    EXPECT_FALSE(files.open_write(dir / "missing" / "f", std::ios_base::binary)->good());
    files.sync(dir / "missing", error);
    EXPECT_EQ(std::errc::no_such_file_or_directory, error);
    files.sync(dir.path(), error);
    EXPECT_FALSE(error);
}
