/*
 * Keeps a card as one flat byte array that the setters change in place, each returning the card so
 * that calls can be chained. Checksums are not kept up to date on the way: they are worked out on
 * the copy that `bytes()` returns, so fields can be set in any order and a later call overwrites
 * an earlier one.
 */
#include "tests/support/memory_card_image.h"

#include <algorithm>
#include <stdexcept>

namespace kesh::test {

namespace {

// Byte offsets within a directory frame; the checksum is its last byte.
constexpr size_t kChecksum = 127;
constexpr size_t kSize = 4;
constexpr size_t kNext = 8;
constexpr size_t kName = 10;

void put_u16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put_u32(uint8_t *p, uint32_t v) {
    put_u16(p, static_cast<uint16_t>(v));
    put_u16(p + 2, static_cast<uint16_t>(v >> 16));
}

void check_entry(int entry) {
    if (entry < 0 || entry >= CardImage::directory_entries) {
        throw std::out_of_range("directory entry " + std::to_string(entry));
    }
}

}  // namespace

// The array starts as zeros, so only the two marking bytes, the block states and the next pointers
// need writing.
CardImage::CardImage() : image_(card_bytes, 0) {
    image_[0] = 'M';
    image_[1] = 'C';
    for (int entry = 0; entry < directory_entries; ++entry) {
        state(entry, state_free).next(entry, next_none);
    }
}

CardImage &CardImage::file(std::string_view name, const std::vector<int> &chain, const Bytes &contents) {
    for (size_t i = 0; i < chain.size(); ++i) {
        const int entry = chain[i];
        const bool last = i + 1 == chain.size();
        // The first place in the chain is tested before the last, so a file of one block gets the
        // first state and a next pointer of none.
        state(entry, i == 0 ? state_first : last ? state_last : state_middle);
        next(entry, last ? next_none : static_cast<uint16_t>(chain[i + 1]));
        const size_t from = i * block_bytes;
        // Data blocks start after block 0, which holds the directory: entry 0 has its data at byte
        // 8,192.
        uint8_t *block = &image_[(static_cast<size_t>(entry) + 1) * block_bytes];
        std::fill_n(block, block_bytes, uint8_t{0});
        if (from < contents.size()) {
            std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(from), std::min(block_bytes, contents.size() - from),
                        block);
        }
    }
    // Three blocks give a size of 24,576, whatever the length of the contents. An empty chain
    // throws here.
    size_field(chain.at(0), static_cast<uint32_t>(chain.size() * block_bytes));
    return name_field(chain.at(0), Bytes(name.begin(), name.end()));
}

CardImage &CardImage::state(int entry, uint8_t value) {
    check_entry(entry);
    frame(entry + 1)[0] = value;
    return *this;
}

CardImage &CardImage::size_field(int entry, uint32_t bytes) {
    check_entry(entry);
    put_u32(frame(entry + 1) + kSize, bytes);
    return *this;
}

CardImage &CardImage::next(int entry, uint16_t index) {
    check_entry(entry);
    put_u16(frame(entry + 1) + kNext, index);
    return *this;
}

CardImage &CardImage::name_field(int entry, const Bytes &bytes) {
    check_entry(entry);
    // The field may take up to 117 bytes, from offset 10 to 126.
    if (bytes.size() > kChecksum - kName) {
        throw std::out_of_range("a name field ends before the checksum");
    }
    uint8_t *field = frame(entry + 1) + kName;
    std::fill(field, field + (kChecksum - kName), uint8_t{0});
    std::copy(bytes.begin(), bytes.end(), field);
    return *this;
}

CardImage &CardImage::magic(std::string_view two_bytes) {
    image_[0] = static_cast<uint8_t>(two_bytes.at(0));
    image_[1] = static_cast<uint8_t>(two_bytes.at(1));
    return *this;
}

CardImage &CardImage::damage_frame(int frame) {
    damaged_.insert(frame);
    return *this;
}

Bytes CardImage::bytes() const {
    Bytes out = image_;
    for (int index = 0; index <= directory_entries; ++index) {
        uint8_t *frame = &out[static_cast<size_t>(index) * frame_bytes];
        uint8_t sum = 0;
        for (size_t i = 0; i < kChecksum; ++i) {
            // On a fresh card a free frame gives 0xA0, as its two 0xFF bytes cancel out.
            sum ^= frame[i];
        }
        // Flipping the lowest bit makes the checksum differ from the right one for whatever the
        // frame holds.
        frame[kChecksum] = damaged_.contains(index) ? static_cast<uint8_t>(sum ^ 1) : sum;
    }
    return out;
}

Bytes wrapper_head(CardWrapper wrapper) {
    // In the order of the enumeration.
    static constexpr std::string_view heads[] = {"123-456-STD", "VgsM", std::string_view("\0VSP", 4), "Sony PS"};
    const std::string_view head = heads[static_cast<size_t>(wrapper)];
    return Bytes(head.begin(), head.end());
}

}  // namespace kesh::test
