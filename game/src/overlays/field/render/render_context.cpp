// What the field's renderers share: screen points, depth entries, links and the primitive area's room.
#include "game/src/overlays/field/render/render_context.h"

#include "game/src/main/game_diagnostic.h"
#include "game/src/overlays/field/actors/map_actors.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/ui/text_windows.h"
#include "psrt/gpu.h"

#include <algorithm>

namespace {

// The frame of the last refusal, so that an overfull frame says so once.
int32_t s_refused_frame = -1;

}  // namespace

FieldScreenPoint field_screen_point(int32_t x, int32_t y, int32_t z) {
    return {g_field_view_offset_x / 256 + x / 256 + 160,
            g_field_view_offset_y / 256 + y / 256 - z / 512 - g_field_view_offset_z / 512 + 112};
}

int32_t field_depth_entry(int32_t z) { return std::clamp(z >> 7, 0, kFieldWorldDepthEntries - 1); }

void field_link_primitive(OT_TYPE *entry, void *primitive) { AddPrim(entry, primitive); }

size_t field_primitive_room(const uint8_t *cursor) {
    // Half 0 builds its frame up to where half 1 begins, half 1 up to the workspace's top.
    const FieldWorkspace &ws = field_workspace();
    const auto *half0 = static_cast<const uint8_t *>(ws.primitive_buffers[0]);
    const auto *half1 = static_cast<const uint8_t *>(ws.primitive_buffers[1]);
    const auto *top = static_cast<const uint8_t *>(ws.top);
    const uint8_t *bounds[][2] = {{half0, half1}, {half1, top}};
    for (const auto &area : bounds) {
        if (area[0] != nullptr && area[1] != nullptr && cursor >= area[0] && cursor < area[1]) {
            return static_cast<size_t>(area[1] - cursor);
        }
    }
    return 0;
}

bool field_primitive_fits(const uint8_t *cursor, size_t bytes) {
    const size_t room = field_primitive_room(cursor);
    if (bytes <= room) {
        return true;
    }
    if (s_refused_frame != g_frame_counter) {
        s_refused_frame = g_frame_counter;
        record_game_diagnostic(FIELD_DIAG_STATUS, FIELD_DIAG_PRIMITIVE_AREA, static_cast<int32_t>(bytes),
                               static_cast<int32_t>(room));
    }
    return false;
}
