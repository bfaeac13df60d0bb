// One built land effect played whole on any bytes: the first byte picks the member and the seed, and the
// rest, cut in three, is laid over the six animation banks, over the load buffer's model file and every
// model pack, and over the parameter block, each part repeated to fill its place. Nothing may read or write
// outside the pools, banks, packs and block, and no frame may spend more than the packet budget.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/src/overlays/wmap/effects/wmap_effect_phases.h"
#include "tests/support/wmap_effect_harness.h"
#include "tests/wmap_effects/wmap_effect_member_list.h"

extern uint8_t g_wmap_animation_bank_0[49152];
extern uint8_t g_wmap_load_buffer[262144];

namespace {

constexpr int32_t kPacketBudget = 32000;
constexpr size_t kPackBytes = 16384;  // the harness's room for each pack, as it lays them out

struct Part {
    const uint8_t *bytes;
    size_t size;
};

// `to` filled with the part over and over; an empty part leaves it as the fixture has it.
void tile(uint8_t *to, size_t room, Part part) {
    for (size_t at = 0; part.size > 0 && at < room; at += part.size) {
        std::copy_n(part.bytes, std::min(part.size, room - at), to + at);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *input, size_t size) {
    const std::vector<kesh::test::WmapEffectMember> &members = wmap_effect_members_with_frames();
    if (size < 1 || members.empty()) {
        return 0;
    }
    const uint8_t choice = input[0];
    ++input, --size;
    const Part banks{input, size / 3};
    const Part models{input + banks.size, size / 3};
    const Part block{input + 2 * banks.size, size - 2 * banks.size};

    kesh::test::WmapEffectPlay play;
    play.seed = choice >> 4;
    play.fill_params = [&](uint8_t *to, size_t room) { tile(to, room, block); };
    play.before_start = [&] {
        tile(g_wmap_animation_bank_0, sizeof g_wmap_animation_bank_0, banks);
        uint8_t *const packs[] = {g_wmap_load_buffer,         g_wmap_effect_model_pack_1, g_wmap_effect_model_pack_2,
                                  g_wmap_effect_model_pack_3, g_wmap_effect_model_pack_4, g_wmap_effect_model_pack_5,
                                  g_wmap_effect_model_pack_6, g_wmap_effect_model_pack_7, g_wmap_effect_model_pack_8,
                                  g_wmap_effect_model_pack_9};
        for (uint8_t *pack : packs) {
            tile(pack, kPackBytes, models);
        }
    };
    const kesh::test::WmapEffectTrace trace = kesh::test::wmap_play_effect(members[choice % members.size()], play);
    for (const kesh::test::WmapEffectFrame &f : trace.frames) {
        if (f.packet_bytes > kPacketBudget) {
            std::abort();
        }
    }
    return 0;
}
