#pragma once
// Link-time fakes of what the field's run, frame loop, frame driver and fade call: the field's neighbours
// the test leaves out, and the host services the run installs itself into. Each records its call in one call
// log; the tests steer the field through the answers and actions set here and through the field's own state
// words (text window, modal, ring menu and the others), which are real.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/cd/cdrom.h"
#include "tests/support/field_fakes.h"

namespace kesh::test {

struct FieldRunFakes {
    std::vector<FieldCall> calls;
    // Run when the call of that name is made (after it is recorded).
    std::map<std::string, std::function<void()>> actions;
    // Bytes that a drawing call of that name adds at the half's primitive cursor.
    std::map<std::string, size_t> drawn_bytes;

    int quit_requested = 0;                               // kesh_native_gpu_quit_requested
    KeshNativeCdError cd_error = KESH_NATIVE_CD_ERROR_NONE;  // kesh_native_cd_get_last_error
    int remaster_fade = 0;                                // kesh_draw_fade's answer
    int margin = 0;                                       // kesh_native_widescreen_margin
    int (*enter)() = nullptr;                             // what main_enter_field runs; null returns 0

    // What the field run installed and has not removed.
    const KeshNativeCdHooks *cd_hooks = nullptr;
    void (*guard)(int) = nullptr;
    // Statuses that reached the game's stop with no guard installed.
    std::vector<int> unguarded_stops;

    std::vector<std::string> names() const;
    // The calls of one name, in order.
    std::vector<FieldCall> named(const std::string &name) const;
};

extern FieldRunFakes g_field_run;

// Fresh fakes: no calls, no actions, nothing installed.
void reset_field_run();

}  // namespace kesh::test
