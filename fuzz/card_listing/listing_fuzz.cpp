// A slot of any names, sizes and kinds of file: the listing is either refused at the first file that breaks
// the card's rules, or it is valid: at most 15 blocks in use, entries named 1 to 20 characters (no dot
// files), sorted by their name bytes, each a whole number of blocks, with heads one after the other from
// sector 64.
#include "src/card/card_listing.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One file of the slot from the input: a length byte and the name, a kind byte, a size selector and up to
// 12 head bytes.
struct Reader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

int64_t size_of(uint8_t selector, uint8_t extra) {
    switch (selector % 4) {
    case 0: return int64_t{8192} * (extra % 17);          // 0 to 16 whole blocks
    case 1: return int64_t{8192} * (extra % 16) + extra;  // seldom whole
    case 2: return -int64_t{extra};
    default: return int64_t{extra} << 24;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace kesh::card;
    Reader in{data, size};
    ListingBuilder builder;
    int files = 0;
    while (in.more() && files < 64) {
        ++files;
        std::string name(in.byte() % 24, '\0');
        for (char &c : name) {
            // A host file name holds any byte but the terminator and "/".
            c = static_cast<char>(in.byte());
            c = c == '\0' || c == '/' ? '_' : c;
        }
        const bool regular = (in.byte() & 3) != 0;
        const uint8_t selector = in.byte();
        const int64_t file_size = size_of(selector, in.byte());
        uint8_t head[12];
        const size_t head_size = in.byte() % 13;
        for (size_t i = 0; i < head_size; ++i) {
            head[i] = in.byte();
        }
        if (!builder.add(name, regular, file_size, {head, head_size})) {
            return 0;  // refused whole: the layer lists nothing
        }
    }
    Listing listing;
    const int blocks = builder.finish(listing);
    if (blocks < 0 || blocks > 15 || listing.count < 0 || listing.count > 15) std::abort();
    int32_t head = 64;
    int listed_blocks = 0;
    for (int i = 0; i < listing.count; ++i) {
        const KeshNativeCardEntry &e = listing.entries[static_cast<size_t>(i)];
        const size_t length = strnlen(e.name, sizeof e.name);
        if (length == 0 || e.name[0] == '.' || e.attr != 0x51 || e.head != head) std::abort();
        if (e.size < 8192 || e.size > 122880 || e.size % 8192 != 0) std::abort();
        if (i > 0 && std::memcmp(listing.entries[static_cast<size_t>(i - 1)].name, e.name, sizeof e.name) > 0) std::abort();
        head += e.size / 128;
        listed_blocks += e.size / 8192;
    }
    if (listed_blocks > blocks || head > 1024) std::abort();
    return 0;
}
