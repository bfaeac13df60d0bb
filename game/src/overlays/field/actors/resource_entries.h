#pragma once
// Actor resource entries: the sprite sheets and frame tables of actor resource packages. Each entry's data
// lies in one compacting buffer ([start, end)), packed from its start so the next load appends at the
// cursor; the package's images go to video memory at places the entry and its video-memory slot fix.
//
// Packages come from the disc: every section offset, length and rectangle is checked before a byte is
// copied, and a package that fails unpacks nothing and records one diagnostic.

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
    bool loaded() const { return flags & kLoadedBit; }
};

static_assert(offsetof(FieldResourceEntry, multi_image) == 16 && offsetof(FieldResourceEntry, flags) == 24 &&
              sizeof(FieldResourceEntry) == 32);

inline constexpr int kFieldResourceEntries = 13;
inline constexpr int kFieldPartyEntries = 3;        // 0..2: the party members'
inline constexpr int kFieldScriptEntries = 8;       // 0..7 are chosen first, then 8, then 9
inline constexpr size_t kFieldResourceBufferBytes = 67620;
inline constexpr int32_t kFieldFirstActorPackage = 2898;  // disc resource of actor resource package 0
inline constexpr uint16_t kFieldSlotAnimationFlags = 47;  // bound_animation_flags of a party slot's entry

extern FieldResourceEntry g_field_resource_entries[kFieldResourceEntries];
// At field start-up the common texture; afterwards the loaded entries' data, packed from the start.
extern uint8_t g_field_resource_buffer[kFieldResourceBufferBytes];
// The first free byte of g_field_resource_buffer.
extern uint8_t *g_field_resource_cursor;

// Unpacks an actor resource package (a table of 32-bit section offsets, 1 to 3 TIMs, then the entry's
// data) for video-memory slot `slot` into entry `entry`: the data is appended at the cursor and becomes
// the entry's start, the images are uploaded.
void field_unpack_resource_package(const uint8_t *package, int32_t size, int32_t slot, int32_t entry);
// Reads the disc resource whole into the disc buffer, waits for it and unpacks it.
void field_load_resource_package(int32_t resource, int32_t slot, int32_t entry);
// Loads a party slot's entry from disc resource `resource`, marking it with the alternate layout, and
// restarts actor `slot`'s sprite animation on it.
void field_load_actor_resource_slot(int32_t entry, int32_t slot, int32_t resource, int32_t alternate);
// Picks an entry for video-memory slot `slot` and loads actor package `package` into it; the entry.
int32_t field_find_or_load_resource_entry(int32_t slot, int32_t package);
// Replaces the entry's data with actor resource package `package`, its images in video-memory slot `slot`.
void field_load_resource_entry(int32_t slot, int32_t package, int32_t entry);
// Removes a loaded entry's data from the buffer, moving the later data down; the entry keeps its loaded
// bit (its caller reloads it).
void field_release_resource_entry(int32_t entry);
// Uploads the common texture the field image leaves at the start of the resource buffer.
void field_upload_common_texture();
