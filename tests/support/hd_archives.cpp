/*
 * Turns plain structs into the bytes of picture, font and translation archives through PsbWriter.
 * Each builder takes the same path: construct the writer with the member names, add strings and
 * pixel chunks while nesting objects from the inside out, and build the root object last. Optional
 * fields that hold no value leave their member out, so a test can form incomplete archives.
 * picture_pattern and tiled_item make pixels and cut them into an item that picture_archive can
 * write.
 */
#include "tests/support/hd_archives.h"

#include <algorithm>
#include <set>

#include "tests/support/psb_writer.h"

namespace kesh::test {

namespace {

// The member names that picture_archive uses. The writer receives them once, at construction, so
// keep this list in step with the members written there.
const std::vector<std::string> kPictureNames = {"imageList", "label", "width", "height", "texture", "left",
                                                "top",       "image", "type",  "pixel"};
// font_archive works on a copy of this list and appends "a", "height" and the letters' own keys as
// its input calls for them.
const std::vector<std::string> kFontNames = {"code", "source", "id", "x", "y", "w", "h", "width", "b", "type", "pixel"};

}  // namespace

Bytes picture_archive(const std::vector<PictureItem> &items) {
    PsbWriter writer(kPictureNames);
    std::vector<Bytes> list;
    for (const PictureItem &item : items) {
        std::vector<std::pair<std::string, Bytes>> members;
        if (item.label) members.emplace_back("label", psb_string_ref(writer.add_string(*item.label)));
        if (item.width) members.emplace_back("width", psb_int(*item.width, 8));
        if (item.height) members.emplace_back("height", psb_int(*item.height, 8));
        // With has_texture set and no tiles, an empty "texture" list is written; with it clear,
        // the member is absent.
        if (item.has_texture) {
            std::vector<Bytes> tiles;
            for (const PictureTile &t : item.tiles) {
                // The tile's image carries a size of its own, so a tile can use less than its
                // image holds. The caller keeps `pixels` in step with image_width x image_height x
                // 4.
                const Bytes image = writer.object({{"type", psb_string_ref(writer.add_string(t.type))},
                                                   {"width", psb_int(t.image_width, 8)},
                                                   {"height", psb_int(t.image_height, 8)},
                                                   {"pixel", psb_chunk_ref(writer.add_chunk(t.pixels))}});
                tiles.push_back(writer.object({{"left", psb_int(t.left, 8)},
                                               {"top", psb_int(t.top, 8)},
                                               {"width", psb_int(t.width, 8)},
                                               {"height", psb_int(t.height, 8)},
                                               {"image", image}}));
            }
            members.emplace_back("texture", psb_list(tiles));
        }
        list.push_back(writer.object(members));
    }
    return writer.build(writer.object({{"imageList", psb_list(list)}}));
}

// Steps a 32-bit linear congruential generator once per pixel, letting it wrap on overflow, so the
// same w, h and seed give the same bytes again.
Bytes picture_pattern(int w, int h, uint32_t seed) {
    Bytes out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < out.size(); i += 4) {
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(state >> 8);
        out[i + 1] = static_cast<uint8_t>(state >> 16);
        out[i + 2] = static_cast<uint8_t>(state >> 24);
        // Opaque, clear and in between, so that premultiplication shows.
        const uint8_t alphas[4] = {255, 0, static_cast<uint8_t>(state >> 4), 128};
        // Alpha goes by the pixel's running index, not its column: byte 20 is pixel 5, and 5 % 4 =
        // 1 picks alpha 0.
        out[i + 3] = alphas[(i / 4) % 4];
    }
    return out;
}

// `pattern` must hold w x h x 4 bytes, and both tile sizes must be above zero for the loops to
// advance. Tiles come out row by row, left to right.
PictureItem tiled_item(const std::string &label, int w, int h, const Bytes &pattern, int tile_w, int tile_h) {
    PictureItem item;
    item.label = label;
    item.width = w;
    item.height = h;
    for (int top = 0; top < h; top += tile_h) {
        for (int left = 0; left < w; left += tile_w) {
            PictureTile tile;
            tile.left = left;
            tile.top = top;
            // The last column and row shrink to what is left: w = 100 with tile_w = 64 gives tiles
            // 64 and 36 wide, at left 0 and 64. The image gets the same size, so no tile carries
            // padding.
            tile.width = tile.image_width = std::min(tile_w, w - left);
            tile.height = tile.image_height = std::min(tile_h, h - top);
            for (int row = 0; row < tile.height; ++row) {
                // Rows lie w pixels apart in the pattern but are packed in the tile, so each one
                // is copied by itself.
                const auto at = pattern.begin() + (static_cast<ptrdiff_t>(top + row) * w + left) * 4;
                tile.pixels.insert(tile.pixels.end(), at, at + tile.width * 4);
            }
            item.tiles.push_back(std::move(tile));
        }
    }
    return item;
}

Bytes font_archive(const std::vector<FontLetter> &letters, const std::vector<FontSource> &sources) {
    std::vector<std::string> names = kFontNames;
    // One letter with an `a` is enough to list the name; the letters without one still leave their
    // member out.
    const bool inked = std::any_of(letters.begin(), letters.end(), [](const FontLetter &l) { return l.a.has_value(); });
    const bool tall = std::any_of(sources.begin(), sources.end(), [](const FontSource &s) { return s.height.has_value(); });
    if (inked) names.push_back("a");
    if (tall) names.push_back("height");
    // Starting from the member names keeps a letter such as "x" from being listed twice: it shares
    // the entry of the member "x".
    std::set<std::string> seen(names.begin(), names.end());
    for (const FontLetter &l : letters) {
        if (seen.insert(l.key).second) names.push_back(l.key);
    }
    PsbWriter writer(names);
    std::vector<std::pair<std::string, Bytes>> code;
    for (const FontLetter &l : letters) {
        std::vector<std::pair<std::string, Bytes>> members = {{"id", psb_int(l.id, 8)}, {"x", psb_int(l.x, 8)},
                                                              {"y", psb_int(l.y, 8)},   {"w", psb_int(l.w, 8)},
                                                              {"h", psb_int(l.h, 8)},   {"b", psb_int(l.b, 8)}};
        if (l.width) members.emplace_back("width", psb_int(*l.width, 8));
        if (l.a) members.emplace_back("a", psb_int(*l.a, 8));
        code.emplace_back(l.key, writer.object(members));
    }
    std::vector<Bytes> pages;
    for (const FontSource &s : sources) {
        std::vector<std::pair<std::string, Bytes>> members = {{"type", psb_string_ref(writer.add_string(s.type))},
                                                              {"width", psb_int(s.width, 8)}};
        if (s.height) members.emplace_back("height", psb_int(*s.height, 8));
        members.emplace_back("pixel", psb_chunk_ref(writer.add_chunk(s.pixels)));
        pages.push_back(writer.object(members));
    }
    return writer.build(writer.object({{"code", writer.object(code)}, {"source", psb_list(pages)}}));
}

Bytes translation_archive(const std::vector<TranslationMember> &members) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    // Lists a name when it is first met, so a key that occurs in two tables shares one entry.
    const auto name = [&](const std::string &n) {
        if (seen.insert(n).second) names.push_back(n);
    };
    // The names need a pass of their own, because the writer takes the whole list before the first
    // object is made.
    for (const TranslationMember &m : members) {
        name(m.first);
        for (const auto &entry : m.second) name(entry.first);
    }
    PsbWriter writer(names);
    std::vector<std::pair<std::string, Bytes>> root;
    for (const TranslationMember &m : members) {
        std::vector<std::pair<std::string, Bytes>> strings;
        for (const auto &entry : m.second) {
            strings.emplace_back(entry.first, psb_string_ref(writer.add_string(entry.second)));
        }
        root.emplace_back(m.first, writer.object(strings));
    }
    return writer.build(writer.object(root));
}

}  // namespace kesh::test
