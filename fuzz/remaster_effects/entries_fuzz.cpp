// Any bytes as an effect archive: every member of its "voice" that reads as an effect has its samples
// inside the archive, and each of its MS-ADPCM blocks decodes into the block buffer (a sample past the
// recording's frames is never asked for).
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "src/remaster/effect_blocks.h"
#include "src/remaster/effect_recordings.h"
#include "src/remaster/psb.h"

namespace {

constexpr uint64_t kMembers = 64;
constexpr int64_t kBlocks = 4096;

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    KeshPsb psb{};
    if (kesh_psb_open(&psb, data, size) != 0) {
        return 0;
    }
    uint64_t voice = 0;
    if (kesh_psb_member(&psb, psb.root, "voice", &voice) == 0) {
        std::vector<int16_t> block(kesh::remaster::kBlockSamples + 1, 0x5A5A);
        for (uint64_t i = 0; i < kesh_psb_members(&psb, voice) && i < kMembers; ++i) {
            const char *name = nullptr;
            uint64_t entry = 0;
            kesh::remaster::Effect e{};
            if (kesh_psb_member_at(&psb, voice, i, &name, &entry) != 0 || !kesh::remaster::read_effect(psb, entry, &e)) {
                continue;
            }
            require(e.data >= data && e.size <= size && static_cast<size_t>(e.data - data) <= size - e.size);
            require(e.channels == 1 || e.channels == 2);
            if (e.pcm != 0) {
                continue;
            }
            require(e.block_frames * e.channels <= kesh::remaster::kBlockSamples);
            const int64_t blocks = e.frame_count() / e.block_frames;
            for (int64_t b = 0; b <= blocks && b < kBlocks; ++b) {
                kesh::remaster::decode_adpcm_block(e, b, block.data());
                require(block[kesh::remaster::kBlockSamples] == 0x5A5A);
            }
        }
    }
    kesh_psb_close(&psb);
    return 0;
}
