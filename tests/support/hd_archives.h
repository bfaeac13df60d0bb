#pragma once
// The remaster's picture and font archives for tests, written with the PSB writer: picture archives (an
// "imageList" of items made of RGBA8 tiles) and font archives ("code" letters over A8 "source" pages), with
// generated patterns to fill them.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bytes.h"

namespace kesh::test {

struct PictureTile {
    int64_t left = 0, top = 0, width = 0, height = 0;  // where it goes in the picture and how much is used
    int64_t image_width = 0, image_height = 0;         // the tile image's size
    Bytes pixels;                                      // rows of image_width x 4 bytes
    std::string type = "RGBA8";
};

struct PictureItem {
    std::optional<std::string> label;
    std::optional<int64_t> width, height;  // absent: the member is left out
    std::vector<PictureTile> tiles;
    bool has_texture = true;
};

Bytes picture_archive(const std::vector<PictureItem> &items);

// A w x h picture as BGRA bytes with a pattern that tells every pixel apart (seeded), alpha varied too.
Bytes picture_pattern(int w, int h, uint32_t seed);
// The picture `pattern` (w x h) as one item cut into tiles of at most tile_w x tile_h.
PictureItem tiled_item(const std::string &label, int w, int h, const Bytes &pattern, int tile_w, int tile_h);

struct FontLetter {
    std::string key;  // one UTF-8 character
    int64_t id = 0, x = 0, y = 0, w = 0, h = 0;
    std::optional<int64_t> width;  // the advance; absent: left out
    int64_t b = 0;
    std::optional<int64_t> a;      // the cell row the ink box starts at, negated; absent: left out
};

struct FontSource {
    int64_t width = 0;  // the row stride in bytes
    Bytes pixels;       // coverage bytes
    std::string type = "A8";
    std::optional<int64_t> height;  // absent: left out
};

Bytes font_archive(const std::vector<FontLetter> &letters, const std::vector<FontSource> &sources);

// A translation archive: root members, each an object of keyed strings in the order given.
using TranslationMember = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
Bytes translation_archive(const std::vector<TranslationMember> &members);

}  // namespace kesh::test
