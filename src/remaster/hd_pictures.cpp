// HD picture placements, the picture command's handler, and its users not tied to one screen: the screen
// fade and the encyclopedia's picture with its coverage map.
#include "src/remaster/hd_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "psrt/gpu_queue.h"
#include "psrt/vsync.h"
#include "src/core/diag.h"
#include "src/remaster/encyclopedia_pictures.h"
#include "src/remaster/hd_layers.h"
#include "src/remaster/hd_picture_cache.h"
#include "src/remaster/remaster.h"

namespace {

// The ring's size also has to divide the range of the unsigned counter that indexes it: 1024 is a
// power of two, so the slot order stays unbroken when the counter wraps to 0.
constexpr int kPlacements = 1024;
// The most placements one command draws. The bound also ends a chain whose links form a loop.
constexpr int kChained = 8;
constexpr int kCommandWords = 4;

// The command word.
constexpr uint32_t kPictureCommand = 0x1C;
constexpr uint32_t kCommandVariants = 4;
constexpr uint32_t kKeptBits = 0x03FFFFFF;  // the colour and the raw-texture and semi-transparency bits
constexpr uint32_t kRawTextureBit = 1u << 24;
constexpr int kSemiShift = 25;
constexpr uint32_t kColourMask = 0xFFFFFF;
// As a 64-bit index this is 4294967295, outside the ring, so the handler draws nothing for it.
constexpr uint32_t kNoPlacement = 0xFFFFFFFF;
constexpr int kNeutral = 0x808080;

// The fade square's inner texels, clear of its filtered edge.
constexpr int kFadeInset = 1;
constexpr int kFadeInner = 2;
constexpr int kBrightest = 255;

constexpr char kEncyclopediaFormat[] = "system/image/zukan/%s.psb.m";
constexpr size_t kDiscNameChars = 6;
// Alpha must be above this to count as covered: 16 does not, 17 does.
constexpr int kOpaqueCover = 16;

// What one picture command draws. It is filled when the primitive is rewritten but read only when
// the command is dispatched, so a slot must keep its contents until then.
struct Placement {
    int layer;
    int uv[8];
    int xy[8];
    // When 0, the corners come from words 1 and 3 of the command instead of xy.
    int has_xy;
    int tpage;
    // Index of the placement drawn next by the same command, or -1 at the end of the chain.
    int next;
    int rgb;
    int semi;
};

Placement s_placements[kPlacements];
unsigned s_next_placement = 0;
// The placements made since the vertical-blank count last moved: each frame's are dispatched before the
// next frame's are made, so no more than the ring holds may be made in between.
int s_frame = 0;
int s_made_in_frame = 0;
bool s_frame_started = false;

// The 64-bit parameter lets both a signed -1 and an unsigned command word such as 0xFFFFFFFF
// arrive unchanged and fail the test.
bool is_placement(int64_t index) { return index >= 0 && index < kPlacements; }

// A fresh placement's index, or -1 when this frame has used the whole ring.
int new_placement() {
    // The console's vertical-blank count, as the game's frame waits read it.
    const int frame = VSync(-1);
    // Any change of the count starts a new frame, not just an increase, so a count that wraps is
    // handled too.
    if (!s_frame_started || frame != s_frame) {
        s_frame_started = true;
        s_frame = frame;
        s_made_in_frame = 0;
    }
    if (s_made_in_frame == kPlacements) {
        // One line a frame: the first refusal.
        kesh_native_diag("The Remaster's HD pictures: more than %d placements in one frame; the rest are not drawn.",
                         kPlacements);
        // Going one past the limit marks the refusal as reported; later calls in the frame then
        // fail silently in the test below.
        ++s_made_in_frame;
        return -1;
    }
    if (s_made_in_frame > kPlacements) {
        return -1;
    }
    ++s_made_in_frame;
    const int index = static_cast<int>(s_next_placement++ % kPlacements);
    // Zero is not a neutral state here: next 0 would chain to placement 0, and rgb 0 is black.
    // Each caller must therefore set next, rgb, semi and tpage itself.
    s_placements[index] = {};
    return index;
}

// The atlas corners of the rectangle (x, y, w, h) of the atlas.
void atlas_corners(int uv[8], int x, int y, int w, int h) {
    // Right and bottom are the edges just past the last texel: 10, 20, 30, 40 gives 10,20, 40,20,
    // 10,60, 40,60.
    const int corners[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
    std::copy(corners, corners + 8, uv);
}

// Keeps the low two bits of the command byte, so 0x2E808080 becomes 0x1E808080. Words 1 and 3 are
// left alone, and word 2 is overwritten whatever it held.
void rewrite(uint32_t *code, uint32_t placement) {
    code[0] = kPictureCommand << 24 | (code[0] & kKeptBits);
    code[2] = placement;
}

// Returns the number of words used: four, even when the placement is invalid and nothing is drawn,
// or 0 when the command's words are not all available.
int draw_picture(const uint64_t *entries, int available, void *) {
    if (available < kCommandWords) {
        return 0;
    }
    uint32_t w[kCommandWords];
    for (int i = 0; i < kCommandWords; ++i) {
        w[i] = static_cast<uint32_t>(entries[i]);
    }
    // The cast through 16 bits restores the sign: 0xFFF0 is -16, a corner left of the screen.
    const int x1 = static_cast<int16_t>(w[1] & 0xFFFF);
    const int y1 = static_cast<int16_t>(w[1] >> 16);
    const int x3 = static_cast<int16_t>(w[3] & 0xFFFF);
    const int y3 = static_cast<int16_t>(w[3] >> 16);
    const int rectangle[8] = {x1, y1, x3, y1, x1, y3, x3, y3};
    int64_t index = w[2];
    for (int drawn = 0; drawn < kChained && is_placement(index); ++drawn) {
        const Placement &p = s_placements[index];
        // The placement's own colour wins; otherwise a raw-texture command draws with neutral
        // 0x808080, and any other with its own colour.
        const int rgb = p.rgb >= 0 ? p.rgb : (w[0] & kRawTextureBit) != 0 ? kNeutral : static_cast<int>(w[0] & kColourMask);
        const int semi = p.semi >= 0 ? p.semi : static_cast<int>((w[0] >> kSemiShift) & 1);
        kesh_remaster_pictures_draw(p.has_xy != 0 ? p.xy : rectangle, p.uv, p.layer, rgb, semi, p.tpage);
        index = p.next;
    }
    return kCommandWords;
}

// The row of the encyclopedia's table for a disc picture's path, while the HD encyclopedia is in use.
const EncyclopediaPicture *encyclopedia_entry(const char *path) {
    if (path == nullptr || kesh_native_remaster_found() == 0 ||
        kesh_native_remaster_uses(KESH_REMASTER_SWITCH_ENCYCLOPEDIA) == 0) {
        return nullptr;
    }
    const char *slash = std::strrchr(path, '/');
    const char *name = slash != nullptr ? slash + 1 : path;
    // Both comparisons below read six bytes of the name, so a shorter one must be turned away
    // first.
    if (std::strlen(name) < kDiscNameChars) {
        return nullptr;
    }
    const EncyclopediaPicture *begin = g_encyclopedia_pictures;
    const EncyclopediaPicture *end = begin + g_encyclopedia_picture_count;
    // The binary search needs the table in ascending byte order of its six-character names; a row
    // out of order could be missed.
    const EncyclopediaPicture *row = std::lower_bound(begin, end, name, [](const EncyclopediaPicture &e, const char *n) {
        return std::memcmp(e.ps1, n, kDiscNameChars) < 0;
    });
    return row != end && std::memcmp(row->ps1, name, kDiscNameChars) == 0 ? row : nullptr;
}

// Refuses a cut-off path. The fixed text takes 25 characters, so a row name of up to 38 fits
// beside the terminator.
bool encyclopedia_file(char (&file)[64], const EncyclopediaPicture &row) {
    const int n = std::snprintf(file, sizeof file, kEncyclopediaFormat, row.name);
    return n > 0 && static_cast<size_t>(n) < sizeof file;
}

}  // namespace

void kesh_remaster_ui_initialize() {
    for (uint32_t code = kPictureCommand; code < kPictureCommand + kCommandVariants; ++code) {
        Psrt_GpuRegisterCommandHandler(code, draw_picture, nullptr);
        kesh_psrt_gpu_command_is_packet(code, 1);
    }
}

int kesh_remaster_picture_place(const char *file, const char *label, const int part[4], const int xy[8], int tpage,
                                int after) {
    const kesh::remaster::Image *image = kesh::remaster::picture(file, label);
    if (image == nullptr || xy == nullptr) {
        return -1;
    }
    const int whole[4] = {0, 0, image->w, image->h};
    const int *r = part != nullptr ? part : whole;
    // Comparing the size with what remains after the offset avoids a sum that could overflow. The
    // test comes before a slot is taken, so a bad part uses up none of the frame's allowance.
    if (r[2] <= 0 || r[3] <= 0 || r[0] < 0 || r[1] < 0 || r[2] > image->w - r[0] || r[3] > image->h - r[1]) {
        return -1;
    }
    const int index = new_placement();
    if (index < 0) {
        return -1;
    }
    Placement &p = s_placements[index];
    p.layer = image->layer;
    atlas_corners(p.uv, image->x + r[0], image->y + r[1], r[2], r[3]);
    std::copy(xy, xy + 8, p.xy);
    p.has_xy = 1;
    p.tpage = tpage;
    p.next = -1;
    p.rgb = -1;
    p.semi = -1;
    // This replaces any link `after` already had, so a longer chain is built by passing the latest
    // index each time, not the first.
    if (is_placement(after)) {
        s_placements[after].next = index;
    }
    return index;
}

// Call this after placing, which resets both values to -1, and before the command is dispatched,
// when they are read.
void kesh_remaster_picture_style(int placement, int rgb, int semi) {
    if (!is_placement(placement)) {
        return;
    }
    s_placements[placement].rgb = rgb < 0 ? -1 : static_cast<int>(static_cast<uint32_t>(rgb) & kColourMask);
    s_placements[placement].semi = semi < 0 ? -1 : semi > 0 ? 1 : 0;
}

void kesh_remaster_picture_command(uint32_t *code, int words, int placement) {
    if (code == nullptr) {
        return;
    }
    rewrite(code, is_placement(placement) ? static_cast<uint32_t>(placement) : kNoPlacement);
    // The handler uses only four words, so the rest of a longer primitive would be read as
    // commands; a zero word is a GPU no-op.
    for (int i = kCommandWords; i < words; ++i) {
        code[i] = 0;
    }
}

// On every 0 return the primitive is untouched, so the caller can still draw its own fade with it.
int kesh_remaster_fade(uint32_t *code, int brightness, int x, int y, int w, int h) {
    if (brightness < 0 || brightness > kBrightest || code == nullptr || kesh_native_remaster_found() == 0 ||
        kesh_native_remaster_switch(KESH_REMASTER_SWITCH_ALL) == 0) {
        return 0;
    }
    // Brightness 0 is the opaque square, 255 the clear one.
    const int level = (8320 - 32 * brightness) >> 8;
    // The brightness check above keeps the level within the label's 0 to 32. Brightness 128 gives
    // 4224 >> 8 = 16, hence "@fade16".
    char label[16];
    std::snprintf(label, sizeof label, "@fade%d", level);
    const kesh::remaster::Image *image = kesh::remaster::picture("fade", label);
    if (image == nullptr || image->w <= kFadeInner || image->h <= kFadeInner) {
        return 0;
    }
    const int index = new_placement();
    if (index < 0) {
        return 0;
    }
    Placement &p = s_placements[index];
    p.layer = image->layer;
    atlas_corners(p.uv, image->x + kFadeInset, image->y + kFadeInset, kFadeInner, kFadeInner);
    const int corners[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
    std::copy(corners, corners + 8, p.xy);
    p.has_xy = 1;
    p.tpage = -1;
    p.next = -1;
    // Fixed colour and transparency override the primitive's own bits, so the darkness comes from
    // the square's alpha alone.
    p.rgb = kNeutral;
    p.semi = 0;
    rewrite(code, static_cast<uint32_t>(index));
    return 1;
}

void kesh_remaster_encyclopedia_picture(uint32_t *code, int stride, int count, const char *path) {
    const EncyclopediaPicture *row = code != nullptr && count > 0 ? encyclopedia_entry(path) : nullptr;
    char file[64];
    if (row == nullptr || !encyclopedia_file(file, *row)) {
        return;
    }
    const kesh::remaster::Image *image = kesh::remaster::picture(file, nullptr);
    if (image == nullptr) {
        return;
    }
    // The picture and the slot are both obtained before the first write, so a failure leaves all
    // the primitives as they were.
    const int index = new_placement();
    if (index < 0) {
        return;
    }
    Placement &p = s_placements[index];
    p.layer = image->layer;
    for (int i = 0; i < 8; i += 2) {
        // The table's corners are relative to the picture; adding its atlas position makes them
        // layer coordinates.
        p.uv[i] = image->x + row->uv[i];
        p.uv[i + 1] = image->y + row->uv[i + 1];
    }
    p.has_xy = 0;
    p.tpage = -1;
    p.next = -1;
    p.rgb = -1;
    p.semi = -1;
    // The mask stops a negative x from spilling into y: x -8, y 16 packs to 0x0010FFF8.
    const uint32_t top_left = static_cast<uint32_t>(row->dst[1]) << 16 | (static_cast<uint32_t>(row->dst[0]) & 0xFFFF);
    const uint32_t bottom_right = static_cast<uint32_t>(row->dst[3]) << 16 | (static_cast<uint32_t>(row->dst[2]) & 0xFFFF);
    auto *bytes = reinterpret_cast<uint8_t *>(code);
    for (int i = 0; i < count; ++i) {
        auto *primitive = reinterpret_cast<uint32_t *>(bytes + static_cast<ptrdiff_t>(i) * stride);
        // Drawn once, at the first primitive's place; the others draw nothing.
        rewrite(primitive, i == 0 ? static_cast<uint32_t>(index) : kNoPlacement);
        primitive[1] = top_left;
        primitive[3] = bottom_right;
    }
}

int kesh_remaster_encyclopedia_cover(const char *path, int top, int spacing, int height, int rows, int width,
                                     uint8_t *cover) {
    const EncyclopediaPicture *row = width > 0 && rows > 0 && cover != nullptr ? encyclopedia_entry(path) : nullptr;
    char file[64];
    if (row == nullptr || !encyclopedia_file(file, *row)) {
        return 0;
    }
    int w = 0;
    int h = 0;
    // Loads a separate copy whose pixels can be read here; it must be freed below. The cover is
    // cleared only once this succeeds, so a 0 return leaves it unwritten.
    uint8_t *pixels = kesh::remaster::load_picture(file, nullptr, &w, &h);
    if (pixels == nullptr) {
        return 0;
    }
    std::memset(cover, 0, static_cast<size_t>(rows) * static_cast<size_t>(width));
    const int x0 = row->dst[0];
    const int y0 = row->dst[1];
    const int x1 = row->dst[2];
    const int y1 = row->dst[3];
    const int *uv = row->uv;
    const size_t stride = static_cast<size_t>(w + 2 * kesh::remaster::kPictureBorder);
    for (int r = 0; r < rows; ++r) {
        // The 64-bit arithmetic keeps a large spacing times the row number from overflowing.
        const int64_t first = int64_t{top} + int64_t{spacing} * r;
        for (int64_t y = std::max<int64_t>(first, y0); y < first + height && y < y1; ++y) {
            const float fy = (static_cast<float>(y) + 0.5f - static_cast<float>(y0)) / static_cast<float>(y1 - y0);
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
                const float fx = (static_cast<float>(x) + 0.5f - static_cast<float>(x0)) / static_cast<float>(x1 - x0);
                // Bilinear weights of the four corners at the pixel's centre, adding up to 1: fx
                // 0.25 and fy 0.5 give 0.375, 0.125, 0.375, 0.125. This follows corners that are
                // mirrored or turned in the picture.
                const float a = (1 - fx) * (1 - fy);
                const float b = fx * (1 - fy);
                const float c = (1 - fx) * fy;
                const float d = fx * fy;
                const auto u = static_cast<int>(a * uv[0] + b * uv[2] + c * uv[4] + d * uv[6]);
                const auto v = static_cast<int>(a * uv[1] + b * uv[3] + c * uv[5] + d * uv[7]);
                // A texel outside the picture counts as uncovered, and skipping it keeps the read
                // below out of the border.
                if (u < 0 || u >= w || v < 0 || v >= h) {
                    continue;
                }
                // The border shifts the picture by 8 rows and 8 columns: for w 100 the stride is
                // 116, and texel 0,0 is at byte (8 x 116 + 8) x 4 = 3744.
                const size_t at = (static_cast<size_t>(v + kesh::remaster::kPictureBorder) * stride +
                                   static_cast<size_t>(u + kesh::remaster::kPictureBorder)) * 4;
                uint8_t &cell = cover[static_cast<size_t>(r) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                // Byte 3 of a pixel is its alpha. The limit stops a full count from wrapping to 0,
                // which would read as uncovered.
                if (pixels[at + 3] > kOpaqueCover && cell < 255) {
                    ++cell;
                }
            }
        }
    }
    std::free(pixels);
    return 1;
}
