#pragma once
// A scripted pad library: each port answers the state, the reply and the mode and actuator information the
// test gives it, and the library's calls are recorded. A vertical blank (every kesh_time_wait, or blank())
// arms one new reply and runs the game's blank callback, as the host's library does.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace game_test {

struct FakePort {
    long state = 0;                // what kesh_native_PadGetState answers...
    std::deque<long> state_script;  // ...once these answers, one a query, are used up
    std::array<uint8_t, 34> reply{};
    // Mode information by term (index -1 is the count): term 4 the mode ids, term 3 the current offset.
    std::vector<int> mode_ids;
    int current_mode_offset = 0;
    // Actuator information: per actuator {function, data size, current}.
    struct Actuator {
        int function, data_size, current;
    };
    std::vector<Actuator> actuators;
};

struct FakePads {
    std::array<FakePort, 2> ports;
    bool communicating = false;
    bool reply_pending = false;
    void (*vsync_callback)() = nullptr;
    std::array<uint8_t *, 2> buffers{};
    std::vector<std::string> calls;  // SetAct, SetMainMode and SetActAlign, with their arguments
    int publications = 0;
};

extern FakePads g_pads;

// No pad on either port, no calls recorded, the library stopped.
void reset_pads();
// One vertical blank.
void blank();

// Replies as a pad gives them: status 0, the id, the buttons (1 = down here, inverted on the wire), sticks.
std::array<uint8_t, 34> pad_reply(uint8_t id, uint16_t held, std::array<uint8_t, 4> sticks = {128, 128, 128, 128});
std::array<uint8_t, 34> no_reply();
// A multitap's reply with the four slots' replies (8 bytes each).
std::array<uint8_t, 34> multitap_reply(const std::array<std::array<uint8_t, 34>, 4> &slots);

}  // namespace game_test
