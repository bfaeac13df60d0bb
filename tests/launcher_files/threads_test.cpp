// Concurrent writers of one target and a provider swapped while others read it.

#include <gtest/gtest.h>
#include <thread>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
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
