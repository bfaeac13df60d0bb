#pragma once
// The disc hooks of a field run: every disc call during the field first drains the streamed music, a field
// map read stops an in-scene movie, and a failed read or wait stops the field.

#include <cstdint>

#include "src/cd/cdrom.h"

extern const KeshNativeCdHooks kesh_native_field_cd_hooks;

void field_cd_before(KeshNativeCdCall call, int32_t resource);
void field_cd_after(KeshNativeCdCall call, int32_t resource, int32_t result);
// Stops the field: the resource could not be read.
[[noreturn]] void field_cd_failure(int32_t resource);
