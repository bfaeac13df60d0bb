#pragma once
// Raw 2352-byte CD-ROM sectors as a drive returns them: sync field, header with the sector's address,
// the Mode 1 or Mode 2 (Form 1 or Form 2) payload, and the error detection and correction codes.

#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/support/bytes.h"

namespace kesh::test {

constexpr size_t kRawSectorBytes = 2352;
constexpr size_t kCookedSectorBytes = 2048;
constexpr size_t kForm2UserBytes = 2324;

enum class RawSector { Mode1, Mode2Form1, Mode2Form2 };

// Submode bytes of the Mode 2 subheader: plain data, and data in Form 2.
constexpr uint8_t kSubmodeData = 0x08;
constexpr uint8_t kSubmodeForm2 = 0x20;

// Real-time sound sectors (XA): audio in Form 2, played as it is read.
constexpr uint8_t kSubmodeRealTimeAudio = 0x64;
// Coding information of a sound sector: stereo; 37,800 Hz and 4-bit samples when the other bits are clear.
constexpr uint8_t kCodingStereo = 0x01;
constexpr size_t kXaSoundGroupsBytes = 18 * 128;

// The Mode 2 subheader: file and channel numbers, submode and coding information.
struct Mode2Subheader {
    uint8_t file = 0;
    uint8_t channel = 0;
    uint8_t submode = kSubmodeData;
    uint8_t coding = 0;
};

// One raw sector at disc address `lba` (written in the header as minutes, seconds and frames from the
// start of the disc, 150 frames ahead). `user` holds 2048 bytes, or 2324 for Form 2. The submode is
// used by Mode 2 only.
void make_raw_sector(std::span<uint8_t, kRawSectorBytes> out, RawSector kind, uint32_t lba, const uint8_t *user,
                     uint8_t submode = kSubmodeData);
void make_raw_sector(std::span<uint8_t, kRawSectorBytes> out, RawSector kind, uint32_t lba, const uint8_t *user,
                     const Mode2Subheader &subheader);
Bytes raw_sector(RawSector kind, uint32_t lba, const uint8_t *user, uint8_t submode = kSubmodeData);

// An XA sound sector: Form 2, real-time audio, its 18 sound groups of 128 bytes from `groups`.
Bytes raw_xa_sound_sector(uint32_t lba, uint8_t file, uint8_t channel, uint8_t coding, const uint8_t *groups);

// Every 2048-byte sector of an ISO image as one raw Mode 1 or Mode 2 Form 1 sector.
Bytes raw_image_from_iso(const Bytes &iso, RawSector kind);

// The codes over a finished sector, for tests that check the writer: the 32-bit EDC over `count` bytes,
// and the GF(2^8) multiplication the Reed-Solomon product code is defined over.
uint32_t cd_edc(const uint8_t *data, size_t count);
uint8_t gf256_multiply(uint8_t a, uint8_t b);

}  // namespace kesh::test
