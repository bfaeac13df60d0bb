// The mixer: voices, the console reverb, the disc-audio input, the capture areas and the two audio
// categories, into 44,100 Hz stereo frames.

#include <algorithm>
#include <cstring>

#include "psrt/rcnt.h"
#include "spu/neighbours.h"
#include "spu/registers.h"
#include "spu/reverb.h"
#include "spu/spu_state.h"

namespace psrt::spu {

std::atomic<uint32_t> pending_sfx_mask{0};
uint32_t sounding_sfx_mask = 0;

namespace {

// Bits 0-7 music percent, bits 8-15 sound-effect percent, bit 16 categories on.
constexpr uint32_t kCategoriesOnBit = 0x10000;
std::atomic<uint32_t> category_controls{0x6464};
std::atomic<KeshSpuMusicSource> music_source{nullptr};
std::atomic<KeshSpuEffectSource> effect_source{nullptr};

constexpr uint32_t kVoiceMaskBits = 0xFFFFFF;
constexpr uint32_t kCdRingFrames = 4096;
constexpr uint32_t kCdRingRefillBelow = 1024;
constexpr uint16_t kCaptureCdLeft = 0x000, kCaptureCdRight = 0x400, kCaptureVoice1 = 0x800, kCaptureVoice3 = 0xC00;
constexpr uint16_t kCapturePosMask = 0x3FF;
constexpr uint16_t kCaptureHalfBit = 0x200;

int32_t clamp16(int64_t x) { return static_cast<int32_t>(std::clamp<int64_t>(x, -0x8000, 0x7FFF)); }

struct Stereo {
    int64_t l = 0;
    int64_t r = 0;

    void add(int32_t left, int32_t right) {
        l += left;
        r += right;
    }
};

struct CdFrame {
    int16_t l = 0;
    int16_t r = 0;
};

CdFrame take_cd_frame() {
    if (spu.cd_ring_count < kCdRingRefillBelow) {
        const uint32_t start = (spu.cd_ring_read + spu.cd_ring_count) & (kCdRingFrames - 1);
        const uint32_t want = std::min(kCdRingFrames - start, kCdRingFrames - spu.cd_ring_count);
        const size_t got = Psrt_CdPullSamples(spu.cd_ring + start * 2, want);
        spu.cd_ring_count += static_cast<uint32_t>(std::min<size_t>(got, want));
    }
    CdFrame f;
    if (spu.cd_ring_count > 0) {
        f.l = spu.cd_ring[spu.cd_ring_read * 2];
        f.r = spu.cd_ring[spu.cd_ring_read * 2 + 1];
        spu.cd_ring_read = (spu.cd_ring_read + 1) & (kCdRingFrames - 1);
        spu.cd_ring_count -= 1;
    }
    return f;
}

// A mix with its reverb return: dry + (return volume x reverb output) >> 14 per channel.
Stereo with_reverb(const Stereo &dry, const ReverbFrame &wet) {
    Stereo s = dry;
    s.l += (regs.rev_vol.left * wet.left) >> 14;
    s.r += (regs.rev_vol.right * wet.right) >> 14;
    return s;
}

ReverbFrame run_reverb(NativeReverb &rv, uint8_t *ram, const Stereo &in) {
    return reverb_step(rv, ram, clamp16(in.l >> 1), clamp16(in.r >> 1), regs, spu.ticks);
}

int16_t output_sample(int64_t x, int16_t main_volume_register) {
    const int32_t volume = VolumeWord{static_cast<uint16_t>(main_volume_register)}.main_volume();
    return static_cast<int16_t>(std::min((volume * clamp16(x >> 1)) >> 15, 0x7FFF));
}

void capture(const CdFrame &cd, const int32_t voice_out[SPU_VOICE_COUNT]) {
    const uint16_t pos = spu.capture_pos;
    ram_write16(pos | kCaptureCdLeft, cd.l);
    ram_write16(pos | kCaptureCdRight, cd.r);
    ram_write16(pos | kCaptureVoice1, static_cast<int16_t>(voice_out[1]));
    ram_write16(pos | kCaptureVoice3, static_cast<int16_t>(voice_out[3]));
    const uint16_t next = (pos + 2) & kCapturePosMask;
    spu.capture_pos = next;
    if ((pos ^ next) & kCaptureHalfBit) {
        regs.spustat ^= SPUSTAT_CAPTURE_HALF;
    }
}

}  // namespace

}  // namespace psrt::spu

using namespace psrt::spu;

void Psrt_SpuPullSamples(int16_t *out, int num_frames) {
    if (num_frames <= 0) {
        return;
    }
    if (!spu.initialized) {
        std::memset(out, 0, static_cast<size_t>(num_frames) * 2 * sizeof(int16_t));
        return;
    }
    const uint32_t controls = category_controls.load(std::memory_order_relaxed);
    const int64_t m = controls & 0xFF;
    const int64_t s = (controls >> 8) & 0xFF;
    const bool categories_on = (controls & kCategoriesOnBit) != 0;

    for (int frame = 0; frame < num_frames; ++frame) {
        const ControlWord control{regs.spucnt};

        int32_t music_frame[2] = {0, 0};
        const KeshSpuMusicSource music = music_source.load(std::memory_order_acquire);
        const bool music_active = music != nullptr && music(music_frame) != 0;

        int32_t effect_frame[2] = {0, 0};
        uint32_t suppress = 0;
        const KeshSpuEffectSource effects = effect_source.load(std::memory_order_acquire);
        const bool effect_active = effects != nullptr && effects(effect_frame, &suppress) != 0;

        const CdFrame cd = take_cd_frame();
        noise_step(control.raw);
        const bool categories = categories_on || music_active || effect_active;

        int32_t voice_out[SPU_VOICE_COUNT];
        voices_step(voice_out);

        const uint32_t sfx_mask = sounding_sfx_mask;
        const uint32_t reverb_mask = voice_mask(regs.rev_mode);
        // Each voice adds to its category's dry sum and, when it feeds the reverb, to its category's reverb
        // input; the plain mix takes the sums of both categories.
        int32_t sums[KESH_AUDIO_CATEGORY_COUNT][2][2] = {};  // [category][dry, reverb input][left, right]
        if (control.unmuted()) {
            for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
                if (voice_out[v] == 0 || ((suppress >> v) & 1)) {
                    continue;
                }
                const tagSpuVoiceRegister &r = regs.voice[v];
                const int32_t left = (VolumeWord{static_cast<uint16_t>(r.volume.left)}.voice_volume() * voice_out[v]) >> 14;
                const int32_t right = (VolumeWord{static_cast<uint16_t>(r.volume.right)}.voice_volume() * voice_out[v]) >> 14;
                int32_t (&sum)[2][2] = sums[(sfx_mask >> v) & 1];
                const int32_t feeds_reverb = -static_cast<int32_t>((reverb_mask >> v) & 1);
                sum[0][0] += left;
                sum[0][1] += right;
                sum[1][0] += left & feeds_reverb;
                sum[1][1] += right & feeds_reverb;
            }
        }
        auto total = [&](unsigned kind) {
            return Stereo{int64_t{sums[0][kind][0]} + sums[1][kind][0], int64_t{sums[0][kind][1]} + sums[1][kind][1]};
        };
        auto of = [&](unsigned cat, unsigned kind) { return Stereo{sums[cat][kind][0], sums[cat][kind][1]}; };
        const Stereo dry = total(0);
        const Stereo wet_in = total(1);

        Stereo mix = with_reverb(dry, run_reverb(spu.reverb, spu.ram, wet_in));
        if (categories) {
            NativeAudioCategoryState &mc = category[KESH_AUDIO_MUSIC];
            NativeAudioCategoryState &ec = category[KESH_AUDIO_SFX];
            const Stereo music_mix = with_reverb(of(KESH_AUDIO_MUSIC, 0), run_reverb(mc.reverb, mc.ram, of(KESH_AUDIO_MUSIC, 1)));
            Stereo effect_mix = with_reverb(of(KESH_AUDIO_SFX, 0), run_reverb(ec.reverb, ec.ram, of(KESH_AUDIO_SFX, 1)));
            effect_mix.add(effect_frame[0], effect_frame[1]);
            if (music_active) {
                mix.l = (music_frame[0] * m + effect_mix.l * s) / 100;
                mix.r = (music_frame[1] * m + effect_mix.r * s) / 100;
            } else if (m == s && !effect_active) {
                // Equal volumes scale the plain mix, so the categories' own reverbs are not heard here.
                if (m != 100) {
                    mix.l = mix.l * m / 100;
                    mix.r = mix.r * m / 100;
                }
            } else {
                mix.l = (music_mix.l * m + effect_mix.l * s) / 100;
                mix.r = (music_mix.r * m + effect_mix.r * s) / 100;
            }
        }
        if (control.cd_audio_on()) {
            // The music volume applies to disc audio whether or not the categories are on.
            mix.l += m * ((regs.cd_vol.left * cd.l) >> 14) / 100;
            mix.r += m * ((regs.cd_vol.right * cd.r) >> 14) / 100;
        }

        out[frame * 2] = output_sample(mix.l, regs.main_vol.left);
        out[frame * 2 + 1] = output_sample(mix.r, regs.main_vol.right);

        capture(cd, voice_out);
        spu.ticks += 1;
        if (irq_raised) {
            deliver_irq();
        }
        Psrt_RcntAdd(1);
    }
}

void kesh_native_spu_set_category_volumes(int music_percent, int sfx_percent) {
    if (music_percent < 0 || music_percent > 100 || sfx_percent < 0 || sfx_percent > 100) {
        return;
    }
    category_controls.store(static_cast<uint32_t>(music_percent + sfx_percent * 256) | kCategoriesOnBit,
                            std::memory_order_relaxed);
}

void kesh_native_spu_set_music_source(KeshSpuMusicSource source) { music_source.store(source, std::memory_order_release); }

void kesh_native_spu_set_effect_source(KeshSpuEffectSource source) {
    effect_source.store(source, std::memory_order_release);
}

void kesh_native_spu_set_sfx_mask(uint32_t mask) { pending_sfx_mask.store(mask & kVoiceMaskBits, std::memory_order_relaxed); }
