#pragma once
// What the sound tests see, in order: boundary events and the sound driver stand-in's calls, as lines.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/tesk_driver_recorder.h"

namespace sound_test {

extern std::vector<std::string> g_trace;

// "name a b ..." with each argument in decimal.
std::string call_text(std::string_view name, std::initializer_list<intptr_t> args = {});
intptr_t address_of(const void *pointer);

// The stand-in's recorder that appends each driver call to the trace.
void trace_driver_call(const TeskRecordedCall &call);

}  // namespace sound_test
