/*
 * Drives the kernel's event slots, interrupt lines, callbacks and lock, and judges them by return
 * values, the journal and the log. Many tests open a critical section, raise work that stays
 * pending, and check what the exit runs and in which order. DeliverEvent takes a different path:
 * it acts at once in the caller instead of queueing. The fixture resets slots, callbacks and
 * journal around each test, so tests that loop over cases reset them by hand. Handlers with a
 * plain function signature exchange ids and results with their test through globals, which the
 * test sets before it triggers them.
 */
#include "tests/psrt_kernel/kernel_fixture.h"
#include "tests/support/log_capture.h"

#include <string>
#include <vector>

using psrt_test::journal;
using psrt_test::KernelTest;
using psrt_test::kMarkCallbacks;
using psrt_test::kMarkHandlers;
using psrt_test::OpenEnabled;
using Entries = std::vector<std::string>;

namespace {

// Tests add small offsets to this to get separate causes, up to kDesc + 15 when every slot is in
// use.
constexpr uint32_t kDesc = 0xF0000011;
constexpr uint32_t kSpec = 0x0020;

// The id carries the slot number in its low half, so slot 1 is F1000001.
long EventId(int slot) { return static_cast<long>(EVENT_ID_BASE) + slot; }

}  // namespace

TEST_F(KernelTest, EventSlotsAreHandedOutInOrderAndReused) {
    for (int slot = 0; slot < EVENT_SLOT_COUNT; ++slot) {
        EXPECT_EQ(EventId(slot), OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr)) << slot;
    }
    // With every slot taken, opening fails with -1 rather than replacing an event.
    EXPECT_EQ(-1, OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr));
    EXPECT_EQ(1, CloseEvent(EventId(5)));
    // The freed slot comes back under the same id, so an id kept after closing would now name the
    // new event.
    EXPECT_EQ(EventId(5), OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr));
    EXPECT_EQ(-1, OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr));
}

TEST_F(KernelTest, IdsNamingNoSlotChangeNothing) {
    const long open = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
    DeliverEvent(kDesc, kSpec);
    // The low halves are 0x10 and 0xFFFF, all past the last slot, 15. The fired event in slot 0 is
    // there to show any damage.
    for (const long id : {EventId(16), static_cast<long>(0xF100FFFF), 0x10L, -1L}) {
        EXPECT_EQ(0, CloseEvent(id)) << std::hex << id;
        EXPECT_EQ(0, EnableEvent(id)) << std::hex << id;
        EXPECT_EQ(0, DisableEvent(id)) << std::hex << id;
        EXPECT_EQ(0, TestEvent(id)) << std::hex << id;
        // Returns at once with 0; an id without a slot must not make the caller wait.
        EXPECT_EQ(0, WaitEvent(id)) << std::hex << id;
    }
    // Only the low 16 bits name the slot, so any high half reaches slot 0; the fired event is untouched.
    EXPECT_EQ(1, TestEvent(0x12340000 | (open & 0xFFFF)));
}

TEST_F(KernelTest, EnablingOrDisablingAFreeSlotLeavesItFree) {
    // The result 1 says that the id names a slot, not that an event is open in it.
    EXPECT_EQ(1, EnableEvent(EventId(0)));
    EXPECT_EQ(1, DisableEvent(EventId(1)));
    // Had enabling or disabling marked the slots as taken, these opens would be given slots 2 and
    // 3.
    EXPECT_EQ(EventId(0), OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr));
    EXPECT_EQ(EventId(1), OpenEvent(kDesc, kSpec, EVENT_MODE_FLAG, nullptr));
}

TEST_F(KernelTest, DeliveriesFireFlagEventsOnceAndCallHandlers) {
    struct Case {
        const char *name;
        void (*deliver)(uint32_t, uint32_t);
    };
    // One function delivers directly and the other goes through the queue. Outside a critical
    // section both are finished when they return, so the same checks fit both.
    for (const Case &c : {Case{"DeliverEvent", DeliverEvent}, Case{"Psrt_KernelRaise", Psrt_KernelRaise}}) {
        psrt_test::ResetKernel();
        journal.clear();
        const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
        const long handler = OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[1]);
        // This mode is neither flag nor handler: the event does not fire, and its handler is not
        // called although one was given.
        const long inert = OpenEnabled(kDesc, kSpec, 0x3000, kMarkHandlers[2]);
        const long disabled = OpenEvent(kDesc, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[3]);
        const long other_spec = OpenEnabled(kDesc, kSpec + 1, EVENT_MODE_FLAG);
        for (int i = 0; i < 3; ++i) {
            c.deliver(kDesc, kSpec);
        }
        EXPECT_EQ(1, TestEvent(flag)) << c.name;
        // Three deliveries leave a single fired state, and the first TestEvent took it.
        EXPECT_EQ(0, TestEvent(flag)) << c.name;
        EXPECT_EQ(0, TestEvent(handler)) << c.name;
        EXPECT_EQ(0, TestEvent(inert)) << c.name;
        EXPECT_EQ(0, TestEvent(disabled)) << c.name;
        EXPECT_EQ(0, TestEvent(other_spec)) << c.name;
        // Unlike a flag, a handler runs once for each delivery. Marks 2 and 3 are missing because
        // one event is inert and the other was not enabled.
        EXPECT_EQ((Entries{"h1", "h1", "h1"}), journal.entries()) << c.name;
    }
}

TEST_F(KernelTest, UnDeliverAndEnableRearmAFiredEvent) {
    const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
    DeliverEvent(kDesc, kSpec);
    UnDeliverEvent(kDesc, kSpec);
    EXPECT_EQ(0, TestEvent(flag));

    DeliverEvent(kDesc, kSpec);
    // Enabling an event that is already enabled still has an effect: it throws away the fired
    // state.
    EXPECT_EQ(1, EnableEvent(flag));
    EXPECT_EQ(0, TestEvent(flag));

    DeliverEvent(kDesc, kSpec);
    EXPECT_EQ(1, DisableEvent(flag));
    // Reaches no one, as the event is disabled, so nothing is left to be found later.
    DeliverEvent(kDesc, kSpec);
    EXPECT_EQ(0, TestEvent(flag));
    EXPECT_EQ(0, WaitEvent(flag));  // not enabled: no wait
}

TEST_F(KernelTest, CriticalSectionHoldsRaisedEventsUntilItsEnd) {
    const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    Psrt_KernelRaise(kDesc, kSpec);
    // The raise is only queued here. TestEvent reads the event's state and does not service the
    // queue.
    EXPECT_EQ(0, TestEvent(flag));
    PS1_ExitCriticalSection();
    EXPECT_EQ(1, TestEvent(flag));
}

TEST_F(KernelTest, ThirtyThirdQueuedEventIsDroppedAndTheRestArriveInOrder) {
    for (int slot = 0; slot < EVENT_SLOT_COUNT; ++slot) {
        // Each slot gets its own cause and its own mark, so the journal shows exactly which raise
        // was serviced.
        OpenEnabled(kDesc + slot, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[slot]);
    }
    kesh::test::SdlLogCapture log;
    Entries expected;
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    for (int i = 0; i < 33; ++i) {
        // The step of 7 visits the marks as 0, 7, 14, 5 and so on, so servicing by slot number
        // instead of arrival order would not match.
        const int mark = (i * 7) % EVENT_SLOT_COUNT;
        Psrt_KernelRaise(kDesc + mark, kSpec);
        // The queue holds 32 entries. The newcomer is the one lost, and the 32 already waiting are
        // kept.
        if (i < 32) {
            expected.push_back("h" + std::to_string(mark));
        }
    }
    EXPECT_TRUE(journal.entries().empty());
    PS1_ExitCriticalSection();
    EXPECT_EQ(expected, journal.entries());

    const auto dropped = log.lines_with("dropped event");
    ASSERT_EQ(1u, dropped.size());
    EXPECT_EQ(SDL_LOG_PRIORITY_WARN, dropped[0].priority);
    EXPECT_EQ(0u, dropped[0].text.rfind("[W][", 0)) << dropped[0].text;
    // The 33rd raise was of mark (32 * 7) % 16 = 0.
    EXPECT_NE(std::string::npos, dropped[0].text.find("][Psrt_KernelRaise] dropped event F0000011/0020"))
        << dropped[0].text;
}

TEST_F(KernelTest, MaskedVerticalBlankWaitsForItsLineToBeUnmasked) {
    VSyncCallbacks(0, kMarkCallbacks[0]);
    VSyncCallbacks(7, kMarkCallbacks[7]);
    // One vertical blank fires two events, this one and the one opened next, so both are checked
    // at the end.
    const long rcnt3 = OpenEnabled(EVENT_DESC_RCNT0 + 3, EVENT_SPEC_INTERRUPT, EVENT_MODE_FLAG);
    const long blank = OpenEnabled(EVENT_DESC_VBLANK, EVENT_SPEC_VBLANK, EVENT_MODE_FLAG);

    // Returns the previous mask. Its value 1 is the vertical-blank line, the only one enabled
    // after a reset.
    EXPECT_EQ(1, SetIntrMask(0));
    Psrt_KernelVBlank();
    // The line is a single pending mark, not a counter, so this second blank adds nothing.
    Psrt_KernelVBlank();
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(0, TestEvent(blank));

    EXPECT_EQ(0, SetIntrMask(0xFFFF));
    // Only 11 lines exist in the mask, so 0xFFFF is cut to 0x7FF.
    EXPECT_EQ(0x7FF, GetIntrMask());
    // Latched once, serviced once.
    EXPECT_EQ((Entries{"c0", "c7"}), journal.entries());
    EXPECT_EQ(1, TestEvent(rcnt3));
    EXPECT_EQ(1, TestEvent(blank));
}

TEST_F(KernelTest, RemovingADmaCallbackDropsItsPendingCompletion) {
    EXPECT_EQ(nullptr, DMACallback(1, kMarkCallbacks[1]));
    EXPECT_EQ(nullptr, DMACallback(3, kMarkCallbacks[3]));
    // Installing a DMA callback also enables the DMA line: 0x1 for the vertical blank plus 0x8 for
    // DMA.
    EXPECT_EQ(0x9, GetIntrMask());

    ASSERT_EQ(1, PS1_EnterCriticalSection());
    Psrt_KernelDmaComplete(3);
    Psrt_KernelDmaComplete(1);
    Psrt_KernelDmaComplete(2);  // no callback: dropped at once
    Psrt_KernelDmaComplete(7);  // no such channel
    // Removing the callback discards the completion pending for channel 3. Putting it back on the
    // next line does not revive it, so only c1 runs at the exit.
    EXPECT_EQ(kMarkCallbacks[3], DMACallback(3, nullptr));
    EXPECT_EQ(nullptr, DMACallback(3, kMarkCallbacks[3]));
    PS1_ExitCriticalSection();
    EXPECT_EQ((Entries{"c1"}), journal.entries());

    journal.clear();
    // A completion that comes after the callback was put back is reported as usual.
    Psrt_KernelDmaComplete(3);
    EXPECT_EQ((Entries{"c3"}), journal.entries());

    DMACallback(1, nullptr);
    // Channel 3 still has a callback, so the shared DMA line stays enabled. It goes off when the
    // last callback is removed, which leaves 0x1.
    EXPECT_EQ(0x9, GetIntrMask());
    DMACallback(3, nullptr);
    EXPECT_EQ(0x1, GetIntrMask());
    // Channels run from 0 to 6. A bad number is refused with null and does not enable the DMA
    // line.
    EXPECT_EQ(nullptr, DMACallback(7, kMarkCallbacks[7]));
    EXPECT_EQ(nullptr, DMACallback(-1, kMarkCallbacks[7]));
    EXPECT_EQ(0x1, GetIntrMask());
}

TEST_F(KernelTest, DmaCompletionsAreCalledBackInChannelOrder) {
    for (int channel = 0; channel < 7; ++channel) {
        DMACallback(channel, kMarkCallbacks[channel]);
    }
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    // Completions are kept as one mark per channel and looked through from channel 0 upwards, so
    // the order of arrival is lost.
    for (const int channel : {6, 2, 4, 0}) {
        Psrt_KernelDmaComplete(channel);
    }
    PS1_ExitCriticalSection();
    EXPECT_EQ((Entries{"c0", "c2", "c4", "c6"}), journal.entries());
}

TEST_F(KernelTest, StopRestartAndResetOfTheCallbacks) {
    VSyncCallbacks(2, kMarkCallbacks[2]);
    DMACallback(0, kMarkCallbacks[0]);
    // A reset takes effect only after a stop; the unchanged mask below confirms that nothing was
    // cleared.
    EXPECT_EQ(0, ResetCallback());  // running: keeps the callbacks
    EXPECT_EQ(0, RestartCallback());
    EXPECT_EQ(0x9, GetIntrMask());

    EXPECT_EQ(1, StopCallback());
    EXPECT_EQ(0, StopCallback());
    // Stopping puts 0x9 aside and shows an empty mask, so lines can be latched but are not
    // serviced.
    EXPECT_EQ(0, GetIntrMask());
    Psrt_KernelVBlank();
    Psrt_KernelDmaComplete(0);
    EXPECT_TRUE(journal.entries().empty());
    // While stopped the DMA line's enable goes to the saved mask.
    DMACallback(0, nullptr);
    EXPECT_EQ(0, GetIntrMask());
    // The removal just before this dropped the completion pending for channel 0, which is why c0
    // does not appear after the restart. Installing it again sets the DMA bit in the saved mask,
    // so the restart brings back 0x9.
    DMACallback(0, kMarkCallbacks[0]);
    EXPECT_EQ(1, RestartCallback());
    EXPECT_EQ(0x9, GetIntrMask());
    // Work latched while stopped is serviced on restart.
    EXPECT_EQ((Entries{"c2"}), journal.entries());

    journal.clear();
    EXPECT_EQ(1, StopCallback());
    EXPECT_EQ(1, ResetCallback());
    // The reset also left the callbacks running, so a second one is refused.
    EXPECT_EQ(0, ResetCallback());
    EXPECT_EQ(1, GetIntrMask());
    // The null result shows that the earlier callback was cleared by the reset.
    EXPECT_EQ(nullptr, VSyncCallbacks(2, nullptr));
    EXPECT_EQ(nullptr, DMACallback(0, nullptr));
    Psrt_KernelVBlank();
    EXPECT_TRUE(journal.entries().empty());
}

TEST_F(KernelTest, VSyncCallbackUsesSlotFour) {
    // Returns 0 and not the earlier callback, unlike VSyncCallbacks.
    EXPECT_EQ(0, VSyncCallback(kMarkCallbacks[4]));
    // Slots run from 0 to 7, so 8 and -1 are refused and c8 does not appear below.
    EXPECT_EQ(nullptr, VSyncCallbacks(8, kMarkCallbacks[8]));
    EXPECT_EQ(nullptr, VSyncCallbacks(-1, kMarkCallbacks[8]));
    Psrt_KernelVBlank();
    EXPECT_EQ((Entries{"c4"}), journal.entries());
    EXPECT_EQ(kMarkCallbacks[4], VSyncCallbacks(4, nullptr));
}

TEST_F(KernelTest, EnteringTwiceOnOneThreadNeedsOneExit) {
    const long flag = OpenEnabled(kDesc, kSpec, EVENT_MODE_FLAG);
    EXPECT_EQ(1, PS1_EnterCriticalSection());
    // The 0 tells the caller that the thread was already inside. This call adds no level, so the
    // single exit below ends the section and services the raise.
    EXPECT_EQ(0, PS1_EnterCriticalSection());
    Psrt_KernelRaise(kDesc, kSpec);
    PS1_ExitCriticalSection();
    EXPECT_EQ(1, TestEvent(flag));
    // The lock is free again: a new section starts, and a second exit outside one does nothing.
    EXPECT_EQ(1, PS1_EnterCriticalSection());
    PS1_ExitCriticalSection();
    PS1_ExitCriticalSection();
    EXPECT_EQ(1, PS1_EnterCriticalSection());
    PS1_ExitCriticalSection();
}

namespace {

// Id of the event that RaisingHandler looks at. The test has to set it before it triggers the
// handler.
long g_nested_flag = 0;

// Raises another event from inside a handler: the servicing loop already running picks it up.
long RaisingHandler() {
    journal.add(CheckCallback() ? "in callback" : "not in callback");
    Psrt_KernelRaise(kDesc + 1, kSpec);
    journal.add(TestEvent(g_nested_flag) ? "nested delivered" : "nested queued");
    return 0;
}

}  // namespace

TEST_F(KernelTest, WorkRaisedByAHandlerWaitsForTheRunningLoop) {
    OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, RaisingHandler);
    OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[9]);
    g_nested_flag = OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_FLAG);
    EXPECT_EQ(0, CheckCallback());

    Psrt_KernelRaise(kDesc, kSpec);
    // The mark h9 comes last: the raise inside the handler was only queued, and the running loop
    // took it up after the handler had returned.
    EXPECT_EQ((Entries{"in callback", "nested queued", "h9"}), journal.entries());

    // A direct delivery holds the lock but is not servicing, so the nested raise is delivered at once.
    journal.clear();
    DeliverEvent(kDesc, kSpec);
    // Here h9 comes before the handler's second entry, because the nested raise ran to its end
    // inside the handler's own call.
    EXPECT_EQ((Entries{"not in callback", "h9", "nested delivered"}), journal.entries());
}

TEST_F(KernelTest, LinesGoBeforeRaisedEventsAndEventsBeforePostedWork) {
    VSyncCallbacks(0, kMarkCallbacks[0]);
    DMACallback(2, kMarkCallbacks[2]);
    OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[5]);
    OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_HANDLER, kMarkHandlers[6]);

    ASSERT_EQ(1, PS1_EnterCriticalSection());
    // The work is handed in almost opposite to the order in which it must run, with the vertical
    // blank last, so plain arrival order cannot pass.
    Psrt_KernelPost(kMarkCallbacks[10]);
    Psrt_KernelRaise(kDesc, kSpec);
    Psrt_KernelPost(kMarkCallbacks[11]);
    Psrt_KernelRaise(kDesc + 1, kSpec);
    Psrt_KernelDmaComplete(2);
    Psrt_KernelVBlank();
    EXPECT_TRUE(journal.entries().empty());
    // The exit services everything before it lets the interrupt thread have the lock.
    PS1_ExitCriticalSection();
    // Both lines come first, the vertical blank ahead of DMA, then raised events, then posted
    // functions. Events and posted functions each keep their own order of arrival.
    EXPECT_EQ((Entries{"c0", "c2", "h5", "h6", "c10", "c11"}), journal.entries());
}

TEST_F(KernelTest, SeventeenthPostedFunctionIsDropped) {
    kesh::test::SdlLogCapture log;
    Entries expected;
    ASSERT_EQ(1, PS1_EnterCriticalSection());
    for (int i = 0; i < 17; ++i) {
        Psrt_KernelPost(kMarkCallbacks[i % 16]);
        // The queue takes 16 functions. The 17th would be mark 0 again, so c0 may appear only
        // once, at the front.
        if (i < 16) {
            expected.push_back("c" + std::to_string(i % 16));
        }
    }
    PS1_ExitCriticalSection();
    EXPECT_EQ(expected, journal.entries());
    const auto dropped = log.lines_with("dropped a posted interrupt");
    ASSERT_EQ(1u, dropped.size());
    EXPECT_EQ(0u, dropped[0].text.rfind("[W][", 0)) << dropped[0].text;
    EXPECT_NE(std::string::npos, dropped[0].text.find("][Psrt_KernelPost] dropped a posted interrupt"));
}

namespace {

long g_wait_target = 0;
// The start value -2 differs from the 0 and 1 that the tests expect, so a handler that did not run
// shows up.
long g_wait_result = -2;

long WaitingHandler() {
    g_wait_result = WaitEvent(g_wait_target);
    return 0;
}

void WaitingCallback() { g_wait_result = WaitEvent(g_wait_target); }

void RaiseForWaiter() { Psrt_KernelRaise(kDesc, kSpec); }
void DeliverForWaiter() { DeliverEvent(kDesc, kSpec); }
// The handler runs while the caller holds the critical section, which must not hide the fact that
// a handler is running.
void DeliverInsideCriticalSection() {
    PS1_EnterCriticalSection();
    DeliverEvent(kDesc, kSpec);
    PS1_ExitCriticalSection();
}
void BlankForWaiter() { Psrt_KernelVBlank(); }

}  // namespace

TEST_F(KernelTest, WaitingInsideACallbackIsRefusedWithAnError) {
    struct Case {
        const char *name;
        void (*run)();
    };
    const Case cases[] = {
        {"handler of a raised event", RaiseForWaiter},
        {"handler of a direct delivery", DeliverForWaiter},
        {"direct delivery inside a critical section", DeliverInsideCriticalSection},
        {"vertical-blank callback", BlankForWaiter},
    };
    for (const Case &c : cases) {
        // The fixture's own reset covers only the first case.
        psrt_test::ResetKernel();
        OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, WaitingHandler);
        // Both the handler and the callback are installed in each case, but a case triggers just
        // one of them, so exactly one error line is expected.
        VSyncCallbacks(3, WaitingCallback);
        // The second event opened after the reset, so it is in slot 1 and the error text names
        // F1000001.
        g_wait_target = OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_FLAG);
        g_wait_result = -2;
        kesh::test::SdlLogCapture log;
        c.run();
        // A refused wait returns 0 to the handler, which then carries on.
        EXPECT_EQ(0, g_wait_result) << c.name;
        const auto errors = log.lines_with("cannot be waited for inside a callback or handler");
        ASSERT_EQ(1u, errors.size()) << c.name;
        EXPECT_EQ(SDL_LOG_PRIORITY_ERROR, errors[0].priority) << c.name;
        EXPECT_NE(std::string::npos, errors[0].text.find("][WaitEvent] event F1000001 cannot")) << errors[0].text;
    }
    // An event that has already fired is simply taken, even inside a callback.
    psrt_test::ResetKernel();
    OpenEnabled(kDesc, kSpec, EVENT_MODE_HANDLER, WaitingHandler);
    g_wait_target = OpenEnabled(kDesc + 1, kSpec, EVENT_MODE_FLAG);
    // The target fires before the handler waits for it. WaitEvent must look for a fired event
    // before it refuses, and the result 1 replaces the 0 left by the last case.
    DeliverEvent(kDesc + 1, kSpec);
    RaiseForWaiter();
    EXPECT_EQ(1, g_wait_result);
}

TEST_F(KernelTest, UnlockWithoutTheLockIsIgnoredWithAWarning) {
    kesh::test::SdlLogCapture log;
    // This thread holds nothing, so the call may only log; the steps below check that the lock
    // count was left alone.
    KernelUnlock();
    const auto warnings = log.lines_with("not held by this thread");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(SDL_LOG_PRIORITY_WARN, warnings[0].priority);
    EXPECT_NE(std::string::npos, warnings[0].text.find("][KernelUnlock] ")) << warnings[0].text;
    // The lock still works as a lock.
    KernelLock();
    KernelLock();
    KernelUnlock();
    // KernelLock counts its levels: after two locks and one unlock the thread still holds the
    // lock, so entering gives 0. Entering adds no level, so one more unlock frees it and the next
    // entry gives 1.
    EXPECT_EQ(0, PS1_EnterCriticalSection());
    KernelUnlock();
    EXPECT_EQ(1, PS1_EnterCriticalSection());
    PS1_ExitCriticalSection();
}
