// The text rows of an encyclopedia page: what its pictures leave free of each of the 12 rows where the
// screen draws the page's lines, from the HD picture or from the disc page file's sprites and picture, and
// the width of a game-encoded text.

#include "src/remaster/encyclopedia_text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/core/little_endian.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/remaster.h"
#include "src/remaster/text_languages.h"
#include "src/remaster/translations.h"

namespace {

// Where the screen draws the page's text rows, and how the pictures beside them are looked at.
constexpr int kColumns = 320;
constexpr int kRowTop = 26;
constexpr int kRowSpacing = 13;
constexpr int kGlyphHeightWide = 12;    // the remaster fonts' glyphs
constexpr int kGlyphHeightNarrow = 10;  // the game font's
constexpr int kTextLeft = 48;
constexpr int kIndentPixels = 12;
// Makes the integer division round up, so a row never starts left of its free run: column 48 gives
// 11 / 12 = 0 blanks, 49 gives 12 / 12 = 1, 60 still gives 1 and 61 gives 2.
constexpr int kIndentRounding = kTextLeft - kIndentPixels + 1;  // a run from column j takes (j - 37) / 12 blanks
constexpr int kRightTight = 278;
constexpr int kRightLoose = 272;
constexpr int kMarginTight = 2;
constexpr int kMarginLoose = 6;
// Free space narrower than this many pixels counts as no row at all; its width becomes 0.
constexpr int kLeastWidth = 40;
// Ceiling of a cover cell. Counting past it would wrap the byte to 0, and a covered column would
// look free.
constexpr uint8_t kCoverFull = 255;

// Widths the game font's table does not give.
constexpr int kWideBlankWidth = 12;   // byte 128
constexpr int kHighByteWidth = 9;     // bytes 129 to 255
constexpr uint8_t kWideBlank = 128;

// The disc page file, little-endian.
constexpr size_t kLeastPageFile = 64;  // a page file holds more
constexpr size_t kSpritesAt = 4;
constexpr size_t kImageAt = 12;
constexpr size_t kSpriteBytes = 16;
constexpr size_t kSpriteCountBytes = 4;
constexpr uint32_t kSpriteCountHigh = 256;
// The page image, a TIM: flags at byte 4, then a colour-table block when the flags say so, then the pixels.
constexpr size_t kTimFlagsAt = 4;
constexpr size_t kTimHeaderBytes = 8;
constexpr uint32_t kTimHasColourTable = 0x08;
constexpr uint32_t kTimDepthMask = 0x03;
constexpr uint32_t kTimFourBit = 0;
constexpr uint32_t kTimEightBit = 1;
constexpr size_t kTimBlockHeader = 12;
constexpr size_t kTimBlockWidthAt = 8;
constexpr size_t kTimBlockHeightAt = 10;
constexpr uint32_t kColoursPerRow = 16;  // a 4-bit sprite's colour-table row

// The text rows' blanks.
constexpr uint8_t kBlank = ' ';

// One picture sprite of the disc page file.
struct PageSprite {
    uint32_t x, y;  // screen position
    uint32_t u, v;  // texture position
    uint32_t w, h;
    uint32_t colour_row;
};

using Cover = std::array<uint8_t, kEncyclopediaRows * kColumns>;

// A language without a row in the table counts as having no remaster font, so it gets the game
// font's height.
bool remaster_font(int language) {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    return row != nullptr && row->font != nullptr;
}

int glyph_height(int language) { return remaster_font(language) ? kGlyphHeightWide : kGlyphHeightNarrow; }

// The glyph code picks the source of the width. Codes below 128 come from the game font's table,
// 128 to 255 have fixed widths, and larger codes ask the remaster font first.
int glyph_width(uint32_t glyph) {
    if (glyph < kWideBlank) {
        return field_text_glyph_width(glyph);
    }
    if (glyph == kWideBlank) {
        return kWideBlankWidth;
    }
    if (glyph <= 0xFF) {
        return kHighByteWidth;
    }
    // A result of 0 or less means no remaster width, and the game font's answer is used instead.
    const int remaster = kesh_native_text_glyph_width(glyph);
    return remaster > 0 ? remaster : field_text_glyph_width(glyph);
}

// The page image's pixels and colour table, every read checked against the file.
struct PageImage {
    const uint8_t *file;
    size_t size;
    bool four_bit;
    bool has_colours;
    uint64_t colours_at;
    uint64_t colour_count;
    uint64_t pixels_at;
    uint64_t row_bytes;
    uint64_t width;  // in pixels
    uint64_t height;

    // Whether the texel at (u, v) covers: inside the image and the file, and not transparent. A colour-table
    // entry outside the table counts as transparent.
    bool covers(uint64_t u, uint64_t v, uint32_t colour_row) const {
        if (u >= width || v >= height) {
            return false;
        }
        // Two 4-bit texels share a byte, so u = 5 reads byte 2 of its row.
        const uint64_t at = pixels_at + v * row_bytes + (four_bit ? u / 2 : u);
        if (at >= size) {
            return false;
        }
        // The even texel sits in the low half of the byte: 0xA3 holds 3 for even u and 0xA for odd
        // u.
        const uint32_t value = four_bit ? (file[at] >> (u % 2 == 0 ? 0 : 4)) & 0x0F : file[at];
        // Without a colour table there is nothing to call a texel transparent, so each one inside
        // the image covers, even with value 0.
        if (!has_colours) {
            return true;
        }
        // A 4-bit sprite picks one run of 16 colours: row 2 with value 5 is entry 37. An 8-bit
        // value indexes the whole table and the sprite's row is ignored.
        const uint64_t entry = four_bit ? uint64_t{kColoursPerRow} * colour_row + value : value;
        const uint64_t entry_at = colours_at + 2 * entry;
        // The two range checks must come before the read, which they guard. A colour of 0 is the
        // transparent one.
        return entry < colour_count && entry_at + 2 <= size && kesh::le::read_u16(file + entry_at) != 0;
    }
};

// Finds the colour table and the pixels of the image at `at`, accepting only 4-bit and 8-bit
// depths. It checks that the headers lie in the file but not that the pixels do; `covers` checks
// that texel by texel. After false, `image` may be half filled.
bool page_image(const uint8_t *file, size_t size, uint64_t at, PageImage *image) {
    if (at + kTimHeaderBytes > size) {
        return false;
    }
    const uint32_t flags = kesh::le::read_u32(file + at + kTimFlagsAt);
    const uint32_t depth = flags & kTimDepthMask;
    if (depth != kTimFourBit && depth != kTimEightBit) {
        return false;
    }
    *image = PageImage{file, size, depth == kTimFourBit, (flags & kTimHasColourTable) != 0, 0, 0, 0, 0, 0, 0};
    at += kTimHeaderBytes;
    if (image->has_colours) {
        if (at + kTimBlockHeader > size) {
            return false;
        }
        const uint32_t block = kesh::le::read_u32(file + at);
        // The block's length includes its own 12-byte header. A smaller value would put the next
        // block's start inside this header.
        if (block < kTimBlockHeader) {
            return false;
        }
        image->colours_at = at + kTimBlockHeader;
        image->colour_count = uint64_t{kesh::le::read_u16(file + at + kTimBlockWidthAt)} *
                              kesh::le::read_u16(file + at + kTimBlockHeightAt);
        at += block;
    }
    if (at + kTimBlockHeader > size) {
        return false;
    }
    const uint16_t words = kesh::le::read_u16(file + at + kTimBlockWidthAt);
    // The block gives its width in 16-bit words: 64 words are 128 bytes a row, which hold 256
    // 4-bit or 128 8-bit pixels.
    image->row_bytes = 2u * words;
    image->width = image->four_bit ? 4u * words : 2u * words;
    image->height = kesh::le::read_u16(file + at + kTimBlockHeightAt);
    image->pixels_at = at + kTimBlockHeader;
    return true;
}

// The coverage of the text rows by the disc page file's sprites; false when the file cannot be read or
// parsed.
bool disc_cover(const uint8_t *file, size_t size, int height, Cover &cover) {
    // Passing this check makes the two header offsets below readable without checks of their own.
    if (size <= kLeastPageFile) {
        return false;
    }
    // Held in 64 bits so that adding to an offset near the 32-bit limit can't wrap round and pass
    // the size checks.
    const uint64_t sprites_at = kesh::le::read_u32(file + kSpritesAt);
    const uint64_t image_at = kesh::le::read_u32(file + kImageAt);
    if (sprites_at + kSpriteCountBytes > size) {
        return false;
    }
    const uint64_t count = kesh::le::read_u16(file + sprites_at) +
                           uint64_t{kSpriteCountHigh} * kesh::le::read_u16(file + sprites_at + 2);
    // Divides the remaining bytes instead of multiplying the count. The check above keeps the
    // subtraction from going below zero.
    if (count > (size - sprites_at - kSpriteCountBytes) / kSpriteBytes) {
        return false;
    }
    PageImage image{};
    if (!page_image(file, size, image_at, &image)) {
        return false;
    }
    // Cleared only once the file has parsed, so a failure leaves the caller's cover untouched.
    cover.fill(0);
    for (uint64_t s = 0; s < count; ++s) {
        const uint8_t *record = file + sprites_at + kSpriteCountBytes + s * kSpriteBytes;
        uint32_t field[7];
        for (int i = 0; i < 7; ++i) {
            // Seven 16-bit fields in the order of `PageSprite`; the record's last two bytes are
            // not read.
            field[i] = kesh::le::read_u16(record + 2 * i);
        }
        const PageSprite sprite{field[0], field[1], field[2], field[3], field[4], field[5], field[6]};
        // Only the right side needs clipping, since x is unsigned and can't lie left of column 0.
        const int64_t right = std::min<int64_t>(int64_t{sprite.x} + sprite.w, kColumns);
        for (int r = 0; r < kEncyclopediaRows; ++r) {
            const int64_t top = kRowTop + int64_t{kRowSpacing} * r;
            const int64_t last = std::min<int64_t>(top + height, int64_t{sprite.y} + sprite.h);
            for (int64_t y = std::max<int64_t>(top, sprite.y); y < last; ++y) {
                for (int64_t k = sprite.x; k < right; ++k) {
                    uint8_t &cell = cover[static_cast<size_t>(r * kColumns + k)];
                    // A cell counts the covering texels in its column of the row; `free_row` asks
                    // only whether it is 0. Testing the ceiling first also skips the texel lookup
                    // for full cells.
                    if (cell < kCoverFull &&
                        image.covers(sprite.u + static_cast<uint64_t>(k - sprite.x),
                                     sprite.v + static_cast<uint64_t>(y - sprite.y), sprite.colour_row)) {
                        ++cell;
                    }
                }
            }
        }
    }
    return true;
}

bool read_disc_cover(int32_t resource, int height, Cover &cover) {
    char path[4200];
    if (kesh_native_cd_resolve_resource_path(resource, path, sizeof path) != 0) {
        return false;
    }
    const KeshDiscFilesProvider *disc = kesh_disc_files_provider();
    size_t size = 0;
    // The buffer is owned here from now on and released with `free` on each way out.
    std::unique_ptr<uint8_t, decltype(&std::free)> file(disc->read(disc->context, path, &size), &std::free);
    return file != nullptr && disc_cover(file.get(), size, height, cover);
}

// The free runs of row r between the text's left edge and `right`: the widest as the row.
PageRow free_row(const Cover &cover, int r, int right, int margin, int widest_plain) {
    // A column is free only when its neighbours within the margin are too, clamped to the screen.
    // With margin 6, column 48 needs 42 to 54 uncovered, which keeps text that far from a picture.
    const auto free_column = [&](int c) {
        for (int d = std::max(c - margin, 0); d <= std::min(c + margin, kColumns - 1); ++d) {
            if (cover[static_cast<size_t>(r * kColumns + d)] != 0) {
                return false;
            }
        }
        return true;
    };
    PageRow best{0, 0};
    int c = kTextLeft;
    while (c < right) {
        if (!free_column(c)) {
            ++c;
            continue;
        }
        const int j = c;
        while (c < right && free_column(c)) {
            ++c;
        }
        const int indent = (j - kIndentRounding) / kIndentPixels;
        // Measured from the rounded-up start, not from j. A run from 100 to 272 takes (100 - 37) /
        // 12 = 5 blanks, starts at 108 and leaves 164 pixels.
        int width = c - kIndentPixels * indent - kTextLeft;
        // A row with no picture beside it is at least as wide as the widest disc line without
        // leading blanks, even if that line ran past `right`.
        if (j == kTextLeft && c == right) {
            width = std::max(width, widest_plain);
        }
        // Of equally wide runs the leftmost stays, and a run that rounding shrinks to nothing
        // can't win.
        if (width > best.width) {
            best = {indent, width};
        }
    }
    if (best.width < kLeastWidth) {
        best.width = 0;
    }
    return best;
}

}  // namespace

int text_width(const uint8_t *text, size_t length) {
    const int blank = field_text_glyph_width(kFieldTextSpaceGlyph);
    int width = 0;
    size_t at = 0;
    while (at < length) {
        const FieldTextUnit unit = field_text_decode(text + at, length - at);
        // A unit cut off by the end of the text ends the measuring and adds no width.
        if (unit.bytes > length - at) {
            break;
        }
        at += unit.bytes;
        if (unit.kind == FieldTextUnitKind::Glyph) {
            width += glyph_width(unit.glyph);
            continue;
        }
        if (unit.kind != FieldTextUnitKind::Command) {
            continue;
        }
        if (unit.command == FIELD_TEXT_CMD_END || unit.command == FIELD_TEXT_CMD_FINISH) {
            break;
        }
        // The code's distance from the first of these commands gives the number of blanks, so the
        // commands must stay consecutive: the one after `FIELD_TEXT_CMD_TWO_SPACES` adds 3.
        if (unit.command >= FIELD_TEXT_CMD_TWO_SPACES && unit.command <= FIELD_TEXT_CMD_FOUR_SPACES) {
            width += (unit.command - FIELD_TEXT_CMD_TWO_SPACES + 2) * blank;
        } else if (unit.command == FIELD_TEXT_CMD_SPACES) {
            width += unit.operand * blank;
        }
    }
    return width;
}

// Measures the disc lines, finds what the pictures cover, then turns the free space into rows. The
// return value comes from the disc lines alone, so it is the same for both values of `tight`.
int page_rows(int32_t resource, const uint8_t *const lines[kEncyclopediaRows], int tight,
              PageRow rows[kEncyclopediaRows]) {
    PageRow disc[kEncyclopediaRows];
    int widest = 0;
    int widest_plain = 0;
    for (int i = 0; i < kEncyclopediaRows; ++i) {
        const uint8_t *line = lines[i] != nullptr ? lines[i] : reinterpret_cast<const uint8_t *>("");
        const size_t length = std::strlen(reinterpret_cast<const char *>(line));
        size_t blanks = 0;
        while (blanks < length && (line[blanks] == kBlank || line[blanks] == kWideBlank)) {
            ++blanks;
        }
        // The extra byte lets the decoder see the terminating zero. Leading blanks go into the
        // indent and are not part of the width.
        disc[i] = {static_cast<int>(blanks), text_width(line + blanks, length - blanks + 1)};
        widest = std::max(widest, disc[i].width);
        if (blanks == 0) {
            widest_plain = std::max(widest_plain, disc[i].width);
        }
    }
    const int language = kesh_native_remaster_text_in_use();
    const int height = glyph_height(language);
    const char *name = kesh_native_cd_resource_name(resource);
    Cover cover{};
    bool hd = false;
    bool covered = false;
    if (name != nullptr && kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ENCYCLOPEDIA) != 0) {
        hd = kesh_remaster_encyclopedia_cover(name, kRowTop, kRowSpacing, height, kEncyclopediaRows, kColumns,
                                              cover.data()) != 0;
        covered = hd;
    }
    // A page without an HD picture shows the disc's picture, so its text goes around that.
    if (!covered) {
        // Also reached when the HD cover was asked for but not delivered.
        covered = read_disc_cover(resource, height, cover);
    }
    if (!covered) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            rows[i] = disc[i];
        }
        // With no cover, the disc lines themselves serve as rows. An empty line copies the row
        // above, and empty lines at the top copy the first filled one below, so widths 0, 0, 150,
        // 0 become 150 in all four. If every line is empty, all widths stay 0.
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            if (disc[i].width != 0) {
                continue;
            }
            if (i > 0) {
                rows[i] = rows[i - 1];
                continue;
            }
            for (int below = 1; below < kEncyclopediaRows; ++below) {
                if (disc[below].width != 0) {
                    rows[0] = disc[below];
                    break;
                }
            }
        }
        return widest;
    }
    const int right = tight != 0 ? kRightTight : kRightLoose;
    const int margin = tight != 0 ? kMarginTight : kMarginLoose;
    for (int r = 0; r < kEncyclopediaRows; ++r) {
        rows[r] = free_row(cover, r, right, margin, widest_plain);
    }
    // Rows beside the same picture start at the same column.
    for (int i = 0; i < kEncyclopediaRows;) {
        // An unindented or unusable row ends a group, so rows on either side of it are aligned
        // separately.
        if (rows[i].indent == 0 || rows[i].width == 0) {
            ++i;
            continue;
        }
        int end = i;
        int deepest = 0;
        while (end < kEncyclopediaRows && rows[end].indent != 0 && rows[end].width != 0) {
            deepest = std::max(deepest, rows[end].indent);
            ++end;
        }
        for (int k = i; k < end; ++k) {
            // The start moves right while the right edge stays: beside a row with indent 5, one
            // with indent 3 and width 188 becomes indent 5 and width 164.
            rows[k].width -= kIndentPixels * (deepest - rows[k].indent);
            rows[k].indent = deepest;
            if (rows[k].width < kLeastWidth) {
                rows[k].width = 0;
            }
        }
        i = end;
    }
    // Beside the disc's own picture, a disc line wider than the computed row shows that more room
    // can be used, so its indent and width replace the row's. This comes after the alignment,
    // which would otherwise shift the line's indent.
    if (!hd) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            if (disc[i].width > rows[i].width) {
                rows[i] = disc[i];
            }
        }
    }
    return widest;
}
