// Stand-in for the field's scene change requests until the scene transition is built: a requested change is
// complete at the next scene update without loading anything, and the frames' packet regions are carved
// from a buffer of the stand-in's own, as the scene build would carve them. Apart from the other scene
// stand-ins, since only the frame loop's programs, which hold the request flag, reach these.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <cstddef>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/scene/scene_data.h"

namespace {
constexpr size_t kRegionBytes = FieldRenderHalf::kPrimitiveArenaBytes;
alignas(8) uint8_t s_packets[2 * kRegionBytes];
}  // namespace

void field_set_scene_parameters(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
    g_field_scene_request_pending = 1;
}

void field_update_scene() {
    if (g_field_scene_request_pending == 0) {
        return;
    }
    FieldPacketRegions &regions = field_packet_regions();
    regions.half0_start = s_packets;
    regions.half1_start = s_packets + kRegionBytes;
    regions.half1_end = s_packets + 2 * kRegionBytes;
    g_field_scene_request_pending = 0;
}
