// The continue screen's disc resource 1508: three backdrop images uploaded to video memory and the icon
// table of the saves' details. The resource is disc data, so every offset in it is checked against the bytes
// read before it is used.
#include "game/src/overlays/cload/cload.h"

#include "game/src/overlays/field/actors/resource_images.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The resource's header: byte offsets from its start.
struct CloadIconSetHeader {
    int32_t offset_count;
    int32_t icon_table_offset;
    int32_t image_offsets[3];
};
static_assert(sizeof(CloadIconSetHeader) == 20);
constexpr size_t kIconPaletteBytes = 32;

// Where the three backdrop images go: pixels and palette row.
struct ImagePlace {
    int32_t x, palette_y;
};
constexpr ImagePlace kImagePlaces[] = {
    {512, kCloadBackdropPaletteRow}, {576, kCloadBackdropPaletteRow + 1}, {640, kCloadBackdropPaletteRow + 2}};

std::span<const uint8_t> s_icon_set;
std::span<const uint8_t> s_icon_table;


// One backdrop image of the resource, when its blocks lie inside the bytes read.
void upload_image(int32_t offset, const ImagePlace &place) {
    if (offset < 0 || static_cast<size_t>(offset) >= s_icon_set.size()) {
        kesh_native_diag("The continue screen's backdrop image at %d lies outside disc resource 1508 (%zu bytes); "
                         "it is not shown.", offset, s_icon_set.size());
        return;
    }
    const std::optional<kesh::field_resources::Tim> tim =
        kesh::field_resources::read_tim(s_icon_set.subspan(static_cast<size_t>(offset)));
    const kesh::field_resources::VramArea pixels{place.x, 0, tim ? tim->width : 0, tim ? tim->height : 0};
    if (!tim || !tim->holds_pixels(pixels.words()) || !pixels.inside_video_memory()) {
        kesh_native_diag("The continue screen's backdrop image at %d of disc resource 1508 runs past the resource; "
                         "it is not shown.", offset);
        return;
    }
    if (tim->has_clut()) {
        const kesh::field_resources::VramArea palette{0, place.palette_y,
                                                      static_cast<int32_t>(std::min<size_t>(tim->colours.size() / 2, 256)), 1};
        kesh::field_resources::upload_texels(palette, tim->colours.data());
    }
    kesh::field_resources::upload_texels(pixels, tim->pixels.data());
}

}  // namespace

bool cload_take_icon_set(std::span<const uint8_t> bytes) {
    s_icon_set = {};
    s_icon_table = {};
    if (bytes.size() < sizeof(CloadIconSetHeader)) {
        if (!bytes.empty()) {
            kesh_native_diag("The continue screen's disc resource 1508 is shorter (%zu bytes) than its header; its "
                             "backdrop and icons are not shown.", bytes.size());
        }
        return false;
    }
    s_icon_set = bytes;
    CloadIconSetHeader header;
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.icon_table_offset >= 0 && static_cast<size_t>(header.icon_table_offset) < s_icon_set.size()) {
        s_icon_table = s_icon_set.subspan(static_cast<size_t>(header.icon_table_offset));
    } else {
        kesh_native_diag("The continue screen's icon table offset %d lies outside disc resource 1508 (%zu bytes); no "
                         "icon is drawn.", header.icon_table_offset, s_icon_set.size());
    }
    for (size_t i = 0; i < std::size(kImagePlaces); ++i) {
        upload_image(header.image_offsets[i], kImagePlaces[i]);
    }
    return true;
}

const uint8_t *cload_icon(int32_t icon, size_t pixel_bytes) {
    if (icon < 0) {
        return nullptr;
    }
    const std::optional<uint32_t> offset = kesh::le::read_u32(s_icon_table, 4 * (static_cast<size_t>(icon) + 1));
    if (!offset || *offset > s_icon_table.size() || s_icon_table.size() - *offset < kIconPaletteBytes + pixel_bytes) {
        return nullptr;
    }
    return s_icon_table.data() + *offset;
}

