/*
 * Puts the pad library and the platform layer back to a known state around each test, and stands
 * in for the hook that sees each pad sample. The receive buffers are filled before a test
 * registers them, so filler that survives marks bytes nobody wrote. The hook records what each
 * port's buffer holds and then overwrites the buffer with the replay, if one is set, so the
 * recorded samples are the platform's replies while the buffers hold what the game reads.
 */
#include "tests/pad_library/pad_library_fixture.h"

#include "psrt/vsync.h"
#include "src/core/session_record.h"

#include <algorithm>

namespace kesh::test {

FakeRecorder s_recorder;

PadReplyBytes AnsweredReply(uint8_t kind, uint16_t pressed) {
    PadReplyBytes reply{};
    reply[PadReply::kKindByte] = kind;
    // A pressed button is a 0 bit on the wire: pressed 0x0001 gives 0xFF here and 0xFE in the low
    // byte.
    reply[PadReply::kButtonsHighByte] = static_cast<uint8_t>(~pressed >> 8);
    reply[PadReply::kButtonsLowByte] = static_cast<uint8_t>(~pressed);
    return reply;
}

void PadLibraryTest::SetUp() {
    PlatformPadsTest::SetUp();
    s_recorder = {};
    for (ReceiveBuffer &buffer : buffers_) {
        buffer.fill(0xAA);
    }
}

void PadLibraryTest::TearDown() {
    kesh_native_PadStopCom();
    kesh_native_VSyncCallback(nullptr);
    // The buffers die with the test object, so the library must not keep their addresses.
    kesh_native_PadInitDirect(nullptr, nullptr);
    Psrt_SetVSyncCb(nullptr);
    PlatformPadsTest::TearDown();
}

void PadLibraryTest::Start() {
    kesh_native_PadInitDirect(buffers_[0].data(), buffers_[1].data());
    kesh_native_PadStartCom();
}

void PadLibraryTest::Blank() { Psrt_DeliverVBlank(); }

void PadLibraryTest::Sample() {
    Blank();
    // A failed assertion here leaves this helper alone; the calling test goes on.
    ASSERT_EQ(1, kesh_native_PadChkVsync());
}

PadReplyBytes PadLibraryTest::Reply(int port) const {
    PadReplyBytes reply;
    std::copy_n(buffers_[port].begin(), reply.size(), reply.begin());
    return reply;
}

}  // namespace kesh::test

void kesh_native_session_pad_sample(uint8_t **port_buffers) {
    using namespace kesh::test;
    BothReplies sample;
    for (int port = 0; port < 2; ++port) {
        sample[port].fill(0xEE);
        if (port_buffers[port]) {
            std::copy_n(port_buffers[port], PSRT_PAD_REPLY_BYTES, sample[port].begin());
            if (s_recorder.replay) {
                std::copy_n((*s_recorder.replay)[port].begin(), PSRT_PAD_REPLY_BYTES, port_buffers[port]);
            }
        }
    }
    s_recorder.samples.push_back(sample);
}
