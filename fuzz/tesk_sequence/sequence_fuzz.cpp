// Random byte code played for 2,000 driver ticks as a song channel and as an effect channel, both in one
// song placed in console memory as the game loads it: no read outside the song's data, no hang, and no
// register write outside the voices' and the driver's control registers.
//
// Input: a flags byte (bit 0: the song's header claims fewer bytes than it holds, by the next byte; bit 1:
// the effect runs too; bit 2: a second copy of the song channel plays on channel 5), a split byte (where
// the effect's byte code starts in what follows), then the byte code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/src/main/audio/tesk_state.h"
#include "tests/support/tesk_driver_rig.h"
#include "tests/support/tesk_song.h"

namespace {

constexpr uint32_t kSongAddress = 0x80100000;
constexpr int kTicks = 2000;
// Voices 0-23 and the driver's control block end where the reverb's configuration starts.
constexpr unsigned kControlEnd = 0x1C0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const uint8_t flags = data[0];
    const size_t split = 2 + static_cast<size_t>(data[1]) % (size - 1);
    const std::vector<uint8_t> song_code(data + 2, data + std::min(split, size));
    const std::vector<uint8_t> effect_code(data + std::min(split, size), data + size);

    kesh::test::TeskDriverRig rig;
    kesh::test::TeskSongSpec spec;
    spec.channels[0] = song_code;
    spec.channels[1] = effect_code;
    spec.note_table.assign(4, {1, 60, 0x7F, 0x20, 5, 0x10, 0x40, 0x40});
    kesh::test::TeskSongImage image = kesh::test::tesk_song_image(spec);
    if ((flags & 1) != 0 && size > 3) {
        const uint16_t shorter = static_cast<uint16_t>(image.bytes.size() - std::min<size_t>(data[2], image.bytes.size()));
        std::memcpy(image.bytes.data() + offsetof(TeskHeader, length), &shorter, sizeof shorter);
    }
    // Bytes past the song that a run past it would find.
    image.bytes.resize(image.bytes.size() + 64, 0x21);
    const uint8_t *song = kesh::test::tesk_place_song(image, kSongAddress);

    TeskSongState &s = g_tesk_seq_master_state;
    s.song_data = reinterpret_cast<const TeskSongDescriptor *>(song);
    s.note_table = song + image.note_table;
    s.tempo = 0xFFFF0000;
    s.masks.active_mask = 1;
    kesh::test::tesk_rig_start_channel(g_tesk_seq_channels[0], song + image.channel_at[0]);
    if ((flags & 4) != 0) {
        s.masks.active_mask |= 1u << 5;
        kesh::test::tesk_rig_start_channel(g_tesk_seq_channels[5], song + image.channel_at[0]);
    }
    if ((flags & 2) != 0) {
        TeskChannelState &e = g_sfx_channels[11];
        kesh::test::tesk_rig_start_channel(e, song + image.channel_at[1]);
        e.is_sfx_channel = 1;
        e.voice = kTeskFirstSfxVoice + 11;
        g_tesk_sfx_control.active_mask = 1u << 23;
        g_tesk_sfx_control.tempo = 0xFFFF0000;
    }
    for (int t = 0; t < kTicks; ++t) {
        rig.tick();
        for (const kesh::test::SpuRegisterWrite &w : rig.spu().writes()) {
            if (w.offset >= kControlEnd) {
                std::abort();
            }
        }
        rig.spu().clear_writes();
    }
    return 0;
}
