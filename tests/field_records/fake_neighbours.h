#pragma once
// The records' neighbours that are not built yet, as fakes the tests control: the map actors' key lookup
// over the object states' keys, the actors the hero faces, and recorded calls of the rest.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace field_test {

struct Call {
    std::string name;
    std::vector<int64_t> args;

    bool operator==(const Call &) const = default;
};

struct Neighbours {
    std::vector<Call> calls;
    std::set<int32_t> faced_keys;  // the keys whose actors field_actor_faces_actor says the looker faces
};

extern Neighbours g_neighbours;

// Empties the calls and the faced keys, zeroes the actors, object states, runtime context and the saved
// game, gives every object state a key no test uses, and binds the saved-game pointers.
void reset_field();

}  // namespace field_test
