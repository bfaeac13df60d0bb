// Any scene change request over a generated disc of two scenes with their maps, songs and effect sets: the
// change runs to its end without a field stop and leaves no request pending, whatever the object, spawn,
// song, sound bank and second song asked for.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "fuzz/field_scene/stops.h"
#include "game/src/main/field_loop.h"
#include "game/src/overlays/field/actors/resource_queue.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scene/scene_transition.h"
#include "src/cd/cdrom.h"
#include "src/core/arena.h"
#include "tests/support/field_map_file.h"
#include "tests/support/field_scene_file.h"
#include "tests/support/synthetic_disc.h"
#include "tests/support/temp_dir.h"

// The frame loop's request flag and draw count, without the loop: the change runs on its own here.
int32_t g_field_scene_request_pending = 0;
int32_t g_field_draw_count = 0;

namespace {

using namespace kesh::test;

MapDescription map_with(int16_t x, int16_t z) {
    MapDescription map;
    map.objects.push_back({});
    map.width = 0;  // no ground: the collision is not asked
    map.depth = 0;
    map.spawns.push_back({.body = {x, 0, z, 3}});
    map.spawns.push_back({.body = {x, 0, static_cast<int16_t>(z + 8), 0x1F}});
    return map;
}

void write_disc(const std::filesystem::path &root) {
    const SyntheticDisc disc(root);
    for (int scene = 0; scene < 2; ++scene) {
        SceneFile file;
        file.map_word = static_cast<uint16_t>(scene | (scene << 15));
        file.music_volume = static_cast<uint16_t>(60 + 100 * scene);
        file.party_palette = static_cast<uint16_t>(3 * scene);
        disc.whole(1548 + scene, file.bytes());
        disc.whole(180 + scene, map_with(static_cast<int16_t>(40 + scene), 50).file());
    }
    disc.whole(23, sound_container({Bytes(32, 1), Bytes(32, 2)}));
    disc.whole(26, sound_container({Bytes(20000, 1), Bytes(32, 2)}));  // too large for either song buffer
    disc.whole(22, Bytes(64, 3));
    disc.whole(142, Bytes(64, 4));
    disc.whole(143, Bytes(64, 5));
    disc.whole(81, sound_container({effect_table({{1}, {2}}, Bytes(16, 6))}));
    disc.whole(82, sound_container({effect_table({{1}}), Bytes{0xFF, 0, 0, 0}}));
    disc.whole(146, Bytes{1, 0, 0, 0, 12, 0, 0, 0, 9, 9, 9, 9, 7, 7});
}

bool s_ready = false;
int32_t s_request[6];

int16_t value_at(const uint8_t *data, size_t size, size_t i) {
    return 2 * i + 1 < size ? static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!s_ready) {
        // The run's disc folder, removed with everything in it when the run ends.
        static const kesh::test::TempDir disc;
        const std::filesystem::path root = disc.path();
        write_disc(root);
        if (kesh_native_cd_set_disc_root(root.string().c_str()) != 0) std::abort();
        cdrom_init();
        g_field_cd_buffer = kesh_native_arena_place(kFieldCdBufferAddress);
        g_field_render_context = reinterpret_cast<FieldRenderHalf *>(kesh_native_arena_place(0x80120A60));
        s_ready = true;
    }
    // Scenes 0 and 1 with or without the mode bit; every other value as it comes.
    s_request[0] = value_at(data, size, 0) & 0x8001;
    for (size_t i = 1; i < 6; ++i) s_request[i] = value_at(data, size, i);
    const bool stopped = fuzz::field_stops([] {
        field_set_scene_parameters(s_request[0], s_request[1], s_request[2], s_request[3], s_request[4], s_request[5]);
        field_update_scene();
    });
    if (stopped || g_field_scene_request_pending != 0) std::abort();
    return 0;
}
