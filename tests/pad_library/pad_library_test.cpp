// Direct mode: the buffers before communication starts, one sample per blank through the recorder, the pad
// state, the blank trampoline, the published state's report, and a boot that samples for 120 blanks.
#include "game/src/main/controllers.h"
#include "psrt/vsync.h"
#include "src/core/arena.h"
#include "src/core/boundary.h"
#include "src/input/published_state.h"
#include "tests/pad_library/pad_library_fixture.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kesh::test {
namespace {

// Filled(0xFF) is the reply of a port nobody has answered on, Filled(0xEE) the fake recorder's
// mark for a port without a buffer.
PadReplyBytes Filled(uint8_t value) {
    PadReplyBytes reply;
    reply.fill(value);
    return reply;
}

// SetUp left 0xAA in both buffers, so 0xFF throughout the reply shows that registering wrote it,
// and 0xAA in the byte after shows where the writing stopped.
TEST_F(PadLibraryTest, BeforeCommunicationStartsBothBuffersStayUnanswered) {
    kesh_native_PadInitDirect(buffers_[0].data(), buffers_[1].data());
    for (int port = 0; port < 2; ++port) {
        EXPECT_EQ(Filled(0xFF), Reply(port)) << "port " << port;
        EXPECT_EQ(0xAA, buffers_[port][PSRT_PAD_REPLY_BYTES]) << "past the reply, port " << port;
    }
    // A held key and a blank would give a sample with a button down if communication ran. Without
    // it the check answers 0, the buffer keeps its 0xFF and the recorder is not called.
    keys_.hold(SDL_SCANCODE_X);
    Blank();
    EXPECT_EQ(0, kesh_native_PadChkVsync());
    EXPECT_EQ(Filled(0xFF), Reply(0));
    EXPECT_TRUE(s_recorder.samples.empty());
    EXPECT_EQ(KESH_PAD_STATE_DISCONNECTED, kesh_native_PadGetState(KESH_PAD_PORT_0));
}

// A blank leaves a mark and the check takes it, so marks do not add up: a check answers 1 once and
// then 0 until the next blank.
TEST_F(PadLibraryTest, EachBlankGivesOneSampleThroughTheRecorder) {
    Start();
    EXPECT_EQ(1, kesh_native_PadChkVsync()) << "starting arms the first sample";
    EXPECT_EQ(0, kesh_native_PadChkVsync());
    Blank();
    Blank();
    EXPECT_EQ(1, kesh_native_PadChkVsync()) << "two blanks without a check still give one sample";
    EXPECT_EQ(0, kesh_native_PadChkVsync());
    kesh_native_PadStopCom();
    Blank();
    EXPECT_EQ(0, kesh_native_PadChkVsync());
    // One sample from the start and one from the two blanks together; the checks that answered 0
    // did not reach the recorder.
    EXPECT_EQ(2u, s_recorder.samples.size());

    // A port without a buffer is sampled as none.
    kesh_native_PadInitDirect(buffers_[0].data(), nullptr);
    // Starting again arms a sample, so the check below needs no blank.
    kesh_native_PadStartCom();
    ASSERT_EQ(1, kesh_native_PadChkVsync());
    // Kind 0x41 with nothing pressed: both button bytes are 0xFF.
    EXPECT_EQ(AnsweredReply(0x41, 0), s_recorder.samples.back()[0]);
    EXPECT_EQ(Filled(0xEE), s_recorder.samples.back()[1]);
    EXPECT_EQ(KESH_PAD_STATE_DISCONNECTED, kesh_native_PadGetState(KESH_PAD_PORT_1));
}

// A reply as the recorder plays it back: these bytes from byte 0 on, the rest 0.
PadReplyBytes Recorded(std::initializer_list<uint8_t> bytes) {
    PadReplyBytes reply{};
    std::copy(bytes.begin(), bytes.end(), reply.begin());
    return reply;
}

// The state is judged from the bytes left in the buffer after the recorder ran, not from the
// platform's kind: a digital pad replaced by a multitap reply with 0x73 in its first slot counts
// as stable. Byte 0 other than 0 is a failed reply and byte 1 is the kind. For kind 0x80, bytes 2
// and 3 are the status and kind of the first slot, so {0x00, 0x80, 0x01, 0x41} is disconnected
// although the slot names a digital pad.
TEST_F(PadLibraryTest, TheStateFollowsTheReplyTheGameReceived) {
    struct Case {
        const char *name;
        // The library's port number, not the buffer index 0 or 1: plain 0x01 is no port here.
        int port;
        PsrtControllerKind kind;               // of both ports on the platform
        std::optional<PadReplyBytes> replayed;  // on both ports, in place of the platform's reply
        long state;
    };
    const Case cases[] = {
        {"a digital pad", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD, {}, KESH_PAD_STATE_WITHOUT_MODES},
        {"an analog stick", KESH_PAD_PORT_1, PSRT_CTRL_ANALOG_STICK, {}, KESH_PAD_STATE_WITHOUT_MODES},
        {"an analog pad", KESH_PAD_PORT_1, PSRT_CTRL_ANALOG_PAD, {}, KESH_PAD_STATE_STABLE},
        {"nothing on the port", KESH_PAD_PORT_0, PSRT_CTRL_DISCONNECTED, {}, KESH_PAD_STATE_DISCONNECTED},
        {"a mouse", KESH_PAD_PORT_0, PSRT_CTRL_MOUSE, {}, KESH_PAD_STATE_DISCONNECTED},
        {"not a port", 0x01, PSRT_CTRL_DIGITAL_PAD, {}, KESH_PAD_STATE_DISCONNECTED},
        {"not a port either", 0x20, PSRT_CTRL_DIGITAL_PAD, {}, KESH_PAD_STATE_DISCONNECTED},
        {"a multitap with an analog pad first", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD, Recorded({0x00, 0x80, 0x00, 0x73}),
         KESH_PAD_STATE_STABLE},
        {"a multitap with a digital pad first", KESH_PAD_PORT_1, PSRT_CTRL_ANALOG_PAD, Recorded({0x00, 0x80, 0x00, 0x41}),
         KESH_PAD_STATE_WITHOUT_MODES},
        {"a multitap with its first slot empty", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD,
         Recorded({0x00, 0x80, 0xFF, 0xFF}), KESH_PAD_STATE_DISCONNECTED},
        {"a multitap whose first slot failed", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD,
         Recorded({0x00, 0x80, 0x01, 0x41}), KESH_PAD_STATE_DISCONNECTED},
        {"a reply that failed", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD, Recorded({0x01, 0x41}),
         KESH_PAD_STATE_DISCONNECTED},
        {"a reply of no kind", KESH_PAD_PORT_0, PSRT_CTRL_DIGITAL_PAD, Recorded({0x00, 0xFF}),
         KESH_PAD_STATE_DISCONNECTED},
    };
    Start();
    for (const Case &c : cases) {
        // Both ports get the kind, so that a wrong port number cannot look disconnected merely
        // because nothing is plugged in.
        for (int port = 0; port < 2; ++port) {
            Psrt_PadsSetKind(port, 0, c.kind);
        }
        // A case without a replay must also clear the one the previous case left.
        s_recorder.replay = c.replayed ? std::optional(BothReplies{*c.replayed, *c.replayed}) : std::nullopt;
        Sample();
        EXPECT_EQ(c.state, kesh_native_PadGetState(c.port)) << c.name;
    }
    s_recorder.replay.reset();
    // This sample alone would read as stable, as the analog pad case shows, so the disconnected
    // answer below comes from the stop.
    Psrt_PadsSetKind(0, 0, PSRT_CTRL_ANALOG_PAD);
    Sample();
    kesh_native_PadStopCom();
    EXPECT_EQ(KESH_PAD_STATE_DISCONNECTED, kesh_native_PadGetState(KESH_PAD_PORT_0)) << "communication stopped";
}

std::vector<std::string> s_blank_calls;
void LayerCallback() { s_blank_calls.push_back("layer"); }
// The check runs inside the callback, so its answer becomes part of the recorded call: "game 1"
// means the blank was already marked when the callback ran. It also takes the sample, leaving 0
// for a check made afterwards.
void GameCallback() { s_blank_calls.push_back("game " + std::to_string(kesh_native_PadChkVsync())); }

// The console layer's blank callback now.
void (*InstalledCallback())() {
    // Setting a callback returns the one it replaces, so the current one is read by swapping in
    // null and putting it back. No blank may be delivered between the two calls.
    void (*installed)() = Psrt_SetVSyncCb(nullptr);
    Psrt_SetVSyncCb(installed);
    return installed;
}

// Returns the calls of one blank in the order they ran, without those of earlier blanks.
std::vector<std::string> BlankCalls() {
    s_blank_calls.clear();
    Psrt_DeliverVBlank();
    return s_blank_calls;
}

// The trampoline takes the place of the layer's callback and calls it first, then the game's. It
// is needed while either the game's callback or communication is there, and whichever goes last
// puts LayerCallback back. The steps go through both together, each alone, and neither.
TEST_F(PadLibraryTest, TheTrampolineStaysWhileTheGameHasACallbackOrCommunicationRuns) {
    using Calls = std::vector<std::string>;
    // Installed before the start, so that there is a callback for the trampoline to replace and
    // later restore.
    Psrt_SetVSyncCb(LayerCallback);
    Start();
    EXPECT_NE(&LayerCallback, InstalledCallback());
    EXPECT_EQ(nullptr, kesh_native_VSyncCallback(GameCallback));
    EXPECT_EQ((Calls{"layer", "game 1"}), BlankCalls()) << "the blank is marked before either callback runs";
    // The game's callback has already taken this blank's sample.
    EXPECT_EQ(0, kesh_native_PadChkVsync());

    EXPECT_EQ(&GameCallback, kesh_native_VSyncCallback(nullptr));
    EXPECT_EQ((Calls{"layer"}), BlankCalls()) << "communication keeps the trampoline";
    // With no game callback to take it, the mark is still there for this check.
    EXPECT_EQ(1, kesh_native_PadChkVsync());

    kesh_native_PadStopCom();
    EXPECT_EQ(&LayerCallback, InstalledCallback());
    EXPECT_EQ((Calls{"layer"}), BlankCalls());

    EXPECT_EQ(nullptr, kesh_native_VSyncCallback(GameCallback));
    // The blank reaches the game's callback, but with communication stopped its check answers 0.
    EXPECT_EQ((Calls{"layer", "game 0"}), BlankCalls()) << "the game's callback alone keeps the trampoline";
    kesh_native_PadStartCom();
    kesh_native_PadStopCom();
    EXPECT_NE(&LayerCallback, InstalledCallback()) << "stopping keeps it while the game has a callback";
    // Clearing the callback at this point removes the trampoline, unlike the first time, because
    // communication no longer runs.
    kesh_native_VSyncCallback(nullptr);
    EXPECT_EQ(&LayerCallback, InstalledCallback());
    EXPECT_EQ((Calls{"layer"}), BlankCalls());
}

// The observer is a plain function with no place of its own for results, so it appends to this
// list, which the test empties first.
std::vector<std::tuple<KeshBoundary, uint32_t, uint32_t, uint32_t>> s_events;
void Observe(KeshBoundary boundary, uint32_t what, uint32_t a, uint32_t b) { s_events.emplace_back(boundary, what, a, b); }

// Samples written through the arena pointers must come out as one event per port. The sticks and
// direction bits are given values too, but the event carries none of them.
TEST(PublishedState, BothPortsSamplesAreFoundInTheArenaAndReportedPortZeroFirst) {
    uint8_t *const ports = kesh_native_arena_place(CONTROLLER_STATE_ADDRESS);
    EXPECT_EQ(static_cast<void *>(ports), kesh_input_ports());
    EXPECT_EQ(static_cast<void *>(ports), kesh_input_sample(0));
    EXPECT_EQ(static_cast<void *>(ports + 174), kesh_input_sample(1)) << "port states are 174 bytes apart";

    *kesh_input_sample(0) = ControllerSample{.device_type = 2,
                                             .analog_direction_bits = 0x11,
                                             .held_buttons = 0x8421,
                                             .pressed_buttons = 0x0010,
                                             .repeat_buttons = 0xF030,
                                             .right_stick_x = -8,
                                             .right_stick_y = 7,
                                             .left_stick_x = -3,
                                             .left_stick_y = 3};
    *kesh_input_sample(1) = {};
    // Fields at their largest value show that neither spills into its neighbour: 255 and 0xFFFF
    // must pack to 0x00FFFFFF, where a sign-extended device type would fill the top byte as well.
    kesh_input_sample(1)->device_type = 255;
    kesh_input_sample(1)->held_buttons = 0xFFFF;
    s_events.clear();
    kesh_native_boundary_set_observer(Observe);
    kesh_input_published();
    kesh_native_boundary_set_observer(nullptr);
    using Event = std::tuple<KeshBoundary, uint32_t, uint32_t, uint32_t>;
    // The first word is the device type above the held buttons, 2 and 0x8421 giving 0x00028421.
    // The second is the pressed buttons above the repeating ones, 0x0010 and 0xF030 giving
    // 0x0010F030.
    EXPECT_EQ((std::vector<Event>{{KESH_BOUNDARY_INPUT, 0, 0x00028421, 0x0010F030},
                                  {KESH_BOUNDARY_INPUT, 1, 0x00FFFFFF, 0x00000000}}),
              s_events);
    *kesh_input_sample(0) = {};
    *kesh_input_sample(1) = {};
}

// The resident program's controller set-up as far as the pad library sees it.
void BootStandIn(ReceiveBuffer &port0, ReceiveBuffer &port1) {
    kesh_native_PadInitDirect(port0.data(), port1.data());
    kesh_native_PadStartCom();
}

TEST_F(PadLibraryTest, ABootedGameTakesExactlyEachBlanksReply) {
    BootStandIn(buffers_[0], buffers_[1]);
    std::vector<BothReplies> expected;
    for (int blank = 0; blank < 120; ++blank) {
        // Each port goes through all 16 buttons every 16 blanks, since 7 and 16 share no factor.
        // The two never agree on a blank, because they differ by 6 * blank + 3, which is odd, so
        // swapped ports would show. Blank 0 gives buttons 0 and 3, blank 1 gives 1 and 10.
        const std::array<int, 2> buttons = {blank % 16, (blank * 7 + 3) % 16};
        // Releasing first leaves exactly one button down per port, as the expected replies assume.
        keys_.release_all();
        for (int port = 0; port < 2; ++port) {
            keys_.hold(static_cast<SDL_Scancode>(kesh_native_controls_default_key(port, buttons[port])));
        }
        // Button 3 is the mask 0x0008, which makes the low button byte 0xF7 and leaves the high
        // one at 0xFF.
        expected.push_back({AnsweredReply(0x41, static_cast<uint16_t>(1u << buttons[0])),
                            AnsweredReply(0x41, static_cast<uint16_t>(1u << buttons[1]))});
        // The keys are set before the blank and read by the check after it, so a reply that lagged
        // by one blank would show the previous button.
        Blank();
        ASSERT_EQ(1, kesh_native_PadChkVsync()) << "blank " << blank;
        ASSERT_EQ(0, kesh_native_PadChkVsync()) << "blank " << blank;
        ASSERT_EQ(expected.back()[0], Reply(0)) << "blank " << blank;
        ASSERT_EQ(expected.back()[1], Reply(1)) << "blank " << blank;
    }
    // Exactly 120 samples, although the start armed one too: the first blank came before the first
    // check, so the two marks gave a single sample.
    EXPECT_EQ(expected, s_recorder.samples);
    EXPECT_EQ(0xAA, buffers_[0][PSRT_PAD_REPLY_BYTES]);
    EXPECT_EQ(0xAA, buffers_[1][PSRT_PAD_REPLY_BYTES]);
}

}  // namespace
}  // namespace kesh::test
