/*
 * Supplies the pair of functions that run_field installs for the length of a run, one for before
 * and one for after a disc call. Failures seen afterwards become a reason text and go to
 * kesh_native_field_fail, which does not return.
 */
#include "src/field/field_disc_hooks.h"

#include <cstdio>

#include "src/cd/resource_table.h"
#include "src/field/field_run.h"
#include "src/field/music_stream.h"
#include "src/movie/field_movie.h"

namespace {

constexpr int32_t kFieldMapCount = 490;

// The range is half open: the id at base + 490 is no longer a map.
bool is_field_map(int32_t resource) {
    return resource >= CD_RES_FIELD_MAP_BASE && resource < CD_RES_FIELD_MAP_BASE + kFieldMapCount;
}

}  // namespace

const KeshNativeCdHooks kesh_native_field_cd_hooks = {field_cd_before, field_cd_after};

void field_cd_before(KeshNativeCdCall call, int32_t resource) {
    kesh_native_field_music_drain();
    // A new map replaces the scene an in-scene movie plays over.
    if (call != KESH_NATIVE_CD_CALL_WAIT && is_field_map(resource)) {
        kesh_native_field_movie_shutdown();
    }
}

void field_cd_after(KeshNativeCdCall call, int32_t resource, int32_t result) {
    // Calls other than a wait report failure through a negative result; for a wait the result is
    // ignored and the last error decides.
    if (call != KESH_NATIVE_CD_CALL_WAIT) {
        if (result < 0) {
            field_cd_failure(resource);
        }
        return;
    }
    const KeshNativeCdError error = kesh_native_cd_get_last_error();
    if (error == KESH_NATIVE_CD_ERROR_NONE) {
        return;
    }
    // Needs no else, as the failure call never comes back.
    if (error == KESH_NATIVE_CD_ERROR_CALLBACK_BLOCKED) {
        kesh_native_field_fail("CD wait blocked by unconsumed callback sector");
    }
    char reason[48];
    std::snprintf(reason, sizeof reason, "CD wait failed (error %d)", static_cast<int>(error));
    kesh_native_field_fail(reason);
}

void field_cd_failure(int32_t resource) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "resource %04X unavailable from extracted disc", static_cast<unsigned>(resource));
    kesh_native_field_fail(reason);
}
