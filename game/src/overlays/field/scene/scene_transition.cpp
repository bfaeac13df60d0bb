// The scene change's request, and the resource entries whose plain fields the console kept over other field
// globals.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <algorithm>
#include <cstring>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/scene/scene_files.h"

int32_t g_field_pending_spawn_id = 0;
int32_t g_field_pending_music_id = -1;
int32_t g_field_pending_secondary_music_id = -1;

namespace {

constexpr int kFirstAliasedEntry = 9;
constexpr int kEndAliasedEntries = 13;
constexpr size_t kAliasedEntryBytes = 20;   // a console resource entry
constexpr size_t kPlainFieldsAt = 8;        // within it: past the two pointers
constexpr size_t kPlainFieldBytes = 12;     // multi_image .. flags
// Pointers can be wider here than on the console, so the start of the plain fields comes from the
// struct. The assertion holds their run to the console's 12 bytes, as they are copied byte by
// byte.
constexpr size_t kNativePlainFieldsAt = offsetof(FieldResourceEntry, multi_image);
static_assert(offsetof(FieldResourceEntry, flags) + sizeof(uint32_t) - kNativePlainFieldsAt == kPlainFieldBytes);

// Backs region bytes 72 to 75, so that what a push writes there comes back with the next pull.
uint8_t s_spare[4];

// The globals that lie where the console's entries 9 to 12 are, by byte of the region that begins with
// entry 9.
struct AliasedSpan {
    size_t first;
    size_t size;
    uint8_t *bytes;
};

// Maps a region offset to its global's byte, or null where no span covers it. The copies below use
// the result untested, so the spans must keep covering the offsets they visit: 8-19, 28-39, 48-59
// and 68-79. Entry 12's fifth plain byte is 20 * 3 + 8 + 4 = 72, the first spare byte.
uint8_t *region_byte(size_t at) {
    const AliasedSpan spans[] = {
        {4, sizeof g_field_group_bounds, reinterpret_cast<uint8_t *>(g_field_group_bounds)},
        {68, sizeof g_field_group_bounds_count, reinterpret_cast<uint8_t *>(&g_field_group_bounds_count)},
        {72, sizeof s_spare, s_spare},
        {76, sizeof g_field_effect_records, reinterpret_cast<uint8_t *>(g_field_effect_records)},
    };
    for (const AliasedSpan &span : spans) {
        if (at >= span.first && at < span.first + span.size) {
            return span.bytes + (at - span.first);
        }
    }
    return nullptr;
}

// The callback gets the entry's byte first and the global's second, and alone decides the
// direction of the copy.
template <typename Copy>
void for_each_aliased_byte(int end_entry, Copy copy) {
    for (int entry = kFirstAliasedEntry; entry < end_entry; ++entry) {
        uint8_t *plain = reinterpret_cast<uint8_t *>(&g_field_resource_entries[entry]) + kNativePlainFieldsAt;
        for (size_t k = 0; k < kPlainFieldBytes; ++k) {
            copy(plain + k, region_byte(kAliasedEntryBytes * (entry - kFirstAliasedEntry) + kPlainFieldsAt + k));
        }
    }
}

}  // namespace

void field_set_scene_parameters(int32_t scene, int32_t object, int32_t spawn, int32_t music, int32_t sound_bank,
                                int32_t secondary_music) {
    g_field_pending_scene_id = scene;
    g_field_pending_object_id = object;
    g_field_pending_spawn_id = spawn;
    g_field_pending_music_id = music;
    g_field_pending_sound_bank_id = sound_bank;
    g_field_pending_secondary_music_id = secondary_music;
    g_field_scene_request_pending = 1;
}

void kesh_native_field_resource_overlap_pull() {
    for_each_aliased_byte(kEndAliasedEntries, [](uint8_t *plain, const uint8_t *alias) { *plain = *alias; });
}

void kesh_native_field_resource_overlap_push(int32_t entry_end) {
    // An end of 11 copies entries 9 and 10; 9 or less copies nothing. The globals under the
    // entries left out keep their values.
    const int end = std::clamp<int32_t>(entry_end, kFirstAliasedEntry, kEndAliasedEntries);
    for_each_aliased_byte(end, [](const uint8_t *plain, uint8_t *alias) { *alias = *plain; });
}
