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

// The categories' controls, one word so that the mixer takes both volumes and the switch together: the
// music percent, the sound-effect percent, and whether a volume was ever set (the categories are on).
struct CategoryControls {
    uint32_t raw = 0;

    static constexpr uint32_t kMusicPercentMask = 0x000FF;
    static constexpr uint32_t kSfxPercentMask = 0x0FF00;
    static constexpr int kSfxPercentShift = 8;
    static constexpr uint32_t kCategoriesOnBit = 0x10000;

    static constexpr CategoryControls with(uint32_t music_percent, uint32_t sfx_percent, bool on) {
        return {music_percent | sfx_percent << kSfxPercentShift | (on ? kCategoriesOnBit : 0)};
    }

    int64_t music_percent() const { return raw & kMusicPercentMask; }
    int64_t sfx_percent() const { return (raw & kSfxPercentMask) >> kSfxPercentShift; }
    bool on() const { return raw & kCategoriesOnBit; }
};
// Both at full volume and the categories off until the host sets a volume.
constexpr CategoryControls kStartControls = CategoryControls::with(100, 100, false);

std::atomic<uint32_t> category_controls{kStartControls.raw};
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

// What the outside sources give for one frame: the music in place of the music voices, and the effects'
// extension with the voices it takes over.
struct SourceFrame {
    int32_t music[2] = {0, 0};
    bool music_active = false;
    int32_t effects[2] = {0, 0};
    uint32_t suppress = 0;  // voices mixed nowhere
    bool effects_active = false;
};

SourceFrame pull_sources() {
    SourceFrame f;
    const KeshSpuMusicSource music = music_source.load(std::memory_order_acquire);
    f.music_active = music != nullptr && music(f.music) != 0;
    const KeshSpuEffectSource effects = effect_source.load(std::memory_order_acquire);
    f.effects_active = effects != nullptr && effects(f.effects, &f.suppress) != 0;
    return f;
}

// Each category's dry sum and reverb input.
struct VoiceSums {
    Stereo dry[KESH_AUDIO_CATEGORY_COUNT];
    Stereo reverb_in[KESH_AUDIO_CATEGORY_COUNT];

    Stereo total_dry() const { return {dry[0].l + dry[1].l, dry[0].r + dry[1].r}; }
    Stereo total_reverb_in() const { return {reverb_in[0].l + reverb_in[1].l, reverb_in[0].r + reverb_in[1].r}; }
};

// Each sounding voice adds to its category's dry sum and, when it feeds the reverb, to its category's
// reverb input.
VoiceSums sum_voices(const int32_t voice_out[SPU_VOICE_COUNT], uint32_t suppress) {
    const uint32_t sfx_mask = sounding_sfx_mask;
    const uint32_t reverb_mask = voice_mask(regs.rev_mode);
    VoiceSums sums;
    for (unsigned v = 0; v < SPU_VOICE_COUNT; ++v) {
        if (voice_out[v] == 0 || ((suppress >> v) & 1)) {
            continue;
        }
        const tagSpuVoiceRegister &r = regs.voice[v];
        const int32_t left = (VolumeWord{static_cast<uint16_t>(r.volume.left)}.voice_volume() * voice_out[v]) >> 14;
        const int32_t right = (VolumeWord{static_cast<uint16_t>(r.volume.right)}.voice_volume() * voice_out[v]) >> 14;
        const unsigned category = (sfx_mask >> v) & 1;
        sums.dry[category].add(left, right);
        if ((reverb_mask >> v) & 1) {
            sums.reverb_in[category].add(left, right);
        }
    }
    return sums;
}

// The categories' mix in place of the plain one: each category through its own reverb, the effects'
// extension added to the effects, then the two at their volumes, the outside music in place of the music
// voices. Both reverbs run on every frame the categories are on, so their state goes on whichever mix is heard.
Stereo category_mix(const Stereo &plain, const VoiceSums &sums, const SourceFrame &sources,
                    const CategoryControls &controls) {
    const int64_t m = controls.music_percent();
    const int64_t s = controls.sfx_percent();
    NativeAudioCategoryState &mc = category[KESH_AUDIO_MUSIC];
    NativeAudioCategoryState &ec = category[KESH_AUDIO_SFX];
    const Stereo music_mix =
        with_reverb(sums.dry[KESH_AUDIO_MUSIC], run_reverb(mc.reverb, mc.ram, sums.reverb_in[KESH_AUDIO_MUSIC]));
    Stereo effect_mix =
        with_reverb(sums.dry[KESH_AUDIO_SFX], run_reverb(ec.reverb, ec.ram, sums.reverb_in[KESH_AUDIO_SFX]));
    effect_mix.add(sources.effects[0], sources.effects[1]);
    Stereo mix = plain;
    if (sources.music_active) {
        mix.l = (sources.music[0] * m + effect_mix.l * s) / 100;
        mix.r = (sources.music[1] * m + effect_mix.r * s) / 100;
    } else if (m == s && !sources.effects_active) {
        // Equal volumes scale the plain mix, so the categories' own reverbs are not heard here.
        if (m != 100) {
            mix.l = mix.l * m / 100;
            mix.r = mix.r * m / 100;
        }
    } else {
        mix.l = (music_mix.l * m + effect_mix.l * s) / 100;
        mix.r = (music_mix.r * m + effect_mix.r * s) / 100;
    }
    return mix;
}

// The music volume applies to disc audio whether or not the categories are on.
void add_disc_audio(Stereo &mix, const CdFrame &cd, int64_t music_percent) {
    mix.l += music_percent * ((regs.cd_vol.left * cd.l) >> 14) / 100;
    mix.r += music_percent * ((regs.cd_vol.right * cd.r) >> 14) / 100;
}

// After the output: the capture areas, the frame count, a raised interrupt and the root counters.
void end_frame(const CdFrame &cd, const int32_t voice_out[SPU_VOICE_COUNT]) {
    capture(cd, voice_out);
    spu.ticks += 1;
    if (irq_raised) {
        deliver_irq();
    }
    Psrt_RcntAdd(1);
}

void mix_frame(const CategoryControls &controls, int16_t out[2]) {
    const ControlWord control{regs.spucnt};
    const SourceFrame sources = pull_sources();
    const CdFrame cd = take_cd_frame();
    noise_step(control.raw);
    int32_t voice_out[SPU_VOICE_COUNT];
    voices_step(voice_out);

    const VoiceSums sums = control.unmuted() ? sum_voices(voice_out, sources.suppress) : VoiceSums{};
    Stereo mix = with_reverb(sums.total_dry(), run_reverb(spu.reverb, spu.ram, sums.total_reverb_in()));
    if (controls.on() || sources.music_active || sources.effects_active) {
        mix = category_mix(mix, sums, sources, controls);
    }
    if (control.cd_audio_on()) {
        add_disc_audio(mix, cd, controls.music_percent());
    }
    out[0] = output_sample(mix.l, regs.main_vol.left);
    out[1] = output_sample(mix.r, regs.main_vol.right);
    end_frame(cd, voice_out);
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
    const CategoryControls controls{category_controls.load(std::memory_order_relaxed)};
    for (int frame = 0; frame < num_frames; ++frame) {
        mix_frame(controls, out + frame * 2);
    }
}

void kesh_native_spu_set_category_volumes(int music_percent, int sfx_percent) {
    if (music_percent < 0 || music_percent > 100 || sfx_percent < 0 || sfx_percent > 100) {
        return;
    }
    const CategoryControls controls =
        CategoryControls::with(static_cast<uint32_t>(music_percent), static_cast<uint32_t>(sfx_percent), true);
    category_controls.store(controls.raw, std::memory_order_relaxed);
}

void kesh_native_spu_set_music_source(KeshSpuMusicSource source) { music_source.store(source, std::memory_order_release); }

void kesh_native_spu_set_effect_source(KeshSpuEffectSource source) {
    effect_source.store(source, std::memory_order_release);
}

void kesh_native_spu_set_sfx_mask(uint32_t mask) { pending_sfx_mask.store(mask & kVoiceMaskBits, std::memory_order_relaxed); }
