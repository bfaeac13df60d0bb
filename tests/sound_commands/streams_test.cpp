// The streamed samples over the fake sound processor, which raises the interrupt when a test says: the
// exact transfers to sound memory and the repeat and interrupt addresses of buffer, one-shot, staged and ring
// streams; short programs zero-filled and writes kept inside sound memory; the voice pair; volume and pan.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"
#include "psrt/spu.h"
#include "src/core/arena.h"
#include "tests/sound_commands/commands_fixture.h"
#include "tests/support/tesk_effects.h"

namespace sound_commands_test {
namespace {

using kesh::test::SpuRamWrite;

// Bits of a program head's flags. They combine: the staged cases use both at once, for a stereo
// program that loops.
constexpr uint32_t kStereo = 0x1;
constexpr uint32_t kLoop = 0x2;
// The silent block starts at 0x1030, and the interrupt that ends a stream is set eight bytes into
// it. The buffer halves keep the same distance, 0x1108 for the half at 0x1100, so the interrupt
// fires once a voice is inside the block and not before it.
constexpr uint32_t kSilentRepeat = 0x1030;
constexpr uint32_t kSilentEnd = 0x1038;
constexpr unsigned kEffect = 1;

// Setting bit 0 makes the value odd and so never zero: 0 gives 1, 1 gives 9, 2 gives 15. A zero in
// sound memory can then only be fill, not program data.
uint8_t pattern(size_t i) { return static_cast<uint8_t>(i * 7 + 1) | 1; }

// A streamed program: the head, then `data_bytes` bytes of a pattern without zeros.
std::vector<uint8_t> program(uint32_t sample_size, uint32_t flags, uint32_t data_bytes, uint32_t loop_offset = 0) {
    // The declared sample_size and the bytes really present are separate arguments, so a test can
    // declare more than it supplies. In a stereo program sample_size counts one channel: 6,000
    // declared goes with 12,000 bytes of data.
    std::vector<uint8_t> bytes(sizeof(TeskXaProgramHeader) + data_bytes);
    TeskXaProgramHeader head{};
    std::memcpy(head.magic, TeskHeader::kMagic, 4);
    head.sample_size = sample_size;
    head.flags = flags;
    head.loop_offset = loop_offset;
    head.pitch = 0x1000;
    std::memcpy(bytes.data(), &head, sizeof head);
    for (size_t i = 0; i < data_bytes; ++i) {
        bytes[sizeof head + i] = pattern(i);
    }
    return bytes;
}

// The program placed at the very end of the console's main memory, where the driver knows its end.
const uint8_t *at_ram_end(const std::vector<uint8_t> &bytes) {
    // The last byte of the program becomes the last byte of main memory, so reading past the
    // program means reading past the memory. A later call writes over the same area, so the
    // pointer is good only until then.
    uint8_t *at = kesh_native_ram + sizeof kesh_native_ram - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
}

// Byte offset of a voice's register from the start of the voice registers. The members used here
// are 0 and 2, the left and right volume, and 6, the start address in units of eight bytes, which
// is why the tests multiply it by 8.
uint16_t voice_reg(unsigned voice, unsigned member) { return static_cast<uint16_t>(voice * SPU_VOICE_REG_BYTES + member); }

class Streams : public Commands {
protected:
    void SetUp() override {
        // The base set-up must come first, since the bank is registered with the driver it
        // prepares. The held effect is there for the voice pair test, which needs effects that
        // occupy voices. The write log is emptied last, so a test's first comparison sees nothing
        // from the set-up.
        Commands::SetUp();
        kesh::test::TeskEffectBank bank;
        bank.programs[kEffect] = {held_effect(), std::nullopt};
        ASSERT_EQ(0, tesk_register_bank(keep(bank.bytes())));
        spu->clear_ram_writes();
    }

    // Raises the interrupt and returns the transfers it caused.
    std::vector<SpuRamWrite> interrupt() {
        // Emptying the log first limits the result to this interrupt. The log is returned by
        // value, so it outlives the next clear.
        spu->clear_ram_writes();
        EXPECT_TRUE(spu->raise_interrupt());
        return spu->ram_writes();
    }
    // Read from the tracker at the moment of the call, so it is meaningful only after a stream has
    // started. The voice pair moves when effects are busy.
    uint32_t first() const { return static_cast<uint32_t>(g_tesk_xa_tracker.first_voice); }
    uint32_t repeat(unsigned n) const { return spu->repeat_address(first() + n); }
    static const uint8_t *ram(uint32_t address) { return Psrt_SpuGetRam() + address; }
    // Whether sound memory at `address` holds the program's data from `offset` on, then zeros to `length`.
    static ::testing::AssertionResult holds(uint32_t address, size_t offset, uint32_t length, size_t data_bytes) {
        // Walks the range byte by byte and stops at the first difference. With offset 0, length
        // 12,000 and 9,000 data bytes, the pattern is wanted up to byte 8,999 and zeros for the
        // last 3,000.
        for (uint32_t i = 0; i < length; ++i) {
            const uint8_t want = offset + i < data_bytes ? pattern(offset + i) : 0;
            if (ram(address)[i] != want) {
                return ::testing::AssertionFailure() << "byte " << i << " at " << std::hex << address << " is "
                                                     << int(ram(address)[i]) << ", not " << int(want);
            }
        }
        return ::testing::AssertionSuccess();
    }
    static void send_one_shot(const void *image, uint32_t address) {
        // The command takes its arguments from the global parameter slots, so all four are filled
        // before it is sent. The address goes through a signed slot: 0xFFFFFFFF travels as -1.
        g_tesk_cmd_params[0].buffer = const_cast<void *>(image);
        g_tesk_cmd_params[1].value = 0x8000;
        g_tesk_cmd_params[2].value = static_cast<int32_t>(address);
        g_tesk_cmd_params[3].value = 0;
        tesk_send_command(TESK_CMD_PLAY_XA_ONE_SHOT);
    }
};

TEST_F(Streams, AMonoBufferStreamRefillsHalfByHalfAndZeroFillsPastTheProgram) {
    // 10,000 bytes: both halves at the start, then three refills; the last reads 1,808 bytes and 240 zeros.
    const uint8_t *p = keep(program(10000, 0, 10000));
    tesk_play_xa_buffer(p, 128, 0);
    // A mono half is 2,048 bytes, so the halves cover 0x1100 to 0x18FF and 0x2100 to 0x28FF and do
    // not touch. The gaps are where a stereo stream keeps its right channel.
    EXPECT_EQ((std::vector<SpuRamWrite>{{0x1100, 2048}, {0x2100, 2048}}), spu->ram_writes());
    EXPECT_EQ(3u << 22, static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask));
    // At the start the repeat address is half B, and the interrupt sits eight bytes inside it.
    // When it fires, half A has been played and can be overwritten.
    EXPECT_EQ(0x2108u, spu->interrupt_address());
    EXPECT_EQ(0x2100u, repeat(0));
    struct Refill {
        uint32_t half;
        size_t offset;
        uint32_t repeat;
        uint32_t interrupt;
    };
    // The start consumed offsets 0 to 4,095, so the refills go on from 4,096 in steps of 2,048,
    // alternating between the halves. The third would reach 10,240, past the 10,000 declared, so
    // it is the last and points the repeat and the interrupt at the silent block.
    const Refill refills[] = {{0x1100, 4096, 0x1100, 0x1108},
                              {0x2100, 6144, 0x2100, 0x2108},
                              {0x1100, 8192, kSilentRepeat, kSilentEnd}};
    for (const Refill &r : refills) {
        SCOPED_TRACE(r.offset);
        EXPECT_EQ((std::vector<SpuRamWrite>{{r.half, 2048}}), interrupt());
        EXPECT_TRUE(holds(r.half, r.offset, 2048, 10000));
        EXPECT_EQ(r.repeat, repeat(0)) << "the refill's repeat reached the processor";
        EXPECT_EQ(r.repeat, repeat(1));
        EXPECT_EQ(r.interrupt, spu->interrupt_address());
    }
    EXPECT_TRUE(interrupt().empty());
    EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask) << "the interrupt at the silent block stopped the stream";
    const std::vector<uint16_t> key_offs = spu->writes_to(SPU_REG_KEY_OFF_HIGH);
    // The key-off wanted is the last but one write to the register. The size is asserted first
    // because the unsigned subtraction would wrap on a shorter list.
    ASSERT_GE(key_offs.size(), 2u);
    // The high key-off register holds voices 16 to 23, so voices 22 and 23 are bits 6 and 7,
    // together 0xC0.
    EXPECT_EQ(0xC0, key_offs[key_offs.size() - 2]) << "voices 22 and 23 keyed off";
}

TEST_F(Streams, ShortAndStereoBufferStreams) {
    struct Case {
        const char *name;
        uint32_t sample_size;
        uint32_t flags;
        uint32_t data_bytes;
        std::vector<SpuRamWrite> start;
        uint32_t interrupt;
        std::vector<SpuRamWrite> refill;  // after one interrupt (none: the stream ended)
        uint32_t left_repeat, right_repeat, next_interrupt;
    };
    // Stereo starts with one transfer of 8,192 bytes: left and right for half A, then left and
    // right for half B, 2,048 each. That uses 4,096 bytes a channel. Of 6,000, the 1,904 left fit
    // one refill, which is therefore the last; of 10,000, 5,904 are left, so the stream goes on
    // with the left repeat at 0x1100 and the right at 0x1900.
    const Case cases[] = {
        {"mono of 4,096 bytes: never refilled", 4096, 0, 4096, {{0x1100, 2048}, {0x2100, 2048}}, kSilentEnd, {}, 0, 0, 0},
        {"mono of 3,000 bytes: half B partly zeros", 3000, 0, 3000, {{0x1100, 2048}, {0x2100, 2048}}, kSilentEnd, {}, 0, 0, 0},
        {"stereo of 6,000 a channel", 6000, kStereo, 12000, {{0x1100, 8192}}, 0x2108, {{0x1100, 4096}},
         kSilentRepeat, kSilentRepeat, kSilentEnd},
        {"stereo of 10,000 a channel", 10000, kStereo, 20000, {{0x1100, 8192}}, 0x2108, {{0x1100, 4096}},
         0x1100, 0x1900, 0x1108},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spu->clear_ram_writes();
        const uint8_t *p = keep(program(c.sample_size, c.flags, c.data_bytes));
        tesk_play_xa_buffer(p, 128, 0);
        EXPECT_EQ(c.start, spu->ram_writes());
        // Two start transfers mean mono, whose first half is checked alone. One transfer means
        // stereo, whose 8,192 bytes lie in sound memory in the same order as in the program.
        EXPECT_TRUE(holds(0x1100, 0, c.start.size() == 2 ? 2048 : 8192, c.data_bytes));
        // Only mono has offset 2,048 at 0x2100, so stereo is exempt; its 0x2100 holds offset 4,096
        // and was covered by the check before. For 3,000 bytes, half B is 952 program bytes and
        // 1,096 zeros.
        EXPECT_TRUE(holds(0x2100, 2048, 2048, c.data_bytes) || c.flags == kStereo);
        EXPECT_EQ(c.interrupt, spu->interrupt_address());
        // An empty refill marks a program that fitted the buffer whole. Its first interrupt is
        // already the silent block's and stops the stream, so this path needs no stop call before
        // the next case.
        if (c.refill.empty()) {
            EXPECT_TRUE(interrupt().empty());
            EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask);
            continue;
        }
        EXPECT_EQ(0x1900u, spu->reg(voice_reg(first() + 1, 6)) * 8u) << "the right channel starts at 0x1900";
        EXPECT_EQ(c.refill, interrupt());
        // The refill takes both channels from offset 8,192. For 12,000 data bytes that is 3,808 of
        // program and 288 zeros.
        EXPECT_TRUE(holds(0x1100, 8192, 4096, c.data_bytes));
        EXPECT_EQ(c.left_repeat, repeat(0));
        EXPECT_EQ(c.right_repeat, repeat(1));
        EXPECT_EQ(c.next_interrupt, spu->interrupt_address());
        tesk_stop_xa();
    }
}

TEST_F(Streams, ALoopingBufferGoesBackToItsLoopPoint) {
    const uint8_t *p = keep(program(6144, kLoop, 6144, 2048));
    tesk_play_xa_buffer(p, 128, 0);
    EXPECT_EQ((std::vector<SpuRamWrite>{{0x1100, 2048}}), interrupt());
    EXPECT_TRUE(holds(0x1100, 4096, 2048, 6144));
    // The third half reached the end of the program at 6,144, so the count starts again with what
    // lies after the loop point: 6,144 - 2,048 = 4,096, exactly two halves. The offsets then
    // alternate between 2,048 and 4,096 without end.
    EXPECT_EQ(4096u, g_tesk_xa_tracker.bytes_remaining) << "the loop's bytes";
    for (size_t offset : {2048, 4096, 2048}) {
        SCOPED_TRACE(offset);
        // The half to be refilled is the one the interrupt is not in. It is worked out before
        // raising the interrupt, because the refill moves the interrupt address.
        const uint32_t half = spu->interrupt_address() == 0x1108 ? 0x2100 : 0x1100;
        EXPECT_EQ((std::vector<SpuRamWrite>{{half, 2048}}), interrupt());
        EXPECT_TRUE(holds(half, offset, 2048, 6144));
        EXPECT_EQ(half, repeat(0));
        EXPECT_NE(0, g_tesk_xa_tracker.voice_mask);
    }
}

TEST_F(Streams, OneShotsWriteTheirProgramAndEndAtTheSilentBlock) {
    struct Case {
        const char *name;
        uint32_t address;
        uint32_t sample_size;
        uint32_t data_bytes;
        std::vector<SpuRamWrite> writes;
        uint32_t interrupt;
    };
    // A transfer carries at most 8,192 bytes, so 12,000 split into 8,192 and 3,808. The short
    // program's interrupt lies just past its middle, rounded down to eight: 0x10000 + 2,508 gives
    // 0x109C8. The long ones have it in the last eight bytes of the first transfer. From 0x7E000
    // that transfer ends exactly at 0x80000, the end of sound memory, so the second is dropped.
    const Case cases[] = {
        {"short", 0x10000, 5000, 5000, {{0x10000, 5000}}, (0x10000 + 2500 + 8) & ~7u},
        {"long", 0x10000, 12000, 12000, {{0x10000, 8192}, {0x12000, 3808}}, 0x10000 + 0x1FF8},
        {"declared past the program: zeros", 0x10000, 12000, 9000, {{0x10000, 8192}, {0x12000, 3808}}, 0x11FF8},
        {"at the end of sound memory: nothing past it", 0x7E000, 12000, 12000, {{0x7E000, 8192}}, 0x7FFF8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        spu->clear_ram_writes();
        send_one_shot(at_ram_end(program(c.sample_size, 0, c.data_bytes)), c.address);
        EXPECT_EQ(c.writes, spu->ram_writes());
        // The length is cut at the end of sound memory, so the check itself does not read past it:
        // from 0x7E000 just 8,192 bytes remain.
        EXPECT_TRUE(holds(c.address, 0, std::min<uint32_t>(c.sample_size, 0x80000 - c.address), c.data_bytes));
        EXPECT_EQ(c.interrupt, spu->interrupt_address());
        EXPECT_EQ(kSilentRepeat, repeat(0));
        EXPECT_EQ(c.address, spu->reg(voice_reg(first(), 6)) * 8u);
        // A one-shot ends in two steps. The first interrupt transfers nothing and moves the
        // interrupt address to the silent block, with the voices still held; the second, raised
        // there, frees them.
        EXPECT_TRUE(interrupt().empty());
        EXPECT_EQ(kSilentEnd, spu->interrupt_address()) << "the end moves to the silent block";
        EXPECT_NE(0, g_tesk_xa_tracker.voice_mask);
        EXPECT_TRUE(interrupt().empty());
        EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask);
    }
}

// The address is the caller's: one so near the top of the range that aligning it would wrap writes nothing,
// rather than at the bottom of sound memory.
TEST_F(Streams, AOneShotAtTheTopOfTheAddressRangeWritesNothing) {
    // Rounding up to eight as (a + 7) & ~7 gives 0 for both in 32 bits, and 0xFFFFFFF9 is the
    // lowest address for which it does.
    for (const uint32_t address : {0xFFFFFFF9u, 0xFFFFFFFFu}) {
        spu->clear_ram_writes();
        send_one_shot(at_ram_end(program(5000, 0, 5000)), address);
        EXPECT_NE(0, g_tesk_xa_tracker.voice_mask) << std::hex << address << ": the one-shot started";
        EXPECT_TRUE(spu->ram_writes().empty()) << std::hex << address;
        tesk_stop_xa();
    }
}

TEST_F(Streams, AStagedProgramPlaysFromWhereItWasUploaded) {
    constexpr uint32_t s = 0x20000;
    struct Case {
        const char *name;
        uint32_t flags;
        uint32_t start0, repeat0, start1, repeat1;
    };
    // Mono plays the same data on both voices, so their addresses are equal. Stereo moves the
    // right voice's start and loop point by right_offset: 0x21000 and 0x21400. Without the loop
    // flag both repeats go to the silent block, although loop_offset is still set.
    const Case cases[] = {
        {"mono, loop", kLoop, s, s + 0x400, s, s + 0x400},
        {"mono", 0, s, kSilentRepeat, s, kSilentRepeat},
        {"stereo, loop", kStereo | kLoop, s, s + 0x400, s + 0x1000, s + 0x1400},
        {"stereo", kStereo, s, kSilentRepeat, s + 0x1000, kSilentRepeat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TeskXaProgramHeader &head = g_tesk_xa_program_staging.header;
        std::memcpy(head.magic, TeskHeader::kMagic, 4);
        head.spu_addr = s;
        head.sample_size = 0x2000;
        head.loop_offset = 0x400;
        head.right_offset = 0x1000;
        head.flags = c.flags;
        tesk_play_staged_xa(128, 1);
        // The samples are expected to be in sound memory already, so starting only points the
        // voices at them.
        EXPECT_TRUE(spu->ram_writes().empty());
        EXPECT_EQ(c.start0, spu->reg(voice_reg(first(), 6)) * 8u);
        EXPECT_EQ(c.repeat0, repeat(0));
        EXPECT_EQ(c.start1, spu->reg(voice_reg(first() + 1, 6)) * 8u);
        EXPECT_EQ(c.repeat1, repeat(1));
        EXPECT_EQ(s + 0x1000 + 8, spu->interrupt_address());
        EXPECT_EQ(3u << 22, g_tesk_sfx_control.reverb_mask) << "reverb on";
        tesk_stop_xa();
        EXPECT_EQ(0u, g_tesk_sfx_control.reverb_mask);
    }
    // The magic from the last case is still in the head, so the zero address alone marks the
    // staging area as empty.
    g_tesk_xa_program_staging.header.spu_addr = 0;
    tesk_play_staged_xa(128, 0);
    EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask) << "nothing staged, nothing plays";
}

class Ring : public Streams {
protected:
    static constexpr uint32_t kBlocks = 4;
    static constexpr uint32_t kBlockBytes = 4096;
    static constexpr uint32_t kSamples = 208;

    void SetUp() override {
        Streams::SetUp();
        // The ring starts zeroed, without a head in any block, so the stream has been started but
        // has nothing to play until fill() is called.
        ring = keep(std::vector<uint8_t>(kBlocks * kBlockBytes));
        ASSERT_EQ(0, tesk_start_xa_stream(ring, kBlocks * kBlockBytes));
    }
    // Fills block `index` as the stream's block at `position` of a stream of `total` bytes.
    void fill(uint32_t index, uint32_t position, uint32_t total, int32_t fade_in = 0) {
        uint8_t *block = ring + index * kBlockBytes;
        TeskXaProgramHeader head{};
        std::memcpy(head.magic, TeskHeader::kMagic, 4);
        head.key = 0x100 + index;
        head.sample_size = total;
        // In a ring block spu_addr carries the position in the stream, not an address in sound
        // memory. The key and the fill byte both contain the block index, so a test can tell from
        // either which block was taken.
        head.spu_addr = position;
        head.flags = kStereo;
        head.pitch = 0x1000;
        head.fade_in_ticks = fade_in;
        std::memcpy(block + 128, &head, sizeof head);
        std::memset(block + kSamples, static_cast<int>(0x10 + index), kBlockBytes - kSamples);
    }
    uint8_t *ring = nullptr;
};

TEST_F(Ring, StartsOnceTwoBlocksAreFilledAndRefillsBlockByBlockAroundTheRing) {
    // A block holds 4,096 - 208 = 3,888 sample bytes. Six blocks' worth on a ring of four makes
    // slots 0 and 1 serve twice.
    constexpr uint32_t total = 6 * 3888;
    fill(0, 0, total);
    tesk_xa_advance_frame();
    EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask) << "one block filled";
    fill(1, 3888, total);
    tesk_xa_advance_frame();
    EXPECT_EQ((std::vector<SpuRamWrite>{{0x1100, 8192}}), spu->ram_writes());
    // The first transfer runs straight through the ring from block 0's samples, so block 1's
    // 208-byte head is copied as well. 3,888 + 208 is 4,096, which puts block 1's samples exactly
    // at 0x2100, the start of half B.
    EXPECT_EQ(0x11u, ram(0x1100 + 3888 + 208)[0]) << "block 1's samples follow its head";
    EXPECT_EQ(0x2108u, spu->interrupt_address());
    EXPECT_EQ(0u, g_tesk_xa_tracker.flags & 0x1000000) << "the ring no longer waits";
    EXPECT_EQ(2u, g_tesk_xa_tracker.upload_block);

    EXPECT_TRUE(interrupt().empty()) << "block 2 is not filled yet: the refill waits";
    // The waiting refill leaves the interrupt address where it was, so the next interrupt tries
    // the same block again.
    EXPECT_EQ(0x2108u, spu->interrupt_address());
    struct Step {
        uint32_t block, position;
        uint32_t half, right, interrupt;
    };
    // Blocks go round the ring while the halves alternate. The right repeat is 0x800 after the
    // left until the last row, whose position equals the total: that refill sends both voices to
    // the silent block.
    const Step steps[] = {{2, 2 * 3888, 0x1100, 0x1900, 0x1108},
                          {3, 3 * 3888, 0x2100, 0x2900, 0x2108},
                          {0, 4 * 3888, 0x1100, 0x1900, 0x1108},
                          {1, total, 0x2100, kSilentRepeat, kSilentEnd}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.block);
        fill(s.block, s.position, total);
        EXPECT_EQ((std::vector<SpuRamWrite>{{s.half, 3888}}), interrupt());
        EXPECT_EQ(0x10u + s.block, ram(s.half)[0]);
        EXPECT_EQ(s.right == kSilentRepeat ? kSilentRepeat : s.half, repeat(0));
        EXPECT_EQ(s.right, repeat(1));
        EXPECT_EQ(s.interrupt, spu->interrupt_address());
        EXPECT_EQ(static_cast<int32_t>(0x100 + s.block), g_tesk_xa_tracker.last_ring_block_key);
    }
    // Two blocks at the start and one for each of the four steps.
    EXPECT_EQ(6, g_tesk_xa_tracker.uploaded_blocks);
    EXPECT_TRUE(interrupt().empty());
    EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask);
}

TEST_F(Ring, AFadeInStartsFromSilence) {
    tesk_set_xa_volume(0x7F);
    // The fade length is given in the first block's head. The total of 100,000 is far more than
    // two blocks, so the stream does not end during the fade.
    fill(0, 0, 100000, 30);
    fill(1, 3888, 100000);
    tesk_xa_advance_frame();
    tesk_xa_advance_frame();
    EXPECT_EQ(0, g_tesk_xa_tracker.volume);
    EXPECT_EQ(30, g_tesk_xa_tracker.volume_fade_ticks);
    EXPECT_EQ(0, spu->reg(voice_reg(first(), 0)));
    tick(4 * 30);
    EXPECT_EQ(0, g_tesk_xa_tracker.volume_fade_ticks);
    // The step is a whole number, 32,512 / 30 = 1,083, so thirty steps reach 32,490 and stop 22
    // short of 0x7F00. The expected value repeats that rounding.
    EXPECT_EQ(30 * (0x7F00 / 30), g_tesk_xa_tracker.volume);
    EXPECT_EQ(g_tesk_xa_tracker.volume >> 1, spu->reg(voice_reg(first(), 0)));
    EXPECT_EQ(0, spu->reg(voice_reg(first(), 2)));
}

TEST_F(Streams, TheVoicePairIsTheHighestFreeOneAndEffectsMakeRoom) {
    struct Case {
        uint32_t busy;
        uint32_t first;
    };
    // A pair may start on an odd voice: with 23 busy, 21 and 22 are taken. In the last case
    // effects hold 12 to 23 except 14 and 15, so the search has to go down to 14.
    for (const Case &c : {Case{0, 22}, Case{3u << 22, 20}, Case{1u << 23, 21}, Case{0xFFFu << 12 & ~(3u << 14), 14}}) {
        SCOPED_TRACE(c.busy);
        g_tesk_sfx_control.active_mask = c.busy;
        tesk_play_xa_buffer(keep(program(4096, 0, 4096)), 128, 0);
        EXPECT_EQ(c.first, first());
        EXPECT_EQ(c.busy, g_tesk_sfx_control.active_mask);
        tesk_stop_xa();
    }
    g_tesk_sfx_control.active_mask = 0;
    // Twelve tagged effects: nothing can be freed, the stream does not start.
    for (int n = 0; n < 12; ++n) {
        // The nonzero tag is what protects these effects; the later round passes 0 and its effects
        // can be replaced.
        tesk_play_sfx(kEffect, 1 << n, 128, 127);
    }
    ASSERT_EQ(0xFFFu << 12, g_tesk_sfx_control.active_mask);
    tesk_play_xa_buffer(keep(program(4096, 0, 4096)), 128, 0);
    EXPECT_EQ(0, g_tesk_xa_tracker.voice_mask);
    tesk_release_all_sfx();
    tick(2);
    g_tesk_sfx_control.active_mask = 0;
    // Twelve untagged ones: the oldest make room.
    for (int n = 0; n < 12; ++n) {
        tesk_play_sfx(kEffect, 0, 128, 127);
        tick();
    }
    ASSERT_EQ(0xFFFu << 12, g_tesk_sfx_control.active_mask);
    tesk_play_xa_buffer(keep(program(4096, 0, 4096)), 128, 0);
    // Asserted first, because with an empty voice mask the overlap check after it would pass
    // without showing anything.
    ASSERT_NE(0, g_tesk_xa_tracker.voice_mask);
    EXPECT_EQ(0u, g_tesk_sfx_control.active_mask & static_cast<uint32_t>(g_tesk_xa_tracker.voice_mask));
}

TEST_F(Streams, VolumeAndPan) {
    // Far more is declared than supplied, so the stream is still running when the volumes are
    // read.
    tesk_play_xa_buffer(keep(program(100000, 0, 4096)), 128, 0);
    const unsigned v = first();
    tesk_set_xa_volume(0x7F);
    // 0x7F becomes 0x7F00 and is halved to 0x3F80 for the register. In the pair, the first voice
    // sounds on the left only and the second on the right only.
    EXPECT_EQ((std::vector<uint16_t>{0x3F80, 0, 0, 0x3F80}),
              (std::vector<uint16_t>{spu->reg(voice_reg(v, 0)), spu->reg(voice_reg(v, 2)), spu->reg(voice_reg(v + 1, 0)),
                                     spu->reg(voice_reg(v + 1, 2))}));
    tesk_set_xa_pan(0);
    const int16_t *gains = g_tesk_pan_gain_table;
    // The right side reads the table from the other end, so pan 0 pairs entry 0 on the left with
    // entry 255 on the right.
    EXPECT_EQ(static_cast<uint16_t>((gains[0] * 0x7F00) >> 16), spu->reg(voice_reg(v, 0)));
    EXPECT_EQ(static_cast<uint16_t>((gains[0xFF] * 0x7F00) >> 16), spu->reg(voice_reg(v + 1, 2)));
    tesk_fade_xa_volume(4, 0);
    EXPECT_EQ(4, g_tesk_xa_tracker.volume_fade_ticks);
    // The fade length comes first and the target second: from 0x7F00 to 0 in 4 ticks is -32,512 /
    // 4 = -8,128 a tick.
    EXPECT_EQ(-0x7F00 / 4, g_tesk_xa_tracker.volume_step);
}

}  // namespace
}  // namespace sound_commands_test
