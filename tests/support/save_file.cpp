/*
 * Collects changes to a pseudo-random body and applies the checksum, magic and final size only
 * when the bytes are made, so the order of the setters for these does not matter.
 */
#include "tests/support/save_file.h"

namespace kesh::test {

SaveFile::SaveFile(uint64_t seed) : body_(random_bytes(file_bytes, seed)) { header("SC"); }

SaveFile &SaveFile::header(std::string_view two_bytes) {
    body_.at(0) = static_cast<uint8_t>(two_bytes.at(0));
    body_.at(1) = static_cast<uint8_t>(two_bytes.at(1));
    return *this;
}

SaveFile &SaveFile::byte(size_t offset, uint8_t value) {
    body_.at(offset) = value;
    return *this;
}

SaveFile &SaveFile::checksum(uint32_t value) {
    checksum_ = value;
    return *this;
}

SaveFile &SaveFile::magic(uint32_t value) {
    magic_ = value;
    return *this;
}

SaveFile &SaveFile::size(size_t bytes) {
    size_ = bytes;
    return *this;
}

Bytes SaveFile::bytes() const {
    uint32_t sum = 0;
    for (size_t i = 0; i < checksum_offset; ++i) {
        sum += body_[i];
    }
    ByteWriter out;
    out.bytes(body_);
    // A byte sum of 10 gives 20 + 0x4B53450 = 0x4B53464. Both numbers overwrite the body, so
    // values set through byte() at 13,280 to 13,287 are lost.
    out.put_u32le(checksum_offset, checksum_.value_or(sum * 2 + 0x4B53450));
    out.put_u32le(magic_offset, magic_);
    Bytes made = out.take();
    made.resize(size_, 0);
    return made;
}

}  // namespace kesh::test
