// The DMA register file and the decoder channels' block moves, against a recording stand-in for the movie
// decoder (defined here, so the layer's own decoder is not linked into this program).

#include "psrt/dma.h"
#include "psrt/kernel.h"
#include "psrt/mdec.h"
#include "tests/psrt_kernel/kernel_fixture.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One recorded call. The address is kept as a number so that it compares directly with what the
// address register reads back.
struct Move {
    int channel;
    uintptr_t data;
    uint32_t words;
};

struct FakeDecoder {
    int answer = 0;  // what each move returns
    std::vector<Move> moves;
};
FakeDecoder g_decoder;

}  // namespace

// Defined outside the unnamed namespace, because the layer's calls must link to it. The call is
// recorded before the answer is given, so the list counts attempts, refused ones included.
int Psrt_MdecDmaIn(const uint32_t *data, uint32_t words) {
    g_decoder.moves.push_back({DMA_CHANNEL_MDEC_IN, reinterpret_cast<uintptr_t>(data), words});
    return g_decoder.answer;
}

// Records the target address but writes no data there, so tests can check addresses and lengths,
// not buffer contents.
int Psrt_MdecDmaOut(uint32_t *data, uint32_t words) {
    g_decoder.moves.push_back({DMA_CHANNEL_MDEC_OUT, reinterpret_cast<uintptr_t>(data), words});
    return g_decoder.answer;
}

namespace {

std::array<uint32_t, 4096> g_buffer;
const uint64_t kBufferAddress = reinterpret_cast<uintptr_t>(g_buffer.data());

class DmaTest : public psrt_test::KernelTest {
protected:
    // Also called by hand between the cases of a table test, so it has to bring registers, decoder
    // record and journal back to the same start each time.
    void SetUp() override {
        KernelTest::SetUp();
        for (int channel : {DMA_CHANNEL_MDEC_IN, DMA_CHANNEL_MDEC_OUT}) {
            // Control goes first so that no channel is still armed while its block and address are
            // being cleared.
            Psrt_DmaWrite(channel, DMA_REGISTER_CONTROL, 0);
            Psrt_DmaWrite(channel, DMA_REGISTER_BLOCK, 0);
            Psrt_DmaWrite(channel, DMA_REGISTER_ADDRESS, 0);
        }
        Psrt_DmaWriteControl(0);
        g_decoder = FakeDecoder{};
        // The base SetUp has just removed the callbacks. With these in place, a completed input
        // move writes c0 to the journal and a completed output move writes c1.
        DMACallback(DMA_CHANNEL_MDEC_IN, psrt_test::kMarkCallbacks[0]);
        DMACallback(DMA_CHANNEL_MDEC_OUT, psrt_test::kMarkCallbacks[1]);
    }

    // Control has to be written last: that write is what starts a move, using the address and
    // block already in the registers.
    static void Arm(int channel, uint32_t block, uint32_t control) {
        Psrt_DmaWrite(channel, DMA_REGISTER_ADDRESS, kBufferAddress);
        Psrt_DmaWrite(channel, DMA_REGISTER_BLOCK, block);
        Psrt_DmaWrite(channel, DMA_REGISTER_CONTROL, control);
    }
};

}  // namespace

TEST_F(DmaTest, DecoderChannelsMoveArmedBlocks) {
    struct Case {
        const char *name;
        int channel;
        uint32_t dpcr;
        uint32_t control;
        uint32_t block;
        uint32_t words;  // 0: nothing moves
    };
    // The block value holds the block count in its high half and the words per block in its low
    // half, so 0x00040010 is 4 * 16 = 64 words. In the control value 0x01000000 starts the
    // channel, 0x200 selects sync mode 1, bit 0 means from memory and bit 1 means decreasing
    // addresses. In the enable value, 0x08 stands for the input channel and 0x80 for the output
    // channel. Each row that moves nothing breaks one of these conditions.
    const Case cases[] = {
        {"in, 4 blocks of 16 words", DMA_CHANNEL_MDEC_IN, 0x08, 0x01000201, 0x00040010, 64},
        {"out, 4 blocks of 16 words", DMA_CHANNEL_MDEC_OUT, 0x80, 0x01000200, 0x00040010, 64},
        {"in, bits outside the armed mask", DMA_CHANNEL_MDEC_IN, 0x88, 0x71000201, 0x00020020, 64},
        {"in, the library's 32-word blocks", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000201, 0x00010020, 32},
        {"in, channel disabled", DMA_CHANNEL_MDEC_IN, 0x80, 0x01000201, 0x00040010, 0},
        {"out, channel disabled", DMA_CHANNEL_MDEC_OUT, 0x08, 0x01000200, 0x00040010, 0},
        {"in, direction to memory", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000200, 0x00040010, 0},
        {"out, direction from memory", DMA_CHANNEL_MDEC_OUT, 0x88, 0x01000201, 0x00040010, 0},
        {"in, not started", DMA_CHANNEL_MDEC_IN, 0x88, 0x00000201, 0x00040010, 0},
        {"in, sync mode 0", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000001, 0x00040010, 0},
        {"in, sync mode 2", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000401, 0x00040010, 0},
        {"in, decreasing addresses", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000203, 0x00040010, 0},
        {"in, no blocks", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000201, 0x00000010, 0},
        {"in, empty blocks", DMA_CHANNEL_MDEC_IN, 0x88, 0x01000201, 0x00040000, 0},
    };
    for (const Case &c : cases) {
        // Registers, recorded moves and journal entries would otherwise carry over from the
        // previous case.
        SetUp();
        Psrt_DmaWriteControl(c.dpcr);
        Arm(c.channel, c.block, c.control);
        const bool moved = c.words != 0;
        ASSERT_EQ(moved ? 1u : 0u, g_decoder.moves.size()) << c.name;
        if (moved) {
            EXPECT_EQ(c.channel, g_decoder.moves[0].channel) << c.name;
            EXPECT_EQ(kBufferAddress, g_decoder.moves[0].data) << c.name;
            EXPECT_EQ(c.words, g_decoder.moves[0].words) << c.name;
        }
        // A finished move leaves the address just past the data: 64 words advance it by 256 bytes.
        // Without a move it stays as written.
        EXPECT_EQ(kBufferAddress + (moved ? c.words * 4 : 0), Psrt_DmaRead(c.channel, DMA_REGISTER_ADDRESS)) << c.name;
        // The block count runs down to zero while the block size stays, so 0x00040010 reads back
        // as 0x00000010.
        EXPECT_EQ(moved ? c.block & 0xFFFF : c.block, Psrt_DmaRead(c.channel, DMA_REGISTER_BLOCK)) << c.name;
        // Only the start bit is cleared by a move. The row with extra bits goes from 0x71000201 to
        // 0x70000201.
        EXPECT_EQ(moved ? c.control & ~0x01000000u : c.control, Psrt_DmaRead(c.channel, DMA_REGISTER_CONTROL))
            << c.name;
        const psrt_test::Journal::Entries completions =
            moved ? psrt_test::Journal::Entries{"c" + std::to_string(c.channel)} : psrt_test::Journal::Entries{};
        EXPECT_EQ(completions, psrt_test::journal.entries()) << c.name;
    }
}

TEST_F(DmaTest, EnablingTheChannelLaterNeedsAnotherControlWrite) {
    Arm(DMA_CHANNEL_MDEC_IN, 0x00040010, 0x01000201);
    // The channel is fully armed at this point, yet enabling it does not look at armed channels
    // again. Only the repeated control write below starts the move.
    Psrt_DmaWriteControl(DmaControlRegister::kMdecInEnable);
    EXPECT_TRUE(g_decoder.moves.empty());
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_CONTROL, 0x01000201);
    ASSERT_EQ(1u, g_decoder.moves.size());
    EXPECT_EQ(64u, g_decoder.moves[0].words);
}

TEST_F(DmaTest, RefusedTransferStaysArmedUntilTheNextControlWrite) {
    *dma_dpcr = 0x88;
    // A store through the dma_dpcr pointer and the read function reach the same register.
    EXPECT_EQ(0x88u, Psrt_DmaReadControl());
    g_decoder.answer = -1;
    Arm(DMA_CHANNEL_MDEC_OUT, 0x00020010, 0x01000200);
    // The attempt was made and refused, so address and block stay as they were and no completion
    // is reported.
    EXPECT_EQ(1u, g_decoder.moves.size());
    EXPECT_EQ(kBufferAddress, Psrt_DmaRead(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_ADDRESS));
    EXPECT_EQ(0x00020010u, Psrt_DmaRead(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_BLOCK));
    EXPECT_TRUE(psrt_test::journal.entries().empty());

    g_decoder.answer = 0;
    // Writing the same control value again is enough to retry, since the refused attempt left the
    // other registers intact.
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL, 0x01000200);
    EXPECT_EQ(2u, g_decoder.moves.size());
    // Two blocks of 16 words are 32 words, or 128 bytes.
    EXPECT_EQ(kBufferAddress + 128, Psrt_DmaRead(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_ADDRESS));
    EXPECT_EQ(psrt_test::Journal::Entries{"c1"}, psrt_test::journal.entries());
}

namespace {

size_t g_moves_seen_by_callback = 0;

// Starts the decoder's output from the input's completion, as a decoding library does.
void StartOutputOnCompletion() {
    psrt_test::journal.add("in done");
    // An offset of 1024 bytes keeps the output address apart from the input address, so the test
    // can tell which move used which.
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_ADDRESS, kBufferAddress + 1024);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_BLOCK, 0x00010020);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL, 0x01000200);
    // Sampled straight after the control write. A count still at 1 shows that the output move had
    // not begun while this callback was running.
    g_moves_seen_by_callback = g_decoder.moves.size();
}

}  // namespace

TEST_F(DmaTest, WritesFromACompletionCallbackArePickedUpByTheRunningLoop) {
    DMACallback(DMA_CHANNEL_MDEC_IN, StartOutputOnCompletion);
    // Enables both channels up front, because the callback arms the output but does not touch the
    // enable register.
    Psrt_DmaWriteControl(0x88);
    Arm(DMA_CHANNEL_MDEC_IN, 0x00010020, 0x01000201);
    // The callback's control write did not run a transfer of its own.
    EXPECT_EQ(1u, g_moves_seen_by_callback);
    ASSERT_EQ(2u, g_decoder.moves.size());
    EXPECT_EQ(DMA_CHANNEL_MDEC_OUT, g_decoder.moves[1].channel);
    EXPECT_EQ(kBufferAddress + 1024, g_decoder.moves[1].data);
    EXPECT_EQ(32u, g_decoder.moves[1].words);
    EXPECT_EQ((psrt_test::Journal::Entries{"in done", "c1"}), psrt_test::journal.entries());
}

TEST_F(DmaTest, OtherChannelsAndBadRegistersAreIgnored) {
    struct Case {
        int channel;
        int offset;
        uint64_t value;
        const char *warning;  // null: silent
    };
    const Case cases[] = {
        {DMA_CHANNEL_SPU, DMA_REGISTER_CONTROL, 0x01000201, "][DmaSpu] SyncMode 1 is invalid for SPU"},
        {DMA_CHANNEL_SPU, DMA_REGISTER_CONTROL, 0x01000401, "][DmaSpu] SyncMode 2 is invalid for SPU"},
        {DMA_CHANNEL_SPU, DMA_REGISTER_ADDRESS, 0x1000, nullptr},
        {DMA_CHANNEL_SPU, DMA_REGISTER_BLOCK, 0x00010010, nullptr},
        {DMA_CHANNEL_GPU, DMA_REGISTER_CONTROL, 0x01000201, nullptr},
        {DMA_CHANNEL_CD, DMA_REGISTER_CONTROL, 0x01000201, nullptr},
        {DMA_CHANNEL_PIO, DMA_REGISTER_CONTROL, 0x01000201, nullptr},
        {DMA_CHANNEL_OTC, DMA_REGISTER_CONTROL, 0x11000002, nullptr},
        {DMA_CHANNEL_MDEC_IN, 3, 0x01000201, "][Psrt_DmaWrite] offset 3 invalid for DMA channel 0"},
        {DMA_CHANNEL_MDEC_IN, -1, 0x01000201, "][Psrt_DmaWrite] offset -1 invalid for DMA channel 0"},
        {7, DMA_REGISTER_CONTROL, 0x01000201, "][Psrt_DmaWrite] DMA channel 7 is invalid"},
        {-1, DMA_REGISTER_CONTROL, 0x01000201, "][Psrt_DmaWrite] DMA channel -1 is invalid"},
    };
    // With everything enabled, a missing move cannot be put down to a disabled channel.
    Psrt_DmaWriteControl(0xFFFFFFFF);
    for (const Case &c : cases) {
        kesh::test::SdlLogCapture log;
        Psrt_DmaWrite(c.channel, c.offset, c.value);
        // Taken before the register is read back, so the count covers the write alone.
        const auto lines = log.lines();
        if (c.warning) {
            ASSERT_EQ(1u, lines.size()) << c.channel << "/" << c.offset;
            EXPECT_EQ(SDL_LOG_PRIORITY_WARN, lines[0].priority);
            // A search from the end limited to position 0 is a test for how the text starts. The
            // path and line number that follow are left unchecked.
            EXPECT_EQ(0u, lines[0].text.rfind("[W][", 0)) << lines[0].text;
            EXPECT_NE(std::string::npos, lines[0].text.find(c.warning)) << lines[0].text;
        } else {
            EXPECT_TRUE(lines.empty()) << c.channel << "/" << c.offset;
        }
        // Ignored writes are not stored either: the read gives 0 even though a nonzero value was
        // written, and bad channels and offsets also read as 0.
        EXPECT_EQ(0u, Psrt_DmaRead(c.channel, c.offset)) << c.channel << "/" << c.offset;
    }
    EXPECT_TRUE(g_decoder.moves.empty());
    // The rows with offsets 3 and -1 named this channel, so this shows they did not spill into its
    // real control register.
    EXPECT_EQ(0u, Psrt_DmaRead(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_CONTROL));
}
