#pragma once
// A video clock, audio output and VSync profile that a test drives by hand, in place of the console
// layer's, for the session recorder and replay: it keeps the hooks they install and lets the test deliver
// blanks, make counter queries and ask for the replay's elapsed blanks, with the audio frame count and
// the quit request it sets. No test framework, so fuzz targets and benchmarks use it too. Link it instead
// of the console layer's video and audio libraries.

#include <cstdint>

namespace kesh::test {

struct SessionClock {
    // What the test sets.
    uint64_t pulled_frames = 0;
    int quit_requested = 0;
    int virtual_clock = 0;
    // What the session code set.
    int legacy_profile = 0;
    int quit_requests = 0;  // the game program's own quits (Psrt_RequestQuit); quit_requested stays the test's
    int last_virtual_frames = -1;  // the latest Psrt_AudioSetVirtualBlankFrames
    uint32_t count = 0;            // blanks delivered
    uint32_t hcount = 0;           // the live horizontal count, 100 lines a blank

    // One delivered blank, through the blank hook, presented or not.
    void blank(bool presented);
    // A synchronisation of the virtual clock: while the replay asks for one, a blank that did not present.
    void elapsed_blanks();
    // A frame of the virtual clock: the blanks asked for before the present, the presented blank, and
    // those asked for after it.
    void frame();
    // The game's queries, through the hooks: the horizontal count it gets, and the blank count.
    uint32_t read_hcount();
    void read_count();

    bool hooked() const;  // any hook installed
};

// The one clock, reset with every hook removed.
SessionClock &session_clock();
void reset_session_clock();

}  // namespace kesh::test
