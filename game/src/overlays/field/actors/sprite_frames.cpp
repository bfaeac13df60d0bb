// Sprite frame tables, read inside their resource's bytes, and the per-tick steps of actors and effects.
#include "game/src/overlays/field/actors/sprite_frames.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/render/effect_records.h"
#include "game/src/overlays/field/ui/dialog_screens.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/little_endian.h"
#include "src/core/unit.h"

#include <cstddef>

namespace {

// The head of a frame table: the image directory's offset, the animation count, the format byte, then one
// offset a animation (its high byte's top bit marks long entries).
constexpr size_t kDirectoryOffset = 2;
// A resource whose data ends before byte 6 has no complete header, so its lookups fail and it
// shows nothing.
constexpr size_t kCountOffset = 4;
constexpr size_t kFormatOffset = 5;
// The offset word of animation n sits at byte 6 + 2n; animation 3's is read at byte 12.
constexpr size_t kAnimationOffsets = 6;
constexpr uint8_t kFormat16Bit = 0x01;
// The format byte is shared: bit 0 chooses the image layout, bits 1 to 6 hold the speed used when
// an animation's entries carry none.
constexpr uint8_t kDefaultSpeedMask = 0x7E;
// An offset word of 0x8040 therefore means long entries with the record at byte 0x40.
constexpr uint16_t kLongEntriesBit = 0x8000;
constexpr uint16_t kRecordOffsetMask = 0x7FFF;
constexpr size_t kShortEntryBytes = 2;  // image, duration
constexpr size_t kLongEntryBytes = 4;   // image, duration, height, speed
constexpr size_t kDirectoryLead = 2;    // bytes before the directory's first image offset

// A bounds-checked view of the resource's bytes. It owns nothing, so the data must outlive it. A
// failed read returns false and leaves the output untouched.
class FrameTable {
public:
    explicit FrameTable(FieldSpriteData data) : data_(data) {}

    size_t size() const {
        // A null or reversed range counts as empty, which makes every later read fail before it
        // touches memory.
        return data_.start != nullptr && data_.end > data_.start ? static_cast<size_t>(data_.end - data_.start) : 0;
    }
    bool u8(size_t at, uint8_t &v) const {
        if (at >= size()) {
            return false;
        }
        v = data_.start[at];
        return true;
    }
    bool u16(size_t at, uint16_t &v) const {
        // The first test keeps the subtraction from wrapping. With 10 bytes of data, a word at 8
        // is read and one at 9 is refused.
        if (at >= size() || size() - at < 2) {
            return false;
        }
        v = kesh::le::read_u16(data_.start + at);
        return true;
    }
    const uint8_t *start() const { return data_.start; }

private:
    FieldSpriteData data_;
};

struct Animation {
    size_t record = 0;  // the frame count byte; the entries follow it
    uint8_t frames = 0;
    bool long_entries = false;
    bool format_16bit = false;
    int8_t default_speed = 0;
    uint16_t directory = 0;
};

// Short entries fill in image and duration only; height and speed stay 0, and enter_frame takes
// the speed from the animation instead.
struct Entry {
    uint8_t image = 0;
    uint8_t duration = 0;
    int8_t height = 0;
    int8_t speed = 0;
};

// Kept apart from read_animation, which doesn't compare its index with the count: callers read the
// count first and bring the index into range.
bool read_count(const FrameTable &table, uint8_t &count) { return table.u8(kCountOffset, count); }

// The header and the record of animation `index`.
bool read_animation(const FrameTable &table, uint32_t index, Animation &out) {
    uint8_t format = 0;
    uint16_t offset = 0;
    if (!table.u16(kDirectoryOffset, out.directory) || !table.u8(kFormatOffset, format) ||
        !table.u16(kAnimationOffsets + 2 * size_t{index}, offset)) {
        return false;
    }
    out.format_16bit = format & kFormat16Bit;
    out.default_speed = static_cast<int8_t>(word_field<uint8_t>(format, kDefaultSpeedMask));
    out.long_entries = offset & kLongEntriesBit;
    out.record = offset & kRecordOffsetMask;
    // A frame count of 0 still succeeds here; the callers decide what an animation without frames
    // means.
    return table.u8(out.record, out.frames);
}

bool read_entry(const FrameTable &table, const Animation &animation, uint32_t frame, Entry &out) {
    if (frame >= animation.frames) {
        return false;
    }
    // The 1 skips the frame count byte. With the record at 0x40 and long entries, frame 2 starts
    // at 0x40 + 1 + 2 * 4 = 0x49.
    const size_t at = animation.record + 1 + frame * (animation.long_entries ? kLongEntryBytes : kShortEntryBytes);
    if (!table.u8(at, out.image) || !table.u8(at + 1, out.duration)) {
        return false;
    }
    if (!animation.long_entries) {
        return true;
    }
    uint8_t height = 0;
    uint8_t speed = 0;
    if (!table.u8(at + 2, height) || !table.u8(at + 3, speed)) {
        return false;
    }
    out.height = static_cast<int8_t>(height);
    out.speed = static_cast<int8_t>(speed);
    return true;
}

// The image's address inside the resource, marked for the 16-bit layout.
bool read_image(const FrameTable &table, const Animation &animation, const Entry &entry, uintptr_t &out) {
    uint16_t offset = 0;
    // The slot is found relative to the directory, but the offset stored in it counts from the
    // start of the whole table.
    if (!table.u16(size_t{animation.directory} + kDirectoryLead + 2 * size_t{entry.image}, offset) ||
        offset >= table.size()) {
        return false;
    }
    // The result is an address with a flag mixed in, so 16-bit images need kFrame16Bit masked off
    // before the address is used.
    out = reinterpret_cast<uintptr_t>(table.start() + offset) | (animation.format_16bit ? FieldActor::kFrame16Bit : 0);
    return true;
}

// Returns the null frame so that callers can report and return in one statement.
uintptr_t bad_frame_data(const FieldActor &actor) {
    record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_SPRITE_FRAME_DATA, actor.resource_index, actor.animation);
    return 0;
}

// How a step enters a frame: the map actors' tick, a restart (forward or from the end) and a sprite effect's
// tick differ in the frame's length and in the next height.
enum class Entering { Tick, Begin, Reverse, Part };

// Enters frame `frame`; the frame's image, or 0 (with a diagnostic) when the table leads outside its data.
uintptr_t enter_frame(FieldActor &actor, const FrameTable &table, const Animation &animation, uint32_t frame,
                      Entering how) {
    // Everything the frame needs is read before the actor is changed, so a bad table leaves the
    // timer, heights and speed of the old frame in place.
    Entry entry;
    Entry next;
    uintptr_t image = 0;
    const bool last = frame + 1 >= animation.frames;
    const bool next_wanted = animation.long_entries && (how == Entering::Begin ? actor.animation_frame + 1u < animation.frames
                                                                               : !last && how != Entering::Reverse);
    if (!read_entry(table, animation, frame, entry) || !read_image(table, animation, entry, image) ||
        (next_wanted && !read_entry(table, animation, frame + 1, next))) {
        return bad_frame_data(actor);
    }
    // The step functions set this bit at the start of a tick; clearing it here marks the tick on
    // which a new frame was entered.
    actor.frame_status &= static_cast<uint8_t>(~FieldActor::kFrameHeldBit);
    // Begin leaves animation_frame to its caller, and the next_wanted test above depends on it: a
    // stale value near the end would give a next height of 0.
    if (how != Entering::Begin) {
        actor.animation_frame = static_cast<uint8_t>(frame);
    }
    int32_t length = entry.duration;
    // A map actor's tick uses the plain duration; the other ways scale it. A duration of 6 with
    // animation_active 2 lasts 12 ticks after a restart, but 6 when reached by a tick.
    if (how != Entering::Tick) {
        length *= actor.animation_active;
    }
    // The step decrements the timer before testing it for 0, so a map actor's timer must start at
    // 1 or more; from 0 it would go to -1 and miss the test.
    if (how != Entering::Part && length == 0) {
        length = 1;
    }
    actor.frame_timer = static_cast<int16_t>(length);
    actor.frame_length = static_cast<uint8_t>(length);
    actor.frame_ticks = 0;
    if (animation.long_entries) {
        actor.height = entry.height;
        actor.speed_accumulator = entry.speed;
        // On a map actor's last frame the next height is the frame's own.
        actor.next_height = static_cast<uint8_t>(next_wanted ? next.height : (how == Entering::Tick ? entry.height : 0));
    } else {
        actor.height = 0;
        actor.next_height = 0;
        actor.speed_accumulator = animation.default_speed;
    }
    return image;
}

// Looks the image up again without touching timers. It fails when animation_frame lies past the
// animation's frames, as after a switch to a shorter animation without a restart.
uintptr_t current_image(const FieldActor &actor, const FrameTable &table, const Animation &animation) {
    Entry entry;
    uintptr_t image = 0;
    if (!read_entry(table, animation, actor.animation_frame, entry) || !read_image(table, animation, entry, image)) {
        return bad_frame_data(actor);
    }
    return image;
}

// The lookup of the map actors' steps: an animation past the resource's count falls back to animation 0,
// keeping only the mirror bit. An animation without frames has nothing to show.
bool look_up(FieldActor &actor, const FrameTable &table, Animation &animation) {
    uint8_t count = 0;
    if (!read_count(table, count)) {
        return false;
    }
    // This rewrites the actor's own animation number, so the fallback lasts beyond this call.
    if (actor.animation_index() >= count) {
        actor.animation &= FieldActor::kMirroredBit;
    }
    return read_animation(table, actor.animation_index(), animation) && animation.frames != 0;
}

// Any one of the three holds sprite effects on their current frame; the map actors' step doesn't
// ask.
bool modal_layer_up() {
    return g_field_timed_panel_active != 0 || g_field_modal_state != 0 || g_field_text_session_active != 0;
}

}  // namespace

FieldSpriteData field_actor_sprite_data(const FieldActor &actor) {
    // The empty range makes the later table reads fail, so a bad index ends as a null frame with a
    // diagnostic.
    if (actor.resource_index >= kFieldResourceEntries) {
        return {};
    }
    const FieldResourceEntry &entry = g_field_resource_entries[actor.resource_index];
    return {entry.start, entry.end};
}

FieldSpriteData field_builtin_sprite_data() {
    const uint8_t *start = g_field_builtin_track_data;
    if (start == nullptr) {
        return {};
    }
    return {start, start + kesh_unit_host_bytes_left(start)};
}

// Sets up timer, heights and speed but stores neither animation_frame nor frame_data; the caller
// keeps the returned image.
uintptr_t field_begin_actor_animation_forward(FieldActor *actor, FieldSpriteData data) {
    const FrameTable table(data);
    Animation animation;
    if (!look_up(*actor, table, animation)) {
        return bad_frame_data(*actor);
    }
    return enter_frame(*actor, table, animation, 0, Entering::Begin);
}

void field_restart_actor_animation(FieldActor *actor) {
    // Must come before the begin call, which reads animation_frame to decide whether a second
    // frame supplies the next height.
    actor->animation_frame = 0;
    actor->control.set_play_once(false);
    actor->frame_data = field_begin_actor_animation_forward(actor, field_actor_sprite_data(*actor));
}

void field_restart_actor_animation_reverse(FieldActor *actor) {
    actor->control.set_play_once(true);
    const FrameTable table(field_actor_sprite_data(*actor));
    Animation animation;
    if (!look_up(*actor, table, animation)) {
        actor->frame_data = bad_frame_data(*actor);
        return;
    }
    // The subtraction can't wrap because look_up rejects animations without frames. As this is
    // already the last frame, the next expiry of its timer goes straight to the end-of-animation
    // handling.
    actor->frame_data = enter_frame(*actor, table, animation, animation.frames - 1u, Entering::Reverse);
}

uintptr_t field_advance_actor_animation_frame(FieldActor *actor) {
    const FrameTable table(field_actor_sprite_data(*actor));
    Animation animation;
    if (!look_up(*actor, table, animation)) {
        return bad_frame_data(*actor);
    }
    actor->frame_status |= FieldActor::kFrameHeldBit;
    // A stopped animation keeps its timer and tick count, so it resumes where it left off.
    if (actor->animation_active == 0) {
        return current_image(*actor, table, animation);
    }
    ++actor->frame_ticks;
    if (--actor->frame_timer != 0) {
        return current_image(*actor, table, animation);
    }
    uint32_t frame = actor->animation_frame + 1u;
    if (frame >= animation.frames) {
        // animation_state counts the remaining passes. With play_once set and a state of 3, the
        // first two ends loop and the third holds; a state of 0 holds at the first end. Without
        // play_once it loops regardless.
        if (actor->animation_state != 0) {
            --actor->animation_state;
        }
        if (actor->animation_state == 0 && actor->control.play_once()) {
            // A timer of 1 brings every following tick back to this branch, so the last image
            // stays up with no speed until something restarts the animation or clears play_once.
            actor->frame_timer = 1;
            actor->frame_ticks = 1;
            actor->speed_accumulator = 0;
            return actor->frame_data;
        }
        frame = 0;
    }
    return enter_frame(*actor, table, animation, frame, Entering::Tick);
}

// The caller supplies the table, yet a diagnostic still reports the record's own resource index.
uintptr_t field_advance_actor_part_animation_frame(FieldActor *record, FieldSpriteData data) {
    const FrameTable table(data);
    uint8_t count = 0;
    Animation animation;
    // Unlike a map actor's, the record's animation number stays as it is.
    if (!read_count(table, count) ||
        !read_animation(table, record->animation_index() < count ? record->animation_index() : 0, animation) ||
        animation.frames == 0) {
        return bad_frame_data(*record);
    }
    record->frame_status |= FieldActor::kFrameHeldBit;
    // Tested before the counters move, so an effect loses no frame time while a modal layer is up.
    if (modal_layer_up() || record->animation_active == 0) {
        return current_image(*record, table, animation);
    }
    ++record->frame_ticks;
    if (--record->frame_timer != 0) {
        return current_image(*record, table, animation);
    }
    uint32_t frame = record->animation_frame + 1u;
    // Whether an effect loops is decided by the part that started it, found through the record's
    // owner slot and part; both indexes are checked first.
    if (frame >= animation.frames) {
        const FieldObjectPart *part = nullptr;
        if (record->owner_slot < kFieldActorSlots) {
            const FieldActorSlot &slot = g_field_actor_slots[record->owner_slot];
            if (slot.parts != nullptr && record->owner_part < slot.part_count) {
                part = &slot.parts[record->owner_part];
            }
        }
        // A record whose part cannot be found has no one to keep it looping.
        if (part == nullptr || part->end_mode() == 0) {
            // The record is given up here and must not be stepped further. No diagnostic is
            // recorded, although the 0 looks the same as the one for bad data.
            field_retire_effect(reinterpret_cast<FieldMotionRecord *>(record));
            return 0;
        }
        frame = 0;
    }
    return enter_frame(*record, table, animation, frame, Entering::Part);
}

// Only looks, leaving the actor's animation and frame as they are. Bad data also yields 0, after a
// diagnostic.
int32_t field_get_next_animation_frame_count(const FieldActor *actor) {
    const FrameTable table(field_actor_sprite_data(*actor));
    uint8_t count = 0;
    Animation animation;
    if (!read_count(table, count)) {
        return static_cast<int32_t>(bad_frame_data(*actor));
    }
    const uint32_t next = actor->animation_index() + 1u;
    // With 8 animations, an actor on number 7 has no next one and gets 0; there is no wrap to
    // animation 0.
    if (next >= count) {
        return 0;
    }
    if (!read_animation(table, next, animation)) {
        return static_cast<int32_t>(bad_frame_data(*actor));
    }
    return animation.frames;
}
