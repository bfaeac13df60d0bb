/*
 * Answers the pad library's calls from the script a test puts in g_pads. The receive buffers are
 * stored first, then starting communication arms one reply and a blank arms the next. The vsync
 * check hands an armed reply to the buffers of both ports and disarms it, so the game sees new
 * bytes at most once per arming. Mode, motor and state queries read the port's script directly,
 * and commands that change the pad are only written down as text.
 */
#include "tests/game_states/fake_pads.h"

#include <cstring>
#include <string>

#include "src/input/pad_library.h"
#include "src/input/published_state.h"

namespace game_test {

FakePads g_pads;

void reset_pads() {
    g_pads = {};
    // A zeroed reply would begin with status 0, the byte a present pad gives, so the empty ports
    // are filled with 0xFF instead.
    for (FakePort &port : g_pads.ports) {
        port.reply = no_reply();
    }
}

void blank() {
    // Armed before the callback runs, so a callback that polls gets this blank's reply. The flag
    // is no queue: two blanks without a poll between them still yield one reply.
    g_pads.reply_pending = true;
    if (g_pads.vsync_callback != nullptr) {
        g_pads.vsync_callback();
    }
}

std::array<uint8_t, 34> pad_reply(uint8_t id, uint16_t held, std::array<uint8_t, 4> sticks) {
    std::array<uint8_t, 34> r{};
    // The wire has 0 for a button that is down. Held 0x4000 becomes 0xBFFF, sent low byte first as
    // 0xFF, 0xBF.
    const uint16_t wire = static_cast<uint16_t>(~held);
    r[0] = 0;
    r[1] = id;
    r[2] = static_cast<uint8_t>(wire);
    r[3] = static_cast<uint8_t>(wire >> 8);
    std::memcpy(&r[4], sticks.data(), sticks.size());
    return r;
}

std::array<uint8_t, 34> no_reply() {
    std::array<uint8_t, 34> r;
    r.fill(0xFF);
    return r;
}

std::array<uint8_t, 34> multitap_reply(const std::array<std::array<uint8_t, 34>, 4> &slots) {
    std::array<uint8_t, 34> r{};
    r[0] = 0x00;
    r[1] = 0x80;
    for (size_t i = 0; i < slots.size(); ++i) {
        // Slot i begins at byte 2 + 8 * i, so slot 1 fills bytes 10 to 17 and slot 3 ends at byte
        // 33, the last one.
        std::memcpy(&r[2 + 8 * i], slots[i].data(), 8);
    }
    return r;
}

}  // namespace game_test

using game_test::g_pads;

namespace {
// A multitap's slots answer for their port.
game_test::FakePort *port_of(int port) { return &g_pads.ports[(port & 0x10) != 0 ? 1 : 0]; }
}  // namespace

void kesh_native_PadInitDirect(uint8_t *port0_buffer, uint8_t *port1_buffer) {
    g_pads.buffers = {port0_buffer, port1_buffer};
    for (uint8_t *buffer : g_pads.buffers) {
        std::memset(buffer, 0xFF, 34);
    }
}

void kesh_native_PadStartCom() {
    g_pads.communicating = true;
    g_pads.reply_pending = true;
}

void kesh_native_PadStopCom() { g_pads.communicating = false; }

int kesh_native_PadChkVsync() {
    // A poll that finds nothing leaves the buffers as they were, so the game keeps reading the
    // previous reply.
    if (!g_pads.communicating || !g_pads.reply_pending) {
        return 0;
    }
    for (size_t i = 0; i < 2; ++i) {
        std::memcpy(g_pads.buffers[i], g_pads.ports[i].reply.data(), 34);
    }
    g_pads.reply_pending = false;
    return 1;
}

long kesh_native_PadGetState(int port) {
    game_test::FakePort *p = port_of(port);
    if (p->state_script.empty()) {
        return p->state;
    }
    // Queries use up the script, not blanks: with {1, 1} scripted and state 2, three queries in a
    // row answer 1, 1, 2.
    const long state = p->state_script.front();
    p->state_script.pop_front();
    return state;
}

int kesh_native_PadInfoMode(int port, int term, int index) {
    const game_test::FakePort *p = port_of(port);
    if (term == 4) {
        if (index == -1) return static_cast<int>(p->mode_ids.size());
        // With ids {4, 7}, index 1 gives 7 and index 2 gives 0.
        return index >= 0 && static_cast<size_t>(index) < p->mode_ids.size() ? p->mode_ids[index] : 0;
    }
    return term == 3 ? p->current_mode_offset : 0;
}

int kesh_native_PadSetMainMode(int port, int mode, int lock) {
    g_pads.calls.push_back("mode " + std::to_string(port) + " " + std::to_string(mode) + " " + std::to_string(lock));
    return 1;
}

int kesh_native_PadInfoAct(int port, int actuator, int term) {
    const game_test::FakePort *p = port_of(port);
    if (actuator == -1) return static_cast<int>(p->actuators.size());
    if (actuator < 0 || static_cast<size_t>(actuator) >= p->actuators.size()) return 0;
    const auto &a = p->actuators[actuator];
    // For the actuator {1, 0, 10}, term 1 answers 1, term 3 answers 0 and term 4 answers 10; other
    // terms answer 0.
    return term == 1 ? a.function : term == 3 ? a.data_size : term == 4 ? a.current : 0;
}

void kesh_native_PadSetAct(int port, const uint8_t *data, int length) {
    std::string line = "act " + std::to_string(port) + " " + std::to_string(length) + ":";
    for (int i = 0; i < length; ++i) line += " " + std::to_string(data[i]);
    g_pads.calls.push_back(line);
}

int kesh_native_PadSetActAlign(int port, const uint8_t *alignment) {
    std::string line = "align " + std::to_string(port) + ":";
    // Reads six bytes whatever number of motors the port has, so the caller's array must be at
    // least that long.
    for (int i = 0; i < 6; ++i) line += " " + std::to_string(alignment[i]);
    g_pads.calls.push_back(line);
    return 1;
}

KeshVSyncCallback kesh_native_VSyncCallback(KeshVSyncCallback callback) {
    // The old callback goes back to the caller, which lets the game reinstall it at shutdown. Null
    // is accepted and makes blanks silent.
    const KeshVSyncCallback previous = g_pads.vsync_callback;
    g_pads.vsync_callback = callback;
    return previous;
}

void kesh_input_published() { ++g_pads.publications; }
