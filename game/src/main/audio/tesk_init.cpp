// The driver's data check, its reset, its boot and its stop.
#include <cstring>

#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_registers.h"
#include "game/src/main/audio/tesk_state.h"
#include "psrt/kernel.h"
#include "psrt/libspu.h"
#include "psrt/rcnt.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_glue.h"
#include "src/core/arena.h"
#include "src/core/diag.h"
#include "src/core/little_endian.h"

namespace {

constexpr long kMallocBlocks = 4;
constexpr uint32_t kPrimerAddress = 0x1010;
// 17,640 counts of root counter 2 make the 240 Hz tick.
constexpr uint16_t kTickTarget = 17640;
constexpr long kTickEventSpec = 2;
constexpr long kTickEventMode = 0x1000;
// The console's boot repeated these calls until they worked; a call that fails this often will not work.
constexpr int kKernelCallAttempts = 16;

constexpr long kBootReverbType = 4;
constexpr long kReverbClearWorkArea = 0x100;  // asks the mode change to clear the reverb work area

constexpr uint16_t kMainVolume = 0x3FFF;
constexpr uint16_t kDiscVolume = 0x7FFF;
constexpr uint16_t kDiscReverb = 0x0004;  // control register bit 2
constexpr int32_t kFullDiscVolume = 0x7FFF0000;
constexpr int32_t kFullSongVolume = 0x7F0000;
constexpr int32_t kResetReverbDepth = 0x3FFF000;
constexpr uint16_t kFullVolumeScale = 0x7F00;
constexpr int32_t kStreamVolume = 0x7F00;
constexpr uint32_t kEffectTempo = 0x66A80000;
constexpr uint32_t kAllVoices = 0xFFFFFF;

void set_register(unsigned offset, uint16_t value) { kesh::le::write_u16(kesh_native_spu_registers + offset, value); }
uint16_t get_register(unsigned offset) { return kesh::le::read_u16(kesh_native_spu_registers + offset); }

// The sound library switches the reverb in the sound processor itself; the image follows it, so that the
// commit after the driver's own writes does not take the switch back.
void switch_reverb(long on_off) {
    const long on = SpuSetReverb(on_off);
    const uint16_t control = get_register(SPU_REG_SPUCNT);
    set_register(SPU_REG_SPUCNT, static_cast<uint16_t>(on != 0 ? control | SPUCNT_REVERB_WRITES_ON
                                                                : control & ~SPUCNT_REVERB_WRITES_ON));
}

// A kernel or counter call, made until it gives an accepted result but at most kKernelCallAttempts times;
// false, with a line, when it never did.
template <typename Call, typename Accepted>
bool retried(const char *what, Call call, Accepted accepted) {
    for (int attempt = 0; attempt < kKernelCallAttempts; ++attempt) {
        if (accepted(call())) {
            return true;
        }
    }
    kesh_native_diag("TESK %s failed %d times", what, kKernelCallAttempts);
    return false;
}

bool succeeded(long result) { return result == 1; }

long tick_event() {
    tesk_tick();
    return 1;
}

void write_zero_primer() {
    tesk_spu_write(g_tesk_spu_zero_primer, sizeof g_tesk_spu_zero_primer);
    tesk_spu_wait();
}

void reset_song_channels(TeskChannelState (&channels)[kTeskSongChannels]) {
    for (TeskChannelState &c : channels) {
        c.flags = 0;
        c.voice = kTeskNoVoice;
        c.is_sfx_channel = 0;
        c.sfx_age = 0;
    }
}

void reset_sfx_channels() {
    for (uint32_t k = 0; k < kTeskSfxChannels; ++k) {
        TeskChannelState &c = g_sfx_channels[k];
        c.flags = 0;
        c.voice = kTeskFirstSfxVoice + k;
        c.is_sfx_channel = 1;
        c.sfx_age = 0;
        c.volume_scale = kFullVolumeScale;
        c.volume_scale_fade_ticks = 0;
        c.sfx_pitch_bend_fade_ticks = 0;
        c.sfx_pitch_bend = 0;
        c.note_expression_ticks = 0;
    }
}

}  // namespace

int32_t tesk_check_magic(const void *data) {
    uint32_t word = 0;
    std::memcpy(&word, data, sizeof word);
    return static_cast<int32_t>(word - TeskHeader::kMagicWord);
}

void tesk_apply_reverb_type(int32_t type) {
    SpuReverbAttr attributes{};
    SpuGetReverbModeType(&attributes);
    // The mode as remembered may still carry the work-area clear request of the change that set it.
    if ((attributes.mode & ~kReverbClearWorkArea) == type) {
        return;
    }
    switch_reverb(SPU_OFF);
    SpuSetReverbModeType(type | kReverbClearWorkArea);
    switch_reverb(SPU_ON);
}

void tesk_driver_init_state() {
    TeskSongState &song = g_tesk_seq_master_state;
    SfxControl &sfx = g_tesk_sfx_control;

    // 1. The song pointers, the match words and the bank slots.
    g_tesk_seq_channel0 = &g_tesk_seq_master_state;
    g_tesk_seq_channels_base = g_tesk_seq_channels;
    g_tesk_song_match_words[0] = 0;
    g_tesk_song_match_words[1] = 0;
    for (int32_t &key : g_tesk_bank_slot_keys) {
        key = 0;
    }
    // 2. Driver flags.
    g_tesk_driver_flags.upload_flags = 0;
    g_tesk_driver_flags.output_mode = TeskDriverFlags::kStereo;
    // 3. Effects.
    sfx.active_mask = 0;
    sfx.paused_mask = 0;
    sfx.noise_mask = 0;
    sfx.reverb_mask = 0;
    sfx.pitch_mod_mask = 0;
    // 4. The songs.
    song.masks.active_mask = 0;
    song.masks.voice_alloc_low_mask = 0;
    song.song_id = 0;
    song.parked_mask = 0;
    song.volume = kFullSongVolume;
    song.volume_fade_ticks = 0;
    song.noise_mask = 0;
    song.reverb_mask = 0;
    song.pitch_mod_mask = 0;
    song.ticks_per_beat = 0;
    song.beats_per_measure = 0;
    song.beat = 0;
    song.measure = 0;
    g_tesk_suspended_song.song_id = 0;
    g_tesk_suspended_song.masks.active_mask = 0;
    g_tesk_seq_channel1 = nullptr;
    g_tesk_pending_channels = nullptr;
    // 5. Disc-audio volume, master volume and master tempo modifier.
    g_tesk_cdvol_tick = 0;
    g_tesk_cdvol_acc = kFullDiscVolume;
    g_tesk_cdvol_fade_ticks = 0;
    g_tesk_mastervol_acc = 0;
    g_tesk_mastervol_fade_ticks = 0;
    g_tesk_master_tempo_modifier_acc = 0;
    g_tesk_master_tempo_modifier_fade_ticks = 0;
    // 6. Registers: main and disc-audio volumes, disc audio on without reverb.
    set_register(SPU_REG_MAIN_VOL + offsetof(SpuVolumePair, left), kMainVolume);
    set_register(SPU_REG_MAIN_VOL + offsetof(SpuVolumePair, right), kMainVolume);
    set_register(SPU_REG_CD_VOL + offsetof(SpuVolumePair, left), kDiscVolume);
    set_register(SPU_REG_CD_VOL + offsetof(SpuVolumePair, right), kDiscVolume);
    set_register(SPU_REG_SPUCNT, static_cast<uint16_t>((get_register(SPU_REG_SPUCNT) | SPUCNT_CD_AUDIO_ON) & ~kDiscReverb));
    // 7. The stream's volume and the driver's counters and masks.
    g_tesk_xa_tracker.volume = kStreamVolume;
    g_tesk_xa_tracker.volume_fade_ticks = 0;
    g_tesk_seq_pending_ticks = 0;
    g_tesk_muted_channel_mask = 0;
    g_tesk_driver_mode_flags = 0;
    for (uint32_t &mask : g_tesk_effect_voice_masks) {
        mask = 0;
    }
    // 8 and 9. The channels.
    reset_song_channels(g_tesk_seq_channels);
    reset_sfx_channels();
    // 10. Key masks, the song's reverb depth and the effects' tempo.
    song.key_off_mask = 0;
    song.masks.key_on_mask = 0;
    song.note_on_mask = 0;
    song.reverb_depth = kResetReverbDepth;
    song.reverb_depth_step = 0;
    song.reverb_depth_fade_ticks = 0;
    sfx.tempo = kEffectTempo;
    sfx.tempo_acc = 1;
    sfx.key_off_mask = 0;
    sfx.key_on_mask = 0;
    sfx.note_on_mask = 0;
    // 11. The next voice flush writes the reverb depth.
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kReverbDepth;
    // 12. The reverb.
    tesk_apply_reverb_type(kBootReverbType);
    switch_reverb(SPU_ON);
}

int32_t tesk_driver_init() {
    SpuStart();
    SpuInitMalloc(kMallocBlocks, g_tesk_spu_malloc_table);
    SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
    SpuSetTransferStartAddr(kPrimerAddress);
    write_zero_primer();
    // The reset's register writes reach the sound processor in one commit.
    kesh_native_tesk_disable_event(0);
    tesk_driver_init_state();
    kesh_native_tesk_enable_event(0);
    SpuSetIRQ(SPU_OFF);
    SpuSetIRQCallback(nullptr);

    if (!retried("start-up: SetRCnt of the tick counter", [] { return SetRCnt(RCntCNT2, kTickTarget, RcntMode::kIrqOnTarget); },
                 succeeded) ||
        !retried("start-up: StartRCnt of the tick counter", [] { return StartRCnt(RCntCNT2); }, succeeded)) {
        return -1;
    }
    long event = -1;
    const bool opened = retried(
        "start-up: OpenEvent of the tick event",
        [&event] { return event = OpenEvent(RCntCNT2, kTickEventSpec, kTickEventMode, tick_event); },
        [](long handle) { return handle != -1; });
    if (!opened) {
        StopRCnt(RCntCNT2);
        return -1;
    }
    g_tesk_rcnt2_event = static_cast<int32_t>(event);
    if (!retried("start-up: EnableEvent of the tick event", [event] { return EnableEvent(event); }, succeeded)) {
        CloseEvent(event);
        StopRCnt(RCntCNT2);
        return -1;
    }
    return 0;
}

int32_t tesk_init() { return tesk_driver_init(); }

int32_t tesk_driver_shutdown() {
    if (g_tesk_spu_xfer_pending == 1) {
        write_zero_primer();
    }
    // The handle is kept in the console's 32 bits; the kernel's handles are unsigned.
    const long event = static_cast<long>(static_cast<uint32_t>(g_tesk_rcnt2_event));
    bool stopped = retried("shutdown: StopRCnt of the tick counter", [] { return StopRCnt(RCntCNT2); }, succeeded);
    UnDeliverEvent(RCntCNT2, kTickEventSpec);
    stopped = retried("shutdown: DisableEvent of the tick event", [event] { return DisableEvent(event); }, succeeded) &&
              stopped;
    stopped = retried("shutdown: CloseEvent of the tick event", [event] { return CloseEvent(event); }, succeeded) &&
              stopped;
    kesh_native_tesk_disable_event(0);
    spu_set_key_off(kAllVoices);
    kesh_native_tesk_enable_event(0);
    SpuQuit();
    return stopped ? 0 : -1;
}

int32_t tesk_shutdown() { return tesk_driver_shutdown(); }
