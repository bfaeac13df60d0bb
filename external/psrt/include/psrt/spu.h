#pragma once
// The emulated sound processor: its register file, the 512 KiB sound memory, the 24 voices and the mixer
// that turns them (with the console reverb and the disc-audio input) into 44,100 Hz stereo frames.
//
// Game-side register writes and transfers are made with the audio mutex held; the mixer runs on the audio
// thread with the same mutex held. Nothing here locks by itself.

#include <cstddef>
#include <cstdint>

// Left and right halves of a stereo volume register.
struct SpuVolumePair {
    int16_t left;
    int16_t right;
};

// One voice's 16 bytes of registers.
struct tagSpuVoiceRegister {
    SpuVolumePair volume;  // fixed volume (bit 15 clear) or sweep mode, which is silent here
    uint16_t pitch;        // 0x1000 = one source sample per output frame
    uint16_t addr;         // start address / 8, taken at key-on
    uint16_t adsr[2];      // envelope words: [0] attack, decay, sustain level; [1] sustain, release
    uint16_t volumex;      // current envelope level, written by the emulation every frame
    uint16_t loop_addr;    // repeat address / 8, taken at key-on and by a write while the voice plays
};

// The reverb parameters, in register order.
struct SpuReverbRegisters {
    uint16_t dAPF1, dAPF2;
    int16_t vIIR, vCOMB1, vCOMB2, vCOMB3, vCOMB4, vWALL, vAPF1, vAPF2;
    uint16_t mLSAME, mRSAME, mLCOMB1, mRCOMB1, mLCOMB2, mRCOMB2, dLSAME, dRSAME;
    uint16_t mLDIFF, mRDIFF, mLCOMB3, mRCOMB3, mLCOMB4, mRCOMB4, dLDIFF, dRDIFF;
    uint16_t mLAPF1, mRAPF1, mLAPF2, mRAPF2;
    int16_t vLIN, vRIN;
};

// The 512-byte register file, console addresses 0x1F801C00 to 0x1F801DFF (a hardware layout).
struct tagSpuControl {
    tagSpuVoiceRegister voice[24];  // 0x000
    SpuVolumePair main_vol;         // 0x180
    SpuVolumePair rev_vol;          // 0x184
    uint16_t key_on[2];             // 0x188: voices 0-15, 16-23
    uint16_t key_off[2];            // 0x18C
    uint16_t chan_fm[2];            // 0x190: pitch modulation by the previous voice
    uint16_t noise_mode[2];         // 0x194
    uint16_t rev_mode[2];           // 0x198: voice feeds the reverb
    uint32_t chan_on;               // 0x19C: end flags, set when a voice passes a block end
    uint16_t unk;                   // 0x1A0
    uint16_t rev_work_addr;         // 0x1A2: reverb work-area start / 8
    uint16_t irq_addr;              // 0x1A4: interrupt address / 8
    uint16_t trans_addr;            // 0x1A6: transfer address / 8
    uint16_t trans_fifo;            // 0x1A8: transfer data port
    uint16_t spucnt;                // 0x1AA: control
    uint16_t data_trans;            // 0x1AC
    uint16_t spustat;               // 0x1AE: status
    SpuVolumePair cd_vol;           // 0x1B0: disc-audio input volume
    SpuVolumePair ex_vol;           // 0x1B4
    SpuVolumePair main_volx;        // 0x1B8
    SpuVolumePair unk_vol;          // 0x1BC
    SpuReverbRegisters reverb;      // 0x1C0
};
typedef tagSpuControl SPU_RXX;
static_assert(sizeof(tagSpuControl) == 512, "the register file is the console's 512-byte block");

// Byte offsets of the registers that the emulation acts on.
enum SpuRegisterOffset : unsigned {
    SPU_REG_MAIN_VOL = 0x180,
    SPU_REG_REV_VOL = 0x184,
    SPU_REG_KEY_ON = 0x188,
    SPU_REG_KEY_ON_HIGH = 0x18A,
    SPU_REG_KEY_OFF = 0x18C,
    SPU_REG_KEY_OFF_HIGH = 0x18E,
    SPU_REG_CHAN_FM = 0x190,
    SPU_REG_NOISE_MODE = 0x194,
    SPU_REG_REV_MODE = 0x198,
    SPU_REG_CHAN_ON = 0x19C,
    SPU_REG_REV_WORK_ADDR = 0x1A2,
    SPU_REG_IRQ_ADDR = 0x1A4,
    SPU_REG_TRANS_ADDR = 0x1A6,
    SPU_REG_TRANS_FIFO = 0x1A8,
    SPU_REG_SPUCNT = 0x1AA,
    SPU_REG_DATA_TRANS = 0x1AC,
    SPU_REG_SPUSTAT = 0x1AE,
    SPU_REG_CD_VOL = 0x1B0,
    SPU_REG_EX_VOL = 0x1B4,
    SPU_REG_REVERB = 0x1C0,
};
constexpr unsigned SPU_VOICE_COUNT = 24;
constexpr unsigned SPU_VOICE_REG_BYTES = 16;
constexpr unsigned SPU_RAM_BYTES = 0x80000;
constexpr unsigned SPU_OUTPUT_RATE = 44100;

// Control word bits (`spucnt`); the emulation reads them through its record of the word.
constexpr uint16_t SPUCNT_CD_AUDIO_ON = 0x0001;
constexpr uint16_t SPUCNT_MODE_BITS_MASK = 0x003F;
constexpr uint16_t SPUCNT_TRANSFER_MODE_MASK = 0x0030;
constexpr uint16_t SPUCNT_TRANSFER_BY_IO = 0x0010;  // transfer mode 1: words written to the data port
constexpr uint16_t SPUCNT_REVERB_WRITES_ON = 0x0080;
constexpr uint16_t SPUCNT_NOISE_STEP_MASK = 0x0300;
constexpr uint16_t SPUCNT_NOISE_SHIFT_MASK = 0x3C00;
constexpr uint16_t SPUCNT_UNMUTED = 0x4000;
constexpr uint16_t SPUCNT_ON = 0x8000;
// Status word bits (`spustat`): the control word's mode bits show again in its low bits.
constexpr uint16_t SPUSTAT_MODE_MIRROR_MASK = SPUCNT_MODE_BITS_MASK;
constexpr uint16_t SPUSTAT_LOW_BITS_MASK = 0x07FF;  // what the sound library's waits compare
constexpr uint16_t SPUSTAT_TRANSFER_BUSY = 0x0400;  // never set here
constexpr uint16_t SPUSTAT_CAPTURE_HALF = 0x0800;

// Start-up and reset.
void Psrt_SpuInit();
void Psrt_SpuReset(int hot);

// The register file (the sound library keeps this pointer as its `_spu_RXX`). Writes through the pointer
// only store; writes that must act go through Psrt_SpuWrite.
SPU_RXX *Psrt_SpuRegisters();
void Psrt_SpuWrite(unsigned reg_offset, uint16_t value);
uint16_t Psrt_SpuRead(unsigned reg_offset);

// Sound memory and transfers. Addresses wrap at 512 KiB.
uint8_t *Psrt_SpuGetRam();
void Psrt_SpuSetTransferAddr(unsigned byte_address);
unsigned Psrt_SpuGetTransferAddr();
void Psrt_SpuFifoWrite(uint16_t word);
void Psrt_SpuFifoWriteBulk(const uint8_t *src, unsigned size);
void Psrt_SpuMemWrite(unsigned offset, const void *src, unsigned size);
void Psrt_SpuMemRead(unsigned offset, void *dst, unsigned size);

// The interrupt at `irq_addr`: while a callback is installed, a voice whose block fetch reaches the
// interrupt address raises it, and the callback runs once at the end of that output frame, on the mixing
// thread with the audio mutex held. Returns the previous callback.
typedef void (*SpuIRQCallbackProc)(void);
SpuIRQCallbackProc Psrt_SpuSetIrqCallback(SpuIRQCallbackProc callback);

// Mixes num_frames interleaved stereo frames into out (silence before Psrt_SpuInit); every frame
// advances the root counters by one.
void Psrt_SpuPullSamples(int16_t *out, int num_frames);

// Audio categories: each voice counts as music or as a sound effect, each category has its own volume and
// reverb, the music can come from an outside source and the effects can be extended by one.
enum KeshAudioCategory { KESH_AUDIO_MUSIC = 0, KESH_AUDIO_SFX = 1, KESH_AUDIO_CATEGORY_COUNT = 2 };
// Fills frame[2] and returns non-zero when it supplied the frame.
typedef int (*KeshSpuMusicSource)(int32_t frame[2]);
// Fills frame[2] (added to the effects) and *suppress_mask (voices to mix nowhere); non-zero when active.
typedef int (*KeshSpuEffectSource)(int32_t frame[2], uint32_t *suppress_mask);

void kesh_native_spu_set_category_volumes(int music_percent, int sfx_percent);
void kesh_native_spu_set_music_source(KeshSpuMusicSource source);
void kesh_native_spu_set_effect_source(KeshSpuEffectSource source);
void kesh_native_spu_set_sfx_mask(uint32_t mask);
