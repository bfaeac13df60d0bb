// The streamed input ring: compressed resources delivered sector by sector through the disc layer's
// callback reads and decoded by a consumer that runs irregularly, and compaction that defers a sector
// instead of writing in front of the ring.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "game/src/main/decompress.h"
#include "game/src/main/stream_ring.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "tests/cd/disc_fakes.h"
#include "tests/support/bytes.h"
#include "tests/support/compressed_data.h"
#include "tests/support/temp_dir.h"

namespace {

using kesh::test::Bytes;

constexpr int32_t kPacked = 6003;  // TEST/PACKED.BIN
constexpr uint8_t kUntouched = 0xEE;

uint8_t *ring() { return kesh_native_arena_place(CD_STREAM_RING_ADDRESS); }

Bytes resource_data(std::mt19937_64 &rng, size_t size) {
    Bytes data;
    while (data.size() < size) {
        const size_t n = 1 + rng() % 400;
        if (rng() % 2 == 0) {
            for (size_t i = 0; i < n; ++i) data.push_back(static_cast<uint8_t>(rng()));
        } else {
            data.insert(data.end(), n, static_cast<uint8_t>(rng() % 16));
        }
    }
    data.resize(size);
    return data;
}

// The ring's callback, noting what is still to come so the consumer can tell when the end is near.
uint32_t s_remaining = 0;

uint8_t *ring_callback(int32_t delivered, uint32_t remaining) {
    s_remaining = remaining;
    return cdrom_handle_stream_data(delivered, remaining);
}

TEST(StreamRing, ResourcesArriveSectorBySectorAndDecodeWhole) {
    kesh::test::TempDir disc;
    ASSERT_EQ(0, kesh_native_cd_set_disc_root(disc.str().c_str()));
    std::mt19937_64 rng(4104);
    uint32_t deferred = 0;
    bool wrapped = false;
    for (int round = 0; round < 40; ++round) {
        cdrom_init();
        std::memset(kesh_native_ram, kUntouched, KESH_NATIVE_RAM_BYTES);
        std::memset(kesh_native_scratchpad, 0, sizeof(CdStreamState));
        const Bytes data = resource_data(rng, 20000 + rng() % 60000);
        const Bytes packed = kesh::test::compress_resource(data, static_cast<uint8_t>(rng()));
        kesh::test::write_file(disc / "TEST/PACKED.BIN", packed);
        ASSERT_EQ(static_cast<int32_t>(packed.size()), cdrom_queue_read_with_callback(kPacked, ring_callback));
        s_remaining = static_cast<uint32_t>(packed.size());

        CdStreamState &s = *cdrom_stream_state();
        Bytes out(data.size() + 1);
        uint8_t *o = out.data();
        int32_t status = 1;
        for (int step = 0; status != 0 && step < 200000; ++step) {
            cdrom_process_state();
            wrapped = wrapped || s.wrap_overflow != 0;
            // The consumer does not always run, and does not always say it took the data; near the end it
            // does both, so the last sectors join what is left rather than wait in the wrap zone.
            const bool near_end = s_remaining <= 2 * 2048;
            if ((!near_end && rng() % 3 == 0) || s.buffer_start == nullptr) continue;
            // Decode some of what is buffered, with an output budget that may stop it first.
            uint8_t *budget = o + std::min<size_t>(static_cast<size_t>(out.data() + out.size() - o), rng() % 4000);
            status = cdrom_decompress_data(&s.input_cursor, &o, s.buffer_start + s.bytes_buffered, budget, out.data());
            s.bytes_consumed = static_cast<uint32_t>(s.input_cursor - s.buffer_start);
            if (near_end || rng() % 2 == 0) cdrom_clear_data_ready(&s.data_ready);
        }
        ASSERT_EQ(0, status) << "round " << round;
        ASSERT_EQ(data, Bytes(out.data(), o)) << "round " << round;
        EXPECT_EQ(1, s.input_complete) << "round " << round;
        EXPECT_EQ(KESH_NATIVE_CD_ERROR_NONE, kesh_native_cd_get_last_error()) << "round " << round;
        // Nothing lands outside the ring.
        EXPECT_EQ(kUntouched, ring()[-1]) << "round " << round;
        EXPECT_EQ(kUntouched, ring()[CD_STREAM_RING_BYTES]) << "round " << round;
        deferred += s.deferred_sectors;
    }
    EXPECT_TRUE(wrapped) << "no round put a sector in the wrap zone";
    EXPECT_GT(deferred, 0u) << "no round had to wait for room";
}

TEST(StreamRing, CompactionThatWouldStartBeforeTheRingDefers) {
    std::memset(ring() - 512, kUntouched, 512 + CD_STREAM_RING_BYTES);
    CdStreamState &s = *cdrom_stream_state();
    // 400 bytes left undecoded in the linear area while the data goes on in the wrap zone.
    s.data_ready = 0;
    s.input_complete = 0;
    s.buffer_start = ring() + 6000;
    s.input_cursor = ring() + 6100;
    s.bytes_buffered = 2000;
    s.bytes_consumed = 1600;
    s.wrap_overflow = 2048;
    s.deferred_sectors = 0;
    EXPECT_EQ(nullptr, cdrom_handle_stream_data(10240, 8192));
    EXPECT_EQ(1u, s.deferred_sectors);
    EXPECT_EQ(ring() + 6000, s.buffer_start) << "the state stays as it was";
    for (int i = 1; i <= 512; ++i) EXPECT_EQ(kUntouched, ring()[-i]) << i;

    // Once the consumer has taken all but 280 bytes, the tail goes right in front of the wrap zone's data.
    s.bytes_consumed = 1720;
    uint8_t *place = cdrom_handle_stream_data(10240, 8192);
    EXPECT_EQ(ring() + CD_STREAM_WRAP_ZONE + 2048, place);
    EXPECT_EQ(ring(), s.buffer_start);
    EXPECT_EQ(280u + 2048 + 2048, s.bytes_buffered);
    EXPECT_EQ(0u, s.wrap_overflow);
    EXPECT_EQ(1, s.data_ready);
}

TEST(StreamRing, CompactionThatLeavesNoRoomJoinsTheDataAndDefers) {
    CdStreamState &s = *cdrom_stream_state();
    // 6,144 bytes in the wrap zone: joined to a 100-byte tail they fill the ring too far for a sector.
    s.data_ready = 0;
    s.buffer_start = ring() + 1;
    s.input_cursor = ring() + 7900;
    s.bytes_buffered = 8000;
    s.bytes_consumed = 7900;
    s.wrap_overflow = 6144;
    s.deferred_sectors = 0;
    std::memset(ring() + CD_STREAM_WRAP_ZONE, 0x77, 6144);
    EXPECT_EQ(nullptr, cdrom_handle_stream_data(30000, 10000));
    EXPECT_EQ(1u, s.deferred_sectors);
    EXPECT_EQ(ring() + CD_STREAM_WRAP_ZONE - 100, s.buffer_start);
    EXPECT_EQ(s.buffer_start, s.input_cursor);
    EXPECT_EQ(100u + 6144, s.bytes_buffered);
    EXPECT_EQ(0u, s.wrap_overflow);
    EXPECT_EQ(1, s.data_ready) << "the consumer is to take the joined data from its new place";
}

TEST(StreamRing, TheLastSectorsWordsMustFit) {
    CdStreamState &s = *cdrom_stream_state();
    // A last sector of 3 bytes is written as 4: the wrap zone may not reach the byte being decoded.
    s.data_ready = 1;
    s.buffer_start = ring() + 1;
    s.bytes_buffered = CD_STREAM_RING_BYTES - 1;
    s.wrap_overflow = 0;
    s.input_cursor = ring() + CD_STREAM_WRAP_ZONE + 3;
    s.deferred_sectors = 0;
    EXPECT_EQ(nullptr, cdrom_handle_stream_data(100000, 3));
    s.input_cursor = ring() + CD_STREAM_WRAP_ZONE + 4;
    EXPECT_EQ(ring() + CD_STREAM_WRAP_ZONE, cdrom_handle_stream_data(100000, 3));
    EXPECT_EQ(1, s.input_complete);
    EXPECT_EQ(3u, s.wrap_overflow);
}

}  // namespace
