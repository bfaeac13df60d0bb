// The card layer's outcomes over card roots as users have them: what each call answers and which events
// it leaves pending, one row a case.
#include "tests/card/card_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using card_test::CardTest;
using card_test::kNoEvent;
using card_test::walk;
using kesh::test::CardRoot;

namespace fs = std::filesystem;

// Runs a table of card situations, each on a fresh card root in its own temporary folder. A row
// arranges files, the pending events are drained, then the row acts and returns what it saw as one
// line of text. That text and the events left on the software and hardware groups are compared
// with the row. A call's return value often says only that the request was taken, so the event
// carries the real outcome. Handles are closed after each row because the next row has to change
// the root.
constexpr uint32_t IOE = KESH_NATIVE_CARD_IOE;
constexpr uint32_t TIMOUT = KESH_NATIVE_CARD_TIMOUT;
constexpr uint32_t ERROR = KESH_NATIVE_CARD_ERROR;

std::string number(long n) { return std::to_string(n); }

// The block count sits above the flag bits; the shift binds tighter than the or, so only the count
// is shifted.
int create(const char *path, int blocks) {
    return kesh_native_card_open(path, KESH_NATIVE_CARD_CREATE | blocks << KESH_NATIVE_CARD_BLOCKS_SHIFT);
}

// A sector of slot 0 against the bytes of the save that should hold it: "1 same", "1 other" or "0".
std::string sector_of(long sector, const std::string &save, int blocks, size_t offset) {
    uint8_t data[128] = {};
    // A refused read ends here, so the save, block count and offset that a "0" row passes play no
    // part in its result.
    if (kesh_native_card_read_sector(0x00, sector, data) == 0) {
        return "0";
    }
    // The offset is counted from the start of the save, not of the card: sector 192 is compared at
    // offset 0 when a 2-block save fills 64 to 191 before it. The block count must be the one the
    // save was arranged with.
    const kesh::test::Bytes expected = CardRoot::save_bytes(save, blocks);
    return std::memcmp(data, expected.data() + offset, sizeof data) == 0 ? "1 same" : "1 other";
}

// The handles of `count` opens of one save, blank-separated.
std::string open_many(int count) {
    // The handles stay open on purpose, since the count of open files is what is tested; the loop
    // at the end of the test closes them.
    std::string seen;
    for (int i = 0; i < count; ++i) {
        seen += (seen.empty() ? "" : " ") + number(kesh_native_card_open("bu00:A", KESH_NATIVE_CARD_READ));
    }
    return seen;
}

// Which slot folders exist below a root.
std::string slots_below(const fs::path &root) {
    return std::string(fs::is_directory(root / "slot0") ? "slot0" : "-") + " " +
           (fs::is_directory(root / "slot1") ? "slot1" : "-");
}

// The title word the listing looks for in this edition's saves, at bytes 4 to 11 after "SC".
kesh::test::Bytes titled(bool with_title) {
    kesh::test::Bytes bytes = CardRoot::save_bytes("titled", 1);
    const uint8_t head[12] = {'S', 'C', 0x11, 0x01, 0x82, 0x75, 0x82, 0x64, 0x82, 0x72, 0x82, 0x67};
    std::memcpy(bytes.data(), head, sizeof head);
    if (!with_title) {
        // Changes only the last byte of the title word, so the two files differ in a single byte
        // and that byte alone decides whether the save is listed.
        bytes[11] = 0x68;
    }
    return bytes;
}

// Holds references to locals of the loop below, so it is valid for one row only.
struct Context {
    CardRoot &cards;
    const fs::path &dir;
};

// The steps are std::function and not plain function pointers because some rows capture the long
// names. The text is an owned string because some rows build it from those names.
struct CardCase {
    const char *name;
    std::function<void(Context &)> arrange;
    std::function<std::string(Context &)> act;
    std::string seen;
    uint32_t software;  // the spec pending on group 0 afterwards
    uint32_t hardware;  // and on group 1
};

}  // namespace

TEST_F(CardTest, CasesOverCardRoots) {
    // The two sides of the limit on a name's length: 20 characters still list, 21 make the listing
    // fail.
    const std::string name20(20, 'N');
    const std::string name21(21, 'N');
    // In a walk's text the second part of an entry is the size in bytes and the last is its first
    // sector. Sectors hold 128 bytes, so a block of 8192 takes 64 of them, and the first save
    // starts at 64. A 2-block save A covers 64 to 191 and puts B at 192. Saves come in name order,
    // whatever order they were arranged in.
    const CardCase cases[] = {
        {"a fresh user folder gets cards/slot0 only, and slot 1 holds no card",
         [](Context &) { kesh_native_card_set_root(nullptr); },
         [](Context &c) {
             // Channel 0x10 is slot 1 and 0x00 is slot 0. The call answers 1 even without a card;
             // the TIMOUT event tells that none is there. It has a statement of its own because
             // the operands of + have no fixed order, and the folders must be looked at
             // afterwards.
             const long result = kesh_native_card_info(0x10);
             return number(result) + " " + slots_below(c.dir / "data/kesh-native/cards");
         },
         "1 slot0 -", TIMOUT, kNoEvent},
        {"a fresh user folder's slot 0 holds a card",
         [](Context &) { kesh_native_card_set_root(nullptr); },
         [](Context &) { return number(kesh_native_card_info(0x00)); }, "1", IOE, kNoEvent},
        {"a root the user chose is taken as it is: nothing is made, and no slot0 is no card",
         [](Context &c) {
             // The variable is set after the root was dropped, so the row also shows that the root
             // is worked out later, when a call needs it.
             kesh_native_card_set_root(nullptr);
             ::setenv("KESH_CARD_ROOT", (c.dir / "chosen").c_str(), 1);
         },
         [](Context &c) {
             const long result = kesh_native_card_load(0x00);
             return number(result) + " " + (fs::exists(c.dir / "chosen") ? "made" : "-");
         },
         "1 -", TIMOUT, kNoEvent},
        {"the presence test of the hardware group", [](Context &c) { c.cards.slot(0); },
         [](Context &) { return number(kesh_native_card_clear(0x00)); }, "1", kNoEvent, IOE},
        {"a channel that is no slot", [](Context &c) { c.cards.slot(0); },
         [](Context &) { return number(kesh_native_card_info(0x01)); }, "1", ERROR, kNoEvent},
        {"format formats nothing", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) {
             // A walk that succeeds leaves no event, so the pending ERROR is the format's own, and
             // the listing shows that the save survived it.
             const long result = kesh_native_card_format(0x00);
             return number(result) + " " + walk("bu00:*");
         }, "0 A:8192:81:64",
         ERROR, kNoEvent},
        {"a 2-block save lists at head 64, the next one after it at 192",
         [](Context &c) { c.cards.save(0, "B", 1).save(0, "A", 2); }, [](Context &) { return walk("bu00:*"); },
         "A:16384:81:64 B:8192:81:192", kNoEvent, kNoEvent},
        {"dot files are passed over", [](Context &c) { c.cards.save(0, "A", 1).file(0, ".hidden", {1, 2, 3}).folder(0, ".trash"); },
         [](Context &) { return walk("bu00:*"); }, "A:8192:81:64", kNoEvent, kNoEvent},
        {"a 20-character name lists", [&](Context &c) { c.cards.save(0, name20, 1); },
         [](Context &) { return walk("bu00:*"); }, name20 + ":8192:81:64", kNoEvent, kNoEvent},
        {"a 21-character name fails the whole listing", [&](Context &c) { c.cards.save(0, "A", 1).save(0, name21, 1); },
         [](Context &) { return walk("bu00:*"); }, "none", ERROR, kNoEvent},
        {"a folder fails the whole listing", [](Context &c) { c.cards.save(0, "A", 1).folder(0, "F"); },
         [](Context &) { return walk("bu00:*"); }, "none", ERROR, kNoEvent},
        {"a link fails the whole listing, even to a save",
         [](Context &c) { c.cards.save(0, "A", 1).link(0, "L", "A"); }, [](Context &) { return walk("bu00:*"); },
         "none", ERROR, kNoEvent},
        {"a file that is no whole number of blocks fails the whole listing",
         [](Context &c) { c.cards.save(0, "A", 1).file(0, "S", kesh::test::Bytes(8193)); },
         [](Context &) { return walk("bu00:*"); }, "none", ERROR, kNoEvent},
        {"more than 15 blocks fail the whole listing", [](Context &c) { c.cards.save(0, "A", 15).save(0, "B", 1); },
         [](Context &) { return walk("bu00:*"); }, "none", ERROR, kNoEvent},
        {"the other edition's saves are left out", [](Context &c) { c.cards.save(0, "BASLUS-04417GAME", 1).save(0, "A", 1); },
         [](Context &) { return walk("bu00:*"); }, "A:8192:81:64", kNoEvent, kNoEvent},
        {"this edition's saves are left out only with the console's title",
         [](Context &c) { c.cards.file(0, "BISLPS-03382A", titled(true)).file(0, "BISLPS-03382B", titled(false)); },
         [](Context &) { return walk("bu00:*"); }, "BISLPS-03382B:8192:81:64", kNoEvent, kNoEvent},
        {"a left-out save counts against the 15 blocks", [](Context &c) { c.cards.save(0, "BASLUS-04417GAME", 14).slot(0); },
         [](Context &) { return number(create("bu00:NEW", 2)); }, "-1", kNoEvent, kNoEvent},
        {"a walk of an empty slot gives none and signals nothing", [](Context &c) { c.cards.slot(0); },
         [](Context &) { return walk("bu00:*"); }, "none", kNoEvent, kNoEvent},
        {"a '*' after a name character is a bad pattern", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) { return walk("bu00:A*"); }, "none", ERROR, kNoEvent},
        {"a look-up finds one save and ends the walk", [](Context &c) { c.cards.save(0, "A", 1).save(0, "B", 1); },
         [](Context &) { return walk("bu00:B"); }, "B:8192:81:128", kNoEvent, kNoEvent},
        {"a look-up of a missing save gives none and signals nothing", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) { return walk("bu00:C"); }, "none", kNoEvent, kNoEvent},
        {"a create that would pass 15 blocks is refused", [](Context &c) { c.cards.save(0, "A", 13); },
         [](Context &) { return number(create("bu00:NEW", 3)); }, "-1", kNoEvent, kNoEvent},
        {"a create that fills the card exactly is made", [](Context &c) { c.cards.save(0, "A", 13); },
         [](Context &c) {
             // 13 blocks in use and 2 more make exactly 15. The new file has its full size, 2 *
             // 8192 = 16384, before anything is written to it.
             const int handle = create("bu00:NEW", 2);
             return number(handle) + " " + number(static_cast<long>(fs::file_size(c.cards.path(0, "NEW"))));
         },
         "1 16384", kNoEvent, kNoEvent},
        {"a create of an existing name is refused", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &c) {
             // The size is read as well, to show that the refused create did not empty or resize
             // the save already there.
             const int handle = create("bu00:A", 1);
             return number(handle) + " " + number(static_cast<long>(fs::file_size(c.cards.path(0, "A"))));
         },
         "-1 8192", kNoEvent, kNoEvent},
        {"a create of 16 blocks is refused", [](Context &c) { c.cards.slot(0); },
         [](Context &c) {
             // One block more than a whole card holds, so it fails even on an empty slot, and no
             // file may be left behind.
             const int handle = create("bu00:NEW", 16);
             return number(handle) + (fs::exists(c.cards.path(0, "NEW")) ? " made" : "");
         },
         "-1", kNoEvent, kNoEvent},
        {"sector 63 belongs to the card's own directory", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) { return sector_of(63, "A", 1, 0); }, "0", kNoEvent, ERROR},
        {"sector 64 is the first listed save's first 128 bytes",
         [](Context &c) { c.cards.save(0, "B", 1).save(0, "A", 2); }, [](Context &) { return sector_of(64, "A", 2, 0); },
         "1 same", kNoEvent, IOE},
        {"sector 192 is the second save's first sector", [](Context &c) { c.cards.save(0, "B", 1).save(0, "A", 2); },
         [](Context &) { return sector_of(192, "B", 1, 0); }, "1 same", kNoEvent, IOE},
        {"a sector write changes its 128 bytes of the save in place", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &c) {
             const uint8_t data[128] = {0x5A, 0x5A, 0x5A, 0x5A};
             // Counted before the second link is made, so 1 means the save had a single name until
             // then.
             const std::uintmax_t links = fs::hard_link_count(c.cards.path(0, "A"));
             // The second name refers to the same file, not to a copy. A write in place shows
             // through it, while a write that put a new file under the name A would leave the old
             // bytes here.
             fs::create_hard_link(c.cards.path(0, "A"), c.dir / "same-file");
             // Sector 65 is the second of the save that starts at 64, which is why the expected
             // bytes change from offset 128.
             const long result = kesh_native_card_write_sector(0x00, 65, data);
             kesh::test::Bytes expected = CardRoot::save_bytes("A", 1);
             std::memcpy(expected.data() + 128, data, sizeof data);
             const bool in_place = kesh::test::read_file(c.dir / "same-file") == expected && links == 1;
             return number(result) + (in_place ? " in place" : " elsewhere");
         },
         "1 in place", kNoEvent, IOE},
        {"a sector past the listed saves", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) { return sector_of(128, "A", 1, 0); }, "0", kNoEvent, ERROR},
        {"a ninth open file is refused", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) { return open_many(9); }, "1 2 3 4 5 6 7 8 -1", kNoEvent, kNoEvent},
        {"a ninth event is refused", [](Context &) {},
         [](Context &) {
             // The row arranges nothing itself, so it relies on eight events being open already
             // when it runs.
             return number(kesh_native_card_open_event(KESH_NATIVE_CARD_SW, KESH_NATIVE_CARD_IOE, KESH_NATIVE_CARD_NOINTR, nullptr));
         },
         "-1", kNoEvent, kNoEvent},
        {"a read past the end of the save moves nothing", [](Context &c) { c.cards.save(0, "A", 1); },
         [](Context &) {
             static uint8_t data[8192];
             const int handle = kesh_native_card_open("bu00:A", KESH_NATIVE_CARD_READ);
             // Leaves 5 of the 8192 bytes. The second read asks for 10 and gets -1, not a short
             // count of 5.
             const int first = kesh_native_card_read(handle, data, 8187);
             // Clears what the first read signalled, so the ERROR checked afterwards comes from
             // the second read alone.
             card_test::CardTest::drain();
             const int second = kesh_native_card_read(handle, data, 10);
             return number(first) + " " + number(second);
         },
         "8187 -1", ERROR, kNoEvent},
        {"a rename onto an existing save is refused", [](Context &c) { c.cards.save(0, "A", 1).save(0, "B", 1); },
         [](Context &) {
             // The walk afterwards shows that both saves are still there under their own names.
             const int renamed = kesh_native_card_rename("bu00:A", "bu00:B");
             return number(renamed) + " " + walk("bu00:*");
         },
         "0 A:8192:81:64 B:8192:81:128", kNoEvent, kNoEvent},
        {"a rename across the two cards is refused", [](Context &c) { c.cards.save(0, "A", 1).slot(1); },
         [](Context &) { return number(kesh_native_card_rename("bu00:A", "bu10:A")); }, "0", kNoEvent, kNoEvent},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared first and so destroyed last, after the card root and the variables that point
        // into it.
        kesh::test::TempDir dir;
        CardRoot cards(dir / "cards");
        // Rows that drop the root fall back to the user's data folder; this places that folder
        // inside the temporary one, away from the real saves of whoever runs the tests.
        kesh::test::ScopedEnv data("XDG_DATA_HOME", (dir / "data").c_str());
        kesh::test::ScopedEnv chosen("KESH_CARD_ROOT", nullptr);
        // Must succeed before the row means anything. The root cannot change while a file is open,
        // so this would also catch a handle the row before left open.
        ASSERT_EQ(0, kesh_native_card_set_root(cards.root().c_str()));
        Context context{cards, dir.path()};
        c.arrange(context);
        // Arranging may signal events too; only those of the act may count below.
        drain();
        // The act runs here, so the events have to be read after this line.
        EXPECT_EQ(c.seen, c.act(context));
        EXPECT_EQ(c.software, pending(0));
        EXPECT_EQ(c.hardware, pending(1));
        // Closes every handle number there can be, whichever the row used; nothing else releases
        // them before the next row sets its root.
        for (int n = 1; n <= 8; ++n) {
            kesh_native_card_close(n);
        }
    }
}
