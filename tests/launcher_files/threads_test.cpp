// Concurrent writers of one target, a provider swapped while others read it, and the ZIP writer's blocks
// deflated on threads of their own.

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>
#include <thread>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "launcher/core/common/zip_writer.h"
#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using kesh::launcher::AtomicFile;

TEST(AtomicFileThreads, ConcurrentWritersNeverMixTheirContents) {
    kesh::test::TempDir dir;
    const fs::path target = dir / "shared.json";
    constexpr int kWriters = 6;
    constexpr int kRounds = 40;
    auto contents = [](int writer) { return std::string(4096 + writer * 100, static_cast<char>('a' + writer)); };

    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                if (!AtomicFile::write(target, contents(w), nullptr)) {
                    ++failures;
                }
                // A reader never sees two writers' bytes in one file. (A read that meets a replacement
                // between taking the size and opening may fail or keep the size it took first.)
                const auto seen = AtomicFile::read(target, nullptr);
                if (seen && (seen->size() < 4096 || seen->find_first_not_of((*seen)[0]) != std::string::npos)) {
                    ++failures;
                }
            }
        });
    }
    for (auto &t : writers) {
        t.join();
    }
    EXPECT_EQ(0, failures.load());
    const std::string last = kesh::test::read_text(target);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(contents(last[0] - 'a'), last);
    std::vector<fs::path> left;
    for (const auto &entry : fs::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(std::vector<fs::path>{"shared.json"}, left);
}

// Many blocks in flight at once, each handed to its thread with its own bytes: the one deflate stream
// they make together inflates to the data.
TEST(ZipWriterThreads, BlocksDeflatedAtOnceMakeOneStream) {
    const kesh::test::Bytes words = kesh::test::word_text(40 * kesh::launcher::ZipWriter::block_bytes + 7, 3);
    const std::string data(words.begin(), words.end());
    std::ostringstream out;
    kesh::launcher::ZipWriter writer(out, 1);
    ASSERT_TRUE(writer.begin("log", 0, data.size()));
    for (std::size_t at = 0; at < data.size(); at += 100'000) {
        writer.write(std::string_view(data).substr(at, 100'000));
    }
    writer.end();
    ASSERT_TRUE(writer.finish());

    const std::string archive = out.str();
    ASSERT_EQ(8, kesh::test::read_u16le(reinterpret_cast<const uint8_t *>(archive.data()) + 8)) << "deflated";
    std::string inflated(data.size() + 1, '\0');
    z_stream z{};
    ASSERT_EQ(Z_OK, inflateInit2(&z, -15));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(archive.data()) + 30 + 3);
    z.avail_in = static_cast<uInt>(archive.size() - 30 - 3);
    z.next_out = reinterpret_cast<Bytef *>(inflated.data());
    z.avail_out = static_cast<uInt>(inflated.size());
    EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH));
    inflated.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_TRUE(data == inflated);
}
