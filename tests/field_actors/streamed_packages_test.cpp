// Streamed animation packages unpacked into animation slots: the header's two shapes, parts, curves and
// definitions, sounds, meshes with their texture parts, the texture's places, the way from the disc folder
// into a slot with every block under its owner's tag, and damaged packages that unpack nothing.
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/scene_animation_steps.h"
#include "game/src/overlays/field/actors/streamed_packages.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "tests/field_actors/resource_fixture.h"
#include "src/core/arena.h"
#include "tests/support/actor_packages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using kesh::test::animation_definition;
using kesh::test::Bytes;
using kesh::test::heap_blocks;
using kesh::test::object_part;
using kesh::test::StreamedLayout;
using kesh::test::StreamedMesh;
using kesh::test::StreamedPackage;

// Serialises packages with the kit, unpacks them into a slot for an owner, and compares the slot's
// pointers, the actor heap's blocks and the texture uploads with what was written. The owner
// decides the heap tag, min(owner, 2), and the texture's places; the slot receives the pointers
// into the heap. Most tests hand the bytes straight to the unpacker, while one sends them through
// the read queue and the disc layer first. Setting up resets the field before the heap is filled
// and laid out, and the tests that need a fresh heap for each case repeat the resets themselves.
class StreamedPackages : public kesh::test::ActorResources {
protected:
    void SetUp() override {
        ActorResources::SetUp();
        // What a heap held before must never show through.
        std::memset(g_field_actor_heap, 0xCC, kFieldActorHeapBytes);
        // Comes after the fill because the reset writes the heap's block headers, which the 0xCC
        // bytes would destroy.
        field_reset_actor_resources();
    }

    // Gives back the unpacker's answer: true with the slot filled, or false with a diagnostic
    // recorded.
    bool unpack(const StreamedPackage &package, int32_t owner, int32_t slot, StreamedLayout *layout = nullptr) {
        bytes_ = package.bytes(layout);
        return field_unpack_streamed_package(bytes_, owner, slot);
    }

    // The blocks between the mesh work buffers and the free rest of the heap.
    std::vector<std::string> package_blocks() const {
        // Skips three blocks at the front and one at the end, so the heap must have been reset
        // first. A gap freed between packages still shows up, as a size without a tag.
        std::vector<std::string> all = heap_blocks(g_field_actor_heap);
        return {all.begin() + 3, all.end() - 1};
    }

    Bytes bytes_;
};

// A package of two parts, three curves and two segments, a short definition and no sounds.
StreamedPackage small_package() {
    StreamedPackage p;
    p.duration = 44;
    // Three curves of six bytes, each with two leading bytes and four bytes of values. The top
    // bits of the leading bytes differ between the curves, which lets the sounds and curves test
    // tell the two curve styles apart.
    p.curves = {0x03, 0x81, 1, 0, 2, 0, 0x02, 0x80, 3, 0, 4, 0, 0x81, 0x00, 5, 0, 6, 0};
    p.segments = {0x0410, 0x8020};
    p.parts = {object_part(10), object_part(90)};
    p.definition = animation_definition(0);
    return p;
}

// Where a pending read of other data goes.
uint8_t *sink(int32_t delivered, uint32_t) { return kesh_native_arena_place(0x80100000) + delivered; }

// Every number derives from the seed, so a value found in the heap tells which face and corner it
// came from. Corner 2 of face(2) is 4, -2, 4; its normal starts with 6, its offset with 10, and
// its record counts up from 2.
StreamedMesh::Face face(int16_t seed) {
    StreamedMesh::Face f;
    for (int c = 0; c < 3; ++c) {
        f.corners[c] = {static_cast<int16_t>(seed + c), static_cast<int16_t>(-seed), static_cast<int16_t>(2 * seed)};
    }
    f.normal = {static_cast<int16_t>(seed * 3), 1, 2};
    f.offset = {static_cast<int16_t>(seed * 5), 3, 4};
    for (size_t i = 0; i < f.record.size(); ++i) {
        f.record[i] = static_cast<uint8_t>(seed + i);
    }
    return f;
}

// A room's movie tile borrows the disc buffer: at its end it is the actors' resources' reset that takes it back.
TEST_F(StreamedPackages, AMovieTileEndsWithTheActorResourcesReset) {
    EXPECT_EQ(&field_reset_actor_resources, field_movie_tile_end());
}

TEST_F(StreamedPackages, TheHeaderGivesTheMeshCountInEitherShape) {
    for (const bool with_track : {false, true}) {
        // Both shapes unpack into slot 20, so the field and the heap are reset for the second not
        // to pass on what the first left.
        kesh::test::reset_field();
        field_reset_actor_resources();
        StreamedPackage p = small_package();
        if (with_track) {
            // Having track data is what changes the header's shape; the mesh count must come out
            // as two either way.
            p.track_data = Bytes{7, 6, 5, 4, 3};
        }
        p.meshes = {StreamedMesh{{face(1), face(2)}, {}, {}}, StreamedMesh{{face(9)}, {}, {}}};
        ASSERT_TRUE(unpack(p, 0, 20)) << with_track;
        const FieldActorSlot &slot = g_field_actor_slots[20];
        if (with_track) {
            ASSERT_NE(nullptr, slot.track_data);
            EXPECT_EQ((Bytes{7, 6, 5, 4, 3}), Bytes(static_cast<uint8_t *>(slot.track_data),
                                                    static_cast<uint8_t *>(slot.track_data) + 5));
        } else {
            EXPECT_EQ(nullptr, slot.track_data);
        }
        const auto *meshes = static_cast<const FieldMeshResource *>(slot.meshes);
        ASSERT_NE(nullptr, meshes) << with_track;
        EXPECT_EQ(2, meshes[0].face_count) << with_track;
        EXPECT_EQ(1, meshes[1].face_count) << with_track;
        // The package has two meshes, so the record after them must read as having no faces.
        EXPECT_EQ(0, meshes[2].face_count) << with_track;
        EXPECT_EQ(2, slot.part_count) << with_track;
    }
}

TEST_F(StreamedPackages, MeshesTakeTheirVectorsFacesAndTextureParts) {
    StreamedPackage p = small_package();
    p.texture = kesh::test::mesh_texture(32, 500);
    p.meshes = {StreamedMesh{{face(1), face(2)}, {{0, 0, 4, 2}, {10, 3, 2, 5}}, {}},
                StreamedMesh{{face(7)}, {{60, 31, 4, 1}}, {}}};
    ASSERT_TRUE(unpack(p, 1, 21));
    const auto *meshes = static_cast<const FieldMeshResource *>(g_field_actor_slots[21].meshes);
    const FieldMeshResource &first = meshes[0];
    EXPECT_EQ(1, first.vertices[0].vx);
    // Vertices are stored three to a face, so face 2 begins at index 3 and its corner 2 is index
    // 5.
    EXPECT_EQ(4, first.vertices[5].vx) << "corner 2 of face 2";
    EXPECT_EQ(-2, first.vertices[5].vy);
    EXPECT_EQ(0, first.vertices[5].pad);
    // The three vector arrays follow one another: two faces give 6 vertices, then 2 normals, then
    // 2 offsets. Normals and offsets have one vector per face.
    EXPECT_EQ(first.vertices + 6, first.normals);
    EXPECT_EQ(6, first.normals[1].vx);
    EXPECT_EQ(first.normals + 2, first.offsets);
    EXPECT_EQ(10, first.offsets[1].vx);
    EXPECT_EQ(0, std::memcmp(first.faces[1].texture, face(2).record.data(), 16));
    // The package's meshes share the owner's nine texture parts in order.
    EXPECT_EQ(&g_field_mesh_texture_parts[1][0], first.texture_parts);
    // The first mesh has two texture parts, so the second mesh's begin at index 2 of the same
    // owner's row.
    EXPECT_EQ(&g_field_mesh_texture_parts[1][2], meshes[1].texture_parts);
    const std::vector<uint16_t> &texels = p.texture->pixels.words;
    struct Cut {
        int part, x, y, w, h;
    };
    // The third cut ends exactly at the texture's last texel: 60 + 4 is its width of 64 words, and
    // row 31 is the last of 32.
    for (const Cut &c : {Cut{0, 0, 0, 4, 2}, Cut{1, 10, 3, 2, 5}, Cut{2, 60, 31, 4, 1}}) {
        const FieldMeshTexturePart &part = g_field_mesh_texture_parts[1][c.part];
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.w, c.h}), (std::vector<int>{part.x, part.y, part.width, part.height}));
        for (int r = 0; r < c.h; ++r) {
            for (int x = 0; x < c.w; ++x) {
                // The texture has 64 words to a row, but a part is packed at its own width. For
                // part 1, row 1, column 1 is texel (3 + 1) * 64 + 10 + 1 = 267 and lands at 1 * 2
                // + 1 = 3 in the part.
                ASSERT_EQ(texels[size_t(c.y + r) * 64 + c.x + x], part.pixels[r * c.w + x]) << c.part << " " << x << "," << r;
            }
        }
    }
}

TEST_F(StreamedPackages, TheTextureGoesToItsOwnersPlaces) {
    struct Case {
        int32_t owner;
        int clut_row;
        int x, y;
        const uint8_t *clut;
    };
    // Owners 0 and 1 have places and a CLUT buffer of their own; owner 5 gets the shared ones.
    const Case cases[] = {
        {0, 494, 832, 256, g_field_actor_clut_buffers[0]},
        {1, 496, 896, 256, g_field_actor_clut_buffers[1]},
        {5, 498, 320, 0, g_field_shared_clut_buffer},
    };
    for (const Case &c : cases) {
        renderer_.clear();
        StreamedPackage p = small_package();
        p.texture = kesh::test::mesh_texture(16, static_cast<uint16_t>(40 + c.owner));
        ASSERT_TRUE(unpack(p, c.owner, 30)) << c.owner;
        // One upload for the CLUT and one for the image, in that order. The renderer was cleared
        // for this case, so the indices below are its own.
        ASSERT_EQ(2u, renderer_.loads().size()) << c.owner;
        const auto &clut = renderer_.loads()[0];
        EXPECT_EQ((std::vector<int>{0, c.clut_row, 256, 1}), (std::vector<int>{clut.rect.x, clut.rect.y, clut.rect.w, clut.rect.h}));
        EXPECT_EQ(p.texture->palette->words, clut.words) << c.owner;
        // The CLUT is also kept in main memory: 256 entries of two bytes make the 512 compared
        // here.
        EXPECT_EQ(0, std::memcmp(c.clut, p.texture->palette->words.data(), 512)) << c.owner;
        const auto &image = renderer_.loads()[1];
        // The width is in 16-bit units of video memory, so 64 of them hold 128 pixels at 8 bits.
        EXPECT_EQ((std::vector<int>{c.x, c.y, 64, 16}), (std::vector<int>{image.rect.x, image.rect.y, image.rect.w, image.rect.h}));
        EXPECT_EQ(p.texture->pixels.words, image.words) << c.owner;
        // The flags are indexed by tag, not by owner, so owner 5's are found under tag 2.
        EXPECT_EQ(0x09, g_field_texture_slot_flags[field_owner_tag(c.owner)]) << "8-bit with a CLUT";
    }
}

TEST_F(StreamedPackages, DefinitionsInTheirThreeForms) {
    struct Case {
        const char *name;
        uint16_t flags;
        uint16_t duration;            // the slot's
        size_t copied;                // definition bytes from the package
        std::optional<size_t> masks;  // block offset of the part masks
    };
    // The short form has 18 bytes, then the package's duration word, 44, then zeros up to 28. The
    // long form carries its own duration, 77. The sequence form adds two more definitions of 28
    // bytes, 28 + 56 = 84, and the part masks begin right after them.
    const Case cases[] = {
        {"short: the duration from the package's word", 0x0000, 44, 18, {}},
        {"long: all 28 bytes", 0x8000, 77, 28, {}},
        {"long sequence: definitions 1 and 2 follow, the masks at 84", 0x8800, 77, 28 + 56, 84},
    };
    for (const Case &c : cases) {
        StreamedPackage p = small_package();
        // Every form is given 77, so the short one ending up with 44 shows that its duration comes
        // from the package's word.
        p.definition = animation_definition(c.flags, 77);
        Bytes sequence;
        if (c.masks) {
            for (int i = 0; i < 56; ++i) {
                sequence.push_back(static_cast<uint8_t>(0x40 + i));
            }
            // Three 16-bit masks in little-endian order, read back below as 0x11, 0x22 and 0x44.
            for (uint8_t b : {0x11, 0x00, 0x22, 0x00, 0x44, 0x00}) {
                sequence.push_back(b);
            }
        }
        p.sequence = sequence;
        // Leftovers of an earlier animation. The unpack must return the index to 0 in every form,
        // and the sequence form must also clear the active flag.
        g_field_actor_slots[22].sequence_active = 1;
        g_field_actor_slots[22].animation_index = 2;
        ASSERT_TRUE(unpack(p, 2, 22)) << c.name;
        const FieldActorSlot &slot = g_field_actor_slots[22];
        const auto *block = static_cast<const uint8_t *>(slot.animation);
        EXPECT_EQ(slot.animation, slot.animations) << c.name;
        EXPECT_EQ(c.duration, slot.duration) << c.name;
        Bytes expected = p.definition;
        // Only the 56 bytes of definitions belong to this comparison; the masks behind them are
        // checked through the slot's own pointer.
        expected.insert(expected.end(), sequence.begin(), sequence.begin() + (c.masks ? 56 : 0));
        if (c.flags == 0) {
            expected.push_back(44);  // the duration word
            expected.push_back(0);
        }
        expected.resize(c.masks ? 84 : 28, 0);  // the rest zero, not what the heap held
        EXPECT_EQ(expected, Bytes(block, block + expected.size())) << c.name;
        EXPECT_EQ(0, slot.animation_index) << c.name;
        if (c.masks) {
            EXPECT_EQ(reinterpret_cast<const uint16_t *>(block + *c.masks), slot.part_masks) << c.name;
            EXPECT_EQ((std::vector<uint16_t>{0x11, 0x22, 0x44}),
                      (std::vector<uint16_t>(slot.part_masks, slot.part_masks + 3))) << c.name;
            EXPECT_EQ(0, slot.sequence_active) << c.name;
        } else {
            EXPECT_EQ(nullptr, slot.part_masks) << c.name;
        }
    }
}

TEST_F(StreamedPackages, PartsCurvesAndSounds) {
    // The second word of the sound tables is set to 0x100, the offset at which the default bank is
    // expected below.
    kesh::le::write_u32(g_field_sound_tables + 4, 0x100);
    struct Case {
        const char *name;
        uint8_t mode;  // of the first part
        std::vector<Bytes> sounds;
        // When set, replaces the count byte that the kit would derive from the package. Its top
        // two bits hold the number of sounds and its low bits the number of parts: 0xC2 is 3
        // sounds and 2 parts.
        std::optional<uint8_t> counts;
        bool old_curves;
    };
    const Bytes short_sound = Bytes{'T', 'E', 'S', 'K', 1, 2, 3};
    const Bytes long_sound(4096, 5);
    // In these cases first-part modes 0 and 1 turn the curves to the old style, while 2 and 3
    // leave them as the package has them.
    const Case cases[] = {
        {"no sounds, new-style curves", 2, {}, {}, false},
        {"mode 1: old-style curves", 1, {}, {}, true},
        {"one sound", 3, {short_sound}, {}, false},
        {"two sounds, the long one the default bank", 0, {short_sound, long_sound}, {}, true},
        {"a sound count of 3 counts as none", 2, {}, uint8_t{0xC2}, false},
    };
    for (const Case &c : cases) {
        StreamedPackage p = small_package();
        p.parts[0] = object_part(10, c.mode);
        p.sounds = c.sounds;
        p.counts = c.counts;
        ASSERT_TRUE(unpack(p, 0, 23)) << c.name;
        const FieldActorSlot &slot = g_field_actor_slots[23];
        EXPECT_EQ(2, slot.part_count) << c.name;
        EXPECT_EQ(0, std::memcmp(slot.parts, p.parts[0].data(), 72)) << c.name;
        EXPECT_EQ(0, std::memcmp(slot.parts + 1, p.parts[1].data(), 72)) << c.name;
        const auto *curves = static_cast<const uint8_t *>(slot.curves);
        // The top bit of each curve's second byte moves to its first byte, replacing the one
        // there: 03 81 becomes 83 01. In the third curve the second byte has none to give, so 81
        // 00 becomes 01 00. The value bytes stay as they were.
        const Bytes old_style = {0x83, 0x01, 1, 0, 2, 0, 0x82, 0x00, 3, 0, 4, 0, 0x01, 0x00, 5, 0, 6, 0};
        EXPECT_EQ(c.old_curves ? old_style : p.curves, Bytes(curves, curves + 18)) << c.name;
        EXPECT_EQ((std::vector<uint16_t>{0x0410, 0x8020}),
                  (std::vector<uint16_t>(static_cast<const uint16_t *>(slot.curve_segments),
                                         static_cast<const uint16_t *>(slot.curve_segments) + 2))) << c.name;
        for (size_t i = 0; i < 2; ++i) {
            const uint8_t *sound = static_cast<const uint8_t *>(slot.sound_data[i]);
            if (i >= c.sounds.size()) {
                EXPECT_EQ(nullptr, sound) << c.name;
            } else if (c.sounds[i].size() >= 4096) {
                // A sound of 4096 bytes isn't taken from the package; the slot points into the
                // sound tables instead, at the offset written above. Shorter sounds are compared
                // byte for byte.
                EXPECT_EQ(g_field_sound_tables + 0x100, sound) << c.name;
            } else {
                EXPECT_EQ(c.sounds[i], Bytes(sound, sound + c.sounds[i].size())) << c.name;
            }
        }
    }
    // Five parts and a sound count of 3: five parts, no sounds.
    StreamedPackage p = small_package();
    p.parts.resize(5, object_part(1));
    // The same byte layout as above: 0xC5 has 3 in the top two bits and 5 in the low ones.
    p.counts = 0xC5;
    ASSERT_TRUE(unpack(p, 0, 24));
    EXPECT_EQ(5, g_field_actor_slots[24].part_count);
    EXPECT_EQ(nullptr, g_field_actor_slots[24].sound_data[0]);
}

// From the disc folder through the read queue into a slot, every block under min(owner, 2); freeing one
// owner's tag leaves the others' blocks and bytes as they were.
TEST_F(StreamedPackages, AStreamedReadEndsUnpackedUnderItsOwnersTag) {
    StreamedPackage p = small_package();
    p.texture = kesh::test::mesh_texture(8);
    p.track_data = Bytes(10, 1);
    p.meshes = {StreamedMesh{{face(1)}, {{0, 0, 2, 2}}, {}}};
    p.sounds = {Bytes(8, 3)};
    disc_.whole(kFieldFirstStreamedPackage + 1, p.bytes());
    disc_.whole(kFieldFirstStreamedPackage + 2, Bytes(5000, 9));
    std::vector<std::vector<std::string>> tags_after;
    // Owners 0, 1 and 7 come out under tags 0, 1 and 2, since min(7, 2) is 2.
    const int32_t owners[] = {0, 1, 7};
    for (int i = 0; i < 3; ++i) {
        // A read already pending in the disc layer keeps ours queued there until the pump reaches it.
        ASSERT_GT(cdrom_queue_read_with_callback(kFieldFirstStreamedPackage + 2, sink), 0);
        ASSERT_EQ(0, field_request_resource_read(kFieldFirstStreamedPackage + 1));
        // Requesting alone starts nothing; the resource counts as loading only after the issue
        // below.
        EXPECT_EQ(-1, field_get_loading_resource());
        field_issue_next_resource_read();
        EXPECT_EQ(kFieldFirstStreamedPackage + 1, field_get_loading_resource());
        EXPECT_EQ(0, cdrom_can_queue_resource(kFieldFirstStreamedPackage + 1)) << "issued, not complete";
        // Keeps the disc layer working until it is idle, which finishes the pending read first and
        // then ours. The package may only be unpacked after that, when all of its bytes have
        // arrived.
        while (cdrom_process_state() != 0) {
        }
        EXPECT_EQ(1, cdrom_can_queue_resource(kFieldFirstStreamedPackage + 1)) << "complete";
        field_unpack_actor_resource(owners[i], 40 + i);
        EXPECT_EQ(2, g_field_actor_slots[40 + i].part_count) << i;
        // The next round expects no resource to be loading before its own issue, so the mark is
        // taken back here.
        g_field_loading_resource = -1;
    }
    const std::vector<std::string> blocks = package_blocks();
    // Track, mesh records, vectors, faces, texture part, curves, segments, parts, definitions, sound.
    // The mesh records' block has room to align them for their native pointers.
    const std::vector<std::string> one = {"12", "148", "40", "16", "8", "20", "4", "144", "92", "8"};
    std::vector<std::string> expected;
    for (const char *tag : {":0", ":1", ":2"}) {
        for (const std::string &size : one) {
            expected.push_back(size + tag);
        }
    }
    ASSERT_EQ(expected, blocks);
    // Owner 7's slot and owner 0's bytes, before owner 1's go.
    const std::vector<uint8_t> heap_before(g_field_actor_heap, g_field_actor_heap + kFieldActorHeapBytes);
    // Owner 1's ten blocks merge into a single free one, so in the walk below owner 7's blocks
    // begin at index 11 instead of 20.
    field_free_owner_resources(1);
    const std::vector<std::string> after = package_blocks();
    EXPECT_EQ(std::vector<std::string>(expected.begin(), expected.begin() + 10),
              std::vector<std::string>(after.begin(), after.begin() + 10));
    EXPECT_EQ(std::vector<std::string>(expected.begin() + 20, expected.end()),
              std::vector<std::string>(after.begin() + 11, after.end()));
    // Track data is each package's first block, and the 4 bytes taken off step back over its
    // header. The two offsets therefore bound exactly the blocks of owner 1. Slot 41 is read after
    // the free and must still hold its old pointer for this to work.
    const size_t freed_from = static_cast<const uint8_t *>(g_field_actor_slots[41].track_data) - g_field_actor_heap - 4;
    const size_t freed_to = static_cast<const uint8_t *>(g_field_actor_slots[42].track_data) - g_field_actor_heap - 4;
    EXPECT_TRUE(std::equal(heap_before.begin(), heap_before.begin() + freed_from, g_field_actor_heap));
    // Everything from owner 7's first header to the heap's end must match byte for byte, including
    // the free rest.
    EXPECT_TRUE(std::equal(heap_before.begin() + freed_to, heap_before.end(), g_field_actor_heap + freed_to));
}

TEST_F(StreamedPackages, DamagedPackagesUnpackNothingAndFreeTheirTag) {
    struct Case {
        const char *name;
        std::function<void(StreamedPackage &)> change;
        // The number expected in the diagnostic's second argument. In these cases 1 is data that
        // leads outside the package, 2 mesh, face or texture part counts, 3 the part count, 4 the
        // texture, 5 a negative sound length and 6 a full heap.
        int fault;
        std::function<void(Bytes &, const StreamedLayout &)> edit = nullptr;
    };
    const StreamedMesh one_face{{face(1)}, {}, {}};
    // Change alters the description before it is serialised; edit, where given, works on the
    // finished bytes, for faults the kit's description doesn't express. The CLUT case writes 4 as
    // the CLUT block's length, less than the 12 bytes of that block's own header. The heap case
    // leaves the bytes alone and takes 60000 bytes of the heap under tag 4, so that the package's
    // 60000 bytes of track data no longer fit.
    const Case cases[] = {
        {"four meshes", [&](StreamedPackage &p) { p.meshes = {one_face, one_face, one_face, one_face}; }, 2},
        {"257 faces", [&](StreamedPackage &p) { p.meshes = {StreamedMesh{std::vector<StreamedMesh::Face>(257, face(1)), {}, {}}}; }, 2},
        {"ten texture parts over two meshes",
         [&](StreamedPackage &p) {
             p.texture = kesh::test::mesh_texture(4);
             // Neither mesh has too many by itself, but 6 + 4 = 10 is more than the nine parts an
             // owner has for all its meshes.
             p.meshes = {StreamedMesh{{face(1)}, std::vector<StreamedMesh::TexturePart>(6, {0, 0, 1, 1}), {}},
                         StreamedMesh{{face(1)}, std::vector<StreamedMesh::TexturePart>(4, {0, 0, 1, 1}), {}}};
         }, 2},
        {"seventeen parts", [&](StreamedPackage &p) { p.parts.resize(17, object_part(1)); }, 3},
        {"texture parts without a texture", [&](StreamedPackage &p) { p.meshes = {StreamedMesh{{face(1)}, {{0, 0, 1, 1}}, {}}}; }, 4},
        {"a texture part cut past the package",
         [&](StreamedPackage &p) {
             // The texture is 4 rows high, rows 0 to 3, so a part at row 4 starts below the last
             // one.
             p.texture = kesh::test::mesh_texture(4);
             p.meshes = {StreamedMesh{{face(1)}, {{0, 4, 2, 1}}, {}}};
         }, 4},
        {"a texture CLUT shorter than its header", [&](StreamedPackage &p) { p.texture = kesh::test::mesh_texture(4); }, 4,
         [](Bytes &b, const StreamedLayout &l) { kesh::le::write_u32(b.data() + l.texture + 8, 4); }},
        {"a negative sound length", [&](StreamedPackage &p) { p.sounds = {Bytes(8, 1)}; p.sound_lengths[0] = -8; }, 5},
        {"a sound past the package", [&](StreamedPackage &p) { p.sounds = {Bytes(8, 1)}; p.sound_lengths[0] = 4000; }, 1},
        {"a mesh offset past the package", [&](StreamedPackage &p) { p.meshes = {one_face}; }, 1,
         [](Bytes &b, const StreamedLayout &) { kesh::le::write_u16(b.data() + 8, 0xFFF0); }},
        {"track data ending before it starts", [&](StreamedPackage &p) { p.track_data = Bytes(4, 1); }, 1,
         [](Bytes &b, const StreamedLayout &) { kesh::le::write_u16(b.data() + 6, 1); }},
        {"cut off in the definition", [&](StreamedPackage &) {}, 1, [](Bytes &b, const StreamedLayout &) { b.resize(b.size() - 1); }},
        {"no bytes", [&](StreamedPackage &) {}, 1, [](Bytes &b, const StreamedLayout &) { b.clear(); }},
        {"more than the heap holds", [&](StreamedPackage &p) { p.track_data = Bytes(60000, 1); p.sounds = {Bytes(4000, 1)}; }, 6,
         [](Bytes &, const StreamedLayout &) { ASSERT_NE(nullptr, field_block_alloc(g_field_actor_heap, 60000, 4)); }},
    };
    for (const Case &c : cases) {
        kesh::test::reset_field();
        field_reset_actor_resources();
        renderer_.clear();
        // Owner 5's earlier package and owner 0's stay or go with their tags.
        ASSERT_TRUE(unpack(small_package(), 5, 10)) << c.name;
        ASSERT_TRUE(unpack(small_package(), 0, 11)) << c.name;
        const std::vector<std::string> before = package_blocks();
        StreamedPackage p = small_package();
        c.change(p);
        StreamedLayout layout;
        Bytes bytes = p.bytes(&layout);
        if (c.edit) {
            c.edit(bytes, layout);
        }
        // With the uploads cleared here, an empty list afterwards shows that a refused package
        // sent nothing to video memory, even when it had a texture.
        renderer_.clear();
        EXPECT_FALSE(field_unpack_streamed_package(bytes, 6, 12)) << c.name;
        // Nothing was unpacked into slot 12 before, so it must still look empty, without a part
        // count or a pointer from a half-finished unpack.
        const FieldActorSlot &slot = g_field_actor_slots[12];
        EXPECT_EQ(0, slot.part_count) << c.name;
        EXPECT_EQ(nullptr, slot.parts) << c.name;
        EXPECT_TRUE(renderer_.loads().empty()) << c.name;
        EXPECT_EQ(FIELD_DIAG_STREAMED_PACKAGE, g_game_diagnostic_code) << c.name;
        EXPECT_EQ(c.fault, g_game_diagnostic_arg1) << c.name;
        // Tag 2 is freed; owner 0's blocks stay.
        const std::vector<std::string> after = package_blocks();
        for (const std::string &b : after) {
            EXPECT_EQ(std::string::npos, b.find(":2")) << c.name << ": " << b;
        }
        // Only tag 0 is counted, because the heap case has added a block under tag 4 since the
        // first walk.
        EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const std::string &b) { return b.ends_with(":0"); }),
                  std::count_if(after.begin(), after.end(), [](const std::string &b) { return b.ends_with(":0"); }))
            << c.name;
    }
    // The package itself is sound here; the slot number is one past the last, which is reported as
    // fault 7.
    EXPECT_FALSE(field_unpack_streamed_package(small_package().bytes(), 0, kFieldActorSlots));
    EXPECT_EQ(7, g_game_diagnostic_arg1);
}

}  // namespace
