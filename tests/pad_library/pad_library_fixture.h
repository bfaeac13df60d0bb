#pragma once
// Tests of the pad library over the platform pads: both receive buffers belong to the test and are two
// bytes longer than a reply, so that a write past the reply shows; the session recorder is a fake that
// keeps every sample and, when told to, plays recorded replies back in their place; a blank is one
// delivered by the console layer, as the video clock delivers it.

#include "src/input/pad_library.h"
#include "tests/support/held_keys.h"
#include "tests/support/platform_pads_fixture.h"

#include <array>
#include <optional>
#include <vector>

namespace kesh::test {

using BothReplies = std::array<PadReplyBytes, 2>;
using ReceiveBuffer = std::array<uint8_t, PSRT_PAD_REPLY_BYTES + 2>;

// The fake session recorder: what it was given (a port without a buffer as 34 bytes of 0xEE), and the
// replies it puts in place of the sample while `replay` holds some.
struct FakeRecorder {
    std::vector<BothReplies> samples;
    std::optional<BothReplies> replay;
};
extern FakeRecorder s_recorder;

// A pad reply that answered with this kind and these buttons pressed (bit n = console button n).
PadReplyBytes AnsweredReply(uint8_t kind, uint16_t pressed);

class PadLibraryTest : public PlatformPadsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The resident program's start: both buffers registered, communication started.
    void Start();
    static void Blank();
    // A blank and the game's check, which must take a sample.
    static void Sample();
    PadReplyBytes Reply(int port) const;

    std::array<ReceiveBuffer, 2> buffers_{};
    HeldKeys keys_;
};

}  // namespace kesh::test
