// Any bytes to the plain decoder, unchecked: the first two bytes give the output's size, the rest is the
// input. It never reads or writes outside either, its cursors stay inside, and a second call with more
// room goes on from where the first stopped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/src/main/decompress.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t room = (data[0] | data[1] << 8) % 8192;
    std::vector<uint8_t> input(data + 2, data + size);
    std::vector<uint8_t> output(room);
    const uint8_t *const src_end = input.data() + input.size();
    uint8_t *const dst_end = output.data() + output.size();

    const uint8_t *in = input.data();
    uint8_t *out = output.data();
    const size_t first = room / 2;
    int32_t status = cdrom_decompress_data(&in, &out, src_end, output.data() + first, output.data());
    require(status == 0 || status == 1);
    require(in >= input.data() && in <= src_end && out >= output.data() && out <= output.data() + first);
    if (status == 1) {
        status = cdrom_decompress_data(&in, &out, src_end, dst_end, output.data());
        require(status == 0 || status == 1);
        require(in >= input.data() && in <= src_end && out >= output.data() && out <= dst_end);
    }
    return 0;
}
