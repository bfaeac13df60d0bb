// Stand-in for the field's scene changes until they are built: no scene has run, so there is nothing to
// reset, and a requested change is complete at the next scene update without loading anything; the frames'
// packet regions are carved from a buffer of the stand-in's own, as the scene build would carve them; no
// scene has chosen the party's palettes, so the entries keep theirs.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <cstddef>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/scene/scene_data.h"

namespace {
constexpr size_t kRegionBytes = FieldRenderHalf::kPrimitiveArenaBytes;
alignas(8) uint8_t s_packets[2 * kRegionBytes];
}  // namespace

void field_scene_reset() {}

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

void field_set_party_palettes() {}
