// The map's shared resources: TIM images go to video memory block by block, sounds come from the map's
// sound table, and the small primitives and resets every part of the map uses.
#include "game/src/overlays/wmap/map/wmap_resource_support.h"

#include "game/src/main/controllers.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "psrt/gpu.h"
#include "psrt/gpu_types.h"
#include "src/audio/sound_calls.h"
#include "src/cd/cdrom.h"
#include "src/core/diag.h"
#include "src/core/unit.h"
#include "src/gpu/graphics_boundary.h"
#include "src/input/published_state.h"

#include <cstring>

// The world-map globals these services use; the unit's bindings hold them.
extern uint8_t g_wmap_load_buffer[262144];
// Slot 0 holds sound 1, so a sound number is one more than its index here.
extern uint8_t *g_wmap_sfx_buffers[63];
extern RECT g_wmap_framebuffer_rect;
// The motion records, 20 bytes each, begin with their 16-bit state; the particle primitives read the rest.

namespace {

constexpr uint32_t kTimHasPalette = 0x8;  // of the flags word
constexpr size_t kTimPrefixBytes = 8;     // id and flags
constexpr size_t kTimBlockHeaderBytes = 12;  // bnum, x, y, w, h
constexpr int32_t kVramWidth = 1024;
constexpr int32_t kVramHeight = 512;
// Compared with the raw unsigned x, before read_block narrows it to a signed coordinate, where the
// same bits read as -1.
constexpr uint16_t kNoPixelBlock = 0xFFFF;

// The copy through memcpy allows any alignment: a pixel block starts wherever the palette's length
// puts it, which need not be a multiple of four.
uint32_t read_u32(const uint8_t *p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t read_u16(const uint8_t *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A view into the caller's image: `pixels` points into those bytes and owns nothing, so the image
// must outlive the block.
struct TimBlock {
    uint32_t bnum;  // the block's bytes, its header included
    RECT area;
    const uint8_t *pixels;
};

// The block at `offset`, when its length and rectangle fit the bytes read and video memory.
bool read_block(const uint8_t *image, size_t bytes, size_t offset, TimBlock *block) {
    // The offset is tested first because the subtraction is unsigned and would wrap to a huge
    // value past the end.
    if (offset > bytes || bytes - offset < kTimBlockHeaderBytes) {
        return false;
    }
    const uint8_t *p = image + offset;
    block->bnum = read_u32(p);
    // A width or height above 32767 turns negative here, and inside_vram then refuses it.
    block->area = {static_cast<int16_t>(read_u16(p + 4)), static_cast<int16_t>(read_u16(p + 6)),
                   static_cast<int16_t>(read_u16(p + 8)), static_cast<int16_t>(read_u16(p + 10))};
    block->pixels = p + kTimBlockHeaderBytes;
    // Sizes count 16-bit units, hence the factor 2: a 16 x 1 palette needs 32 bytes, so its bnum
    // must be at least 44. The size_t operand keeps the product out of int, which 65535 x 65535
    // would overflow.
    const size_t pixel_bytes = size_t{read_u16(p + 8)} * read_u16(p + 10) * 2;
    // The lower bound on bnum comes first so that taking the header off cannot wrap. A block
    // longer than its pixels passes; the surplus is ignored.
    return block->bnum >= kTimBlockHeaderBytes && block->bnum <= bytes - offset &&
           pixel_bytes <= block->bnum - kTimBlockHeaderBytes;
}

// The sums are made in int, so they cannot overflow 16 bits. The far edge may touch the limit: x
// 1008 with w 16 gives 1024 and passes.
bool inside_vram(const RECT &area) {
    return area.x >= 0 && area.y >= 0 && area.w > 0 && area.h > 0 && area.x + area.w <= kVramWidth &&
           area.y + area.h <= kVramHeight;
}

void skip(const char *what) { kesh_native_diag("WMAP image upload skipped: %s.\n", what); }

}  // namespace

bool wmap_upload_tim_bytes(const uint8_t *image, size_t bytes) {
    if (bytes < kTimPrefixBytes) {
        skip("the image is shorter than its header");
        return false;
    }
    size_t pixel_offset = kTimPrefixBytes;
    if ((read_u32(image + 4) & kTimHasPalette) != 0) {
        TimBlock palette;
        if (!read_block(image, bytes, kTimPrefixBytes, &palette)) {
            skip("the palette block does not fit the bytes read");
            return false;
        }
        if (!inside_vram(palette.area)) {
            skip("the palette lies outside video memory");
            return false;
        }
        // The palette goes up before the pixel block is looked at, so a false result can still
        // leave a new palette in video memory.
        kesh_graphics_upload(&palette.area, palette.pixels);
        // With a 44-byte palette block the pixel block starts at 8 + 44 = 52.
        pixel_offset += palette.bnum;
    }
    // The subtraction cannot wrap, since read_block has held bnum to the bytes after the prefix.
    // An image without pixels ends here with no diagnostic; a remainder too short for a header
    // falls through to read_block and is reported.
    if (bytes - pixel_offset >= kTimBlockHeaderBytes && read_u16(image + pixel_offset + 4) == kNoPixelBlock) {
        return false;
    }
    TimBlock pixels;
    if (!read_block(image, bytes, pixel_offset, &pixels)) {
        skip("the pixel block does not fit the bytes read");
        return false;
    }
    if (!inside_vram(pixels.area)) {
        skip("the pixels lie outside video memory");
        return false;
    }
    kesh_graphics_upload(&pixels.area, pixels.pixels);
    kesh_graphics_wait(0);
    return true;
}

void wmap_upload_image(const uint8_t *image, size_t bytes) {
    if (wmap_upload_tim_bytes(image, bytes)) {
        g_wmap_artifact_shadows_enabled = 1;
    }
}

void wmap_upload_tim(const uint8_t *data) {
    if (data == nullptr) {
        skip("no image");
        return;
    }
    wmap_upload_tim_bytes(data, kesh_unit_host_bytes_left(data));
}

namespace {

// A zero or negative result becomes length 0, which the upload refuses as too short, so what an
// earlier load left in the buffer is not taken for the new image.
size_t bytes_read(int32_t result) { return result > 0 ? static_cast<size_t>(result) : 0; }

}  // namespace

void wmap_load_tim_file(int32_t resource_index) {
    const int32_t read = cdrom_queue_read_room(resource_index, g_wmap_load_buffer, sizeof g_wmap_load_buffer);
    // The buffer may be parsed once the queue is empty; before that the read can still be filling
    // it.
    cdrom_wait_queue_empty();
    wmap_upload_image(g_wmap_load_buffer, bytes_read(read));
}

void wmap_stream_tim_file(int32_t resource_index) {
    const int32_t read = cdrom_stream(resource_index, g_wmap_load_buffer);
    cdrom_wait_queue_empty();
    wmap_upload_image(g_wmap_load_buffer, bytes_read(read));
}

// The caller must wait for the queue before using the buffer, and start no other load meanwhile,
// because the loads here share it.
void wmap_queue_load_buffer_read(int32_t resource_index) {
    cdrom_queue_read_room(resource_index, g_wmap_load_buffer, sizeof g_wmap_load_buffer);
}

// Overlapping ranges copy correctly when the destination lies below the source; just above it,
// words already overwritten would be read again.
void wmap_copy_words(const uint32_t *source, uint32_t *destination, int32_t byte_count) {
    for (int32_t i = 0; i < byte_count / 4; ++i) {
        destination[i] = source[i];
    }
}

void wmap_play_sound(int32_t sound_index, int32_t pan) {
    constexpr int32_t kSounds = 63;
    const int32_t entry = sound_index >= 1 && sound_index <= kSounds ? sound_index - 1 : 0;
    kesh_sound_play_effect_data(g_wmap_sfx_buffers[entry], 0, pan, 127);
}

void wmap_clear_framebuffers() { kesh_graphics_fill(&g_wmap_framebuffer_rect, 0, 0, 0); }

void wmap_queue_texture_page(int32_t texture_page, int32_t depth) {
    constexpr int32_t kOrderingEntries = 179;
    // Tested before the allocation, so a depth outside 0..178 uses no packet room.
    if (depth < 0 || depth >= kOrderingEntries) {
        return;
    }
    POLY_FT3 *prim = wmap_packet_alloc<POLY_FT3>();
    if (prim == nullptr) {
        return;
    }
    SetPolyFT3(prim);
    // Every corner off the right of the screen: the list only switches the texture page here.
    constexpr int16_t kOffScreenX = 400;
    prim->x0 = prim->x1 = prim->x2 = kOffScreenX;
    prim->y0 = prim->y1 = prim->y2 = 0;
    prim->tpage = static_cast<uint16_t>(texture_page);
    // Linking at the head means the last primitive added to an entry is drawn first. Sprites that
    // need this page at the same depth must therefore be linked before this call.
    AddPrim(&g_wmap_current_frame->ordering_table[depth], prim);
}

SPRT *wmap_link_sprite(int32_t depth, uint8_t code, int16_t x, int16_t y, uint8_t u, uint8_t v, int16_t w, int16_t h,
                       uint16_t clut) {
    constexpr int32_t kOrderingEntries = 179;
    constexpr uint8_t kFull = 128;
    if (depth < 0 || depth >= kOrderingEntries) {
        return nullptr;
    }
    SPRT *s = wmap_packet_alloc<SPRT>();
    if (s == nullptr) {
        return nullptr;
    }
    SetSprt(s);
    // Must follow SetSprt, which writes its own default code.
    s->code = code;
    // 128 is the neutral level at which texels keep their own colours.
    s->r0 = s->g0 = s->b0 = kFull;
    s->x0 = x;
    s->y0 = y;
    s->u0 = u;
    s->v0 = v;
    s->w = w;
    s->h = h;
    s->clut = clut;
    AddPrim(&g_wmap_current_frame->ordering_table[depth], s);
    // The sprite is already linked, so the caller may still adjust its fields but must not link it
    // again.
    return s;
}

void wmap_init_actor_display_states() {
    for (WmapSpriteActor &actor : g_wmap_sprite_actors) {
        actor.shade_step = 16;
    }
    for (auto &motion : g_wmap_actor_motions) {
        // Clears the two bytes of the 16-bit state; the rest of the record keeps its old values.
        motion[0] = motion[1] = 0;
    }
}

int32_t wmap_get_controller_repeat_buttons() {
    const uint32_t b = kesh_input_sample(0)->repeat_buttons;
    // The left shift is not cut to 16 bits: 0x1234 gives 0x123412, whose low half 0x3412 is the
    // exchanged value. Callers must ignore the bits above it.
    return static_cast<int32_t>((b << 8) | (b >> 8));
}

void wmap_report_error() {}
void wmap_resource_stub() {}
