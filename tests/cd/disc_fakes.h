#pragma once
// What the disc layer hands to its neighbours, recorded by the test programs' stand-ins for them: the
// mods' file-load hook, the streamed-unit notice and the console's disc-audio mixing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "psrt/cd.h"

namespace cdtest {

struct Placed {
    std::string path;  // or the resource number, for the unit notice
    const uint8_t *bytes;
    int32_t size;
};

extern std::vector<Placed> file_loads;
extern std::vector<Placed> units_streamed;
// Run by the file-load hook on the bytes, as a mod's edit would.
extern std::function<void(uint8_t *bytes, int32_t size)> mod_edit;
extern std::vector<CdlATV> mixes;

void clear();

}  // namespace cdtest
