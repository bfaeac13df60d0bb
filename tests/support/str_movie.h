#pragma once
// Disc movie fixtures: STR sector streams with flat pictures in the console's movie frame format and the
// game's stereo sound sectors, dumped in each sector layout a movie file can come in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct Rgb {
    uint8_t r, g, b;
};

// One 8 x 8 block of DCT terms: the DC term (10-bit signed) and the AC terms as (run of zeros, level) pairs,
// levels 10-bit signed, in zigzag order.
struct MdecBlockTerms {
    int dc = 0;
    std::vector<std::pair<int, int>> ac = {};
};

// The movie decoder's run-length codes of blocks at quantisation scale `scale`: each block's first code, its
// AC codes and the end code.
std::vector<uint16_t> mdec_codes(int scale, const std::vector<MdecBlockTerms> &blocks);

// A picture in the console's movie frame format (version 2) from its blocks: six a macroblock (Cr, Cb,
// Y1..Y4), macroblocks column by column; DC terms as 10 bits, AC terms as escape codes.
Bytes mdec_frame(int scale, const std::vector<MdecBlockTerms> &blocks);

// The blocks of a flat picture of one colour (every block only a DC term); width and height in whole
// 16-pixel macroblocks. The colour goes through full-range YCbCr, so a decoder gives it back within
// rounding.
std::vector<MdecBlockTerms> mdec_flat_blocks(uint16_t width, uint16_t height, Rgb colour);

// One picture in the console's movie frame format (version 2, every block only a DC term), showing one
// colour; width and height in whole 16-pixel macroblocks. The colour goes through full-range YCbCr, so a
// decoder gives it back within rounding.
Bytes mdec_flat_frame(uint16_t width, uint16_t height, Rgb colour);

// The 2,048 bytes of user data of each video sector carrying a frame.
std::vector<Bytes> str_video_sectors(uint32_t frame_number, uint16_t width, uint16_t height, const Bytes &frame);

// One half of a stereo sound frame; every field can be changed to make a bad sector.
struct TeskSoundSector {
    uint32_t frame = 0;
    uint16_t channel = 0;  // 0 left, 1 right
    Bytes adpcm = {};      // 16-byte blocks, at most 1,680 bytes
    uint16_t type = 1;
    uint16_t sector_count = 2;
    std::string signature = "TESK";
    uint32_t pitch = 0x1000;
    int64_t adpcm_bytes = -1;  // -1: the size of `adpcm`
};
Bytes tesk_sound_sector(const TeskSoundSector &sector);

// A movie of flat frames, one a colour, each followed by its sound frame (left, then right) when
// `sound` has one for it.
struct StrMovie {
    uint16_t width = 320;
    uint16_t height = 240;
    std::vector<Rgb> colours;
    std::vector<std::pair<Bytes, Bytes>> sound;  // ADPCM of each frame's left and right half
};
std::vector<Bytes> str_movie_sectors(const StrMovie &movie);

enum class StrLayout { Cooked2048, Subheader2336, Header2340, Raw2352, RiffCdxa };
struct StrLayoutInfo {
    StrLayout layout;
    const char *name;
    size_t sector_bytes;
};
inline constexpr StrLayoutInfo kStrLayouts[] = {
    {StrLayout::Cooked2048, "2048", 2048},       {StrLayout::Subheader2336, "2336", 2336},
    {StrLayout::Header2340, "2340", 2340},       {StrLayout::Raw2352, "2352", 2352},
    {StrLayout::RiffCdxa, "RIFF CDXA", 2352},
};

// The sectors (2,048 bytes of user data each) as a dump in the layout: raw Mode 2 sectors with their
// framing and codes, cut down to what the layout keeps; a RIFF CDXA file holds raw sectors after its
// 44-byte header.
Bytes str_dump(const std::vector<Bytes> &user_data, StrLayout layout);

}  // namespace kesh::test
