// The scene file's header and layout records: the header's checks in order, each with its text, and the layout
// count checked against the section without a multiplication that could wrap.
#include "src/data/scene_file.h"

#include "tests/support/bytes.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/scene_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kesh::test {
namespace {

// A header of the ten offsets, then `tail` zero bytes.
Bytes header_file(const std::array<uint32_t, 10> &offsets, size_t tail) {
    // Ten offsets of four bytes take 40 bytes, which is 0x28, the only layout offset accepted. The
    // file is 40 + tail bytes long, so with a tail of 8 an offset of 48 is the file's end and
    // still allowed, while 52 is past it.
    ByteWriter w;
    for (uint32_t o : offsets) w.u32le(o);
    w.fill(tail);
    return w.take();
}

// The readers return null for success. Turning that into "ok" lets one table column hold both
// outcomes and keeps null out of std::string.
std::string text(const char *error) { return error == nullptr ? "ok" : error; }

std::string read_header(const Bytes &file, KeshSceneHeader *header) {
    return text(kesh_scene_header_read(file.data(), file.size(), header));
}

TEST(SceneHeader, EachCheckInOrderGivesItsText) {
    struct Case {
        const char *what;
        std::array<uint32_t, 10> offsets;
        size_t tail;
        const char *expected;
    };
    const Case cases[] = {
        {"all ten sections empty", {40, 40, 40, 40, 40, 40, 40, 40, 40, 40}, 0, "ok"},
        {"first offset not 0x28", {44, 44, 44, 44, 44, 44, 44, 44, 44, 44}, 4, "expected scene layout offset 0x28"},
        {"an offset at the file size", {40, 40, 40, 40, 40, 40, 40, 40, 40, 48}, 8, "ok"},
        {"an offset past the file size", {40, 52, 52, 52, 52, 52, 52, 52, 52, 52}, 8,
         "section offsets must be aligned and within the file"},
        {"an unaligned offset", {40, 42, 44, 44, 44, 44, 44, 44, 44, 44}, 8,
         "section offsets must be aligned and within the file"},
        {"an offset before the one before it", {40, 48, 44, 48, 48, 48, 48, 48, 48, 48}, 8,
         "section offsets must be in file order"},
        // Alignment and bounds are checked for all offsets before the order.
        {"out of order, then out of the file", {40, 48, 44, 60, 60, 60, 60, 60, 60, 60}, 8,
         "section offsets must be aligned and within the file"},
    };
    for (const Case &c : cases) {
        KeshSceneHeader header{};
        // Each case starts from a fresh header, so nothing read by an earlier case can carry over.
        EXPECT_EQ(c.expected, read_header(header_file(c.offsets, c.tail), &header)) << c.what;
    }
    KeshSceneHeader header{};
    // One byte short of the ten offsets.
    const Bytes short_file(39, 0);
    EXPECT_EQ("truncated scene header", read_header(short_file, &header));
    // A null file gives the same text even when its size claims a whole header.
    EXPECT_EQ("truncated scene header", text(kesh_scene_header_read(nullptr, 40, &header)));
}

TEST(SceneHeader, SectionsRunFromTheirOffsetToTheNextAndTheLastToTheFileEnd) {
    KeshSceneHeader header{};
    // The file is 40 + 32 = 72 bytes. Two equal offsets in a row make the first of the two
    // sections empty, as with strings at 48; the last section has no offset after it and ends at
    // the file size.
    const Bytes file = header_file({40, 44, 48, 48, 52, 56, 60, 60, 64, 64}, 32);
    ASSERT_EQ("ok", read_header(file, &header));
    EXPECT_EQ(72u, header.file_size);
    EXPECT_EQ(40u, header.sections[KESH_SCENE_LAYOUT].start);
    EXPECT_EQ(44u, header.sections[KESH_SCENE_LAYOUT].end);
    EXPECT_EQ(48u, header.sections[KESH_SCENE_STRINGS].end);
    EXPECT_EQ(header.sections[KESH_SCENE_STRINGS].start, header.sections[KESH_SCENE_STRINGS].end);
    EXPECT_EQ(64u, header.sections[KESH_SCENE_GROUP_BOUNDS].start);
    EXPECT_EQ(72u, header.sections[KESH_SCENE_GROUP_BOUNDS].end);

    // A failed read leaves the record as it was.
    KeshSceneHeader kept{};
    // 99 is no size that this file could give, so finding it afterwards shows that the failed read
    // wrote nothing there.
    kept.file_size = 99;
    EXPECT_NE("ok", read_header(header_file({40, 42, 44, 44, 44, 44, 44, 44, 44, 44}, 8), &kept));
    EXPECT_EQ(99u, kept.file_size);
}

// A file whose layout section holds `count` then `records` blank records and `extra` bytes.
Bytes layout_file(uint32_t count, size_t records, size_t extra) {
    // The section's end, rounded up to a multiple of four because offsets must be aligned. One
    // record without extra bytes ends at 40 + 4 + 48 = 92.
    const auto end = static_cast<uint32_t>((40 + 4 + 48 * records + extra + 3) & ~size_t{3});
    ByteWriter w;
    w.u32le(40);
    // The other nine sections all start at the end of the file and are empty, so the layout
    // section alone holds the bytes under test. The align below pads the file to that same end.
    for (int i = 1; i < 10; ++i) w.u32le(end);
    w.u32le(count).fill(48 * records + extra).align(4);
    return w.take();
}

// A header error comes back as text too, and then count is left alone; a row that expects a layout
// text therefore also proves that its header was read.
std::string count_of(const Bytes &file, uint32_t *count) {
    KeshSceneHeader header{};
    const char *error = kesh_scene_header_read(file.data(), file.size(), &header);
    if (error != nullptr) return error;
    return text(kesh_layout_count(file.data(), &header, count));
}

TEST(SceneLayout, TheCountMustFillTheSectionExactly) {
    struct Case {
        const char *what;
        uint32_t count;
        size_t records;
        size_t extra;
        const char *expected;
    };
    // The count is written as given, apart from the records really there. One record and four
    // bytes more make a section of 56 bytes where a count of 1 needs exactly 52.
    const Case cases[] = {
        {"no records", 0, 0, 0, "ok"},
        {"two records", 2, 2, 0, "ok"},
        {"a record and four bytes more", 1, 1, 4, "layout count does not match the section size"},
        {"a count above the records", 3, 2, 0, "layout count does not match the section size"},
        // 4 + 48 * count wraps to 52 in 32 bits, the section's size: compared against what it holds first.
        {"a count whose size wraps", 0x10000001u, 1, 0, "layout count does not match the section size"},
        {"the largest count", 0xFFFFFFFFu, 1, 0, "layout count does not match the section size"},
    };
    for (const Case &c : cases) {
        uint32_t count = 0;
        EXPECT_EQ(c.expected, count_of(layout_file(c.count, c.records, c.extra), &count)) << c.what;
        // The count is stored even when it does not match, so a caller must look at the error
        // before using it.
        EXPECT_EQ(c.count, count) << c.what << ": the count read is kept";
    }
    // A file of the header alone: every section empty, so no count.
    uint32_t count = 0;
    KeshSceneHeader header{};
    Bytes all_40(40, 0);
    // Sets the low byte of each little-endian offset; the other three stay 0. The layout section
    // then runs from 40 to 40 and has no room for the four bytes of a count.
    for (int i = 0; i < 10; ++i) all_40[4 * i] = 40;
    ASSERT_EQ(nullptr, kesh_scene_header_read(all_40.data(), all_40.size(), &header));
    EXPECT_EQ("missing layout record count", text(kesh_layout_count(all_40.data(), &header, &count)));
}

TEST(SceneLayout, RecordsReadTheirFieldsAtTheirOffsets) {
    SceneFile scene;
    SceneLayoutRecord first = layout_record({.kind = 7, .selector = 3});
    first.variable_ref = 0x1234;
    first.minimum = 2;
    first.maximum = 200;
    first.position = 0x07FF0123;
    first.source = 0x0105;
    first.enabled_events = 0x8003;
    // Every slot gets a value of its own, so a slot read from the wrong place shows. Slot 4 has
    // 0xFFFF, which must come through unchanged.
    for (uint16_t k = 0; k < 16; ++k) first.scripts[k] = static_cast<uint16_t>(k == 4 ? 0xFFFF : 0x8000 + k);
    // The record under test is the second, so the read must step over a whole record to find it.
    scene.layout = {layout_record({.kind = 1}), first};
    const Bytes file = scene.bytes();
    KeshSceneHeader header{};
    ASSERT_EQ(nullptr, kesh_scene_header_read(file.data(), file.size(), &header));
    uint32_t count = 0;
    ASSERT_EQ(nullptr, kesh_layout_count(file.data(), &header, &count));
    // The record read below is called with an index and reports no error, so the count is asserted
    // first.
    ASSERT_EQ(2u, count);
    KeshLayoutRecord r{};
    kesh_layout_record_read(file.data(), &header, 1, &r);
    // The section starts at 40, the count takes 4 bytes and record 0 takes 48, so record 1 stands
    // at 92.
    EXPECT_EQ(40u + 4 + 48, r.offset);
    EXPECT_EQ(first.control, r.control);
    // The kind given to layout_record comes back from bits 4 to 7 of the control word.
    EXPECT_EQ(7u, (r.control >> 4) & 15);
    EXPECT_EQ(0x1234, r.condition_variable);
    EXPECT_EQ(2, r.condition_minimum);
    EXPECT_EQ(200, r.condition_maximum);
    EXPECT_EQ(0x07FF0123u, r.position);
    EXPECT_EQ(0x0105, r.source);
    EXPECT_EQ(0x8003, r.enabled_events);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(first.scripts[k], r.scripts[k]) << "slot " << k;
}

TEST(SceneSections, NamesByNumber) {
    const char *names[] = {"layout", "event_scripts", "strings", "actor_scripts", "records",
                           "actors", "geometry", "images", "portraits", "group_bounds"};
    // The names are in the order of the header's offsets, so a section's number also indexes the
    // header's sections. The number after the last gives null.
    for (uint32_t i = 0; i < KESH_SCENE_SECTION_COUNT; ++i) EXPECT_STREQ(names[i], kesh_scene_section_name(i));
    EXPECT_EQ(nullptr, kesh_scene_section_name(10));
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04};
    // Both helpers read little-endian, and the 16-bit one takes only the first two bytes.
    EXPECT_EQ(0x0201, kesh_data_u16(bytes));
    EXPECT_EQ(0x04030201u, kesh_data_u32(bytes));
}

}  // namespace
}  // namespace kesh::test
