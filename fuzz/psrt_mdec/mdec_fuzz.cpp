// A random command word and random code words through the movie decoder, read back in request sizes from
// the input: a read fills what it was asked for or reports the decode error, and nothing is read or written
// outside the buffers.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "psrt/libpress.h"
#include "psrt/mdec.h"
#include "tests/support/fuzz_reader.h"

namespace {

void load_tables(kesh::test::FuzzReader &in) {
    uint32_t quant[32], scale[32];
    std::memcpy(quant, kLibpressDefaultQuant, 64);
    std::memcpy(reinterpret_cast<uint8_t *>(quant) + 64, kLibpressDefaultQuant, 64);
    std::memcpy(scale, kLibpressDefaultScale, 128);
    // Some inputs bring tables of their own.
    if (in.byte() & 1) {
        in.fill(quant, sizeof quant);
        in.fill(scale, sizeof scale);
    }
    Psrt_MdecCommand(0x40000001, quant, 32);
    Psrt_MdecCommand(0x60000000, scale, 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    kesh::test::FuzzReader in{data, size};
    Psrt_MdecReset();
    load_tables(in);
    const uint32_t command = in.u32();
    const uint32_t words = in.u16() % 2048;
    std::vector<uint32_t> input(words + 1);
    in.fill(input.data(), static_cast<size_t>(words) * 4);
    // The command word's count decides, not the buffer: a count other than `words` must be refused.
    const int r = Psrt_MdecCommand(command, input.data(), words);
    const bool decode = command >> 29 == 1;
    if (decode && (command & 0xFFFF) != words && r != -1) {
        std::abort();
    }
    for (int reads = 0; reads < 8; ++reads) {
        const uint32_t want = 1 + in.byte() % 200;
        std::vector<uint32_t> out(want, 0xA5A5A5A5u);
        if (Psrt_MdecRead(out.data(), want) != 0) {
            if (!Psrt_MdecDecodeError()) {
                std::abort();
            }
            break;
        }
    }
    (void)Psrt_MdecReadStatus();
    return 0;
}
