// The controller ports' replies and the SDK's pad calls over them.
#include "psrt/pad_buffers.h"

#include "etc/pad_blank.h"
#include "psrt/log.h"
#include "psrt/platform_pads.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kPortCount = 2;
constexpr int kChannelCount = 4;

struct ControllerPort {
    std::array<uint8_t, PSRT_PAD_REPLY_BYTES> frame{};
    std::array<PsrtControllerKind, kChannelCount> channels{PSRT_CTRL_DIGITAL_PAD, PSRT_CTRL_DISCONNECTED,
                                                           PSRT_CTRL_DISCONNECTED, PSRT_CTRL_DISCONNECTED};
};

// The button word's bits (1 = pressed) whose pairs cannot be held at once on a pad's cross.
constexpr uint32_t kUp = 1u << 12;
constexpr uint32_t kRight = 1u << 13;
constexpr uint32_t kDown = 1u << 14;
constexpr uint32_t kLeft = 1u << 15;

// Psrt_PadsSet is the one writer of the frames; the read calls below copy or decode them.
std::array<ControllerPort, kPortCount> ports;
// The buffers belong to the game and must outlive their registration: PadsFillReceiveBuffers keeps
// writing to them until another InitPAD or InitTAP replaces them, and StopPAD does not release
// them.
std::array<uint8_t *, kPortCount> pad_buffers{};
std::array<int, kPortCount> pad_buffer_lens{};
bool pads_sampled = false;

// The cast turns a negative port into a huge number, so one comparison rejects both ends.
bool ValidPort(int port) { return static_cast<unsigned>(port) < kPortCount; }

// Polls on the first read after PadsBeginBlank, so later reads in the same blank see the same
// input, and a blank without reads costs no poll.
void SampleOncePerBlank() {
    if (!pads_sampled) {
        Psrt_PadsPoll();
        pads_sampled = true;
    }
}

// Limits the upper end only. A negative length would turn into a huge size, so callers rule out
// zero and less first.
size_t ReplyBytes(long length) { return static_cast<size_t>(std::min<long>(length, PSRT_PAD_REPLY_BYTES)); }

// A pad's 16 buttons as pressed bits, or 0 when the port holds no pad that answered.
uint32_t PadButtons(const std::array<uint8_t, PSRT_PAD_REPLY_BYTES> &frame) {
    const uint8_t kind = frame[PadReply::kKindByte];
    const bool is_pad =
        kind == PSRT_CTRL_DIGITAL_PAD || kind == PSRT_CTRL_ANALOG_STICK || kind == PSRT_CTRL_ANALOG_PAD;
    if (frame[PadReply::kStatusByte] != PadReply::kStatusAnswered || !is_pad) {
        return 0;
    }
    const uint32_t raw = static_cast<uint32_t>(frame[PadReply::kButtonsHighByte]) << 8 | frame[PadReply::kButtonsLowByte];
    // The reply has a 0 bit for a pressed button. 0xFFBF inverts to 0x0040, one button held; the
    // mask removes the ones that inverting a 32-bit value puts above bit 15.
    return ~raw & 0xFFFF;
}

void RegisterBuffers(uint8_t *buf_a, long len_a, uint8_t *buf_b, long len_b) {
    PadInit(0);
    const std::array<uint8_t *, kPortCount> buffers{buf_a, buf_b};
    const std::array<long, kPortCount> lengths{len_a, len_b};
    for (int port = 0; port < kPortCount; ++port) {
        if (buffers[port]) {
            if (lengths[port] > 0) {
                // Clears the full length the caller gave, while the length kept below is limited
                // to one reply. The rest of a longer buffer is zeroed here and not written again
                // by the blanks.
                std::memset(buffers[port], 0, static_cast<size_t>(lengths[port]));
            }
        } else {
            psrt_log(LOG_LEVEL_W, __FILE__, __LINE__, "InitPAD", "%s is NULL", port == 0 ? "bufA" : "bufB");
        }
        pad_buffers[port] = buffers[port];
        // A missing buffer gets length 0, so the blank skips that port; PadRead and PAD_dr still
        // work for it.
        pad_buffer_lens[port] = buffers[port] ? static_cast<int>(std::clamp<long>(lengths[port], 0, PSRT_PAD_REPLY_BYTES)) : 0;
    }
}

}  // namespace

void psrt::etc::PadsBeginBlank() { pads_sampled = false; }

void psrt::etc::PadsFillReceiveBuffers() {
    for (int port = 0; port < kPortCount; ++port) {
        // Tested before sampling, so with no buffer registered the blank itself does not poll the
        // controllers.
        if (pad_buffers[port] && pad_buffer_lens[port] > 0) {
            SampleOncePerBlank();
            std::memcpy(pad_buffers[port], ports[port].frame.data(), ReplyBytes(pad_buffer_lens[port]));
        }
    }
}

PsrtControllerKind Psrt_PadsSetKind(int port, int channel, PsrtControllerKind kind) {
    if (!ValidPort(port) || static_cast<unsigned>(channel) >= kChannelCount) {
        return PSRT_CTRL_ERROR;
    }
    PsrtControllerKind &slot = ports[port].channels[channel];
    const PsrtControllerKind previous = slot;
    // PSRT_CTRL_QUERY_KIND reads the slot without changing it.
    if (kind != PSRT_CTRL_QUERY_KIND) {
        slot = kind;
    }
    return previous;
}

void Psrt_PadsSet(int port, const uint8_t *bytes, int length) {
    if (!ValidPort(port) || !bytes || length <= 0) {
        return;
    }
    // A reply shorter than the frame replaces only its first bytes; the rest keep their former
    // values.
    std::memcpy(ports[port].frame.data(), bytes, ReplyBytes(length));
    // Counts as this blank's sample, so no poll follows to overwrite the given reply before the
    // next PadsBeginBlank.
    pads_sampled = true;
}

void Psrt_PadsGet(int port, uint8_t *destination, int length) {
    if (!ValidPort(port) || !destination || length <= 0) {
        return;
    }
    SampleOncePerBlank();
    std::memcpy(destination, ports[port].frame.data(), ReplyBytes(length));
}

int InitPAD(uint8_t *buf_a, long len_a, uint8_t *buf_b, long len_b) {
    RegisterBuffers(buf_a, len_a, buf_b, len_b);
    return 1;
}

int InitTAP(uint8_t *buf_a, long len_a, uint8_t *buf_b, long len_b) { return InitPAD(buf_a, len_a, buf_b, len_b); }

int StartPAD() { return 1; }

int StartTAP() { return StartPAD(); }

void StopPAD() {}

void ChangeClearPAD(long) {}

int ReadInitPadFlag() { return 0; }

int PAD_init(long, long *) {
    PadInit(0);
    return 1;
}

// Takes no length and copies a full reply, so the destination must hold PSRT_PAD_REPLY_BYTES.
// Returns the bytes written, 0 for a bad port or NULL.
int PAD_dr(int port, uint8_t *destination) {
    if (!ValidPort(port) || !destination) {
        return 0;
    }
    SampleOncePerBlank();
    std::memcpy(destination, ports[port].frame.data(), PSRT_PAD_REPLY_BYTES);
    return PSRT_PAD_REPLY_BYTES;
}

void PadInit(int) { MyPadInit(); }

// Port 0 fills the low 16 bits and port 1 the high 16; a port without an answering pad reads as no
// buttons.
uint32_t PadRead(int) {
    SampleOncePerBlank();
    uint32_t port0 = PadButtons(ports[0].frame);
    const uint32_t port1 = PadButtons(ports[1].frame);
    // Opposite directions cancel each other and the other buttons stay: up, right and left
    // together, 0xB000, become up alone, 0x1000.
    if ((port0 & (kRight | kLeft)) == (kRight | kLeft)) {
        port0 &= ~(kRight | kLeft);
    }
    if ((port0 & (kUp | kDown)) == (kUp | kDown)) {
        port0 &= ~(kUp | kDown);
    }
    return port0 | port1 << 16;
}

void PadStop() {}

int PadGetState(int) { return 0; }

void PadSetAct(int, uint8_t *, int) {}

int PadSetActAlign(int, uint8_t *) { return 0; }

void PadInitMtap(uint8_t *, uint8_t *) {}

void PadStartCom() {}
