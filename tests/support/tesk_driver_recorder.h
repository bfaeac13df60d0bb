#pragma once
// A recording double of the sound driver's command interface and bank uploads, for tests of the host's glue
// and sound boundary: programs that link it in place of the driver's commands (kesh_test_tesk_recording)
// see each call handed to an optional recorder, on the thread that makes it. Every call answers 0; the
// transfer to sound memory and the streamed bank upload do what the driver does, so that what the host
// lets through reaches sound memory, the articulation slots and the staged header as it does with the driver.

#include <cstdint>

struct TeskRecordedCall {
    const char *name;  // the driver function
    int count;         // arguments held in `args`
    intptr_t args[4];  // each argument as a number, a pointer by its address
};

using TeskCallRecorder = void (*)(const TeskRecordedCall &call);

// Null stops the recording. The tick's calls reach the recorder on the thread that produces audio.
void tesk_recording_set_recorder(TeskCallRecorder recorder);
