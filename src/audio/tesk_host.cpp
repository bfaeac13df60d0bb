// The driver's start and stop on the host.
#include "src/audio/tesk_host.h"

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/audio.h"
#include "psrt/libspu.h"
#include "psrt/rcnt.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/sound_boundary.h"
#include "src/audio/spu_shadow.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"
#include "src/core/resident_loader.h"

namespace {

// 17,640 counts of root counter 2 at 96 counts an output frame: a tick every 183.75 frames, 240 a second.
constexpr uint16_t kTickTarget = 17640;
constexpr long kMallocBlocks = 4;
constexpr uint32_t kPrimerAddress = 0x1010;
constexpr int kTickLine = 0;
constexpr uint16_t kAllVoicesLow = 0xFFFF;
constexpr uint16_t kAllVoicesHigh = 0x00FF;  // voices 16 to 23

bool s_initialized = false;
bool s_audio_started = false;

// The tick and the sound library go again after a start that failed part-way.
void stop_tick_and_library() {
    StopRCnt(RCntCNT2);
    InterruptCallback(kTickLine, nullptr);
    SpuQuit();
}

// Sound memory and the sound library as the driver's boot leaves them, then the driver's state reset inside
// an open shadow, so that its register writes reach the sound processor in one commit.
void start_sound_library() {
    Psrt_SpuInit();
    SpuInit();
    SpuStart();
    SpuInitMalloc(kMallocBlocks, g_tesk_spu_malloc_table);
    SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
    SpuSetTransferStartAddr(kPrimerAddress);
    tesk_spu_write(g_tesk_spu_zero_primer, sizeof g_tesk_spu_zero_primer);
    tesk_spu_wait();
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
}

bool start_tick() {
    SpuSetIRQCallback(nullptr);
    if (SetRCnt(RCntCNT2, kTickTarget, RcntMode::kIrqOnTarget) == 0) {
        return false;
    }
    InterruptCallback(kTickLine, tesk_tick);
    if (StartRCnt(RCntCNT2) == 0) {
        return false;
    }
    kesh::audio::reset_tick_count();
    return true;
}

}  // namespace

int kesh_native_tesk_initialize(const char *disc_root) {
    if (s_initialized) {
        return 0;
    }
    if (disc_root == nullptr || kesh_native_load_resident(disc_root) != 0) {
        return -1;
    }
    start_sound_library();
    if (!start_tick()) {
        stop_tick_and_library();
        kesh_native_diag("The sound driver's tick (root counter 2) could not be started.");
        return -1;
    }
    if (Psrt_AudioInit() != 0) {
        stop_tick_and_library();
        kesh_native_diag("Failed to initialize PSRT host audio output.");
        return -1;
    }
    s_audio_started = true;
    s_initialized = true;
    kesh_native_sound_started();
    return 0;
}

void kesh_native_tesk_shutdown() {
    if (!s_initialized) {
        return;
    }
    kesh_native_tesk_data_lock();
    StopRCnt(RCntCNT2);
    InterruptCallback(kTickLine, nullptr);
    kesh_native_spu_shadow_begin(kesh_native_spu_registers);
    kesh::le::write_u16(kesh_native_spu_registers + SPU_REG_KEY_OFF, kAllVoicesLow);
    kesh::le::write_u16(kesh_native_spu_registers + SPU_REG_KEY_OFF_HIGH, kAllVoicesHigh);
    kesh::audio::publish_effect_voices();
    kesh_native_spu_shadow_commit(kesh_native_spu_registers);
    SpuQuit();
    kesh_native_tesk_data_unlock();
    // The output goes outside the lock: SDL's device lock comes before the audio mutex.
    if (s_audio_started) {
        Psrt_AudioDestroy();
    }
    s_audio_started = false;
    s_initialized = false;
}
