// The image decompression library: the decoder's reset and tables, and its input and output over DMA
// channels 0 and 1.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "psrt/dma.h"
#include "psrt/kernel.h"
#include "psrt/libpress.h"
#include "psrt/mdec.h"

namespace {

// Drives the decoder through its registers and two DMA channels. Input of either kind, tables or
// codes, goes through MDEC_in as a buffer whose first word is the command and whose data follows;
// MDEC_out starts a transfer of finished pixels. Both wait for the earlier transfer with a bounded
// poll, and a wait that runs out prints the decoder's state and resets it. The DecDCT functions
// are thin layers over these, working on the static table uploads or on the caller's command word.
constexpr uint32_t kQuantCommand = 0x40000001;  // luma and chroma tables
constexpr uint32_t kScaleCommand = 0x60000000;
constexpr int kTableWords = 32;
// A count of polls, 1,048,576, not a length of time.
constexpr uint32_t kPollLimit = 1u << 20;

// Control words of the sequence the library writes.
constexpr uint32_t kControlRequestsOn = MdecControl::kInputRequestOn | MdecControl::kOutputRequestOn;
constexpr uint32_t kDmaDecoderEnables = DmaControlRegister::kMdecInEnable | DmaControlRegister::kMdecOutEnable;
constexpr uint32_t kChannelInStart =
    DmaChannelControl::kStart | DmaChannelControl::kSyncModeBlocks | DmaChannelControl::kFromMemory;
constexpr uint32_t kChannelOutStart = DmaChannelControl::kStart | DmaChannelControl::kSyncModeBlocks;
constexpr uint32_t kBlockWords = 32;

// DecDCTin's mode bits, and the command bits they set.
constexpr int kModeRgb24 = 1 << 0;
constexpr int kModeBit15 = 1 << 1;
// Set for 16-bit pixels and clear for 24-bit ones; the other depth bit stays as the buffer has it.
constexpr uint32_t kDepthLowBit = 1u << MdecCommandWord::kDepthShift;

// The command sits directly before its data, which is the layout MDEC_in expects, so the struct
// can be sent as it stands.
struct TableUpload {
    uint32_t command;
    uint32_t words[kTableWords];
};

// Luma and chroma start from the same 64-byte table, one after the other in the 32 words.
TableUpload make_quant() {
    TableUpload t{kQuantCommand, {}};
    std::memcpy(t.words, kLibpressDefaultQuant, 64);
    std::memcpy(reinterpret_cast<uint8_t *>(t.words) + 64, kLibpressDefaultQuant, 64);
    return t;
}

TableUpload make_scale() {
    TableUpload t{kScaleCommand, {}};
    std::memcpy(t.words, kLibpressDefaultScale, sizeof kLibpressDefaultScale);
    return t;
}

// DecDCTPutEnv overwrites the tables in this upload, and later resets with mode 0 send those
// instead of the defaults.
TableUpload mdec_iq = make_quant();
TableUpload mdec_coef = make_scale();

const uint32_t *as_buffer(const TableUpload &t) { return &t.command; }

bool channel_busy(int channel) {
    return Psrt_DmaRead(channel, DMA_REGISTER_CONTROL) & DmaChannelControl::kStart;
}

void timeout(const char *name);

// Polls until `done`, at most kPollLimit times; false (after the timeout report) when it never was.
template <typename Done> bool bounded_wait(Done done, const char *name) {
    for (uint32_t i = 0; i < kPollLimit; ++i) {
        if (done()) {
            return true;
        }
    }
    timeout(name);
    return false;
}

// Asks the decoder, not the DMA channel: it stays busy while a command is pending or codes are
// still to be decoded, so this can wait on output being read.
bool input_idle() { return !(Psrt_MdecReadStatus() & MdecStatus::kBusy); }
bool output_idle() { return !channel_busy(DMA_CHANNEL_MDEC_OUT); }

// Transfers go in blocks of 32 words: 64 words give a count of 2. The division drops a remainder,
// so 100 words give 3 blocks, or 96 words.
uint32_t block_control(int words) {
    return (static_cast<uint32_t>(words) / kBlockWords) << DmaBlockControl::kBlockCountShift | kBlockWords;
}

// The request bits go on last because the reset clears them, and both channels are stopped first
// so that no old transfer resumes.
void reset_decoder() {
    Psrt_MdecWrite(MDEC_REGISTER_CONTROL, MdecControl::kReset);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_CONTROL, 0);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL, 0);
    Psrt_MdecWrite(MDEC_REGISTER_CONTROL, kControlRequestsOn);
}

int flag(uint32_t value, uint32_t mask) { return (value & mask) ? 1 : 0; }

void timeout(const char *name) {
    // Read before the reset below wipes the state being reported.
    const uint32_t status = Psrt_MdecReadStatus();
    std::printf("%s timeout:\n", name);
    std::printf("\t DMA=(%d,%d), ADDR=(0x%08" PRIx32 "->0x%08" PRIx32 ")\n", channel_busy(DMA_CHANNEL_MDEC_IN),
                channel_busy(DMA_CHANNEL_MDEC_OUT),
                static_cast<uint32_t>(Psrt_DmaRead(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_ADDRESS)),
                static_cast<uint32_t>(Psrt_DmaRead(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_ADDRESS)));
    std::printf("\t FIFO=(%d,%d),BUSY=%d,DREQ=(%d,%d),RGB24=%d,STP=%d\n", flag(status, MdecStatus::kOutputEmpty),
                flag(status, MdecStatus::kInputFull), flag(status, MdecStatus::kBusy),
                flag(status, MdecStatus::kInputRequest), flag(status, MdecStatus::kOutputRequest),
                flag(status, MdecStatus::kRgb24), flag(status, MdecStatus::kBit15));
    std::fflush(stdout);
    // Mode 1 does no waiting. Mode 0 would call MDEC_in, whose wait could time out and come back
    // here.
    MDEC_reset(1);
}

}  // namespace

void MDEC_reset(int mode) {
    switch (mode) {
    case 0:
        reset_decoder();
        // The reset zeroed the decoder's tables, so both are sent again; the second call waits
        // until the decoder has taken the first.
        MDEC_in(as_buffer(mdec_iq), kTableWords);
        MDEC_in(as_buffer(mdec_coef), kTableWords);
        break;
    case 1:
        reset_decoder();
        (void)Psrt_DmaRead(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL);
        break;
    default:
        std::printf("MDEC_rest:bad option(%d)\n", mode);
        std::fflush(stdout);
        break;
    }
}

// words counts the data without the command in buf[0]. The channel is given the buffer's address,
// so the buffer must stay valid and unchanged until the transfer is done. After a timeout nothing
// is sent.
void MDEC_in(const uint32_t *buf, int words) {
    if (!bounded_wait(input_idle, "MDEC_in_sync")) {
        return;
    }
    Psrt_DmaWriteControl(Psrt_DmaReadControl() | kDmaDecoderEnables);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_ADDRESS, reinterpret_cast<uintptr_t>(buf + 1));
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_BLOCK, block_control(words));
    // The decoder refuses input while no command is pending, so this comes before the channel
    // starts.
    Psrt_MdecWrite(MDEC_REGISTER_COMMAND, buf[0]);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_IN, DMA_REGISTER_CONTROL, kChannelInStart);
}

// Returns once the transfer is started; buf is filled when MDEC_out_sync returns 0.
void MDEC_out(uint32_t *buf, int words) {
    if (!bounded_wait(output_idle, "MDEC_out_sync")) {
        return;
    }
    Psrt_DmaWriteControl(Psrt_DmaReadControl() | kDmaDecoderEnables);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL, 0);
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_ADDRESS, reinterpret_cast<uintptr_t>(buf));
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_BLOCK, block_control(words));
    Psrt_DmaWrite(DMA_CHANNEL_MDEC_OUT, DMA_REGISTER_CONTROL, kChannelOutStart);
}

// On -1 the decoder has already been reset and its input is lost.
int MDEC_in_sync() { return bounded_wait(input_idle, "MDEC_in_sync") ? 0 : -1; }

int MDEC_out_sync() { return bounded_wait(output_idle, "MDEC_out_sync") ? 0 : -1; }

uint32_t MDEC_status() { return Psrt_MdecReadStatus(); }

void DecDCTReset(int mode) {
    if (mode == 0) {
        ResetCallback();
    }
    MDEC_reset(mode);
}

// Reads the library's own uploads, not the tables inside the decoder.
void DecDCTGetEnv(DECDCTENV *env) {
    const uint8_t *quant = reinterpret_cast<const uint8_t *>(mdec_iq.words);
    std::memcpy(env->iq_y, quant, 64);
    std::memcpy(env->iq_c, quant + 64, 64);
    std::memcpy(env->dct, mdec_coef.words, sizeof env->dct);
}

// Takes the two quantisation tables from env and sends the scale table again from mdec_coef.
void DecDCTPutEnv(DECDCTENV *env) {
    uint8_t *quant = reinterpret_cast<uint8_t *>(mdec_iq.words);
    std::memcpy(quant, env->iq_y, 64);
    std::memcpy(quant + 64, env->iq_c, 64);
    MDEC_in(as_buffer(mdec_iq), kTableWords);
    MDEC_in(as_buffer(mdec_coef), kTableWords);
}

int DecDCTBufSize(uint32_t *bs) { return static_cast<int>(bs[0]); }

// Rewrites the command word in the caller's buffer. Both mode bits are cleared and set afresh, so
// one buffer can be sent again with another mode: 0 sets the low depth bit alone, 1 neither bit, 2
// both, and 3 just bit 15.
void DecDCTin(uint32_t *buf, int mode) {
    const uint32_t old = buf[0];
    uint32_t word = old & ~(kDepthLowBit | MdecCommandWord::kSetBit15);
    word |= (mode & kModeRgb24) ? 0 : kDepthLowBit;
    word |= (mode & kModeBit15) ? MdecCommandWord::kSetBit15 : 0;
    buf[0] = word;
    MDEC_in(buf, static_cast<int>(old & MdecCommandWord::kWordCountMask));
}

void DecDCTout(uint32_t *buf, int words) { MDEC_out(buf, words); }

// Mode 0 waits and returns 0 or -1; other modes return at once with 1 for busy or 0.
int DecDCTinSync(int mode) {
    if (mode != 0) {
        return flag(Psrt_MdecReadStatus(), MdecStatus::kBusy);
    }
    return MDEC_in_sync();
}

// Same modes as DecDCTinSync, but judged by the output channel's start bit.
int DecDCToutSync(int mode) {
    if (mode != 0) {
        return channel_busy(DMA_CHANNEL_MDEC_OUT) ? 1 : 0;
    }
    return MDEC_out_sync();
}

PsrtCallback DecDCTinCallback(PsrtCallback callback) { return DMACallback(DMA_CHANNEL_MDEC_IN, callback); }

PsrtCallback DecDCToutCallback(PsrtCallback callback) { return DMACallback(DMA_CHANNEL_MDEC_OUT, callback); }
