// Any bytes as game texts of either edition, decoded against a character chart placed in the same bytes, and
// as an overlay image holding text tables and a text resource: every decoding stays within its capacity and
// every span inside the image.
#include "src/data/game_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

uint32_t word(const uint8_t *data, size_t size, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i) value |= uint32_t{data[at + i]} << (8 * i);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 8) return 0;
    const int game = data[0] & 1;
    // The chart's places from the next bytes, kept small so that they often land inside the image.
    const KeshTextChart chart{data, size, word(data, size, 1) % 4096, word(data, size, 3) % 8192,
                              word(data, size, 5) % 16384};
    const uint8_t *text = data + 8;
    const size_t length = size - 8;
    const size_t capacity = kesh_text_decoded_capacity(text, length, game);
    std::vector<char> out(capacity + 16, '\x7F');
    const size_t written = kesh_text_decode_into(text, length, game, &chart, out.data());
    require(written < capacity && out[written] == '\0' && out[capacity] == '\x7F');
    require(std::strlen(out.data()) <= written);
    int ended = 0;
    require(kesh_text_length(text, length, game, &ended) <= length);

    const uint32_t count = data[7];
    std::vector<KeshTextSpan> spans(count + 1);
    const uint32_t offset = word(data, size, 2) % (size + 4);
    if (kesh_text_table_read(data, size, offset, game, count, spans.data()) == nullptr) {
        for (uint32_t i = 0; i < count; ++i) require(uint64_t{spans[i].offset} + spans[i].size < size);
    }
    uint32_t table = 0;
    if (kesh_text_resource_table(data, size, offset, data[6], data[5], &table) == nullptr) require(table < size);
    return 0;
}
