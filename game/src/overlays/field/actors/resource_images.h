#pragma once
// The TIM images inside the actors' packages, as the field reads them, and their uploads to video memory.
// A TIM is a magic word, a flags word (bit 3: a colour look-up table follows), the CLUT block when there is
// one (its byte length including its 12-byte header, a place, a size, the colours) and the image block
// (the same shape). The places stored in a TIM are never used: the field places every image itself.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kesh::field_resources {

struct Tim {
    static constexpr uint32_t kHasClutBit = 0x8;  // of flags

    uint32_t flags = 0;
    std::span<const uint8_t> colours;  // the CLUT's colours (its length less the header); none without one
    uint16_t clut_width = 0;           // the CLUT's size as stored, in colours
    uint16_t clut_height = 0;
    uint16_t width = 0;                // of the image, in 16-bit units
    uint16_t height = 0;
    size_t pixel_offset = 0;           // of the image's pixels, from the TIM's start
    std::span<const uint8_t> pixels;   // from the image's pixels to the end of the bytes given

    bool has_clut() const { return flags & kHasClutBit; }
    // Whether the CLUT's stored size lies in its colours.
    bool holds_clut() const {
        return size_t{clut_width} * clut_height <= colours.size() / 2;
    }
    // Whether `words` 16-bit words lie in the pixels.
    bool holds_pixels(size_t words) const { return words <= pixels.size() / 2; }
};

// Whether a TIM's flags word says if a CLUT block follows, or a CLUT block is always expected (the field's
// image loaders).
enum class TimClut { kByFlags, kAlways };

// The TIM at the start of `bytes`; nothing when a header runs past them or the CLUT is shorter than its
// own header or longer than the bytes.
std::optional<Tim> read_tim(std::span<const uint8_t> bytes, TimClut clut = TimClut::kByFlags);

// A rectangle of video memory in 16-bit units.
struct VramArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool inside_video_memory() const;
    size_t words() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
};

// Copies area.words() 16-bit words, rows top first, into video memory at the area.
void upload_texels(const VramArea &area, const void *words);

}  // namespace kesh::field_resources
