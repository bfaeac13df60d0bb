#pragma once
// What the overlay dispatch hands to its neighbours, recorded by the test program's fakes of them:
// the screens' entries, the field's and the world map's runs, the mods, the remaster, movies and graphics.

#include <cstdint>
#include <string>
#include <vector>

namespace overlay_test {

// One call into a neighbour: its name and its arguments as numbers (pointers as addresses).
struct Call {
    std::string name;
    std::vector<intptr_t> args;
    bool operator==(const Call &) const = default;
};

struct Neighbours {
    std::vector<Call> calls;
    int32_t screen_result = 0;     // what every screen entry returns
    int run_status = 0;            // what the field's and the world map's runs return...
    int32_t run_next_state = 0;    // ...with this next state
    int movie_result = 0;
    int quit_requested = 0;
};

extern Neighbours g_neighbours;

void reset_neighbours();

}  // namespace overlay_test
