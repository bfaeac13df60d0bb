/*
 * Unpacks sprite packages into one shared resource buffer and into video memory, and keeps the
 * entries that say which stretch of the buffer each package owns. A load appends at
 * g_field_resource_cursor: the package is checked and planned whole, then its data section is
 * copied, the cursor advanced and the images uploaded. Releasing an entry closes its gap by moving
 * later data down, so pointers held by other entries and by actors are lowered with it. An entry's
 * start must therefore be read from the cursor after any release, its end after the unpack, and
 * animations restarted only once both are set.
 */
#include "game/src/overlays/field/actors/resource_entries.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/actors/resource_images.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/actors/sprite_frames.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

namespace {

using kesh::field_resources::Tim;
using kesh::field_resources::VramArea;

constexpr int kMostSections = 4;
constexpr int kFewestSections = 2;
// The last section is the animation data, so a package holds one image fewer than it has sections:
// one to three.
constexpr int kImageSections = kMostSections - 1;
constexpr int32_t kClutRow = 500;  // + the entry
constexpr size_t kWordBytes = 4;

// Why a package unpacks nothing (the diagnostic's second value).
enum class PackageFault : int32_t {
    SectionCount = 1,
    SectionOffsets = 2,
    Image = 3,        // a TIM too short for what is uploaded from it
    Placement = 4,    // a rectangle outside video memory
    BufferFull = 5,   // the entry's data does not fit the resource buffer
    Entry = 6,        // no such entry, or the buffer's cursor is not inside it
};

// Where a package's images go, for video-memory slots 0 and 1 (near) and the others (far): x = base +
// step × slot; a width of 0 takes the TIM's own size.
struct ImagePlace {
    int32_t x_base;
    int32_t x_step;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Near slot 0 puts its first image at x 896 and slot 1 at 896 - 128 = 768; far slot 2 gets 832 -
// 128 = 704. The three far images share one rectangle, so the order of upload decides what stays
// there.
constexpr ImagePlace kImagePlaces[2][kImageSections] = {
    {{896, -128, 0, 64, 256}, {960, -128, 0, 0, 0}, {960, -128, 128, 64, 128}},
    {{832, -64, 0, 64, 256}, {832, -64, 0, 64, 256}, {832, -64, 0, 64, 256}},
};

// The CLUT an image brings along, on the entry's row (width 0: none).
struct ClutPlace {
    int32_t x;
    int32_t width;
};

// The third image's 64 colours start at x 192 on the same row, so they replace the last quarter of
// the first image's 256. This relies on uploads running in image order.
constexpr ClutPlace kClutPlaces[kImageSections] = {{0, 256}, {0, 0}, {192, 64}};

// The common texture's places: its CLUT as four rows of 256, its image with its own size.
constexpr VramArea kCommonClut = {0, 490, 256, 4};
constexpr int32_t kCommonImageX = 384;

struct Upload {
    VramArea area;
    // Points into the package's own bytes, so a plan can be used only while the package is still
    // in memory.
    const uint8_t *words = nullptr;
};

// What unpacking a package does, worked out whole before any of it is done.
struct PackagePlan {
    std::span<const uint8_t> data;
    size_t data_room = 0;  // the data's length rounded up to whole words
    // Two places for each image: one for its CLUT and one for its pixels.
    std::array<Upload, 2 * kImageSections> uploads{};
    int upload_count = 0;
};

uint8_t *buffer_begin() { return g_field_resource_buffer; }
uint8_t *buffer_end() { return g_field_resource_buffer + kFieldResourceBufferBytes; }

// A cursor exactly at the end is accepted: the buffer is then full, but the cursor is still valid
// for measuring the room left.
bool cursor_inside() { return g_field_resource_cursor >= buffer_begin() && g_field_resource_cursor <= buffer_end(); }

bool valid_entry(int32_t entry) { return entry >= 0 && entry < kFieldResourceEntries; }

void note_bad_package(int32_t entry, PackageFault fault) {
    kesh_native_diag("actor resources: the package for resource entry %d is damaged (fault %d); nothing is unpacked",
                     entry, static_cast<int32_t>(fault));
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_ACTOR_PACKAGE, entry, static_cast<int32_t>(fault));
}

// The sections of a package: a table of ascending 32-bit offsets whose first entry also gives its length.
std::optional<int> read_sections(std::span<const uint8_t> package, std::array<std::span<const uint8_t>, kMostSections> &out,
                                 PackageFault &fault) {
    const std::optional<uint32_t> first = kesh::le::read_u32(package, 0);
    // The first section starts right after the table, so its offset is the table's length: 12
    // means three sections, two images and the data. A package too short to hold the offset counts
    // as 0 sections, and the check below then stops before reading `first`.
    const uint32_t count = first ? *first / kWordBytes : 0;
    if (count < kFewestSections || count > kMostSections || *first % kWordBytes != 0) {
        fault = PackageFault::SectionCount;
        return std::nullopt;
    }
    std::array<size_t, kMostSections + 1> bounds{};
    for (uint32_t i = 0; i < count; ++i) {
        const std::optional<uint32_t> offset = kesh::le::read_u32(package, kWordBytes * i);
        // Equal neighbouring offsets pass and give an empty section. Descending ones must fail,
        // because the length worked out below would wrap to a huge unsigned value.
        if (!offset || *offset > package.size() || (i > 0 && *offset < bounds[i - 1])) {
            fault = PackageFault::SectionOffsets;
            return std::nullopt;
        }
        bounds[i] = *offset;
    }
    // The package's end closes the last section, so the table needs no entry for it.
    bounds[count] = package.size();
    for (uint32_t i = 0; i < count; ++i) {
        out[i] = package.subspan(bounds[i], bounds[i + 1] - bounds[i]);
    }
    return static_cast<int>(count);
}

bool add_upload(PackagePlan &plan, const VramArea &area, std::span<const uint8_t> words, PackageFault &fault) {
    if (!area.inside_video_memory()) {
        fault = PackageFault::Placement;
        return false;
    }
    // The area is counted in 16-bit words and the source in bytes, hence the halving.
    if (area.words() > words.size() / 2) {
        fault = PackageFault::Image;
        return false;
    }
    plan.uploads[plan.upload_count++] = {area, words.data()};
    return true;
}

// The TIM section `image`'s CLUT and image uploads.
bool plan_image(PackagePlan &plan, std::span<const uint8_t> section, int image, int32_t slot, int32_t entry,
                PackageFault &fault) {
    const std::optional<Tim> tim = kesh::field_resources::read_tim(section);
    if (!tim) {
        fault = PackageFault::Image;
        return false;
    }
    const ClutPlace &clut = kClutPlaces[image];
    // A TIM without a CLUT is accepted even where a place is set aside for one; only its pixels
    // are uploaded then. The CLUT's row follows the entry, so entry 3 uses row 503.
    if (clut.width != 0 && tim->has_clut() &&
        !add_upload(plan, {clut.x, kClutRow + entry, clut.width, 1}, tim->colours, fault)) {
        return false;
    }
    const ImagePlace &place = kImagePlaces[slot == 0 || slot == 1 ? 0 : 1][image];
    // The table's width decides for both dimensions: when it is 0, the height also comes from the
    // TIM and the table's height is ignored.
    const VramArea area{place.x_base + place.x_step * slot, place.y, place.width != 0 ? place.width : tim->width,
                        place.width != 0 ? place.height : tim->height};
    return add_upload(plan, area, tim->pixels, fault);
}

std::optional<PackagePlan> plan_package(std::span<const uint8_t> package, int32_t slot, int32_t entry,
                                        PackageFault &fault) {
    // This comes first because the CLUT row is worked out from the entry and the room left is
    // measured from the cursor.
    if (!valid_entry(entry) || !cursor_inside()) {
        fault = PackageFault::Entry;
        return std::nullopt;
    }
    std::array<std::span<const uint8_t>, kMostSections> sections{};
    const std::optional<int> count = read_sections(package, sections, fault);
    if (!count) {
        return std::nullopt;
    }
    PackagePlan plan;
    plan.data = sections[*count - 1];
    // Rounds up to a multiple of four, keeping the next entry's start word-aligned: 10 bytes take
    // 10 + 3 = 13, masked down to 12.
    plan.data_room = (plan.data.size() + kWordBytes - 1) & ~(kWordBytes - 1);
    // The cast to unsigned is sound because cursor_inside() has already held, so the difference
    // can't be negative.
    if (plan.data_room > static_cast<size_t>(buffer_end() - g_field_resource_cursor)) {
        fault = PackageFault::BufferFull;
        return std::nullopt;
    }
    for (int image = 0; image < *count - 1; ++image) {
        if (!plan_image(plan, sections[image], image, slot, entry, fault)) {
            return std::nullopt;
        }
    }
    return plan;
}

void restart_actors_of(int32_t entry) {
    for (FieldActor &actor : g_field_actors) {
        if (actor.presence != FieldActor::kAbsent && actor.resource_index == entry) {
            field_restart_actor_animation(&actor);
        }
    }
}

// Lowers a pointer that lies in [from, to] by `size`.
template <typename Pointer>
void move_down(Pointer &p, const uint8_t *from, const uint8_t *to, size_t size) {
    // `Pointer` is a real pointer for entries but a plain integer for actor frames, hence the
    // casts in both directions.
    const auto *at = reinterpret_cast<const uint8_t *>(p);
    // The upper bound is included so that the end of the last entry, which equals the cursor,
    // moves too.
    if (at >= from && at <= to) {
        p = reinterpret_cast<Pointer>(reinterpret_cast<uintptr_t>(p) - size);
    }
}

}  // namespace

void field_unpack_resource_package(const uint8_t *package, int32_t size, int32_t slot, int32_t entry) {
    PackageFault fault{};
    // A null package or a size of 0 or less becomes an empty span, which planning rejects, so it
    // is reported like a damaged package.
    const std::span<const uint8_t> bytes =
        package != nullptr && size > 0 ? std::span<const uint8_t>(package, static_cast<size_t>(size))
                                       : std::span<const uint8_t>();
    const std::optional<PackagePlan> plan = plan_package(bytes, slot, entry, fault);
    // Nothing has been changed yet at this point, so a rejected package leaves the buffer, the
    // entry, the cursor and video memory as they were.
    if (!plan) {
        note_bad_package(entry, fault);
        return;
    }
    uint8_t *const start = g_field_resource_cursor;
    std::memcpy(start, plan->data.data(), plan->data.size());
    // Clears the up to three bytes added by rounding, so no remains of earlier data follow the
    // section.
    std::memset(start + plan->data.size(), 0, plan->data_room - plan->data.size());
    g_field_resource_entries[entry].start = start;
    g_field_resource_cursor = start + plan->data_room;
    for (int i = 0; i < plan->upload_count; ++i) {
        kesh::field_resources::upload_texels(plan->uploads[i].area, plan->uploads[i].words);
    }
}

void field_load_resource_package(int32_t resource, int32_t slot, int32_t entry) {
    const std::span<const uint8_t> package = field_read_package_now(resource);
    // With no bytes read, nothing is unpacked and the cursor stays put; the callers then record an
    // entry whose start and end are equal.
    if (!package.empty()) {
        field_unpack_resource_package(package.data(), static_cast<int32_t>(package.size()), slot, entry);
    }
}

// Unlike field_load_resource_entry, this releases nothing first: the data is appended at the
// cursor, and whatever the entry pointed to before keeps its place in the buffer.
void field_load_actor_resource_slot(int32_t entry, int32_t slot, int32_t resource, int32_t alternate) {
    if (!valid_entry(entry) || !cursor_inside()) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_ENTRY, entry, slot);
        return;
    }
    FieldResourceEntry &e = g_field_resource_entries[entry];
    e.bound_animation_flags = kFieldSlotAnimationFlags;
    e.slot_index = static_cast<uint8_t>(slot);
    e.multi_image = 0;
    // Only the has-actions bit is taken from `alternate`; the entry's other flags are kept.
    e.flags = (e.flags & ~FieldResourceEntry::kHasActionsBit) |
              (static_cast<uint32_t>(alternate) & FieldResourceEntry::kHasActionsBit);
    e.start = g_field_resource_cursor;
    field_load_resource_package(resource, slot, entry);
    // The end is recorded before the restart, which reads the entry's data.
    e.end = g_field_resource_cursor;
    e.flags |= FieldResourceEntry::kLoadedBit;
    // A slot outside the actor array still gets its resource loaded, but there is no actor to
    // restart.
    if (slot >= 0 && slot < kFieldActors) {
        FieldActor &actor = g_field_actors[slot];
        // Goes back to animation 0 at frame 0 while keeping the other bits of the byte, since the
        // old frame data belonged to the previous sheet.
        actor.animation &= static_cast<uint8_t>(~FieldActor::kAnimationIndexMask);
        actor.animation_frame = 0;
        actor.control.set_play_once(false);
        actor.frame_data = field_begin_actor_animation_forward(&actor, {e.start, e.end});
    }
}

int32_t field_find_or_load_resource_entry(int32_t slot, int32_t package) {
    const auto found = [&](bool loaded, bool same_slot, int first, int last) {
        for (int i = first; i <= last; ++i) {
            const FieldResourceEntry &e = g_field_resource_entries[i];
            // The slot is compared only when looking for a loaded entry; a free entry's slot
            // number is left over from earlier use and doesn't matter.
            if (e.loaded() == loaded && (!same_slot || e.slot_index == slot)) {
                return i;
            }
        }
        return -1;
    };
    // Reusing the slot's own entry comes first, then a free one; entry 9 takes what is left.
    const int32_t candidates[] = {found(true, true, 0, kFieldScriptEntries - 1),
                                  found(true, true, kFieldScriptEntries, kFieldScriptEntries),
                                  found(false, false, 0, kFieldScriptEntries - 1),
                                  found(false, false, kFieldScriptEntries, kFieldScriptEntries),
                                  kFieldScriptEntries + 1};
    // The last candidate is never negative, so the search can't come up empty and its result can
    // be read unchecked.
    const int32_t entry = *std::ranges::find_if(candidates, [](int32_t c) { return c >= 0; });
    field_load_resource_entry(slot, package, entry);
    return entry;
}

void field_load_resource_entry(int32_t slot, int32_t package, int32_t entry) {
    if (!valid_entry(entry)) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_ENTRY, entry, slot);
        return;
    }
    // Must come before the start is taken below: closing the old data's gap lowers the cursor.
    field_release_resource_entry(entry);
    if (!cursor_inside()) {
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_ENTRY, entry, slot);
        return;
    }
    FieldResourceEntry &e = g_field_resource_entries[entry];
    e.slot_index = static_cast<uint8_t>(slot);
    e.multi_image = 0;
    field_set_party_palettes();
    e.bound_animation_flags = 0;
    e.flags &= ~FieldResourceEntry::kHasActionsBit;
    e.start = g_field_resource_cursor;
    field_load_resource_package(kFieldFirstActorPackage + package, slot, entry);
    // A package that failed left the cursor where it was: the entry is empty.
    e.end = g_field_resource_cursor;
    e.flags |= FieldResourceEntry::kLoadedBit;
    // Actors bound to this entry may still hold frames from the data just removed, which the
    // release left unadjusted. Restarting them gives them frames from the new data, so it has to
    // follow the update of start and end.
    restart_actors_of(entry);
}

// Takes the entry's data out of the buffer, but leaves its own start, end and loaded flag as they
// were; field_load_resource_entry overwrites them straight afterwards.
void field_release_resource_entry(int32_t entry) {
    if (!valid_entry(entry) || !g_field_resource_entries[entry].loaded()) {
        return;
    }
    const FieldResourceEntry removed = g_field_resource_entries[entry];
    // Requires start <= end <= cursor inside the buffer, so that neither the size nor the length
    // of the move below can be negative.
    if (!cursor_inside() || removed.start < buffer_begin() || removed.start > removed.end ||
        removed.end > g_field_resource_cursor) {
        kesh_native_diag("actor resources: resource entry %d does not lie in the resource buffer; it stays", entry);
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_RESOURCE_ENTRY, entry, 0);
        return;
    }
    const size_t size = static_cast<size_t>(removed.end - removed.start);
    if (size == 0) {
        return;
    }
    // Source and destination overlap whenever the data behind is longer than the gap, so this has
    // to be memmove and not memcpy.
    std::memmove(removed.start, removed.end, static_cast<size_t>(g_field_resource_cursor - removed.end));
    // What lay behind the removed data moved down: every entry and every actor's frame there follows it.
    // Frames elsewhere (the built-in animations, the removed data itself) stay as they are.
    for (int i = 0; i < kFieldResourceEntries; ++i) {
        FieldResourceEntry &e = g_field_resource_entries[i];
        // With offsets 100 to 160 removed, the size is 60 and an entry at 160 to 300 becomes 100
        // to 240. Entries that start before the gap keep their addresses.
        if (i != entry && e.loaded() && e.start >= removed.end && e.start <= g_field_resource_cursor) {
            move_down(e.end, removed.end, g_field_resource_cursor, size);
            move_down(e.start, removed.end, g_field_resource_cursor, size);
        }
    }
    for (FieldActor &actor : g_field_actors) {
        if (actor.presence == FieldActor::kAbsent) {
            continue;
        }
        // The frame address carries a layout flag in one of its bits. It is taken off so that the
        // range test sees the plain address, then put back.
        const uintptr_t layout = actor.frame_data & FieldActor::kFrame16Bit;
        uintptr_t frame = actor.frame_data & ~FieldActor::kFrame16Bit;
        move_down(frame, removed.end, g_field_resource_cursor, size);
        actor.frame_data = frame | layout;
    }
    // Lowered last, because the loops above use the old cursor as the upper limit of what moved.
    g_field_resource_cursor -= size;
}

void field_upload_common_texture() {
    // The TIM is read from the very start of the resource buffer, so it must be there when this is
    // called and not yet overwritten by packages.
    const std::span<const uint8_t> buffer(g_field_resource_buffer, kFieldResourceBufferBytes);
    const std::optional<Tim> tim = kesh::field_resources::read_tim(buffer);
    const VramArea image{kCommonImageX, 0, tim ? tim->width : 0, tim ? tim->height : 0};
    // Both parts are checked before either is uploaded, so a damaged texture can't leave a new
    // CLUT beside old pixels. A missing TIM ends the test first, so the later terms may read it.
    if (!tim || !tim->has_clut() || kCommonClut.words() > tim->colours.size() / 2 || !image.inside_video_memory() ||
        !tim->holds_pixels(image.words())) {
        kesh_native_diag("actor resources: the field's common texture is damaged; it is not uploaded");
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_ACTOR_PACKAGE, -1, static_cast<int32_t>(PackageFault::Image));
        return;
    }
    kesh::field_resources::upload_texels(kCommonClut, tim->colours.data());
    kesh::field_resources::upload_texels(image, tim->pixels.data());
}
