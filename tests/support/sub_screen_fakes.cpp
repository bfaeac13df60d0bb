// The sub-screens the field enters, as recording fakes: the only definitions of these functions in the
// programs that link them.
#include "tests/support/sub_screen_fakes.h"

#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/carda/carda_screen.h"
#include "game/src/overlays/gosub/gosub.h"
#include "game/src/overlays/golem/golem.h"
#include "game/src/overlays/menu/menu.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/shop/shop.h"
#include "game/src/overlays/zukan/zukan.h"
#include "src/core/arena.h"
#include "src/core/overlay.h"

#include <cstring>

namespace kesh::test {

// One log and one set of answers shared by all the fakes below; they last from test to test until
// reset_sub_screens() runs.
SubScreenFakes g_sub_screens;

// Copies the matching calls in the order they came; the result is empty when there was none.
std::vector<SubScreenCall> SubScreenFakes::named(std::string_view name) const {
    std::vector<SubScreenCall> found;
    for (const SubScreenCall &call : calls) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<std::string> SubScreenFakes::names() const {
    std::vector<std::string> found;
    for (const SubScreenCall &call : calls) {
        found.push_back(call.name);
    }
    return found;
}

// Assigning a fresh value also drops the unused menu codes and the card screen's callback, and
// puts addhero_result back to 3.
void reset_sub_screens() { g_sub_screens = SubScreenFakes{}; }

}  // namespace kesh::test

namespace {

using kesh::test::g_sub_screens;

// Logs one call with its arguments widened to 64 bits. Pointers have to pass through address()
// first, since static_cast does not turn a pointer into an integer.
template <typename... Args>
void record(const char *name, Args... args) {
    uint32_t overlay = 0;
    // Read at the moment of the call, because another overlay may be loaded there by the time the
    // test looks at the log.
    std::memcpy(&overlay, kesh_native_arena_place(0x80140000), sizeof overlay);
    g_sub_screens.calls.push_back({name, {static_cast<int64_t>(args)...}, overlay});
}

intptr_t address(const void *p) { return reinterpret_cast<intptr_t>(p); }

// A frame of a screen that runs `frames` frames before it finishes with `done`.
int32_t frame(int32_t &frames, int32_t done) {
    // A count of 2 answers 0 twice and `done` on the third call. The count then stays at 0, so
    // later calls also answer `done`.
    if (frames > 0) {
        --frames;
        return 0;
    }
    return done;
}

}  // namespace

void carda_init(void *work, int32_t mode) { record("carda_init", address(work), mode); }

int32_t carda_update_frame(FieldRenderHalf *render) {
    record("carda_update_frame", address(render));
    const int32_t done = frame(g_sub_screens.carda_frames, 1);
    // The callback runs after the call is logged and before the field sees the result, so what it
    // sets is in place when the field goes on. The test for an empty function is needed, as
    // calling one throws.
    if (done != 0 && g_sub_screens.on_carda_done) {
        g_sub_screens.on_carda_done();
    }
    return done;
}

int32_t menu_run(RenderContext *render_buffers) {
    // The code is taken before the log entry is made, so that it appears there as the second
    // argument.
    const int32_t code = g_sub_screens.menu_codes.empty() ? 0 : g_sub_screens.menu_codes.front();
    if (!g_sub_screens.menu_codes.empty()) {
        g_sub_screens.menu_codes.pop_front();
    }
    record("menu_run", address(render_buffers), code);
    return code;
}

// Answers 0 on its first call and has no frame count; a test can only see that it was called and
// with what.
int32_t secondary_overlay_entry(void *work, intptr_t arg0, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                                intptr_t arg4, intptr_t arg5) {
    record("secondary_overlay_entry", address(work), arg0, arg1, arg2, arg3, arg4, arg5);
    return 0;
}

void niki_addhero_init(void *work, int32_t mode) { record("niki_addhero_init", address(work), mode); }

void kesh_native_gover_entry(void *work, int32_t image, int32_t music, int32_t sound) {
    record("kesh_native_gover_entry", address(work), image, music, sound);
}

void kesh_overlay_run_name_entry(uint8_t *initial, uint8_t *active, int source, int history, const uint8_t *custom) {
    record("kesh_overlay_run_name_entry", address(initial), address(active), source, history, address(custom));
}

void golem_run(RenderContext *render_context, int32_t restore_slot) {
    record("golem_run", address(render_context), restore_slot);
}

void zukan_run(RenderContext *render_buffers, int32_t category) {
    record("zukan_run", address(render_buffers), category);
}

void gosub_open_screen_sequence(void *work, const int32_t *sequence) {
    record("gosub_open_screen_sequence", address(work), address(sequence));
    // Cleared first, so a null sequence leaves an empty list and not the screens of an earlier
    // opening.
    g_sub_screens.gosub_screens.clear();
    if (sequence != nullptr) {
        // Reads exactly three entries, so a sequence that is not null must hold at least three.
        g_sub_screens.gosub_screens.assign(sequence, sequence + 3);
    }
}

int32_t gosub_update_frame(FieldRenderHalf *render) {
    record("gosub_update_frame", address(render));
    return frame(g_sub_screens.gosub_frames, 1);
}

int32_t kesh_native_shop_update(FieldRenderHalf *render) {
    record("kesh_native_shop_update", address(render));
    return frame(g_sub_screens.shop_frames, 1);
}

int32_t niki_update_frame(FieldRenderHalf *render) {
    record("niki_update_frame", address(render));
    return frame(g_sub_screens.niki_frames, 1);
}

int32_t addhero_state_step(FieldRenderHalf *render) {
    record("addhero_state_step", address(render));
    // Finishes with the test's own result where the other screens answer 1. A result of 0 would
    // look the same as a screen still running.
    return frame(g_sub_screens.addhero_frames, g_sub_screens.addhero_result);
}
