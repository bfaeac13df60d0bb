#pragma once
// Checkpoints: places that a fatal condition deeper down unwinds to with longjmp (the start of the
// game, a field run, a world-map run).
//
// longjmp skips destructors. Code that runs between arming a checkpoint and any call that may unwind
// to it must hold no C++ object that owns something (no std::string, container, smart pointer or
// lock guard on the stack): plain data only, and state that must survive the unwind lives in statics.

#include <csetjmp>

using KeshJumpBuffer = std::jmp_buf;
