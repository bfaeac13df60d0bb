// The partner-save reader's library calls: the bounded name copies and the card directory's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/src/overlays/common/card_screen.h"
#include "src/core/overlay_hooks.h"
#include "tests/overlay_hooks/hook_fakes.h"

namespace {

using hooks_test::g_fakes;

class PartnerSave : public ::testing::Test {
protected:
    void SetUp() override { hooks_test::reset(); }
};

// Five characters more than the twenty that one concat appends, so the limit shows in the result.
constexpr char kTwentyFive[] = "ABCDEFGHIJKLMNOPQRSTUVWXY";

TEST_F(PartnerSave, ConcatAppendsAtMostTwentyCharactersWithinTheRoom) {
    struct Case {
        const char *start;
        size_t room;  // 0: not known
        const char *source;
        std::string result;
        bool cut;
    };
    // With a room of 10, "abc" takes three bytes and the terminator one, which leaves six for the
    // source: "abcABCDEF". With a room of 4 nothing more fits and the start stays as it was.
    // Stopping at twenty characters is normal and goes unreported; stopping at the room counts as
    // a cut.
    const Case cases[] = {
        {"ab", 0, kTwentyFive, std::string("ab") + "ABCDEFGHIJKLMNOPQRST", false},
        {"ab", 64, kTwentyFive, std::string("ab") + "ABCDEFGHIJKLMNOPQRST", false},
        {"", 64, "bu00:", "bu00:", false},
        {"abc", 10, kTwentyFive, "abcABCDEF", true},
        {"abc", 4, "X", "abc", true},
    };
    for (const Case &c : cases) {
        hooks_test::reset();
        char buffer[64];
        // The filler makes a write past the room visible, since the byte just after it must still
        // be '#'.
        std::memset(buffer, '#', sizeof buffer);
        std::strcpy(buffer, c.start);
        if (c.room != 0) {
            g_fakes.known_rooms.push_back({buffer, c.room});
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, kesh_native_niki_concat(buffer, c.source));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.result, std::string(buffer)) << c.start << " " << c.room;
        // A cut is reported as exactly one line on stderr, and an uncut copy prints nothing.
        EXPECT_EQ(c.cut ? 1 : 0, std::count(err.begin(), err.end(), '\n')) << err;
        // A room of 64 is the whole buffer, so there is no byte behind it to look at.
        if (c.room != 0 && c.room < sizeof buffer) {
            EXPECT_EQ('#', buffer[c.room]) << "nothing written past the room";
        }
    }
}

TEST_F(PartnerSave, StringCopyStopsAtBothRooms) {
    // A card name fills its 20 bytes with no terminator, and the global holding it ends there.
    char name[20];
    std::memcpy(name, "BASLUS-00000SELVANE1", sizeof name);
    // The source's room is what ends the read here: after 20 bytes there is no terminator to find.
    g_fakes.known_rooms.push_back({name, sizeof name});
    char wide[32];
    std::memset(wide, '#', sizeof wide);
    // The destination has no known room, so all 20 characters arrive and the copy adds the
    // terminator itself.
    EXPECT_EQ(0, kesh_native_niki_string_copy(wide, name, 1, 2));
    EXPECT_EQ("BASLUS-00000SELVANE1", std::string(wide));

    char narrow[16];
    std::memset(narrow, '#', sizeof narrow);
    // Eight bytes hold seven characters and the terminator. The array is longer than its declared
    // room so that narrow[8] can be checked afterwards.
    g_fakes.known_rooms.push_back({narrow, 8});
    testing::internal::CaptureStderr();
    kesh_native_niki_string_copy(narrow, name);
    EXPECT_EQ("[kesh-native] NIKI string copy cut \"BASLUS-00000SELVANE1\" to 7 of its 20 characters.\n",
              testing::internal::GetCapturedStderr());
    EXPECT_EQ("BASLUS-", std::string(narrow));
    EXPECT_EQ('#', narrow[8]);

    // The arena's end leaves no room at all.
    g_fakes.known_rooms.push_back({narrow + 12, 0});
    testing::internal::CaptureStderr();
    kesh_native_niki_string_copy(narrow + 12, "x");
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("had no room"));
    EXPECT_EQ('#', narrow[12]);
}

TEST_F(PartnerSave, DirectoryEntriesAreTheCardsWidened) {
    // The values are chosen to show the conversion: a negative size and head must keep their sign
    // when widened, and the name fills its field with no terminator.
    KeshNativeCardEntry first{};
    std::memcpy(first.name, "BASLUS-00000SELVANE1", sizeof first.name);
    first.attr = KESH_NATIVE_CARD_ATTR;
    first.size = -8192;
    first.next = 0x1234;
    first.head = -1;
    std::memcpy(first.system, "SYS!", 4);
    KeshNativeCardEntry second{};
    std::memcpy(second.name, "SHORT", 5);
    second.size = 16384;
    second.head = 7;
    g_fakes.card_entries = {first, second};

    DIRENTRY entry;
    // The filler exposes a field that the hook forgets to write.
    std::memset(&entry, 0x5A, sizeof entry);
    EXPECT_EQ(1, kesh_native_niki_first("bu00:*", &entry));
    EXPECT_EQ("bu00:*", g_fakes.card_pattern);
    EXPECT_EQ(0, std::memcmp(entry.name, first.name, sizeof entry.name));
    EXPECT_EQ(0x51, entry.attr);
    EXPECT_EQ(-8192, entry.size);
    // The card's own link of 0x1234 is not carried over; the caller gets a null pointer.
    EXPECT_EQ(nullptr, entry.next);
    EXPECT_EQ(-1, entry.head);
    EXPECT_EQ(0, std::memcmp(entry.system, "SYS!", 4));

    EXPECT_EQ(1, kesh_native_niki_next(&entry));
    // This name is shorter than its field and the rest is zero, so it can be read as a string,
    // unlike the first one.
    EXPECT_EQ("SHORT", std::string(entry.name));
    EXPECT_EQ(16384, entry.size);
    EXPECT_EQ(7, entry.head);
    // Both entries have been handed out, and the end of the directory is answered with 0, as is a
    // first search of an empty one below.
    EXPECT_EQ(0, kesh_native_niki_next(&entry));
    g_fakes.card_entries.clear();
    EXPECT_EQ(0, kesh_native_niki_first("bu10:*", &entry));
    EXPECT_EQ(0, kesh_native_niki_card_type(0x10));
}

}  // namespace
