/*
 * Writes driver calls and the calls a test expects in the same form, a name followed by decimal
 * arguments, so that whole sequences compare as strings; g_trace grows until a test clears it.
 */
#include "tests/sound/trace.h"

namespace sound_test {

std::vector<std::string> g_trace;

std::string call_text(std::string_view name, std::initializer_list<intptr_t> args) {
    std::string text(name);
    for (intptr_t arg : args) {
        text += " " + std::to_string(arg);
    }
    return text;
}

intptr_t address_of(const void *pointer) { return reinterpret_cast<intptr_t>(pointer); }

void trace_driver_call(const TeskRecordedCall &call) {
    std::string text = call.name;
    for (int i = 0; i < call.count; ++i) {
        text += " " + std::to_string(call.args[i]);
    }
    g_trace.push_back(text);
}

}  // namespace sound_test
