// Any bytes as a memory-card image. The first input byte picks the shape: the rest as the image; a
// valid card of four files whose directory frames the rest rewrites, three bytes an edit (loops,
// shared blocks, next pointers past the last entry, names without a zero byte), each frame resealed
// unless the edit says not; or an image of a size a card is not (0, 3, 11, 131,071, 131,073 bytes, or
// over 524,288 through `load`) beginning with the rest. Reading ends with a refusal that lists
// nothing, or with files that lie on the card, hold exactly their chain's blocks and share none.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "launcher/core/saves/memory_card.h"
#include "tests/support/bytes.h"
#include "tests/support/memory_card_image.h"

namespace {

using kesh::launcher::MemoryCard;
using kesh::test::Bytes;
using kesh::test::CardImage;

constexpr size_t kFrame = MemoryCard::frame_bytes;
constexpr size_t kBlock = MemoryCard::block_bytes;
constexpr size_t kOddSizes[] = {0, 3, 11, 131'071, 131'073};
constexpr size_t kTooLarge = 524'289;

const Bytes &four_file_card() {
    static const Bytes card = CardImage()
                                  .file("BISLPS-03382GAME00", {0, 1, 2}, kesh::test::random_bytes(3 * kBlock, 1))
                                  .file("BISLPS-03382GAME01", {5}, kesh::test::random_bytes(kBlock, 2))
                                  .file("BISLPS-03382GAME02", {7, 3}, kesh::test::random_bytes(2 * kBlock, 3))
                                  .file("B", {9, 10, 14, 12}, kesh::test::random_bytes(4 * kBlock, 4))
                                  .bytes();
    return card;
}

void reseal(Bytes &card, size_t frame) {
    uint8_t sum = 0;
    for (size_t i = 0; i < kFrame - 1; ++i) {
        sum ^= card[frame * kFrame + i];
    }
    card[frame * kFrame + kFrame - 1] = sum;
}

// Edit (frame selector, offset, value): frames 1-15 of the directory, any byte but the checksum.
Bytes edited_card(const uint8_t *data, size_t size) {
    Bytes card = four_file_card();
    for (size_t i = 0; i + 3 <= size; i += 3) {
        const size_t frame = 1 + (data[i] & 0x0F) % MemoryCard::data_blocks;
        const size_t offset = data[i + 1] % (kFrame - 1);
        card[frame * kFrame + offset] = data[i + 2];
        if ((data[i] & 0x80) == 0) {
            reseal(card, frame);
        }
    }
    return card;
}

Bytes odd_sized(const uint8_t *data, size_t size, size_t wanted) {
    Bytes image(data, data + std::min(size, wanted));
    image.resize(wanted, 0);
    return image;
}

void check(MemoryCard::Status status, const MemoryCard &reader, const Bytes &image) {
    if (status != MemoryCard::Status::Ok) {
        if (!reader.files().empty() || reader.error().empty()) {
            std::abort();
        }
        return;
    }
    if (!reader.error().empty() || reader.files().size() > MemoryCard::data_blocks || image.size() != MemoryCard::card_bytes) {
        std::abort();
    }
    std::set<int> firsts;
    int usable_blocks = 0;
    for (const MemoryCard::File &file : reader.files()) {
        if (file.first_block < 0 || file.first_block >= MemoryCard::data_blocks || !firsts.insert(file.first_block).second ||
            file.blocks < 0 || file.blocks > MemoryCard::data_blocks || file.name.empty() || file.name.size() > 20) {
            std::abort();
        }
        if (!file.problem.empty()) {
            if (!file.bytes.empty()) {
                std::abort();
            }
            continue;
        }
        const auto first = image.begin() + static_cast<std::ptrdiff_t>((file.first_block + 1) * kBlock);
        if (file.blocks < 1 || file.bytes.size() != file.blocks * kBlock ||
            !std::equal(first, first + kBlock, file.bytes.begin())) {
            std::abort();
        }
        usable_blocks += file.blocks;
    }
    // Usable files share no block, so together they fit on the card.
    if (usable_blocks > MemoryCard::data_blocks) {
        std::abort();
    }
}

void check_too_large(const uint8_t *data, size_t size) {
    static const int fd = memfd_create("kesh-fuzz-card", 0);
    const Bytes image = odd_sized(data, size, kTooLarge + size);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, image.data(), image.size(), 0) != static_cast<ssize_t>(image.size())) {
        return;
    }
    MemoryCard reader;
    if (reader.load("/proc/self/fd/" + std::to_string(fd)) != MemoryCard::Status::WrongSize ||
        reader.error() != "the file is too large to be a memory card" || !reader.files().empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const uint8_t choice = data[0];
    ++data, --size;
    Bytes image;
    switch (choice % 3) {
    case 0: image.assign(data, data + size); break;
    case 1: image = edited_card(data, size); break;
    default: {
        const size_t pick = (choice / 3) % (std::size(kOddSizes) + 1);
        if (pick == std::size(kOddSizes)) {
            check_too_large(data, size);
            return 0;
        }
        image = odd_sized(data, size, kOddSizes[pick]);
        break;
    }
    }
    MemoryCard reader;
    check(reader.parse(image), reader, image);
    return 0;
}
