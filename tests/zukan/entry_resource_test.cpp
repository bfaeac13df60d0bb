// The check of encyclopedia pages read from the disc: a whole page read back, and pages whose offsets or
// counts reach outside them refused.
#include "game/src/overlays/zukan/zukan_entry_resource.h"

#include "tests/support/zukan_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using kesh::test::Bytes;

// Both tests start from one well-formed page built here: the first checks the values read back
// from it, the second damages a copy in one way per case and expects a refusal. The places to
// damage are mostly found through the page's own offset fields, so the cases follow whatever
// layout the page builder produces. The end of the second test moves the picture instead, to try
// the size limit from both sides.
kesh::test::ZukanPageSpec sample_page() {
    kesh::test::ZukanPageSpec page;
    page.sprites = {{10, 20, 0, 0, 64, 32, 3}, {74, 20, 64, 0, 64, 32, 4}, {10, 52, 0, 32, 128, 16, 5}};
    for (size_t i = 0; i < page.lines.size(); ++i) {
        page.lines[i] = i % 3 == 0 ? std::string() : "line " + std::to_string(i);
    }
    page.previous = 12;
    page.next = 14;
    return page;
}

std::string text(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

uint32_t field(const Bytes &b, size_t at) { return kesh::test::read_u32le(b.data() + at); }

// Copies in host byte order, so it agrees with the little-endian read in field() on a
// little-endian host. Neither helper checks bounds: four bytes must exist from `at` on.
void set_field(Bytes &b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

TEST(ZukanEntryResource, AWholePageReadsBack) {
    const Bytes bytes = kesh::test::zukan_page_bytes(sample_page());
    const auto page = zukan_check_entry_resource(bytes, 3080);
    ASSERT_TRUE(page);
    EXPECT_EQ(3u, page->sprite_count);
    ASSERT_EQ(48u, page->sprites.size());
    // The sprites come back as raw bytes, 16 to a record (48 for three), so the second one is
    // copied out rather than read through a cast pointer.
    ZukanPictureSprite second;
    std::memcpy(&second, page->sprites.data() + 16, sizeof second);
    EXPECT_EQ(74, second.x);
    EXPECT_EQ(64, second.u);
    EXPECT_EQ(4, second.palette_column);
    EXPECT_EQ("", text(page->lines[0]));
    EXPECT_EQ("line 11", text(page->lines[11]));
    EXPECT_EQ(12, page->related.previous);
    EXPECT_EQ(14, page->related.next);
    // The picture is a view into `bytes`, not a copy: its distance from the start equals the
    // stored offset, and `bytes` must outlive the page.
    EXPECT_EQ(field(bytes, kesh::test::kZukanPageImageField), page->image.data() - bytes.data());
    EXPECT_EQ(0x10u, kesh::test::read_u32le(page->image.data()));
}

TEST(ZukanEntryResource, APageReachingOutsideItselfIsRefused) {
    using kesh::test::kZukanPageImageField;
    using kesh::test::kZukanPageRelatedField;
    using kesh::test::kZukanPageSpritesField;
    using kesh::test::kZukanPageTextField;
    const struct {
        const char *name;
        std::function<void(Bytes &)> spoil;
    } cases[] = {
        {"shorter than its header", [](Bytes &b) { b.resize(19); }},
        {"picture inside the header", [](Bytes &b) { set_field(b, kZukanPageImageField, 16); }},
        {"picture at the end", [](Bytes &b) { set_field(b, kZukanPageImageField, static_cast<uint32_t>(b.size())); }},
        {"picture offset negative", [](Bytes &b) { set_field(b, kZukanPageImageField, 0x80000000u); }},
        {"sprite count's high half", [](Bytes &b) { b[field(b, kZukanPageSpritesField) + 2] = 0xFF; }},
        {"sprites past the picture",
         [](Bytes &b) { set_field(b, kZukanPageSpritesField, field(b, kZukanPageImageField) - 2); }},
        {"sprites offset negative", [](Bytes &b) { set_field(b, kZukanPageSpritesField, 0xFFFFFFFCu); }},
        {"line table past the picture",
         [](Bytes &b) { set_field(b, kZukanPageTextField, field(b, kZukanPageImageField) - 20); }},
        {"a line starting past the picture",
         [](Bytes &b) {
             const uint32_t text = field(b, kZukanPageTextField);
             // Line starts are 16-bit offsets counted from the text block, and the twelfth sits at
             // bytes 22 and 23. This distance makes that line start exactly on the picture's first
             // byte.
             const uint32_t past = field(b, kZukanPageImageField) - text;
             b[text + 22] = static_cast<uint8_t>(past);
             b[text + 23] = static_cast<uint8_t>(past >> 8);
         }},
        {"a line without its end",
         [](Bytes &b) {
             const uint32_t text = field(b, kZukanPageTextField);
             const uint32_t last = text + kesh::test::read_u16le(b.data() + text + 22);
             // Overwrites everything from the last line's start up to the picture, terminator
             // included, so a zero byte could only be found by reading into the picture.
             std::memset(b.data() + last, 'A', field(b, kZukanPageImageField) - last);
         }},
        {"related pages past the end",
         [](Bytes &b) { set_field(b, kZukanPageRelatedField, static_cast<uint32_t>(b.size() - 2)); }},
        {"related pages offset negative", [](Bytes &b) { set_field(b, kZukanPageRelatedField, 0xFFFFFFFFu); }},
    };
    const Bytes good = kesh::test::zukan_page_bytes(sample_page());
    for (const auto &c : cases) {
        // A fresh copy for each case keeps one case's damage from causing the next one's refusal.
        Bytes bytes = good;
        c.spoil(bytes);
        EXPECT_FALSE(zukan_check_entry_resource(bytes, 3080)) << c.name;
    }

    // The text kept while a page shows holds at most the work buffer: a page whose picture starts past it is
    // refused, one whose picture starts at its end is kept.
    auto long_page = sample_page();
    long_page.lines[5] = std::string(kZukanWorkBufferSize, 'a');
    EXPECT_FALSE(zukan_check_entry_resource(kesh::test::zukan_page_bytes(long_page), 3080));
    Bytes fits = kesh::test::zukan_page_bytes(sample_page());
    const size_t image_at = field(fits, kZukanPageImageField);
    Bytes padded(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(image_at));
    // Zeros fill the gap after the last line, so the sprites and text keep their offsets and only
    // the picture and what follows it move.
    padded.resize(kZukanWorkBufferSize, 0);
    padded.insert(padded.end(), fits.begin() + static_cast<std::ptrdiff_t>(image_at), fits.end());
    set_field(padded, kZukanPageImageField, static_cast<uint32_t>(kZukanWorkBufferSize));
    // The related pages lie behind the picture and shift by the same distance: were the picture
    // moved from 300 to 4300, an offset of 900 would become 4900.
    set_field(padded, kZukanPageRelatedField, field(fits, kZukanPageRelatedField) - static_cast<uint32_t>(image_at) +
                                                  static_cast<uint32_t>(kZukanWorkBufferSize));
    const auto page = zukan_check_entry_resource(padded, 3080);
    ASSERT_TRUE(page);
    EXPECT_EQ(14, page->related.next);
}

}  // namespace
