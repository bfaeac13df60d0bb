// Streamed ADPCM sound on a voice pair: buffer streams double-buffered through two halves of sound memory,
// one-shot and staged programs, and the ring of 4096-byte blocks the game keeps filling; their commands, the
// refills the sound processor's interrupt runs, and the stream's volume fade step.
//
// Every read stays inside the program (or the ring) it comes from and every write inside sound memory: a half
// that the program cannot fill is zero-filled. The interrupt's callbacks run through the host's interrupt
// entry, which holds the driver's lock and an open register shadow around them, as the tick does.
#include <algorithm>
#include <array>
#include <cstring>

#include "game/src/main/audio/tesk_commands.h"
#include "game/src/main/audio/tesk_driver.h"
#include "game/src/main/audio/tesk_handlers.h"
#include "game/src/main/audio/tesk_image.h"
#include "game/src/main/audio/tesk_registers.h"
#include "game/src/main/audio/tesk_state.h"
#include "game/src/main/audio/tesk_transfers.h"
#include "psrt/libspu.h"
#include "psrt/spu.h"
#include "src/audio/driver_lock.h"
#include "src/audio/spu_glue.h"

namespace {

// Sound-memory places of the streams (byte addresses).
struct StreamRam {
    static constexpr uint32_t kSilentRepeat = 0x1030;  // the silent block's repeat target
    static constexpr uint32_t kSilentEnd = 0x1038;     // the interrupt there ends a stream
    static constexpr uint32_t kHalfA = 0x1100;
    static constexpr uint32_t kHalfARight = 0x1900;
    static constexpr uint32_t kHalfB = 0x2100;
    static constexpr uint32_t kHalfBRight = 0x2900;
    static constexpr uint32_t kInterruptInside = 8;  // the interrupt sits this far inside the half it watches
    static constexpr uint32_t kEnd = SPU_RAM_BYTES;
    static constexpr uint32_t kLowestTransfer = 0x1010;
};

constexpr uint32_t kMonoHalf = 2048;
constexpr uint32_t kStereoHalf = 4096;
constexpr uint32_t kBufferStart = 4096;  // both halves of a mono stream, or half A of a stereo one
constexpr uint32_t kOneShotFirst = 8192;
constexpr uint32_t kOneShotLastInterrupt = 0x1FF8;

// The program's flags.
constexpr uint32_t kStereo = 0x1;
constexpr uint32_t kLoop = 0x2;
constexpr uint32_t kRingWaiting = 0x1000000;

// A ring block: 128 reserved bytes, the program head, 16 reserved bytes, then the block's samples.
struct RingBlock {
    static constexpr uint32_t kBytes = 4096;
    static constexpr uint32_t kHead = 128;
    static constexpr uint32_t kSamples = 208;
    static constexpr uint32_t kSampleBytes = 3888;
};
static_assert(RingBlock::kSamples + RingBlock::kSampleBytes == RingBlock::kBytes, "a ring block is 4096 bytes");
constexpr uint32_t kRingStart = 8192;              // the first upload: two blocks' worth from block 0's samples
constexpr uint32_t kRingShortestStream = 0xE61;    // a stream shorter than this ends after the first upload

// The envelope of every streamed voice: attack linear at rate 0, decay shift 15, sustain level 15, sustain
// linear and falling at rate 127, release linear at rate 6.
constexpr uint16_t kAdsrLow = 0x00FF;
constexpr uint16_t kAdsrHigh = 0x5FC6;

constexpr uint32_t kFirstPairVoice = 22;
constexpr uint32_t kLastPairVoice = 12;
constexpr unsigned kCentrePan = 128;

enum : uint32_t {
    XA_VOICE_PANNED_MONO = 0,
    XA_VOICE_LEFT = 1,
    XA_VOICE_RIGHT = 2,
    XA_VOICE_CENTERED_MONO = 3,
};

// Where the stream's current program (or ring) ends: reads from `data_cursor` stop here.
const uint8_t *s_data_end = nullptr;
// The stream step the interrupt runs next (null: none).
void (*s_interrupt_step)() = nullptr;
// What one upload writes: the bytes the source has, zero-filled to the upload's length.
std::array<uint8_t, kRingStart> s_upload;

TeskXaTracker &xa() { return g_tesk_xa_tracker; }

void tesk_xa_stop();

uint32_t pair_mask(uint32_t first) { return 3u << first; }
uint32_t first_voice() { return static_cast<uint32_t>(xa().first_voice); }

bool mono_output() { return (g_tesk_driver_flags.output_mode & TeskDriverFlags::kMono) != 0; }

int16_t gain(unsigned pan, int32_t volume) {
    return static_cast<int16_t>((g_tesk_pan_gain_table[pan & 0xFF] * volume) >> 16);
}

unsigned pan_position() { return (static_cast<uint32_t>(xa().pan) >> 8) & 0xFF; }

void run_interrupt_step() {
    if (s_interrupt_step != nullptr) {
        s_interrupt_step();
    }
}

// The sound processor's interrupt reaches the driver here.
void stream_interrupt() { kesh_native_tesk_run_interrupt(run_interrupt_step); }

void set_interrupt_step(void (*step)()) {
    s_interrupt_step = step;
    SpuSetIRQCallback(step != nullptr ? stream_interrupt : nullptr);
}

void set_interrupt_address(uint32_t address) { SpuSetIRQAddr(std::min(address, StreamRam::kEnd - 8)); }

// The bytes a read from `from` may take, up to `wanted`.
uint32_t readable(const uint8_t *from, uint32_t wanted) {
    if (from == nullptr || s_data_end == nullptr || from >= s_data_end) {
        return 0;
    }
    return static_cast<uint32_t>(std::min<size_t>(wanted, static_cast<size_t>(s_data_end - from)));
}

// Writes `count` bytes to sound memory at `address`: what the source has of them, then zeros; nothing past
// the end of sound memory. Returns the count the stream counts as uploaded.
uint32_t upload(uint32_t address, const uint8_t *from, uint32_t count) {
    SpuSetTransferMode(SPU_TRANSFER_BY_DMA);
    // Checked before it is aligned: an address near the top of the range would wrap to the bottom.
    if (address < StreamRam::kLowestTransfer || address >= StreamRam::kEnd) {
        return count;
    }
    const uint32_t aligned = (address + 7) & ~7u;
    if (aligned >= StreamRam::kEnd) {
        return count;
    }
    const uint32_t room = std::min(count, StreamRam::kEnd - aligned);
    if (readable(from, room) == room) {
        SpuSetTransferStartAddr(aligned);
        tesk_spu_write(from, room);
        return count;
    }
    // A short source goes through the upload buffer a piece at a time, zero-filled past its end.
    const uint32_t have = readable(from, room);
    for (uint32_t done = 0; done < room; done += static_cast<uint32_t>(s_upload.size())) {
        const uint32_t piece = std::min(room - done, static_cast<uint32_t>(s_upload.size()));
        const uint32_t copied = have > done ? std::min(piece, have - done) : 0;
        if (copied != 0) {
            std::memcpy(s_upload.data(), from + done, copied);
        }
        std::memset(s_upload.data() + copied, 0, piece - copied);
        SpuSetTransferStartAddr(aligned + done);
        tesk_spu_write(s_upload.data(), piece);
    }
    return count;
}

void setup_voice(uint32_t voice, uint32_t mode, uint32_t start, uint32_t repeat) {
    const int32_t v = xa().volume;
    int16_t left = 0;
    int16_t right = 0;
    if (mono_output()) {
        left = right = gain(kCentrePan, v);
    } else if (mode == XA_VOICE_PANNED_MONO) {
        left = gain(pan_position(), v);
        right = gain(pan_position() ^ 0xFF, v);
    } else if (mode == XA_VOICE_LEFT) {
        left = static_cast<int16_t>(v >> 1);
    } else if (mode == XA_VOICE_RIGHT) {
        right = static_cast<int16_t>(v >> 1);
    } else {
        left = right = static_cast<int16_t>((v >> 2) + (v >> 3));
    }
    spu_set_voice_volume(voice, left, right, 0);
    spu_set_voice_pitch(voice, static_cast<uint16_t>(xa().pitch));
    spu_set_voice_start_addr(voice, start);
    spu_set_voice_repeat_addr(voice, repeat);
    spu_set_voice_adsr_low(voice, kAdsrLow);
    spu_set_voice_adsr_high(voice, kAdsrHigh);
}

void set_repeats(uint32_t left, uint32_t right) {
    spu_set_voice_repeat_addr(first_voice(), left);
    spu_set_voice_repeat_addr(first_voice() + 1, right);
}

// Both voices' volumes: the stereo split (first voice left, second right), or the centre gain in mono.
void set_split_volume(int32_t v) {
    if (mono_output()) {
        const int16_t g = gain(kCentrePan, v);
        spu_set_voice_volume(first_voice(), g, g, 0);
        spu_set_voice_volume(first_voice() + 1, g, g, 0);
    } else {
        spu_set_voice_volume(first_voice(), static_cast<int16_t>(v >> 1), 0, 0);
        spu_set_voice_volume(first_voice() + 1, 0, static_cast<int16_t>(v >> 1), 0);
    }
}

uint32_t busy_voices() { return g_tesk_sfx_control.active_mask | g_tesk_sfx_control.paused_mask; }

// The first voice of a free pair, stopping the oldest untagged effects while none is free; kTeskNoVoice
// when stopping them frees nothing more.
uint32_t alloc_voice_pair() {
    for (;;) {
        const uint32_t busy = busy_voices();
        for (uint32_t first = kFirstPairVoice; first >= kLastPairVoice; --first) {
            if ((busy & pair_mask(first)) == 0) {
                return first;
            }
        }
        tesk_sfx_stop_channels(0, kTeskStopOldest);
        if (busy_voices() == busy) {
            return kTeskNoVoice;
        }
    }
}

// The program's header. Its bytes past the end of the memory that holds the program read as zeros, as the
// program's data past it does (bound_program): such a program plays nothing, and nothing is read outside.
TeskXaProgramHeader head_of(const void *program) {
    TeskXaProgramHeader head{};
    std::memcpy(&head, program, std::min(sizeof head, tesk_image_bytes_left(program)));
    return head;
}

// The common steps of a start on the pair from `first`.
void begin_start(uint32_t first, const TeskXaProgramHeader &head, bool key_off_previous) {
    SpuSetIRQ(SPU_OFF);
    set_interrupt_step(nullptr);
    TeskXaTracker &t = xa();
    t.flags = head.flags;
    t.pitch = head.pitch;
    uint32_t off = pair_mask(first);
    if (key_off_previous) {
        off |= static_cast<uint32_t>(t.voice_mask);
    }
    spu_set_key_off(off);
    t.voice_mask = static_cast<int32_t>(pair_mask(first));
    t.first_voice = static_cast<int32_t>(first);
}

void finish_start(int32_t reverb) {
    const uint32_t pair = static_cast<uint32_t>(xa().voice_mask);
    SfxControl &f = g_tesk_sfx_control;
    f.reverb_mask = reverb != 0 ? f.reverb_mask | pair : f.reverb_mask & ~pair;
    f.noise_mask &= ~pair;
    f.pitch_mod_mask &= ~pair;
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
}

void leave_effects() { g_tesk_sfx_control.active_mask &= ~static_cast<uint32_t>(xa().voice_mask); }

// The program's readable end: its declared samples (both channels of a stereo program), kept to its image.
void bound_program(const uint8_t *program, const TeskXaProgramHeader &head) {
    const uint8_t *data = program + sizeof(TeskXaProgramHeader);
    const size_t image = tesk_image_bytes_left(program);
    const size_t have = image > sizeof head ? image - sizeof head : 0;
    const size_t declared = static_cast<size_t>(head.sample_size) * ((head.flags & kStereo) != 0 ? 2 : 1);
    s_data_end = data + std::min(have, declared);
}

// The stream's end at the silent block: the interrupt there stops it.
void arm_end() {
    set_interrupt_step(tesk_xa_stop);
    set_interrupt_address(StreamRam::kSilentEnd);
}

// ---- Buffer streams ----

void tesk_xa_refill_mono_a();
void tesk_xa_refill_mono_b();
void tesk_xa_refill_stereo_a();
void tesk_xa_refill_stereo_b();

void tesk_xa_key_on_buffer(uint32_t uploaded, uint32_t interrupt_base, void (*next_refill)()) {
    TeskXaTracker &t = xa();
    if (t.voice_mask == 0) {
        return;
    }
    SpuSetTransferCallback(nullptr);
    g_tesk_spu_xfer_pending = 0;
    if (t.bytes_remaining <= kBufferStart) {
        t.bytes_remaining = 0;
        arm_end();
    } else {
        t.bytes_remaining -= kBufferStart;
        t.data_cursor += uploaded;
        set_interrupt_step(next_refill);
        set_interrupt_address(interrupt_base + StreamRam::kInterruptInside);
    }
    spu_set_key_on(static_cast<uint32_t>(t.voice_mask));
    SpuSetIRQ(SPU_ON);
}

void tesk_xa_refill_buffer(uint32_t left, uint32_t right, uint32_t bytes, void (*next_refill)()) {
    TeskXaTracker &t = xa();
    if (t.voice_mask == 0 || t.bytes_remaining == 0) {
        return;
    }
    upload(left, t.data_cursor, bytes);
    SpuSetIRQ(SPU_OFF);
    uint32_t interrupt_base = left;
    if (t.bytes_remaining <= kMonoHalf) {
        if (t.loop_cursor == nullptr) {
            // The half just written is not heard: the voices go to the silent block at once.
            set_interrupt_step(tesk_xa_stop);
            t.bytes_remaining = 0;
            left = right = interrupt_base = StreamRam::kSilentRepeat;
        } else {
            set_interrupt_step(next_refill);
            t.data_cursor = t.loop_cursor;
            t.bytes_remaining = t.loop_bytes;
        }
    } else {
        set_interrupt_step(next_refill);
        t.bytes_remaining -= kMonoHalf;
        t.data_cursor += bytes;
    }
    set_repeats(left, right);
    set_interrupt_address(interrupt_base + StreamRam::kInterruptInside);
    // The refill turned the interrupt off for its transfer; it watches the next half again.
    SpuSetIRQ(SPU_ON);
}

void tesk_xa_refill_mono_a() { tesk_xa_refill_buffer(StreamRam::kHalfA, StreamRam::kHalfA, kMonoHalf, tesk_xa_refill_mono_b); }
void tesk_xa_refill_mono_b() { tesk_xa_refill_buffer(StreamRam::kHalfB, StreamRam::kHalfB, kMonoHalf, tesk_xa_refill_mono_a); }
void tesk_xa_refill_stereo_a() {
    tesk_xa_refill_buffer(StreamRam::kHalfA, StreamRam::kHalfARight, kStereoHalf, tesk_xa_refill_stereo_b);
}
void tesk_xa_refill_stereo_b() {
    tesk_xa_refill_buffer(StreamRam::kHalfB, StreamRam::kHalfBRight, kStereoHalf, tesk_xa_refill_stereo_a);
}

void tesk_xa_begin_mono_buffer() {
    const uint32_t first = first_voice();
    setup_voice(first, XA_VOICE_PANNED_MONO, StreamRam::kHalfA, StreamRam::kHalfB);
    setup_voice(first + 1, XA_VOICE_PANNED_MONO, StreamRam::kHalfA, StreamRam::kHalfB);
    tesk_xa_key_on_buffer(kBufferStart, StreamRam::kHalfB, tesk_xa_refill_mono_a);
}

void tesk_xa_upload_mono_block_b() {
    upload(StreamRam::kHalfB, xa().data_cursor + kMonoHalf, kMonoHalf);
    tesk_xa_begin_mono_buffer();
}

void tesk_xa_begin_stereo_buffer() {
    const uint32_t first = first_voice();
    setup_voice(first, XA_VOICE_LEFT, StreamRam::kHalfA, StreamRam::kHalfB);
    setup_voice(first + 1, XA_VOICE_RIGHT, StreamRam::kHalfARight, StreamRam::kHalfBRight);
    tesk_xa_key_on_buffer(2 * kStereoHalf, StreamRam::kHalfB, tesk_xa_refill_stereo_a);
}

bool tesk_xa_start_buffer(const uint8_t *program, int32_t pan, int32_t reverb) {
    const uint32_t first = alloc_voice_pair();
    if (first == kTeskNoVoice) {
        return false;
    }
    const TeskXaProgramHeader head = head_of(program);
    TeskXaTracker &t = xa();
    t.pan = pan;
    begin_start(first, head, false);
    bound_program(program, head);
    const uint8_t *data = program + sizeof head;
    t.data_cursor = data;
    t.bytes_remaining = head.sample_size;
    t.last_program_spu_addr = static_cast<int32_t>(head.spu_addr);
    if ((head.flags & kLoop) != 0) {
        t.loop_cursor = data + std::min<size_t>(head.loop_offset, static_cast<size_t>(s_data_end - data));
        const uint32_t loop = (head.flags & kStereo) != 0 ? head.loop_offset / 2 : head.loop_offset;
        t.loop_bytes = head.sample_size > loop ? head.sample_size - loop : 0;
    } else {
        t.loop_cursor = nullptr;
        t.loop_bytes = 0;
    }
    g_tesk_spu_xfer_pending = 1;
    if ((head.flags & kStereo) == 0) {
        upload(StreamRam::kHalfA, t.data_cursor, kMonoHalf);
        tesk_xa_upload_mono_block_b();
    } else {
        upload(StreamRam::kHalfA, t.data_cursor, 2 * kStereoHalf);
        tesk_xa_begin_stereo_buffer();
    }
    finish_start(reverb);
    return true;
}

// ---- One-shot and staged programs ----

void tesk_xa_end_one_shot() { arm_end(); }

void tesk_xa_key_on_one_shot(uint32_t address) {
    TeskXaTracker &t = xa();
    if (t.bytes_remaining <= kOneShotFirst) {
        set_interrupt_address(address + t.bytes_remaining / 2 + StreamRam::kInterruptInside);
    } else {
        upload(address + kOneShotFirst, t.data_cursor, t.bytes_remaining - kOneShotFirst);
        set_interrupt_address(address + kOneShotLastInterrupt);
    }
    setup_voice(first_voice(), XA_VOICE_PANNED_MONO, address, StreamRam::kSilentRepeat);
    setup_voice(first_voice() + 1, XA_VOICE_PANNED_MONO, address, StreamRam::kSilentRepeat);
    set_interrupt_step(tesk_xa_end_one_shot);
    spu_set_key_on(static_cast<uint32_t>(t.voice_mask));
    SpuSetIRQ(SPU_ON);
}

bool tesk_xa_start_one_shot(const uint8_t *program, int32_t pan, uint32_t address, int32_t reverb) {
    const uint32_t first = alloc_voice_pair();
    if (first == kTeskNoVoice) {
        return false;
    }
    const TeskXaProgramHeader head = head_of(program);
    TeskXaTracker &t = xa();
    t.pan = pan;
    begin_start(first, head, true);
    bound_program(program, head);
    t.data_cursor = program + sizeof head;
    t.bytes_remaining = head.sample_size;
    t.last_program_spu_addr = static_cast<int32_t>(head.spu_addr);
    t.source.spu_addr = static_cast<int32_t>(address);
    const uint32_t first_bytes = std::min(kOneShotFirst, head.sample_size);
    upload(address, t.data_cursor, first_bytes);
    t.data_cursor += first_bytes;
    tesk_xa_key_on_one_shot(address);
    finish_start(reverb);
    return true;
}

bool tesk_xa_start_staged(int32_t reverb) {
    const TeskXaProgramHeader &head = g_tesk_xa_program_staging.header;
    const uint32_t s = head.spu_addr;
    if (s == 0) {
        return false;
    }
    const uint32_t first = alloc_voice_pair();
    if (first == kTeskNoVoice) {
        return false;
    }
    begin_start(first, head, true);
    set_interrupt_address(s + head.sample_size / 2 + StreamRam::kInterruptInside);
    set_interrupt_step(tesk_xa_end_one_shot);
    const bool loop = (head.flags & kLoop) != 0;
    const uint32_t l = head.loop_offset;
    const uint32_t r = head.right_offset;
    if ((head.flags & kStereo) == 0) {
        const uint32_t repeat = loop ? s + l : StreamRam::kSilentRepeat;
        setup_voice(first, XA_VOICE_CENTERED_MONO, s, repeat);
        setup_voice(first + 1, XA_VOICE_CENTERED_MONO, s, repeat);
    } else {
        setup_voice(first, XA_VOICE_LEFT, s, loop ? s + l : StreamRam::kSilentRepeat);
        setup_voice(first + 1, XA_VOICE_RIGHT, s + r, loop ? s + r + l : StreamRam::kSilentRepeat);
    }
    spu_set_key_on(pair_mask(first));
    finish_start(reverb);
    return true;
}

// ---- The ring ----

const uint8_t *ring_base() { return xa().source.ring_base; }

uint32_t wrap_block(uint32_t block) {
    const uint32_t count = xa().ring_block_count;
    return count == 0 ? 0 : block % count;
}

// The block at `at` when it lies wholly inside the ring, else null.
const uint8_t *ring_block(const uint8_t *at) {
    if (at == nullptr || ring_base() == nullptr || at < ring_base() || at + RingBlock::kBytes > s_data_end) {
        return nullptr;
    }
    return at;
}

TeskXaProgramHeader block_head(const uint8_t *block) {
    TeskXaProgramHeader head;
    std::memcpy(&head, block + RingBlock::kHead, sizeof head);
    return head;
}

void tesk_xa_refill_ring_a();
void tesk_xa_refill_ring_b();

void tesk_xa_key_on_ring(uint32_t interrupt_base, void (*next_refill)()) {
    TeskXaTracker &t = xa();
    if (t.voice_mask == 0) {
        return;
    }
    SpuSetTransferCallback(nullptr);
    g_tesk_spu_xfer_pending = 0;
    if (t.bytes_remaining < kRingShortestStream) {
        arm_end();
    } else {
        // The cursor follows the upload block, which wrapped with the ring.
        t.data_cursor = ring_base() + static_cast<size_t>(t.upload_block) * RingBlock::kBytes;
        set_interrupt_step(next_refill);
        set_interrupt_address(interrupt_base + StreamRam::kInterruptInside);
    }
    spu_set_key_on(static_cast<uint32_t>(t.voice_mask));
    SpuSetIRQ(SPU_ON);
}

void tesk_xa_begin_ring() {
    const uint32_t first = first_voice();
    setup_voice(first, XA_VOICE_LEFT, StreamRam::kHalfA, StreamRam::kHalfB);
    setup_voice(first + 1, XA_VOICE_RIGHT, StreamRam::kHalfARight, StreamRam::kHalfBRight);
    tesk_xa_key_on_ring(StreamRam::kHalfB, tesk_xa_refill_ring_a);
}

void tesk_xa_next_ring_block(uint32_t *index) {
    ++xa().uploaded_blocks;
    *index = wrap_block(*index + 1);
}

void tesk_xa_refill_ring(uint32_t left, uint32_t right, uint32_t bytes, void (*next_refill)()) {
    TeskXaTracker &t = xa();
    const uint8_t *block = ring_block(t.data_cursor);
    if (t.voice_mask == 0 || block == nullptr || tesk_check_magic(block + RingBlock::kHead) != 0) {
        return;
    }
    const TeskXaProgramHeader head = block_head(block);
    SpuSetIRQ(SPU_OFF);
    tesk_xa_next_ring_block(&t.upload_block);
    upload(left, block + RingBlock::kSamples, bytes);
    t.last_ring_block_key = static_cast<int32_t>(head.key);
    t.last_program_spu_addr = static_cast<int32_t>(head.spu_addr);
    uint32_t interrupt_base = left;
    if (head.spu_addr < head.sample_size) {
        set_interrupt_step(next_refill);
        t.data_cursor = ring_base() + static_cast<size_t>(t.upload_block) * RingBlock::kBytes;
    } else {
        set_interrupt_step(tesk_xa_stop);
        left = right = interrupt_base = StreamRam::kSilentRepeat;
    }
    set_repeats(left, right);
    set_interrupt_address(interrupt_base + StreamRam::kInterruptInside);
    SpuSetIRQ(SPU_ON);
}

void tesk_xa_refill_ring_a() {
    tesk_xa_refill_ring(StreamRam::kHalfA, StreamRam::kHalfARight, RingBlock::kSampleBytes, tesk_xa_refill_ring_b);
}
void tesk_xa_refill_ring_b() {
    tesk_xa_refill_ring(StreamRam::kHalfB, StreamRam::kHalfBRight, RingBlock::kSampleBytes, tesk_xa_refill_ring_a);
}

void tesk_xa_stop() {
    TeskXaTracker &t = xa();
    if (t.voice_mask == 0) {
        return;
    }
    SpuSetIRQ(SPU_OFF);
    set_interrupt_step(nullptr);
    spu_set_key_off(static_cast<uint32_t>(t.voice_mask));
    g_tesk_sfx_control.reverb_mask &= ~static_cast<uint32_t>(t.voice_mask);
    t.voice_mask = 0;
    g_tesk_driver_flags.update_flags |= TeskDriverFlags::kEffectMasks;
}

}  // namespace

void tesk_xa_start_ring_stream() {
    // The game's block counter starts the ring under the data lock; its register writes need the shadow.
    kesh_native_tesk_disable_event(g_tesk_rcnt2_event);
    TeskXaTracker &t = xa();
    const uint8_t *block = ring_block(ring_base());
    const uint32_t first = block != nullptr ? alloc_voice_pair() : kTeskNoVoice;
    if (first != kTeskNoVoice) {
        const TeskXaProgramHeader head = block_head(block);
        if (head.fade_in_ticks != 0 && t.volume_fade_ticks == 0) {
            const int32_t previous = t.volume;
            t.volume = 0;
            tesk_fade_xa_volume(head.fade_in_ticks, previous >> 8);
        }
        begin_start(first, head, false);
        t.bytes_remaining = head.sample_size;
        t.last_program_spu_addr = static_cast<int32_t>(head.spu_addr);
        t.upload_block = 0;
        t.data_cursor = ring_base();
        g_tesk_spu_xfer_pending = 1;
        upload(StreamRam::kHalfA, block + RingBlock::kSamples, kRingStart);
        finish_start(0);
        t.uploaded_blocks += 2;
        t.upload_block = wrap_block(t.upload_block + 2);
        tesk_xa_begin_ring();
        leave_effects();
    }
    kesh_native_tesk_enable_event(g_tesk_rcnt2_event);
}

void tesk_xa_tick_fade() {
    TeskXaTracker &t = xa();
    if (t.voice_mask == 0 || t.volume_fade_ticks == 0) {
        return;
    }
    --t.volume_fade_ticks;
    const int32_t next = t.volume + t.volume_step;
    if (((t.volume ^ next) & 0xFF00) != 0) {
        set_split_volume(next);
    }
    t.volume = next & 0xFFFF;
}

void tesk_xa_cmd_play_buffer(TeskCommandParam *params) {
    const auto *program = static_cast<const uint8_t *>(params[0].buffer);
    if (program != nullptr && tesk_xa_start_buffer(program, params[1].value, params[2].value)) {
        leave_effects();
    }
}

void tesk_xa_cmd_stop(TeskCommandParam *) { tesk_xa_stop(); }

void tesk_xa_cmd_set_volume(TeskCommandParam *params) {
    TeskXaTracker &t = xa();
    t.volume = params[0].value;
    t.volume_fade_ticks = 0;
    if (t.voice_mask != 0) {
        spu_set_voice_volume(first_voice(), static_cast<int16_t>(t.volume >> 1), 0, 0);
        spu_set_voice_volume(first_voice() + 1, 0, static_cast<int16_t>(t.volume >> 1), 0);
    }
}

void tesk_xa_cmd_fade_volume(TeskCommandParam *params) {
    TeskXaTracker &t = xa();
    int32_t ticks = static_cast<int16_t>(params[0].value);
    if (ticks == 0) {
        ticks = 1;
    }
    t.volume_fade_ticks = ticks;
    t.volume_step = static_cast<int16_t>(params[1].value - t.volume) / ticks;
}

void tesk_xa_cmd_set_pan(TeskCommandParam *params) {
    TeskXaTracker &t = xa();
    t.pan = params[0].value;
    if (t.voice_mask == 0) {
        return;
    }
    if (mono_output() || (t.flags & kStereo) != 0) {
        set_split_volume(t.volume);
        return;
    }
    const int16_t left = gain(pan_position(), t.volume);
    const int16_t right = gain(pan_position() ^ 0xFF, t.volume);
    spu_set_voice_volume(first_voice(), left, right, 0);
    spu_set_voice_volume(first_voice() + 1, left, right, 0);
}

void tesk_xa_cmd_prepare_ring(TeskCommandParam *params) {
    tesk_xa_stop();
    TeskXaTracker &t = xa();
    t.flags = kRingWaiting;
    t.source.ring_base = static_cast<const uint8_t *>(params[0].buffer);
    t.ring_size = static_cast<uint32_t>(params[1].value);
    // The blocks the ring holds whole, kept to the object holding it.
    const size_t held = t.source.ring_base != nullptr ? tesk_image_bytes_left(t.source.ring_base) : 0;
    s_data_end = t.source.ring_base + std::min<size_t>(held, t.ring_size);
}

void tesk_xa_cmd_play_one_shot(TeskCommandParam *params) {
    const auto *program = static_cast<const uint8_t *>(params[0].buffer);
    if (program != nullptr &&
        tesk_xa_start_one_shot(program, params[1].value, static_cast<uint32_t>(params[2].value), params[3].value)) {
        leave_effects();
    }
}

void tesk_xa_cmd_play_staged(TeskCommandParam *params) {
    if (tesk_xa_start_staged(params[1].value)) {
        leave_effects();
    }
}
