// The play time's intervals.
#include "game/src/overlays/common/play_time.h"

#include "src/core/game_loop.h"
#include "src/core/little_endian.h"

void play_time_restart() { kesh::le::write_u32(g_playtime_vsync_origin, static_cast<uint32_t>(kesh_time_frames())); }

void play_time_bring_up_to_date(SavedGameLayout &game) {
    const uint32_t now = static_cast<uint32_t>(kesh_time_frames());
    const uint32_t origin = kesh::le::read_u32(g_playtime_vsync_origin);
    // The counts wrap as the console's 32-bit words do.
    game.play_time = static_cast<int32_t>(static_cast<uint32_t>(game.play_time) + (now - origin));
    kesh::le::write_u32(g_playtime_vsync_origin, now);
}
