// The map record decoder over map files written by the test support's map writer: every fault with its
// line and address, the limits of lists, nodes and spans, shared records and cycles, and the memo's and
// arena's accounting against a model of the charges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "src/core/arena.h"
#include "src/field/map_decoder.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_stop.h"

namespace {

using kesh::test::Bytes;
using kesh::test::MapFileWriter;

// The first address after the load buffer. Faults use it as it stands for a range wholly outside,
// and less a few bytes for a range that starts inside and runs over the end.
constexpr uint32_t kPastBuffer = 0x80200000;

// The host pointer for the buffer's console address. The records hold console addresses, so a test
// turns one into a host pointer by adding its distance from kFieldMapBufferAddress to this.
uint8_t *map_buffer() { return kesh_native_arena_place(kFieldMapBufferAddress); }

// Clears the whole buffer before the copy, so that nothing of an earlier test's map is left past
// the file. It returns void because ASSERT_LE needs a function that does.
void load_file(const Bytes &file) {
    ASSERT_LE(file.size(), kFieldMapBufferBytes);
    std::memset(map_buffer(), 0, kFieldMapBufferBytes);
    std::memcpy(map_buffer(), file.data(), file.size());
}

// The file as its bytes read; the rest of the map buffer holds what an earlier load left there.
kesh::test::FieldStop decode(const Bytes &file) {
    load_file(file);
    // The fill isn't zero on purpose: a 0 word ends a list or a node's runs, so a cleared buffer
    // could let a read past the file end quietly. With 0x5A such a read finds no end and no
    // plausible address.
    std::memset(map_buffer() + file.size(), 0x5A, kFieldMapBufferBytes - file.size());
    // Static, so the lambda below can read it without a capture; it is set anew for each decode.
    static uint32_t s_read;
    s_read = static_cast<uint32_t>(file.size());
    return kesh::test::run_until_field_stop([] { kesh_native_field_decode_map(map_buffer(), s_read); });
}

// Both lines a stop prints: the first has the message and the address as eight hex digits, the
// second the message again without an address. Address 0 therefore reads 0x00000000, which the
// arena's fault relies on.
std::string fault_lines(const char *message, uint32_t address) {
    char line[200];
    std::snprintf(line, sizeof line, "[kesh-native] field map decode: %s at 0x%08X\n[kesh-native] FIELD stopped: %s\n",
                  message, address, message);
    return line;
}

// A map with one record of every kind, each reachable; tests break one word of it.
struct BaseMap {
    // Every call on the writer appends to the record area and returns the console address of what
    // it wrote, so the fields below can be both stored in other records and patched later.
    MapFileWriter w;
    uint32_t tiles, frames, part, part_list, obj, obj_list, node, marker, header, palette_data, image;
    uint32_t anims[4];
    uint32_t map_object, map_list, points, seqs;

    // Records are written from the leaves up, since a record can only name an address that already
    // exists. The order fixes where everything lies, but no test depends on a particular address,
    // only on these fields.
    BaseMap() {
        tiles = w.tiles({{}, {}});
        frames = w.tiles({{}, {}});
        // 2 columns by 1 row ask for two tile entries, which is what the tiles above hold. The
        // faults that put the tiles 4 bytes before an end rely on the part needing more than that.
        part = w.part_def({.tiles = tiles, .cols = 2, .rows = 1});
        part_list = w.list({part});
        // One block of raw bytes serves as the object's palette and as the data of the palette and
        // tint animations. Plain data may be shared like this; the rule of one kind for each
        // address is for records.
        palette_data = w.bytes(Bytes(8, 0));
        obj = w.obj_def({.part_defs = part_list, .shared_source = palette_data});
        obj_list = w.list({obj});
        node = w.node_def({.runs = {{2, 0}}});
        marker = w.marker_def({});
        header = w.header_record({});
        // The list an animation hangs in decides how its data is checked: lists 0 and 3 hold tile
        // animations, list 1 a palette animation and list 2 a tint animation. Those of lists 0 and
        // 3 take the part as their grid, so the part is reached by several ways.
        anims[0] = w.anim_def({.frame_count = 1, .kind_data = {0, 0, 2, 1}, .grid = part, .data = frames});
        anims[1] = w.anim_def({.kind_flags = 2, .data = palette_data});
        anims[2] = w.anim_def({.grid = part, .data = palette_data});
        anims[3] = w.anim_def({.frame_count = 1, .kind_data = {0, 0, 2, 1}, .grid = part, .data = frames});
        image = w.bytes(Bytes(8, 0));
        kesh::test::MapObjectRecord mo{.object_defs = obj_list, .image = image, .node_defs = node, .marker_defs = marker,
                                       .header_records = header, .image_size = 4};
        // The four list heads lie at bytes 20, 24, 28 and 32 of the map object, after the object
        // definitions at 0, image at 4, nodes at 8, markers at 12 and header records at 16. The
        // faults patch these offsets by number.
        for (int i = 0; i < 4; ++i) mo.anim_lists[i] = anims[i];
        map_object = w.map_object(mo);
        map_list = w.list({map_object});
        points = w.bytes(Bytes(8, 0));
        seqs = w.bytes(Bytes(12, 0));
        // These go into the file's header rather than a record, so a test changes them by
        // assignment, not with patch_u32. The one sequence definition has 12 bytes.
        w.objects = map_list;
        w.points = points;
        w.seq_defs = seqs;
        w.seq_count = 1;
    }
    // Where the texture will start: the records end there.
    uint32_t texture() const { return (w.next_address() + 7) & ~7u; }
};

// The message must match the decoder's text exactly, since the whole error output is compared. The
// function both changes the map and returns the expected address, because many addresses are known
// only once the map is built.
struct FaultCase {
    const char *message;
    std::function<uint32_t(BaseMap &)> fault;  // breaks the map; the address the line names
};

// Each case starts from a map that decodes, so the one change made to it is what causes the stop.
// After a stop the header must hold no pointers, or later code could follow a half-built map.
TEST(FieldMapDecoder, EveryFaultStopsTheFieldWithItsLineAndLeavesNoHeader) {
    // A record placed at the texture less a few bytes starts inside the record area but ends
    // beyond it, which tests the check of the record's end and not only of its start. A list
    // placed at the texture itself has no room for even its first word.
    const FaultCase cases[] = {
        {"a map whose texture isn't in the load buffer", [](BaseMap &m) { m.w.texture_address = kPastBuffer; return kPastBuffer; }},
        {"a map whose texture isn't in the load buffer",
         [](BaseMap &m) { m.w.texture_bytes = kFieldMapBufferBytes; return m.texture(); }},
        {"sequence definitions", [](BaseMap &m) { m.w.seq_defs = kPastBuffer; return kPastBuffer; }},
        {"sequence definitions", [](BaseMap &m) { m.w.seq_count = 0x10000; return m.seqs; }},
        {"points", [](BaseMap &m) { m.w.points = 0x7FF00000; return 0x7FF00000u; }},
        {"the map object list", [](BaseMap &m) { m.w.objects = m.texture(); return m.texture(); }},
        {"an object definition list", [](BaseMap &m) { m.w.patch_u32(m.map_object, m.texture()); return m.texture(); }},
        {"a part definition list", [](BaseMap &m) { m.w.patch_u32(m.obj, m.texture()); return m.texture(); }},
        {"an address reached as two kinds of record", [](BaseMap &m) { m.w.patch_u32(m.anims[0] + 16, m.obj); return m.obj; }},
        {"a map object outside the records", [](BaseMap &m) { m.w.patch_u32(m.map_list, m.texture() - 48); return m.texture() - 48; }},
        {"map object image", [](BaseMap &m) { m.w.patch_u32(m.map_object + 4, kPastBuffer); return kPastBuffer; }},
        {"map object image", [](BaseMap &m) {
             // An image size of 4 asks for 4 entries of 2 bytes, 8 bytes in all, and 6 are left. A
             // check of the start address alone would let this pass.
             m.w.patch_u32(m.map_object + 4, kPastBuffer - 6);
             return kPastBuffer - 6;  // its first 3 entries lie in the buffer, the fourth does not
         }},
        {"an object definition outside the records", [](BaseMap &m) { m.w.patch_u32(m.obj_list, m.texture() - 20); return m.texture() - 20; }},
        {"object definition palette", [](BaseMap &m) { m.w.patch_u32(m.obj + 4, kPastBuffer); return kPastBuffer; }},
        {"a part definition outside the records", [](BaseMap &m) { m.w.patch_u32(m.part_list, m.texture() - 8); return m.texture() - 8; }},
        {"part definition tiles", [](BaseMap &m) { m.w.patch_u32(m.part, kPastBuffer); return kPastBuffer; }},
        {"part definition tiles", [](BaseMap &m) { m.w.patch_u32(m.part, kPastBuffer - 4); return kPastBuffer - 4; }},
        {"a node definition outside the records", [](BaseMap &m) { m.w.patch_u32(m.map_object + 8, m.texture() - 24); return m.texture() - 24; }},
        {"a marker definition outside the records", [](BaseMap &m) { m.w.patch_u32(m.map_object + 12, m.texture() - 20); return m.texture() - 20; }},
        {"a header record outside the records", [](BaseMap &m) { m.w.patch_u32(m.map_object + 16, m.texture() - 8); return m.texture() - 8; }},
        {"an animation definition outside the records", [](BaseMap &m) { m.w.patch_u32(m.map_object + 24, m.texture() - 16); return m.texture() - 16; }},
        {"tint animation data", [](BaseMap &m) { m.w.patch_u32(m.anims[2] + 20, kPastBuffer); return kPastBuffer; }},
        {"palette animation data", [](BaseMap &m) { m.w.patch_u32(m.anims[1] + 20, kPastBuffer); return kPastBuffer; }},
        {"tile animation data", [](BaseMap &m) { m.w.patch_u32(m.anims[0] + 20, kPastBuffer); return kPastBuffer; }},
        {"tile animation data", [](BaseMap &m) { m.w.patch_u32(m.anims[3] + 20, kPastBuffer - 4); return kPastBuffer - 4; }},
        // Records that end the record area, each the last one written.
        {"a node run outside the records", [](BaseMap &m) {
             // Being the last record written, the node can have the area cut off right behind its
             // first run without touching any other record. The fault names the run that is
             // missing, at node + 28, and not the node.
             const uint32_t node = m.w.node_def({.runs = {{2, 0}}});
             m.w.patch_u32(m.map_object + 8, node);
             m.w.texture_address = node + 28;  // the ending 0 word would lie at the texture
             return node + 28;
         }},
        {"an animation's spans run past the records", [](BaseMap &m) {
             // The head covers frame 0 alone, so last frame 1 needs a span, and spans start at
             // byte 24, where the texture is put. Unlike a node run's fault, this one names the
             // animation itself.
             const uint32_t anim = m.w.anim_def({.span_count = 1, .last_frame = 1, .grid = m.part});
             m.w.patch_u32(m.map_object + 28, anim);
             m.w.texture_address = anim + 24;
             return anim;
         }},
        {"an animation with more spans than any map has", [](BaseMap &m) {
             kesh::test::MapAnimDefRecord def{.span_count = 1, .last_frame = 255, .grid = m.part};
             // A span with count 0 covers no frame, so the search for frame 255 gets no further
             // however many it reads. All 300 spans lie within the record area, which leaves the
             // limit on spans as the thing that stops it.
             def.spans.assign(300, {0, 0, 1, 0});
             const uint32_t anim = m.w.anim_def(def);
             m.w.patch_u32(m.map_object + 20, anim);
             return anim;
         }},
        {"the map's records don't fit the arena", [](BaseMap &m) {
             uint32_t next = 0;
             // Each node is charged (4 × 101 + 40) & ~15 = 432 bytes, its ending run included, so
             // 320 of them come to 138,240 bytes. That is too much for the arena, while 320
             // records are far fewer than the memo keeps. The fault belongs to no one record, so
             // its address is 0.
             for (int i = 0; i < 320; ++i) {
                 kesh::test::MapNodeDefRecord node{.next = next};
                 node.runs.assign(100, {1, 0});
                 next = m.w.node_def(node);
             }
             m.w.patch_u32(m.map_object + 8, next);
             return 0u;
         }},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.message);
        BaseMap map;
        // The fault has to come before file(), which writes out the patched words and the header's
        // fields as they are then.
        const uint32_t address = c.fault(map);
        const kesh::test::FieldStop stop = decode(map.w.file());
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.error_output, fault_lines(c.message, address));
        EXPECT_EQ(kesh_native_field_map_header.objects, nullptr);
        EXPECT_EQ(kesh_native_field_map_header.scene, nullptr);
    }
}

// The map buffer holds the bytes read and, past them, whatever an earlier load left: a range the map states
// that reaches past the bytes read is refused like one past the buffer, though the buffer holds it.
TEST(FieldMapDecoder, EveryStatedRangeEndsInsideTheBytesRead) {
    // Here the fault also gets the end of the bytes read, since these ranges are placed by that
    // end and not by the buffer's.
    struct Case {
        const char *message;
        std::function<uint32_t(BaseMap &, uint32_t end)> fault;  // `end`: the address after the bytes read
        size_t short_by = 0;                                     // bytes of the whole file not read
    };
    // Cut by 1, the file lacks the texture's last byte; cut by 512, it lacks the whole texture.
    // The other cases keep the file whole and move one range so that it starts at the end or
    // crosses it: a 12-byte sequence definition at end - 8, for example, is 4 bytes short.
    const Case cases[] = {
        {"a map whose texture isn't in the load buffer", [](BaseMap &m, uint32_t) { return m.texture(); }, 1},
        {"a map whose texture isn't in the load buffer", [](BaseMap &m, uint32_t) { return m.texture(); }, 512},
        {"map object image", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.map_object + 4, end - 6); return end - 6; }},
        {"map object image", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.map_object + 4, end); return end; }},
        {"object definition palette", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.obj + 4, end); return end; }},
        {"part definition tiles", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.part, end - 4); return end - 4; }},
        {"tile animation data", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.anims[3] + 20, end - 4); return end - 4; }},
        {"tint animation data", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.anims[2] + 20, end); return end; }},
        {"palette animation data", [](BaseMap &m, uint32_t end) { m.w.patch_u32(m.anims[1] + 20, end); return end; }},
        {"sequence definitions", [](BaseMap &m, uint32_t end) { m.w.seq_defs = end - 8; return end - 8; }},
        {"points", [](BaseMap &m, uint32_t end) { m.w.points = end; return end; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        BaseMap map;
        map.w.texture = Bytes(512, 0);
        // The size is taken before the fault is made. That works because these faults only patch
        // words or set header fields and append nothing, so the second file() below has the same
        // size and `end` still holds.
        const uint32_t whole = static_cast<uint32_t>(map.w.file().size());
        const uint32_t end = kFieldMapBufferAddress + whole - static_cast<uint32_t>(c.short_by);
        const uint32_t address = c.fault(map, end);
        Bytes file = map.w.file();
        file.resize(file.size() - c.short_by);
        const kesh::test::FieldStop stop = decode(file);
        EXPECT_TRUE(stop.stopped);
        EXPECT_EQ(stop.error_output, fault_lines(c.message, address));
        EXPECT_EQ(kesh_native_field_map_header.objects, nullptr);
    }
    // The whole file decodes; one shorter than its header stops at its end.
    const Bytes whole = BaseMap().w.file();
    // Shows that the untouched map passes with the 0x5A fill behind it, so the refusals above come
    // from the moved ranges.
    EXPECT_FALSE(decode(whole).stopped);
    // The address named is where the bytes read stop, 20 past the buffer's start, and not the
    // header's own.
    const kesh::test::FieldStop stop = decode(Bytes(whole.begin(), whole.begin() + 20));
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.error_output, fault_lines("a map file shorter than its header", kFieldMapBufferAddress + 20));
}

TEST(FieldMapDecoder, MoreRecordsThanTheMemoKeepsStopTheField) {
    MapFileWriter w;
    uint32_t next = 0;
    std::vector<uint32_t> chain;
    // Each record points to the one written before it, so the decoder walks the chain from the
    // last written to the first. The list and the map object take two places in the memo and 4,094
    // header records fill it to 4,096. The next one followed is chain[4100 - 4095] = chain[5].
    for (int i = 0; i < 4100; ++i) {
        next = w.header_record({.next = next});
        chain.push_back(next);
    }
    const uint32_t object = w.map_object({.header_records = next});
    w.objects = w.list({object});
    // The list and the map object come first, so the chain's 4,095th record finds the memo full.
    const kesh::test::FieldStop stop = decode(w.file());
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.error_output, fault_lines("more records than the decoder keeps", chain[chain.size() - 4095]));
}

TEST(FieldMapDecoder, ListsTakeAtMost256EntriesAndMayEndAtTheTexture) {
    {
        MapFileWriter w;
        const uint32_t object = w.map_object({});
        // 300 entries naming one object: the decoder must cut the list at 256 while it resolves
        // the object only once.
        std::vector<uint32_t> entries(300, object);
        w.objects = w.list(entries);
        ASSERT_FALSE(decode(w.file()).stopped);
        const FieldMapObject *const *objects = kesh_native_field_map_header.objects;
        int count = 0;
        while (objects[count] != nullptr) ++count;
        // The native list ends with a null of its own after the 256th entry, though the file's
        // list has no 0 word there; this loop depends on it.
        EXPECT_EQ(count, 256);
        EXPECT_EQ(objects[0], objects[255]);
        EXPECT_EQ(kesh_native_field_map_record_count(), 2u);
        // 256 pointers and the ending null take 8 × 257 = 2,056 bytes, charged as 2,064 after
        // rounding up to 16. With the object's 96 that makes 2,160; the 255 repeated entries add
        // pointers but no further object.
        EXPECT_EQ(kesh_native_field_map_arena_bytes(), 96u + (8 * 256 + 16));
    }
    {
        // The 257th word is never read: it may lie at the texture.
        MapFileWriter w;
        const uint32_t object = w.map_object({});
        Bytes words;
        // The words are laid down by hand, low byte first, because w.list would add the ending 0
        // that this list must lack.
        for (int i = 0; i < 256; ++i) for (int b = 0; b < 4; ++b) words.push_back(static_cast<uint8_t>(object >> (8 * b)));
        w.objects = w.bytes(words);
        // 256 entries of 4 bytes end at 1,024, exactly where the texture now starts. A decoder
        // that looked at one more word before counting would stop with a fault.
        w.texture_address = w.objects + 1024;
        EXPECT_FALSE(decode(w.file()).stopped);
    }
    {
        MapFileWriter w;
        const uint32_t object = w.map_object({});
        w.objects = w.list({object});  // its 0 word is the record area's last word
        // One entry and its 0 word make 8 bytes, so the list ends right at the texture. This
        // catches a bounds check that is one word too strict.
        w.texture_address = w.objects + 8;
        EXPECT_FALSE(decode(w.file()).stopped);
    }
}

TEST(FieldMapDecoder, SharedRecordsAndCyclesResolveToOneNativeRecord) {
    BaseMap m;
    // The second node points back at the first; the part is also the tile animations' grid.
    const uint32_t second = m.w.node_def({.next = m.node});
    // The first node was written before the second had an address, so its next word, at offset 0,
    // is patched afterwards. The decoder can only finish this cycle if it remembers a node before
    // it follows the node's next.
    m.w.patch_u32(m.node, second);
    ASSERT_FALSE(decode(m.w.file()).stopped);
    const FieldMapObject *object = kesh_native_field_map_header.objects[0];
    EXPECT_EQ(object->node_defs->next->next, object->node_defs);
    // Pointer equality, not equal contents: one part reached through the object's list and through
    // two grids has to be one native record.
    EXPECT_EQ(object->anim_defs[0]->grid, object->object_defs[0]->part_defs[0]);
    EXPECT_EQ(object->anim_defs[3]->grid, object->object_defs[0]->part_defs[0]);
    // Tiles and texture aren't copied: the native records point into the load buffer, so they hold
    // good only as long as the buffer keeps this map.
    EXPECT_EQ(object->object_defs[0]->part_defs[0]->tiles,
              reinterpret_cast<const FieldTileDesc *>(map_buffer() + (m.tiles - kFieldMapBufferAddress)));
    EXPECT_EQ(kesh_native_field_map_header.texture(), map_buffer() + (m.texture() - kFieldMapBufferAddress));
}

TEST(FieldMapDecoder, NodeRunsAndAnimationSpansAreTheRecordsOwn) {
    MapFileWriter w;
    const uint32_t empty_node = w.node_def({});
    // Two runs and then a node with none. The count 0x8002 has its top bit set and must be taken
    // as an ordinary unsigned count, neither an end nor a negative number.
    const uint32_t node = w.node_def({.next = empty_node, .runs = {{3, 1}, {0x8002, 4}}});
    // Head covers frames 0-1, the spans 2-4 and 5-9: the last frame 7 needs both; the movie kind with a later
    // start frame needs the span that covers its start frame; a head past the last frame needs none.
    const uint32_t covered = w.anim_def({.span_count = 5, .last_frame = 4});
    // In these records span_count is the number of frames the head covers, not the number of
    // spans. The third span is there to be left out: frame 7 already lies in the second.
    const uint32_t two = w.anim_def({.span_count = 2, .kind_flags = 0, .last_frame = 7, .next = covered,
                                     .spans = {{3, 2, 5, 0}, {5, 5, 6, 0}, {9, 9, 9, 0}}});
    // Last frame 1 lies in the head's two frames and would need no span, but start frame 4 lies in
    // the first span, frames 2 to 4. So one span is taken and the second, from frame 5, is not.
    const uint32_t movie = w.anim_def({.span_count = 2, .start_frame = 4, .kind_flags = 4, .last_frame = 1,
                                       .next = two, .spans = {{3, 2, 5, 0}, {5, 5, 6, 0}}});
    const uint32_t object = w.map_object({.node_defs = node, .anim_lists = {movie, 0, 0, 0}});
    w.objects = w.list({object});
    ASSERT_FALSE(decode(w.file()).stopped);
    const FieldMapObject *o = kesh_native_field_map_header.objects[0];
    EXPECT_EQ(o->node_defs->runs[0].count, 3);
    EXPECT_EQ(o->node_defs->runs[1].count, 0x8002);
    // The ending run is kept in the native node, which is why the charge for two runs counts
    // three.
    EXPECT_EQ(o->node_defs->runs[2].count, 0);
    EXPECT_EQ(o->node_defs->next->runs[0].count, 0);
    // Charges: list 16, map object 96, nodes (4 × 3 + 40) & ~15 = 48 and (4 + 40) & ~15 = 32, anims
    // (4 + 55) & ~15 = 48 (movie: 1 span), (8 + 55) & ~15 = 48, (0 + 55) & ~15 = 48.
    EXPECT_EQ(kesh_native_field_map_arena_bytes(), 16u + 96 + 48 + 32 + 48 + 48 + 48);
    EXPECT_EQ(o->anim_defs[0]->spans[0].count, 3);
    EXPECT_EQ(o->anim_defs[0]->next->spans[1].count, 5);
}

TEST(FieldMapDecoder, ASecondMapDiscardsTheFirst) {
    BaseMap first;
    ASSERT_FALSE(decode(first.w.file()).stopped);
    // Only a lower bound is needed: the first map must have clearly more than the second's two
    // records, so that a count carried over would show below.
    const uint32_t first_count = kesh_native_field_map_record_count();
    EXPECT_GT(first_count, 10u);
    MapFileWriter w;
    w.objects = w.list({w.map_object({})});
    ASSERT_FALSE(decode(w.file()).stopped);
    // The list and the map object alone: both the memo and the arena start from nothing for each
    // map.
    EXPECT_EQ(kesh_native_field_map_record_count(), 2u);
    EXPECT_EQ(kesh_native_field_map_arena_bytes(), 16u + 96);
}

TEST(FieldMapDecoder, ListsOfOtherEntriesOrAnimationsOfAnotherListAreOtherKinds) {
    {
        BaseMap m;  // the object definition list is also used as a part definition list
        // The list is reached from the map object as a list of object definitions and from the
        // object as a list of parts. Its entries can't be both, so the memo must tell lists apart
        // by what they hold.
        m.w.patch_u32(m.obj, m.obj_list);
        const kesh::test::FieldStop stop = decode(m.w.file());
        EXPECT_EQ(stop.error_output, fault_lines("an address reached as two kinds of record", m.obj_list));
    }
    {
        BaseMap m;  // the tint animation is also a tile animation
        // Byte 20 is the head of list 0, while list 2 still names the same animation. The lists
        // share one record layout, yet each reads the data in its own way, so one native record
        // can't serve both.
        m.w.patch_u32(m.map_object + 20, m.anims[2]);
        const kesh::test::FieldStop stop = decode(m.w.file());
        EXPECT_EQ(stop.error_output, fault_lines("an address reached as two kinds of record", m.anims[2]));
    }
}

// The model of the charges: a random graph whose records are all reached, some of them from several
// places, with the node, marker and animation chains closed into cycles.
TEST(FieldMapDecoder, RecordCountAndArenaBytesFollowTheChargesOfRandomGraphs) {
    // A fixed seed, and a plain remainder instead of a library distribution, give the same 40
    // graphs on every platform, so a failing round can be run again.
    std::mt19937 random(36);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
        MapFileWriter w;
        // The test's own tally, kept as the records are written. It only matches the decoder if
        // every record written is reached and each is charged once, which the steps below see to.
        uint32_t records = 0, bytes = 0;
        const uint32_t part_count = 1 + pick(8), obj_count = 1 + pick(5), list_count = 1 + pick(3);
        std::vector<uint32_t> parts;
        for (uint32_t p = 0; p < part_count; ++p) parts.push_back(w.part_def({.tiles = w.tiles({{}})}));
        records += part_count, bytes += 48 * part_count;
        std::vector<uint32_t> objs;
        for (uint32_t o = 0; o < obj_count; ++o) {
            std::vector<uint32_t> entries;
            // Steps of obj_count deal the parts out so that each lands in some list: 7 parts over
            // 3 objects give 0, 3, 6 and 1, 4 and 2, 5. With fewer parts than objects some lists
            // get only the random entry below, so none is empty.
            for (uint32_t p = o; p < part_count; p += obj_count) entries.push_back(parts[p]);
            entries.push_back(parts[pick(part_count)]);  // shared with another list
            objs.push_back(w.obj_def({.part_defs = w.list(entries)}));
            // Two records, the object definition at 48 bytes and its part list. The list's charge
            // is n pointers and a null, rounded up to 16: 32 bytes for n = 2 or 3.
            records += 2, bytes += 48 + ((8 * uint32_t(entries.size()) + 16) & ~15u);
        }
        std::vector<uint32_t> obj_lists;
        for (uint32_t l = 0; l < list_count; ++l) {
            std::vector<uint32_t> entries;
            for (uint32_t o = l; o < obj_count; o += list_count) entries.push_back(objs[o]);
            entries.push_back(objs[pick(obj_count)]);
            obj_lists.push_back(w.list(entries));
            records += 1, bytes += (8 * uint32_t(entries.size()) + 16) & ~15u;
        }
        // Writes a chain from its tail to its head and returns the head, or 0 for an empty chain.
        // `write` must run before `charge` for the same i, because it pushes the run or span count
        // that `charge` looks up.
        auto chain = [&](uint32_t n, auto write, auto charge, uint32_t next_offset) {
            std::vector<uint32_t> at;
            uint32_t next = 0;
            for (uint32_t i = 0; i < n; ++i) {
                next = write(next, i);
                at.push_back(next);
                records += 1, bytes += charge(i);
            }
            // at.front() is the tail, the first one written. The target may be any record of the
            // chain, the tail itself included, so loops of every length occur; a chain of one
            // keeps its 0 end.
            if (n > 1) w.patch_u32(at.front() + next_offset, at[pick(n)]);  // the chain's last record loops back
            return n ? at.back() : 0u;
        };
        std::vector<uint32_t> runs;
        // A node with r runs is charged for r + 1, the ending one included: none gives 44 & ~15 =
        // 32 bytes, four give 60 & ~15 = 48.
        const uint32_t nodes = chain(1 + pick(6), [&](uint32_t next, uint32_t) {
            kesh::test::MapNodeDefRecord node{.next = next};
            runs.push_back(pick(5));
            node.runs.assign(runs.back(), {1, 0});
            return w.node_def(node);
        }, [&](uint32_t i) { return (4 * (runs[i] + 1) + 40) & ~15u; }, 0);
        // The count may be 0 here, and the map objects then hold a null marker list.
        const uint32_t markers = chain(pick(4), [&](uint32_t next, uint32_t) { return w.marker_def({.next = next}); },
                                       [](uint32_t) { return 32u; }, 0);
        std::vector<uint32_t> spans;
        const uint32_t anims = chain(1 + pick(5), [&](uint32_t next, uint32_t) {
            spans.push_back(pick(4));
            // The head covers frame 0 and each span one frame more, so last frame n needs exactly
            // n spans. Three spans are charged (12 + 55) & ~15 = 64 bytes, fewer 48. An
            // animation's next word is at offset 8, unlike a node's or a marker's.
            kesh::test::MapAnimDefRecord def{.span_count = 1, .last_frame = static_cast<uint8_t>(spans.back()),
                                             .next = next, .grid = parts[pick(part_count)]};
            def.spans.assign(spans.back(), {1, 0, 1, 0});
            return w.anim_def(def);
        }, [&](uint32_t i) { return (4 * spans[i] + 55) & ~15u; }, 8);
        std::vector<uint32_t> map_objects;
        // Never fewer map objects than object lists, so that r % list_count below reaches every
        // list; an unreached one would be in the tally but not in the decoder's count.
        const uint32_t room_count = list_count + pick(3);
        for (uint32_t r = 0; r < room_count; ++r) {
            map_objects.push_back(w.map_object({.object_defs = obj_lists[r % list_count], .node_defs = nodes,
                                                .marker_defs = markers, .anim_lists = {anims, 0, 0, 0}}));
        }
        // The map objects at 96 bytes each, and the one list that names them. The chains they all
        // share were tallied once, when they were written.
        records += room_count + 1, bytes += 96 * room_count + ((8 * room_count + 16) & ~15u);
        w.objects = w.list(map_objects);
        ASSERT_FALSE(decode(w.file()).stopped);
        EXPECT_EQ(kesh_native_field_map_record_count(), records);
        EXPECT_EQ(kesh_native_field_map_arena_bytes(), bytes);
    }
}

}  // namespace
