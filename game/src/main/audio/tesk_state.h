#pragma once
// The sound driver's data: the formats of the song, bank, effect and streamed-sample images the game hands
// it, the driver's records, and its globals. The records that hold data pointers keep the console layout's
// order natively; the unit description (generated/units/desc/tesk.types) gives their console offsets. The
// globals themselves are the resident unit's (their storage comes from its bindings).

#include <cstddef>
#include <cstdint>

#include "psrt/libspu.h"

// ---- Data formats (little-endian, console layout) ----

// Six BCD bytes that the driver never reads.
struct TeskTimeStamp {
    uint8_t year_bcd;
    uint8_t month_bcd;
    uint8_t day_bcd;
    uint8_t hours_bcd;
    uint8_t minutes_bcd;
    uint8_t seconds_bcd;
};
static_assert(sizeof(TeskTimeStamp) == 6, "TeskTimeStamp is 6 bytes");

// The header every piece of driver data starts with.
struct TeskHeader {
    static constexpr uint8_t kMagic[4] = {'T', 'E', 'S', 'K'};
    static constexpr uint32_t kMagicWord = 0x4B534554;  // the four bytes read as one little-endian word

    uint8_t magic[4];
    uint16_t id;           // song id or data key
    uint16_t length;
    uint16_t reverb_type;  // the reverb mode type a song wants
    TeskTimeStamp timestamp;
};
static_assert(sizeof(TeskHeader) == 16, "TeskHeader is 16 bytes");

// A song image's head. `channel_offsets` goes on past the head: one entry for each set bit of
// `channel_mask`, in ascending bit order, each relative to the entry's own position.
struct TeskSongDescriptor {
    TeskHeader header;
    uint32_t unused_10;
    int32_t match_value;
    uint8_t reserved_18[8];
    int32_t channel_mask;  // bit i: song channel i has data
    int32_t voice_alloc_low_mask;
    int32_t static_voice_mask;
    uint32_t unused_2c;
    int32_t key_map_offset;     // relative to this field; 0 = none
    int32_t note_table_offset;  // relative to this field; 0 = none
    uint8_t reserved_38[8];
    uint16_t channel_offsets[2];
};
static_assert(sizeof(TeskSongDescriptor) == 68, "a song's head is 68 bytes");

// An instrument bank's header, the first 64 bytes of a bank image (console layout). The image goes on with
// `articulation_count` articulations and then `sample_size` bytes of samples.
struct TeskBankHeader {
    TeskHeader header;
    uint32_t spu_dest_addr;  // sound-memory address of the samples
    uint32_t sample_size;
    uint32_t bank_id;        // first articulation slot
    uint32_t articulation_count;
    uint32_t unused_20;
    uint8_t reserved[28];
};
static_assert(sizeof(TeskBankHeader) == 64, "TeskBankHeader is the driver's 64-byte record");

// A 32-bit word the driver also reads as two halves.
struct TeskS16Pair {
    int16_t lo;
    int16_t hi;
};
struct TeskU16Pair {
    uint16_t lo;
    uint16_t hi;
};

// One articulation: sound-memory addresses (relative to the bank's samples in a bank image, absolute in the
// driver's slots), the envelope and the pitch words.
struct TeskArticulation {
    uint32_t sample_addr;
    uint32_t loop_addr;
    union {
        uint32_t adsr;
        TeskS16Pair adsr_half;
    };
    union {
        uint32_t pitch_misc;
        TeskU16Pair pitch_misc_half;
    };
};
static_assert(sizeof(TeskArticulation) == 16, "an articulation is 16 bytes");
inline constexpr unsigned kTeskArticulationSlots = 256;

// The first eight bytes of any bank image: the magic and one key (the header's id and length together).
struct TeskBankIdentity {
    uint32_t magic;
    int32_t key;
};
static_assert(sizeof(TeskBankIdentity) == 8, "TeskBankIdentity is 8 bytes");

// An effect bank image: a header, then three regions placed from the header's end.
struct TeskEffectBankLayout {
    static constexpr unsigned kPrograms = 384;
    static constexpr uint16_t kNoSequence = 0xFFFF;
    static constexpr uint32_t kProgramTable = 0;        // two u16 sequence offsets a program
    static constexpr uint32_t kProgramBankKeys = 1536;  // one u16 instrument bank key a program, 0 = none
    static constexpr uint32_t kSequenceRegion = 2304;
};

// An effect list image's head. `entry_offsets` goes on for `entry_count` entries, each relative to the list
// start plus 32; an entry starts with two u16 sequence offsets relative to its start plus 4 (0xFFFF none).
struct TeskSfxListHeader {
    uint8_t magic[4];
    int32_t entry_count;  // at least 1
    int32_t bank_key;
    uint8_t reserved[4];
    int32_t entry_offsets[4];
};
static_assert(sizeof(TeskSfxListHeader) == 32, "an effect list's head is 32 bytes");

// A streamed-ADPCM program's head; its samples follow at 64.
struct TeskXaProgramHeader {
    uint8_t magic[4];
    uint32_t key;
    uint8_t reserved_08[8];
    uint32_t sample_size;
    uint32_t loop_offset;
    uint32_t flags;
    uint16_t pitch;
    uint8_t reserved_1e[2];
    uint32_t spu_addr;  // filled in when the program is uploaded
    uint32_t right_offset;
    int32_t fade_in_ticks;
    uint8_t reserved_2c[20];
};
static_assert(sizeof(TeskXaProgramHeader) == 64, "a streamed program's head is 64 bytes");

// A program's head with the first 16 bytes of its samples.
struct TeskXaProgramStaging {
    TeskXaProgramHeader header;
    uint8_t sample_prefix[16];
};
static_assert(sizeof(TeskXaProgramStaging) == 80, "TeskXaProgramStaging is 80 bytes");

// ---- Driver records ----

// Voice numbers: 24 voices, and 24 for none. Effect channel k plays on voice 12 + k.
inline constexpr uint32_t kTeskVoiceCount = 24;
inline constexpr uint32_t kTeskNoVoice = 24;
inline constexpr unsigned kTeskSongChannels = 32;
inline constexpr unsigned kTeskSfxChannels = 12;
inline constexpr uint32_t kTeskFirstSfxVoice = 12;

// The register images of one voice, the tail of every channel record: what the voice flush writes.
struct SpuVoiceParams {
    uint32_t voice;
    int32_t update_flags;  // TeskVoiceUpdate bits: the register groups to rewrite
    uint32_t sample_start_addr;
    uint32_t sample_repeat_addr;
    uint16_t pitch;
    uint16_t adsr_low;
    uint16_t adsr_high;
    uint16_t volume_scale;
    int16_t volume_left;
    int16_t volume_right;
};
static_assert(sizeof(SpuVoiceParams) == 28, "SpuVoiceParams is 28 bytes");

// The register groups of a channel's `update_flags`.
struct TeskVoiceUpdate {
    static constexpr int32_t kVolumeLeft = 0x1;
    static constexpr int32_t kVolumeRight = 0x2;
    static constexpr int32_t kVolumes = kVolumeLeft | kVolumeRight;
    static constexpr int32_t kPitch = 0x10;
    static constexpr int32_t kStartAddress = 0x80;
    static constexpr int32_t kAdsrHigh = 0x6600;  // sustain mode and rate, release mode and rate
    static constexpr int32_t kAdsrLow = 0x9900;   // attack mode and rate, decay rate, sustain level
    static constexpr int32_t kLoopAddress = 0x10000;
};

// The pitch LFO's depth: `raw` holds the level in bits 8-14 and, in bit 15, whether it is relative to the
// whole pitch (else to 15/256 of it); `scaled` is the depth in pitch units.
struct TeskPitchLfoDepth {
    uint16_t scaled;
    uint16_t raw;
};

// One sequencer channel, song or effect: 280 console bytes, 320 native.
struct TeskChannelState {
    // `flags` bits.
    static constexpr int32_t kPitchLfoOn = 0x1;
    static constexpr int32_t kVolumeLfoOn = 0x2;
    static constexpr int32_t kPanLfoOn = 0x4;
    static constexpr int32_t kPitchFollowsPrevious = 0x10;
    static constexpr int32_t kVolumeFollowsPrevious = 0x20;
    // `sfx_tag` bit of system sounds: centred, unscaled, never bent or paused.
    static constexpr uint32_t kSystemSound = 0x2000000;

    const uint8_t *seq_cursor;
    const uint8_t *loop_cursor[4];
    const uint8_t *return_cursor;
    const uint8_t *key_map;
    const int16_t *pitch_lfo_cursor;
    const int16_t *volume_lfo_cursor;
    const int16_t *pan_lfo_cursor;
    uint32_t sfx_tag;
    int32_t pitch;
    int32_t pitch_slide_acc;
    int32_t flags;
    int32_t sfx_bank;
    uint32_t sfx_id;
    uint32_t sfx_pitch_bend;
    uint32_t sfx_pitch_bend_step;
    int32_t expression;
    int32_t expression_step;
    int32_t pitch_slide_step;
    int32_t detune_pitch_delta;
    int32_t sfx_age;
    int32_t expression_preset;
    int32_t expression_preset_step;
    uint16_t is_sfx_channel;
    uint16_t note_ticks;
    uint16_t gate_ticks;
    uint16_t articulation;
    uint16_t pan_bias;
    uint16_t pan_bias_fade_ticks;
    uint16_t opcode_count;
    uint16_t loop_count[4];  // repeats left at each loop level
    uint16_t loop_opcode_count[4];
    uint16_t volume;
    uint16_t volume_fade_ticks;
    uint16_t sfx_pitch_bend_fade_ticks;
    uint16_t expression_fade_ticks;
    uint16_t note_expression_ticks;
    uint16_t volume_scale_fade_ticks;
    uint16_t pan;
    uint16_t pan_fade_ticks;
    uint16_t pitch_slide_ticks;
    uint16_t octave;
    uint16_t pitch_slide_duration;
    uint16_t prev_key;
    uint16_t portamento_speed;
    uint16_t note_flags;
    uint16_t pitch_lfo_delay;
    uint16_t pitch_lfo_delay_ticks;
    int16_t pitch_lfo_period;
    uint16_t pitch_lfo_restart;
    uint16_t pitch_lfo_waveform;
    TeskPitchLfoDepth pitch_lfo_depth;
    uint16_t pitch_lfo_depth_fade_ticks;
    uint16_t pitch_lfo_depth_step;
    uint16_t volume_lfo_delay;
    uint16_t volume_lfo_delay_ticks;
    int16_t volume_lfo_period;
    uint16_t volume_lfo_restart;
    uint16_t volume_lfo_waveform;
    uint16_t volume_lfo_depth;
    uint16_t volume_lfo_depth_fade_ticks;
    uint16_t volume_lfo_depth_step;
    uint16_t pan_lfo_period;
    uint16_t pan_lfo_restart;
    uint16_t pan_lfo_waveform;
    uint16_t pan_lfo_depth;
    uint16_t pan_lfo_depth_fade_ticks;
    uint16_t pan_lfo_depth_step;
    uint16_t noise_toggle_ticks;
    uint16_t pitch_mod_toggle_ticks;
    uint16_t loop_depth;  // loop levels entered
    uint16_t pitch_scale;
    int16_t note_duration;
    uint16_t note_duration_adjust;
    int16_t volume_step;
    int16_t pan_bias_step;
    uint16_t volume_scale;
    uint16_t volume_scale_step;
    int16_t pan_step;
    uint16_t transpose;
    int16_t detune;
    uint16_t note_key;
    uint16_t pitch_slide_delta;
    int16_t prev_transpose;
    int16_t pitch_lfo_value;
    int16_t volume_lfo_value;
    int16_t pan_lfo_value;
    uint16_t reserved_f2[5];  // bytes of the console record that no part of the driver names
    // The voice's register images, also seen whole as the voice parameters the register writers take.
    union {
        SpuVoiceParams voice_params;
        struct {
            uint32_t voice;        // the voice played on; kTeskNoVoice for none
            int32_t update_flags;  // TeskVoiceUpdate bits
            int32_t spu_sample_addr;
            int32_t spu_loop_addr;
            uint16_t spu_pitch;
            uint16_t spu_adsr_low;
            uint16_t spu_adsr_high;
            uint16_t spu_volume_scale;
            int16_t spu_volume_left;
            int16_t spu_volume_right;
        };
    };
};
static_assert(sizeof(TeskChannelState) == 320, "TeskChannelState is 320 native bytes");
static_assert(offsetof(TeskChannelState, voice_params) - offsetof(TeskChannelState, sfx_tag) == 212,
              "the voice parameters sit 212 bytes into the channel's scalars, at 252 of the console record");

// The masks of a song's channels.
struct TeskSongMasks {
    uint32_t active_mask;           // channels that run
    uint32_t voice_alloc_low_mask;  // channels that take voices from voice 0, ignoring the reserve
    uint32_t static_voice_mask;     // channels that always play on the voice with their own number
    uint32_t key_on_mask;           // channels with a note waiting for its key-on
};

// One playing song: 112 console bytes, 128 native.
struct TeskSongState {
    // `flags` bits the voice flush sets.
    static constexpr uint32_t kNoVoice = 0x1;      // a note got no voice at all
    static constexpr uint32_t kVoiceStolen = 0x2;  // a note found no free voice

    uint32_t flags;
    TeskSongMasks masks;
    uint32_t note_on_mask;
    uint32_t key_off_mask;
    int32_t parked_mask;  // channels held while song playback is paused
    uint32_t tempo;       // 16.16
    int32_t tempo_step;
    uint32_t tempo_acc;
    const TeskSongDescriptor *song_data;
    const uint8_t *key_map_base;
    const uint8_t *note_table;
    int32_t voice_alloc_base;  // first voice of the dynamic range
    uint32_t noise_mask;
    uint32_t reverb_mask;
    uint32_t pitch_mod_mask;
    int32_t reverb_depth;  // 16.16
    int32_t reverb_depth_step;
    int32_t volume;  // 16.16, integer part 0 to 127
    int32_t volume_step;
    uint16_t volume_fade_ticks;
    int16_t reverb_depth_fade_ticks;
    uint16_t tempo_fade_ticks;
    uint16_t song_id;  // from the song's header; 0 = none
    uint16_t condition;
    uint16_t noise_freq;
    uint16_t beats_per_measure;
    uint16_t beat;
    uint16_t ticks_per_beat;
    uint16_t tick;
    uint16_t measure;
};
static_assert(sizeof(TeskSongState) == 128, "TeskSongState is 128 native bytes");

// The effect channels' shared state (console layout). Effect masks hold bits 12-23: channel k is bit 12 + k,
// which is also its voice.
struct SfxControl {
    uint32_t active_mask;  // effect channels that run
    int32_t key_on_mask;
    uint32_t note_on_mask;
    uint32_t key_off_mask;  // voices to key off at the next tick (any of the 24)
    uint32_t paused_mask;   // effect channels held while effects are paused
    uint32_t tempo;
    uint32_t tempo_acc;
    uint32_t noise_mask;
    uint32_t reverb_mask;
    uint32_t pitch_mod_mask;
    uint16_t noise_freq;
};
static_assert(sizeof(SfxControl) == 44, "SfxControl is the driver's 44-byte record");

// The driver's global flags (console layout).
struct TeskDriverFlags {
    static constexpr uint32_t kStreamArmed = 0x1;  // upload_flags: a streamed bank upload is armed
    static constexpr uint32_t kStereo = 0x1;       // output_mode
    static constexpr uint32_t kMono = 0x2;         // output_mode: mono output
    // update_flags: requests to the next voice flush.
    static constexpr uint32_t kNoiseClock = 0x10;
    static constexpr uint32_t kReverbDepth = 0x80;
    static constexpr uint32_t kEffectMasks = 0x100;

    uint32_t upload_flags;
    uint32_t output_mode;  // 1 stereo, 2 mono
    uint32_t update_flags;
};
static_assert(sizeof(TeskDriverFlags) == 12, "TeskDriverFlags is the driver's 12-byte record");

// The streamed-sample tracker: 92 console bytes, 112 native.
struct TeskXaTracker {
    const uint8_t *data_cursor;
    const uint8_t *loop_cursor;
    uint32_t flags;
    int32_t voice_mask;   // the voices the stream holds; 0 while there is no stream
    int32_t first_voice;  // the pair is first_voice and first_voice + 1
    uint32_t bytes_remaining;
    int32_t last_program_spu_addr;
    uint32_t loop_bytes;
    int32_t last_ring_block_key;
    int32_t filled_blocks;
    int32_t uploaded_blocks;
    union {
        const uint8_t *ring_base;
        int32_t spu_addr;
    } source;
    uint32_t ring_size;
    uint32_t upload_block;
    uint32_t fill_block;
    uint32_t ring_block_count;
    int32_t volume;
    int32_t volume_step;
    int32_t volume_fade_ticks;
    int32_t pan;
    int32_t pitch;
    uint32_t reserved_54[2];  // bytes of the console record that no part of the driver names
};
static_assert(sizeof(TeskXaTracker) == 112, "TeskXaTracker is 112 native bytes");

// The progress of a streamed bank upload.
struct TeskStreamingState {
    uint8_t *articulation_dst;  // where the next articulation bytes go
    uint32_t spu_addr;          // next sound-memory address; 0 while no upload is in progress
    uint32_t sample_remaining;
    uint32_t articulation_remaining;
};

// One command parameter: a number, or a buffer the command reads.
union TeskCommandParam {
    int32_t value;
    void *buffer;
};

// The slots of the parameter block a sequence's play-effect opcode hands the effect start.
enum TeskSeqSfxParam : unsigned {
    TESK_SEQ_SFX_ID = 0,
    TESK_SEQ_SFX_TAG = 1,
    TESK_SEQ_SFX_PAN_BIAS = 2,
    TESK_SEQ_SFX_VOLUME_SCALE = 3,
};

// A voice's entry of the allocation table: during a voice flush its envelope level, or kTaken.
struct TeskVoiceAllocation {
    static constexpr int16_t kTaken = 0x7FFF;

    int32_t unused_0;
    int16_t envelope_level;
    int16_t unused_6;
};
static_assert(sizeof(TeskVoiceAllocation) == 8, "TeskVoiceAllocation is 8 bytes");

// The durations of the last four ticks, oldest first.
struct TimingRing {
    int32_t samples[4];
};

// One LFO waveform entry: a 0 followed by another 0 is the end mark, and the third value is the distance in
// samples from the first 0 to the sample where the waveform goes on.
struct TeskLfoSample {
    int16_t sample;
    int16_t marker;
    int16_t relative_offset;
};

// ---- Driver globals ----

extern TeskChannelState g_tesk_seq_channels[kTeskSongChannels];
extern TeskChannelState g_sfx_channels[kTeskSfxChannels];
extern TeskChannelState g_tesk_suspended_channels[kTeskSongChannels];
extern TeskSongState g_tesk_seq_master_state;
extern TeskSongState g_tesk_suspended_song;
extern TeskSongState *g_tesk_seq_channel0;         // the song the sequencer works on
extern TeskSongState *g_tesk_seq_channel1;         // the second, older song, or null
extern TeskChannelState *g_tesk_pending_channels;  // the second song's 32 channels, or null
extern TeskChannelState *g_tesk_seq_channels_base;
extern TeskSongState *g_tesk_voice_owners[kTeskVoiceCount];
extern TeskVoiceAllocation g_tesk_voice_allocations[kTeskVoiceCount];
extern TeskArticulation g_tesk_articulation_slots[kTeskArticulationSlots];
extern int32_t g_tesk_bank_slot_keys[6];
extern uint16_t *g_tesk_bank_prog_base;  // the registered effect bank's program table
extern uint16_t *g_tesk_bank_region_b;   // its program bank keys
extern uint8_t *g_tesk_bank_region_c;    // its sequence region
extern TeskCommandParam g_tesk_cmd_params[8];
extern TeskCommandParam g_tesk_dispatch_params[6];
extern TeskCommandParam g_tesk_seq_sfx_params[8];
extern SfxControl g_tesk_sfx_control;
extern TeskDriverFlags g_tesk_driver_flags;
extern int32_t g_tesk_driver_mode_flags;  // bit 0 song playback paused, bit 1 effects paused
extern int32_t g_tesk_muted_channel_mask;
extern int32_t g_tesk_seq_pending_ticks;
extern uint32_t g_tesk_song_match_words[2];  // the second is the song match value
extern int32_t g_tesk_mastervol_acc;         // 16.16; bits 16-23 are the master pitch modifier
extern int32_t g_tesk_mastervol_step;
extern int16_t g_tesk_mastervol_fade_ticks;
extern int32_t g_tesk_master_tempo_modifier_acc;  // 16.16; bits 16-23 are the master tempo modifier
extern int32_t g_tesk_master_tempo_modifier_step;
extern int16_t g_tesk_master_tempo_modifier_fade_ticks;
extern int32_t g_tesk_cdvol_acc;  // 16.16; the integer part is the disc-audio volume
extern int32_t g_tesk_cdvol_step;
extern int16_t g_tesk_cdvol_fade_ticks;
extern int32_t g_tesk_cdvol_tick;
extern uint8_t g_tesk_cdmix[4];
extern TeskBankHeader g_tesk_bank_staging;  // the header of the bank being streamed
extern TeskStreamingState g_tesk_streaming_state;
extern int32_t g_tesk_spu_xfer_pending;  // 1 while a transfer runs, 0 when done, -1 after a bad bank
extern TeskXaTracker g_tesk_xa_tracker;
extern TeskXaProgramStaging g_tesk_xa_program_staging;
extern uint32_t g_tesk_effect_voice_masks[3];  // reverb, noise, pitch modulation
extern int32_t g_tesk_rcnt2_event;
extern uint16_t g_tesk_irq_frame_counter;
extern TimingRing g_tesk_irq_timing;
extern int32_t g_tesk_irq_timing_total;

// The resident image's tables.
extern uint8_t g_tesk_spu_zero_primer[64];       // written to sound memory at 0x1010 at start-up
extern tagSpuMalloc g_tesk_spu_malloc_table[5];  // the sound-memory allocation table for 4 blocks
extern uint8_t g_tesk_silent_sequence[4];        // what a channel runs when it has nothing to play
// The sequence handlers' dispatch tables, as console code the function map binds (null where it does not).
extern void (*g_tesk_opcode_handlers[96])();
extern void (*g_tesk_opcode_handlers_ext[32])();
extern uint8_t g_tesk_opcode_len_table[96];
extern uint8_t g_tesk_opcode_len_table_ext[32];
extern uint16_t g_tesk_note_duration_table[12];
extern uint32_t g_tesk_pitch_table[12];
extern uint8_t g_tesk_pitch_jitter_table[256];
extern int16_t g_tesk_pan_gain_table[256];  // entry p the left gain of pan p, p ^ 0xFF the right; 128 mono
extern int16_t *g_tesk_lfo_waveforms[16];
