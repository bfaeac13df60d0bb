// The image loaders: a TIM resource's CLUT and pixels into video memory at places the caller gives.
#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/render/effects_hud.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <span>

namespace {

using kesh::field_resources::Tim;
using kesh::field_resources::TimClut;
using kesh::field_resources::VramArea;

// Byte offset of the little-endian word that a successful upload returns; an image too short to
// hold it gives 0.
constexpr size_t kResultWordAt = 500;
// Takes the place of a resource number for an image that has none, and selects the other wording
// in refuse.
constexpr int32_t kInMemory = -1;

// The values go into the recorded diagnostic as its second argument, so renumbering them changes
// what a record means.
enum ImageFault : int32_t {
    kImageUnread = 1,     // the disc read failed
    kImageHeaders = 2,    // a block header runs past the image, or the CLUT block past it
    kImageClut = 3,       // the CLUT's size runs past its colours
    kImagePixels = 4,     // the pixels' size runs past the image
    kImagePlace = 5,      // a place outside video memory
};

const char *fault_text(ImageFault fault) {
    switch (fault) {
    case kImageUnread: return "it could not be read";
    case kImageHeaders: return "its CLUT or pixel block runs past its end";
    case kImageClut: return "its CLUT is larger than its colours";
    case kImagePixels: return "its pixels run past its end";
    case kImagePlace: return "it would land outside video memory";
    }
    return "";
}

// Returns 0 so that a check can end in one statement. A successful upload may also return 0, when
// the image's word is 0, so the result alone does not prove a refusal.
uint32_t refuse(int32_t resource, ImageFault fault) {
    if (resource == kInMemory) {
        kesh_native_diag("field images: an image in memory is not uploaded: %s", fault_text(fault));
    } else {
        kesh_native_diag("field images: image resource %d is not uploaded: %s", resource, fault_text(fault));
    }
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_IMAGE_RESOURCE, resource, fault);
    return 0;
}

// The rectangle is both input and output: x, y say where the pixels go and w, h where the CLUT
// goes. After success x, y hold the pixel block's width and height; a refusal leaves the rectangle
// as it was.
uint32_t upload(int32_t resource, RECT *rect, std::span<const uint8_t> image, int32_t mode) {
    const std::optional<Tim> tim = kesh::field_resources::read_tim(image, TimClut::kAlways);
    if (!tim) {
        return refuse(resource, kImageHeaders);
    }
    if (!tim->holds_clut()) {
        return refuse(resource, kImageClut);
    }
    // Widened before multiplying, so that the product is not formed in a narrower type.
    const size_t pixel_words = size_t{tim->width} * tim->height;
    if (!tim->holds_pixels(pixel_words)) {
        return refuse(resource, kImagePixels);
    }
    // Bounded by the image's size once the CLUT is held.
    const auto colours = static_cast<int32_t>(size_t{tim->clut_width} * tim->clut_height);
    // A nonzero mode lays all colours out in a single row: a CLUT of 16 × 2 is stored as 32 × 1.
    const VramArea clut = mode != 0 ? VramArea{rect->w, rect->h, colours, 1}
                                    : VramArea{rect->w, rect->h, tim->clut_width, tim->clut_height};
    const VramArea pixels{rect->x, rect->y, tim->width, tim->height};
    // Both places are checked before the first upload, so a refused image changes nothing in video
    // memory.
    if (!clut.inside_video_memory() || !pixels.inside_video_memory()) {
        return refuse(resource, kImagePlace);
    }
    kesh::field_resources::upload_texels(clut, tim->colours.data());
    kesh::field_resources::upload_texels(pixels, tim->pixels.data());
    // The width is in 16-bit video memory words, not texels. A caller that reuses the rectangle
    // must set x and y again.
    rect->x = static_cast<int16_t>(tim->width);
    rect->y = static_cast<int16_t>(tim->height);
    return kesh::le::read_u32(image, kResultWordAt).value_or(0);
}

}  // namespace

uint32_t field_load_vram_resource(int32_t resource, RECT *rect, int32_t mode) {
    const int32_t size = cdrom_queue_read_room(resource, g_field_cd_buffer, kFieldCdBufferRoom);
    // The read is only queued above; the buffer may be parsed once the queue has drained.
    cdrom_wait_queue_empty();
    if (size <= 0) {
        return refuse(resource, kImageUnread);
    }
    // The view is cut to the buffer's room, so a resource reported as larger is checked against
    // the bytes the buffer can hold.
    return upload(resource, rect, {g_field_cd_buffer, std::min<size_t>(static_cast<size_t>(size), kFieldCdBufferRoom)}, mode);
}

uint32_t field_upload_image_resource(RECT *rect, const uint8_t *image, size_t size, int32_t mode) {
    // A null image gets length 0, so the span does not claim bytes behind a null pointer.
    return upload(kInMemory, rect, {image, image != nullptr ? size : 0}, mode);
}
