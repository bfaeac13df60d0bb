#include "launcher/core/saves/memory_card.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "launcher/core/common/atomic_file.h"
#include "launcher/core/common/files_provider.h"
#include "src/core/little_endian.h"
#include "launcher/core/saves/save_folder.h"

namespace kesh::launcher {

namespace {

// Larger files are refused unread: no wrapped card format comes near this.
constexpr std::uint64_t max_card_file_bytes = 524'288;
constexpr std::string_view card_magic = "MC";

// Directory frame fields; frame 0, the card header, shares only the checksum.
constexpr std::size_t checksum_offset = 127;
constexpr std::size_t size_offset = 4;
constexpr std::size_t next_offset = 8;
constexpr std::size_t name_offset = 10;
constexpr std::size_t name_max_bytes = 20;
constexpr std::uint8_t state_first = 0x51;
constexpr std::uint8_t state_middle = 0x52;
constexpr std::uint8_t state_last = 0x53;
constexpr std::uint16_t next_none = 0xFFFF;
// A card keeps its names in printable ASCII.
constexpr std::uint8_t name_highest_byte = 0x7E;

constexpr std::string_view kCannotRead = "cannot read the memory card file";

// Images of other tools, known by a signature; tried in this order.
struct Wrapper {
    std::string_view signature;
    std::size_t offset;
    std::string_view description;
};

constexpr Wrapper wrappers[] = {
    {"123-456-STD", 0, "a DexDrive (.gme) card"},
    {"VgsM", 0, "a VGS (.mem/.vgs) card"},
    {std::string_view("\0VSP", 4), 0, "a PS3 single-save export (.psv)"},
    {"Sony PS", 0, "a Smart Link card (.psm)"},
};

using Image = std::span<const std::uint8_t>;

bool starts_with(Image image, std::size_t offset, std::string_view signature) {
    return image.size() >= offset + signature.size() &&
           std::equal(signature.begin(), signature.end(), image.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char wanted, std::uint8_t found) { return static_cast<std::uint8_t>(wanted) == found; });
}

const Wrapper *wrapper_of(Image image) {
    const auto found = std::find_if(std::begin(wrappers), std::end(wrappers), [&](const Wrapper &wrapper) {
        return starts_with(image, wrapper.offset, wrapper.signature);
    });
    return found != std::end(wrappers) ? found : nullptr;
}

// One frame of block 0 of a whole card image, read in place.
class Frame {
public:
    Frame(Image card, std::size_t index) : bytes_(card.subspan(index * MemoryCard::frame_bytes, MemoryCard::frame_bytes)) {}

    // The last byte seals the frame: the exclusive-or of all bytes before it.
    bool sealed() const {
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < checksum_offset; ++i) {
            sum ^= bytes_[i];
        }
        return sum == bytes_[checksum_offset];
    }
    std::uint8_t state() const { return bytes_[0]; }
    std::uint32_t file_size() const { return le::read_u32(&bytes_[size_offset]); }
    std::uint16_t next() const { return le::read_u16(&bytes_[next_offset]); }
    // Up to the first zero byte; a full field has none, and the byte after it is never looked at.
    std::string name() const {
        const Image field = bytes_.subspan(name_offset, name_max_bytes);
        const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
        return std::string(field.begin(), end);
    }
    bool is_card_header() const { return starts_with(bytes_, 0, card_magic) && sealed(); }

private:
    Image bytes_;
};

// Directory index i (0-14) is frame i + 1 and data block i + 1.
Frame directory_frame(Image card, int index) { return Frame(card, static_cast<std::size_t>(index) + 1); }

Image data_block(Image card, int index) {
    return card.subspan((static_cast<std::size_t>(index) + 1) * MemoryCard::block_bytes, MemoryCard::block_bytes);
}

// A name a slot folder could hold, in the printable ASCII cards are written in.
bool usable_name(const std::string &name) {
    return SaveFolder::valid_card_name(name) && std::none_of(name.begin(), name.end(), [](char c) {
               return static_cast<std::uint8_t>(c) > name_highest_byte;
           });
}

struct Chain {
    std::vector<int> blocks;  // directory indexes in chain order, as far as the walk got
    std::string problem;      // empty when the chain is whole
};

// Follows the next pointers from a file's first frame until the chain ends or breaks.
Chain walk_chain(Image card, int first) {
    Chain chain;
    for (int index = first;;) {
        const Frame entry = directory_frame(card, index);
        if (!entry.sealed()) {
            chain.problem = "damaged directory entry";
            return chain;
        }
        if (std::find(chain.blocks.begin(), chain.blocks.end(), index) != chain.blocks.end()) {
            chain.problem = "block chain loops";
            return chain;
        }
        const bool first_step = chain.blocks.empty();
        const bool linked = first_step ? entry.state() == state_first
                                       : entry.state() == state_middle || entry.state() == state_last;
        if (!linked) {
            chain.problem = "broken block chain";
            return chain;
        }
        chain.blocks.push_back(index);
        const std::uint16_t next = entry.next();
        if (next == next_none) {
            // Only a last frame ends a chain; a one-block file is its own last frame.
            if (chain.blocks.size() != 1 && entry.state() != state_last) {
                chain.problem = "block chain ends early";
            }
            return chain;
        }
        if (next >= MemoryCard::data_blocks || chain.blocks.size() == MemoryCard::data_blocks) {
            chain.problem = "block chain points outside the card";
            return chain;
        }
        index = next;
    }
}

}  // namespace

MemoryCard::Status MemoryCard::load(const std::filesystem::path &path) {
    std::error_code code;
    const std::uint64_t size = files_provider().file_size(path, code);
    if (code) {
        error_ = kCannotRead;
        return Status::Unreadable;
    }
    if (size > max_card_file_bytes) {
        error_ = "the file is too large to be a memory card";
        return Status::WrongSize;
    }
    std::vector<std::uint8_t> bytes;
    if (!AtomicFile::read_bytes(path, bytes)) {
        error_ = kCannotRead;
        return Status::Unreadable;
    }
    return parse(bytes);
}

MemoryCard::Status MemoryCard::parse(Image image) {
    files_.clear();
    error_.clear();
    if (const Wrapper *wrapper = wrapper_of(image)) {
        error_ = "this is " + std::string(wrapper->description) + ", which is not supported yet";
        return Status::UnsupportedWrapper;
    }
    if (image.size() != card_bytes) {
        error_ = "a raw memory card must be exactly 131072 bytes";
        return Status::WrongSize;
    }
    if (!Frame(image, 0).is_card_header()) {
        error_ = "the card header is missing or damaged";
        return Status::BadHeader;
    }

    std::array<int, data_blocks> uses{};
    std::vector<std::vector<int>> chains;
    for (int first = 0; first < data_blocks; ++first) {
        const Frame entry = directory_frame(image, first);
        if (entry.state() != state_first) {
            continue;
        }
        File file;
        file.first_block = first;
        file.name = entry.name();
        if (!usable_name(file.name)) {
            file.name = "(block " + std::to_string(first + 1) + ")";
            file.problem = "invalid file name";
        }
        Chain chain = walk_chain(image, first);
        if (!chain.problem.empty()) {
            file.problem = std::move(chain.problem);
        }
        // Every block a walk reached counts, whatever stopped it.
        for (const int index : chain.blocks) {
            ++uses[static_cast<std::size_t>(index)];
        }
        file.blocks = static_cast<int>(chain.blocks.size());
        if (file.problem.empty() && entry.file_size() != chain.blocks.size() * block_bytes) {
            file.problem = "file size does not match its blocks";
        }
        files_.push_back(std::move(file));
        chains.push_back(std::move(chain.blocks));
    }

    for (std::size_t i = 0; i < files_.size(); ++i) {
        File &file = files_[i];
        const std::vector<int> &blocks = chains[i];
        if (file.problem.empty() &&
            std::any_of(blocks.begin(), blocks.end(), [&](int index) { return uses[static_cast<std::size_t>(index)] > 1; })) {
            file.problem = "blocks are shared with another file";
        }
        if (file.problem.empty()) {
            file.bytes.reserve(blocks.size() * block_bytes);
            for (const int index : blocks) {
                const Image block = data_block(image, index);
                file.bytes.insert(file.bytes.end(), block.begin(), block.end());
            }
        }
    }
    return Status::Ok;
}

}  // namespace kesh::launcher
