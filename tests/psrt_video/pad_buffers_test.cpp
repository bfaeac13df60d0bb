// The controller ports' replies, the receive buffers filled at each blank, and the SDK's pad calls.
#include "psrt/pad_buffers.h"
#include "psrt/sdk_misc.h"
#include "psrt/vsync.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Reply = std::array<uint8_t, PSRT_PAD_REPLY_BYTES>;

// A pad's reply with these buttons pressed (bit n = console button n), as the platform pads build it.
Reply PadFrame(uint8_t kind, uint16_t pressed) {
    // Byte 0 stays zero, unlike the 0xFF of an unplugged port.
    Reply reply{};
    reply[1] = kind;
    // Pressed buttons are zero bits, high byte first: kStart (0x0800) gives 0xF7, 0xFF and kCross
    // (0x0040) gives 0xFF, 0xBF.
    reply[2] = static_cast<uint8_t>(~pressed >> 8);
    reply[3] = static_cast<uint8_t>(~pressed);
    return reply;
}

Reply Unplugged() {
    Reply reply;
    reply.fill(0xFF);
    return reply;
}

// Sets both ports every time, so no reply from an earlier case is left behind.
void SetPorts(const Reply &port0, const Reply &port1) {
    Psrt_PadsSet(0, port0.data(), PSRT_PAD_REPLY_BYTES);
    Psrt_PadsSet(1, port1.data(), PSRT_PAD_REPLY_BYTES);
}

// A blank samples the host's controllers; this blank's callback stands in for them with these replies.
Reply blank_port0;
// Globals, because the blank callback takes no arguments and cannot capture.
Reply blank_port1;
void RepliesOfTheBlank() { SetPorts(blank_port0, blank_port1); }

constexpr uint16_t kUp = 1u << 12, kRight = 1u << 13, kDown = 1u << 14, kLeft = 1u << 15;
constexpr uint16_t kCross = 1u << 6, kStart = 1u << 11;

}  // namespace

// PadRead packs port 0 into the low 16 bits and port 1 into the high 16, with pressed buttons as
// ones: kCross on port 0 and kStart on port 1 read as 0x08000040.
TEST(PadBuffers, PadReadReportsPadsThatAnsweredAndDropsOppositeDirectionsOnPortZero) {
    struct Case {
        const char *name;
        Reply port0;
        Reply port1;
        uint32_t read;
    };
    // The uint32_t conversions come before the shift because kLeft << 16 would not fit a signed
    // int. A mouse's kind adds no bits, and an opposite pair on port 0 loses both directions, not
    // just one.
    const Case cases[] = {
        {"digital and analog pads", PadFrame(0x41, kCross), PadFrame(0x73, kStart), kCross | uint32_t{kStart} << 16},
        {"port 1 unplugged", PadFrame(0x53, kStart), Unplugged(), kStart},
        {"a mouse on port 0", PadFrame(0x12, kCross), PadFrame(0x41, kCross), uint32_t{kCross} << 16},
        {"up and down together", PadFrame(0x41, kUp | kDown | kCross), PadFrame(0x41, 0), kCross},
        {"left and right together", PadFrame(0x41, kLeft | kRight | kUp), PadFrame(0x41, 0), kUp},
        {"port 1 keeps both", PadFrame(0x41, 0), PadFrame(0x41, kLeft | kRight), uint32_t{kLeft | kRight} << 16},
    };
    for (const Case &c : cases) {
        SetPorts(c.port0, c.port1);
        EXPECT_EQ(c.read, PadRead(0)) << c.name;
    }
}

TEST(PadBuffers, RegisteredBuffersReceiveTheirPortsReplyAtEachBlank) {
    kesh::test::SdlLogCapture log;
    std::array<uint8_t, 40> port1_buffer;
    port1_buffer.fill(0xAA);
    // The missing first buffer is logged, yet the call still returns 1 and registers port 1's
    // buffer.
    EXPECT_EQ(1, InitPAD(nullptr, 0, port1_buffer.data(), 34));
    ASSERT_EQ(1u, log.lines_with("][InitPAD] bufA is NULL").size());
    EXPECT_EQ(0, port1_buffer[0]);    // cleared for its length
    // Index 34 is the first byte past the given length, so its fill value shows that nothing wrote
    // beyond it.
    EXPECT_EQ(0xAA, port1_buffer[34]);

    blank_port0 = PadFrame(0x41, kCross);
    blank_port1 = PadFrame(0x73, kStart);
    // The callback has to run before the buffers are filled, as the test expects this same blank's
    // replies in them.
    Psrt_SetVSyncCb(RepliesOfTheBlank);
    Psrt_DeliverVBlank();
    const Reply expected = PadFrame(0x73, kStart);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), port1_buffer.begin()));
    EXPECT_EQ(0xAA, port1_buffer[34]);

    // A short buffer takes only its length.
    std::array<uint8_t, 4> short_buffer{};
    short_buffer.fill(0xAA);
    EXPECT_EQ(1, InitPAD(short_buffer.data(), 2, nullptr, 0));
    Psrt_DeliverVBlank();
    // The first two bytes of blank_port0, which the still installed callback set again; the other
    // two keep their fill.
    EXPECT_EQ((std::array<uint8_t, 4>{0x00, 0x41, 0xAA, 0xAA}), short_buffer);
    // The buffers are locals, so their registration is dropped before they go out of scope.
    InitPAD(nullptr, 0, nullptr, 0);
    Psrt_SetVSyncCb(nullptr);
}

TEST(PadBuffers, ChannelKindsAreKeptPerPortAndChannel) {
    struct Case {
        int port;
        int channel;
        PsrtControllerKind given;
        PsrtControllerKind answer;
    };
    // The rows run in order and build on each other: a set answers with the kind held before it,
    // and a query answers without changing it. Row three stores the analog pad, row four reads it
    // back, and row five shows port 0's same channel unaffected. Ports 2 and -1 and channel 4 are
    // out of range.
    for (const Case &c : {Case{0, 0, PSRT_CTRL_QUERY_KIND, PSRT_CTRL_DIGITAL_PAD},
                          Case{0, 1, PSRT_CTRL_QUERY_KIND, PSRT_CTRL_DISCONNECTED},
                          Case{1, 1, PSRT_CTRL_ANALOG_PAD, PSRT_CTRL_DISCONNECTED},
                          Case{1, 1, PSRT_CTRL_QUERY_KIND, PSRT_CTRL_ANALOG_PAD},
                          Case{0, 1, PSRT_CTRL_QUERY_KIND, PSRT_CTRL_DISCONNECTED},
                          Case{2, 0, PSRT_CTRL_MOUSE, PSRT_CTRL_ERROR}, Case{0, 4, PSRT_CTRL_MOUSE, PSRT_CTRL_ERROR},
                          Case{-1, 0, PSRT_CTRL_MOUSE, PSRT_CTRL_ERROR}}) {
        EXPECT_EQ(c.answer, Psrt_PadsSetKind(c.port, c.channel, c.given)) << c.port << "/" << c.channel;
    }
    // The stored kind outlives the test, so the starting value is put back.
    Psrt_PadsSetKind(1, 1, PSRT_CTRL_DISCONNECTED);
}

TEST(PadBuffers, PadDrCopiesAWholeReplyFromAValidPort) {
    SetPorts(PadFrame(0x41, kCross), Unplugged());
    Reply out{};
    // A bad port or a null destination returns 0; success returns the number of bytes in the
    // reply, even from an unplugged port.
    EXPECT_EQ(0, PAD_dr(2, out.data()));
    EXPECT_EQ(0, PAD_dr(0, nullptr));
    EXPECT_EQ(34, PAD_dr(1, out.data()));
    EXPECT_EQ(Unplugged(), out);
}

TEST(SdkCalls, TheVideoModeSwapsAndSystemErrorOnlyLogs) {
    // Each set returns the mode it replaces, so this expects NTSC to be in force at the start, and
    // the second set restores it.
    EXPECT_EQ(PSRT_VIDEO_MODE_NTSC, SetVideoMode(PSRT_VIDEO_MODE_PAL));
    EXPECT_EQ(PSRT_VIDEO_MODE_PAL, GetVideoMode());
    EXPECT_EQ(PSRT_VIDEO_MODE_PAL, SetVideoMode(PSRT_VIDEO_MODE_NTSC));
    kesh::test::SdlLogCapture log;
    SystemError('B', 0x2A);
    // Exactly one error line, and control comes back to the test after the call.
    EXPECT_EQ(1u, log.lines_with("[E][").size());
    EXPECT_EQ(1u, log.lines_with("][SystemError] SystemError('B', 0x2A)").size());
}
