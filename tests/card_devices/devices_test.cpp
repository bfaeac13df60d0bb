// Card device paths, the BIOS file calls and the low-level card calls, in a working folder of their own.
#include "psrt/card.h"
#include "psrt/kernel.h"
#include "tests/support/bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test runs with the process's working directory moved into its own dir_, because the device
// folders such as bu00 are relative paths and would otherwise appear wherever the tests were
// started. An open search and a path hook also outlast the call that made them, so TearDown ends
// the one and removes the other.
class CardDevices : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override {
        // A search that a test left unfinished is run to its end here; a null result is the sign
        // that it is over.
        while (my_nextfile(&entry_) != nullptr) {
        }
        Psrt_AdjustPathCB(nullptr);
        fs::current_path(previous_);
    }

    // Folds result and text into one string: the buffer is read only after a 0 result, since
    // nothing initialises it before the call.
    static std::string mapped(const char *source) {
        char destination[256];
        return Psrt_AdjustPath(destination, source, sizeof destination) == 0 ? destination : "<refused>";
    }
    static mode_t mode_of(const char *path) {
        struct stat status {};
        return ::stat(path, &status) == 0 ? status.st_mode & 0777 : 0;
    }
    // The names of a whole search, blank-separated.
    std::string search(const char *path) {
        // The search runs until it yields null, so none is left open on return. Two files come out
        // as "A:100 B:8192".
        std::string seen;
        for (PsrtBiosDirEntry *e = my_firstfile(path, &entry_); e != nullptr; e = my_nextfile(&entry_)) {
            seen += (seen.empty() ? "" : " ") + std::string(e->name) + ":" + std::to_string(e->size);
        }
        return seen.empty() ? "none" : seen;
    }

    kesh::test::TempDir dir_;
    fs::path previous_;
    PsrtBiosDirEntry entry_{};
};

}  // namespace

TEST_F(CardDevices, PathsMapOntoTheDeviceFoldersAndNothingElse) {
    struct Case {
        const char *source;
        std::string expected;
    };
    // The device prefix selects a folder and the rest becomes one file name inside it. A star maps
    // to the bare folder; separators and parent steps after the colon are refused, and so is a
    // name without a colon.
    const Case cases[] = {
        {"bu00:SAVE01", "bu00/SAVE01"},
        {"bu10:", "bu10/"},
        {"bu00:*", "bu00/"},
        {"bu00:ABCDEFGHIJKLMNOPQRSTUVWXY", "bu00/ABCDEFGHIJKLMNOPQRS"},  // 25 characters cut to 19
        {"bu00:../secret", "<refused>"},
        {"bu00:..", "<refused>"},
        {"bu00:a/b", "<refused>"},
        {"bu00:a\\b", "<refused>"},
        {"bu01:SAVE", "<refused>"},
        {"/etc/passwd", "<refused>"},
        {"../bu00/SAVE", "<refused>"},
        {"cdrom:\\SLPS_033.82", "<refused>"},
        {"bu0", "<refused>"},
    };
    kesh::test::SdlLogCapture log;
    for (const Case &c : cases) {
        EXPECT_EQ(c.expected, mapped(c.source)) << c.source;
    }
    // Nothing in this test makes a folder, so the mapping itself has created both. The refused
    // bu01 must leave none behind.
    EXPECT_TRUE(fs::is_directory("bu00"));
    EXPECT_TRUE(fs::is_directory("bu10"));
    EXPECT_EQ(0700u, mode_of("bu00"));
    EXPECT_FALSE(fs::exists("bu01"));
}

TEST_F(CardDevices, APathHookMapsFirstAndItsResultIsCutToo) {
    // The hook answers one name with 0 and declines others with -1, after which the built-in
    // mapping takes its turn; that is how bu00:A still arrives at bu00/A.
    Psrt_AdjustPathCB([](char *destination, const char *source, size_t room) {
        if (std::string(source) != "mc:LONG") {
            return -1;
        }
        std::snprintf(destination, room, "elsewhere/%s", "ABCDEFGHIJKLMNOPQRSTUVWXY");
        return 0;
    });
    // The hook wrote 25 letters after the slash and 19 remain, A to S: the cut counts the file
    // name, not the folder before it.
    EXPECT_EQ("elsewhere/ABCDEFGHIJKLMNOPQRS", mapped("mc:LONG"));
    EXPECT_EQ("bu00/A", mapped("bu00:A"));
}

TEST_F(CardDevices, JoinPathPutsOneSlashBetween) {
    struct Case {
        const char *left, *right;
        size_t room;
        const char *expected;  // null: refused, left unchanged
    };
    // The room includes the terminator. Nine bytes hold "bu00/ABC" and its end, so DEF is dropped;
    // five are already filled by "bu00" and its end, which leaves no place for the slash, and the
    // join is refused.
    const Case cases[] = {
        {"bu00", "A", 64, "bu00/A"},   {"bu00/", "A", 64, "bu00/A"}, {"bu00/", "/A", 64, "bu00/A"},
        {"bu00", "/A", 64, "bu00/A"},  {"", "A", 64, "/A"},          {"bu00", "ABCDEF", 9, "bu00/ABC"},
        {"bu00", "A", 5, nullptr},
    };
    for (const Case &c : cases) {
        char left[64];
        std::snprintf(left, sizeof left, "%s", c.left);
        const char *joined = Psrt_JoinPath(left, c.right, c.room);
        EXPECT_STREQ(c.expected ? c.expected : c.left, left) << c.left << " + " << c.right;
        EXPECT_EQ(c.expected ? left : nullptr, joined);
    }
}

TEST_F(CardDevices, OpenFindsOrCreatesCardFilesOnly) {
    kesh::test::SdlLogCapture log;
    EXPECT_EQ(-1, psrt_open("bu00:MISSING", PSRT_FILE_READ));
    EXPECT_EQ(1u, log.lines_with("path 'bu00/MISSING' mapped from 'bu00:MISSING' not found").size());
    const int created = psrt_open("bu00:NEW", PSRT_FILE_CREATE);
    ASSERT_GE(created, 0);
    EXPECT_EQ(5, psrt_write(created, "hello", 5));
    EXPECT_EQ(0, psrt_close(created));
    EXPECT_EQ(0600u, mode_of("bu00/NEW"));
    const int again = psrt_open("bu00:NEW", PSRT_FILE_READ);
    // Three bytes more than the file holds: the read returns the short count 5, and the zeros
    // after it end the text for the string comparison.
    char text[8] = {};
    EXPECT_EQ(5, psrt_read(again, text, sizeof text));
    EXPECT_STREQ("hello", text);
    psrt_close(again);
    fs::create_directory("bu00/DIR");
    EXPECT_EQ(-1, psrt_open("bu00:DIR", PSRT_FILE_READ));
    EXPECT_EQ(1u, log.lines_with("is a directory").size());
    kesh::test::write_file(dir_ / "outside", std::string_view("keep"));
    // Seen from bu00 this path would reach the file beside the folder, and truncation would empty
    // it, so the unchanged text shows that the refusal comes before any opening.
    EXPECT_EQ(-1, psrt_open("bu00:../outside", PSRT_FILE_CREATE | PSRT_FILE_TRUNCATE));
    EXPECT_EQ("keep", kesh::test::read_text(dir_ / "outside"));
}

TEST_F(CardDevices, SearchesListRegularFilesInOrderThenEnd) {
    EXPECT_EQ("none", search("bu00:*"));
    EXPECT_EQ(nullptr, my_nextfile(&entry_)) << "an empty folder leaves no search open";
    kesh::test::write_file(dir_ / "bu00/B", kesh::test::Bytes(8192));
    kesh::test::write_file(dir_ / "bu00/A", kesh::test::Bytes(100));
    kesh::test::write_file(dir_ / "bu00/.hidden", kesh::test::Bytes(1));
    kesh::test::write_file(dir_ / "bu00/ABCDEFGHIJKLMNOPQRSTUVWXY", kesh::test::Bytes(3));
    fs::create_directory(dir_ / "bu00/F");
    kesh::test::SdlLogCapture log;
    // B was written first yet comes after A, so the order is by name. The 25-letter name is listed
    // under its first 19, and the dot file and the directory F are passed over.
    EXPECT_EQ("A:100 ABCDEFGHIJKLMNOPQRS:3 B:8192", search("bu00:"));
    EXPECT_EQ(nullptr, my_nextfile(&entry_));
    EXPECT_EQ(1u, log.lines_with("dir name 'ABCDEFGHIJKLMNOPQRSTUVWXY' will be truncated").size());
    EXPECT_EQ(PSRT_BIOS_DIR_ATTR, entry_.attr);
    EXPECT_EQ("none", search("/"));
}

TEST_F(CardDevices, EraseAndFormatStayOnTheDevice) {
    kesh::test::write_file(dir_ / "bu00/A", kesh::test::Bytes(1));
    kesh::test::write_file(dir_ / "bu00/.dot", kesh::test::Bytes(1));
    kesh::test::write_file(dir_ / "bu10/B", kesh::test::Bytes(1));
    kesh::test::write_file(dir_ / "victim/C", kesh::test::Bytes(1));
    fs::create_directory(dir_ / "bu00/F");
    kesh::test::SdlLogCapture log;
    // Format and erase answer 1 when done and 0 when refused or when there is nothing to erase.
    // These three calls reach for victim by a bare name or a parent step, and C must survive them.
    EXPECT_EQ(0, my_format("victim"));
    EXPECT_EQ(0, my_format("bu00:../victim"));
    EXPECT_EQ(0, my_erase("bu00:../victim/C"));
    EXPECT_TRUE(fs::exists(dir_ / "victim/C"));
    EXPECT_EQ(1, my_erase("bu10:B"));
    EXPECT_EQ(0, my_erase("bu10:B"));
    EXPECT_EQ(1, my_format("bu00:"));
    EXPECT_FALSE(fs::exists(dir_ / "bu00/A"));
    // Format also takes the dot file, which a search does not list, but leaves directories
    // standing.
    EXPECT_FALSE(fs::exists(dir_ / "bu00/.dot"));
    EXPECT_TRUE(fs::is_directory(dir_ / "bu00/F"));
}

namespace {

// Card events raised through the kernel, as "descriptor/spec" in order of delivery.
std::vector<std::string> s_raised;

// The handler takes no argument that tells which event fired, so each event gets an instantiation
// that carries its descriptor and spec; a timeout on the software event is recorded as "sw/256".
template <uint32_t Desc, uint32_t Spec>
long record_event() {
    s_raised.push_back((Desc == PSRT_CARD_SW_EVENT ? "sw/" : "hw/") + std::to_string(Spec));
    return 0;
}

}  // namespace

TEST_F(CardDevices, LowLevelCallsOnlyReportThroughCardEvents) {
    const long events[] = {
        OpenEvent(PSRT_CARD_SW_EVENT, PSRT_CARD_SPEC_IO_END, EVENT_MODE_HANDLER, record_event<PSRT_CARD_SW_EVENT, 4>),
        OpenEvent(PSRT_CARD_SW_EVENT, PSRT_CARD_SPEC_TIMEOUT, EVENT_MODE_HANDLER, record_event<PSRT_CARD_SW_EVENT, 256>),
        OpenEvent(PSRT_CARD_HW_EVENT, PSRT_CARD_SPEC_IO_END, EVENT_MODE_HANDLER, record_event<PSRT_CARD_HW_EVENT, 4>),
        OpenEvent(PSRT_CARD_HW_EVENT, PSRT_CARD_SPEC_TIMEOUT, EVENT_MODE_HANDLER, record_event<PSRT_CARD_HW_EVENT, 256>),
    };
    for (long event : events) {
        EnableEvent(event);
    }
    // The check is the XOR of bytes 0 to 126 and goes into byte 127. Zeros give 0, while the
    // single 1 in the other sector gives 1, a check that stays nonzero.
    uint8_t zero_sector[128] = {};
    uint8_t odd_sector[128] = {1};
    struct Case {
        const char *name;
        long (*call)(uint8_t *, uint8_t *);
        long result;
        std::vector<std::string> raised;
    };
    // A zero check ends the sector write with 1 after two events; the other sector gives up with 0
    // after 14, seven times as many. The invalid channel returns 0 and raises nothing.
    const Case cases[] = {
        {"_card_info of port 2, slot 1: no card", [](uint8_t *, uint8_t *) { return _card_info(0x11); }, 1, {"sw/256", "hw/256"}},
        {"_card_info of port 2", [](uint8_t *, uint8_t *) { return _card_info(0x10); }, 1, {"sw/4", "hw/4"}},
        {"_card_info of an invalid channel", [](uint8_t *, uint8_t *) { return _card_info(4); }, 0, {}},
        {"_card_load of port 1", [](uint8_t *, uint8_t *) { return _card_load(0x00); }, 1, {"sw/4", "hw/4"}},
        {"_card_read", [](uint8_t *, uint8_t *) { return _card_read(0x01, 64, nullptr); }, 1, {"hw/256"}},
        {"_card_write", [](uint8_t *, uint8_t *) { return _card_write(0x00, 64, nullptr); }, 1, {"hw/4"}},
        {"a sector whose check comes to 0", [](uint8_t *zero, uint8_t *) { return _card_sector_write(0x00, 64, zero); }, 1,
         {"hw/4", "hw/4"}},
        {"a sector whose check is never 0", [](uint8_t *, uint8_t *odd) { return _card_sector_write(0x00, 64, odd); }, 0,
         std::vector<std::string>(14, "hw/4")},
    };
    for (const Case &c : cases) {
        s_raised.clear();
        EXPECT_EQ(c.result, c.call(zero_sector, odd_sector)) << c.name;
        EXPECT_EQ(c.raised, s_raised) << c.name;
    }
    EXPECT_EQ(1, odd_sector[127]) << "the check byte is the XOR of the others";
    EXPECT_EQ(0x00, _card_chan());
    for (long event : events) {
        CloseEvent(event);
    }
}
