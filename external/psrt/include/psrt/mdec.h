#pragma once
// The console's movie decoder: run-length coded DCT macroblocks in, pixels out. The DMA layer feeds its two
// channels through the DMA entries; the image decompression library (psrt/libpress.h) writes its command and
// control registers and reads its status. Game thread only.

#include <cstdint>

// The command word, as written to the command register and at the head of a decode command's input.
struct MdecCommandWord {
    static constexpr int kOpcodeShift = 29;
    static constexpr uint32_t kOpcodeDecode = 1;
    static constexpr uint32_t kOpcodeQuantTables = 2;
    static constexpr uint32_t kOpcodeScaleTable = 3;
    static constexpr uint32_t kWordCountMask = 0xFFFF;
    static constexpr uint32_t kSetBit15 = 1u << 25;     // 15-bit output: bit 15 of every pixel set
    static constexpr uint32_t kSignedOutput = 1u << 26;
    static constexpr int kDepthShift = 27;
    static constexpr uint32_t kDepthMask = 3u << kDepthShift;
    static constexpr uint32_t kQuantWithChroma = 1u << 0;  // a table command: the chroma table follows
};

// Output depths, bits 27-28 of a decode command.
enum MdecDepth : uint32_t {
    MDEC_DEPTH_4BIT = 0,
    MDEC_DEPTH_8BIT = 1,
    MDEC_DEPTH_24BIT = 2,
    MDEC_DEPTH_15BIT = 3,
};

// The control register.
struct MdecControl {
    static constexpr uint32_t kReset = 1u << 31;
    static constexpr uint32_t kInputRequestOn = 1u << 30;
    static constexpr uint32_t kOutputRequestOn = 1u << 29;
    static constexpr uint32_t kKeptMask = kInputRequestOn | kOutputRequestOn;
};

// The status word.
struct MdecStatus {
    static constexpr uint32_t kOutputEmpty = 1u << 31;
    static constexpr uint32_t kInputFull = 1u << 30;
    static constexpr uint32_t kBusy = 1u << 29;
    static constexpr uint32_t kInputRequest = 1u << 28;
    static constexpr uint32_t kOutputRequest = 1u << 27;
    static constexpr int kCommandBitsShift = 23;  // bits 23-26: bits 25-28 of the decode command
    static constexpr uint32_t kCommandBitsMask = 0xFu << kCommandBitsShift;
    static constexpr uint32_t kBit15 = 1u << 23;
    static constexpr uint32_t kRgb24 = 1u << 25;
    static constexpr uint32_t kAlwaysSet = 1u << 18;
    static constexpr uint32_t kRemainingWordsMask = 0xFFFF;  // remaining input words - 1, 0xFFFF for none
};

// Register offsets for Psrt_MdecWrite.
inline constexpr int MDEC_REGISTER_COMMAND = 0;
inline constexpr int MDEC_REGISTER_CONTROL = 4;

// Clears all decoder state (tables included).
void Psrt_MdecReset();
// A write of the command register (arms a command for the next input transfer) or the control register
// (bit 31 resets; bits 29-30 turn the two DMA requests on). Other offsets are ignored.
void Psrt_MdecWrite(int offset, uint32_t value);
uint32_t Psrt_MdecReadStatus();

// Runs command word `value` over `words` input words: a decode command takes its input, a table command its
// tables. A word count other than the command's clears the decoder's buffers, sets the decode error and
// answers -1; 0 otherwise.
int Psrt_MdecCommand(uint32_t value, const uint32_t *data, uint32_t words);
// Fills `words` words of pixels, decoding macroblocks as needed; the rest of a macroblock waits for the next
// call. On a decode error the rest of the request is zero-filled and the answer is -1.
int Psrt_MdecRead(uint32_t *data, uint32_t words);
// 1 once a decode or transfer error happened since the last reset.
int Psrt_MdecDecodeError();

// Hands `words` 32-bit words to the decoder. 0 when it took them; any other answer leaves the transfer
// armed, to be retried.
int Psrt_MdecDmaIn(const uint32_t *data, uint32_t words);

// Fills `words` 32-bit words of decoded output. 0 when it delivered them.
int Psrt_MdecDmaOut(uint32_t *data, uint32_t words);
