// The video-memory shadow and the HD faces: the copy of console video memory kept from uploads and moves,
// and the filter that draws the remastered portrait in place of a known 48 x 48 face.
#include "src/remaster/vram_shadow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/core/diag.h"
#include "src/remaster/hd_faces.h"
#include "src/remaster/hd_layers.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/remaster.h"

namespace {

constexpr int kVramWidth = 1024;
constexpr int kVramHeight = 512;
constexpr size_t kVramWords = static_cast<size_t>(kVramWidth) * kVramHeight;

// A face: 48 x 48 four-bit texels (12 words a row) and its palette of 16 colours.
constexpr int kFaceSize = 48;
// The span of a quad whose far texture corner names the last texel instead of the one after it. A
// face at u = 208 has to do this, since 208 + 48 = 256 does not fit the coordinate's byte and 255
// does.
constexpr int kFaceShortSpan = 47;
constexpr int kFaceRowWords = kFaceSize / 4;
constexpr int kPaletteWords = 16;
// Height in the high half and width in the low half, both 0x30 = 48.
constexpr uint32_t kFaceRectSize = 0x00300030;
constexpr int kLastFaceX = kVramWidth - kFaceRowWords;  // 1012
constexpr int kLastFaceY = kVramHeight - kFaceSize;     // 464

// The primitives the filter sees.
constexpr uint32_t kRectFirst = 0x64;
constexpr uint32_t kRectLast = 0x67;
constexpr int kRectWords = 4;
constexpr int kQuadWords = 9;

// The command word.
constexpr uint32_t kRawTextureBit = 1u << 24;
constexpr int kSemiShift = 25;
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr int kNeutral = 0x808080;

// The texture page word: its x in 64-word steps, its y half and its colour depth.
constexpr uint32_t kPageMask = 0x1FF;
constexpr uint32_t kPageXMask = 0xF;
constexpr int kPageXStep = 64;
constexpr uint32_t kPageYBit = 0x10;
constexpr int kPageYHalf = 256;
constexpr uint32_t kPageDepthMask = 0x180;
// Times 16 words, the largest index 0x7FFF gives 524272, the last 16 words of the shadow, so a
// masked palette never reads past its end.
constexpr uint32_t kPaletteIndexMask = 0x7FFF;

// Texture coordinates and palette of a primitive's texture word.
constexpr uint32_t kByteMask = 0xFF;
constexpr int kPaletteShift = 16;

// 5-bit channels widened to 8 bits: (c x 2156535) >> 18.
constexpr uint32_t kWidenFactor = 2156535;
constexpr int kWidenShift = 18;
constexpr uint32_t kChannelMask = 0x1F;

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

constexpr unsigned kMaxLogged = 64;

// Null until the first accepted upload allocates it; the other entry points test it and do nothing
// without it.
uint16_t *s_vram = nullptr;

// -1 until the environment variable is read, then 0 or 1.
int s_log = -1;
uint64_t s_logged[kMaxLogged];
unsigned s_logged_count = 0;

// Corners are x, y pairs (u, v for the texture), in the order top left, top right, bottom left,
// bottom right for a rectangle and in the command's own order for a quad. `used` is the
// primitive's length in words, which the filter returns.
struct FacePrim {
    int xy[8];
    int uv[8];
    int clut;
    int page;
    int used;
};

// The remainder of a negative number is negative in C++, hence the second step: -1 gives -1 + 1024
// = 1023.
int wrap_x(int x) { return ((x % kVramWidth) + kVramWidth) % kVramWidth; }
int wrap_y(int y) { return ((y % kVramHeight) + kVramHeight) % kVramHeight; }

uint16_t *shadow() {
    if (s_vram == nullptr) {
        // Zero-filled, so words that were never uploaded read as 0. A failed allocation leaves
        // null and is tried again at the next upload.
        s_vram = static_cast<uint16_t *>(std::calloc(kVramWords, sizeof(uint16_t)));
    }
    return s_vram;
}

// One row of `w` words into the shadow at (x, y), wrapping at the row's end.
void write_row(int x, int y, int w, const uint8_t *from) {
    uint16_t *row = s_vram + static_cast<size_t>(wrap_y(y)) * kVramWidth;
    int column = wrap_x(x);
    while (w > 0) {
        // With w = 20 at column 1014, the first pass copies 10 words up to column 1023 and the
        // second copies 10 from column 0 of the same row, not of the next one.
        const int n = std::min(w, kVramWidth - column);
        std::memcpy(row + column, from, static_cast<size_t>(n) * sizeof(uint16_t));
        from += static_cast<size_t>(n) * sizeof(uint16_t);
        w -= n;
        column = 0;
    }
}

// The counterpart of write_row, with the same wrapping; `to` must have room for w words.
void read_row(int x, int y, int w, uint16_t *to) {
    const uint16_t *row = s_vram + static_cast<size_t>(wrap_y(y)) * kVramWidth;
    int column = wrap_x(x);
    while (w > 0) {
        const int n = std::min(w, kVramWidth - column);
        std::memcpy(to, row + column, static_cast<size_t>(n) * sizeof(uint16_t));
        to += n;
        w -= n;
        column = 0;
    }
}

// Screen coordinates are signed 16-bit halves: 0xFFF0 is -16, a corner left of or above the
// origin.
int16_t low_half(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int16_t high_half(uint32_t word) { return static_cast<int16_t>(word >> 16); }

// The primitive's corners, texture corners, palette and page; false when it is no face candidate.
bool read_prim(const uint32_t *words, int available, uint32_t texture_page, FacePrim &prim) {
    const uint32_t command = words[0] >> 24;
    if (command >= kRectFirst && command <= kRectLast) {
        // The caller has already checked that there are at least four words, so the size word can
        // be read here.
        if (words[3] != kFaceRectSize) {
            return false;
        }
        const int x = low_half(words[1]);
        const int y = high_half(words[1]);
        const int u = static_cast<int>(words[2] & kByteMask);
        const int v = static_cast<int>((words[2] >> 8) & kByteMask);
        const int xy[8] = {x, y, x + kFaceSize, y, x, y + kFaceSize, x + kFaceSize, y + kFaceSize};
        // The far corners are kept as ints and may reach 256 or more, so a rectangle's span is
        // exactly 48 wherever it starts.
        const int uv[8] = {u, v, u + kFaceSize, v, u, v + kFaceSize, u + kFaceSize, v + kFaceSize};
        std::copy(xy, xy + 8, prim.xy);
        std::copy(uv, uv + 8, prim.uv);
        prim.clut = static_cast<int>(words[2] >> kPaletteShift);
        prim.page = static_cast<int>(texture_page & kPageMask);
        prim.used = kRectWords;
        return true;
    }
    // Any other command is read as a quad of nine words: the command, then a position and a
    // texture word for each corner.
    if (available < kQuadWords) {
        return false;
    }
    for (int corner = 0; corner < 4; ++corner) {
        const uint32_t position = words[1 + 2 * corner];
        const uint32_t texture = words[2 + 2 * corner];
        prim.xy[2 * corner] = low_half(position);
        prim.xy[2 * corner + 1] = high_half(position);
        prim.uv[2 * corner] = static_cast<int>(texture & kByteMask);
        prim.uv[2 * corner + 1] = static_cast<int>((texture >> 8) & kByteMask);
    }
    prim.clut = static_cast<int>(words[2] >> kPaletteShift);
    // The first corner's texture word carries the palette in its high half and the second corner's
    // carries the page. A rectangle has no page of its own and takes the one passed in.
    prim.page = static_cast<int>((words[4] >> kPaletteShift) & kPageMask);
    prim.used = kQuadWords;
    return true;
}

void hash_word(uint64_t &hash, uint16_t word) {
    // FNV-1a, low byte first. The face table's hashes match only if they were made with the same
    // byte order and the same sequence of rows and palette.
    hash = (hash ^ (word & 0xFF)) * kFnvPrime;
    hash = (hash ^ (word >> 8)) * kFnvPrime;
}

// The face's 48 rows of 12 words from (vram_x, vram_y), then its 16 palette words, byte by byte.
uint64_t face_hash(int vram_x, int vram_y, int clut) {
    uint64_t hash = kFnvOffset;
    for (int row = 0; row < kFaceSize; ++row) {
        // No wrapping here: the caller has limited the position to 1012, 464, so the 12 words stay
        // in their row and the 48 rows stay in the shadow.
        const uint16_t *words = s_vram + static_cast<size_t>(vram_y + row) * kVramWidth + vram_x;
        for (int i = 0; i < kFaceRowWords; ++i) {
            hash_word(hash, words[i]);
        }
    }
    // A palette number holds y above six bits of x in 16-word steps, so multiplying it by 16 gives
    // the word offset directly: y = 480, x = 0 is 30720, and 30720 x 16 = 480 x 1024.
    const uint16_t *palette = s_vram + static_cast<size_t>(static_cast<uint32_t>(clut) & kPaletteIndexMask) * kPaletteWords;
    for (int i = 0; i < kPaletteWords; ++i) {
        hash_word(hash, palette[i]);
    }
    return hash;
}

const kesh::remaster::Face *find_face(uint64_t hash) {
    using kesh::remaster::Face;
    const Face *end = kesh::remaster::s_faces + kesh::remaster::s_face_count;
    // A binary search, so the table must be sorted by ascending hash. It yields the first hash not
    // below the wanted one, which still has to be compared for equality.
    const Face *found =
        std::lower_bound(kesh::remaster::s_faces, end, hash, [](const Face &f, uint64_t h) { return f.hash < h; });
    return found != end && found->hash == hash ? found : nullptr;
}

void report_missing(uint64_t hash, int vram_x, int vram_y) {
    if (s_log < 0) {
        const char *value = std::getenv("KESH_REMASTER_UI_LOG");
        // Unset, empty and "0" turn the log off, anything else turns it on. The answer is kept, so
        // later changes to the variable have no effect.
        s_log = value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0 ? 1 : 0;
    }
    // Each hash is reported once, as the filter can meet the same picture again and again; after
    // 64 different ones nothing more is logged.
    if (s_log == 0 || s_logged_count == kMaxLogged || std::find(s_logged, s_logged + s_logged_count, hash) !=
                                                           s_logged + s_logged_count) {
        return;
    }
    s_logged[s_logged_count++] = hash;
    kesh_native_diag("No HD face for the 48x48 picture %016llx at %d,%d.", static_cast<unsigned long long>(hash),
                     vram_x, vram_y);
}

}  // namespace

void kesh_gpu_image_loaded(int x, int y, int w, int h, const void *pixels) {
    // The shadow is asked for last, so a rejected upload allocates nothing, and write_row can rely
    // on s_vram after this test.
    if (kesh_native_remaster_found() == 0 || w <= 0 || h <= 0 || pixels == nullptr || shadow() == nullptr) {
        return;
    }
    const auto *from = static_cast<const uint8_t *>(pixels);
    const size_t row_bytes = static_cast<size_t>(w) * sizeof(uint16_t);
    for (int row = 0; row < h; ++row) {
        write_row(x, y + row, w, from + row_bytes * static_cast<size_t>(row));
    }
}

void kesh_gpu_image_moved(int x, int y, int w, int h, int to_x, int to_y) {
    if (w < 1 || h < 1 || s_vram == nullptr) {
        return;
    }
    // The whole source is copied out before anything is written, so overlapping source and target
    // rectangles cannot spoil each other.
    auto *copy = static_cast<uint16_t *>(std::malloc(static_cast<size_t>(w) * static_cast<size_t>(h) * sizeof(uint16_t)));
    if (copy == nullptr) {
        return;
    }
    for (int row = 0; row < h; ++row) {
        read_row(x, y + row, w, copy + static_cast<size_t>(w) * static_cast<size_t>(row));
    }
    if (kesh_native_remaster_found() != 0) {
        const size_t row_bytes = static_cast<size_t>(w) * sizeof(uint16_t);
        for (int row = 0; row < h; ++row) {
            write_row(to_x, to_y + row, w, reinterpret_cast<const uint8_t *>(copy) + row_bytes * static_cast<size_t>(row));
        }
    }
    std::free(copy);
}

int kesh_gpu_prim_filter(const uint32_t *words, int count, uint32_t texture_page) {
    // A rectangle needs words[3], hence more than three words. Every return of 0 happens before
    // anything is drawn, so the game's own primitive can take its place.
    if (s_vram == nullptr || words == nullptr || kesh_native_remaster_uses(KESH_REMASTER_SWITCH_FACES) == 0 ||
        count <= 3) {
        return 0;
    }
    FacePrim prim;
    if (!read_prim(words, count, texture_page, prim)) {
        return 0;
    }
    // Only colour depth 0, four bits a texel, can hold a face as it is hashed here.
    if ((static_cast<uint32_t>(prim.page) & kPageDepthMask) != 0) {
        return 0;
    }
    // The smallest and largest coordinates are taken over all corners, because a flipped quad does
    // not start at its top left texel.
    int min_u = prim.uv[0], max_u = prim.uv[0], min_v = prim.uv[1], max_v = prim.uv[1];
    for (int corner = 1; corner < 4; ++corner) {
        min_u = std::min(min_u, prim.uv[2 * corner]);
        max_u = std::max(max_u, prim.uv[2 * corner]);
        min_v = std::min(min_v, prim.uv[2 * corner + 1]);
        max_v = std::max(max_v, prim.uv[2 * corner + 1]);
    }
    const int span_u = max_u - min_u;
    const int span_v = max_v - min_v;
    const auto is_face_span = [](int span) { return span == kFaceShortSpan || span == kFaceSize; };
    // Four texels share a word and the hash reads whole words, so the face must start on a
    // multiple of 4.
    if (min_u % 4 != 0 || !is_face_span(span_u) || !is_face_span(span_v)) {
        return 0;
    }
    const auto page = static_cast<uint32_t>(prim.page);
    // Page column 5 with min_u = 48 gives 5 x 64 + 12 = word 332. In the last column, 15, min_u =
    // 208 gives 1012, the furthest face that fits.
    const int vram_x = static_cast<int>(page & kPageXMask) * kPageXStep + min_u / 4;
    const int vram_y = min_v + ((page & kPageYBit) != 0 ? kPageYHalf : 0);
    if (vram_x > kLastFaceX || vram_y > kLastFaceY) {
        return 0;
    }
    const uint64_t hash = face_hash(vram_x, vram_y, prim.clut);
    const kesh::remaster::Face *face = find_face(hash);
    // Both an unknown hash and a known face whose picture is not available end up null, are
    // reported, and leave the game's face.
    const kesh::remaster::Image *image = face != nullptr ? kesh::remaster::picture(face->file, face->name) : nullptr;
    if (image == nullptr) {
        report_missing(hash, vram_x, vram_y);
        return 0;
    }
    int uv[8];
    for (int corner = 0; corner < 4; ++corner) {
        const int u = prim.uv[2 * corner];
        const int v = prim.uv[2 * corner + 1];
        // A mirrored face counts from the right edge: the corner at min_u gets the full span and
        // the one at max_u gets 0.
        const int across = face->mirrored != 0 ? span_u + min_u - u : u - min_u;
        // Dividing by the measured span puts the far corner on the picture's far edge for 47 and
        // 48 alike: for a picture 192 wide, 47 x 192 / 47 = 192. Multiplying first keeps the
        // integer division from dropping the fraction early.
        uv[2 * corner] = image->x + across * image->w / span_u;
        uv[2 * corner + 1] = image->y + (v - min_v) * image->h / span_v;
    }
    // A raw texture ignores the command's colour, so it gets 0x80 in each channel, which leaves
    // the texture's brightness unchanged.
    const int rgb = (words[0] & kRawTextureBit) != 0 ? kNeutral : static_cast<int>(words[0] & kColourMask);
    const int semi = static_cast<int>((words[0] >> kSemiShift) & 1);
    kesh_remaster_pictures_draw(prim.xy, uv, image->layer, rgb, semi, prim.page);
    return prim.used;
}

unsigned kesh_remaster_vram_colour(int x, int y) {
    if (s_vram == nullptr) {
        return 0;
    }
    const uint32_t word = s_vram[static_cast<size_t>(wrap_y(y)) * kVramWidth + wrap_x(x)];
    // Red is in the low five bits, then green, then blue; the mask drops bit 15. The factor maps 0
    // to 0 and 31 to 255, so word 0x001F becomes 0xFF0000.
    const auto widen = [](uint32_t c) { return ((c & kChannelMask) * kWidenFactor) >> kWidenShift; };
    return widen(word) << 16 | widen(word >> 5) << 8 | widen(word >> 10);
}

int kesh_remaster_vram_bounds(int page_x, int page_y, int u, int v, int w, int h, int bounds[4]) {
    if (w <= 0 || h <= 0 || s_vram == nullptr || bounds == nullptr) {
        return -1;
    }
    // Starts inside out so that the first non-zero texel sets all four edges; right stays -1 if
    // there is none.
    int left = w, top = h, right = -1, bottom = -1;
    for (int row = 0; row < h; ++row) {
        const size_t line = static_cast<size_t>(wrap_y(page_y + v + row)) * kVramWidth;
        for (int i = 0; i < w; ++i) {
            const int texel = u + i;
            // Four texels a word, the first in the low nibble (floor division for texels left of the page).
            const int column = page_x + (texel >= 0 ? texel / 4 : -((3 - texel) / 4));
            const uint16_t word = s_vram[line + wrap_x(column)];
            // The nibble choice also holds left of the page: texel -1 is in the word before it,
            // and -1 & 3 = 3 picks that word's highest nibble.
            if (((word >> ((texel & 3) * 4)) & 0xF) != 0) {
                left = std::min(left, i);
                right = std::max(right, i);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    }
    if (right < 0) {
        return -1;
    }
    bounds[0] = left;
    bounds[1] = top;
    // Both edges are inclusive, hence the 1: texels 3 to 10 make a width of 8.
    bounds[2] = right - left + 1;
    bounds[3] = bottom - top + 1;
    return 0;
}
