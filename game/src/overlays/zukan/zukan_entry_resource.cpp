// The check of a page read from the disc: each offset and count taken from it is held against its size, and
// the sprites and text against the part before the picture, at most the work buffer's 32 KiB.
#include "game/src/overlays/zukan/zukan_entry_resource.h"

#include "src/core/diag.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads two bytes with the low one first, so 34 12 gives 0x1234. It checks no bounds: callers
// prove that both bytes exist before they call it.
uint16_t u16_at(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void refuse(int32_t resource_id, const char *why) {
    kesh_native_diag("Encyclopedia page %d is not shown: %s.", resource_id, why);
}

// The sum is taken in 64 bits, so two large 32-bit values from the disc cannot wrap into range. A
// section that ends exactly at the limit fits.
bool section_fits(int64_t offset, int64_t size, int64_t limit) { return offset >= 0 && size >= 0 && offset + size <= limit; }

}  // namespace

std::optional<ZukanEntryPage> zukan_check_entry_resource(std::span<const uint8_t> resource, int32_t resource_id) {
    ZukanEntryPage page{};
    if (resource.size() < sizeof(ZukanEntryResourceHeader)) {
        refuse(resource_id, "it is shorter than its header");
        return std::nullopt;
    }
    std::memcpy(&page.header, resource.data(), sizeof page.header);
    const ZukanEntryResourceHeader &h = page.header;
    const int64_t size = static_cast<int64_t>(resource.size());
    // The picture must start after the 20-byte header and leave at least one byte for itself. This
    // bound comes first because the later sprite and text checks use the picture's offset as their
    // limit.
    if (h.image_offset < static_cast<int32_t>(sizeof h) || h.image_offset >= size ||
        h.image_offset > static_cast<int64_t>(kZukanWorkBufferSize)) {
        refuse(resource_id, "its picture lies outside it or past the 32 KiB kept of a page");
        return std::nullopt;
    }
    const int64_t kept = h.image_offset;
    const std::span<const uint8_t> head = resource.first(static_cast<size_t>(kept));

    if (!section_fits(h.sprites_offset, 4, kept)) {
        refuse(resource_id, "its sprite count lies outside the page");
        return std::nullopt;
    }
    const size_t sprites_at = static_cast<size_t>(h.sprites_offset);
    page.sprite_count = u16_at(head, sprites_at) + 256u * u16_at(head, sprites_at + 2);
    const int64_t sprite_bytes = int64_t{page.sprite_count} * static_cast<int64_t>(sizeof(ZukanPictureSprite));
    // The records begin after the 4 count bytes. A count of zero passes and leaves an empty span.
    if (!section_fits(h.sprites_offset + int64_t{4}, sprite_bytes, kept)) {
        refuse(resource_id, "its sprite records run past the page");
        return std::nullopt;
    }
    page.sprites = head.subspan(sprites_at + 4, static_cast<size_t>(sprite_bytes));

    if (!section_fits(h.text_offset, 2 * kZukanPageLines, kept)) {
        refuse(resource_id, "its line table lies outside the page");
        return std::nullopt;
    }
    for (int32_t i = 0; i < kZukanPageLines; ++i) {
        // A line's start counts from the text section, not from the resource. The base is already
        // known to be non-negative and the table value is unsigned, so only the upper bound needs
        // a test.
        const int64_t start = int64_t{h.text_offset} + u16_at(head, static_cast<size_t>(h.text_offset) + 2 * i);
        if (start >= kept) {
            refuse(resource_id, "a line starts past the page");
            return std::nullopt;
        }
        const auto rest = head.subspan(static_cast<size_t>(start));
        // The closing zero must come before the picture. The stored span leaves it out, yet the
        // renderer relies on it still following the bytes, since it passes the lines on as bare
        // pointers.
        const auto zero = std::find(rest.begin(), rest.end(), uint8_t{0});
        if (zero == rest.end()) {
            refuse(resource_id, "a line has no end inside the page");
            return std::nullopt;
        }
        page.lines[i] = rest.first(static_cast<size_t>(zero - rest.begin()));
    }

    // The limit here is the whole resource, so the related ids may lie behind the picture.
    if (!section_fits(h.related_ids_offset, 4, size)) {
        refuse(resource_id, "its related pages lie outside it");
        return std::nullopt;
    }
    page.related = {u16_at(resource, static_cast<size_t>(h.related_ids_offset)),
                    u16_at(resource, static_cast<size_t>(h.related_ids_offset) + 2)};
    // The page's spans view the caller's bytes and copy nothing, so those bytes must outlive the
    // page.
    page.image = resource.subspan(static_cast<size_t>(kept));
    return page;
}
