// Stand-in for overlay loading and native dispatch until they are built here: the registry holds
// the entries, and the entries stop the game because their screens are not in this build yet.
#include "src/core/overlay.h"

#include "src/core/diag.h"
#include "src/core/game.h"

namespace {

KeshNativeTitleEntry s_title_entry = nullptr;
KeshNativeWselEntry s_wsel_entry = nullptr;
KeshNativeGnameEntry s_gname_entry = nullptr;

[[noreturn]] void dispatch_failed(const char *name) {
    kesh_native_diag("%s native dispatch failed.", name);
    kesh_native_game_stop(KESH_NATIVE_GAME_ERROR);
}

}  // namespace

void kesh_native_overlay_set_title_entry(KeshNativeTitleEntry entry) { s_title_entry = entry; }
void kesh_native_overlay_set_wsel_entry(KeshNativeWselEntry entry) { s_wsel_entry = entry; }
void kesh_native_overlay_set_gname_entry(KeshNativeGnameEntry entry) { s_gname_entry = entry; }

int32_t kesh_native_run_title(intptr_t) { dispatch_failed("TITLE.BIN"); }
int32_t kesh_native_run_wsel(intptr_t) { dispatch_failed("WSEL.BIN"); }
int32_t kesh_native_run_gname(intptr_t, intptr_t, intptr_t, int32_t, int32_t, intptr_t, int32_t) {
    dispatch_failed("GNAME.BIN");
}

void kesh_overlay_unsupported_state(uint32_t state) {
    kesh_native_diag("Game state %u isn't supported yet, so the game stops here.", state);
    kesh_native_game_stop(KESH_NATIVE_GAME_UNSUPPORTED_STATE);
}
