// Whole-file reads and atomic replacement, over the disk and over a provider that fails on demand.

#include <fstream>
#include <gtest/gtest.h>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "tests/launcher_files/folder_names.h"
#include "tests/support/forwarding_files_provider.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::AtomicFile;
using kesh::test::names_in;
using kesh::launcher::FileEntry;
using kesh::launcher::FilesProvider;

namespace {

// Shrunk: the file is shorter than its size said when it is read.
enum class Fault { None, CreateFolder, Open, Write, Flush, SyncFile, Rename, SyncFolder, Shrunk };

// A stream buffer that refuses every byte, or accepts them and fails when flushed.
class BrokenBuffer : public std::streambuf {
public:
    explicit BrokenBuffer(bool fail_on_flush) : fail_on_flush_(fail_on_flush) {}

protected:
    // Returning fewer characters than asked makes the ostream set badbit at the write itself.
    // Returning `count` claims success although nothing is stored, which leaves the error for
    // sync().
    std::streamsize xsputn(const char *, std::streamsize count) override { return fail_on_flush_ ? count : 0; }
    // The buffer has no put area, so single characters arrive here. Any result other than eof
    // counts as accepted.
    int_type overflow(int_type c) override { return fail_on_flush_ ? c : traits_type::eof(); }
    // A result of -1 makes flush() set badbit, so this fault shows only to a caller that flushes
    // and then checks the stream.
    int sync() override { return fail_on_flush_ ? -1 : 0; }

private:
    bool fail_on_flush_;
};

class BrokenStream : public std::ostream {
public:
    // The base is constructed before buffer_, so it starts with no buffer and in a bad state.
    // rdbuf() then attaches the finished member and clears that state; otherwise the flush case
    // would already fail at the write.
    explicit BrokenStream(bool fail_on_flush) : std::ostream(nullptr), buffer_(fail_on_flush) { rdbuf(&buffer_); }

private:
    BrokenBuffer buffer_;
};

// The disk provider with one chosen fault, recording the calls that matter to a replacement.
class FaultyFiles : public kesh::test::ForwardingFilesProvider {
public:
    // The tests hand AtomicFile no provider, yet its calls arrive here while an object of this
    // class exists. It must therefore stay alive across the call under test.
    explicit FaultyFiles(Fault fault) : fault_(fault) {}

    // Holds the calls in the order made. Each is added before its fault is applied, so a failed
    // attempt is listed as well. Reads and size queries are not recorded.
    std::vector<std::string> calls;

    std::uint64_t file_size(const fs::path &p, std::error_code &e) override {
        // One byte more than the disk has: the 8 bytes of "contents" are reported as 9, so the
        // reader runs out of data early.
        return next().file_size(p, e) + (fault_ == Fault::Shrunk ? 1 : 0);
    }
    bool create_directories(const fs::path &p, std::error_code &e) override {
        calls.push_back("create_directories " + p.filename().string());
        if (fault_ == Fault::CreateFolder) {
            e = std::make_error_code(std::errc::permission_denied);
            return false;
        }
        return next().create_directories(p, e);
    }
    void rename(const fs::path &from, const fs::path &to, std::error_code &e) override {
        calls.push_back("rename");
        if (fault_ == Fault::Rename) {
            // The error a real rename gives between two file systems. The temporary file stays
            // where it was, so the writer has to remove it.
            e = std::make_error_code(std::errc::cross_device_link);
            return;
        }
        next().rename(from, to, e);
    }
    std::unique_ptr<std::istream> open_read(const fs::path &p, std::ios_base::openmode m) override {
        if (fault_ == Fault::Open) {
            auto stream = std::make_unique<std::ifstream>();
            // A failed open is reported as a stream in a failed state, not as a null pointer or an
            // exception.
            stream->setstate(std::ios_base::failbit);
            return stream;
        }
        return next().open_read(p, m);
    }
    std::unique_ptr<std::ostream> open_write(const fs::path &p, std::ios_base::openmode m) override {
        calls.push_back("open_write");
        if (fault_ == Fault::Open) {
            auto stream = std::make_unique<std::ofstream>();
            stream->setstate(std::ios_base::failbit);
            return stream;
        }
        if (fault_ == Fault::Write || fault_ == Fault::Flush) {
            // The returned stream is destroyed at the end of this statement, which closes the file
            // but leaves it on disk. Without it, the check that no temporary remains would prove
            // nothing for these two faults.
            next().open_write(p, m);  // the temporary file exists, as after a real failed write
            return std::make_unique<BrokenStream>(fault_ == Fault::Flush);
        }
        return next().open_write(p, m);
    }
    void sync(const fs::path &p, std::error_code &e) override {
        // File and folder syncs come through the same call, so the kind of path decides which of
        // the two faults applies.
        const bool folder = fs::is_directory(p);
        calls.push_back(folder ? "sync folder" : "sync file");
        if ((fault_ == Fault::SyncFile && !folder) || (fault_ == Fault::SyncFolder && folder)) {
            e = std::make_error_code(std::errc::io_error);
            return;
        }
        next().sync(p, e);
    }

private:
    Fault fault_;
};

// Restores the old folder in the destructor, so a failed ASSERT that leaves the test early cannot
// affect later tests.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const fs::path &path) : old_(fs::current_path()) { fs::current_path(path); }
    ~ScopedWorkingDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

}  // namespace

TEST(AtomicFile, ReplacesInOrderFileSyncRenameFolderSync) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "settings.json", "old");
    FaultyFiles files(Fault::None);
    // A marker that a successful write must leave alone.
    std::string error = "untouched";
    ASSERT_TRUE(AtomicFile::write(dir / "settings.json", "new contents", &error));
    EXPECT_EQ("untouched", error);
    EXPECT_EQ("new contents", kesh::test::read_text(dir / "settings.json"));
    EXPECT_EQ(std::vector<std::string>{"settings.json"}, names_in(dir.path()));
    // The order is what makes the replacement atomic. The new contents must reach the disk before
    // the rename gives them the final name, and the folder is synced last so that the rename
    // itself lasts.
    EXPECT_EQ((std::vector<std::string>{"create_directories " + dir.path().filename().string(), "open_write",
                                        "sync file", "rename", "sync folder"}),
              files.calls);
}

TEST(AtomicFile, AFailedStepLeavesTheOldFileAndNoTemporary) {
    struct Case { Fault fault; const char *name; std::string message_start; };
    kesh::test::TempDir dir;
    const fs::path target = dir / "launcher.json";
    // Only the beginning of the temporary name is fixed, so the messages are compared by their
    // start.
    const std::string temporary = target.string() + ".tmp-";
    // Faults before the rename name the temporary file, a failed rename names the target, and a
    // failed folder names the folder.
    for (const Case &c : {Case{Fault::Open, "open", "cannot write " + temporary},
                          Case{Fault::Write, "write", "cannot write " + temporary},
                          Case{Fault::Flush, "flush", "cannot write " + temporary},
                          Case{Fault::SyncFile, "sync", "cannot write " + temporary},
                          Case{Fault::Rename, "rename", "cannot replace " + target.string() + ": "},
                          Case{Fault::CreateFolder, "folder", "cannot create " + dir.str() + ": "}}) {
        // Written anew for each fault, so one case cannot spoil the next.
        kesh::test::write_file(target, "old");
        FaultyFiles files(c.fault);
        std::string error;
        EXPECT_FALSE(AtomicFile::write(target, "new", &error)) << c.name;
        // rfind() with position 0 can match only at the start, so a result of 0 means that the
        // message begins with this text.
        EXPECT_EQ(0u, error.rfind(c.message_start, 0)) << c.name << ": " << error;
        EXPECT_EQ("old", kesh::test::read_text(target)) << c.name;
        EXPECT_EQ(std::vector<std::string>{"launcher.json"}, names_in(dir.path())) << c.name;
        // The message pointer is optional, and the failing paths must cope with null too.
        EXPECT_FALSE(AtomicFile::write(target, "new", nullptr)) << c.name << " without a message";
    }
}

TEST(AtomicFile, AFolderThatCannotBeCreatedGetsNothingWritten) {
    kesh::test::TempDir dir;
    FaultyFiles files(Fault::CreateFolder);
    std::string error;
    EXPECT_FALSE(AtomicFile::write(dir / "a" / "b" / "f.json", "x", &error));
    EXPECT_EQ("cannot create " + (dir / "a" / "b").string() + ": Permission denied", error);
    EXPECT_TRUE(names_in(dir.path()).empty());
    // The failed attempt is the only call: no open, sync or rename follows it.
    EXPECT_EQ(std::vector<std::string>{"create_directories b"}, files.calls);
}

TEST(AtomicFile, AFolderThatCannotBeSyncedStillCountsAsWritten) {
    kesh::test::TempDir dir;
    FaultyFiles files(Fault::SyncFolder);
    // By the time the folder is synced the rename has already put the new file in place, so a
    // failure there is not reported as a failed write.
    EXPECT_TRUE(AtomicFile::write(dir / "f", "new", nullptr));
    EXPECT_EQ("new", kesh::test::read_text(dir / "f"));
    EXPECT_EQ(std::vector<std::string>{"f"}, names_in(dir.path()));
}

TEST(AtomicFile, WritesCreateTheFolderChainOrNone) {
    kesh::test::TempDir dir;
    ASSERT_TRUE(AtomicFile::write(dir / "one" / "two" / "three.txt", "deep", nullptr));
    EXPECT_EQ("deep", kesh::test::read_text(dir / "one" / "two" / "three.txt"));

    // Declared after `dir`, so it is destroyed first and the process has left the folder before
    // `dir` is cleaned up.
    ScopedWorkingDirectory here(dir.path());
    FaultyFiles files(Fault::None);
    ASSERT_TRUE(AtomicFile::write("bare.txt", "beside", nullptr));
    EXPECT_EQ("beside", kesh::test::read_text(dir / "bare.txt"));
    // A bare file name has no parent path, so there is no folder to create, yet the working folder
    // is still synced after the rename.
    EXPECT_EQ((std::vector<std::string>{"open_write", "sync file", "rename", "sync folder"}), files.calls);
}

TEST(AtomicFile, ReadsWholeFilesWithinTheCap) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "empty", "");
    const kesh::test::Bytes bytes = kesh::test::random_bytes(100'000, 14);
    kesh::test::write_file(dir / "random", bytes);
    {
        std::ofstream(dir / "at-cap").close();
        // Growing an empty file sets its size without writing that many bytes. The two files lie
        // exactly at the cap and one byte above it.
        fs::resize_file(dir / "at-cap", AtomicFile::max_read_bytes);
        std::ofstream(dir / "over-cap").close();
        fs::resize_file(dir / "over-cap", AtomicFile::max_read_bytes + 1);
    }

    std::string error = "untouched";
    const auto empty = AtomicFile::read(dir / "empty", &error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    const auto random = AtomicFile::read(dir / "random", &error);
    ASSERT_TRUE(random.has_value());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), *random);
    const auto at_cap = AtomicFile::read(dir / "at-cap", &error);
    ASSERT_TRUE(at_cap.has_value());
    EXPECT_EQ(AtomicFile::max_read_bytes, at_cap->size());
    // Still the marker after three successful reads, the empty file among them.
    EXPECT_EQ("untouched", error);

    // Old contents must be replaced by a successful read, not appended to.
    std::vector<std::uint8_t> read_back = {1, 2, 3};
    EXPECT_TRUE(AtomicFile::read_bytes(dir / "random", read_back));
    EXPECT_EQ(bytes, read_back);

    struct Case { const char *name; std::string message; };
    for (const Case &c : {Case{"missing", "cannot read " + (dir / "missing").string() + ": No such file or directory"},
                          Case{"over-cap", (dir / "over-cap").string() + " is too large"}}) {
        EXPECT_FALSE(AtomicFile::read(dir / c.name, &error).has_value()) << c.name;
        EXPECT_EQ(c.message, error) << c.name;
        // A failed read must leave the caller's buffer as it was.
        std::vector<std::uint8_t> kept = {9};
        EXPECT_FALSE(AtomicFile::read_bytes(dir / c.name, kept)) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>{9}, kept) << c.name;
    }
    // A folder is refused as well. Only the start of the message is checked, not the system's
    // reason after it.
    EXPECT_FALSE(AtomicFile::read(dir.path(), &error).has_value());
    EXPECT_EQ(0u, error.rfind("cannot read " + dir.str() + ": ", 0)) << error;
}

TEST(AtomicFile, AFileThatShrankOrCannotBeOpenedIsNotReturned) {
    kesh::test::TempDir dir;
    kesh::test::write_file(dir / "f", "contents");
    for (Fault fault : {Fault::Shrunk, Fault::Open}) {
        FaultyFiles files(fault);
        std::string error;
        EXPECT_FALSE(AtomicFile::read(dir / "f", &error).has_value());
        // Neither fault comes with a system error code, so the message ends at the path, unlike
        // the one for a missing file.
        EXPECT_EQ("cannot read " + (dir / "f").string(), error);
    }
}
