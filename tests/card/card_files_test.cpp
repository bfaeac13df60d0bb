// Saves as host files: whole-save writes replace the file at once, other writes stay in place, files and
// folders are the user's only, and the mods' card set lives one folder down.
#include "tests/card/card_fixture.h"

#include "src/core/boundary.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>
#include <sys/stat.h>

namespace {

using card_test::CardTest;
using kesh::test::Bytes;
using kesh::test::CardRoot;

namespace fs = std::filesystem;

// Checks what card calls do to the real files: which file holds a save, its permissions, and what
// else lies in the folder. The fixture's cards_ arranges saves, the tests write, rename or erase
// through the card calls, and the helpers here look at the result on disk. The inode tells a
// replaced file from one changed in place, which the contents alone cannot show. Handles matter
// throughout: an open one follows its file through a rename and keeps the root from changing.
ino_t inode_of(const fs::path &path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

mode_t mode_of(const fs::path &path) {
    struct stat status {};
    // The mask drops the file type and keeps only the permission bits.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

std::vector<std::string> names_in(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &item : fs::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    // A directory is read in no fixed order, so the names are sorted for comparison. Dot files are
    // included, which is how a leftover sibling would be noticed.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(CardTest, AWholeSaveWriteReplacesTheFileAndOtherWritesStayInPlace) {
    cards_.save(0, "A", 2);
    const fs::path save = cards_.path(0, "A");
    const Bytes fresh = kesh::test::random_bytes(16384, 42);
    struct Case {
        const char *name;
        size_t first, second;  // two writes from position 0; 0 for none
        bool replaced;
    };
    // Only a single write that covers the whole save replaces the file. Two halves fill all 16384
    // bytes as well, but neither write does so alone, so both stay in place.
    const Case cases[] = {
        {"the whole save at once", 16384, 0, true},
        {"the save in two halves", 8192, 8192, false},
        {"a head only", 128, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts again from the old bytes and from mode 0644, which differs from the
        // 0600 of a newly made file, so the mode also shows which file is now the save.
        kesh::test::write_file(save, CardRoot::save_bytes("A", 2));
        ::chmod(save.c_str(), 0644);
        // Taken after the file was rewritten, so that only the card's own writes can change it.
        const ino_t before = inode_of(save);
        const int handle = kesh_native_card_open("bu00:A", KESH_NATIVE_CARD_WRITE);
        ASSERT_GT(handle, 0);
        ASSERT_EQ(static_cast<int>(c.first), kesh_native_card_write(handle, fresh.data(), static_cast<int32_t>(c.first)));
        if (c.second > 0) {
            ASSERT_EQ(static_cast<int>(c.second),
                      kesh_native_card_write(handle, fresh.data() + c.first, static_cast<int32_t>(c.second)));
        }
        // The handle stays on the file that is now the save, at the end of what was written.
        uint8_t byte = 0;
        // With all 16384 bytes written the position is at the end and one more byte cannot be
        // read; after 8192 or 128 bytes there would still be one to read.
        EXPECT_EQ(c.first + c.second == 16384 ? -1 : 1, kesh_native_card_read(handle, &byte, 1));
        kesh_native_card_close(handle);
        Bytes expected = CardRoot::save_bytes("A", 2);
        // The written bytes lie over the start of the old save, so a head of 128 must leave the
        // other 16256 as they were.
        std::copy(fresh.begin(), fresh.begin() + static_cast<ptrdiff_t>(c.first + c.second), expected.begin());
        EXPECT_EQ(expected, kesh::test::read_file(save));
        EXPECT_EQ(c.replaced, inode_of(save) != before);
        EXPECT_EQ(c.replaced ? 0600u : 0644u, mode_of(save));
        EXPECT_EQ(std::vector<std::string>{"A"}, names_in(cards_.slot_path(0))) << "no sibling is left behind";
    }
}

TEST_F(CardTest, AWholeWriteAfterTheSaveWasRenamedWritesTheOpenFile) {
    cards_.save(0, "A", 1);
    const int handle = kesh_native_card_open("bu00:A", KESH_NATIVE_CARD_WRITE);
    // The handle was opened under the name A. The whole write that follows must reach the file now
    // called B and must not bring an A back.
    ASSERT_EQ(1, kesh_native_card_rename("bu00:A", "bu00:B"));
    const Bytes fresh = kesh::test::random_bytes(8192, 7);
    ASSERT_EQ(8192, kesh_native_card_write(handle, fresh.data(), 8192));
    kesh_native_card_close(handle);
    EXPECT_EQ(std::vector<std::string>{"B"}, names_in(cards_.slot_path(0)));
    EXPECT_EQ(fresh, kesh::test::read_file(cards_.path(0, "B")));
}

TEST_F(CardTest, AStaleSiblingOfAStoppedWriteIsReplaced) {
    // The leftover has the name the new contents are prepared under. It is shorter than a save and
    // filled with another byte, so any of it that survived would show in the comparison.
    cards_.save(0, "A", 1).file(0, ".A.new", Bytes(100, 0xAA));
    const Bytes fresh = kesh::test::random_bytes(8192, 9);
    const int handle = kesh_native_card_open("bu00:A", KESH_NATIVE_CARD_WRITE);
    ASSERT_EQ(8192, kesh_native_card_write(handle, fresh.data(), 8192));
    kesh_native_card_close(handle);
    EXPECT_EQ(fresh, kesh::test::read_file(cards_.path(0, "A")));
    EXPECT_EQ(std::vector<std::string>{"A"}, names_in(cards_.slot_path(0)));
}

TEST_F(CardTest, NewSavesAndFoldersAreTheUsersOnly) {
    kesh_native_card_set_root(nullptr);
    // The handle stays open until the end on purpose: the last check needs an open file for the
    // root change to be refused.
    const int handle = kesh_native_card_open("bu00:NEW", KESH_NATIVE_CARD_CREATE | 1 << KESH_NATIVE_CARD_BLOCKS_SHIFT);
    ASSERT_GT(handle, 0);
    const fs::path root = dir_ / "data/kesh-native/cards";
    EXPECT_EQ(0700u, mode_of(root));
    EXPECT_EQ(0700u, mode_of(root / "slot0"));
    EXPECT_EQ(0600u, mode_of(root / "slot0/NEW"));
    EXPECT_EQ(8192u, fs::file_size(root / "slot0/NEW"));
    EXPECT_EQ(-1, kesh_native_card_set_root(dir_.str().c_str())) << "the root stays while a file is open";
}

TEST_F(CardTest, ScriptedModsKeepTheirOwnCardSet) {
    card_test::g_mods.cards_name = "mods-0123456789ab";
    struct Case {
        const char *name;
        const char *chosen;  // KESH_CARD_ROOT, or null
        fs::path base;
    };
    const Case cases[] = {
        {"below the user's cards", nullptr, dir_ / "data/kesh-native/cards"},
        {"below a root the user chose", "chosen", dir_ / "chosen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The path built here is a temporary, but it lives until the constructor has returned.
        kesh::test::ScopedEnv chosen("KESH_CARD_ROOT", c.chosen ? (dir_ / c.chosen).c_str() : nullptr);
        // Drops the root after the variable is set, so each row works its root out anew.
        kesh_native_card_set_root(nullptr);
        const char *root = kesh_native_card_root();
        ASSERT_NE(nullptr, root);
        EXPECT_EQ((c.base / "mods-0123456789ab").string(), root);
        // A root the user chose is otherwise taken as it is, but the mods' folder below it is
        // made, slot0 included.
        EXPECT_TRUE(fs::is_directory(c.base / "mods-0123456789ab/slot0"));
    }
}

TEST_F(CardTest, PeekEraseAndRenameByName) {
    cards_.save(0, "A", 1).save(0, "B", 1).slot(1);
    uint8_t head[16] = {};
    EXPECT_EQ(16, kesh_native_card_peek("bu00:A", head, 16));
    EXPECT_EQ(0, std::memcmp(head, CardRoot::save_bytes("A", 1).data(), 16));
    static uint8_t past_end[8193];
    // One byte more than the save holds gives -1, not the 8192 bytes that are there.
    EXPECT_EQ(-1, kesh_native_card_peek("bu00:A", past_end, 8193));
    // This path would lead to the existing save A, so the -1 comes from the form of the name and
    // not from a missing file.
    EXPECT_EQ(-1, kesh_native_card_peek("bu00:../slot0/A", head, 16));
    EXPECT_EQ(1, kesh_native_card_rename("bu00:A", "bu00:C"));
    EXPECT_EQ(1, kesh_native_card_erase("bu00:B"));
    EXPECT_EQ(0, kesh_native_card_erase("bu00:B"));
    EXPECT_EQ(std::vector<std::string>{"C"}, names_in(cards_.slot_path(0)));
}

TEST_F(CardTest, TheLibraryCallsReportToTheSavesBoundary) {
    // Static because the observer is a plain function pointer and its lambda can capture nothing;
    // cleared because it outlives the test body.
    static std::vector<std::array<uint32_t, 4>> s_seen;
    s_seen.clear();
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
        s_seen.push_back({boundary, what, a, b});
    });
    cards_.save(0, "A", 1);
    uint8_t data[8] = {};
    const int handle = kesh_native_card_open_libapi("bu00:A", KESH_NATIVE_CARD_READ);
    kesh_native_card_read_libapi(handle, data, 8);
    kesh_native_card_close_libapi(handle);
    kesh_native_card_info(0x10);
    // Sector 63 lies before the first save, so the read is refused, and the boundary must hear of
    // refused calls too.
    kesh_native_card_read_sector(0x00, 63, data);
    // The observer is shared by the whole program and would go on recording in later tests.
    kesh_native_boundary_set_observer(nullptr);
    // For the open, the card info and the sector read, the third value is an argument of the call
    // and the fourth its answer: the open passes its mode and gets handle 1, and the refused
    // sector read on channel 0 ends in 0.
    const std::vector<std::array<uint32_t, 4>> expected = {
        {KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_OPEN, KESH_NATIVE_CARD_READ, 1},
        {KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_READ, 8, 8},
        {KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_CLOSE, 0, 0},
        {KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_CARD_INFO, 0x10, 1},
        {KESH_BOUNDARY_SAVES, KESH_BOUNDARY_SAVE_READ_SECTOR, 0, 0},
    };
    EXPECT_EQ(expected, s_seen);
}
