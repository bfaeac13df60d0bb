#pragma once
// Raw memory-card images written field by field: the "MC" header frame, the fifteen directory frames
// (block state, file size, next pointer, name) and the fifteen data blocks. Every frame is sealed
// with its exclusive-or when the image is taken, unless a test damages it; and the signatures other
// tools put at the start of their wrapped images.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

class CardImage {
public:
    static constexpr size_t card_bytes = 131'072;
    static constexpr size_t block_bytes = 8'192;
    static constexpr size_t frame_bytes = 128;
    static constexpr int directory_entries = 15;
    static constexpr uint8_t state_free = 0xA0;
    static constexpr uint8_t state_first = 0x51;
    static constexpr uint8_t state_middle = 0x52;
    static constexpr uint8_t state_last = 0x53;
    static constexpr uint16_t next_none = 0xFFFF;

    // A formatted card: the header, every directory frame free with no next block, zero data.
    CardImage();

    // A file over the directory indexes of `chain` (0-14), in chain order: its first frame has state
    // 0x51, the size of the whole chain and the name; later frames 0x52, the last one 0x53; each
    // frame points to the next index and the last to none. `contents` fills the chain's data blocks,
    // cut or padded with zero bytes.
    CardImage &file(std::string_view name, const std::vector<int> &chain, const Bytes &contents);

    // Single fields of the directory frame of index `entry` (0-14), the rest of the frame untouched.
    CardImage &state(int entry, uint8_t value);
    CardImage &size_field(int entry, uint32_t bytes);
    CardImage &next(int entry, uint16_t index);
    // Raw bytes from the name field's start on, no zero byte added: a field of 21 or more bytes runs on
    // past the 20 the name may take.
    CardImage &name_field(int entry, const Bytes &bytes);
    // The two bytes that mark a card's header.
    CardImage &magic(std::string_view two_bytes);
    // The frame's checksum comes out wrong in `bytes()`; frame 0 is the header, entry i is frame i + 1.
    CardImage &damage_frame(int frame);

    Bytes bytes() const;
    void write(const std::filesystem::path &path) const { write_file(path, bytes()); }

private:
    uint8_t *frame(int index) { return &image_[static_cast<size_t>(index) * frame_bytes]; }

    Bytes image_;
    std::set<int> damaged_;
};

// The formats of other tools a raw card reader must tell apart.
enum class CardWrapper { DexDrive, Vgs, Psv, SmartLink };

// The signature that begins the tool's files.
Bytes wrapper_head(CardWrapper wrapper);

}  // namespace kesh::test
