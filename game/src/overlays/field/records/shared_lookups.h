#pragma once
// Small services of the field that the records and others share: scene resources by id, the word copy, the
// keyed list order, distances, healing by a fraction, the party script pages and the distance bucket.

#include "game/src/overlays/field/actors/map_actors.h"

#include <cstddef>
#include <cstdint>
#include <span>

struct FieldKeyedPair {
    int32_t id;
    int32_t distance;
};

struct FieldKeyedList {
    static constexpr int32_t kEntries = 16;

    int32_t count;
    FieldKeyedPair entries[kEntries];
};

static_assert(sizeof(FieldKeyedList) == 132);

// The party members' script pages: three pages of 4,096 bytes from the field image.
inline constexpr int32_t kFieldPartyScriptPages = 3;
inline constexpr uint32_t kFieldPartyScriptPageBytes = 4096;
extern uint8_t g_field_party_script_pages[kFieldPartyScriptPages][kFieldPartyScriptPageBytes];

// The first resource of the scene's record table with that id, or null (with a diagnostic).
void *field_find_resource(int32_t id);
// The bytes of the scene data buffer from `at` to its end, which bound whatever a scene resource leads to;
// empty when `at` does not lie in the buffer.
std::span<const uint8_t> field_scene_data_from(const void *at);
// The same from `offset` bytes after `base` (a place in the buffer); empty when that lies outside it.
std::span<const uint8_t> field_scene_data_at(const void *base, int64_t offset);
// A scene resource's bytes as far as the scene data reaches (no resource: none); reads past them give 0.
struct FieldSceneTable {
    std::span<const uint8_t> bytes;

    bool present() const { return !bytes.empty(); }
    bool holds(size_t offset, size_t size = 1) const;
    uint8_t u8(size_t offset) const { return holds(offset) ? bytes[offset] : 0; }
    uint16_t u16(size_t offset) const;
    // The `size` bytes at `offset`, or null when they do not lie wholly inside.
    const uint8_t *at(size_t offset, size_t size) const { return holds(offset, size) ? bytes.data() + offset : nullptr; }
    // The count of a resource that begins with its u16 id and a u16 count.
    uint16_t count() const { return u16(2); }
};
FieldSceneTable field_scene_table_at(const void *resource);
// The scene's resource `id` (with the lookup's diagnostic when it has none).
FieldSceneTable field_scene_table(int32_t id);
// Copies bytes / 4 words in ascending order as a forward loop does; with no source, writes zero words.
void field_copy_words(const void *source, void *destination, int32_t bytes);
// Puts the nearest entry first and the others in falling distance; the count.
int32_t field_sort_keyed_list(FieldKeyedList *list);
int32_t field_distance_xz(const FieldActor *a, const FieldActor *b);
// -1 when the object's stored target lies strictly inside the box around the actor's position, else 0.
int32_t field_is_actor_near_stored_position(int32_t key, int32_t half_width, int32_t half_depth);
// Heals the object by fraction / 256 of its maximum hit points.
void field_restore_actor_capacity_fraction(int32_t key, int32_t fraction);
// Addresses inside page 0..2; null when the page's tables do not lead to a place inside the page.
const uint8_t *field_get_party_event_script(int32_t page, int32_t entry);
const uint8_t *field_get_party_private_script(int32_t page, int32_t entry);
const uint8_t *field_get_party_action(int32_t page, int32_t index);
// The golem's column choice: a weighted draw around the actor's distance from the companion, 0..5.
int32_t field_select_distance_bucket(int32_t key);
