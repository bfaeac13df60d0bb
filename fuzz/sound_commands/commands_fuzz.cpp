// Random command sequences over random driver data (each image begins with the magic, the rest is the
// input's), with driver ticks between them: no crash, no hang and no access outside the driver's tables,
// the images (which lie in the console's main memory, as the game's do) and sound memory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "game/src/main/audio/tesk_banks.h"
#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/core/arena.h"
#include "tests/support/tesk_driver_rig.h"

namespace {

// Where each kind of image lies: console 0x80100000 on, 64 KiB apart (256 KiB of arena each).
constexpr uint32_t kImageArea = 0x80100000;
constexpr uint32_t kImageSpacing = 0x10000;
constexpr size_t kImageMax = 4 * kImageSpacing;
enum Image { kSong, kOtherSong, kEffects, kList, kBank, kImages };

uint8_t *place(Image image) {
    return kesh_native_ram + KESH_NATIVE_ARENA_SCALE * ((kImageArea + image * kImageSpacing) & kesh::arena::kRamOffsetMask);
}

struct Input {
    const uint8_t *data;
    size_t size;
    size_t at = 0;
    bool empty() const { return at >= size; }
    uint32_t byte() { return at < size ? data[at++] : 0; }
    int32_t word() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= byte() << (8 * i);
        }
        return static_cast<int32_t>(v);
    }
    // An image of the kind: the magic and up to 2^16 bytes of the input.
    uint8_t *image(Image kind) {
        const size_t length = std::min<size_t>(byte() | byte() << 8, kImageMax - 4);
        uint8_t *at_image = place(kind);
        std::memset(at_image, 0, kImageMax);
        std::memcpy(at_image, TeskHeader::kMagic, 4);
        const size_t n = std::min(length, size - std::min(size, at));
        std::memcpy(at_image + 4, data + at, n);
        at += n;
        return at_image;
    }
};

// Commands whose slots hold data pointers are sent only through their calls.
bool takes_pointers(int32_t v) {
    switch (v & 0xFF) {
    case TESK_CMD_PLAY_SONG: case TESK_CMD_PLAY_SONG_WITH_TICKS: case TESK_CMD_START_SONG_CHANNELS:
    case TESK_CMD_SWITCH_SONG: case TESK_CMD_PLAY_SFX_LIST: case TESK_CMD_PLAY_XA_BUFFER:
    case TESK_CMD_PREPARE_XA_RING: case TESK_CMD_PLAY_XA_ONE_SHOT:
        return true;
    default:
        return false;
    }
}

void tick(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        kesh_native_tesk_disable_event(0);
        tesk_irq_handler();
        kesh_native_tesk_enable_event(0);
    }
}

void reset() {
    kesh::test::zero_tesk_driver_state();
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        kesh::test::load_tesk_resident();
        Psrt_SpuInit();
        SpuInit();
        SpuStart();
        SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
        return true;
    }();
    (void)ready;
    reset();
    Input in{data, size};
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.byte() % 12) {
        case 0: tesk_play_song(in.image(kSong)); break;
        case 1: tesk_switch_song(in.image(kOtherSong), in.word()); break;
        case 2: tesk_start_song_channels(in.image(kSong), in.word()); break;
        case 3: tesk_register_bank(in.image(kEffects)); break;
        case 4: tesk_play_sfx_from_buffer(in.image(kList), in.word(), in.word(), in.word()); break;
        case 5: tesk_load_bank_slot(in.image(kBank), in.word(), 1); break;
        case 6: tesk_upload_bank_blocking(in.image(kBank), 1); break;
        case 7: {
            const uint8_t *bank = in.image(kBank);
            kesh_native_tesk_data_lock();
            kesh_native_tesk_reset_xfer_state_prepared();
            for (uint32_t at = 0, piece = 4 * (1 + in.byte() % 64); at < kImageMax; at += piece) {
                if (kesh_native_tesk_streaming_upload_prepared(bank + at, piece, 1) <= 0) {
                    break;
                }
            }
            kesh_native_tesk_data_unlock();
            break;
        }
        case 8: tesk_play_sfx(in.word(), in.word(), in.word(), in.word()); break;
        case 9: {
            const int32_t command = static_cast<int32_t>(in.byte());
            for (TeskCommandParam &slot : g_tesk_cmd_params) {
                slot.buffer = nullptr;
                slot.value = in.word();
            }
            if (!takes_pointers(command)) {
                tesk_send_command(command);
            }
            break;
        }
        case 10: tesk_stop_sfx(in.word(), in.word()); break;
        default: tick(1 + in.byte() % 64); break;
        }
    }
    tick(8);
    return 0;
}
