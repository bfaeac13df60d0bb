#pragma once
// The console SDK's result conventions, kept by every SDK call of the layer: a call that does something
// answers 1 (or a handle) when it did it and 0 when it did nothing; a call that hands out a handle or a
// count answers -1 when it cannot.

enum PsrtSdkResult : int {
    PSRT_SDK_DONE = 1,
    PSRT_SDK_NOT_DONE = 0,
    PSRT_SDK_FAILED = -1,
};
