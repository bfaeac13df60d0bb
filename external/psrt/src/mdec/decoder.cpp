// The movie decoder's registers, its input and table commands, and its output stream of macroblocks.
#include <algorithm>
#include <cstring>

#include "mdec/blocks.h"
#include "psrt/mdec.h"

namespace {

using psrt::mdec::CodeReader;
using psrt::mdec::kEndCode;
using psrt::mdec::MdecTables;

// Keeps one decoder's whole state in a static struct. A command comes straight through
// Psrt_MdecCommand, or as a command register write that Psrt_MdecDmaIn later joins with its data.
// A decode command just stores its codes; the arithmetic runs in Psrt_MdecRead, which decodes a
// macroblock whenever the pixel buffer is empty and copies from it. A failure drops the stored
// codes and pixels and sets an error flag that lasts until reset.
constexpr size_t kInputWords = 0xFFFF;           // the largest count a command word holds
constexpr size_t kQuantLumaWords = 16;
constexpr size_t kQuantBothWords = 32;
constexpr size_t kScaleWords = 32;
constexpr size_t kMacroblockBytes = 768;
// The decode command's bits the status repeats: bit 15, signed output and the depth (bits 25-28).
constexpr int kStatusCommandBitsShift = 25;
constexpr uint32_t kStatusCommandBits =
    MdecCommandWord::kSetBit15 | MdecCommandWord::kSignedOutput | MdecCommandWord::kDepthMask;

struct Decoder {
    MdecTables tables;
    // Copy of the tables taken when a decode command arrives, so a table upload during that decode
    // affects the next one.
    MdecTables transfer_tables;
    // Two 16-bit codes to a word.
    uint16_t input[kInputWords * 2];
    size_t input_size;  // codes
    size_t input_pos;
    size_t input_last;  // one past the last code other than the end code
    uint32_t command;
    // Stays set through later good commands; Psrt_MdecReset clears it.
    uint8_t decode_error;
    uint32_t io_control;
    uint32_t io_command;
    uint8_t io_pending;
    uint8_t macroblock[kMacroblockBytes];
    size_t pixel_size;
    size_t pixel_pos;
};

Decoder s_decoder;

uint32_t opcode(uint32_t command) { return command >> MdecCommandWord::kOpcodeShift; }

bool input_left() { return s_decoder.input_pos < s_decoder.input_last; }
bool pixels_left() { return s_decoder.pixel_pos < s_decoder.pixel_size; }

// Leaves the tables, the last command and the control bits alone, so decoding can go on after a
// failure without new tables.
void clear_buffers() {
    s_decoder.input_size = s_decoder.input_pos = s_decoder.input_last = 0;
    s_decoder.pixel_size = s_decoder.pixel_pos = 0;
}

int fail() {
    clear_buffers();
    s_decoder.decode_error = 1;
    return -1;
}

// Replaces whatever was left of the previous decode, pixels included. The caller has matched words
// to the command's count field, which keeps the copy inside the input array.
void take_input(uint32_t command, const uint32_t *data, uint32_t words) {
    Decoder &d = s_decoder;
    if (words > 0) {
        std::memcpy(d.input, data, static_cast<size_t>(words) * 4);
    }
    d.input_size = static_cast<size_t>(words) * 2;
    d.input_pos = 0;
    d.input_last = d.input_size;
    // Trailing end codes don't count as work: 32 words give 64 codes, and if the last 5 are end
    // codes input_last is 59. input_size stays 64, so the final block can still read the end code
    // that closes it.
    while (d.input_last > 0 && d.input[d.input_last - 1] == kEndCode) {
        --d.input_last;
    }
    d.command = command;
    d.transfer_tables = d.tables;
    d.pixel_size = d.pixel_pos = 0;
}

// The next macroblock into the pixel buffer; false on a decode error.
bool decode_macroblock() {
    Decoder &d = s_decoder;
    // The reader works on its own position, which has to be stored back on both ways out.
    CodeReader reader{d.input, d.input_size, d.input_pos};
    const int count = psrt::mdec::macroblock_blocks(d.command);
    int8_t blocks[6][64];
    for (int b = 0; b < count; ++b) {
        // Colour macroblocks start with their two chroma blocks.
        const uint8_t *quant = count == 6 && b < 2 ? d.transfer_tables.chroma : d.transfer_tables.luma;
        int32_t coefficients[64];
        if (!psrt::mdec::read_block_coefficients(reader, quant, coefficients)) {
            d.input_pos = reader.pos;
            return false;
        }
        psrt::mdec::inverse_dct(coefficients, d.transfer_tables, blocks[b]);
    }
    d.input_pos = reader.pos;
    // The size is the byte count for the command's depth and is never 0, so each decode gives
    // Psrt_MdecRead something to copy.
    d.pixel_size = count == 6 ? psrt::mdec::colour_macroblock(blocks, d.command, d.macroblock)
                              : psrt::mdec::mono_macroblock(blocks[0], d.command, d.macroblock);
    d.pixel_pos = 0;
    return true;
}

}  // namespace

// Zeroes the tables too, so they must be uploaded again before a decode can give a picture.
void Psrt_MdecReset() { s_decoder = Decoder{}; }

void Psrt_MdecWrite(int offset, uint32_t value) {
    if (offset == MDEC_REGISTER_CONTROL) {
        if (value & MdecControl::kReset) {
            Psrt_MdecReset();
        }
        // Stored after the reset, which clears io_control; one write can thus reset the decoder
        // and turn requests on.
        s_decoder.io_control = value & MdecControl::kKeptMask;
    } else if (offset == MDEC_REGISTER_COMMAND) {
        // Nothing runs yet: the command waits for Psrt_MdecDmaIn, and a second write before that
        // replaces it.
        s_decoder.io_command = value;
        s_decoder.io_pending = 1;
    }
}

uint32_t Psrt_MdecReadStatus() {
    const Decoder &d = s_decoder;
    const bool busy = input_left() || d.io_pending;
    const bool work = input_left() || pixels_left();
    uint32_t status = MdecStatus::kAlwaysSet;
    status |= pixels_left() ? 0 : MdecStatus::kOutputEmpty;
    status |= busy ? MdecStatus::kBusy : 0;
    status |= d.io_pending && (d.io_control & MdecControl::kInputRequestOn) ? MdecStatus::kInputRequest : 0;
    status |= work && (d.io_control & MdecControl::kOutputRequestOn) ? MdecStatus::kOutputRequest : 0;
    status |= ((d.command & kStatusCommandBits) >> kStatusCommandBitsShift) << MdecStatus::kCommandBitsShift;
    // Codes left, rounded up to words and reported less one: 64 codes at position 3 give 31 words,
    // reported as 30. With none left the whole field is set. Trailing padding counts here but not
    // in the busy flag.
    const size_t remaining = (d.input_size - d.input_pos + 1) / 2;
    status |= remaining == 0 ? MdecStatus::kRemainingWordsMask : static_cast<uint32_t>(remaining - 1) & 0xFFFF;
    return status;
}

int Psrt_MdecDecodeError() { return s_decoder.decode_error; }

// Returns 0, or -1 when the word count is not exactly what the command needs. An unknown opcode is
// accepted and ignored with its data.
int Psrt_MdecCommand(uint32_t value, const uint32_t *data, uint32_t words) {
    Decoder &d = s_decoder;
    switch (opcode(value)) {
    case MdecCommandWord::kOpcodeDecode:
        if (words != (value & MdecCommandWord::kWordCountMask)) {
            return fail();
        }
        take_input(value, data, words);
        return 0;
    case MdecCommandWord::kOpcodeQuantTables: {
        const bool both = value & MdecCommandWord::kQuantWithChroma;
        if (words != (both ? kQuantBothWords : kQuantLumaWords)) {
            return fail();
        }
        std::memcpy(d.tables.luma, data, 64);
        // Without the chroma flag the earlier chroma table stays in use.
        if (both) {
            std::memcpy(d.tables.chroma, reinterpret_cast<const uint8_t *>(data) + 64, 64);
        }
        return 0;
    }
    case MdecCommandWord::kOpcodeScaleTable: {
        if (words != kScaleWords) {
            return fail();
        }
        int16_t scale[64];
        std::memcpy(scale, data, sizeof scale);
        for (int i = 0; i < 64; ++i) {
            // The shifts round down, also for negatives: 23170 becomes 2896 and 1448, and -9
            // becomes -2 and -1.
            d.tables.vertical[i] = static_cast<int16_t>(scale[i] >> 3);
            d.tables.horizontal[i] = static_cast<int16_t>(scale[i] >> 4);
        }
        return 0;
    }
    default:
        return 0;  // no operation
    }
}

// Requests need not match macroblock bounds: 32 words take 128 bytes, so six such reads empty a
// 768-byte macroblock, and what is left over waits for the next call.
int Psrt_MdecRead(uint32_t *data, uint32_t words) {
    Decoder &d = s_decoder;
    uint8_t *out = reinterpret_cast<uint8_t *>(data);
    const size_t want = static_cast<size_t>(words) * 4;
    size_t done = 0;
    while (done < want) {
        if (!pixels_left() && !decode_macroblock()) {
            // Pixels already copied stay, and the rest of the caller's buffer is zeroed so that it
            // holds no stale data.
            std::memset(out + done, 0, want - done);
            return fail();
        }
        const size_t n = std::min(want - done, d.pixel_size - d.pixel_pos);
        std::memcpy(out + done, d.macroblock + d.pixel_pos, n);
        d.pixel_pos += n;
        done += n;
    }
    return 0;
}

int Psrt_MdecDmaIn(const uint32_t *data, uint32_t words) {
    Decoder &d = s_decoder;
    if (!d.io_pending || !(d.io_control & MdecControl::kInputRequestOn)) {
        return -1;
    }
    // Cleared before the command runs, so a command that fails is used up as well.
    d.io_pending = 0;
    return Psrt_MdecCommand(d.io_command, data, words);
}

int Psrt_MdecDmaOut(uint32_t *data, uint32_t words) {
    const Decoder &d = s_decoder;
    if (!(d.io_control & MdecControl::kOutputRequestOn) || d.io_pending) {
        return -1;
    }
    // Refused here because Psrt_MdecRead would run out of codes and raise the decode error.
    if (!input_left() && !pixels_left()) {
        return -1;
    }
    return Psrt_MdecRead(data, words);
}
