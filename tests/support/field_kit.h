#pragma once
// The field test kit: a synthetic field image with the map actors' arrays at their console addresses, the
// writers of sprite frame tables and resource data, a frame half to draw into and read back through the
// graphics layer, and fakes of the field's neighbours the test leaves out (field_fakes.h).

#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/render/render_context.h"
#include "tests/support/bytes.h"
#include "tests/support/unit_image.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kesh::test {

// A sprite resource's frame tables: the head (image directory offset, animation count, format byte with the
// 16-bit layout bit and the default speed), the animation records and the image directory, then the images.
struct SpriteFrames {
    struct Frame {
        uint8_t image = 0;
        uint8_t duration = 1;
        int8_t height = 0;  // long entries only
        int8_t speed = 0;
    };
    struct Animation {
        std::vector<Frame> frames;
        bool long_entries = false;
    };

    std::vector<Animation> animations;
    std::vector<Bytes> images;
    bool layout_16bit = false;
    uint8_t default_speed = 0;  // 0..63
    // Bytes written in place of the ones the contents make, for tables that lead astray.
    std::optional<uint8_t> count;
    std::optional<uint16_t> directory;
    std::optional<uint8_t> format;  // the whole format byte
    std::map<size_t, uint16_t> animation_offsets;  // the whole 16-bit word, long-entries bit included

    Bytes bytes() const;
    // Where the writer put image n and animation n's record.
    size_t image_offset(size_t n) const;
    size_t animation_offset(size_t n) const;
};

// Console addresses of the places the kit writes to.
inline constexpr uint32_t kFieldActorsAddress = 0x800FDA00;
inline constexpr uint32_t kFieldObjectStatesAddress = 0x80105588;
inline constexpr uint32_t kFieldPlayerRecordsAddress = 0x800FD2C0;
inline constexpr uint32_t kFieldTurnAnimationsAddress = 0x800EAC40;
inline constexpr uint32_t kFieldObjectPartsAddress = 0x800FDE48;
inline constexpr uint32_t kFieldResourceEntriesAddress = 0x800FF000;
inline constexpr uint32_t kFieldResourceBufferAddress = 0x800CBB50;
inline constexpr uint32_t kFieldActorBindingsAddress = 0x80105328;
inline constexpr uint32_t kFieldSceneDataAddress = 0x8010CB30;
inline constexpr uint32_t kFieldEventScriptsAddress = 0x80109AC0;
inline constexpr uint32_t kFieldActorScriptsAddress = 0x80109AD4;
inline constexpr uint32_t kFieldObjectFlagHandlersAddress = 0x800EABD8;  // 16 words
inline constexpr uint32_t kFieldDropHandlersAddress = 0x800F1358;         // 4 words
// The console addresses of the drop handlers (by handler index) and of the status visuals' handlers
// (paralysis, hypnosis, mini, sleep, petrification, freeze, knocked out, chaining, dash).
inline constexpr uint32_t kFieldDropHandlerCode[4] = {0x800C0848, 0x800C092C, 0x800C0964, 0x800C0998};
inline constexpr uint32_t kFieldObjectFlagHandlerCode[9] = {0x80086508, 0x800865A8, 0x80086648, 0x800866A8, 0x8008676C,
                                                            0x80086890, 0x80086910, 0x80086918, 0x800869C0};
inline constexpr uint32_t kFieldActorBytes = 84;
inline constexpr uint32_t kFieldObjectStateBytes = 572;
inline constexpr uint32_t kFieldPlayerRecordBytes = 616;
inline constexpr uint32_t kFieldObjectPartBytes = 72;
inline constexpr uint32_t kFieldResourceEntryBytes = 20;

// The console addresses a record's pointer members hold in the image; 0 is null.
struct ObjectStatePointers {
    uint32_t label = 0;
    uint32_t script = 0;
    uint32_t collision_node = 0;
};

// The field overlay's image, zero but for what the writers put there; every record is written in the
// console's layout from a native record.
class FieldImage {
public:
    FieldImage();

    FieldImage &actor(int index, const FieldActor &actor, uint32_t frame_data = 0);
    FieldImage &object_state(int index, const FieldObjectState &state, const ObjectStatePointers &pointers = {});
    FieldImage &player_record(int index, const FieldPlayerRecord &record);
    FieldImage &object_part(int index, const FieldObjectPart &part);
    FieldImage &binding(int index, const FieldActorBinding &binding);
    FieldImage &turn_animations(const Bytes &table);
    // The status visuals' table (a word a flag bit: 255 none, another number a built-in animation, or a
    // handler's console address) and the drop handlers' table, as console words.
    FieldImage &object_flag_handlers(const std::array<uint32_t, 16> &words);
    FieldImage &drop_handlers(const std::array<uint32_t, 4> &words);
    // Appends the data to the resource buffer and points entry `index` at it; the data's console address.
    uint32_t resource_entry(int index, const Bytes &data, uint32_t flags = 0, uint16_t bound_animation_flags = 0);
    // Places bytes in the scene data buffer; their console address.
    uint32_t scene_data(const Bytes &data);
    // The event-script and actor-script blocks, as the scene loader leaves their addresses.
    FieldImage &event_scripts(uint32_t address);
    FieldImage &actor_scripts(uint32_t address);

    UnitImage &image() { return image_; }
    const UnitImage &image() const { return image_; }
    // Loads the image as the field unit; the image stays the unit's window while this object lives.
    void load();

private:
    UnitImage image_;
    uint32_t resource_cursor_;
    uint32_t scene_cursor_;
};

// The defaults the scene gives an actor, for tests to change: present, command-driven with no command,
// no script, neutral tint, bound to its own object and resource entry, its own sprite slot.
FieldActor field_actor(int index);
// The object part template: full size, neutral tint.
FieldObjectPart field_object_part();
// Actor `index` with the defaults of field_actor, its object state holding `key`, its part the template.
FieldActor &place_field_actor(int index, int32_t key);
// Points every resource entry at `data`, which the caller keeps alive.
void share_resource_data(const Bytes &data);

// A frame half as the field draws into it: the ordering table, cleared so that its last entry is drawn
// first, and a primitive area the packet cursor starts at.
struct FieldFrameHalf {
    static constexpr size_t kPrimitiveBytes = 15360;

    FieldRenderContext context{};
    std::array<uint8_t, kPrimitiveBytes> primitives{};

    FieldFrameHalf();
    void clear();
    size_t used() const;
};

// Walks the half's ordering table with the graphics layer, from its last entry down, and returns what the
// renderer was given (the recording renderer's trace lines, without the batch marks).
std::vector<std::string> draw_frame_half(const FieldFrameHalf &half);

}  // namespace kesh::test
