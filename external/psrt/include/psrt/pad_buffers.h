#pragma once
// The controller ports as the SDK's pad calls see them: each port's current 34-byte reply, the kind of each
// multitap channel, and the receive buffers filled at every blank. The host controllers are sampled at most
// once per blank, by the first read in it. Game thread only.

#include <cstdint>

enum PsrtControllerKind : int {
    PSRT_CTRL_ERROR = 0,
    PSRT_CTRL_QUERY_KIND = 0,
    PSRT_CTRL_MOUSE = 18,
    PSRT_CTRL_DIGITAL_PAD = 65,
    PSRT_CTRL_ANALOG_STICK = 83,
    PSRT_CTRL_ANALOG_PAD = 115,
    PSRT_CTRL_KEYBOARD = 150,
    PSRT_CTRL_DISCONNECTED = 255,
};

inline constexpr int PSRT_PAD_REPLY_BYTES = 34;

// The console pad reply's first bytes.
struct PadReply {
    static constexpr int kStatusByte = 0;  // 0x00: a pad answered
    static constexpr int kKindByte = 1;
    static constexpr int kButtonsHighByte = 2;  // inverted: 0 = pressed
    static constexpr int kButtonsLowByte = 3;
    static constexpr uint8_t kStatusAnswered = 0x00;
};

// Returns the channel's kind and replaces it unless `kind` is PSRT_CTRL_QUERY_KIND. PSRT_CTRL_ERROR for a
// port above 1 or a channel above 3.
PsrtControllerKind Psrt_PadsSetKind(int port, int channel, PsrtControllerKind kind);
// The port's reply (the platform pads' sampler); marks the blank as sampled.
void Psrt_PadsSet(int port, const uint8_t *bytes, int length);
// The port's reply, sampling the host controllers once per blank.
void Psrt_PadsGet(int port, uint8_t *destination, int length);

// The SDK's pad calls.
int InitPAD(uint8_t *buf_a, long len_a, uint8_t *buf_b, long len_b);
int StartPAD();
void StopPAD();
int InitTAP(uint8_t *buf_a, long len_a, uint8_t *buf_b, long len_b);
int StartTAP();
void ChangeClearPAD(long value);
int ReadInitPadFlag();
int PAD_init(long type, long *unused);
int PAD_dr(int port, uint8_t *destination);  // 34, or 0 for a bad port or no destination
void PadInit(int mode);
uint32_t PadRead(int id);  // port 0 in bits 0..15, port 1 in bits 16..31; 1 = pressed
void PadStop();
int PadGetState(int port);
void PadSetAct(int port, uint8_t *data, int length);
int PadSetActAlign(int port, uint8_t *data);
void PadInitMtap(uint8_t *buf_a, uint8_t *buf_b);
void PadStartCom();
