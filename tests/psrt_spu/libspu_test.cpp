// The console sound library over the processor: what a start programs, the transfer address and the
// transfers with their completion, the reverb's work-area check and the interrupt switch.

#include <algorithm>
#include <cstring>
#include <vector>

#include "psrt/dma.h"
#include "psrt/kernel.h"
#include "psrt/libspu.h"
#include "tests/psrt_spu/spu_fixture.h"
#include "tests/support/spu_adpcm.h"

namespace kesh::test {
namespace {

// Runs every test on a library cold-started over the fixture's cleared processor, and shuts the
// library down afterwards. Sound memory is read back directly through the processor, so a check
// does not depend on the library's own read path.
class SpuLibrary : public SpuTest {
public:
    void SetUp() override {
        SpuTest::SetUp();
        // This pointer is a global that outlives a test. One left set would take the completion
        // that a later test expects from the event.
        _spu_transferCallback = nullptr;
        SpuInit();
    }
    void TearDown() override { SpuQuit(); }

    static std::vector<uint8_t> memory(uint32_t address, uint32_t size) {
        std::vector<uint8_t> bytes(size);
        Psrt_SpuMemRead(address, bytes.data(), size);
        return bytes;
    }
};

// Voice blocks lie one after another, so the field is a byte offset inside one block: the pitch of
// voice 3 is at 3 * SPU_VOICE_REG_BYTES plus the offset of pitch.
uint16_t voice_register(unsigned v, size_t field) { return Psrt_SpuRead(v * SPU_VOICE_REG_BYTES + static_cast<unsigned>(field)); }

TEST_F(SpuLibrary, ColdStartPutsEveryVoiceOnTheSilentBlockAndHotStartKeepsThem) {
    const std::vector<uint8_t> silent(16, 7);
    EXPECT_EQ(memory(0x1000, 16), silent);
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        EXPECT_EQ(voice_register(v, offsetof(tagSpuVoiceRegister, pitch)), 0x3FFF) << v;
        EXPECT_EQ(voice_register(v, offsetof(tagSpuVoiceRegister, addr)), 0x1000 / 8) << v;
        EXPECT_EQ(voice_register(v, offsetof(tagSpuVoiceRegister, volume)), 0) << v;
        EXPECT_EQ(voice_register(v, offsetof(tagSpuVoiceRegister, adsr)), 0) << v;
    }
    EXPECT_EQ(read(SPU_REG_KEY_ON), 0xFFFF);
    EXPECT_EQ(read(SPU_REG_KEY_ON_HIGH), 0x00FF);
    EXPECT_EQ(read(SPU_REG_KEY_OFF), 0xFFFF) << "every voice started is released at once";
    EXPECT_EQ(read(SPU_REG_KEY_OFF_HIGH), 0x00FF);
    EXPECT_EQ(read(SPU_REG_SPUCNT), 0xC000);
    EXPECT_EQ(read(SPU_REG_MAIN_VOL), 0);
    EXPECT_EQ(read(SPU_REG_REV_WORK_ADDR), 0xFFFE);
    EXPECT_EQ(Psrt_DmaReadControl() & DmaControlRegister::kSpuOnAtPriority3, DmaControlRegister::kSpuOnAtPriority3);

    // Marks sound memory, one voice register and the control word, then hot-starts: the first two
    // marks must survive, while the control word goes from 0xC081 back to 0xC000.
    upload(0x1000, Bytes(16, 0x55));
    write(3 * SPU_VOICE_REG_BYTES + offsetof(tagSpuVoiceRegister, pitch), 0x1234);
    write(SPU_REG_SPUCNT, 0xC081);
    _SpuInit(1);
    EXPECT_EQ(memory(0x1000, 16), std::vector<uint8_t>(16, 0x55));
    EXPECT_EQ(voice_register(3, offsetof(tagSpuVoiceRegister, pitch)), 0x1234);
    EXPECT_EQ(read(SPU_REG_SPUCNT), 0xC000) << "a hot start still programs the control word";
}

TEST_F(SpuLibrary, TransferStartIsRoundedUpAndARefusedOneKeepsThePrevious) {
    struct Case {
        uint32_t asked;
        uint32_t answer;
        uint32_t lands_at;  // where a write goes afterwards
    };
    ASSERT_EQ(SpuSetTransferStartAddr(0x2000), 0x2000u);
    uint32_t current = 0x2000;
    // The order of the cases matters, because a refused one expects the address its predecessor
    // left. Addresses round up to a multiple of 8, so 0x1011 becomes 0x1018. 0x1008 lies below the
    // lowest start, 0x1010, and 0x7FFF9 would round up to 0x80000, the end of memory; both answer
    // 0.
    for (const Case c : {Case{0x1011, 0x1018, 0x1018}, Case{0x1008, 0, 0x1018}, Case{0x1010, 0x1010, 0x1010},
                         Case{0x7FFF8, 0x7FFF8, 0x7FFF8}, Case{0x7FFF9, 0, 0x7FFF8}, Case{0, 0, 0x7FFF8}}) {
        EXPECT_EQ(SpuSetTransferStartAddr(c.asked), c.answer) << std::hex << c.asked;
        // Wipes the marker of the case before. Without this a refused start would find the old
        // bytes in place and pass even if the new write went elsewhere.
        upload(current, Bytes(2, 0));
        const uint8_t marker[2] = {0xC3, 0x3C};
        EXPECT_EQ(SpuWrite(marker, 2), 2u);
        EXPECT_EQ(memory(c.lands_at, 2), std::vector<uint8_t>(marker, marker + 2)) << std::hex << c.asked;
        current = c.lands_at;
    }
}

TEST_F(SpuLibrary, TransfersMoveAtMost0x7EFF0BytesInEitherMode) {
    const Bytes source = random_bytes(SPU_RAM_BYTES, 20);
    for (const long mode : {SPU_TRANSFER_BY_DMA, SPU_TRANSFER_BY_IO}) {
        upload(0, Bytes(SPU_RAM_BYTES, 0));
        EXPECT_EQ(SpuSetTransferMode(mode), mode == SPU_TRANSFER_BY_IO ? 1 : 0);
        // From 0x1010 exactly 0x80000 - 0x1010 = 0x7EFF0 bytes remain, so a full-size request is
        // cut to end on the last byte of memory.
        ASSERT_EQ(SpuSetTransferStartAddr(0x1010), 0x1010u);
        EXPECT_EQ(SpuWrite(source.data(), SPU_RAM_BYTES), 0x7EFF0u) << mode;
        EXPECT_EQ(memory(0x1010, 0x7EFF0), std::vector<uint8_t>(source.begin(), source.begin() + 0x7EFF0)) << mode;
        EXPECT_EQ(memory(0, 0x1010), std::vector<uint8_t>(0x1010, 0)) << "nothing wrapped round, mode " << mode;

        std::vector<uint8_t> back(SPU_RAM_BYTES, 0xEE);
        EXPECT_EQ(SpuRead(back.data(), SPU_RAM_BYTES), 0x7EFF0u) << mode;
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + 0x7EFF0, source.begin())) << mode;
        // The first byte past the limit keeps its fill, which shows that the read is cut in the
        // caller's buffer and not just in the count it answers.
        EXPECT_EQ(back[0x7EFF0], 0xEE) << mode;
    }
}

TEST_F(SpuLibrary, RegisterPortWritesWholeWordsWithoutReadingPastTheBuffer) {
    SpuSetTransferMode(SPU_TRANSFER_BY_IO);
    // The fourth byte starts as 0xAA and must stay so: an odd length may neither pad the last word
    // with zero nor fill it from beyond the three-byte buffer.
    upload(0x2000, Bytes{0, 0, 0, 0xAA});
    SpuSetTransferStartAddr(0x2000);
    const std::vector<uint8_t> three = {1, 2, 3};
    EXPECT_EQ(SpuWrite(three.data(), 3), 3u);
    EXPECT_EQ(memory(0x2000, 4), (std::vector<uint8_t>{1, 2, 3, 0xAA}));
}

int s_transfers_done = 0;
void count_transfer() { ++s_transfers_done; }

TEST_F(SpuLibrary, ATransferEndsWithTheCallbackOrElseTheEvent) {
    const long event = OpenEvent(SPU_EVENT_DESC_DMA, SPU_EVENT_SPEC_DMA, EVENT_MODE_FLAG, nullptr);
    ASSERT_GE(event, 0);
    EnableEvent(event);
    // One transfer and what it must cause: the number of callback runs and the answer of
    // TestEvent. No case expects both, since a callback takes the place of the event.
    struct Case {
        const char *name;
        long mode;
        SpuTransferCallbackProc callback;
        bool read;
        int callbacks;
        long event_fired;
    };
    for (const Case c : {Case{"write, no callback", SPU_TRANSFER_BY_DMA, nullptr, false, 0, 1},
                         Case{"write with a callback", SPU_TRANSFER_BY_DMA, count_transfer, false, 1, 0},
                         Case{"read with a callback", SPU_TRANSFER_BY_IO, count_transfer, true, 1, 0},
                         Case{"read, no callback", SPU_TRANSFER_BY_IO, nullptr, true, 0, 1},
                         // The register port completes nothing: the caller polls.
                         Case{"port write", SPU_TRANSFER_BY_IO, count_transfer, false, 0, 0}}) {
        s_transfers_done = 0;
        _spu_transferCallback = c.callback;
        SpuSetTransferMode(c.mode);
        SpuSetTransferStartAddr(0x3000);
        uint8_t bytes[8] = {};
        c.read ? SpuRead(bytes, sizeof bytes) : SpuWrite(bytes, sizeof bytes);
        EXPECT_EQ(s_transfers_done, c.callbacks) << c.name;
        // TestEvent has to consume the event as it reports it: the first case expects 1 and the
        // second 0, with no reset in between.
        EXPECT_EQ(TestEvent(event), c.event_fired) << c.name;
        EXPECT_EQ(read(SPU_REG_SPUCNT) & SPUCNT_TRANSFER_MODE_MASK, 0) << c.name;
    }
    _spu_transferCallback = nullptr;
    CloseEvent(event);
}

TEST_F(SpuLibrary, ReverbTurnsOnOnlyOverAFreeWorkArea) {
    struct Case {
        const char *name;
        std::vector<tagSpuMalloc> table;  // empty: no table
        long on;
    };
    // The terminator entry also describes the free rest of memory: 0x1010 + 0x7EFF0 = 0x80000.
    const tagSpuMalloc end{SPU_MALLOC_TERMINATOR | 0x1010, 0x7EFF0};
    // After a start the work area begins at 0xFFFE * 8 = 0x7FFF0. The block from 0x1010 to 0x2010
    // stays clear of it, the one running to 0x80000 crosses it, and the one at 0x7FFF8 lies
    // inside. The last case has the same extent as the crossing block but is marked free, so it
    // does not count.
    for (const Case &c : {Case{"no table", {}, 1},
                          Case{"just the terminator", {end, end}, 1},
                          Case{"a block below the work area", {{0x1010, 0x1000}, end}, 1},
                          Case{"a block reaching into it", {{0x1010, 0x7EFF0}, end}, 0},
                          Case{"a block after its start", {{0x7FFF8, 8}, end}, 0},
                          Case{"a free block over it", {{SPU_MALLOC_FREE | 0x1010, 0x7EFF0}, end}, 1}}) {
        SpuInit();
        std::vector<tagSpuMalloc> table(4, end);
        if (!c.table.empty()) {
            ASSERT_EQ(SpuInitMalloc(3, table.data()), 3);
            EXPECT_EQ(table[0].addr, SPU_MALLOC_TERMINATOR | 0x1010) << "one block to the end of memory";
            EXPECT_EQ(table[0].size, 0x7EFF0u);
            // SpuSetReverb is not given the table. It sees these entries through the pointer
            // handed to SpuInitMalloc, so the vector has to stay alive and in place for the calls
            // below.
            std::copy(c.table.begin(), c.table.end(), table.begin());
        }
        EXPECT_EQ(SpuSetReverb(SPU_ON), c.on) << c.name;
        EXPECT_EQ((read(SPU_REG_SPUCNT) & SPUCNT_REVERB_WRITES_ON) != 0, c.on == 1) << c.name;
        const uint16_t control = read(SPU_REG_SPUCNT);
        // A value that is neither on nor off acts as a query: it answers the present state and
        // leaves the control word alone.
        EXPECT_EQ(SpuSetReverb(2), c.on) << c.name;
        EXPECT_EQ(read(SPU_REG_SPUCNT), control) << c.name;
        EXPECT_EQ(SpuSetReverb(SPU_OFF), 0) << c.name;
        EXPECT_EQ(read(SPU_REG_SPUCNT) & SPUCNT_REVERB_WRITES_ON, 0) << c.name;
    }
    tagSpuMalloc untouched{1, 2};
    // A count of zero answers 0 and must not write even the first entry.
    EXPECT_EQ(SpuInitMalloc(0, &untouched), 0);
    EXPECT_EQ(untouched.addr, 1u);
}

int s_interrupts = 0;
void count_interrupt() { ++s_interrupts; }

TEST_F(SpuLibrary, TheInterruptCallbackRunsOnlyWhileTheInterruptIsOn) {
    upload_constant_loop(0x2000, 3);
    set_voice(0, VoiceSetup{.start = 0x2000, .repeat = 0x2000});
    // The interrupt address register counts in units of 8 bytes. It points at the block voice 0
    // loops on, so 200 frames pass it about seven times (7 * 28 = 196).
    write(SPU_REG_IRQ_ADDR, 0x2000 / 8);
    key_on(0);
    EXPECT_EQ(SpuSetIRQCallback(count_interrupt), nullptr);
    // The call answers the callback it replaces, so installing the same one twice shows that the
    // first call stored it.
    EXPECT_EQ(SpuSetIRQCallback(count_interrupt), &count_interrupt);
    struct Step {
        const char *name;
        long irq;
        bool raised;
    };
    // The steps build on each other. -1 skips the call and so tests the state start-up left; 2
    // changes nothing, so the interrupt stays on from the step before.
    for (const Step s : {Step{"off after start-up", -1, false}, Step{"on", SPU_ON, true}, Step{"off", SPU_OFF, false},
                         Step{"on again", SPU_ON, true}, Step{"not a switch", 2, true}}) {
        if (s.irq >= 0) {
            EXPECT_EQ(SpuSetIRQ(s.irq), 0) << s.name;
        }
        s_interrupts = 0;
        pull(200);  // the looping block is fetched every 28 frames
        EXPECT_EQ(s_interrupts > 0, s.raised) << s.name;
    }
    SpuInit();
    s_interrupts = 0;
    pull(200);
    EXPECT_EQ(s_interrupts, 0) << "a start turns the interrupt off and forgets the callback";
}

TEST_F(SpuLibrary, RegisterHelpersWriteWordsAndAddressesInUnits) {
    // The register index counts 16-bit words, hence the halved byte offset. With a last argument
    // of 1 the value is stored in units of 8 bytes: 0x2010 / 8 = 0x402.
    _spu_FsetRXX(SPU_REG_IRQ_ADDR / 2, 0x1234, 0);
    EXPECT_EQ(read(SPU_REG_IRQ_ADDR), 0x1234);
    _spu_FsetRXX(SPU_REG_IRQ_ADDR / 2, 0x2010, 1);
    EXPECT_EQ(read(SPU_REG_IRQ_ADDR), 0x402);
    // The address is rounded up to 0x1018 first. -2 answers it in bytes and -1 in units (0x203); a
    // register index stores the units but still answers the bytes.
    EXPECT_EQ(_spu_FsetRXXa(-2, 0x1011), 0x1018u);
    EXPECT_EQ(_spu_FsetRXXa(-1, 0x1011), 0x1018u / 8);
    EXPECT_EQ(_spu_FsetRXXa(SPU_REG_IRQ_ADDR / 2, 0x1011), 0x1018u);
    EXPECT_EQ(read(SPU_REG_IRQ_ADDR), 0x1018 / 8);
}

TEST_F(SpuLibrary, QuitTakesBackTheChannelCompletionAndStartPutsItBack) {
    // DMACallback answers the handler it replaces, so passing the one expected to be there reads
    // the slot without changing it. The null passed after the quit works the same way.
    EXPECT_EQ(DMACallback(DMA_CHANNEL_SPU, _spu_FiDMA), &_spu_FiDMA);
    SpuQuit();
    EXPECT_EQ(DMACallback(DMA_CHANNEL_SPU, nullptr), nullptr);
    SpuStart();
    EXPECT_EQ(DMACallback(DMA_CHANNEL_SPU, _spu_FiDMA), &_spu_FiDMA);
}

}  // namespace
}  // namespace kesh::test
