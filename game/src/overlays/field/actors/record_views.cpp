// Views of the field's records by index, past the native arrays through the units' console bytes.
#include "game/src/overlays/field/actors/record_views.h"

#include "generated/units/field_globals.h"
#include "src/core/unit.h"

#include <array>
#include <cstddef>

namespace {

// Console strides of the arrays.
constexpr uint32_t kActorBytes = 84;
// This is the largest of the three strides, and it also sizes the scratch buffers in decode_into
// and commit. A record type with a longer stride would overrun them unless this size grows too.
constexpr uint32_t kObjectStateBytes = 572;
constexpr uint32_t kObjectPartBytes = 72;
constexpr size_t kRing = 4;

// kesh_native_field_motion_view casts a native actor straight to FieldMotionRecord, so the two
// layouts must agree. This checks their size only; member order has to be kept in step by hand.
static_assert(sizeof(FieldMotionRecord) == sizeof(FieldActor), "an effect record has the actor's members");

template <typename T>
struct Ring {
    // Slots are handed out in rotation, so a fifth read of one kind reuses the first slot and
    // changes what an older pointer shows.
    std::array<T, kRing> views{};
    uint32_t next = 0;
};

Ring<FieldActor> kesh_native_field_actor_view_views;
Ring<FieldMotionRecord> kesh_native_field_motion_view_views;
Ring<FieldObjectState> kesh_native_field_object_state_view_views;
Ring<FieldObjectPart> kesh_native_field_object_part_view_views;
// The write views stand apart from the rings, so reads made between fetching a record and
// committing it can't overwrite the pending edits.
FieldActor s_actor_write_view;
FieldObjectState s_object_state_write_view;

// The cast turns -1 into 4294967295, so a single comparison sends both negative and too-large
// indexes to the console path.
bool native(int32_t index) { return static_cast<uint32_t>(index) < kFieldActors; }

// The arithmetic is unsigned and wraps at 32 bits, which makes negative indexes work: with a
// stride of 84, index 13 lands 1092 bytes past the array's start and index -1 lands 84 bytes
// before it.
uint32_t console_address(const void *array, uint32_t stride, int32_t index) {
    return kesh_unit_ps1_address(array) + static_cast<uint32_t>(index) * stride;
}

// The console bytes of element `index` decoded into `view`; pointers no unit translates become null.
template <typename T>
T *decode_into(T &view, const void *array, uint32_t stride, int32_t index, KeshUnitElementConverter decoder) {
    std::array<uint8_t, kObjectStateBytes> console{};
    kesh_unit_read_ps1(console_address(array, stride, index), console.data(), stride);
    // The slot may still hold an earlier record, so it is cleared before decoding.
    view = T{};
    kesh_unit_decode_lenient(decoder, console.data(), &view);
    return &view;
}

template <typename T>
T *read_view(Ring<T> &ring, const void *array, uint32_t stride, int32_t index, KeshUnitElementConverter decoder) {
    T &view = ring.views[ring.next++ % kRing];
    return decode_into(view, array, stride, index, decoder);
}

template <typename T>
void commit(const T *view, const void *array, uint32_t stride, int32_t index, KeshUnitElementConverter encoder) {
    std::array<uint8_t, kObjectStateBytes> console{};
    kesh_unit_encode_lenient(encoder, view, console.data());
    // Only `stride` bytes go back, although the scratch buffer is sized for the largest record;
    // writing all of it would spill over the neighbouring actors.
    kesh_unit_write_ps1(console_address(array, stride, index), console.data(), stride);
}

}  // namespace

FieldActor *kesh_native_field_actor_view(int32_t index) {
    if (native(index)) {
        return &g_field_actors[index];
    }
    return read_view(kesh_native_field_actor_view_views, g_field_actors, kActorBytes, index,
                     kesh_unit_decode_element_g_field_actors);
}

FieldMotionRecord *kesh_native_field_motion_view(int32_t index) {
    if (native(index)) {
        return reinterpret_cast<FieldMotionRecord *>(&g_field_actors[index]);
    }
    // The address and stride are the actor array's; only the decoder differs, reading the same
    // bytes as an effect record.
    return read_view(kesh_native_field_motion_view_views, g_field_actors, kActorBytes, index,
                     kesh_unit_decode_element_g_field_effect_records);
}

FieldObjectState *kesh_native_field_object_state_view(int32_t index) {
    if (native(index)) {
        return &g_field_object_states[index];
    }
    return read_view(kesh_native_field_object_state_view_views, g_field_object_states, kObjectStateBytes, index,
                     kesh_unit_decode_element_g_field_object_states);
}

FieldObjectPart *kesh_native_field_object_part_view(int32_t index) {
    if (native(index)) {
        return &g_field_object_parts[index];
    }
    return read_view(kesh_native_field_object_part_view_views, g_field_object_parts, kObjectPartBytes, index,
                     kesh_unit_decode_element_g_field_object_parts);
}

FieldActor *kesh_native_field_actor_for_write(int32_t index) {
    if (native(index)) {
        return &g_field_actors[index];
    }
    return decode_into(s_actor_write_view, g_field_actors, kActorBytes, index, kesh_unit_decode_element_g_field_actors);
}

void kesh_native_field_actor_commit(int32_t index, const FieldActor *view) {
    // For a native index the caller edited the record itself, so there is nothing to copy back.
    if (!native(index)) {
        commit(view, g_field_actors, kActorBytes, index, kesh_unit_encode_element_g_field_actors);
    }
}

FieldObjectState *kesh_native_field_object_state_for_write(int32_t index) {
    if (native(index)) {
        return &g_field_object_states[index];
    }
    return decode_into(s_object_state_write_view, g_field_object_states, kObjectStateBytes, index,
                       kesh_unit_decode_element_g_field_object_states);
}

// `index` must be the one the view was fetched with, since the view doesn't remember where it came
// from.
void kesh_native_field_object_state_commit(int32_t index, const FieldObjectState *view) {
    if (!native(index)) {
        commit(view, g_field_object_states, kObjectStateBytes, index, kesh_unit_encode_element_g_field_object_states);
    }
}
