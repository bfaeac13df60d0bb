// Stand-in for the scene change in the game program until the game links the change itself
// (scene_transition_update.cpp), which needs the collision to place the party on a map's ground: a requested
// change is complete at the next scene update without loading anything (the mods' scene-enter hook runs with the
// scene number, as after a real change), and the frames' packet regions are carved from a buffer of the
// stand-in's own, as the scene build would carve them.
#include "game/src/overlays/field/scene/scene_transition.h"

#include <cstddef>

#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "src/mods/mod_hooks.h"

namespace {
constexpr size_t kRegionBytes = FieldRenderHalf::kPrimitiveArenaBytes;
constexpr int32_t kSceneNumberMask = 0x7FFF;  // above it, the scene's mode bit
alignas(8) uint8_t s_packets[2 * kRegionBytes];
}  // namespace

void field_update_scene() {
    if (g_field_scene_request_pending == 0) {
        return;
    }
    FieldPacketRegions &regions = field_packet_regions();
    regions.half0_start = s_packets;
    regions.half1_start = s_packets + kRegionBytes;
    regions.half1_end = s_packets + 2 * kRegionBytes;
    g_field_scene_request_pending = 0;
    kesh_native_mods_hook(KESH_MOD_HOOK_SCENE_ENTER, g_field_pending_scene_id & kSceneNumberMask);
}
