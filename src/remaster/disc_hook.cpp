// The disc layer's replacement hook: each delivered resource by its disc path to the remaster's parts that
// want it.
#include "src/remaster/disc_hook.h"

#include <cstring>

#include "src/cd/cdrom.h"
#include "src/remaster/hd_backgrounds.h"
#include "src/remaster/remaster.h"
#include "src/remaster/scene_strings.h"

namespace {

constexpr size_t kShortestSceneText = 17;

bool starts_with(const char *text, const char *start) { return std::strncmp(text, start, std::strlen(start)) == 0; }

bool ends_with(const char *text, size_t length, const char *end) {
    const size_t n = std::strlen(end);
    return length >= n && std::strcmp(text + length - n, end) == 0;
}

// A scene's text file: "ESK/MAPINFO/..." or "ESK/INFO_...", ".IMG", longer than 16 characters.
bool is_scene_text(const char *path) {
    const size_t length = std::strlen(path);
    return length >= kShortestSceneText && (starts_with(path, "ESK/MAPINFO/") || starts_with(path, "ESK/INFO_")) &&
           ends_with(path, length, ".IMG");
}

}  // namespace

int32_t replace_map(int32_t resource, uint8_t *destination, int32_t size, size_t room) {
    const char *path = kesh_native_cd_resource_name(resource);
    if (path == nullptr || destination == nullptr) {
        return size;
    }
    if (size > 0) {
        kesh_remaster_effects_file(path, destination, static_cast<size_t>(size));
    }
    if (is_scene_text(path)) {
        return kesh_remaster_text_scene(path, destination, size, room);
    }
    return kesh_remaster_map_file(path, destination, size, room);
}
