// The register file and the sound-memory transfer paths.

#include <cstring>

#include "tests/psrt_spu/spu_fixture.h"
#include "tests/support/spu_adpcm.h"

namespace kesh::test {
namespace {

using SpuRegisters = SpuTest;

TEST_F(SpuRegisters, StatusIsReadOnlyAndMirrorsTheControlModeBits) {
    write(SPU_REG_SPUCNT, 0xC0B5);
    write(SPU_REG_SPUSTAT, 0xFFFF);
    EXPECT_EQ(read(SPU_REG_SPUSTAT), 0x35);
    EXPECT_EQ(Psrt_SpuRegisters()->spustat, 0x35);
    write(SPU_REG_SPUCNT, 0xC000);
    EXPECT_EQ(read(SPU_REG_SPUSTAT), 0);
}

TEST_F(SpuRegisters, BadOffsetsChangeNothing) {
    SPU_RXX before;
    std::memcpy(&before, Psrt_SpuRegisters(), sizeof before);
    for (unsigned offset : {0x200u, 0x201u, 0x101u, 0xFFFFFFFEu}) {
        write(offset, 0x1234);
        EXPECT_EQ(read(offset), 0) << std::hex << offset;
        EXPECT_EQ(std::memcmp(&before, Psrt_SpuRegisters(), sizeof before), 0) << std::hex << offset;
    }
}

TEST_F(SpuRegisters, TransferPortWritesEveryCopyAndWraps) {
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
    EXPECT_EQ(Psrt_SpuGetRam()[1], 0xA4);
}

TEST_F(SpuRegisters, HotResetKeepsSoundMemoryAndClearsVoices) {
    upload_constant_loop(0x1000, 4);
    set_voice(0, {});
    key_on(0);
    pull(40);
    ASSERT_NE(envelope(0), 0);
    Psrt_SpuReset(1);
    EXPECT_EQ(envelope(0), 0);
    EXPECT_EQ(Psrt_SpuGetRam()[0x1001], kAdpcmLoopStart | kAdpcmLoopRepeat | kAdpcmLoopEnd);
    const std::vector<int16_t> silent = pull(8);
    EXPECT_EQ(silent, std::vector<int16_t>(16, 0));  // the voice is no longer active
    Psrt_SpuReset(0);
    EXPECT_EQ(Psrt_SpuGetRam()[0x1001], 0);
}

}  // namespace
}  // namespace kesh::test
