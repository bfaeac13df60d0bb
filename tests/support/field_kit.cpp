/*
 * Builds test input for the field code and reads back what it draws. SpriteFrames lays out a
 * sprite's frame table from its animations and images. FieldImage copies native records into
 * console-layout bytes at fixed addresses, with 32-bit address words in place of the native
 * pointers, and load() hands the image to the unit loader. place_field_actor and
 * share_resource_data set the native globals directly instead. FieldFrameHalf pairs an ordering
 * table with its packet area, and draw_frame_half runs that table through the graphics layer into
 * a recorder.
 */
#include "tests/support/field_kit.h"

#include "game/src/overlays/field/actors/resource_entries.h"
#include "generated/units/field_globals.h"
#include "psrt/gpu.h"
#include "psrt/gpu_queue.h"
#include "psrt/sdk_misc.h"
#include "tests/support/recording_renderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace kesh::test {

namespace {

constexpr size_t kHeadBytes = 6;  // unused word, directory offset, count, format
constexpr uint16_t kLongEntriesBit = 0x8000;
// A zero half-word opens the directory, so the offset of image n is written at directory + 2 + 2n.
constexpr size_t kDirectoryLead = 2;
constexpr uint32_t kSlotPointerBytes = 36;  // the nine pointers before a slot's `active`
constexpr uint32_t kSlotBodyBytes = 540;
constexpr uint32_t kSceneDataBytes = 18472;
constexpr uint32_t kResourceBufferBytes = 67620;
constexpr size_t kTurnAnimationBytes = 48;

// Rounds up to a multiple of 4 and leaves multiples alone: 5 becomes 8, 8 stays 8.
uint32_t align4(uint32_t v) { return (v + 3) & ~3u; }

// The console bytes of native members `first` .. the end of `last`, which lie as they do on the console.
template <typename T>
const uint8_t *bytes_of(const T &record, size_t offset) {
    return reinterpret_cast<const uint8_t *>(&record) + offset;
}

}  // namespace

// A record is a frame-count byte plus 2 bytes a short frame or 4 a long one. With two animations
// of 3 short frames, record 0 lies at 6 + 4 = 10 and record 1 at 10 + 1 + 6 = 17, so a record may
// begin at an odd offset. Passing the animation count gives the end of the records, which
// image_offset and bytes() take as the directory's place.
size_t SpriteFrames::animation_offset(size_t n) const {
    size_t at = kHeadBytes + 2 * animations.size();
    for (size_t i = 0; i < n; ++i) {
        at += 1 + animations[i].frames.size() * (animations[i].long_entries ? 4 : 2);
    }
    return at;
}

// Images follow the directory without padding. With the directory at 24 and two images, the first
// of 10 bytes, they lie at 24 + 2 + 4 = 30 and at 40.
size_t SpriteFrames::image_offset(size_t n) const {
    size_t at = animation_offset(animations.size()) + kDirectoryLead + 2 * images.size();
    for (size_t i = 0; i < n; ++i) {
        at += images[i].size();
    }
    return at;
}

// The pieces have to go out in the order the two offset functions assume. An override changes only
// the value written in its own field; nothing moves, so the other offsets still describe the real
// contents.
Bytes SpriteFrames::bytes() const {
    const size_t directory_at = animation_offset(animations.size());
    ByteWriter w;
    // In the format byte, bit 0 is the layout and bits 1 to 6 the speed: a 16-bit layout at speed
    // 5 gives 1 | 10 = 11.
    w.u16le(0)
        .u16le(directory.value_or(static_cast<uint16_t>(directory_at)))
        .u8(count.value_or(static_cast<uint8_t>(animations.size())))
        .u8(format.value_or(static_cast<uint8_t>((layout_16bit ? 1 : 0) | (default_speed & 0x3F) << 1)));
    for (size_t n = 0; n < animations.size(); ++n) {
        // Bit 15 is the long-entries mark, so a record's offset has to stay below 0x8000 to be
        // told apart from it.
        const uint16_t word = static_cast<uint16_t>(animation_offset(n) | (animations[n].long_entries ? kLongEntriesBit : 0));
        const auto replaced = animation_offsets.find(n);
        w.u16le(replaced != animation_offsets.end() ? replaced->second : word);
    }
    for (const Animation &animation : animations) {
        w.u8(static_cast<uint8_t>(animation.frames.size()));
        for (const Frame &frame : animation.frames) {
            w.u8(frame.image).u8(frame.duration);
            if (animation.long_entries) {
                w.u8(static_cast<uint8_t>(frame.height)).u8(static_cast<uint8_t>(frame.speed));
            }
        }
    }
    // The half-word counted by kDirectoryLead; without it each image would lie 2 bytes before the
    // offset written for it.
    w.u16le(0);
    for (size_t n = 0; n < images.size(); ++n) {
        w.u16le(static_cast<uint16_t>(image_offset(n)));
    }
    for (const Bytes &image : images) {
        w.bytes(image);
    }
    return w.take();
}

FieldImage::FieldImage()
    : image_(kesh_unit_field.vram, kesh_unit_field.image_size),
      resource_cursor_(kFieldResourceBufferAddress),
      scene_cursor_(kFieldSceneDataAddress) {}

// frame_data is a native pointer but a 32-bit word on the console, so the record goes out in
// pieces: the members before it, the given address at 64, and the 16 bytes from work_x at 68,
// which ends it at 84.
FieldImage &FieldImage::actor(int index, const FieldActor &actor, uint32_t frame_data) {
    const uint32_t at = kFieldActorsAddress + kFieldActorBytes * static_cast<uint32_t>(index);
    image_.bytes(at, &actor, offsetof(FieldActor, frame_data))
        .u32(at + 64, frame_data)
        .bytes(at + 68, bytes_of(actor, offsetof(FieldActor, work_x)), 16);
    return *this;
}

// Pointer words interrupt the copy at 100, 360 and 412: 100 + 4 + 256 + 4 + 48 + 4 + 156 = 572,
// the console's record size. Each later piece starts from offsetof, because the native pointers
// shift what lies behind them.
FieldImage &FieldImage::object_state(int index, const FieldObjectState &state, const ObjectStatePointers &pointers) {
    const uint32_t at = kFieldObjectStatesAddress + kFieldObjectStateBytes * static_cast<uint32_t>(index);
    image_.bytes(at, &state, 100)
        .u32(at + 100, pointers.label)
        .bytes(at + 104, bytes_of(state, offsetof(FieldObjectState, effect_footprint_strength)), 256)
        .u32(at + 360, pointers.script)
        .bytes(at + 364, bytes_of(state, offsetof(FieldObjectState, idle_animation)), 48)
        .u32(at + 412, pointers.collision_node)
        .bytes(at + 416, bytes_of(state, offsetof(FieldObjectState, collision_flags)), 156);
    return *this;
}

// The pieces add up to the console's record: 4 + 36 + 540 + 4 + 32 = 616 bytes.
FieldImage &FieldImage::player_record(int index, const FieldPlayerRecord &record) {
    const uint32_t at = kFieldPlayerRecordsAddress + kFieldPlayerRecordBytes * static_cast<uint32_t>(index);
    // The slot's pointers stay 0.
    image_.bytes(at, &record, 4)
        .fill(at + 4, kSlotPointerBytes, 0)
        .bytes(at + 4 + kSlotPointerBytes, &record.actor.active, kSlotBodyBytes)
        .u32(at + 580, 0)
        .bytes(at + 584, &record.unused_248, 32);
    return *this;
}

FieldImage &FieldImage::object_part(int index, const FieldObjectPart &part) {
    image_.bytes(kFieldObjectPartsAddress + kFieldObjectPartBytes * static_cast<uint32_t>(index), &part, sizeof part);
    return *this;
}

FieldImage &FieldImage::binding(int index, const FieldActorBinding &binding) {
    image_.bytes(kFieldActorBindingsAddress + sizeof binding * static_cast<uint32_t>(index), &binding, sizeof binding);
    return *this;
}

// A shorter table leaves the rest of the 48 bytes as they were.
FieldImage &FieldImage::turn_animations(const Bytes &table) {
    if (table.size() > kTurnAnimationBytes) {
        throw std::length_error("field image: the turn table holds 48 bytes");
    }
    image_.bytes(kFieldTurnAnimationsAddress, table.data(), table.size());
    return *this;
}

FieldImage &FieldImage::object_flag_handlers(const std::array<uint32_t, 16> &words) {
    for (size_t i = 0; i < words.size(); ++i) {
        image_.u32(kFieldObjectFlagHandlersAddress + 4 * static_cast<uint32_t>(i), words[i]);
    }
    return *this;
}

FieldImage &FieldImage::drop_handlers(const std::array<uint32_t, 4> &words) {
    for (size_t i = 0; i < words.size(); ++i) {
        image_.u32(kFieldDropHandlersAddress + 4 * static_cast<uint32_t>(i), words[i]);
    }
    return *this;
}

// The size check comes before any write, so a throw leaves the image and the cursor as they were.
// The entry's end is the exact end of the data, while the next block starts at a multiple of 4: 5
// bytes at 0x800CBB50 end at 0x800CBB55, and the next go to 0x800CBB58. Reusing an index repoints
// its entry but does not give back the earlier bytes.
uint32_t FieldImage::resource_entry(int index, const Bytes &data, uint32_t flags, uint16_t bound_animation_flags) {
    const uint32_t start = resource_cursor_;
    if (start + data.size() > kFieldResourceBufferAddress + kResourceBufferBytes) {
        throw std::length_error("field image: the resource buffer is full");
    }
    image_.bytes(start, data.data(), data.size());
    resource_cursor_ = align4(start + static_cast<uint32_t>(data.size()));
    const uint32_t at = kFieldResourceEntriesAddress + kFieldResourceEntryBytes * static_cast<uint32_t>(index);
    image_.u32(at, start)
        .u32(at + 4, start + static_cast<uint32_t>(data.size()))
        .u8(at + 8, 0)
        .u8(at + 9, static_cast<uint8_t>(index))
        .u16(at + 10, 0)
        .u16(at + 12, 0)
        .u16(at + 14, bound_animation_flags)
        .u32(at + 16, flags);
    return start;
}

// Unlike resource_entry it writes no entry, so the returned address has to be passed on, for
// example to event_scripts or actor_scripts.
uint32_t FieldImage::scene_data(const Bytes &data) {
    const uint32_t start = scene_cursor_;
    if (start + data.size() > kFieldSceneDataAddress + kSceneDataBytes) {
        throw std::length_error("field image: the scene data buffer is full");
    }
    image_.bytes(start, data.data(), data.size());
    scene_cursor_ = align4(start + static_cast<uint32_t>(data.size()));
    return start;
}

FieldImage &FieldImage::event_scripts(uint32_t address) {
    image_.u32(kFieldEventScriptsAddress, address);
    return *this;
}

FieldImage &FieldImage::actor_scripts(uint32_t address) {
    image_.u32(kFieldActorScriptsAddress, address);
    return *this;
}

void FieldImage::load() { kesh_unit_load(&kesh_unit_field, image_.data(), image_.data()); }

FieldActor field_actor(int index) {
    FieldActor actor{};
    actor.presence = 0;
    actor.control.set_mode(FIELD_ACTOR_MODE_COMMAND);
    actor.script_index = FieldActor::kNoScript;
    actor.tint_red = actor.tint_green = actor.tint_blue = 128;
    actor.object_index = static_cast<uint8_t>(index);
    actor.resource_index = static_cast<uint8_t>(index);
    actor.owner_slot = static_cast<uint8_t>(kFieldObjectSpriteSlot + index);
    actor.animation_active = 1;
    return actor;
}

FieldObjectPart field_object_part() {
    FieldObjectPart part{};
    part.tint_red = part.tint_green = part.tint_blue = 128;
    part.scale_xz = FieldObjectPart::kFullSize;
    part.scale_y = FieldObjectPart::kFullSize;
    return part;
}

// Works on the native arrays, not on a FieldImage. The actor and the part are replaced whole, but
// only the key of the object state is set; its other members keep what they held.
FieldActor &place_field_actor(int index, int32_t key) {
    g_field_actors[index] = field_actor(index);
    g_field_object_states[index].key = key;
    g_field_object_parts[index] = field_object_part();
    return g_field_actors[index];
}

// The entries hold raw pointers into the data, so it must not be resized while they are in use.
// Code that writes through an entry changes the caller's bytes.
void share_resource_data(const Bytes &data) {
    for (FieldResourceEntry &entry : g_field_resource_entries) {
        entry.start = const_cast<uint8_t *>(data.data());
        entry.end = entry.start + data.size();
    }
}

FieldFrameHalf::FieldFrameHalf() { clear(); }

// ClearOTagR links each entry to the one below it, which is why drawing starts at the last entry.
// Putting the cursor back at the start makes used() 0 again.
void FieldFrameHalf::clear() {
    ClearOTagR(context.ordering_table, kFieldOrderingTableEntries);
    primitives.fill(0);
    context.packet_cursor = primitives.data();
}

size_t FieldFrameHalf::used() const { return static_cast<size_t>(context.packet_cursor - primitives.data()); }

std::vector<std::string> draw_frame_half(const FieldFrameHalf &half) {
    RecordingRenderer recorder;
    SetVideoMode(PSRT_VIDEO_MODE_NTSC);
    ResetGraph(5);
    DrawSync(0);
    // Drops the lines the set-up calls produced, so that the trace holds only the half's own
    // drawing.
    recorder.clear();
    DrawOTag(&half.context.ordering_table[kFieldOrderingTableEntries - 1]);
    // Drawing may still be queued here; taking the lines before it ends could lose some.
    DrawSync(0);
    std::vector<std::string> lines = recorder.take();
    std::erase_if(lines, [](const std::string &line) { return line == "ResetBuffer" || line == "FlushBuffer"; });
    return lines;
}

}  // namespace kesh::test
