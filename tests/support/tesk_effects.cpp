/*
 * Builds effect bank and effect list images byte by byte, little-endian, for the driver to read.
 * Both kinds share one scheme: fixed tables are laid out first, then append() adds each sequence
 * at the end and returns its 16-bit offset for the table. Offsets count from the sequence region
 * in a bank, and from just after the entry's own four bytes in a list.
 */
#include "tests/support/tesk_effects.h"

namespace kesh::test {

namespace {

// Marks an absent sequence. Zero can't serve, because it is the offset of the first sequence in a
// region.
constexpr uint16_t kNone = 0xFFFF;
constexpr unsigned kPrograms = 384;

void put16(Bytes &b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(Bytes &b, size_t at, uint32_t v) {
    put16(b, at, static_cast<uint16_t>(v));
    put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// The sequence appended to `b` at its offset from `base`, or none.
uint16_t append(Bytes &b, size_t base, const std::optional<Bytes> &sequence) {
    if (!sequence) {
        return kNone;
    }
    const auto offset = static_cast<uint16_t>(b.size() - base);
    b.insert(b.end(), sequence->begin(), sequence->end());
    return offset;
}

void header(Bytes &b, uint16_t id) {
    b[0] = 'T';
    b[1] = 'E';
    b[2] = 'S';
    b[3] = 'K';
    put16(b, 4, id);
}

}  // namespace

Bytes TeskEffectBank::bytes() const {
    Bytes b(kSequenceRegion, 0);
    header(b, id);
    for (unsigned n = 0; n < kPrograms; ++n) {
        put16(b, 16 + 4 * n, kNone);
        put16(b, 16 + 4 * n + 2, kNone);
    }
    // Program numbers index both tables directly, so they must stay below 384: number 384 would
    // land on program 0's bank key.
    for (const auto &[n, program] : programs) {
        put16(b, 16 + 4 * n, append(b, kSequenceRegion, program.first));
        put16(b, 16 + 4 * n + 2, append(b, kSequenceRegion, program.second));
        put16(b, 16 + 1536 + 2 * n, program.bank_key);
    }
    // Written once all sequences are in, as it holds the final size in 16 bits.
    put16(b, 6, static_cast<uint16_t>(b.size()));
    return b;
}

Bytes TeskEffectList::bytes() const {
    const size_t head = 16 + 4 * entries.size();
    // Entry offsets count from byte 32, so the head is never shorter. With five entries it is 36
    // bytes and the first offset is 4.
    Bytes b(std::max<size_t>(head, 32), 0);
    header(b, 0);
    // Overwrites the id that header() put here. A declared count may differ from the entries
    // really present.
    put32(b, 4, static_cast<uint32_t>(declared_entries.value_or(static_cast<int32_t>(entries.size()))));
    put32(b, 8, static_cast<uint32_t>(bank_key));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t entry = b.size();
        put32(b, 16 + 4 * i, static_cast<uint32_t>(entry - 32));
        // The two offset fields must exist before the sequences are appended behind them. A first
        // sequence of 5 bytes gives offsets 0 and 5.
        b.resize(entry + 4);
        put16(b, entry, append(b, entry + 4, entries[i].first));
        put16(b, entry + 2, append(b, entry + 4, entries[i].second));
    }
    return b;
}

}  // namespace kesh::test
