/*
 * Checks where the game puts its per-user folders. Normally the path comes from the XDG variable
 * for the kind of folder, then from HOME, and fails if neither helps. A portable.txt beside the
 * executable moves both kinds into a "user" folder there, unless that folder can't be made, in
 * which case the normal rules apply again. The module keeps state between calls, so the fixture
 * points it at an executable path in a fresh temporary folder before each test and resets it
 * afterwards.
 */
#include "src/core/user_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

using kesh::test::ScopedEnv;
using kesh::test::TempDir;

namespace {

std::string folder(KeshNativeUserFolder kind, const char *name) {
    char path[4096];
    if (kesh_native_user_folder(kind, name, path, sizeof path) != 0) {
        return "<none>";
    }
    return path;
}

class UserFolder : public ::testing::Test {
protected:
    void SetUp() override { kesh_native_user_folder_reset_for_test((exe_dir_ / "kesh-native").c_str()); }
    void TearDown() override { kesh_native_user_folder_reset_for_test(nullptr); }
    TempDir exe_dir_;
};

}  // namespace

TEST_F(UserFolder, EnvironmentRulesInOrder) {
    struct Case {
        const char *xdg_data, *xdg_state, *home;
        KeshNativeUserFolder kind;
        const char *expected;
    };
    // An empty XDG variable falls back to HOME just as a null one does, and the state folder does
    // not borrow XDG_DATA_HOME: with only that set, it still lands under HOME. An empty HOME
    // counts as none.
    const Case cases[] = {
        {"/x/data", "/x/state", "/home/u", KESH_NATIVE_USER_DATA, "/x/data/kesh-native/cards"},
        {"/x/data", "/x/state", "/home/u", KESH_NATIVE_USER_STATE, "/x/state/kesh-native/cards"},
        {"", "", "/home/u", KESH_NATIVE_USER_DATA, "/home/u/.local/share/kesh-native/cards"},
        {nullptr, nullptr, "/home/u", KESH_NATIVE_USER_STATE, "/home/u/.local/state/kesh-native/cards"},
        {"/x/data", nullptr, "/home/u", KESH_NATIVE_USER_STATE, "/home/u/.local/state/kesh-native/cards"},
        {nullptr, nullptr, "", KESH_NATIVE_USER_DATA, "<none>"},
        {nullptr, nullptr, nullptr, KESH_NATIVE_USER_STATE, "<none>"},
    };
    for (const Case &c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.xdg_data), state("XDG_STATE_HOME", c.xdg_state), home("HOME", c.home);
        EXPECT_EQ(c.expected, folder(c.kind, "cards"))
            << (c.xdg_data ? c.xdg_data : "-") << " " << (c.xdg_state ? c.xdg_state : "-") << " "
            << (c.home ? c.home : "-");
    }
}

TEST_F(UserFolder, ResultThatDoesNotFitIsRefused) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    const std::string full = "/home/u/.local/share/kesh-native/logs";
    char path[64];
    // The size must include the terminating zero: the path has 37 characters, so 38 bytes are
    // enough and 37 are refused.
    EXPECT_EQ(0, kesh_native_user_folder(KESH_NATIVE_USER_DATA, "logs", path, full.size() + 1));
    EXPECT_EQ(full, path);
    EXPECT_EQ(-1, kesh_native_user_folder(KESH_NATIVE_USER_DATA, "logs", path, full.size()));
}

TEST_F(UserFolder, PortableModeKeepsEverythingBesideTheExecutable) {
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(nullptr, kesh_native_portable_folder());

    // The call above may already have settled the answer for this path, so the state is reset
    // before portable.txt appears and is looked for.
    kesh_native_user_folder_reset_for_test((exe_dir_ / "kesh-native").c_str());
    kesh::test::write_file(exe_dir_ / "portable.txt", "");
    const std::string user = (exe_dir_ / "user").string();
    ASSERT_NE(nullptr, kesh_native_portable_folder());
    EXPECT_EQ(user, kesh_native_portable_folder());
    EXPECT_TRUE(std::filesystem::is_directory(user));
    // In portable mode data and state share one parent, and no "kesh-native" part is added.
    EXPECT_EQ(user + "/cards", folder(KESH_NATIVE_USER_DATA, "cards"));
    EXPECT_EQ(user + "/sessions", folder(KESH_NATIVE_USER_STATE, "sessions"));

    // "user" already there is fine.
    kesh_native_user_folder_reset_for_test((exe_dir_ / "kesh-native").c_str());
    EXPECT_EQ(user, kesh_native_portable_folder());
}

TEST_F(UserFolder, PortableFolderThatCannotBeMadeTurnsItOff) {
    // Permission bits don't stop root, so the folder would be made and the failure could not be
    // seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into a read-only folder";
    }
    ScopedEnv home("HOME", "/home/u");
    kesh::test::write_file(exe_dir_ / "portable.txt", "");
    // Mode 0500 still lets portable.txt be found but makes creating "user" fail. The marker has to
    // be written before this, while the folder is writable.
    ASSERT_EQ(0, ::chmod(exe_dir_.path().c_str(), 0500));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, kesh_native_portable_folder());
    // The text is collected and the mode put back before the checks, because files can't be
    // deleted from a folder without write permission.
    const std::string err = testing::internal::GetCapturedStderr();
    ::chmod(exe_dir_.path().c_str(), 0700);
    EXPECT_NE(std::string::npos, err.find("[kesh-native] portable.txt is next to the game, but ")) << err;
    EXPECT_NE(std::string::npos, err.find("can't be made: Permission denied")) << err;
    EXPECT_EQ("/home/u/.local/share/kesh-native/cards", folder(KESH_NATIVE_USER_DATA, "cards"));
}

TEST_F(UserFolder, PortableFolderBlockedByAFileTurnsItOff) {
    ScopedEnv home("HOME", "/home/u");
    kesh::test::write_file(exe_dir_ / "portable.txt", "");
    // An existing "user" is accepted only if it is a folder; a plain file of that name must count
    // as a failure.
    kesh::test::write_file(exe_dir_ / "user", "not a folder");
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, kesh_native_portable_folder());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("but " + (exe_dir_ / "user").string() + " can't be made: ")) << err;
}
