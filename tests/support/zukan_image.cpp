// The synthetic encyclopedia's image and pages.
#include "tests/support/zukan_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "generated/units/zukan_globals.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "tests/support/overlay_image.h"

namespace kesh::test {
namespace {

// The number of entries, used for both the values and the names, so each entry has one of each.
constexpr size_t kEntryValues = 1018;
constexpr size_t kDisplayOrder = 719;
constexpr int32_t kCategories = 12;
constexpr int32_t kPerCategory = 10;
// Closes the display order and fills its unused slots; it lies above the highest entry number,
// 1017.
constexpr uint16_t kEnd = 1024;

// Throws when the value has bits beyond the field's width, which would spill into a neighbour. The
// bits are ORed in, so the word must start at zero and take each field once.
void pack(uint64_t &word, ZukanUiSpriteRecord::Field field, uint32_t value) {
    if (value >> field.width != 0 && field.width < 32) {
        throw std::out_of_range("zukan sprite: a field's value does not fit its bits");
    }
    word |= uint64_t{value} << field.first;
}

// A name section: an offset a text from the section's start, then the texts, each ended by 0.
Bytes section(const std::vector<std::string> &texts) {
    Bytes out(2 * texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The size before the text is added is the text's offset. For "C0" and "C1" the offsets
        // are 4 and 7 and the section is 10 bytes long.
        kesh::le::write_u16(out.data() + 2 * i, static_cast<uint16_t>(out.size()));
        out.insert(out.end(), texts[i].begin(), texts[i].end());
        out.push_back(0);
    }
    return out;
}

void put(UnitImage &image, const char *row, const void *bytes, size_t size) {
    const KeshUnitGlobal &g = unit_row(kesh_unit_zukan, row);
    // Checked against the named row, so an oversized table fails here by name instead of
    // overwriting the next one.
    if (size > g.size) {
        throw std::out_of_range(std::string("zukan image: ") + row + " overflows its row");
    }
    image.bytes(g.address, bytes, size);
}

}  // namespace

Bytes zukan_ui_sprite_record(const ZukanUiSpriteFields &f) {
    uint64_t word = 0;
    pack(word, ZukanUiSpriteRecord::kImage, f.image);
    pack(word, ZukanUiSpriteRecord::kU, f.u);
    pack(word, ZukanUiSpriteRecord::kV, f.v);
    pack(word, ZukanUiSpriteRecord::kClutColumn, f.clut_column);
    pack(word, ZukanUiSpriteRecord::kWidth, f.width);
    pack(word, ZukanUiSpriteRecord::kHeight, f.height);
    ByteWriter w;
    // The packed 64-bit word goes out low half first, followed by the two plain 16-bit positions:
    // 12 bytes a record.
    w.u32le(static_cast<uint32_t>(word)).u32le(static_cast<uint32_t>(word >> 32)).u16le(f.x).u16le(f.y);
    return w.take();
}

ZukanImage::ZukanImage() {
    // Runs one step past the last category because the table holds boundaries: category c covers
    // ranges[c] up to, but not including, ranges[c + 1], and the last boundary is 120.
    for (int32_t c = 0; c <= kCategories; ++c) {
        ranges[static_cast<size_t>(c)] = kPerCategory * c;
    }
    for (size_t j = 0; j < groups.size(); ++j) {
        groups[j] = static_cast<int32_t>(10 * j);
    }
    entry_values.assign(kEntryValues, 0);
    for (size_t x = 0; x < kEntryValues; ++x) {
        // Entries whose number ends in 3 get 0 and the others their number plus one, so entry 3
        // holds 0 and entry 4 holds 5. Tests thus meet both zero and nonzero values in every
        // category.
        entry_values[x] = x % 10 == 3 ? 0 : static_cast<int16_t>(x + 1);
    }
    // Only the first 120 entries are listed, each category's ten in a row, which agrees with the
    // ranges above.
    for (uint16_t x = 0; x < kCategories * kPerCategory; ++x) {
        display_order.push_back(x);
    }
    display_order.push_back(kEnd);
    for (size_t x = 0; x < kEntryValues; ++x) {
        entry_names.push_back("E" + std::to_string(x));
    }
    for (int32_t c = 0; c < kCategories; ++c) {
        category_names.push_back("C" + std::to_string(c));
    }
    page_image = indexed_tim(4, 16, 8, 16, 3);
    border_image = indexed_tim(8, 8, 4, 256, 5);
    for (uint32_t i = 0; i < kZukanUiSprites; ++i) {
        sprites.push_back({i % 2, 8 * i, i, i, 16 + i, 8 + i, static_cast<uint16_t>(10 * i), static_cast<uint16_t>(5 * i)});
    }
}

// Room for the header is left first, and its words are filled in once the positions of the four
// parts are known. Those offsets count from the archive's start.
Bytes ZukanImage::archive() const {
    const Bytes page = tim_bytes(page_image);
    const Bytes border = tim_bytes(border_image);
    const Bytes entries = section(entry_names);
    const Bytes categories = section(category_names);
    ByteWriter w;
    w.fill(sizeof(ZukanArchiveHeader));
    const size_t page_at = w.size();
    w.bytes(page);
    const size_t border_at = w.size();
    w.bytes(border);
    const size_t entries_at = w.size();
    w.bytes(entries);
    const size_t categories_at = w.size();
    w.bytes(categories);
    // The four offsets follow this word in the order in which the parts were written.
    w.put_u32le(0, 4);
    w.put_u32le(4, static_cast<uint32_t>(page_at));
    w.put_u32le(8, static_cast<uint32_t>(border_at));
    w.put_u32le(12, static_cast<uint32_t>(entries_at));
    w.put_u32le(16, static_cast<uint32_t>(categories_at));
    return w.take();
}

UnitImage ZukanImage::image() const {
    UnitImage image = overlay_image(kesh_unit_zukan, kZukanOverlayIdWord);
    const Bytes a = archive();
    put(image, "g_zukan_resource_archive", a.data(), a.size());
    Bytes records;
    for (const ZukanUiSpriteFields &s : sprites) {
        const Bytes r = zukan_ui_sprite_record(s);
        records.insert(records.end(), r.begin(), r.end());
    }
    put(image, "g_zukan_ui_sprites", records.data(), records.size());
    put(image, "g_zukan_category_ranges", ranges.data(), sizeof ranges);
    put(image, "g_zukan_group_ranges", groups.data(), sizeof groups);
    put(image, "g_zukan_entry_values", entry_values.data(), 2 * entry_values.size());
    // The row is written whole: a short order is padded with the end mark, and one longer than 719
    // is cut, which loses its own end mark.
    std::vector<uint16_t> order(kDisplayOrder, kEnd);
    std::copy(display_order.begin(), display_order.begin() + std::min(display_order.size(), kDisplayOrder), order.begin());
    put(image, "g_zukan_display_order", order.data(), 2 * order.size());
    return image;
}

void load_zukan_unit(const ZukanImage &image) {
    // Static, so the unit's memory stays alive after the call. Each call replaces the whole image,
    // so a unit loaded earlier does not keep its old tables. The new image is built before the
    // assignment, and if that throws, the old one remains.
    static UnitImage loaded(kesh_unit_zukan.vram, kesh_unit_zukan.image_size);
    loaded = image.image();
    kesh_unit_load(&kesh_unit_zukan, loaded.data(), loaded.data());
}

ZukanPageSpec zukan_page(int32_t page, uint16_t previous, uint16_t next) {
    ZukanPageSpec spec;
    for (size_t i = 0; i < spec.lines.size(); ++i) {
        spec.lines[i] = (i == 1 ? "  P" : "P") + std::to_string(page) + "." + std::to_string(i);
    }
    spec.sprites = {{40, 30, 0, 0, 32, 24, 2}, {72, 30, 32, 0, 16, 24, 3}};
    // Seeded with the page number, so that pages differ in their pictures too.
    spec.picture = indexed_tim(8, 24, 24, 256, static_cast<uint16_t>(page));
    spec.previous = previous;
    spec.next = next;
    return spec;
}

Bytes zukan_map_texture(uint16_t width, uint16_t height) {
    ByteWriter w;
    // Width in the low half, height in the high half: a 4 x 2 texture starts with 0x00020004 and
    // is 4 + 16 = 20 bytes long.
    w.u32le(uint32_t{width} | uint32_t{height} << 16);
    for (uint32_t i = 0; i < uint32_t{width} * height; ++i) {
        w.u16le(static_cast<uint16_t>(0x4000 + i));
    }
    return w.take();
}

}  // namespace kesh::test
