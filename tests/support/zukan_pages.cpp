/*
 * Writes one page section by section into a single buffer, noting where each starts, and fills the
 * header last, when the offsets are known.
 */
#include "tests/support/zukan_pages.h"

namespace kesh::test {

Bytes zukan_page_bytes(const ZukanPageSpec &page) {
    ByteWriter w;
    w.fill(20);
    const size_t sprites_at = w.size();
    // The count is split at 256, not at 65,536: 300 sprites are written as 44, then 1.
    w.u16le(static_cast<uint16_t>(page.sprites.size() % 256)).u16le(static_cast<uint16_t>(page.sprites.size() / 256));
    for (const ZukanSpriteSpec &s : page.sprites) {
        w.u16le(static_cast<uint16_t>(s.x)).u16le(static_cast<uint16_t>(s.y)).u16le(s.u).u16le(s.v);
        w.u16le(static_cast<uint16_t>(s.w)).u16le(static_cast<uint16_t>(s.h)).u16le(s.palette_column).u16le(0);
    }
    const size_t text_at = w.size();
    w.fill(2 * page.lines.size());
    for (size_t i = 0; i < page.lines.size(); ++i) {
        // Offsets count from the start of the table itself, so the first line's is 24, past the
        // twelve 2-byte entries.
        w.put_u16le(text_at + 2 * i, static_cast<uint16_t>(w.size() - text_at));
        w.text(page.lines[i]).u8(0);
    }
    w.align(4);
    const size_t image_at = w.size();
    w.bytes(tim_bytes(page.picture));
    const size_t related_at = w.size();
    w.u16le(page.previous).u16le(page.next);
    w.put_u32le(0, 5);
    w.put_u32le(kZukanPageSpritesField, static_cast<uint32_t>(sprites_at));
    w.put_u32le(kZukanPageTextField, static_cast<uint32_t>(text_at));
    w.put_u32le(kZukanPageImageField, static_cast<uint32_t>(image_at));
    w.put_u32le(kZukanPageRelatedField, static_cast<uint32_t>(related_at));
    return w.take();
}

}  // namespace kesh::test
