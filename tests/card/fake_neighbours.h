#pragma once
// What the card layer asks of its neighbours, as the tests set it: the mods' card set and save services,
// which remember what they were handed, the rest of the mods' runtime with no mod loaded, and (in the card
// layer's own tests, field_stop.cpp) the field's stop, which throws.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace card_test {

struct FakeMods {
    std::string cards_name;  // empty: no scripted mod is loaded
    std::map<uint32_t, uint32_t> seeds;           // by game id: the seed to keep in its saves
    std::map<uint32_t, std::string> choices;      // by game id: the choices text to keep
    std::vector<std::pair<uint32_t, uint32_t>> seeds_loaded;
    std::vector<std::pair<uint32_t, std::string>> choices_loaded;
};
inline FakeMods g_mods;

// What kesh_native_field_fail throws.
struct FieldStop {
    std::string reason;
};

}  // namespace card_test
