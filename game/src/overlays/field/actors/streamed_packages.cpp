/*
 * Unpacks one streamed animation package into an animation slot in stages: the whole shape is
 * worked out, then the heap blocks are taken, and only then is data copied and the slot's pointers
 * set. The reader keeps the first fault, so a plan is either sound or thrown away, and the copies
 * rely on its checks instead of testing again. Blocks belong to the heap under the owner's tag, so
 * a failure frees the tag and clears the slot. Planning, taking and copying must walk meshes and
 * texture parts in the same order, because running indexes tie them together.
 */
#include "game/src/overlays/field/actors/streamed_packages.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/motion_scripts.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/scene_animation.h"
#include "game/src/overlays/field/render/effect_meshes.h"
#include "game/src/overlays/field/runtime/block_heap.h"
#include "game/src/overlays/field/runtime/field_audio.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace {

using kesh::field_resources::Tim;
using kesh::field_resources::VramArea;
namespace le = kesh::le;

constexpr size_t kVectorBytes = 6;        // x, y, z in the package
constexpr size_t kFaceBytes = sizeof(FieldMeshFace);
constexpr size_t kTexturePartBytes = 4;
constexpr size_t kMeshRecordSlack = alignof(FieldMeshResource) - 4;  // heap payloads are 4-aligned
constexpr size_t kMeshHeadBytes = 8;      // face count, 2 bytes, texture part count, 3 bytes
constexpr size_t kMeshPartCountAt = 4;
constexpr size_t kCurveBytes = 6;
constexpr size_t kSegmentBytes = 2;
constexpr size_t kPartBytes = sizeof(FieldObjectPart);
// A definition without its own duration ends here; the package's common duration is written into
// it after the copy.
constexpr size_t kShortDefinitionBytes = 18;
constexpr size_t kLongDefinitionBytes = sizeof(FieldAnimationDef);
constexpr size_t kSequenceDefinitionBytes = 2 * sizeof(FieldAnimationDef);
constexpr size_t kPartMaskBytes = 6;
// Holds the first definition in either form and, for a sequence, also definitions 1 and 2 and the
// masks at an even offset.
constexpr uint32_t kDefinitionBlockBytes = 90;
// One byte packs both counts: 0x45 is 5 parts and 1 sound, while 0xC5 is 5 parts and a sound count
// of 3, hence none.
constexpr uint8_t kPartCountMask = 0x3F;
constexpr int kSoundCountShift = 6;
constexpr int kNoSounds = 3;               // a sound count of 3 counts as none
constexpr int kSounds = 2;
constexpr int32_t kLongestSound = 4096;    // a sound this long plays the default bank instead
constexpr size_t kDefaultBankAt = 4;       // of the sound tables: the default bank's offset
constexpr size_t kOrientationFlagsAt = 20;  // of a part: its low byte, the mode in bits 4 to 7
constexpr uint8_t kOldStyleCurveModes = 32;  // modes 0 and 1
constexpr uint8_t kRandomBit = 0x80;       // of a curve's head: byte 0 now, byte 1 in old-style packages
// A texture part is cut from the texture TIM's pixels: a 256-colour CLUT puts them at this offset, in
// rows of 64 units.
constexpr size_t kTexturePixelsAt = 544;
// 64 units of 2 bytes; source rows are this far apart whatever the width of the part cut from
// them.
constexpr size_t kTextureRowBytes = 128;
constexpr int32_t kClutColours = 256;
constexpr size_t kClutCopyBytes = 512;
constexpr uint8_t kTimFlagsLowByte = 0xFF;

// Why a package unpacks nothing (the diagnostic's second value).
enum class StreamFault : int32_t {
    Truncated = 1,     // a field, a table or a block runs past the package
    Meshes = 2,        // more than 3 meshes, 256 faces a mesh or 9 texture parts an owner
    Parts = 3,         // more than 16 parts
    Texture = 4,       // the texture TIM is damaged or does not fit video memory
    Sound = 5,         // a negative sound length
    HeapFull = 6,      // a block the heap cannot hold
    Slot = 7,          // no such slot or owner
};

// x and width count 2-byte units, y and height count rows, so a part of width 8 and height 4 takes
// 64 bytes once cut out.
struct TexturePartPlan {
    uint8_t x, y, width, height;
    size_t first_row;  // package offset of its first pixel
};

struct MeshPlan {
    uint16_t face_count = 0;
    uint8_t texture_part_count = 0;
    size_t vertices_at = 0;  // then normals, offsets, faces and texture parts
    std::array<TexturePartPlan, kFieldMeshTextureParts> parts{};
};

// A length of 4096 or more marks a sound whose data is neither range-checked nor copied.
struct SoundPlan {
    int32_t length = 0;
    size_t at = 0;  // of its data
};

// A package worked out whole before a block is taken or a byte copied.
struct StreamPlan {
    std::optional<Tim> texture;
    size_t track_at = 0, track_bytes = 0;
    bool has_track = false;
    int mesh_count = 0;
    std::array<MeshPlan, kFieldMeshesPerSlot> meshes{};
    uint16_t duration = 0;
    size_t curves_at = 0, curve_count = 0;
    size_t segments_at = 0, segment_count = 0;
    size_t parts_at = 0, part_count = 0;
    size_t definition_at = 0, definition_bytes = 0;
    uint16_t definition_flags = 0;
    // Stays 0 without the sequence bit, and put_definitions uses that as its test; a real sequence
    // lies behind the header, so its offset cannot be 0.
    size_t sequence_at = 0;  // with the sequence bit: definitions 1 and 2, then the masks
    int sound_count = 0;
    std::array<SoundPlan, kSounds> sounds{};
};

// Reads a package, every read bounded by it. The first fault is kept; a read after it, or one that does not
// fit, gives 0, so a plan goes on safely to its next check and is then thrown away.
class PackageReader {
public:
    explicit PackageReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool fits(size_t at, size_t size) const { return le::fits(bytes_, at, size); }
    uint16_t u16(size_t at) { return value(le::read_u16(bytes_, at)); }
    uint8_t u8(size_t at) { return value(fits(at, 1) ? std::optional<uint8_t>(bytes_[at]) : std::nullopt); }
    int32_t s32(size_t at) {
        const uint32_t v = value(le::read_u32(bytes_, at));
        return static_cast<int32_t>(v);
    }
    // Checks nothing: the range must have passed fits() before, which is why the copies wait until
    // the plan is known to hold.
    const uint8_t *at(size_t offset) const { return bytes_.data() + offset; }
    // An offset past the end gives an empty span, since subspan must not be called with one.
    std::span<const uint8_t> from(size_t offset) const { return bytes_.subspan(std::min(offset, bytes_.size())); }

    // Keeps the first fault; whether the check held.
    bool check(bool ok, StreamFault fault) {
        if (!ok && !fault_) {
            fault_ = fault;
        }
        // False after an earlier fault even when this check holds, so one failed check also closes
        // the guarded steps that follow it.
        return ok && !fault_;
    }
    bool failed() const { return fault_.has_value(); }
    // Meaningful only once failed() is true; without a fault it would still say Truncated.
    StreamFault fault() const { return fault_.value_or(StreamFault::Truncated); }

private:
    template <typename T>
    T value(std::optional<T> v) {
        check(v.has_value(), StreamFault::Truncated);
        return failed() ? T{} : *v;
    }

    std::span<const uint8_t> bytes_;
    std::optional<StreamFault> fault_;
};

// Reads the TIM from its offset on. Its pixels must cover width times height units, because the
// upload later takes the whole area from them.
void plan_texture(PackageReader &r, size_t at, StreamPlan &plan) {
    plan.texture = kesh::field_resources::read_tim(r.from(at));
    if (!r.check(plan.texture.has_value(), StreamFault::Texture)) {
        return;
    }
    r.check(plan.texture->holds_pixels(size_t{plan.texture->width} * plan.texture->height), StreamFault::Texture);
}

// Works out one mesh from its head. A face has 5 vectors: 3 vertices, a normal and an offset. With
// 10 faces the vectors take 5 * 6 * 10 = 300 bytes, then come 10 face records and 4 bytes for each
// texture part. texture_parts runs on over the meshes of the package, since they share one table
// of the owner.
void plan_mesh(PackageReader &r, size_t at, size_t texture_at, const StreamPlan &plan, int &texture_parts,
               MeshPlan &mesh) {
    mesh.face_count = r.u16(at);
    mesh.texture_part_count = r.u8(at + kMeshPartCountAt);
    mesh.vertices_at = at + kMeshHeadBytes;
    const size_t faces = mesh.face_count;
    const size_t parts_at = mesh.vertices_at + 5 * kVectorBytes * faces + kFaceBytes * faces;
    // The count checks come first because they bound the loop below, which writes to a fixed
    // array. The last check refuses texture parts in a package that has no texture to cut them
    // from.
    if (!r.check(mesh.face_count <= FieldMeshResource::kMostFaces &&
                     texture_parts + mesh.texture_part_count <= kFieldMeshTextureParts,
                 StreamFault::Meshes) ||
        !r.check(r.fits(mesh.vertices_at, parts_at + kTexturePartBytes * mesh.texture_part_count - mesh.vertices_at),
                 StreamFault::Truncated) ||
        !r.check(mesh.texture_part_count == 0 || plan.texture.has_value(), StreamFault::Texture)) {
        return;
    }
    for (int k = 0; k < mesh.texture_part_count; ++k) {
        const uint8_t *p = r.at(parts_at + kTexturePartBytes * k);
        TexturePartPlan &part = mesh.parts[k];
        // The first pixel lies 2 bytes a unit and 128 bytes a row into the pixels: x 8 and y 2
        // give 544 + 16 + 256 = 816 bytes after the start of the TIM.
        part = {p[0], p[1], p[2], p[3], texture_at + kTexturePixelsAt + 2 * size_t{p[0]} + kTextureRowBytes * p[1]};
        // The last row needs only its own width: width 10 and height 4 need 3 * 128 + 20 = 404
        // bytes. Height 0 is let through first, as height - 1u would wrap round.
        r.check(part.height == 0 || r.fits(part.first_row, kTextureRowBytes * (part.height - 1u) + 2 * size_t{part.width}),
                StreamFault::Texture);
    }
    texture_parts += mesh.texture_part_count;
}

// The package's shape, or the first fault in it.
StreamPlan plan_package(PackageReader &r) {
    StreamPlan plan;
    const uint16_t texture_at = r.u16(0);
    plan.has_track = r.u16(2) != 0;
    if (texture_at != 0) {
        plan_texture(r, texture_at, plan);
    }
    size_t at = 0;
    // The header has two forms. With a track, bytes 4 and 6 hold its start and end, the mesh count
    // is at 8 and the mesh offsets begin at 10; without one the count is at 6 and the offsets
    // begin at 8.
    if (plan.has_track) {
        const uint16_t start = r.u16(4);
        const uint16_t end = r.u16(6);
        // The order of start and end is tested first, as a reversed pair would become a huge size
        // once converted. The values stored next are then meaningless, but the recorded fault
        // discards the plan.
        r.check(start <= end && r.fits(start, end - start), StreamFault::Truncated);
        plan.track_at = start;
        plan.track_bytes = end - start;
        plan.mesh_count = r.u16(8);
        at = 10;
    } else {
        plan.mesh_count = r.u16(6);
        at = 8;
    }
    // Must return at once, because the loop below indexes a fixed array by this count.
    if (!r.check(plan.mesh_count <= kFieldMeshesPerSlot, StreamFault::Meshes)) {
        return plan;
    }
    int texture_parts = 0;
    for (int m = 0; m < plan.mesh_count && !r.failed(); ++m) {
        plan_mesh(r, r.u16(at + 2 * m), texture_at, plan, texture_parts, plan.meshes[m]);
    }
    at += 2 * plan.mesh_count;

    // From here on each table starts where the one before it ends, so the counts must be read in
    // order. Without a track and with 1 mesh, the duration is at 10, the curve count at 12 and the
    // curves at 13; 2 curves then put the segment count at 25.
    plan.duration = r.u16(at);
    plan.curve_count = r.u8(at + 2);
    plan.curves_at = at + 3;
    at = plan.curves_at + kCurveBytes * plan.curve_count;
    plan.segment_count = r.u8(at);
    plan.segments_at = at + 1;
    at = plan.segments_at + kSegmentBytes * plan.segment_count;
    const uint8_t counts = r.u8(at);
    plan.part_count = counts & kPartCountMask;
    plan.sound_count = counts >> kSoundCountShift;
    if (plan.sound_count == kNoSounds) {
        plan.sound_count = 0;
    }
    r.check(plan.part_count <= FieldActorSlot::kParts, StreamFault::Parts);
    plan.parts_at = at + 1;
    plan.definition_at = plan.parts_at + kPartBytes * plan.part_count;
    // The flags decide how long the definition is, so they are read before its end is worked out.
    plan.definition_flags = r.u16(plan.definition_at + offsetof(FieldAnimationDef, flags));
    plan.definition_bytes =
        plan.definition_flags & FieldAnimationDef::kOwnDurationBit ? kLongDefinitionBytes : kShortDefinitionBytes;
    at = plan.definition_at + plan.definition_bytes;
    // One check covers the curves, segments, parts and definition, which lie in a row.
    r.check(r.fits(plan.curves_at, at - plan.curves_at), StreamFault::Truncated);
    if (plan.definition_flags & FieldAnimationDef::kSequenceBit) {
        plan.sequence_at = at;
        at += kSequenceDefinitionBytes + kPartMaskBytes;
        r.check(r.fits(plan.sequence_at, at - plan.sequence_at), StreamFault::Truncated);
    }
    for (int i = 0; i < plan.sound_count && !r.failed(); ++i) {
        // A sound starts at the next multiple of 4 from the package's start: an end at 101 puts
        // the length at 104 and the data at 108.
        at = (at + 3) & ~size_t{3};
        SoundPlan &sound = plan.sounds[i];
        sound.length = r.s32(at);
        // Must be refused before the length is converted to size_t, where a negative value would
        // become huge.
        if (!r.check(sound.length >= 0, StreamFault::Sound)) {
            break;
        }
        sound.at = at + 4;
        // A long sound passes without a range check because its data is not read; put_sounds uses
        // the default bank for it.
        r.check(sound.length >= kLongestSound || r.fits(sound.at, static_cast<size_t>(sound.length)),
                StreamFault::Truncated);
        at = sound.at + static_cast<size_t>(sound.length);
    }
    return plan;
}

// The blocks of a package, taken in the order the game takes them.
struct StreamBlocks {
    // Null here and below means that the package has no such block or that the heap had no room
    // for it.
    uint8_t *track = nullptr;
    FieldMeshResource *meshes = nullptr;
    // One block a mesh, holding its vertices, normals and offsets in a row.
    std::array<SVECTOR *, kFieldMeshesPerSlot> vectors{};
    std::array<FieldMeshFace *, kFieldMeshesPerSlot> faces{};
    std::array<uint16_t *, kFieldMeshTextureParts> pixels{};
    uint8_t *curves = nullptr;
    uint8_t *segments = nullptr;
    FieldObjectPart *parts = nullptr;
    uint8_t *definitions = nullptr;
    std::array<uint8_t *, kSounds> sounds{};
};

// Takes the blocks; a block the heap cannot hold leaves `full` set (what was taken goes with the tag).
class BlockTaker {
public:
    explicit BlockTaker(uint32_t tag) : tag_(tag) {}

    // After the first failure no further block is asked for, so a small request cannot succeed
    // behind a large one that failed. A count of 0 still asks the heap for 0 bytes, and a null
    // answer to that counts as full too.
    template <typename T>
    T *take(size_t bytes) {
        void *block = full_ ? nullptr : field_block_alloc(g_field_actor_heap, static_cast<uint32_t>(bytes), tag_);
        full_ = full_ || block == nullptr;
        return static_cast<T *>(block);
    }
    bool full() const { return full_; }

private:
    uint32_t tag_;
    bool full_ = false;
};

// Only reserves memory and writes to none of it. The caller must look at full() before using the
// result, since pointers it expects may be null then.
StreamBlocks take_blocks(const StreamPlan &plan, BlockTaker &t) {
    StreamBlocks b;
    if (plan.has_track) {
        b.track = t.take<uint8_t>(plan.track_bytes);
    }
    if (plan.mesh_count > 0) {
        // Heap blocks are aligned to words; the native records hold pointers, so their block has room to
        // start them at the next pointer-aligned place.
        uint8_t *const records = t.take<uint8_t>(kFieldMeshesPerSlot * sizeof(FieldMeshResource) + kMeshRecordSlack);
        // The negated address masked with the alignment gives the distance to the next aligned
        // place: with 8-byte alignment, an address ending in 4 moves on by 4 and one ending in 8
        // stays. Null is kept apart so that it stays null.
        b.meshes = reinterpret_cast<FieldMeshResource *>(
            records == nullptr ? nullptr : records + (-reinterpret_cast<uintptr_t>(records) & (alignof(FieldMeshResource) - 1)));
        // Counts on across the meshes, as in put_meshes, so that a pixel block and its entry in
        // the owner's texture part table have the same index.
        int part = 0;
        for (int m = 0; m < plan.mesh_count; ++m) {
            const MeshPlan &mesh = plan.meshes[m];
            b.vectors[m] = t.take<SVECTOR>(5 * sizeof(SVECTOR) * mesh.face_count);
            b.faces[m] = t.take<FieldMeshFace>(kFaceBytes * mesh.face_count);
            for (int k = 0; k < mesh.texture_part_count; ++k, ++part) {
                b.pixels[part] = t.take<uint16_t>(2 * size_t{mesh.parts[k].width} * mesh.parts[k].height);
            }
        }
    }
    b.curves = t.take<uint8_t>(kCurveBytes * plan.curve_count);
    b.segments = t.take<uint8_t>(kSegmentBytes * plan.segment_count);
    b.parts = t.take<FieldObjectPart>(kPartBytes * plan.part_count);
    b.definitions = t.take<uint8_t>(kDefinitionBlockBytes);
    for (int i = 0; i < plan.sound_count; ++i) {
        if (plan.sounds[i].length < kLongestSound) {
            b.sounds[i] = t.take<uint8_t>(static_cast<size_t>(plan.sounds[i].length));
        }
    }
    return b;
}

// Owners 0 and 1 have a CLUT buffer and a video memory row each, 494 and 496; from owner 2 on they
// share one buffer and row 498.
void put_texture(const Tim &tim, int32_t owner, uint32_t tag) {
    g_field_texture_slot_flags[tag] = static_cast<uint16_t>(tim.flags & kTimFlagsLowByte);
    const bool own = owner < 2;
    if (tim.has_clut()) {
        uint8_t *clut = own ? g_field_actor_clut_buffers[owner] : g_field_shared_clut_buffer;
        // At most 512 bytes, 256 colours of 2 bytes, are taken. A smaller CLUT leaves the buffer's
        // older bytes behind it, and the upload still sends 256 colours.
        std::memcpy(clut, tim.colours.data(), std::min(tim.colours.size(), kClutCopyBytes));
        kesh::field_resources::upload_texels({0, own ? 494 + 2 * owner : 498, kClutColours, 1}, clut);
    }
}

// Owner 0 gets x 832 and owner 1 gets 896, both from row 256. Later owners share the place at 320,
// 0, so the texture loaded last replaces the one before.
VramArea texture_area(const Tim &tim, int32_t owner) {
    return owner < 2 ? VramArea{832 + 64 * owner, 256, tim.width, tim.height} : VramArea{320, 0, tim.width, tim.height};
}

// Widens packed 6-byte vectors to SVECTOR; the fourth field has no value in the package and
// becomes 0.
void copy_vectors(const uint8_t *from, SVECTOR *to, size_t count) {
    for (size_t i = 0; i < count; ++i, from += kVectorBytes) {
        to[i] = {le::read_s16(from), le::read_s16(from + 2), le::read_s16(from + 4), 0};
    }
}

// Builds the native mesh records from a plan that has passed its checks, so neither counts nor
// ranges are tested again here.
void put_meshes(const PackageReader &r, const StreamPlan &plan, const StreamBlocks &b, uint32_t tag,
                FieldActorSlot &slot) {
    if (plan.mesh_count == 0) {
        slot.meshes = nullptr;
        return;
    }
    // The unused records are cleared too, so a package with 1 mesh leaves the others with 0 faces
    // and null pointers.
    std::memset(static_cast<void *>(b.meshes), 0, kFieldMeshesPerSlot * sizeof(FieldMeshResource));
    int part = 0;
    for (int m = 0; m < plan.mesh_count; ++m) {
        const MeshPlan &plan_mesh = plan.meshes[m];
        FieldMeshResource &mesh = b.meshes[m];
        const size_t faces = plan_mesh.face_count;
        mesh.face_count = plan_mesh.face_count;
        mesh.texture_part_count = plan_mesh.texture_part_count;
        mesh.vertices = b.vectors[m];
        // With 10 faces, the vertices are entries 0 to 29 of the block, the normals 30 to 39 and
        // the offsets 40 to 49.
        mesh.normals = mesh.vertices + 3 * faces;
        mesh.offsets = mesh.normals + faces;
        mesh.faces = b.faces[m];
        copy_vectors(r.at(plan_mesh.vertices_at), mesh.vertices, 5 * faces);
        const size_t faces_at = plan_mesh.vertices_at + 5 * kVectorBytes * faces;
        std::memcpy(static_cast<void *>(mesh.faces), r.at(faces_at), kFaceBytes * faces);
        // Points into the tag's global table, not into the heap; after a first mesh with 4 parts,
        // the second one starts at entry 4.
        mesh.texture_parts = &g_field_mesh_texture_parts[tag][part];
        for (int k = 0; k < plan_mesh.texture_part_count; ++k, ++part) {
            const TexturePartPlan &cut = plan_mesh.parts[k];
            FieldMeshTexturePart &texture = g_field_mesh_texture_parts[tag][part];
            texture = {cut.x, cut.y, cut.width, cut.height, b.pixels[part]};
            for (size_t row = 0; row < cut.height; ++row) {
                // Rows lie 128 bytes apart in the package but are packed to the part's width in
                // the block, so the two sides step differently.
                std::memcpy(b.pixels[part] + row * cut.width, r.at(cut.first_row + kTextureRowBytes * row),
                            2 * size_t{cut.width});
            }
        }
    }
    slot.meshes = b.meshes;
}

// Old-style packages keep a curve's random bit in its second byte; it moves to the first.
void move_random_bits(uint8_t *curves, size_t count) {
    // A head of 0x05, 0x83 becomes 0x85, 0x03. This may run only once on the same curves: byte 1
    // has lost the bit by then, so a second pass would clear it in byte 0.
    for (size_t i = 0; i < count; ++i) {
        uint8_t *head = curves + kCurveBytes * i;
        head[0] = static_cast<uint8_t>((head[0] & ~kRandomBit) | (head[1] & kRandomBit));
        head[1] = static_cast<uint8_t>(head[1] & ~kRandomBit);
    }
}

// Lays the definitions out in one zeroed block and points the slot at it; both animation pointers
// start at the first definition.
void put_definitions(const PackageReader &r, const StreamPlan &plan, const StreamBlocks &b, FieldActorSlot &slot) {
    // Bytes the short form does not write are zero, not what the heap held.
    std::memset(b.definitions, 0, kDefinitionBlockBytes);
    std::memcpy(b.definitions, r.at(plan.definition_at), plan.definition_bytes);
    if (plan.definition_bytes == kShortDefinitionBytes) {
        // With the package's duration filled in, slot.duration can be read from the definition
        // whichever form it has.
        le::write_u16(b.definitions + offsetof(FieldAnimationDef, duration), plan.duration);
    }
    slot.animation = b.definitions;
    slot.animations = b.definitions;
    slot.duration = le::read_u16(b.definitions + offsetof(FieldAnimationDef, duration));
    slot.part_masks = nullptr;
    if (plan.sequence_at != 0) {
        // Definitions 1 and 2 follow the first without a gap, at byte 18 after the short form.
        uint8_t *const next = b.definitions + plan.definition_bytes;
        std::memcpy(next, r.at(plan.sequence_at), kSequenceDefinitionBytes);
        // The masks are used as uint16_t and need an even offset: an end at 75 would move to 76,
        // while 74 would stay.
        const size_t masks_at = (plan.definition_bytes + kSequenceDefinitionBytes + 1) & ~size_t{1};
        std::memcpy(b.definitions + masks_at, r.at(plan.sequence_at + kSequenceDefinitionBytes), kPartMaskBytes);
        slot.part_masks = reinterpret_cast<uint16_t *>(b.definitions + masks_at);
        slot.animation_index = 0;
        slot.sequence_active = 0;
    }
}

void put_sounds(const PackageReader &r, const StreamPlan &plan, const StreamBlocks &b, FieldActorSlot &slot) {
    const uint32_t bank = le::read_u32(g_field_sound_tables + kDefaultBankAt);
    // An offset outside the tables gives null, so a long sound then leaves its entry null instead
    // of pointing past them.
    uint8_t *const default_bank = bank < kFieldSoundTablesBytes ? g_field_sound_tables + bank : nullptr;
    // Both entries are cleared first, so a package with fewer sounds keeps no pointer from the one
    // before it.
    for (int i = 0; i < kSounds; ++i) {
        slot.sound_data[i] = nullptr;
    }
    for (int i = 0; i < plan.sound_count; ++i) {
        const SoundPlan &sound = plan.sounds[i];
        if (sound.length < kLongestSound) {
            std::memcpy(b.sounds[i], r.at(sound.at), static_cast<size_t>(sound.length));
            slot.sound_data[i] = b.sounds[i];
        } else {
            slot.sound_data[i] = default_bank;
        }
    }
}

// Used once the tag's blocks are freed: these pointers may lead into released memory, so none of
// them may stay. The slot's number is its distance from the array's start, so the reference must
// be to an element of g_field_actor_slots.
void clear_slot_data(FieldActorSlot &slot) {
    slot.parts = nullptr;
    slot.part_count = 0;
    slot.curves = nullptr;
    slot.curve_segments = nullptr;
    field_bind_slot_curves(static_cast<int32_t>(&slot - g_field_actor_slots), nullptr, 0, nullptr, 0);
    slot.animation = nullptr;
    slot.animations = nullptr;
    slot.track_data = nullptr;
    slot.meshes = nullptr;
    slot.sound_data[0] = slot.sound_data[1] = nullptr;
    slot.part_masks = nullptr;
}

// Unpacks the package into the slot; the fault that stopped it, if any.
std::optional<StreamFault> unpack(std::span<const uint8_t> package, int32_t owner, FieldActorSlot &slot) {
    PackageReader r(package);
    const StreamPlan plan = plan_package(r);
    if (plan.texture) {
        // The place in video memory depends on the owner, which the plan does not know, so this
        // check is made here, still before a block is taken.
        r.check(texture_area(*plan.texture, owner).inside_video_memory(), StreamFault::Texture);
    }
    // Having no heap counts as a full one, which keeps take() from being reached with a null heap.
    r.check(g_field_actor_heap != nullptr, StreamFault::HeapFull);
    if (r.failed()) {
        return r.fault();
    }
    const uint32_t tag = field_owner_tag(owner);
    BlockTaker taker(tag);
    const StreamBlocks b = take_blocks(plan, taker);
    // Blocks taken up to this point stay under the tag; the caller frees them.
    if (taker.full()) {
        return StreamFault::HeapFull;
    }

    // No step below reports a fault, so video memory, the global tables and the slot change only
    // for a package that is taken whole.
    if (plan.texture) {
        put_texture(*plan.texture, owner, tag);
        kesh::field_resources::upload_texels(texture_area(*plan.texture, owner), plan.texture->pixels.data());
    }
    slot.track_data = nullptr;
    if (plan.has_track) {
        std::memcpy(b.track, r.at(plan.track_at), plan.track_bytes);
        slot.track_data = b.track;
    }
    put_meshes(r, plan, b, tag, slot);
    std::memcpy(b.curves, r.at(plan.curves_at), kCurveBytes * plan.curve_count);
    std::memcpy(b.segments, r.at(plan.segments_at), kSegmentBytes * plan.segment_count);
    std::memcpy(static_cast<void *>(b.parts), r.at(plan.parts_at), kPartBytes * plan.part_count);
    slot.curves = b.curves;
    slot.curve_segments = b.segments;
    field_bind_slot_curves(static_cast<int32_t>(&slot - g_field_actor_slots), b.curves,
                           static_cast<uint32_t>(plan.curve_count), b.segments, static_cast<uint32_t>(plan.segment_count));
    slot.parts = b.parts;
    slot.part_count = static_cast<uint8_t>(plan.part_count);
    slot.animation_index = 0;
    put_definitions(r, plan, b, slot);
    // The first part alone decides for all the curves: a low byte of 0x1F is mode 1 and moves the
    // bits, 0x20 is mode 2 and does not. Without parts this byte would belong to the definition,
    // hence the count test. It works on the heap's copy and so must follow the copying of the
    // curves.
    if (plan.part_count > 0 && plan.curve_count > 0 &&
        r.at(plan.parts_at)[kOrientationFlagsAt] < kOldStyleCurveModes) {
        move_random_bits(b.curves, plan.curve_count);
    }
    put_sounds(r, plan, b, slot);
    return std::nullopt;
}

}  // namespace

bool field_unpack_streamed_package(std::span<const uint8_t> package, int32_t owner, int32_t slot) {
    // A negative owner is refused because field_owner_tag would turn it into a huge index; the
    // slot is tested before it indexes the array.
    if (owner < 0 || slot < 0 || slot >= kFieldActorSlots) {
        kesh_native_diag("actor resources: a streamed package for owner %d has no slot %d; nothing is unpacked", owner,
                         slot);
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_STREAMED_PACKAGE, owner, static_cast<int32_t>(StreamFault::Slot));
        return false;
    }
    FieldActorSlot &target = g_field_actor_slots[slot];
    const std::optional<StreamFault> fault = unpack(package, owner, target);
    if (!fault) {
        return true;
    }
    // Frees by tag, and so also what an earlier package left under it; owners 2 and up share tag
    // 2. The slot is cleared afterwards because its pointers may have led into those blocks.
    field_free_owner_resources(static_cast<int32_t>(field_owner_tag(owner)));
    clear_slot_data(target);
    kesh_native_diag("actor resources: the streamed package for owner %d is damaged (fault %d); nothing is unpacked",
                     owner, static_cast<int32_t>(*fault));
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_STREAMED_PACKAGE, owner, static_cast<int32_t>(*fault));
    return false;
}

// Drops the result, so a failure shows only in the slot without parts and in the diagnostic.
void field_unpack_actor_resource(int32_t owner, int32_t slot) {
    field_unpack_streamed_package(field_loaded_package(), owner, slot);
}

// Takes a tag, not an owner: owner 5 has to be passed as 2. Without a heap there is nothing to
// free.
void field_free_owner_resources(int32_t tag) {
    if (g_field_actor_heap != nullptr) {
        field_block_free_tag(g_field_actor_heap, static_cast<uint32_t>(tag));
    }
}

namespace {

// The actors' resources lend the disc buffer to the room's movie tiles, and take it back when one ends.
const bool s_movie_tiles_return_the_buffer = (field_set_movie_tile_end(field_reset_actor_resources), true);

}  // namespace

// Restarts, bindings and queued reads are dropped before the heap starts afresh, so none of them
// is left referring to blocks that are gone.
void field_reset_actor_resources() {
    field_clear_pending_binding_restarts();
    for (FieldActorBinding &binding : g_field_actor_bindings) {
        binding.state = FieldActorBinding::kFree;
        binding.load_id = 0;
    }
    field_clear_resource_queue();
    field_reset_actor_heap();
}
