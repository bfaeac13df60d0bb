#pragma once
// An actor resource entry: where a loaded resource package's data lies in the resource buffer
// ([start, end)), where its images went in video memory, and what it holds.

#include <cstddef>
#include <cstdint>

struct FieldResourceEntry {
    static constexpr uint32_t kHasActionsBit = 0x1;  // of flags: party members and fighters
    static constexpr uint32_t kLoadedBit = 0x2;

    uint8_t *start;
    uint8_t *end;
    uint8_t multi_image;
    uint8_t slot_index;  // the video-memory slot of the entry's images
    union {
        uint16_t attribute;  // a palette
        uint16_t sound_cue;
    };
    uint16_t unused_c;
    uint16_t bound_animation_flags;
    uint32_t flags;

    bool has_actions() const { return flags & kHasActionsBit; }
};

static_assert(offsetof(FieldResourceEntry, multi_image) == 16 && offsetof(FieldResourceEntry, flags) == 24 &&
              sizeof(FieldResourceEntry) == 32);

inline constexpr int kFieldResourceEntries = 13;
extern FieldResourceEntry g_field_resource_entries[kFieldResourceEntries];

// Replaces the entry's data with actor resource package `package`, its images in video-memory slot `slot`.
void field_load_resource_entry(int32_t slot, int32_t package, int32_t entry);
