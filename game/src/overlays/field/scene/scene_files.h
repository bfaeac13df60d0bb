#pragma once
// A field scene file (disc resource 1548 + scene): ten section offsets, then the actor layout, the event
// scripts, strings, actor scripts and record table, the actor descriptions with their geometry and images,
// the text-window portraits and the group bounds. It is read into the scene file buffer inside the map
// buffer and checked at once; what outlives the buffer is preserved before the next map is read over it.
//
// The file comes from the user's disc: the check bounds every offset, count and size the later steps use,
// and a failing scene stops the field with a reason naming the section.

#include "game/src/overlays/field/actors/pad_movement.h"

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kFieldFirstSceneResource = 1548;
inline constexpr uint32_t kFieldSceneFileAddress = 0x80184000;
inline constexpr uint32_t kFieldSceneSections = 10;

// The enumerators are the byte positions of the section offsets.
enum FieldSceneSection : uint32_t {
    FIELD_SCENE_LAYOUT = 0,
    FIELD_SCENE_EVENT_SCRIPTS = 4,
    FIELD_SCENE_STRINGS = 8,
    FIELD_SCENE_ACTOR_SCRIPTS = 12,
    FIELD_SCENE_RECORDS = 16,
    FIELD_SCENE_ACTORS = 20,
    FIELD_SCENE_GEOMETRY = 24,
    FIELD_SCENE_IMAGES = 28,
    FIELD_SCENE_PORTRAITS = 32,
    FIELD_SCENE_GROUP_BOUNDS = 36,
};

struct FieldLayoutRecord {
    static constexpr uint32_t kTriggerGroupMask = 0x0000000F;  // of control
    static constexpr uint32_t kKindMask = 0x000000F0;
    static constexpr uint32_t kSelectorMask = 0x0000FF00;
    static constexpr uint32_t kLocalVariableCountMask = 0x00FF0000;
    static constexpr uint32_t kPaletteMask = 0x0F000000;
    static constexpr uint32_t kGolemColorMask = 0x30000000;
    static constexpr uint32_t kHiddenBit = 0x40000000;
    static constexpr uint32_t kActiveBit = 0x80000000;
    static constexpr uint32_t kXMask = 0x0000FFFF;  // of position
    static constexpr uint32_t kZMask = 0x07FF0000;
    static constexpr uint32_t kYMask = 0xC0000000;

    uint32_t control;
    uint16_t variable_ref;
    uint8_t minimum;
    uint8_t maximum;
    uint32_t position;
    uint16_t source;  // the actor template number, or a result type
    uint16_t enabled_events;
    uint16_t scripts[16];

    bool active() const { return control & kActiveBit; }
    bool hidden() const { return control & kHiddenBit; }
};
static_assert(sizeof(FieldLayoutRecord) == 48);

struct FieldSceneLayout {
    int32_t count;
    FieldLayoutRecord records[1];
};

inline constexpr uint32_t kFieldActionSlots = FieldActionRow::kSlots;

// The bytes used of the scene data buffer by the preserved sections.
extern uint32_t g_field_scene_data_size;
extern uint32_t g_field_scene_portrait_count;
extern uint32_t g_field_group_bounds[16];
extern uint32_t g_field_group_bounds_count;

// The scene file buffer, console 0x80184000, and the room it has to the map buffer's end.
uint8_t *field_scene_file_buffer();
size_t field_scene_file_room();

// Reads scene `scene`'s file into the scene file buffer and checks it; its size.
size_t field_read_scene_file(int32_t scene);
// Checks a scene file of `size` bytes; a fault stops the field with the section it lies in.
void field_check_scene_file(const uint8_t *file, size_t size);
// Copies the sections that outlive the scene file buffer into the scene data buffer, and the group bounds.
void field_preserve_scene_sections(const uint8_t *scene_file);
// Fills resource entries 3 on and their action rows from the scene's actor descriptions, uploading their
// images; entry 8 becomes the chest.
void field_load_actor_resources(const uint8_t *scene_file);
// 1 when the last of those descriptions with images listed several, 0 when it listed one; the battle's
// proficiencies grow faster after such a scene.
extern int32_t g_field_last_actor_multi_image;
// Creates the layout's actors from object slot 3 on.
void field_load_scene_actors(const FieldSceneLayout *layout);
// Copies [src, end), the length raised to whole words, to the resource cursor and advances it.
void field_copy_scene_geometry(const uint8_t *src, const uint8_t *end);
// Uploads an actor image (a TIM) to image slot `image_slot`, its palette to row 500 + actor_index when
// `upload_palette` is non-zero, and waits for the upload.
void field_upload_actor_image(const uint8_t *image, int32_t image_slot, int32_t actor_index, int32_t upload_palette);
// Queues a seek to scene (selector & 0x7FFF)'s file, so that a coming scene change reads it sooner.
void field_seek_scene_resource(int32_t selector);
