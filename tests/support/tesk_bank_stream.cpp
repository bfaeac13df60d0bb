/*
 * Serialises a bank description to the byte stream the driver reads, and cuts that stream into
 * pieces for streaming tests.
 */
#include "tests/support/tesk_bank_stream.h"

#include <algorithm>

namespace kesh::test {

namespace {
constexpr size_t kMagicBytes = 4;
constexpr size_t kTimestampBytes = 6;
constexpr size_t kReservedBytes = 28;
}  // namespace

Bytes TeskBankStream::bytes() const {
    ByteWriter w;
    // The header adds up to 64 bytes: 16 in this statement, five 32-bit words, then 28 reserved.
    w.fixed_text(magic, kMagicBytes).u16le(id).u16le(0).u16le(0).fill(kTimestampBytes);
    w.u32le(spu_dest_addr)
        .u32le(declared_sample_size.value_or(static_cast<uint32_t>(samples.size())))
        .u32le(bank_id)
        .u32le(declared_articulations.value_or(static_cast<uint32_t>(articulations.size())))
        .u32le(0)
        .fill(kReservedBytes);
    for (const auto &articulation : articulations) {
        for (uint32_t word : articulation) {
            w.u32le(word);
        }
    }
    w.bytes(samples);
    return w.take();
}

std::vector<Bytes> TeskBankStream::pieces(size_t size) const {
    const Bytes all = bytes();
    std::vector<Bytes> out;
    // The default stream has 64 + 32 + 96 = 192 bytes, so a size of 80 gives 80, 80 and 32. A size
    // of zero would never advance.
    for (size_t at = 0; at < all.size(); at += size) {
        const size_t end = std::min(all.size(), at + size);
        out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(at), all.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return out;
}

}  // namespace kesh::test
