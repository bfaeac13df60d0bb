/*
 * Builds small movies from flat colours, from run-length codes up to a whole disc dump. Colours
 * become block terms, mdec_frame packs those into a bitstream, and str_video_sectors cuts the
 * stream into 2,048-byte sectors. str_movie_sectors puts the sound sectors after the picture they
 * belong to, and str_dump wraps the list in the chosen sector layout. mdec_codes gives the same
 * block terms as plain 16-bit codes, without the bitstream packing.
 */
#include "tests/support/str_movie.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tests/support/cd_sectors.h"

namespace kesh::test {

namespace {

constexpr uint16_t kMovieWord = 0x0160;
constexpr uint16_t kTypeVideo = 0x8001;
constexpr size_t kVideoHeaderBytes = 32;
constexpr size_t kFrameBytesPerSector = kCookedSectorBytes - kVideoHeaderBytes;  // 2,016
// Leaves 2,048 - 208 = 1,840 bytes for sound in a sector, or 115 blocks of 16 bytes.
constexpr size_t kSoundBlocksOffset = 208;

// Real-time video and real-time data sectors.
constexpr uint8_t kSubmodeVideo = 0x42;
constexpr uint8_t kSubmodeRealTimeData = 0x48;

// Bits written from the most significant end of 16-bit words, which are stored little-endian: how the
// console's decoder reads its run-length codes.
class HalfwordBits {
public:
    // Takes the low `bits` bits, highest first, and ignores those above: put(0x2, 2) adds a 1,
    // then a 0. Codes may straddle two words.
    void put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            word_ = static_cast<uint16_t>(word_ << 1 | (value >> i & 1));
            if (++used_ == 16) {
                flush();
            }
        }
    }
    Bytes take() {
        // Moves a part-filled word up to the top and pads it with zeros below: the three bits 101
        // become 0xA000, stored as 00 A0. Without this the last codes would be lost.
        if (used_ > 0) {
            word_ = static_cast<uint16_t>(word_ << (16 - used_));
            flush();
        }
        return out_.take();
    }

private:
    void flush() {
        out_.u16le(word_);
        word_ = 0;
        used_ = 0;
    }
    ByteWriter out_;
    uint16_t word_ = 0;
    int used_ = 0;
};

// A block's DC term for a level of 0..255 (the decoder gives back 128 + dc / 4), 10-bit signed.
int dc_term(double level) { return static_cast<int>(std::clamp(std::lround((level - 128.0) * 4.0), -512L, 511L)); }

constexpr uint32_t kEndOfBlock = 0x2;  // "10"
constexpr int kEndOfBlockBits = 2;
constexpr uint32_t kEscape = 0x1;  // "000001", then the run in 6 bits and the level in 10
constexpr int kEscapeBits = 6;

// Two's complement in ten bits: -1 becomes 0x3FF and -512 becomes 0x200.
uint32_t ten_bits(int value) { return static_cast<uint32_t>(value) & 0x3FF; }

}  // namespace

// A block opens with the scale above its DC term, follows with run and level pairs, and closes
// with 0xFE00. Scale 1 with DC 200 gives 0x04C8; run 2 with level -1 gives 0x0BFF. Scale and run
// must fit in six bits, 0..63.
std::vector<uint16_t> mdec_codes(int scale, const std::vector<MdecBlockTerms> &blocks) {
    std::vector<uint16_t> out;
    for (const MdecBlockTerms &b : blocks) {
        out.push_back(static_cast<uint16_t>(scale << 10 | ten_bits(b.dc)));
        for (const auto &[run, level] : b.ac) {
            out.push_back(static_cast<uint16_t>(run << 10 | ten_bits(level)));
        }
        out.push_back(0xFE00);
    }
    return out;
}

Bytes mdec_frame(int scale, const std::vector<MdecBlockTerms> &blocks) {
    HalfwordBits bits;
    for (const MdecBlockTerms &b : blocks) {
        bits.put(ten_bits(b.dc), 10);
        for (const auto &[run, level] : b.ac) {
            // Every pair is written in the 22-bit escape form, so any run of 0..63 and ten-bit
            // level can be stored without a table of the shorter codes.
            bits.put(kEscape, kEscapeBits);
            bits.put(static_cast<uint32_t>(run), 6);
            bits.put(ten_bits(level), 10);
        }
        bits.put(kEndOfBlock, kEndOfBlockBits);
    }
    // The header in front needs the length of the codes, so they are finished first.
    const Bytes codes = bits.take();
    ByteWriter w;
    // The size of the run-length data in 32-bit words, rounded up to whole 128-byte pieces (the decoders
    // skip it), the 0x3800 marker, the quantisation scale and the version.
    const size_t words = (codes.size() / 4 + 31) / 32 * 32;
    w.u16le(static_cast<uint16_t>(words)).u16le(0x3800).u16le(static_cast<uint16_t>(scale)).u16le(2);
    w.bytes(codes);
    return w.take();
}

std::vector<MdecBlockTerms> mdec_flat_blocks(uint16_t width, uint16_t height, Rgb colour) {
    // Zero is tested separately because 0 % 16 passes the multiple check.
    if (width % 16 != 0 || height % 16 != 0 || width == 0 || height == 0) {
        throw std::invalid_argument("mdec_flat_frame: whole macroblocks only");
    }
    const double r = colour.r, g = colour.g, b = colour.b;
    // Full-range luma and colour differences. White gives y = 255 and a DC term of (255 - 128) * 4
    // = 508, with both colour terms 0; pure red has y = 76.245 and a term of -207.
    const double y = 0.299 * r + 0.587 * g + 0.114 * b;
    const double cb = 128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b;
    const double cr = 128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b;
    // A macroblock is Cr, Cb, then four luma blocks, the order the decoder expects. Swapping the
    // first two would exchange red and blue tints.
    const std::vector<MdecBlockTerms> macroblock = {{dc_term(cr)}, {dc_term(cb)}, {dc_term(y)},
                                                    {dc_term(y)},  {dc_term(y)},  {dc_term(y)}};
    std::vector<MdecBlockTerms> out;
    // A 320 × 240 picture has 20 * 15 = 300 macroblocks. They are all alike, so their order across
    // the picture does not matter here.
    const size_t macroblocks = static_cast<size_t>(width / 16) * (height / 16);
    for (size_t m = 0; m < macroblocks; ++m) {
        out.insert(out.end(), macroblock.begin(), macroblock.end());
    }
    return out;
}

Bytes mdec_flat_frame(uint16_t width, uint16_t height, Rgb colour) {
    return mdec_frame(1, mdec_flat_blocks(width, height, colour));
}

std::vector<Bytes> str_video_sectors(uint32_t frame_number, uint16_t width, uint16_t height, const Bytes &frame) {
    // A flat 320 × 240 frame has 300 macroblocks of six 12-bit blocks, 2,700 bytes, plus 8 of
    // header. Those 2,708 bytes need two sectors: 2,016 in the first and 692 in the second. An
    // empty frame still gets one sector.
    const size_t count = std::max<size_t>(1, (frame.size() + kFrameBytesPerSector - 1) / kFrameBytesPerSector);
    std::vector<Bytes> out;
    for (size_t i = 0; i < count; ++i) {
        ByteWriter w;
        // The sector's index counts from 0 within its frame, and the count is the same in all of
        // the frame's sectors.
        w.u16le(kMovieWord).u16le(kTypeVideo).u16le(static_cast<uint16_t>(i)).u16le(static_cast<uint16_t>(count));
        w.u32le(frame_number).u32le(static_cast<uint32_t>(frame.size())).u16le(width).u16le(height);
        // The frame's own first eight bytes again, then zero.
        for (size_t k = 0; k < 8; ++k) {
            w.u8(k < frame.size() ? frame[k] : 0);
        }
        // 28 bytes are written by now; the fill brings the header to 32, where the frame data must
        // begin.
        w.fill(kVideoHeaderBytes - w.size());
        const size_t from = i * kFrameBytesPerSector;
        const size_t n = std::min(kFrameBytesPerSector, frame.size() - std::min(frame.size(), from));
        w.bytes(frame.data() + from, n);
        w.fill(kCookedSectorBytes - w.size());
        out.push_back(w.take());
    }
    return out;
}

Bytes tesk_sound_sector(const TeskSoundSector &s) {
    ByteWriter w;
    w.u16le(kMovieWord).u16le(s.type).u16le(s.channel).u16le(s.sector_count).u32le(s.frame);
    // The fills place fields at fixed offsets: the signature at 128, the pitch at 156 and the
    // ADPCM size at 160. A field added before one of them must leave room, since the subtraction
    // is unsigned.
    w.fill(128 - w.size()).fixed_text(s.signature, 4);
    w.fill(156 - w.size()).u32le(s.pitch);
    // A negative adpcm_bytes declares the real size. Any other value is written as it is, so a
    // test can make the header disagree with the data.
    w.u32le(s.adpcm_bytes < 0 ? static_cast<uint32_t>(s.adpcm.size()) : static_cast<uint32_t>(s.adpcm_bytes));
    w.fill(kSoundBlocksOffset - w.size()).bytes(s.adpcm);
    // Must come before the last fill, whose unsigned subtraction would wrap for an oversized
    // sector.
    if (w.size() > kCookedSectorBytes) {
        throw std::invalid_argument("tesk_sound_sector: too much ADPCM for one sector");
    }
    w.fill(kCookedSectorBytes - w.size());
    return w.take();
}

std::vector<Bytes> str_movie_sectors(const StrMovie &movie) {
    std::vector<Bytes> out;
    for (size_t f = 0; f < movie.colours.size(); ++f) {
        const Bytes frame = mdec_flat_frame(movie.width, movie.height, movie.colours[f]);
        // Frame numbers start at 1, and the sound sectors below carry the number of the picture
        // they follow.
        for (Bytes &s : str_video_sectors(static_cast<uint32_t>(f + 1), movie.width, movie.height, frame)) {
            out.push_back(std::move(s));
        }
        // `sound` may be shorter than `colours`; the remaining frames are then silent. Sound
        // entries past the last colour are not used.
        if (f < movie.sound.size()) {
            const uint32_t number = static_cast<uint32_t>(f + 1);
            out.push_back(tesk_sound_sector({.frame = number, .channel = 0, .adpcm = movie.sound[f].first}));
            out.push_back(tesk_sound_sector({.frame = number, .channel = 1, .adpcm = movie.sound[f].second}));
        }
    }
    return out;
}

Bytes str_dump(const std::vector<Bytes> &user_data, StrLayout layout) {
    ByteWriter w;
    size_t keep = 0;
    // Looks up how many bytes of each raw sector the layout keeps.
    for (const StrLayoutInfo &info : kStrLayouts) {
        keep = info.layout == layout ? info.sector_bytes : keep;
    }
    if (layout == StrLayout::RiffCdxa) {
        const uint32_t data = static_cast<uint32_t>(user_data.size() * kRawSectorBytes);
        // The RIFF length leaves out its own eight bytes: 4 for "CDXA", 24 for the fmt chunk and 8
        // for the data chunk's head make 36. The data length counts whole raw sectors.
        w.text("RIFF").u32le(36 + data).text("CDXA").text("fmt ").u32le(16).fill(16).text("data").u32le(data);
    }
    for (size_t i = 0; i < user_data.size(); ++i) {
        const Bytes &user = user_data[i];
        if (user.size() != kCookedSectorBytes) {
            throw std::invalid_argument("str_dump: user data must be 2048 bytes");
        }
        if (layout == StrLayout::Cooked2048) {
            w.bytes(user);
            continue;
        }
        // Reads the type word at bytes 2-3, low byte first, to tell pictures from other sectors,
        // which get the data submode.
        const bool video = user[2] == (kTypeVideo & 0xFF) && user[3] == kTypeVideo >> 8;
        // A full raw sector is always built, and the layout then keeps its tail: keeping 2,336 of
        // 2,352 bytes skips the 12 sync and 4 header bytes.
        const Bytes raw = raw_sector(RawSector::Mode2Form1, static_cast<uint32_t>(i), user.data(),
                                     video ? kSubmodeVideo : kSubmodeRealTimeData);
        // The shorter layouts drop the sync field, then the header too.
        w.bytes(raw.data() + (kRawSectorBytes - keep), keep);
    }
    return w.take();
}

}  // namespace kesh::test
