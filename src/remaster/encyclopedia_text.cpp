// Translated encyclopedia pages. A disc page is a picture and up to 12 lines laid out by hand around it; its
// translation is one running text, laid out again here: cut into paragraphs and words, and filled into the
// free width of each of the 12 text rows beside the page's pictures. The answer for the last page asked is
// kept.
#include "src/remaster/encyclopedia_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/src/overlays/field/ui/text_encoding.h"
#include "src/cd/cdrom.h"
#include "src/cd/disc_files.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/remaster/hd_pictures.h"
#include "src/remaster/psb.h"
#include "src/remaster/remaster.h"
#include "src/remaster/remaster_text.h"
#include "src/remaster/scene_strings.h"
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
constexpr int kIndentRounding = kTextLeft - kIndentPixels + 1;  // a run from column j takes (j - 37) / 12 blanks
constexpr int kRightTight = 278;
constexpr int kRightLoose = 272;
constexpr int kMarginTight = 2;
constexpr int kMarginLoose = 6;
constexpr int kLeastWidth = 40;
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

// Result lines and the texts laid into them.
constexpr size_t kLineRoom = 256;
constexpr size_t kMostParagraph = 2047;
constexpr size_t kMeasureRoom = 8192;
constexpr size_t kVariantRoom = 16384;
constexpr uint8_t kBlank = ' ';
constexpr int kMostPageDigits = 4;

constexpr std::string_view kParagraphEnd = "\xE2\x96\xBC";  // ▼
constexpr std::string_view kWideSpace = "\xE3\x80\x80";     // U+3000
constexpr std::string_view kNameOpen = "\xE3\x80\x90";      // 【
constexpr std::string_view kNameClose = "\xE3\x80\x91";     // 】
// What begins a page's cross-reference tail.
constexpr std::string_view kSeePrefixes[] = {"See:", "Siehe:", "Voir_:", "Voir :", "Ver:"};

// Why a page keeps the disc's lines.
constexpr const char *kNoPage = "no Remaster page for it";
constexpr const char *kNoWidth = "its PS1 lines have no width";
constexpr const char *kNoFit = "it doesn't fit in 12 lines";

struct EncyclopediaPage {
    int page;
    int remaster;
};
constexpr EncyclopediaPage s_encyclopedia_pages[] = {
#include "src/remaster/encyclopedia_pages.inc"
};
static_assert(std::ranges::is_sorted(s_encyclopedia_pages, {}, &EncyclopediaPage::page),
              "the page map is searched by bisection");

// One picture sprite of the disc page file.
struct PageSprite {
    uint32_t x, y;  // screen position
    uint32_t u, v;  // texture position
    uint32_t w, h;
    uint32_t colour_row;
};

using Cover = std::array<uint8_t, kEncyclopediaRows * kColumns>;

// The answer for the last page asked.
int32_t s_page_resource = -1;
int s_page_language = -1;
int s_page_hd = -1;
int s_page_ok = 0;
char s_page_lines[kEncyclopediaRows][kLineRoom];

bool remaster_font(int language) {
    const KeshRemasterTextLanguageRow *row = kesh_remaster_text_language_row(language);
    return row != nullptr && row->font != nullptr;
}

// Japanese and Chinese join a text's lines without a blank.
bool joins_without_blank(int language) {
    return language == KESH_REMASTER_TEXT_JAPANESE || language == KESH_REMASTER_TEXT_CHINESE_SIMPLIFIED ||
           language == KESH_REMASTER_TEXT_CHINESE_TRADITIONAL;
}

int glyph_height(int language) { return remaster_font(language) ? kGlyphHeightWide : kGlyphHeightNarrow; }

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
        const uint64_t at = pixels_at + v * row_bytes + (four_bit ? u / 2 : u);
        if (at >= size) {
            return false;
        }
        const uint32_t value = four_bit ? (file[at] >> (u % 2 == 0 ? 0 : 4)) & 0x0F : file[at];
        if (!has_colours) {
            return true;
        }
        const uint64_t entry = four_bit ? uint64_t{kColoursPerRow} * colour_row + value : value;
        const uint64_t entry_at = colours_at + 2 * entry;
        return entry < colour_count && entry_at + 2 <= size && kesh::le::read_u16(file + entry_at) != 0;
    }
};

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
    image->row_bytes = 2u * words;
    image->width = image->four_bit ? 4u * words : 2u * words;
    image->height = kesh::le::read_u16(file + at + kTimBlockHeightAt);
    image->pixels_at = at + kTimBlockHeader;
    return true;
}

// The coverage of the text rows by the disc page file's sprites; false when the file cannot be read or
// parsed.
bool disc_cover(const uint8_t *file, size_t size, int height, Cover &cover) {
    if (size <= kLeastPageFile) {
        return false;
    }
    const uint64_t sprites_at = kesh::le::read_u32(file + kSpritesAt);
    const uint64_t image_at = kesh::le::read_u32(file + kImageAt);
    if (sprites_at + kSpriteCountBytes > size) {
        return false;
    }
    const uint64_t count = kesh::le::read_u16(file + sprites_at) +
                           uint64_t{kSpriteCountHigh} * kesh::le::read_u16(file + sprites_at + 2);
    if (count > (size - sprites_at - kSpriteCountBytes) / kSpriteBytes) {
        return false;
    }
    PageImage image{};
    if (!page_image(file, size, image_at, &image)) {
        return false;
    }
    cover.fill(0);
    for (uint64_t s = 0; s < count; ++s) {
        const uint8_t *record = file + sprites_at + kSpriteCountBytes + s * kSpriteBytes;
        uint32_t field[7];
        for (int i = 0; i < 7; ++i) {
            field[i] = kesh::le::read_u16(record + 2 * i);
        }
        const PageSprite sprite{field[0], field[1], field[2], field[3], field[4], field[5], field[6]};
        const int64_t right = std::min<int64_t>(int64_t{sprite.x} + sprite.w, kColumns);
        for (int r = 0; r < kEncyclopediaRows; ++r) {
            const int64_t top = kRowTop + int64_t{kRowSpacing} * r;
            const int64_t last = std::min<int64_t>(top + height, int64_t{sprite.y} + sprite.h);
            for (int64_t y = std::max<int64_t>(top, sprite.y); y < last; ++y) {
                for (int64_t k = sprite.x; k < right; ++k) {
                    uint8_t &cell = cover[static_cast<size_t>(r * kColumns + k)];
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
    std::unique_ptr<uint8_t, decltype(&std::free)> file(disc->read(disc->context, path, &size), &std::free);
    return file != nullptr && disc_cover(file.get(), size, height, cover);
}

// The free runs of row r between the text's left edge and `right`: the widest as the row.
PageRow free_row(const Cover &cover, int r, int right, int margin, int widest_plain) {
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
        int width = c - kIndentPixels * indent - kTextLeft;
        if (j == kTextLeft && c == right) {
            width = std::max(width, widest_plain);
        }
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
        if (unit.command >= FIELD_TEXT_CMD_TWO_SPACES && unit.command <= FIELD_TEXT_CMD_FOUR_SPACES) {
            width += (unit.command - FIELD_TEXT_CMD_TWO_SPACES + 2) * blank;
        } else if (unit.command == FIELD_TEXT_CMD_SPACES) {
            width += unit.operand * blank;
        }
    }
    return width;
}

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
        covered = read_disc_cover(resource, height, cover);
    }
    if (!covered) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            rows[i] = disc[i];
        }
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
            rows[k].width -= kIndentPixels * (deepest - rows[k].indent);
            rows[k].indent = deepest;
            if (rows[k].width < kLeastWidth) {
                rows[k].width = 0;
            }
        }
        i = end;
    }
    if (!hd) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            if (disc[i].width > rows[i].width) {
                rows[i] = disc[i];
            }
        }
    }
    return widest;
}

namespace {

struct Paragraph {
    std::string_view text;
    bool at_line_feed;  // ended at a line feed rather than at "▼" or the text's end
};

bool starts_with(std::string_view text, size_t at, std::string_view what) {
    return text.size() - at >= what.size() && text.compare(at, what.size(), what) == 0;
}

// The bytes of the UTF-8 character at `at` (1 for a byte that begins none) and its code point.
size_t utf8_char(std::string_view text, size_t at, uint32_t *code_point) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t bytes = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (bytes == 0 || bytes > text.size() - at) {
        *code_point = lead;
        return 1;
    }
    uint32_t value = bytes == 1 ? lead : lead & (0x7Fu >> bytes);
    for (size_t i = 1; i < bytes; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            *code_point = lead;
            return 1;
        }
        value = value << 6 | (next & 0x3F);
    }
    *code_point = value;
    return bytes;
}

// A paragraph ends at every "▼"; in the languages with a remaster font also at a line feed before an empty
// line, a tag or an ideographic space, or after a line holding an ideographic space.
std::vector<Paragraph> paragraphs(std::string_view text, bool remaster_font) {
    std::vector<Paragraph> out;
    size_t start = 0;
    size_t line = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (starts_with(text, at, kParagraphEnd)) {
            out.push_back({text.substr(start, at - start), false});
            at += kParagraphEnd.size();
            start = line = at;
            continue;
        }
        if (text[at] != '\n' || !remaster_font) {
            ++at;
            continue;
        }
        const size_t next = at + 1;
        const bool ends = next == text.size() || text[next] == '\n' || text[next] == '<' ||
                          starts_with(text, next, kWideSpace) ||
                          text.substr(line, at - line).find(kWideSpace) != std::string_view::npos;
        if (ends) {
            out.push_back({text.substr(start, at - start), true});
            start = next;
        }
        line = at = next;
    }
    if (start < text.size()) {
        out.push_back({text.substr(start), false});
    }
    return out;
}

struct Word {
    std::string text;
    bool blank_before;
};

// The paragraph's words: to the next blank, tags and name placeholders carried whole; in the languages with
// a remaster font also between two CJK characters where the line may break.
std::vector<Word> words(const std::string &text, bool remaster_font) {
    std::vector<Word> out;
    size_t at = 0;
    while (at < text.size()) {
        bool blank = false;
        while (at < text.size() && text[at] == ' ') {
            blank = true;
            ++at;
        }
        if (at == text.size()) {
            break;
        }
        const size_t begin = at;
        int previous_class = 0;
        while (at < text.size() && text[at] != ' ') {
            const std::string_view view(text);
            const std::string_view close = text[at] == '<' ? std::string_view(">")
                                           : starts_with(view, at, kNameOpen) ? kNameClose
                                                                              : std::string_view();
            if (!close.empty()) {
                const size_t end = view.find(close, at + 1);
                at = end == std::string_view::npos ? text.size() : end + close.size();
                previous_class = 0;
                continue;
            }
            uint32_t code_point = 0;
            const size_t bytes = utf8_char(view, at, &code_point);
            const int this_class = remaster_font ? remaster_text_char_breaks(code_point) : 0;
            if (at > begin && (previous_class == 2 || previous_class == 3) && (this_class == 1 || this_class == 3)) {
                break;
            }
            previous_class = this_class;
            at += bytes;
        }
        out.push_back({text.substr(begin, at - begin), blank});
    }
    return out;
}

// One try at laying a text into the rows.
class Layout {
public:
    Layout(const PageRow *rows, int language, bool blank_lines)
        : rows_(rows), language_(language), blank_lines_(blank_lines) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            widest_ = std::max(widest_, rows_[i].width);
            s_page_lines[i][0] = 0;
        }
    }

    bool lay(std::string_view text) {
        const bool font = remaster_font(language_);
        for (const Paragraph &p : paragraphs(text, font)) {
            if (p.text.size() > kMostParagraph) {
                return false;
            }
            if (p.text.find_first_not_of('\n') == std::string_view::npos) {
                if (blank_lines_ && current_ >= 1 && current_ < kEncyclopediaRows && (!font || p.at_line_feed)) {
                    ++current_;
                }
                continue;
            }
            std::string joined;
            for (char c : p.text) {
                if (c != '\n') {
                    joined += c;
                } else if (!joins_without_blank(language_)) {
                    joined += ' ';
                }
            }
            if (!lay_paragraph(joined, font)) {
                return false;
            }
        }
        return used_;
    }

private:
    // The next row from the current one that takes text; false past the last.
    bool row_with_width() {
        while (current_ < kEncyclopediaRows && rows_[current_].width == 0) {
            ++current_;
        }
        return current_ < kEncyclopediaRows;
    }

    bool lay_paragraph(const std::string &text, bool font) {
        std::string line;
        for (const Word &word : words(text, font)) {
            for (;;) {
                if (!row_with_width()) {
                    return false;
                }
                const std::string candidate = line.empty() ? word.text : line + (word.blank_before ? " " : "") + word.text;
                std::vector<uint8_t> converted(kMeasureRoom);
                const int n = remaster_text_convert(candidate.c_str(), converted.data(), converted.size());
                if (n < 0) {
                    return false;
                }
                if (text_width(converted.data(), static_cast<size_t>(n)) <= rows_[current_].width) {
                    line = candidate;
                    break;
                }
                if (!line.empty()) {
                    if (!finish(line)) {
                        return false;
                    }
                    line.clear();
                    continue;
                }
                if (rows_[current_].width < widest_) {
                    ++current_;
                    continue;
                }
                line = candidate;
                break;
            }
        }
        return row_with_width() && finish(line);
    }

    // Writes the line into the current row and moves to the next.
    bool finish(const std::string &line) {
        char *out = s_page_lines[current_];
        const auto indent = static_cast<size_t>(rows_[current_].indent);
        if (!line.empty()) {
            if (indent >= kLineRoom) {
                return false;
            }
            std::memset(out, kBlank, indent);
            if (remaster_text_convert(line.c_str(), reinterpret_cast<uint8_t *>(out + indent), kLineRoom - indent) < 0) {
                return false;
            }
            used_ = true;
        }
        ++current_;
        return true;
    }

    const PageRow *rows_;
    int language_;
    bool blank_lines_;
    int widest_ = 0;
    int current_ = 0;
    bool used_ = false;
};

// The page number of a disc page file "…/JT%4d…", or -1.
int page_number(const char *name) {
    if (name == nullptr) {
        return -1;
    }
    const char *slash = std::strrchr(name, '/');
    const char *base = slash != nullptr ? slash + 1 : name;
    if (base[0] != 'J' || base[1] != 'T') {
        return -1;
    }
    int number = 0;
    int digits = 0;
    while (digits < kMostPageDigits && base[2 + digits] >= '0' && base[2 + digits] <= '9') {
        number = number * 10 + (base[2 + digits] - '0');
        ++digits;
    }
    return digits > 0 ? number : -1;
}

// The translated page's text, reduced to one platform's, or empty.
std::string translated_page(int page) {
    const auto *end = std::end(s_encyclopedia_pages);
    const auto *row = std::lower_bound(std::begin(s_encyclopedia_pages), end, page,
                                       [](const EncyclopediaPage &e, int p) { return e.page < p; });
    const KeshPsb *psb = remaster_text_archive();
    if (row == end || row->page != page || psb == nullptr) {
        return {};
    }
    char key[32];
    std::snprintf(key, sizeof key, "jt%04d.mes", row->remaster);
    uint64_t folder = 0;
    uint64_t member = 0;
    const char *text = kesh_psb_member(psb, psb->root, "jt", &folder) == 0 &&
                               kesh_psb_member(psb, folder, key, &member) == 0
                           ? kesh_psb_string(psb, member)
                           : nullptr;
    if (text == nullptr) {
        return {};
    }
    std::vector<char> variant(kVariantRoom);
    const char *one = remaster_text_one_platform(text, variant.data(), variant.size());
    return one != nullptr ? std::string(one) : std::string();
}

// The page without its cross-reference tail, or nothing when it has none.
bool short_text(std::string_view text, std::string_view *out) {
    while (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    if (text.ends_with(kParagraphEnd)) {
        text.remove_suffix(kParagraphEnd.size());
    }
    const size_t mark = text.rfind(kParagraphEnd);
    if (mark == std::string_view::npos) {
        return false;
    }
    size_t tail = mark + kParagraphEnd.size();
    while (tail < text.size() && text[tail] == '\n') {
        ++tail;
    }
    for (std::string_view prefix : kSeePrefixes) {
        if (starts_with(text, tail, prefix)) {
            *out = text.substr(0, mark);
            return true;
        }
    }
    return false;
}

void keep_disc_lines(int page, const char *why) {
    if (remaster_text_logging()) {
        kesh_native_diag("Encyclopedia page %d keeps the PS1's: %s", page, why);
    }
}

int work_out_page(int32_t resource, const uint8_t *const lines[kEncyclopediaRows], int language) {
    const int page = page_number(kesh_native_cd_resource_name(resource));
    const std::string text = page >= 0 ? translated_page(page) : std::string();
    if (text.empty()) {
        // A name without a page number is named by its resource.
        keep_disc_lines(page >= 0 ? page : resource, kNoPage);
        return 0;
    }
    PageRow loose[kEncyclopediaRows];
    PageRow tight[kEncyclopediaRows];
    const int widest = page_rows(resource, lines, 0, loose);
    page_rows(resource, lines, 1, tight);
    if (widest <= 0) {
        keep_disc_lines(page, kNoWidth);
        return 0;
    }
    std::string_view shorter;
    const bool has_short = short_text(text, &shorter);
    if (Layout(loose, language, true).lay(text) || Layout(loose, language, false).lay(text) ||
        (has_short && (Layout(loose, language, false).lay(shorter) || Layout(tight, language, false).lay(shorter)))) {
        return 1;
    }
    keep_disc_lines(page, kNoFit);
    return 0;
}

}  // namespace

int kesh_native_text_encyclopedia(int32_t resource, const uint8_t *const lines[kEncyclopediaRows],
                                  const uint8_t *out[kEncyclopediaRows]) {
    const int language = kesh_native_remaster_text_in_use();
    if (language == 0 || lines == nullptr || out == nullptr || remaster_text_open(language) == 0) {
        return 0;
    }
    const int hd = kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ENCYCLOPEDIA);
    if (resource != s_page_resource || language != s_page_language || hd != s_page_hd) {
        s_page_ok = work_out_page(resource, lines, language);
        s_page_resource = resource;
        s_page_language = language;
        s_page_hd = hd;
    }
    if (s_page_ok != 0) {
        for (int i = 0; i < kEncyclopediaRows; ++i) {
            out[i] = reinterpret_cast<const uint8_t *>(s_page_lines[i]);
        }
    }
    return s_page_ok;
}
