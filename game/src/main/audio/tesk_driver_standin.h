#pragma once
// What the sound driver's stand-ins (tesk_driver_standin.cpp) tell about the calls they get, until the
// driver is built: each call is handed to an optional recorder, on the thread that makes it.

#include <cstdint>

struct TeskStandinCall {
    const char *name;  // the driver function
    int count;         // arguments held in `args`
    intptr_t args[4];  // each argument as a number, a pointer by its address
};

using TeskStandinRecorder = void (*)(const TeskStandinCall &call);

// Null stops the recording. The tick calls the recorder on the thread that produces audio.
void tesk_standin_set_recorder(TeskStandinRecorder recorder);
