#pragma once
// An encyclopedia page as the disc holds it: a header of section offsets, the picture's sprite records, the
// page's 12 lines of text, the picture (a TIM) and the related pages before and after it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The part of a page kept while it shows: everything before the picture. The screen's work buffer holds it.
inline constexpr size_t kZukanWorkBufferSize = 32 * 1024;
inline constexpr int32_t kZukanPageLines = 12;

// The header's byte offsets from the start of the resource.
struct ZukanEntryResourceHeader {
    int32_t offset_count;
    int32_t sprites_offset;
    int32_t text_offset;
    int32_t image_offset;
    int32_t related_ids_offset;
};
static_assert(sizeof(ZukanEntryResourceHeader) == 20);

// One piece of the picture: where it goes and where it lies in the uploaded image.
struct ZukanPictureSprite {
    int16_t x, y;
    uint16_t u, v;  // low bytes used
    int16_t w, h;
    uint16_t palette_column;
    uint16_t unused;
};
static_assert(sizeof(ZukanPictureSprite) == 16);

struct ZukanRelatedEntries {
    uint16_t previous, next;  // page values, 0: none
};

// A page whose every section lies inside its bytes, the sprites and text inside the part the work buffer keeps.
struct ZukanEntryPage {
    ZukanEntryResourceHeader header;
    uint32_t sprite_count;
    std::span<const uint8_t> sprites;                // sprite_count records of ZukanPictureSprite
    std::span<const uint8_t> lines[kZukanPageLines];  // each without its closing zero
    std::span<const uint8_t> image;                   // from the picture to the resource's end
    ZukanRelatedEntries related;
};

// Checks a page read from the disc; a page that does not hold together is refused with one error line naming
// the resource.
std::optional<ZukanEntryPage> zukan_check_entry_resource(std::span<const uint8_t> resource, int32_t resource_id);
