// The draw hooks written by hand: the two that link the field's primitives themselves, and the one that hands
// the remaster a disc path in place of a resource number. The others are generated from draw_hooks.tsv.
#include "src/gpu/draw_hooks.h"

#include "psrt/gpu.h"
#include "remaster_draw.h"
#include "src/cd/cdrom.h"
#include "src/gpu/graphics_boundary.h"

void kesh_draw_field_sprite(OT_TYPE *list, POLY_FT4 *quad, int resource, int, int x, int, int z) {
    kesh_native_graphics_event(KESH_GRAPHICS_DRAW_FIELD_SPRITE, static_cast<uint32_t>(resource),
                               static_cast<uint32_t>(z) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
    AddPrim(list, quad);
}

void kesh_draw_field_tiles(OT_TYPE *list, POLY_FT4 *first, POLY_FT4 *last, int, int shade) {
    kesh_native_graphics_event(KESH_GRAPHICS_DRAW_FIELD_TILES, static_cast<uint32_t>(shade), 0);
    AddPrims(list, first, last);
}

void kesh_draw_encyclopedia_picture(uint32_t *code, int stride, int count, int resource) {
    kesh_remaster_encyclopedia_picture(code, stride, count, kesh_native_cd_resource_name(resource));
}
