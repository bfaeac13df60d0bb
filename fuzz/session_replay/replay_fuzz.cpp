// Any bytes as a recording, replayed against a game that keeps consuming inputs in one of a few orders:
// the replay either refuses the file or ends, within a bound set by the file's size, consumed, finished
// early or diverged. The recording is held in a buffer of exactly the file's size, so a read past it is
// the address sanitizer's to catch.
//
// The first byte chooses: bit 0, a valid header with the version in the second byte (0 to 7) before the
// rest, else the rest is the whole file; bit 1, a pad script; bit 2, the virtual clock; bits 3 to 5, the
// game's order of steps; bit 6, no receive buffer for the second port.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "src/core/session_record.h"
#include "src/core/session_replay.h"
#include "tests/support/session_clock.h"

namespace {

// One cycle of the game, a letter a step: 'p' samples the pads, 'v' a blank that presented, 'e' one that
// did not, 'f' a frame of the virtual clock, 'h' reads the horizontal count, 'c' the blank count. Each
// holds a pad sample, which consumes a record or ends the replay.
constexpr const char *kOrders[] = {"phcf", "pf", "hpcv", "pe", "fpfh", "cphv", "ppvv", "hhccpfe"};
constexpr char kHeader[] = "KSHSESS1";
constexpr size_t kHeaderBytes = 12;

void script(uint64_t, uint8_t **port_buffers) {
    for (int port = 0; port < 2; ++port) {
        if (port_buffers[port] != nullptr) {
            std::memset(port_buffers[port], 0xFF, 34);
        }
    }
}

void step(char kind, uint8_t **buffers) {
    kesh::test::SessionClock &clock = kesh::test::session_clock();
    switch (kind) {
    case 'p': kesh_native_session_pad_sample(buffers); break;
    case 'v': clock.blank(true); break;
    case 'e': clock.blank(false); break;
    case 'f': clock.frame(); break;
    case 'h': clock.read_hcount(); break;
    default: clock.read_count(); break;
    }
}

// The recording's file: a memory file, reached by its path.
int recording_fd() {
    static const int fd = memfd_create("inputs.bin", MFD_CLOEXEC);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const uint8_t choice = data[0];
    std::string file;
    if (choice & 1) {
        const uint32_t version = data[1] % 8;
        file.assign(kHeader, 8);
        for (int i = 0; i < 4; ++i) {
            file += static_cast<char>(version >> (8 * i));
        }
        file.append(reinterpret_cast<const char *>(data + 2), size - 2);
    } else {
        file.assign(reinterpret_cast<const char *>(data + 1), size - 1);
    }
    const int fd = recording_fd();
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) {
        std::abort();
    }
    kesh::test::reset_session_clock();
    kesh::test::session_clock().virtual_clock = (choice & 4) ? 1 : 0;
    kesh_native_session_set_pad_script((choice & 2) ? script : nullptr);
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (kesh_native_session_replay_start(path.c_str()) == 0) {
        if (file.size() < kHeaderBytes) std::abort();
        const char *order = kOrders[(choice >> 3) & 7];
        uint8_t port1[34] = {};
        uint8_t port2[34] = {};
        uint8_t *buffers[2] = {port1, (choice & 0x40) ? nullptr : port2};
        // Every cycle's pad sample takes at least one record, so the recording runs out by then.
        for (size_t cycle = 0; cycle <= file.size() && kesh_native_session_replay_state() == KESH_SESSION_REPLAY_RUNNING;
             ++cycle) {
            for (const char *s = order; *s != '\0'; ++s) {
                step(*s, buffers);
            }
        }
        if (kesh_native_session_replay_state() == KESH_SESSION_REPLAY_RUNNING) std::abort();
    }
    kesh_native_session_set_pad_script(nullptr);
    kesh_native_session_reset_for_test();
    return 0;
}
