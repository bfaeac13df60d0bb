// Any bytes as a scene file in the scene file buffer: the check stops the field with a named reason, or the
// sections are preserved inside the scene data buffer, the actor resources filled with their geometry
// inside the resource buffer, and the layout's actors placed (their set-up may stop them, and an actor that talks
// at once opens a text window).
#include <cstdlib>
#include <cstring>

#include "fuzz/field_scene/stops.h"
#include "game/src/overlays/field/actors/resource_entries.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scene/scene_files.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "src/core/little_endian.h"

namespace {
size_t s_size = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    uint8_t *file = field_scene_file_buffer();
    s_size = size < field_scene_file_room() ? size : field_scene_file_room();
    std::memcpy(file, data, s_size);
    g_field_resource_cursor = g_field_resource_buffer;
    // The text windows' queued requests, which the scene's set-up gives the workspace before its actors.
    static FieldTextConfig queued[kFieldTextWindows];
    field_workspace().text_configs = queued;
    if (fuzz::field_stops([] { field_check_scene_file(field_scene_file_buffer(), s_size); })) return 0;
    const bool stopped = fuzz::field_stops([] {
        const uint8_t *f = field_scene_file_buffer();
        field_preserve_scene_sections(f);
        field_load_actor_resources(f);
        field_load_scene_actors(reinterpret_cast<const FieldSceneLayout *>(f + kesh::le::read_u32(f)));
    });
    if (g_field_scene_data_size > kFieldSceneDataBytes ||
        g_field_resource_cursor > g_field_resource_buffer + kFieldResourceBufferBytes) {
        std::abort();
    }
    (void)stopped;
    return 0;
}
