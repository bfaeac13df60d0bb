#include "launcher/core/saves/kesh_save.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "src/core/little_endian.h"

namespace kesh::launcher {

namespace {


constexpr std::string_view header_magic = "SC";
// The checksum covers everything before itself, the header mark included.
constexpr std::size_t checksum_bytes = 13'280;
constexpr std::size_t checksum_offset = 13'280;
constexpr std::uint32_t checksum_multiplier = 2;
constexpr std::uint32_t checksum_bias = 0x4B53450;
constexpr std::size_t magic_offset = 13'284;
constexpr std::uint32_t save_magic = 0x004B5345;  // "ESK" and a zero byte

// At most 13,280 × 255 × 2 + 0x4B53450 = 85,757,072: the stored signed word can always hold it.
std::uint32_t checksum_of(const std::uint8_t *data) {
    const std::uint32_t sum = std::accumulate(data, data + checksum_bytes, std::uint32_t{0});
    return sum * checksum_multiplier + checksum_bias;
}

}  // namespace

KeshSave::Status KeshSave::validate(const std::uint8_t *data, std::size_t size) {
    if (data == nullptr || size != file_bytes) {
        return Status::WrongSize;
    }
    if (!std::equal(header_magic.begin(), header_magic.end(), data,
                    [](char wanted, std::uint8_t found) { return static_cast<std::uint8_t>(wanted) == found; })) {
        return Status::BadHeader;
    }
    if (le::read_u32(data + checksum_offset) != checksum_of(data)) {
        return Status::BadChecksum;
    }
    if (le::read_u32(data + magic_offset) != save_magic) {
        return Status::BadMagic;
    }
    return Status::Valid;
}

}  // namespace kesh::launcher
