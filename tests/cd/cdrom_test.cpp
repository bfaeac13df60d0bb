// The disc layer over synthetic disc folders: lookups, immediate and queued reads, the pump, streams
// into game memory, chunked streams, the room at destinations, the root, hooks and boundary events.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/cd/resource_table.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/core/unit.h"
#include "tests/cd/disc_fakes.h"
#include "tests/support/bytes.h"
#include "tests/support/compressed_data.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::test::Bytes;
using ::testing::ElementsAre;

// Each number picks a row in the resource table, and only its low 16 bits count, so kData +
// 0x10000 names the same row as kData. A row exists whether or not a test has written the file, so
// a test sees an empty disc folder until it puts files there.
constexpr int32_t kData = 6000;     // TEST/DATA.BIN
constexpr int32_t kOther = 6001;    // TEST/OTHER.BIN
constexpr int32_t kEmpty = 6002;    // TEST/EMPTY.BIN
constexpr int32_t kPacked = 6003;   // TEST/PACKED.BIN
constexpr int32_t kMissing = 6004;  // TEST/MISSING.BIN, never written
// SetUp fills the whole arena with this byte. Finding it just past a destination shows that a read
// stopped at its last byte, and finding it at the destination shows that a refusal wrote nothing.
constexpr uint8_t kUntouched = 0xEE;

// Turns an arena offset into the host pointer the disc calls take. It checks no range, so tests
// can form addresses right up to the arena's end, such as KESH_NATIVE_RAM_BYTES - 99, which leaves
// 99 bytes.
uint8_t *ram(size_t offset) { return kesh_native_ram + offset; }

// The code describes the most recent disc call, and a call that succeeds puts it back to NONE.
// Read it straight after the call under test, before another disc call replaces it.
KeshNativeCdError last_error() { return kesh_native_cd_get_last_error(); }

class DiscLayer : public ::testing::Test {
protected:
    // The root has to be given before cdrom_init, since init may otherwise take one from
    // KESH_DISC_PATH. The arena is filled last, so every test starts with nothing but kUntouched
    // in it.
    void SetUp() override {
        cdtest::clear();
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc_.str().c_str()));
        cdrom_init();
        std::memset(kesh_native_ram, kUntouched, KESH_NATIVE_RAM_BYTES);
    }

    // The queue, hooks, replacement, files provider and observer are all process-wide, so whatever
    // a test installs would act on the next one unless it is taken out here. The disc_ folder is a
    // member and still exists at this point; it goes only when the fixture is destroyed.
    void TearDown() override {
        cdrom_stop();
        kesh_native_cd_set_hooks(nullptr);
        kesh_native_cd_set_replacement(nullptr);
        kesh_disc_use_files_provider(nullptr);
        kesh_native_boundary_set_observer(nullptr);
    }

    // The path is relative to the disc root and has to match the name in the resource table, such
    // as TEST/DATA.BIN for kData.
    void put(const std::string &relative, const Bytes &bytes) { kesh::test::write_file(disc_ / relative, bytes); }

    // Returns the same bytes it wrote, so a test can compare them with what arrived in memory.
    // Pass another seed where two files must not look alike.
    Bytes put_random(const std::string &relative, size_t size, uint64_t seed = 1) {
        Bytes bytes = kesh::test::random_bytes(size, seed);
        put(relative, bytes);
        return bytes;
    }

    kesh::test::TempDir disc_;
};

// Callbacks are plain functions; what they do is set here.
uint8_t *s_sector_buffer = nullptr;
// One pair per call of sector_callback: the amount delivered so far and the amount still to come,
// as the layer passed them.
std::vector<std::pair<int32_t, uint32_t>> s_asked;
// Runs inside sector_callback, before it returns its buffer, which lets a test cancel or reset the
// queue while the layer is in the middle of serving that very read.
std::function<void()> s_during_callback;

// Adding the delivered count to one base address lays successive sectors end to end. With
// s_sector_buffer null it returns null, which tells the layer that the caller has no buffer ready
// yet.
uint8_t *sector_callback(int32_t delivered, uint32_t remaining) {
    s_asked.emplace_back(delivered, remaining);
    if (s_during_callback) s_during_callback();
    return s_sector_buffer != nullptr ? s_sector_buffer + delivered : nullptr;
}

// Ignores its arguments and hands out the same address on every call, so a read of several sectors
// would overwrite itself. It serves the ten-byte read that keeps the queue occupied in
// EmptyAndMissingFiles.
uint8_t *other_callback(int32_t, uint32_t) { return ram(0x7F0000); }

// Adds a clean state for sector_callback to the disc fixture. Most of its tests queue a callback
// read first, because a plain read into an empty queue is served at once and would never wait.
class DiscQueue : public DiscLayer {
protected:
    // The base set-up runs first, so the sector buffer lies in a freshly filled arena. Its offset
    // 0x40000 is clear of the low offsets the tests read to. The callback globals outlive a test,
    // so a leftover s_during_callback would otherwise run in the next one.
    void SetUp() override {
        DiscLayer::SetUp();
        s_sector_buffer = ram(0x40000);
        s_asked.clear();
        s_during_callback = nullptr;
    }
};

// Two kinds of refusal are kept apart: 0xFFFF gives -1, UNSUPPORTED and no message, while an
// ordinary number without a row gives -2, INVALID_RESOURCE and a line on stderr.
TEST_F(DiscLayer, NumbersWithoutARowAreRefused) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, cdrom_queue_read(0xFFFF, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_UNSUPPORTED, last_error());
    // The low 16 bits of 0x2FFFF are 0xFFFF, so this is the same refusal as the one above.
    EXPECT_EQ(-1, cdrom_queue_read(0x2FFFF, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_UNSUPPORTED, last_error());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    testing::internal::CaptureStderr();
    EXPECT_EQ(-2, cdrom_queue_read(19, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_RESOURCE, last_error());
    // The message prints the number as four hexadecimal digits: 19 is 0013.
    EXPECT_EQ("[kesh-native] CD resource 0013 is not mapped\n", testing::internal::GetCapturedStderr());

    // Looking up a name or a size of the same unmapped number answers null or 0 and prints
    // nothing; only the attempt to read it is reported.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, kesh_native_cd_resource_name(19));
    EXPECT_EQ(0, cdrom_get_resource_size(19));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(1, cdrom_get_error_status());
}

// No file is written here, so the sizes can only come from the table. 0x10000 has low 16 bits of 0
// and gets row 0, and kPacked answers 1234 with nothing on the disc. For the length of the file
// itself there is kesh_native_cd_resource_file_size.
TEST_F(DiscLayer, SizesComeFromTheTableByTheLow16Bits) {
    EXPECT_EQ(67, cdrom_get_resource_size(CD_RES_SYSTEM_CNF));
    EXPECT_EQ(67, cdrom_get_resource_size(0x10000));
    EXPECT_EQ(194560, cdrom_get_resource_size(1));
    EXPECT_EQ(1234, cdrom_get_resource_size(kPacked));
    EXPECT_STREQ("ESK/MAPINFO/INIT_MAP.IMG", kesh_native_cd_resource_name(CD_RES_FIELD_SCENE_BASE));
}

TEST_F(DiscLayer, ImmediateReadDeliversTheFileAsItIs) {
    // Compressed bytes are delivered compressed: only the streams decompress.
    const Bytes packed = kesh::test::compress_resource(Bytes(3000, 7));
    put("TEST/DATA.BIN", packed);
    // With nothing pending, the read is finished inside the call and the result is the file's own
    // length, whatever size the table states.
    EXPECT_EQ(static_cast<int32_t>(packed.size()), cdrom_queue_read(kData, ram(0x1000)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(packed, Bytes(ram(0x1000), ram(0x1000 + packed.size())));
    EXPECT_EQ(kUntouched, *ram(0x1000 + packed.size()));
    // The whole-resource read is announced once, with the disc path and the destination pointer.
    // The unit notice belongs to cdrom_stream and stays silent here.
    ASSERT_EQ(1u, cdtest::file_loads.size());
    EXPECT_EQ("TEST/DATA.BIN", cdtest::file_loads[0].path);
    EXPECT_EQ(ram(0x1000), cdtest::file_loads[0].bytes);
    EXPECT_TRUE(cdtest::units_streamed.empty());
}

// Fixes the order of the steps after a read: mods edit the bytes in place, and then the
// replacement sees the edited bytes and its answer becomes the call's result. The replacement
// returns 100 + 1 = 101 only if it finds the 0x42 that the mod wrote.
TEST_F(DiscLayer, ModsPatchAndTheReplacementAnswers) {
    put_random("TEST/DATA.BIN", 100);
    cdtest::mod_edit = [](uint8_t *bytes, int32_t) { bytes[0] = 0x42; };
    // A static can be used in a lambda without a capture, and only a lambda without captures
    // converts to the plain function pointer the layer takes.
    static size_t s_room = 0;
    kesh_native_cd_set_replacement([](int32_t resource, uint8_t *destination, int32_t size, size_t room) {
        s_room = room;
        return resource == kData && destination[0] == 0x42 ? size + 1 : -9;
    });
    EXPECT_EQ(101, cdrom_queue_read(kData, ram(0x100)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    // The room offered runs from the destination to the arena's end, not just to the end of the
    // 100-byte file, so a replacement may be longer than what it replaces.
    EXPECT_EQ(KESH_NATIVE_RAM_BYTES - 0x100, s_room);
}

// A missing file and an empty one give different errors, and the empty one also differs by the
// state of the queue: -1 and IO when read at once, -2 and INVALID_RESOURCE when it would have to
// be queued.
TEST_F(DiscLayer, EmptyAndMissingFiles) {
    put("TEST/EMPTY.BIN", Bytes{});
    put_random("TEST/OTHER.BIN", 10);
    EXPECT_EQ(-1, cdrom_queue_read(kEmpty, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error()) << "the file exists but yields no bytes";
    EXPECT_EQ(-2, cdrom_queue_read(kMissing, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NOT_FOUND, last_error());

    // This read only keeps the queue occupied, so that the next call takes the queued path instead
    // of the immediate one.
    ASSERT_EQ(10, cdrom_queue_read_with_callback(kOther, other_callback));
    EXPECT_EQ(-2, cdrom_queue_read(kEmpty, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_RESOURCE, last_error()) << "an empty file queued";
    EXPECT_EQ(-1, kesh_native_cd_stream(kMissing, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NOT_FOUND, last_error());
}

// The file is 4,096 bytes. At 4,095 bytes before the arena's end it is refused whole with nothing
// written; one byte earlier it fits exactly and is accepted.
TEST_F(DiscLayer, ImmediateReadNeedsRoomForTheWholeFile) {
    put_random("TEST/DATA.BIN", 4096);
    EXPECT_EQ(-1, cdrom_queue_read(kData, ram(KESH_NATIVE_RAM_BYTES - 4095)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(kUntouched, *ram(KESH_NATIVE_RAM_BYTES - 4095));
    EXPECT_EQ(4096, cdrom_queue_read(kData, ram(KESH_NATIVE_RAM_BYTES - 4096)));

    // Host memory outside the arena and the units has no room the layer could know.
    std::vector<uint8_t> host(8192, kUntouched);
    EXPECT_EQ(-1, cdrom_queue_read(kData, host.data()));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(std::vector<uint8_t>(8192, kUntouched), host);
    // A null destination is reported as IO, unlike a real pointer whose room is unknown.
    EXPECT_EQ(-1, cdrom_queue_read(kData, nullptr));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error());
}

// A caller that knows its room narrows the layer's: immediate and queued reads alike, and the replacement
// is offered no more than that room.
TEST_F(DiscQueue, AStatedRoomBoundsEveryRead) {
    const Bytes data = put_random("TEST/DATA.BIN", 4096);
    static size_t s_room = 0;
    kesh_native_cd_set_replacement([](int32_t, uint8_t *, int32_t size, size_t room) {
        s_room = room;
        return size;
    });
    // One byte too little is refused before anything is written, although the arena itself has far
    // more space at this address.
    EXPECT_EQ(-1, cdrom_queue_read_room(kData, ram(0x1000), 4095));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(kUntouched, *ram(0x1000));
    EXPECT_EQ(4096, cdrom_queue_read_room(kData, ram(0x1000), 4096));
    // The replacement is told the stated 4,096 and not the rest of the arena, so it cannot grow
    // the data past what the caller allowed.
    EXPECT_EQ(4096u, s_room);
    EXPECT_EQ(data, Bytes(ram(0x1000), ram(0x2000)));

    // Behind a pending read the room is checked when the read is queued and kept for its end.
    ASSERT_EQ(4096, cdrom_queue_read_with_callback(kData, sector_callback));
    // The same shortage that gives -1 for an immediate read gives -2 behind a pending one.
    EXPECT_EQ(-2, cdrom_queue_read_room(kData, ram(0x10000), 100));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    // The size is returned as soon as the read is queued; the bytes arrive only when the wait
    // below serves it.
    EXPECT_EQ(4096, cdrom_queue_read_room(kData, ram(0x10000), 5000));
    cdrom_wait_queue_empty();
    EXPECT_EQ(5000u, s_room);
    EXPECT_EQ(data, Bytes(ram(0x10000), ram(0x11000)));
    // A room larger than the arena has left is the arena's.
    EXPECT_EQ(-1, cdrom_queue_read_room(kData, ram(KESH_NATIVE_RAM_BYTES - 4095), 0x100000));

    // A buffer of the caller's own, outside the arena and the units, has the room stated; its caller can
    // size the file first.
    EXPECT_EQ(4096, kesh_native_cd_resource_file_size(kData));
    // This call measures the file on the disc, and TEST/OTHER.BIN was not written in this test.
    EXPECT_EQ(-1, kesh_native_cd_resource_file_size(kOther));
    static uint8_t s_own[5000];
    EXPECT_EQ(-1, cdrom_queue_read_room(kData, s_own, 4095));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(4096, cdrom_queue_read_room(kData, s_own, sizeof s_own));
    EXPECT_EQ(data, Bytes(s_own, s_own + 4096));
    // The same buffer without a stated room is refused, since the layer cannot tell where it ends.
    EXPECT_EQ(-1, cdrom_queue_read(kData, s_own));
    // And behind a pending read.
    std::memset(s_own, 0, sizeof s_own);
    // The buffer still held the right bytes from the immediate read, so it was zeroed; the
    // comparison below now passes only if the queued read really delivers.
    ASSERT_EQ(4096, cdrom_queue_read_with_callback(kData, sector_callback));
    EXPECT_EQ(4096, cdrom_queue_read_room(kData, s_own, sizeof s_own));
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(data, Bytes(s_own, s_own + 4096));
}

// A loaded unit with one global of 300 native bytes.
uint8_t s_unit_global[300];
// The row gives the layer the host address and length of s_unit_global. Once the unit is loaded, a
// pointer anywhere inside the array has a known end.
const KeshUnitGlobal s_unit_globals[] = {
    {"g_disc_buffer", 0x80100000, 300, s_unit_global, sizeof s_unit_global, 1, 0, 0, nullptr, nullptr}};
const KeshUnit s_unit = {"disc_test", 0x80100000, 300, s_unit_globals, 1, nullptr, 0};

// The global has 300 bytes, so from offset 100 there are 200 left: a 200-byte file fits and a
// 201-byte file does not. For the stream, 300 bytes fit at the start but not at offset 1, where
// 299 are left, and there the error is DECOMPRESSION instead of INVALID_DESTINATION.
TEST_F(DiscLayer, AUnitGlobalHasRoomToItsEnd) {
    // Loading comes first, because until then the array is host memory the layer knows nothing
    // about and a read into it would be refused.
    kesh_unit_load(&s_unit, nullptr, nullptr);
    const Bytes data = put_random("TEST/DATA.BIN", 200);
    put_random("TEST/OTHER.BIN", 201);
    EXPECT_EQ(200, cdrom_queue_read(kData, s_unit_global + 100));
    EXPECT_EQ(data, Bytes(s_unit_global + 100, s_unit_global + 300));
    EXPECT_EQ(-1, cdrom_queue_read(kOther, s_unit_global + 100));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());

    put("TEST/PACKED.BIN", kesh::test::compress_resource(Bytes(300, 9)));
    EXPECT_EQ(300, cdrom_stream(kPacked, s_unit_global));
    EXPECT_EQ(-1, cdrom_stream(kPacked, s_unit_global + 1));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_DECOMPRESSION, last_error());
}

// A resolved path is the root, a slash and the table's name, and it has to fit the buffer
// including its terminator. Five bytes cannot hold it, which counts as an IO error and not as a
// missing file.
TEST_F(DiscLayer, HostPathsThatAreTooLong) {
    char buffer[4096];
    ASSERT_EQ(0, kesh_native_cd_resolve_resource_path(CD_RES_SOUND_EFFECT_SET, buffer, sizeof buffer));
    EXPECT_EQ(disc_.str() + "/SOUND/EFFECT.SET", std::string(buffer));
    EXPECT_EQ(-1, kesh_native_cd_resolve_resource_path(CD_RES_SOUND_EFFECT_SET, buffer, 5));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error());
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, kesh_native_cd_resolve_resource_path(20, buffer, sizeof buffer));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_RESOURCE, last_error());
    EXPECT_EQ("[kesh-native] CD resource 0014 is not mapped\n", testing::internal::GetCapturedStderr());

    // A root of 4,095 characters leaves no room for a path below it.
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(std::string(4095, 'x').c_str()));
    // The setter accepts a root of this length, so the failure shows only when a path is built
    // from it. The next test's SetUp gives a usable root again.
    EXPECT_EQ(-2, cdrom_queue_read(kData, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error());
}

TEST_F(DiscQueue, FifteenReadsAtMostAndNoTwinOfTheNewest) {
    put_random("TEST/DATA.BIN", 100);
    // The callback read at the head holds everything behind it in the queue. It is the first
    // entry, and the loop adds 13 more, making 14.
    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    // Each read goes to an address of its own, since one equal to the newest entry would be
    // answered without taking a place.
    for (int i = 1; i < 14; ++i) {
        ASSERT_EQ(100, cdrom_queue_read(kData, ram(0x1000 * i))) << i;
    }
    // The same read right after itself is not queued again...
    EXPECT_EQ(100, cdrom_queue_read(kData, ram(0x1000 * 13)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    // ...so there is room for a fifteenth, and none for a sixteenth.
    EXPECT_EQ(100, cdrom_queue_read(kData, ram(0x1000 * 14)));
    EXPECT_EQ(-1, cdrom_queue_read(kData, ram(0x1000 * 15)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_QUEUE_FULL, last_error());
    EXPECT_EQ(0, cdrom_can_queue_resource(kData));

    // Stopping empties the queue and moves the epoch on by one, which lets a caller notice that
    // reads it had queued are gone.
    const uint32_t epoch = kesh_native_cd_reset_epoch();
    cdrom_stop();
    EXPECT_EQ(epoch + 1, kesh_native_cd_reset_epoch());
    EXPECT_EQ(1, cdrom_can_queue_resource(kData));
    EXPECT_EQ(0u, cdrom_process_state());
}

// A seek returns the resource's size. With an empty queue it is finished at once and leaves no
// entry; behind another read it takes a place and uses up one step of its own.
TEST_F(DiscQueue, SeeksAnswerAtOnceOrWaitTheirTurn) {
    put_random("TEST/DATA.BIN", 100);
    put_random("TEST/OTHER.BIN", 333);
    EXPECT_EQ(333, cdrom_queue_seek(kOther));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(0u, cdrom_process_state());

    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(333, cdrom_queue_seek(kOther));
    std::filesystem::remove(disc_ / "TEST/OTHER.BIN");  // a seek never touches its file
    // The result of a step is the number of entries still queued. The first step serves the
    // 100-byte read and leaves the seek, and the second removes the seek.
    EXPECT_EQ(1u, cdrom_process_state());
    EXPECT_EQ(0u, cdrom_process_state());
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
}

// Callback reads are written in whole words, so a file of 2,047 bytes also sets byte 2,047 to 0
// and leaves byte 2,048 alone. A caller's buffer must have space for that rounding. Reads to a
// destination write exactly the file's bytes.
TEST_F(DiscQueue, CallbackReadsWriteWholeWordsAndDestinationReadsExactBytes) {
    const Bytes data = put_random("TEST/DATA.BIN", 2047);
    ASSERT_EQ(2047, cdrom_queue_read_with_callback(kData, sector_callback));
    EXPECT_EQ(0u, cdrom_process_state());
    EXPECT_EQ(data, Bytes(s_sector_buffer, s_sector_buffer + 2047));
    EXPECT_EQ(0, s_sector_buffer[2047]);
    EXPECT_EQ(kUntouched, s_sector_buffer[2048]);
    EXPECT_THAT(s_asked, ElementsAre(std::make_pair(0, 2047u)));
    EXPECT_TRUE(cdtest::file_loads.empty()) << "callback reads are not whole-resource reads";

    // The same file read to a destination behind a callback read that is in the queue first.
    put_random("TEST/OTHER.BIN", 5000, 2);
    ASSERT_EQ(5000, cdrom_queue_read_with_callback(kOther, sector_callback));
    ASSERT_EQ(2047, cdrom_queue_read(kData, ram(0x9000)));
    // A step delivers one sector of a callback read, so 5,000 bytes go as 2,048, 2,048 and 904.
    // The count stays at 2 until the third step completes the read and leaves only the one behind
    // it.
    EXPECT_EQ(2u, cdrom_process_state());
    EXPECT_EQ(2u, cdrom_process_state());
    EXPECT_EQ(1u, cdrom_process_state()) << "5,000 bytes take three sectors";
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(data, Bytes(ram(0x9000), ram(0x9000 + 2047)));
    EXPECT_EQ(kUntouched, *ram(0x9000 + 2047));
    ASSERT_EQ(1u, cdtest::file_loads.size());
    EXPECT_EQ("TEST/DATA.BIN", cdtest::file_loads[0].path);
}

// Waiting for a callback that has no buffer could go on for ever, so the wait gives up with
// CALLBACK_BLOCKED and leaves the read pending for a later try.
TEST_F(DiscQueue, ACallbackWithoutABufferBlocksTheWait) {
    put_random("TEST/DATA.BIN", 100);
    s_sector_buffer = nullptr;
    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED, last_error());
    EXPECT_EQ(1, kesh_native_cd_callback_pending(kData, sector_callback));
    // A stream needs the queue to be empty first, so it fails with the same error before it looks
    // at its own file.
    EXPECT_EQ(-1, kesh_native_cd_stream(kData, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED, last_error());
}

// The layer must look at the queue again after a callback returns, because the callback may have
// removed the entry being served. Here it still returns a valid buffer, yet nothing may be written
// there.
TEST_F(DiscQueue, ACallbackThatCancelsItsReadEndsTheStepUnwritten) {
    put_random("TEST/DATA.BIN", 100);
    put_random("TEST/OTHER.BIN", 100, 2);
    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(100, cdrom_queue_read(kOther, ram(0x9000)));
    s_during_callback = [] { EXPECT_EQ(1u, kesh_native_cd_cancel_callback(kData, sector_callback)); };
    // The step ends with the cancelled read gone and one entry left; that entry is not started
    // until the next step.
    EXPECT_EQ(1u, cdrom_process_state());
    EXPECT_EQ(kUntouched, s_sector_buffer[0]);
    EXPECT_EQ(0, kesh_native_cd_callback_pending(kData, sector_callback));
    EXPECT_EQ(0u, cdrom_process_state());
    EXPECT_NE(kUntouched, *ram(0x9000)) << "the read behind it is served next";

    // A reset from inside the callback leaves an empty queue.
    s_during_callback = [] { cdrom_reset(); };
    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(100, cdrom_queue_read(kOther, ram(0xA000)));
    // The reset removed both reads, so the step must not go on with the one behind: 0xA000 stays
    // untouched.
    EXPECT_EQ(0u, cdrom_process_state());
    EXPECT_EQ(kUntouched, *ram(0xA000));
}

// The queue holds callback, destination, callback, destination. Cancelling takes out both callback
// reads, returns how many went, and closes the gaps without changing the order, so 0x1000 is
// filled before 0x2000.
TEST_F(DiscQueue, CancelKeepsTheOtherReadsInOrder) {
    put_random("TEST/DATA.BIN", 10);
    put_random("TEST/OTHER.BIN", 10);
    ASSERT_EQ(10, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(10, cdrom_queue_read(kOther, ram(0x1000)));
    ASSERT_EQ(10, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(10, cdrom_queue_read(kOther, ram(0x2000)));
    // Resource and callback must both match. Each of these two is in the queue, but not in the
    // same entry, so nothing is removed.
    EXPECT_EQ(0u, kesh_native_cd_cancel_callback(kOther, sector_callback));
    EXPECT_EQ(2u, kesh_native_cd_cancel_callback(kData, sector_callback));
    EXPECT_EQ(1u, cdrom_process_state());
    EXPECT_NE(kUntouched, *ram(0x1000));
    EXPECT_EQ(kUntouched, *ram(0x2000));
    EXPECT_EQ(0u, cdrom_process_state());
    EXPECT_NE(kUntouched, *ram(0x2000));
}

TEST_F(DiscQueue, AFailedReadIsDroppedAndTheWaitStops) {
    put_random("TEST/DATA.BIN", 4000);
    put_random("TEST/OTHER.BIN", 10);
    ASSERT_EQ(4000, cdrom_queue_read_with_callback(kData, sector_callback));
    ASSERT_EQ(10, cdrom_queue_read(kOther, ram(0x1000)));
    // The size was fixed at 4,000 when the read was queued, so the file now ends before the read
    // does.
    std::filesystem::resize_file(disc_ / "TEST/DATA.BIN", 3000);  // shorter than when it was queued
    // The wait returns at the first failure instead of going on, so the error is still there to be
    // read. Had it served the next read as well, that success would have replaced the code.
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error());
    EXPECT_EQ(0, kesh_native_cd_callback_pending(kData, sector_callback));
    EXPECT_EQ(0, cdrom_can_queue_resource(kOther)) << "the read behind it stays queued";
    // The failed entry is gone, so a second wait serves the read that was behind it and clears the
    // error.
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
}

// A destination is known when the read is queued, so it is checked then and refused with -2. A
// callback's buffer is known only once the callback has been asked, so its check comes when the
// read is served, still before any byte is written.
TEST_F(DiscQueue, QueuedReadsNeedRoomToo) {
    put_random("TEST/DATA.BIN", 100);
    ASSERT_EQ(100, cdrom_queue_read_with_callback(kData, sector_callback));
    std::vector<uint8_t> host(4096);
    EXPECT_EQ(-2, cdrom_queue_read(kData, host.data()));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    // 99 bytes are left in the arena for a file of 100.
    EXPECT_EQ(-2, cdrom_queue_read(kData, ram(KESH_NATIVE_RAM_BYTES - 99)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    // A callback's buffer in the arena too close to its end for a whole sector's words.
    s_sector_buffer = ram(KESH_NATIVE_RAM_BYTES - 99);
    cdrom_wait_queue_empty();
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(kUntouched, *ram(KESH_NATIVE_RAM_BYTES - 99));
}

class DiscStream : public DiscLayer {
protected:
    // Returns the data as it was before compression, for comparison with the stream's output. In
    // every 35 bytes, seven count upwards and the other 28 repeat a value that changes once per
    // hundred, so the data mixes fresh bytes with long repeats: bytes 0 to 6 are 0 to 6, and bytes
    // 7 to 34 are 0.
    Bytes put_packed(size_t size) {
        Bytes data;
        for (size_t i = 0; i < size; ++i) data.push_back(static_cast<uint8_t>(i / 7 % 5 == 0 ? i : i / 100));
        put("TEST/PACKED.BIN", kesh::test::compress_resource(data));
        return data;
    }
};

// Follows one stream through everything that watches it: the hooks before and after, the file
// notice and the unit notice. The sizes reported are those of the decompressed data, 5,000 bytes,
// and not of the file on the disc.
TEST_F(DiscStream, DecompressesIntoGameMemory) {
    const Bytes data = put_packed(5000);
    static std::vector<std::string> s_calls;
    s_calls.clear();
    // The layer is given the address of this table, so the table has to outlive the calls;
    // TearDown takes it out again.
    static const KeshNativeCdHooks hooks = {
        [](KeshNativeCdCall call, int32_t resource) {
            s_calls.push_back("before " + std::to_string(call) + " " + std::to_string(resource));
        },
        [](KeshNativeCdCall call, int32_t resource, int32_t result) {
            s_calls.push_back("after " + std::to_string(call) + " " + std::to_string(resource) + " " +
                              std::to_string(result));
        }};
    kesh_native_cd_set_hooks(&hooks);
    EXPECT_EQ(5000, cdrom_stream(kPacked, ram(0x8000)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(data, Bytes(ram(0x8000), ram(0x8000 + 5000)));
    EXPECT_EQ(kUntouched, *ram(0x8000 + 5000));
    EXPECT_THAT(s_calls, ElementsAre("before 1 6003", "after 1 6003 5000"));
    ASSERT_EQ(1u, cdtest::file_loads.size());
    EXPECT_EQ("TEST/PACKED.BIN", cdtest::file_loads[0].path);
    EXPECT_EQ(5000, cdtest::file_loads[0].size);
    ASSERT_EQ(1u, cdtest::units_streamed.size());
    // The unit notice carries the resource number as text, where the file notice carries the disc
    // path.
    EXPECT_EQ("6003", cdtest::units_streamed[0].path);
    EXPECT_EQ(ram(0x8000), cdtest::units_streamed[0].bytes);

    // The wait reaches the hooks too, as call 2 with resource 0, even though nothing is queued.
    cdrom_wait_queue_empty();
    EXPECT_THAT(s_calls, ElementsAre("before 1 6003", "after 1 6003 5000", "before 2 0", "after 2 0 0"));
}

// A buffer outside game memory and the loaded units, such as a screen's native buffer, takes a stream
// when the caller states its room; in game memory the stated room narrows the layer's own.
TEST_F(DiscStream, AStatedRoomLetsANativeBufferTakeTheStreamAndNarrowsAKnownOne) {
    const Bytes data = put_packed(5000);
    std::vector<uint8_t> host(6000, kUntouched);
    EXPECT_EQ(5000, cdrom_stream_room(kPacked, host.data(), host.size()));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(data, Bytes(host.begin(), host.begin() + 5000));
    EXPECT_EQ(kUntouched, host[5000]);

    // One byte short of the 5,000 that come out. The buffer must stay wholly unchanged, so the
    // output size has to be known before decompression starts to write.
    std::vector<uint8_t> small(4999, kUntouched);
    EXPECT_EQ(-1, cdrom_stream_room(kPacked, small.data(), small.size()));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_DECOMPRESSION, last_error());
    EXPECT_EQ(std::vector<uint8_t>(4999, kUntouched), small);
    EXPECT_EQ(-1, cdrom_stream_room(kPacked, ram(0x8000), 4999));
    EXPECT_EQ(kUntouched, *ram(0x8000));
    EXPECT_EQ(-1, cdrom_stream_room(kPacked, nullptr, 6000));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
}

// The same file is refused with 4,999 bytes left and accepted with exactly 5,000. A host buffer of
// 65,536 bytes would be large enough, but without a stated room its size is unknown to the layer.
TEST_F(DiscStream, RefusesWhatDoesNotFitBeforeWritingAByte) {
    put_packed(5000);
    EXPECT_EQ(-1, cdrom_stream(kPacked, ram(KESH_NATIVE_RAM_BYTES - 4999)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_DECOMPRESSION, last_error());
    EXPECT_EQ(kUntouched, *ram(KESH_NATIVE_RAM_BYTES - 4999));
    EXPECT_EQ(5000, cdrom_stream(kPacked, ram(KESH_NATIVE_RAM_BYTES - 5000)));

    std::vector<uint8_t> host(65536, kUntouched);
    EXPECT_EQ(-1, cdrom_stream(kPacked, host.data()));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error());
    EXPECT_EQ(std::vector<uint8_t>(65536, kUntouched), host);
    // Only the stream that succeeded was announced; the two refused ones were not.
    EXPECT_EQ(1u, cdtest::units_streamed.size());
}

// The compressed data is checked as a whole before any output, so every kind of damage ends in the
// same way: -1, DECOMPRESSION, no byte written and no load announced. Output is limited to 2 MiB,
// and the first case exceeds that by a single byte.
TEST_F(DiscStream, IllFormedDataFailsTheCheck) {
    struct Case {
        const char *what;
        Bytes file;
    };
    Bytes over{0};
    for (int i = 0; i < 8097; ++i) over.insert(over.end(), {241, 255, 1});
    over.insert(over.end(), {241, 26, 1, 255});  // one byte past 2 MiB
    const Case cases[] = {
        {"output past 2 MiB", over},
        {"no END", {0, 1, 0x41, 0x42}},
        {"one byte", {255}},
        {"a copy from before the start", {0, 252, 0, 0, 255}},
    };
    for (const Case &c : cases) {
        put("TEST/PACKED.BIN", c.file);
        EXPECT_EQ(-1, cdrom_stream(kPacked, ram(0))) << c.what;
        EXPECT_EQ(KESH_NATIVE_CD_ERROR_DECOMPRESSION, last_error()) << c.what;
    }
    // One look after the loop covers all the cases, since they share this destination and nothing
    // refills the arena between them.
    EXPECT_EQ(kUntouched, *ram(0));
    EXPECT_TRUE(cdtest::file_loads.empty());
}

TEST_F(DiscStream, ReplacementAnswersForTheStream) {
    put_packed(300);
    static size_t s_room = 0;
    kesh_native_cd_set_replacement([](int32_t resource, uint8_t *, int32_t size, size_t room) {
        s_room = room;
        return resource == kPacked ? size * 2 : -1;
    });
    // The replacement gets the number already cut to its low 16 bits. Had it seen 0x10000 more, it
    // would have answered -1 and not 300 * 2 = 600.
    EXPECT_EQ(600, cdrom_stream(kPacked + 0x10000, ram(0x100)));
    EXPECT_EQ(KESH_NATIVE_RAM_BYTES - 0x100, s_room);
}

// The chunked stream's buffers, as a caller hands them out.
struct Chunks {
    uint8_t *base = nullptr;  // chunk k goes to base + its offset
    // The length reported for each chunk. A value of -1 asks for all the data in one chunk and is
    // accepted only where the layer knows the room itself.
    int32_t length = 0;
    std::vector<int32_t> done;
};
// The chunk callbacks are plain functions without a context argument, so this global is how a test
// tells them what to hand out and learns which chunks were completed.
Chunks s_chunks;

// The length goes out through the pointer and the buffer through the result. Adding the offset
// makes the chunks meet, so the pieces can be compared with the data as one block.
uint8_t *chunk_buffer(int32_t offset, int32_t *length) {
    *length = s_chunks.length;
    return s_chunks.base != nullptr ? s_chunks.base + offset : nullptr;
}

void chunk_done(int32_t chunk) { s_chunks.done.push_back(chunk); }

// With chunks of 2,000, the 5,000 bytes go to offsets 0, 2,000 and 4,000, the last holding 1,000,
// and completion is reported as 0, 1, 2. The file notice still comes once, for the whole size.
TEST_F(DiscStream, ChunkedStreamHandsOutTheDataInPieces) {
    const Bytes data = put_packed(5000);
    s_chunks = {ram(0x20000), 2000, {}};
    cdrom_stream_chunked(kPacked, chunk_buffer, chunk_done);
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_THAT(s_chunks.done, ElementsAre(0, 1, 2));
    EXPECT_EQ(data, Bytes(ram(0x20000), ram(0x20000 + 5000)));
    ASSERT_EQ(1u, cdtest::file_loads.size());
    EXPECT_EQ(5000, cdtest::file_loads[0].size);
    EXPECT_TRUE(cdtest::units_streamed.empty());

    // With -1 the whole file is a single chunk, so only number 0 is reported.
    s_chunks = {ram(0x30000), -1, {}};
    cdrom_stream_chunked(kPacked, chunk_buffer, chunk_done);
    EXPECT_THAT(s_chunks.done, ElementsAre(0));

    // A host buffer of the length the caller gives is taken at its word.
    std::vector<uint8_t> host(5000);
    s_chunks = {host.data(), 5000, {}};
    cdrom_stream_chunked(kPacked, chunk_buffer, chunk_done);
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, last_error());
    EXPECT_EQ(data, Bytes(host.begin(), host.end()));
}

// The call returns nothing, so the error code and the absence of completed chunks are the only
// signs of a refusal. At 4,999 bytes before the arena's end a single chunk of 5,000 does not fit,
// and a host buffer with -1 has no room that anyone stated.
TEST_F(DiscStream, ChunkedStreamRefusals) {
    put_packed(5000);
    std::vector<uint8_t> host(5000);
    struct Case {
        const char *what;
        Chunks chunks;
        bool with_callbacks;
    };
    const Case cases[] = {
        {"no callbacks", {ram(0), 100, {}}, false},
        {"no buffer", {nullptr, 100, {}}, true},
        {"a length of 0", {ram(0), 0, {}}, true},
        {"a length below -1", {ram(0), -2, {}}, true},
        {"too little room at the arena's end", {ram(KESH_NATIVE_RAM_BYTES - 4999), -1, {}}, true},
        {"a host buffer with no length given", {host.data(), -1, {}}, true},
    };
    for (const Case &c : cases) {
        s_chunks = c.chunks;
        cdrom_stream_chunked(kPacked, c.with_callbacks ? chunk_buffer : nullptr, c.with_callbacks ? chunk_done : nullptr);
        EXPECT_EQ(KESH_NATIVE_CD_ERROR_INVALID_DESTINATION, last_error()) << c.what;
        EXPECT_TRUE(s_chunks.done.empty()) << c.what;
    }
}

// Each call reports one event holding the resource number cut to 16 bits and the call's result.
// Refused calls are reported as well.
TEST_F(DiscQueue, EveryGameCallIsABoundaryEvent) {
    put_random("TEST/DATA.BIN", 100);
    const Bytes packed = kesh::test::compress_resource(Bytes(50, 1));
    put("TEST/PACKED.BIN", packed);
    static std::vector<std::vector<uint32_t>> s_events;
    s_events.clear();
    kesh_native_boundary_set_observer([](KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) {
        s_events.push_back({boundary, what, a, b});
    });
    cdrom_queue_read(kData + 0x10000, ram(0));
    cdrom_stream(kPacked, ram(0));
    s_chunks = {ram(0x1000), -1, {}};
    cdrom_stream_chunked(kPacked, chunk_buffer, chunk_done);
    // From here on a read is pending, so the seek below is queued; its event still carries the
    // size it returned.
    cdrom_queue_read_with_callback(kData, sector_callback);
    cdrom_queue_seek(kData);
    cdrom_queue_read(0xFFFF, ram(0));
    // The chunked stream has no result and reports 0. The refused read returned -1, which is
    // 0xFFFFFFFF as an unsigned value.
    EXPECT_THAT(s_events, ElementsAre(std::vector<uint32_t>{KESH_BOUNDARY_FILES, KESH_BOUNDARY_FILE_READ, kData, 100},
                                      std::vector<uint32_t>{0, KESH_BOUNDARY_FILE_STREAM, kPacked, 50},
                                      std::vector<uint32_t>{0, KESH_BOUNDARY_FILE_CHUNKED, kPacked, 0},
                                      std::vector<uint32_t>{0, KESH_BOUNDARY_FILE_CALLBACK_READ, kData, 100},
                                      std::vector<uint32_t>{0, KESH_BOUNDARY_FILE_SEEK, kData, 100},
                                      std::vector<uint32_t>{0, KESH_BOUNDARY_FILE_READ, 0xFFFF, 0xFFFFFFFFu}));
}

// An in-memory provider: the files it holds, and what it was asked.
std::map<std::string, Bytes> s_files;

// The load function returns a malloc'd copy that the caller then owns, and null for an absent file
// and an empty one alike. The second function tells those two apart. The size function gives -1
// for an absent file and 0 for an empty one.
const KeshDiscFilesProvider s_memory = {
    [](void *, const char *path, size_t *out_size) -> uint8_t * {
        // Keys are compared exactly, so a file has to be stored under its full path with the root
        // in front.
        const auto it = s_files.find(path);
        if (it == s_files.end() || it->second.empty()) return nullptr;
        auto *copy = static_cast<uint8_t *>(std::malloc(it->second.size()));
        std::memcpy(copy, it->second.data(), it->second.size());
        *out_size = it->second.size();
        return copy;
    },
    [](void *, const char *path) { return s_files.count(path) ? 1 : 0; },
    [](void *, const char *path) -> int64_t {
        const auto it = s_files.find(path);
        return it == s_files.end() ? -1 : static_cast<int64_t>(it->second.size());
    },
    nullptr};

// None of these files exists in the disc folder, so each success proves that the provider was
// asked. The errors match those of real files: EMPTY exists but yields nothing, which is IO, while
// OTHER is not in the map, which is NOT_FOUND.
TEST_F(DiscLayer, AnotherProviderServesImmediateReadsSizesAndStreams) {
    s_files.clear();
    const std::string root = disc_.str();
    s_files[root + "/TEST/DATA.BIN"] = {1, 2, 3};
    s_files[root + "/TEST/PACKED.BIN"] = kesh::test::compress_resource(Bytes(10, 4));
    s_files[root + "/TEST/EMPTY.BIN"] = {};
    kesh_disc_use_files_provider(&s_memory);
    EXPECT_EQ(&s_memory, kesh_disc_files_provider());
    EXPECT_EQ(3, cdrom_queue_read(kData, ram(0)));
    EXPECT_EQ((Bytes{1, 2, 3}), Bytes(ram(0), ram(3)));
    EXPECT_EQ(10, cdrom_stream(kPacked, ram(0)));
    EXPECT_EQ(-1, cdrom_queue_read(kEmpty, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_IO, last_error());
    EXPECT_EQ(-2, cdrom_queue_read(kOther, ram(0)));
    EXPECT_EQ(KESH_NATIVE_CD_ERROR_NOT_FOUND, last_error());
    // Null puts another provider back in place of s_memory.
    kesh_disc_use_files_provider(nullptr);
    EXPECT_NE(&s_memory, kesh_disc_files_provider());
}

// All trailing slashes go, except that a root made only of slashes keeps one; otherwise "/" would
// become an empty path.
TEST(DiscRoot, TrailingSlashesAreDropped) {
    struct Case {
        const char *given;
        const char *stored;
    };
    for (const Case &c : {Case{"/data/disc/", "/data/disc"}, Case{"/data//", "/data"}, Case{"/", "/"},
                          Case{"///", "/"}, Case{"rel/", "rel"}}) {
        ASSERT_EQ(0, kesh_native_cd_set_disc_root(c.given)) << c.given;
        EXPECT_STREQ(c.stored, kesh_native_cd_get_disc_root()) << c.given;
    }
    EXPECT_EQ(-1, kesh_native_cd_set_disc_root(nullptr));
    EXPECT_EQ(-1, kesh_native_cd_set_disc_root(""));
    EXPECT_EQ(-1, kesh_native_cd_set_disc_root(std::string(4096, 'x').c_str()));
    // The limit applies after the slashes are dropped: 4,097 characters are given, and 4,095 of
    // them are stored.
    EXPECT_EQ(0, kesh_native_cd_set_disc_root((std::string(4095, 'x') + "//").c_str()));
    // The comma operator sets the root before it is read back, and the process is left with a
    // short root again.
    EXPECT_STREQ("rel", (kesh_native_cd_set_disc_root("rel"), kesh_native_cd_get_disc_root()));
}

// The threadsafe style runs each statement in a newly started process, where no root has been
// chosen yet. The child can report only through its exit code, so the checks are gathered into one
// flag.
TEST(DiscRoot, EnvironmentGivesTheRootUnlessOneWasGiven) {
    // The root's choice is made once per process, so this runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An empty value and one of 4,096 characters are passed over and leave the default "disc" open
    // to change. The first usable value is taken, without its slashes, and after that a new value
    // has no effect even when cdrom_init runs again.
    EXPECT_EXIT(
        {
            auto same = [](const char *want) { return std::strcmp(kesh_native_cd_get_disc_root(), want) == 0; };
            bool ok = same("disc");
            setenv("KESH_DISC_PATH", "", 1);
            cdrom_init();
            ok = ok && same("disc");
            setenv("KESH_DISC_PATH", std::string(4096, 'y').c_str(), 1);
            cdrom_init();
            ok = ok && same("disc");
            setenv("KESH_DISC_PATH", "/from/env//", 1);
            cdrom_init();
            ok = ok && same("/from/env");
            setenv("KESH_DISC_PATH", "/again", 1);
            cdrom_init();
            ok = ok && same("/from/env");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A root given by a call before cdrom_init wins over the environment.
    EXPECT_EXIT(
        {
            kesh_native_cd_set_disc_root("/command/line");
            setenv("KESH_DISC_PATH", "/from/env", 1);
            cdrom_init();
            std::exit(std::strcmp(kesh_native_cd_get_disc_root(), "/command/line") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
