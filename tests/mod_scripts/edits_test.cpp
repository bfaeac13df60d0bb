// Planned byte edits: overlaps between mods, the same mod's overlapping edits, paths in either case, the
// end of the file, unchanged bytes and clearing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/mods/mod_edits.h"

namespace {

using kesh::mods::ModEdits;

// Checks a table of planned edits by adding byte strings for a mod, path and offset, then applying
// one mod's edits to a plain buffer. Most tests build their own local table, so nothing carries
// over between them. A refused add or apply explains itself in the error string, which is compared
// word for word because it names the path, the offset and the other mod.
TEST(ModEdits, AnotherModsBytesAreRefusedWithBothOffsetsButTouchingRangesAreNot) {
    ModEdits edits;
    std::string error;
    ASSERT_TRUE(edits.add("a", "ESK/FILE.BIN", 0x10, "1234", error));
    // "1234" covers 0x10 to 0x13, so this single byte hits its last one.
    EXPECT_FALSE(edits.add("b", "ESK/FILE.BIN", 0x13, "x", error));
    EXPECT_EQ("its edit to ESK/FILE.BIN at 0x13 overlaps one a made at 0x10; two mods can't change the same bytes", error);
    // Two bytes from 0x0F reach 0x10, an overlap from below. The path matches in lower case, and
    // the message keeps the caller's spelling.
    EXPECT_FALSE(edits.add("b", "esk/file.bin", 0x0F, "xy", error));
    EXPECT_EQ("its edit to esk/file.bin at 0xF overlaps one a made at 0x10; two mods can't change the same bytes", error);
    // 0x14 is the first free byte after a's edit, and the four bytes from 0x0C end at 0x0F, just
    // before it.
    EXPECT_TRUE(edits.add("b", "ESK/FILE.BIN", 0x14, "x", error));
    EXPECT_TRUE(edits.add("b", "ESK/FILE.BIN", 0x0C, "wxyz", error));
    EXPECT_TRUE(edits.add("b", "ESK/OTHER.BIN", 0x10, "x", error));
    EXPECT_EQ(1u, edits.count("a"));
    EXPECT_EQ(3u, edits.count("b"));
}

TEST(ModEdits, ApplyWritesTheModsEditsInOrderAndRefusesOnesPastTheEnd) {
    ModEdits edits;
    std::string error;
    ASSERT_TRUE(edits.add("a", "scene/one.bin", 0x10, "AAAA", error));
    ASSERT_TRUE(edits.add("a", "scene/one.bin", 0x12, "BB", error));  // the same mod may overlap itself
    ASSERT_TRUE(edits.add("b", "SCENE/ONE.BIN", 0x20, "C", error));
    std::vector<uint8_t> file(300, 0);
    // The result says that the file changed and doesn't count edits: two were written here. The
    // later one wins where they overlap, giving AABB.
    EXPECT_EQ(1, edits.apply("a", "SCENE/ONE.BIN", file.data(), file.size(), error));
    EXPECT_EQ((std::vector<uint8_t>{'A', 'A', 'B', 'B'}), std::vector<uint8_t>(file.begin() + 0x10, file.begin() + 0x14));
    EXPECT_EQ(0, file[0x20]);  // b's edit is b's
    EXPECT_EQ(1, edits.apply("b", "scene/one.bin", file.data(), file.size(), error));
    EXPECT_EQ('C', file[0x20]);
    EXPECT_EQ(0, edits.apply("b", "scene/one.bin", file.data(), file.size(), error));  // already so
    EXPECT_EQ(0, edits.apply("a", "SCENE/NONE.BIN", file.data(), file.size(), error));

    ModEdits end;
    // 296 + 4 = 300, so this edit ends exactly at the end of the file.
    ASSERT_TRUE(end.add("m", "F", 296, "wxyz", error));
    EXPECT_EQ(1, end.apply("m", "F", file.data(), file.size(), error));
    ASSERT_TRUE(end.add("m", "F", 0, "q", error));
    // 297 + 4 = 301 is one byte too far. add isn't given the file's length, so the refusal comes
    // from apply.
    ASSERT_TRUE(end.add("m", "F", 297, "wxyz", error));
    const std::vector<uint8_t> before = file;
    EXPECT_EQ(-1, end.apply("m", "F", file.data(), file.size(), error));
    EXPECT_EQ("its edit to F at 0x129 (4 bytes) is past the end of the file, which has 300", error);
    // The "q" at 0 would fit, yet it isn't written either: one bad edit leaves the whole file
    // untouched.
    EXPECT_EQ(before, file);
}

TEST(ModEdits, ClearDropsOneModsEditsAndEmptyPaths) {
    ModEdits edits;
    std::string error;
    ASSERT_TRUE(edits.add("a", "ONLY.BIN", 0, "x", error));
    ASSERT_TRUE(edits.add("a", "SHARED.BIN", 0, "x", error));
    ASSERT_TRUE(edits.add("b", "SHARED.BIN", 8, "y", error));
    edits.clear("a");
    EXPECT_EQ(0u, edits.count("a"));
    EXPECT_EQ(1u, edits.count("b"));
    // With a's edit gone, b may claim its bytes, and a nothing is left of a's path.
    EXPECT_TRUE(edits.add("b", "SHARED.BIN", 0, "z", error));
    uint8_t byte = 0;
    EXPECT_EQ(0, edits.apply("a", "ONLY.BIN", &byte, 1, error));
    edits.clear_all();
    EXPECT_EQ(0u, edits.count("b"));
    EXPECT_EQ(&kesh::mods::mod_edits(), &kesh::mods::mod_edits());
}

}  // namespace
