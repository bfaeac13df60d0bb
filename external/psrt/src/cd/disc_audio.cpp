// The drive's disc-audio input: CD-DA frames from the track file or XA sound sectors through the decoder
// and the resampler, then the mixing matrix.
#include <algorithm>
#include <cstring>

#include "cd/drive_state.h"
#include "psrt/audio.h"
#include "psrt/cd.h"
#include "psrt/kernel.h"

namespace psrt::cd {

namespace {

// All four gains and the pass-through flag share one word, so a reader never sees half of a new
// matrix. Zero means no pass-through and zero gains, which is silence until a mix is stored.
std::atomic<uint64_t> s_mix{0};

int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -0x8000, 0x7FFF)); }

uint8_t gain(uint64_t word, int shift) { return static_cast<uint8_t>(word >> shift); }

// CD-DA frames from the open track file; `ended` at its end.
size_t pull_cdda(int16_t *out, size_t n, bool &ended) {
    Drive &d = drive();
    size_t got = 0;
    while (got < n) {
        // A frame is 4 bytes, two 16-bit samples; with fewer left, the buffer is filled again from
        // its start.
        if (d.cdda_count - d.cdda_pos < 4) {
            d.cdda_count = std::fread(d.cdda, 1, kCddaBufferBytes, d.track_file);
            d.cdda_pos = 0;
            // The end of the file and a read error both land here. Playing stops, and the frames
            // already copied are still returned.
            if (d.cdda_count < 4) {
                d.is_playing = 0;
                ended = true;
                break;
            }
        }
        const size_t frames = std::min(n - got, (d.cdda_count - d.cdda_pos) / 4);
        // Muting writes zeros but still consumes the data, so the track moves on while it is
        // silent.
        if (d.is_muted) {
            std::memset(out + got * 2, 0, frames * 4);
        } else {
            for (size_t i = 0; i < frames * 2; ++i) {
                const uint8_t *b = d.cdda + d.cdda_pos + i * 2;
                // Built from single bytes, low byte first, so the host's byte order does not
                // matter: 0x34, 0x12 gives 0x1234.
                out[got * 2 + i] = static_cast<int16_t>(b[0] | b[1] << 8);
            }
        }
        d.cdda_pos += frames * 4;
        got += frames;
    }
    return got;
}

// The next sound sector that passes the filter into the resampler; false at the end of the data, and
// silence (true, nothing pushed) once kXaMissLimit sectors in a row missed.
bool feed_xa(bool &ended) {
    Drive &d = drive();
    // Static and so shared by all calls; the audio lock taken in Psrt_CdPullSamples keeps two
    // pulls from using it at once.
    static int16_t frames[kXaMaxSectorFrames * 2];
    // The count lives in the drive, so misses add up across calls until a sector passes the
    // filter.
    while (d.xa_misses < kXaMissLimit) {
        uint8_t raw[kRawSectorBytes];
        if (!read_raw_sector(d.read_lba, raw)) {
            d.is_playing = 0;
            ended = true;
            return false;
        }
        // The position advances for skipped sectors too; the old value is kept to record which
        // sector is being heard.
        const int lba = d.read_lba++;
        const bool filtered = d.CD_mode & CdlModeSF;
        if (!is_xa_sound_sector(raw) ||
            (filtered && (raw[XaSubheader::kFileOffset] != d.filter.file ||
                          raw[XaSubheader::kChannelOffset] != d.filter.chan))) {
            ++d.xa_misses;
            continue;
        }
        d.xa_misses = 0;
        d.xa_lba = lba;
        const uint8_t coding = raw[XaSubheader::kCodingOffset];
        // These fields are flags and not quantities: a sample_rate of 1 means the half-rate bit is
        // set.
        d.ctx.is_stereo = coding & XaSubheader::kCodingStereo ? 1 : 0;
        d.ctx.sample_rate = coding & XaSubheader::kCodingHalfRate ? 1 : 0;
        d.ctx.bits_per_sample = coding & XaSubheader::kCodingEightBit ? 1 : 0;
        d.ctx.emphasis = coding & XaSubheader::kCodingEmphasis ? 1 : 0;
        // The history is kept in the drive because ADPCM decoding continues from the samples of
        // the sector before.
        const size_t count = decode_xa_sector(raw, d.xa_history, frames);
        d.xa_resampler.push(frames, count);
        return true;
    }
    return true;
}

// Drains the resampler first and feeds it one sector at a time only when it runs short, so frames
// left over serve the next call.
size_t pull_xa(int16_t *out, size_t n, bool &ended) {
    Drive &d = drive();
    size_t got = 0;
    while (got < n) {
        got += d.xa_resampler.pull(out + got * 2, n - got);
        if (got == n) {
            break;
        }
        // Past the miss limit the rest is filled with silence and the full count returned, so the
        // caller sees a quiet stream and not an ended one.
        if (d.xa_misses >= kXaMissLimit) {
            std::memset(out + got * 2, 0, (n - got) * 4);
            return n;
        }
        if (!feed_xa(ended)) {
            break;
        }
    }
    // Muting comes after decoding, so the read position, the history and the resampler all keep
    // moving.
    if (d.is_muted || d.ctx.adpcm_mute) {
        std::memset(out, 0, got * 4);
    }
    return got;
}

}  // namespace

std::atomic<uint64_t> &mix_word() { return s_mix; }

void cd_data_end() {
    Drive &d = drive();
    d.last_intr = CdlDataEnd;
    // The callback is loaded once, so the pointer tested is the one called. It runs before the
    // event is delivered.
    if (const CdlCB ready = d.CD_cbready.load(); ready != nullptr) {
        ready(CdlDataEnd, d.last_result);
    }
    DeliverEvent(CD_EVENT_DESC, CD_EVENT_SPEC);
}

}  // namespace psrt::cd

using namespace psrt::cd;

int CdMix(CdlATV *vol) {
    if (vol == nullptr) {
        return 1;
    }
    // 127 counts as full gain along with 128, so either one on both straight paths, with no
    // crossing, skips the scaling.
    auto unity = [](uint8_t v) { return v == 127 || v == 128; };
    const bool pass = unity(vol->val0) && unity(vol->val2) && vol->val1 == 0 && vol->val3 == 0;
    // val2 is right to right and val3 right to left, hence val3 being placed before val2.
    const uint64_t word = uint64_t{vol->val0} << MixWord::kLeftToLeftShift |
                          uint64_t{vol->val1} << MixWord::kLeftToRightShift |
                          uint64_t{vol->val3} << MixWord::kRightToLeftShift |
                          uint64_t{vol->val2} << MixWord::kRightToRightShift | (pass ? MixWord::kEnablePassthrough : 0);
    // Relaxed order is enough because the word holds the whole mix and announces no other data.
    mix_word().store(word, std::memory_order_relaxed);
    return 1;
}

size_t Psrt_CdPullSamples(int16_t *out, size_t n) {
    Drive &d = drive();
    Psrt_AudioLock();
    const uint8_t mode = d.CD_mode;
    size_t got = 0;
    bool ended = false;
    // CD-DA wins when both mode bits are set; with neither, nothing is pulled and 0 is returned.
    if (mode & CdlModeDA) {
        if (n > 0 && d.is_playing && d.track_file != nullptr) {
            got = pull_cdda(out, n, ended);
        }
    } else if (mode & CdlModeRT) {
        if (n > 0 && d.is_playing && (d.track_file != nullptr || d.read_cb != nullptr)) {
            got = pull_xa(out, n, ended);
        }
    }
    Psrt_AudioUnlock();
    // The end is posted only after the unlock, so the user's callback is not started from here
    // with the audio lock held.
    if (ended) {
        Psrt_KernelPost(cd_data_end);
    }
    const uint64_t mix = mix_word().load(std::memory_order_relaxed);
    if (!(mix & MixWord::kEnablePassthrough)) {
        const int32_t ll = gain(mix, MixWord::kLeftToLeftShift), lr = gain(mix, MixWord::kLeftToRightShift);
        const int32_t rl = gain(mix, MixWord::kRightToLeftShift), rr = gain(mix, MixWord::kRightToRightShift);
        for (size_t i = 0; i < got; ++i) {
            // Both inputs are read before either output is written, since the mix is done in
            // place.
            const int32_t l = out[i * 2], r = out[i * 2 + 1];
            // A gain of 128 is unity because of the shift by 7. A gain of 255 on 30000 gives
            // 7650000 >> 7 = 59765, which is clamped to 32767.
            out[i * 2] = clamp16((ll * l + rl * r) >> 7);
            out[i * 2 + 1] = clamp16((lr * l + rr * r) >> 7);
        }
    }
    return got;
}
