/*
 * Reads a scene file into the map buffer, checks it whole, then copies out the lasting sections,
 * fills the actor resource entries and creates the actors of its layout. The check comes first
 * because the later steps follow the file's offsets and counts without testing them again. It also
 * leaves the end of the checked file in a static that bounds the image uploads. Resources are
 * loaded before actors: that step marks the scene's object slots absent, and each actor names one
 * of the entries it fills. The resource cursor is shared state that each geometry copy moves on.
 */
#include "game/src/overlays/field/scene/scene_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "game/src/overlays/field/actors/animation_slots.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/party_setup.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/runtime/actor_actions.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "game/src/overlays/field/word_fields.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "src/core/little_endian.h"
#include "src/field/field_run.h"
#include "src/field/map_records.h"
#include "src/gpu/graphics_boundary.h"

uint32_t g_field_scene_data_size = 0;

extern int32_t g_field_loaded_actor_count;
extern uint8_t g_field_chest_geometry[];

namespace {

using kesh::field_resources::read_tim;
using kesh::field_resources::Tim;
using kesh::field_resources::VramArea;
using kesh::le::read_s32;
using kesh::le::read_u16;
using kesh::le::read_u32;

// One 32-bit offset for each of the ten sections, 40 bytes.
constexpr uint32_t kHeaderBytes = 4 * kFieldSceneSections;
constexpr uint32_t kLayoutRecordBytes = 48;
constexpr uint32_t kActorsHeaderBytes = 8;
constexpr uint32_t kDescriptionBytes = 16;  // before the action slots
constexpr uint32_t kActionSlotBytes = 8;
constexpr uint32_t kPortraitBytes = 1184;
constexpr uint32_t kMostGroupBounds = 16;
constexpr int32_t kFirstSceneEntry = 3;
constexpr int32_t kMostDescriptions = kFieldResourceEntries - kFirstSceneEntry;  // entries 3 to 12
constexpr int32_t kMostSceneActors = 10;                                         // object slots 3 to 12
constexpr int32_t kChestEntry = 8;
constexpr uint8_t kChestSlot = 7;
constexpr uint32_t kChestGeometryBytes = 60;
// Ends a description's image list before its sixth place.
constexpr uint8_t kNoImage = 0xFF;
constexpr uint32_t kImagesPerDescription = 6;
constexpr uint8_t kHasActionsFlag = 0x80;  // of a description's flags
constexpr int32_t kFirstImageSlot = 2;
constexpr int32_t kActorPaletteRow = 500;
constexpr int32_t kPaletteRowEntries = 256;
constexpr uint32_t kNativeActionRows = 9;  // the field image's rows, entries 0 to 8

// Entries 9 to 12 reach past the image's action rows, over what the console keeps after them; natively
// their rows are kept here.
FieldActionRow s_extra_action_rows[kFieldResourceEntries - kNativeActionRows];

const uint8_t *s_checked_end = nullptr;  // the end of the scene file the check passed

// Doesn't return, so the code after a failed test may take the tested value as good. A reason
// longer than the buffer is cut, not overrun.
[[noreturn]] void refuse(const char *section, const char *fault) {
    char reason[160];
    std::snprintf(reason, sizeof reason, "the scene file's %s %s", section, fault);
    kesh_native_field_fail(reason);
}

// The enumerator is already a byte position, so it is added to the file without scaling.
uint32_t offset_of(const uint8_t *file, FieldSceneSection section) { return read_u32(file + section); }

// The image slot's place in video memory.
VramArea slot_area(int32_t slot, uint16_t width, uint16_t height) {
    // Slots run leftwards in 64-pixel columns, first along the top half and then along the lower
    // one: slot 2 is at x 704, slot 9 at 256, slot 10 at 896 in the lower half. A high slot gives
    // a negative x, which check_actors refuses.
    return slot < 10 ? VramArea{832 - 64 * slot, 0, width, height} : VramArea{1536 - 64 * slot, 256, width, height};
}

// Moves to the highest slot of the next description's images, which then fill downwards from it. A
// result of 6 to 9 jumps by four: from 2, three images give 5 and take slots 5, 4 and 3; two more
// give 7, moved to 11, and take 11 and 10. The check and the loading must both step through here,
// or the slots checked would not be the slots written.
int32_t advance_counter(int32_t counter, int32_t images) {
    if (images == 0) return counter >= 6 && counter <= 9 ? counter + 4 : counter;
    counter += images;
    return counter >= 6 && counter <= 9 ? counter + 4 : counter;
}

// A decoded view of one actor description. `bytes` still points into the scene file, where the
// action slots follow the 16 fixed bytes, so it is of use only while that buffer holds the file.
struct Description {
    const uint8_t *bytes;
    uint8_t flags;
    uint8_t images[kImagesPerDescription];
    uint16_t palette;
    uint16_t bound_animation_flags;
    int32_t action_count;

    // Counts up to the first 0xFF; an index after it is ignored, and a list without one has six
    // images.
    uint32_t image_count() const {
        uint32_t k = 0;
        while (k < kImagesPerDescription && images[k] != kNoImage) ++k;
        return k;
    }
};

// Offsets in the table count from the start of the actors section, not of the file. Nothing is
// bounded here: check_actors tests the table and the 16 bytes before it calls this.
Description description(const uint8_t *file, uint32_t c) {
    const uint8_t *actors = file + offset_of(file, FIELD_SCENE_ACTORS);
    const uint8_t *d = actors + read_s32(actors + kActorsHeaderBytes + 4 * c);
    Description out{d, d[1], {}, read_u16(d + 8), read_u16(d + 10), read_s32(d + 12)};
    std::memcpy(out.images, d + 2, kImagesPerDescription);
    return out;
}

uint32_t description_count(const uint8_t *file) { return read_u16(file + offset_of(file, FIELD_SCENE_ACTORS) + 6); }

// The image table gives no sizes, so the reader gets all bytes up to the file's end and has to
// find the image's extent itself.
std::optional<Tim> image_of(const uint8_t *file, const uint8_t *end, uint8_t index) {
    const uint8_t *images = file + offset_of(file, FIELD_SCENE_IMAGES);
    const uint8_t *image = images + read_s32(images + 4 * index);
    return read_tim({image, end});
}

// The same lookup without a bound, for a file that has passed the check.
const uint8_t *image_bytes(const uint8_t *file, uint8_t index) {
    const uint8_t *images = file + offset_of(file, FIELD_SCENE_IMAGES);
    return images + read_s32(images + 4 * index);
}

uint32_t align4(uint32_t n) { return (n + 3) & ~3u; }

void check_sections(const uint8_t *file, size_t size) {
    if (size < kHeaderBytes) refuse("section table", "is cut short");
    for (uint32_t s = 0; s < kFieldSceneSections; ++s) {
        // An offset equal to the size is let through: it is an empty section, and the tests of
        // each section decide whether that will do.
        if (read_u32(file + 4 * s) > size) refuse("section table", "points past the file's end");
    }
    // These five have no stored length: each ends where the next begins. Out of order, the
    // unsigned differences taken later would wrap to huge sizes.
    const FieldSceneSection contiguous[] = {FIELD_SCENE_EVENT_SCRIPTS, FIELD_SCENE_STRINGS, FIELD_SCENE_ACTOR_SCRIPTS,
                                            FIELD_SCENE_RECORDS, FIELD_SCENE_ACTORS};
    for (size_t i = 1; i < std::size(contiguous); ++i) {
        if (offset_of(file, contiguous[i - 1]) > offset_of(file, contiguous[i])) {
            refuse("section table", "has its script, string and record sections out of order");
        }
    }
}

// Whether `bytes` bytes at `offset` lie inside the file.
bool inside(size_t size, uint64_t offset, uint64_t bytes) { return offset <= size && bytes <= size - offset; }

void check_preserved(const uint8_t *file, size_t size) {
    const uint32_t portraits = offset_of(file, FIELD_SCENE_PORTRAITS);
    if (!inside(size, portraits, 4)) refuse("portraits", "are cut short");
    // Held in 64 bits so that the product with the portrait size can't overflow and slip under the
    // limit.
    const uint64_t count = read_u32(file + portraits);
    if (!inside(size, portraits + 4ull, count * kPortraitBytes)) refuse("portraits", "run past the file's end");
    // Adds up what field_preserve_scene_sections will use, each piece raised to whole words as its
    // copies are: a 10-byte string section costs 12. A change to the pieces kept there has to be
    // made here too.
    const uint64_t used = uint64_t{align4(offset_of(file, FIELD_SCENE_ACTOR_SCRIPTS) - offset_of(file, FIELD_SCENE_STRINGS))} +
                          align4(offset_of(file, FIELD_SCENE_STRINGS) - offset_of(file, FIELD_SCENE_EVENT_SCRIPTS)) +
                          align4(offset_of(file, FIELD_SCENE_RECORDS) - offset_of(file, FIELD_SCENE_ACTOR_SCRIPTS)) +
                          align4(offset_of(file, FIELD_SCENE_ACTORS) - offset_of(file, FIELD_SCENE_RECORDS)) +
                          count * kPortraitBytes;
    if (used > kFieldSceneDataBytes) refuse("strings, scripts, records and portraits", "don't fit the 18,472-byte scene data buffer");
    const uint32_t bounds = offset_of(file, FIELD_SCENE_GROUP_BOUNDS);
    if (!inside(size, bounds, 4)) refuse("group bounds", "are cut short");
    const uint32_t bound_count = read_u32(file + bounds);
    // The bounds go to their own array of 16 words, so they have a limit apart from the data
    // buffer's.
    if (bound_count > kMostGroupBounds) refuse("group bounds", "hold more than 16 words");
    if (!inside(size, bounds + 4ull, 4ull * bound_count)) refuse("group bounds", "run past the file's end");
}

void check_layout(const uint8_t *file, size_t size) {
    const uint32_t layout = offset_of(file, FIELD_SCENE_LAYOUT);
    if (!inside(size, layout, 4)) refuse("actor layout", "is cut short");
    const int32_t count = read_s32(file + layout);
    // A negative count is caught before the cast, which would turn it into a huge one.
    if (count < 0 || !inside(size, layout + 4ull, uint64_t(count) * kLayoutRecordBytes)) {
        refuse("actor layout", "runs past the file's end");
    }
    int32_t active = 0;
    for (int32_t i = 0; i < count; ++i) {
        FieldLayoutRecord record;
        // Copied out because the section may start at any byte, while the record's fields need
        // alignment.
        std::memcpy(&record, file + layout + 4 + kLayoutRecordBytes * i, sizeof record);
        if (!record.active()) continue;
        if (++active > kMostSceneActors) refuse("actor layout", "has more active actors than object slots 3 to 12");
        // The source counts from entry 3, so 9 is the highest allowed: 9 + 3 = 12.
        if (record.source > kFieldResourceEntries - 1 - kFirstSceneEntry) {
            refuse("actor layout", "names an actor resource past entry 12");
        }
    }
}

void check_actors(const uint8_t *file, size_t size) {
    const uint32_t actors = offset_of(file, FIELD_SCENE_ACTORS);
    if (!inside(size, actors, kActorsHeaderBytes)) refuse("actor descriptions", "are cut short");
    const uint32_t n = description_count(file);
    if (n > static_cast<uint32_t>(kMostDescriptions)) refuse("actor descriptions", "are more than resource entries 3 to 12");
    if (!inside(size, actors + uint64_t{kActorsHeaderBytes}, 4ull * n)) refuse("actor descriptions", "run past the file's end");
    const uint32_t geometry = offset_of(file, FIELD_SCENE_GEOMETRY);
    // One offset more than there are descriptions, because each geometry ends at the next one's
    // start.
    if (n > 0 && !inside(size, geometry, 4ull * (n + 1))) refuse("actor geometry", "is cut short");
    const uint32_t images = offset_of(file, FIELD_SCENE_IMAGES);
    int32_t counter = kFirstImageSlot;
    for (uint32_t c = 0; c < n; ++c) {
        // The stored offset is signed and the sum is taken in 64 bits, so one that reaches back
        // before the file shows as negative.
        const int64_t at = int64_t{actors} + read_s32(file + actors + kActorsHeaderBytes + 4 * c);
        if (at < 0 || !inside(size, static_cast<uint64_t>(at), kDescriptionBytes)) {
            refuse("actor descriptions", "point past the file's end");
        }
        const Description d = description(file, c);
        // The load copies this many slots into a fixed row, so the count is held to the row's
        // size, and a negative one is refused before it becomes a size.
        if (d.action_count < 0 || d.action_count > static_cast<int32_t>(kFieldActionSlots)) {
            refuse("actor descriptions", "have more actions than a 50-slot row");
        }
        if (!inside(size, static_cast<uint64_t>(at) + kDescriptionBytes, uint64_t(d.action_count) * kActionSlotBytes)) {
            refuse("actor descriptions", "run past the file's end");
        }
        const int64_t from = read_s32(file + geometry + 4 * c), to = read_s32(file + geometry + 4 * (c + 1));
        // The raised length is tested because the copy reads whole words: 10 bytes of geometry
        // need 12 in the file.
        if (from < 0 || to < from || !inside(size, uint64_t(geometry) + uint64_t(from), uint64_t(align4(uint32_t(to - from))))) {
            refuse("actor geometry", "runs past the file's end");
        }
        const uint32_t k = d.image_count();
        // Advanced for a description without images too, in step with field_load_actor_resources.
        counter = advance_counter(counter, static_cast<int32_t>(k));
        for (uint32_t i = 0; i < k; ++i) {
            if (!inside(size, images + 4ull * d.images[i], 4)) refuse("actor images", "are cut short");
            const int64_t image = int64_t{images} + read_s32(file + images + 4 * d.images[i]);
            // The image's start alone is tested here; the reader and the pixel count below find
            // out whether its contents fit in what is left.
            if (image < 0 || image > static_cast<int64_t>(size)) refuse("actor images", "point past the file's end");
            const std::optional<Tim> tim = image_of(file, file + size, d.images[i]);
            if (!tim || !tim->holds_pixels(size_t{tim->width} * tim->height)) refuse("actor images", "hold a broken image");
            // Image i goes i slots below the counter, the same place the upload works out from the
            // entry's slot index.
            if (!slot_area(counter - static_cast<int32_t>(i), tim->width, tim->height).inside_video_memory()) {
                refuse("actor images", "don't fit their image slots in video memory");
            }
        }
    }
}

}  // namespace

uint8_t *field_scene_file_buffer() { return kesh_native_arena_place(kFieldSceneFileAddress); }

size_t field_scene_file_room() { return kFieldMapBufferBytes - (kFieldSceneFileAddress - kFieldMapBufferAddress); }

void field_check_scene_file(const uint8_t *file, size_t size) {
    // Cleared first, so while a check runs, or after one that fails, no end from an earlier file
    // is left for the uploads to use.
    s_checked_end = nullptr;
    // Comes before the others, which read the section offsets that it proves to be present and
    // within the file.
    check_sections(file, size);
    check_preserved(file, size);
    check_layout(file, size);
    check_actors(file, size);
    s_checked_end = file + size;
}

size_t field_read_scene_file(int32_t scene) {
    // The top bit of a 16-bit scene number is dropped: 0x8005 reads scene 5, resource 1548 + 5 =
    // 1553.
    const int32_t resource = kFieldFirstSceneResource + (scene & 0x7FFF);
    const int32_t result = cdrom_queue_read_room(resource, field_scene_file_buffer(), field_scene_file_room());
    // The read is only queued above, so the buffer can't be checked until the queue has drained.
    cdrom_wait_queue_empty();
    if (result < 0) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "scene file %d (disc resource %d) could not be read", scene & 0x7FFF, resource);
        kesh_native_field_fail(reason);
    }
    field_check_scene_file(field_scene_file_buffer(), static_cast<size_t>(result));
    return static_cast<size_t>(result);
}

// Packs the pieces one after another and points the globals at the copies, so the next call, which
// starts again at the buffer's beginning, overwrites what those pointers show. There is no bound
// here: check_preserved has already refused a file whose pieces don't fit.
void field_preserve_scene_sections(const uint8_t *file) {
    uint8_t *buffer = g_field_scene_data_buffer;
    uint32_t used = 0;
    auto keep = [&](uint32_t from, uint32_t to) -> void * {
        // Each piece starts on a whole word whatever the length of the one before: after 10 bytes
        // the next goes to 12.
        used = align4(used);
        uint8_t *at = buffer + used;
        std::memcpy(at, file + from, to - from);
        used += to - from;
        return at;
    };
    const uint32_t event = offset_of(file, FIELD_SCENE_EVENT_SCRIPTS), strings = offset_of(file, FIELD_SCENE_STRINGS);
    const uint32_t actor_scripts = offset_of(file, FIELD_SCENE_ACTOR_SCRIPTS), records = offset_of(file, FIELD_SCENE_RECORDS);
    const uint32_t actors = offset_of(file, FIELD_SCENE_ACTORS), portraits = offset_of(file, FIELD_SCENE_PORTRAITS);
    g_field_scene_strings = keep(strings, actor_scripts);
    g_field_event_scripts = static_cast<const uint8_t *>(keep(event, strings));
    g_field_actor_scripts = static_cast<const uint8_t *>(keep(actor_scripts, records));
    g_field_actor_scripts_bytes = records - actor_scripts;
    g_field_scene_record_table = keep(records, actors);
    const uint32_t count = read_u32(file + portraits);
    g_field_scene_portrait_count = count;
    // The count word is left out of the copy and kept in its own global.
    g_field_scene_portraits = keep(portraits + 4, portraits + 4 + count * kPortraitBytes);
    g_field_scene_data_size = used;
    const uint32_t bounds = offset_of(file, FIELD_SCENE_GROUP_BOUNDS);
    g_field_group_bounds_count = read_u32(file + bounds);
    std::memcpy(g_field_group_bounds, file + bounds + 4, 4 * g_field_group_bounds_count);
}

// Entries 0 to 8 use the image's rows, and entry 9 takes row 0 of the extra ones. The entry must
// be from 0 to 12, as nothing past that is caught.
FieldActionRow &field_resource_action_row(int32_t entry) {
    if (static_cast<uint32_t>(entry) < kNativeActionRows) {
        return g_field_resource_actions[entry];
    }
    return s_extra_action_rows[entry - kNativeActionRows];
}

// Raising the length keeps the cursor on a whole word if it began on one, and reads up to three
// bytes past `end`, which the scene check has allowed for.
void field_copy_scene_geometry(const uint8_t *src, const uint8_t *end) {
    const size_t bytes = align4(static_cast<uint32_t>(end - src));
    uint8_t *buffer_end = g_field_resource_buffer + kFieldResourceBufferBytes;
    // The cursor is tested against both ends before the room is taken, so the subtraction can't
    // come out negative. Too little room stops the field with nothing copied.
    if (g_field_resource_cursor < g_field_resource_buffer || g_field_resource_cursor > buffer_end ||
        bytes > static_cast<size_t>(buffer_end - g_field_resource_cursor)) {
        kesh_native_field_fail("the scene file's actor geometry doesn't fit the resource buffer");
    }
    std::memcpy(g_field_resource_cursor, src, bytes);
    g_field_resource_cursor += bytes;
}

void field_upload_actor_image(const uint8_t *image, int32_t image_slot, int32_t actor_index, int32_t upload_palette) {
    // Without a passed check nothing is uploaded. Only the upper end is compared, so the caller
    // must pass an address inside the checked file.
    if (s_checked_end == nullptr || image == nullptr || image >= s_checked_end) return;
    const std::optional<Tim> tim = read_tim({image, s_checked_end});
    if (!tim) return;
    if (upload_palette != 0 && tim->has_clut()) {
        // Two bytes a colour, so a 512-byte palette gives 256 entries; 1024 is the full width of
        // video memory.
        const auto entries = static_cast<int32_t>(std::min<size_t>(tim->colours.size() / 2, 1024));
        kesh::field_resources::upload_texels({0, kActorPaletteRow + actor_index, entries, 1}, tim->colours.data());
    }
    kesh::field_resources::upload_texels(slot_area(image_slot, tim->width, tim->height), tim->pixels.data());
    kesh_graphics_wait(0);
}

int32_t g_field_last_actor_multi_image = 0;

// Description c fills entry 3 + c. The file must have passed field_check_scene_file, and the entry
// before the first one must be set already, as a description without images takes its slot and
// attribute from it.
void field_load_actor_resources(const uint8_t *file) {
    g_field_last_actor_multi_image = 0;
    // Clears the actors of the previous scene, so a call made after field_load_scene_actors would
    // remove the new ones.
    for (int32_t i = kFirstSceneEntry; i < kFieldActors; ++i) g_field_actors[i].presence = FieldActor::kAbsent;
    bool last_several = false, any_with_images = false;
    FieldResourceEntry &chest = g_field_resource_entries[kChestEntry];
    // Set before the loop, so in a scene with six or more descriptions the sixth writes its own
    // values over entry 8 (3 + 5).
    chest = {};
    chest.start = g_field_chest_geometry;
    chest.end = g_field_chest_geometry + kChestGeometryBytes;
    chest.slot_index = kChestSlot;
    chest.flags = FieldResourceEntry::kLoadedBit;

    const uint32_t n = description_count(file);
    const uint8_t *geometry = file + offset_of(file, FIELD_SCENE_GEOMETRY);
    int32_t counter = kFirstImageSlot;
    for (uint32_t c = 0; c < n; ++c) {
        const int32_t index = kFirstSceneEntry + static_cast<int32_t>(c);
        FieldResourceEntry &entry = g_field_resource_entries[index];
        const FieldResourceEntry &previous = g_field_resource_entries[index - 1];
        const Description d = description(file, c);
        const uint32_t k = d.image_count();
        counter = advance_counter(counter, static_cast<int32_t>(k));
        // No images of its own: the entry shares the previous one's image slot. Each entry still
        // has a palette row of its own, 500 + its index, so the previous row is copied down by
        // one: for c = 1, entry 4, row 503 goes to 504.
        if (k == 0) {
            const RECT row{0, static_cast<int16_t>(kActorPaletteRow + 2 + c), kPaletteRowEntries, 1};
            kesh_graphics_copy(&row, 0, kActorPaletteRow + 3 + static_cast<int32_t>(c));
            entry.attribute = previous.attribute;
            entry.slot_index = previous.slot_index;
            entry.multi_image = 0;
        } else {
            entry.slot_index = static_cast<uint8_t>(counter);
            entry.attribute = d.palette;
            // Set where a description with several images follows one with a single image, passing
            // over those with none. Image counts 1, 3, 2, 1, 2 give 0, 1, 0, 0, 1. It must be
            // worked out before the two flags below take in this description.
            entry.multi_image = k > 1 && any_with_images && !last_several;
            last_several = k > 1;
            any_with_images = true;
            g_field_last_actor_multi_image = last_several ? 1 : 0;
        }
        // Start and end are the cursor before and after the copy, so the range includes the
        // padding to a whole word.
        entry.start = g_field_resource_cursor;
        field_copy_scene_geometry(geometry + read_s32(geometry + 4 * c), geometry + read_s32(geometry + 4 * (c + 1)));
        entry.end = g_field_resource_cursor;
        entry.flags = ((d.flags & kHasActionsFlag) ? FieldResourceEntry::kHasActionsBit : 0) | FieldResourceEntry::kLoadedBit;
        entry.bound_animation_flags = d.bound_animation_flags;
        FieldActionRow &row = field_resource_action_row(index);
        // Copies just the slots the description has; the rest of the row keeps what it held.
        std::memcpy(row.slots, d.bytes + kDescriptionBytes, size_t(d.action_count) * kActionSlotBytes);
        // Only the first image brings a palette, which the entry's other images share.
        for (uint32_t i = 0; i < k; ++i) {
            field_upload_actor_image(image_bytes(file, d.images[i]), entry.slot_index - static_cast<int32_t>(i),
                                     index, i == 0);
        }
    }
}

// Records are walked by `i`, object slots by `created`, and the two part as soon as a record is
// inactive. The count and the records are taken as checked; resource entries must be loaded first.
void field_load_scene_actors(const FieldSceneLayout *layout) {
    g_field_loaded_actor_count = kFirstSceneEntry;
    int32_t created = 0;
    // The layout lies in the scene file at the offset the file gives: read by bytes, whatever its alignment.
    const auto *bytes = reinterpret_cast<const uint8_t *>(layout);
    const int32_t count = read_s32(bytes);
    for (int32_t i = 0; i < count; ++i) {
        FieldLayoutRecord record;
        std::memcpy(&record, bytes + 4 + kLayoutRecordBytes * i, sizeof record);
        const int32_t slot = kFirstSceneEntry + created;
        // The file's check counts the records active in the file, but a record's action can activate one
        // that is not: past the ten object slots such a record has no slot to take.
        const bool has_slot = created < kMostSceneActors;
        // Done for an inactive record as well, since the slot is still free then, and before the
        // action below is installed.
        if (has_slot) g_field_object_states[slot].current_hp.word &= ~FieldValueWord::kBossBit;
        // Gets the local copy, which it may change; the active bit is therefore tested after it,
        // not before.
        field_install_actor_action(&record, i);
        if (!record.active()) continue;
        if (!has_slot) refuse("actor layout", "activates more actors than object slots 3 to 12");
        FieldObjectState &state = g_field_object_states[slot];
        FieldActor &actor = g_field_actors[slot];
        // The layout numbers its sources from 0, the resource entries of a scene from 3.
        field_initialize_actor_record(slot, record.source + kFirstSceneEntry);
        actor.presence = record.hidden() ? FieldActor::kHidden : 0;
        actor.control.set_golem_color(word_field(record.control, FieldLayoutRecord::kGolemColorMask));
        actor.control.word = with_word_field(actor.control.word, FieldActorControl::kPaletteMask,
                                             word_field(record.control, FieldLayoutRecord::kPaletteMask));
        // Positions are kept with eight fraction bits: an x of 300 becomes 76,800. The record has
        // just two bits for y, so an actor starts at 0 to 3 units of height.
        actor.x = static_cast<int32_t>(word_field(record.position, FieldLayoutRecord::kXMask)) * 256;
        actor.z = static_cast<int32_t>(word_field(record.position, FieldLayoutRecord::kZMask)) * 256;
        actor.y = static_cast<int32_t>(word_field(record.position, FieldLayoutRecord::kYMask)) * 256;
        state.movement.set_invulnerable(false);
        state.contact.word &= ~(FieldContactWord::kActionPendingBit | FieldContactWord::kTargetedBit |
                                FieldContactWord::kNoHitTestBit);
        const FieldObjectPart &part = g_field_object_parts[slot];
        state.tint_red = part.tint_red;
        state.tint_green = part.tint_green;
        state.tint_blue = part.tint_blue;
        state.tint_timer = 0;
        state.interaction_kind = 0;
        // The actor starts with full hit points, the flag bits of the maximum masked off. The
        // displayed value keeps its own boss bit, while the current one is written without it.
        const uint32_t hp = state.maximum_hp & FieldValueWord::kValueMask;
        state.current_hp.word = hp;
        state.hp_display.word = hp | (state.hp_display.word & FieldValueWord::kBossBit);
        // Follows the record's place in the layout, not the object slot: if record 0 is inactive,
        // record 1 takes slot 3 with key 4.
        state.key = i + kFirstSceneEntry;
        state.group.flags = static_cast<int32_t>(record.control);
        state.enabled_events = record.enabled_events;
        std::memcpy(state.scripts, record.scripts, sizeof state.scripts);
        field_restart_actor_animation(&actor);
        // Reached by active records alone, so the slots fill without gaps. The loaded count began
        // at 3 and so includes the slots before the scene's own.
        ++created;
        ++g_field_loaded_actor_count;
    }
}

// Masks the selector as field_read_scene_file does, so both name the same resource. It only queues
// the seek and doesn't wait for it.
void field_seek_scene_resource(int32_t selector) { cdrom_queue_seek(kFieldFirstSceneResource + (selector & 0x7FFF)); }
