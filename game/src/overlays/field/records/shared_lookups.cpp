// Shared lookups of the field. The scene record table and the party script pages are disc data: every
// offset read from them is checked against the block it lies in before it is followed.
#include "game/src/overlays/field/records/shared_lookups.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/records/battle_context.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/core/little_endian.h"
#include "src/core/random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr int32_t kResourceNotFound = 107;
constexpr int32_t kCompanionKey = 2;
constexpr uint32_t kEventScriptTable = 0;  // the page's three leading offsets, in this order
constexpr uint32_t kPrivateScriptTable = 1;
constexpr uint32_t kActionTable = 2;
constexpr uint32_t kActionBytes = 8;
constexpr int64_t kBucketDistanceLimit = 149;  // in map units
constexpr int32_t kBucketSpan = 150;
constexpr int32_t kDefaultBuckets = 4;
constexpr int32_t kMostBuckets = 6;
constexpr uint8_t kLayoutChoosesBuckets = 80;  // a golem's layout byte from which its grid side counts
constexpr int32_t kRandomLimit = 32767;
// The weight of a bucket by its distance from the actor's own bucket.
constexpr int32_t kBucketWeights[kMostBuckets] = {1024, 341, 113, 37, 12, 4};

void resource_not_found(int32_t id) { record_game_diagnostic(0x8001, kResourceNotFound, id, 0); }

// A script address of a page's s16 offset table, or null when the table, its entry or the script it
// names lies outside the page.
const uint8_t *party_script(int32_t page, uint32_t table, int32_t entry) {
    if (page < 0 || page >= kFieldPartyScriptPages || entry < 0) {
        return nullptr;
    }
    const uint8_t *start = g_field_party_script_pages[page];
    const int64_t t = kesh::le::read_s32(start + 4 * table);
    const int64_t at = t + 2 * int64_t{entry};
    if (t < 0 || at + 2 > kFieldPartyScriptPageBytes) {
        return nullptr;
    }
    const int64_t script = t + kesh::le::read_s16(start + at);
    if (script < 0 || script >= kFieldPartyScriptPageBytes) {
        return nullptr;
    }
    return start + script;
}

int32_t distance_buckets() {
    const SavedGameLayout &saved = *g_field_game_state;
    const int32_t golem = saved.joined_golem;
    if (golem < 0 || golem >= static_cast<int32_t>(SavedGameLayout::kGolems)) {
        return kDefaultBuckets;
    }
    const GolemLogicLayout layout = saved.golem_records[golem].logic_layout;
    if (layout.byte < kLayoutChoosesBuckets) {
        return kDefaultBuckets;
    }
    return std::min(static_cast<int32_t>(layout.grid_bound()), kMostBuckets);
}

}  // namespace

std::span<const uint8_t> field_scene_data_from(const void *at) {
    const auto *p = static_cast<const uint8_t *>(at);
    const uint8_t *begin = g_field_scene_data_buffer;
    const uint8_t *end = begin + kFieldSceneDataBytes;
    if (p == nullptr || std::less<>()(p, begin) || !std::less<>()(p, end)) {
        return {};
    }
    return {p, static_cast<size_t>(end - p)};
}

std::span<const uint8_t> field_scene_data_at(const void *base, int64_t offset) {
    const std::span<const uint8_t> from = field_scene_data_from(base);
    if (from.empty()) {
        return {};
    }
    const int64_t at = (from.data() - g_field_scene_data_buffer) + offset;
    if (at < 0 || at >= int64_t{kFieldSceneDataBytes}) {
        return {};
    }
    return field_scene_data_from(g_field_scene_data_buffer + at);
}

void *field_find_resource(int32_t id) {
    auto *table = static_cast<uint8_t *>(g_field_scene_record_table);
    const size_t bytes = field_scene_data_from(table).size();
    if (bytes < 4) {
        resource_not_found(id);
        return nullptr;
    }
    // The first offset counts the entries and must itself lead inside the block, so every entry lies in it.
    const uint32_t entries = kesh::le::read_u32(table) / 4;
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t offset = kesh::le::read_u32(table + 4 * size_t{i});
        if (size_t{offset} + 2 > bytes) {
            break;  // a bad offset ends the search
        }
        if (kesh::le::read_u16(table + offset) == id) {
            return table + offset;
        }
    }
    resource_not_found(id);
    return nullptr;
}

bool FieldSceneTable::holds(size_t offset, size_t size) const { return kesh::le::fits(bytes, offset, size); }

uint16_t FieldSceneTable::u16(size_t offset) const { return kesh::le::read_u16(bytes, offset).value_or(0); }

FieldSceneTable field_scene_table_at(const void *resource) { return {field_scene_data_from(resource)}; }

FieldSceneTable field_scene_table(int32_t id) { return field_scene_table_at(field_find_resource(id)); }

void field_copy_words(const void *source, void *destination, int32_t bytes) {
    const int32_t words = bytes / 4;
    auto *to = static_cast<uint8_t *>(destination);
    const auto *from = static_cast<const uint8_t *>(source);
    for (int32_t i = 0; i < words; ++i) {
        // One word read and then written, so a destination just ahead of the source repeats words.
        uint32_t word = 0;
        if (from != nullptr) {
            std::memcpy(&word, from + 4 * i, 4);
        }
        std::memcpy(to + 4 * i, &word, 4);
    }
}

int32_t field_sort_keyed_list(FieldKeyedList *list) {
    const int32_t count = list->count;
    if (count <= 1) {
        return count;
    }
    // The game's exchange loop, kept as it is: it leaves the nearest first and the rest farthest first, and
    // the script machine's record query relies on both ends.
    const int32_t n = std::min(count, FieldKeyedList::kEntries);
    FieldKeyedPair *e = list->entries;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j + 1 < n; ++j) {
            if (static_cast<uint32_t>(e[j + 1].distance) < static_cast<uint32_t>(e[i].distance)) {
                std::swap(e[j + 1], e[i]);
            }
        }
    }
    return count;
}

int32_t field_distance_xz(const FieldActor *a, const FieldActor *b) {
    const int64_t dx = std::abs(int64_t{a->x} - b->x);
    const int64_t dz = std::abs(int64_t{a->z} - b->z);
    return static_cast<int32_t>(dx + dz);
}

int32_t field_is_actor_near_stored_position(int32_t key, int32_t half_width, int32_t half_depth) {
    const FieldActor *actor = field_lookup_actor(key);
    const FieldObjectState *object = field_find_object_state(key);
    if (field_is_no_actor(actor) || field_is_no_actor(object)) {
        return 0;
    }
    const int64_t dx = int64_t{object->target_x} - actor->x;
    const int64_t dz = int64_t{object->target_z} - actor->z;
    const bool inside = -half_width < dx && dx < half_width && -half_depth < dz && dz < half_depth;
    return inside ? -1 : 0;
}

void field_restore_actor_capacity_fraction(int32_t key, int32_t fraction) {
    FieldObjectState *object = field_find_object_state(key);
    if (field_is_no_actor(object)) {
        return;
    }
    field_heal_status(object, (static_cast<uint32_t>(fraction) * object->maximum_hp) >> 8);
}

const uint8_t *field_get_party_event_script(int32_t page, int32_t entry) {
    return party_script(page, kEventScriptTable, entry);
}

const uint8_t *field_get_party_private_script(int32_t page, int32_t entry) {
    return party_script(page, kPrivateScriptTable, entry);
}

const uint8_t *field_get_party_action(int32_t page, int32_t index) {
    if (page < 0 || page >= kFieldPartyScriptPages || index < 0) {
        return nullptr;
    }
    const uint8_t *start = g_field_party_script_pages[page];
    const int64_t a = kesh::le::read_s32(start + 4 * kActionTable);
    if (a < 0 || a + 4 > kFieldPartyScriptPageBytes) {
        return nullptr;
    }
    const int64_t action = a + 4 + kActionBytes * int64_t{index};
    if (index >= kesh::le::read_s32(start + a) || action + kActionBytes > kFieldPartyScriptPageBytes) {
        return nullptr;
    }
    return start + action;
}

int32_t field_select_distance_bucket(int32_t key) {
    const int32_t buckets = distance_buckets();
    // An actor that is not there stands in the first bucket; the draw is made all the same.
    int32_t own = 0;
    const FieldActor *companion = field_lookup_actor(kCompanionKey);
    const FieldActor *actor = field_lookup_actor(key);
    if (!field_is_no_actor(companion) && !field_is_no_actor(actor)) {
        const int64_t units = std::min(std::abs(int64_t{companion->x} - actor->x) / 256, kBucketDistanceLimit);
        own = std::min(static_cast<int32_t>(units) / (kBucketSpan / buckets), buckets - 1);
    }
    int32_t weights[kMostBuckets] = {};
    int32_t total = 0;
    for (int32_t k = 0; k < buckets; ++k) {
        weights[k] = kBucketWeights[std::abs(k - own)];
        total += weights[k];
    }
    const int32_t draw = total * kesh_native_rand() / kRandomLimit;
    int32_t cumulative = 0;
    for (int32_t k = 0; k < buckets; ++k) {
        cumulative += weights[k];
        if (cumulative > draw) {
            return k;
        }
    }
    return own;
}
