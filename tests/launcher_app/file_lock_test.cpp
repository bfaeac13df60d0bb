// Qt lock files through the provider: one holder at a time, a lock whose owner is gone is taken, and an
// old lock whose owner still runs is not.

#include <QLockFile>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "launcher/app/services/file_lock_provider.h"
#include "tests/launcher_app/test_application.h"
#include "tests/support/bytes.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

using kesh::launcher::QtFileLockProvider;
using kesh::test::TempDir;
namespace fs = std::filesystem;

TEST(FileLock, OneHolderAtATime) {
    kesh::test::test_application();
    const TempDir root;
    QtFileLockProvider locks;
    auto first = locks.try_lock(root / "game.lock", nullptr);
    ASSERT_NE(nullptr, first);
    std::string error;
    EXPECT_EQ(nullptr, locks.try_lock(root / "game.lock", &error));
    EXPECT_EQ("another process holds it", error);
    first.reset();
    EXPECT_FALSE(fs::exists(root / "game.lock"));
    EXPECT_NE(nullptr, locks.try_lock(root / "game.lock", nullptr));

    error.clear();
    EXPECT_EQ(nullptr, locks.try_lock(root / "no folder" / "game.lock", &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileLock, OnlyALockWhoseOwnerIsGoneIsStale) {
    kesh::test::test_application();
    const TempDir root;
    QtFileLockProvider locks;
    // A lock file as this process writes one, held, gives the owner's record to copy.
    const auto held = locks.try_lock(root / "held.lock", nullptr);
    ASSERT_NE(nullptr, held);
    const std::string record = kesh::test::read_text(root / "held.lock");
    const std::string live_pid = std::to_string(::getpid()) + "\n";
    ASSERT_EQ(0u, record.find(live_pid));
    // A process that has ended leaves a number no process has.
    const kesh::test::ProgramResult gone = kesh::test::run_program("/bin/sh", {"-c", "echo $$"});
    const std::string dead_pid = gone.out;

    struct Case {
        const char *name;
        const std::string &pid;
        bool taken;
    };
    const Case cases[] = {
        // The lock of a launcher that has run for hours still holds.
        {"owner runs", live_pid, false},
        {"owner gone", dead_pid, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root / (std::string(c.name) + ".lock");
        kesh::test::write_file(path, c.pid + record.substr(live_pid.size()));
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(3));
        EXPECT_EQ(c.taken, locks.try_lock(path, nullptr) != nullptr);
    }
}
