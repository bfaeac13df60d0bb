// Card paths and the names of the game's saves: what the save screen writes is what the directory reads back.
#include "game/src/overlays/common/save_names.h"
#include "tests/card_save/card_save_fixture.h"
#include "tests/support/card_saves.h"
#include "tests/support/card_screen_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kesh::test::kCardSavePrefix;

// The buffer has one char more than the longest name, for the terminator.
std::string name_of(uint32_t serial, bool cleared, int32_t number) {
    char name[kCardNameChars + 1];
    format_save_name(name, serial, cleared, number);
    return name;
}

class SaveNames : public ::testing::Test {
protected:
    void SetUp() override { card_save_test::install_card_tables(); }
};

// Each name is formatted, compared as text, then parsed back. Serial 0x1A with number 3 gives
// "1A-3", or "1A+3" once the game is cleared.
TEST_F(SaveNames, TheNumberFollowsTheMarkerWhetherTheGameIsClearedOrNot) {
    struct Case {
        uint32_t serial;
        bool cleared;
        int32_t number;
        const char *fields;
    };
    const Case cases[] = {
        {0x1A, false, 3, "1A-3"},   {0x1A, true, 3, "1A+3"},     {0, false, 1, "0-1"},
        {0xFFFFF, false, 9, "FFFFF-9"},
        {0x100000, false, 2, "FFFFF-2"},  // past five digits: held at the largest serial they hold
    };
    for (const Case &c : cases) {
        const std::string name = name_of(c.serial, c.cleared, c.number);
        EXPECT_EQ(std::string(kCardSavePrefix) + c.fields, name);
        const std::optional<SaveNameFields> fields = parse_save_name(name);
        ASSERT_TRUE(fields) << name;
        // A serial above the limit does not come back as given: 0x100000 is written as FFFFF and
        // parses as 0xFFFFF.
        EXPECT_EQ(std::min(c.serial, kLargestSaveSerial), fields->serial) << name;
        EXPECT_EQ(c.cleared ? '+' : '-', fields->marker) << name;
        EXPECT_EQ(static_cast<uint32_t>(c.number), fields->number) << name;
        // The test helper builds names separately, so it has to agree with the game's formatter
        // for other tests to use it for expected names.
        EXPECT_EQ(kesh::test::card_save_name(std::min(c.serial, kLargestSaveSerial), c.number, c.cleared), name);
    }
}

// Parsing is lenient after the prefix: a name with missing or odd fields still counts as a save,
// while a shortened prefix does not.
TEST_F(SaveNames, OnlyTheGamesPrefixMakesASave) {
    const std::string prefix(kCardSavePrefix);
    struct Case {
        std::string name;
        bool own;
        SaveNameFields fields;
    };
    // Both numbers are read as hexadecimal, in either case of letter, so "7+12" has number 0x12,
    // which is 18. "TEMP" has no leading hex digit: the serial is 0, T becomes the marker, E reads
    // as 14 and M ends the number.
    const Case cases[] = {
        {prefix + "7+12", true, {7, '+', 0x12}},
        {prefix + "abc-1", true, {0xABC, '-', 1}},
        {prefix + "1234567-1", true, {0x12345, '-', 1}},  // the serial reads five digits, the marker comes after all
        {prefix, true, {0, '\0', 0}},
        {prefix + "TEMP", true, {0, 'T', 0xE}},
        {"BASLUS-04417GAME00", false, {}},
        {prefix.substr(0, 11), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.own, is_own_save_name(c.name));
        const std::optional<SaveNameFields> fields = parse_save_name(c.name);
        // A refused name must give no fields at all, so the empty fields in those rows are never
        // compared.
        ASSERT_EQ(c.own, fields.has_value());
        if (fields) {
            EXPECT_EQ(c.fields.serial, fields->serial);
            EXPECT_EQ(c.fields.marker, fields->marker);
            EXPECT_EQ(c.fields.number, fields->number);
        }
    }
}

// Slot 0 becomes "bu00:" and slot 1 "bu10:".
TEST_F(SaveNames, PathsNameTheSlotsDevice) {
    char path[kCardPathBytes];
    card_path(path, 0, "NAME");
    EXPECT_STREQ("bu00:NAME", path);
    card_path(path, 1, save_dummy_filename());
    EXPECT_EQ("bu10:" + std::string(kesh::test::kCardTemporaryName), path);
    // This name has 24 characters and is cut to 20, which with the five of the device makes a path
    // of 25 plus its terminator.
    card_path(path, 1, "A23456789012345678901234");
    EXPECT_STREQ("bu10:A2345678901234567890", path);
}

}  // namespace
