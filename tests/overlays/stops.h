#pragma once
// The test programs' doubles of the game's stop (stops.cpp) and the field's (field_stop.cpp): each
// unwinds to the innermost stop_of() and says how the code under test ended.

#include <csetjmp>
#include <string>

namespace overlay_test {

struct Stop {
    enum Kind { kNone, kGame, kField } kind = kNone;
    int status = 0;      // of a game stop
    std::string reason;  // of a field stop
    bool operator==(const Stop &) const = default;
};

extern std::jmp_buf *g_catcher;
extern Stop g_stop;

// Unwinds to the innermost stop_of() with what g_stop holds.
[[noreturn]] void unwind();

// Runs `code` until it returns or stops. The code must hold no object with a destructor across a stop.
template <typename Code>
Stop stop_of(Code &&code) {
    std::jmp_buf here;
    std::jmp_buf *outer = g_catcher;
    g_catcher = &here;
    g_stop = {};
    if (setjmp(here) == 0) {
        code();
    }
    g_catcher = outer;
    return g_stop;
}

}  // namespace overlay_test
