/*
 * Writes complete raw sectors around user data. The bytes are laid down first, then the EDC over
 * them, then for Mode 1 and Form 1 the Reed-Solomon parity, which also covers the EDC, so this
 * order must be kept. The other builders all end in the make_raw_sector that takes a subheader.
 * Both codes run on lookup tables that are built once, at first use. gf256_multiply does without
 * these tables, so it can serve as an independent check of the parity.
 */
#include "tests/support/cd_sectors.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kHeaderOffset = 12;
constexpr size_t kModeOffset = 15;
constexpr size_t kSubheaderOffset = 16;
constexpr size_t kMode1DataOffset = 16;
constexpr size_t kMode1EdcOffset = 2064;   // EDC over bytes 0..2063
constexpr size_t kMode2DataOffset = 24;
constexpr size_t kForm1EdcOffset = 2072;   // EDC over the subheader and data, bytes 16..2071
constexpr size_t kForm2EdcOffset = 2348;   // EDC over bytes 16..2347
constexpr size_t kEccPOffset = 2076;
constexpr size_t kEccQOffset = 2248;
constexpr uint32_t kFramesBeforeFirstSector = 150;
constexpr uint32_t kEdcPolynomial = 0xD8018001;  // x^32+x^31+x^16+x^15+x^4+x^3+x+1, bit-reversed
constexpr unsigned kFieldPolynomial = 0x11D;      // x^8+x^4+x^3+x^2+1

struct Tables {
    std::array<uint8_t, 256> times_alpha{};      // x * alpha
    std::array<uint8_t, 256> over_one_alpha{};   // x / (1 + alpha)
    std::array<uint32_t, 256> edc{};
    Tables() {
        for (unsigned i = 0; i < 256; ++i) {
            // Doubling in the field: when the top bit is shifted out, the polynomial cancels it
            // and the result stays below 256. For example 0x80 becomes 0x100 ^ 0x11D = 0x1D.
            const unsigned doubled = (i << 1) ^ ((i & 0x80) ? kFieldPolynomial : 0);
            times_alpha[i] = static_cast<uint8_t>(doubled);
            // i ^ doubled is i times (1 + alpha), which differs for each i, so the loop fills
            // every entry of the inverse. For i = 1 it sets entry 3 to 1.
            over_one_alpha[i ^ doubled] = static_cast<uint8_t>(i);
            uint32_t crc = i;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> 1) ^ ((crc & 1) ? kEdcPolynomial : 0);
            }
            edc[i] = crc;
        }
    }
};

const Tables &tables() {
    static const Tables t;
    return t;
}

// Holds for values up to 99: 74 becomes 0x74.
uint8_t bcd(uint32_t v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }

void put_u32le(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// One family of Reed-Solomon parity pairs over the 2236 or more bytes from the header on: `vectors`
// codewords of `length` data bytes each, the n-th starting at byte (n/2)*`start_step` + n%2 and moving
// `step` bytes (wrapping) per symbol. P parity runs down the columns, Q parity along the diagonals.
void parity(uint8_t *sector, size_t vectors, size_t length, size_t start_step, size_t step, size_t out_offset) {
    const Tables &t = tables();
    const uint8_t *from = sector + kHeaderOffset;
    uint8_t *out = sector + out_offset;
    // P covers 86 × 24 = 2,064 bytes, up to the start of its own parity. Q covers 52 × 43 = 2,236,
    // which takes in the P parity as well.
    const size_t span = vectors * length;
    for (size_t n = 0; n < vectors; ++n) {
        size_t at = (n / 2) * start_step + (n % 2);
        uint8_t weighted = 0, sum = 0;
        for (size_t m = 0; m < length; ++m) {
            const uint8_t symbol = from[at];
            at += step;
            if (at >= span) {
                at -= span;
            }
            // Horner's rule: earlier symbols end up multiplied by higher powers of alpha.
            weighted = t.times_alpha[weighted ^ symbol];
            sum ^= symbol;
        }
        // The two parity bytes p and q must bring both the plain sum and the weighted sum of the
        // codeword to zero: p + q = sum and alpha·p + q = alpha·weighted. Adding these gives p·(1
        // + alpha), hence the division table; q is then p ^ sum.
        const uint8_t first = t.over_one_alpha[t.times_alpha[weighted] ^ sum];
        out[n] = first;
        out[n + vectors] = first ^ sum;
    }
}

void error_correction(uint8_t *sector) {
    // P must come first, because Q is computed over the P bytes too.
    parity(sector, 86, 24, 2, 86, kEccPOffset);
    parity(sector, 52, 43, 86, 88, kEccQOffset);
}

}  // namespace

uint32_t cd_edc(const uint8_t *data, size_t count) {
    const Tables &t = tables();
    // Starts from zero and has no final inversion, so a run of zero bytes gives 0.
    uint32_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc = (crc >> 8) ^ t.edc[(crc ^ data[i]) & 0xFF];
    }
    return crc;
}

uint8_t gf256_multiply(uint8_t a, uint8_t b) {
    unsigned product = 0, x = a;
    for (; b != 0; b >>= 1) {
        if (b & 1) {
            product ^= x;
        }
        x = (x << 1) ^ ((x & 0x80) ? kFieldPolynomial : 0);
    }
    return static_cast<uint8_t>(product);
}

void make_raw_sector(std::span<uint8_t, kRawSectorBytes> out, RawSector kind, uint32_t lba, const uint8_t *user,
                     uint8_t submode) {
    make_raw_sector(out, kind, lba, user, Mode2Subheader{.submode = submode});
}

void make_raw_sector(std::span<uint8_t, kRawSectorBytes> out, RawSector kind, uint32_t lba, const uint8_t *user,
                     const Mode2Subheader &sub) {
    uint8_t *s = out.data();
    // Also sets the zero bytes at both ends of the sync field and Mode 1's eight reserved bytes
    // before the parity, which P and Q cover.
    std::memset(s, 0, kRawSectorBytes);
    std::memset(s + 1, 0xFF, 10);
    const uint32_t frames = lba + kFramesBeforeFirstSector;
    // Minutes, seconds and frames at 75 frames a second: sector 0 is 00:02:00, and sector 10,000
    // is frame 10,150, or 02:15:25.
    s[kHeaderOffset] = bcd(frames / (60 * 75));
    s[kHeaderOffset + 1] = bcd(frames / 75 % 60);
    s[kHeaderOffset + 2] = bcd(frames % 75);

    if (kind == RawSector::Mode1) {
        s[kModeOffset] = 1;
        std::memcpy(s + kMode1DataOffset, user, kCookedSectorBytes);
        // Mode 1's EDC includes the sync field and header, so both must be final by now.
        put_u32le(s + kMode1EdcOffset, cd_edc(s, kMode1EdcOffset));
        error_correction(s);
        return;
    }

    s[kModeOffset] = 2;
    // Form 2 gets its bit even if the caller's submode lacks it.
    const uint8_t form_bit = kind == RawSector::Mode2Form2 ? kSubmodeForm2 : 0;
    const uint8_t subheader[4] = {sub.file, sub.channel, static_cast<uint8_t>(sub.submode | form_bit), sub.coding};
    std::memcpy(s + kSubheaderOffset, subheader, 4);
    // The subheader is stored twice, and both copies count in the EDC.
    std::memcpy(s + kSubheaderOffset + 4, subheader, 4);
    if (kind == RawSector::Mode2Form2) {
        std::memcpy(s + kMode2DataOffset, user, kForm2UserBytes);
        put_u32le(s + kForm2EdcOffset, cd_edc(s + kSubheaderOffset, kForm2EdcOffset - kSubheaderOffset));
        // Form 2 uses the parity's room for user data, so it ends with the EDC.
        return;
    }
    std::memcpy(s + kMode2DataOffset, user, kCookedSectorBytes);
    put_u32le(s + kForm1EdcOffset, cd_edc(s + kSubheaderOffset, kForm1EdcOffset - kSubheaderOffset));
    // Form 1 parity is computed as if the header were zero, so a sector keeps its codes when copied.
    uint8_t header[4];
    std::memcpy(header, s + kHeaderOffset, 4);
    std::memset(s + kHeaderOffset, 0, 4);
    error_correction(s);
    std::memcpy(s + kHeaderOffset, header, 4);
}

Bytes raw_sector(RawSector kind, uint32_t lba, const uint8_t *user, uint8_t submode) {
    Bytes out(kRawSectorBytes);
    make_raw_sector(std::span<uint8_t, kRawSectorBytes>(out.data(), kRawSectorBytes), kind, lba, user, submode);
    return out;
}

Bytes raw_xa_sound_sector(uint32_t lba, uint8_t file, uint8_t channel, uint8_t coding, const uint8_t *groups) {
    uint8_t user[kForm2UserBytes] = {};
    // The groups fill 2,304 of the 2,324 user bytes; the last 20 stay zero.
    std::memcpy(user, groups, kXaSoundGroupsBytes);
    Bytes out(kRawSectorBytes);
    make_raw_sector(std::span<uint8_t, kRawSectorBytes>(out.data(), kRawSectorBytes), RawSector::Mode2Form2, lba, user,
                    Mode2Subheader{file, channel, kSubmodeRealTimeAudio, coding});
    return out;
}

Bytes raw_image_from_iso(const Bytes &iso, RawSector kind) {
    // Form 2 is refused because it would read 2,324 bytes from each 2,048-byte sector.
    if (iso.size() % kCookedSectorBytes != 0 || kind == RawSector::Mode2Form2) {
        throw std::invalid_argument("raw_image_from_iso: needs whole 2048-byte sectors and a 2048-byte mode");
    }
    const size_t sectors = iso.size() / kCookedSectorBytes;
    Bytes out(sectors * kRawSectorBytes);
    for (size_t i = 0; i < sectors; ++i) {
        make_raw_sector(std::span<uint8_t, kRawSectorBytes>(out.data() + i * kRawSectorBytes, kRawSectorBytes), kind,
                        static_cast<uint32_t>(i), iso.data() + i * kCookedSectorBytes);
    }
    return out;
}

}  // namespace kesh::test
