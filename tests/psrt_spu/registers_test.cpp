// The register file and the sound-memory transfer paths.

#include <cstring>
#include <string>

#include "tests/psrt_spu/spu_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/spu_adpcm.h"

namespace kesh::test {
namespace {

using SpuRegisters = SpuTest;

TEST_F(SpuRegisters, StatusIsReadOnlyAndMirrorsTheControlModeBits) {
    // The status shows the low six bits of the control word: 0xC0B5 & 0x3F = 0x35. Writing 0xFFFF
    // to the status must leave no trace.
    write(SPU_REG_SPUCNT, 0xC0B5);
    write(SPU_REG_SPUSTAT, 0xFFFF);
    EXPECT_EQ(read(SPU_REG_SPUSTAT), 0x35);
    EXPECT_EQ(Psrt_SpuRegisters()->spustat, 0x35);
    write(SPU_REG_SPUCNT, 0xC000);
    EXPECT_EQ(read(SPU_REG_SPUSTAT), 0);
}

TEST_F(SpuRegisters, BadOffsetsAreLoggedAndChangeNothing) {
    SPU_RXX before;
    std::memcpy(&before, Psrt_SpuRegisters(), sizeof before);
    struct Case { unsigned offset; const char *hex; };
    // 0x101 is refused for being odd, 0x200 for its range and 0x201 for both. 0xFFFFFFFE catches a
    // range check that adds the access size, since adding 2 wraps to 0 in 32 bits.
    for (const Case c : {Case{0x200, "0x200"}, Case{0x201, "0x201"}, Case{0x101, "0x101"}, Case{0xFFFFFFFE, "0xFFFFFFFE"}}) {
        SdlLogCapture log;
        write(c.offset, 0x1234);
        EXPECT_EQ(read(c.offset), 0) << c.hex;
        EXPECT_EQ(std::memcmp(&before, Psrt_SpuRegisters(), sizeof before), 0) << c.hex;
        EXPECT_EQ(log.lines_with(std::string("Psrt_SpuWrite: bad offset ") + c.hex).size(), 1u) << c.hex;
        EXPECT_EQ(log.lines_with(std::string("Psrt_SpuRead: bad offset ") + c.hex).size(), 1u) << c.hex;
    }
}

TEST_F(SpuRegisters, TransferPortWritesEveryCopyAndWraps) {
    // Starts on the last halfword, so one port write fills memory to its end, low byte first, and
    // the address wraps to 0.
    Psrt_SpuSetTransferAddr(0x7FFFE);
    write(SPU_REG_TRANS_FIFO, 0xBEEF);
    EXPECT_EQ(Psrt_SpuGetTransferAddr(), 0u);
    EXPECT_EQ(read(SPU_REG_TRANS_ADDR), 0);
    EXPECT_EQ(Psrt_SpuGetRam()[0x7FFFE], 0xEF);
    EXPECT_EQ(Psrt_SpuGetRam()[0x7FFFF], 0xBE);

    write(SPU_REG_TRANS_ADDR, 0x0201);
    EXPECT_EQ(Psrt_SpuGetTransferAddr(), 0x1008u);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    Psrt_SpuFifoWriteBulk(bytes, 4);
    // The register holds units of 8 bytes, so it still reads 0x201 after four bytes; only
    // Psrt_SpuGetTransferAddr shows the exact 0x100C.
    EXPECT_EQ(read(SPU_REG_TRANS_ADDR), 0x100C >> 3);
    EXPECT_EQ(Psrt_SpuGetTransferAddr(), 0x100Cu);
    uint8_t back[4] = {};
    Psrt_SpuMemRead(0x1008, back, 4);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

TEST_F(SpuRegisters, MemoryWritesWrapAtTheEnd) {
    const Bytes data = {0xA1, 0xA2, 0xA3, 0xA4};
    upload(0x7FFFE, data);
    uint8_t back[4] = {};
    Psrt_SpuMemRead(0xFFFFE, back, 4);  // the same place: offsets are taken modulo 512 KiB
    EXPECT_EQ(Bytes(back, back + 4), data);
    // The fourth byte falls at 0x7FFFE + 3 = 0x80001, which wraps to 1.
    EXPECT_EQ(Psrt_SpuGetRam()[1], 0xA4);
}

TEST_F(SpuRegisters, HotResetKeepsSoundMemoryAndClearsVoices) {
    upload_constant_loop(0x1000, 4);
    set_voice(0, {});
    key_on(0);
    pull(40);
    // Without a sounding voice here, the zero envelope after the reset would prove nothing.
    ASSERT_NE(envelope(0), 0);
    Psrt_SpuReset(1);
    EXPECT_EQ(envelope(0), 0);
    // Byte 1 of an ADPCM block holds its loop flags. It outlives the hot reset and is cleared by
    // the cold one below.
    EXPECT_EQ(Psrt_SpuGetRam()[0x1001], kAdpcmLoopStart | kAdpcmLoopRepeat | kAdpcmLoopEnd);
    const std::vector<int16_t> silent = pull(8);
    EXPECT_EQ(silent, std::vector<int16_t>(16, 0));  // the voice is no longer active
    Psrt_SpuReset(0);
    EXPECT_EQ(Psrt_SpuGetRam()[0x1001], 0);
}

}  // namespace
}  // namespace kesh::test
