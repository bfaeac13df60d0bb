#pragma once
// What the instruction handlers share: the running script's owner and frame, the result word, the runtime
// words and the bounds of a scene resource.

#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_machine.h"
#include "game/src/overlays/field/scripts/script_opcodes.h"
#include "game/src/overlays/field/scripts/script_vars.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace field_script {

inline constexpr int32_t kRuntimeWords = sizeof(FieldRuntimeContext::script_words) / 4;

inline int32_t owner() { return static_cast<int32_t>(g_field_script->owner_id()); }
inline FieldScriptFrame &frame() { return g_field_script->active(); }
inline int32_t owner_or(int32_t key) { return key == 255 ? owner() : key; }
// The result word, written for owner 0.
inline void set_result(int32_t value) { field_write_script_var(0, kFieldScriptResultVar, value); }
inline int32_t *runtime_words() { return reinterpret_cast<int32_t *>(g_field_runtime_context.script_words); }

// The bytes from a scene resource (as the record table gives it) to the end of the scene's data: a resource
// never reaches further. 0 for a pointer outside the scene data.
inline size_t scene_resource_bytes(const void *resource) {
    const auto *at = static_cast<const uint8_t *>(resource);
    const uint8_t *begin = g_field_scene_data_buffer;
    const uint8_t *end = begin + sizeof g_field_scene_data_buffer;
    if (at == nullptr || std::less<>()(at, begin) || !std::less<>()(at, end)) {
        return 0;
    }
    return static_cast<size_t>(end - at);
}

}  // namespace field_script
